/*
 * Sets up the fish rename dialog by filling the shared rename template's settings with the fish
 * table, its messages, the NEV entry length, and an extra step that carries the new name into the
 * habitat links.
 */
#include "masterdata/fish_rename_form.h"

#include "masterdata/fish_forms.h"
#include "platform/storage/table.h"

TForm9 *Form9 = nullptr;

TForm9::TForm9(QWidget *parent)
    : masterdata::RenameDialog(
          "Form9", QStringLiteral("Hal nevének módosítása:"),
          {.table = masterdata::fishTable().table,
           .emptyName = QStringLiteral("Hal nevének megadása kötelező !!!"),
           .searchCaption = QStringLiteral("Hal adat módosítás:"),
           .nameExists = QStringLiteral("Már szerepel ilyen nevű hal az adatállományban !!!"),
           .emptyTable = masterdata::kFishEmptyMessage,
           .nameLength = masterdata::fishEntryLength("NEV"),
           .label = QStringLiteral("&Megnevezés"),
           .applyHint = QStringLiteral("Módosítás végrehajtása !"),
           .hourglass = true,
           .extraStep =
               [](const QString &oldName, const QString &newName) {
                 // The extra step reaches the database through the fish table and rewrites each
                 // link whose HALN is the old name; under renameFishLinks' contract, the
                 // transaction is held by the caller.
                 storage::Table *fish = masterdata::fishTable().table();
                 masterdata::renameFishLinks(*fish->database(), oldName, newName);
               },
           .failed = QStringLiteral("A hal átnevezése nem sikerült, semmi sem változott: %1 !!!")},
          parent) {}
