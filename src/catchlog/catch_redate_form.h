// TForm35: the re-dating dialog of the catch modification window. Gives the trip on show a
// new date, start and end, re-keys its rows in the six detail tables with it and puts the
// new date's moon phase into the trip.
#pragma once

#include "platform/forms/form_base.h"

#include <QString>

#include <optional>

class QDateEdit;
class QPushButton;
class TDataModule2;

namespace forms {
class MaskEdit;
}

namespace catchlog {

// The new key and key fields of a trip.
struct TripDates {
  QString DATTOLIG;
  QString DAT;
  QString TOL;
  QString IG;
};

// Re-keys the current trip of Fogas: its rows in the six detail tables (every stored row
// under the old key, whatever filter the components have), then the trip row itself with
// the moon phase when one is given, all in one transaction. On an error nothing is changed
// and the error passes on.
void rekeyCurrentTrip(TDataModule2 &dm, const TripDates &to, const std::optional<QString> &moonPhase);

}  // namespace catchlog

// The re-dating dialog.
class TForm35 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm35(QWidget *parent = nullptr);
  ~TForm35() override;

  void BitBtn1Click();  // "Befejezés"
  void BitBtn2Click();  // "Beállít"
  void BitBtn3Click();  // "Elvet"

  forms::Lazy<QDateEdit> DateTimePicker1{this};
  forms::Lazy<forms::MaskEdit> MaskEdit1{this};
  forms::Lazy<forms::MaskEdit> MaskEdit2{this};
  forms::Lazy<QPushButton> BitBtn2{this};
  forms::Lazy<QPushButton> BitBtn3{this};
  forms::Lazy<QPushButton> BitBtn1{this};

  // What the dialog was shown with: the trip's DAT, TOL and IG and its key.
  const QString &oldKey() const { return oldKey_; }

  static const QString kErrorCaption;   // "Hiba történt:"
  static const QString kChangeCaption;  // "Horgászat dátum módosítás:"

 protected:
  void buildControls() override;
  void FormShow() override;

 private:
  void showKept();

  QString keptDat_;
  QString keptTol_;
  QString keptIg_;
  QString oldKey_;
};

extern TForm35 *Form35;
