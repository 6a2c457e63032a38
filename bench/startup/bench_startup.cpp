// Start-up time: from starting the process to the main window shown with the 40 tables
// open, on the database of a heavy user, against a bare Qt window started the same way.
// Each iteration starts a fresh process; the programs print the moment they are shown.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "datastore/database_files.h"
#include "moon.h"
#include "shown.h"

extern char **environ;

namespace {

constexpr int kTrips = 10000;

// ---- the heavy diary ---------------------------------------------------------------------

struct Finalize {
  void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

Statement prepare(sqlite3 *db, const char *sql) {
  sqlite3_stmt *s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  return Statement(s);
}

void bind(sqlite3_stmt *s, int i, const QString &v) {
  const QByteArray b = v.toUtf8();
  sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void step(sqlite3_stmt *s) {
  sqlite3_step(s);
  sqlite3_reset(s);
}

void fillMasterData(sqlite3 *db) {
  Statement fish =
      prepare(db, "INSERT INTO T_Hal (NEV, LNEV, SULY, HOSSZ, VEDETT, NEMES) VALUES (?1, ?2, ?3, ?4, 0, ?5)");
  for (int i = 0; i < 80; ++i) {
    bind(fish.get(), 1, QStringLiteral("Hal %1").arg(i, 3, 10, QChar(u'0')));
    bind(fish.get(), 2, QStringLiteral("Piscis %1").arg(i));
    sqlite3_bind_double(fish.get(), 3, 1.5 + i % 20);
    sqlite3_bind_double(fish.get(), 4, 30.0 + i);
    sqlite3_bind_int(fish.get(), 5, i % 2);
    step(fish.get());
  }
  Statement place = prepare(db, "INSERT INTO T_Horgaszhely (NEV, VIZT, TELEP) VALUES (?1, ?2, ?3)");
  for (int i = 0; i < 300; ++i) {
    bind(place.get(), 1, QStringLiteral("Horgászhely %1").arg(i, 3, 10, QChar(u'0')));
    bind(place.get(), 2, QStringLiteral("Víz %1").arg(i % 40));
    bind(place.get(), 3, QStringLiteral("Település %1").arg(i % 90));
    step(place.get());
  }
  for (const char *table : {"T_Hmodszer", "T_Felsz", "T_Eanyag", "T_Csali", "T_Elohely"}) {
    Statement s = prepare(db, (std::string("INSERT INTO ") + table + " (NEV) VALUES (?1)").c_str());
    for (int i = 0; i < 120; ++i) {
      bind(s.get(), 1, QStringLiteral("%1 %2").arg(QString::fromLatin1(table)).arg(i, 3, 10, QChar(u'0')));
      step(s.get());
    }
  }
}

void fillTrips(sqlite3 *db) {
  std::mt19937 rng(11);
  Statement trip =
      prepare(db,
              "INSERT INTO Fogas (DATTOLIG, DAT, TOL, IG, HHELY, IDOJAR, VIZHOM, HOLDF, SZELERO, LEGNY, "
              "ELL, SZTMP) VALUES (?1, ?2, ?3, ?4, ?5, 'Napos', ?6, '50% - Növekvő', 2, 1013, 0, '')");
  Statement method = prepare(db, "INSERT INTO Fogas_hmodsz (DATTOLIG, HMODSZER) VALUES (?1, ?2)");
  Statement tackle = prepare(db, "INSERT INTO Fogas_felsz (DATTOLIG, FELSZ) VALUES (?1, ?2)");
  Statement groundbait = prepare(
      db, "INSERT INTO Fogas_eanyag (DATTOLIG, EANYAG, MENNY, MEGYS) VALUES (?1, 'Pontyozó', 1.5, 'kg')");
  Statement bait = prepare(db, "INSERT INTO Fogas_csali (DATTOLIG, CSALI) VALUES (?1, ?2)");
  Statement fish = prepare(db,
                           "INSERT INTO Fogas_halak (DATTOLIG, HAL, DARAB, SULY, HOSSZ, FOTO, PRFOTO) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, '', '')");
  Statement totals = prepare(db,
                             "INSERT INTO Fogas_halak_ossz (DATTOLIG, HSZ, HS, NHSZ, NHS, EHSZ, EHS) "
                             "VALUES (?1, ?2, ?3, ?2, ?3, 0, 0)");
  for (int i = 0; i < kTrips; ++i) {
    const QString date = QDate(1990, 1, 1).addDays(i).toString(QStringLiteral("yyyy.MM.dd"));
    const QString from = QStringLiteral("%1:00").arg(5 + i % 4, 2, 10, QChar(u'0'));
    const QString to = QStringLiteral("%1:30").arg(10 + i % 8, 2, 10, QChar(u'0'));
    const QString key = date + QStringLiteral(" - ") + from + QStringLiteral(" - ") + to;
    bind(trip.get(), 1, key);
    bind(trip.get(), 2, date);
    bind(trip.get(), 3, from);
    bind(trip.get(), 4, to);
    bind(trip.get(), 5, QStringLiteral("Horgászhely %1").arg(rng() % 300, 3, 10, QChar(u'0')));
    sqlite3_bind_int(trip.get(), 6, int(rng() % 25));
    step(trip.get());
    for (int k = 0; k < 2; ++k) {
      for (sqlite3_stmt *s : {method.get(), tackle.get(), bait.get()}) {
        bind(s, 1, key);
        bind(s, 2, QStringLiteral("Tétel %1").arg(rng() % 120));
        step(s);
      }
    }
    bind(groundbait.get(), 1, key);
    step(groundbait.get());
    int pieces = 0;
    double weight = 0;
    for (int k = 0; k < 3; ++k) {
      const int n = 1 + int(rng() % 4);
      const double w = 0.3 + double(rng() % 60) / 10.0;
      pieces += n;
      weight += w;
      bind(fish.get(), 1, key);
      bind(fish.get(), 2, QStringLiteral("Hal %1").arg(rng() % 80, 3, 10, QChar(u'0')));
      sqlite3_bind_int(fish.get(), 3, n);
      sqlite3_bind_double(fish.get(), 4, w);
      sqlite3_bind_int(fish.get(), 5, 20 + int(rng() % 80));
      step(fish.get());
    }
    bind(totals.get(), 1, key);
    sqlite3_bind_int(totals.get(), 2, pieces);
    sqlite3_bind_double(totals.get(), 3, weight);
    step(totals.get());
  }
}

// The program folder of a heavy user, made once per run.
class Diary {
 public:
  static const QString &folder() {
    static Diary diary;
    return diary.folder_;
  }

 private:
  Diary() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    folder_ = dir_.path();
    const auto days = mkdb::computeMoonDays(mkdb::firstMoonDay(), mkdb::lastMoonDay());
    datastore::CreateOptions options;
    options.fill = [&days](sqlite3 *db) {
      mkdb::fillMoonTables(db, days);
      fillMasterData(db);
      fillTrips(db);
    };
    datastore::createDatabaseFiles(folder_, options);
  }
  QTemporaryDir dir_;
  QString folder_;
};

// ---- starting a program ---------------------------------------------------------------------

// Starts the program in the diary's folder and returns the seconds from the start to the
// moment it reports its window shown.
double secondsToShown(const char *program) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addchdir_np(&actions, QFile::encodeName(Diary::folder()).constData());
  char *argv[] = {const_cast<char *>(program), nullptr};
  const long long started = startup::monotonicNanoseconds();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    throw std::runtime_error(std::string("cannot start ") + program);
  }
  std::string text;
  char buf[64];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
    throw std::runtime_error(std::string(program) + " did not report its window");
  return double(std::stoll(text) - started) / 1e9;
}

double g_bareSeconds = 0;

void run(benchmark::State &state, const char *program, double *mean) {
  Diary::folder();
  double total = 0;
  for (auto _ : state) {
    const double s = secondsToShown(program);
    total += s;
    state.SetIterationTime(s);
  }
  *mean = total / double(state.iterations());
  state.counters["ms"] = *mean * 1e3;
}

void BM_BareQtWindow(benchmark::State &state) {
  run(state, BARE_WINDOW, &g_bareSeconds);
}

void BM_KavrikStartup(benchmark::State &state) {
  double mean = 0;
  run(state, STARTUP_PROBE, &mean);
  state.counters["ratio"] = g_bareSeconds > 0 ? mean / g_bareSeconds : 0;
  state.counters["goal"] = 1.5;
}

// The baseline runs first so that the ratio is measured in the same run.
BENCHMARK(BM_BareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_KavrikStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char **argv) {
  // The programs need no display of their own unless one is given.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
