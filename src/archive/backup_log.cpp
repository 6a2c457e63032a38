/*
 * Builds the rows of the backup log and writes them into an open table. backupRecord and
 * restoreRecord pair an operation name with the archive path, its size from archiveFileSize and a
 * result text. appendBackupLogRecord then inserts one row, stamps DAT from the shell clock, sets
 * the record's fields and posts, cancelling the insert if any step throws.
 */
#include "archive/backup_log.h"

#include "platform/shell/seams.h"
#include "platform/storage/table.h"

#include <QFileInfo>

namespace archive {

std::int64_t archiveFileSize(const QString &archivePath) {
  const QFileInfo info(archivePath);
  // isFile is false for a folder as well as for a missing path, so a directory standing at the
  // archive path is logged with size 0.
  return info.isFile() ? info.size() : 0;
}

BackupLogRecord backupRecord(const QString &archivePath, int filesAdded) {
  return {kBackupOperation, archivePath, archiveFileSize(archivePath),
          QString::number(filesAdded) + QStringLiteral(" állomány tömörítve !")};
}

QString backupLeftOutMessage(const QStringList &leftOut) {
  return QStringLiteral(
             "Az archív állomány elkészült, de %1 fotó kimaradt belőle, mert a neve nem érvényes UTF-8 "
             "szöveg; nevezze át, és mentsen újra: %2 !!!")
      .arg(leftOut.size())
      .arg(leftOut.join(QStringLiteral(", ")));
}

QString backupLeftOutResult(int filesAdded, const QStringList &leftOut) {
  return QStringLiteral("%1 állomány tömörítve, %2 kimaradt: %3 !")
      .arg(filesAdded)
      .arg(leftOut.size())
      .arg(leftOut.join(QStringLiteral(", ")));
}

BackupLogRecord restoreRecord(const QString &archivePath, bool succeeded) {
  return {kRestoreOperation, archivePath, archiveFileSize(archivePath),
          succeeded ? kRestoredText : kRestoreFailedText};
}

QString backupLogDateText(const QDateTime &moment) {
  return shell::momentText(moment);
}

void appendBackupLogRecord(storage::Table &log, const BackupLogRecord &record) {
  log.insert();
  // The catch covers every field setter as well as post: the pending inserted row is cancelled
  // before the error is rethrown, so no partly filled record stays in the table.
  try {
    log.fieldByName(QStringLiteral("DAT")).setAsString(backupLogDateText(shell::clock().now()));
    log.fieldByName(QStringLiteral("MUC")).setAsString(record.MUC);
    log.fieldByName(QStringLiteral("CFALL")).setAsString(record.CFALL);
    log.fieldByName(QStringLiteral("MERET")).setAsInteger(record.MERET);
    log.fieldByName(QStringLiteral("VEDELEM")).setAsBoolean(false);
    log.fieldByName(QStringLiteral("EREDM")).setAsString(record.EREDM);
    log.post();
  } catch (...) {
    log.cancel();
    throw;
  }
}

}  // namespace archive
