/*
 * Thin wrappers over SQLite's C calls for the table fillers: `prepare` turns a failed compile into
 * a `StorageError` carrying the SQL text and SQLite's message, and `stepDone` does the same for a
 * failed step.
 */
#include "sqlite_statement.h"

#include "platform/storage/storage_error.h"

#include <sqlite3.h>

#include <QString>

namespace mkdb {

namespace {

[[noreturn]] void fail(sqlite3 *db, const char *what) {
  throw storage::StorageError(
      QStringLiteral("%1: %2").arg(QString::fromUtf8(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

}  // namespace

void FinalizeStatement::operator()(sqlite3_stmt *s) const {
  sqlite3_finalize(s);
}

Statement prepare(sqlite3 *db, const char *sql) {
  sqlite3_stmt *raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) fail(db, sql);
  return Statement(raw);
}

void stepDone(sqlite3 *db, sqlite3_stmt *stmt, const char *what) {
  if (sqlite3_step(stmt) != SQLITE_DONE) fail(db, what);
  // Resetting and unbinding here lets the caller bind the next row's values on the same statement.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
}

}  // namespace mkdb
