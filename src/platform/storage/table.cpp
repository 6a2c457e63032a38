#include "platform/storage/table.h"

#include "platform/storage/collation.h"
#include "platform/storage/table_impl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace storage {
namespace {

QString joinColumns(const TableSchema &s) {
  QStringList cols;
  cols.reserve(static_cast<qsizetype>(s.fields.size()));
  for (const FieldInfo &f : s.fields) cols.append(quoteIdentifier(f.name));
  return cols.join(QLatin1String(", "));
}

std::vector<FilterColumn> filterColumns(const TableSchema &s) {
  std::vector<FilterColumn> cols;
  for (const FieldInfo &f : s.fields) cols.push_back({f.name, f.type});
  return cols;
}

// The value a field reads as when it is empty: "", 0 or false.
bool readsEmpty(const Value &v) {
  if (isNullValue(v)) return true;
  if (auto s = std::get_if<QString>(&v)) return s->isEmpty();
  if (auto i = std::get_if<std::int64_t>(&v)) return *i == 0;
  if (auto d = std::get_if<double>(&v)) return *d == 0;
  return false;
}

bool sameValue(const Value &a, const Value &b) {
  if (auto sa = std::get_if<QString>(&a)) {
    auto sb = std::get_if<QString>(&b);
    return sb && compareHungarian(*sa, *sb) == 0;
  }
  return a == b && !isNullValue(a);
}

Value toFieldValue(const QVariant &v, FieldType type) {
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
  const QString q = quoteIdentifier(col);
  if (readsEmpty(v)) return QStringLiteral("(%1 = ? OR %1 IS NULL)").arg(q);
  return QStringLiteral("%1 = ?").arg(q);
}

// A value as the field's type stores it, so that no text lands in a number field.
Value storedValue(const FieldInfo &f, const Value &v) {
  auto fail = [&](const QString &text) -> Value {
    throw FieldConversionError(QStringLiteral("'%1' nem érvényes érték (%2 mező)").arg(text, f.name), f.name);
  };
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
  return where.isEmpty() ? QStringLiteral(" WHERE ") + cond : where + QStringLiteral(" AND ") + cond;
}

}  // namespace

// ---- Impl ----

void Table::Impl::dropStatements() {
  releaseRowSrc();
  scan.reset();
  lookup[0].reset();
  lookup[1].reset();
  countStmt.reset();
  inSetStmt.reset();
  insertStmt.reset();
  deleteStmt.reset();
  updates.clear();
  searches.clear();
  scanLive = scanFresh = false;
  sortChecked = scanSorts = false;
}

sqlite3_stmt *Table::Impl::ownStatement(StmtPtr &slot, const std::function<QString()> &sql) {
  if (!slot) slot = db->prepare(sql());
  return slot.get();
}

void Table::Impl::releaseRowSrc() {
  if (rowSrc) sqlite3_reset(rowSrc);
  rowSrc = nullptr;
  rowSrcId = -1;
}

void Table::Impl::ensureScan() {
  if (!scan) scan = db->prepare(scanSql);
}

sqlite3_stmt *Table::Impl::updateStatement(const std::vector<char> &mask) {
  const QByteArray key(mask.data(), static_cast<qsizetype>(mask.size()));
  auto it = updates.find(key);
  if (it != updates.end()) return it->second.get();
  QStringList sets;
  for (std::size_t i = 0; i < mask.size(); ++i)
    if (mask[i]) sets.append(QStringLiteral("%1 = ?").arg(quoteIdentifier(schema->fields[i].name)));
  StmtPtr stmt = db->prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                 .arg(schema->qualified, sets.join(QLatin1String(", "))));
  sqlite3_stmt *raw = stmt.get();
  updates.emplace(key, std::move(stmt));
  return raw;
}

void Table::Impl::build() {
  dropStatements();
  linkCol = -1;
  masterField.clear();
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
  if (q->filtered_ && !q->filterText_.trimmed().isEmpty()) {
    filterForScan = compileFilter(q->filterText_, filterColumns(*schema), true);
    filterForCount = compileFilter(q->filterText_, filterColumns(*schema), false);
    conds.append(filterForCount.sql);
    scanConds.append(filterForScan.sql);
  }
  where = conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QLatin1String(" AND "));
  scanWhere =
      scanConds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + scanConds.join(QLatin1String(" AND "));
  QStringList orderCols;
  if (index)
    for (const QString &c : index->columns) orderCols.append(quoteIdentifier(c));
  orderCols.append(QStringLiteral("rowid"));
  order = QStringLiteral(" ORDER BY ") + orderCols.join(QLatin1String(", "));
  columns = joinColumns(*schema);
  scanSql = QStringLiteral("SELECT rowid, %1 FROM %2%3%4").arg(columns, schema->qualified, scanWhere, order);
}

Value Table::Impl::rangeValue() const {
  Table *m = q->master_.data();
  if (!m || !m->isActive()) return std::monostate{};
  const int col = m->fieldIndex(masterField);
  if (col < 0)
    throw StorageError(
        QStringLiteral("A(z) %1 főtáblában nincs %2 nevű mező.").arg(m->tableName(), masterField));
  return m->currentValue(col);
}

int Table::Impl::bindWhere(sqlite3_stmt *s) const {
  int i = 1;
  if (linkCol >= 0) bindValue(s, i++, rangeValue());
  for (const Value &v : filterForCount.params) bindValue(s, i++, v);
  return i;
}

void Table::Impl::resetScan() {
  if (scan) {
    sqlite3_reset(scan.get());
    sqlite3_clear_bindings(scan.get());
  }
  scanLive = scanFresh = false;
}

void Table::Impl::resetLookup() {
  releaseRowSrc();
}

bool Table::Impl::stepScan() {
  ensureScan();
  const int rc = sqlite3_step(scan.get());
  if (rc == SQLITE_ROW) {
    ids.push_back(sqlite3_column_int64(scan.get(), 0));
    scanLive = scanFresh = true;
    if (!sortChecked) {
      scanSorts = sqlite3_stmt_status(scan.get(), SQLITE_STMTSTATUS_SORT, 0) > 0;
      sortChecked = true;
    }
    return true;
  }
  sqlite3_reset(scan.get());
  scanLive = scanFresh = false;
  if (rc != SQLITE_DONE) db->fail(QStringLiteral("%1 tábla olvasása").arg(schema->name));
  complete = true;
  count = static_cast<int>(ids.size());
  return false;
}

void Table::Impl::invalidate(std::int64_t rowid, bool valid, int fallbackPos) {
  resetScan();
  dirty = true;
  anchorRowid = rowid;
  anchorValid = valid && rowid >= 0;
  anchorPos = std::max(fallbackPos, 0);
}

void Table::Impl::sync() {
  if (!dirty) return;
  resetScan();
  ids.clear();
  complete = false;
  pos = -1;
  // The scan's filter has the same literals in the same order as the count filter.
  ensureScan();
  bindWhere(scan.get());
  bool found = false;
  if (anchorRowid >= 0) {
    while (stepScan()) {
      if (ids.back() == anchorRowid) {
        found = true;
        pos = static_cast<int>(ids.size()) - 1;
        break;
      }
    }
  }
  if (!found) {
    while (static_cast<int>(ids.size()) <= anchorPos && !complete && stepScan()) {
    }
    pos = ids.empty() ? -1 : std::min(anchorPos, static_cast<int>(ids.size()) - 1);
  }
  dirty = false;
  if (!anchorValid) {
    eof = ids.empty();
    // Re-reading from the start (opening, a new filter or range) stands at the beginning.
    bof = ids.empty() || (anchorRowid < 0 && anchorPos == 0);
  }
  anchorValid = false;
  anchorRowid = -1;
}

std::int64_t Table::Impl::currentRowid() {
  if (dirty && anchorValid) return anchorRowid;
  sync();
  return pos >= 0 ? ids[static_cast<std::size_t>(pos)] : -1;
}

bool Table::Impl::lookupRow(std::int64_t rowid) {
  if (rowSrc && rowSrcId == rowid) return true;
  // Two lookups take turns, so the previous one still holds the read lock while the next
  // one starts: no file locking per record when reading behind the scan.
  StmtPtr &slot = lookup[lookupTurn];
  lookupTurn ^= 1;
  sqlite3_stmt *s = ownStatement(slot, [&] {
    return QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = ?").arg(columns, schema->qualified);
  });
  if (s == rowSrc) releaseRowSrc();
  sqlite3_bind_int64(s, 1, rowid);
  const int rc = sqlite3_step(s);
  releaseRowSrc();
  if (rc == SQLITE_ROW) {
    rowSrc = s;
    rowSrcId = rowid;
    return true;
  }
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) db->fail(QStringLiteral("%1 tábla olvasása").arg(schema->name));
  return false;
}

Value Table::Impl::read(int col) {
  if (readableFromScan()) return columnValue(scan.get(), col + 1);
  const std::int64_t rowid = currentRowid();
  if (readableFromScan()) return columnValue(scan.get(), col + 1);
  if (rowid < 0 || !lookupRow(rowid)) return std::monostate{};
  return columnValue(rowSrc, col + 1);
}

void Table::Impl::changedElsewhere() {
  resetLookup();
  count.reset();
  if (!dirty) {
    invalidate(pos >= 0 ? ids[static_cast<std::size_t>(pos)] : -1, false, pos);
  } else {
    resetScan();
    anchorValid = false;
  }
}

bool Table::Impl::inSet(std::int64_t rowid, const std::vector<Value> &values) {
  if (filterForCount.sql.isEmpty()) {
    if (linkCol < 0) return true;
    const Value range = rangeValue();
    const Value &mine = values[static_cast<std::size_t>(linkCol)];
    if (sameValue(mine, range)) return true;
    if (!std::holds_alternative<QString>(mine) || !std::holds_alternative<QString>(range)) {
      // Fall through to the database's own comparison.
    } else {
      return false;
    }
  }
  sqlite3_stmt *s = ownStatement(inSetStmt, [&] {
    return QStringLiteral("SELECT 1 FROM %1%2")
        .arg(schema->qualified, appendCondition(where, QStringLiteral("rowid = ?")));
  });
  StmtUse use(s);
  const int next = bindWhere(s);
  sqlite3_bind_int64(s, next, rowid);
  const int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) db->fail(schema->name);
  return rc == SQLITE_ROW;
}

std::optional<std::int64_t> Table::Impl::searchOne(const QString &extraWhere,
                                                   const std::vector<Value> &extraParams) {
  StmtPtr &slot = searches[extraWhere];
  sqlite3_stmt *s = ownStatement(slot, [&] {
    return QStringLiteral("SELECT rowid, %1 FROM %2%3%4 LIMIT 1")
        .arg(columns, schema->qualified, appendCondition(where, extraWhere), order);
  });
  if (s == rowSrc) releaseRowSrc();
  sqlite3_clear_bindings(s);
  int i = bindWhere(s);
  for (const Value &v : extraParams) bindValue(s, i++, v);
  const int rc = sqlite3_step(s);
  releaseRowSrc();
  if (rc == SQLITE_ROW) {
    // The found row stays readable from this statement until the cursor moves on.
    rowSrc = s;
    rowSrcId = sqlite3_column_int64(s, 0);
    return rowSrcId;
  }
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) db->fail(QStringLiteral("keresés a(z) %1 táblában").arg(schema->name));
  return std::nullopt;
}

void Table::Impl::positionOn(std::int64_t rowid) {
  if (!dirty) {
    // Already passed by the scan: no need to rebuild.
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] == rowid) {
        pos = static_cast<int>(i);
        eof = bof = false;
        return;
      }
    }
  }
  invalidate(rowid, true, 0);
  eof = bof = false;
}

// ---- Table ----

Table::Table(QObject *parent) : DataSet(parent), d_(std::make_unique<Impl>(this)) {}

Table::Table(Database *db, const QString &tableName, QObject *parent) : Table(parent) {
  setDatabase(db);
  tableName_ = tableName;
}

Table::~Table() {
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
    if (state() == DataSetState::Edit || state() == DataSetState::Insert) d.buf.clear();
    d.dropStatements();
    if (d.db) {
      auto &v = d.db->openTables;
      v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    d.ids.clear();
    d.pos = -1;
    d.dirty = true;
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
    if (e.message().startsWith(QLatin1String("Hibás szűrőfeltétel")))
      throw StorageError(QStringLiteral("%1 (%2 tábla)").arg(e.message(), tableName_));
    throw;
  }
  d.db->openTables.push_back(this);
  d.count.reset();
  d.invalidate(-1, false, 0);
  setState(DataSetState::Browse);
  emit activeChanged(true);
  fireAfterScroll();
}

void Table::first() {
  requireActive();
  post();
  Impl &d = *d_;
  // Restarting the scan makes a walk from the start sequential again.
  d.invalidate(-1, false, 0);
  d.sync();
  d.bof = true;
  d.eof = d.pos < 0;
  fireAfterScroll();
}

void Table::last() {
  requireActive();
  post();
  Impl &d = *d_;
  d.sync();
  while (!d.complete && d.stepScan()) {
  }
  d.pos = static_cast<int>(d.ids.size()) - 1;
  d.eof = true;
  d.bof = d.pos < 0;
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
  d.sync();
  int moved = 0;
  if (d.pos < 0) {
    d.eof = d.bof = true;
  } else if (distance > 0) {
    d.bof = false;
    while (moved < distance) {
      if (d.pos + 1 < static_cast<int>(d.ids.size()) || (!d.complete && d.stepScan())) {
        ++d.pos;
        ++moved;
      } else {
        d.eof = true;
        break;
      }
    }
  } else if (distance < 0) {
    d.eof = false;
    while (moved > distance) {
      if (d.pos > 0) {
        --d.pos;
        --moved;
      } else {
        d.bof = true;
        break;
      }
    }
  }
  fireAfterScroll();
  return moved;
}

bool Table::eof() {
  requireActive();
  if (d_->dirty && !d_->anchorValid) d_->sync();
  return d_->eof;
}

bool Table::bof() {
  requireActive();
  if (d_->dirty && !d_->anchorValid) d_->sync();
  return d_->bof;
}

int Table::recNo() {
  requireActive();
  if (state() == DataSetState::Insert) return 0;
  d_->sync();
  return d_->pos + 1;
}

int Table::recordCount() {
  requireActive();
  Impl &d = *d_;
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

void Table::refresh() {
  requireActive();
  post();
  Impl &d = *d_;
  const std::int64_t cur = d.currentRowid();
  const int p = d.dirty ? d.anchorPos : d.pos;
  d.resetLookup();
  d.count.reset();
  d.invalidate(cur, false, p);
  emit dataChanged();
  fireAfterScroll();
}

Bookmark Table::bookmark() {
  requireActive();
  Bookmark b;
  b.rowId = d_->currentRowid();
  d_->sync();
  b.recNo = d_->pos + 1;
  return b;
}

void Table::gotoBookmark(const Bookmark &b) {
  requireActive();
  post();
  if (!b.isValid()) return;
  Impl &d = *d_;
  d.invalidate(b.rowId, false, b.recNo - 1);
  d.sync();
  d.eof = d.bof = d.ids.empty();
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
    if (!idx) throw StorageError(QStringLiteral("Ismeretlen index: %1 (%2 tábla)").arg(name, tableName_));
  }
  post();
  const std::int64_t cur = d.currentRowid();
  const bool linked = d.linkCol >= 0;
  const IndexSchema *old = d.index;
  d.index = idx;
  try {
    d.build();
  } catch (...) {
    d.index = old;
    d.build();
    throw;
  }
  indexName_ = name;
  d.count.reset();
  d.invalidate(cur, !linked, 0);
  emit scrolled();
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

bool Table::findKey(const QVariantList &values) {
  requireActive();
  post();
  Impl &d = *d_;
  if (!d.index)
    throw StorageError(QStringLiteral("Kulcs szerinti kereséshez index kell (%1 tábla).").arg(tableName_));
  if (values.isEmpty() || values.size() > d.index->columns.size())
    throw StorageError(QStringLiteral("Hibás keresőkulcs (%1 tábla).").arg(tableName_));
  QStringList conds;
  std::vector<Value> params;
  for (qsizetype i = 0; i < values.size(); ++i) {
    const QString col = d.index->columns[i];
    const int fi = d.schema->fieldIndex(col);
    const Value v = toFieldValue(values[i], d.schema->fields[fi].type);
    conds.append(equalsCondition(col, v));
    params.push_back(v);
  }
  const auto found = d.searchOne(conds.join(QLatin1String(" AND ")), params);
  if (!found) return false;
  d.positionOn(*found);
  fireAfterScroll();
  return true;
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
  if (readsEmpty(v)) return first();
  const auto found = d.searchOne(QStringLiteral("%1 >= ?").arg(quoteIdentifier(col)), {v});
  if (!found) return last();
  d.positionOn(*found);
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
    if (f.type == FieldType::Text || f.type == FieldType::Memo)
      cond.replace(QStringLiteral(" = ?"), QStringLiteral(" COLLATE HU = ?"));
    conds.append(cond);
    params.push_back(v);
  }
  const auto found = d.searchOne(conds.join(QLatin1String(" AND ")), params);
  if (!found) return false;
  d.positionOn(*found);
  fireAfterScroll();
  return true;
}

void Table::insert() {
  requireActive();
  post();
  Impl &d = *d_;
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
  const std::int64_t rowid = d.currentRowid();
  if (rowid < 0) return insert();
  const std::size_t n = d.schema->fields.size();
  d.buf.resize(n);
  for (std::size_t i = 0; i < n; ++i) d.buf[i] = d.read(static_cast<int>(i));
  d.modified.assign(n, 0);
  d.editRowid = rowid;
  setState(DataSetState::Edit);
}

void Table::post() {
  const DataSetState st = state();
  if (st != DataSetState::Edit && st != DataSetState::Insert) return;
  Impl &d = *d_;
  const TableSchema &s = *d.schema;
  if (st == DataSetState::Insert) {
    if (!d.insertStmt) {
      QStringList marks;
      for (std::size_t i = 0; i < s.fields.size(); ++i) marks.append(QStringLiteral("?"));
      d.insertStmt = d.db->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(s.qualified, d.columns, marks.join(QLatin1String(", "))));
    }
    sqlite3_stmt *stmt = d.insertStmt.get();
    StmtUse use(stmt);
    for (std::size_t i = 0; i < d.buf.size(); ++i) bindValue(stmt, static_cast<int>(i) + 1, d.buf[i]);
    if (sqlite3_step(stmt) != SQLITE_DONE) d.db->fail(QStringLiteral("%1 tábla bővítése").arg(tableName_));
    const std::int64_t rowid = sqlite3_last_insert_rowid(d.db->db);
    d.db->tableWritten(d.schema.get(), this);
    const bool visible = d.inSet(rowid, d.buf);
    if (d.count && visible) *d.count += 1;
    d.resetLookup();
    d.invalidate(rowid, visible, d.dirty ? d.anchorPos : d.pos);
    if (visible) d.eof = d.bof = false;
  } else {
    std::vector<Value> params;
    bool orderChanged = false, membershipChanged = false;
    for (std::size_t i = 0; i < d.buf.size(); ++i) {
      if (!d.modified[i]) continue;
      const QString &name = s.fields[i].name;
      params.push_back(d.buf[i]);
      if (d.index && d.index->columns.contains(name, Qt::CaseInsensitive)) orderChanged = true;
      if (static_cast<int>(i) == d.linkCol || d.filterForCount.fields.contains(name, Qt::CaseInsensitive))
        membershipChanged = true;
    }
    if (!params.empty()) {
      sqlite3_stmt *stmt = d.updateStatement(d.modified);
      StmtUse use(stmt);
      int i = 1;
      for (const Value &v : params) bindValue(stmt, i++, v);
      sqlite3_bind_int64(stmt, i, d.editRowid);
      if (sqlite3_step(stmt) != SQLITE_DONE)
        d.db->fail(QStringLiteral("%1 tábla módosítása").arg(tableName_));
      d.db->tableWritten(d.schema.get(), this);
      d.resetLookup();
      if (membershipChanged) d.count.reset();
      if (!orderChanged && !membershipChanged && !d.scanSorts && !d.dirty) {
        d.scanFresh = false;
        d.eof = d.bof = false;
      } else {
        d.invalidate(d.editRowid, !membershipChanged, d.dirty ? d.anchorPos : d.pos);
        if (!membershipChanged) d.eof = d.bof = false;
      }
    }
  }
  d.buf.clear();
  d.modified.clear();
  setState(DataSetState::Browse);
  emit dataChanged();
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
  if (state() == DataSetState::Insert) return cancel();
  if (state() == DataSetState::Edit) cancel();
  d.sync();
  if (d.pos < 0) throw StorageError(QStringLiteral("Üres adattábla, nincs mit törölni: %1").arg(tableName_));
  if (beforeDelete_ && !beforeDelete_(*this)) return;
  d.sync();  // the hook may have moved the cursor
  if (d.pos < 0) return;
  const std::int64_t rowid = d.ids[static_cast<std::size_t>(d.pos)];
  sqlite3_stmt *stmt = d.ownStatement(d.deleteStmt, [&] {
    return QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(d.schema->qualified);
  });
  {
    StmtUse use(stmt);
    sqlite3_bind_int64(stmt, 1, rowid);
    if (sqlite3_step(stmt) != SQLITE_DONE)
      d.db->fail(QStringLiteral("%1 tábla rekordjának törlése").arg(tableName_));
  }
  d.db->tableWritten(d.schema.get(), this);
  d.resetLookup();
  if (d.count) *d.count -= 1;
  if (!d.scanSorts) {
    d.ids.erase(d.ids.begin() + d.pos);
    d.scanFresh = false;
    if (d.pos >= static_cast<int>(d.ids.size())) {
      if (d.complete || !d.stepScan()) d.pos = static_cast<int>(d.ids.size()) - 1;
    }
    d.eof = d.bof = d.ids.empty();
  } else {
    d.invalidate(-1, false, d.pos);
  }
  if (afterDelete_) afterDelete_(*this);
  emit dataChanged();
  fireAfterScroll();
}

Database::Impl &Table::requireDatabase() const {
  if (!database_)
    throw StorageError(QStringLiteral("A(z) %1 táblához nincs adatbázis megadva.").arg(tableName_));
  return database_->impl();
}

// The stored table that a maintenance operation changes behind the components open on it;
// they drop what they have read.
std::shared_ptr<const TableSchema> Table::maintainedSchema(Database::Impl &db) const {
  auto schema = db.findTable(tableName_);
  for (Table *t : db.openTables)
    if (t->d_->schema == schema) t->d_->changedElsewhere();
  return schema;
}

void Table::emptyTable() {
  if (isActive()) cancel();
  Database::Impl &db = requireDatabase();
  // Live statements on the table would block the truncation.
  const auto schema = maintainedSchema(db);
  db.exec(QStringLiteral("DELETE FROM %1").arg(schema->qualified));
  if (isActive()) {
    d_->count = 0;
    d_->invalidate(-1, false, 0);
    emit dataChanged();
    fireAfterScroll();
  }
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

// Reads every row that can still be read, in row-id order, stepping over damaged pages:
// after a failure it probes ever further ahead until a seek succeeds, then reads back
// from there to the damage so that no readable row between is missed.
class Salvage {
 public:
  Salvage(Database::Impl &db, const TableSchema &s) : db_(db) {
    const QString cols = joinColumns(s);
    forward_ = db.prepare(
        QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ? ORDER BY rowid").arg(cols, s.qualified));
    backward_ = db.prepare(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid < ? ORDER BY rowid DESC")
                               .arg(cols, s.qualified));
    columns_ = static_cast<int>(s.fields.size());
  }

  std::map<std::int64_t, std::vector<Value>> run() {
    std::int64_t last = std::numeric_limits<std::int64_t>::min();
    bool any = false;
    while (read(forward_.get(), last, &last, &any) != SQLITE_DONE) {
      if (!any) last = 0;
      if (!resumeAfter(last, &last)) break;
    }
    return std::move(rows_);
  }

 private:
  // Steps from the bound; returns SQLITE_DONE or the error it met.
  int read(sqlite3_stmt *s, std::int64_t bound, std::int64_t *last, bool *any) {
    StmtUse use(s);
    sqlite3_bind_int64(s, 1, bound);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      const std::int64_t id = sqlite3_column_int64(s, 0);
      std::vector<Value> &row = rows_[id];
      row.clear();
      for (int c = 1; c <= columns_; ++c) row.push_back(columnValue(s, c));
      *last = id;
      if (any) *any = true;
    }
    return rc;
  }

  bool resumeAfter(std::int64_t damaged, std::int64_t *last) {
    for (std::int64_t step = 1; step > 0 && damaged <= std::numeric_limits<std::int64_t>::max() - step;
         step *= 2) {
      const std::int64_t probe = damaged + step;
      bool any = false;
      std::int64_t reached = probe;
      const int rc = read(forward_.get(), probe, &reached, &any);
      if (!any && rc != SQLITE_DONE) continue;
      std::int64_t ignored = 0;
      read(backward_.get(), probe + 1, &ignored, nullptr);
      if (rc == SQLITE_DONE) return false;
      *last = reached;
      return true;
    }
    return false;
  }

  Database::Impl &db_;
  StmtPtr forward_, backward_;
  int columns_ = 0;
  std::map<std::int64_t, std::vector<Value>> rows_;
};

}  // namespace

Table::RepairReport Table::repairTable() {
  if (isActive()) post();
  Database::Impl &db = requireDatabase();
  const auto schema = maintainedSchema(db);
  const QString schemaName = quoteIdentifier(schema->schema);
  auto literal = [](QString text) {
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
  };
  const QString checkSql =
      QStringLiteral("PRAGMA %1.integrity_check(%2)").arg(schemaName, literal(schema->name));
  auto problems = [&]() {
    QStringList out;
    StmtPtr s = db.prepare(checkSql);
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
      const QString line = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)));
      if (line != QLatin1String("ok")) out.append(line);
    }
    if (rc != SQLITE_DONE) out.append(QString::fromUtf8(sqlite3_errmsg(db.db)));
    return out;
  };
  auto failed = [&](const QString &why) {
    return StorageError(QStringLiteral("A(z) %1 tábla helyreállítása nem sikerült: %2").arg(tableName_, why));
  };
  const QString reindex = QStringLiteral("REINDEX %1.%2").arg(schemaName, quoteIdentifier(schema->name));
  RepairReport report;
  std::set<std::int64_t> known;
  bool indexed = false;
  try {
    if (problems().isEmpty()) {
      db.exec(reindex);
      return report;
    }
    // A fully readable index names the rows the table really holds (read before the
    // re-index rebuilds it from the damaged table): a "row" decoded from a
    // damaged page that no index knows is dropped, and the index tells how many were lost.
    for (const IndexSchema &i : schema->indexes) {
      std::set<std::int64_t> ids;
      try {
        StmtPtr s = db.prepare(QStringLiteral("SELECT rowid FROM %1 INDEXED BY %2")
                                   .arg(schema->qualified, quoteIdentifier(i.fullName)));
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) ids.insert(sqlite3_column_int64(s.get(), 0));
        if (rc != SQLITE_DONE) continue;
      } catch (const StorageError &) {
        continue;  // a damaged index tells nothing
      }
      known.merge(ids);
      indexed = true;
    }
    try {
      db.exec(reindex);
    } catch (const StorageError &) {
      // A damaged data page stops the re-index too: the rows are saved below.
    }
  } catch (const StorageError &e) {
    throw failed(e.message());
  }
  if (problems().isEmpty()) return report;

  // Damaged data pages: salvage what can be read into a new table and put it in place of
  // the old one. The old table's pages cannot be freed (freeing reads them), so the new
  // table takes over its entry in the schema and a vacuum drops the old pages.
  if (db.txDepth > 0 || !sqlite3_get_autocommit(db.db))
    throw failed(QStringLiteral("tranzakció közben nem javítható."));
  db.releaseReads();
  auto rows = Salvage(db, *schema).run();
  if (indexed) std::erase_if(rows, [&](const auto &row) { return !known.contains(row.first); });
  if (rows.empty()) throw failed(QStringLiteral("egyetlen rekordja sem olvasható."));

  QString createSql;
  {
    StmtPtr s =
        db.prepare(QStringLiteral("SELECT sql FROM %1.sqlite_schema WHERE type = 'table' AND name = %2")
                       .arg(schemaName, literal(schema->name)));
    if (sqlite3_step(s.get()) == SQLITE_ROW)
      createSql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)));
  }
  const qsizetype bracket = createSql.indexOf(QLatin1Char('('));
  if (bracket < 0) throw failed(QStringLiteral("a tábla szerkezete nem olvasható."));
  const QString tempName = schema->name + QStringLiteral("__javitas");
  const QString temp = schemaName + QLatin1Char('.') + quoteIdentifier(tempName);
  try {
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
      db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(temp));
      db.exec(QStringLiteral("CREATE TABLE %1 %2").arg(temp, createSql.mid(bracket)));
      QStringList marks;
      for (std::size_t i = 0; i <= schema->fields.size(); ++i) marks.append(QStringLiteral("?"));
      StmtPtr insert = db.prepare(QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (%3)")
                                      .arg(temp, joinColumns(*schema), marks.join(QLatin1String(", "))));
      for (const auto &[rowid, values] : rows) {
        StmtUse use(insert.get());
        sqlite3_bind_int64(insert.get(), 1, rowid);
        for (std::size_t i = 0; i < values.size(); ++i)
          bindValue(insert.get(), static_cast<int>(i) + 2, values[i]);
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
          db.fail(QStringLiteral("%1 tábla mentett rekordjai").arg(tableName_));
      }
      insert.reset();
      StmtPtr root = db.prepare(QStringLiteral("SELECT rootpage FROM %1.sqlite_schema WHERE name = %2")
                                    .arg(schemaName, literal(tempName)));
      if (sqlite3_step(root.get()) != SQLITE_ROW) db.fail(tempName);
      const std::int64_t newRoot = sqlite3_column_int64(root.get(), 0);
      root.reset();
      StmtPtr version = db.prepare(QStringLiteral("PRAGMA %1.schema_version").arg(schemaName));
      if (sqlite3_step(version.get()) != SQLITE_ROW) db.fail(QStringLiteral("schema_version"));
      const std::int64_t cookie = sqlite3_column_int64(version.get(), 0);
      version.reset();
      db.exec(QStringLiteral("PRAGMA writable_schema = ON"));
      db.exec(QStringLiteral("UPDATE %1.sqlite_schema SET rootpage = %2 WHERE type = 'table' AND name = %3")
                  .arg(schemaName)
                  .arg(newRoot)
                  .arg(literal(schema->name)));
      db.exec(
          QStringLiteral("DELETE FROM %1.sqlite_schema WHERE name = %2").arg(schemaName, literal(tempName)));
      // Every connection, this one included, re-reads the schema.
      db.exec(QStringLiteral("PRAGMA %1.schema_version = %2").arg(schemaName).arg(cookie + 1));
      db.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
      db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
      sqlite3_exec(db.db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
      sqlite3_exec(db.db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    db.exec(reindex);
  } catch (const StorageError &e) {
    throw failed(e.message());
  }
  // The old pages are no longer reachable; a vacuum gives them back to the file. When it
  // cannot run now they only take up room.
  sqlite3_exec(db.db, QStringLiteral("VACUUM %1").arg(schemaName).toUtf8().constData(), nullptr, nullptr,
               nullptr);
  const QStringList left = problems();
  if (!left.isEmpty()) throw failed(left.mid(0, 3).join(QLatin1String("; ")));
  report.rebuilt = true;
  report.saved = static_cast<int>(rows.size());
  report.lost = std::max(0, static_cast<int>(known.size()) - report.saved);
  return report;
}

void Table::setMasterSource(Table *master, const QString &masterFields) {
  masterFields_ = masterFields;
  setMasterSource(master);
}

void Table::setMasterSource(Table *master) {
  if (master == this)
    throw StorageError(QStringLiteral("Egy tábla nem lehet önmaga főtáblája: %1").arg(tableName_));
  for (auto &c : masterConnections_) disconnect(c);
  master_ = master;
  if (master) {
    masterConnections_[0] = connect(master, &DataSet::scrolled, this, [this] { masterMoved(); });
    masterConnections_[1] = connect(master, &DataSet::dataChanged, this, [this] { masterMoved(); });
    masterConnections_[2] = connect(master, &DataSet::activeChanged, this, [this] { masterMoved(); });
  }
  if (isActive()) {
    post();
    d_->build();
    d_->count.reset();
    d_->invalidate(-1, false, 0);
    fireAfterScroll();
  }
}

void Table::setMasterFields(const QString &fields) {
  masterFields_ = fields;
  setMasterSource(master_.data());
}

void Table::masterMoved() {
  if (!isActive() || d_->linkCol < 0) return;
  d_->count.reset();
  d_->resetLookup();
  d_->invalidate(-1, false, 0);
  fireAfterScroll();
}

Value Table::currentValue(int index) {
  requireActive();
  if (index < 0 || index >= fieldCount())
    throw StorageError(QStringLiteral("Hibás mezősorszám: %1 (%2 tábla)").arg(index).arg(tableName_));
  const DataSetState st = state();
  if (st == DataSetState::Edit || st == DataSetState::Insert) return d_->buf[static_cast<std::size_t>(index)];
  return d_->read(index);
}

void Table::setFieldValue(int index, const Value &v) {
  const DataSetState st = state();
  if (st != DataSetState::Edit && st != DataSetState::Insert)
    throw StorageError(QStringLiteral("A(z) %1 tábla nincs szerkesztés vagy bővítés alatt.").arg(tableName_));
  if (index < 0 || index >= fieldCount())
    throw StorageError(QStringLiteral("Hibás mezősorszám: %1 (%2 tábla)").arg(index).arg(tableName_));
  d_->buf[static_cast<std::size_t>(index)] = storedValue(fieldInfo(index), v);
  d_->modified[static_cast<std::size_t>(index)] = 1;
  emit fieldChanged(index);
}

void Table::applyFilter() {
  if (!isActive()) return;
  post();
  d_->build();
  d_->count.reset();
  d_->invalidate(-1, false, 0);
  fireAfterScroll();
}

void Table::checkFilter(const QString &text) {
  if (!isActive()) return;
  try {
    compileFilter(text, filterColumns(*d_->schema), false);
  } catch (const StorageError &e) {
    throw StorageError(QStringLiteral("%1 (%2 tábla)").arg(e.message(), tableName_));
  }
}

}  // namespace storage
