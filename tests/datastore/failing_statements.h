// The database refuses every statement not prepared yet, as a damaged or vanished file
// would: a lookup's own cursor fails while the shared ones go on.
#pragma once

#include <sqlite3.h>

class FailingNewStatements {
 public:
  explicit FailingNewStatements(sqlite3 *db) : db_(db), old_(sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 1)) {}
  ~FailingNewStatements() { sqlite3_limit(db_, SQLITE_LIMIT_SQL_LENGTH, old_); }
  FailingNewStatements(const FailingNewStatements &) = delete;
  FailingNewStatements &operator=(const FailingNewStatements &) = delete;

 private:
  sqlite3 *db_;
  int old_;
};
