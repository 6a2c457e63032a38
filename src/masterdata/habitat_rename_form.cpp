/*
 * Makes the habitat rename dialog from the rename dialog template. It uses the habitat table, its
 * messages and the same 25-character name limit as the add window. It has no hourglass, no extra
 * step and no failure handler.
 */
#include "masterdata/habitat_rename_form.h"

#include "masterdata/habitat_forms.h"

TForm5 *Form5 = nullptr;

TForm5::TForm5(QWidget *parent)
    : masterdata::RenameDialog(
          "Form5", QStringLiteral("Élőhely nevének módosítása:"),
          {.table = masterdata::habitatTable().table,
           .emptyName = masterdata::kHabitatEmptyName,
           .searchCaption = QStringLiteral("Élőhely adat módosítás:"),
           .nameExists = QStringLiteral("Már szerepel ilyen nevű élőhely az adatállományban !!!"),
           .emptyTable = masterdata::habitatTable().emptyMessage,
           .nameLength = masterdata::kHabitatNameLength,
           .hourglass = false,
           .extraStep = {},
           .failed = {}},
          parent) {}
