// The table layer against raw SQLite on the database of a heavy user: 10,000 trips with
// five detail rows each and the full moon table, and on a diary of 1,000,000 trips for the
// cursor at scale. Every benchmark times our operation and its raw equivalent in the same
// iterations and reports the ratio next to its goal.
#include "datastore/data_module.h"
#include "datastore/database_files.h"
#include "heavy_diary.h"
#include "moon.h"
#include "paired_timing.h"

#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/storage/collation.h"
#include "platform/storage/database.h"
#include "platform/storage/sqlite_handle.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>

namespace {

constexpr int kTrips = bench::kHeavyTrips;
// Rows each side writes per iteration in BM_AppendDetailRows, so one timed iteration adds 2,000
// detail rows, 1,000 through our table and 1,000 raw.
constexpr int kAppendRows = 1000;
using bench::Clock;
using bench::report;
using bench::seconds;

// ---- raw SQLite helpers ----------------------------------------------------------------------

struct Finalize {
  // Lets a Statement finalize its prepared statement when it goes out of scope, including when an
  // exception leaves the scope.
  void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// Compiles the SQL as UTF-8; a length of -1 tells SQLite to read up to the terminating NUL. On
// failure it throws with the connection's message, so a caller never gets an empty Statement.
Statement prepare(sqlite3 *db, const QString &sql) {
  sqlite3_stmt *s = nullptr;
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
  return Statement(s);
}

// sqlite3_exec runs every statement in the text in turn, which is what lets the put-back text in
// BM_DeleteMiddle insert and then delete in one call.
void exec(sqlite3 *db, const char *sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, because b is destroyed when this function
// returns and the statement must not keep pointing into it.
void bindText(sqlite3_stmt *s, int i, const QString &v) {
  const QByteArray b = v.toUtf8();
  sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// SQLite's built-in order (BINARY): a byte comparison.
int builtinOrder(void *, int na, const void *a, int nb, const void *b) {
  // Compares the common prefix byte by byte; if it is equal, the shorter text sorts first. For
  // example "2001.01" against "2001.01.05" has an equal 7-byte prefix and gives 7 - 10 = -3.
  const int c = std::memcmp(a, b, std::size_t(std::min(na, nb)));
  return c != 0 ? c : na - nb;
}

// The raw connection compares in "HU" as ours does, or at the cost of SQLite's built-in
// order: the keys the benchmarks search and filter on are dates and times of fixed width,
// whose Hungarian order is their byte order, so both find the same rows.
enum class RawOrder { Hungarian, Builtin };

// Opens read-write without create and attaches the diary under the schema name "naplo", the same
// layout OurDiary opens, so both sides address the same tables.
storage::SqliteHandle openRaw(const QString &folder, RawOrder order = RawOrder::Hungarian) {
  sqlite3 *db = nullptr;
  sqlite3_open_v2(QFile::encodeName(QDir(folder).filePath("Tarkolin.db")).constData(), &db,
                  SQLITE_OPEN_READWRITE, nullptr);
  storage::SqliteHandle handle(db);
  // Either way a collation named "HU" is registered before anything is prepared. A statement that
  // names a collation which does not exist fails to compile.
  if (order == RawOrder::Builtin)
    sqlite3_create_collation(db, "HU", SQLITE_UTF8, nullptr, &builtinOrder);
  else
    storage::registerHungarianCollation(db);
  const QString attach =
      QStringLiteral("ATTACH DATABASE '%1' AS naplo").arg(QDir(folder).filePath("M_naplo.db"));
  exec(db, attach.toUtf8().constData());
  return handle;
}

// The diary opened through our table layer, one table component on it.
class OurDiary {
 public:
  // Opens the main file with M_naplo.db attached as "naplo", mirroring openRaw.
  explicit OurDiary(const QString &folder) { db_.open(folder, "Tarkolin.db", {{"naplo", "M_naplo.db"}}); }
  storage::Database &database() { return db_; }
  // Each call replaces the table made before, destroying it, so a reference returned earlier must
  // not be used after a second call. Every benchmark here calls this once. The index is set before
  // open() so the table opens in that order.
  storage::Table &table(const QString &name, const QString &index) {
    table_ = std::make_unique<storage::Table>(&db_, name);
    table_->setIndexName(index);
    table_->open();
    return *table_;
  }

 private:
  storage::Database db_;
  std::unique_ptr<storage::Table> table_;
};

// ---- benchmarks ----------------------------------------------------------------------------------

RawOrder rawOrder(const benchmark::State &state, int arg) {
  // A nonzero argument selects the byte order; zero selects the Hungarian comparison.
  return state.range(arg) != 0 ? RawOrder::Builtin : RawOrder::Hungarian;
}

// state.range(0): 1 re-reads the table before each walk (a walk after opening, a new
// filter or a refresh), 0 walks the rows read before again. state.range(1): 1 the raw
// walk in SQLite's built-in order, 0 in "HU".
void BM_WalkFogas(benchmark::State &state) {
  const bool reread = state.range(0) != 0;
  const QString folder = bench::heavyDiaryFolder();
  OurDiary diary(folder);
  storage::Table &trips = diary.table("Fogas", "DATTOLIG");
  storage::SqliteHandle raw = openRaw(folder, rawOrder(state, 1));
  // Column 0 is rowid, so column n is the table's n-th column. The walk reads 1 as the key and 8
  // as the temperature, and the checksum at the end holds only if those are DATTOLIG and VIZHOM.
  Statement walk = prepare(raw.get(), "SELECT rowid, * FROM Fogas ORDER BY DATTOLIG");
  double ours = 0, baseline = 0;
  qint64 sumOurs = 0, sumRaw = 0;
  // Both walks run in the same iteration, one right after the other, so load changes on the
  // machine reach ours and the baseline alike.
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (reread) trips.refresh();
    // The field handles are fetched once per walk, outside the row loop, so the timed loop pays
    // only for moving and reading.
    storage::Field key = trips.fieldByName("DATTOLIG"), temp = trips.fieldByName("VIZHOM");
    // Each row adds its key length plus its temperature. A key such as "2000.01.01 - 05:00 -
    // 11:00" has 26 characters, and with VIZHOM 12 the row adds 38. The raw walk adds the same, so
    // equal sums show that both walks read the same rows.
    for (trips.first(); !trips.eof(); trips.next()) sumOurs += key.asString().size() + temp.asInteger();
    auto t1 = Clock::now();
    while (sqlite3_step(walk.get()) == SQLITE_ROW)
      sumRaw += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(walk.get(), 1))).size() +
                sqlite3_column_int64(walk.get(), 8);
    // Rewinds the statement so the next iteration walks again from the first row.
    sqlite3_reset(walk.get());
    auto t2 = Clock::now();
    ours += seconds(t0, t1);
    baseline += seconds(t1, t2);
  }
  // Checked once after all iterations, on totals summed over every walk.
  if (sumOurs != sumRaw) state.SkipWithError("the walks read different rows");
  report(state, ours, baseline, 1.5);
}

void BM_ActivateAllTables(benchmark::State &state) {
  const QString folder = bench::heavyDiaryFolder();
  const QString previous = QDir::currentPath();
  // The module is constructed while the diary folder is the current directory. The previous
  // directory is restored right after, so later benchmarks run from where they started.
  QDir::setCurrent(folder);
  TDataModule2 module;
  QDir::setCurrent(previous);
  double ours = 0, baseline = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    // Each iteration reopens and closes every table of the module, so opening and closing are
    // timed together.
    module.ReopenAllTables();
    module.CloseAllTables();
    auto t1 = Clock::now();
    {
      // The same: open, read the first record of each table in its default order
      // (the details of the first trip, fish and recipe), close.
      storage::SqliteHandle raw = openRaw(folder);
      for (const datastore::TableDef &def : datastore::tableSchema()) {
        QString sql = QStringLiteral("SELECT rowid, * FROM %1").arg(def.name);
        // A table with a master is limited to the rows whose first index field equals the smallest
        // master key. For a detail table keyed on DATTOLIG under Fogas, the statement becomes
        // "SELECT rowid, * FROM <detail> WHERE DATTOLIG = (SELECT DATTOLIG FROM Fogas ORDER BY
        // DATTOLIG LIMIT 1) ORDER BY DATTOLIG LIMIT 1". This relies on every table with a master
        // having at least one index.
        if (!def.master.source.isEmpty())
          sql += QStringLiteral(" WHERE %1 = (SELECT %2 FROM %3 ORDER BY %2 LIMIT 1)")
                     .arg(def.indexes.first().fields.first(), def.master.fields,
                          module.dataSourceByName(def.master.source)->table()->tableName());
        if (!def.indexes.isEmpty())
          sql += QStringLiteral(" ORDER BY %1").arg(def.indexes.first().fields.first());
        Statement s = prepare(raw.get(), sql + QStringLiteral(" LIMIT 1"));
        // An empty table gives no row and adds nothing; DoNotOptimize keeps the read of the first
        // row from being dropped.
        if (sqlite3_step(s.get()) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int64(s.get(), 0));
      }
    }
    auto t2 = Clock::now();
    ours += seconds(t0, t1);
    baseline += seconds(t1, t2);
  }
  report(state, ours, baseline, 2.0);
}

std::vector<QString> randomDays(int n) {
  // The fixed seed gives the same 1,000 days on every run and to both sides.
  std::mt19937 rng(11);
  std::vector<QString> keys;
  const int span = int(mkdb::firstMoonDay().daysTo(mkdb::lastMoonDay()));
  for (int i = 0; i < n; ++i)
    keys.push_back(mkdb::firstMoonDay().addDays(rng() % span).toString("yyyy.MM.dd"));
  return keys;
}

// state.range(0): 1 the raw search in SQLite's built-in order, 0 in "HU".
void BM_FindKeyMoonDay(benchmark::State &state) {
  const QString folder = bench::heavyDiaryFolder();
  OurDiary diary(folder);
  storage::Table &moon = diary.table("T_Holdf", "DAT");
  storage::SqliteHandle raw = openRaw(folder, rawOrder(state, 0));
  // Column 2 is the table's second column; the sums agree only if that column is PHASE, the field
  // our side adds.
  Statement lookup = prepare(raw.get(), "SELECT rowid, * FROM T_Holdf WHERE DAT = ?1 ORDER BY DAT LIMIT 1");
  const std::vector<QString> keys = randomDays(1000);
  double ours = 0, baseline = 0;
  qint64 sumOurs = 0, sumRaw = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    // A day that is not found adds nothing on either side, so misses cannot make the sums differ.
    for (const QString &k : keys)
      if (moon.findKey(k)) sumOurs += moon.fieldByName("PHASE").asInteger();
    auto t1 = Clock::now();
    for (const QString &k : keys) {
      // Rebinding overwrites the previous key; the reset at the end of the loop rewinds the
      // statement but keeps its bindings.
      bindText(lookup.get(), 1, k);
      if (sqlite3_step(lookup.get()) == SQLITE_ROW) sumRaw += sqlite3_column_int64(lookup.get(), 2);
      sqlite3_reset(lookup.get());
    }
    auto t2 = Clock::now();
    ours += seconds(t0, t1);
    baseline += seconds(t1, t2);
  }
  if (sumOurs != sumRaw) state.SkipWithError("the searches found different rows");
  report(state, ours, baseline, 3.0);
}

// state.range(0): 1 the raw count in SQLite's built-in order, 0 in "HU".
void BM_FilteredCount(benchmark::State &state) {
  const QString folder = bench::heavyDiaryFolder();
  OurDiary diary(folder);
  storage::Table &trips = diary.table("Fogas", "DATTOLIG");
  // Filtering is switched on once, so that each setFilter below takes effect on the count.
  trips.setFiltered(true);
  storage::SqliteHandle raw = openRaw(folder, rawOrder(state, 0));
  // Two different ranges in turn, so that nothing can be served from the last count.
  const QString ranges[2][2] = {{"2000.01.01", "2010.12.31"}, {"2001.01.01", "2011.12.31"}};
  double ours = 0, baseline = 0;
  qint64 sumOurs = 0, sumRaw = 0;
  int turn = 0;
  for (auto _ : state) {
    // turn++ % 2 goes 0, 1, 0, 1, …, so consecutive iterations never use the same range.
    const QString *r = ranges[turn++ % 2];
    auto t0 = Clock::now();
    // The filter is given in the table layer's own syntax with "And". The raw side binds the same
    // bounds and the same 5 as parameters.
    trips.setFilter(QStringLiteral("DAT >= '%1' And DAT <= '%2' And VIZHOM > 5").arg(r[0], r[1]));
    sumOurs += trips.recordCount();
    auto t1 = Clock::now();
    {
      // The statement is prepared inside the timed block on every iteration, so the raw side also
      // pays for compiling its query each time.
      Statement count =
          prepare(raw.get(), "SELECT COUNT(*) FROM Fogas WHERE DAT >= ?1 AND DAT <= ?2 AND VIZHOM > ?3");
      bindText(count.get(), 1, r[0]);
      bindText(count.get(), 2, r[1]);
      sqlite3_bind_int(count.get(), 3, 5);
      if (sqlite3_step(count.get()) == SQLITE_ROW) sumRaw += sqlite3_column_int64(count.get(), 0);
    }
    auto t2 = Clock::now();
    ours += seconds(t0, t1);
    baseline += seconds(t1, t2);
  }
  if (sumOurs != sumRaw) state.SkipWithError("the counts differ");
  report(state, ours, baseline, 1.5);
}

void BM_AppendDetailRows(benchmark::State &state) {
  const QString folder = bench::heavyDiaryFolder();
  OurDiary diary(folder);
  // Appends go to the fish detail table opened in DATTOLIG order.
  storage::Table &fish = diary.table("Fogas_halak", "DATTOLIG");
  storage::SqliteHandle raw = openRaw(folder);
  Statement insert =
      prepare(raw.get(), "INSERT INTO Fogas_halak (DATTOLIG, HAL, DARAB, SULY) VALUES (?1, ?2, ?3, ?4)");
  // Every appended row gets this one key, so the rows both sides add can be removed by it in a
  // single delete.
  const QString key = QStringLiteral("2030.06.01 - 05:00 - 11:00");
  double ours = 0, baseline = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    {
      // All 1,000 appends are posted inside one transaction committed at the end, matching the raw
      // BEGIN/COMMIT around its inserts.
      storage::Transaction tx(diary.database());
      storage::Field dattolig = fish.fieldByName("DATTOLIG"), hal = fish.fieldByName("HAL"),
                     darab = fish.fieldByName("DARAB"), suly = fish.fieldByName("SULY");
      for (int i = 0; i < kAppendRows; ++i) {
        fish.append();
        dattolig.setAsString(key);
        hal.setAsString(QStringLiteral("Ponty"));
        // DARAB cycles through 1, 2, 3 and SULY through 1.25 to 7.25, with the same values on both
        // sides.
        darab.setAsInteger(1 + i % 3);
        suly.setAsFloat(1.25 + i % 7);
        fish.post();
      }
      tx.commit();
    }
    auto t1 = Clock::now();
    exec(raw.get(), "BEGIN");
    for (int i = 0; i < kAppendRows; ++i) {
      bindText(insert.get(), 1, key);
      bindText(insert.get(), 2, QStringLiteral("Ponty"));
      sqlite3_bind_int(insert.get(), 3, 1 + i % 3);
      sqlite3_bind_double(insert.get(), 4, 1.25 + i % 7);
      sqlite3_step(insert.get());
      sqlite3_reset(insert.get());
    }
    exec(raw.get(), "COMMIT");
    auto t2 = Clock::now();
    ours += seconds(t0, t1);
    baseline += seconds(t1, t2);

    // Cleanup runs with the timer paused. It deletes both sides' rows through the raw connection,
    // then refreshes our table so it does not keep rows that are gone, leaving the file the same
    // size at the start of every iteration.
    state.PauseTiming();
    // This literal must stay equal to the key set at the start of the benchmark, or the appended
    // rows accumulate from one iteration to the next.
    exec(raw.get(), "DELETE FROM Fogas_halak WHERE DATTOLIG = '2030.06.01 - 05:00 - 11:00'");
    fish.refresh();
    state.ResumeTiming();
  }
  report(state, ours, baseline, 2.0);
}

// ---- the cursor at scale ------------------------------------------------------------------

constexpr int kMillion = 1000000;

// A diary of 1,000,000 trips (the trip table only), made once per process.
const QString &millionFolder() {
  // The temporary directory lives until the process ends and is removed with its files then. The
  // function-local static lambda runs only on the first call, so the million rows are inserted
  // once per process.
  static QTemporaryDir dir;
  static const QString folder = [] {
    const auto t0 = Clock::now();
    datastore::CreateOptions options;
    // The fill callback, handed to createDatabaseFiles, inserts the trips.
    options.fill = [](sqlite3 *db) {
      Statement trip = prepare(db,
                               "INSERT INTO Fogas (DATTOLIG, DAT, TOL, IG, HHELY, VIZHOM, ELL) "
                               "VALUES (?1, ?2, ?3, ?4, 'Tisza-tó', ?5, 0)");
      for (int i = 0; i < kMillion; ++i) {
        const QString key = bench::heavyTripKey(i);
        bindText(trip.get(), 1, key);
        // DAT, TOL and IG are cut from the key. For "2030.06.01 - 05:00 - 11:00", left(10) gives
        // "2030.06.01", mid(13, 5) gives "05:00" and mid(21, 5) gives "11:00".
        bindText(trip.get(), 2, key.left(10));
        bindText(trip.get(), 3, key.mid(13, 5));
        bindText(trip.get(), 4, key.mid(21, 5));
        // VIZHOM runs through 0 to 24, so it stays an integer field that BM_RecNoAfterPost and
        // BM_PostWithGrid can rewrite with its own value.
        sqlite3_bind_int(trip.get(), 5, i % 25);
        if (sqlite3_step(trip.get()) != SQLITE_DONE) throw std::runtime_error("insert failed");
        sqlite3_reset(trip.get());
      }
    };
    datastore::createDatabaseFiles(dir.path(), options);
    std::fprintf(stderr, "million-trip diary ready in %.1f s\n", seconds(t0, Clock::now()));
    return dir.path();
  }();
  return folder;
}

// state.range(0): 0 the million trips by DATTOLIG, 1 the shipped moon table by DAT.
struct ScaleCase {
  // The diary folder the case opens, on both sides.
  QString folder;
  QString table;
  QString key;    // the index and its one field
  QString other;  // an integer field outside the index, rewritten with its own value
};

ScaleCase scaleCase(const benchmark::State &state) {
  // Argument 0 builds the million-trip diary the first time any benchmark asks for it; argument 1
  // uses the heavy diary's moon table.
  if (state.range(0) == 0) return {millionFolder(), "Fogas", "DATTOLIG", "VIZHOM"};
  return {bench::heavyDiaryFolder(), "T_Holdf", "DAT", "PHASE"};
}

void nameCase(benchmark::State &state) {
  state.SetLabel(state.range(0) == 0 ? "Fogas 1M" : "T_Holdf");
}

// The raw keyset statements on the same file.
struct RawKeyset {
  // Every statement orders by the pair (key, rowid), which is a total order even where keys
  // repeat. That lets before/after/count find a row's exact neighbour or position through
  // row-value comparisons.
  RawKeyset(const ScaleCase &c) : db(openRaw(c.folder)) {
    const QString t = c.table, k = c.key;
    last = prepare(db.get(),
                   QStringLiteral("SELECT rowid, * FROM %1 ORDER BY %2 DESC, rowid DESC LIMIT 1").arg(t, k));
    // The row just before the bound (key, rowid) pair: everything smaller, sorted descending,
    // first one taken.
    before = prepare(db.get(), QStringLiteral("SELECT rowid, * FROM %1 WHERE (%2, rowid) < (?1, ?2) "
                                              "ORDER BY %2 DESC, rowid DESC LIMIT 1")
                                   .arg(t, k));
    after = prepare(db.get(), QStringLiteral("SELECT rowid, * FROM %1 WHERE (%2, rowid) > (?1, ?2) "
                                             "ORDER BY %2, rowid LIMIT 1")
                                  .arg(t, k));
    // Counts the rows before the bound pair, so the pair's 1-based record number is this count
    // plus 1.
    count =
        prepare(db.get(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (%2, rowid) < (?1, ?2)").arg(t, k));
    // The row at 0-based offset ?1 in (key, rowid) order.
    nth = prepare(db.get(),
                  QStringLiteral("SELECT rowid, %2 FROM %1 ORDER BY %2, rowid LIMIT 1 OFFSET ?1").arg(t, k));
    total = prepare(db.get(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(t));
    remove = prepare(db.get(), QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(t));
    // Must run after last is prepared, because the column names are read from that statement.
    keyColumn = columnOf(c.key);
  }
  // Matches the name case-insensitively against the result columns, where column 0 is rowid. It
  // falls back to 1, the table's first column, when no column matches.
  int columnOf(const QString &name) {
    for (int i = 0; i < sqlite3_column_count(last.get()); ++i)
      if (name.compare(QString::fromUtf8(sqlite3_column_name(last.get(), i)), Qt::CaseInsensitive) == 0)
        return i;
    return 1;
  }
  // The key and row id of the n-th row in key order.
  std::pair<QString, qint64> rowAt(int n) {
    // n is 0-based. An n past the end yields no row, and the pair stays an empty key with rowid 0.
    sqlite3_bind_int(nth.get(), 1, n);
    std::pair<QString, qint64> out;
    if (sqlite3_step(nth.get()) == SQLITE_ROW)
      out = {QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(nth.get(), 1))),
             sqlite3_column_int64(nth.get(), 0)};
    sqlite3_reset(nth.get());
    return out;
  }
  int rows() {
    sqlite3_step(total.get());
    const int n = sqlite3_column_int(total.get(), 0);
    sqlite3_reset(total.get());
    return n;
  }
  // Steps a keyset statement once and reads the key as text.
  QString stepKey(sqlite3_stmt *s) {
    QString out;
    if (sqlite3_step(s) == SQLITE_ROW)
      out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, keyColumn)));
    sqlite3_reset(s);
    return out;
  }
  // ?1 takes the key and ?2 the rowid, the parameter order all the keyset statements share.
  void bindKey(sqlite3_stmt *s, const std::pair<QString, qint64> &at) {
    bindText(s, 1, at.first);
    sqlite3_bind_int64(s, 2, at.second);
  }

  storage::SqliteHandle db;
  Statement last, before, after, count, nth, total, remove;
  int keyColumn = 1;
};

void BM_LastFromFirst(benchmark::State &state) {
  nameCase(state);
  const ScaleCase c = scaleCase(state);
  OurDiary diary(c.folder);
  storage::Table &t = diary.table(c.table, c.key);
  RawKeyset raw(c);
  double ours = 0, baseline = 0;
  bool same = true;
  for (auto _ : state) {
    // Moving to the first row is outside the timed span, so each timed last() starts from the top.
    t.first();
    auto t0 = Clock::now();
    t.last();
    const QString mine = t.fieldByName(c.key).asString();
    auto t1 = Clock::now();
    const QString theirs = raw.stepKey(raw.last.get());
    auto t2 = Clock::now();
    same = same && mine == theirs;
    ours += seconds(t0, t1);
    baseline += seconds(t1, t2);
  }
  if (!same) state.SkipWithError("different last rows");
  report(state, ours, baseline, 3.0);
}

void BM_PriorAfterFindKey(benchmark::State &state) {
  nameCase(state);
  const ScaleCase c = scaleCase(state);
  OurDiary diary(c.folder);
  storage::Table &t = diary.table(c.table, c.key);
  RawKeyset raw(c);
  // On 1,000,000 rows this is offset 999,990, a row with ten rows after it.
  const auto nearEnd = raw.rowAt(raw.rows() - 10);
  double ours = 0, baseline = 0;
  bool same = true;
  for (auto _ : state) {
    // The search is untimed; only the step back and the read of its key are measured.
    t.findKey(nearEnd.first);
    auto t0 = Clock::now();
    t.prior();
    const QString mine = t.fieldByName(c.key).asString();
    auto t1 = Clock::now();
    raw.bindKey(raw.before.get(), nearEnd);
    const QString theirs = raw.stepKey(raw.before.get());
    auto t2 = Clock::now();
    same = same && mine == theirs;
    ours += seconds(t0, t1);
    baseline += seconds(t1, t2);
  }
  if (!same) state.SkipWithError("different previous rows");
  report(state, ours, baseline, 3.0);
}

void BM_RecNoAfterPost(benchmark::State &state) {
  nameCase(state);
  const ScaleCase c = scaleCase(state);
  OurDiary diary(c.folder);
  storage::Table &t = diary.table(c.table, c.key);
  RawKeyset raw(c);
  // On 1,000,000 rows middle is 500,000, and rowAt(500000) is the 500,001st row, which is why a
  // matching record number is middle + 1.
  const int middle = raw.rows() / 2;
  const auto mid = raw.rowAt(middle);
  // The first need reads the positions of the whole set; what is timed is every need after it.
  t.findKey(mid.first);
  const auto first0 = Clock::now();
  // This first record number is timed on its own and reported as a counter, outside the
  // per-iteration figure.
  const int firstNeed = t.recNo();
  state.counters["first_need_ms"] = seconds(first0, Clock::now()) * 1e3;
  double ours = 0, baseline = 0;
  bool same = firstNeed == middle + 1;
  for (auto _ : state) {
    t.findKey(mid.first);
    // Writing the field's own value back changes no data but still makes a post, before the record
    // number is asked for.
    t.edit();
    storage::Field f = t.fieldByName(c.other);
    f.setAsInteger(f.asInteger());
    t.post();
    auto t0 = Clock::now();
    const int mine = t.recNo();
    auto t1 = Clock::now();
    raw.bindKey(raw.count.get(), mid);
    sqlite3_step(raw.count.get());
    // The count of rows before the pair, plus one, gives the 1-based position that recNo()
    // reports.
    const int theirs = sqlite3_column_int(raw.count.get(), 0) + 1;
    sqlite3_reset(raw.count.get());
    auto t2 = Clock::now();
    same = same && mine == theirs && mine == middle + 1;
    ours += seconds(t0, t1);
    baseline += seconds(t1, t2);
  }
  if (!same) state.SkipWithError("different positions");
  report(state, ours, baseline, 0);
  // The goal is absolute: at most 5 ms a record number at 1,000,000 rows.
  bench::reportGoalMs(state, "recno_ms", ours / double(state.iterations()) * 1e3, 5.0);
}

void BM_DeleteMiddle(benchmark::State &state) {
  nameCase(state);
  const ScaleCase c = scaleCase(state);
  OurDiary diary(c.folder);
  storage::Table &t = diary.table(c.table, c.key);
  RawKeyset raw(c);
  // Creates an empty temporary table with the table's columns, since WHERE 0 selects no rows. It
  // holds the two rows each iteration deletes.
  exec(
      raw.db.get(),
      QStringLiteral("CREATE TEMP TABLE keep AS SELECT * FROM %1 WHERE 0").arg(c.table).toUtf8().constData());
  const QString keep =
      QStringLiteral("INSERT INTO temp.keep SELECT * FROM %1 WHERE rowid IN (?1, ?2)").arg(c.table);
  Statement save = prepare(raw.db.get(), keep);
  // Reinserts the saved rows and then empties the keep table, so every iteration starts from the
  // same row count and middle stays valid.
  const QByteArray putBack =
      QStringLiteral("INSERT INTO %1 SELECT * FROM temp.keep; DELETE FROM temp.keep").arg(c.table).toUtf8();
  const int middle = raw.rows() / 2;
  double ours = 0, baseline = 0;
  bool same = true;
  for (auto _ : state) {
    // Two neighbours in the middle: ours deletes the first, the raw statements the second.
    QApplication::processEvents();
    // The three neighbours are looked up again in every iteration, after the previous iteration's
    // put-back.
    const auto a = raw.rowAt(middle), b = raw.rowAt(middle + 1), after = raw.rowAt(middle + 2);
    sqlite3_bind_int64(save.get(), 1, a.second);
    sqlite3_bind_int64(save.get(), 2, b.second);
    sqlite3_step(save.get());
    sqlite3_reset(save.get());
    t.findKey(a.first);
    QApplication::processEvents();  // the user's turn: no read stays open
    auto t0 = Clock::now();
    // After our delete of a, the cursor is expected on b, the next row in key order. The raw side
    // deletes b and looks for the row after it, which should be after.
    t.deleteRecord();
    const QString mine = t.fieldByName(c.key).asString();
    auto t1 = Clock::now();
    // Runs outside both timed spans, between our delete and the raw one.
    QApplication::processEvents();
    auto t2 = Clock::now();
    sqlite3_bind_int64(raw.remove.get(), 1, b.second);
    const int rc = sqlite3_step(raw.remove.get());
    sqlite3_reset(raw.remove.get());
    raw.bindKey(raw.after.get(), b);
    const QString theirs = raw.stepKey(raw.after.get());
    auto t3 = Clock::now();
    same = same && rc == SQLITE_DONE && mine == b.first && theirs == after.first;
    ours += seconds(t0, t1);
    baseline += seconds(t2, t3);
    // The rows go back after both spans are measured, so neither figure includes restoring them.
    exec(raw.db.get(), putBack.constData());
  }
  if (!same) state.SkipWithError("different rows after the delete");
  report(state, ours, baseline, 3.0);
}

// A grid shows the table while a record in the middle is posted; the raw equivalent
// writes the row, counts its position and reads a screenful from it.
void BM_PostWithGrid(benchmark::State &state) {
  nameCase(state);
  const ScaleCase c = scaleCase(state);
  OurDiary diary(c.folder);
  storage::Table &t = diary.table(c.table, c.key);
  RawKeyset raw(c);
  auto *source = new dbctrls::DataSource(QStringLiteral("bench_grid_source"), &t);
  dbctrls::DbGrid grid;
  // The grid's size decides how many rows it paints; the raw side reads 25 rows as its screenful.
  grid.resize(800, 600);
  grid.setDataSource(source);
  grid.show();
  const int middle = raw.rows() / 2;
  const auto mid = raw.rowAt(middle);
  // The table is placed on the middle record before the first event processing, so the grid first
  // paints around it.
  t.findKey(mid.first);
  QApplication::processEvents();
  Statement update =
      prepare(raw.db.get(), QStringLiteral("UPDATE %1 SET %2 = %2 WHERE rowid = ?1").arg(c.table, c.other));
  Statement screen =
      prepare(raw.db.get(), QStringLiteral("SELECT rowid, * FROM %1 WHERE (%2, rowid) >= (?1, ?2) "
                                           "ORDER BY %2, rowid LIMIT 25")
                                .arg(c.table, c.key));
  double ours = 0, baseline = 0;
  qint64 shown = 0;
  bool failed = false;
  for (auto _ : state) {
    auto t0 = Clock::now();
    t.edit();
    storage::Field f = t.fieldByName(c.other);
    f.setAsInteger(f.asInteger());
    t.post();
    // Processing events inside our timed span counts the grid's repaint after the post as part of
    // our cost.
    QApplication::processEvents();
    auto t1 = Clock::now();
    QApplication::processEvents();  // lets go of what the painting read
    auto t1b = Clock::now();
    sqlite3_bind_int64(update.get(), 1, mid.second);
    if (sqlite3_step(update.get()) != SQLITE_DONE) failed = true;
    sqlite3_reset(update.get());
    raw.bindKey(raw.count.get(), mid);
    sqlite3_step(raw.count.get());
    // The count and the byte sizes are summed only to keep the raw reads in use; DoNotOptimize
    // consumes the total after the loop.
    shown += sqlite3_column_int(raw.count.get(), 0);
    sqlite3_reset(raw.count.get());
    raw.bindKey(screen.get(), mid);
    while (sqlite3_step(screen.get()) == SQLITE_ROW) shown += sqlite3_column_bytes(screen.get(), 1);
    sqlite3_reset(screen.get());
    auto t2 = Clock::now();
    ours += seconds(t0, t1);
    baseline += seconds(t1b, t2);
  }
  benchmark::DoNotOptimize(shown);
  if (failed) state.SkipWithError("the raw update failed");
  // The grid row is 0-based and recNo() is 1-based, so on the posted record they read middle and
  // middle + 1.
  if (grid.currentIndex().row() != middle || t.recNo() != middle + 1) {
    std::fprintf(stderr, "grid row %d, record %d, middle %d\n", grid.currentIndex().row(), t.recNo(), middle);
    state.SkipWithError("the grid is not on the posted record");
  }
  report(state, ours, baseline, 3.0);
}

}  // namespace

// The arguments are {reread, built-in order}, giving all four combinations of re-reading or not
// and of either raw order.
BENCHMARK(BM_WalkFogas)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ActivateAllTables)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindKeyMoonDay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilteredCount)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AppendDetailRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LastFromFirst)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PriorAfterFindKey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecNoAfterPost)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeleteMiddle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PostWithGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv) {
  // The grid case shows a window; no screen is needed for it.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication is made first because the grid case creates widgets. Qt also removes the
  // arguments it recognises from argv before the benchmark library parses the rest.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Called once before any benchmark, so whatever the first call does happens outside all timing.
  bench::heavyDiaryFolder();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
