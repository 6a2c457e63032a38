// TForm3: the habitat add window. Collects a new habitat in unbound inputs and stores it with
// "Tárol".
#pragma once

#include "masterdata/habitat_forms.h"

class QLineEdit;
class QPlainTextEdit;

class TForm3 : public masterdata::HabitatForm<masterdata::MasterAddForm> {
  Q_OBJECT

 public:
  explicit TForm3(QWidget *parent = nullptr);

  forms::Lazy<QLineEdit> Edit1{this};       // "Név"
  forms::Lazy<QPlainTextEdit> Memo1{this};  // "Leírás"

 protected:
  HabitatInputs makeHabitatFields(QWidget *panel) override;
  QString typedName() const override;
  void clearInputs(bool fullReset) override;
  void writeRecord(storage::Table &t) override;
};

extern TForm3 *Form3;
