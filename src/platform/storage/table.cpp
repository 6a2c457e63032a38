/*
 * Drives a cursor over one stored table through SQLite: records come in the order of a chosen
 * index with rowid last, narrowed by a filter and by a master table's current key, and the cursor
 * edits, inserts and deletes them. build turns those settings into WHERE and ORDER BY text, from
 * which statements are prepared lazily and cached; moves run keyset seeks from the current
 * record's key and row id, and the statement standing on a row stays live so its fields read
 * without another query. Record numbers come from an index of row ids in set order, read on first
 * need and patched after this connection's own writes, and the count is cached beside it. Writes
 * that can move or remove the current record mark it pending, and resolve finds it, or the record
 * that took its place, at the next use. Every write calls tableWriting first, then tableWritten
 * and announceWrite, so other components open on the same table pin their records and read again.
 */
#include "platform/storage/table.h"

#include "platform/storage/collation.h"
#include "platform/storage/table_impl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace storage {
namespace {

QString joinColumns(const TableSchema &s) {
  // Fields in stored order: every statement that reads whole records selects rowid and then these,
  // so field i is column i + 1 (see read, readKey and liveColumn).
  QStringList cols;
  cols.reserve(static_cast<qsizetype>(s.fields.size()));
  for (const FieldInfo &f : s.fields) cols.append(quoteIdentifier(f.name));
  return cols.join(QLatin1String(", "));
}

std::vector<FilterColumn> filterColumns(const TableSchema &s, const Database::Impl &db) {
  std::vector<FilterColumn> cols;
  // Each field with its name, type and value form, as the filter compiler takes them; the same
  // list serves the table's own filter, checkFilter and assignField.
  for (const FieldInfo &f : s.fields) cols.push_back({f.name, f.type, db.valueForm(s.name, f.name)});
  return cols;
}

// The value a field reads as when it is empty: "", 0 or false.
bool readsEmpty(const Value &v) {
  // A NULL value, empty text, integer 0 and floating 0 read as empty; a byte array reaches the
  // last line and never does, even when it holds no bytes.
  if (isNullValue(v)) return true;
  if (auto s = std::get_if<QString>(&v)) return s->isEmpty();
  if (auto i = std::get_if<std::int64_t>(&v)) return *i == 0;
  if (auto d = std::get_if<double>(&v)) return *d == 0;
  return false;
}

bool sameValue(const Value &a, const Value &b) {
  // Texts are the same when the Hungarian collation calls them equal, and a text is never the same
  // as a number. Anything else compares by ==, and two NULLs never count as the same, so inSet
  // asks the database about an empty link value.
  if (auto sa = std::get_if<QString>(&a)) {
    auto sb = std::get_if<QString>(&b);
    return sb && compareHungarian(*sa, *sb) == 0;
  }
  return a == b && !isNullValue(a);
}

Value toFieldValue(const QVariant &v, FieldType type) {
  // Turns a search value into the field's type. Text given for a number field is parsed; text that
  // does not parse is kept as text. An integer or boolean field truncates toward zero: text that
  // parses to 12.7 gives 12, where storedValue would round to 13.
  if (v.isNull()) return std::monostate{};
  switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
      return v.toString();
    case FieldType::Integer:
    case FieldType::Boolean: {
      if (v.typeId() == QMetaType::QString) {
        double d = 0;
        if (!parseFloat(v.toString(), &d)) return v.toString();
        return static_cast<std::int64_t>(d);
      }
      return static_cast<std::int64_t>(v.toLongLong());
    }
    case FieldType::Float: {
      if (v.typeId() == QMetaType::QString) {
        double d = 0;
        if (!parseFloat(v.toString(), &d)) return v.toString();
        return d;
      }
      return v.toDouble();
    }
    case FieldType::Picture:
      return v.toByteArray();
  }
  return std::monostate{};
}

// "f" = ?, also matching an empty (NULL) field when the value reads as empty.
QString equalsCondition(const QString &col, const Value &v) {
  // For 0 in an integer field: ("f" = ? OR "f" IS NULL), since NULL and 0 both read as empty; for
  // 5 only "f" = ?. Either way the text holds one parameter mark, bound once.
  const QString q = quoteIdentifier(col);
  if (readsEmpty(v)) return QStringLiteral("(%1 = ? OR %1 IS NULL)").arg(q);
  return QStringLiteral("%1 = ?").arg(q);
}

// A value as the field's type stores it, so that no text lands in a number field.
Value storedValue(const FieldInfo &f, const Value &v) {
  // Throws FieldConversionError naming the field, so a bad value never reaches the buffer; the
  // Value return type only lets it stand in a return statement.
  auto fail = [&](const QString &text) -> Value {
    throw FieldConversionError(QStringLiteral("'%1' nem érvényes érték (%2 mező)").arg(text, f.name), f.name);
  };
  // For a number field, blank or all-space text stores NULL; for a Boolean field "true" or "FALSE"
  // store 1 or 0, and 2.5 stores 1; text that parses to 2.6 stores 3 in an integer field and 2.6
  // in a float field; unparsable text or a byte array throws. A number given to a text field
  // stores as its text.
  switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo:
      if (auto i = std::get_if<std::int64_t>(&v)) return QString::number(*i);
      if (auto d = std::get_if<double>(&v)) return formatFloat(*d);
      return v;
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::Float:
      if (auto s = std::get_if<QString>(&v)) {
        if (s->trimmed().isEmpty()) return std::monostate{};
        double d = 0;
        if (f.type == FieldType::Boolean) {
          if (s->trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return std::int64_t{1};
          if (s->trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return std::int64_t{0};
        }
        if (!parseFloat(*s, &d)) return fail(*s);
        if (f.type == FieldType::Float) return d;
        return static_cast<std::int64_t>(std::nearbyint(d));
      }
      if (std::holds_alternative<QByteArray>(v)) return fail(QStringLiteral("<bináris>"));
      if (f.type == FieldType::Boolean) {
        if (auto d = std::get_if<double>(&v)) return std::int64_t{*d != 0};
        if (auto i = std::get_if<std::int64_t>(&v)) return std::int64_t{*i != 0};
      }
      return v;
    case FieldType::Picture:
      return v;
  }
  return v;
}

QString appendCondition(const QString &where, const QString &cond) {
  // The where strings begin with " WHERE " or are empty: with none, the condition opens a clause;
  // otherwise it is joined by AND.
  return where.isEmpty() ? QStringLiteral(" WHERE ") + cond : where + QStringLiteral(" AND ") + cond;
}

}  // namespace

// ---- Impl ----

void Table::Impl::dropStatements() {
  // releaseLive comes first: live points into one of the slots below, and it may read the current
  // record's key through lookupStmt, which must still exist then. Resetting each slot finalizes
  // its statement.
  releaseLive();
  seeks.clear();
  counts.clear();
  offsetStmt[0].reset();
  offsetStmt[1].reset();
  lookupStmt.reset();
  countStmt.reset();
  inSetStmt.reset();
  insertStmt.reset();
  deleteStmt.reset();
  updates.clear();
  searches.clear();
  keySearches.clear();
  keyRowIds.clear();
  rowReads.clear();
  additions.clear();
  // addition points into additions, just cleared, so it goes too; the next addToFields makes its
  // statement again.
  addition = nullptr;
  additionMask.clear();
  additionFields.clear();
  idsStmt.reset();
  versionStmt.reset();
}

sqlite3_stmt *Table::Impl::ownStatement(StmtPtr &slot, const std::function<QString()> &sql) {
  // The text is built only when the slot is empty: each statement is prepared once and kept until
  // dropStatements.
  if (!slot) slot = db->prepare(sql());
  return slot.get();
}

sqlite3_stmt *Table::Impl::updateStatement(const std::vector<char> &mask) {
  // Cached by the mask of written fields as bytes. For mask 0,1,0,1 over fields a, b, c, d the
  // text is UPDATE t SET "b" = ?, "d" = ? WHERE rowid = ?, and post binds its values in field
  // order, then the row id.
  const QByteArray k(mask.data(), static_cast<qsizetype>(mask.size()));
  auto it = updates.find(k);
  if (it != updates.end()) return it->second.get();
  QStringList sets;
  for (std::size_t i = 0; i < mask.size(); ++i)
    if (mask[i]) sets.append(QStringLiteral("%1 = ?").arg(quoteIdentifier(schema->fields[i].name)));
  StmtPtr stmt = db->prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                 .arg(schema->qualified, sets.join(QLatin1String(", "))));
  sqlite3_stmt *raw = stmt.get();
  updates.emplace(k, std::move(stmt));
  return raw;
}

void Table::Impl::build() {
  // Everything that depends on the index, the filter or the master link is made anew, and the old
  // statements go first.
  dropStatements();
  linkCol = -1;
  masterField.clear();
  // A link needs a master, non-blank master fields and an index: the index's first column is
  // compared with the first master field name, and only that one pair links. With masterFields_
  // "Kod; Nev" the master field is "Kod".
  if (q->master_ && !q->masterFields_.trimmed().isEmpty()) {
    if (!index)
      throw StorageError(QStringLiteral("A(z) %1 tábla főtábla-kapcsolatához index kell.").arg(schema->name));
    linkCol = schema->fieldIndex(index->columns.value(0));
    masterField = q->masterFields_.split(QLatin1Char(';')).value(0).trimmed();
  }
  QStringList conds, scanConds;
  if (linkCol >= 0) {
    const QString c = QStringLiteral("%1 = ?").arg(quoteIdentifier(schema->fields[linkCol].name));
    conds.append(c);
    scanConds.append(c);
  }
  filterForScan = {};
  filterForCount = {};
  // The filter is compiled twice from the same text: filterForScan goes into scanWhere, used by
  // seeks, offset queries, the row-id list and readRows; filterForCount goes into where, used by
  // counts, inSet and searches. Both bind the same values in the same order (bindWhere).
  if (q->filtered_ && !q->filterText_.trimmed().isEmpty()) {
    filterForScan = compileFilter(q->filterText_, filterColumns(*schema, *db), true);
    filterForCount = compileFilter(q->filterText_, filterColumns(*schema, *db), false);
    conds.append(filterForCount.sql);
    scanConds.append(filterForScan.sql);
  }
  where = conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QLatin1String(" AND "));
  scanWhere =
      scanConds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + scanConds.join(QLatin1String(" AND "));
  QStringList orderCols, descCols;
  keyCols.clear();
  if (index) {
    for (const QString &c : index->columns) {
      orderCols.append(quoteIdentifier(c));
      descCols.append(quoteIdentifier(c) + QStringLiteral(" DESC"));
      keyCols.push_back(schema->fieldIndex(c));
    }
  }
  // rowid ends every order, so no two rows tie: an origin of key plus row id names one place, and
  // a seek from it neither skips nor repeats a row.
  orderCols.append(QStringLiteral("rowid"));
  descCols.append(QStringLiteral("rowid DESC"));
  order = QStringLiteral(" ORDER BY ") + orderCols.join(QLatin1String(", "));
  orderDesc = QStringLiteral(" ORDER BY ") + descCols.join(QLatin1String(", "));
  columns = joinColumns(*schema);
  // No field is wanted yet: seeks select only rowid and NULL until read finds a field they lack.
  seekWanted.assign(schema->fields.size(), 0);
  chooseSeekColumns();
  keyKnown = false;
  dropPositions();
}

// Only while no seek statement is live: the seeks are made again with the wanted fields.
void Table::Impl::chooseSeekColumns() {
  // Seek statements already made list the old columns, so they are dropped.
  seeks.clear();
  seekColumn.assign(schema->fields.size(), -1);
  QStringList cols;
  for (std::size_t i = 0; i < schema->fields.size(); ++i) {
    if (!seekWanted[i]) continue;
    cols.append(quoteIdentifier(schema->fields[i].name));
    // Column 0 of a seek is rowid, so a wanted field's column is its place in the list plus one:
    // with fields 2 and 5 wanted, seekColumn[2] is 1 and seekColumn[5] is 2; the rest stay -1.
    seekColumn[i] = static_cast<int>(cols.size());
  }
  seekColumns = cols.isEmpty() ? QStringLiteral("NULL") : cols.join(QLatin1String(", "));
}

int Table::Impl::liveColumn(int col) const {
  // A statement live with direction 0 (lookup, offset or search) selects every field after rowid,
  // so field col is column col + 1; a seek has only the wanted ones, and -1 means it cannot give
  // the field.
  if (liveDir == 0) return col + 1;
  return seekColumn[static_cast<std::size_t>(col)];
}

// The master's field of the range; the one found last time is checked, not looked up, since
// it is needed at every move of the master.
int Table::Impl::masterColumn(const Table &m) const {
  // masterCol is a cache: reused while the master's field at that number still bears the name,
  // exactly or ignoring case, else looked up again; a master without the field throws.
  const int known = masterCol;
  if (known < 0 || known >= m.fieldCount() ||
      (m.fieldInfo(known).name != masterField &&
       m.fieldInfo(known).name.compare(masterField, Qt::CaseInsensitive) != 0))
    masterCol = m.fieldIndex(masterField);
  if (masterCol < 0)
    throw StorageError(
        QStringLiteral("A(z) %1 főtáblában nincs %2 nevű mező.").arg(m.tableName(), masterField));
  return masterCol;
}

Value Table::Impl::rangeValue() const {
  // No master, or one not open, gives an empty value; otherwise the master's current value of the
  // linked field, taken from its edit buffer while it is being edited or inserted.
  Table *m = q->master_.data();
  if (!m || !m->isActive()) return std::monostate{};
  return m->currentValue(masterColumn(*m));
}

// The master's key as it is stored is bound straight from the statement standing on its
// record, without making a text of it and back for every move of the master.
void Table::Impl::bindRange(sqlite3_stmt *s, int at) const {
  Table *m = q->master_.data();
  // Only a master browsing on a row gives the value straight from its statement; md.resolve()
  // first settles its pending record. A master seek that does not select the field gives -1, and
  // rangeValue then reads it, which makes the master's later seeks select it (see read).
  if (m && m->isActive() && m->state() == DataSetState::Browse) {
    const int col = masterColumn(*m);
    Impl &md = m->impl();
    md.resolve();
    const int masterAt = md.live ? md.liveColumn(col) : -1;
    if (md.has && masterAt >= 0) {
      if (sqlite3_bind_value(s, at, sqlite3_column_value(md.live, masterAt)) != SQLITE_OK)
        throw StorageError(QStringLiteral("Adatbázis hiba (paraméter): %1").arg(q->tableName_));
      return;
    }
  }
  bindValue(s, at, rangeValue());
}

int Table::Impl::bindWhere(sqlite3_stmt *s, const Value *masterKey) const {
  // Parameters are bound in the order the WHERE text has them: the link value first, then the
  // filter's values; the result is the next free parameter, where callers bind their own. A given
  // masterKey stands in for the master's current value (readRows).
  int i = 1;
  if (linkCol >= 0) {
    if (masterKey)
      bindValue(s, i++, *masterKey);
    else
      bindRange(s, i++);
  }
  // The scan's filter has the same literals in the same order as the count filter.
  for (const Value &v : filterForCount.params) bindValue(s, i++, v);
  return i;
}

// ---- statements ----

void Table::Impl::releaseLive() {
  if (!live) return;
  // The key is read while the row is at hand; later it could only be looked up again.
  bool keyByRowid = false;
  // The key is read from the statement when each key field is among its columns; if a seek lacks
  // one, the key is read by row id after the reset, through the lookup statement.
  if (has && !keyKnown) {
    key.clear();
    for (int c : keyCols) {
      const int at = liveColumn(c);
      if (at < 0) {
        keyByRowid = true;
        break;
      }
      key.push_back(columnValue(live, at));
    }
    keyKnown = !keyByRowid;
  }
  sqlite3_reset(live);
  live = nullptr;
  liveDir = 0;
  segments.clear();
  if (keyByRowid) readKey();
}

// Every field of one record, by its row id.
sqlite3_stmt *Table::Impl::lookupStatement() {
  return ownStatement(lookupStmt, [&] {
    return QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = ?").arg(columns, schema->qualified);
  });
}

// The current record's key by its row id, leaving no statement live.
void Table::Impl::readKey() {
  // StmtUse resets the statement on return, so the key is read and no statement is left live.
  sqlite3_stmt *s = lookupStatement();
  StmtUse use(s);
  sqlite3_bind_int64(s, 1, rowid);
  const int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW) {
    // A row no longer there (SQLITE_DONE) leaves the key unknown without an error; any other
    // failure throws.
    if (rc != SQLITE_DONE) db->fail(QStringLiteral("%1 tábla olvasása").arg(schema->name));
    return;
  }
  key.clear();
  for (int c : keyCols) key.push_back(columnValue(s, c + 1));
  keyKnown = true;
}

void Table::Impl::goLive(sqlite3_stmt *s, int dir) {
  // live points into a cached slot, not an owned statement; goLive records it and its direction,
  // and readStarted arranges its reset once control returns to the event loop.
  live = s;
  liveDir = dir;
  db->readStarted();
}

QString Table::Impl::segmentCondition(const Segment &seg) const {
  QStringList c;
  // Equal columns use IS so that an empty key field matches the NULL stored in its run. For index
  // (a, b), forward from key (5, NULL) and row id 9: run {2, RowidAfter} gives "a" IS ? AND "b" IS
  // ? AND rowid > ?, run {1, NotNull} "a" IS ? AND "b" IS NOT NULL, run {0, After} "a" > ?.
  for (int i = 0; i < seg.equal; ++i)
    c.append(QStringLiteral("%1 IS ?").arg(quoteIdentifier(index->columns[i])));
  // next is the column right after the equal ones; it is empty only when every key column is
  // equal, where segmentsFrom asks only for rowid ranges.
  const QString next =
      seg.equal < static_cast<int>(keyCols.size()) ? quoteIdentifier(index->columns[seg.equal]) : QString();
  switch (seg.range) {
    case Range::All:
      break;
    case Range::RowidAfter:
      c.append(QStringLiteral("rowid > ?"));
      break;
    case Range::RowidBefore:
      c.append(QStringLiteral("rowid < ?"));
      break;
    case Range::After:
      c.append(next + QStringLiteral(" > ?"));
      break;
    case Range::NotNull:
      c.append(next + QStringLiteral(" IS NOT NULL"));
      break;
    case Range::Before:
      c.append(next + QStringLiteral(" < ?"));
      break;
    case Range::IsNull:
      c.append(next + QStringLiteral(" IS NULL"));
      break;
    case Range::TupleAfter:
    // One row-value comparison over every index column and rowid, as ("a", "b", rowid) > (?, ?,
    // ?). It never holds where a compared column is NULL, which segmentsFrom allows for.
    case Range::TupleBefore: {
      QStringList cols, marks;
      for (const QString &col : index->columns) {
        cols.append(quoteIdentifier(col));
        marks.append(QStringLiteral("?"));
      }
      cols.append(QStringLiteral("rowid"));
      marks.append(QStringLiteral("?"));
      c.append(QStringLiteral("(%1) %2 (%3)")
                   .arg(cols.join(QLatin1String(", ")),
                        seg.range == Range::TupleAfter ? QStringLiteral(">") : QStringLiteral("<"),
                        marks.join(QLatin1String(", "))));
      break;
    }
  }
  return c.join(QLatin1String(" AND "));
}

int Table::Impl::bindSegment(sqlite3_stmt *s, int next, const Segment &seg, const Origin &o) const {
  // Binds in the order segmentCondition wrote the marks: the equal key values, then the range's
  // own: the whole key and the row id for a tuple, the row id alone for a rowid range, the next
  // key field for After or Before; NotNull, IsNull and All bind nothing.
  for (int i = 0; i < seg.equal; ++i) bindValue(s, next++, o.key[static_cast<std::size_t>(i)]);
  if (seg.range == Range::TupleAfter || seg.range == Range::TupleBefore) {
    for (const Value &v : o.key) bindValue(s, next++, v);
    sqlite3_bind_int64(s, next++, o.rowid);
  } else if (seg.range == Range::RowidAfter || seg.range == Range::RowidBefore)
    sqlite3_bind_int64(s, next++, o.rowid);
  else if (seg.range == Range::After || seg.range == Range::Before)
    bindValue(s, next++, o.key[static_cast<std::size_t>(seg.equal)]);
  return next;
}

// The runs after (dir > 0) or before the origin, nearest first. An empty field sorts
// before every value, so it needs runs of its own.
std::vector<Table::Impl::Segment> Table::Impl::segmentsFrom(int dir, const Origin &o) const {
  std::vector<Segment> out;
  const int m = static_cast<int>(keyCols.size());
  // With no empty field in the origin's key, a row-value comparison is one range: it
  // leaves out exactly the rows whose deciding field is empty, which sort before the
  // origin. Going forward those are not wanted; going back, with one key field, they
  // follow as a run of their own.
  const bool anyEmpty =
      std::any_of(o.key.begin(), o.key.end(), [](const Value &v) { return isNullValue(v); });
  if (m > 0 && !anyEmpty && (dir > 0 || m == 1)) {
    out.push_back({0, dir > 0 ? Range::TupleAfter : Range::TupleBefore});
    if (dir < 0) out.push_back({0, Range::IsNull});
    return out;
  }
  // With an empty key field, or backward over several key fields, one run per level, nearest
  // first. Forward from key (5, "x"), row id 9, on index (a, b): same key with rowid > 9, then a =
  // 5 with b > "x", then a > 5. Backward: rowid < 9, then b < "x" and b IS NULL with a IS 5, then
  // a < 5 and a IS NULL.
  out.push_back({m, dir > 0 ? Range::RowidAfter : Range::RowidBefore});
  for (int j = m - 1; j >= 0; --j) {
    const bool empty = isNullValue(o.key[static_cast<std::size_t>(j)]);
    if (dir > 0) {
      out.push_back({j, empty ? Range::NotNull : Range::After});
    } else if (!empty) {
      out.push_back({j, Range::Before});
      out.push_back({j, Range::IsNull});
    }
  }
  return out;
}

sqlite3_stmt *Table::Impl::seekStatement(int dir, const Segment &seg) {
  // Each seek statement is cached by direction, equal count and range kind: bit 12 marks forward,
  // bits 4 and up hold the equal count, the low bits the range; forward with two equal columns
  // gives 4096 + 32 + the range's value.
  const int k = (dir > 0 ? 1 << 12 : 0) | seg.equal << 4 | static_cast<int>(seg.range);
  StmtPtr &slot = seeks[k];
  return ownStatement(slot, [&] {
    const QString cond = segmentCondition(seg);
    return QStringLiteral("SELECT rowid, %1 FROM %2%3%4")
        .arg(seekColumns, schema->qualified, cond.isEmpty() ? scanWhere : appendCondition(scanWhere, cond),
             dir > 0 ? order : orderDesc);
  });
}

// Starts a seek from the origin (or from either end of the set) and stands on its first
// row; false when there is none.
bool Table::Impl::startSeek(int dir, const Origin *from) {
  releaseLive();
  if (from) seekOrigin = *from;
  // From an origin the seek runs the segments of segmentsFrom; with none it is one unbounded run,
  // from the first record forward or the last backward. The origin is copied to seekOrigin, since
  // each later run binds it again.
  segments = from ? segmentsFrom(dir, seekOrigin) : std::vector<Segment>{{0, Range::All}};
  segment = 0;
  seekDir = dir;
  return seekStep();
}

// The seek's next row; false when its runs are all used up (the cursor stays where it
// was).
bool Table::Impl::seekStep() {
  for (;;) {
    // A new run: its statement is bound with the set's parameters, then the run's, and goes live;
    // later steps only step it.
    if (!live) {
      if (segment >= segments.size()) {
        segments.clear();
        return false;
      }
      const Segment &seg = segments[segment];
      sqlite3_stmt *s = seekStatement(seekDir, seg);
      bindSegment(s, bindWhere(s), seg, seekOrigin);
      goLive(s, seekDir);
    }
    const int rc = sqlite3_step(live);
    if (rc == SQLITE_ROW) {
      standOn(live);
      return true;
    }
    // The run is spent: its statement is reset and the next run taken. A failure clears the runs
    // and throws, leaving nothing live.
    sqlite3_stmt *done = live;
    live = nullptr;
    liveDir = 0;
    sqlite3_reset(done);
    if (rc != SQLITE_DONE) {
      segments.clear();
      db->fail(QStringLiteral("%1 tábla olvasása").arg(schema->name));
    }
    ++segment;
  }
}

void Table::Impl::standOn(sqlite3_stmt *s) {
  has = true;
  rowid = sqlite3_column_int64(s, 0);
  keyKnown = false;
}

// ---- the current record ----

void Table::Impl::applyFlags(Flags f) {
  // Keep touches the flags only when there is no record; Empty sets both to whether there is none;
  // Start marks the beginning, and eof only for an empty set.
  switch (f) {
    case Flags::Keep:
      if (!has) eof = bof = true;
      break;
    case Flags::Empty:
      eof = bof = !has;
      break;
    case Flags::Start:
      bof = true;
      eof = !has;
      break;
  }
}

void Table::Impl::markPending(Pending p, Flags f) {
  // The record is left for the first one: its key need not be read before letting go.
  if (p == Pending::First) {
    has = false;
    rowid = -1;
  }
  // Otherwise releaseLive reads the key while the row is at hand, so resolve can find the record's
  // place later. The position is forgotten: it may have changed.
  releaseLive();
  pos.reset();
  pending = p;
  pendingFlags = f;
}

// Finds the current record again after a write or a new set: the same record when it is
// still in the set, else the one that took its place.
void Table::Impl::resolve() {
  if (pending == Pending::None) return;
  const Pending p = pending;
  const Flags f = pendingFlags;
  pending = Pending::None;
  // First seeks the first record. Check keeps a record still in the set (its key read again when
  // the write touched index fields), else moves to the record after its old place, or to the first
  // when that place is unknown.
  if (p == Pending::First || !has) {
    moveFirst();
    applyFlags(p == Pending::First ? f : Flags::Start);
    return;
  }
  releaseLive();
  if (inSet(rowid)) {
    if (keyMayChange) keyKnown = false;
  } else if (keyKnown) {
    moveAfterGone({key, rowid});
  } else {
    moveFirst();
  }
  applyFlags(f);
}

bool Table::Impl::lookupRow(std::int64_t id) {
  // Makes the lookup statement live on the row without touching has or rowid; false when no row
  // has that id.
  sqlite3_stmt *s = lookupStatement();
  releaseLive();
  sqlite3_bind_int64(s, 1, id);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    goLive(s, 0);
    return true;
  }
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) db->fail(QStringLiteral("%1 tábla olvasása").arg(schema->name));
  return false;
}

// Reads the current record's key, from the statement standing on it or by its row id.
bool Table::Impl::ensureKey() {
  if (!has) return false;
  if (keyKnown) return true;
  // The key comes from the live statement only if it selects every key field; a seek selects only
  // wanted fields, so one may be missing.
  const bool keyAtHand =
      live && std::all_of(keyCols.begin(), keyCols.end(), [&](int c) { return liveColumn(c) >= 0; });
  if (!keyAtHand) {
    readKey();
    return keyKnown;
  }
  key.clear();
  for (int c : keyCols) key.push_back(columnValue(live, liveColumn(c)));
  keyKnown = true;
  return true;
}

Table::Impl::Origin Table::Impl::currentOrigin() {
  ensureKey();
  return {key, rowid};
}

// Returns the field of the current record, from the live statement when it has it. Otherwise the
// row is looked up by row id, and if a seek was live the field is marked wanted so later seeks
// select it: a grid reading field 3 on each row pays one lookup, and the rows after carry it.
Value Table::Impl::read(int col) {
  resolve();
  if (!has) return std::monostate{};
  if (live) {
    const int at = liveColumn(col);
    if (at >= 0) return columnValue(live, at);
  }
  const bool learn = live && liveDir != 0;
  if (!lookupRow(rowid)) return std::monostate{};
  if (learn) {
    seekWanted[static_cast<std::size_t>(col)] = 1;
    chooseSeekColumns();
  }
  return columnValue(live, col + 1);
}

// One record on in the direction; false (the cursor stays) at the end.
bool Table::Impl::step(int dir) {
  bool found;
  // Steps on in the same live seek when the direction is unchanged; otherwise a new seek starts
  // from the current key and row id, so a change of direction, or a move after a lookup or search,
  // costs one new statement.
  if (live && liveDir == dir && !segments.empty()) {
    found = seekStep();
  } else {
    if (!ensureKey()) return false;
    const Origin from = currentOrigin();
    found = startSeek(dir, &from);
  }
  if (found && pos) *pos += dir;
  return found;
}

void Table::Impl::moveFirst() {
  releaseLive();
  has = false;
  rowid = -1;
  // pos is 0 only when a first record exists; has and rowid were cleared, so an empty set leaves
  // no record.
  if (startSeek(1, nullptr)) pos = 0;
}

// Stands on the n-th record (0-based) in the current order, counted from the nearer end.
bool Table::Impl::positionAt(int p) {
  releaseLive();
  OrderIndex *index = positionIndex();
  const int n = index ? index->size() : q->recordCount();
  if (n == 0) {
    has = false;
    rowid = -1;
    pos.reset();
    return false;
  }
  // A position past either end is clamped: in a set of 10, 15 stands on 9 and -3 on 0.
  p = std::clamp(p, 0, n - 1);
  if (index) {
    has = true;
    rowid = index->at(p);
    keyKnown = false;
    pos = p;
    return true;
  }
  // Without the index, one OFFSET query counted from the nearer end: in a set of 1000, position
  // 900 reads the descending order with OFFSET 99. Each end has its own cached statement.
  const bool fromEnd = p > n / 2;
  StmtPtr &slot = offsetStmt[fromEnd ? 1 : 0];
  sqlite3_stmt *s = ownStatement(slot, [&] {
    return QStringLiteral("SELECT rowid, %1 FROM %2%3%4 LIMIT 1 OFFSET ?")
        .arg(columns, schema->qualified, scanWhere, fromEnd ? orderDesc : order);
  });
  sqlite3_bind_int64(s, bindWhere(s), fromEnd ? n - 1 - p : p);
  const int rc = sqlite3_step(s);
  // No row at the offset means the set holds fewer rows than n: the cursor goes to the first
  // record.
  if (rc != SQLITE_ROW) {
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) db->fail(QStringLiteral("%1 tábla olvasása").arg(schema->name));
    moveFirst();
    return has;
  }
  goLive(s, 0);
  standOn(s);
  pos = p;
  return true;
}

// Rows before the current one, counted run by run in the index.
int Table::Impl::countBefore() {
  // Counts each backward run from the current record with its own COUNT(*), cached per run like
  // the seeks; the sum is the record's 0-based position. The runs use where, the counting form of
  // the filter.
  if (!ensureKey()) return 0;
  const Origin at = currentOrigin();
  int total = 0;
  for (const Segment &seg : segmentsFrom(-1, at)) {
    const int k = seg.equal << 4 | static_cast<int>(seg.range);
    sqlite3_stmt *s = ownStatement(counts[k], [&] {
      return QStringLiteral("SELECT COUNT(*) FROM %1%2")
          .arg(schema->qualified, appendCondition(where, segmentCondition(seg)));
    });
    StmtUse use(s);
    bindSegment(s, bindWhere(s), seg, at);
    if (sqlite3_step(s) != SQLITE_ROW) db->fail(QStringLiteral("%1 tábla rekordszáma").arg(schema->name));
    total += static_cast<int>(sqlite3_column_int64(s, 0));
  }
  return total;
}

std::int64_t Table::Impl::dataVersion() {
  sqlite3_stmt *s = ownStatement(versionStmt, [&] {
    return QStringLiteral("PRAGMA %1.data_version").arg(quoteIdentifier(schema->schema));
  });
  StmtUse use(s);
  if (sqlite3_step(s) != SQLITE_ROW) db->fail(QStringLiteral("%1 tábla olvasása").arg(schema->name));
  return sqlite3_column_int64(s, 0);
}

void Table::Impl::dropPositions() {
  positions.reset();
  unplaced.clear();
}

// The row was written by this connection: it leaves the index at once when deleted, else it
// is taken out and placed again at the next need (it may have moved, joined or left the set).
void Table::Impl::placeAgain(std::int64_t id) {
  if (!positions) return;
  // Beyond a few, reading the set again is as cheap as placing each.
  constexpr std::size_t kMaxUnplaced = 64;
  if (unplaced.size() >= kMaxUnplaced) return dropPositions();
  // Placed at the next positionIndex call; until then the row keeps its old place in the index.
  unplaced.push_back(id);
}

// Each written row goes before the first row after it in the order that the index already
// holds, so rows written together are placed in any order.
void Table::Impl::placeUnplaced() {
  if (unplaced.empty()) return;
  // Each id once, in row-id order: a row written twice waits in the list twice.
  std::vector<std::int64_t> ids;
  ids.swap(unplaced);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  // Every unplaced row leaves the index first, so none of them serves as another's neighbour.
  for (std::int64_t id : ids) positions->erase(id);
  releaseLive();
  // The seeks below move has, rowid, key and pos; the cursor is put back afterwards.
  const bool hadRecord = has;
  const std::int64_t wasRowid = rowid;
  const std::vector<Value> wasKey = key;
  const bool wasKeyKnown = keyKnown;
  const std::optional<int> wasPos = pos;
  for (std::int64_t id : ids) {
    // A row no longer in the set, or gone, stays out of the index.
    if (!inSet(id) || !lookupRow(id)) continue;
    Origin at{{}, id};
    for (int c : keyCols) at.key.push_back(columnValue(live, liveColumn(c)));
    std::optional<std::int64_t> next;
    // Forward from the row's own key, the first row the index holds is its successor; with none,
    // next stays empty and insertBefore gets no neighbour.
    for (bool found = startSeek(1, &at); found; found = seekStep()) {
      if (positions->contains(rowid)) {
        next = rowid;
        break;
      }
    }
    releaseLive();
    positions->insertBefore(next, id);
  }
  has = hadRecord;
  rowid = wasRowid;
  key = wasKey;
  keyKnown = wasKeyKnown;
  pos = wasPos;
}

// The index of the current set, read on first need; null when it cannot be kept (a read
// error is raised as usual).
OrderIndex *Table::Impl::positionIndex() {
  // The index holds for one master value and one data version: another connection's commit or a
  // master move makes it stale.
  const Value range = linkCol >= 0 ? rangeValue() : Value{};
  if (positions) {
    if (dataVersion() != positionsVersion || !(range == positionsRange)) dropPositions();
  }
  if (!positions) {
    releaseLive();
    // The version is read before the row ids, so a commit between the two makes the index stale at
    // the next check.
    const std::int64_t version = dataVersion();
    sqlite3_stmt *s = ownStatement(idsStmt, [&] {
      return QStringLiteral("SELECT rowid FROM %1%2%3").arg(schema->qualified, scanWhere, order);
    });
    std::vector<std::int64_t> ids;
    {
      StmtUse use(s);
      bindWhere(s);
      int rc;
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(s, 0));
      if (rc != SQLITE_DONE) db->fail(QStringLiteral("%1 tábla olvasása").arg(schema->name));
    }
    positions.emplace(ids);
    positionsRange = range;
    positionsVersion = version;
    unplaced.clear();
    count = positions->size();
  }
  placeUnplaced();
  return &*positions;
}

std::optional<int> Table::Impl::rankOfCurrent() {
  OrderIndex *index = positionIndex();
  if (!index) return std::nullopt;
  return index->rank(rowid);
}

// The current record left the set (deleted, or no longer passing the filter or range):
// the cursor stands on the record after its old place, or on the new last one. Needs the
// record's place as it was.
void Table::Impl::moveAfterGone(const Origin &was) {
  // The old pos is kept when a record follows: it takes the gone record's number. Otherwise the
  // cursor stands on the new last record, numbered count - 1 when the count is known.
  const std::optional<int> before = pos;
  releaseLive();
  has = false;
  rowid = -1;
  if (startSeek(1, &was)) {
    pos = before;
    return;
  }
  pos.reset();
  if (startSeek(-1, &was) && count) pos = *count - 1;
}

// Another component wrote to the table (or it was maintained): the record is found again
// before the next use. A record never read is pinned first, so it follows its record
// like any other.
void Table::Impl::beforeWrite() {
  // A record never read has no row id yet, so it is found first; then its key is read so resolve
  // can place it after the write.
  if (pending == Pending::First) resolve();
  if (has) ensureKey();
  releaseLive();
}

void Table::Impl::changedElsewhere(const std::vector<char> *updated, const RowWrite &row) {
  // touches answers yes for any field when updated is null, else only for the fields the update
  // wrote. Membership hangs on the link field and the filter's fields; order on the index fields.
  auto touches = [&](auto &&isField) {
    if (!updated) return true;
    for (std::size_t i = 0; i < updated->size(); ++i)
      if ((*updated)[i] && isField(static_cast<int>(i))) return true;
    return false;
  };
  const bool membership = touches([&](int f) {
    return f == linkCol || filterForCount.fields.contains(schema->fields[static_cast<std::size_t>(f)].name,
                                                          Qt::CaseInsensitive);
  });
  const bool order =
      touches([&](int f) { return std::find(keyCols.begin(), keyCols.end(), f) != keyCols.end(); });
  // The record number survives only a write that changes neither: writing one field outside the
  // index, link and filter keeps pos and the index as they were.
  const std::optional<int> keep = membership || order ? std::nullopt : pos;
  if (membership) count.reset();
  // A removed row leaves the index at once; a single written row is placed again; a write of any
  // number of rows drops the index.
  if (row.removed && positions) {
    positions->erase(row.id);
  } else if (membership || order) {
    if (row.id >= 0)
      placeAgain(row.id);
    else
      dropPositions();
  }
  // A record already pending keeps its kind of pending; keyMayChange adds this write's order
  // change to what it held.
  if (pending == Pending::None) {
    markPending(Pending::Check, Flags::Empty);
    keyMayChange = order;
  } else {
    releaseLive();
    keyMayChange = keyMayChange || order;
  }
  pos = pending == Pending::First ? std::nullopt : keep;
}

bool Table::Impl::inSet(std::int64_t id) {
  // Uses where, the counting form of the filter, with the link; prepared once and reused for every
  // id.
  sqlite3_stmt *s = ownStatement(inSetStmt, [&] {
    return QStringLiteral("SELECT 1 FROM %1%2")
        .arg(schema->qualified, appendCondition(where, QStringLiteral("rowid = ?")));
  });
  StmtUse use(s);
  sqlite3_bind_int64(s, bindWhere(s), id);
  const int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) db->fail(schema->name);
  return rc == SQLITE_ROW;
}

bool Table::Impl::inSet(std::int64_t id, const std::vector<Value> &values) {
  // Shortcut for a row just written with these values: with no filter the link alone decides. No
  // link, or a link value the same as the range, means in the set; two texts that differ mean out;
  // the rest is asked of the database.
  if (filterForCount.sql.isEmpty()) {
    if (linkCol < 0) return true;
    const Value range = rangeValue();
    const Value &mine = values[static_cast<std::size_t>(linkCol)];
    if (sameValue(mine, range)) return true;
    // Text against text differs for certain; anything else goes to the database's own
    // comparison.
    if (std::holds_alternative<QString>(mine) && std::holds_alternative<QString>(range)) return false;
  }
  return inSet(id);
}

std::optional<std::int64_t> Table::Impl::searchOne(const QString &condition,
                                                   const std::vector<Value> &extraParams) {
  return searchOne(
      searches[condition], [&] { return condition; }, extraParams);
}

std::optional<std::int64_t> Table::Impl::searchOne(StmtPtr &slot, const std::function<QString()> &condition,
                                                   const std::vector<Value> &extraParams) {
  // The first row of the set, in the current order, that also meets the condition; extraParams
  // bind after the set's parameters, matching the condition's marks.
  sqlite3_stmt *s = ownStatement(slot, [&] {
    return QStringLiteral("SELECT rowid, %1 FROM %2%3%4 LIMIT 1")
        .arg(columns, schema->qualified, appendCondition(where, condition()), order);
  });
  releaseLive();
  // Bindings are cleared before binding anew, so none is left from an earlier search on the same
  // statement.
  sqlite3_clear_bindings(s);
  int i = bindWhere(s);
  for (const Value &v : extraParams) bindValue(s, i++, v);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    // The found row stays readable from this statement until the cursor moves on.
    const std::int64_t id = sqlite3_column_int64(s, 0);
    goLive(s, 0);
    standOn(s);
    return id;
  }
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) db->fail(QStringLiteral("keresés a(z) %1 táblában").arg(schema->name));
  return std::nullopt;
}

// After a search found the record.
void Table::Impl::foundBySearch() {
  pending = Pending::None;
  pos.reset();
  eof = bof = false;
}

// ---- Table ----

Table::Table(QObject *parent) : DataSet(parent), d_(std::make_unique<Impl>(this)) {}

Table::Table(Database *db, const QString &tableName, QObject *parent) : Table(parent) {
  setDatabase(db);
  tableName_ = tableName;
}

Table::~Table() {
  // A destructor must not throw, so a failure to close is dropped.
  try {
    setActive(false);
  } catch (...) {
  }
}

void Table::setTableName(const QString &name) {
  if (isActive())
    throw StorageError(QStringLiteral("Nyitott tábla neve nem változtatható: %1").arg(tableName_));
  tableName_ = name;
}

void Table::setActive(bool on) {
  if (on == isActive()) return;
  Impl &d = *d_;
  if (!on) {
    // An unsaved edit or insert is discarded, not posted.
    if (state() == DataSetState::Edit || state() == DataSetState::Insert) d.buf.clear();
    try {
      d.dropStatements();
    } catch (const StorageError &) {
      // The position could not be read back from a damaged page: a table that closes keeps
      // none, and its other statements go all the same (the live one is already let go).
      d.dropStatements();
    }
    if (d.db) d.db->tableClosed(this, d.schema.get());
    d.has = false;
    d.rowid = -1;
    d.pos.reset();
    d.count.reset();
    d.db = nullptr;
    d.schema.reset();
    d.index = nullptr;
    setState(DataSetState::Inactive);
    emit activeChanged(false);
    return;
  }
  d.db = &requireDatabase();
  try {
    d.schema = d.db->findTable(tableName_);
    d.index = nullptr;
    if (!indexName_.isEmpty()) {
      d.index = d.schema->findIndex(indexName_);
      if (!d.index)
        throw StorageError(QStringLiteral("Ismeretlen index: %1 (%2 tábla)").arg(indexName_, tableName_));
    }
    setFields(d.schema->fields);
    d.build();
  } catch (const StorageError &e) {
    d.dropStatements();
    d.db = nullptr;
    d.schema.reset();
    d.index = nullptr;
    // A filter error gets the table's name; other errors pass as they are.
    if (e.message().startsWith(QLatin1String("Hibás szűrőfeltétel")))
      throw StorageError(QStringLiteral("%1 (%2 tábla)").arg(e.message(), tableName_));
    throw;
  }
  d.db->tableOpened(this, d.schema.get());
  d.count.reset();
  d.has = false;
  // Nothing is read yet: the first record is sought at the first use.
  d.markPending(Impl::Pending::First, Impl::Flags::Start);
  setState(DataSetState::Browse);
  emit activeChanged(true);
  fireAfterScroll();
}

void Table::first() {
  requireActive();
  post();
  Impl &d = *d_;
  // Already on the first record (just opened, searched or followed its master): it stays,
  // with the statement standing on it.
  if (d.pending != Impl::Pending::None || !d.has || d.pos != 0) {
    d.pending = Impl::Pending::None;
    d.moveFirst();
  }
  d.applyFlags(Impl::Flags::Start);
  fireAfterScroll();
}

void Table::last() {
  requireActive();
  post();
  Impl &d = *d_;
  // last seeks backward over the whole set; pos is known only when the count is.
  d.pending = Impl::Pending::None;
  d.releaseLive();
  d.has = false;
  d.rowid = -1;
  d.pos.reset();
  if (d.startSeek(-1, nullptr) && d.count) d.pos = *d.count - 1;
  d.eof = true;
  d.bof = !d.has;
  fireAfterScroll();
}

void Table::next() {
  moveBy(1);
}

void Table::prior() {
  moveBy(-1);
}

int Table::moveBy(int distance) {
  requireActive();
  post();
  Impl &d = *d_;
  d.resolve();
  int moved = 0;
  // A long jump is made by position, counted from the nearer end, not row by row.
  constexpr int kStepLimit = 100;
  // Beyond 100 rows the jump goes by position. From record 10, distance 500 in a set of 300:
  // target 509 is clamped to 299, moved is 290 and eof is set.
  if (d.has && std::abs(distance) > kStepLimit) {
    const int from = recNo() - 1;
    const int n = recordCount();
    const long target = static_cast<long>(from) + distance;
    d.positionAt(static_cast<int>(std::clamp<long>(target, 0, n - 1)));
    moved = d.pos.value_or(from) - from;
    if (distance > 0) {
      d.bof = false;
      if (target > n - 1) d.eof = true;
    } else {
      d.eof = false;
      if (target < 0) d.bof = true;
    }
  } else if (!d.has) {
    d.eof = d.bof = true;
  } else if (distance > 0) {
    d.bof = false;
    while (moved < distance) {
      if (!d.step(1)) {
        d.eof = true;
        break;
      }
      ++moved;
    }
  } else if (distance < 0) {
    d.eof = false;
    while (moved > distance) {
      if (!d.step(-1)) {
        d.bof = true;
        break;
      }
      --moved;
    }
  }
  fireAfterScroll();
  return moved;
}

bool Table::eof() {
  requireActive();
  d_->resolve();
  return d_->eof;
}

bool Table::bof() {
  requireActive();
  d_->resolve();
  return d_->bof;
}

int Table::recNo() {
  requireActive();
  if (state() == DataSetState::Insert) return 0;
  Impl &d = *d_;
  d.resolve();
  if (!d.has) return 0;
  // The number comes from the row-id index when the position is unknown.
  if (!d.pos) {
    d.pos = d.rankOfCurrent();
    // Not in the index (never expected): counted, and the index read again at the next need.
    if (!d.pos) {
      d.dropPositions();
      d.pos = d.countBefore();
    }
  }
  return *d.pos + 1;
}

int Table::recordCount() {
  requireActive();
  Impl &d = *d_;
  // The count is cached until a write or a new set clears it; it uses where, the counting form of
  // the filter.
  if (d.count) return *d.count;
  sqlite3_stmt *s = d.ownStatement(d.countStmt, [&] {
    return QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(d.schema->qualified, d.where);
  });
  StmtUse use(s);
  d.bindWhere(s);
  if (sqlite3_step(s) != SQLITE_ROW) d.db->fail(QStringLiteral("%1 tábla rekordszáma").arg(tableName_));
  d.count = static_cast<int>(sqlite3_column_int64(s, 0));
  return *d.count;
}

// Whether a first record exists is one step of a seek, which the first read needs anyway;
// a count would go through the whole set.
bool Table::isEmpty() {
  requireActive();
  Impl &d = *d_;
  if (d.count) return *d.count == 0;
  d.resolve();
  return !d.has;
}

void Table::refresh() {
  requireActive();
  post();
  Impl &d = *d_;
  d.resolve();
  // The key is read before marking pending: with no live statement markPending could not read it,
  // and resolve needs it to find the record or its place.
  d.ensureKey();
  d.count.reset();
  d.markPending(Impl::Pending::Check, Impl::Flags::Empty);
  emit dataChanged();
  fireAfterScroll();
}

Bookmark Table::bookmark() {
  requireActive();
  Bookmark b;
  d_->resolve();
  // A bookmark keeps both the row id and the record number; gotoBookmark falls back on the number
  // when the row left the set.
  b.rowId = d_->has ? d_->rowid : -1;
  b.recNo = recNo();
  return b;
}

void Table::gotoBookmark(const Bookmark &b) {
  requireActive();
  post();
  if (!b.isValid()) return;
  Impl &d = *d_;
  d.pending = Impl::Pending::None;
  d.releaseLive();
  // The row itself when it is still in the set; otherwise the same record number, clamped to the
  // set.
  if (b.rowId >= 0 && d.inSet(b.rowId)) {
    d.has = true;
    d.rowid = b.rowId;
    d.keyKnown = false;
    d.pos.reset();
  } else {
    d.positionAt(b.recNo - 1);
  }
  d.applyFlags(Impl::Flags::Empty);
  fireAfterScroll();
}

void Table::setIndexName(const QString &name) {
  if (!isActive()) {
    indexName_ = name;
    return;
  }
  Impl &d = *d_;
  const IndexSchema *idx = nullptr;
  if (!name.isEmpty()) {
    idx = d.schema->findIndex(name);
    // The new index is checked before anything changes, and post writes a pending edit under the
    // old order.
    if (!idx) throw StorageError(QStringLiteral("Ismeretlen index: %1 (%2 tábla)").arg(name, tableName_));
  }
  post();
  d.resolve();
  const IndexSchema *old = d.index;
  d.index = idx;
  // If build fails, the old index is restored and built again before the error passes on.
  try {
    d.build();
  } catch (...) {
    d.index = old;
    d.build();
    throw;
  }
  indexName_ = name;
  d.count.reset();
  d.pos.reset();
  // The record stays current; with a master link the range now means another field.
  if (d.linkCol >= 0) {
    // With a link, a record outside the new range gives way to the first record.
    if (!d.has || !d.inSet(d.rowid)) d.positionAt(0);
    d.applyFlags(Impl::Flags::Empty);
  } else {
    d.applyFlags(Impl::Flags::Keep);
  }
  emitScrolled();
}

QStringList Table::indexNames() const {
  QStringList out;
  if (d_->schema)
    for (const IndexSchema &i : d_->schema->indexes) out.append(i.name);
  return out;
}

QStringList Table::indexFieldNames() const {
  return d_->index ? d_->index->columns : QStringList();
}
std::vector<Value> Table::Impl::keyParams(const QVariantList &values, QByteArray *shape) const {
  // Values match the index columns from the first; fewer values search by a prefix. shape gets '0'
  // for each value that reads empty and '1' for others: (0, "x") gives "01".
  if (!index)
    throw StorageError(QStringLiteral("Kulcs szerinti kereséshez index kell (%1 tábla).").arg(q->tableName_));
  if (values.isEmpty() || values.size() > index->columns.size())
    throw StorageError(QStringLiteral("Hibás keresőkulcs (%1 tábla).").arg(q->tableName_));
  std::vector<Value> params;
  for (qsizetype i = 0; i < values.size(); ++i) {
    Value v = toFieldValue(values[i], schema->fields[keyCols[static_cast<std::size_t>(i)]].type);
    shape->append(readsEmpty(v) ? '0' : '1');
    params.push_back(std::move(v));
  }
  return params;
}

QString Table::Impl::keyCondition(const std::vector<Value> &params) const {
  QStringList conds;
  for (std::size_t i = 0; i < params.size(); ++i)
    conds.append(equalsCondition(index->columns[static_cast<qsizetype>(i)], params[i]));
  return conds.join(QLatin1String(" AND "));
}

bool Table::findKey(const QVariantList &values) {
  requireActive();
  post();
  Impl &d = *d_;
  // The statement differs only by which values read as empty: it is made once for each.
  QByteArray shape;
  const std::vector<Value> params = d.keyParams(values, &shape);
  // Cached by shape, since equalsCondition's text differs only by which values read empty.
  const auto found = d.searchOne(
      d.keySearches[shape], [&] { return d.keyCondition(params); }, params);
  if (!found) return false;
  d.foundBySearch();
  fireAfterScroll();
  return true;
}

std::int64_t Table::findKeyRowId(const QVariantList &values) {
  requireActive();
  post();
  Impl &d = *d_;
  QByteArray shape;
  const std::vector<Value> params = d.keyParams(values, &shape);
  // Looks the key up without moving the cursor: the row id of the first match in the current
  // order, or -1.
  sqlite3_stmt *s = d.ownStatement(d.keyRowIds[shape], [&] {
    return QStringLiteral("SELECT rowid FROM %1%2%3 LIMIT 1")
        .arg(d.schema->qualified, appendCondition(d.where, d.keyCondition(params)), d.order);
  });
  // Every parameter is bound anew at each search, and only to keys and filter values.
  StmtUse use(s, StmtUse::KeepBindings);
  int i = d.bindWhere(s);
  for (const Value &v : params) bindValue(s, i++, v);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return sqlite3_column_int64(s, 0);
  if (rc != SQLITE_DONE) d.db->fail(QStringLiteral("keresés a(z) %1 táblában").arg(tableName_));
  return -1;
}

int Table::readRows(const std::vector<int> &fields, std::vector<Value> &values, int limit,
                    const Value *masterKey) {
  requireActive();
  post();
  Impl &d = *d_;
  values.clear();
  // Field numbers are checked before the statement, cached by the field list, is made.
  for (int f : fields)
    if (f < 0 || f >= fieldCount())
      throw StorageError(QStringLiteral("Hibás mezősorszám: %1 (%2 tábla)").arg(f).arg(tableName_));
  sqlite3_stmt *s = d.ownStatement(d.rowReads[fields], [&] {
    QStringList cols;
    for (int f : fields) cols.append(quoteIdentifier(d.schema->fields[static_cast<std::size_t>(f)].name));
    if (cols.isEmpty()) cols.append(QStringLiteral("NULL"));
    return QStringLiteral("SELECT %1 FROM %2%3%4")
        .arg(cols.join(QLatin1String(", ")), d.schema->qualified, d.scanWhere, d.order);
  });
  // Every parameter is bound anew at each read, and only to the range and filter values.
  StmtUse use(s, StmtUse::KeepBindings);
  // masterKey, when given, stands for the master's value, so rows under another master record are
  // read without moving the master.
  d.bindWhere(s, masterKey);
  int rows = 0;
  // values gets each row's fields one after another: row r's field i is at r × fields.size() + i.
  // A negative limit reads every row.
  while (limit < 0 || rows < limit) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) d.db->fail(QStringLiteral("%1 tábla olvasása").arg(tableName_));
    for (std::size_t i = 0; i < fields.size(); ++i) values.push_back(columnValue(s, static_cast<int>(i)));
    ++rows;
  }
  return rows;
}

void Table::findNearest(const QVariant &value) {
  requireActive();
  post();
  Impl &d = *d_;
  if (!d.index)
    throw StorageError(QStringLiteral("Kulcs szerinti kereséshez index kell (%1 tábla).").arg(tableName_));
  const QString col = d.index->columns.value(0);
  const int fi = d.schema->fieldIndex(col);
  const Value v = toFieldValue(value, d.schema->fields[fi].type);
  // An empty value goes to the first record, and a value beyond every row to the last.
  if (readsEmpty(v)) return first();
  const auto found = d.searchOne(QStringLiteral("%1 >= ?").arg(quoteIdentifier(col)), {v});
  if (!found) return last();
  d.foundBySearch();
  fireAfterScroll();
}

bool Table::locate(const QStringList &fieldNames, const QVariantList &values) {
  requireActive();
  post();
  Impl &d = *d_;
  if (fieldNames.isEmpty() || fieldNames.size() != values.size())
    throw StorageError(QStringLiteral("Hibás keresési feltétel (%1 tábla).").arg(tableName_));
  QStringList conds;
  std::vector<Value> params;
  for (qsizetype i = 0; i < fieldNames.size(); ++i) {
    const int fi = d.schema->fieldIndex(fieldNames[i]);
    if (fi < 0)
      throw StorageError(
          QStringLiteral("A(z) %1 táblában nincs %2 nevű mező.").arg(tableName_, fieldNames[i]));
    const FieldInfo &f = d.schema->fields[fi];
    const Value v = toFieldValue(values[i], f.type);
    QString cond = equalsCondition(f.name, v);
    // Text fields compare in the HU collation: " = ?" becomes " COLLATE HU = ?", also inside the
    // form that accepts NULL.
    if (f.type == FieldType::Text || f.type == FieldType::Memo)
      cond.replace(QStringLiteral(" = ?"), QStringLiteral(" COLLATE HU = ?"));
    conds.append(cond);
    params.push_back(v);
  }
  const auto found = d.searchOne(conds.join(QLatin1String(" AND ")), params);
  if (!found) return false;
  d.foundBySearch();
  fireAfterScroll();
  return true;
}

void Table::insert() {
  requireActive();
  post();
  Impl &d = *d_;
  // A new record starts with every field empty, and only the link field marked as set, holding the
  // master's current value.
  d.buf.assign(d.schema->fields.size(), std::monostate{});
  d.modified.assign(d.schema->fields.size(), 0);
  if (d.linkCol >= 0) {
    d.buf[static_cast<std::size_t>(d.linkCol)] = d.rangeValue();
    d.modified[static_cast<std::size_t>(d.linkCol)] = 1;
  }
  d.editRowid = -1;
  setState(DataSetState::Insert);
  emit dataChanged();
  fireAfterScroll();
}

void Table::edit() {
  requireActive();
  if (state() != DataSetState::Browse) return;
  Impl &d = *d_;
  d.resolve();
  if (!d.has) return insert();
  const std::size_t n = d.schema->fields.size();
  d.buf.resize(n);
  // The buffer gets every field of the current record; post writes back only those setFieldValue
  // marked.
  for (std::size_t i = 0; i < n; ++i) d.buf[i] = d.read(static_cast<int>(i));
  d.modified.assign(n, 0);
  d.editRowid = d.rowid;
  setState(DataSetState::Edit);
}

void Table::post() {
  const DataSetState st = state();
  if (st != DataSetState::Edit && st != DataSetState::Insert) return;
  Impl &d = *d_;
  const TableSchema &s = *d.schema;
  bool wrote = st == DataSetState::Insert;
  // resolve settles the cursor before the write, so its place can be pinned.
  d.resolve();
  if (st == DataSetState::Insert) {
    if (!d.insertStmt) {
      QStringList marks;
      for (std::size_t i = 0; i < s.fields.size(); ++i) marks.append(QStringLiteral("?"));
      d.insertStmt = d.db->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(s.qualified, d.columns, marks.join(QLatin1String(", "))));
    }
    d.db->tableWriting(d.schema.get(), this);
    d.beforeWrite();
    sqlite3_stmt *stmt = d.insertStmt.get();
    {
      StmtUse use(stmt);
      // The insert binds every field of the buffer, set or not, so an unset field is written with
      // its empty value.
      for (std::size_t i = 0; i < d.buf.size(); ++i) bindValue(stmt, static_cast<int>(i) + 1, d.buf[i]);
      if (sqlite3_step(stmt) != SQLITE_DONE) d.db->fail(QStringLiteral("%1 tábla bővítése").arg(tableName_));
    }
    // The new row's id, by which the cursor stands on it and the index places it.
    const std::int64_t rowid = sqlite3_last_insert_rowid(d.db->db);
    d.db->tableWritten(d.schema.get(), this, nullptr, {rowid});
    // Visible means in this table's set; only then does the row enter the index, the count and the
    // cursor.
    const bool visible = d.inSet(rowid, d.buf);
    if (visible) d.placeAgain(rowid);
    if (d.count && visible) *d.count += 1;
    if (visible) {
      d.has = true;
      d.rowid = rowid;
      d.keyKnown = false;
      d.pos.reset();
      d.eof = d.bof = false;
    } else {
      // Not in the set: the cursor stays where it stood.
      d.applyFlags(Impl::Flags::Empty);
    }
  } else {
    std::vector<Value> params;
    bool orderChanged = false, membershipChanged = false;
    // Only fields marked modified are written; each also tells whether the write may change the
    // order or the membership.
    for (std::size_t i = 0; i < d.buf.size(); ++i) {
      if (!d.modified[i]) continue;
      const QString &name = s.fields[i].name;
      params.push_back(d.buf[i]);
      if (d.index && d.index->columns.contains(name, Qt::CaseInsensitive)) orderChanged = true;
      if (static_cast<int>(i) == d.linkCol || d.filterForCount.fields.contains(name, Qt::CaseInsensitive))
        membershipChanged = true;
    }
    if (!params.empty()) {
      wrote = true;
      // Where the record stood, for the cursor when it leaves the set.
      d.has = true;
      // resolve may have moved the cursor off the edited row; it is set back so was is that row's
      // place.
      d.rowid = d.editRowid;
      const Impl::Origin was = d.currentOrigin();
      d.db->tableWriting(d.schema.get(), this);
      d.beforeWrite();
      sqlite3_stmt *stmt = d.updateStatement(d.modified);
      {
        StmtUse use(stmt);
        int i = 1;
        for (const Value &v : params) bindValue(stmt, i++, v);
        sqlite3_bind_int64(stmt, i, d.editRowid);
        if (sqlite3_step(stmt) != SQLITE_DONE)
          d.db->fail(QStringLiteral("%1 tábla módosítása").arg(tableName_));
      }
      d.db->tableWritten(d.schema.get(), this, &d.modified, {d.editRowid});
      if (membershipChanged || orderChanged) d.placeAgain(d.editRowid);
      if (membershipChanged) {
        d.count.reset();
        d.pos.reset();
        // The edited row stays current when still in the set; otherwise the cursor goes to the
        // record after its old place.
        if (d.inSet(d.editRowid))
          d.keyKnown = false;
        else
          d.moveAfterGone(was);
        d.applyFlags(Impl::Flags::Empty);
      } else {
        if (orderChanged) {
          d.keyKnown = false;
          d.pos.reset();
        }
        d.eof = d.bof = false;
      }
    }
  }
  d.buf.clear();
  d.modified.clear();
  setState(DataSetState::Browse);
  emit dataChanged();
  // An edit that changed no field wrote nothing and announces nothing; an insert always wrote.
  if (wrote) d.db->announceWrite(d.schema.get());
}

void Table::cancel() {
  const DataSetState st = state();
  if (st != DataSetState::Edit && st != DataSetState::Insert) return;
  d_->buf.clear();
  d_->modified.clear();
  setState(DataSetState::Browse);
  emit dataChanged();
}

void Table::deleteRecord() {
  requireActive();
  Impl &d = *d_;
  // Deleting a record being inserted only drops it; an edit is dropped before the delete.
  if (state() == DataSetState::Insert) return cancel();
  if (state() == DataSetState::Edit) cancel();
  d.resolve();
  if (!d.has) throw StorageError(QStringLiteral("Üres adattábla, nincs mit törölni: %1").arg(tableName_));
  // beforeDelete_ may refuse: false leaves everything as it was.
  if (beforeDelete_ && !beforeDelete_(*this)) return;
  d.resolve();  // the hook may have moved the cursor
  if (!d.has) return;
  const Impl::Origin was = d.currentOrigin();
  d.db->tableWriting(d.schema.get(), this);
  d.beforeWrite();
  sqlite3_stmt *stmt = d.ownStatement(d.deleteStmt, [&] {
    return QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(d.schema->qualified);
  });
  {
    StmtUse use(stmt);
    sqlite3_bind_int64(stmt, 1, was.rowid);
    if (sqlite3_step(stmt) != SQLITE_DONE)
      d.db->fail(QStringLiteral("%1 tábla rekordjának törlése").arg(tableName_));
  }
  d.db->tableWritten(d.schema.get(), this, nullptr, {was.rowid, true});
  // The row leaves this table's index and count at once.
  if (d.positions) d.positions->erase(was.rowid);
  if (d.count) *d.count -= 1;
  d.moveAfterGone(was);
  d.applyFlags(Impl::Flags::Empty);
  if (afterDelete_) afterDelete_(*this);
  emit dataChanged();
  fireAfterScroll();
  // afterDelete_ may close the table, which clears d.db.
  if (d.db) d.db->announceWrite(d.schema.get());
}

Database::Impl &Table::requireDatabase() const {
  if (!database_)
    throw StorageError(QStringLiteral("A(z) %1 táblához nincs adatbázis megadva.").arg(tableName_));
  return database_->impl();
}

// The stored table that a maintenance operation changes behind the components open on it;
// they drop what they have read.
std::shared_ptr<const TableSchema> Table::maintainedSchema(Database::Impl &db) const {
  // Writing and written notices with no writer: the open components on the table pin their
  // records, drop their statements and read again.
  auto schema = db.findTable(tableName_);
  db.tableWriting(schema.get(), nullptr);
  db.tableWritten(schema.get(), nullptr);
  return schema;
}

void Table::emptyTable() {
  if (isActive()) cancel();
  Database::Impl &db = requireDatabase();
  // Live statements on the table would block the truncation.
  const auto schema = maintainedSchema(db);
  db.exec(QStringLiteral("DELETE FROM %1").arg(schema->qualified));
  if (isActive()) {
    // The set is now empty: count 0, and the first record is sought again at the next use.
    d_->count = 0;
    d_->markPending(Impl::Pending::First, Impl::Flags::Start);
    emit dataChanged();
    fireAfterScroll();
  }
  db.announceWrite(schema.get());
}

void Table::assignWith(const QString &fieldName, const AssignWriter &write) {
  if (isActive()) post();
  Database::Impl &db = requireDatabase();
  const auto schema = db.findTable(tableName_);
  const int col = schema->fieldIndex(fieldName);
  if (col < 0)
    throw StorageError(QStringLiteral("Ismeretlen mező: %1 (%2 tábla)").arg(fieldName, tableName_));
  // One UPDATE of the field, completed by write with its WHERE; updated marks only this field, so
  // other components keep their places unless it is an index, link or filter field.
  const QString update =
      QStringLiteral("UPDATE %1 SET %2 = ?")
          .arg(schema->qualified, quoteIdentifier(schema->fields[static_cast<std::size_t>(col)].name));
  std::vector<char> updated(schema->fields.size(), 0);
  updated[static_cast<std::size_t>(col)] = 1;
  db.tableWriting(schema.get(), nullptr);
  write(db, *schema, update);
  db.tableWritten(schema.get(), nullptr, &updated);
  db.announceWrite(schema.get());
}

void Table::addToFields(std::int64_t rowId, const std::vector<int> &fields,
                        const std::vector<Value> &amounts) {
  requireActive();
  post();
  Impl &d = *d_;
  const TableSchema &s = *d.schema;
  if (fields.empty() || fields.size() != amounts.size())
    throw StorageError(QStringLiteral("Hibás mezőlista (%1 tábla).").arg(tableName_));
  // A walk adds to the same fields row after row: the checked field list, its statement and
  // the place of each amount among the parameters serve the next addition unchanged.
  if (!d.addition || fields != d.additionFields) {
    // A changed field list is checked again: each must be an Integer or Float field, listed once.
    std::vector<char> mask(s.fields.size(), 0);
    for (int f : fields) {
      if (f < 0 || f >= fieldCount())
        throw StorageError(QStringLiteral("Hibás mezősorszám: %1 (%2 tábla)").arg(f).arg(tableName_));
      const FieldType type = s.fields[static_cast<std::size_t>(f)].type;
      if (type != FieldType::Integer && type != FieldType::Float)
        throw StorageError(QStringLiteral("Nem szám mező: %1 (%2 tábla)")
                               .arg(s.fields[static_cast<std::size_t>(f)].name, tableName_));
      if (mask[static_cast<std::size_t>(f)])
        throw StorageError(QStringLiteral("Hibás mezőlista (%1 tábla).").arg(tableName_));
      mask[static_cast<std::size_t>(f)] = 1;
    }
    const QByteArray key(mask.data(), static_cast<qsizetype>(mask.size()));
    d.addition = d.ownStatement(d.additions[key], [&] {
      QStringList sets;
      for (std::size_t f = 0; f < mask.size(); ++f) {
        if (!mask[f]) continue;
        const QString q = quoteIdentifier(s.fields[f].name);
        // COALESCE makes an empty field count as 0: adding 5 to NULL stores 5.
        sets.append(QStringLiteral("%1 = COALESCE(%1, 0) + ?").arg(q));
      }
      return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
          .arg(s.qualified, sets.join(QLatin1String(", ")));
    });
    // The parameters follow the fields' stored order.
    d.additionPlaces.assign(fields.size(), 0);
    // An amount's parameter is the count of listed fields before its own in stored order. For
    // fields {5, 2}: SET lists field 2 then 5, so amount 0 (field 5) binds to parameter 2, amount
    // 1 (field 2) to 1, and the row id to 3.
    for (std::size_t i = 0; i < fields.size(); ++i)
      for (int f = 0; f < fields[i]; ++f) d.additionPlaces[i] += mask[static_cast<std::size_t>(f)] ? 1 : 0;
    d.additionMask = std::move(mask);
    d.additionFields = fields;
  }
  sqlite3_stmt *stmt = d.addition;
  d.db->tableWriting(d.schema.get(), nullptr);
  {
    // Numbers alone are bound, each anew: nothing is left to clear.
    StmtUse use(stmt, StmtUse::KeepBindings);
    for (std::size_t i = 0; i < fields.size(); ++i)
      bindValue(stmt, 1 + d.additionPlaces[i],
                storedValue(s.fields[static_cast<std::size_t>(fields[i])], amounts[i]));
    sqlite3_bind_int64(stmt, static_cast<int>(fields.size()) + 1, rowId);
    if (sqlite3_step(stmt) != SQLITE_DONE) d.db->fail(QStringLiteral("%1 tábla módosítása").arg(tableName_));
  }
  // No changed row means no row had that id; the notices still go out before the error.
  const bool stored = sqlite3_changes(d.db->db) > 0;
  d.db->tableWritten(d.schema.get(), nullptr, &d.additionMask, {rowId});
  d.db->announceWrite(d.schema.get());
  if (!stored) throw StorageError(QStringLiteral("A(z) %1 tábla rekordja nem található.").arg(tableName_));
}

void Table::assignField(const QString &fieldName, const Value &value, const QString &filterText) {
  assignWith(fieldName, [&](Database::Impl &db, const TableSchema &schema, const QString &update) {
    // The filter is compiled against the stored table, apart from any component's own filter;
    // parameter 1 is the value and the filter's values follow. With no filter every row is
    // written.
    const CompiledFilter filter = compileFilter(filterText, filterColumns(schema, db), false);
    const QString sql = filter.sql.isEmpty() ? update : update + QStringLiteral(" WHERE ") + filter.sql;
    StmtPtr stmt = db.prepare(sql);
    int i = 1;
    bindValue(stmt.get(), i++, value);
    for (const Value &v : filter.params) bindValue(stmt.get(), i++, v);
    db.check(sqlite3_step(stmt.get()), sql);
  });
}

void Table::assignField(const QString &fieldName, const Value &value, const QString &keyField,
                        const std::vector<Value> &keys) {
  assignWith(fieldName, [&](Database::Impl &db, const TableSchema &schema, const QString &update) {
    const int keyCol = schema.fieldIndex(keyField);
    if (keyCol < 0)
      throw StorageError(QStringLiteral("Ismeretlen mező: %1 (%2 tábla)").arg(keyField, tableName_));
    const QString sql =
        update + QStringLiteral(" WHERE %1 = ?")
                     .arg(quoteIdentifier(schema.fields[static_cast<std::size_t>(keyCol)].name));
    StmtPtr stmt = db.prepare(sql);
    // One UPDATE per key, reusing the statement: each run binds value and key again and resets it;
    // every row with a listed key is written.
    for (const Value &key : keys) {
      bindValue(stmt.get(), 1, value);
      bindValue(stmt.get(), 2, key);
      db.check(sqlite3_step(stmt.get()), sql);
      sqlite3_reset(stmt.get());
    }
  });
}

void Table::updateIndex(const QString &name) {
  Database::Impl &db = requireDatabase();
  const IndexSchema *idx = db.findTable(tableName_)->findIndex(name);
  if (!idx) throw StorageError(QStringLiteral("Ismeretlen index: %1 (%2 tábla)").arg(name, tableName_));
  const auto schema = maintainedSchema(db);
  db.exec(
      QStringLiteral("REINDEX %1.%2").arg(quoteIdentifier(schema->schema), quoteIdentifier(idx->fullName)));
}

namespace {

// True when the whole file under the schema passes SQLite's integrity check. A check that
// found it sound is not repeated while nothing has written to it since.
bool fileIsSound(Database::Impl &db, const QString &schema) {
  auto dataVersion = [&]() -> std::int64_t {
    try {
      StmtPtr s = db.prepare(QStringLiteral("PRAGMA %1.data_version").arg(quoteIdentifier(schema)));
      return sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : -1;
    } catch (const StorageError &) {
      return -1;
    }
  };
  // The stamp pairs this connection's change count with the file's data version, which moves on
  // other connections' commits: a sound verdict holds while neither moves.
  const std::pair<std::int64_t, std::int64_t> stamp{sqlite3_total_changes64(db.db), dataVersion()};
  if (const auto it = db.soundAt.constFind(schema); it != db.soundAt.constEnd() && *it == stamp) return true;
  bool sound = false;
  try {
    // integrity_check(1) stops at the first problem and answers the single row "ok" for a sound
    // file.
    StmtPtr s = db.prepare(QStringLiteral("PRAGMA %1.integrity_check(1)").arg(quoteIdentifier(schema)));
    sound = sqlite3_step(s.get()) == SQLITE_ROW &&
            qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)), "ok") == 0;
  } catch (const StorageError &) {
    // a check that cannot even start finds damage
  }
  if (sound) db.soundAt.insert(schema, stamp);
  return sound;
}

}  // namespace

Table::RepairReport Table::repairTable() {
  if (isActive()) post();
  Database::Impl &db = requireDatabase();
  std::shared_ptr<const TableSchema> schema;
  try {
    schema = maintainedSchema(db);
  } catch (const StorageError &) {
    // A component could not find its record in the damaged table: every component open on it
    // starts again from the first record, reading nothing now.
    schema = db.findTable(tableName_);
    if (const auto it = db.openBySchema.find(schema.get()); it != db.openBySchema.end())
      for (Table *t : it->second) {
        t->impl().dropPositions();
        t->impl().count.reset();
        t->impl().markPending(Impl::Pending::First, Impl::Flags::Start);
      }
  }
  // The table is named in the message; the cause stays as it was, for a line that names it.
  auto failed = [&](const StorageError &e) {
    return StorageError(
        QStringLiteral("A(z) %1 tábla helyreállítása nem sikerült: %2").arg(tableName_, e.message()),
        e.cause());
  };
  const QString key = schema->schema + QLatin1Char('.') + schema->name.toLower();
  // A mend of the whole file earlier in this run already did this table's part.
  if (db.repairReports.contains(key)) return db.repairReports.take(key);
  const QString schemaName = quoteIdentifier(schema->schema);
  try {
    // A sound file needs only this table's indexes rebuilt, and has nothing to report.
    if (fileIsSound(db, schema->schema)) {
      db.exec(QStringLiteral("REINDEX %1.%2").arg(schemaName, quoteIdentifier(schema->name)));
      return {};
    }
  } catch (const StorageError &e) {
    throw failed(e);
  }
  // Damage anywhere in the file: the file is mended as a whole, from a copy of it as it was
  // found, before anything writes to it.
  if (const auto it = db.failedMends.constFind(schema->schema); it != db.failedMends.constEnd())
    throw failed(StorageError(*it));
  // A mend needs no transaction open, neither one this layer counts nor one SQLite holds outside
  // autocommit.
  if (db.txDepth > 0 || !sqlite3_get_autocommit(db.db))
    throw failed(StorageError(QStringLiteral("tranzakció közben nem javítható."),
                              QStringLiteral("Tranzakció közben nem javítható.")));
  try {
    db.q->mendFile(schema->schema);
  } catch (const StorageError &e) {
    throw failed(e);
  }
  return db.repairReports.take(key);  // nothing to say when the mend left this table as it was
}

void Table::setMasterSource(Table *master, const QString &masterFields) {
  masterFields_ = masterFields;
  setMasterSource(master);
}

void Table::setMasterSource(Table *master) {
  // A table cannot be its own master; the old master's connections go before the new ones.
  if (master == this)
    throw StorageError(QStringLiteral("Egy tábla nem lehet önmaga főtáblája: %1").arg(tableName_));
  for (auto &c : masterConnections_) disconnect(c);
  master_ = master;
  if (master) {
    // Moves, data changes and opening or closing of the master all re-range the detail.
    masterConnections_[0] = connect(master, &DataSet::scrolled, this, [this] { masterMoved(); });
    masterConnections_[1] = connect(master, &DataSet::dataChanged, this, [this] { masterMoved(); });
    masterConnections_[2] = connect(master, &DataSet::activeChanged, this, [this] { masterMoved(); });
  }
  // An open table rebuilds its statements for the new link and seeks its first record at the next
  // use.
  if (isActive()) {
    post();
    d_->build();
    d_->count.reset();
    d_->markPending(Impl::Pending::First, Impl::Flags::Start);
    fireAfterScroll();
  }
}

void Table::setMasterFields(const QString &fields) {
  masterFields_ = fields;
  setMasterSource(master_.data());
}

void Table::masterMoved() {
  // Only a table linked to its master follows it; the new range is read at the next use.
  if (!isActive() || d_->linkCol < 0) return;
  d_->count.reset();
  d_->markPending(Impl::Pending::First, Impl::Flags::Start);
  fireAfterScroll();
}

Value Table::currentValue(int index) {
  requireActive();
  if (index < 0 || index >= fieldCount())
    throw StorageError(QStringLiteral("Hibás mezősorszám: %1 (%2 tábla)").arg(index).arg(tableName_));
  const DataSetState st = state();
  // While editing or inserting, the buffer's value, set or not; in browse state the stored value.
  if (st == DataSetState::Edit || st == DataSetState::Insert) return d_->buf[static_cast<std::size_t>(index)];
  return d_->read(index);
}

void Table::setFieldValue(int index, const Value &v) {
  const DataSetState st = state();
  if (st != DataSetState::Edit && st != DataSetState::Insert)
    throw StorageError(QStringLiteral("A(z) %1 tábla nincs szerkesztés vagy bővítés alatt.").arg(tableName_));
  if (index < 0 || index >= fieldCount())
    throw StorageError(QStringLiteral("Hibás mezősorszám: %1 (%2 tábla)").arg(index).arg(tableName_));
  // The value is converted first, so a value that throws leaves the buffer and its marks as they
  // were.
  d_->buf[static_cast<std::size_t>(index)] = storedValue(fieldInfo(index), v);
  d_->modified[static_cast<std::size_t>(index)] = 1;
  emit fieldChanged(index);
}

void Table::applyFilter() {
  if (!isActive()) return;
  post();
  d_->build();
  d_->count.reset();
  d_->markPending(Impl::Pending::First, Impl::Flags::Start);
  fireAfterScroll();
}

void Table::checkFilter(const QString &text) {
  if (!isActive()) return;
  try {
    // Compiled only to check it, in the counting form; the table's own filter stays as it was.
    compileFilter(text, filterColumns(*d_->schema, *d_->db), false);
  } catch (const FilterError &e) {
    throw FilterError(QStringLiteral("%1 (%2 tábla)").arg(e.message(), tableName_), e.reason(), e.mention());
  }
}

}  // namespace storage
