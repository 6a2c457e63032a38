#include "archive/backup_form.h"

#include "archive/archive_rules.h"
#include "archive/backup_log.h"
#include "archive/zip_archive.h"
#include "archive/zip_module.h"
#include "datastore/data_module.h"
#include "photos/photo_store.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/storage/sqlite_handle.h"
#include "platform/storage/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QStyle>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <optional>

TForm122 *Form122 = nullptr;

namespace archive {

bool canCreateArchiveFile(const QString &path) {
  const QFileInfo target(path);
  if (target.exists() && (!target.isFile() || !target.isWritable())) return false;
  QTemporaryFile probe(QDir(target.absolutePath()).filePath(QStringLiteral(".tarkolin-XXXXXX")));
  return probe.open();
}

namespace {

// Empties Archfoto and lists the photos in it, all or nothing.
void listArchivedPhotos(const QStringList &photoNames) {
  storage::Table &archfoto = *DataModule2->tbl_Archfoto;
  try {
    storage::Transaction transaction(*DataModule2->TdbDatabase1);
    archfoto.emptyTable();
    for (const QString &name : photoNames) {
      archfoto.insert();
      archfoto.fieldByName(QStringLiteral("FILE")).setAsString(name);
      archfoto.post();
    }
    transaction.commit();
  } catch (...) {
    archfoto.cancel();
    archfoto.refresh();
    throw;
  }
}

// Where the writing stands for a share of the work done: the entry being read (libzip reads
// the entries one after another in equal shares) and the counted files finished before it.
struct ProgressMap {
  const std::vector<ArchiveEntry> &entries;
  std::vector<int> countedBefore;

  explicit ProgressMap(const std::vector<ArchiveEntry> &e) : entries(e) {
    int counted = 0;
    for (const ArchiveEntry &entry : entries) {
      countedBefore.push_back(counted);
      counted += entry.counted ? 1 : 0;
    }
  }
  std::size_t entryAt(double share) const {
    const auto i = static_cast<std::size_t>(std::floor(share * double(entries.size())));
    return std::min(i, entries.size() - 1);
  }
};

// True when the header is that of a database file journalled by rollback: one in write-ahead
// mode may hold its latest rows in a log beside it, which the archive does not hold.
bool isRollbackHeader(const QByteArray &header) {
  return header.size() >= 100 && header.startsWith(QByteArrayLiteral("SQLite format 3\0")) &&
         header.at(18) == 1 && header.at(19) == 1;
}

QByteArray headerOf(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.read(100) : QByteArray();
}

// Another program may have turned the diary to write-ahead mode after the program opened it:
// its rows may then lie in a log beside it, and its header says so. With the tables closed the
// log is played into the file and the file turned back to rollback journalling, as every
// opening of the diary does; a file that stays otherwise (another program holding it) is not
// archived. A file already journalled by rollback, with no log beside it, is not touched.
void settleJournal(const QString &path) {
  const QString log = path + QStringLiteral("-wal");
  if (QFileInfo::exists(log) || !isRollbackHeader(headerOf(path))) {
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const storage::SqliteHandle db(raw);
    if (raw) {
      sqlite3_busy_timeout(raw, 5000);
      sqlite3_exec(raw, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    }
  }
  if (QFileInfo::exists(log) || !isRollbackHeader(headerOf(path)))
    throw ArchiveError("the database file is not journalled by rollback");
}

// Read back from the written archive, apart from what wrote it: every database file is in it
// and begins with a header journalled by rollback.
bool archivedDatabasesRestorable(const QString &archivePath, const std::vector<ArchiveEntry> &databaseFiles) {
  int error = 0;
  ZipHandle z(zipApi().open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error));
  if (!z) return false;
  std::size_t found = 0;
  const zip_int64_t count = zipApi().get_num_entries(z.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char *name = zipApi().get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
    if (!name || std::none_of(databaseFiles.begin(), databaseFiles.end(),
                              [&](const ArchiveEntry &e) { return e.name == QString::fromUtf8(name); }))
      continue;
    zip_file_t *entry = zipApi().fopen_index(z.get(), zip_uint64_t(i), 0);
    if (!entry) return false;
    QByteArray header(100, '\0');
    const zip_int64_t got = zipApi().fread(entry, header.data(), zip_uint64_t(header.size()));
    zipApi().fclose(entry);
    if (got != header.size() || !isRollbackHeader(header)) return false;
    ++found;
  }
  return found == databaseFiles.size();
}

}  // namespace

}  // namespace archive

TForm122::TForm122(QWidget *parent)
    : archive::ArchiveWindow({.objectName = "Form122",
                              .windowTitle = QStringLiteral(" Mentés készítése az adatállományokról:"),
                              .height = 240,
                              .groupTitle = QStringLiteral(" Létrehozandó állomány "),
                              .icon = QStyle::SP_DialogSaveButton},
                             parent) {}

void TForm122::FormShow() {
  archive::ArchiveWindow::FormShow();
  ListBox1->clear();
}

void TForm122::resetProcedure() {
  Label8->setText(QStringLiteral("0%"));
}

void TForm122::buildProcedure(QVBoxLayout *layout) {
  GroupBox3 = forms::named(new QGroupBox(QStringLiteral(" Eljárás "), this), "GroupBox3");
  auto *procedure = new QGridLayout(GroupBox3);
  Label7 = forms::named(new QLabel(QStringLiteral("Akt. állomány:"), GroupBox3), "Label7");
  Label8 = forms::named(new QLabel(QStringLiteral("0%"), GroupBox3), "Label8");
  Label9 = forms::named(new QLabel(QStringLiteral("Teljes eljárás:"), GroupBox3), "Label9");
  ProgressBar1 = captionedProgressBar(Label9, GroupBox3);
  procedure->addWidget(Label7, 0, 0);
  procedure->addWidget(Label8, 0, 1);
  procedure->addWidget(Label9, 1, 0);
  procedure->addWidget(ProgressBar1, 1, 1);
  procedure->setColumnStretch(1, 1);
  layout->addWidget(GroupBox3);

  ListBox1 = forms::named(new QListWidget(this), "ListBox1");
  ListBox1->setVisible(false);
}

std::optional<archive::ArchiveName> TForm122::chosenArchive(const QString &fileName) {
  std::optional<archive::ArchiveName> name = archive::nameArchive(fileName);
  // An archive written over a database file or into a photo folder would destroy what it saves.
  if (name && archive::isLiveDataPath(name->path, v_prdir)) {
    forms::showMessage(archive::kLiveDataPathMessage, archive::kWarningCaption);
    return std::nullopt;
  }
  return name;
}

void TForm122::run() {
  using namespace archive;
  const QString path = Label2->text();
  const QString base = v_prdir;
  std::optional<forms::HourglassCursor> hourglass(std::in_place);

  QStringList listed, leftOut;
  ListFolderFiles(photos::thumbnailFolder(base), listed, &leftOut);
  const QStringList photoNames = archivedPhotoNames(listed);
  ListBox1->clear();
  ListBox1->addItems(photoNames);

  if (!canCreateArchiveFile(path)) {
    hourglass.reset();
    forms::showMessage(kCannotCreateArchive, kWarningCaption);
    return;
  }
  ZipWriter zip;
  if (!zip.open(path)) {
    hourglass.reset();
    forms::showMessage(kCannotOpenArchive, kWarningCaption);
    return;
  }

  std::vector<ArchiveEntry> entries = photoEntries(photoNames, base);
  const std::vector<ArchiveEntry> databaseFiles = databaseEntries(base);
  const int total = int(photoNames.size() + qsizetype(databaseFiles.size()));
  int counter = 0;
  std::optional<datastore::ClosedTables> closed;
  try {
    ProgressBar1->setRange(0, total);
    ProgressBar1->setValue(0);
    for (const ArchiveEntry &e : entries) zip.add(e);
    // The list travels inside the database, so it is stored before the tables close.
    listArchivedPhotos(photoNames);
    ListBox1->clear();
    closed.emplace(*DataModule2, TableSequence::Archiving);
    for (const ArchiveEntry &e : databaseFiles) {
      settleJournal(e.source);
      zip.add(e);
      entries.push_back(e);
    }
    // libzip reads the files only now: the database stays closed until it is done.
    const ProgressMap map(entries);
    std::size_t shown = entries.size();
    zip.close([&](double share) {
      const std::size_t i = map.entryAt(share);
      if (i != shown) {
        shown = i;
        Label8->setText(entries[i].name);
        ProgressBar1->setValue(map.countedBefore[i]);
      }
      QCoreApplication::processEvents();
    });
    // A backup whose diary may miss rows left in a log is never called made.
    if (!archivedDatabasesRestorable(path, databaseFiles)) {
      QFile::remove(path);
      throw ArchiveError("the archived database file is not journalled by rollback");
    }
    counter = total;
    Label8->setText(entries.back().name);
    ProgressBar1->setValue(counter);
  } catch (const std::exception &) {
    zip.discard();
    hourglass.reset();
    // A failure before the tables closed still runs the reopen, over tables that are open.
    if (closed)
      closed->reopen();
    else
      DataModule2->ReopenAllTables(TableSequence::Archiving);
    forms::showMessage(kCannotAddFiles, kWarningCaption);
    return;
  }

  hourglass.reset();
  closed->reopen();
  // An archive without some photos is no whole backup: the message and the log say which.
  if (!leftOut.isEmpty()) {
    forms::showMessage(backupLeftOutMessage(leftOut), kWarningCaption);
    BackupLogRecord record = backupRecord(path, counter);
    record.EREDM = backupLeftOutResult(counter, leftOut);
    appendBackupLogRecord(*DataModule2->tbl_M_naplo, record);
    return;
  }
  forms::showMessage(kBackupDone, kRunCaption);
  appendBackupLogRecord(*DataModule2->tbl_M_naplo, backupRecord(path, counter));
}

void TForm122::FormClose() {
  forms::HourglassCursor hourglass;
  ListBox1->clear();
  forms::runGuarded(this, [] {
    storage::Table *archfoto = DataModule2 ? DataModule2->tbl_Archfoto : nullptr;
    if (archfoto && archfoto->isActive()) dbctrls::ClearTable(*archfoto);
  });
}
