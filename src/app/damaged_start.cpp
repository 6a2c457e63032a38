#include "app/damaged_start.h"

#include "archive/maintenance_forms.h"
#include "archive/restore_form.h"
#include "datastore/data_module.h"
#include "datastore/database_files.h"
#include "platform/forms/messages.h"
#include "platform/storage/database.h"
#include "platform/storage/storage_error.h"

#include <QDir>
#include <QStringList>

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

// The repair of every table, as the repair window runs it, after a copy of each damaged file
// is kept as it was found; true when the database then opens.
bool repairAtStart(const QString &folder, const QStringList &damaged) {
  QStringList lines;
  QString why;
  for (const QString &file : damaged) {
    const QString copy = storage::Database::keepDamagedCopy(QDir(folder).filePath(file));
    if (copy.isEmpty()) {
      why = QStringLiteral(
                "A sérült adatbázis fájlról (%1) nem készíthető másolat, ezért a javítás nem kezdhető el.")
                .arg(file);
      break;
    }
    lines << QStringLiteral("A sérült állomány másolata: %1").arg(copy);
    // A file cut short opens only once its header gives the length it has.
    storage::Database::fitHeaderToLength(QDir(folder).filePath(file));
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
  for (const QString &file : {datastore::mainDatabaseFile(), datastore::logDatabaseFile()})
    if (storage::Database::fileIsDamaged(QDir(folder).filePath(file))) damaged << file;
  if (damaged.isEmpty()) return false;

  if (forms::askYesNo(
          QStringLiteral("Az adatbázis fájl sérült (%1), ezért a program nem tud elindulni.\n%2\n\n"
                         "Megkísérli a sérült adatbázis helyreállítását? A javítás előtt a program "
                         "másolatot készít a sérült fájlról a program könyvtárába.")
              .arg(damaged.join(QStringLiteral(", ")), problem),
          kCaption) &&
      repairAtStart(folder, damaged))
    return true;

  if (!forms::askYesNo(
          QStringLiteral("Visszatölt egy korábbi mentést (archívumot) a sérült adatbázis helyére?"),
          kCaption))
    return false;
  Form123->showModal();
  // What still fails is told by the start's own message.
  QString why;
  return openEveryTable(&why);
}

}  // namespace app
