// Shared pieces of the table layer's implementation; not for use outside it.
#pragma once

#include "platform/storage/database.h"
#include "platform/storage/field.h"
#include "platform/storage/file_repair.h"
#include "platform/storage/storage_error.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace storage {

class Table;
class Query;
class DataSet;

struct IndexSchema {
  QString name;      // the part after "<Table>__"
  QString fullName;  // as stored
  QStringList columns;
};

struct TableSchema {
  QString schema;  // "main", "naplo", ...
  QString name;    // as declared
  std::vector<FieldInfo> fields;
  std::vector<IndexSchema> indexes;
  QString qualified;  // "schema"."name", ready for SQL
  const IndexSchema *findIndex(const QString &name) const;
  int fieldIndex(const QString &name) const;
};

QString quoteIdentifier(const QString &name);
// A text as an SQL string literal (a quote inside doubled), for statements built as text,
// such as pragmas, whose arguments cannot be bound.
QString quoteLiteral(const QString &text);
// A statement as a message may quote it: one line, at most a few hundred characters.
QString shortStatement(const QString &sql);
// A failed SQLite call as the user should read it: a Hungarian sentence for the causes a
// user can act on (another program, read-only file, full disk, damage), the SQLite text
// only as a short detail after what failed.
QString failureMessage(int rc, const QString &what, const QString &detail);
// The Hungarian sentence for what SQLite's result code (and, for a general error, its text)
// says, for every code: the cause of a failure without the statement or SQLite's own text.
QString failureCause(int rc, const QString &detail = {});
// A failed SQLite call as an error: its message (failureMessage) and its cause (failureCause).
StorageError sqliteFailure(int rc, const QString &what, const QString &detail);
// Every connection of the layer: extended result codes, no double-quoted string literals,
// a busy timeout and the HU collation.
void configureConnection(sqlite3 *db);
FieldType fieldTypeFromDeclared(const QString &declared);
Value columnValue(sqlite3_stmt *stmt, int col);
void bindValue(sqlite3_stmt *stmt, int index, const Value &v);
bool isNullValue(const Value &v);

// Resets a statement when the scope ends, and clears its bindings unless told not to.
class StmtUse {
 public:
  // A statement whose parameters are all bound anew at every use, and never to anything
  // large, may keep its bindings: clearing them would cost a hot path for nothing.
  enum Bindings { ClearBindings, KeepBindings };
  explicit StmtUse(sqlite3_stmt *s, Bindings b = ClearBindings) : s_(s), clear_(b == ClearBindings) {}
  ~StmtUse() {
    sqlite3_reset(s_);
    if (clear_) sqlite3_clear_bindings(s_);
  }
  StmtUse(const StmtUse &) = delete;
  StmtUse &operator=(const StmtUse &) = delete;
  sqlite3_stmt *get() const { return s_; }

 private:
  sqlite3_stmt *s_;
  bool clear_;
};

// Owns a prepared statement.
struct StmtDeleter {
  void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// The one row a write touched, when it touched one (id -1: any number of rows).
struct RowWrite {
  std::int64_t id = -1;
  bool removed = false;
};

struct Database::Impl {
  Database *q = nullptr;
  sqlite3 *db = nullptr;
  bool releaseQueued = false;
  QString mainPath;
  QStringList schemaOrder;  // main first, then the attached ones
  bool schemaLoaded = false;
  QHash<QString, std::shared_ptr<TableSchema>> tables;  // key: schema + "." + lower-case name
  // The stored statements the tables above were read from (see storedStructure); kept over
  // a close, so that a new opening of files built the same way reads nothing more.
  QByteArray tablesReadFrom;
  std::vector<Table *> openTables;
  // The same, by the stored table each stands on: a write tells only those.
  std::unordered_map<const TableSchema *, std::vector<Table *>> openBySchema;
  std::vector<DataSet *> openQueries;
  int txDepth = 0;
  // Value forms of text fields; key: lower-case table name + "." + lower-case field name.
  QHash<QString, std::shared_ptr<const ValueForm>> valueForms;
  std::shared_ptr<const ValueForm> valueForm(const QString &table, const QString &field) const;
  // What the last mend of a file did to each of its tables ("schema.lower-case name"),
  // until the table's repairTable takes it.
  QHash<QString, RepairReport> repairReports;
  // Why a mend of a file ("schema") failed in this run: it is not tried again (each try keeps
  // another copy) until the next run.
  QHash<QString, QString> failedMends;
  // Where a whole-file check last found the file sound: the connection's change count and
  // the file's data version then.
  QHash<QString, std::pair<std::int64_t, std::int64_t>> soundAt;
  // The files whose header layout their pages bore out in this run, by path, each as this
  // program last left it (see fileStamp in database.cpp); kept over a close.
  QHash<QString, QByteArray> layoutSoundAt;

  void requireOpen() const;
  [[noreturn]] void fail(const QString &what) const;
  void check(int rc, const QString &what) const;
  StmtPtr prepare(const QString &sql) const;
  void exec(const QString &sql);
  std::shared_ptr<const TableSchema> findTable(const QString &name);
  void tableOpened(Table *t, const TableSchema *schema);
  void tableClosed(Table *t, const TableSchema *schema);
  void loadSchema();
  // Each schema name (main and the attached ones) with every sqlite_schema row under it, so
  // the same file under another name reads as another structure; empty when unreadable.
  QByteArray storedStructure() const;

  // A component (or, with a null writer, a maintenance operation) is about to write to the
  // table: every other open component on it pins its record and drops its statements.
  void tableWriting(const TableSchema *schema, const Table *writer);
  // Another component wrote to the table; every other open component on it re-reads.
  // updated: the fields an update wrote, null for any other write; row: the one row written.
  void tableWritten(const TableSchema *schema, const Table *writer,
                    const std::vector<char> *updated = nullptr, const RowWrite &row = {});
  // Before a rollback: every component drops its live statements and re-reads later.
  void aboutToRollback();
  // After a write has finished: every open component on the table (the writer too) emits
  // storeChanged; with no schema, every open component (after a rollback).
  void announceWrite(const TableSchema *schema);
  // Every component resets its statements, so that no read is in progress on the
  // connection (and no lock is held on the files).
  void releaseReads();
  // A statement now stands on a row: it is reset once control is back in the event loop,
  // so that nothing is locked while the program waits for the user.
  void readStarted();
};

}  // namespace storage
