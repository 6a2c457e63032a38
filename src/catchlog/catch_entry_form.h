// TForm33: the catch entry window. Records one fishing trip at a time: its own data, its
// detail rows waiting in the staging twins, the fish totals and the caught fish's photo
// files; "Tárol" stores the whole trip at once.
#pragma once

#include "catchlog/catch_pages.h"
#include "photos/photo_store.h"
#include "platform/forms/form_base.h"

#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace forms {
class MaskEdit;
}
namespace storage {
class Table;
}

// Recomputes the one totals row of T from the fish rows F as the table shows them; each
// fish's game flag comes from tHal by a nearest search on "NEV" (a search error is shown as
// "Hiba történt !!!" / "Hal keresés:" and the pass goes on). tHal stays on index "NEV".
void RecalcFishTotals(storage::Table &F, storage::Table &T, storage::Table &tHal);

namespace catchlog {
// Empties the catch entry's staging twins and its totals row; the photo files of the staged
// fish in the program folder go with them.
void discardStagedCatch(const QString &programFolder);
}  // namespace catchlog

// The catch entry window.
class TForm33 : public forms::TFormBase, public catchlog::CatchPageControls {
  Q_OBJECT

 public:
  explicit TForm33(QWidget *parent = nullptr);
  ~TForm33() override;

  // ---- handlers ----
  void DateTimePicker1Exit();
  void DBLookupComboBox1Exit();
  void BitBtn1Click();  // "Befejezés !"
  void BitBtn2Click();  // "Tárol"
  void BitBtn3Click();  // "Elvet"
  void BitBtn4Click();  // adds a caught fish
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void SpeedButton5Click();
  void SpeedButton6Click();
  void rls1Click();
  void rls2Click();
  void rls3Click();
  void rls4Click();
  void rls5Click();
  // Both time fields hold a valid, non-empty trip time.
  bool CheckTripTimes() const;
  // The trip key the date and time fields form at this moment.
  QString currentTripKey() const;

  // ---- controls (object name = member name); the shared ones are in CatchPageControls ----
  forms::Lazy<QPushButton> BitBtn2{this};  // "Tárol"
  forms::Lazy<QPushButton> BitBtn3{this};  // "Elvet"

  // Page 1: general data.
  forms::Lazy<QDateEdit> DateTimePicker1{this};
  forms::Lazy<forms::MaskEdit> MaskEdit1{this};
  forms::Lazy<forms::MaskEdit> MaskEdit2{this};
  forms::Lazy<QLineEdit> Edit1{this};
  forms::Lazy<QComboBox> ComboBox3{this};
  forms::Lazy<QLineEdit> Edit2{this};
  forms::Lazy<forms::MaskEdit> MaskEdit7{this};
  forms::Lazy<QLineEdit> Edit3{this};
  forms::Lazy<forms::MaskEdit> MaskEdit9{this};
  forms::Lazy<QLineEdit> Edit4{this};
  forms::Lazy<forms::MaskEdit> MaskEdit8{this};
  forms::Lazy<QComboBox> ComboBox2{this};
  forms::Lazy<QLineEdit> Edit5{this};
  forms::Lazy<QCheckBox> CheckBox1{this};
  forms::Lazy<QPlainTextEdit> Memo1{this};
  forms::Lazy<QLabel> Label_VIZT{this};
  forms::Lazy<QLabel> Label_TELEP{this};
  forms::Lazy<QLabel> Label_GPSSZ{this};
  forms::Lazy<QLabel> Label_GPSH{this};

  // Pages 2 to 4: the "Egyéb" fields.
  forms::Lazy<QLineEdit> Edit6{this};
  forms::Lazy<QLineEdit> Edit7{this};
  forms::Lazy<QPlainTextEdit> Memo2{this};
  forms::Lazy<QLineEdit> Edit8{this};
  forms::Lazy<QLineEdit> Edit9{this};
  forms::Lazy<QPlainTextEdit> Memo3{this};
  forms::Lazy<QLineEdit> Edit10{this};
  forms::Lazy<QLineEdit> Edit11{this};
  forms::Lazy<QPlainTextEdit> Memo4{this};

 protected:
  void buildControls() override;
  void FormShow() override;
  // Staged rows are thrown away only when the user says so.
  bool FormCloseQuery() override;
  void FormClose() override;
  bool eventFilter(QObject *watched, QEvent *e) override;

 private:
  QVBoxLayout *buildTopPanel(catchlog::CatchPagesBuilder &b);
  QWidget *buildGeneralPage(catchlog::CatchPagesBuilder &b);
  void resetInputs();
  void discardStaged();
  bool hasStagedRows() const;
  void addSimpleRow(int which);
  std::optional<photos::PhotoStoreError> addCaughtFish(const catchlog::FishInput &in);
  // Checks the trip's number fields; false after a message.
  bool checkTripNumbers();
  void storeTrip();
};

// The one instance, created by the program's creation order.
extern TForm33 *Form33;
