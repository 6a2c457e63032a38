#include "archive/restore_staging.h"

#include "archive/archive_rules.h"
#include "archive/restore_transaction.h"
#include "archive/zip_archive.h"
#include "archive/zip_module.h"
#include "datastore/database_files.h"
#include "photos/photo_store.h"
#include "platform/shell/system_errors.h"
#include "platform/storage/collation.h"
#include "platform/storage/sqlite_handle.h"
#include "platform/storage/storage_error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace archive {

namespace {

// A staged database file opened read-write, defensive, without double-quoted strings and
// with the text order its indexes use; null when it does not open.
storage::SqliteHandle openStaged(const QString &path) {
  sqlite3 *raw = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  storage::SqliteHandle db(raw);
  if (rc != SQLITE_OK) return nullptr;
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  storage::registerHungarianCollation(raw);
  return db;
}

struct Failure {
  StageResult result;
  QString writeFailure;  // why the staging folder could not be written, when that was it
};

[[noreturn]] void invalid() {
  throw Failure{StageResult::Invalid};
}
[[noreturn]] void extractionFailed() {
  throw Failure{StageResult::ExtractionFailed};
}
// A file of the staging folder that could not be written (a full disk): the user is told why.
[[noreturn]] void notWritten(int error) {
  throw Failure{StageResult::ExtractionFailed,
                QStringLiteral("Az állomány nem csomagolható ki: %1").arg(shell::systemErrorText(error))};
}

// Rows of one statement as text lines.
QStringList rows(sqlite3 *db, const char *sql) {
  QStringList out;
  sqlite3_stmt *st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) invalid();
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    QStringList cols;
    for (int i = 0; i < sqlite3_column_count(st); ++i)
      cols << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
    out << cols.join(QLatin1Char('\x1f'));
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) invalid();
  return out;
}

const char *const kSchemaRows =
    "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
    "ORDER BY type, name";

// The schema rows of a database file as the installation builder makes it.
const QStringList &expectedSchema() {
  static const QStringList expected = [] {
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    storage::SqliteHandle db(raw);
    storage::registerHungarianCollation(raw);
    sqlite3_exec(raw, "ATTACH DATABASE ':memory:' AS naplo", nullptr, nullptr, nullptr);
    for (const QString &s : datastore::schemaStatements())
      sqlite3_exec(raw, s.toUtf8().constData(), nullptr, nullptr, nullptr);
    return rows(raw, kSchemaRows);
  }();
  return expected;
}

// Checks a staged database file on a read-only connection and hands back its photo list.
QStringList checkDatabase(const QString &path) {
  {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) extractionFailed();
    const QByteArray header = f.read(100);
    // Bytes 18 and 19 are 1 in a database journalled by rollback, 2 in a write-ahead one.
    if (header.size() < 100 || !header.startsWith("SQLite format 3") || header.at(18) != header.at(19) ||
        (header.at(18) != 1 && header.at(18) != 2))
      invalid();
  }
  // Read-write on the staged copy alone: it may need re-indexing below.
  const storage::SqliteHandle db = openStaged(path);
  if (!db) invalid();
  sqlite3 *raw = db.get();
  // An archive of an earlier build may hold a diary left in write-ahead mode, the file alone
  // (its rows played into it when the program closed it). Turned to rollback journalling here,
  // on the staged copy, so that the restored diary is opened alone as every other.
  if (rows(raw, "PRAGMA journal_mode=DELETE") != QStringList{QStringLiteral("delete")}) invalid();
  {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) extractionFailed();
    const QByteArray header = f.read(100);
    if (header.size() < 100 || header.at(18) != 1 || header.at(19) != 1 ||
        QFileInfo::exists(path + QStringLiteral("-wal")))
      invalid();
  }
  // The schema first: nothing else is read from a file whose schema is not ours.
  if (rows(raw, kSchemaRows) != expectedSchema()) invalid();
  // An archive made in another text order (one from before the current order records
  // none) gets its indexes rebuilt in this order, so that only damaged rows refuse it.
  try {
    storage::reindexForHungarianOrder(raw, {QStringLiteral("main")});
  } catch (const storage::StorageError &) {
    invalid();
  }
  if (rows(raw, "PRAGMA integrity_check") != QStringList{QStringLiteral("ok")}) invalid();
  const QStringList listed = rows(raw, "SELECT FILE FROM Archfoto");
  const QStringList reserved = reservedEntryNames();
  for (const QString &name : listed)
    if (!isBareEntryName(name) || reserved.contains(name)) invalid();
  return listed;
}

// Reports the share of the bytes unpacked, at most every few hundredths of a second.
class Progress {
 public:
  Progress(const std::function<void(double)> &report, std::uint64_t total) : report_(report), total_(total) {
    clock_.start();
  }
  void add(std::uint64_t bytes) {
    done_ += bytes;
    if (report_ && (first_ || clock_.elapsed() >= 30)) {
      first_ = false;
      clock_.restart();
      report_(total_ ? std::min(1.0, double(done_) / double(total_)) : 1.0);
    }
  }
  void end() {
    if (report_) report_(1.0);
  }

 private:
  const std::function<void(double)> &report_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  bool first_ = true;
  QElapsedTimer clock_;
};

// Writes one entry into a plain file of ours; a read error (a bad checksum) or a write
// error fails the extraction.
void extractEntry(zip_t *z, zip_uint64_t index, const QString &target, Progress *progress = nullptr) {
  zip_file_t *entry = zipApi().fopen_index(z, index, 0);
  if (!entry) extractionFailed();
  // Written through the restore's write hook, so that a full disk is seen with its reason.
  const int out =
      ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  int writeError = out < 0 ? errno : 0;
  bool ok = out >= 0;
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  while (ok) {
    const zip_int64_t n = zipApi().fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!writeWhole(out, buffer.constData(), size_t(n))) {
      ok = false;
      writeError = errno;
      break;
    }
    if (progress) progress->add(std::uint64_t(n));
  }
  zipApi().fclose(entry);
  if (out >= 0 && ::close(out) != 0 && ok) {
    ok = false;
    writeError = errno;
  }
  if (!ok && writeError) notWritten(writeError);
  if (!ok) extractionFailed();
}

}  // namespace

bool isBareEntryName(const QString &name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) return false;
  return true;
}

StageResult stageArchive(const QString &archivePath, const QString &staging,
                         const std::function<void(double)> &progress, QString *writeFailure) {
  QDir(staging).removeRecursively();
  if (!QDir().mkpath(staging)) return StageResult::ExtractionFailed;
  // From here a crash leaves a journal that lets the next start clear the folder away.
  try {
    beginUnpacking(staging, archivePath);
  } catch (const ArchiveError &e) {
    if (writeFailure) *writeFailure = restoreFailureReason(e);
    return StageResult::ExtractionFailed;
  }
  int error = 0;
  const QByteArray file = QFile::encodeName(archivePath);
  ZipHandle z(zipApi().open(file.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  // The consistency check also refuses two entries of one name, which an archive may hold
  // (a photo N.jpg and its copy); the name checks below decide about those.
  if (!z && error == ZIP_ER_EXISTS) z.reset(zipApi().open(file.constData(), ZIP_RDONLY, &error));
  if (!z) return StageResult::Invalid;
  try {
    // Entry names, in order, read raw: an archive of ours marks its names as UTF-8.
    const zip_int64_t count = zipApi().get_num_entries(z.get(), 0);
    std::vector<QString> names;
    std::map<QString, std::vector<zip_uint64_t>> byName;
    for (zip_int64_t i = 0; i < count; ++i) {
      const char *raw = zipApi().get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
      if (!raw) invalid();
      const QString name = QString::fromUtf8(raw);
      if (!isBareEntryName(name)) invalid();
      names.push_back(name);
      byName[name].push_back(zip_uint64_t(i));
    }
    const QStringList databaseFiles = datastore::archiveStorageFiles();
    for (const QString &file : databaseFiles)
      if (byName[file].size() != 1) invalid();

    const QString databaseFile = datastore::mainDatabaseFile();
    extractEntry(z.get(), byName[databaseFile].front(), QDir(staging).filePath(databaseFile));
    const QStringList listed = checkDatabase(QDir(staging).filePath(databaseFile));

    // Which entry goes where: a listed name is a photo, a copy name a slideshow copy; a name
    // that is both comes twice, the photo first.
    const std::set<QString> photos(listed.begin(), listed.end());
    std::set<QString> copies;
    for (const QString &n : listed) copies.insert(photos::slideshowCopyName(n));
    std::vector<std::pair<zip_uint64_t, QString>> plan;
    const QDir stagedPhotos(photos::thumbnailFolder(staging));
    const QDir stagedCopies(photos::slideshowFolder(staging));
    for (const auto &[name, indexes] : byName) {
      if (databaseFiles.contains(name)) continue;
      const bool photo = photos.count(name) > 0;
      const bool copy = copies.count(name) > 0;
      if (indexes.size() > std::size_t(photo) + std::size_t(copy) || (!photo && !copy)) invalid();
      std::size_t next = 0;
      if (photo) plan.emplace_back(indexes[next++], stagedPhotos.filePath(name));
      if (copy && next < indexes.size()) plan.emplace_back(indexes[next], stagedCopies.filePath(name));
    }
    if (!QDir().mkpath(stagedPhotos.path()) || !QDir().mkpath(stagedCopies.path())) extractionFailed();
    std::sort(plan.begin(), plan.end());
    std::uint64_t total = 0;
    for (const auto &[index, target] : plan) {
      zip_stat_t st;
      if (zipApi().stat_index(z.get(), index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) total += st.size;
    }
    Progress shown(progress, total);
    for (const auto &[index, target] : plan) extractEntry(z.get(), index, target, &shown);
    shown.end();
  } catch (const Failure &f) {
    if (writeFailure) *writeFailure = f.writeFailure;
    return f.result;
  }
  return StageResult::Staged;
}

bool adoptStagedDatabase(const QString &path, const QString &programFolder) {
  const storage::SqliteHandle db = openStaged(path);
  if (!db) return false;
  sqlite3 *raw = db.get();
  const QByteArray folder = programFolder.toUtf8();
  auto run = [&](const char *sql, bool bindFolder) {
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(raw, sql, -1, &st, nullptr) != SQLITE_OK) return false;
    if (bindFolder) sqlite3_bind_text(st, 1, folder.constData(), int(folder.size()), SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return ok;
  };
  if (!run("BEGIN IMMEDIATE", false)) return false;
  bool ok = run("UPDATE Config SET A = 'PRDIR', B = ?1 WHERE A = 'PRDIR'", true);
  if (ok && sqlite3_changes(raw) == 0) ok = run("INSERT INTO Config(A, B) VALUES('PRDIR', ?1)", true);
  ok = ok && run("DELETE FROM Archfoto", false);
  ok = ok && run("COMMIT", false);
  if (!ok) run("ROLLBACK", false);
  return ok;
}

}  // namespace archive
