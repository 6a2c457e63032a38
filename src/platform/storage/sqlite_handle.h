// An SQLite connection held by its owner and closed when the owner lets it go, for the few
// places that work on a database file beside the table layer (building, staging, checking).
#pragma once

#include <sqlite3.h>

#include <memory>

namespace storage {

struct CloseSqlite {
  void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, CloseSqlite>;

}  // namespace storage
