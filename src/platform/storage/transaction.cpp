/*
 * Each Transaction is an SQLite savepoint named after the database's nesting depth. Commit
 * releases the savepoint. Rollback rolls back to it and then releases it. The destructor rolls
 * back any transaction still open and swallows errors.
 */
#include "platform/storage/transaction.h"

#include "platform/storage/database.h"
#include "platform/storage/storage_internal.h"

namespace storage {

Transaction::Transaction(Database &db) : db_(db) {
  Database::Impl &d = db_.impl();
  d.requireOpen();
  name_ = QStringLiteral("tarkolin_tx%1").arg(d.txDepth + 1);
  d.exec(QStringLiteral("SAVEPOINT ") + name_);
  ++d.txDepth;
  open_ = true;
}

Transaction::~Transaction() {
  if (!open_) return;
  try {
    rollback();
  } catch (...) {
  }
}

void Transaction::commit() {
  if (!open_) throw StorageError(QStringLiteral("A tranzakció már lezárult."));
  Database::Impl &d = db_.impl();
  d.exec(QStringLiteral("RELEASE ") + name_);
  --d.txDepth;
  open_ = false;
}

void Transaction::rollback() {
  if (!open_) return;
  Database::Impl &d = db_.impl();
  // Marked closed before any statement runs, so a statement that throws below still leaves it
  // closed, and the destructor does not try again.
  open_ = false;
  if (!d.db) return;  // closing the database rolled it back already
  --d.txDepth;
  d.aboutToRollback();
  d.exec(QStringLiteral("ROLLBACK TO ") + name_);
  d.exec(QStringLiteral("RELEASE ") + name_);
  d.announceWrite(nullptr);
}

}  // namespace storage
