#include "platform/storage/file_repair.h"

#include "platform/storage/collation.h"
#include "platform/storage/database.h"
#include "platform/storage/page_reader.h"
#include "platform/storage/sqlite_handle.h"
#include "platform/storage/storage_internal.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace storage {

namespace {

using pages::Cell;
using pages::Gap;
using pages::Leaf;
using pages::LeafPlace;
using pages::ReadRecord;
using pages::Record;

// What a full disk says, whatever statement met it.
const QString kDiskFull = QStringLiteral("nincs elég hely a lemezen");

class Connection {
 public:
  explicit Connection(const QString &path) {
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(db);
    if (rc != SQLITE_OK) fail(QStringLiteral("új adatbázis fájl"));
    configureConnection(db);
  }
  sqlite3 *get() const { return db_.get(); }
  void close() { db_.reset(); }
  [[noreturn]] void fail(const QString &what) const {
    if (db_ && (sqlite3_extended_errcode(db_.get()) & 0xff) == SQLITE_FULL) throw StorageError(kDiskFull);
    throw StorageError(
        QStringLiteral("%1: %2").arg(what, QString::fromUtf8(db_ ? sqlite3_errmsg(db_.get()) : "")));
  }
  void exec(const QString &sql) {
    if (sqlite3_exec(db_.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
      fail(shortStatement(sql));
  }
  StmtPtr prepare(const QString &sql) {
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
      fail(shortStatement(sql));
    return StmtPtr(s);
  }
  QString text(sqlite3_stmt *s, int column) const {
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, column)));
  }

 private:
  SqliteHandle db_;
};

void bindCell(sqlite3_stmt *s, int i, const Cell &c) {
  switch (c.kind) {
    case Cell::Integer:
      sqlite3_bind_int64(s, i, c.integer);
      break;
    case Cell::Real:
      sqlite3_bind_double(s, i, c.real);
      break;
    case Cell::Text:
      sqlite3_bind_text(s, i, c.bytes.constData(), int(c.bytes.size()), SQLITE_TRANSIENT);
      break;
    case Cell::Blob:
      sqlite3_bind_blob(s, i, c.bytes.constData(), int(c.bytes.size()), SQLITE_TRANSIENT);
      break;
    case Cell::Null:
      sqlite3_bind_null(s, i);
      break;
  }
}

// The kinds of value a column holds, as bits by Cell::Kind.
constexpr unsigned bit(Cell::Kind k) {
  return 1u << k;
}

// What the table layer stores in a column of this declared type, by SQLite's affinity rules:
// texts in a text column, numbers in a number column (a whole number stays an integer even in
// a real column, and a number with a fraction stays real in an integer one), bytes in a blob
// column; nothing (NULL) anywhere.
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

struct PlanIndex {
  QString name;              // as stored: <Table>__<INDEX>
  QString shortName;         // as the memo names it
  std::vector<int> columns;  // the table's columns it holds, in order
};

struct PlanTable {
  QString name;
  QStringList columns;
  std::vector<unsigned> kinds;
  std::vector<PlanIndex> indexes;
};

struct Plan {
  QStringList tableSql, indexSql;  // the plan's statements, tables first
  std::vector<PlanTable> tables;
};

// The plan's tables, columns and indexes as SQLite reads its statements (on a database in
// memory), so that no statement of the plan is parsed here.
Plan readPlan(const QStringList &planSql) {
  Plan plan;
  Connection db(QStringLiteral(":memory:"));
  for (const QString &sql : planSql) {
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
  return plan;
}

// A record is one of the table's rows only with the table's fields, each of a kind the
// program stores in its column; texts are whole UTF-8, as the program writes them.
bool fits(const PlanTable &t, const ReadRecord &r) {
  if (r.fields.size() != t.kinds.size()) return false;
  for (std::size_t i = 0; i < r.fields.size(); ++i) {
    const Cell &c = r.fields[i];
    if (!(t.kinds[i] & bit(c.kind))) return false;
    if (c.kind == Cell::Text && !QByteArrayView(c.bytes).isValidUtf8()) return false;
  }
  return true;
}

// A leaf is the table's when most of the records on it are the table's rows.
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

// Row id ranges as one sorted list of ranges apart, so that a row id is looked up in log time.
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

// A row id in one of merged ranges.
bool inGap(const std::vector<Gap> &ranges, std::int64_t rowid) {
  auto it = std::upper_bound(ranges.begin(), ranges.end(), rowid,
                             [](std::int64_t id, const Gap &g) { return id <= g.lo; });
  return it != ranges.begin() && rowid <= std::prev(it)->hi;
}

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

int compareKeys(const Record &a, const Record &b) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (const int c = compareCells(a[i], b[i])) return c;
  return 0;
}

// An index of the damaged file, held against its table's rows.
struct Witness {
  const PlanIndex *plan = nullptr;
  std::uint32_t root = 0;  // 0: the file's schema does not name it
  pages::IndexWalk walk;
  bool whole = false;    // every page and entry read, no row id twice, no page another's
  bool trusted = false;  // whole, and it names the rows of the table's own pages
  // Its pages are another tree's too, or the rows it names were found to be another
  // table's: what it names is no evidence of this table's rows.
  bool foreign = false;
  std::unordered_map<std::int64_t, std::size_t> byRow;  // row id: its entry

  Record keyOf(const Record &r) const {
    Record key;
    for (int c : plan->columns) key.push_back(std::size_t(c) < r.size() ? r[std::size_t(c)] : Cell{});
    return key;
  }
  // The index shows the row is not what it was: it names the row with other key fields, its
  // entry stands in order among its neighbours, and the row's key would not. Where the row's
  // key could stand there as well, nothing shows which of the two is damaged.
  bool contradicts(std::int64_t rowid, const Record &r) const {
    const auto it = byRow.find(rowid);
    if (it == byRow.end()) return false;
    const Record &entry = walk.entries[it->second].second;
    const Record key = keyOf(r);
    return !(entry == key) && inOrderAt(it->second, entry) && !inOrderAt(it->second, key);
  }
  // A key stands in the index's order at the place of entry `at`, between its neighbours.
  bool inOrderAt(std::size_t at, const Record &key) const {
    return (at == 0 || compareKeys(walk.entries[at - 1].second, key) <= 0) &&
           (at + 1 >= walk.entries.size() || compareKeys(key, walk.entries[at + 1].second) <= 0);
  }
};

// One table of the plan and what the damaged file holds of it.
struct TablePart {
  const PlanTable *plan = nullptr;
  std::vector<std::uint32_t> roots;  // what the file's schema names as its root
  bool believed = false;             // a root whose records are this table's
  std::vector<LeafPlace> leaves;     // its tree's leaves whose records are its rows
  std::vector<Gap> gaps;             // row id ranges of its tree that did not read
  std::vector<Gap> gapIndex;         // the same merged, for look-ups
  std::set<std::uint32_t> treePages;
  std::vector<Witness> witnesses;
  std::set<std::int64_t> ownRows;        // rows on its own pages that read
  std::vector<std::uint32_t> placed;     // leaves no tree of it reaches, found to be its own
  std::set<std::uint32_t> placedInHole;  // of them, those found by a hole among its rows
  bool mended = false;
  std::int64_t uncertain = 0;  // rows on pages of its shape that could be given to no table
  bool rootGap = false;        // the whole tree is out of reach: its rows can only be found by their pages

  bool trusted() const {
    return std::any_of(witnesses.begin(), witnesses.end(), [](const Witness &w) { return w.trusted; });
  }
  // A row found outside its tree is this table's for certain: it fits, and every index that
  // reads whole names it with its key fields, or (with none) its row id lies in a gap of the
  // tree (or, with `anyHole`, anywhere no row of the table was read).
  bool claims(std::int64_t rowid, const ReadRecord &r, bool anyHole = false) const {
    if (!fits(*plan, r) || ownRows.contains(rowid)) return false;
    if (trusted()) {
      for (const Witness &w : witnesses)
        if (w.trusted && (!w.byRow.contains(rowid) || w.contradicts(rowid, r.fields))) return false;
      return true;
    }
    return anyHole || inGap(gapIndex, rowid);
  }
  // The rows of a leaf lie in one hole of the rows read from the table's own pages.
  bool holeFor(const Leaf &leaf) const {
    if (leaf.rows.empty()) return false;
    const auto first = ownRows.upper_bound(leaf.rows.begin()->first);
    return first == ownRows.end() || *first > leaf.rows.rbegin()->first;
  }
};

// Rows saved in (lo, hi].
std::int64_t savedIn(const std::set<std::int64_t> &rows, const Gap &g) {
  return std::distance(rows.upper_bound(g.lo), g.hi == Gap::kOpen ? rows.end() : rows.upper_bound(g.hi));
}

// What was saved and lost. An index that reads whole names every row the table held;
// otherwise the rows lost lie in the ranges that did not read (a subtree lost held at least
// one row, as a b-tree page below the root is never empty), in the cells that did not read
// (one row each) and among the damaged rows, and the index entries still name some of them.
// badCells: rows that cells which did not read surely held; looseCells: at most how many
// rows the table's leaves that do not account for their space may have lost (-1: no bound).
void census(const TablePart &t, const std::set<std::int64_t> &rows, std::int64_t badCells,
            std::int64_t looseCells, RepairReport *r) {
  r->saved = int(rows.size());
  for (const Witness &w : t.witnesses)
    if (w.trusted &&
        std::all_of(rows.begin(), rows.end(), [&](std::int64_t id) { return w.byRow.contains(id); })) {
      int lost = 0;
      for (const auto &[rowid, at] : w.byRow)
        if (!rows.contains(rowid)) ++lost;
      r->lost = lost;
      r->lostKnown = true;
      return;
    }
  const auto isDamaged = [&](std::int64_t rowid) {
    return std::binary_search(r->damagedRows.begin(), r->damagedRows.end(), rowid);
  };
  std::set<std::int64_t> named;
  for (const Witness &w : t.witnesses)
    if (!w.foreign)
      for (const auto &[rowid, key] : w.walk.entries)
        if (!rows.contains(rowid) && !isDamaged(rowid) && inGap(t.gapIndex, rowid)) named.insert(rowid);
  std::int64_t emptyGaps = 0;
  for (const Gap &g : t.gaps)
    if (!(g.lo == 0 && g.hi == Gap::kOpen) && savedIn(rows, g) == 0 &&
        std::upper_bound(r->damagedRows.begin(), r->damagedRows.end(), g.lo) ==
            std::upper_bound(r->damagedRows.begin(), r->damagedRows.end(), g.hi))
      ++emptyGaps;
  const std::int64_t damaged = qsizetype(r->damagedRows.size());
  const std::int64_t known = badCells + damaged;
  const std::int64_t lower = std::max<std::int64_t>(qsizetype(named.size()) + damaged, known + emptyGaps);
  std::int64_t upper = looseCells < 0 ? -1 : damaged + looseCells;
  for (const Gap &g : t.gapIndex) {
    if (upper < 0) break;
    if (g.hi == Gap::kOpen) {
      upper = -1;
      break;
    }
    upper += g.hi - g.lo - savedIn(rows, g);
  }
  if (upper >= 0) upper = std::max(upper + t.uncertain, lower);
  r->lost = int(std::min<std::int64_t>(lower, INT32_MAX));
  r->lostKnown = upper == lower;
  r->lostAtMost = !r->lostKnown && upper >= 0 ? int(std::min<std::int64_t>(upper, INT32_MAX)) : -1;
}

void syncFile(const QString &path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileRepair repairDatabaseFile(const QString &path, const QStringList &planSql, const QString &keptCopy) {
  const QFileInfo info(path);
  auto failed = [&](const QString &why) {
    return StorageError(
        QStringLiteral("A sérült adatbázis fájl (%1) nem javítható: %2").arg(info.fileName(), why));
  };
  FileRepair out;
  // The copy comes before anything else touches the file, and it is all the repair reads.
  out.damagedCopy = keptCopy.isEmpty() ? Database::keepDamagedCopy(path) : keptCopy;
  if (out.damagedCopy.isEmpty())
    throw StorageError(
        QStringLiteral(
            "A sérült adatbázis fájlról (%1) nem készíthető másolat, ezért a javítás nem kezdhető el.")
            .arg(info.fileName()));

  Plan plan;
  try {
    plan = readPlan(planSql);
  } catch (const StorageError &e) {
    throw failed(e.message());
  }
  if (plan.tables.empty()) throw failed(QStringLiteral("nincs megadva, milyen táblákat kell tartalmaznia."));

  QFile copy(out.damagedCopy);
  if (!copy.open(QIODevice::ReadOnly)) throw failed(copy.errorString());
  const qint64 size = copy.size();
  const uchar *mapped = size > 0 ? copy.map(0, size) : nullptr;
  const QByteArray bytes =
      mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size) : copy.readAll();
  const pages::FileImage image(bytes);
  if (!image.valid()) throw failed(QStringLiteral("a fájl fejléce nem olvasható."));
  bool schemaWhole = false;
  const std::vector<pages::SchemaEntry> schema = image.schema(&schemaWhole);

  // The file's schema only says where each table of the plan begins; a root is believed when
  // the records under it are that table's rows.
  std::vector<TablePart> tables(plan.tables.size());
  std::map<std::uint32_t, int> owners;  // leaf: the believed trees that take it as their own
  std::map<std::uint32_t, int> claims;  // page: the trees (and the free list) that reach it
  bool freeListWhole = false;
  const std::set<std::uint32_t> freePages = image.freePages(&freeListWhole);
  // A free list that does not read whole is the damaged part: it claims no page.
  if (freeListWhole)
    for (std::uint32_t p : freePages) ++claims[p];
  for (std::uint32_t p : image.walkTable(1).pages) ++claims[p];
  for (std::size_t ti = 0; ti < tables.size(); ++ti) {
    TablePart &t = tables[ti];
    t.plan = &plan.tables[ti];
    bool named = false;
    for (const pages::SchemaEntry &e : schema) {
      if (e.type == QLatin1String("table") && e.name.compare(t.plan->name, Qt::CaseInsensitive) == 0) {
        named = true;
        if (e.rootPage >= 1) t.roots.push_back(e.rootPage);
      }
    }
    for (const PlanIndex &i : t.plan->indexes) {
      Witness w;
      w.plan = &i;
      for (const pages::SchemaEntry &e : schema)
        if (e.type == QLatin1String("index") && e.name.compare(i.name, Qt::CaseInsensitive) == 0 &&
            e.rootPage >= 1)
          w.root = e.rootPage;
      if (w.root) w.walk = image.walkIndex(w.root);
      for (std::uint32_t p : w.walk.pages) ++claims[p];
      t.witnesses.push_back(std::move(w));
    }
    for (std::uint32_t root : t.roots) {
      pages::TableWalk walk = image.walkTable(root);
      std::vector<LeafPlace> own;
      std::vector<Gap> gaps = walk.gaps;
      bool empty = walk.rootIsLeaf;
      for (const LeafPlace &place : walk.leaves) {
        Leaf leaf;
        if (!image.readLeaf(place.page, place.lo, place.hi, &leaf)) continue;
        if (leaf.rows.empty() && leaf.malformed.empty() && !leaf.badCells) continue;  // an empty root
        empty = false;
        if (leafFits(*t.plan, leaf))
          own.push_back(place);
        else
          gaps.push_back({place.lo, place.hi});  // another table's page, or one that no longer reads
      }
      if (own.empty() && !empty) continue;
      t.believed = true;
      t.leaves = std::move(own);
      t.gaps = std::move(gaps);
      t.treePages = std::move(walk.pages);
      if (!walk.ordered) t.mended = true;
      break;
    }
    if (!t.believed) {
      t.rootGap = true;
      t.gaps = {{0, Gap::kOpen}};
      // A table the schema does not name at all, in a schema that reads whole, was never in
      // the file: it is made anew, empty, and nothing of it is lost.
      if (!named && schemaWhole) t.gaps.clear();
      // Otherwise, where neither its pages nor an index that reads whole show it and no page
      // that no table could take may hold its rows, it is made anew, empty (a state every table
      // of the program may be in), its loss unknown; where such pages exist, see below.
      t.mended = true;
    }
    for (std::uint32_t p : t.treePages) ++claims[p];
    for (const LeafPlace &l : t.leaves) ++owners[l.page];
  }

  // A leaf that two trees take as their own is neither's until its records tell.
  for (TablePart &t : tables)
    std::erase_if(t.leaves, [&](const LeafPlace &l) {
      if (owners[l.page] == 1) {
        if (freeListWhole && freePages.contains(l.page))
          t.mended = true;  // the free list names a page in use
        return false;
      }
      t.gaps.push_back({l.lo, l.hi});
      t.mended = true;
      return true;
    });

  for (TablePart &t : tables) t.gapIndex = merged(t.gaps);

  // The leaves no tree holds as its own. A table of the file that the plan does not have
  // (one SQLite keeps, or one left from elsewhere) holds its leaves too: its rows are not lost.
  std::set<std::uint32_t> held = image.walkTable(1).pages;
  for (const TablePart &t : tables)
    for (const LeafPlace &l : t.leaves) held.insert(l.page);
  for (const pages::SchemaEntry &e : schema)
    if (e.type == QLatin1String("table") && e.rootPage >= 1 &&
        std::none_of(plan.tables.begin(), plan.tables.end(),
                     [&](const PlanTable &p) { return p.name.compare(e.name, Qt::CaseInsensitive) == 0; }))
      for (const LeafPlace &l : image.walkTable(e.rootPage).leaves) held.insert(l.page);
  std::map<std::size_t, std::vector<std::size_t>> byFields;  // field count: tables
  for (std::size_t ti = 0; ti < tables.size(); ++ti) byFields[tables[ti].plan->kinds.size()].push_back(ti);
  std::vector<std::uint32_t> candidates;
  // A page the free list names held rows that were deleted: it goes to no table.
  for (std::uint32_t page : image.tableLeafPages())
    if (!held.contains(page) && !freePages.contains(page)) candidates.push_back(page);

  // Which indexes are witnesses: those that read whole and agree with the rows on the
  // table's own pages. An index that disagrees with many of them is itself the damaged part.
  std::vector<std::size_t> rootless;  // tables with a whole index but no rows of their own pages
  for (std::size_t ti = 0; ti < tables.size(); ++ti) {
    TablePart &t = tables[ti];
    for (Witness &w : t.witnesses) {
      w.whole = w.root && w.walk.whole && !w.plan->columns.empty();
      for (std::uint32_t p : w.walk.pages)
        if (claims[p] > 1) {
          w.whole = false;
          w.foreign = true;
        }
      for (std::size_t e = 0; w.whole && e < w.walk.entries.size(); ++e)
        if (w.walk.entries[e].second.size() != w.plan->columns.size() ||
            !w.byRow.emplace(w.walk.entries[e].first, e).second)
          w.whole = false;
      if (!w.whole) w.byRow.clear();
    }
    // Where an entry and a row disagree, the one out of the index's order is the damaged
    // one; when the row could stand there as well, nothing shows the row is wrong, and the
    // index is not believed over it. An index that does not name a row of the table's own
    // pages is not whole.
    std::vector<std::size_t> disagree(t.witnesses.size());
    std::vector<char> namesAll(t.witnesses.size(), 1);
    for (const LeafPlace &place : t.leaves) {
      Leaf leaf;
      if (!image.readLeaf(place.page, place.lo, place.hi, &leaf)) continue;
      for (const auto &[rowid, r] : leaf.rows) {
        if (!fits(*t.plan, r)) continue;
        t.ownRows.insert(rowid);
        for (std::size_t i = 0; i < t.witnesses.size(); ++i) {
          const Witness &w = t.witnesses[i];
          if (!w.whole || !namesAll[i]) continue;
          if (!w.byRow.contains(rowid))
            namesAll[i] = 0;
          else if (w.contradicts(rowid, r.fields))
            ++disagree[i];
        }
      }
    }
    for (std::size_t i = 0; i < t.witnesses.size(); ++i)
      t.witnesses[i].trusted =
          t.witnesses[i].whole && namesAll[i] && disagree[i] <= 1 + t.ownRows.size() / 10;
    // A table whose own pages gave no row while its index names some (or whose root was
    // lost) has nothing of its own to hold the index against.
    if (t.ownRows.empty() && t.trusted() &&
        (t.rootGap || std::any_of(t.witnesses.begin(), t.witnesses.end(),
                                  [](const Witness &w) { return w.trusted && !w.byRow.empty(); })))
      rootless.push_back(ti);
  }
  // An index of a table whose own pages gave nothing is held against the rows of its shape on
  // the leaves no tree holds: it witnesses only when it names them (nearly) all as they are.
  // A row another table's index witnesses, that index held against that table's own rows,
  // is that table's.
  const auto witnessedElsewhere = [&](std::size_t ti, std::int64_t rowid, const ReadRecord &r) {
    for (std::size_t ui : byFields[tables[ti].plan->kinds.size()]) {
      const TablePart &u = tables[ui];
      if (ui == ti || u.ownRows.empty() || !u.trusted() || !fits(*u.plan, r)) continue;
      if (std::all_of(u.witnesses.begin(), u.witnesses.end(), [&](const Witness &w) {
            return !w.trusted || (w.byRow.contains(rowid) && !w.contradicts(rowid, r.fields));
          }))
        return true;
    }
    return false;
  };
  if (!rootless.empty()) {
    std::map<std::size_t, std::pair<std::int64_t, std::int64_t>> tally;  // table: rows, rows not witnessed
    for (std::uint32_t page : candidates) {
      Leaf leaf;
      if (!image.readLeaf(page, 0, Gap::kOpen, &leaf)) continue;
      for (const auto &[rowid, r] : leaf.rows) {
        // The tables whose index names the row as it is; a row two of them name is neither's
        // for certain.
        std::vector<std::size_t> fitting, naming;
        for (std::size_t ti : rootless) {
          const TablePart &t = tables[ti];
          if (!fits(*t.plan, r)) continue;
          fitting.push_back(ti);
          if (std::all_of(t.witnesses.begin(), t.witnesses.end(), [&](const Witness &w) {
                return !w.trusted || (w.byRow.contains(rowid) && !w.contradicts(rowid, r.fields));
              }))
            naming.push_back(ti);
        }
        for (std::size_t ti : fitting) {
          auto &[rows, unwitnessed] = tally[ti];
          ++rows;
          const bool witnessed =
              naming.size() == 1 && naming.front() == ti && !witnessedElsewhere(ti, rowid, r);
          if (!witnessed) ++unwitnessed;
        }
      }
    }
    // An index that names rows while the table's own tree reads whole and empty, and none
    // of these pages holds them, is not believed either.
    for (std::size_t ti : rootless) {
      const auto [rows, unwitnessed] = tally[ti];
      if ((rows == 0 && !tables[ti].rootGap) || unwitnessed > 1 + rows / 100)
        for (Witness &w : tables[ti].witnesses)
          if (!w.byRow.empty()) {
            w.trusted = false;
            w.foreign = true;
          }
    }
  }

  // Every leaf of the file that no tree holds as its own is given to the one table whose
  // rows it holds for certain; a leaf of a page on the free list held rows that were deleted.
  for (std::uint32_t page : candidates) {
    Leaf leaf;
    if (!image.readLeaf(page, 0, Gap::kOpen, &leaf)) continue;
    const int cells = int(leaf.rows.size() + leaf.malformed.size()) + leaf.badCells;
    if (cells == 0) continue;
    std::map<std::size_t, int> shapes;
    for (const auto &row : leaf.rows) ++shapes[row.second.fields.size()];
    // The tables whose rows the page holds for certain: first by the indexes or the gaps of
    // the trees; else, when the free list reads whole (so the page is not a freed one), by a
    // hole among the rows a table's own pages gave.
    std::vector<std::size_t> fit, hole, shape;
    for (const auto &[fields, n] : shapes) {
      const auto it = byFields.find(fields);
      if (it == byFields.end()) continue;
      for (std::size_t ti : it->second) {
        const TablePart &t = tables[ti];
        int claimed = 0, holed = 0, shaped = 0;
        for (const auto &[rowid, r] : leaf.rows) {
          if (t.claims(rowid, r)) ++claimed;
          if (t.claims(rowid, r, true)) ++holed;
          if (fits(*t.plan, r)) ++shaped;
        }
        const auto most = [&](int k) { return k > 0 && 2 * k > int(leaf.rows.size()); };
        if (most(claimed)) fit.push_back(ti);
        if (most(holed) && !t.trusted() && t.holeFor(leaf)) hole.push_back(ti);
        if (most(shaped)) shape.push_back(ti);
      }
    }
    const bool byHole = fit.empty() && freeListWhole;
    if (byHole) fit = hole;
    if (fit.size() == 1) {
      tables[fit.front()].placed.push_back(page);
      if (byHole) tables[fit.front()].placedInHole.insert(page);
      tables[fit.front()].mended = true;
    } else {
      out.unplacedRows += cells;
      // Each table whose rows these could be cannot say its loss exactly; a table whose own
      // tree read whole, with no range missing, has every leaf of its own and none of these.
      for (std::size_t ti : shape) {
        if (tables[ti].gaps.empty() && !tables[ti].rootGap) continue;
        tables[ti].uncertain += cells;
        tables[ti].mended = true;
      }
    }
  }

  // A table of the plan whose entry the damaged schema lost, that neither its pages nor an
  // index that reads whole show, and whose rows may be among the pages no table could take,
  // cannot be told from one that was lost whole: the damaged file stays, and its restore is
  // offered. With no such rows in the file it is made anew, empty.
  for (const TablePart &t : tables) {
    if (!t.rootGap || !t.roots.empty() || !t.placed.empty() || t.gaps.empty() || t.trusted() ||
        t.uncertain == 0)
      continue;
    throw failed(QStringLiteral("a(z) %1 tábla nem található a sérült fájlban.").arg(t.plan->name));
  }

  const QString temp =
      info.dir().filePath(info.completeBaseName() + QStringLiteral("_javitas.") + info.suffix());
  QFile::remove(temp);
  QFile::remove(temp + QStringLiteral("-journal"));
  try {
    Connection db(temp);
    // Nothing else sees this file until it is whole: no journal, one flush at the end.
    db.exec(QStringLiteral("PRAGMA page_size = %1").arg(image.pageSize()));
    db.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
    db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    db.exec(QStringLiteral("BEGIN"));
    for (const QString &sql : std::as_const(plan.tableSql)) db.exec(sql);

    for (TablePart &t : tables) {
      const PlanTable &pt = *t.plan;
      RepairReport report;
      QStringList names{QStringLiteral("rowid")}, marks{QStringLiteral("?")};
      for (const QString &c : pt.columns) {
        names << quoteIdentifier(c);
        marks << QStringLiteral("?");
      }
      StmtPtr insert = db.prepare(QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                                      .arg(quoteIdentifier(pt.name), names.join(QLatin1String(", ")),
                                           marks.join(QLatin1String(", "))));
      std::set<std::int64_t> rows;  // the rows written
      std::set<std::int64_t> damaged;
      // Own leaves that lost cells, or may have: their range and the cells that did not read.
      std::vector<std::pair<Gap, int>> looseLeaves;
      auto take = [&](Leaf &leaf, bool own, bool inHole = false) {
        if (own && (leaf.badCells || !leaf.accounted)) {
          looseLeaves.push_back({{leaf.lo, leaf.hi}, leaf.badCells});
          t.mended = true;
        }
        if (!leaf.ordered) t.mended = true;
        // A page found by its records has no parent to bound its row ids: a malformed cell
        // names a row of its own only inside the range its rows span.
        for (std::int64_t id : leaf.malformed)
          if (own || (!leaf.rows.empty() && id > leaf.rows.begin()->first && id < leaf.rows.rbegin()->first))
            damaged.insert(id);
        for (auto &[rowid, r] : leaf.rows) {
          bool good = own ? fits(pt, r) : t.claims(rowid, r, inHole);
          for (const Witness &w : t.witnesses)
            if (good && w.trusted && w.contradicts(rowid, r.fields)) good = false;
          if (!good) {
            damaged.insert(rowid);
          } else if (rows.insert(rowid).second) {
            sqlite3_bind_int64(insert.get(), 1, rowid);
            for (std::size_t i = 0; i < r.fields.size(); ++i) bindCell(insert.get(), int(i) + 2, r.fields[i]);
            if (sqlite3_step(insert.get()) != SQLITE_DONE) db.fail(pt.name);
            sqlite3_reset(insert.get());
            for (int i : r.cut) report.cutFields.push_back({rowid, pt.columns.value(i)});
          }
        }
      };
      for (const LeafPlace &place : t.leaves) {
        Leaf leaf;
        if (image.readLeaf(place.page, place.lo, place.hi, &leaf)) take(leaf, true);
      }
      for (std::uint32_t page : t.placed) {
        Leaf leaf;
        if (image.readLeaf(page, 0, Gap::kOpen, &leaf)) take(leaf, false, t.placedInHole.contains(page));
      }
      for (std::int64_t rowid : rows) damaged.erase(rowid);
      // A cell that did not read held a row only where its leaf's range has room for one (a
      // cell count damaged upward shows cells that never were); a leaf whose cells do not fill
      // its space may have lost as many as its range has room for.
      std::int64_t badCells = 0, looseCells = 0;
      for (const auto &[g, bad] : looseLeaves) {
        if (g.hi == Gap::kOpen) {
          badCells += bad;
          looseCells = -1;
          continue;
        }
        const std::int64_t taken =
            savedIn(rows, g) + std::distance(damaged.upper_bound(g.lo), damaged.upper_bound(g.hi));
        const std::int64_t room = std::max<std::int64_t>(0, g.hi - g.lo - taken);
        badCells += std::min<std::int64_t>(bad, room);
        if (looseCells >= 0) looseCells += room;
      }
      report.damagedRows.assign(damaged.begin(), damaged.end());
      std::sort(
          report.cutFields.begin(), report.cutFields.end(),
          [](const RepairReport::CutField &a, const RepairReport::CutField &b) { return a.rowId < b.rowId; });
      census(t, rows, badCells, looseCells, &report);
      for (const Witness &w : t.witnesses) {
        bool same = w.trusted && w.byRow.size() == rows.size();
        if (!same) report.rebuiltIndexes << w.plan->shortName;
      }
      report.rebuilt = t.mended || !t.gaps.empty() || !damaged.empty() || !report.cutFields.empty() ||
                       report.lost > 0 || !report.lostKnown;
      report.mended = report.rebuilt || !report.rebuiltIndexes.isEmpty();
      if (report.rebuilt) report.rebuiltIndexes.clear();
      if (report.mended) {
        report.damagedCopy = out.damagedCopy;
      } else {
        report.saved = 0;
      }

      insert.reset();
      out.tables[pt.name] = std::move(report);
    }
    // The indexes are built from the saved rows, never from their old pages.
    for (const QString &sql : std::as_const(plan.indexSql)) db.exec(sql);
    recordHungarianOrder(db.get());
    db.exec(QStringLiteral("COMMIT"));
    StmtPtr check = db.prepare(QStringLiteral("PRAGMA integrity_check"));
    if (sqlite3_step(check.get()) != SQLITE_ROW ||
        qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(check.get(), 0)), "ok") != 0)
      throw failed(QStringLiteral("a javított adatbázis sem ép."));
    check.reset();
    db.close();
  } catch (const StorageError &e) {
    QFile::remove(temp);
    if (e.message().startsWith(QLatin1String("A sérült adatbázis fájl"))) throw;
    throw failed(e.message());
  }
  // Written whole and flushed, then put in place in one step. A journal left beside the
  // damaged file belongs to it, and goes with its copy: beside the new file it would be
  // played back into it.
  syncFile(temp);
  const QString journal = path + QStringLiteral("-journal");
  if (QFileInfo::exists(journal) && !QFile::rename(journal, out.damagedCopy + QStringLiteral("-journal"))) {
    QFile::remove(temp);
    throw failed(QStringLiteral("a sérült fájl naplója nem tehető félre."));
  }
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(temp);
    throw failed(QStringLiteral("a javított fájl nem tehető a sérült helyére."));
  }
  syncFile(info.absolutePath());
  return out;
}

}  // namespace storage
