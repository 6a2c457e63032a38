// The database files of the program folder: Tarkolin.db with 39 tables and M_naplo.db
// with the backup log alone, attached to the same connection so that the log stays out
// of every archive. Only the installation builder and the test fixtures create them.
#pragma once

#include "datastore/schema.h"

#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

namespace datastore {

QString mainDatabaseFile();  // "Tarkolin.db"
QString logDatabaseFile();   // "M_naplo.db"
QString logSchemaName();     // the name under which M_naplo.db is attached
QString databaseFileOf(DbFile file);
QString schemaNameOf(DbFile file);  // "main" or the log's attach name

// The CREATE TABLE and CREATE INDEX statements of both files in the order the builder runs
// them, each table followed by its indexes, on a connection with the log attached.
QStringList schemaStatements();

// The storage files that an archive holds: every file but the backup log's.
QStringList archiveStorageFiles();

struct CreateOptions {
  bool overwrite = false;
  // Runs inside the creating transaction, on the connection with the log attached,
  // after every table and index exists: fills the reference tables.
  std::function<void(sqlite3 *db)> fill;
};

// Creates both database files in `folder` with all 40 tables and their indexes. The
// files are built under temporary names and renamed only when complete, so a failure
// leaves no half-made database behind. Throws storage::StorageError when a file exists
// already (unless overwrite) or anything fails.
void createDatabaseFiles(const QString &folder, const CreateOptions &options = {});

}  // namespace datastore
