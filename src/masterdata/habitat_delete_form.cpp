/*
 * Builds the habitat delete window: the current habitat's name, description and FOTO picture,
 * bound to the habitat table and all read-only, with a fit menu on the picture. Deleting goes
 * through the navigator, as DeleteBy::Navigator selects.
 */
#include "masterdata/habitat_delete_form.h"

#include "masterdata/habitat_forms.h"
#include "masterdata/master_fields.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/image_view.h"

TForm6 *Form6 = nullptr;

TForm6::TForm6(QWidget *parent)
    : masterdata::MasterDeleteForm("Form6", QStringLiteral("Élőhely adatok törlése:"),
                                   masterdata::habitatTable(), DeleteBy::Navigator, {}, {}, parent) {}

void TForm6::buildFields(QWidget *panel) {
  const masterdata::BoundHabitatFields f = masterdata::makeBoundHabitatFields(panel);
  DBEdit1 = f.name;
  DBMemo1 = f.memo;
  DBMemo1->setReadOnly(true);
  DBImage1 = masterdata::makePicture(panel, "DBImage1", masterTable().dataSource, "FOTO");
  DBImage1->setReadOnly(true);
  masterdata::layOutNameMemoPhoto(panel, DBEdit1, DBMemo1, DBImage1);

  const masterdata::FitMenu fit = masterdata::addFitMenu(DBImage1, "PopupMenu1", "Igaztskzpre1", "Kitlts1");
  PopupMenu1 = fit.menu;
  Igaztskzpre1 = fit.center;
  Kitlts1 = fit.stretch;
}

// Each record shown starts centred and unstretched, whatever fit the menu chose for the previous
// one.
void TForm6::showRecord() {
  DBImage1->setCenter(true);
  DBImage1->setStretch(false);
}
