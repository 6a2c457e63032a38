// The repair of a damaged diary against a full read of the same diary: 50,000 trips with their
// detail rows and the full moon tables, one interior page of the trip table zeroed. Each
// iteration puts the damaged file back, mends it, then reads the intact file whole (its bytes,
// then every field of every row of every table); the ratio of the two is reported.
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

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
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

storage::SqliteHandle openReadOnly(const QString &path) {
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open " + path.toStdString());
  storage::SqliteHandle handle(db);
  storage::registerHungarianCollation(db);
  return handle;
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
  double ours = 0, raw = 0;
  int saved = 0, lost = 0;
  for (auto _ : state) {
    // The damaged file and its copy, as the start leaves them before it calls the repair.
    writeAll(path, d.damaged);
    writeAll(copy, d.damaged);
    const auto t0 = Clock::now();
    try {
      const storage::FileRepair repair = storage::repairDatabaseFile(path, datastore::schemaPlan(datastore::DbFile::Main), copy);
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
    benchmark::DoNotOptimize(readAll(d.intact).size());
    benchmark::DoNotOptimize(readEveryRow(d.intact));
    const auto t2 = Clock::now();
    ours += seconds(t0, t1);
    raw += seconds(t1, t2);
  }
  // "A few times a full read of the file".
  bench::report(state, ours, raw, 5.0);
  state.counters["fogas_saved"] = saved;
  state.counters["fogas_lost"] = lost;
}

}  // namespace

BENCHMARK(BM_RepairAgainstFullRead)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  diaries();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
