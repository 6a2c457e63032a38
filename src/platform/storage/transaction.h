// All or nothing: a multi-row store runs inside one Transaction, which commits when told
// and rolls back when it goes out of scope uncommitted (also when an exception leaves).
// Transactions nest (inner ones are savepoints).
#pragma once

#include <QString>

namespace storage {

class Database;

class Transaction {
 public:
  explicit Transaction(Database &db);
  ~Transaction();
  Transaction(const Transaction &) = delete;
  Transaction &operator=(const Transaction &) = delete;

  void commit();
  void rollback();
  bool isOpen() const { return open_; }

 private:
  Database &db_;
  QString name_;
  bool open_ = false;
};

}  // namespace storage
