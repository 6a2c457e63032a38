// TForm34: the catch modification window. Edits stored trips in place: the trip's fields
// are bound to the current row of Fogas, detail rows go straight into the detail tables,
// the fish totals are recomputed, and the "D" button re-dates the trip.
#pragma once

#include "catchlog/catch_pages.h"
#include "platform/forms/form_base.h"

#include <QString>

namespace dbctrls {
class DataLink;
class DbCheckBox;
class DbEdit;
class DbMemo;
class DbNavigator;
class DbText;
}  // namespace dbctrls

// The catch modification window.
class TForm34 : public forms::TFormBase, public catchlog::CatchPageControls {
  Q_OBJECT

 public:
  explicit TForm34(QWidget *parent = nullptr);
  ~TForm34() override;

  // ---- handlers ----
  void BitBtn1Click();  // "Befejezés !"
  void BitBtn4Click();  // adds a caught fish
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void SpeedButton5Click();
  void SpeedButton6Click();
  void SpeedButton7Click();  // "D": the re-dating dialog
  void rls1Click();
  void rls2Click();
  void rls3Click();
  void rls4Click();
  void rls5Click();
  // The current trip's key: the shown date, start and end, trimmed.
  QString tripKey() const;
  // Writes and posts a pending change of the trip; false (after its message) when it
  // cannot be stored.
  bool postPendingTrip();

  // ---- controls (object name = member name); the shared ones are in CatchPageControls ----
  QToolButton *SpeedButton7 = nullptr;
  dbctrls::DbNavigator *DBNavigator1 = nullptr;

  // Page 1.
  dbctrls::DbEdit *DBEdit1 = nullptr;  // DAT, read-only
  dbctrls::DbEdit *DBEdit2 = nullptr;  // TOL, read-only
  dbctrls::DbEdit *DBEdit3 = nullptr;  // IG, read-only
  dbctrls::DbEdit *DBEdit4 = nullptr;
  dbctrls::DbEdit *DBEdit18 = nullptr;
  dbctrls::DbEdit *DBEdit5 = nullptr;
  dbctrls::DbEdit *DBEdit6 = nullptr;  // VIZHOM
  dbctrls::DbEdit *DBEdit7 = nullptr;
  dbctrls::DbEdit *DBEdit19 = nullptr;  // LEGNY
  dbctrls::DbEdit *DBEdit8 = nullptr;
  dbctrls::DbEdit *DBEdit9 = nullptr;  // SZELERO
  dbctrls::DbEdit *DBEdit10 = nullptr;
  dbctrls::DbEdit *DBEdit11 = nullptr;
  dbctrls::DbCheckBox *DBCheckBox1 = nullptr;
  dbctrls::DbMemo *DBMemo1 = nullptr;
  dbctrls::DbText *DBText1 = nullptr;  // VIZT of the place
  dbctrls::DbText *DBText2 = nullptr;  // TELEP
  dbctrls::DbText *DBText3 = nullptr;  // GPSSZ
  dbctrls::DbText *DBText4 = nullptr;  // GPSH

  // Pages 2 to 4: the "Egyéb" fields.
  dbctrls::DbEdit *DBEdit12 = nullptr;
  dbctrls::DbEdit *DBEdit13 = nullptr;
  dbctrls::DbMemo *DBMemo2 = nullptr;
  dbctrls::DbEdit *DBEdit14 = nullptr;
  dbctrls::DbEdit *DBEdit15 = nullptr;
  dbctrls::DbMemo *DBMemo3 = nullptr;
  dbctrls::DbEdit *DBEdit16 = nullptr;
  dbctrls::DbEdit *DBEdit17 = nullptr;
  dbctrls::DbMemo *DBMemo4 = nullptr;

 protected:
  void FormShow() override;
  // A pending change of the trip is posted first; when it cannot be, the window stays.
  void done(int r) override;

 private:
  QWidget *buildGeneralPage(catchlog::CatchPagesBuilder &b);
  void addSimpleRow(int which);
  void positionPlace();
  template <class F>
  void guarded(F &&f);

  dbctrls::DataLink *tripLink_ = nullptr;
};

extern TForm34 *Form34;
