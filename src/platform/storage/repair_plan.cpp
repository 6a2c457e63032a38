// The plan of the repair and the rules that hold a record against it.
#include "platform/storage/collation.h"
#include "platform/storage/repair_steps.h"

#include <QRegularExpression>

#include <limits>

namespace storage::repair {

// By SQLite's affinity rules: texts in a text column, numbers in a number column (a whole
// number stays an integer even in a real column, and a number with a fraction stays real in an
// integer one), bytes in a blob column; nothing (NULL) anywhere.
unsigned kindsOf(const QString &declared) {
  const QString t = declared.toUpper();
  const unsigned none = bit(Cell::Null);
  if (t.contains(QLatin1String("INT"))) return none | bit(Cell::Integer) | bit(Cell::Real);
  if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
      t.contains(QLatin1String("TEXT")))
    return none | bit(Cell::Text);
  if (t.contains(QLatin1String("BLOB")) || t.isEmpty()) return none | bit(Cell::Blob);
  return none | bit(Cell::Integer) | bit(Cell::Real);
}

// SQLite reads the plan's statements (on a database in memory), so that no statement of the
// plan is parsed here.
Plan readPlan(const QStringList &planSql) {
  Plan plan;
  Connection db(QStringLiteral(":memory:"));
  // Notes: a column's values chosen from another table's column.
  static const QRegularExpression note(QStringLiteral(R"(^--\s*list\s+(\w+)\.(\w+)\s+(\w+)\.(\w+)\s*$)"),
                                       QRegularExpression::CaseInsensitiveOption);
  // Notes: a table whose rows wait only until they are stored elsewhere.
  static const QRegularExpression stagingNote(QStringLiteral(R"(^--\s*staging\s+(\w+)\s*$)"),
                                              QRegularExpression::CaseInsensitiveOption);
  std::vector<QStringList> notes;
  QStringList staging;
  for (const QString &sql : planSql) {
    if (sql.trimmed().startsWith(QLatin1String("--"))) {
      if (const auto m = note.match(sql.trimmed()); m.hasMatch())
        notes.push_back({m.captured(1), m.captured(2), m.captured(3), m.captured(4)});
      if (const auto m = stagingNote.match(sql.trimmed()); m.hasMatch()) staging << m.captured(1);
      continue;
    }
    const QString head = sql.trimmed().left(40).simplified().toUpper();
    (head.startsWith(QLatin1String("CREATE INDEX")) || head.startsWith(QLatin1String("CREATE UNIQUE INDEX"))
         ? plan.indexSql
         : plan.tableSql)
        << sql;
  }
  for (const QString &sql : std::as_const(plan.tableSql)) db.exec(sql);
  for (const QString &sql : std::as_const(plan.indexSql)) db.exec(sql);
  StmtPtr tables = db.prepare(QStringLiteral(
      "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
      "ORDER BY rowid"));
  while (sqlite3_step(tables.get()) == SQLITE_ROW) {
    PlanTable t;
    t.name = db.text(tables.get(), 0);
    t.staging = staging.contains(t.name, Qt::CaseInsensitive);
    StmtPtr columns = db.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?1) ORDER BY cid"));
    sqlite3_bind_text(columns.get(), 1, t.name.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(columns.get()) == SQLITE_ROW) {
      t.columns << db.text(columns.get(), 0);
      t.kinds.push_back(kindsOf(db.text(columns.get(), 1)));
    }
    StmtPtr indexes =
        db.prepare(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1 AND "
                                  "sql IS NOT NULL ORDER BY rowid"));
    sqlite3_bind_text(indexes.get(), 1, t.name.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(indexes.get()) == SQLITE_ROW) {
      PlanIndex i;
      i.name = db.text(indexes.get(), 0);
      const QString prefix = t.name + QStringLiteral("__");
      i.shortName = i.name.startsWith(prefix) ? i.name.mid(prefix.size()) : i.name;
      StmtPtr parts = db.prepare(QStringLiteral("SELECT cid FROM pragma_index_info(?1) ORDER BY seqno"));
      sqlite3_bind_text(parts.get(), 1, i.name.toUtf8().constData(), -1, SQLITE_TRANSIENT);
      bool plain = true;
      while (sqlite3_step(parts.get()) == SQLITE_ROW) {
        const int cid = sqlite3_column_int(parts.get(), 0);
        if (cid < 0) plain = false;
        i.columns.push_back(cid);
      }
      if (!plain || i.columns.empty()) i.columns.clear();  // names no column: no witness
      t.indexes.push_back(std::move(i));
    }
    plan.tables.push_back(std::move(t));
  }
  const auto find = [&](const QString &table, const QString &column, std::size_t *ti, int *ci) {
    for (std::size_t i = 0; i < plan.tables.size(); ++i)
      if (plan.tables[i].name.compare(table, Qt::CaseInsensitive) == 0) {
        for (int c = 0; c < plan.tables[i].columns.size(); ++c)
          if (plan.tables[i].columns[c].compare(column, Qt::CaseInsensitive) == 0) {
            *ti = i;
            *ci = c;
            return true;
          }
      }
    return false;
  };
  for (const QStringList &n : notes) {
    std::size_t table = 0, list = 0;
    int column = 0, listColumn = 0;
    if (find(n[0], n[1], &table, &column) && find(n[2], n[3], &list, &listColumn) && table != list)
      plan.tables[table].lists.push_back({column, list, listColumn});
  }
  return plan;
}

bool fits(const PlanTable &t, const ReadRecord &r) {
  if (r.fields.size() != t.kinds.size()) return false;
  for (std::size_t i = 0; i < r.fields.size(); ++i) {
    const Cell &c = r.fields[i];
    if (!(t.kinds[i] & bit(c.kind))) return false;
  }
  return r.wholeTexts;
}

int fitting(const PlanTable &t, const Leaf &leaf) {
  int n = 0;
  for (const auto &row : leaf.rows)
    if (fits(t, row.second)) ++n;
  return n;
}
bool leafFits(const PlanTable &t, const Leaf &leaf) {
  const int n = fitting(t, leaf);
  return n > 0 && 2 * n > int(leaf.rows.size());
}

std::vector<Gap> merged(std::vector<Gap> gaps) {
  std::sort(gaps.begin(), gaps.end(), [](const Gap &a, const Gap &b) { return a.lo < b.lo; });
  std::vector<Gap> out;
  for (const Gap &g : gaps) {
    if (!out.empty() && g.lo <= out.back().hi)
      out.back().hi = std::max(out.back().hi, g.hi);
    else
      out.push_back(g);
  }
  return out;
}

bool inGap(const std::vector<Gap> &ranges, std::int64_t rowid) {
  auto it = std::upper_bound(ranges.begin(), ranges.end(), rowid,
                             [](std::int64_t id, const Gap &g) { return id <= g.lo; });
  return it != ranges.begin() && rowid <= std::prev(it)->hi;
}

std::int64_t savedIn(const std::set<std::int64_t> &rows, const Gap &g) {
  return std::distance(rows.upper_bound(g.lo), g.hi == Gap::kOpen ? rows.end() : rows.upper_bound(g.hi));
}

std::int64_t rangesApart(std::vector<Gap> gaps) {
  // The earliest ending first: each range taken is the one that leaves the most room after it.
  std::sort(gaps.begin(), gaps.end(), [](const Gap &a, const Gap &b) { return a.hi < b.hi; });
  std::int64_t count = 0, end = std::numeric_limits<std::int64_t>::min();
  for (const Gap &g : gaps)
    if (g.lo >= end) {
      ++count;
      end = g.hi;
    }
  return count;
}

namespace {

// SQLite's order of two values in an index: nothing, numbers, texts (in the Hungarian
// order every text key of the program uses), bytes.
int compareCells(const Cell &a, const Cell &b) {
  const auto rank = [](const Cell &c) {
    return c.kind == Cell::Null ? 0 : c.kind == Cell::Text ? 2 : c.kind == Cell::Blob ? 3 : 1;
  };
  if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
  switch (rank(a)) {
    case 1: {
      if (a.kind == Cell::Integer && b.kind == Cell::Integer)
        return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
      const double x = a.kind == Cell::Integer ? double(a.integer) : a.real;
      const double y = b.kind == Cell::Integer ? double(b.integer) : b.real;
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case 2:
      return compareHungarian(QString::fromUtf8(a.bytes), QString::fromUtf8(b.bytes));
    case 3:
      return a.bytes < b.bytes ? -1 : b.bytes < a.bytes ? 1 : 0;
  }
  return 0;
}

}  // namespace

int compareKeys(const Record &a, const Record &b) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (const int c = compareCells(a[i], b[i])) return c;
  return 0;
}

}  // namespace storage::repair
