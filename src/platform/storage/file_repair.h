// The repair of a damaged database file as a whole: the damaged file is copied aside first and
// only that copy is read, page by page; the mended database is built from the program's own
// schema in a new file, which takes the damaged one's place once it is whole and sound.
#pragma once

#include "platform/shell/scoped_seam.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace storage {

// What the repair did to one table.
struct RepairReport {
  int saved = 0;  // rows in the rebuilt table (0 when it needed no rebuild)
  // Rows the table held that could not be saved (damaged rows among them); when lostKnown is
  // false, at least these.
  int lost = 0;
  bool lostKnown = true;  // false when the rows the table held cannot all be counted
  // When lostKnown is false: at most this many were lost, as far as the highest row id
  // the file still shows bounds them; -1 when nothing bounds them.
  int lostAtMost = -1;
  bool rebuilt = false;
  QStringList rebuiltIndexes;  // indexes built anew because their pages were damaged
  QString damagedCopy;         // the copy of the file kept before the repair; empty when sound
  // Anything in this table was mended (even when no row was lost): false exactly when the
  // table was whole.
  bool mended = false;
  // Row ids read but not kept as good rows (a malformed record, key fields that disagree with
  // an index that reads whole): left out of the mended table, they remain in the kept copy.
  std::vector<std::int64_t> damagedRows;
  struct CutField {
    std::int64_t rowId;
    QString field;
  };
  std::vector<CutField> cutFields;  // rows kept with a long field cut short (a page of it lost)
  // Rows that read whole, of this table's shape, on pages that could be given to no table for
  // certain (they may be this table's or another's): left out, they remain in the kept copy.
  int unplaced = 0;
  // Rows that read whole, of this table's shape, on pages that may be freed ones and that no
  // whole index names: live or deleted, which cannot be told; left out, they remain in the copy.
  int uncertain = 0;
  // A staging table (see repairDatabaseFile) is made anew, empty: of the rows found under its
  // entry, handedOn are kept in the table they were proven to belong to, leftInCopy in none.
  bool staging = false;
  int handedOn = 0;
  int leftInCopy = 0;
};

struct FileRepair {
  QString damagedCopy;
  std::map<QString, RepairReport> tables;  // every table of the plan, by its name there
  int unplacedRows = 0;  // rows on pages that could be given to no table for certain: in the copy
  // Rows on pages that may be freed ones (the free list does not read whole, and the file's
  // freed pages hold old rows) that no whole index names: live or deleted, which cannot be told;
  // left out, they remain in the copy.
  int uncertainRows = 0;
};

// A plan line that is an SQL comment of the form "-- list <table>.<column> <table>.<column>" is
// no statement: it says the first column's values are chosen from the second's, as the program's
// entry forms choose them, so that tables of one shape can be told apart by what their rows hold.
// A line "-- staging <table>" says the table only holds rows until they are stored elsewhere (the
// program throws them away at its start): the repair keeps none there.
//
// Mends the damaged database file at path, which no connection may have open: keeps one copy
// of it beside it (Database::keepDamagedCopy) before anything else, reads only that copy, and
// builds a new file from the plan (the program's CREATE TABLE and CREATE INDEX statements for
// that file), into which every row that reads whole and belongs to a table for certain is
// written. The damaged file's own schema only shows where a table's pages begin. That file
// replaces the damaged one once it is complete and passes the integrity check. Throws
// StorageError (the damaged file then stays as it was) when the file cannot be mended, or when
// a table of the plan can be found neither by its entry nor by its pages. A caller that kept
// the copy itself names it, and none is made then.
//
// A mend that was cut short (a crash, a kill) is settled first (recoverInterruptedMend), so a
// log it had set aside is beside the file again before anything reads or copies it. While the
// mended file is built, a journal beside the file ("<name>_javitas.naplo", locked while the mend
// runs) names the copy and the damaged file; the file's logs go aside ("<file>.regi-wal" and the
// like) only once the mended file is whole on the disk, and the rename that puts it in place is
// the one step after which a cut-short mend counts as done.
FileRepair repairDatabaseFile(const QString &path, const QStringList &planSql, const QString &keptCopy = {});

// What a mend that was cut short left, and what was done with it.
enum class InterruptedMend {
  None,      // no mend was cut short (a half-built mended file with no journal is removed)
  Undone,    // the mended file was not in place yet: it is gone, the file has its logs back
  Finished,  // the mended file was in place: what the mend had set aside is removed
  Busy,      // another running program is mending the file now: nothing was touched
  Failed,    // what had to be put back could not be: the file must not be opened for work
};
struct InterruptedMendResult {
  InterruptedMend outcome = InterruptedMend::None;
  QString fileName;     // the damaged file's name
  QString damagedCopy;  // the copy the cut-short mend kept (with its logs), as its journal names it
  QString reason;       // for Failed: what stood in the way
};

// Settles a mend of the database file at `path` that was cut short, before anything opens,
// copies or mends the file: undone when the mended file had not yet taken the file's place
// (the logs set aside go back, the half-built or whole mended file goes), finished when it had
// (the logs set aside go: the copy holds them). Safe to run again after it was itself cut short.
InterruptedMendResult recoverInterruptedMend(const QString &path);

// The message that tells the user what became of a cut-short mend; empty for None.
QString interruptedMendMessage(const InterruptedMendResult &result);

// What stops a mend, for tests: `beforeStep` is called before every step of the mend that
// changes a file, with the step's number from 0 up, and may throw or end the process.
struct MendHooks {
  std::function<void(int step)> beforeStep;
};
void setMendHooks(MendHooks hooks);
using ScopedMendHooks = shell::ScopedSeam<MendHooks, setMendHooks>;

// What is said when no copy of the damaged file `fileName` could be kept (Database::
// keepDamagedCopy's error), so that `what` (the repair, the restore) cannot begin: a full disk
// is named as such.
QString copyRefusedMessage(const QString &fileName, int error, const QString &what);

}  // namespace storage
