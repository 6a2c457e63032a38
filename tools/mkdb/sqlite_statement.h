// Prepared statements for the table fillers of mkdb, which write with the raw C API
// inside the creating transaction.
#pragma once

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace mkdb {

struct FinalizeStatement {
  void operator()(sqlite3_stmt *s) const;
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Both throw storage::StorageError with SQLite's message.
Statement prepare(sqlite3 *db, const char *sql);
// Runs an insert to its end, then resets the statement and clears its bindings.
void stepDone(sqlite3 *db, sqlite3_stmt *stmt, const char *what);

}  // namespace mkdb
