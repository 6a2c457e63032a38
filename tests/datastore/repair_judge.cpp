#include "repair_judge.h"

#include "archive/maintenance_forms.h"
#include "platform/storage/storage_error.h"
#include "sample_diary.h"
#include "watchdog.h"

#include <QByteArrayView>
#include <QDir>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>

namespace repair_judge {

using datastore::DbFile;

// ---- the file's pages, read without SQLite ------------------------------------------------

// ---- rows as SQLite reads them ---------------------------------------------------------

QByteArray quoted(const QString &name) {
  return '"' + name.toUtf8() + '"';
}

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

namespace {
Diary *diary = nullptr;
}  // namespace

void failBuild(const char *what, sqlite3 *db) {
  throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

QByteArray buildDiaryFile(const QString &path, int pagesBefore) {
  {
    Db db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db.exec(QStringLiteral("PRAGMA page_size = %1").arg(kPageSize)) || !db.exec("BEGIN"))
      failBuild("start", db.db);
    // Pages taken before the program's tables and freed with the scratch table below: the
    // tables' root numbers then take two bytes in their entries, so that any page fits there.
    if (pagesBefore > 0 &&
        (!db.exec("CREATE TABLE padding (a BLOB)") ||
         !db.exec(
             QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "INSERT INTO padding SELECT zeroblob(700) FROM n")
                 .arg(pagesBefore))))
      failBuild("padding", db.db);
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
    if (!db.exec("DROP TABLE scratch") || (pagesBefore > 0 && !db.exec("DROP TABLE padding")))
      failBuild("drop", db.db);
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

bool isPrefix(const Value &kept, const Value &real) {
  if (kept.type == SQLITE_NULL) return true;
  return kept.type == real.type && real.bytes.startsWith(kept.bytes);
}

QByteArray notOwn(const QByteArray &kept, const QByteArray &real) {
  qsizetype same = 0;
  while (same < kept.size() && same < real.size() && kept[same] == real[same]) ++same;
  return kept.mid(same, 64);
}

bool isStaging(const Diary &d, const QString &table) {
  return table.endsWith(QLatin1String("_tmp")) && d.tables.contains(table.chopped(4));
}

std::vector<int> keyFields(const datastore::TableDef &t) {
  std::vector<int> out;
  for (const datastore::IndexDef &i : t.indexes)
    for (const QString &name : i.fields)
      for (int f = 0; f < t.fields.size(); ++f)
        if (t.fields[f].name.compare(name, Qt::CaseInsensitive) == 0 &&
            std::find(out.begin(), out.end(), f) == out.end())
          out.push_back(f);
  return out;
}

std::optional<Diary> asTheFileTellsIt(const Diary &d, const QByteArray &damaged) {
  const Pages sound = d.pages(), now = d.pagesOf(damaged);
  // Which tree each turned entry names: table, the table whose sound tree it is.
  std::map<QString, QString> names;
  std::vector<Field> rootFields;
  for (const auto &[name, t] : d.tables) {
    const SchemaEntry &e = d.entries.at(name);
    const std::vector<Field> f = sound.fields(e.cell.payload);
    if (f.size() < 4 || f[3].serial < 1 || f[3].serial > 6 || !e.cell.overflow.empty()) continue;
    if (f[3].valueAt + f[3].valueLength > damaged.size()) return std::nullopt;
    const std::int64_t root = now.integer(f[3]);
    if (root == sound.integer(f[3])) continue;
    const auto owner = std::find_if(d.tables.begin(), d.tables.end(),
                                    [&](const auto &u) { return std::int64_t(u.second.root) == root; });
    if (owner == d.tables.end() || owner->first == name) return std::nullopt;
    names[name] = owner->first;
    rootFields.push_back(f[3]);
  }
  if (names.empty()) return std::nullopt;
  // A ring: every tree named once, each by the entry of another table of the ring.
  std::set<QString> named;
  for (const auto &[table, tree] : names)
    if (!names.contains(tree) || !named.insert(tree).second) return std::nullopt;
  // The list of tables is as it was but for those root numbers.
  const auto inRootField = [&](qint64 at) {
    return std::any_of(rootFields.begin(), rootFields.end(),
                       [&](const Field &f) { return at >= f.valueAt && at < f.valueAt + f.valueLength; });
  };
  for (const std::uint32_t p : d.schemaTree.all) {
    const qint64 at = sound.at(p);
    if (at + kPageSize > damaged.size()) return std::nullopt;
    for (qint64 i = at; i < at + kPageSize; ++i)
      if (damaged[i] != d.bytes[i] && !inRootField(i)) return std::nullopt;
  }
  std::set<std::uint32_t> ringPages;
  std::set<QByteArray> told;
  for (const auto &[table, tree] : names) {
    const TableFacts &x = d.tables.at(table), &y = d.tables.at(tree);
    // Of one shape: the tree's values fit the table's columns as well as its own.
    if (x.def->fields.size() != y.def->fields.size()) return std::nullopt;
    for (int f = 0; f < x.def->fields.size(); ++f)
      if (x.def->fields[f].type != y.def->fields[f].type) return std::nullopt;
    // The tree lies whole as it was.
    for (const std::uint32_t p : y.tree.all)
      if (sound.at(p) + kPageSize > damaged.size() ||
          QByteArrayView(damaged).sliced(sound.at(p), kPageSize) !=
              QByteArrayView(d.bytes).sliced(sound.at(p), kPageSize))
        return std::nullopt;
    ringPages.insert(y.tree.all.begin(), y.tree.all.end());
    // Its rows hold the table's row ids and key fields: the table's indexes name them as they
    // name its own rows.
    if (x.rows.size() != y.rows.size()) return std::nullopt;
    const std::vector<int> keys = keyFields(*x.def);
    for (const auto &[id, values] : y.rows) {
      const auto own = x.rows.find(id);
      if (own == x.rows.end()) return std::nullopt;
      for (std::size_t f = 0; f < values.size(); ++f) {
        const bool key = std::find(keys.begin(), keys.end(), int(f)) != keys.end();
        if (values[f] == own->second[f]) continue;
        if (key) return std::nullopt;
        // Values the two differ in: texts long enough to be looked for in the rest of the file.
        for (const Value *v : {&values[f], &own->second[f]}) {
          if ((v->type != SQLITE_TEXT && v->type != SQLITE_BLOB) || v->bytes.size() < 3) return std::nullopt;
          told.insert(v->bytes);
        }
      }
    }
  }
  // No value the trees differ in stands anywhere else in the file (a list, a staging twin,
  // another table, a freed page): nothing but the trees themselves holds them.
  for (const QByteArray &value : told)
    for (qsizetype at = damaged.indexOf(value); at >= 0; at = damaged.indexOf(value, at + 1))
      if (!ringPages.contains(std::uint32_t(at / kPageSize + 1)) ||
          !ringPages.contains(std::uint32_t((at + value.size() - 1) / kPageSize + 1)))
        return std::nullopt;
  Diary asTold = d;
  for (const Field &f : rootFields)
    asTold.bytes.replace(f.valueAt, f.valueLength, damaged.mid(f.valueAt, f.valueLength));
  for (const auto &[table, tree] : names) {
    TableFacts &x = asTold.tables.at(table);
    const TableFacts &y = d.tables.at(tree);
    x.root = y.root;
    x.tree = y.tree;
    x.rows = y.rows;
    x.place = y.place;
  }
  return asTold;
}

QStringList judge(const Diary &d, const Outcome &o, bool strict, const std::vector<StillRead> &stillRead,
                  Rules rules) {
  // Entries turned onto each other's trees where nothing else in the file tells the trees apart:
  // the damaged file is what a sound diary would be had its entries named those trees from the
  // start (its indexes name each tree's rows with their keys, and SQLite reads it as sound where
  // nothing else was damaged). No repair can see such a ring, so each table is held to the tree
  // its entry names, not to rows nothing in the file shows were its. Where a fact of the file
  // tells the trees apart (a list or any other page holding their values, row ids or keys an
  // index gives otherwise, a page of a tree changed), every rule holds as it stands. The order in
  // which the roots' pages were once taken is no such fact: it says nothing of the rows.
  if (const std::optional<Diary> told = asTheFileTellsIt(d, o.damaged))
    return judge(*told, o, strict, stillRead, rules);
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

  // No reader follows the link of a chain's last page: the page still holds its part of the
  // value where its bytes past the link are as they were and it does not read as a b-tree page
  // (whose type byte stands where the link's first byte does).
  const auto lastPageHolds = [&](std::uint32_t q) {
    const qint64 at = sound.at(q);
    if (at + kPageSize > o.damaged.size() || QByteArrayView(o.damaged).sliced(at + 4, kPageSize - 4) !=
                                                 QByteArrayView(d.bytes).sliced(at + 4, kPageSize - 4))
      return false;
    const int type = current.byte(at);
    return type != 0x02 && type != 0x05 && type != 0x0A && type != 0x0D;
  };
  // A chain a reader no longer reads whole to its value's length: a page of it changed, the last
  // one but for its link.
  const auto chainChanged = [&](const std::vector<std::uint32_t> &chain) {
    for (std::size_t i = 0; i < chain.size(); ++i)
      if (isDamaged(chain[i]) && (i + 1 < chain.size() || !lastPageHolds(chain[i]))) return true;
    return false;
  };
  // Cells of the damaged file's table leaves that lead onto a page, each with the pages its
  // value takes from there: a chain that another cell reads whole from one of its pages cannot
  // be told to be either row's. Found once, when asked.
  std::optional<std::multimap<std::uint32_t, std::pair<std::pair<std::uint32_t, qint64>, qint64>>> leadsOnto;
  // With `fromFirst`, only a cell naming the chain's own first page counts: then the two cells
  // name one chain of a length that fits both, and nothing in the file says whose it is.
  const auto readWholeByAnother = [&](std::uint32_t leaf, std::int64_t id,
                                      const std::vector<std::uint32_t> &chain, bool fromFirst = false) {
    if (!leadsOnto) {
      leadsOnto.emplace();
      const qint64 u = d.usable;
      for (std::uint32_t n = 1; n <= current.count(); ++n) {
        if (current.byte(current.at(n) + (n == 1 ? 100 : 0)) != 0x0D) continue;
        const Tree one = current.walk(n, true);
        if (one.pages.empty()) continue;
        for (const Cell &c : one.pages.front().cells) {
          const qint64 local = c.end - 4 - c.payload;
          if (c.end - c.payload >= c.size || c.overflow.empty()) continue;
          leadsOnto->emplace(c.overflow.front(),
                             std::make_pair(std::make_pair(n, c.rowId), (c.size - local + u - 5) / (u - 4)));
        }
      }
    }
    for (std::size_t k = 0; k < (fromFirst ? std::min<std::size_t>(chain.size(), 1) : chain.size()); ++k) {
      const auto [from, to] = leadsOnto->equal_range(chain[k]);
      for (auto it = from; it != to; ++it)
        if (it->second.first != std::make_pair(leaf, qint64(id)) &&
            it->second.second == qint64(chain.size() - k))
          return true;
    }
    return false;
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
  const bool copyIsDamaged = bytesOf(copy) == o.damaged;
  if (copies != QStringList{QStringLiteral("Tarkolin_serult.db")})
    v << QStringLiteral("g) copies kept: %1").arg(copies.join(QStringLiteral(", ")));
  else if (!copyIsDamaged)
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
  // A header whose free list reads as none at all, where the sound file's freed pages hold index
  // pages: nothing in the file tells those stale entries from the rest of an index whose root
  // lost them, so a count may be a bound there.
  const std::set<std::uint32_t> soundFreeList = freeListPages(sound);
  const bool freedIndexPagesUnnamed =
      o.damaged.size() >= 40 && current.u32(32) == 0 && sound.u32(32) != 0 &&
      std::any_of(soundFreeList.begin(), soundFreeList.end(), [&](std::uint32_t p) {
        return p > 1 && (current.byte(sound.at(p)) == 0x0A || current.byte(sound.at(p)) == 0x02);
      });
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

  // The program's staging tables: it throws their rows away at every start, so a row put there
  // is lost; a repair leaves them empty.
  const auto staging = [](const QString &table) {
    return table.endsWith(QLatin1String("_tmp"), Qt::CaseInsensitive);
  };
  // The cells of table leaves that the damage moved or copied: those lying whole on a changed
  // page that reads as a table leaf, by their bytes.
  std::set<QByteArray> movedCells;
  for (std::uint32_t p : damaged) {
    if (p == 1 || sound.at(p) + kPageSize > o.damaged.size() || current.byte(sound.at(p)) != 0x0D) continue;
    for (const Page &leaf : current.walk(p, true).pages)
      for (const Cell &c : leaf.cells)
        if (c.overflow.empty()) movedCells.insert(o.damaged.mid(c.start, c.end - c.start));
  }

  for (const auto &[name, t] : d.tables) {
    if (!kept.contains(name)) continue;
    const Rows &now = kept.at(name);
    if (staging(name) && !now.empty())
      v << QStringLiteral("s) the staging table %1 holds %2 rows after the repair").arg(name).arg(now.size());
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
    QStringList dropped, notNamedCut, cutWhole;
    int unplaceable = 0, uncertainHere = 0;
    for (const auto &[id, p] : t.place) {
      if (isDamaged(p.leaf)) continue;
      const bool tailLost = chainChanged(p.overflow);
      // d) a value whose own cell and chain read whole to its length is kept whole, whatever
      // another row's pointer reaches into it, unless that row's value reads whole from there too.
      if (!tailLost && !p.overflow.empty() && cut.contains(id) && now.contains(id) &&
          !readWholeByAnother(p.leaf, id, p.overflow))
        cutWhole << QString::number(id);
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
    // A row its whole indexes name that lies whole on a page the damage moved it to (a leaf
    // swapped with or copied over another page) is kept in its table, where no other table of
    // its shape lost a page of its tree (tables of one shape share row ids and keys, so its
    // indexes name that table's rows as well, and rows both offer may be either's).
    const bool shapeTouched = std::any_of(d.tables.begin(), d.tables.end(), [&](const auto &other) {
      return &other.second != &t && !staging(other.first) &&
             other.second.def->fields.size() == t.def->fields.size() && anyDamaged(other.second.tree.all);
    });
    if (strict && indexesWhole && !staging(name) && !shapeTouched) {
      QStringList moved;
      for (const Page *leaf : t.tree.leaves()) {
        if (!isDamaged(leaf->number)) continue;
        for (const Cell &c : leaf->cells)
          if (c.overflow.empty() && !now.contains(c.rowId) &&
              movedCells.contains(d.bytes.mid(c.start, c.end - c.start)))
            moved << QString::number(c.rowId);
      }
      if (!moved.isEmpty())
        v << QStringLiteral(
                 "a) %1 dropped rows its whole indexes name that lie whole on a page they were moved to: %2")
                 .arg(table, some(moved));
    }
    if (!notNamedCut.isEmpty())
      v << QStringLiteral("c) %1 kept rows cut short without naming them: %2").arg(table, some(notNamedCut));
    if (!cutWhole.isEmpty())
      v << QStringLiteral("d) %1 cut values whose own chains read whole: %2").arg(table, some(cutWhole));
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

    // l) a staging table (the twin of a table, where the entry forms keep rows being written)
    // comes out of a repair with no row it did not hold: the start clears it and deletes what
    // its rows name, so a row that lands there is lost with its files.
    if (rules == Rules::All && isStaging(d, name)) {
      QStringList staged;
      for (const auto &[id, got] : now)
        if (!t.rows.contains(id) || t.rows.at(id) != got) staged << QString::number(id);
      if (!staged.isEmpty())
        v << QStringLiteral("l) %1, a staging table, holds rows it did not hold: %2")
                 .arg(table, some(staged));
    }

    // m) where the table's indexes read whole they name every live row with its keys: a kept row
    // whose row id none of them names, or whose key fields they give otherwise, is argued against
    // by the file (judged at random too: the indexes' pages are as they were).
    if (rules == Rules::All && indexesWhole) {
      QStringList unnamed, otherKeys;
      for (const auto &[id, got] : now) {
        const auto real = t.rows.find(id);
        if (real == t.rows.end()) {
          unnamed << QString::number(id);
          continue;
        }
        for (const int f : keyFields(*t.def))
          if (got[std::size_t(f)] != real->second[std::size_t(f)]) {
            otherKeys << QStringLiteral("%1.%2").arg(id).arg(t.def->fields[f].name);
            break;
          }
      }
      if (!unnamed.isEmpty())
        v << QStringLiteral("m) %1 keeps rows its whole indexes do not name: %2").arg(table, some(unnamed));
      if (!strict && !otherKeys.isEmpty())
        v << QStringLiteral("m) %1 keeps rows whose keys its whole indexes give otherwise: %2")
                 .arg(table, some(otherKeys));
    }

    // n) a value whose own chain of overflow pages still reads whole to its length is kept whole,
    // whatever the last page's link says (no reader follows it) or another row's pointer reaches
    // into the chain: it is not cut short. Where another row's cell names the chain's first page
    // and its value takes as many pages, the two rows are alike to any reader and may both be cut.
    if (rules == Rules::All) {
      QStringList cutWhole;
      for (const auto &[id, p] : t.place) {
        if (p.overflow.empty() || isDamaged(p.leaf) || !cut.contains(id)) continue;
        if (readWholeByAnother(p.leaf, id, p.overflow, true)) continue;
        if (!std::all_of(p.overflow.begin(), p.overflow.end() - 1,
                         [&](std::uint32_t q) { return !isDamaged(q); }))
          continue;
        const qint64 last = sound.at(p.overflow.back());
        if (last + kPageSize > o.damaged.size() ||
            o.damaged.mid(last + 4, kPageSize - 4) != d.bytes.mid(last + 4, kPageSize - 4))
          continue;
        const auto got = now.find(id);
        if (got != now.end() && got->second != t.rows.at(id)) cutWhole << QString::number(id);
      }
      if (!cutWhole.isEmpty())
        v << QStringLiteral("n) %1 cut values whose own chain reads whole: %2").arg(table, some(cutWhole));
    }

    // At random, a page of a value's chain may be replaced by a page of another value while the
    // cell, its length and every link a reader follows stay as they were (the last page's link
    // is followed by none): SQLite then reads the other's bytes as this value's, and no repair can
    // tell. Such a value, kept exactly as SQLite reads it from the damaged file, is a changed cell,
    // judged by its row id and where it went only. A value cut, lengthened, read otherwise by
    // SQLite, or whose cell or links changed, is not.
    const auto unseenChange = [&](std::int64_t id, std::size_t f, const Value &got) {
      const auto p = t.place.find(id);
      if (strict || !copyIsDamaged || p == t.place.end() || p->second.overflow.empty() ||
          !anyDamaged(p->second.overflow))
        return false;
      const Value &real = t.rows.at(id)[f];
      if (got.type != real.type || got.bytes.size() != real.bytes.size()) return false;
      const auto cellOn = [&](const Pages &pages, const QByteArray &bytes) -> std::optional<QByteArray> {
        const Tree leaf = pages.walk(p->second.leaf, true);
        if (leaf.pages.empty() || !leaf.pages.front().leaf) return std::nullopt;
        for (const Cell &c : leaf.pages.front().cells)
          if (c.rowId == id && c.overflow == p->second.overflow) return bytes.mid(c.start, c.end - c.start);
        return std::nullopt;
      };
      const std::optional<QByteArray> before = cellOn(sound, d.bytes), after = cellOn(current, o.damaged);
      if (!before || !after || *before != *after) return false;
      // SQLite seeks the row by its id: a row elsewhere in the table that stops a scan says
      // nothing of this one.
      const Db db(copy);
      const QByteArray sql =
          "SELECT " + quoted(t.def->fields[int(f)].name) + " FROM main." + quoted(name) + " WHERE rowid = ?";
      sqlite3_stmt *s = nullptr;
      bool same = false;
      if (sqlite3_prepare_v2(db.db, sql.constData(), -1, &s, nullptr) == SQLITE_OK &&
          sqlite3_bind_int64(s, 1, id) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        same = sqlite3_column_type(s, 0) == got.type &&
               QByteArray(static_cast<const char *>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0)) ==
                   got.bytes;
      sqlite3_finalize(s);
      return same;
    };
    // i) no kept row holds another row's long value: the rows whose values spill onto overflow
    // pages, where a chain run into another's would put one row's text into another.
    QStringList borrowed;
    for (const auto &[id, got] : now) {
      if (!t.rows.contains(id)) continue;
      const Values &real = t.rows.at(id);
      for (std::size_t f = 0; f < got.size() && f < real.size(); ++f) {
        if (got[f].type != SQLITE_TEXT && got[f].type != SQLITE_BLOB) continue;
        const QByteArray tail = notOwn(got[f].bytes, real[f].bytes);
        if (tail.size() < 32 || unseenChange(id, f, got[f])) continue;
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
    if (indexesWhole && !report.lostKnown && !freedIndexPagesUnnamed)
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
    // A table with no index has no witness but its own tree: where a page of the file was
    // changed or cut off, that page may have been one its tree no longer names, so its count may
    // be called uncertain, as long as every row is kept and none is said lost.
    const bool doubtedOnlyByItsTree = t.indexes.empty() && !damaged.empty() && report.mended &&
                                      !report.lostKnown && report.lost == 0 &&
                                      report.saved == int(t.rows.size()) && now.size() == t.rows.size() &&
                                      report.cutFields.empty() && report.damagedRows.empty();
    if (!touched && !doubtedOnlyByItsTree) {
      if (report.mended || saysLoss || !report.cutFields.empty() || !memo.isEmpty())
        v << QStringLiteral("e) %1 was not touched by the damage and is reported mended: \"%2\"")
                 .arg(table, memo);
    }
  }
  return v;
}

std::set<std::uint32_t> freeListPages(const Pages &pages) {
  std::set<std::uint32_t> out;
  for (std::uint32_t trunk = pages.u32(32); trunk >= 1 && trunk <= pages.count() && out.insert(trunk).second;
       trunk = pages.u32(pages.at(trunk))) {
    const std::uint32_t count = std::min<std::uint32_t>(pages.u32(pages.at(trunk) + 4), kPageSize / 4);
    for (std::uint32_t i = 0; i < count; ++i) out.insert(pages.u32(pages.at(trunk) + 8 + 4 * qint64(i)));
  }
  return out;
}

const Diary &soundDiary() {
  if (diary) return *diary;
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Tarkolin.db"));
  buildDiaryFile(path);
  diary = new Diary;
  readDiary(path, *diary);
  return *diary;
}

QString soundDiaryCopy(const QTemporaryDir &dir, const QString &name) {
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(soundDiary().bytes);
  return path;
}

}  // namespace repair_judge
