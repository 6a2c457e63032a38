#include "archive/restore_form.h"

#include "archive/archive_rules.h"
#include "archive/archive_window_parts.h"
#include "archive/backup_log.h"
#include "archive/zip_archive.h"
#include "archive/zip_module.h"
#include "datastore/data_module.h"
#include "datastore/database_files.h"
#include "datastore/schema.h"
#include "photos/photo_store.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/storage/collation.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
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
  sqlite3 *raw = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
  DbHandle db(raw);
  if (rc != SQLITE_OK) invalid();
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  storage::registerHungarianCollation(raw);
  // The schema first: nothing else is read from a file whose schema is not ours.
  if (rows(raw, kSchemaRows) != expectedSchema()) invalid();
  if (rows(raw, "PRAGMA integrity_check") != QStringList{QStringLiteral("ok")}) invalid();
  const QStringList listed = rows(raw, "SELECT FILE FROM Archfoto");
  const QStringList reserved = ReservedEntryNames();
  for (const QString &name : listed)
    if (!IsBareEntryName(name) || reserved.contains(name)) invalid();
  return listed;
}

// Writes one entry into a plain file of ours; a read error (a bad checksum) or a write
// error fails the extraction.
void extractEntry(zip_t *z, zip_uint64_t index, const QString &target) {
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

StageResult StageArchive(const QString &archivePath, const QString &staging) {
  QDir(staging).removeRecursively();
  if (!QDir().mkpath(staging)) return StageResult::ExtractionFailed;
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
    for (const auto &[index, target] : plan) extractEntry(z.get(), index, target);
  } catch (const Failure &f) {
    return f.result;
  }
  return StageResult::Staged;
}

}  // namespace archive

TForm123::TForm123(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form123"));
  setWindowTitle(QStringLiteral(" Mentett adatállományok visszaállítása:"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(520, 190);
}

void TForm123::buildControls() {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(archive::ArchiveFileGroup(this, QStringLiteral(" Archív állomány "),
                                              QStyle::SP_DialogOpenButton, OpenDialog1.title,
                                              {GroupBox1, SpeedButton1, Label1, Label2, Label3, Label4}));

  layout->addStretch();
  layout->addLayout(archive::RunButtons(this, BitBtn2, BitBtn3, BitBtn1));

  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TForm123::resetLabels() {
  Label2->setText(archive::kNotGiven);
  Label4->setText(archive::kNotGiven);
  BitBtn2->setEnabled(false);
}

void TForm123::FormShow() {
  v_prdir = archive::ArchiveBaseFolder();
  resetLabels();
  run_.forgetClose();
}

void TForm123::BitBtn3Click() {
  if (run_.running()) return;
  resetLabels();
}

void TForm123::SpeedButton1Click() {
  if (run_.running()) return;
  OpenDialog1.fileName.clear();
  OpenDialog1.execute(this);
  if (!QFileInfo(OpenDialog1.fileName).isFile()) {
    forms::showMessage(archive::kArchiveNotFound, archive::kErrorCaption);
    return;
  }
  const std::optional<archive::ArchiveName> name = archive::NameArchive(OpenDialog1.fileName);
  if (!name) return;
  Label2->setText(name->path);
  Label4->setText(name->typeText);
  if (Label2->text() != archive::kNotGiven) BitBtn2->setEnabled(true);
}

void TForm123::BitBtn2Click() {
  // The run lets events through: it is never entered twice.
  if (!BitBtn2->isEnabled()) return;
  run_.run(this, {BitBtn2, BitBtn3, SpeedButton1}, [this] { run(); });
}

namespace archive {
namespace {

// The staging folder lives for one run, whatever way the run ends.
class StagingFolder {
 public:
  explicit StagingFolder(QString path) : path_(std::move(path)) {}
  ~StagingFolder() { QDir(path_).removeRecursively(); }
  StagingFolder(const StagingFolder &) = delete;
  StagingFolder &operator=(const StagingFolder &) = delete;
  const QString &path() const { return path_; }

 private:
  QString path_;
};

// Puts the staged database in place of the live one, which is closed. A journal beside the
// live file belongs to it: SQLite would replay it into the new file, so the swap is refused.
bool SwapDatabase(const QString &base, const QString &staging) {
  const QString live = QDir(base).filePath(datastore::mainDatabaseFile());
  for (const char *suffix : {"-journal", "-wal", "-shm"})
    if (QFileInfo::exists(live + QLatin1String(suffix)) ||
        QFileInfo(live + QLatin1String(suffix)).isSymLink())
      return false;
  const QString staged = QDir(staging).filePath(datastore::mainDatabaseFile());
  const QString kept = QDir(staging).filePath(datastore::mainDatabaseFile() + QStringLiteral(".regi"));
  if (::link(QFile::encodeName(live).constData(), QFile::encodeName(kept).constData()) != 0) return false;
  if (::rename(QFile::encodeName(staged).constData(), QFile::encodeName(live).constData()) != 0) return false;
  try {
    DataModule2->ReopenAllTables(TableSequence::Archiving);
  } catch (const std::exception &) {
    DataModule2->CloseAllTables(TableSequence::Archiving);
    ::rename(QFile::encodeName(kept).constData(), QFile::encodeName(live).constData());
    return false;
  }
  return true;
}

// Moves a staged file over the live one of that name in one step, so that name always holds
// a whole file: the two are exchanged (the old one then leaves with the staging folder), or,
// where there is no old one or no exchange, the staged one is renamed over the name. A
// folder of that name is never exchanged: it would leave with the staging folder.
void MoveOver(const QString &from, const QString &to) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  struct stat st;
  const bool replaceable = ::lstat(target.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
  if (replaceable &&
      ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0)
    return;
  if (::rename(source.constData(), target.constData()) == 0) return;
  throw ArchiveError(QStringLiteral("Az állomány nem helyezhető át: %1 -> %2 (%3)")
                         .arg(from, to, QString::fromLocal8Bit(std::strerror(errno)))
                         .toStdString());
}

}  // namespace
}  // namespace archive

void TForm123::run() {
  using namespace archive;
  const QString path = Label2->text();
  const QString base = v_prdir;
  std::optional<forms::HourglassCursor> hourglass(std::in_place);
  DataModule2->CloseAllTables(TableSequence::Archiving);
  bool error = false;
  StagingFolder staging(RestoreStagingFolder(base));

  StageResult staged = StageArchive(path, staging.path());
  if (staged == StageResult::Staged && !SwapDatabase(base, staging.path()))
    staged = StageResult::ExtractionFailed;
  if (staged != StageResult::Staged) {
    error = true;
    QDir(staging.path()).removeRecursively();
    hourglass.reset();
    DataModule2->ReopenAllTables(TableSequence::Archiving);
    forms::showMessage(staged == StageResult::Invalid ? kInvalidArchive : kExtractionFailed, kWarningCaption);
    hourglass.emplace();
  }
  DataModule2->ReopenAllTables(TableSequence::Archiving);

  const QString thumbnails = photos::ThumbnailFolder(base);
  const QString copies = photos::SlideshowFolder(base);
  const struct {
    QString folder, message;
  } folders[] = {{thumbnails, QStringLiteral("A Fotok könyvvtár nem hozható létre !!!")},
                 {copies, QStringLiteral("A Fotopcsh könyvvtár nem hozható létre !!!")}};
  for (const auto &f : folders)
    if (!QFileInfo(f.folder).isDir() && !QDir().mkpath(f.folder)) {
      hourglass.reset();
      forms::showMessage(f.message, kWarningCaption);
      return;
    }

  storage::Table &archfoto = *DataModule2->tbl_Archfoto;
  if (!error && archfoto.recordCount() > 0) {
    const QDir stagedPhotos(photos::ThumbnailFolder(staging.path()));
    const QDir stagedCopies(photos::SlideshowFolder(staging.path()));
    for (archfoto.first(); !archfoto.eof(); archfoto.next()) {
      const QString name = archfoto.fieldByName(QStringLiteral("FILE")).asString();
      const QString copy = photos::SlideshowCopyName(name);
      if (QFileInfo::exists(stagedPhotos.filePath(name)))
        MoveOver(stagedPhotos.filePath(name), QDir(thumbnails).filePath(name));
      if (QFileInfo::exists(stagedCopies.filePath(copy)))
        MoveOver(stagedCopies.filePath(copy), QDir(copies).filePath(copy));
      QCoreApplication::processEvents();
    }
  }
  if (archfoto.recordCount() > 0) dbctrls::ClearTable(archfoto);

  hourglass.reset();
  forms::showMessage(error ? kRestoreError : kRestoreDone, kRunCaption);
  AppendBackupLogRecord(*DataModule2->tbl_M_naplo, RestoreRecord(path, !error));
}

void TForm123::BitBtn1Click() {
  forms::CloseFormClick(this);
}

void TForm123::closeEvent(QCloseEvent *e) {
  if (run_.holdClose(e)) return;
  forms::TFormBase::closeEvent(e);
}
