// TForm34: the catch modification window. Edits stored trips in place: the trip's fields
// are bound to the current row of Fogas, detail rows go straight into the detail tables,
// the fish totals are recomputed, and the "D" button re-dates the trip.
#pragma once

#include "platform/forms/file_dialogs.h"
#include "platform/forms/form_base.h"

#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace dbctrls {
class DataLink;
class DbCheckBox;
class DbEdit;
class DbGrid;
class DbLookupComboBox;
class DbMemo;
class DbNavigator;
class DbText;
}  // namespace dbctrls
namespace forms {
class MaskEdit;
}

// The catch modification window.
class TForm34 : public forms::TFormBase {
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

  // ---- controls (object name = member name) ----
  QToolButton *SpeedButton1 = nullptr;
  QLabel *Label1 = nullptr;  // "Tárolt rekordok száma"
  QLabel *Label2 = nullptr;  // the record count
  QToolButton *SpeedButton7 = nullptr;
  QPushButton *BitBtn1 = nullptr;
  dbctrls::DbNavigator *DBNavigator1 = nullptr;
  QTabWidget *PageControl1 = nullptr;

  // Page 1.
  dbctrls::DbEdit *DBEdit1 = nullptr;  // DAT, read-only
  dbctrls::DbEdit *DBEdit2 = nullptr;  // TOL, read-only
  dbctrls::DbEdit *DBEdit3 = nullptr;  // IG, read-only
  dbctrls::DbLookupComboBox *DBLookupComboBox1 = nullptr;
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

  // Page 2.
  dbctrls::DbLookupComboBox *DBLookupComboBox2 = nullptr;
  QToolButton *SpeedButton2 = nullptr;
  dbctrls::DbLookupComboBox *DBLookupComboBox3 = nullptr;
  QToolButton *SpeedButton3 = nullptr;
  dbctrls::DbGrid *DBGrid1 = nullptr;
  dbctrls::DbGrid *DBGrid2 = nullptr;
  dbctrls::DbEdit *DBEdit12 = nullptr;
  dbctrls::DbEdit *DBEdit13 = nullptr;
  dbctrls::DbMemo *DBMemo2 = nullptr;

  // Page 3.
  dbctrls::DbLookupComboBox *DBLookupComboBox4 = nullptr;
  QToolButton *SpeedButton4 = nullptr;
  forms::MaskEdit *MaskEdit3 = nullptr;
  QComboBox *ComboBox1 = nullptr;
  dbctrls::DbLookupComboBox *DBLookupComboBox5 = nullptr;
  QToolButton *SpeedButton5 = nullptr;
  dbctrls::DbGrid *DBGrid3 = nullptr;
  dbctrls::DbGrid *DBGrid4 = nullptr;
  dbctrls::DbEdit *DBEdit14 = nullptr;
  dbctrls::DbEdit *DBEdit15 = nullptr;
  dbctrls::DbMemo *DBMemo3 = nullptr;

  // Page 4.
  dbctrls::DbLookupComboBox *DBLookupComboBox6 = nullptr;
  forms::MaskEdit *MaskEdit4 = nullptr;  // weight
  forms::MaskEdit *MaskEdit6 = nullptr;  // length
  forms::MaskEdit *MaskEdit5 = nullptr;  // count
  QLineEdit *Edit12 = nullptr;           // photo path
  QToolButton *SpeedButton6 = nullptr;
  QPushButton *BitBtn4 = nullptr;
  dbctrls::DbGrid *DBGrid5 = nullptr;
  dbctrls::DbText *DBText_HSZ = nullptr;
  dbctrls::DbText *DBText_HS = nullptr;
  dbctrls::DbText *DBText_NHSZ = nullptr;
  dbctrls::DbText *DBText_NHS = nullptr;
  dbctrls::DbText *DBText_EHSZ = nullptr;
  dbctrls::DbText *DBText_EHS = nullptr;
  dbctrls::DbEdit *DBEdit16 = nullptr;
  dbctrls::DbEdit *DBEdit17 = nullptr;
  dbctrls::DbMemo *DBMemo4 = nullptr;

  QAction *rls1 = nullptr;
  QAction *rls2 = nullptr;
  QAction *rls3 = nullptr;
  QAction *rls4 = nullptr;
  QAction *rls5 = nullptr;

  forms::FileDialog OpenPictureDialog1;

  static const QString kErrorCaption;    // "Hiba történt:"
  static const QString kWarningCaption;  // "Figyelem:"

 protected:
  void FormShow() override;
  // A pending change of the trip is posted first; when it cannot be, the window stays.
  void done(int r) override;

 private:
  QWidget *buildGeneralPage();
  QWidget *buildMethodsPage();
  QWidget *buildBaitPage();
  QWidget *buildCatchPage();
  void addSimpleRow(int which);
  void setPhotoPath(const QString &path);
  void positionPlace();
  template <class F>
  void guarded(F &&f);

  dbctrls::DataLink *tripLink_ = nullptr;
};

extern TForm34 *Form34;
