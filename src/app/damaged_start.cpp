#include "app/damaged_start.h"

#include "archive/maintenance_forms.h"
#include "archive/restore_form.h"
#include "datastore/data_module.h"
#include "datastore/database_files.h"
#include "datastore/schema.h"
#include "platform/forms/messages.h"
#include "platform/forms/repair_progress.h"
#include "platform/storage/database.h"
#include "platform/storage/file_repair.h"
#include "platform/storage/storage_error.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace app {

namespace {

const QString kCaption = QStringLiteral("Figyelem:");

// Opens every table; on failure closes what opened and says why.
bool openEveryTable(QString *why) {
  try {
    DataModule2->ReopenAllTables();
    return true;
  } catch (const storage::StorageError &e) {
    *why = e.message();
  }
  try {
    DataModule2->CloseAllTables();
  } catch (const std::exception &) {
  }
  return false;
}

// The tables of the program's schema that the file's list of tables lacks. A file that lacks
// one cannot be opened, and is mended as a damaged file is; one whose list does not read
// gives none (whether it is damaged is for the integrity check to say).
QStringList missingTables(const QString &path, datastore::DbFile file) {
  QStringList missing;
  const std::optional<QStringList> present = storage::Database::tablesOfFile(path);
  if (!present) return missing;
  for (const datastore::TableDef &t : datastore::tableSchema())
    if (t.file == file && !present->contains(t.name, Qt::CaseInsensitive)) missing << t.name;
  return missing;
}

// Keeps a copy of each damaged file as it was found, once per start: the path of each copy
// by its file; empty when one could not be made (a message said so).
std::map<QString, QString> keepCopies(const QString &folder, const QStringList &damaged,
                                      std::map<QString, QString> kept, const QString &what) {
  for (const QString &file : damaged) {
    if (kept.contains(file)) continue;
    int error = 0;
    const QString copy = storage::Database::keepDamagedCopy(QDir(folder).filePath(file), &error);
    if (copy.isEmpty()) {
      forms::showMessage(storage::copyRefusedMessage(file, error, what), kCaption);
      return {};
    }
    kept[file] = copy;
  }
  return kept;
}

// The repair of every table, as the repair window runs it: each damaged file is mended as a
// whole from its copy, then the tables are repaired with what that did to them; true when the
// database then opens.
bool repairAtStart(const QString &folder, const QStringList &damaged,
                   const std::map<QString, QString> &copies) {
  QStringList lines;
  QString why;
  std::vector<std::pair<QString, storage::FileRepair>> mended;
  for (const QString &file : damaged) {
    lines << QStringLiteral("A sérült állomány másolata: %1").arg(copies.at(file));
    try {
      // A large file takes a while: the window says that work goes on.
      const QStringList plan = datastore::schemaPlan(
          file == datastore::logDatabaseFile() ? datastore::DbFile::Log : datastore::DbFile::Main);
      std::optional<storage::FileRepair> repair;
      forms::RepairProgressWindow(file).run(
          [&] { repair = storage::repairDatabaseFile(QDir(folder).filePath(file), plan, copies.at(file)); });
      mended.emplace_back(file, std::move(*repair));
    } catch (const storage::StorageError &e) {
      why = e.message();
      break;
    }
  }
  try {
    if (why.isEmpty()) {
      if (!DataModule2->TdbDatabase1->isOpen()) DataModule2->openDatabase();
      DataModule2->TdbDatabase1->startRepairRun();
      for (const auto &[file, repair] : mended)
        DataModule2->TdbDatabase1->keepRepairReports(
            file == datastore::logDatabaseFile() ? datastore::logSchemaName() : QStringLiteral("main"),
            repair);
    }
  } catch (const storage::StorageError &e) {
    why = e.message();
  }
  try {
    if (why.isEmpty()) lines << archive::repairAllTables();
  } catch (const storage::StorageError &e) {
    why = e.message();
  }
  if (why.isEmpty() && openEveryTable(&why)) {
    forms::showMessage(QStringLiteral("A sérült adatbázis helyreállítása véget ért, a program a javított "
                                      "adatbázissal indul.\n\n%1")
                           .arg(lines.join(QLatin1Char('\n'))),
                       kCaption);
    return true;
  }
  lines << why;
  forms::showMessage(QStringLiteral("A program nem tudta helyreállítani a sérült adatbázist.\n\n%1")
                         .arg(lines.join(QLatin1Char('\n'))),
                     kCaption);
  return false;
}

}  // namespace

bool offerWayOutOfDamagedDatabase(const QString &folder, const QString &problem) {
  QStringList damaged;
  for (const datastore::DbFile which : {datastore::DbFile::Main, datastore::DbFile::Log}) {
    const QString file = datastore::databaseFileOf(which);
    const QString path = QDir(folder).filePath(file);
    if (storage::Database::fileIsDamaged(path) || !missingTables(path, which).isEmpty()) damaged << file;
  }
  if (damaged.isEmpty()) return false;

  std::map<QString, QString> copies;
  if (forms::askYesNo(
          QStringLiteral("Az adatbázis fájl sérült (%1), ezért a program nem tud elindulni.\n%2\n\n"
                         "Megkísérli a sérült adatbázis helyreállítását? A javítás előtt a program "
                         "másolatot készít a sérült fájlról a program könyvtárába.")
              .arg(damaged.join(QStringLiteral(", ")), problem),
          kCaption)) {
    copies = keepCopies(folder, damaged, copies, QStringLiteral("javítás"));
    if (!copies.empty() && repairAtStart(folder, damaged, copies)) return true;
  }

  if (!forms::askYesNo(
          QStringLiteral("Visszatölt egy korábbi mentést (archívumot) a sérült adatbázis helyére?"),
          kCaption))
    return false;
  // The restore puts the archive in place of the damaged file: what the file held that the
  // archive lacks stays in its copy (the one a failed repair kept will do).
  if (keepCopies(folder, damaged, copies, QStringLiteral("visszatöltés")).empty()) return false;
  Form123->showModal();
  // What still fails is told by the start's own message.
  QString why;
  return openEveryTable(&why);
}

}  // namespace app
