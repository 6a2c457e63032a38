// TForm126: the address modify window: bound controls on the current address (the name only
// through the rename dialog), a navigator that moves, posts and cancels, "N" for the rename
// dialog and "K" for the address types. Leaving the postal code or the settlement fills in
// the other half of the pair as a pending change of the record.
#pragma once

#include "books/address_book.h"
#include "books/postal_code_lookup.h"
#include "masterdata/master_forms.h"

namespace dbctrls {
class DbEdit;
class DbLookupComboBox;
class DbMemo;
}  // namespace dbctrls

class TForm126 : public masterdata::MasterModifyForm {
  Q_OBJECT

 public:
  explicit TForm126(QWidget *parent = nullptr);

  void DBEdit3Exit();        // postal code
  void DBEdit4Exit();        // settlement
  void SpeedButton2Click();  // "K": the address types

  forms::Lazy<dbctrls::DbEdit> DBEdit1{this};                      // NEV, read-only
  forms::Lazy<dbctrls::DbLookupComboBox> DBLookupComboBox1{this};  // TIP
  forms::Lazy<dbctrls::DbEdit> DBEdit3{this};                      // IRSZ
  forms::Lazy<dbctrls::DbEdit> DBEdit4{this};                      // TELEP
  forms::Lazy<dbctrls::DbEdit> DBEdit7{this};                      // TEL
  forms::Lazy<dbctrls::DbEdit> DBEdit8{this};                      // FAX
  forms::Lazy<dbctrls::DbMemo> DBMemo1{this};                      // LEIRAS
  forms::Lazy<QToolButton> SpeedButton2{this};                     // "K"

 protected:
  void buildFields(QWidget *panel) override;
  void addTopButtons(QHBoxLayout *top) override;
  void setEditable(bool on) override;
  void showRecord() override;
  bool eventFilter(QObject *watched, QEvent *e) override;

 private:
  void lookUp(books::PostalKey left);

  books::AddressCard card_{};
};

extern TForm126 *Form126;
