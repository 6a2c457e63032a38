/*
 * Sets up the address rename dialog as a RenameDialog on the address table, with the address
 * windows' messages and captions, a 40-character name matching NEV's entry length, and
 * keepRenamedName on.
 */
#include "books/address_rename_form.h"

#include "books/address_book.h"

TForm135 *Form135 = nullptr;

// addressTable() is called twice, once for its table getter and once for its empty message.
TForm135::TForm135(QWidget *parent)
    : masterdata::RenameDialog(
          "Form135", QStringLiteral(" Név módosítása:"),
          {.table = books::addressTable().table,
           .emptyName = QStringLiteral("Név megadása kötelező !!!"),
           .searchCaption = QStringLiteral("Címtár adat módosítás:"),
           .nameExists = QStringLiteral("Már szerepel ilyen nevű adat az adatbázisban !!!"),
           .emptyTable = books::addressTable().emptyMessage,
           .nameLength = 40,
           .label = QStringLiteral("&Név"),
           .applyHint = QStringLiteral("Név módosítása a megadottra !"),
           .hourglass = false,
           .extraStep = {},
           .failed = {},
           .nameTaken = {},
           .refusalCaption = QStringLiteral("Tárolási hiba:"),
           .resetText = QStringLiteral("Alaphelyzet"),
           .resetHint = QStringLiteral("Megadott név elvetése !"),
           .keepRenamedName = true},
          parent) {}
