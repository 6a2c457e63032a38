// The Hungarian alphabetical, case-insensitive text order "HU" used by every text key,
// index, key search, uniqueness check and filter comparison: ICU's Hungarian collator
// (cs, dz, dzs, gy, ly, ny, sz, ty, zs letters of their own, double letters spelled
// short, foreign letters beside their base letter).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

struct sqlite3;

namespace storage {

// Registers the collation "HU" on a connection with a collator of its own (the table
// layer does this on every connection it opens; tools that open files with the raw C API
// call it themselves). Throws StorageError when SQLite refuses or ICU has no Hungarian
// rules.
void registerHungarianCollation(sqlite3 *db);

// <0, 0, >0 like strcmp. Accented vowels follow their base letter on a tie (a < á,
// o < ó < ö < ő); letter case is ignored, and 0 means "equal apart from letter case".
int compareHungarian(QStringView a, QStringView b);

// A key whose byte order (memcmp, shorter first on a common prefix) is the order of
// compareHungarian: for sorting or searching the same texts many times.
QByteArray hungarianSortKey(QStringView text);

// The version of the order, as a file records it (PRAGMA user_version): it changes with
// ICU's Hungarian rules and with our settings. 0 is a file from before this order.
int hungarianOrderVersion();

// The version recorded by the file attached as `schema` on a connection.
int recordedOrderVersion(sqlite3 *db, const QString &schema = QStringLiteral("main"));

// Records the current version in the file attached as `schema`.
void recordHungarianOrder(sqlite3 *db, const QString &schema = QStringLiteral("main"));

// Rows re-indexed so far and in all; called now and then while a re-index runs.
using ReindexProgress = std::function<void(qint64 done, qint64 total)>;

// Rebuilds every "HU" index of the given attached files that record another version of
// the order (or none), in one transaction, and records the current version in them. A
// file already in this order is left alone. Returns whether anything was re-indexed;
// throws StorageError (with everything rolled back) when the re-index fails.
bool reindexForHungarianOrder(sqlite3 *db, const QStringList &schemas, const ReindexProgress &progress = {});

}  // namespace storage
