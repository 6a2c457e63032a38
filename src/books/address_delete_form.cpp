/*
 * Builds the address delete window, a navigator-driven MasterDeleteForm over the address table, on
 * a read-only bound card with the type as a lookup combo and EC captioned "Egyéb -C".
 */
#include "books/address_delete_form.h"

#include "books/address_book.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_lookup_combo_box.h"

TForm127 *Form127 = nullptr;

TForm127::TForm127(QWidget *parent)
    : masterdata::MasterDeleteForm("Form127", QStringLiteral(" Címtár adatok törlése:"),
                                   books::addressTable(), DeleteBy::Navigator, {}, {}, parent) {
  setClientSize(QSize(620, 560));
}

void TForm127::buildFields(QWidget *panel) {
  const books::AddressCard card = books::boundAddressCard(panel, books::TypeControl::Lookup, true);
  books::layOutAddressCard(panel, card, true);
  // These casts rely on boundAddressCard's control kinds at kNev, kTip and kLeiras.
  DBEdit1 = static_cast<dbctrls::DbEdit *>(card[books::kNev]);
  DBLookupComboBox1 = static_cast<dbctrls::DbLookupComboBox *>(card[books::kTip]);
  DBMemo1 = static_cast<dbctrls::DbMemo *>(card[books::kLeiras]);
}
