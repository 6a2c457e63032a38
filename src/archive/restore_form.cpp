#include "archive/restore_form.h"

#include "archive/archive_rules.h"
#include "archive/backup_log.h"
#include "archive/restore_transaction.h"
#include "archive/zip_archive.h"
#include "archive/zip_module.h"
#include "datastore/data_module.h"
#include "datastore/database_files.h"
#include "datastore/main_fields.h"
#include "datastore/schema.h"
#include "photos/photo_store.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/storage/collation.h"
#include "platform/storage/storage_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>

TForm123 *Form123 = nullptr;

namespace archive {

namespace {

const QString kErrorCaption = QStringLiteral("Hiba:");

struct CloseDb {
  void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, CloseDb>;

// A staged database file opened read-write, defensive, without double-quoted strings and
// with the text order its indexes use; null when it does not open.
DbHandle openStaged(const QString &path) {
  sqlite3 *raw = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  DbHandle db(raw);
  if (rc != SQLITE_OK) return nullptr;
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  storage::registerHungarianCollation(raw);
  return db;
}

struct Failure {
  StageResult result;
};

[[noreturn]] void invalid() {
  throw Failure{StageResult::Invalid};
}
[[noreturn]] void extractionFailed() {
  throw Failure{StageResult::ExtractionFailed};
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
    DbHandle db(raw);
    storage::registerHungarianCollation(raw);
    sqlite3_exec(raw, "ATTACH DATABASE ':memory:' AS naplo", nullptr, nullptr, nullptr);
    for (const datastore::TableDef &t : datastore::tableSchema()) {
      const QString schema = datastore::schemaNameOf(t.file);
      QStringList sql{datastore::createTableSql(t, schema)};
      sql << datastore::createIndexSql(t, schema);
      for (const QString &s : sql) sqlite3_exec(raw, s.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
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
    // Bytes 18 and 19 are 2 in a WAL database, whose content may lie in a file we do not have.
    if (header.size() < 100 || !header.startsWith("SQLite format 3") || header.at(18) != 1 ||
        header.at(19) != 1)
      invalid();
  }
  // Read-write on the staged copy alone: it may need re-indexing below.
  const DbHandle db = openStaged(path);
  if (!db) invalid();
  sqlite3 *raw = db.get();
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
  const QStringList reserved = ReservedEntryNames();
  for (const QString &name : listed)
    if (!IsBareEntryName(name) || reserved.contains(name)) invalid();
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
  QFile out(target);
  bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  while (ok) {
    const zip_int64_t n = zipApi().fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
    if (n < 0) ok = false;
    if (n <= 0) break;
    ok = out.write(buffer.constData(), n) == n;
    if (progress) progress->add(std::uint64_t(n));
  }
  zipApi().fclose(entry);
  ok = ok && out.flush();
  out.close();
  if (!ok) extractionFailed();
}

}  // namespace

bool IsBareEntryName(const QString &name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) return false;
  return true;
}

StageResult StageArchive(const QString &archivePath, const QString &staging,
                         const std::function<void(double)> &progress) {
  QDir(staging).removeRecursively();
  if (!QDir().mkpath(staging)) return StageResult::ExtractionFailed;
  // From here a crash leaves a journal that lets the next start clear the folder away.
  try {
    BeginUnpacking(staging, archivePath);
  } catch (const ArchiveError &) {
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
      if (!IsBareEntryName(name)) invalid();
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
    for (const QString &n : listed) copies.insert(photos::SlideshowCopyName(n));
    std::vector<std::pair<zip_uint64_t, QString>> plan;
    const QDir stagedPhotos(photos::ThumbnailFolder(staging));
    const QDir stagedCopies(photos::SlideshowFolder(staging));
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
    return f.result;
  }
  return StageResult::Staged;
}

}  // namespace archive

TForm123::TForm123(QWidget *parent)
    : archive::ArchiveWindow({"Form123", QStringLiteral(" Mentett adatállományok visszaállítása:"), 190,
                              QStringLiteral(" Archív állomány "), QStyle::SP_DialogOpenButton},
                             parent) {}

std::optional<archive::ArchiveName> TForm123::chosenArchive(const QString &fileName) {
  if (!QFileInfo(fileName).isFile()) {
    forms::showMessage(archive::kArchiveNotFound, archive::kErrorCaption);
    return std::nullopt;
  }
  return archive::NameArchive(fileName);
}

void TForm123::buildProcedure(QVBoxLayout *layout) {
  // Unpacking a large archive takes seconds: the window shows how far it is.
  auto *progress = new QHBoxLayout;
  Label5 = forms::named(new QLabel(QStringLiteral("Kicsomagolás:"), this), "Label5");
  ProgressBar1 = CaptionedProgressBar(Label5, this);
  ProgressBar1->setRange(0, 100);
  progress->addWidget(Label5);
  progress->addWidget(ProgressBar1, 1);
  layout->addLayout(progress);
}

namespace archive {
namespace {

// The staging folder lives for one run, whatever way the run ends; a run that has begun
// replacing live files clears it itself, as its journal says.
class StagingFolder {
 public:
  explicit StagingFolder(QString path) : path_(std::move(path)) {}
  ~StagingFolder() {
    if (!kept_) QDir(path_).removeRecursively();
  }
  StagingFolder(const StagingFolder &) = delete;
  StagingFolder &operator=(const StagingFolder &) = delete;
  const QString &path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  QString path_;
  bool kept_ = false;
};

// The program folder as the running program knows it, the value the start stores in Config.
QString RunningProgramFolder(const QString &base) {
  if (const datastore::MainWindowFields *fields = datastore::mainWindowFields())
    if (!fields->v_prdir.isEmpty()) return fields->v_prdir;
  QString folder = base;
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder;
}

// Makes the staged database this installation's: its Config entries that describe the
// machine it was saved on are written afresh from the running program, so that nothing in
// an archive decides which folder or program is used; and its photo list, which the restore
// itself carries out, is emptied. False when the file cannot be written.
bool AdoptStagedDatabase(const QString &path, const QString &programFolder) {
  const DbHandle db = openStaged(path);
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

}  // namespace
}  // namespace archive

void TForm123::run() {
  using namespace archive;
  const QString path = Label2->text();
  const QString base = v_prdir;
  std::optional<forms::HourglassCursor> hourglass(std::in_place);
  DataModule2->CloseAllTables(TableSequence::Archiving);

  // A run cut short before (and not yet dealt with at a start) is settled first: its staging
  // folder may hold the only copy of the old database.
  const InterruptedRestoreResult earlier = RecoverInterruptedRestore(base);
  if (earlier.outcome != InterruptedRestore::None) {
    hourglass.reset();
    DataModule2->ReopenAllTables(TableSequence::Archiving);
    forms::showMessage(InterruptedRestoreMessage(earlier), kWarningCaption);
    if (InterruptedRestorePending(earlier)) return;
    DataModule2->CloseAllTables(TableSequence::Archiving);
    hourglass.emplace();
  }

  bool error = false;
  StagingFolder staging(RestoreStagingFolder(base));
  ProgressBar1->setValue(0);
  StageResult staged = StageArchive(path, staging.path(), [this](double share) {
    ProgressBar1->setValue(int(share * 100));
    QCoreApplication::processEvents();
  });
  // A journal beside the live database belongs to it: the swap is refused.
  if (staged == StageResult::Staged && LiveDatabaseHasJournal(base)) staged = StageResult::ExtractionFailed;
  if (staged == StageResult::Staged &&
      !AdoptStagedDatabase(QDir(staging.path()).filePath(datastore::mainDatabaseFile()),
                           RunningProgramFolder(base)))
    staged = StageResult::ExtractionFailed;
  if (staged != StageResult::Staged) {
    error = true;
    QDir(staging.path()).removeRecursively();
    hourglass.reset();
    DataModule2->ReopenAllTables(TableSequence::Archiving);
    forms::showMessage(staged == StageResult::Invalid ? kInvalidArchive : kExtractionFailed, kWarningCaption);
    hourglass.emplace();
  }

  const QString thumbnails = photos::ThumbnailFolder(base);
  const QString copies = photos::SlideshowFolder(base);
  const struct {
    QString folder, message;
  } folders[] = {{thumbnails, QStringLiteral("A Fotok könyvvtár nem hozható létre !!!")},
                 {copies, QStringLiteral("A Fotopcsh könyvvtár nem hozható létre !!!")}};
  for (const auto &f : folders)
    if (!QFileInfo(f.folder).isDir() && !QDir().mkpath(f.folder)) {
      hourglass.reset();
      DataModule2->ReopenAllTables(TableSequence::Archiving);
      forms::showMessage(f.message, kWarningCaption);
      return;
    }

  // Whether the live files could not be replaced, why, and whether they are as they were.
  bool failed = false;
  QString failure;
  bool undone = true;
  std::optional<RestoreTransaction> transaction;
  if (!error) {
    // From here the transaction owns the staging folder: it clears it when it has finished
    // or undone its work, and a crash leaves it with its journal for the next start.
    staging.keep();
    transaction.emplace(base, staging.path(), path);
    try {
      transaction->prepare();  // on failure nothing live has changed
      QCoreApplication::processEvents();
      transaction->commit();  // on failure it has put everything back, or says it could not
    } catch (const std::exception &e) {
      failed = true;
      failure = RestoreFailureReason(e);
      undone = RestoreFailureUndone(e);
    }
    if (!failed) {
      try {
        DataModule2->ReopenAllTables(TableSequence::Archiving);
      } catch (const std::exception &e) {
        // A new database that does not open is undone like any other failure.
        failed = true;
        failure =
            QStringLiteral("A visszaállított adatbázis nem nyitható meg (%1)").arg(RestoreFailureReason(e));
        DataModule2->CloseAllTables(TableSequence::Archiving);
        try {
          transaction->undo();
        } catch (const std::exception &) {
          undone = false;  // its journal stays: the next start undoes what is left
        }
      }
    }
    error = failed;
  }
  DataModule2->ReopenAllTables(TableSequence::Archiving);

  hourglass.reset();
  if (failed) forms::showMessage(RestoreFailedMessage(path, failure, undone), kWarningCaption);
  forms::showMessage(error ? kRestoreError : kRestoreDone, kRunCaption);
  AppendBackupLogRecord(*DataModule2->tbl_M_naplo, RestoreRecord(path, !error));
  // Only once the run is logged: a crash before this is finished and logged by the next start.
  if (transaction && !error) transaction->finish();
}
