// A walk over the trips with next() while every window of the program exists and has been
// shown and hidden once (its data-aware controls built and resting), against the same walk
// with the data module alone, in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include <chrono>

#include "app/create_forms.h"
#include "app/main_window.h"
#include "datastore/data_module.h"
#include "heavy_diary.h"
#include "platform/forms/form_base.h"
#include "platform/forms/messages.h"
#include "platform/storage/table.h"
#include "window_benchmarks.h"

namespace {

using Clock = std::chrono::steady_clock;

double g_aloneSeconds = 0;

// Seconds for one walk over every trip, reading two fields of each.
double walk(storage::Table &trips, qint64 &sum) {
  const auto t0 = Clock::now();
  storage::Field key = trips.fieldByName(QStringLiteral("DATTOLIG"));
  storage::Field temp = trips.fieldByName(QStringLiteral("VIZHOM"));
  for (trips.first(); !trips.eof(); trips.next()) sum += key.asString().size() + temp.asInteger();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_WalkFogasDataModuleAlone(benchmark::State &state) {
  TDataModule2 dm;
  dm.ReopenAllTables();
  double total = 0;
  qint64 sum = 0;
  for (auto _ : state) total += walk(*dm.tbl_F, sum);
  g_aloneSeconds = total / double(state.iterations());
  state.counters["ms"] = g_aloneSeconds * 1e3;
  benchmark::DoNotOptimize(sum);
}

void BM_WalkFogasEveryWindowCreated(benchmark::State &state) {
  app::CreateForms();
  Form1->show();
  // Every window opened once and closed, as after a user's tour of the program.
  forms::ScriptedMessages answers;
  forms::ScopedMessages scoped(answers);
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *form = qobject_cast<forms::TFormBase *>(w)) {
      form->show();
      form->close();
    }
  double total = 0;
  qint64 sum = 0;
  for (auto _ : state) total += walk(*DataModule2->tbl_F, sum);
  const double mean = total / double(state.iterations());
  state.counters["ms"] = mean * 1e3;
  state.counters["ratio"] = g_aloneSeconds > 0 ? mean / g_aloneSeconds : 0;
  state.counters["goal"] = 1.2;
  benchmark::DoNotOptimize(sum);
  app::FreeForms();
}

// The baseline runs first so that the ratio is measured in the same run.
BENCHMARK(BM_WalkFogasDataModuleAlone)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_WalkFogasEveryWindowCreated)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char **argv) {
  return bench::runWindowBenchmarks(argc, argv, [] { QDir::setCurrent(bench::heavyDiaryFolder()); });
}
