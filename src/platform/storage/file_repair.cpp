#include "platform/storage/file_repair.h"

#include "platform/storage/collation.h"
#include "platform/storage/database.h"
#include "platform/storage/repair_steps.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/write_ahead_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace storage {

namespace repair {

namespace {

// The most memory the mended file's page cache takes, in KB.
constexpr qint64 kMostCacheKb = 256 * 1024;

// What a full disk says, whatever statement met it.
const QString kDiskFull = QStringLiteral("nincs elég hely a lemezen");

// The bytes are bound as they are, not copied: the rows outlive the statement (see write).
void bindCell(sqlite3_stmt *s, int i, const Cell &c) {
  switch (c.kind) {
    case Cell::Integer:
      sqlite3_bind_int64(s, i, c.integer);
      break;
    case Cell::Real:
      sqlite3_bind_double(s, i, c.real);
      break;
    case Cell::Text:
      sqlite3_bind_text(s, i, c.bytes.constData(), int(c.bytes.size()), SQLITE_STATIC);
      break;
    case Cell::Blob:
      sqlite3_bind_blob(s, i, c.bytes.constData(), int(c.bytes.size()), SQLITE_STATIC);
      break;
    case Cell::Null:
      sqlite3_bind_null(s, i);
      break;
  }
}

}  // namespace

Connection::Connection(const QString &path) {
  sqlite3 *db = nullptr;
  // Only the repair's own thread uses it: no lock around each of the many calls per row.
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  db_.reset(db);
  if (rc != SQLITE_OK) fail(QStringLiteral("új adatbázis fájl"));
  configureConnection(db);
}

void Connection::fail(const QString &what) const {
  if (db_ && (sqlite3_extended_errcode(db_.get()) & 0xff) == SQLITE_FULL) throw StorageError(kDiskFull);
  throw StorageError(
      QStringLiteral("%1: %2").arg(what, QString::fromUtf8(db_ ? sqlite3_errmsg(db_.get()) : "")));
}

void Connection::exec(const QString &sql) {
  if (sqlite3_exec(db_.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
    fail(shortStatement(sql));
}

StmtPtr Connection::prepare(const QString &sql) {
  sqlite3_stmt *s = nullptr;
  if (sqlite3_prepare_v2(db_.get(), sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
    fail(shortStatement(sql));
  return StmtPtr(s);
}

QString Connection::text(sqlite3_stmt *s, int column) const {
  return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, column)));
}

MendedFile::MendedFile(const QString &temp, const Plan &plan, std::uint32_t pageSize, qint64 sizeBound)
    : temp_(temp), plan_(plan) {
  QFile::remove(temp_);
  QFile::remove(temp_ + QStringLiteral("-journal"));
  try {
    db_ = std::make_unique<Connection>(temp_);
    // Nothing else sees this file until it is whole: no journal, one flush at the end.
    db_->exec(QStringLiteral("PRAGMA page_size = %1").arg(pageSize));
    db_->exec(QStringLiteral("PRAGMA journal_mode = OFF"));
    db_->exec(QStringLiteral("PRAGMA synchronous = OFF"));
    // Its pages stay in memory while it is built and checked (the check reads every index
    // against its table), up to the damaged file's size.
    db_->exec(QStringLiteral("PRAGMA cache_size = -%1")
                  .arg(std::clamp<qint64>(sizeBound / 1024, 2000, kMostCacheKb)));
    db_->exec(QStringLiteral("BEGIN"));
    for (const QString &sql : std::as_const(plan_.tableSql)) db_->exec(sql);
  } catch (...) {
    db_.reset();
    QFile::remove(temp_);
    throw;
  }
}

MendedFile::~MendedFile() {
  if (done_) return;
  db_.reset();
  QFile::remove(temp_);
}

void MendedFile::write(const PlanTable &t, const TableRows &rows) {
  QStringList names{QStringLiteral("rowid")}, marks{QStringLiteral("?")};
  for (const QString &c : t.columns) {
    names << quoteIdentifier(c);
    marks << QStringLiteral("?");
  }
  StmtPtr insert = db_->prepare(
      QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
          .arg(quoteIdentifier(t.name), names.join(QLatin1String(", ")), marks.join(QLatin1String(", "))));
  // The rows are the page source's, which lets them go only after this statement is done.
  for (const auto &[rowid, r] : rows.rows) {
    sqlite3_bind_int64(insert.get(), 1, rowid);
    for (std::size_t i = 0; i < r->fields.size(); ++i) bindCell(insert.get(), int(i) + 2, r->fields[i]);
    if (sqlite3_step(insert.get()) != SQLITE_DONE) db_->fail(t.name);
    sqlite3_reset(insert.get());
  }
}

void MendedFile::finish() {
  // The indexes are built from the saved rows, never from their old pages.
  for (const QString &sql : std::as_const(plan_.indexSql)) db_->exec(sql);
  recordHungarianOrder(db_->get());
  db_->exec(QStringLiteral("COMMIT"));
  StmtPtr check = db_->prepare(QStringLiteral("PRAGMA integrity_check"));
  if (sqlite3_step(check.get()) != SQLITE_ROW ||
      qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(check.get(), 0)), "ok") != 0)
    throw StorageError(QStringLiteral("a javított adatbázis sem ép."));
  check.reset();
  db_->close();
  done_ = true;
}

bool syncFile(const QString &path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

}  // namespace repair

namespace {

const QByteArray kMendJournalHeader = "tarkolin-javitas 1";

MendHooks &mendHooks() {
  static MendHooks h;
  return h;
}

// Called before each step of a mend that changes a file (see MendHooks).
void mendStep(int &counter) {
  if (mendHooks().beforeStep) mendHooks().beforeStep(counter);
  ++counter;
}

int renamePath(const QByteArray &from, const QByteArray &to) {
  return std::rename(from.constData(), to.constData());
}

bool pathExists(const QString &path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Removes a file that may be missing; false (errno set) when it is there and stays.
bool removePath(const QString &path) {
  return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

// The names a mend of the file at `path` works under, all beside it.
struct MendNames {
  explicit MendNames(const QString &path)
      : path(path),
        folder(QFileInfo(path).absolutePath()),
        temp(QFileInfo(path).dir().filePath(QFileInfo(path).completeBaseName() + QStringLiteral("_javitas.") +
                                            QFileInfo(path).suffix())),
        journal(QFileInfo(path).dir().filePath(QFileInfo(path).completeBaseName() +
                                               QStringLiteral("_javitas.naplo"))),
        aside(path + QStringLiteral(".regi")) {}
  QString path;     // the damaged file
  QString folder;   // the folder that holds them
  QString temp;     // the mended file while it is built
  QString journal;  // what the mend kept, and the damaged file as it was, while it runs
  QString aside;    // the damaged file's logs, once set aside, end their names with this
};

// The file as a file system sees it: its device and inode, which a rename over its name changes.
std::optional<QByteArray> fileIdentity(const QString &path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
  return QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino));
}

// The journal of a running mend: written whole (a temporary name, synced, renamed) and locked
// before the mended file is begun, so that a start after a crash knows what to settle and a
// start beside a running mend leaves it alone; the lock goes with the process that holds it.
class MendJournal {
 public:
  MendJournal(const MendNames &names, const QString &copy) : names_(names) {
    const std::optional<QByteArray> identity = fileIdentity(names.path);
    if (!identity) throw StorageError(QStringLiteral("a sérült fájl nem érhető el."));
    const QByteArray text = kMendJournalHeader + "\nfajl " + *identity + "\nmasolat " + copy.toUtf8() + '\n';
    const QByteArray target = QFile::encodeName(names.journal);
    const QByteArray temporary = target + ".uj";
    fd_ = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0;
    for (qsizetype done = 0; ok && done < text.size();) {
      const ssize_t put = ::write(fd_, text.constData() + done, std::size_t(text.size() - done));
      if (put < 0 && errno == EINTR) continue;
      ok = put > 0;
      done += ok ? put : 0;
    }
    ok = ok && ::fsync(fd_) == 0 && ::rename(temporary.constData(), target.constData()) == 0 &&
         repair::syncFile(names.folder);
    if (!ok) {
      const bool full = errno == ENOSPC || errno == EDQUOT;
      ::unlink(temporary.constData());
      ::unlink(target.constData());
      close();
      throw StorageError(full ? repair::kDiskFull : QStringLiteral("a javítás naplója nem írható."));
    }
  }
  ~MendJournal() { close(); }
  MendJournal(const MendJournal &) = delete;
  MendJournal &operator=(const MendJournal &) = delete;

  // The mend is settled: the journal goes, and with it the lock.
  void remove() {
    removePath(names_.journal);
    repair::syncFile(names_.folder);
    close();
  }

 private:
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  MendNames names_;
  int fd_ = -1;
};

// Puts back what a mend whose mended file did not take the damaged file's place had set aside,
// then removes the mended file: the logs first, so that whatever cuts this short leaves the
// mended file to tell the next start that the logs are still to go back. Empty when done, else
// what stood in the way.
QString undoMend(const MendNames &names) {
  QString log;
  if (const int error = moveDatabaseLogs(names.aside, names.path, renamePath, {}, &log))
    return QStringLiteral("a(z) %1 napló nem tehető vissza: %2")
        .arg(QFileInfo(names.path).fileName() + log, QString::fromLocal8Bit(std::strerror(error)));
  if (!removePath(names.temp) || !removePath(names.temp + QStringLiteral("-journal")))
    return QStringLiteral("a félkész javított fájl nem törölhető: %1")
        .arg(QString::fromLocal8Bit(std::strerror(errno)));
  repair::syncFile(names.folder);
  return {};
}

// After the mended file took the damaged one's place: the damaged file's logs, set aside, go to
// its copy, or where the copy holds one already (made with it), they go. Empty when done, else
// what stood in the way.
QString finishMend(const MendNames &names, const QString &copy, int *step = nullptr) {
  for (const char *suffix : kDatabaseLogSuffixes) {
    const QString log = names.aside + QLatin1String(suffix);
    if (!pathExists(log)) continue;
    if (step) mendStep(*step);
    const QString withCopy = copy + QLatin1String(suffix);
    const bool gone = !copy.isEmpty() && !pathExists(withCopy)
                          ? renamePath(QFile::encodeName(log), QFile::encodeName(withCopy)) == 0
                          : removePath(log);
    if (!gone)
      return QStringLiteral("a félretett napló nem tehető a másolat mellé: %1")
          .arg(QString::fromLocal8Bit(std::strerror(errno)));
  }
  return {};
}

}  // namespace

void setMendHooks(MendHooks hooks) {
  mendHooks() = std::move(hooks);
}

InterruptedMendResult recoverInterruptedMend(const QString &path) {
  const MendNames names(path);
  InterruptedMendResult result;
  result.fileName = QFileInfo(path).fileName();
  // A journal being written, or written, is locked while its mend runs.
  for (const QString &journal : {names.journal + QStringLiteral(".uj"), names.journal}) {
    const int fd = ::open(QFile::encodeName(journal).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    const bool running = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    if (running) {
      result.outcome = InterruptedMend::Busy;
      return result;
    }
  }
  // A journal cut short while it was written: its mend had changed nothing yet. Nor had a copy
  // of the damaged file cut short while it was made, which never got its name.
  removePath(names.journal + QStringLiteral(".uj"));
  const QFileInfo info(path);
  for (const QString &part : info.dir().entryList(
           {info.completeBaseName() + QStringLiteral("_serult*") + Database::damagedCopyPartSuffix()},
           QDir::Files | QDir::Hidden | QDir::System))
    removePath(info.dir().filePath(part));
  QFile journal(names.journal);
  if (!journal.exists()) {
    // A mended file begun with no journal (or by a program that kept none) was never put in
    // place, and nothing was set aside for it.
    removePath(names.temp);
    removePath(names.temp + QStringLiteral("-journal"));
    return result;
  }
  QByteArray identity;
  bool known = journal.open(QIODevice::ReadOnly);
  const QList<QByteArray> lines = known ? journal.readAll().split('\n') : QList<QByteArray>();
  journal.close();
  known = known && lines.value(0) == kMendJournalHeader;
  for (const QByteArray &line : lines) {
    if (line.startsWith("fajl ")) identity = line.mid(5);
    if (line.startsWith("masolat ")) result.damagedCopy = QString::fromUtf8(line.mid(8));
  }
  const std::optional<QByteArray> now = fileIdentity(path);
  if (!known || identity.isEmpty() || !now) {
    result.outcome = InterruptedMend::Failed;
    result.reason =
        !now ? QStringLiteral("a fájl nem található") : QStringLiteral("hibás napló: %1").arg(names.journal);
    return result;
  }
  // The rename of the mended file over the damaged one is what changes the name's inode.
  const bool inPlace = *now != identity;
  const QString left = inPlace ? finishMend(names, result.damagedCopy) : undoMend(names);
  if (!left.isEmpty()) {
    result.outcome = InterruptedMend::Failed;
    result.reason = left;
    return result;
  }
  removePath(names.journal);
  repair::syncFile(names.folder);
  result.outcome = inPlace ? InterruptedMend::Finished : InterruptedMend::Undone;
  return result;
}

QString interruptedMendMessage(const InterruptedMendResult &result) {
  switch (result.outcome) {
    case InterruptedMend::None:
      return {};
    case InterruptedMend::Undone:
      return QStringLiteral(
                 "A(z) %1 adatbázis fájl legutóbbi javítása félbeszakadt; most visszavonva, a fájl a javítás "
                 "előtti állapotában maradt, a naplójával együtt. A sérült fájl akkor készült másolata: %2")
          .arg(result.fileName, result.damagedCopy);
    case InterruptedMend::Finished:
      return QStringLiteral(
                 "A(z) %1 adatbázis fájl legutóbbi javítása félbeszakadt, de a javított fájl már a sérült "
                 "helyén volt, így az marad érvényben. A javítás eredményéről nem készült összesítés: ami a "
                 "javított fájlból hiányzik, az a sérült fájl másolatában van: %2")
          .arg(result.fileName, result.damagedCopy);
    case InterruptedMend::Busy:
      return QStringLiteral(
                 "A(z) %1 adatbázis fájlt most egy másik futó program javítja. Várja meg, amíg véget ér, "
                 "és indítsa újra a programot.")
          .arg(result.fileName);
    case InterruptedMend::Failed:
      return QStringLiteral(
                 "A(z) %1 adatbázis fájl legutóbbi javítása félbeszakadt, és visszavonni sem sikerült (%2). "
                 "A fájl addig nem használható.")
          .arg(result.fileName, result.reason);
  }
  return {};
}

QString copyRefusedMessage(const QString &fileName, int error, const QString &what) {
  if (error == ENOSPC || error == EDQUOT)
    return QStringLiteral(
               "A sérült adatbázis fájlról (%1) nem készíthető másolat, mert nincs elég hely a lemezen, "
               "ezért a "
               "%2 nem kezdhető el. Szabadítson fel helyet a lemezen, és próbálja újra.")
        .arg(fileName, what);
  return QStringLiteral("A sérült adatbázis fájlról (%1) nem készíthető másolat, ezért a %2 nem kezdhető el.")
      .arg(fileName, what);
}

FileRepair repairDatabaseFile(const QString &path, const QStringList &planSql, const QString &keptCopy) {
  using namespace repair;
  const QFileInfo info(path);
  auto failed = [&](const QString &why) {
    return StorageError(
        QStringLiteral("A sérült adatbázis fájl (%1) nem javítható: %2").arg(info.fileName(), why));
  };
  FileRepair out;
  // A mend cut short before this one is settled before anything else: a log it set aside goes
  // back beside the file, so the copy and the reading take it.
  const InterruptedMendResult earlier = recoverInterruptedMend(path);
  if (earlier.outcome == InterruptedMend::Busy)
    throw failed(QStringLiteral("egy másik futó program most javítja."));
  if (earlier.outcome == InterruptedMend::Failed)
    throw failed(
        QStringLiteral("a legutóbbi, félbeszakadt javítása nem vonható vissza (%1).").arg(earlier.reason));
  // The copy comes before anything else touches the file, and it is all the repair reads.
  int copyError = 0;
  out.damagedCopy = keptCopy.isEmpty() ? Database::keepDamagedCopy(path, &copyError) : keptCopy;
  if (out.damagedCopy.isEmpty())
    throw StorageError(copyRefusedMessage(info.fileName(), copyError, QStringLiteral("javítás")));

  Plan plan;
  std::unique_ptr<PageSource> pages;
  Survey survey;
  try {
    plan = readPlan(planSql);
    if (plan.tables.empty())
      throw StorageError(QStringLiteral("nincs megadva, milyen táblákat kell tartalmaznia."));
    pages = std::make_unique<PageSource>(out.damagedCopy);
    // The lists and the kinds of values each table holds, as its first reading shows them,
    // weigh which leaves are whose; an empty root leaf the rest of the file contradicts is
    // refused, and the pages weighed again.
    const std::vector<TableValues> evidence = readValues(findRoots(plan, *pages), *pages);
    std::set<std::size_t> refused;
    for (;;) {
      survey = findRoots(plan, *pages, refused, &evidence);
      survey.values = readValues(survey, *pages);
      findOrphans(survey, *pages);
      weighWitnesses(survey, *pages);
      placePages(survey, *pages);
      const std::set<std::size_t> contradicted = contradictedEmptyRoots(survey);
      if (contradicted.empty()) break;
      refused.insert(contradicted.begin(), contradicted.end());
    }
    requireFound(survey);
  } catch (const StorageError &e) {
    throw failed(e.message());
  }
  out.unplacedRows = survey.unplacedRows;
  out.uncertainRows = survey.uncertainRows;

  // Passes the failure being handled on, a StorageError said as the repair's own.
  const auto passOn = [&] {
    try {
      throw;
    } catch (const StorageError &e) {
      throw failed(e.message());
    }
  };
  const MendNames names(path);
  int step = 0;
  std::optional<MendJournal> journal;
  try {
    mendStep(step);
    journal.emplace(names, out.damagedCopy);
    mendStep(step);
    MendedFile mended(names.temp, plan, pages->pageSize(),
                      qint64(pages->image().pageCount()) * pages->pageSize());
    // What the memo will say is held against the whole file by a reading of its own.
    Proof proof(plan, *pages);
    for (std::size_t ti = 0; ti < survey.tables.size(); ++ti) {
      const TablePart &t = survey.tables[ti];
      if (t.believed && t.treeRoot && std::find(t.roots.begin(), t.roots.end(), t.treeRoot) == t.roots.end())
        proof.claimRoot(ti, t.treeRoot);
    }
    for (std::size_t ti = 0; ti < survey.tables.size(); ++ti) {
      mendStep(step);
      TablePart &t = survey.tables[ti];
      TableRows rows = chooseRows(t, *pages);
      // A row the file does not show to be this table's is not written as its own: it stays in
      // the copy, counted with the rows given to no table.
      const std::int64_t withdrawn = proof.withdrawUnproven(ti, &rows);
      RepairReport report = reportTable(t, rows, out.damagedCopy);
      if (withdrawn > 0) {
        report.unplaced = int(std::min<std::int64_t>(std::int64_t(report.unplaced) + withdrawn, INT32_MAX));
        out.unplacedRows = int(std::min<std::int64_t>(std::int64_t(out.unplacedRows) + withdrawn, INT32_MAX));
      }
      proof.check(ti, rows, out.damagedCopy, &report);
      out.tables[t.plan->name] = std::move(report);
      mended.write(*t.plan, rows);
      for (const LeafPlace &l : t.leaves) pages->forget(l.page, l.lo, l.hi);
      for (std::uint32_t page : t.placed) pages->forget(page);
    }
    mendStep(step);
    mended.finish();
  } catch (...) {
    // The half-built file is gone with the mend's own object; nothing else was changed.
    if (journal) journal->remove();
    passOn();
  }
  try {
    // Written whole and on the disk, then put in place in one step; a mended file that may
    // not have reached the disk does not take the damaged one's place.
    mendStep(step);
    if (!syncFile(names.temp)) throw StorageError(QStringLiteral("a javított fájl nem írható ki a lemezre."));
    // A journal or write-ahead log (with its index) beside the damaged file belongs to it: beside
    // the new file it would be played back into it. The copy holds the same logs already; these
    // are set aside, not removed, until the mended file is in place, so that a mend cut short
    // before then gives them back to the damaged file.
    if (moveDatabaseLogs(path, names.aside, renamePath, [&] { mendStep(step); }) != 0)
      throw StorageError(QStringLiteral("a sérült fájl naplója nem tehető félre."));
    mendStep(step);
    if (std::rename(QFile::encodeName(names.temp).constData(), QFile::encodeName(path).constData()) != 0)
      throw StorageError(QStringLiteral("a javított fájl nem tehető a sérült helyére."));
  } catch (...) {
    const QString left = undoMend(names);
    if (!left.isEmpty())
      throw failed(QStringLiteral("%1; a program a következő indításkor újra megpróbálja.").arg(left));
    journal->remove();
    passOn();
  }
  // The mended file is on the disk already: should the folder's entry not reach it, the name
  // holds the damaged file or the mended one, both whole, and the copy keeps the damaged one.
  mendStep(step);
  syncFile(names.folder);
  // Left behind should this fail, they are the damaged file's, under names nothing reads.
  finishMend(names, out.damagedCopy, &step);
  mendStep(step);
  journal->remove();
  return out;
}

}  // namespace storage
