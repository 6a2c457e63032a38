/*
 * The rename dialog pattern set up for the place table. It gets the table's messages, a name limit
 * equal to the NEV field's length (25), an hourglass cursor and no extra step. blankModifyFormMap
 * is its nameTaken hook, because a rename changes the record the modify window's map may show.
 */
#include "masterdata/place_rename_form.h"

#include "masterdata/place_forms.h"

TForm14 *Form14 = nullptr;

TForm14::TForm14(QWidget *parent)
    : masterdata::RenameDialog(
          "Form14", QStringLiteral("Horgászhely nevének módosítása:"),
          {.table = masterdata::placeTable().table,
           .emptyName = QStringLiteral("Horgászhely nevének megadása kötelező !!!"),
           .searchCaption = QStringLiteral("Horgászhely adat módosítás:"),
           .nameExists = QStringLiteral("Már szerepel ilyen nevű horgászhely az adatállományban !!!"),
           .emptyTable = masterdata::placeTable().emptyMessage,
           .nameLength = masterdata::kPlaceFields[0].length,
           .hourglass = true,
           .extraStep = {},
           .nameTaken = &masterdata::blankModifyFormMap},
          parent) {}
