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

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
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
    sample::fillDiary(db.db, {.trips = kTrips,
                              .listRows = 12,
                              .firstMoonDay = QDate(2015, 1, 1),
                              .lastMoonDay = QDate(2019, 12, 31)});
    // One trip with a long note, which lies on a chain of overflow pages.
    if (!db.exec(QStringLiteral("UPDATE Fogas SET EGYEBALT = printf('%.%1c', 'n') || 'vége' WHERE rowid = %2")
                     .arg(kLongNote)
                     .arg(kLongNoteTrip)))
      failBuild("note", db.db);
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

// `strict`: every change was made by the test on purpose and the repair can see it, so every
// kept row must hold exactly its values. With damage made at random, a changed byte inside a
// value cannot be seen by any repair: rows from changed cells are judged by their row ids and
// by where they went only.
QStringList judge(const Diary &d, const Outcome &o, bool strict) {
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
  // A page lost in a way a reader can see: past the end of the file, or zeroed.
  const auto visiblyLost = [&](std::uint32_t p) {
    return sound.at(p) + kPageSize > o.damaged.size() ||
           o.damaged.mid(sound.at(p), kPageSize) == QByteArray(kPageSize, '\0');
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

  // f) the program's tables, or the damaged file left as it was.
  if (!o.repair) {
    if (bytesOf(path) != o.damaged) v << QStringLiteral("f) the repair failed and changed the damaged file");
    if (!headerDamaged)
      v << QStringLiteral("f) the repair gave up though the file's header reads: ") + o.error;
    else if (o.damaged.size() == d.bytes.size() && o.damaged.mid(100) == d.bytes.mid(100))
      v << QStringLiteral("f) the repair gave up though only the header was changed: ") + o.error;
    return v;
  }
  const storage::FileRepair &repair = *o.repair;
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
    int unplaceable = 0;
    for (const auto &[id, p] : t.place) {
      if (isDamaged(p.leaf)) continue;
      const bool tailLost = anyDamaged(p.overflow);
      if (tailLost &&
          !(std::all_of(p.overflow.begin(), p.overflow.end(),
                        [&](std::uint32_t q) { return !isDamaged(q) || visiblyLost(q); }) &&
            (!isDamaged(p.overflow.back()) || sound.at(p.overflow.back()) + kPageSize > o.damaged.size())))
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
      dropped << QString::number(id);
    }
    if (!dropped.isEmpty())
      v << QStringLiteral("a) %1 dropped rows lying whole on intact leaves: %2").arg(table, some(dropped));
    if (!notNamedCut.isEmpty())
      v << QStringLiteral("c) %1 kept rows cut short without naming them: %2").arg(table, some(notNamedCut));
    if (unplaceable > 0 && repair.unplacedRows == 0 && !saysLoss)
      v << QStringLiteral("a) %1: %2 rows of leaves that no tree reaches are neither kept nor counted")
               .arg(table)
               .arg(unplaceable);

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

void PrintTo(const RepairCase &c, std::ostream *os) {
  *os << c.name;
}

class RepairCases : public ::testing::TestWithParam<RepairCase> {
 protected:
  static void SetUpTestSuite() {
    if (diary) return;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tarkolin.db"));
    buildDiaryFile(path);
    diary = new Diary;
    readDiary(path, *diary);
  }
  QTemporaryDir dir_;
};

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

// Bit flips, zeroed and swapped pages, a cut, cell pointers and varints made bad: a few of
// them in each file, all from the seed.
QByteArray damageAtRandom(const Diary &d, unsigned seed, QString *what) {
  std::mt19937 random(seed);
  const auto pick = [&](std::uint32_t n) { return std::uint32_t(random() % n); };
  QByteArray b = d.bytes;
  const std::uint32_t pages = d.pageCount();
  std::vector<const Page *> treePages;
  std::vector<std::pair<const TableFacts *, const Cell *>> cells;
  for (const auto &[name, t] : d.tables) {
    for (const Page &p : t.tree.pages) {
      treePages.push_back(&p);
      if (p.leaf)
        for (const Cell &c : p.cells) cells.emplace_back(&t, &c);
    }
    for (const Tree &i : t.indexes)
      for (const Page &p : i.pages) treePages.push_back(&p);
  }
  QStringList done;
  std::optional<qint64> cut;
  const int steps = 1 + int(pick(3));
  for (int s = 0; s < steps; ++s) {
    switch (pick(6)) {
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
  if (cut) b.resize(*cut);
  *what = done.join(QStringLiteral(", "));
  return b;
}

TEST_F(RepairCases, FilesDamagedAtRandomAreJudgedByTheSameRules) {
  const Diary &d = *diary;
  constexpr unsigned kFiles = 150;
  QStringList failures;
  std::map<QString, int> byRule;
  int mended = 0;
  for (unsigned seed = 1; seed <= kFiles; ++seed) {
    QString what;
    const QByteArray damaged = damageAtRandom(d, seed, &what);
    if (damaged == d.bytes) continue;
    QTemporaryDir dir;
    const Outcome o = runRepair(dir.path(), damaged, "file " + std::to_string(seed));
    if (o.repair) ++mended;
    const QStringList v = judge(d, o, false);
    for (const QString &line : v) ++byRule[line.left(1)];
    if (!v.isEmpty())
      failures << QStringLiteral("file %1 (%2):\n  %3").arg(seed).arg(what, v.join(QStringLiteral("\n  ")));
  }
  QStringList tally;
  for (const auto &[rule, n] : byRule) tally << QStringLiteral("%1) %2").arg(rule).arg(n);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << kFiles << " files broke a rule ("
                                  << tally.join(QStringLiteral(", ")).toStdString() << "); " << mended
                                  << " mended; the first ones:\n"
                                  << failures.mid(0, 12).join('\n').toStdString();
}

}  // namespace
