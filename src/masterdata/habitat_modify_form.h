// TForm4: the habitat modify window. Edits the current habitat through data-aware controls;
// "N" opens the rename dialog.
#pragma once

#include "masterdata/habitat_forms.h"

namespace dbctrls {
class DbEdit;
class DbMemo;
}  // namespace dbctrls

class TForm4 : public masterdata::HabitatForm<masterdata::MasterModifyForm> {
  Q_OBJECT

 public:
  explicit TForm4(QWidget *parent = nullptr);

  forms::Lazy<dbctrls::DbEdit> DBEdit1{this};  // NEV, read-only
  forms::Lazy<dbctrls::DbMemo> DBMemo1{this};  // LEIR

 protected:
  HabitatInputs makeHabitatFields(QWidget *panel) override;
  void setEditable(bool on) override;
  void showRecord() override;
};

extern TForm4 *Form4;
