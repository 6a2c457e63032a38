#include "archive/restore_transaction.h"

#include "archive/archive_rules.h"
#include "archive/backup_log.h"
#include "archive/restore_staging.h"
#include "archive/zip_archive.h"
#include "datastore/database_files.h"
#include "photos/photo_store.h"
#include "platform/shell/system_errors.h"
#include "platform/storage/query.h"
#include "platform/storage/table.h"
#include "platform/storage/write_ahead_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace archive {

namespace {

const QString kSideFolder = QStringLiteral(".visszaallitas");
const QString kJournalFile = QStringLiteral("visszaallitas.naplo");
const QByteArray kJournalHeader = "tarkolin-visszaallitas 1";
// The phases a journal names: the archive being unpacked, the photos being moved beside their
// folders (nothing live changed yet), the live files being replaced, the replacement being
// undone.
const char *const kUnpacking = "kicsomagolas";  // only the staging folder is written
const char *const kPreparing = "elokeszites";
const char *const kCommitting = "csere";
const char *const kUndoing = "visszavonas";

RestoreHooks &hooks() {
  static RestoreHooks h;
  return h;
}

int renameFile(const QByteArray &from, const QByteArray &to) {
  if (hooks().rename) return hooks().rename(from.constData(), to.constData());
  return ::rename(from.constData(), to.constData());
}

void step(int &counter) {
  if (hooks().beforeStep) hooks().beforeStep(counter);
  ++counter;
}

[[noreturn]] void fail(const QString &what, const QString &from, const QString &to, int error) {
  const QString paths = to.isEmpty() ? from : QStringLiteral("%1 -> %2").arg(from, to);
  throw RestoreError(QStringLiteral("%1: %2").arg(what, shell::systemErrorText(error)), paths);
}

bool exists(const QString &path) {
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isFolder(const QString &path) {
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Copies the bytes of `from` into a new file `to`, synced to disk; false with errno set.
bool copyBytes(const QByteArray &from, const QByteArray &to) {
  const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    const int e = errno;
    ::close(in);
    errno = e;
    return false;
  }
  bool ok = true;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (!writeWhole(out, buffer, size_t(n))) {
      ok = false;
      break;
    }
  }
  ok = ok && ::fsync(out) == 0;
  const int e = ok ? 0 : errno;
  ::close(in);
  ok = ::close(out) == 0 && ok;
  if (!ok) {
    ::unlink(to.constData());
    errno = e ? e : EIO;
  }
  return ok;
}

void removeFile(const QString &path) {
  if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
    fail(QStringLiteral("Az állomány nem törölhető"), path, QString(), errno);
}

// Writes a journal whole or not at all: a temporary file, synced, renamed over the old one.
// `restoreRecords` is left out while negative (see RestoreTransaction::markLogging).
void writeJournalFile(const QString &staging, const char *phase, const QString &archivePath,
                      const QByteArray &photoLines, int restoreRecords = -1) {
  QByteArray text = kJournalHeader + '\n';
  text += QByteArray("fazis ") + phase + '\n';
  text += "archivum " + archivePath.toUtf8() + '\n';
  if (restoreRecords >= 0) text += "naplo " + QByteArray::number(restoreRecords) + '\n';
  text += photoLines;
  const QString path = QDir(staging).filePath(kJournalFile);
  const QByteArray target = QFile::encodeName(path);
  const QByteArray temporary = target + ".uj";
  const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && writeWhole(fd, text.constData(), size_t(text.size())) && ::fsync(fd) == 0;
  int error = errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporary.constData(), target.constData()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary.constData());
    fail(QStringLiteral("A visszaállítás naplója nem írható"), path, QString(), error);
  }
}

// The photo folders whose side folder cannot be seen: a run past its unpacking made one in
// each, so a missing one means the folder is not the one the run changed (its disk is not
// mounted, or a link leads nowhere).
QStringList missingPhotoFolders(const QString &base) {
  QStringList missing;
  for (const QString &folder : restoredPhotoFolders()) {
    const QString live = QDir(base).filePath(folder);
    if (!isFolder(QDir(live).filePath(kSideFolder))) missing << live;
  }
  return missing;
}

// What a run that ended left behind when a crash came between its journal's removal and the
// rest: the staging folder and the side folders. Without a journal nothing in them is needed.
void removeLeftovers(const QString &base, const QString &staging) {
  for (const QString &folder : restoredPhotoFolders())
    QDir(QDir(base).filePath(folder + QLatin1Char('/') + kSideFolder)).removeRecursively();
  QDir(staging).removeRecursively();
}

}  // namespace

QStringList restoredPhotoFolders() {
  return {QFileInfo(photos::thumbnailFolder(QStringLiteral("/"))).fileName(),
          QFileInfo(photos::slideshowFolder(QStringLiteral("/"))).fileName()};
}

RestoreError::RestoreError(const QString &reason, const QString &paths, bool undone)
    : ArchiveError(QStringLiteral("%1 (%2)").arg(reason, paths).toStdString()),
      reason(reason),
      undone(undone) {}

QString restoreFailureReason(const std::exception &error) {
  if (const auto *e = dynamic_cast<const RestoreError *>(&error)) return e->reason;
  return QString::fromLocal8Bit(error.what());
}

bool restoreFailureUndone(const std::exception &error) {
  const auto *e = dynamic_cast<const RestoreError *>(&error);
  return !e || e->undone;
}

QString restoreFailedMessage(const QString &archivePath, const QString &reason, bool undone) {
  const QString data = undone ? QStringLiteral("Az adatok a visszaállítás előtti állapotukban maradtak !!!")
                              : QStringLiteral(
                                    "Az adatok visszaállítás előtti állapota most nem állítható helyre; a "
                                    "program a következő indításkor ismét megpróbálja !!!");
  return QStringLiteral("Az adatvisszaállítás (%1) nem sikerült.\n%2.\n%3").arg(archivePath, reason, data);
}

void beginUnpacking(const QString &staging, const QString &archivePath) {
  writeJournalFile(staging, kUnpacking, archivePath, {});
}

bool writeWhole(int fd, const char *data, size_t size) {
  const int error = shell::writeFully(fd, data, size, hooks().write);
  if (error) errno = error;
  return error == 0;
}

void setRestoreHooks(RestoreHooks h) {
  hooks() = std::move(h);
}

bool liveDatabaseHasJournal(const QString &base) {
  return exists(QDir(base).filePath(datastore::mainDatabaseFile()) + QStringLiteral("-journal"));
}

void moveFile(const QString &from, const QString &to) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  if (renameFile(source, target) == 0) return;
  if (errno != EXDEV) fail(QStringLiteral("Az állomány nem helyezhető át"), from, to, errno);
  // Another file system: the copy gets its final name only once it is whole.
  const QFileInfo info(to);
  const QString temporary =
      info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".masolat"));
  const QByteArray temp = QFile::encodeName(temporary);
  if (!copyBytes(source, temp)) fail(QStringLiteral("Az állomány nem másolható"), from, to, errno);
  if (::rename(temp.constData(), target.constData()) != 0) {
    const int e = errno;
    ::unlink(temp.constData());
    fail(QStringLiteral("Az állomány nem helyezhető át"), from, to, e);
  }
  if (::unlink(source.constData()) != 0) fail(QStringLiteral("Az állomány nem törölhető"), from, to, errno);
}

RestoreTransaction::RestoreTransaction(QString base, QString staging, QString archivePath)
    : base_(std::move(base)), staging_(std::move(staging)), archivePath_(std::move(archivePath)) {
  for (const QString &folder : restoredPhotoFolders()) {
    const QStringList names =
        QDir(QDir(staging_).filePath(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) items_.push_back({folder, name});
  }
}

QString RestoreTransaction::liveFile(const Item &item) const {
  return QDir(QDir(base_).filePath(item.folder)).filePath(item.name);
}

QString RestoreTransaction::sideFile(const Item &item, const char *which) const {
  return QDir(base_).filePath(item.folder + QLatin1Char('/') + kSideFolder + QLatin1Char('/') +
                              QLatin1String(which) + QLatin1Char('/') + item.name);
}

void RestoreTransaction::writeJournal(const char *phase) {
  QByteArray photos;
  for (const Item &item : items_) photos += "foto " + item.folder.toUtf8() + '/' + item.name.toUtf8() + '\n';
  writeJournalFile(staging_, phase, archivePath_, photos, restoreRecords_);
  phase_ = phase;
}

void RestoreTransaction::markLogging(int restoreRecords) {
  if (!phase_ || !exists(QDir(staging_).filePath(kJournalFile))) return;
  restoreRecords_ = restoreRecords;
  writeJournal(phase_);
}

bool RestoreTransaction::databaseAwaitsUndo() const {
  if (phase_ != kUndoing) return false;
  const QString live = QDir(base_).filePath(datastore::mainDatabaseFile());
  const QString staged = QDir(staging_).filePath(datastore::mainDatabaseFile());
  // The old database is kept until it is back in place; while it is, the live one is the
  // restored one (or missing half way through the swap back).
  return exists(staged + QStringLiteral(".regi")) && (!exists(staged) || !exists(live));
}

void RestoreTransaction::prepare() {
  int counter = 0;
  try {
    // The side folders come before the journal that names this phase, so that a start that
    // finds it and no side folder knows the photo folder it sees is not the one changed.
    for (const QString &folder : restoredPhotoFolders()) {
      QDir side(QDir(base_).filePath(folder + QLatin1Char('/') + kSideFolder));
      // What an earlier run left (its journal was dealt with at the start) goes first.
      if (side.exists() && !side.removeRecursively())
        fail(QStringLiteral("A könyvtár nem törölhető"), side.path(), QString(), errno);
      if (!QDir().mkpath(side.filePath(QStringLiteral("uj"))) ||
          !QDir().mkpath(side.filePath(QStringLiteral("regi"))))
        fail(QStringLiteral("A könyvtár nem hozható létre"), side.path(), QString(), errno);
    }
    writeJournal(kPreparing);
    for (const Item &item : items_) {
      step(counter);
      moveFile(QDir(QDir(staging_).filePath(item.folder)).filePath(item.name), sideFile(item, "uj"));
    }
    step(counter);
    writeJournal(kCommitting);
  } catch (const std::exception &) {
    for (const QString &folder : restoredPhotoFolders())
      QDir(QDir(base_).filePath(folder + QLatin1Char('/') + kSideFolder)).removeRecursively();
    QFile::remove(QDir(staging_).filePath(kJournalFile));
    QDir(staging_).removeRecursively();
    throw;
  }
}

void RestoreTransaction::placePhotos(int &counter) {
  for (const Item &item : items_) {
    const QString target = liveFile(item);
    const QString incoming = sideFile(item, "uj");
    const QString kept = sideFile(item, "regi");
    if (!exists(incoming)) continue;  // placed already
    if (isFolder(target)) fail(QStringLiteral("Az állomány nem helyezhető át"), incoming, target, EISDIR);
    if (exists(target) && !exists(kept)) {
      step(counter);
      if (renameFile(QFile::encodeName(target), QFile::encodeName(kept)) != 0)
        fail(QStringLiteral("Az állomány nem helyezhető át"), target, kept, errno);
    }
    step(counter);
    if (renameFile(QFile::encodeName(incoming), QFile::encodeName(target)) != 0)
      fail(QStringLiteral("Az állomány nem helyezhető át"), incoming, target, errno);
  }
}

void RestoreTransaction::commit() {
  // Counted on from the preparation, so that every step of a run has its own number.
  int counter = int(items_.size()) + 1;
  try {
    const QString live = QDir(base_).filePath(datastore::mainDatabaseFile());
    if (liveDatabaseHasJournal(base_))
      throw ArchiveError(QStringLiteral("Az adatbázis mellett napló áll: %1").arg(live).toStdString());
    placePhotos(counter);
    // The database last: its rename is the point from which a cut-short run is finished
    // rather than undone.
    const QString staged = QDir(staging_).filePath(datastore::mainDatabaseFile());
    const QString kept = staged + QStringLiteral(".regi");
    step(counter);
    if (!exists(kept) &&
        ::link(QFile::encodeName(live).constData(), QFile::encodeName(kept).constData()) != 0)
      fail(QStringLiteral("Az adatbázis nem menthető"), live, kept, errno);
    // The old database's log goes with it, so that the new one is opened alone; kept beside
    // the old one's second name, it is played back into it should the run be undone.
    QString log;
    if (const int error = storage::moveDatabaseLogs(
            live, kept, renameFile, [&] { step(counter); }, &log))
      fail(QStringLiteral("Az adatbázis naplója nem tehető félre"), live + log, kept + log, error);
    step(counter);
    if (renameFile(QFile::encodeName(staged), QFile::encodeName(live)) != 0)
      fail(QStringLiteral("Az adatbázis nem cserélhető"), staged, live, errno);
    step(counter);
  } catch (const std::exception &error) {
    try {
      undo();
    } catch (const std::exception &) {
      // The journal stays, and the next start carries the undo on.
      throw RestoreError(restoreFailureReason(error), QString::fromLocal8Bit(error.what()), false);
    }
    throw;
  }
}

void RestoreTransaction::undo() {
  writeJournal(kUndoing);
  undoDatabase();
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    const QString target = liveFile(*it);
    const QString incoming = sideFile(*it, "uj");
    const QString old = sideFile(*it, "regi");
    if (!exists(incoming) && exists(target) && !isFolder(target) &&
        renameFile(QFile::encodeName(target), QFile::encodeName(incoming)) != 0)
      fail(QStringLiteral("Az állomány nem állítható vissza"), target, incoming, errno);
    if (exists(old) && renameFile(QFile::encodeName(old), QFile::encodeName(target)) != 0)
      fail(QStringLiteral("Az állomány nem állítható vissza"), old, target, errno);
  }
  finish();
}

void RestoreTransaction::undoDatabase() {
  const QString live = QDir(base_).filePath(datastore::mainDatabaseFile());
  const QString staged = QDir(staging_).filePath(datastore::mainDatabaseFile());
  const QString kept = staged + QStringLiteral(".regi");
  // The new database goes back to the staging folder first, so that a run cut short from
  // here on is undone, never finished.
  if (!exists(staged) && exists(kept) && renameFile(QFile::encodeName(live), QFile::encodeName(staged)) != 0)
    fail(QStringLiteral("Az adatbázis nem állítható vissza"), live, staged, errno);
  if (exists(kept)) {
    if (!exists(live)) {
      if (renameFile(QFile::encodeName(kept), QFile::encodeName(live)) != 0)
        fail(QStringLiteral("Az adatbázis nem állítható vissza"), kept, live, errno);
    } else {
      removeFile(kept);  // a second name of the live file
    }
  }
  // The old database's log back beside it, once it is the live one again: the log was set
  // aside only after the old database had its second name, and the new one is gone by now.
  QString log;
  if (const int error = storage::moveDatabaseLogs(kept, live, renameFile, {}, &log))
    fail(QStringLiteral("Az adatbázis naplója nem állítható vissza"), kept + log, live + log, error);
}

void RestoreTransaction::finish() {
  // The journal goes first: once the outcome is settled, what is left is only what a next
  // restore clears away, and a run cut short here must not be undone or finished again.
  QFile::remove(QDir(staging_).filePath(kJournalFile));
  for (const QString &folder : restoredPhotoFolders())
    QDir(QDir(base_).filePath(folder + QLatin1Char('/') + kSideFolder)).removeRecursively();
  QDir(staging_).removeRecursively();
}

InterruptedRestoreResult recoverInterruptedRestore(const QString &base) {
  InterruptedRestoreResult result;
  const QString staging = restoreStagingFolder(base);
  QFile journal(QDir(staging).filePath(kJournalFile));
  if (!journal.exists()) {
    removeLeftovers(base, staging);
    return result;
  }
  if (!journal.open(QIODevice::ReadOnly)) {
    result.outcome = InterruptedRestore::Failed;
    result.reason = journal.errorString();
    return result;
  }
  const QList<QByteArray> lines = journal.readAll().split('\n');
  journal.close();
  QByteArray phase;
  if (lines.value(0) != kJournalHeader) {
    result.outcome = InterruptedRestore::Failed;
    result.reason = QStringLiteral("ismeretlen naplóformátum: %1").arg(journal.fileName());
    return result;
  }
  for (const QByteArray &line : lines) {
    if (line.startsWith("fazis ")) phase = line.mid(6);
    if (line.startsWith("archivum ")) result.archivePath = QString::fromUtf8(line.mid(9));
    if (line.startsWith("naplo ")) {
      bool ok = false;
      const int records = line.mid(6).toInt(&ok);
      result.restoreRecordsBeforeLogging = ok && records >= 0 ? records : -1;
    }
  }
  RestoreTransaction run(base, staging, result.archivePath);
  run.restoreRecords_ = result.restoreRecordsBeforeLogging;
  for (const char *known : {kPreparing, kCommitting, kUndoing})
    if (phase == known) run.phase_ = known;
  // The items are the journal's, not what the staging folder still holds.
  run.items_.clear();
  for (const QByteArray &line : lines) {
    if (!line.startsWith("foto ")) continue;
    const QString entry = QString::fromUtf8(line.mid(5));
    const qsizetype slash = entry.indexOf(QLatin1Char('/'));
    const QString folder = entry.left(slash);
    const QString name = entry.mid(slash + 1);
    if (slash < 0 || !restoredPhotoFolders().contains(folder) || !isBareEntryName(name)) {
      result.outcome = InterruptedRestore::Failed;
      result.reason = QStringLiteral("hibás napló: %1").arg(journal.fileName());
      return result;
    }
    run.items_.push_back({folder, name});
  }
  if (phase == kUnpacking) {
    // Only the staging folder was written.
    QDir(staging).removeRecursively();
    result.outcome = InterruptedRestore::Undone;
    return result;
  }
  // A folder the run changed that is not there now (a disk not mounted) would be taken for
  // one with nothing to put back: the journal waits for it.
  if (const QStringList missing = missingPhotoFolders(base); !missing.isEmpty()) {
    result.outcome = InterruptedRestore::Waiting;
    result.reason = missing.join(QStringLiteral(", "));
    // An undo puts the old database back whatever the photos wait for: the diary opened
    // meanwhile is then the one the undo keeps, and no work done in it is lost later.
    if (phase == kUndoing) {
      try {
        run.undoDatabase();
        result.databaseUndone = true;
      } catch (const std::exception &e) {
        result.outcome = InterruptedRestore::Failed;
        result.reason = QString::fromLocal8Bit(e.what());
        result.databaseAwaitsUndo = run.databaseAwaitsUndo();
      }
    }
    return result;
  }
  const bool swapped = !exists(QDir(staging).filePath(datastore::mainDatabaseFile()));
  try {
    if (phase == kCommitting && swapped) {
      int counter = 0;
      run.placePhotos(counter);  // none is left beside its folder when the database was last
      run.finish();
      result.outcome = InterruptedRestore::Finished;
    } else if (phase == kPreparing) {
      run.finish();  // nothing live was changed yet
      result.outcome = InterruptedRestore::Undone;
    } else {
      run.undo();
      result.outcome = InterruptedRestore::Undone;
    }
  } catch (const std::exception &e) {
    result.outcome = InterruptedRestore::Failed;
    result.reason = QString::fromLocal8Bit(e.what());
    result.databaseAwaitsUndo = run.databaseAwaitsUndo();
  }
  return result;
}

QString interruptedRestoreMessage(const InterruptedRestoreResult &result) {
  const QString archive = result.archivePath.isEmpty() ? QStringLiteral("?") : result.archivePath;
  switch (result.outcome) {
    case InterruptedRestore::None:
      return {};
    case InterruptedRestore::Finished:
      return QStringLiteral(
                 "A legutóbbi adatvisszaállítás (%1) félbeszakadt; most befejeződött, az adatok a mentés "
                 "szerintiek !!!")
          .arg(archive);
    case InterruptedRestore::Undone:
      return QStringLiteral(
                 "A legutóbbi adatvisszaállítás (%1) félbeszakadt; most visszavonva, az adatok a "
                 "visszaállítás "
                 "előtti állapotukban maradtak !!!")
          .arg(archive);
    case InterruptedRestore::Failed:
      return QStringLiteral(
                 "A legutóbbi adatvisszaállítás (%1) félbeszakadt, és sem befejezni, sem visszavonni nem "
                 "sikerült (%2) !!!")
                 .arg(archive, result.reason) +
             (result.databaseAwaitsUndo
                  ? QStringLiteral("\nAz adatbázis addig nem használható: a visszavonás a benne végzett "
                                   "munkát elvetné.")
                  : QString());
    case InterruptedRestore::Waiting:
      if (result.databaseUndone)
        return QStringLiteral(
                   "A legutóbbi adatvisszaállítás (%1) félbeszakadt. Az adatbázis a visszaállítás előtti "
                   "állapotában van, és használható; a fotók visszavonása azonban most nem fejezhető be, "
                   "mert nem érhető el: %2. Ha a könyvtár másik lemezen van, csatlakoztassa azt; a program "
                   "a következő indításkor befejezi a visszavonást !!!")
            .arg(archive, result.reason);
      return QStringLiteral(
                 "A legutóbbi adatvisszaállítás (%1) félbeszakadt, de most sem befejezni, sem visszavonni "
                 "nem lehet, mert nem érhető el: %2. Ha a könyvtár másik lemezen van, csatlakoztassa azt. "
                 "Az adatokon semmi nem változott; a program a következő indításkor újra megpróbálja !!!")
          .arg(archive, result.reason);
  }
  return {};
}

int restoreRecordCount(storage::Table &log, const QString &archivePath) {
  storage::Query q(log.database());
  q.setSql({QStringLiteral("SELECT count(*) AS N FROM M_naplo WHERE MUC = :muc AND CFALL = :cfall")});
  q.setParamText(0, kRestoreOperation);
  q.setParamText(1, archivePath);
  q.open();
  return int(q.fieldByName(QStringLiteral("N")).asInteger());
}

void logSettledRestore(storage::Table &log, const InterruptedRestoreResult &result) {
  if (result.outcome != InterruptedRestore::Finished && result.outcome != InterruptedRestore::Undone) return;
  // The run's own record, written before the crash came: a second one would count it twice.
  if (result.restoreRecordsBeforeLogging >= 0 &&
      restoreRecordCount(log, result.archivePath) > result.restoreRecordsBeforeLogging)
    return;
  appendBackupLogRecord(log,
                        restoreRecord(result.archivePath, result.outcome == InterruptedRestore::Finished));
}

bool interruptedRestorePending(const InterruptedRestoreResult &result) {
  return result.outcome == InterruptedRestore::Failed || result.outcome == InterruptedRestore::Waiting;
}

}  // namespace archive
