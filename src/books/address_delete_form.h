// TForm127: the address delete window. Shows the current address read-only; the navigator's
// delete button deletes it once the data module's handler has asked, and the handler writes
// the new count into Label2.
#pragma once

#include "masterdata/master_forms.h"

namespace dbctrls {
class DbEdit;
class DbLookupComboBox;
class DbMemo;
}  // namespace dbctrls

class TForm127 : public masterdata::MasterDeleteForm {
  Q_OBJECT

 public:
  explicit TForm127(QWidget *parent = nullptr);

  forms::Lazy<dbctrls::DbEdit> DBEdit1{this};                      // NEV
  forms::Lazy<dbctrls::DbLookupComboBox> DBLookupComboBox1{this};  // TIP
  forms::Lazy<dbctrls::DbMemo> DBMemo1{this};                      // LEIRAS

 protected:
  void buildFields(QWidget *panel) override;
};

extern TForm127 *Form127;
