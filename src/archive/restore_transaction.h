// The part of the restore that changes live files, made so that it either completes or leaves
// the data as they were, whatever stops it: a failure, a crash, a photo folder on another
// file system. A journal in the staging folder records how far a run got, so that the next
// start finishes or undoes a run that was cut short.
//
// A run has two phases. Preparing moves the staged photos into a side folder inside each live
// photo folder (".visszaallitas/uj"), by a copy and a delete where a rename cannot cross file
// systems; nothing live changes. Committing then puts each new photo in place, keeping the
// one it replaces in ".visszaallitas/regi" of the same folder, and last replaces the database
// in one rename, keeping the old one as a hard link in the staging folder, and its write-ahead
// log and the log's index ("-wal", "-shm") beside that link: the log may hold commits the file
// does not, and beside the new database SQLite would play it back into it. Every step of the
// commit is a rename within one file system, and undoing it is a rename back.
#pragma once

#include "archive/zip_archive.h"
#include "platform/shell/scoped_seam.h"

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <vector>

namespace storage {
class Table;
}

namespace archive {

// The photo folders a restore fills, as folder names under the base folder.
QStringList restoredPhotoFolders();

// What a restore may be stopped by, for tests: `rename` stands in for rename(2) (a test makes
// it fail with EXDEV to see the copy-and-delete fallback); `write` stands in for write(2) when
// a photo is copied or the journal is written (a test makes it fail with ENOSPC to see a full
// disk); `beforeStep` is called before every step that changes a file, with the step's number
// from 0 up, and may throw.
struct RestoreHooks {
  std::function<int(const char *from, const char *to)> rename;
  std::function<ssize_t(int fd, const void *data, size_t size)> write;
  std::function<void(int step)> beforeStep;
};
// Puts hooks in place; empty hooks leave the real calls.
void setRestoreHooks(RestoreHooks hooks);
using ScopedRestoreHooks = shell::ScopedSeam<RestoreHooks, setRestoreHooks>;

// A step of a restore that failed. `reason` says what could not be done and why, in Hungarian
// and without the paths, for the user; what() adds the paths. `undone` is false when putting
// the old files back failed too, which the journal leaves to the next start.
class RestoreError : public ArchiveError {
 public:
  RestoreError(const QString &reason, const QString &paths, bool undone = true);
  QString reason;
  bool undone;
};

// The user's text for any failure of a run: a RestoreError's reason, else what() as it is.
QString restoreFailureReason(const std::exception &error);

// Whether a failed run left the files as they were: false only for a RestoreError that says so.
bool restoreFailureUndone(const std::exception &error);

// The message of a restore from `archivePath` that failed: why, and what became of the data.
QString restoreFailedMessage(const QString &archivePath, const QString &reason, bool undone);

// Writes the journal of an archive being unpacked into `staging`, so that a start after a
// crash clears the unpacked files away and logs the restore as failed. Throws RestoreError.
void beginUnpacking(const QString &staging, const QString &archivePath);

// True when a rollback journal of SQLite's lies beside the live database of `base`: it belongs
// to that file, and SQLite would replay it into a new one put in its place. A write-ahead log
// and its index are no reason to refuse: the commit sets them aside with the old database.
bool liveDatabaseHasJournal(const QString &base);

// Writes all the bytes to `fd` through the write hook (a test's full disk); false with errno
// set. For every file a restore writes, the unpacked ones included.
bool writeWhole(int fd, const char *data, size_t size);

// Moves one file: a rename, or across file systems a copy (written under a temporary name
// beside the target, synced, then renamed over it) and a delete. Throws RestoreError.
void moveFile(const QString &from, const QString &to);

struct InterruptedRestoreResult;
InterruptedRestoreResult recoverInterruptedRestore(const QString &base);

// One restore's changes to the live files of `base`, from what stageArchive left in
// `staging` (the database file at its top, the photos in its photo folders). The database
// and photo tables must be closed while it works.
class RestoreTransaction {
 public:
  RestoreTransaction(QString base, QString staging, QString archivePath);

  // Moves the staged photos beside their live folders; nothing live changes. On failure the
  // side folders and the staging folder are removed and the error is passed on.
  void prepare();
  // Puts the new photos and then the new database in place. On failure everything is put
  // back as it was and the error is passed on; when that fails too, a RestoreError whose
  // `undone` is false.
  void commit();
  // Puts the old database and photos back after a commit (for a failure met after it).
  void undo();
  // Removes what the run kept for an undo: the old files, the side folders, the staging
  // folder. Until then a start after a crash finishes the run and logs it.
  void finish();
  // Called just before the run's own log record is written, with the number of records of
  // restores from this archive the log holds then: a start that settles the run later finds
  // the record in the log and writes no second one. Does nothing once the journal is gone.
  void markLogging(int restoreRecords);
  // True when the live database is the restored one and an undo still to come would put the
  // old one in its place: whatever is written into it now would be thrown away.
  bool databaseAwaitsUndo() const;

 private:
  friend InterruptedRestoreResult recoverInterruptedRestore(const QString &base);
  struct Item {
    QString folder;  // "Fotok" or "Fotopcsh"
    QString name;
  };
  void writeJournal(const char *phase);
  // Puts each photo still beside its folder in place, keeping the one it replaces.
  void placePhotos(int &counter);
  // The undo's part in the program folder: the old database back in place. It needs no
  // photo folder, so a start that waits for one carries it out at once.
  void undoDatabase();
  QString liveFile(const Item &item) const;
  QString sideFile(const Item &item, const char *which) const;

  QString base_, staging_, archivePath_;
  std::vector<Item> items_;
  const char *phase_ = nullptr;  // the phase the journal names, once it is written
  int restoreRecords_ = -1;      // see markLogging; -1 until the run logs itself
};

// What the start found of a restore that was cut short.
enum class InterruptedRestore {
  None,      // no journal: nothing to do
  Finished,  // the new database was in place: the restore was completed
  Undone,    // it was not: the old database and photos were put back
  Failed,    // the journal was there but could not be acted on; everything was left in place
  Waiting,   // a photo folder the run changed cannot be seen (its disk is not mounted):
             // nothing was touched, the journal stays for the next start
};
struct InterruptedRestoreResult {
  InterruptedRestore outcome = InterruptedRestore::None;
  QString archivePath;  // the archive the cut-short run restored from
  QString reason;       // for Failed: what stood in the way; for Waiting: the folders missing
  // For Waiting: the old database is back in place already (only the photos wait), so the
  // diary may be worked on and a later undo keeps that work.
  bool databaseUndone = false;
  // For Failed: the live database is the restored one and a later undo would replace it; the
  // diary must not be opened for work.
  bool databaseAwaitsUndo = false;
  // The number of restore records of this archive in the log when the run was about to log
  // itself (see RestoreTransaction::markLogging); -1 when it never got that far.
  int restoreRecordsBeforeLogging = -1;
};

// Finishes or undoes a restore of `base` that a crash cut short, by its journal; the database
// must not be open. Safe to run again after it was itself cut short. Without a journal, what
// a finished run left behind (its staging and side folders) is removed.
InterruptedRestoreResult recoverInterruptedRestore(const QString &base);

// True when the outcome leaves the cut-short run in place: no new restore may start over it,
// and no log record is written for it yet.
bool interruptedRestorePending(const InterruptedRestoreResult &result);

// The message that tells the user what was done with a cut-short restore; empty for None.
QString interruptedRestoreMessage(const InterruptedRestoreResult &result);

// The number of records of restores from `archivePath` in the open log table.
int restoreRecordCount(storage::Table &log, const QString &archivePath);

// Writes the log record of a cut-short restore that is now settled (Finished or Undone), unless
// the run wrote its own before it was cut short: one record for every restore.
void logSettledRestore(storage::Table &log, const InterruptedRestoreResult &result);

}  // namespace archive
