// The repair of a damaged diary against a full read of the same diary: 50,000 trips with their
// detail rows and the full moon tables, one interior page of the trip table zeroed. Each
// iteration puts the damaged file back, mends it, then reads the intact file whole (its bytes,
// then every field of every row of every table); the ratio of the two is reported.
//
// Two crafted files of a few MB are timed the same way, each against a full read of the sound
// diary it was made from (of its size): one with thousands of short duplicate entries in the
// list of tables, each naming another table's tree as the trips' root; one with many cells on
// leaves no tree holds that share one long overflow chain. Their arguments are the trips of
// the diary and the duplicates, or the crafted pages. A third has duplicate entries of the trips
// whose roots all reach the one leaf of a trip with a note of 2 MB.
#include "datastore/database_files.h"
#include "datastore/schema.h"
#include "moon.h"
#include "paired_timing.h"
#include "sample_diary.h"

#include "platform/storage/collation.h"
#include "platform/storage/file_repair.h"
#include "platform/storage/sqlite_handle.h"
#include "platform/storage/storage_error.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kTrips = 50000;
using bench::Clock;
using bench::seconds;

struct Finalize {
  void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

Statement prepare(sqlite3 *db, const QByteArray &sql) {
  sqlite3_stmt *s = nullptr;
  if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
  return Statement(s);
}

// The file opened with the flags, the program's collation registered.
storage::SqliteHandle openFile(const QString &path, int flags) {
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open " + path.toStdString());
  storage::SqliteHandle handle(db);
  storage::registerHungarianCollation(db);
  return handle;
}

storage::SqliteHandle openReadOnly(const QString &path) {
  return openFile(path, SQLITE_OPEN_READONLY);
}

QByteArray readAll(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

// The diary, intact and damaged, made once.
struct Diaries {
  QTemporaryDir dir;
  QString intact;      // the intact Tarkolin.db, for the full read
  QByteArray damaged;  // its bytes with one interior page of Fogas zeroed
  int zeroedPage = 0;
  int fogasInterior = 0;  // Fogas's interior pages, its root among them

  Diaries() {
    if (!dir.isValid()) throw std::runtime_error("no temporary folder");
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("ep"));
    QDir().mkpath(folder);
    const auto t0 = Clock::now();
    datastore::CreateOptions options;
    options.fill = [](sqlite3 *db) {
      sample::fillDiary(db, {kTrips, 120, QDate(1900, 1, 1), mkdb::firstMoonDay(), mkdb::lastMoonDay()});
    };
    datastore::createDatabaseFiles(folder, options);
    intact = QDir(folder).filePath(datastore::mainDatabaseFile());
    std::fprintf(stderr, "diary of %d trips ready in %.1f s\n", kTrips, seconds(t0, Clock::now()));

    storage::SqliteHandle db = openReadOnly(intact);
    Statement size = prepare(db.get(), "PRAGMA page_size");
    sqlite3_step(size.get());
    const qint64 pageSize = sqlite3_column_int64(size.get(), 0);
    // The interior pages below the root, in key order: the middle one is zeroed.
    Statement pages = prepare(db.get(),
                              "SELECT pageno FROM dbstat WHERE name = 'Fogas' AND pagetype = 'internal' "
                              "ORDER BY path");
    std::vector<int> interior;
    while (sqlite3_step(pages.get()) == SQLITE_ROW) interior.push_back(sqlite3_column_int(pages.get(), 0));
    fogasInterior = int(interior.size());
    if (interior.size() < 3) throw std::runtime_error("Fogas has no interior page below its root");
    zeroedPage = interior[interior.size() / 2 + 1];
    damaged = readAll(intact);
    damaged.replace(qsizetype(zeroedPage - 1) * pageSize, pageSize, QByteArray(pageSize, '\0'));
    std::fprintf(stderr, "%lld bytes, %d interior pages of Fogas, page %d zeroed\n",
                 static_cast<long long>(damaged.size()), fogasInterior, zeroedPage);
  }
};

// The process's processor time in seconds: on a machine others load, steadier than the clock.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

const Diaries &diaries() {
  static const Diaries d;
  return d;
}

// Every field of every row of every table: what a full read of the diary costs through SQLite.
qint64 readEveryRow(const QString &path) {
  storage::SqliteHandle db = openReadOnly(path);
  std::vector<QByteArray> tables;
  {
    Statement list = prepare(db.get(), "SELECT name FROM sqlite_schema WHERE type = 'table'");
    while (sqlite3_step(list.get()) == SQLITE_ROW)
      tables.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(list.get(), 0)));
  }
  qint64 bytes = 0;
  for (const QByteArray &table : tables) {
    Statement rows = prepare(db.get(), "SELECT * FROM \"" + table + "\"");
    const int columns = sqlite3_column_count(rows.get());
    while (sqlite3_step(rows.get()) == SQLITE_ROW)
      for (int c = 0; c < columns; ++c) {
        benchmark::DoNotOptimize(sqlite3_column_blob(rows.get(), c));
        bytes += sqlite3_column_bytes(rows.get(), c);
      }
  }
  return bytes;
}

void BM_RepairAgainstFullRead(benchmark::State &state) {
  const Diaries &d = diaries();
  const QString folder = QDir(d.dir.path()).filePath(QStringLiteral("mended"));
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath(datastore::mainDatabaseFile());
  const QString copy = QDir(folder).filePath(QStringLiteral("Tarkolin_serult.db"));
  double ours = 0, raw = 0, oursCpu = 0, rawCpu = 0;
  int saved = 0, lost = 0;
  for (auto _ : state) {
    // The damaged file and its copy, as the start leaves them before it calls the repair.
    writeAll(path, d.damaged);
    writeAll(copy, d.damaged);
    const double c0 = cpuSeconds();
    const auto t0 = Clock::now();
    try {
      const storage::FileRepair repair =
          storage::repairDatabaseFile(path, datastore::schemaPlan(datastore::DbFile::Main), copy);
      const storage::RepairReport &fogas = repair.tables.at(QStringLiteral("Fogas"));
      saved = fogas.saved;
      lost = fogas.lost;
    } catch (const storage::StorageError &e) {
      static std::string why;
      why = e.message().toStdString();
      state.SkipWithError(why.c_str());
      break;
    }
    const auto t1 = Clock::now();
    const double c1 = cpuSeconds();
    benchmark::DoNotOptimize(readAll(d.intact).size());
    benchmark::DoNotOptimize(readEveryRow(d.intact));
    const auto t2 = Clock::now();
    const double c2 = cpuSeconds();
    ours += seconds(t0, t1);
    raw += seconds(t1, t2);
    oursCpu += c1 - c0;
    rawCpu += c2 - c1;
  }
  // "A few times a full read of the file".
  bench::report(state, ours, raw, 5.0);
  // The same in processor time, beside it: the goal is the ratio above.
  state.counters["cpu_ratio"] = rawCpu > 0 ? oursCpu / rawCpu : 0;
  state.counters["ours_cpu_ms"] = oursCpu / double(state.iterations()) * 1e3;
  state.counters["fogas_saved"] = saved;
  state.counters["fogas_lost"] = lost;
}

// ---- crafted files ---------------------------------------------------------------------

// A sound diary of `trips` trips without the moon tables, made as the program makes it (4 KB
// pages), in `folder`; `extra` runs after the fill. Gives the path of its main file.
QString soundDiary(const QString &folder, int trips, const std::function<void(sqlite3 *)> &extra = {}) {
  QDir().mkpath(folder);
  datastore::CreateOptions options;
  options.fill = [&](sqlite3 *db) {
    sample::fillDiary(db, {trips, 12, QDate(1990, 1, 1), QDate(), QDate()});
    if (extra) extra(db);
  };
  datastore::createDatabaseFiles(folder, options);
  return QDir(folder).filePath(datastore::mainDatabaseFile());
}

void exec(sqlite3 *db, const QByteArray &sql) {
  if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
}

qint64 scalar(sqlite3 *db, const QByteArray &sql) {
  Statement s = prepare(db, sql);
  if (sqlite3_step(s.get()) != SQLITE_ROW) throw std::runtime_error("no row: " + sql.toStdString());
  return sqlite3_column_int64(s.get(), 0);
}

std::uint32_t u16(const QByteArray &b, qint64 at) {
  return std::uint32_t(uchar(b[at])) << 8 | uchar(b[at + 1]);
}
std::uint32_t u32(const QByteArray &b, qint64 at) {
  return u16(b, at) << 16 | u16(b, at + 2);
}
std::int64_t varint(const QByteArray &b, qint64 at, int *length) {
  std::uint64_t v = 0;
  for (int n = 0; n < 8; ++n) {
    v = v << 7 | (uchar(b[at + n]) & 0x7f);
    if (!(uchar(b[at + n]) & 0x80)) {
      *length = n + 1;
      return std::int64_t(v);
    }
  }
  *length = 9;
  return std::int64_t(v << 8 | uchar(b[at + 8]));
}
void put16(QByteArray &b, qint64 at, qint64 v) {
  b[at] = char(v >> 8);
  b[at + 1] = char(v);
}
// A row id or divider key (below 2^21) as a varint of three bytes.
QByteArray varint3(std::int64_t v) {
  QByteArray b(3, '\0');
  b[0] = char(0x80 | (v >> 14 & 0x7f));
  b[1] = char(0x80 | (v >> 7 & 0x7f));
  b[2] = char(v & 0x7f);
  return b;
}

// `count` entries of tables put first in the list of tables, the real entries moving behind
// them: the i-th names the table nameOf(i), its root at page rootOf(i).
void insertEntries(sqlite3 *db, int count, const std::function<QByteArray(int)> &nameOf,
                   const std::function<qint64(int)> &rootOf) {
  exec(db, "PRAGMA writable_schema = ON");
  exec(db, "BEGIN");
  exec(db, "UPDATE sqlite_schema SET rowid = rowid + 1000000");
  Statement insert = prepare(db,
                             "INSERT INTO sqlite_schema (rowid, type, name, tbl_name, rootpage, sql) "
                             "VALUES (?1, 'table', ?2, ?2, ?3, '')");
  for (int i = 0; i < count; ++i) {
    const QByteArray name = nameOf(i);
    sqlite3_bind_int64(insert.get(), 1, 1 + i);
    sqlite3_bind_text(insert.get(), 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert.get(), 3, rootOf(i));
    if (sqlite3_step(insert.get()) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_reset(insert.get());
  }
  insert.reset();
  exec(db, "COMMIT");
}

// A sound diary and a crafted file made from it, of the same size.
struct Crafted {
  QTemporaryDir dir;
  QString sound;
  QByteArray crafted;
  QString what;
};

// The process's peak resident memory is counted afresh from here (Linux; nothing elsewhere).
void resetPeakMemory() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A line of the process's status in MB: VmHWM (the peak resident memory since the last reset)
// or VmRSS (now); 0 where the system does not say.
double memoryMb(const QByteArray &key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray &line : f.readAll().split('\n'))
    if (line.startsWith(key + ':'))
      return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

// The repair of the crafted file against a full read of the sound one.
void repairCrafted(benchmark::State &state, const Crafted &c) {
  const QString folder = QDir(c.dir.path()).filePath(QStringLiteral("mended"));
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath(datastore::mainDatabaseFile());
  const QString copy = QDir(folder).filePath(QStringLiteral("Tarkolin_serult.db"));
  double ours = 0, raw = 0;
  int unplaced = 0;
  double peak = 0;
  for (auto _ : state) {
    writeAll(path, c.crafted);
    writeAll(copy, c.crafted);
    resetPeakMemory();
    const double before = memoryMb("VmRSS");
    const auto t0 = Clock::now();
    try {
      unplaced = storage::repairDatabaseFile(path, datastore::schemaPlan(datastore::DbFile::Main), copy)
                     .unplacedRows;
    } catch (const storage::StorageError &e) {
      // A crafted file may be refused; the time to refuse it counts all the same.
      static std::string why;
      why = e.message().toStdString();
      std::fprintf(stderr, "refused: %s\n", why.c_str());
    }
    const auto t1 = Clock::now();
    peak = std::max(peak, memoryMb("VmHWM") - before);
    benchmark::DoNotOptimize(readAll(c.sound).size());
    benchmark::DoNotOptimize(readEveryRow(c.sound));
    const auto t2 = Clock::now();
    ours += seconds(t0, t1);
    raw += seconds(t1, t2);
  }
  // "Within a few times a sound file of its size".
  bench::report(state, ours, raw, 5.0);
  state.counters["file_mb"] = double(c.crafted.size()) / 1e6;
  state.counters["unplaced"] = unplaced;
  state.counters["peak_mb"] = peak;  // above what the process held before the repair
  state.SetLabel(c.what.toStdString());
}

// The repair of a file crafted by Craft from the benchmark's two arguments; each file is
// crafted once, for all the runs with its arguments.
template <std::unique_ptr<Crafted> (*Craft)(int, int)>
void repairCraftedOnce(benchmark::State &state) {
  static std::map<std::pair<int, int>, std::unique_ptr<Crafted>> made;
  auto &c = made[{int(state.range(0)), int(state.range(1))}];
  if (!c) c = Craft(int(state.range(0)), int(state.range(1)));
  repairCrafted(state, *c);
}

// Thousands of short entries in the list of tables, each a table of the plan whose root is
// another table's tree (the fish caught: rows of another shape), all before the real ones.
std::unique_ptr<Crafted> duplicateEntries(int trips, int duplicates) {
  auto c = std::make_unique<Crafted>();
  c->sound = soundDiary(QDir(c->dir.path()).filePath(QStringLiteral("sound")), trips);
  const QString work = QDir(c->dir.path()).filePath(QStringLiteral("work.db"));
  QFile::copy(c->sound, work);
  {
    storage::SqliteHandle db = openFile(work, SQLITE_OPEN_READWRITE);
    sqlite3 *raw = db.get();
    const qint64 root = scalar(raw, "SELECT rootpage FROM sqlite_schema WHERE name = 'Fogas_halak'");
    std::vector<QByteArray> tables;
    {
      // Not the tables with as many fields as the fish: one of them could take the tree as its
      // own, a damage of another kind.
      Statement list =
          prepare(raw,
                  "SELECT name FROM sqlite_schema WHERE type = 'table' AND (SELECT count(*) FROM "
                  "pragma_table_info(name)) <> (SELECT count(*) FROM pragma_table_info('Fogas_halak'))");
      while (sqlite3_step(list.get()) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(list.get(), 0)));
    }
    insertEntries(
        raw, duplicates, [&](int i) { return tables[std::size_t(i) % tables.size()]; },
        [&](int) { return root; });
  }
  c->crafted = readAll(work);
  c->what = QStringLiteral("%1 trips, %2 duplicate entries").arg(trips).arg(duplicates);
  std::fprintf(stderr, "%s: %lld bytes (sound %lld)\n", qPrintable(c->what),
               static_cast<long long>(c->crafted.size()), static_cast<long long>(QFileInfo(c->sound).size()));
  return c;
}

void BM_RepairOfDuplicateEntries(benchmark::State &state) {
  repairCraftedOnce<duplicateEntries>(state);
}

// One habitat with a long description, whose local part is as short as a cell's can be; then
// `pages` leaves of the detail tables overwritten by leaves of copies of that cell, each under
// its own row id and each pointing at the one chain.
std::unique_ptr<Crafted> sharedChain(int trips, int pages) {
  auto c = std::make_unique<Crafted>();
  // With the name's 7 bytes and a header of 6, a payload of 489 bytes past a whole number of
  // overflow pages: the local part of 4 KB pages at its least.
  constexpr qint64 kLong = 476 + 256 * 4092;
  c->sound = soundDiary(QDir(c->dir.path()).filePath(QStringLiteral("sound")), trips, [](sqlite3 *db) {
    exec(db, QByteArray("INSERT INTO T_Elohely (rowid, NEV, LEIR) VALUES (100000, 'Hosszú', printf('%.") +
                 QByteArray::number(kLong) + "c', 'x'))");
  });
  QByteArray b = readAll(c->sound);
  const qint64 pageSize = u16(b, 16) == 1 ? 65536 : u16(b, 16);
  const qint64 usable = pageSize - uchar(b[20]);
  const auto at = [&](std::uint32_t page) { return qint64(page - 1) * pageSize; };
  std::vector<std::uint32_t> targets;
  qint64 root = 0;
  {
    storage::SqliteHandle db = openReadOnly(c->sound);
    root = scalar(db.get(), "SELECT rootpage FROM sqlite_schema WHERE name = 'T_Elohely'");
    Statement leaves =
        prepare(db.get(),
                "SELECT pageno FROM dbstat WHERE pagetype = 'leaf' AND name IN ('Fogas_hmodsz', "
                "'Fogas_felsz', 'Fogas_csali', 'Fogas_eanyag', 'Fogas_halak', 'Fogas_halak_ossz') "
                "ORDER BY pageno");
    while (sqlite3_step(leaves.get()) == SQLITE_ROW && int(targets.size()) < pages)
      targets.push_back(std::uint32_t(sqlite3_column_int64(leaves.get(), 0)));
  }
  if (int(targets.size()) < pages) throw std::runtime_error("not enough leaves to overwrite");
  // The long row's cell on the habitats' single leaf.
  const qint64 head = at(std::uint32_t(root)) + (root == 1 ? 100 : 0);
  if (uchar(b[head]) != 0x0D) throw std::runtime_error("the habitats are not one leaf");
  QByteArray cell;
  std::int64_t payload = 0;
  for (std::uint32_t i = 0; i < u16(b, head + 3) && cell.isEmpty(); ++i) {
    const qint64 start = at(std::uint32_t(root)) + u16(b, head + 8 + 2 * i);
    int n1 = 0, n2 = 0;
    payload = varint(b, start, &n1);
    if (varint(b, start + n1, &n2) != 100000) continue;
    const qint64 most = usable - 35, least = (usable - 12) * 32 / 255 - 23;
    qint64 local = least + (payload - least) % (usable - 4);
    if (local > most) local = least;
    if (local != least) throw std::runtime_error("the long habitat's local part is not the least one");
    // The payload size and the local part, without the row id; the chain's first page last.
    cell = b.mid(start, n1) + b.mid(start + n1 + n2, local + 4);
  }
  if (cell.isEmpty()) throw std::runtime_error("no long habitat");
  std::int64_t rowid = 200000;
  int cells = 0;
  for (std::uint32_t page : targets) {
    QByteArray leaf(pageSize, '\0');
    leaf[0] = char(0x0D);
    qint64 content = usable;
    int n = 0;
    // Row ids of three bytes, as many cells as the page takes.
    while (content - (cell.size() + 3) >= 8 + 2 * (n + 1)) {
      int sizeLength = 0;
      varint(cell, 0, &sizeLength);
      const QByteArray bytes = cell.left(sizeLength) + varint3(rowid) + cell.mid(sizeLength);
      content -= bytes.size();
      leaf.replace(content, bytes.size(), bytes);
      put16(leaf, 8 + 2 * n, content);
      ++n;
      ++rowid;
    }
    put16(leaf, 3, n);
    put16(leaf, 5, content);
    b.replace(at(page), pageSize, leaf);
    cells += n;
  }
  c->crafted = b;
  c->what = QStringLiteral("%1 trips, %2 cells on %3 pages sharing a chain of %4 bytes")
                .arg(trips)
                .arg(cells)
                .arg(pages)
                .arg(payload);
  std::fprintf(stderr, "%s: %lld bytes\n", qPrintable(c->what), static_cast<long long>(b.size()));
  return c;
}

void BM_RepairOfCellsSharingAChain(benchmark::State &state) {
  repairCraftedOnce<sharedChain>(state);
}

// A trip with a note of 2 MB, then `duplicates` entries in the list of tables named as the
// trips, each with a root of its own: an interior page past the file's end whose one cell and
// right child both lead to the leaf of that trip, each under another divider key below the
// leaf's row ids. Every entry reaches that one leaf under a range of its own, which none of its
// rows lies in: no entry's tree is the trips', and each is weighed in its turn.
std::unique_ptr<Crafted> duplicateEntriesOntoALongNote(int trips, int duplicates) {
  auto c = std::make_unique<Crafted>();
  constexpr int kNote = 2 * 1024 * 1024;
  c->sound = soundDiary(QDir(c->dir.path()).filePath(QStringLiteral("sound")), trips, [&](sqlite3 *db) {
    exec(db, QByteArray("UPDATE Fogas SET EGYEBALT = printf('%.") + QByteArray::number(kNote) +
                 "c', 'm') WHERE rowid = (SELECT rowid FROM Fogas ORDER BY rowid LIMIT 1 OFFSET " +
                 QByteArray::number(trips / 2) + ")");
  });
  const QString work = QDir(c->dir.path()).filePath(QStringLiteral("work.db"));
  QFile::copy(c->sound, work);
  std::int64_t noteRow = 0;
  qint64 root = 0, pageSize = 0, pagesBefore = 0;
  {
    storage::SqliteHandle db = openFile(work, SQLITE_OPEN_READWRITE);
    sqlite3 *raw = db.get();
    noteRow = scalar(raw, "SELECT rowid FROM Fogas WHERE length(EGYEBALT) > 1000000");
    root = scalar(raw, "SELECT rootpage FROM sqlite_schema WHERE name = 'Fogas'");
    pageSize = scalar(raw, "PRAGMA page_size");
    insertEntries(
        raw, duplicates, [](int) { return QByteArray("Fogas"); }, [](int i) { return qint64(10000000 + i); });
    // The roots are the pages appended past the end: numbers no longer than the ones they
    // replace, so the list of tables keeps its pages.
    pagesBefore = scalar(raw, "PRAGMA page_count");
    exec(raw, "BEGIN");
    exec(raw, "UPDATE sqlite_schema SET rootpage = rootpage - 10000000 + " +
                  QByteArray::number(pagesBefore + 1) + " WHERE rootpage >= 10000000");
    exec(raw, "COMMIT");
    if (scalar(raw, "PRAGMA page_count") != pagesBefore) throw std::runtime_error("the list of tables grew");
  }
  QByteArray b = readAll(work);
  const qint64 usable = pageSize - uchar(b[20]);
  const auto at = [&](qint64 page) { return (page - 1) * pageSize; };
  // The leaf that holds the long note, by the divider keys from the root down.
  qint64 leaf = root;
  while (uchar(b[at(leaf) + (leaf == 1 ? 100 : 0)]) == 0x05) {
    const qint64 head = at(leaf) + (leaf == 1 ? 100 : 0);
    qint64 child = u32(b, head + 8);
    for (std::uint32_t i = 0; i < u16(b, head + 3); ++i) {
      const qint64 cell = at(leaf) + u16(b, head + 12 + 2 * i);
      int n = 0;
      if (varint(b, cell + 4, &n) >= noteRow) {
        child = u32(b, cell);
        break;
      }
    }
    leaf = child;
  }
  if (uchar(b[at(leaf)]) != 0x0D) throw std::runtime_error("no leaf holds the long note");
  for (int i = 0; i < duplicates; ++i) {
    QByteArray page(pageSize, '\0');
    QByteArray cell(4, '\0');
    for (int k = 0; k < 4; ++k) cell[k] = char(leaf >> (24 - 8 * k));
    cell += varint3(1 + i);  // the divider key
    const qint64 content = usable - cell.size();
    page.replace(content, cell.size(), cell);
    page[0] = char(0x05);
    put16(page, 3, 1);
    put16(page, 5, content);
    page.replace(8, 4, cell.left(4));  // the right child: the same leaf
    put16(page, 12, content);
    b += page;
  }
  c->crafted = b;
  c->what = QStringLiteral("%1 trips, %2 duplicate entries reaching one leaf with a note of %3 bytes")
                .arg(trips)
                .arg(duplicates)
                .arg(kNote);
  std::fprintf(stderr, "%s: %lld bytes\n", qPrintable(c->what), static_cast<long long>(b.size()));
  return c;
}

void BM_RepairOfDuplicateEntriesOntoALongNote(benchmark::State &state) {
  repairCraftedOnce<duplicateEntriesOntoALongNote>(state);
}

}  // namespace

BENCHMARK(BM_RepairAgainstFullRead)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
// Sizes at which today's repair of a crafted file still ends within a minute.
BENCHMARK(BM_RepairOfDuplicateEntries)
    ->Args({6000, 500})
    ->Args({6000, 2000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RepairOfCellsSharingAChain)
    ->Args({6000, 50})
    ->Args({6000, 200})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_RepairOfDuplicateEntriesOntoALongNote)
    ->Args({6000, 800})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  diaries();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
