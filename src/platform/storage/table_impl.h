// The cursor machinery behind Table; not for use outside the layer.
//
// The cursor walks one live, ordered statement forward and remembers the row ids it has
// passed, so next() costs one sqlite3_step and fields of that row come straight from the
// statement. Positions behind it are read by row id. Writes patch the id list where the
// order cannot change; otherwise the list is dropped and rebuilt only when a position is
// needed (the current row stays readable by its id, so append loops and key searches
// never rescan).
#pragma once

#include "platform/storage/filter.h"
#include "platform/storage/storage_internal.h"
#include "platform/storage/table.h"

#include <functional>
#include <map>

#include <optional>

namespace storage {

struct Table::Impl {
  explicit Impl(Table *table) : q(table) {}

  Table *q;
  Database::Impl *db = nullptr;
  std::shared_ptr<const TableSchema> schema;
  const IndexSchema *index = nullptr;
  int linkCol = -1;  // detail field compared with the master's field
  QString masterField;

  CompiledFilter filterForScan;
  CompiledFilter filterForCount;
  QString where;      // range and filter, for counts and searches ("" or " WHERE ...")
  QString scanWhere;  // same, with the filter's columns kept off the indexes
  QString order;      // " ORDER BY ..., rowid"

  QString columns;  // "rowid"-less column list for SELECT and INSERT
  QString scanSql;
  StmtPtr scan;  // prepared on first use
  StmtPtr lookup[2];
  int lookupTurn = 0;
  StmtPtr countStmt;
  StmtPtr inSetStmt;
  StmtPtr insertStmt;
  StmtPtr deleteStmt;
  std::map<QByteArray, StmtPtr> updates;  // by modified-field mask
  std::map<QString, StmtPtr> searches;    // by search condition
  // The statement standing on the current row when it is not the scan (a search or the
  // row-id lookup), so reading a found record costs no second query.
  sqlite3_stmt *rowSrc = nullptr;
  std::int64_t rowSrcId = -1;
  bool sortChecked = false;
  bool scanSorts = false;  // the scan precomputes its rows, so writes must drop it
  bool scanLive = false;   // scan stands on ids.back()
  bool scanFresh = false;  // and that row was not written since

  std::vector<std::int64_t> ids;
  bool complete = false;
  int pos = -1;

  bool dirty = true;
  std::int64_t anchorRowid = -1;
  bool anchorValid = false;  // the anchor row is known to be in the set and current
  int anchorPos = 0;

  bool eof = true;
  bool bof = true;
  std::optional<int> count;

  std::vector<Value> buf;
  std::vector<char> modified;
  std::int64_t editRowid = -1;

  void build();
  void dropStatements();
  Value rangeValue() const;
  std::vector<Value> whereParams() const;
  int bindWhere(sqlite3_stmt *s) const;  // returns the next free parameter index
  void ensureScan();
  void resetScan();
  void releaseRowSrc();
  sqlite3_stmt *ownStatement(StmtPtr &slot, const std::function<QString()> &sql);
  void resetLookup();
  bool stepScan();
  void invalidate(std::int64_t rowid, bool valid, int fallbackPos);
  void sync();
  std::int64_t currentRowid();
  bool readableFromScan() const {
    return !dirty && scanLive && scanFresh && pos == static_cast<int>(ids.size()) - 1;
  }
  Value read(int col);
  bool lookupRow(std::int64_t rowid);
  void changedElsewhere();
  bool inSet(std::int64_t rowid, const std::vector<Value> &values);
  std::optional<std::int64_t> searchOne(const QString &extraWhere, const std::vector<Value> &extraParams);
  sqlite3_stmt *updateStatement(const std::vector<char> &mask);
  void positionOn(std::int64_t rowid);
};

}  // namespace storage
