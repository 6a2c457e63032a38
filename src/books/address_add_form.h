// TForm125: the address add window. Collects a new address in unbound inputs and stores it
// with "Tárol"; leaving the postal code or the settlement fills in the other half of the
// pair and the area code of the phone and fax.
#pragma once

#include "books/address_book.h"
#include "books/postal_code_lookup.h"
#include "masterdata/master_forms.h"

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace dbctrls {
class DbLookupComboBox;
}

class TForm125 : public masterdata::MasterAddForm {
  Q_OBJECT

 public:
  explicit TForm125(QWidget *parent = nullptr);

  void Edit2Exit();          // postal code
  void Edit3Exit();          // settlement
  void SpeedButton1Click();  // "K": the address types

  forms::Lazy<QLineEdit> Edit1{this};                              // NEV
  forms::Lazy<dbctrls::DbLookupComboBox> DBLookupComboBox1{this};  // TIP
  forms::Lazy<QLineEdit> Edit2{this};                              // IRSZ
  forms::Lazy<QLineEdit> Edit3{this};                              // TELEP
  forms::Lazy<QLineEdit> Edit6{this};                              // TEL
  forms::Lazy<QLineEdit> Edit7{this};                              // FAX
  forms::Lazy<QPlainTextEdit> Memo1{this};                         // LEIRAS
  forms::Lazy<QToolButton> SpeedButton1{this};                     // "K"

 protected:
  void buildTopPanel(QHBoxLayout *top) override;
  void buildFields(QWidget *panel) override;
  void FormShow() override;
  bool eventFilter(QObject *watched, QEvent *e) override;
  QString typedName() const override;
  void clearInputs(bool fullReset) override;
  void writeRecord(storage::Table &t) override;

 private:
  QLineEdit *edit(int field) const;
  void lookUp(books::PostalKey left);

  books::AddressCard card_{};
  // What the last lookups wrote into the phone and fax fields, so that a later lookup can
  // take back a prefix of theirs (and never one the user typed).
  QString lookupPhone_;
  QString lookupFax_;
};

extern TForm125 *Form125;
