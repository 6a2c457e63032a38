// The Hungarian alphabetical, case-insensitive text order "HU" used by every text key,
// index, key search, uniqueness check and filter comparison.
#pragma once

#include <QStringView>

struct sqlite3;

namespace storage {

// Registers the collation "HU" on a connection (the table layer does this on every
// connection it opens; tools that open files with the raw C API call it themselves).
// Throws StorageError when SQLite refuses.
void registerHungarianCollation(sqlite3 *db);

// <0, 0, >0 like strcmp. Accented vowels sort with their base letter (a=á, o=ó, ö=ő,
// u=ú, ü=ű; ö after o, ü after u), unaccented first on a tie; letter case is ignored,
// so 0 means "equal apart from letter case".
int compareHungarian(QStringView a, QStringView b);

}  // namespace storage
