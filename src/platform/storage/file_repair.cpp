#include "platform/storage/file_repair.h"

#include "platform/storage/collation.h"
#include "platform/storage/database.h"
#include "platform/storage/repair_steps.h"
#include "platform/storage/storage_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

  const QString temp =
      info.dir().filePath(info.completeBaseName() + QStringLiteral("_javitas.") + info.suffix());
  try {
    MendedFile mended(temp, plan, pages->pageSize(), qint64(pages->image().pageCount()) * pages->pageSize());
    // What the memo will say is held against the whole file by a reading of its own.
    Proof proof(plan, *pages);
    for (std::size_t ti = 0; ti < survey.tables.size(); ++ti) {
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
    mended.finish();
  } catch (const StorageError &e) {
    throw failed(e.message());
  }
  // Written whole and on the disk, then put in place in one step; a mended file that may not
  // have reached the disk does not take the damaged one's place.
  if (!syncFile(temp)) {
    QFile::remove(temp);
    throw failed(QStringLiteral("a javított fájl nem írható ki a lemezre."));
  }
  // A journal or write-ahead log (with its index) left beside the damaged file belongs to it
  // and goes with its copy: beside the new file it would be played back into it. The copy
  // already holds the log, so the damaged file without it loses nothing.
  for (const char *suffix : {"-journal", "-wal", "-shm"}) {
    const QString log = path + suffix;
    if (QFileInfo::exists(log) && std::rename(QFile::encodeName(log).constData(),
                                              QFile::encodeName(out.damagedCopy + suffix).constData()) != 0) {
      QFile::remove(temp);
      throw failed(QStringLiteral("a sérült fájl naplója nem tehető félre."));
    }
  }
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(temp);
    throw failed(QStringLiteral("a javított fájl nem tehető a sérült helyére."));
  }
  // The mended file is on the disk already: should the folder's entry not reach it, the name
  // holds the damaged file or the mended one, both whole, and the copy keeps the damaged one.
  syncFile(info.absolutePath());
  return out;
}

}  // namespace storage
