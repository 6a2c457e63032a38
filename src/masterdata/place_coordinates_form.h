// TForm15: the dialog that changes the GPS coordinates of the current fishing place; empty
// texts remove them.
#pragma once

#include "platform/forms/form_base.h"

#include <QString>

class QLineEdit;
class QPushButton;

class TForm15 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm15(QWidget *parent = nullptr);

  void BitBtn1Click();  // "Befejezés"
  void BitBtn2Click();  // "Beállít"
  void BitBtn3Click();  // "Elvet": the coordinates the dialog was shown with

  forms::Lazy<QLineEdit> Edit1{this};  // "GPS szélesség"
  forms::Lazy<QLineEdit> Edit2{this};  // "GPS hosszúság"
  forms::Lazy<QPushButton> BitBtn1{this};
  forms::Lazy<QPushButton> BitBtn2{this};
  forms::Lazy<QPushButton> BitBtn3{this};

 protected:
  void buildControls() override;
  void FormShow() override;

 private:
  QString keptLatitude_;
  QString keptLongitude_;
};

extern TForm15 *Form15;
