// The cursor machinery behind Table; not for use outside the layer.
//
// The cursor knows its record by row id and by the record's key in the current index
// (read lazily), never by a list of rows: the neighbours of a record are found by seeking
// in the index from its key and row id ("keyset"), with the master range and the filter in
// the condition, and its position is counted only when asked for. A seek walks one ordered
// statement forward or backward, so next() costs one sqlite3_step and the fields of the
// row come straight from the statement. No statement stays open while the program waits
// for the user: they are reset when control returns to the event loop, so other writers
// are never blocked by a list on the screen.
//
// A position, once asked for, is not counted again: the first need reads the row ids of the
// whole set in order into an OrderIndex, which then answers positions and the record at a
// position. The layer's own writes keep it in step (a deleted row leaves it, a new or moved
// row is placed again by one seek when next needed); a new filter, index or master range, a
// write it cannot follow, or another connection's change to the file (PRAGMA data_version)
// drops it.
#pragma once

#include "platform/storage/filter.h"
#include "platform/storage/order_index.h"
#include "platform/storage/storage_internal.h"
#include "platform/storage/table.h"

#include <functional>
#include <map>
#include <optional>

namespace storage {

struct Table::Impl {
  explicit Impl(Table *table) : q(table) {}

  // One ordered run of the index relative to a record (the origin): rows whose first
  // `equal` key fields equal the origin's and whose next field (or row id) lies beyond
  // it. A seek goes through such runs in order.
  // Tuple ranges compare the whole key and the row id at once, as one index range.
  enum class Range { All, RowidAfter, RowidBefore, After, NotNull, Before, IsNull, TupleAfter, TupleBefore };
  struct Segment {
    int equal = 0;
    Range range = Range::All;
  };
  // What a re-read leaves in eof/bof: unchanged, both "empty", or "at the start".
  enum class Flags { Keep, Empty, Start };
  enum class Pending { None, First, Check };

  Table *q;
  Database::Impl *db = nullptr;
  std::shared_ptr<const TableSchema> schema;
  const IndexSchema *index = nullptr;
  int linkCol = -1;  // detail field compared with the master's field
  QString masterField;
  std::vector<int> keyCols;  // field indexes of the current index's columns

  CompiledFilter filterForScan;
  CompiledFilter filterForCount;
  QString where;      // range and filter, for counts and searches ("" or " WHERE ...")
  QString scanWhere;  // same, with the filter's columns kept off the indexes
  QString order;      // " ORDER BY ..., rowid"
  QString orderDesc;  // the same, backwards
  QString columns;    // "rowid"-less column list for SELECT and INSERT
  // A seek selects the fields read so far, not every field: each selected text is copied
  // out of the page at every step. A field first read on a seek's row is read by row id,
  // and the seeks select it from then on; a key they do not select is read by row id.
  std::vector<char> seekWanted;  // by field
  std::vector<int> seekColumn;   // by field: its column in a seek's row, or -1
  QString seekColumns;

  std::map<int, StmtPtr> seeks;   // by direction, equal count and range
  std::map<int, StmtPtr> counts;  // by equal count and range
  StmtPtr offsetStmt[2];          // the n-th row from the start / from the end
  StmtPtr lookupStmt;
  StmtPtr countStmt;
  StmtPtr inSetStmt;
  StmtPtr insertStmt;
  StmtPtr deleteStmt;
  std::map<QByteArray, StmtPtr> updates;      // by modified-field mask
  std::map<QString, StmtPtr> searches;        // by search condition
  std::map<QByteArray, StmtPtr> keySearches;  // by which key values read as empty
  std::map<QByteArray, StmtPtr> keyRowIds;    // the same, reading the row id alone
  std::map<std::vector<int>, StmtPtr> rowReads;  // by the fields read, in their order
  std::map<QByteArray, StmtPtr> additions;    // by added-field mask
  // The last addition's fields, their mask, statement and parameter places, kept for the next.
  std::vector<int> additionFields;
  std::vector<char> additionMask;
  sqlite3_stmt *addition = nullptr;
  std::vector<int> additionPlaces;
  mutable int masterCol = -1;  // the master's field of the range, as last found

  // The current record.
  bool has = false;
  std::int64_t rowid = -1;
  std::vector<Value> key;  // its index key, valid when keyKnown
  bool keyKnown = false;
  std::optional<int> pos;  // 0-based, when known
  bool eof = true;
  bool bof = true;
  std::optional<int> count;

  // Positions without counting (see above).
  std::optional<OrderIndex> positions;
  Value positionsRange;                // the master range it was read for
  std::int64_t positionsVersion = 0;   // the file's data_version then
  std::vector<std::int64_t> unplaced;  // written rows to take out and place again
  StmtPtr idsStmt;
  StmtPtr versionStmt;
  // Set when the record must be found again before use (opening, a new filter or range,
  // a write by anyone).
  Pending pending = Pending::First;
  Flags pendingFlags = Flags::Start;
  bool keyMayChange = true;  // for a pending check

  // The statement standing on the current record, if any; a seek continues from it.
  sqlite3_stmt *live = nullptr;
  int liveDir = 0;  // +1 or -1 for a seek, 0 for a single-row statement
  // A record's place in the order, where a seek or a count starts.
  struct Origin {
    std::vector<Value> key;
    std::int64_t rowid = -1;
  };
  std::vector<Segment> segments;  // of the seek under way
  std::size_t segment = 0;
  int seekDir = 1;
  Origin seekOrigin;

  std::vector<Value> buf;
  std::vector<char> modified;
  std::int64_t editRowid = -1;

  void build();
  void dropStatements();
  Value rangeValue() const;
  // Returns the next free parameter index; a given master key stands for the master's.
  int bindWhere(sqlite3_stmt *s, const Value *masterKey = nullptr) const;
  int masterColumn(const Table &master) const;
  void bindRange(sqlite3_stmt *s, int at) const;
  sqlite3_stmt *ownStatement(StmtPtr &slot, const std::function<QString()> &sql);
  sqlite3_stmt *updateStatement(const std::vector<char> &mask);
  // The key condition of findKey on the values (which read as empty decides its shape).
  QString keyCondition(const std::vector<Value> &params) const;
  std::vector<Value> keyParams(const QVariantList &values, QByteArray *shape) const;

  // Statements.
  void releaseLive();
  void goLive(sqlite3_stmt *s, int dir);
  int liveColumn(int col) const;  // the field's column in the live statement, or -1
  void chooseSeekColumns();
  QString segmentCondition(const Segment &seg) const;
  int bindSegment(sqlite3_stmt *s, int next, const Segment &seg, const Origin &o) const;
  std::vector<Segment> segmentsFrom(int dir, const Origin &o) const;
  sqlite3_stmt *seekStatement(int dir, const Segment &seg);
  bool startSeek(int dir, const Origin *from);  // null: from either end
  bool seekStep();
  void standOn(sqlite3_stmt *s);

  // The current record.
  void resolve();
  void applyFlags(Flags f);
  bool ensureKey();
  void readKey();
  Origin currentOrigin();
  sqlite3_stmt *lookupStatement();
  bool lookupRow(std::int64_t id);
  Value read(int col);
  bool step(int dir);
  bool positionAt(int p);
  int countBefore();
  std::int64_t dataVersion();
  OrderIndex *positionIndex();  // null when the set cannot be read
  void dropPositions();
  void placeAgain(std::int64_t id);  // after a write of this row
  void placeUnplaced();
  std::optional<int> rankOfCurrent();
  void moveFirst();
  void moveAfterGone(const Origin &was);
  void markPending(Pending p, Flags f);
  // updated: the fields an update wrote (null for any other write), so that a count and
  // a position that the update cannot have changed are kept; row: the one row written,
  // when it was one (removed: deleted).
  void changedElsewhere(const std::vector<char> *updated = nullptr, const RowWrite &row = {});
  void beforeWrite();
  bool inSet(std::int64_t id);
  bool inSet(std::int64_t id, const std::vector<Value> &values);
  // The first record in the current order that also meets the condition (made only when the
  // slot has no statement yet).
  std::optional<std::int64_t> searchOne(StmtPtr &slot, const std::function<QString()> &condition,
                                        const std::vector<Value> &extraParams);
  std::optional<std::int64_t> searchOne(const QString &condition, const std::vector<Value> &extraParams);
  void foundBySearch();  // the search statement stands on the found record
};

}  // namespace storage
