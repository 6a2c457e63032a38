// TForm10: the dialog that changes the taxonomic class of the fish the modify window shows.
#pragma once

#include "platform/forms/form_base.h"

#include <QString>

class QComboBox;
class QPushButton;

class TForm10 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm10(QWidget *parent = nullptr);

  void BitBtn1Click();  // "Befejezés"
  void BitBtn2Click();  // "Beállít"
  void BitBtn3Click();  // "Elvet": the class shown at opening
  const QString &keptClass() const { return kept_; }

  forms::Lazy<QComboBox> ComboBox1{this};
  forms::Lazy<QPushButton> BitBtn1{this};
  forms::Lazy<QPushButton> BitBtn2{this};
  forms::Lazy<QPushButton> BitBtn3{this};

 protected:
  void buildControls() override;
  void FormShow() override;

 private:
  QString kept_;
};

extern TForm10 *Form10;
