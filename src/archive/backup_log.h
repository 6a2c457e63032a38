// The backup log: one record in M_naplo for every backup that completes and every restore
// that reaches its end. The backup and the restore both write it through appendBackupLogRecord.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace storage {
class Table;
}

namespace archive {

struct BackupLogRecord {
  QString MUC;             // the operation
  QString CFALL;           // the archive path as the window shows it
  std::int64_t MERET = 0;  // the archive's size in bytes; 64 bits, so 2 GiB and more fit
  QString EREDM;           // the result text
};

inline const QString kBackupOperation = QStringLiteral("Mentés készítése");
inline const QString kRestoreOperation = QStringLiteral("Mentés visszaállítása");
// The start's own line: an index the file lacked was built again from its table.
inline const QString kIndexRepairOperation = QStringLiteral("Index helyreállítása");
inline const QString kRestoredText = QStringLiteral("Adatállományok visszaállítva !");
inline const QString kRestoreFailedText = QStringLiteral("Hiba történt adatvisszaállítás közben !!!");

// The size of the archive file in bytes, read without opening it (a read-only archive is
// logged like any other); 0 when it is not there.
std::int64_t archiveFileSize(const QString &archivePath);

// The record of a finished backup: filesAdded counts the photos and the table files added,
// not the slideshow copies. The size is read from the closed archive now.
BackupLogRecord backupRecord(const QString &archivePath, int filesAdded);
// A backup that had to leave photos out (their names are no valid UTF-8): the message and
// the log's result text name each of them.
QString backupLeftOutMessage(const QStringList &leftOut);
QString backupLeftOutResult(int filesAdded, const QStringList &leftOut);
// The record of a restore that reached its end, with or without errors.
BackupLogRecord restoreRecord(const QString &archivePath, bool succeeded);

// The text of DAT: the moment in the platform's date-and-time form, the time left off at
// exactly midnight.
QString backupLogDateText(const QDateTime &moment);

// Appends the record to the open log table: insert, DAT (the clock's now), MUC, CFALL,
// MERET, VEDELEM (false) and EREDM in this order, post. A failed post leaves no half record
// in the table and passes its error on.
void appendBackupLogRecord(storage::Table &log, const BackupLogRecord &record);

}  // namespace archive
