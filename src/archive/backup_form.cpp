#include "archive/backup_form.h"

#include "archive/archive_rules.h"
#include "archive/backup_log.h"
#include "archive/zip_archive.h"
#include "datastore/data_module.h"
#include "photos/photo_store.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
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
