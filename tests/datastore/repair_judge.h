// The judge of the whole-file repair's cases: a reader of the file's pages of its own, the rows
// as SQLite reads them, the sound diary built and read once, a repair run on a damaged copy, and
// the rules a repair's outcome is judged by. The rules reuse none of the repair's code: before
// the damage, the sound file's pages are read with the small parser here (which row ids lie on
// which leaf, which pages are interior, which overflow pages a cell uses) and the rows' values
// through SQLite; after it, the judge knows which pages the damage changed. The repair then has
// to keep every row that still lies whole on an intact page, in its own table and with its own
// values, state every loss (exactly where an index of the table reads whole), call no damaged
// table whole and no whole table damaged, give a file with the program's tables or leave the
// damaged one as it was, and keep one copy of it.
#pragma once

#include "datastore/schema.h"
#include "platform/storage/collation.h"
#include "platform/storage/file_repair.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace repair_judge {

// Small pages, so that a diary of a few thousand trips gives the trip tables three levels:
// a root, interior pages below it and leaves.
inline constexpr int kPageSize = 1024;
inline constexpr int kTrips = 3000;
inline constexpr std::int64_t kLongNoteTrip = kTrips / 2;  // its note spills over many pages
inline constexpr int kLongNote = 13 * 1024;
// Two more long notes of other letters, so that a chain run into another's shows whose it is.
inline constexpr std::int64_t kNoteTrip = 1300, kOtherNoteTrip = 1400;
inline constexpr int kNote = 6 * 1024, kOtherNote = 12 * 1024;
// Postal codes and settlements: two tables of one shape whose values differ.
inline constexpr int kPostalCodes = 400, kSettlements = 300;
// Pages freed before the diary is written out, so that the file has a free list.
inline constexpr int kFreedPages = 40;

// ---- the file's pages, read without SQLite ------------------------------------------------

struct Cell {
  std::int64_t rowId = -1;  // a table cell's key; an index entry's last field (-1 unread)
  qint64 start = 0, end = 0;
  qint64 payload = 0;  // where the record begins
  qint64 size = 0;     // the record's length, overflow included
  std::vector<std::uint32_t> overflow;
};

struct Page {
  std::uint32_t number = 0;
  bool leaf = false;
  std::vector<std::uint32_t> path;      // the interior pages above it, the root first
  std::vector<Cell> cells;              // rows of a table leaf; entries of an index page
  std::vector<std::uint32_t> children;  // of an interior page, the right-most last
  std::vector<qint64> childAt;          // where each child's number is stored
};

struct Tree {
  std::vector<Page> pages;      // in key order, each interior page before what lies under it
  std::set<std::uint32_t> all;  // every page of it, overflow pages too
  std::vector<const Page *> leaves() const {
    std::vector<const Page *> out;
    for (const Page &p : pages)
      if (p.leaf) out.push_back(&p);
    return out;
  }
  std::vector<const Page *> interiors() const {
    std::vector<const Page *> out;
    for (const Page &p : pages)
      if (!p.leaf) out.push_back(&p);
    return out;
  }
};

// One field of a record: its serial type and where it lies.
struct Field {
  std::int64_t serial = 0;
  qint64 typeAt = 0;
  qint64 valueAt = 0;
  qint64 valueLength = 0;
};

// Every offset is checked, so the same reader walks the list of tables of a damaged file.
class Pages {
 public:
  Pages(const QByteArray &bytes, int pageSize, int usable) : b_(bytes), size_(pageSize), usable_(usable) {}

  std::uint32_t count() const { return std::uint32_t(b_.size() / size_); }
  qint64 at(std::uint32_t page) const { return qint64(page - 1) * size_; }
  int byte(qint64 i) const { return i >= 0 && i < b_.size() ? uchar(b_[i]) : 0; }
  std::uint32_t u16(qint64 i) const { return std::uint32_t(byte(i) << 8 | byte(i + 1)); }
  std::uint32_t u32(qint64 i) const { return u16(i) << 16 | u16(i + 2); }
  std::int64_t varint(qint64 i, int *length) const {
    std::uint64_t v = 0;
    for (int n = 0; n < 8; ++n) {
      v = v << 7 | std::uint64_t(byte(i + n) & 0x7f);
      if (!(byte(i + n) & 0x80)) {
        *length = n + 1;
        return std::int64_t(v);
      }
    }
    *length = 9;
    return std::int64_t(v << 8 | std::uint64_t(byte(i + 8)));
  }

  Tree walk(std::uint32_t root, bool table) const {
    Tree t;
    walk(root, {}, table, t);
    return t;
  }

  // The fields of the record at `payload` (read only where it lies whole on its page).
  std::vector<Field> fields(qint64 payload) const {
    std::vector<Field> out;
    int n = 0;
    const std::int64_t headerSize = varint(payload, &n);
    qint64 type = payload + n, value = payload + headerSize;
    while (type < payload + headerSize) {
      Field f;
      f.typeAt = type;
      f.serial = varint(type, &n);
      type += n;
      f.valueAt = value;
      f.valueLength = serialLength(f.serial);
      value += f.valueLength;
      out.push_back(f);
    }
    return out;
  }
  std::int64_t integer(const Field &f) const {
    if (f.serial == 8) return 0;
    if (f.serial == 9) return 1;
    std::int64_t v = (byte(f.valueAt) & 0x80) ? -1 : 0;
    for (qint64 i = 0; i < f.valueLength; ++i) v = v << 8 | byte(f.valueAt + i);
    return v;
  }
  static qint64 serialLength(std::int64_t serial) {
    static const int widths[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
    return serial < 12 ? widths[serial] : (serial - 12) / 2;
  }

 private:
  qint64 localSize(qint64 payload, bool table) const {
    const qint64 u = usable_;
    const qint64 most = table ? u - 35 : (u - 12) * 64 / 255 - 23;
    if (payload <= most) return payload;
    const qint64 least = (u - 12) * 32 / 255 - 23;
    const qint64 k = least + (payload - least) % (u - 4);
    return k <= most ? k : least;
  }

  void walk(std::uint32_t number, std::vector<std::uint32_t> path, bool table, Tree &t) const {
    if (number < 1 || number > count() || !t.all.insert(number).second) return;
    const qint64 base = at(number), head = base + (number == 1 ? 100 : 0);
    const int kind = byte(head);
    Page p;
    p.number = number;
    p.leaf = kind == (table ? 0x0D : 0x0A);
    p.path = path;
    if (!p.leaf && kind != (table ? 0x05 : 0x02)) return;
    const int cells = int(u16(head + 3));
    const qint64 pointers = head + (p.leaf ? 8 : 12);
    for (int i = 0; i < cells; ++i) {
      const qint64 c = base + u16(pointers + 2 * i);
      if (c < pointers + 2 * cells || c + 4 > base + usable_) continue;
      qint64 q = c;
      int n = 0;
      if (!p.leaf) {
        p.children.push_back(u32(c));
        p.childAt.push_back(c);
        q += 4;
        if (table) continue;
      }
      Cell cell;
      cell.start = c;
      cell.size = varint(q, &n);
      q += n;
      if (table) {
        cell.rowId = varint(q, &n);
        q += n;
      }
      cell.payload = q;
      const qint64 local = localSize(cell.size, table);
      cell.end = q + local + (local < cell.size ? 4 : 0);
      if (cell.size < 0 || cell.end > base + usable_) continue;
      if (local < cell.size) {
        std::uint32_t next = u32(q + local);
        for (qint64 left = cell.size - local; left > 0 && next >= 1 && next <= count(); left -= usable_ - 4) {
          if (!t.all.insert(next).second) break;
          cell.overflow.push_back(next);
          next = u32(at(next));
        }
      } else if (!table) {
        const std::vector<Field> f = fields(q);
        if (!f.empty()) cell.rowId = integer(f.back());
      }
      p.cells.push_back(cell);
    }
    if (!p.leaf) {
      p.children.push_back(u32(head + 8));
      p.childAt.push_back(head + 8);
    }
    const std::vector<std::uint32_t> children = p.children;
    t.pages.push_back(std::move(p));
    path.push_back(number);
    for (std::uint32_t child : children) walk(child, path, table, t);
  }

  const QByteArray &b_;
  int size_;
  int usable_;
};

// ---- rows as SQLite reads them ---------------------------------------------------------

struct Value {
  int type = SQLITE_NULL;
  QByteArray bytes;
  bool operator==(const Value &) const = default;
};

using Values = std::vector<Value>;

using Rows = std::map<std::int64_t, Values>;

QByteArray quoted(const QString &name);

struct Db {
  sqlite3 *db = nullptr;
  explicit Db(const QString &path, int flags = SQLITE_OPEN_READONLY) {
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    storage::registerHungarianCollation(db);
  }
  ~Db() { sqlite3_close_v2(db); }
  bool exec(const QString &sql) const {
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  QStringList column(const QString &sql) const {
    QStringList out;
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(s) == SQLITE_ROW)
      out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return out;
  }
  // Every row of a table, by row id, with the program's columns in order; nothing when the
  // table or a column is missing.
  std::optional<Rows> rows(const datastore::TableDef &t) const {
    QByteArray sql = "SELECT rowid";
    for (const datastore::FieldDef &f : t.fields) sql += ", " + quoted(f.name);
    sql += " FROM main." + quoted(t.name);
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK) return std::nullopt;
    Rows out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      Values v;
      for (int c = 1; c < sqlite3_column_count(s); ++c) {
        const int type = sqlite3_column_type(s, c);
        const char *data = static_cast<const char *>(sqlite3_column_blob(s, c));
        v.push_back({type, QByteArray(data, sqlite3_column_bytes(s, c))});
      }
      out[sqlite3_column_int64(s, 0)] = std::move(v);
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return std::nullopt;
    return out;
  }
};

// The kinds of value the program writes into a column of this type.
bool fitsColumn(const Value &v, datastore::FieldType type);

// The rows SQLite reads of a table of a (damaged) file, as far as it reads: a scan that meets
// a page it cannot read gives what came before it.
Rows sqliteReads(const QString &path, const datastore::TableDef &t);

// ---- the sound diary, read once ------------------------------------------------------------

struct RowPlace {
  std::uint32_t leaf = 0;
  std::vector<std::uint32_t> path;
  std::vector<std::uint32_t> overflow;
};

struct TableFacts {
  const datastore::TableDef *def = nullptr;
  std::uint32_t root = 0;
  Tree tree;
  std::vector<QString> indexNames;  // as stored
  std::vector<Tree> indexes;
  Rows rows;
  std::map<std::int64_t, RowPlace> place;
};

struct SchemaEntry {
  std::int64_t rowId = 0;
  std::uint32_t page = 0;  // the leaf of the list of tables that holds it
  Cell cell;
};

struct Diary {
  QByteArray bytes;
  int usable = kPageSize;
  std::map<QString, TableFacts> tables;    // every table of the program's main file
  std::map<QString, SchemaEntry> entries;  // every object of the list of tables, by name
  std::set<std::int64_t> deletedTrips;     // trips deleted after the diary was filled
  std::map<QString, Rows> deletedRows;     // rows deleted after it was filled, by table, as they were
  Tree schemaTree;

  Pages pages() const { return Pages(bytes, kPageSize, usable); }
  Pages pagesOf(const QByteArray &damaged) const { return Pages(damaged, kPageSize, usable); }
  const TableFacts &table(const char *name) const { return tables.at(QString::fromLatin1(name)); }
  std::uint32_t pageCount() const { return std::uint32_t(bytes.size() / kPageSize); }
};

void failBuild(const char *what, sqlite3 *db);

// The diary file at path, with `pagesBefore` pages taken before its tables and freed at the end.
QByteArray buildDiaryFile(const QString &path, int pagesBefore = 0);

void readDiary(const QString &path, Diary &d);

// ---- a damage and what the repair made of it ---------------------------------------------

struct Outcome {
  QString dir;  // the program folder
  QByteArray damaged;
  std::optional<storage::FileRepair> repair;
  QString error;  // what the repair threw
};

Outcome runRepair(const QString &dir, const QByteArray &damaged, const std::string &what);

// ---- the rules ---------------------------------------------------------------------------

// A value that is the start of the real one (a long field cut short where its page was lost).
bool isPrefix(const Value &kept, const Value &real);

// A row that SQLite still reads whole from the damaged file, though the damage touched its
// leaf (a cell pointer, a neighbour's row id, a divider key above it): it has to be kept.
struct StillRead {
  QString table;
  std::int64_t rowId = 0;
};

// The first bytes of `kept` that are not the start of `real`, when `kept` goes on past where the
// two part: what a value holds that is not its own.
QByteArray notOwn(const QByteArray &kept, const QByteArray &real);

// A staging table: the twin ("<table>_tmp") in which the entry forms keep the rows being
// written, cleared at every start.
bool isStaging(const Diary &d, const QString &table);

// The fields of a table that some index of it holds, by position, each once.
std::vector<int> keyFields(const datastore::TableDef &t);

// `strict`: every change was made by the test on purpose and the repair can see it, so every
// kept row must hold exactly its values. With damage made at random, a changed byte inside a
// value cannot be seen by any repair: rows from changed cells are judged by their row ids and
// by where they went only.
// Which rules the judge holds: those the named cases hold today, or every rule, among them those
// the repair is still being brought to keep (l: a staging table comes out with no row it did not
// hold; m: no row is kept that the table's whole indexes argue against; n: a value whose own
// chain of overflow pages reads whole is not cut short).
enum class Rules { Settled, All };

// Where the entries of tables of one shape were turned onto each other's trees in a ring and
// nothing else in the damaged file tells those trees apart (the list of tables otherwise as it
// was, each tree whole on its pages, holding the row ids and key fields of the table that now
// names it, no value they differ in found on any other page): the sound diary as the damaged
// file tells it, each such table with the tree its entry names. Nothing otherwise.
std::optional<Diary> asTheFileTellsIt(const Diary &d, const QByteArray &damaged);

QStringList judge(const Diary &d, const Outcome &o, bool strict, const std::vector<StillRead> &stillRead = {},
                  Rules rules = Rules::Settled);

// The pages the free list names, its trunks among them, read from the header on.
std::set<std::uint32_t> freeListPages(const Pages &pages);

// The sound diary's bytes written as a file of the folder, for a diary built from it; its path.
// The sound diary, built and read once and kept for the whole run.
const Diary &soundDiary();

QString soundDiaryCopy(const QTemporaryDir &dir, const QString &name = QStringLiteral("Tarkolin.db"));

}  // namespace repair_judge
