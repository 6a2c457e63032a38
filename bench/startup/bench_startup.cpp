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
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "datastore/database_files.h"
#include "heavy_diary.h"
#include "platform/storage/file_header.h"
#include "shown.h"

extern char **environ;

namespace {

// ---- starting a program ---------------------------------------------------------------------

// Starts the program in the diary's folder and returns the seconds from the start to the
// moment it reports its window shown.
double secondsToShown(const char *program, const char *arg1 = nullptr, const char *arg2 = nullptr) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addchdir_np(&actions, QFile::encodeName(bench::heavyDiaryFolder()).constData());
  char *argv[] = {const_cast<char *>(program), const_cast<char *>(arg1), const_cast<char *>(arg2), nullptr};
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

void run(benchmark::State &state, const char *program, double *mean, const char *arg1 = nullptr,
         const char *arg2 = nullptr) {
  bench::heavyDiaryFolder();
  double total = 0;
  for (auto _ : state) {
    const double s = secondsToShown(program, arg1, arg2);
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

// With a hundred more copies of the largest catch window created at start.
void BM_KavrikStartupHundredMoreWindows(benchmark::State &state) {
  double mean = 0;
  run(state, STARTUP_PROBE, &mean, "--copies", "100");
  state.counters["ratio"] = g_bareSeconds > 0 ? mean / g_bareSeconds : 0;
  state.counters["goal"] = 1.5;
}

// The baseline runs first so that the ratio is measured in the same run.
BENCHMARK(BM_BareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_KavrikStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_KavrikStartupHundredMoreWindows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The check the first opening of the diary in a run makes of its header's page layout against its pages,
// on the heavy diary as the start finds it (its file in the page cache).
void BM_HeaderLayoutCheckAtStart(benchmark::State &state) {
  const QString path = QDir(bench::heavyDiaryFolder()).filePath(datastore::mainDatabaseFile());
  state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
  for (auto _ : state)
    if (storage::headerLayoutContradicted(path))
      state.SkipWithError("the heavy diary's header is contradicted");
}
BENCHMARK(BM_HeaderLayoutCheckAtStart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  // The programs need no display of their own unless one is given.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
