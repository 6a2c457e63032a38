/*
 * Builds the habitat modify window. The bound name and memo come from makeBoundHabitatFields, and
 * the shared base adds the FOTO picture. setEditable switches only the memo and the picture, so
 * the name stays read-only and changes only through the rename dialog Form5.
 */
#include "masterdata/habitat_modify_form.h"

#include "masterdata/habitat_forms.h"
#include "masterdata/habitat_rename_form.h"
#include "masterdata/master_fields.h"
#include "masterdata/picture_slot.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/image_view.h"

TForm4 *Form4 = nullptr;

// The lambda reads the Form5 global when it is called, not when this window is made.
TForm4::TForm4(QWidget *parent)
    : HabitatForm(
          "Form4", QStringLiteral("Élőhely adatok módosítása:"),
          QStringLiteral("Név módosítása|Élőhely nevének módosítása !"),
          []() -> forms::TFormBase * { return Form5; }, parent) {}

TForm4::HabitatInputs TForm4::makeHabitatFields(QWidget *panel) {
  const masterdata::BoundHabitatFields f = masterdata::makeBoundHabitatFields(panel);
  DBEdit1 = f.name;
  DBMemo1 = f.memo;
  return {.name = DBEdit1, .memo = DBMemo1};
}

void TForm4::setEditable(bool on) {
  DBMemo1->setReadOnly(!on);
  DBImage1->setReadOnly(!on);
}

void TForm4::showRecord() {
  PictureSlot1->showCentred();
}
