#include "archive/restore_form.h"

#include "archive/archive_rules.h"
#include "archive/backup_log.h"
#include "archive/restore_staging.h"
#include "archive/restore_transaction.h"
#include "datastore/data_module.h"
#include "datastore/database_files.h"
#include "datastore/main_fields.h"
#include "photos/photo_store.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

#include <optional>

TForm123 *Form123 = nullptr;

namespace archive {
namespace {

const QString kErrorCaption = QStringLiteral("Hiba:");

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
QString runningProgramFolder(const QString &base) {
  if (const datastore::MainWindowFields *fields = datastore::mainWindowFields())
    if (!fields->v_prdir.isEmpty()) return fields->v_prdir;
  QString folder = base;
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder;
}

}  // namespace
}  // namespace archive

TForm123::TForm123(QWidget *parent)
    : archive::ArchiveWindow({.objectName = "Form123",
                              .windowTitle = QStringLiteral(" Mentett adatállományok visszaállítása:"),
                              .height = 190,
                              .groupTitle = QStringLiteral(" Archív állomány "),
                              .icon = QStyle::SP_DialogOpenButton},
                             parent) {}

std::optional<archive::ArchiveName> TForm123::chosenArchive(const QString &fileName) {
  if (!QFileInfo(fileName).isFile()) {
    forms::showMessage(archive::kArchiveNotFound, archive::kErrorCaption);
    return std::nullopt;
  }
  return archive::nameArchive(fileName);
}

void TForm123::buildProcedure(QVBoxLayout *layout) {
  // Unpacking a large archive takes seconds: the window shows how far it is.
  auto *progress = new QHBoxLayout;
  Label5 = forms::named(new QLabel(QStringLiteral("Kicsomagolás:"), this), "Label5");
  ProgressBar1 = captionedProgressBar(Label5, this);
  ProgressBar1->setRange(0, 100);
  progress->addWidget(Label5);
  progress->addWidget(ProgressBar1, 1);
  layout->addLayout(progress);
}

void TForm123::run() {
  using namespace archive;
  const QString path = Label2->text();
  const QString base = v_prdir;
  std::optional<forms::HourglassCursor> hourglass(std::in_place);
  datastore::ClosedTables tables(*DataModule2, TableSequence::Archiving);
  // A warning during the run is read over open tables, without the hourglass.
  auto warn = [&](const QString &text) {
    hourglass.reset();
    tables.reopen();
    forms::showMessage(text, kWarningCaption);
  };

  // A run cut short before (and not yet dealt with at a start) is settled first: its staging
  // folder may hold the only copy of the old database.
  const InterruptedRestoreResult earlier = recoverInterruptedRestore(base);
  if (earlier.outcome != InterruptedRestore::None) {
    warn(interruptedRestoreMessage(earlier));
    if (interruptedRestorePending(earlier)) return;
    logSettledRestore(*DataModule2->tbl_M_naplo, earlier);
    tables.close();
    hourglass.emplace();
  }

  bool error = false;
  StagingFolder staging(restoreStagingFolder(base));
  ProgressBar1->setValue(0);
  QString unpackFailure;  // a file that could not be written into the staging folder
  StageResult staged = stageArchive(
      path, staging.path(),
      [this](double share) {
        ProgressBar1->setValue(int(share * 100));
        QCoreApplication::processEvents();
      },
      &unpackFailure);
  // A journal beside the live database belongs to it: the swap is refused.
  if (staged == StageResult::Staged && liveDatabaseHasJournal(base)) staged = StageResult::ExtractionFailed;
  if (staged == StageResult::Staged &&
      !adoptStagedDatabase(QDir(staging.path()).filePath(datastore::mainDatabaseFile()),
                           runningProgramFolder(base)))
    staged = StageResult::ExtractionFailed;
  if (staged != StageResult::Staged) {
    error = true;
    QDir(staging.path()).removeRecursively();
    // Only the staging folder was written: the diary is as it was, which the user is told.
    warn(!unpackFailure.isEmpty()         ? restoreFailedMessage(path, unpackFailure, true)
         : staged == StageResult::Invalid ? kInvalidArchive
                                          : kExtractionFailed);
    hourglass.emplace();
  }

  const QString thumbnails = photos::thumbnailFolder(base);
  const QString copies = photos::slideshowFolder(base);
  const struct {
    QString folder, message;
  } folders[] = {{.folder = thumbnails, .message = QStringLiteral("A Fotok könyvvtár nem hozható létre !!!")},
                 {.folder = copies, .message = QStringLiteral("A Fotopcsh könyvvtár nem hozható létre !!!")}};
  for (const auto &f : folders)
    if (!QFileInfo(f.folder).isDir() && !QDir().mkpath(f.folder)) {
      warn(f.message);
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
      failure = restoreFailureReason(e);
      undone = restoreFailureUndone(e);
    }
    if (!failed) {
      try {
        tables.reopen();
      } catch (const std::exception &e) {
        // A new database that does not open is undone like any other failure.
        failed = true;
        failure =
            QStringLiteral("A visszaállított adatbázis nem nyitható meg (%1)").arg(restoreFailureReason(e));
        tables.close();
        try {
          transaction->undo();
        } catch (const std::exception &) {
          undone = false;  // its journal stays: the next start undoes what is left
        }
      }
    }
    error = failed;
  }
  tables.reopen();

  hourglass.reset();
  if (failed) forms::showMessage(restoreFailedMessage(path, failure, undone), kWarningCaption);
  forms::showMessage(error ? kRestoreError : kRestoreDone, kRunCaption);
  // A run whose journal stays (it is finished below, or its undo is left to the next start)
  // notes first that it logs itself, so that the start that settles it writes no second record.
  if (transaction) {
    try {
      transaction->markLogging(restoreRecordCount(*DataModule2->tbl_M_naplo, path));
    } catch (const std::exception &) {
      // Without the note a crash before the journal goes may log the run twice; the record
      // itself matters more.
    }
  }
  appendBackupLogRecord(*DataModule2->tbl_M_naplo, restoreRecord(path, !error));
  // Only once the run is logged: a crash before this is finished and logged by the next start.
  if (transaction && !error) transaction->finish();
}
