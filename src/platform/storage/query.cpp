/*
 * Runs one read-only SQL statement and holds its whole result in memory, with a cursor over it.
 * Parameters are found by preparing the statement once, kept until the statement changes, set by
 * position or by name, and bound when the statement runs. A result filter is applied by wrapping
 * the statement in an outer SELECT and running it again. An open query sits in its database's
 * openQueries list from the moment it opens until it closes.
 */
#include "platform/storage/query.h"

#include "platform/storage/filter.h"
#include "platform/storage/storage_internal.h"

#include <algorithm>

namespace storage {

// The result's state: rows holds every row read by the last run; pos is -1 while there is no row;
// declared keeps each column's declared type, or none, so that checkFilter can see the same
// columns run compiled against.
struct Query::Impl {
  std::vector<Value> params;
  QStringList paramNames;
  // params and paramNames hold only while this is true; setSql clears it, and the next paramCount
  // prepares the statement again.
  bool paramsKnown = false;
  std::vector<std::optional<FieldType>> declared;
  std::vector<std::vector<Value>> rows;
  int pos = -1;
  bool eof = true;
  bool bof = true;
};

namespace {

// Trailing semicolons are stripped so the text can stand inside the filter's "SELECT * FROM (…)":
// "SELECT 1;;" becomes "SELECT 1".
QString statementText(const QStringList &lines) {
  QString text = lines.join(QLatin1Char('\n')).trimmed();
  while (text.endsWith(QLatin1Char(';'))) text = text.chopped(1).trimmed();
  return text;
}

// A null variant becomes the null value; bools and integers become int64 (true → 1); floats become
// double; byte arrays become blobs; any other type falls back to its toString().
Value toValue(const QVariant &v) {
  if (v.isNull()) return std::monostate{};
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
      return static_cast<std::int64_t>(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return v.toDouble();
    case QMetaType::QByteArray:
      return v.toByteArray();
    default:
      return v.toString();
  }
}

}  // namespace

Query::Query(QObject *parent) : DataSet(parent), d_(std::make_unique<Impl>()) {}

Query::Query(Database *db, QObject *parent) : Query(parent) {
  setDatabase(db);
}

// A destructor must not throw, so any exception raised while closing the result is dropped.
Query::~Query() {
  try {
    setActive(false);
  } catch (...) {
  }
}

QString Query::displayName() const {
  return objectName().isEmpty() ? QStringLiteral("lekérdezés") : objectName();
}

// The result is closed first so it never outlives the statement it came from; parameter values are
// dropped with it.
void Query::setSql(const QStringList &lines) {
  setActive(false);
  sql_ = lines;
  d_->params.clear();
  d_->paramNames.clear();
  d_->paramsKnown = false;
}

void Query::clearSql() {
  setSql({});
}

void Query::addSql(const QString &line) {
  QStringList lines = sql_;
  lines.append(line);
  setSql(lines);
}

namespace {

// Prepares the statement and checks that it is one read-only statement.
StmtPtr prepareChecked(Database::Impl &db, const QString &text, const QString &name) {
  db.requireOpen();
  if (text.isEmpty()) throw StorageError(QStringLiteral("Üres SQL utasítás: %1").arg(name));
  const QByteArray u = text.toUtf8();
  sqlite3_stmt *s = nullptr;
  const char *tail = nullptr;
  if (sqlite3_prepare_v2(db.db, u.constData(), static_cast<int>(u.size()), &s, &tail) != SQLITE_OK) {
    sqlite3_finalize(s);
    throw StorageError(
        QStringLiteral("Hibás SQL utasítás (%1): %2").arg(name, QString::fromUtf8(sqlite3_errmsg(db.db))));
  }
  StmtPtr stmt(s);
  // A text that holds only comments or whitespace prepares with SQLITE_OK but yields no statement.
  if (!stmt) throw StorageError(QStringLiteral("Üres SQL utasítás: %1").arg(name));
  // Anything past the first statement other than whitespace counts as a second statement.
  if (tail && QByteArray(tail).trimmed().size() > 0)
    throw StorageError(QStringLiteral("Egyszerre csak egy SQL utasítás futtatható (%1).").arg(name));
  if (!sqlite3_stmt_readonly(stmt.get()))
    throw StorageError(QStringLiteral("A lekérdezés csak olvashat (%1).").arg(name));
  return stmt;
}

}  // namespace

// Names are stored without their first character (":Kezd" → "Kezd"). A nameless "?" gets an empty
// name. New slots start as the empty Value until they are set.
int Query::paramCount() {
  if (!d_->paramsKnown) {
    if (!database_) throw StorageError(QStringLiteral("A lekérdezéshez nincs adatbázis megadva."));
    StmtPtr s = prepareChecked(database_->impl(), statementText(sql_), displayName());
    const int n = sqlite3_bind_parameter_count(s.get());
    d_->paramNames.clear();
    for (int i = 1; i <= n; ++i) {
      const char *name = sqlite3_bind_parameter_name(s.get(), i);
      d_->paramNames.append(name ? QString::fromUtf8(name + 1) : QString());
    }
    d_->params.resize(static_cast<std::size_t>(n));
    d_->paramsKnown = true;
  }
  return static_cast<int>(d_->params.size());
}

QStringList Query::paramNames() {
  paramCount();
  return d_->paramNames;
}

namespace {
// Positions are 0-based, but the message shows them 1-based.
void checkPosition(int position, int count, const QString &name) {
  if (position < 0 || position >= count)
    throw StorageError(QStringLiteral("Nincs %1. paraméter (%2).").arg(position + 1).arg(name));
}
}  // namespace

void Query::setParamText(int position, const QString &v) {
  checkPosition(position, paramCount(), displayName());
  d_->params[static_cast<std::size_t>(position)] = v;
}

void Query::setParamFloat(int position, double v) {
  checkPosition(position, paramCount(), displayName());
  d_->params[static_cast<std::size_t>(position)] = v;
}

void Query::setParamInteger(int position, std::int64_t v) {
  checkPosition(position, paramCount(), displayName());
  d_->params[static_cast<std::size_t>(position)] = v;
}

// An exact name is tried first; otherwise a case-insensitive match is used, and among several such
// matches the last one wins. So "kezd" and ":kezd" both find "Kezd".
void Query::setParam(const QString &name, const QVariant &v) {
  paramCount();
  QString bare = name;
  if (bare.startsWith(QLatin1Char(':'))) bare.remove(0, 1);
  const qsizetype i = d_->paramNames.indexOf(bare, 0);
  qsizetype found = i;
  if (found < 0)
    for (qsizetype k = 0; k < d_->paramNames.size(); ++k)
      if (d_->paramNames[k].compare(bare, Qt::CaseInsensitive) == 0) found = k;
  if (found < 0) throw StorageError(QStringLiteral("Ismeretlen paraméter: %1 (%2)").arg(name, displayName()));
  d_->params[static_cast<std::size_t>(found)] = toValue(v);
}

// Only prepares and checks the statement, and only while the parameters are not yet known; no rows
// are read.
void Query::execSql() {
  paramCount();
}

// Closing drops the rows and takes the query off its database's open list; opening an already open
// query does nothing.
void Query::setActive(bool on) {
  if (!on) {
    if (!isActive()) return;
    d_->rows.clear();
    d_->pos = -1;
    if (database_) {
      auto &v = database_->impl().openQueries;
      v.erase(std::remove(v.begin(), v.end(), static_cast<DataSet *>(this)), v.end());
    }
    setState(DataSetState::Inactive);
    emit activeChanged(false);
    return;
  }
  if (isActive()) return;
  run();
}

// The statement is prepared unfiltered first, because its column names and declared types are what
// the filter is compiled against.
void Query::run() {
  if (!database_) throw StorageError(QStringLiteral("A lekérdezéshez nincs adatbázis megadva."));
  Database::Impl &db = database_->impl();
  const QString text = statementText(sql_);
  StmtPtr inner = prepareChecked(db, text, displayName());
  // Sizes params to the statement's parameter count before binding, in case none has been set yet.
  paramCount();

  const int cols = sqlite3_column_count(inner.get());
  std::vector<FieldInfo> fields;
  std::vector<FilterColumn> filterCols;
  std::vector<std::optional<FieldType>> declared;
  for (int c = 0; c < cols; ++c) {
    const char *dt = sqlite3_column_decltype(inner.get(), c);
    std::optional<FieldType> t;
    if (dt) t = fieldTypeFromDeclared(QString::fromUtf8(dt));
    const QString name = QString::fromUtf8(sqlite3_column_name(inner.get(), c));
    fields.push_back({name, t.value_or(FieldType::Text)});
    filterCols.push_back({name, t});
    declared.push_back(t);
  }

  StmtPtr run;
  CompiledFilter filter;
  if (filtered_ && !filterText_.trimmed().isEmpty()) {
    try {
      filter = compileFilter(filterText_, filterCols, false);
    } catch (const StorageError &e) {
      throw StorageError(QStringLiteral("%1 (%2)").arg(e.message(), displayName()));
    }
    // The inner text comes first, so its parameters take the lowest indexes and the filter's
    // follow them, as the binding below assumes. The line break keeps a trailing "--" comment from
    // swallowing the closing parenthesis.
    run = prepareChecked(db, QStringLiteral("SELECT * FROM (%1\n) WHERE %2").arg(text, filter.sql),
                         displayName());
  } else {
    run = std::move(inner);
  }
  int i = 1;
  for (const Value &v : d_->params) bindValue(run.get(), i++, v);
  for (const Value &v : filter.params) bindValue(run.get(), i++, v);

  // Every row is read before any state changes, so a failing step leaves the previous result as it
  // was.
  std::vector<std::vector<Value>> rows;
  int rc;
  while ((rc = sqlite3_step(run.get())) == SQLITE_ROW) {
    std::vector<Value> row;
    row.reserve(static_cast<std::size_t>(cols));
    for (int c = 0; c < cols; ++c) row.push_back(columnValue(run.get(), c));
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE)
    throw StorageError(QStringLiteral("Hibás SQL utasítás (%1): %2")
                           .arg(displayName(), QString::fromUtf8(sqlite3_errmsg(db.db))));

  // Computed columns (COUNT, SUM) take the type of their values.
  for (std::size_t c = 0; c < fields.size(); ++c) {
    // A column without a declared type takes the type of its first non-null value (a blob becomes
    // Picture). A column that is null in every row stays Text.
    if (declared[c]) continue;
    for (const auto &row : rows) {
      const Value &v = row[c];
      if (std::holds_alternative<std::int64_t>(v))
        fields[c].type = FieldType::Integer;
      else if (std::holds_alternative<double>(v))
        fields[c].type = FieldType::Float;
      else if (std::holds_alternative<QByteArray>(v))
        fields[c].type = FieldType::Picture;
      else if (std::holds_alternative<QString>(v))
        fields[c].type = FieldType::Text;
      else
        continue;
      break;
    }
  }
  // A rerun of an open query, from refresh or applyFilter, is not added to openQueries a second
  // time and does not emit activeChanged again.
  const bool wasActive = isActive();
  setFields(std::move(fields));
  d_->declared = std::move(declared);
  d_->rows = std::move(rows);
  // A non-empty result opens on row 0 with bof set; eof is set only when there are no rows.
  d_->pos = d_->rows.empty() ? -1 : 0;
  d_->bof = true;
  d_->eof = d_->rows.empty();
  if (!wasActive) db.openQueries.push_back(this);
  setState(DataSetState::Browse);
  if (!wasActive) emit activeChanged(true);
  emit dataChanged();
  fireAfterScroll();
}

void Query::first() {
  requireActive();
  d_->pos = d_->rows.empty() ? -1 : 0;
  d_->bof = true;
  d_->eof = d_->rows.empty();
  fireAfterScroll();
}

// eof is set while pos stands on the last row; bof is set only when there are no rows.
void Query::last() {
  requireActive();
  d_->pos = static_cast<int>(d_->rows.size()) - 1;
  d_->eof = true;
  d_->bof = d_->rows.empty();
  fireAfterScroll();
}

void Query::next() {
  moveBy(1);
}

void Query::prior() {
  moveBy(-1);
}

// Moves as far as the rows allow and returns the steps actually taken. With 5 rows at pos 3,
// moveBy(4) moves 1 to pos 4 and sets eof. At pos 1, moveBy(-3) moves -1 to pos 0 and sets bof.
// moveBy(0) only fires the scroll.
int Query::moveBy(int distance) {
  requireActive();
  Impl &d = *d_;
  const int n = static_cast<int>(d.rows.size());
  int moved = 0;
  if (n == 0) {
    d.eof = d.bof = true;
  } else if (distance > 0) {
    d.bof = false;
    moved = std::min(distance, n - 1 - d.pos);
    d.pos += moved;
    if (moved < distance) d.eof = true;
  } else if (distance < 0) {
    d.eof = false;
    moved = -std::min(-distance, d.pos);
    d.pos += moved;
    if (moved > distance) d.bof = true;
  }
  fireAfterScroll();
  return moved;
}

bool Query::eof() {
  requireActive();
  return d_->eof;
}

bool Query::bof() {
  requireActive();
  return d_->bof;
}

// 1-based; 0 when there are no rows.
int Query::recNo() {
  requireActive();
  return d_->pos + 1;
}

int Query::recordCount() {
  requireActive();
  return static_cast<int>(d_->rows.size());
}

// The old position is kept but clamped: at pos 7, a rerun that returns 3 rows ends on pos 2.
void Query::refresh() {
  requireActive();
  const int p = d_->pos;
  run();
  if (!d_->rows.empty()) {
    d_->pos = std::clamp(p, 0, static_cast<int>(d_->rows.size()) - 1);
    d_->bof = d_->eof = false;
  }
}

Bookmark Query::bookmark() {
  requireActive();
  return Bookmark{d_->pos, d_->pos + 1};
}

// Only recNo is used, clamped into the current rows, so a bookmark from a longer result lands on
// the last row.
void Query::gotoBookmark(const Bookmark &b) {
  requireActive();
  if (!b.isValid() || d_->rows.empty()) return;
  d_->pos = std::clamp(b.recNo - 1, 0, static_cast<int>(d_->rows.size()) - 1);
  d_->bof = d_->eof = false;
  fireAfterScroll();
}

Value Query::currentValue(int index) {
  requireActive();
  if (index < 0 || index >= fieldCount())
    throw StorageError(QStringLiteral("Hibás mezősorszám: %1 (%2)").arg(index).arg(displayName()));
  // With no current row every field reads as null.
  if (d_->pos < 0) return std::monostate{};
  return d_->rows[static_cast<std::size_t>(d_->pos)][static_cast<std::size_t>(index)];
}

// A filter change takes effect only by running again; a closed query picks it up when it opens.
void Query::applyFilter() {
  if (isActive()) run();
}

// Compiles the text against the open result's columns with their declared types, not the types
// inferred from the values. Nothing is checked while the query is closed.
void Query::checkFilter(const QString &text) {
  if (!isActive()) return;
  std::vector<FilterColumn> cols;
  for (int i = 0; i < fieldCount(); ++i)
    cols.push_back({fieldInfo(i).name, d_->declared[static_cast<std::size_t>(i)]});
  try {
    compileFilter(text, cols, false);
  } catch (const FilterError &e) {
    throw FilterError(QStringLiteral("%1 (%2)").arg(e.message(), displayName()), e.reason(), e.mention());
  }
}

}  // namespace storage
