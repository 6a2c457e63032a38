// The repair of a damaged database file as a whole: the damaged file is copied aside first and
// only that copy is read, page by page; the mended database is written to a new file, which
// takes the damaged one's place once it is whole and sound.
#pragma once

#include <QString>
#include <QStringList>

#include <map>

namespace storage {

// What a repair did to one table.
struct RepairReport {
  int saved = 0;  // rows in the rebuilt table (0 when it needed no rebuild)
  // Rows the table held that could not be saved; when lostKnown is false, at least these.
  int lost = 0;
  bool lostKnown = true;  // false when the rows the table held cannot all be counted
  // When lostKnown is false: at most this many were lost, as far as the highest row id
  // the file still shows bounds them; -1 when nothing bounds them.
  int lostAtMost = -1;
  bool rebuilt = false;
  QStringList rebuiltIndexes;  // indexes built anew because their pages were damaged
  QString damagedCopy;         // the copy of the file kept before the repair; empty when sound
};

struct FileRepair {
  QString damagedCopy;
  std::map<QString, RepairReport> tables;  // every table of the file, by its declared name
};

// Mends the damaged database file at path, which no connection may have open: keeps one copy
// of it beside it (Database::keepDamagedCopy) before anything else, reads only that copy, and
// writes every row that reads from a table's own pages into a new file built with the same
// structure; that file replaces the damaged one once it is complete and passes the integrity
// check. Throws StorageError (the damaged file then stays as it was). A caller that kept the
// copy itself names it, and none is made then.
FileRepair repairDatabaseFile(const QString &path, const QString &keptCopy = {});

}  // namespace storage
