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
  forms::Lazy<QToolButton> SpeedButton7{this};
  forms::Lazy<dbctrls::DbNavigator> DBNavigator1{this};

  // Page 1.
  forms::Lazy<dbctrls::DbEdit> DBEdit1{this};  // DAT, read-only
  forms::Lazy<dbctrls::DbEdit> DBEdit2{this};  // TOL, read-only
  forms::Lazy<dbctrls::DbEdit> DBEdit3{this};  // IG, read-only
  forms::Lazy<dbctrls::DbEdit> DBEdit4{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit18{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit5{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit6{this};  // VIZHOM
  forms::Lazy<dbctrls::DbEdit> DBEdit7{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit19{this};  // LEGNY
  forms::Lazy<dbctrls::DbEdit> DBEdit8{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit9{this};  // SZELERO
  forms::Lazy<dbctrls::DbEdit> DBEdit10{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit11{this};
  forms::Lazy<dbctrls::DbCheckBox> DBCheckBox1{this};
  forms::Lazy<dbctrls::DbMemo> DBMemo1{this};
  forms::Lazy<dbctrls::DbText> DBText1{this};  // VIZT of the place
  forms::Lazy<dbctrls::DbText> DBText2{this};  // TELEP
  forms::Lazy<dbctrls::DbText> DBText3{this};  // GPSSZ
  forms::Lazy<dbctrls::DbText> DBText4{this};  // GPSH

  // Pages 2 to 4: the "Egyéb" fields.
  forms::Lazy<dbctrls::DbEdit> DBEdit12{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit13{this};
  forms::Lazy<dbctrls::DbMemo> DBMemo2{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit14{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit15{this};
  forms::Lazy<dbctrls::DbMemo> DBMemo3{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit16{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit17{this};
  forms::Lazy<dbctrls::DbMemo> DBMemo4{this};

 protected:
  void buildControls() override;
  void FormShow() override;
  // A pending change of the trip is posted first; when it cannot be, the window stays.
  void done(int r) override;

 private:
  QWidget *buildGeneralPage(catchlog::CatchPagesBuilder &b);
  void addSimpleRow(int which);
  void positionPlace();

  dbctrls::DataLink *tripLink_ = nullptr;
};

extern TForm34 *Form34;
