/*
 * Creates fresh database files and supplies their names. createDatabaseFiles builds Tarkolin.db
 * and M_naplo.db as ".new" temporaries through one connection, with the log file attached as
 * naplo. It runs every schema statement and an optional fill inside a single transaction, records
 * the collation order, and only then replaces the targets by remove and rename. TempFiles deletes
 * the temporaries on every way out that does not reach keep(). The other functions map DbFile
 * values to file and schema names and list the schema statements and archived files.
 */
#include "datastore/database_files.h"

#include "platform/storage/collation.h"
#include "platform/storage/sqlite_handle.h"
#include "platform/storage/storage_error.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace datastore {

namespace {

[[noreturn]] void fail(const QString &message) {
  // Every failure here becomes a StorageError carrying a Hungarian message.
  throw storage::StorageError(message);
}

void exec(sqlite3 *db, const QString &sql) {
  char *error = nullptr;
  if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
    // SQLite's own error buffer is preferred; without one, the connection's last message is used.
    const QString text = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    // The message quotes the whole failing statement.
    fail(QStringLiteral("Az adatbázis nem hozható létre (%1): %2").arg(sql, text));
  }
}

storage::SqliteHandle openNew(const QString &path) {
  sqlite3 *raw = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The raw pointer is wrapped before the result check, so the handle owns it whether or not the
  // open succeeded.
  storage::SqliteHandle db(raw);
  if (rc != SQLITE_OK)
    fail(QStringLiteral("Az adatbázis állomány nem hozható létre: %1 (%2)")
             .arg(path, QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc))));
  // Double-quoted string literals are turned off for data and schema statements, so a
  // double-quoted name must be an identifier and a misspelled column fails instead of becoming a
  // string.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  // The collation is registered on this connection before any schema statement runs, so statements
  // naming it can be executed.
  storage::registerHungarianCollation(raw);
  return db;
}

// Removes the temporary files unless the creation got through.
class TempFiles {
 public:
  explicit TempFiles(QStringList paths) : paths_(std::move(paths)) {
    // Leftovers of an earlier attempt, with their journals, are removed before the new files are
    // created.
    for (const QString &p : paths_) removeWithJournal(p);
  }
  ~TempFiles() {
    // Both temporaries and their journals go unless keep() was reached.
    if (!kept_)
      for (const QString &p : paths_) removeWithJournal(p);
  }
  TempFiles(const TempFiles &) = delete;
  TempFiles &operator=(const TempFiles &) = delete;
  void keep() { kept_ = true; }

 private:
  static void removeWithJournal(const QString &p) {
    QFile::remove(p);
    QFile::remove(p + QStringLiteral("-journal"));
  }
  QStringList paths_;
  bool kept_ = false;
};

}  // namespace

QString mainDatabaseFile() {
  return QStringLiteral("Tarkolin.db");
}
QString logDatabaseFile() {
  return QStringLiteral("M_naplo.db");
}
QString logSchemaName() {
  return QStringLiteral("naplo");
}

QString databaseFileOf(DbFile file) {
  return file == DbFile::Main ? mainDatabaseFile() : logDatabaseFile();
}
QString schemaNameOf(DbFile file) {
  return file == DbFile::Main ? QStringLiteral("main") : logSchemaName();
}

QStringList schemaStatements() {
  QStringList statements;
  for (const TableDef &t : tableSchema()) {
    const QString schema = schemaNameOf(t.file);
    statements << createTableSql(t, schema);
    statements << createIndexSql(t, schema);
  }
  return statements;
}

QStringList archiveStorageFiles() {
  QStringList files;
  for (const TableDef &t : tableSchema()) {
    const QString file = databaseFileOf(t.file);
    // M_naplo's file is listed only if another table also lives in it. Each file appears once, in
    // schema order.
    if (t.name != QLatin1String("M_naplo") && !files.contains(file)) files << file;
  }
  return files;
}

void createDatabaseFiles(const QString &folder, const CreateOptions &options) {
  const QDir dir(folder);
  if (!dir.exists()) fail(QStringLiteral("A mappa nem létezik: %1").arg(folder));
  const QString mainPath = dir.filePath(mainDatabaseFile());
  const QString logPath = dir.filePath(logDatabaseFile());
  // Without overwrite, an existing target aborts the creation before anything is written.
  if (!options.overwrite)
    for (const QString &p : {mainPath, logPath})
      if (QFileInfo::exists(p)) fail(QStringLiteral("Az adatbázis állomány már létezik: %1").arg(p));

  const QString mainTemp = mainPath + QStringLiteral(".new");
  const QString logTemp = logPath + QStringLiteral(".new");
  TempFiles temps({mainTemp, logTemp});
  {
    storage::SqliteHandle db = openNew(mainTemp);
    // Rollback-journal mode gives each file a "-journal" companion, the same names TempFiles
    // removes.
    exec(db.get(), QStringLiteral("PRAGMA journal_mode=DELETE"));
    sqlite3_stmt *attach = nullptr;
    // The path is bound as a parameter, so quotes in it need no escaping.
    sqlite3_prepare_v2(db.get(), "ATTACH DATABASE ?1 AS naplo", -1, &attach, nullptr);
    const QByteArray logName = QFile::encodeName(logTemp);
    sqlite3_bind_text(attach, 1, logName.constData(), int(logName.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(attach);
    sqlite3_finalize(attach);
    if (rc != SQLITE_DONE)
      fail(QStringLiteral("Az adatbázis állomány nem hozható létre: %1 (%2)")
               .arg(logTemp, QString::fromUtf8(sqlite3_errmsg(db.get()))));

    // One transaction spans both attached files: the schema and fill rows commit together or not
    // at all.
    exec(db.get(), QStringLiteral("BEGIN"));
    try {
      for (const QString &sql : schemaStatements()) exec(db.get(), sql);
      // fill runs inside the transaction on the raw connection; a throw from it rolls everything
      // back.
      if (options.fill) options.fill(db.get());
      // Made in the current text order: opening them re-indexes nothing.
      for (DbFile file : {DbFile::Main, DbFile::Log})
        storage::recordHungarianOrder(db.get(), schemaNameOf(file));
      exec(db.get(), QStringLiteral("COMMIT"));
    } catch (...) {
      // The rollback's own result is ignored so that the original exception propagates.
      sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    // The log file is detached before the connection closes at the end of this block.
    exec(db.get(), QStringLiteral("DETACH DATABASE naplo"));
  }

  // Main is moved into place before the log. Each target is removed first because QFile::rename
  // does not overwrite an existing file.
  for (const auto &[temp, target] : {std::pair{mainTemp, mainPath}, std::pair{logTemp, logPath}}) {
    if (QFileInfo::exists(target) && !QFile::remove(target))
      fail(QStringLiteral("Az adatbázis állomány nem írható felül: %1").arg(target));
    if (!QFile::rename(temp, target))
      fail(QStringLiteral("Az adatbázis állomány nem nevezhető át: %1").arg(target));
  }
  // keep() is reached only after both renames succeed, so the destructor leaves the new files in
  // place.
  temps.keep();
}

}  // namespace datastore
