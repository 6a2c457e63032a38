/*
 * Builds the habitat add window on HabitatForm<MasterAddForm>. makeHabitatFields supplies an
 * unbound name line and description memo, and the shared base adds the FOTO picture slot and the
 * layout. The window overrides typedName, clearInputs and writeRecord, the hooks the add role
 * works through. writeRecord fills only LEIR and FOTO of the record the role is storing.
 */
#include "masterdata/habitat_add_form.h"

#include "masterdata/habitat_forms.h"
#include "masterdata/master_fields.h"
#include "masterdata/picture_slot.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/image_view.h"
#include "platform/storage/table.h"

#include <QLineEdit>
#include <QPlainTextEdit>

TForm3 *Form3 = nullptr;

using forms::named;

// The add role's texts: the required-name message, its search caption and the message for a name
// the table already holds.
TForm3::TForm3(QWidget *parent)
    : HabitatForm("Form3", QStringLiteral("Élőhely adatok felvétele:"),
                  masterdata::MasterAddForm::Texts{
                      .emptyName = masterdata::kHabitatEmptyName,
                      .searchCaption = QStringLiteral("Élőhely adatok keresése:"),
                      .nameExists = QStringLiteral("Már szerepel ilyen nevű élőhely az adatbázisban !!!")},
                  parent) {}

TForm3::HabitatInputs TForm3::makeHabitatFields(QWidget *panel) {
  Edit1 = named(new QLineEdit(panel), "Edit1");
  // The same 25-character limit as the rename dialog's entry, both taken from kHabitatNameLength.
  Edit1->setMaxLength(masterdata::kHabitatNameLength);
  masterdata::markRequired(Edit1);
  forms::FocusNextOnEnter(Edit1);
  Memo1 = named(new QPlainTextEdit(panel), "Memo1");
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return {.name = Edit1, .memo = Memo1};
}

QString TForm3::typedName() const {
  return Edit1->text();
}

void TForm3::clearInputs(bool fullReset) {
  Edit1->clear();
  Memo1->clear();
  PictureSlot1->clear();
  // Both kinds of clear empty the slot; only a full reset also calls showCentred on it.
  if (fullReset) PictureSlot1->showCentred();
}

void TForm3::writeRecord(storage::Table &t) {
  t.fieldByName(QStringLiteral("LEIR")).setAsString(masterdata::memoLinesText(Memo1->toPlainText()));
  // An empty slot leaves the field empty.
  const QImage &picture = PictureSlot1->picture();
  if (!picture.isNull()) t.fieldByName(QStringLiteral("FOTO")).setAsImage(picture);
}
