// Damaged diaries mended by the whole-file repair, each judged by rules that do not reuse the
// code under test: before the damage, the test reads the sound file's pages with a small
// parser of its own (which row ids lie on which leaf, which pages are interior, which overflow
// pages a cell uses) and reads the rows' values through SQLite; after it, it knows which pages
// it changed. The repair then has to keep every row that still lies whole on an intact page,
// in its own table and with its own values, state every loss (exactly where an index of the
// table reads whole), call no damaged table whole and no whole table damaged, give a file with
// the program's tables or leave the damaged one as it was, and keep one copy of it.
#include "archive/maintenance_forms.h"
#include "datastore/schema.h"
#include "platform/storage/collation.h"
#include "platform/storage/file_repair.h"
#include "platform/storage/storage_error.h"
#include "qstring_print.h"
#include "sample_diary.h"
#include "watchdog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>

namespace {

using datastore::DbFile;

// Small pages, so that a diary of a few thousand trips gives the trip tables three levels:
// a root, interior pages below it and leaves.
constexpr int kPageSize = 1024;
constexpr int kTrips = 3000;
constexpr std::int64_t kLongNoteTrip = kTrips / 2;  // its note spills over many pages
constexpr int kLongNote = 13 * 1024;
// Two more long notes of other letters, so that a chain run into another's shows whose it is.
constexpr std::int64_t kNoteTrip = 1300, kOtherNoteTrip = 1400;
constexpr int kNote = 6 * 1024, kOtherNote = 12 * 1024;
// Postal codes and settlements: two tables of one shape whose values differ.
constexpr int kPostalCodes = 400, kSettlements = 300;
// Pages freed before the diary is written out, so that the file has a free list.
constexpr int kFreedPages = 40;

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

QByteArray quoted(const QString &name) {
  return '"' + name.toUtf8() + '"';
}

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
bool fitsColumn(const Value &v, datastore::FieldType type) {
  using enum storage::FieldType;
  if (v.type == SQLITE_NULL) return true;
  switch (type) {
    case Text:
    case Memo:
      return v.type == SQLITE_TEXT;
    case Integer:
    case Boolean:
      return v.type == SQLITE_INTEGER;
    case Float:
      return v.type == SQLITE_FLOAT || v.type == SQLITE_INTEGER;
    case Picture:
      return v.type == SQLITE_BLOB;
  }
  return false;
}

// The rows SQLite reads of a table of a (damaged) file, as far as it reads: a scan that meets
// a page it cannot read gives what came before it.
Rows sqliteReads(const QString &path, const datastore::TableDef &t) {
  const Db db(path);
  QByteArray sql = "SELECT rowid";
  for (const datastore::FieldDef &f : t.fields) sql += ", " + quoted(f.name);
  sql += " FROM main." + quoted(t.name);
  sqlite3_stmt *s = nullptr;
  Rows out;
  if (sqlite3_prepare_v2(db.db, sql.constData(), -1, &s, nullptr) != SQLITE_OK) return out;
  while (sqlite3_step(s) == SQLITE_ROW) {
    Values v;
    for (int c = 1; c < sqlite3_column_count(s); ++c) {
      const char *data = static_cast<const char *>(sqlite3_column_blob(s, c));
      v.push_back({sqlite3_column_type(s, c), QByteArray(data, sqlite3_column_bytes(s, c))});
    }
    out.emplace(sqlite3_column_int64(s, 0), std::move(v));
  }
  sqlite3_finalize(s);
  return out;
}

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

Diary *diary = nullptr;

void failBuild(const char *what, sqlite3 *db) {
  throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

QByteArray buildDiaryFile(const QString &path) {
  {
    Db db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db.exec(QStringLiteral("PRAGMA page_size = %1").arg(kPageSize)) || !db.exec("BEGIN"))
      failBuild("start", db.db);
    for (const QString &sql : datastore::schemaPlan(DbFile::Main))
      if (!db.exec(sql)) failBuild("plan", db.db);
    // A table the program's diary never has: its pages are freed once the diary is filled, so
    // that the file has a free list.
    if (!db.exec("CREATE TABLE scratch (a BLOB)") ||
        !db.exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO scratch SELECT zeroblob(700) FROM n")
                .arg(kFreedPages)))
      failBuild("scratch", db.db);
    if (!db.exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO Irsz (IRSZ, TELEP, TELK) SELECT printf('%d', 1000 + 17 * i), "
                           "printf('Település %03d', i % 200), printf('%d', 1 + i % 23) FROM n")
                .arg(kPostalCodes - 1)) ||
        !db.exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO Terk_Telep (TELEP, LAT, LON) SELECT printf('Település %03d', i), "
                           "printf('%.6f', 45.8 + 0.0071 * i), printf('%.6f', 16.2 + 0.0133 * i) FROM n")
                .arg(kSettlements - 1)))
      failBuild("settlements", db.db);
    sample::fillDiary(db.db, {.trips = kTrips,
                              .listRows = 12,
                              .firstMoonDay = QDate(2015, 1, 1),
                              .lastMoonDay = QDate(2019, 12, 31)});
    // One trip with a long note, which lies on a chain of overflow pages.
    if (!db.exec(QStringLiteral("UPDATE Fogas SET EGYEBALT = printf('%.%1c', 'n') || 'vége' WHERE rowid = %2")
                     .arg(kLongNote)
                     .arg(kLongNoteTrip)))
      failBuild("note", db.db);
    if (!db.exec(QStringLiteral("UPDATE Fogas SET EGYEBALT = printf('%.%1c', 'a') WHERE rowid = %2")
                     .arg(kNote)
                     .arg(kNoteTrip)) ||
        !db.exec(QStringLiteral("UPDATE Fogas SET EGYEBALT = printf('%.%1c', 'b') WHERE rowid = %2")
                     .arg(kOtherNote)
                     .arg(kOtherNoteTrip)))
      failBuild("notes", db.db);
    if (!db.exec("DROP TABLE scratch")) failBuild("drop", db.db);
    storage::recordHungarianOrder(db.db, QStringLiteral("main"));
    if (!db.exec("COMMIT")) failBuild("commit", db.db);
  }
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

void readDiary(const QString &path, Diary &d) {
  d.bytes = [&] {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  d.usable = kPageSize - uchar(d.bytes[20]);
  const Pages pages = d.pages();
  d.schemaTree = pages.walk(1, true);
  std::map<std::int64_t, SchemaEntry> byRow;
  for (const Page *leaf : d.schemaTree.leaves())
    for (const Cell &c : leaf->cells) byRow[c.rowId] = {c.rowId, leaf->number, c};
  Db db(path);
  sqlite3_stmt *s = nullptr;
  sqlite3_prepare_v2(db.db, "SELECT rowid, name, type, tbl_name, rootpage FROM sqlite_schema", -1, &s,
                     nullptr);
  std::vector<std::tuple<QString, QString, QString, std::uint32_t>> objects;
  while (sqlite3_step(s) == SQLITE_ROW) {
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)));
    d.entries[name] = byRow.at(sqlite3_column_int64(s, 0));
    objects.emplace_back(name, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 2))),
                         QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 3))),
                         std::uint32_t(sqlite3_column_int64(s, 4)));
  }
  sqlite3_finalize(s);
  for (const datastore::TableDef &def : datastore::tableSchema()) {
    if (def.file != DbFile::Main) continue;
    TableFacts &t = d.tables[def.name];
    t.def = &def;
    for (const auto &[name, type, table, root] : objects) {
      if (type == "table" && name == def.name) {
        t.root = root;
        t.tree = pages.walk(root, true);
      } else if (type == "index" && table == def.name) {
        t.indexNames.push_back(name);
        t.indexes.push_back(pages.walk(root, false));
      }
    }
    t.rows = db.rows(def).value();
    for (const Page *leaf : t.tree.leaves())
      for (const Cell &c : leaf->cells) t.place[c.rowId] = {leaf->number, leaf->path, c.overflow};
  }
}

// ---- a damage and what the repair made of it ---------------------------------------------

struct Outcome {
  QString dir;  // the program folder
  QByteArray damaged;
  std::optional<storage::FileRepair> repair;
  QString error;  // what the repair threw
};

Outcome runRepair(const QString &dir, const QByteArray &damaged, const std::string &what) {
  Outcome out;
  out.dir = dir;
  out.damaged = damaged;
  const QString path = QDir(dir).filePath(QStringLiteral("Tarkolin.db"));
  {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(damaged);
  }
  const Watchdog watchdog(120, "the repair of " + what);
  try {
    out.repair = storage::repairDatabaseFile(path, datastore::schemaPlan(DbFile::Main));
  } catch (const storage::StorageError &e) {
    out.error = e.message();
  } catch (const std::exception &e) {
    out.error = QStringLiteral("not a StorageError: ") + QString::fromUtf8(e.what());
  }
  return out;
}

// ---- the rules ---------------------------------------------------------------------------

// A value that is the start of the real one (a long field cut short where its page was lost).
bool isPrefix(const Value &kept, const Value &real) {
  if (kept.type == SQLITE_NULL) return true;
  return kept.type == real.type && real.bytes.startsWith(kept.bytes);
}

// A row that SQLite still reads whole from the damaged file, though the damage touched its
// leaf (a cell pointer, a neighbour's row id, a divider key above it): it has to be kept.
struct StillRead {
  QString table;
  std::int64_t rowId = 0;
};

// The first bytes of `kept` that are not the start of `real`, when `kept` goes on past where the
// two part: what a value holds that is not its own.
QByteArray notOwn(const QByteArray &kept, const QByteArray &real) {
  qsizetype same = 0;
  while (same < kept.size() && same < real.size() && kept[same] == real[same]) ++same;
  return kept.mid(same, 64);
}

// `strict`: every change was made by the test on purpose and the repair can see it, so every
// kept row must hold exactly its values. With damage made at random, a changed byte inside a
// value cannot be seen by any repair: rows from changed cells are judged by their row ids and
// by where they went only.
std::set<std::uint32_t> freeListPages(const Pages &pages);

QStringList judge(const Diary &d, const Outcome &o, bool strict,
                  const std::vector<StillRead> &stillRead = {}) {
  QStringList v;
  const Pages sound = d.pages();
  const Pages current = d.pagesOf(o.damaged);
  std::set<std::uint32_t> damaged;
  for (std::uint32_t p = 1; p <= d.pageCount(); ++p)
    if (sound.at(p) + kPageSize > o.damaged.size() ||
        o.damaged.mid(sound.at(p), kPageSize) != d.bytes.mid(sound.at(p), kPageSize))
      damaged.insert(p);
  const bool headerDamaged = o.damaged.left(100) != d.bytes.left(100);
  const auto isDamaged = [&](std::uint32_t p) { return damaged.contains(p); };
  const auto anyDamaged = [&](const auto &pages) {
    return std::any_of(pages.begin(), pages.end(), isDamaged);
  };
  // A page that can be no page of an overflow chain: its first four bytes, an overflow page's
  // link, name a page past the end of the file and of the header's count (a b-tree page's type
  // byte stands there).
  const std::uint32_t filePages =
      std::max(std::uint32_t((o.damaged.size() + kPageSize - 1) / kPageSize), current.u32(28));
  const auto noOverflowPage = [&](std::uint32_t p) {
    return sound.at(p) + 4 <= o.damaged.size() && current.u32(sound.at(p)) > filePages;
  };
  // A page lost in a way a reader can see: past the end of the file, zeroed, or no overflow
  // page.
  const auto visiblyLost = [&](std::uint32_t p) {
    return sound.at(p) + kPageSize > o.damaged.size() ||
           o.damaged.mid(sound.at(p), kPageSize) == QByteArray(kPageSize, '\0') || noOverflowPage(p);
  };

  // The entries of the list of tables that still read from the damaged file as they were.
  std::set<QString> entryReads;
  {
    const Tree schema = current.walk(1, true);
    std::map<std::int64_t, const Cell *> found;
    for (const Page *leaf : schema.leaves())
      for (const Cell &c : leaf->cells) found[c.rowId] = &c;
    for (const auto &[name, e] : d.entries) {
      const auto f = found.find(e.rowId);
      if (f == found.end() || anyDamaged(e.cell.overflow)) continue;
      const qint64 length = e.cell.end - e.cell.start;
      if (f->second->end - f->second->start == length &&
          o.damaged.mid(f->second->start, length) == d.bytes.mid(e.cell.start, length))
        entryReads.insert(name);
    }
  }

  const QString copy = QDir(o.dir).filePath(QStringLiteral("Tarkolin_serult.db"));
  const QString path = QDir(o.dir).filePath(QStringLiteral("Tarkolin.db"));
  const auto bytesOf = [](const QString &p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  // g) one copy, equal to the damaged file.
  const QStringList copies = QDir(o.dir).entryList({QStringLiteral("Tarkolin_serult*")}, QDir::Files);
  if (copies != QStringList{QStringLiteral("Tarkolin_serult.db")})
    v << QStringLiteral("g) copies kept: %1").arg(copies.join(QStringLiteral(", ")));
  else if (bytesOf(copy) != o.damaged)
    v << QStringLiteral("g) the copy differs from the damaged file");

  // f) the program's tables, or the damaged file left as it was. A header that differs only in
  // the signature, the page size, the reserved bytes or the text encoding is contradicted by
  // every page: the file is mended all the same.
  // Pages appended past the end change nothing of what the file holds.
  bool layoutOnly = headerDamaged && o.damaged.size() >= d.bytes.size() &&
                    o.damaged.mid(100, d.bytes.size() - 100) == d.bytes.mid(100);
  for (int i = 16; i < 100 && layoutOnly; ++i)
    if (o.damaged[i] != d.bytes[i] && i != 16 && i != 17 && i != 20 && (i < 56 || i > 59)) layoutOnly = false;
  // A header that differs only in where the free list begins and how many pages it holds
  // still reads: the file is mended.
  bool freeListOnly = headerDamaged && o.damaged.size() >= 100;
  for (int i = 0; i < 100 && freeListOnly; ++i)
    if (o.damaged[i] != d.bytes[i] && (i < 32 || i > 39)) freeListOnly = false;
  if (!o.repair) {
    if (bytesOf(path) != o.damaged) v << QStringLiteral("f) the repair failed and changed the damaged file");
    if (!headerDamaged || freeListOnly)
      v << QStringLiteral("f) the repair gave up though the file's header reads: ") + o.error;
    else if (layoutOnly)
      v << QStringLiteral(
               "f) the repair gave up though only the header's page size, reserved bytes or "
               "encoding changed: ") +
               o.error;
    if (!stillRead.empty())
      v << QStringLiteral("h) the repair gave up though SQLite reads the file: ") + o.error;
    return v;
  }
  const storage::FileRepair &repair = *o.repair;
  // The free list as the sound file has it: its place and count in the header, or a page of it.
  const bool freeListDamaged =
      o.damaged.size() < 40 || o.damaged.mid(32, 8) != d.bytes.mid(32, 8) || anyDamaged(freeListPages(sound));
  if (repair.damagedCopy != copy) v << QStringLiteral("g) the report names the copy ") + repair.damagedCopy;
  Db mended(path);
  if (mended.column(QStringLiteral("PRAGMA integrity_check")) != QStringList{QStringLiteral("ok")})
    v << QStringLiteral("f) the mended file is not sound");
  QStringList planned;
  for (const auto &[name, t] : d.tables) {
    planned << name;
    for (const datastore::IndexDef &i : t.def->indexes) planned << datastore::storedIndexName(*t.def, i);
  }
  QStringList objects = mended.column(
      QStringLiteral("SELECT name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' ORDER BY name"));
  std::sort(planned.begin(), planned.end());
  std::sort(objects.begin(), objects.end());
  if (objects != planned) {
    QStringList missing, foreign;
    for (const QString &p : std::as_const(planned))
      if (!objects.contains(p)) missing << p;
    for (const QString &p : std::as_const(objects))
      if (!planned.contains(p)) foreign << p;
    v << QStringLiteral(
             "f) the mended file's objects are not the program's: missing %1; not the program's %2")
             .arg(missing.join(QStringLiteral(", ")), foreign.join(QStringLiteral(", ")));
  }

  // The rows of every table, the sound diary's beside the mended file's.
  std::map<QString, Rows> kept;
  for (const auto &[name, t] : d.tables) {
    std::optional<Rows> rows = mended.rows(*t.def);
    if (!rows) {
      v << QStringLiteral("f) %1 does not read with the program's columns").arg(name);
      continue;
    }
    kept[name] = std::move(*rows);
  }

  // A table whose own tree lost a page, or its place in the list of tables: a leaf no tree
  // reaches may be one of its.
  const auto treeTouched = [&](const TableFacts &u) {
    return headerDamaged || !entryReads.contains(u.def->name) || anyDamaged(u.tree.all);
  };
  // A leaf no tree reaches can be told apart by its records only when no other such table
  // takes as many fields of those kinds.
  std::map<std::uint32_t, bool> ambiguousLeaves;
  const auto ambiguous = [&](const TableFacts &t, std::uint32_t number) {
    const auto known = ambiguousLeaves.find(number);
    if (known != ambiguousLeaves.end()) return known->second;
    const Page *leaf = nullptr;
    for (const Page &p : t.tree.pages)
      if (p.number == number) leaf = &p;
    bool shared = false;
    for (const auto &[other, u] : d.tables) {
      if (&u == &t || !treeTouched(u) || u.def->fields.size() != t.def->fields.size()) continue;
      bool fits = true;
      for (const Cell &c : leaf->cells)
        for (int f = 0; f < u.def->fields.size() && fits; ++f)
          fits = fitsColumn(t.rows.at(c.rowId)[std::size_t(f)], u.def->fields[f].type);
      shared = shared || fits;
    }
    return ambiguousLeaves[number] = shared;
  };

  for (const auto &[name, t] : d.tables) {
    if (!kept.contains(name)) continue;
    const Rows &now = kept.at(name);
    const auto r = repair.tables.find(name);
    if (r == repair.tables.end()) {
      v << QStringLiteral("f) no report for %1").arg(name);
      continue;
    }
    const storage::RepairReport &report = r->second;
    const QString table = name;
    std::map<std::int64_t, QStringList> cut;
    for (const auto &c : report.cutFields) cut[c.rowId] << c.field;
    const std::set<std::int64_t> damagedRows(report.damagedRows.begin(), report.damagedRows.end());

    bool indexesWhole = !t.indexes.empty();
    for (std::size_t i = 0; i < t.indexes.size(); ++i)
      if (!entryReads.contains(t.indexNames[i]) || anyDamaged(t.indexes[i].all)) indexesWhole = false;
    const bool entryWhole = entryReads.contains(name);
    const bool touched =
        headerDamaged || !entryWhole || anyDamaged(t.tree.all) ||
        std::any_of(t.indexes.begin(), t.indexes.end(), [&](const Tree &i) { return anyDamaged(i.all); }) ||
        std::any_of(t.indexNames.begin(), t.indexNames.end(),
                    [&](const QString &i) { return !entryReads.contains(i); });
    const bool saysLoss = report.lost > 0 || !report.lostKnown || !report.damagedRows.empty();

    // A kept row equals the row the table held, but for fields the report names as cut short.
    const auto sameRow = [&](std::int64_t id, const Values &got, QString *why) {
      const Values &real = t.rows.at(id);
      if (got.size() != real.size()) return false;
      for (std::size_t f = 0; f < got.size(); ++f) {
        if (got[f] == real[f]) continue;
        const QString field = t.def->fields[int(f)].name;
        if (cut.contains(id) && cut.at(id).contains(field, Qt::CaseInsensitive) && isPrefix(got[f], real[f]))
          continue;
        if (why) *why = field;
        return false;
      }
      return true;
    };

    // b) c) what was kept.
    int exact = 0;
    QStringList notHeld, wrong, foreign, unfit;
    for (const auto &[id, got] : now) {
      for (int f = 0; f < t.def->fields.size(); ++f)
        if (!fitsColumn(got[std::size_t(f)], t.def->fields[f].type)) {
          unfit << QStringLiteral("%1.%2").arg(id).arg(t.def->fields[f].name);
          break;
        }
      // A row of another table, stored here.
      for (const auto &[other, ot] : d.tables)
        if (other != name && ot.def->fields.size() == t.def->fields.size() && ot.rows.contains(id) &&
            ot.rows.at(id) == got && !(t.rows.contains(id) && t.rows.at(id) == got)) {
          foreign << QStringLiteral("%1 (from %2)").arg(id).arg(other);
          break;
        }
      if (!t.rows.contains(id)) {
        if (strict) notHeld << QString::number(id);
        continue;
      }
      QString why;
      if (sameRow(id, got, &why)) {
        ++exact;
        continue;
      }
      const RowPlace &p = t.place.at(id);
      const bool cellWhole = !isDamaged(p.leaf) && !anyDamaged(p.overflow);
      if (strict || cellWhole) wrong << QStringLiteral("%1.%2").arg(id).arg(why);
    }
    const auto some = [](const QStringList &l) {
      return QStringLiteral("%1 (%2%3)")
          .arg(l.size())
          .arg(l.mid(0, 8).join(QStringLiteral(", ")), l.size() > 8 ? QStringLiteral(", ...") : QString());
    };
    if (!foreign.isEmpty())
      v << QStringLiteral("b) %1 holds rows of another table: %2").arg(table, some(foreign));
    if (!notHeld.isEmpty())
      v << QStringLiteral("b) %1 holds row ids it never held: %2").arg(table, some(notHeld));
    if (!wrong.isEmpty())
      v << QStringLiteral("c) %1 holds rows with values they did not have: %2").arg(table, some(wrong));
    if (!unfit.isEmpty())
      v << QStringLiteral("c) %1 holds values its columns never take: %2").arg(table, some(unfit));

    // h) a row SQLite itself reads from the damaged file, with the values it had, is kept as it
    // was (judged where every change was made on purpose: at random, SQLite may read a row of
    // another table that happens to hold the same values).
    if (strict) {
      QStringList unread;
      for (const auto &[id, values] : sqliteReads(copy, *t.def)) {
        if (!t.rows.contains(id) || t.rows.at(id) != values) continue;
        const auto got = now.find(id);
        if (got == now.end() || !sameRow(id, got->second, nullptr)) unread << QString::number(id);
      }
      if (!unread.isEmpty())
        v << QStringLiteral("h) %1 left out rows SQLite reads from the damaged file: %2")
                 .arg(table, some(unread));
    }

    // a) every row lying whole on an intact leaf is kept, in its own table, as it was; a row
    // whose long field lost a page that visibly is not there is kept with that field cut short.
    QStringList dropped, notNamedCut;
    int unplaceable = 0, uncertainHere = 0;
    for (const auto &[id, p] : t.place) {
      if (isDamaged(p.leaf)) continue;
      const bool tailLost = anyDamaged(p.overflow);
      if (tailLost &&
          !(std::all_of(p.overflow.begin(), p.overflow.end(),
                        [&](std::uint32_t q) { return !isDamaged(q) || visiblyLost(q); }) &&
            (!isDamaged(p.overflow.back()) || sound.at(p.overflow.back()) + kPageSize > o.damaged.size() ||
             noOverflowPage(p.overflow.back()))))
        continue;  // a page of it replaced by another: no reader can tell
      const auto got = now.find(id);
      if (got != now.end() && sameRow(id, got->second, nullptr)) {
        if (tailLost && !cut.contains(id)) notNamedCut << QString::number(id);
        continue;
      }
      if (got != now.end()) continue;  // counted under c)
      // A leaf whose own tree no longer reaches it, of a table no whole index names, whose
      // records another damaged table could take as well: which table it belongs to is not
      // certain, and its rows are counted as placed nowhere.
      if ((!entryWhole || anyDamaged(p.path)) && !indexesWhole && ambiguous(t, p.leaf)) {
        ++unplaceable;
        continue;
      }
      // A row a damaged index disagrees with is left out and named.
      if (!indexesWhole && damagedRows.contains(id)) continue;
      // Where the free list no longer reads as it did, a leaf its tree no longer reaches may be
      // a freed one: with no index that reads whole to name its rows, they may be left in the
      // copy as rows whose standing is uncertain, when the memo counts them.
      if ((!entryWhole || anyDamaged(p.path)) && !indexesWhole && freeListDamaged &&
          repair.uncertainRows > 0) {
        ++uncertainHere;
        continue;
      }
      dropped << QString::number(id);
    }
    if (!dropped.isEmpty())
      v << QStringLiteral("a) %1 dropped rows lying whole on intact leaves: %2").arg(table, some(dropped));
    if (!notNamedCut.isEmpty())
      v << QStringLiteral("c) %1 kept rows cut short without naming them: %2").arg(table, some(notNamedCut));
    if (uncertainHere > repair.uncertainRows)
      v << QStringLiteral("a) %1: %2 rows left as of uncertain standing, the memo counts %3")
               .arg(table)
               .arg(uncertainHere)
               .arg(repair.uncertainRows);
    if (unplaceable > 0 && repair.unplacedRows == 0 && !saysLoss)
      v << QStringLiteral("a) %1: %2 rows of leaves that no tree reaches are neither kept nor counted")
               .arg(table)
               .arg(unplaceable);

    // h) a row SQLite reads whole from the damaged file is kept, once, as it was.
    QStringList unread;
    for (const StillRead &s : stillRead) {
      if (s.table != name) continue;
      const auto got = now.find(s.rowId);
      if (got == now.end() || !sameRow(s.rowId, got->second, nullptr)) unread << QString::number(s.rowId);
    }
    if (!unread.isEmpty())
      v << QStringLiteral("h) %1 dropped or changed rows SQLite reads whole from the damaged file: %2")
               .arg(table, some(unread));

    // k) no row deleted before the damage is live again (judged at random too: a deleted row
    // kept with the values it had is one, whatever else the damage changed).
    if (const auto gone = d.deletedRows.find(name); gone != d.deletedRows.end()) {
      QStringList revived;
      for (const auto &[id, got] : now) {
        const auto row = gone->second.find(id);
        if (row == gone->second.end() || t.rows.contains(id)) continue;
        bool same = got.size() == row->second.size();
        for (std::size_t f = 0; same && f < got.size(); ++f) same = isPrefix(got[f], row->second[f]);
        if (same) revived << QString::number(id);
      }
      if (!revived.isEmpty()) v << QStringLiteral("k) %1 holds deleted rows: %2").arg(table, some(revived));
    }

    // i) no kept row holds another row's long value: the rows whose values spill onto overflow
    // pages, where a chain run into another's would put one row's text into another.
    QStringList borrowed;
    for (const auto &[id, got] : now) {
      if (!t.rows.contains(id)) continue;
      const Values &real = t.rows.at(id);
      for (std::size_t f = 0; f < got.size() && f < real.size(); ++f) {
        if (got[f].type != SQLITE_TEXT && got[f].type != SQLITE_BLOB) continue;
        const QByteArray tail = notOwn(got[f].bytes, real[f].bytes);
        if (tail.size() < 32) continue;
        for (const auto &[other, ot] : d.tables)
          for (const auto &[oid, op] : ot.place) {
            if (op.overflow.empty() || (other == name && oid == id)) continue;
            for (const Value &ov : ot.rows.at(oid))
              if ((ov.type == SQLITE_TEXT || ov.type == SQLITE_BLOB) && ov.bytes.contains(tail))
                borrowed << QStringLiteral("%1.%2 (from %3 %4)")
                                .arg(id)
                                .arg(t.def->fields[int(f)].name, other)
                                .arg(oid);
          }
      }
    }
    if (!borrowed.isEmpty())
      v << QStringLiteral("i) %1 holds rows with another row's value: %2").arg(table, some(borrowed));
    // The memo counts losses, fields cut short and rows given to no table as errors: a table
    // that holds rows the damage changed never goes with none.
    const bool errorsSaid = report.lost > 0 || !report.lostKnown || !report.cutFields.empty() ||
                            !report.damagedRows.empty() || repair.unplacedRows > 0;
    if ((!wrong.isEmpty() || !borrowed.isEmpty()) && !errorsSaid)
      v << QStringLiteral(
               "e) %1 holds changed rows and the memo counts no error (\"Fellépett hibák száma: 0\")")
               .arg(table);

    // d) the counts.
    const int realLoss = strict ? int(t.rows.size()) - exact
                                : int(std::count_if(t.rows.begin(), t.rows.end(), [&](const auto &row) {
                                    return !now.contains(row.first);
                                  }));
    const int damagedCount = int(report.damagedRows.size());
    const bool exactCount = report.lost == realLoss || report.lost + damagedCount == realLoss;
    if (indexesWhole && !report.lostKnown)
      v << QStringLiteral("d) %1: the loss is called uncountable though its indexes read whole").arg(table);
    if (report.lostKnown && !exactCount)
      v << QStringLiteral("d) %1: %2 rows reported lost (%3 damaged), %4 really lost")
               .arg(table)
               .arg(report.lost)
               .arg(damagedCount)
               .arg(realLoss);
    if (!report.lostKnown &&
        (report.lost > realLoss || (report.lostAtMost >= 0 && realLoss > report.lostAtMost)))
      v << QStringLiteral("d) %1: %2 really lost, outside the reported bounds %3..%4")
               .arg(table)
               .arg(realLoss)
               .arg(report.lost)
               .arg(report.lostAtMost);
    if (report.rebuilt && report.saved != int(now.size()))
      v << QStringLiteral("d) %1: %2 rows reported saved, %3 kept")
               .arg(table)
               .arg(report.saved)
               .arg(now.size());

    // e) a table that lost a row is never called whole; one the damage did not touch is.
    const QString memo = archive::repairDetailLine(table, report);
    if (realLoss > 0) {
      if (!saysLoss) v << QStringLiteral("e) %1 lost %2 rows and reports no loss").arg(table).arg(realLoss);
      if (!report.mended) v << QStringLiteral("e) %1 lost rows and is not reported mended").arg(table);
      if (memo.isEmpty() || memo.contains(QStringLiteral("minden rekord megmaradt")))
        v << QStringLiteral("e) %1 lost rows and its memo line says: \"%2\"").arg(table, memo);
    }
    // j) records are called unreadable only when none of the table's rows lay whole on an
    // intact leaf: rows that could not be tied to the table for certain are not unreadable.
    if (memo.contains(QStringLiteral("egyetlen rekordja sem volt olvasható"))) {
      QStringList readable;
      for (const auto &[id, p] : t.place)
        if (!isDamaged(p.leaf) && !anyDamaged(p.overflow) && !damagedRows.contains(id))
          readable << QString::number(id);
      if (!readable.isEmpty())
        v << QStringLiteral("j) %1 calls its records unreadable, though rows lay whole on intact leaves: %2")
                 .arg(table, some(readable));
    }
    if (!touched) {
      if (report.mended || saysLoss || !report.cutFields.empty() || !memo.isEmpty())
        v << QStringLiteral("e) %1 was not touched by the damage and is reported mended: \"%2\"")
                 .arg(table, memo);
    }
  }
  return v;
}

// ---- the damages -------------------------------------------------------------------------

void zeroPage(QByteArray &b, std::uint32_t page) {
  b.replace(qint64(page - 1) * kPageSize, kPageSize, QByteArray(kPageSize, '\0'));
}
void put16(QByteArray &b, qint64 at, std::uint32_t v) {
  b[at] = char(v >> 8);
  b[at + 1] = char(v);
}
void put32(QByteArray &b, qint64 at, std::uint32_t v) {
  put16(b, at, v >> 16);
  put16(b, at + 2, v & 0xffff);
}
// Where the cell pointer array of a page begins.
qint64 cellPointers(const Diary &d, std::uint32_t page) {
  const qint64 head = qint64(page - 1) * kPageSize + (page == 1 ? 100 : 0);
  return head + (d.pages().byte(head) == 0x05 || d.pages().byte(head) == 0x02 ? 12 : 8);
}
const Page *pageOf(const Tree &t, std::uint32_t number) {
  for (const Page &p : t.pages)
    if (p.number == number) return &p;
  return nullptr;
}
// The interior pages right above the leaves.
std::vector<const Page *> leafParents(const Tree &t) {
  std::vector<const Page *> out;
  for (const Page *p : t.interiors())
    if (!p->path.empty() && pageOf(t, p->children.front())->leaf) out.push_back(p);
  return out;
}
// A cell of a table by its row id.
const Cell &cellOf(const TableFacts &t, std::int64_t id) {
  const Page *leaf = pageOf(t.tree, t.place.at(id).leaf);
  for (const Cell &c : leaf->cells)
    if (c.rowId == id) return c;
  throw std::logic_error("no cell");
}
// The root page number field of an object's entry in the list of tables.
Field rootField(const Diary &d, const char *name) {
  const std::vector<Field> f = d.pages().fields(d.entries.at(QString::fromLatin1(name)).cell.payload);
  return f.at(3);
}
// A table leaf with this many rows at least, at `share` of the table's leaves in key order.
const Page *leafAt(const TableFacts &t, double share) {
  const std::vector<const Page *> leaves = t.tree.leaves();
  return leaves.at(std::size_t(share * double(leaves.size())));
}

struct RepairCase {
  const char *name;
  std::function<void(const Diary &, QByteArray &)> damage;
};

const RepairCase kCases[] = {
    {"InteriorPageOfTripsZeroed",
     [](const Diary &d, QByteArray &b) {
       // An interior page below the root: every leaf under it lies intact.
       const std::vector<const Page *> parents = leafParents(d.table("Fogas").tree);
       ASSERT_GE(parents.size(), 3u) << "the trips have no interior pages below their root";
       zeroPage(b, parents[parents.size() / 2]->number);
     }},
    {"RootNumberOfTripsFlippedInTheListOfTables",
     [](const Diary &d, QByteArray &b) {
       const Field f = rootField(d, "Fogas");
       b[f.valueAt + f.valueLength - 1] = char(b[f.valueAt + f.valueLength - 1] ^ 0x01);
     }},
    {"CellPointerOfTripsRootPastThePageEnd",
     [](const Diary &d, QByteArray &b) {
       const Page &root = d.table("Fogas").tree.pages.front();
       ASSERT_FALSE(root.leaf);
       put16(b, cellPointers(d, root.number) + 2 * qint64(root.children.size() / 2), kPageSize + 40);
     }},
    {"ChildPointerOfTripsRootOntoAnEmptyLeafOfAnotherTable",
     [](const Diary &d, QByteArray &b) {
       const TableFacts &empty = d.table("Fogas_halak_ossz_tmp");
       ASSERT_TRUE(empty.rows.empty());
       ASSERT_TRUE(empty.tree.pages.front().leaf);
       const Page &root = d.table("Fogas").tree.pages.front();
       put32(b, root.childAt[root.children.size() / 2], empty.root);
     }},
    {"ChildPointerOfFishOntoALeafOfTotals",
     [](const Diary &d, QByteArray &b) {
       // Both tables have seven fields.
       const std::vector<const Page *> parents = leafParents(d.table("Fogas_halak").tree);
       ASSERT_FALSE(parents.empty());
       const Page *parent = parents.front();
       put32(b, parent->childAt[parent->children.size() / 2],
             leafAt(d.table("Fogas_halak_ossz"), 0.5)->number);
     }},
    {"BitFlippedInATripsRecordHeader",
     [](const Diary &d, QByteArray &b) {
       const Cell &c = cellOf(d.table("Fogas"), kTrips / 3);
       const std::vector<Field> f = d.pages().fields(c.payload);
       ASSERT_EQ(f[0].serial, 13 + 2 * 26);           // the key, 26 letters of text
       b[f[0].typeAt] = char(b[f[0].typeAt] ^ 0x01);  // 26 bytes of blob
     }},
    {"OverflowPageInTheMiddleOfALongNoteZeroed",
     [](const Diary &d, QByteArray &b) {
       const std::vector<std::uint32_t> &chain = d.table("Fogas").place.at(kLongNoteTrip).overflow;
       ASSERT_GE(chain.size(), 10u);
       zeroPage(b, chain[chain.size() / 2]);
     }},
    {"CutAtHalfBelowTheDetailTablesInteriorPages",
     [](const Diary &d, QByteArray &b) {
       const std::uint32_t kept = d.pageCount() / 2;
       // Some detail table has an interior page past the cut above a leaf before it.
       int orphans = 0;
       for (const char *detail :
            {"Fogas_hmodsz", "Fogas_felsz", "Fogas_eanyag", "Fogas_csali", "Fogas_halak", "Fogas_halak_ossz"})
         for (const Page *leaf : d.table(detail).tree.leaves())
           if (leaf->number <= kept &&
               std::any_of(leaf->path.begin(), leaf->path.end(), [&](std::uint32_t p) { return p > kept; }))
             ++orphans;
       ASSERT_GT(orphans, 0) << "no detail leaf before the cut hangs under an interior page after it";
       b.resize(qint64(kept) * kPageSize);
     }},
    {"CellPointerOfPageOneDamaged",
     [](const Diary &d, QByteArray &b) {
       const int cells = int(d.pages().u16(100 + 3));
       ASSERT_GT(cells, 1);
       put16(b, cellPointers(d, 1) + 2 * (cells / 2), 0xfff3);
     }},
    {"RootsOfFishAndMoonPhasesSwappedInTheListOfTables",
     [](const Diary &d, QByteArray &b) {
       const Field fish = rootField(d, "Fogas_halak"), moon = rootField(d, "T_Holdf");
       ASSERT_EQ(fish.valueLength, moon.valueLength);
       const QByteArray fishRoot = d.bytes.mid(fish.valueAt, fish.valueLength);
       b.replace(fish.valueAt, fish.valueLength, d.bytes.mid(moon.valueAt, moon.valueLength));
       b.replace(moon.valueAt, moon.valueLength, fishRoot);
     }},
    {"TripLeafZeroedAndARowIdOfItsIndexChanged",
     [](const Diary &d, QByteArray &b) {
       const TableFacts &trips = d.table("Fogas");
       zeroPage(b, leafAt(trips, 0.3)->number);
       // An entry naming a trip on another, intact leaf now names a row id nobody has.
       const std::int64_t named = leafAt(trips, 0.7)->cells.front().rowId;
       const Pages pages = d.pages();
       for (const Page *leaf : trips.indexes.front().leaves())
         for (const Cell &c : leaf->cells)
           if (c.rowId == named) {
             const Field id = pages.fields(c.payload).back();
             ASSERT_EQ(id.valueLength, 2);
             b[id.valueAt] = char(b[id.valueAt] ^ 0x40);
             return;
           }
       FAIL() << "no index entry names trip " << named;
     }},
    {"TripLeafZeroedAndAnIndexLeafOverwrittenByItsNeighbour",
     [](const Diary &d, QByteArray &b) {
       const TableFacts &trips = d.table("Fogas");
       zeroPage(b, leafAt(trips, 0.3)->number);
       const std::vector<const Page *> leaves = trips.indexes.front().leaves();
       const std::size_t i = leaves.size() * 6 / 10;
       b.replace(qint64(leaves[i]->number - 1) * kPageSize, kPageSize,
                 d.bytes.mid(qint64(leaves[i + 1]->number - 1) * kPageSize, kPageSize));
     }},
    {"SerialTypeChangedSoThatTheFieldsEndBeforeTheRecord",
     [](const Diary &d, QByteArray &b) {
       const Cell &c = cellOf(d.table("Fogas"), 2 * kTrips / 3);
       const std::vector<Field> f = d.pages().fields(c.payload);
       const int vizhom = 7;
       ASSERT_EQ(d.table("Fogas").def->fields[vizhom].name, "VIZHOM");
       ASSERT_EQ(f[vizhom].serial, 1);  // one byte, 8 to 24
       b[f[vizhom].typeAt] = char(9);   // the constant 1: no byte
     }},
};

// A divider key of two bytes on an interior page right above the leaves, in some table whose
// leaves leave room for it to move by `change` between its neighbours; where it lies.
qint64 dividerWithRoom(const Diary &d, std::int64_t change) {
  const Pages pages = d.pages();
  for (const auto &[name, t] : d.tables)
    for (const Page *parent : leafParents(t.tree))
      for (std::size_t i = 1; i + 1 < parent->childAt.size() - 1; ++i) {
        int a = 0, b = 0, c = 0;
        const std::int64_t before = pages.varint(parent->childAt[i - 1] + 4, &a);
        const std::int64_t key = pages.varint(parent->childAt[i] + 4, &b);
        const std::int64_t after = pages.varint(parent->childAt[i + 1] + 4, &c);
        if (b == 2 && before < key + change && key + change < after && key + change > 127 &&
            key + change < 16384)
          return parent->childAt[i] + 4;
      }
  return -1;
}

void moveDivider(const Diary &d, QByteArray &b, std::int64_t change) {
  const qint64 at = dividerWithRoom(d, change);
  ASSERT_GT(at, 0) << "no divider key with room for " << change;
  int n = 0;
  const std::int64_t moved = d.pages().varint(at, &n) + change;
  b[at] = char(0x80 | (moved >> 7));
  b[at + 1] = char(moved & 0x7f);
}

const RepairCase kRowsSqliteReads[] = {
    {"DividerKeyRaisedBy20", [](const Diary &d, QByteArray &b) { moveDivider(d, b, 20); }},
    {"DividerKeyLoweredBy20", [](const Diary &d, QByteArray &b) { moveDivider(d, b, -20); }},
    {"DividerKeysTwoBytesZeroed",
     [](const Diary &d, QByteArray &b) {
       const qint64 at = dividerWithRoom(d, 0);
       ASSERT_GT(at, 0);
       b[at] = b[at + 1] = 0;
     }},
    {"TwoPointersOfATripLeafToOneCell",
     [](const Diary &d, QByteArray &b) {
       const Page *leaf = leafAt(d.table("Fogas"), 0.5);
       ASSERT_GT(leaf->cells.size(), 3u);
       const qint64 pointers = cellPointers(d, leaf->number);
       put16(b, pointers + 2 * 3, d.pages().u16(pointers + 2 * 2));
     }},
    {"CellPointerOfATripLeafPastThePageEnd",
     [](const Diary &d, QByteArray &b) {
       const Page *leaf = leafAt(d.table("Fogas"), 0.4);
       const qint64 pointer = cellPointers(d, leaf->number) + 2;
       put16(b, pointer, d.pages().u16(pointer) + 5 * kPageSize);
     }},
    {"PageSizeInTheHeaderDoubled", [](const Diary &, QByteArray &b) { put16(b, 16, 2 * kPageSize); }},
    {"PageSizeInTheHeaderNoPowerOfTwo", [](const Diary &, QByteArray &b) { put16(b, 16, kPageSize + 24); }},
    {"ReservedBytesInTheHeaderWhereThereAreNone", [](const Diary &, QByteArray &b) { b[20] = char(32); }},
    {"EncodingInTheHeaderUtf16", [](const Diary &, QByteArray &b) { b[59] = char(2); }},
};

// The sound diary, built and read once for every suite of the file.
void makeDiary() {
  if (diary) return;
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Tarkolin.db"));
  buildDiaryFile(path);
  diary = new Diary;
  readDiary(path, *diary);
}

// A case of any table is printed by its name.
template <typename Case>
requires requires(const Case &c, std::ostream &os) {
  os << c.name;
}
void PrintTo(const Case &c, std::ostream *os) {
  *os << c.name;
}

// A table of cases on the sound diary, each case with a folder of its own.
template <typename Case>
class OnTheSoundDiary : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { makeDiary(); }
  QTemporaryDir dir_;
};

// The sound diary's bytes written as a file of the folder, for a diary built from it; its path.
QString soundDiaryCopy(const QTemporaryDir &dir, const QString &name = QStringLiteral("Tarkolin.db")) {
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(diary->bytes);
  return path;
}

// The sound diary with some trips deleted without secure delete (SQLite's own default, which
// some builds turn on): the leaves freed by the deletion keep the deleted rows, and only the
// free list says they are free. Built from the sound diary once, for the suites that ask for it.
Diary *withDeletedTrips = nullptr;

const Diary &diaryWithDeletedTrips() {
  if (withDeletedTrips) return *withDeletedTrips;
  makeDiary();
  const TableFacts &trips = diary->table("Fogas");
  // The trips under one interior page, but for its first and last leaves, away from the long
  // notes' trips.
  const std::vector<const Page *> parents = leafParents(trips.tree);
  const Page *parent = parents.at(parents.size() * 3 / 4);
  const std::size_t n = parent->children.size();
  if (n < 8) throw std::logic_error("too few leaves under the trips' interior page");
  const std::int64_t first = pageOf(trips.tree, parent->children[2])->cells.front().rowId;
  const std::int64_t last = pageOf(trips.tree, parent->children[n - 3])->cells.back().rowId;
  for (std::int64_t note : {kNoteTrip, kOtherNoteTrip, kLongNoteTrip})
    if (note >= first && note <= last) throw std::logic_error("a long note among the deleted trips");
  static QTemporaryDir dir;
  const QString path = soundDiaryCopy(dir);
  {
    Db db(path, SQLITE_OPEN_READWRITE);
    if (!db.exec("PRAGMA secure_delete = OFF") ||
        !db.exec(QStringLiteral("DELETE FROM Fogas WHERE rowid BETWEEN %1 AND %2").arg(first).arg(last)))
      failBuild("delete", db.db);
  }
  withDeletedTrips = new Diary;
  readDiary(path, *withDeletedTrips);
  for (const auto &[id, values] : trips.rows)
    if (!withDeletedTrips->table("Fogas").rows.contains(id)) {
      withDeletedTrips->deletedTrips.insert(id);
      withDeletedTrips->deletedRows[QStringLiteral("Fogas")][id] = values;
    }
  return *withDeletedTrips;
}

class RepairCases : public OnTheSoundDiary<RepairCase> {};

// The sound diary holds what the rules need: three levels in the trip tables, every row on a
// leaf the parser found, every value of a kind its column takes; and mended as it is, nothing
// changes and nothing is reported.
TEST_F(RepairCases, TheSoundDiaryIsWhatTheRulesExpect) {
  const Diary &d = *diary;
  for (const char *deep : {"Fogas", "Fogas_halak", "Fogas_halak_ossz"})
    EXPECT_FALSE(leafParents(d.table(deep).tree).empty()) << deep;
  for (const auto &[name, t] : d.tables) {
    EXPECT_EQ(t.place.size(), t.rows.size()) << name.toStdString();
    for (const auto &[id, values] : t.rows)
      for (int f = 0; f < t.def->fields.size(); ++f)
        ASSERT_TRUE(fitsColumn(values[std::size_t(f)], t.def->fields[f].type))
            << name.toStdString() << " " << id << " " << t.def->fields[f].name.toStdString();
  }
  EXPECT_EQ(d.table("Fogas").rows.size(), std::size_t(kTrips));
  const Outcome o = runRepair(dir_.path(), d.bytes, "the sound diary");
  const QStringList v = judge(d, o, true);
  EXPECT_TRUE(v.isEmpty()) << v.join('\n').toStdString();
}

TEST_P(RepairCases, EveryIntactRowIsKeptInItsOwnTableAndEveryLossIsSaid) {
  const Diary &d = *diary;
  QByteArray damaged = d.bytes;
  GetParam().damage(d, damaged);
  if (HasFatalFailure()) return;
  ASSERT_NE(damaged, d.bytes);
  const Outcome o = runRepair(dir_.path(), damaged, GetParam().name);
  const QStringList v = judge(d, o, true);
  EXPECT_TRUE(v.isEmpty()) << v.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Damages, RepairCases, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(RowsSqliteReads, RepairCases, ::testing::ValuesIn(kRowsSqliteReads),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- damage at random ----------------------------------------------------------------------

// The pages and cells damage at random aims at.
struct Targets {
  std::vector<const Page *> treePages;
  std::vector<std::pair<const TableFacts *, const Cell *>> cells;
  explicit Targets(const Diary &d) {
    for (const auto &[name, t] : d.tables) {
      for (const Page &p : t.tree.pages) {
        treePages.push_back(&p);
        if (p.leaf)
          for (const Cell &c : p.cells) cells.emplace_back(&t, &c);
      }
      for (const Tree &i : t.indexes)
        for (const Page &p : i.pages) treePages.push_back(&p);
    }
  }
};

// Bit flips, zeroed and swapped pages, a cut, cell pointers and varints made bad: one of
// them, of kind 0 to 5; a cut is made once every other damage is done.
void damageStep(const Diary &d, const Targets &targets, std::uint32_t kind, std::mt19937 &random,
                QByteArray &b, std::optional<qint64> &cut, QStringList &done) {
  const auto pick = [&](std::uint32_t n) { return std::uint32_t(random() % n); };
  const std::uint32_t pages = d.pageCount();
  const std::vector<const Page *> &treePages = targets.treePages;
  const std::vector<std::pair<const TableFacts *, const Cell *>> &cells = targets.cells;
  switch (kind) {
    case 0: {
      const int flips = 1 + int(pick(16));
      // The file's header is left alone in most files.
      const qint64 from = pick(10) == 0 ? 0 : 100;
      for (int i = 0; i < flips; ++i) {
        const qint64 at = from + qint64(pick(std::uint32_t(b.size() - from)));
        b[at] = char(b[at] ^ (1 << pick(8)));
      }
      done << QStringLiteral("%1 bits flipped").arg(flips);
      break;
    }
    case 1: {
      const std::uint32_t p = 2 + pick(pages - 1);
      zeroPage(b, p);
      done << QStringLiteral("page %1 zeroed").arg(p);
      break;
    }
    case 2: {
      const std::uint32_t p = 2 + pick(pages - 1), q = 2 + pick(pages - 1);
      const QByteArray first = b.mid(qint64(p - 1) * kPageSize, kPageSize);
      b.replace(qint64(p - 1) * kPageSize, kPageSize, b.mid(qint64(q - 1) * kPageSize, kPageSize));
      b.replace(qint64(q - 1) * kPageSize, kPageSize, first);
      done << QStringLiteral("pages %1 and %2 swapped").arg(p).arg(q);
      break;
    }
    case 3:
      cut = qint64(pages / 4 + pick(pages * 3 / 4)) * kPageSize - (pick(2) ? qint64(pick(kPageSize)) : 0);
      done << QStringLiteral("cut to %1 bytes").arg(*cut);
      break;
    case 4: {
      const Page *p = treePages[pick(std::uint32_t(treePages.size()))];
      const std::size_t n = p->leaf ? p->cells.size() : p->children.size() - 1;
      if (n == 0) break;
      const std::uint32_t at = pick(std::uint32_t(n));
      put16(b, cellPointers(d, p->number) + 2 * at, pick(0x10000));
      done << QStringLiteral("cell pointer %1 of page %2").arg(at).arg(p->number);
      break;
    }
    case 5: {
      const auto &[t, c] = cells[pick(std::uint32_t(cells.size()))];
      const int length = 1 + int(pick(4));
      for (int i = 0; i < length; ++i) b[c->start + i] = char(0xff);
      done << QStringLiteral("varint of %1 row %2").arg(t->def->name).arg(c->rowId);
      break;
    }
  }
}

// A damaged file and the rows SQLite still reads whole from it.
struct Damage {
  QByteArray bytes;
  std::vector<StillRead> stillRead;
  QStringList done;  // what was done, for the messages of the random run
};

// Repairs the file each seed's damage makes (a file the damage left sound is passed over) and
// judges it, by the named cases' rules if strict: every file must keep every rule.
void expectSeededFilesKeepTheRules(const Diary &d, unsigned files, bool strict,
                                   const std::function<Damage(unsigned seed)> &damage) {
  QStringList failures;
  std::map<QString, int> byRule;
  int mended = 0;
  for (unsigned seed = 1; seed <= files; ++seed) {
    const Damage g = damage(seed);
    if (g.bytes == d.bytes) continue;
    QTemporaryDir dir;
    const Outcome o = runRepair(dir.path(), g.bytes, "file " + std::to_string(seed));
    if (o.repair) ++mended;
    const QStringList v = judge(d, o, strict, g.stillRead);
    for (const QString &line : v) ++byRule[line.left(1)];
    if (!v.isEmpty())
      failures << QStringLiteral("file %1 (%2):\n  %3")
                      .arg(seed)
                      .arg(g.done.join(QStringLiteral(", ")), v.join(QStringLiteral("\n  ")));
  }
  QStringList tally;
  for (const auto &[rule, n] : byRule) tally << QStringLiteral("%1) %2").arg(rule).arg(n);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << files << " files broke a rule ("
                                  << tally.join(QStringLiteral(", ")).toStdString() << "); " << mended
                                  << " mended; the first ones:\n"
                                  << failures.mid(0, 12).join('\n').toStdString();
}

// A few damages of those kinds in each file, all from the seed.
QByteArray damageAtRandom(const Diary &d, unsigned seed, QString *what) {
  std::mt19937 random(seed);
  const auto pick = [&](std::uint32_t n) { return std::uint32_t(random() % n); };
  QByteArray b = d.bytes;
  const Targets targets(d);
  QStringList done;
  std::optional<qint64> cut;
  const int steps = 1 + int(pick(3));
  for (int s = 0; s < steps; ++s) damageStep(d, targets, pick(6), random, b, cut, done);
  if (cut) b.resize(*cut);
  *what = done.join(QStringLiteral(", "));
  return b;
}

TEST_F(RepairCases, FilesDamagedAtRandomAreJudgedByTheSameRules) {
  const Diary &d = *diary;
  expectSeededFilesKeepTheRules(d, 150, false, [&](unsigned seed) {
    QString what;
    Damage g{damageAtRandom(d, seed, &what), {}, {}};
    g.done << what;
    return g;
  });
}

// ---- damages where one part of the file contradicts another -------------------------------

// Writes v as a varint of `length` bytes where one of that length stood; false when v needs
// another length.
bool putVarint(QByteArray &b, qint64 at, std::int64_t v, int length) {
  if (length < 1 || length > 8 || v < 0 || v >= (std::int64_t(1) << (7 * length))) return false;
  for (int i = length - 1; i >= 0; --i) {
    b[at + i] = char((v & 0x7f) | (i == length - 1 ? 0 : 0x80));
    v >>= 7;
  }
  return true;
}

// Picks the first of n (a case of the table) or one at random.
std::size_t choose(std::mt19937 *random, std::size_t n) {
  return random && n > 0 ? std::size_t((*random)() % n) : 0;
}

const char *const kSameShape[][2] = {{"Fogas_hmodsz", "Fogas_felsz"},
                                     {"Fogas_felsz", "Fogas_csali"},
                                     {"Fogas_hmodsz", "Fogas_csali"},
                                     {"Irsz", "Terk_Telep"}};

// The tables that hold rows.
std::vector<const TableFacts *> filledTables(const Diary &d) {
  std::vector<const TableFacts *> out;
  for (const auto &[name, t] : d.tables)
    if (!t.rows.empty()) out.push_back(&t);
  return out;
}

void cutAt(const Diary &d, Damage &g, double share) {
  g.bytes.resize(qint64(double(d.pageCount()) * share) * kPageSize);
  g.done << QStringLiteral("cut at %1 %").arg(int(share * 100));
}

// A bit of a table's root number flipped so that it names the root of an empty table, a
// single empty leaf.
bool rootOntoEmptyLeaf(const Diary &d, Damage &g, const QString &table, std::mt19937 *random = nullptr) {
  const Field f = d.pages().fields(d.entries.at(table).cell.payload).at(3);
  const std::uint32_t root = d.tables.at(table).root;
  std::vector<std::pair<int, QString>> bits;
  for (int bit = 0; bit < 8 * int(f.valueLength); ++bit)
    for (const auto &[other, u] : d.tables)
      if (u.rows.empty() && u.tree.pages.size() == 1 && u.tree.pages.front().leaf &&
          u.root == (root ^ (1u << bit)))
        bits.emplace_back(bit, other);
  if (bits.empty()) return false;
  const auto &[bit, other] = bits[choose(random, bits.size())];
  const qint64 at = f.valueAt + f.valueLength - 1 - bit / 8;
  g.bytes[at] = char(g.bytes[at] ^ (1 << (bit % 8)));
  g.done << QStringLiteral("root of %1 onto %2's empty leaf").arg(table, other);
  return true;
}

// The root of a table's first index, an interior page, overwritten by one of its own leaves:
// the index reads whole and names only that leaf's rows.
bool indexRootOverwrittenByItsLeaf(const Diary &d, Damage &g, const QString &table,
                                   std::mt19937 *random = nullptr) {
  const TableFacts &t = d.tables.at(table);
  if (t.indexes.empty() || t.indexes.front().pages.front().leaf) return false;
  const std::vector<const Page *> leaves = t.indexes.front().leaves();
  const std::uint32_t leaf = leaves[random ? choose(random, leaves.size()) : leaves.size() / 2]->number;
  const std::uint32_t root = t.indexes.front().pages.front().number;
  g.bytes.replace(qint64(root - 1) * kPageSize, kPageSize,
                  d.bytes.mid(qint64(leaf - 1) * kPageSize, kPageSize));
  g.done << QStringLiteral("index root of %1 overwritten by its leaf %2").arg(table).arg(leaf);
  return true;
}

// An object's record in the list of tables blanked to zero bytes, its cell left in place.
void entryBlanked(const Diary &d, Damage &g, const QString &name) {
  const Cell &c = d.entries.at(name).cell;
  g.bytes.replace(c.payload, c.end - c.payload, QByteArray(c.end - c.payload, '\0'));
  g.done << QStringLiteral("entry of %1 blanked").arg(name);
}

// A divider key of an interior page right above a table's leaves changed by `delta`, or its
// two bytes zeroed (delta 0): SQLite still reads every row of the two leaves beside it.
bool dividerKeyChanged(const Diary &d, Damage &g, const QString &table, int delta,
                       std::mt19937 *random = nullptr) {
  const TableFacts &t = d.tables.at(table);
  const std::vector<const Page *> parents = leafParents(t.tree);
  if (parents.empty()) return false;
  const Page *parent = parents[random ? choose(random, parents.size()) : parents.size() / 2];
  if (parent->children.size() < 2) return false;
  const std::size_t i =
      random ? choose(random, parent->children.size() - 1) : (parent->children.size() - 1) / 2;
  const Pages pages = d.pages();
  int length = 0;
  const qint64 at = parent->childAt[i] + 4;
  const std::int64_t key = pages.varint(at, &length);
  if (delta == 0) {
    if (length != 2) return false;
    g.bytes[at] = g.bytes[at + 1] = '\0';
  } else if (!putVarint(g.bytes, at, key + delta, length)) {
    return false;
  }
  for (std::size_t c : {i, i + 1})
    for (const Cell &cell : pageOf(t.tree, parent->children[c])->cells)
      g.stillRead.push_back({table, cell.rowId});
  g.done
      << (delta == 0
              ? QStringLiteral("divider key %1 of %2 page %3 zeroed").arg(key).arg(table).arg(parent->number)
              : QStringLiteral("divider key %1 of %2 page %3 changed by %4")
                    .arg(key)
                    .arg(table)
                    .arg(parent->number)
                    .arg(delta));
  return true;
}

// A leaf of one table and the leaf of another of the same shape whose row ids overlap its
// most change places: the rows of each lie (mostly) in the range the other's parent gives.
bool leavesSwapped(const Diary &d, Damage &g, const QString &a, const QString &b,
                   std::mt19937 *random = nullptr) {
  const std::vector<const Page *> first = d.tables.at(a).tree.leaves(), second = d.tables.at(b).tree.leaves();
  if (first.size() < 2 || second.size() < 2) return false;
  const Page *p = first[random ? choose(random, first.size()) : first.size() / 2];
  if (p->cells.empty()) return false;
  const Page *q = nullptr;
  std::int64_t most = -1;
  for (const Page *s : second) {
    if (s->cells.empty()) continue;
    const std::int64_t overlap = std::min(s->cells.back().rowId, p->cells.back().rowId) -
                                 std::max(s->cells.front().rowId, p->cells.front().rowId);
    if (overlap > most) {
      most = overlap;
      q = s;
    }
  }
  if (!q) return false;
  const QByteArray kept = g.bytes.mid(qint64(p->number - 1) * kPageSize, kPageSize);
  g.bytes.replace(qint64(p->number - 1) * kPageSize, kPageSize,
                  g.bytes.mid(qint64(q->number - 1) * kPageSize, kPageSize));
  g.bytes.replace(qint64(q->number - 1) * kPageSize, kPageSize, kept);
  g.done
      << QStringLiteral("leaves %1 of %2 and %3 of %4 swapped").arg(p->number).arg(a).arg(q->number).arg(b);
  return true;
}

// One bit of a character of a table's name in its entry in the list of tables.
void nameBitFlipped(const Diary &d, Damage &g, const QString &table, int character, int bit) {
  const Field f = d.pages().fields(d.entries.at(table).cell.payload).at(1);
  const qint64 at = f.valueAt + (character < 0 ? f.valueLength + character : character);
  g.bytes[at] = char(g.bytes[at] ^ (1 << bit));
  g.done << QStringLiteral("name of %1 in the list of tables: \"%2\"")
                .arg(table, QString::fromUtf8(g.bytes.mid(f.valueAt, f.valueLength)));
}

// A leaf of a table with a few cells, by share of its leaves in key order.
const Page *fullLeaf(const TableFacts &t, double share) {
  const std::vector<const Page *> leaves = t.tree.leaves();
  for (std::size_t i = std::size_t(share * double(leaves.size())); i < leaves.size(); ++i)
    if (leaves[i]->cells.size() >= 3 && !leaves[i]->path.empty()) return leaves[i];
  return nullptr;
}

// A cell pointer of a leaf set to the cell before it: that cell two pointers reach, the
// other no pointer. SQLite reads every row of the leaf but the one left without a pointer.
bool cellPointerDuplicated(const Diary &d, Damage &g, const QString &table, double share) {
  const Page *leaf = fullLeaf(d.tables.at(table), share);
  if (!leaf) return false;
  const std::size_t j = leaf->cells.size() / 2 - 1;
  const qint64 pointers = cellPointers(d, leaf->number);
  put16(g.bytes, pointers + 2 * qint64(j + 1), d.pages().u16(pointers + 2 * qint64(j)));
  for (std::size_t c = 0; c < leaf->cells.size(); ++c)
    if (c != j + 1) g.stillRead.push_back({table, leaf->cells[c].rowId});
  g.done << QStringLiteral("cell pointer %1 of %2 page %3 made its neighbour's")
                .arg(j + 1)
                .arg(table)
                .arg(leaf->number);
  return true;
}

// A row id of a leaf changed to the next row's: SQLite reads both rows, under one row id; the
// table's whole index names each with its key.
bool rowIdToNeighbours(const Diary &d, Damage &g, const QString &table, double share) {
  const Page *leaf = fullLeaf(d.tables.at(table), share);
  if (!leaf) return false;
  const std::size_t j = leaf->cells.size() / 2 - 1;
  const Cell &c = leaf->cells[j];
  const Pages pages = d.pages();
  int sizeLength = 0, idLength = 0;
  pages.varint(c.start, &sizeLength);
  pages.varint(c.start + sizeLength, &idLength);
  if (!putVarint(g.bytes, c.start + sizeLength, leaf->cells[j + 1].rowId, idLength)) return false;
  for (const Cell &cell : leaf->cells) g.stillRead.push_back({table, cell.rowId});
  g.done << QStringLiteral("row id %1 of %2 made %3").arg(c.rowId).arg(table).arg(leaf->cells[j + 1].rowId);
  return true;
}

// The first overflow page number of one trip's note set to a page of another trip's chain.
bool overflowIntoAnotherChain(const Diary &d, Damage &g, std::int64_t from, std::int64_t into,
                              std::size_t page) {
  const TableFacts &trips = d.table("Fogas");
  const std::vector<std::uint32_t> &chain = trips.place.at(into).overflow;
  if (trips.place.at(from).overflow.empty() || page >= chain.size()) return false;
  put32(g.bytes, cellOf(trips, from).end - 4, chain[page]);
  g.done
      << QStringLiteral("overflow of trip %1 into page %2 of trip %3's chain").arg(from).arg(page).arg(into);
  return true;
}

// The interior page zeroed, and the free list's trunk overwritten so that it names the page's
// children and points on past the end of the file.
void zeroedUnderTrunk(const Diary &d, Damage &g, const QString &table, std::uint32_t trunk,
                      const Page &parent) {
  zeroPage(g.bytes, parent.number);
  const qint64 at = qint64(trunk - 1) * kPageSize;
  put32(g.bytes, at, d.pageCount() + 1000);
  put32(g.bytes, at + 4, std::uint32_t(parent.children.size()));
  for (std::size_t i = 0; i < parent.children.size(); ++i)
    put32(g.bytes, at + 8 + 4 * qint64(i), parent.children[i]);
  g.done << QStringLiteral("%1 page %2 zeroed, free list trunk %3 names its leaves")
                .arg(table)
                .arg(parent.number)
                .arg(trunk);
}

// An interior page right above a table's leaves zeroed, and the free list's first trunk
// overwritten so that it names that page's leaves and points on past the end of the file:
// a free list that does not read whole.
bool freeListOverwritten(const Diary &d, Damage &g, const QString &table, std::mt19937 *random = nullptr) {
  const std::uint32_t trunk = d.pages().u32(32);
  const std::vector<const Page *> parents = leafParents(d.tables.at(table).tree);
  if (trunk == 0 || parents.empty()) return false;
  const Page *parent = parents[random ? choose(random, parents.size()) : parents.size() / 2];
  zeroedUnderTrunk(d, g, table, trunk, *parent);
  return true;
}

// The pages the free list names, its trunks among them, read from the header on.
std::set<std::uint32_t> freeListPages(const Pages &pages) {
  std::set<std::uint32_t> out;
  for (std::uint32_t trunk = pages.u32(32); trunk >= 1 && trunk <= pages.count() && out.insert(trunk).second;
       trunk = pages.u32(pages.at(trunk))) {
    const std::uint32_t count = std::min<std::uint32_t>(pages.u32(pages.at(trunk) + 4), kPageSize / 4);
    for (std::uint32_t i = 0; i < count; ++i) out.insert(pages.u32(pages.at(trunk) + 8 + 4 * qint64(i)));
  }
  return out;
}

// The row ids (lo, hi] the interior pages above a page give it.
std::pair<std::int64_t, std::int64_t> rangeOf(const Pages &pages, const Tree &t, const Page &p) {
  std::int64_t lo = 0, hi = std::numeric_limits<std::int64_t>::max();
  std::vector<std::uint32_t> path = p.path;
  path.push_back(p.number);
  for (std::size_t k = 0; k + 1 < path.size(); ++k) {
    const Page *up = pageOf(t, path[k]);
    for (std::size_t i = 0; i < up->children.size(); ++i) {
      if (up->children[i] != path[k + 1]) continue;
      int n = 0;
      if (i > 0) lo = std::max(lo, pages.varint(up->childAt[i - 1] + 4, &n));
      if (i + 1 < up->children.size()) hi = std::min(hi, pages.varint(up->childAt[i] + 4, &n));
      break;
    }
  }
  return {lo, hi};
}

// In the diary with deleted trips: the header's pointer to the free list's first trunk broken,
// the trips' interior page whose range holds the deleted trips zeroed, and a leaf of each of
// the trips' indexes zeroed. The free list does not read whole, the live leaves under that page
// hang in no tree, and no index tells a live trip from a deleted one; the freed leaves, which
// still hold the deleted trips, are named by a trunk the header no longer reaches.
bool freeListPointerBroken(const Diary &d, Damage &g, std::mt19937 *random = nullptr) {
  const TableFacts &trips = d.table("Fogas");
  const Pages pages = d.pages();
  if (d.deletedTrips.empty() || pages.u32(32) == 0 || trips.indexes.empty()) return false;
  // The interior pages above the leaves whose range holds deleted trips, most of them first.
  std::vector<std::pair<std::size_t, const Page *>> holding;
  for (const Page *parent : leafParents(trips.tree)) {
    const auto [lo, hi] = rangeOf(pages, trips.tree, *parent);
    const auto from = d.deletedTrips.upper_bound(lo);
    const auto to = hi == std::numeric_limits<std::int64_t>::max() ? d.deletedTrips.end()
                                                                   : d.deletedTrips.upper_bound(hi);
    const auto n = std::size_t(std::distance(from, to));
    if (n > 0) holding.emplace_back(n, parent);
  }
  if (holding.empty()) return false;
  std::sort(holding.begin(), holding.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
  const Page *parent = holding[choose(random, holding.size())].second;
  zeroPage(g.bytes, parent->number);
  for (const Tree &index : trips.indexes) {
    const std::vector<const Page *> leaves = index.leaves();
    zeroPage(g.bytes, leaves[random ? choose(random, leaves.size()) : leaves.size() / 2]->number);
  }
  // The pointer: past the end of the file, none, or onto a page of a tree.
  const std::uint32_t pointers[] = {d.pageCount() + 1000, 0, trips.tree.pages.front().number};
  const std::uint32_t pointer = pointers[choose(random, std::size(pointers))];
  put32(g.bytes, 32, pointer);
  g.done << QStringLiteral("free list pointer %1, trips page %2 zeroed and a leaf of their index")
                .arg(pointer)
                .arg(parent->number);
  return true;
}

// A byte of the header's layout: the page size doubled, reserved bytes at the end of every
// page, or the text encoding UTF-16.
void headerLayoutChanged(Damage &g, int which) {
  switch (which) {
    case 0:
      put16(g.bytes, 16, 2 * kPageSize);
      g.done << QStringLiteral("page size %1 in the header").arg(2 * kPageSize);
      break;
    case 1:
      g.bytes[20] = char(8);
      g.done << QStringLiteral("8 reserved bytes in the header");
      break;
    default:
      g.bytes[56 + 3] = char(2);
      g.done << QStringLiteral("UTF-16le in the header");
      break;
  }
}

// Pages appended past the end of the file, as many as it holds and more, each an empty table
// leaf whose content area ends 9 bytes before the page does: by the space they leave, reserved
// bytes the file's own pages do not have. The header's page count is left as it was.
void pagesNineBytesShortAppended(const Diary &d, Damage &g) {
  const std::uint32_t count = d.pageCount() + d.pageCount() / 2;
  QByteArray page(kPageSize, '\0');
  page[0] = char(0x0D);
  put16(page, 5, kPageSize - 9);
  for (std::uint32_t i = 0; i < count; ++i) g.bytes += page;
  g.done << QStringLiteral("%1 pages ending 9 bytes short appended").arg(count);
}

// A page of one trip's note, `at` its chain's pages from the first, written over with a table
// leaf of another table, or with a page of letters whose link names a page past the end of the
// file.
bool overflowPageOverwritten(const Diary &d, Damage &g, std::int64_t trip, std::size_t at, bool btree) {
  const std::vector<std::uint32_t> &chain = d.table("Fogas").place.at(trip).overflow;
  if (at >= chain.size()) return false;
  const qint64 where = qint64(chain[at] - 1) * kPageSize;
  if (btree) {
    const std::uint32_t leaf = d.table("Irsz").tree.leaves().front()->number;
    g.bytes.replace(where, kPageSize, d.bytes.mid(qint64(leaf - 1) * kPageSize, kPageSize));
  } else {
    g.bytes.replace(where, kPageSize, QByteArray(kPageSize, 'Q'));
    put32(g.bytes, where, d.pageCount() + 1000);
  }
  g.done << QStringLiteral("page %1 of trip %2's note overwritten by %3")
                .arg(at)
                .arg(trip)
                .arg(btree ? QStringLiteral("a leaf of Irsz")
                           : QStringLiteral("a page linking past the end"));
  return true;
}

struct ContradictionCase {
  const char *name;
  std::function<void(const Diary &, Damage &)> damage;
  bool deletedTrips = false;  // made on the diary with deleted trips on freed leaves
};

const ContradictionCase kContradictions[] = {
    {"RootOfTripsFlippedOntoAnEmptyLeafAndTheFileCut",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(rootOntoEmptyLeaf(d, g, "Fogas")) << "no bit of the trips' root names an empty leaf";
       cutAt(d, g, 0.6);
     }},
    {"RootOfMethodsFlippedOntoAnEmptyLeafAndTheFileCut",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(rootOntoEmptyLeaf(d, g, "Fogas_hmodsz"))
           << "no bit of the methods' root names an empty leaf";
       cutAt(d, g, 0.6);
     }},
    {"IndexRootOfMethodsOverwrittenByItsLeafAndTheFileCut",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(indexRootOverwrittenByItsLeaf(d, g, "Fogas_hmodsz"));
       cutAt(d, g, 0.75);
     }},
    {"IndexRootOfTripsOverwrittenByItsLeafTheFileCutAndTheEntryBlanked",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(indexRootOverwrittenByItsLeaf(d, g, "Fogas"));
       cutAt(d, g, 0.75);
       entryBlanked(d, g, "Fogas");
     }},
    {"IndexRootOfMethodsOverwrittenByItsLeafTheFileCutAndTheEntryBlanked",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(indexRootOverwrittenByItsLeaf(d, g, "Fogas_hmodsz"));
       cutAt(d, g, 0.75);
       entryBlanked(d, g, "Fogas_hmodsz");
     }},
    {"IndexRootOfMoonPhasesOverwrittenByItsLeafTheFileCutAndTheEntryBlanked",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(indexRootOverwrittenByItsLeaf(d, g, "T_Holdf"));
       cutAt(d, g, 0.75);
       entryBlanked(d, g, "T_Holdf");
     }},
    {"DividerKeyOfGroundbaitChangedBy7AndAnIndexLeafZeroed",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(dividerKeyChanged(d, g, "Fogas_eanyag", 7));
       const std::vector<const Page *> leaves = d.table("Fogas_eanyag").indexes.front().leaves();
       zeroPage(g.bytes, leaves[leaves.size() / 3]->number);
     }},
    {"DividerKeyOfGroundbaitChangedBy20",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(dividerKeyChanged(d, g, "Fogas_eanyag", 20)); }},
    {"DividerKeyOfGroundbaitChangedBy30",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(dividerKeyChanged(d, g, "Fogas_eanyag", 30)); }},
    {"DividerKeyOfGroundbaitZeroed",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(dividerKeyChanged(d, g, "Fogas_eanyag", 0)); }},
    {"LeavesOfMethodsAndTackleSwapped",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(leavesSwapped(d, g, "Fogas_hmodsz", "Fogas_felsz")); }},
    {"LeavesOfTackleAndBaitsSwapped",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(leavesSwapped(d, g, "Fogas_felsz", "Fogas_csali")); }},
    {"LeafOfPostalCodesWhereOneOfSettlementsWas",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(leavesSwapped(d, g, "Irsz", "Terk_Telep")); }},
    {"LeafOfPostalCodesWhereOneOfSettlementsWasAndAnIndexLeafOfEachZeroed",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(leavesSwapped(d, g, "Irsz", "Terk_Telep"));
       // No index reads whole: the keys no longer tell a postal code from a settlement.
       for (const char *table : {"Irsz", "Terk_Telep"})
         for (const Tree &index : d.table(table).indexes) {
           const std::vector<const Page *> leaves = index.leaves();
           ASSERT_GE(leaves.size(), 2u) << table;
           zeroPage(g.bytes, leaves.front()->number);
         }
     }},
    {"RootsOfPostalCodesAndSettlementsAndAnIndexLeafOfEachZeroed",
     [](const Diary &d, Damage &g) {
       // Nothing tells the two tables' leaves apart: no tree, no index that reads whole, no
       // own leaf to show what their values look like.
       for (const char *table : {"Irsz", "Terk_Telep"}) {
         const TableFacts &t = d.table(table);
         ASSERT_FALSE(t.tree.pages.front().leaf) << table;
         zeroPage(g.bytes, t.root);
         for (const Tree &index : t.indexes) zeroPage(g.bytes, index.leaves().front()->number);
       }
       g.done << QStringLiteral("roots of Irsz and Terk_Telep and an index leaf of each zeroed");
     }},
    {"RootOfTripsTwoLeavesAndAnIndexLeafZeroed",
     [](const Diary &d, Damage &g) {
       // The interior pages below the root are all that divides the row ids; no index names
       // every row.
       const TableFacts &trips = d.table("Fogas");
       ASSERT_FALSE(leafParents(trips.tree).empty());
       zeroPage(g.bytes, trips.root);
       zeroPage(g.bytes, leafAt(trips, 0.3)->number);
       zeroPage(g.bytes, leafAt(trips, 0.6)->number);
       for (const Tree &index : trips.indexes)
         zeroPage(g.bytes, index.leaves()[index.leaves().size() / 2]->number);
       g.done << QStringLiteral("root of Fogas, two of its leaves and a leaf of each index zeroed");
     }},
    {"NameOfTripsFlippedInTheListOfTables",
     [](const Diary &d, Damage &g) {
       nameBitFlipped(d, g, "Fogas", -1, 1);
       ASSERT_TRUE(g.done.back().endsWith(QStringLiteral("\"Fogaq\"")));
     }},
    {"CellOfATripLeafReachedByTwoPointers",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(cellPointerDuplicated(d, g, "Fogas", 0.4)); }},
    {"RowIdOfATripChangedToItsNeighbours",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rowIdToNeighbours(d, g, "Fogas", 0.6)); }},
    {"NoteOverflowPointerIntoAnotherNotesChain",
     [](const Diary &d, Damage &g) {
       ASSERT_LT(kNote, kOtherNote);  // the other chain from its third page is long enough
       ASSERT_TRUE(overflowIntoAnotherChain(d, g, kNoteTrip, kOtherNoteTrip, 2));
     }},
    {"NoteOverflowPointersCrossedIntoEachOthersChains",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(overflowIntoAnotherChain(d, g, kNoteTrip, kOtherNoteTrip, 3));
       ASSERT_TRUE(overflowIntoAnotherChain(d, g, kOtherNoteTrip, kNoteTrip, 2));
     }},
    {"NoteOverflowPointersCrossedOneOntoTheOthersFirstPage",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(overflowIntoAnotherChain(d, g, kNoteTrip, kOtherNoteTrip, 4));
       ASSERT_TRUE(overflowIntoAnotherChain(d, g, kOtherNoteTrip, kNoteTrip, 0));
     }},
    {"FreeListTrunkOverwrittenAndAnInteriorPageOfTripsZeroed",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(freeListOverwritten(d, g, "Fogas")); }},
    {"FreeListPointerBrokenAnInteriorPageOfTripsAndAnIndexLeafZeroedWithDeletedTripsOnFreedLeaves",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(freeListPointerBroken(d, g)); }, true},
    {"PageSizeInTheHeaderDoubled", [](const Diary &, Damage &g) { headerLayoutChanged(g, 0); }},
    {"ReservedBytesInTheHeaderSet", [](const Diary &, Damage &g) { headerLayoutChanged(g, 1); }},
    {"TextEncodingInTheHeaderChanged", [](const Diary &, Damage &g) { headerLayoutChanged(g, 2); }},
    {"PagesEndingNineBytesShortAppended",
     [](const Diary &d, Damage &g) { pagesNineBytesShortAppended(d, g); }},
    {"ReservedBytesInTheHeaderSetAndPagesEndingNineBytesShortAppended",
     [](const Diary &d, Damage &g) {
       headerLayoutChanged(g, 1);
       pagesNineBytesShortAppended(d, g);
     }},
    {"PageSizeInTheHeaderDoubledAndPagesEndingNineBytesShortAppended",
     [](const Diary &d, Damage &g) {
       headerLayoutChanged(g, 0);
       pagesNineBytesShortAppended(d, g);
     }},
    {"SignatureBitFlipped",
     [](const Diary &, Damage &g) {
       g.bytes[3] = char(g.bytes[3] ^ 0x10);
       g.done << QStringLiteral("a bit of the signature flipped");
     }},
    {"SignatureAndReservedBytesChanged",
     [](const Diary &, Damage &g) {
       g.bytes[14] = char(g.bytes[14] ^ 0x01);
       headerLayoutChanged(g, 1);
     }},
    {"NotePageOverwrittenByALeafOfAnotherTable",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(overflowPageOverwritten(d, g, kNoteTrip, 2, true)); }},
    {"LastNotePageOverwrittenByALeafOfAnotherTable",
     [](const Diary &d, Damage &g) {
       const std::size_t last = d.table("Fogas").place.at(kOtherNoteTrip).overflow.size() - 1;
       ASSERT_TRUE(overflowPageOverwritten(d, g, kOtherNoteTrip, last, true));
     }},
    {"NotePageLinkingPastTheEnd",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(overflowPageOverwritten(d, g, kLongNoteTrip, 3, false)); }},
};

class RepairCasesNew : public OnTheSoundDiary<ContradictionCase> {};

// The diary holds what these damages need: a free list, long notes on overflow chains, filled
// tables of one shape, and the rows an index root's leaf does not name.
TEST_F(RepairCasesNew, TheSoundDiaryHoldsWhatTheDamagesNeed) {
  const Diary &d = *diary;
  EXPECT_NE(d.pages().u32(32), 0u) << "no free list";
  EXPECT_GE(d.pages().u32(36), std::uint32_t(kFreedPages));
  for (std::int64_t trip : {kNoteTrip, kOtherNoteTrip, kLongNoteTrip})
    EXPECT_GE(d.table("Fogas").place.at(trip).overflow.size(), 5u) << trip;
  for (const char *table : {"Irsz", "Terk_Telep", "Fogas_hmodsz", "Fogas_felsz", "Fogas_csali"})
    EXPECT_GE(d.table(table).tree.leaves().size(), 4u) << table;
  EXPECT_EQ(d.table("Irsz").rows.size(), std::size_t(kPostalCodes));
  EXPECT_EQ(d.table("Terk_Telep").rows.size(), std::size_t(kSettlements));
  // The three detail tables hold the same row ids with other values.
  const Rows &methods = d.table("Fogas_hmodsz").rows, &tackle = d.table("Fogas_felsz").rows;
  ASSERT_EQ(methods.size(), tackle.size());
  EXPECT_NE(methods.begin()->second, tackle.begin()->second);
  EXPECT_EQ(methods.rbegin()->first, tackle.rbegin()->first);
}

// The deleted trips lie on freed leaves that the free list names, and the trips' tree no
// longer reaches them.
TEST_F(RepairCasesNew, TheDiaryWithDeletedTripsKeepsThemOnFreedLeaves) {
  const Diary &d = diaryWithDeletedTrips();
  ASSERT_FALSE(d.deletedTrips.empty());
  EXPECT_EQ(d.table("Fogas").rows.size() + d.deletedTrips.size(), std::size_t(kTrips));
  const Pages pages = d.pages();
  std::set<std::int64_t> onFreedLeaves;
  for (std::uint32_t p : freeListPages(pages)) {
    if (pages.byte(pages.at(p)) != 0x0D) continue;
    const Tree leaf = pages.walk(p, true);
    for (const Cell &c : leaf.pages.front().cells)
      if (d.deletedTrips.contains(c.rowId)) onFreedLeaves.insert(c.rowId);
  }
  EXPECT_GT(2 * onFreedLeaves.size(), d.deletedTrips.size())
      << "the deleted trips were not kept on freed leaves";
  for (const auto &[id, place] : d.table("Fogas").place) EXPECT_FALSE(d.deletedTrips.contains(id)) << id;
}

// One named damage of the diary, repaired and judged by every rule.
void expectNamedDamageKeepsTheRules(const Diary &d, const QString &dir, const char *name,
                                    const std::function<void(const Diary &, Damage &)> &damage) {
  Damage g{d.bytes, {}, {}};
  damage(d, g);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_NE(g.bytes, d.bytes);
  const Outcome o = runRepair(dir, g.bytes, name);
  const QStringList v = judge(d, o, true, g.stillRead);
  EXPECT_TRUE(v.isEmpty()) << g.done.join(QStringLiteral(", ")).toStdString() << ":\n"
                           << v.join('\n').toStdString();
}

TEST_P(RepairCasesNew, EveryRowSQLiteReadsIsKeptAndNoPartIsBelievedOverTheOthers) {
  const Diary &d = GetParam().deletedTrips ? diaryWithDeletedTrips() : *diary;
  expectNamedDamageKeepsTheRules(d, dir_.path(), GetParam().name, GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(Damages, RepairCasesNew, ::testing::ValuesIn(kContradictions),
                         [](const auto &info) { return std::string(info.param.name); });

// The free list's pointer broken with deleted trips on freed leaves, at random interior and
// index pages and with the pointer broken in each way: every change is made on purpose, so the
// rules are those of the named cases.
TEST_F(RepairCasesNew, FreedLeavesOfDeletedTripsAtRandomAreJudgedByTheSameRules) {
  const Diary &d = diaryWithDeletedTrips();
  expectSeededFilesKeepTheRules(d, 9, true, [&](unsigned seed) {
    std::mt19937 random(seed);
    Damage g{d.bytes, {}, {}};
    EXPECT_TRUE(freeListPointerBroken(d, g, &random)) << "file " << seed;
    return g;
  });
}

// One damage of the kinds above, at random; false when the one picked does not apply.
bool contradictionAtRandom(const Diary &d, std::mt19937 &random, Damage &g) {
  const auto pick = [&](std::uint32_t n) { return std::uint32_t(random() % n); };
  const std::vector<const TableFacts *> filled = filledTables(d);
  const QString table = filled[pick(std::uint32_t(filled.size()))]->def->name;
  switch (pick(10)) {
    case 0:
      return rootOntoEmptyLeaf(d, g, table, &random);
    case 1:
      if (!indexRootOverwrittenByItsLeaf(d, g, table, &random)) return false;
      if (pick(2)) entryBlanked(d, g, table);
      return true;
    case 2: {
      const int delta = int(pick(81)) - 40;
      return dividerKeyChanged(d, g, table, delta, &random);
    }
    case 3: {
      const auto &pair = kSameShape[pick(std::size(kSameShape))];
      return leavesSwapped(d, g, pair[0], pair[1], &random);
    }
    case 4:
      nameBitFlipped(d, g, table, int(pick(std::uint32_t(table.size()))), int(pick(7)));
      return true;
    case 5:
      return cellPointerDuplicated(d, g, table, double(pick(100)) / 100);
    case 6:
      return rowIdToNeighbours(d, g, table, double(pick(100)) / 100);
    case 7: {
      const std::int64_t trips[] = {kNoteTrip, kOtherNoteTrip, kLongNoteTrip};
      const std::int64_t from = trips[pick(3)], into = trips[pick(3)];
      return from != into && overflowIntoAnotherChain(d, g, from, into, pick(8));
    }
    case 8:
      return freeListOverwritten(d, g, table, &random);
    default:
      headerLayoutChanged(g, int(pick(3)));
      return true;
  }
}

// The pages whose bytes differ from the sound file's (pages past the end among them).
std::set<std::uint32_t> changedPages(const Diary &d, const QByteArray &b) {
  std::set<std::uint32_t> out;
  for (std::uint32_t p = 1; p <= d.pageCount(); ++p) {
    const qint64 at = qint64(p - 1) * kPageSize;
    if (at + kPageSize > b.size() ||
        QByteArrayView(b).sliced(at, kPageSize) != QByteArrayView(d.bytes).sliced(at, kPageSize))
      out.insert(p);
  }
  return out;
}

// One or two damages of the kinds above, and maybe one of the kinds of the first random run.
// A row counts as one SQLite still reads only where its damage is the only change in its
// table's pages, its indexes, the list of tables and the header.
Damage contradictionsAtRandom(const Diary &d, const Targets &targets, unsigned seed) {
  std::mt19937 random(seed);
  const auto pick = [&](std::uint32_t n) { return std::uint32_t(random() % n); };
  Damage g{d.bytes, {}, {}};
  std::optional<qint64> cut;
  std::map<std::uint32_t, int> touched;  // page: the damages that changed it
  struct Candidate {
    StillRead row;
    std::set<std::uint32_t> pages;  // the pages its damage changed
  };
  std::vector<Candidate> candidates;
  const int steps = 1 + int(pick(3));
  for (int s = 0; s < steps; ++s) {
    const QByteArray before = g.bytes;
    if (s == 0 || pick(2)) {
      Damage step{g.bytes, {}, {}};
      if (!contradictionAtRandom(d, random, step)) continue;
      g.bytes = step.bytes;
      g.done << step.done;
      std::set<std::uint32_t> pages;
      for (std::uint32_t p = 1; p <= d.pageCount(); ++p) {
        const qint64 at = qint64(p - 1) * kPageSize;
        if (QByteArrayView(before).sliced(at, kPageSize) != QByteArrayView(g.bytes).sliced(at, kPageSize))
          pages.insert(p);
      }
      for (const StillRead &r : step.stillRead) candidates.push_back({r, pages});
    } else {
      damageStep(d, targets, pick(6), random, g.bytes, cut, g.done);
    }
    for (std::uint32_t p = 1; p <= d.pageCount(); ++p) {
      const qint64 at = qint64(p - 1) * kPageSize;
      if (QByteArrayView(before).sliced(at, kPageSize) != QByteArrayView(g.bytes).sliced(at, kPageSize))
        ++touched[p];
    }
  }
  if (cut) g.bytes.resize(*cut);
  const std::set<std::uint32_t> changed = changedPages(d, g.bytes);
  const std::set<std::uint32_t> schema = d.schemaTree.all;
  for (const Candidate &c : candidates) {
    const TableFacts &t = d.tables.at(c.row.table);
    std::set<std::uint32_t> own = t.tree.all;
    own.insert(schema.begin(), schema.end());
    for (const Tree &i : t.indexes) own.insert(i.all.begin(), i.all.end());
    const bool alone = g.bytes.left(100) == d.bytes.left(100) &&
                       std::all_of(changed.begin(), changed.end(), [&](std::uint32_t p) {
                         return !own.contains(p) || (c.pages.contains(p) && touched[p] == 1 &&
                                                     qint64(p) * kPageSize <= g.bytes.size());
                       });
    if (alone) g.stillRead.push_back(c.row);
  }
  return g;
}

TEST_F(RepairCasesNew, FilesWithContradictionsAtRandomAreJudgedByTheSameRules) {
  const Diary &d = *diary;
  const Targets targets(d);
  expectSeededFilesKeepTheRules(d, 40, false,
                                [&](unsigned seed) { return contradictionsAtRandom(d, targets, seed); });
}

// ---- rows a whole part of the file proves ----------------------------------------------------

// A table's root number in the list of tables turned onto another table's root (both numbers of
// one length): the other table's own entry, tree and indexes still agree, and SQLite reads its
// every row under both names.
bool rootOntoAnothersRoot(const Diary &d, Damage &g, const QString &table, const QString &other) {
  if (table == other || !d.tables.at(other).tree.pages.size() || d.tables.at(other).rows.empty())
    return false;
  const Field f = d.pages().fields(d.entries.at(table).cell.payload).at(3);
  const Field o = d.pages().fields(d.entries.at(other).cell.payload).at(3);
  if (f.serial != o.serial) return false;
  g.bytes.replace(f.valueAt, f.valueLength, d.bytes.mid(o.valueAt, o.valueLength));
  g.done << QStringLiteral("root of %1 onto %2's root %3").arg(table, other).arg(d.tables.at(other).root);
  return true;
}

// A divider key of a table's root page, an interior page, made larger than every row id (as
// far as its bytes allow) and the header's free list pointer broken: the pages after the key lie
// outside the ranges the root gives them, and the free list does not read whole. SQLite reads
// every row all the same, and the table's whole indexes name each one.
bool rootDividerRaisedAndFreeListBroken(const Diary &d, Damage &g, const QString &table,
                                        std::uint32_t freeList, std::mt19937 *random = nullptr) {
  const TableFacts &t = d.tables.at(table);
  const Page &root = t.tree.pages.front();
  if (root.leaf || root.children.size() < 3 || t.rows.empty()) return false;
  // The keys whose bytes hold a row id past every row's, the middle one or one at random.
  const Pages pages = d.pages();
  std::vector<std::size_t> keys;
  for (std::size_t k = 0; k + 1 < root.children.size(); ++k) {
    int n = 0;
    pages.varint(root.childAt[k] + 4, &n);
    if ((std::int64_t(1) << (7 * n)) - 1 > t.rows.rbegin()->first) keys.push_back(k);
  }
  if (keys.empty()) return false;
  const std::size_t i = keys[random ? choose(random, keys.size()) : keys.size() / 2];
  int length = 0;
  const qint64 at = root.childAt[i] + 4;
  const std::int64_t key = pages.varint(at, &length);
  const std::int64_t raised = (std::int64_t(1) << (7 * length)) - 1;
  if (!putVarint(g.bytes, at, raised, length)) return false;
  put32(g.bytes, 32, freeList);
  for (const auto &[id, values] : t.rows) g.stillRead.push_back({table, id});
  g.done << QStringLiteral("divider key %1 of %2's root %3 made %4, free list pointer %5")
                .arg(key)
                .arg(table)
                .arg(root.number)
                .arg(raised)
                .arg(freeList);
  return true;
}

// The row id of a leaf's cell changed to `to` (a varint of its length). The whole index still
// names the row by its own id, with its key fields: the rows of the leaf are kept, the changed
// one under its own id, and the row whose id it took as well.
bool rowIdChanged(const Diary &d, Damage &g, const QString &table, const Page &leaf, std::size_t cell,
                  std::int64_t to) {
  const TableFacts &t = d.tables.at(table);
  const Cell &c = leaf.cells.at(cell);
  const Pages pages = d.pages();
  int sizeLength = 0, idLength = 0;
  pages.varint(c.start, &sizeLength);
  pages.varint(c.start + sizeLength, &idLength);
  if (to <= 0 || to == c.rowId || !putVarint(g.bytes, c.start + sizeLength, to, idLength)) return false;
  for (const Cell &other : leaf.cells) g.stillRead.push_back({table, other.rowId});
  if (t.rows.contains(to)) g.stillRead.push_back({table, to});
  g.done
      << QStringLiteral("row id %1 of %2 page %3 made %4").arg(c.rowId).arg(table).arg(leaf.number).arg(to);
  return true;
}

// One bit of a row id flipped so that it names no row of the table.
bool rowIdBitFlipped(const Diary &d, Damage &g, const QString &table, double share, bool far) {
  const TableFacts &t = d.tables.at(table);
  const Page *leaf = fullLeaf(t, share);
  if (!leaf) return false;
  const std::size_t cell = leaf->cells.size() / 2;
  const std::int64_t id = leaf->cells[cell].rowId;
  int length = 0;
  const Pages pages = d.pages();
  int sizeLength = 0;
  pages.varint(leaf->cells[cell].start, &sizeLength);
  pages.varint(leaf->cells[cell].start + sizeLength, &length);
  for (int k = 0; k < 7 * length; ++k) {
    const int bit = far ? 7 * length - 1 - k : k;
    const std::int64_t to = id ^ (std::int64_t(1) << bit);
    if (!t.rows.contains(to)) return rowIdChanged(d, g, table, *leaf, cell, to);
  }
  return false;
}

// A row id changed to that of a row on a far leaf of the same table.
bool rowIdMadeAFarRows(const Diary &d, Damage &g, const QString &table, double share) {
  const TableFacts &t = d.tables.at(table);
  const Page *leaf = fullLeaf(t, share);
  if (!leaf) return false;
  const std::vector<const Page *> leaves = t.tree.leaves();
  const Page *far = share < 0.5 ? leaves.back() : leaves.front();
  if (far == leaf || far->cells.empty()) return false;
  return rowIdChanged(d, g, table, *leaf, leaf->cells.size() / 2, far->cells[far->cells.size() / 2].rowId);
}

const ContradictionCase kProvenRows[] = {
    {"RootOfListOfMethodsOntoTheRootOfTripBaits",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rootOntoAnothersRoot(d, g, "T_Hmodszer", "Fogas_csali")); }},
    {"RootOfTripBaitsOntoTheRootOfListOfMethods",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rootOntoAnothersRoot(d, g, "Fogas_csali", "T_Hmodszer")); }},
    {"RootOfPostalCodesOntoTheRootOfSettlements",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rootOntoAnothersRoot(d, g, "Irsz", "Terk_Telep")); }},
    {"RootOfListOfTackleOntoTheRootOfListOfBaits",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rootOntoAnothersRoot(d, g, "T_Felsz", "T_Csali")); }},
    {"DividerKeyOfTripsRootRaisedAndTheFreeListPointerOnPageOne",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rootDividerRaisedAndFreeListBroken(d, g, "Fogas", 1)); }},
    {"RowIdOfATripFlippedNear",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rowIdBitFlipped(d, g, "Fogas", 0.4, false)); }},
    {"RowIdOfATripFlippedFar",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rowIdBitFlipped(d, g, "Fogas", 0.4, true)); }},
    {"RowIdOfATripOnTheLastLeafFlippedFar",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rowIdBitFlipped(d, g, "Fogas", 0.999, true)); }},
    {"RowIdOfACatchMadeAFarRows",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rowIdMadeAFarRows(d, g, "Fogas_halak", 0.3)); }},
};

class RepairProvenRows : public OnTheSoundDiary<ContradictionCase> {};

TEST_P(RepairProvenRows, EveryRowAWholeIndexNamesIsKeptInItsTable) {
  const Diary &d = *diary;
  expectNamedDamageKeepsTheRules(d, dir_.path(), GetParam().name, GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(Damages, RepairProvenRows, ::testing::ValuesIn(kProvenRows),
                         [](const auto &info) { return std::string(info.param.name); });

// The sound diary with postal codes that carry letters, as some countries' do: its values no
// longer tell a postal code from a settlement by the kinds of character alone.
Diary *withLetteredCodes = nullptr;

const Diary &diaryWithLetteredCodes() {
  if (withLetteredCodes) return *withLetteredCodes;
  makeDiary();
  static QTemporaryDir dir;
  const QString path = soundDiaryCopy(dir);
  {
    Db db(path, SQLITE_OPEN_READWRITE);
    if (!db.exec("UPDATE Irsz SET IRSZ = 'H-' || IRSZ || ' ' || TELEP")) failBuild("codes", db.db);
  }
  withLetteredCodes = new Diary;
  readDiary(path, *withLetteredCodes);
  return *withLetteredCodes;
}

TEST_F(RepairProvenRows, PostalCodesWithLettersAndBothRootsZeroedAreKeptByTheirWholeIndexes) {
  const Diary &d = diaryWithLetteredCodes();
  Damage g{d.bytes, {}, {}};
  for (const char *table : {"Irsz", "Terk_Telep"}) {
    const TableFacts &t = d.table(table);
    ASSERT_FALSE(t.tree.pages.front().leaf) << table;
    zeroPage(g.bytes, t.root);
  }
  const Outcome o = runRepair(dir_.path(), g.bytes, "roots of Irsz and Terk_Telep zeroed");
  const QStringList v = judge(d, o, true);
  EXPECT_TRUE(v.isEmpty()) << v.join('\n').toStdString();
  ASSERT_TRUE(o.repair);
  for (const char *table : {"Irsz", "Terk_Telep"}) {
    const storage::RepairReport &r = o.repair->tables.at(QString::fromLatin1(table));
    EXPECT_EQ(r.saved, int(d.table(table).rows.size())) << table;
    EXPECT_TRUE(r.lostKnown && r.lost == 0) << table;
  }
}

// Every table's root number turned onto every other filled table's root, one pair a file.
TEST_F(RepairProvenRows, RootsTurnedOntoAnotherFilledTablesRootAtRandomAreJudgedByTheSameRules) {
  const Diary &d = *diary;
  std::vector<std::pair<QString, QString>> pairs;
  for (const auto &[name, t] : d.tables)
    for (const TableFacts *u : filledTables(d)) {
      Damage probe{d.bytes, {}, {}};
      if (rootOntoAnothersRoot(d, probe, name, u->def->name)) pairs.emplace_back(name, u->def->name);
    }
  ASSERT_GT(pairs.size(), 20u);
  expectSeededFilesKeepTheRules(d, 24, true, [&](unsigned seed) {
    std::mt19937 random(seed);
    const auto &[table, other] = pairs[choose(&random, pairs.size())];
    Damage g{d.bytes, {}, {}};
    rootOntoAnothersRoot(d, g, table, other);
    return g;
  });
}

// A divider key of a root page raised past every row id, with the free list's pointer broken in
// each way, in the tables whose root is an interior page.
TEST_F(RepairProvenRows, DividerKeysWithFreeListDamageAtRandomAreJudgedByTheSameRules) {
  const Diary &d = *diary;
  std::vector<QString> deep;
  for (const TableFacts *t : filledTables(d)) {
    Damage probe{d.bytes, {}, {}};
    if (rootDividerRaisedAndFreeListBroken(d, probe, t->def->name, 1)) deep.push_back(t->def->name);
  }
  ASSERT_GE(deep.size(), 2u);
  expectSeededFilesKeepTheRules(d, 12, true, [&](unsigned seed) {
    std::mt19937 random(seed);
    const QString &table = deep[choose(&random, deep.size())];
    const std::uint32_t pointers[] = {1, d.pageCount() + 1000, d.tables.at(table).root};
    Damage g{d.bytes, {}, {}};
    EXPECT_TRUE(rootDividerRaisedAndFreeListBroken(d, g, table,
                                                   pointers[choose(&random, std::size(pointers))], &random));
    return g;
  });
}

// A row id flipped by a bit near or far, or changed to a far row's, in the tables a whole index
// names by key fields of their own.
TEST_F(RepairProvenRows, RowIdsFlippedNearAndFarAtRandomAreJudgedByTheSameRules) {
  const Diary &d = *diary;
  std::vector<QString> indexed;
  for (const TableFacts *t : filledTables(d))
    if (!t->indexes.empty() && fullLeaf(*t, 0) && t->tree.leaves().size() >= 2)
      indexed.push_back(t->def->name);
  ASSERT_GE(indexed.size(), 4u);
  expectSeededFilesKeepTheRules(d, 24, true, [&](unsigned seed) {
    std::mt19937 random(seed);
    const QString &table = indexed[choose(&random, indexed.size())];
    const double share = double(choose(&random, 100)) / 100;
    Damage g{d.bytes, {}, {}};
    switch (choose(&random, 3)) {
      case 0:
        rowIdBitFlipped(d, g, table, share, false);
        break;
      case 1:
        rowIdBitFlipped(d, g, table, share, true);
        break;
      default:
        rowIdMadeAFarRows(d, g, table, share);
        break;
    }
    return g;
  });
}

// ---- deleted rows on freed pages ---------------------------------------------------------

// The trips' detail tables: a trip deleted through the program takes its rows there with it.
const char *const kTripDetails[] = {"Fogas_hmodsz", "Fogas_felsz", "Fogas_eanyag",
                                    "Fogas_csali",  "Fogas_halak", "Fogas_halak_ossz"};

// The sound diary with the trips of the diary with deleted trips deleted again, and their
// methods, gear, groundbait, baits, catches and totals with them, without secure delete: the
// freed leaves of every trip table keep the deleted rows.
Diary *withDeletedDetails = nullptr;

const Diary &diaryWithDeletedDetails() {
  if (withDeletedDetails) return *withDeletedDetails;
  const Diary &trips = diaryWithDeletedTrips();
  const std::int64_t first = *trips.deletedTrips.begin(), last = *trips.deletedTrips.rbegin();
  static QTemporaryDir dir;
  const QString path = soundDiaryCopy(dir);
  {
    Db db(path, SQLITE_OPEN_READWRITE);
    if (!db.exec("PRAGMA secure_delete = OFF") || !db.exec("BEGIN")) failBuild("delete", db.db);
    for (const char *detail : kTripDetails)
      if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE DATTOLIG IN (SELECT DATTOLIG FROM Fogas WHERE rowid "
                                  "BETWEEN %2 AND %3)")
                       .arg(QString::fromLatin1(detail))
                       .arg(first)
                       .arg(last)))
        failBuild("delete details", db.db);
    if (!db.exec(QStringLiteral("DELETE FROM Fogas WHERE rowid BETWEEN %1 AND %2").arg(first).arg(last)) ||
        !db.exec("COMMIT"))
      failBuild("delete", db.db);
  }
  withDeletedDetails = new Diary;
  readDiary(path, *withDeletedDetails);
  for (const auto &[name, t] : diary->tables)
    for (const auto &[id, values] : t.rows)
      if (!withDeletedDetails->tables.at(name).rows.contains(id)) {
        withDeletedDetails->deletedRows[name][id] = values;
        if (name == QLatin1String("Fogas")) withDeletedDetails->deletedTrips.insert(id);
      }
  return *withDeletedDetails;
}

// The sound diary's rows of a table deleted from this diary.
const Rows &deletedOf(const Diary &d, const QString &table) {
  static const Rows kNone;
  const auto it = d.deletedRows.find(table);
  return it == d.deletedRows.end() ? kNone : it->second;
}

// The interior pages right above a table's leaves whose range holds deleted rows, most first.
std::vector<const Page *> parentsOfDeleted(const Diary &d, const QString &table) {
  const TableFacts &t = d.tables.at(table);
  const Rows &gone = deletedOf(d, table);
  const Pages pages = d.pages();
  std::vector<std::pair<std::size_t, const Page *>> holding;
  for (const Page *parent : leafParents(t.tree)) {
    const auto [lo, hi] = rangeOf(pages, t.tree, *parent);
    const auto n = std::size_t(std::count_if(
        gone.begin(), gone.end(), [&](const auto &row) { return row.first > lo && row.first <= hi; }));
    if (n > 0) holding.emplace_back(n, parent);
  }
  std::stable_sort(holding.begin(), holding.end(),
                   [](const auto &a, const auto &b) { return a.first > b.first; });
  std::vector<const Page *> out;
  for (const auto &[n, parent] : holding) out.push_back(parent);
  return out;
}

// The interior page whose range held the deleted rows of a table zeroed, and the free list's
// first trunk overwritten so that it names that page's children and points on past the end:
// the freed leaves that held the deleted rows are named by no free list any more.
bool freedTrunkOverwritten(const Diary &d, Damage &g, const QString &table, std::mt19937 *random = nullptr) {
  const std::uint32_t trunk = d.pages().u32(32);
  const std::vector<const Page *> parents = parentsOfDeleted(d, table);
  if (trunk == 0 || parents.empty()) return false;
  const Page *parent = parents[choose(random, std::min<std::size_t>(parents.size(), 2))];
  zeroedUnderTrunk(d, g, table, trunk, *parent);
  return true;
}

// A table's root, an interior page, zeroed: none of its leaves hangs in a tree.
bool rootZeroed(const Diary &d, Damage &g, const QString &table) {
  const TableFacts &t = d.tables.at(table);
  if (t.tree.pages.empty() || t.tree.pages.front().leaf) return false;
  zeroPage(g.bytes, t.root);
  g.done << QStringLiteral("root %1 of %2 zeroed").arg(t.root).arg(table);
  return true;
}

// The header's pointer to the free list and its page count changed: past the end, onto a page
// of a tree, or onto page 1; the count halved or made larger than the file.
bool freeListHeaderDamaged(const Diary &d, Damage &g, std::mt19937 *random = nullptr) {
  const Pages pages = d.pages();
  if (pages.u32(32) == 0) return false;
  const std::uint32_t pointers[] = {d.pageCount() + 1000, d.table("Fogas").root, 1};
  const std::uint32_t counts[] = {pages.u32(36) / 2, d.pageCount() + 7};
  const std::uint32_t pointer = pointers[choose(random, std::size(pointers))];
  const std::uint32_t count = counts[choose(random, std::size(counts))];
  put32(g.bytes, 32, pointer);
  put32(g.bytes, 36, count);
  g.done << QStringLiteral("free list pointer %1 and count %2 in the header").arg(pointer).arg(count);
  return true;
}

// A leaf of each index of a table zeroed: no index of it reads whole.
bool indexLeafZeroed(const Diary &d, Damage &g, const QString &table, std::mt19937 *random = nullptr) {
  const TableFacts &t = d.tables.at(table);
  if (t.indexes.empty()) return false;
  for (const Tree &index : t.indexes) {
    const std::vector<const Page *> leaves = index.leaves();
    const std::uint32_t leaf = leaves[random ? choose(random, leaves.size()) : leaves.size() / 2]->number;
    zeroPage(g.bytes, leaf);
    g.done << QStringLiteral("index leaf %1 of %2 zeroed").arg(leaf).arg(table);
  }
  return true;
}

struct FreedCase {
  const char *name;
  std::function<void(const Diary &, Damage &)> damage;
  bool details = false;  // made on the diary whose trips' details were deleted too
};

const FreedCase kFreedCases[] = {
    {"FreeListPointerAndCountInTheHeaderDamagedAndRootOfTripsZeroed",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(freeListHeaderDamaged(d, g));
       ASSERT_TRUE(rootZeroed(d, g, "Fogas"));
     }},
    {"FreeListTrunkOverwrittenAndTheCatchesInteriorPageOverTheDeletedOnesZeroed",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(freedTrunkOverwritten(d, g, "Fogas_halak")); }, true},
    {"FreeListPointerAndCountInTheHeaderDamagedAndRootOfTripsAndALeafOfItsIndexZeroed",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(freeListHeaderDamaged(d, g));
       ASSERT_TRUE(rootZeroed(d, g, "Fogas"));
       ASSERT_TRUE(indexLeafZeroed(d, g, "Fogas"));
     },
     true},
    {"FreeListTrunkOverwrittenAndTheCatchesInteriorPageOverTheDeletedOnesAndALeafOfTheirIndexZeroed",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(freedTrunkOverwritten(d, g, "Fogas_halak"));
       ASSERT_TRUE(indexLeafZeroed(d, g, "Fogas_halak"));
     },
     true},
};

class FreedPages : public OnTheSoundDiary<FreedCase> {};

// The diary whose trips were deleted with their details keeps the deleted rows of every trip
// table on freed leaves, and the deleted trips are those of the diary with deleted trips.
TEST_F(FreedPages, TheDiaryWithDeletedDetailsKeepsThemOnFreedLeaves) {
  const Diary &d = diaryWithDeletedDetails();
  EXPECT_EQ(d.deletedTrips, diaryWithDeletedTrips().deletedTrips);
  const Pages pages = d.pages();
  std::set<std::uint32_t> freed = freeListPages(pages);
  for (const char *table : {"Fogas", "Fogas_halak", "Fogas_halak_ossz", "Fogas_hmodsz"}) {
    const bool deep = !leafParents(d.table(table).tree).empty();
    const Rows &gone = deletedOf(d, QString::fromLatin1(table));
    EXPECT_GE(gone.size(), d.deletedTrips.size()) << table;
    std::size_t onFreed = 0;
    for (std::uint32_t p : freed) {
      if (pages.byte(pages.at(p)) != 0x0D) continue;
      const Tree leaf = pages.walk(p, true);
      for (const Cell &c : leaf.pages.front().cells) onFreed += gone.contains(c.rowId);
    }
    EXPECT_GT(2 * onFreed, gone.size()) << table << ": the deleted rows were not kept on freed leaves";
    if (deep) {
      EXPECT_FALSE(parentsOfDeleted(d, QString::fromLatin1(table)).empty()) << table;
    }
  }
}

TEST_P(FreedPages, NoDeletedRowIsLiveAndEveryRowSQLiteReadsIsKept) {
  const Diary &d = GetParam().details ? diaryWithDeletedDetails() : diaryWithDeletedTrips();
  expectNamedDamageKeepsTheRules(d, dir_.path(), GetParam().name, GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(Damages, FreedPages, ::testing::ValuesIn(kFreedCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The diary whose trips were deleted with their details, its free list and one or two trip
// tables' roots or interior pages over the deleted rows damaged at random: every change is
// made on purpose, so the rules are those of the named cases.
TEST_F(FreedPages, FreedLeavesOfDeletedRowsAtRandomAreJudgedByTheSameRules) {
  const Diary &d = diaryWithDeletedDetails();
  std::vector<QString> tables{QStringLiteral("Fogas")};
  for (const char *detail : kTripDetails) tables.push_back(QString::fromLatin1(detail));
  expectSeededFilesKeepTheRules(d, 12, true, [&](unsigned seed) {
    std::mt19937 random(seed);
    Damage g{d.bytes, {}, {}};
    const int steps = 1 + int(random() % 2);
    bool trunk = false;
    for (int s = 0; s < steps; ++s) {
      const QString table = tables[choose(&random, tables.size())];
      if (random() % 3 == 0) indexLeafZeroed(d, g, table, &random);
      switch (random() % 3) {
        case 0:
          // The trunk once: a second would undo the first one's leaves.
          if (!trunk) trunk = freedTrunkOverwritten(d, g, table, &random);
          break;
        case 1:
          rootZeroed(d, g, table);
          break;
        default:
          freeListHeaderDamaged(d, g, &random);
          break;
      }
    }
    if (g.bytes == d.bytes) rootZeroed(d, g, QStringLiteral("Fogas"));
    return g;
  });
}

// ---- lists of methods, gear and baits that do not tell their rows apart --------------------

// How the lists the trips' methods, gear and baits are chosen from stand beside the rows.
enum class ListsKind { Empty, Edited, SharingNames };

// The sound diary with each trip's method, gear and bait one of five names (baits with a count,
// as a bait is written down), and the lists: emptied (as the shipped diary has them), edited
// after the trips used them (a name renamed, so that rows hold a name the list no longer has),
// or sharing a name (a method and a gear both called "Feeder").
const Diary &diaryWithLists(ListsKind kind) {
  static std::map<ListsKind, Diary *> made;
  if (made.contains(kind)) return *made.at(kind);
  makeDiary();
  static QTemporaryDir dir;
  const QString path = soundDiaryCopy(dir, QStringLiteral("Tarkolin%1.db").arg(int(kind)));
  {
    Db db(path, SQLITE_OPEN_READWRITE);
    const auto pick = [](const char *field, const QStringList &names) {
      QString sql = QStringLiteral("%1 = CASE rowid % 5").arg(QString::fromLatin1(field));
      for (int i = 0; i < names.size(); ++i) sql += QStringLiteral(" WHEN %1 THEN '%2'").arg(i).arg(names[i]);
      return sql + QStringLiteral(" END");
    };
    QStringList methods{QStringLiteral("Fenekezés"), QStringLiteral("Úszózás"), QStringLiteral("Pergetés"),
                        QStringLiteral("Feeder"), QStringLiteral("Legyezés")};
    QStringList gear{QStringLiteral("Feeder bot"), QStringLiteral("Match bot"), QStringLiteral("Pergető bot"),
                     QStringLiteral("Nyeletőfékes orsó"), QStringLiteral("Merítő szák")};
    if (kind == ListsKind::SharingNames) gear[3] = QStringLiteral("Feeder");
    const QStringList baits{QStringLiteral("Kukorica 3 szem"), QStringLiteral("Csonti 5 db"),
                            QStringLiteral("Giliszta 2 db"), QStringLiteral("Bojli 20 mm"),
                            QStringLiteral("Gumihal 8 cm")};
    bool ok = db.exec("BEGIN") && db.exec("UPDATE Fogas_hmodsz SET " + pick("HMODSZER", methods)) &&
              db.exec("UPDATE Fogas_felsz SET " + pick("FELSZ", gear)) &&
              db.exec("UPDATE Fogas_csali SET " + pick("CSALI", baits));
    // The lists as the trips' rows would have them, then as the kind leaves them.
    for (const auto &[list, names] :
         {std::pair{"T_Hmodszer", methods}, std::pair{"T_Felsz", gear}, std::pair{"T_Csali", baits}}) {
      ok = ok && db.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(list)));
      for (const QString &name : names)
        ok = ok &&
             db.exec(
                 QStringLiteral("INSERT INTO %1 (NEV) VALUES ('%2')").arg(QString::fromLatin1(list), name));
    }
    if (kind == ListsKind::Empty)
      ok = ok && db.exec("DELETE FROM T_Hmodszer") && db.exec("DELETE FROM T_Felsz") &&
           db.exec("DELETE FROM T_Csali");
    if (kind == ListsKind::Edited)
      ok = ok && db.exec("UPDATE T_Hmodszer SET NEV = 'Úszós' WHERE NEV = 'Úszózás'") &&
           db.exec("UPDATE T_Felsz SET NEV = 'Match' WHERE NEV = 'Match bot'") &&
           db.exec("UPDATE T_Csali SET NEV = 'Csonti' WHERE NEV = 'Csonti 5 db'");
    if (kind == ListsKind::SharingNames)
      ok = ok && db.exec("INSERT INTO T_Hmodszer (NEV) VALUES ('Match bot')");
    if (!ok || !db.exec("COMMIT")) failBuild("lists", db.db);
  }
  Diary *d = new Diary;
  readDiary(path, *d);
  made[kind] = d;
  return *d;
}

// Two pairs of same-shape leaves swapped in one file, four leaves apart: the first pair's
// tables (a, b), then (c, e). False when no four leaves apart were found.
bool twoPairsSwapped(const Diary &d, Damage &g, const char *a, const char *b, const char *c, const char *e,
                     std::mt19937 *random) {
  for (int attempt = 0; attempt < 40; ++attempt) {
    Damage t = g;
    if (!leavesSwapped(d, t, QString::fromLatin1(a), QString::fromLatin1(b), random) ||
        !leavesSwapped(d, t, QString::fromLatin1(c), QString::fromLatin1(e), random))
      return false;
    int changed = 0;
    for (qint64 at = 0; at < t.bytes.size(); at += kPageSize)
      changed += t.bytes.mid(at, kPageSize) != g.bytes.mid(at, kPageSize);
    if (changed == 4) {
      g = std::move(t);
      return true;
    }
  }
  return false;
}

struct ListsCase {
  const char *name;
  ListsKind kind;
  const char *first, *second;  // the tables whose leaves are swapped
  // A second pair swapped in the same file, its leaves chosen by the seed.
  const char *third = nullptr, *fourth = nullptr;
  unsigned seed = 0;
};

const ListsCase kListsCases[] = {
    {"ListsEmptyLeavesOfMethodsAndGearSwapped", ListsKind::Empty, "Fogas_hmodsz", "Fogas_felsz"},
    {"ListsEmptyLeavesOfGearAndBaitsSwapped", ListsKind::Empty, "Fogas_felsz", "Fogas_csali"},
    {"ListsEmptyLeavesOfMethodsAndBaitsSwapped", ListsKind::Empty, "Fogas_hmodsz", "Fogas_csali"},
    {"ListsEditedLeavesOfMethodsAndGearSwapped", ListsKind::Edited, "Fogas_hmodsz", "Fogas_felsz"},
    {"ListsEditedLeavesOfGearAndBaitsSwapped", ListsKind::Edited, "Fogas_felsz", "Fogas_csali"},
    {"ListsEditedLeavesOfMethodsAndBaitsSwapped", ListsKind::Edited, "Fogas_hmodsz", "Fogas_csali"},
    {"ListsEmptyTwoPairsOfLeavesOfMethodsAndGearSwapped", ListsKind::Empty, "Fogas_hmodsz", "Fogas_felsz",
     "Fogas_hmodsz", "Fogas_felsz", 8},
    {"ListsEmptyLeavesOfGearAndBaitsAndOfBaitsAndMethodsSwapped", ListsKind::Empty, "Fogas_felsz",
     "Fogas_csali", "Fogas_csali", "Fogas_hmodsz", 1},
};

class ListsThatDoNotTell : public OnTheSoundDiary<ListsCase> {};

// The lists are as each kind says, and the rows of the three detail tables hold the same row
// ids with values of their own.
TEST_F(ListsThatDoNotTell, TheDiariesHoldWhatTheDamagesNeed) {
  const Diary &empty = diaryWithLists(ListsKind::Empty);
  for (const char *list : {"T_Hmodszer", "T_Felsz", "T_Csali"})
    EXPECT_TRUE(empty.table(list).rows.empty()) << list;
  const Diary &edited = diaryWithLists(ListsKind::Edited);
  for (const auto &[table, list] :
       {std::pair{"Fogas_hmodsz", "T_Hmodszer"}, std::pair{"Fogas_felsz", "T_Felsz"},
        std::pair{"Fogas_csali", "T_Csali"}}) {
    std::set<QByteArray> names;
    for (const auto &[id, values] : edited.table(list).rows) names.insert(values[0].bytes);
    std::size_t unlisted = 0;
    for (const auto &[id, values] : edited.table(table).rows) unlisted += !names.contains(values[1].bytes);
    EXPECT_GT(unlisted, 0u) << table;
    EXPECT_LT(2 * unlisted, edited.table(table).rows.size()) << table;
  }
  for (const ListsKind kind : {ListsKind::Empty, ListsKind::Edited, ListsKind::SharingNames}) {
    const Diary &d = diaryWithLists(kind);
    const Rows &methods = d.table("Fogas_hmodsz").rows, &gear = d.table("Fogas_felsz").rows;
    ASSERT_EQ(methods.size(), gear.size());
    EXPECT_EQ(methods.begin()->first, gear.begin()->first);
    EXPECT_NE(methods.begin()->second, gear.begin()->second);
  }
}

TEST_P(ListsThatDoNotTell, NoForeignRowIsKeptAndNoLossIsCalledExactWhereTheFileCannotProveIt) {
  const Diary &d = diaryWithLists(GetParam().kind);
  Damage g{d.bytes, {}, {}};
  if (GetParam().third) {
    std::mt19937 random(GetParam().seed);
    ASSERT_TRUE(twoPairsSwapped(d, g, GetParam().first, GetParam().second, GetParam().third,
                                GetParam().fourth, &random));
  } else {
    ASSERT_TRUE(
        leavesSwapped(d, g, QString::fromLatin1(GetParam().first), QString::fromLatin1(GetParam().second)));
  }
  const Outcome o = runRepair(dir_.path(), g.bytes, GetParam().name);
  const QStringList v = judge(d, o, true, g.stillRead);
  EXPECT_TRUE(v.isEmpty()) << g.done.join(QStringLiteral(", ")).toStdString() << ":\n"
                           << v.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Swaps, ListsThatDoNotTell, ::testing::ValuesIn(kListsCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A pair of same-shape leaves swapped at random in the diaries of each kind of list.
TEST_F(ListsThatDoNotTell, SwapsAtRandomAreJudgedByTheSameRules) {
  for (const ListsKind kind : {ListsKind::Empty, ListsKind::Edited, ListsKind::SharingNames}) {
    SCOPED_TRACE(int(kind));
    const Diary &d = diaryWithLists(kind);
    expectSeededFilesKeepTheRules(d, 6, true, [&](unsigned seed) {
      std::mt19937 random(seed);
      Damage g{d.bytes, {}, {}};
      const auto &pair = kSameShape[choose(&random, 3)];
      leavesSwapped(d, g, QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]), &random);
      return g;
    });
  }
}

// Two pairs swapped at once, in the diaries of each kind of list: across the three tables (a
// leaf of the first with one of the second, another of the second with one of the third) or
// twice between the same two tables, with their indexes whole or a leaf of one table's index
// zeroed. A second foreign leaf must not make the first table's own leaves look foreign.
TEST_F(ListsThatDoNotTell, TwoPairsSwappedAtRandomAreJudgedByTheSameRules) {
  for (const ListsKind kind : {ListsKind::Empty, ListsKind::Edited, ListsKind::SharingNames}) {
    SCOPED_TRACE(int(kind));
    const Diary &d = diaryWithLists(kind);
    expectSeededFilesKeepTheRules(d, 8, true, [&](unsigned seed) {
      std::mt19937 random(seed);
      Damage g{d.bytes, {}, {}};
      const auto &pair = kSameShape[choose(&random, 3)];
      const char *third = nullptr;
      for (const char *table : {"Fogas_hmodsz", "Fogas_felsz", "Fogas_csali"})
        if (QLatin1String(table) != QLatin1String(pair[0]) && QLatin1String(table) != QLatin1String(pair[1]))
          third = table;
      if (seed % 2)
        twoPairsSwapped(d, g, pair[0], pair[1], pair[1], third, &random);
      else
        twoPairsSwapped(d, g, pair[0], pair[1], pair[0], pair[1], &random);
      if (seed % 4 >= 2) indexLeafZeroed(d, g, QString::fromLatin1(pair[choose(&random, 2)]), &random);
      return g;
    });
  }
}

// ---- roots turned onto other roots ----------------------------------------------------

// A table's root number in the list of tables set to the root of another object of it (a table
// or an index, empty or not); false when that number does not fit the field's bytes.
bool rootOntoRoot(const Diary &d, Damage &g, const QString &table, const QString &other) {
  const Pages pages = d.pages();
  const Field f = pages.fields(d.entries.at(table).cell.payload).at(3);
  const std::int64_t root = pages.integer(pages.fields(d.entries.at(other).cell.payload).at(3));
  if (f.serial < 1 || f.serial > 4 || root <= 0 || root >= (std::int64_t(1) << (8 * f.valueLength - 1)))
    return false;
  for (qint64 i = 0; i < f.valueLength; ++i)
    g.bytes[f.valueAt + i] = char((root >> (8 * (f.valueLength - 1 - i))) & 0xff);
  g.done << QStringLiteral("root of %1 onto %2's root %3").arg(table, other).arg(root);
  return true;
}

// The objects of the list of tables that have a root, tables and indexes.
QStringList objectsWithRoots(const Diary &d) {
  QStringList out;
  const Pages pages = d.pages();
  for (const auto &[name, e] : d.entries)
    if (!name.startsWith(QLatin1String("sqlite_")) && pages.integer(pages.fields(e.cell.payload).at(3)) > 0)
      out << name;
  return out;
}

// Every table's root number turned onto another object's root, with the file cut after it or
// not, judged by every rule: the rows a table's own pages and whole indexes prove are kept in it
// whatever its entry points at, no row goes to another table, and the memo says of no table
// that it is whole, or counts or bounds its loss, where the sound file shows otherwise.
TEST_F(RepairCasesNew, RootsTurnedOntoOtherRootsClaimOnlyWhatTheFileProves) {
  const Diary &d = *diary;
  std::vector<QString> tables;
  for (const auto &[name, t] : d.tables) tables.push_back(name);
  const QStringList objects = objectsWithRoots(d);
  const double cuts[] = {0, 0.36, 0.55, 0.75, 0.9};
  QStringList failures;
  int runs = 0;
  for (unsigned seed = 1; runs < 48 && seed < 400; ++seed) {
    std::mt19937 random(seed);
    // Filled tables first, half the time, so that most files have rows to lose.
    const std::vector<const TableFacts *> filled = filledTables(d);
    const QString table =
        seed % 2 ? filled[random() % filled.size()]->def->name : tables[random() % tables.size()];
    const QString other = objects[int(random() % std::uint32_t(objects.size()))];
    if (other == table) continue;
    Damage g{d.bytes, {}, {}};
    if (!rootOntoRoot(d, g, table, other)) continue;
    const double cut = cuts[random() % std::size(cuts)];
    if (cut > 0) cutAt(d, g, cut);
    ++runs;
    QTemporaryDir dir;
    const Outcome o = runRepair(dir.path(), g.bytes, g.done.join(QStringLiteral(", ")).toStdString());
    const QStringList v = judge(d, o, true);
    if (!v.isEmpty())
      failures << QStringLiteral("file %1 (%2):\n  %3")
                      .arg(seed)
                      .arg(g.done.join(QStringLiteral(", ")), v.join(QStringLiteral("\n  ")));
  }
  EXPECT_GE(runs, 40);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << runs << " files broke a rule:\n"
                                  << failures.mid(0, 12).join('\n').toStdString();
}

// ---- leaves whose row ids lie mostly outside the range their parent gives ----------------

// How many of a page's rows lie in (lo, hi].
std::size_t rowsIn(const Page &p, std::int64_t lo, std::int64_t hi) {
  return std::size_t(std::count_if(p.cells.begin(), p.cells.end(),
                                   [&](const Cell &c) { return c.rowId > lo && c.rowId <= hi; }));
}

// The leaf of `b`, a table of the same shape as `a`, that stands in place of a leaf of `a`
// (swapped with it, or written over it) with about `share` of its row ids in the range the
// leaf's parent gives and the rest outside it: none where `share` is 0, some but fewer than
// half otherwise. False when no leaf of `b` lies so.
bool leafMostlyOutsideItsRange(const Diary &d, Damage &g, const QString &a, const QString &b, double share,
                               bool swap, std::mt19937 *random = nullptr) {
  const TableFacts &ta = d.tables.at(a), &tb = d.tables.at(b);
  const std::vector<const Page *> first = ta.tree.leaves(), second = tb.tree.leaves();
  if (first.size() < 3 || second.size() < 3) return false;
  // Each leaf of `a` but the outer ones, with the leaf of `b` nearest the share in its range.
  struct Pair {
    const Page *p, *q;
    std::size_t inside;
    double off;
  };
  std::vector<Pair> pairs;
  for (std::size_t i = 1; i + 1 < first.size(); ++i) {
    const auto [lo, hi] = rangeOf(d.pages(), ta.tree, *first[i]);
    std::optional<Pair> best;
    for (const Page *s : second) {
      const std::size_t n = rowsIn(*s, lo, hi);
      if (s->cells.empty() || 2 * n >= s->cells.size() || (share > 0) != (n > 0)) continue;
      const double off = std::abs(double(n) / double(s->cells.size()) - share);
      if (!best || off < best->off) best = Pair{first[i], s, n, off};
    }
    if (best) pairs.push_back(*best);
  }
  if (pairs.empty()) return false;
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair &x, const Pair &y) { return x.off < y.off; });
  const auto [p, q, inside, off] = pairs[choose(random, std::min<std::size_t>(pairs.size(), 8))];
  const QByteArray kept = g.bytes.mid(qint64(p->number - 1) * kPageSize, kPageSize);
  g.bytes.replace(qint64(p->number - 1) * kPageSize, kPageSize,
                  g.bytes.mid(qint64(q->number - 1) * kPageSize, kPageSize));
  if (swap) g.bytes.replace(qint64(q->number - 1) * kPageSize, kPageSize, kept);
  g.done << QStringLiteral("leaf %1 of %2 (%3 of its %4 rows in the range of %5's leaf %6) %7")
                .arg(q->number)
                .arg(b)
                .arg(inside)
                .arg(q->cells.size())
                .arg(a)
                .arg(p->number)
                .arg(swap ? QStringLiteral("swapped with it") : QStringLiteral("written over it"));
  return true;
}

// A freed leaf of a table's deleted rows named in place of a live leaf by an interior page above
// the leaves, where about `share` of its row ids (some, fewer than half) lie in the range that
// live leaf had. False when no freed leaf lies so.
bool freedLeafNamedByInterior(const Diary &d, Damage &g, const QString &table, double share,
                              std::mt19937 *random = nullptr) {
  const TableFacts &t = d.tables.at(table);
  const Rows &gone = deletedOf(d, table);
  const Pages pages = d.pages();
  std::vector<Page> freed;
  for (std::uint32_t f : freeListPages(pages)) {
    if (f < 2 || f > d.pageCount() || pages.byte(pages.at(f)) != 0x0D) continue;
    const Tree leaf = pages.walk(f, true);
    const Page &page = leaf.pages.front();
    if (!page.cells.empty() && std::all_of(page.cells.begin(), page.cells.end(), [&](const Cell &c) {
          return gone.contains(c.rowId) &&
                 pages.fields(c.payload).size() == std::size_t(t.def->fields.size());
        }))
      freed.push_back(page);
  }
  // Each place (the parent, its child) with the freed leaf nearest the share.
  struct Place {
    const Page *parent;
    std::size_t child;
    const Page *leaf;
    std::size_t inside;
    double off;
  };
  std::vector<Place> places;
  for (const Page *parent : leafParents(t.tree)) {
    const auto [from, to] = rangeOf(pages, t.tree, *parent);
    for (std::size_t i = 0; i < parent->children.size(); ++i) {
      int n = 0;
      const std::int64_t lo = i > 0 ? pages.varint(parent->childAt[i - 1] + 4, &n) : from;
      const std::int64_t hi = i + 1 < parent->children.size() ? pages.varint(parent->childAt[i] + 4, &n) : to;
      for (const Page &f : freed) {
        const std::size_t in = rowsIn(f, lo, hi);
        if (in == 0 || 2 * in >= f.cells.size()) continue;
        places.push_back({parent, i, &f, in, std::abs(double(in) / double(f.cells.size()) - share)});
      }
    }
  }
  if (places.empty()) return false;
  std::stable_sort(places.begin(), places.end(),
                   [](const Place &x, const Place &y) { return x.off < y.off; });
  const Place &at = places[choose(random, std::min<std::size_t>(places.size(), 8))];
  put32(g.bytes, at.parent->childAt[at.child], at.leaf->number);
  g.done << QStringLiteral("%1 page %2 names freed leaf %3 (%4 of its %5 rows in the range) for its child %6")
                .arg(table)
                .arg(at.parent->number)
                .arg(at.leaf->number)
                .arg(at.inside)
                .arg(at.leaf->cells.size())
                .arg(at.parent->children[at.child]);
  return true;
}

// The diary whose trips were deleted with their details, and then trips written anew with every
// fifth row id of the middle of the deleted range (copies of early trips on other days): the
// trips' leaf over the deleted range is split among them, so that the divider keys above the
// new leaves fall among the deleted trips that freed leaves still hold.
const Diary &diaryWithTripsInADeletedRange() {
  static Diary *made = nullptr;
  if (made) return *made;
  const Diary &base = diaryWithDeletedDetails();
  const std::int64_t from = *base.deletedTrips.begin() + std::int64_t(base.deletedTrips.size()) / 3;
  const std::int64_t last = base.table("Fogas").rows.rbegin()->first;
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Tarkolin.db"));
  {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(base.bytes);
  }
  {
    Db db(path, SQLITE_OPEN_READWRITE);
    if (!db.exec("PRAGMA secure_delete = OFF") || !db.exec("BEGIN") ||
        !db.exec("INSERT INTO Fogas SELECT * FROM Fogas WHERE rowid BETWEEN 100 AND 139") ||
        !db.exec(QStringLiteral("UPDATE Fogas SET rowid = %1 + 5 * (rowid - %2), DATTOLIG = '1999' || "
                                "substr(DATTOLIG, 5), DAT = '1999' || substr(DAT, 5) WHERE rowid > %2")
                     .arg(from)
                     .arg(last + 1)) ||
        !db.exec("COMMIT"))
      failBuild("trips anew", db.db);
  }
  made = new Diary;
  readDiary(path, *made);
  made->deletedRows = base.deletedRows;
  made->deletedTrips = base.deletedTrips;
  return *made;
}

struct OutsideCase {
  const char *name;
  const Diary &(*diary)();
  std::function<void(const Diary &, Damage &)> damage;
};

const Diary &diaryWithEmptyLists() {
  return diaryWithLists(ListsKind::Empty);
}

// Where the tables' indexes read whole they tell the foreign rows, so the leaves go in with an
// index leaf of each table zeroed (or of the one whose leaf was written over).
void indexesZeroed(const Diary &d, Damage &g, std::initializer_list<const char *> tables) {
  for (const char *table : tables) ASSERT_TRUE(indexLeafZeroed(d, g, QString::fromLatin1(table)));
}

const OutsideCase kOutsideCases[] = {
    {"ListsEmptyGearLeafMostlyOutsideItsRangeSwappedWithAMethodsLeaf", diaryWithEmptyLists,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(leafMostlyOutsideItsRange(d, g, "Fogas_hmodsz", "Fogas_felsz", 0.15, true));
       indexesZeroed(d, g, {"Fogas_hmodsz", "Fogas_felsz"});
     }},
    {"ListsEmptyBaitsLeafMostlyOutsideItsRangeSwappedWithAGearLeaf", diaryWithEmptyLists,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(leafMostlyOutsideItsRange(d, g, "Fogas_felsz", "Fogas_csali", 0.15, true));
       indexesZeroed(d, g, {"Fogas_felsz", "Fogas_csali"});
     }},
    {"ListsEmptyMethodsLeafMostlyOutsideItsRangeSwappedWithABaitsLeaf", diaryWithEmptyLists,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(leafMostlyOutsideItsRange(d, g, "Fogas_csali", "Fogas_hmodsz", 0.15, true));
       indexesZeroed(d, g, {"Fogas_hmodsz", "Fogas_csali"});
     }},
    {"ListsEmptyGearLeafMostlyOutsideItsRangeWrittenOverAMethodsLeaf", diaryWithEmptyLists,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(leafMostlyOutsideItsRange(d, g, "Fogas_hmodsz", "Fogas_felsz", 0.15, false));
       indexesZeroed(d, g, {"Fogas_hmodsz"});
     }},
    {"ListsEmptyMethodsLeafMostlyOutsideItsRangeWrittenOverABaitsLeaf", diaryWithEmptyLists,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(leafMostlyOutsideItsRange(d, g, "Fogas_csali", "Fogas_hmodsz", 0.3, false));
       indexesZeroed(d, g, {"Fogas_csali"});
     }},
    {"FreedLeafOfDeletedTripsMostlyOutsideItsRangeNamedByAnInteriorPage", diaryWithTripsInADeletedRange,
     [](const Diary &d, Damage &g) { ASSERT_TRUE(freedLeafNamedByInterior(d, g, "Fogas", 0.2)); }},
};

class LeavesOutsideTheirRange : public OnTheSoundDiary<OutsideCase> {};

TEST_P(LeavesOutsideTheirRange, NoForeignOrDeletedRowIsKeptAndEveryRowAWholeIndexNamesIs) {
  expectNamedDamageKeepsTheRules(GetParam().diary(), dir_.path(), GetParam().name, GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(Damages, LeavesOutsideTheirRange, ::testing::ValuesIn(kOutsideCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Same-shape leaves in place of each other with none to nearly half of their row ids in the
// range their parent gives, swapped or written over, with and without the tables' indexes
// whole; and freed leaves of deleted trips named by an interior page.
TEST_F(LeavesOutsideTheirRange, LeavesOutsideTheirRangeAtRandomAreJudgedByTheSameRules) {
  const double shares[] = {0, 0.1, 0.25, 0.45};
  const Diary &lists = diaryWithEmptyLists();
  expectSeededFilesKeepTheRules(lists, 10, true, [&](unsigned seed) {
    std::mt19937 random(seed);
    Damage g{lists.bytes, {}, {}};
    const auto &pair = kSameShape[choose(&random, 3)];
    const bool flip = random() % 2, swap = random() % 2, noIndex = random() % 3 == 0;
    const QString a = QString::fromLatin1(pair[flip ? 1 : 0]), b = QString::fromLatin1(pair[flip ? 0 : 1]);
    const double share = shares[choose(&random, std::size(shares))];
    EXPECT_TRUE(leafMostlyOutsideItsRange(lists, g, a, b, share, swap, &random)) << "file " << seed;
    if (noIndex) {
      indexLeafZeroed(lists, g, a, &random);
      indexLeafZeroed(lists, g, b, &random);
    }
    return g;
  });
  const Diary &deleted = diaryWithTripsInADeletedRange();
  expectSeededFilesKeepTheRules(deleted, 6, true, [&](unsigned seed) {
    std::mt19937 random(seed);
    Damage g{deleted.bytes, {}, {}};
    EXPECT_TRUE(freedLeafNamedByInterior(deleted, g, QStringLiteral("Fogas"), shares[1 + choose(&random, 3)],
                                         &random))
        << "file " << seed;
    return g;
  });
}

}  // namespace
