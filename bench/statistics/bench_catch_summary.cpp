// The catch summary's collection over the heavy diary, the window shown offscreen, against its
// two statements run raw with sqlite3_step on the same connection, in the same run.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QLabel>

#include <chrono>
#include <stdexcept>

#include "app/create_forms.h"
#include "app/main_window.h"
#include "datastore/data_module.h"
#include "heavy_diary.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "statistics/catch_summary_form.h"
#include "window_benchmarks.h"

namespace {

using Clock = std::chrono::steady_clock;

// The whole range is bound as ?1 and ?2 and typed into the window's two date fields, so both sides
// cover every trip; the statements compare DAT with it as text.
const char kFrom[] = "1900.01.01";
const char kTo[] = "2100.12.31";

// The summary's two statements, with ?1 and ?2 for the range: the first gives one row per HAL, and
// the second sums the totals table into a single row.
const char *const kRawStatements[] = {
    "SELECT Fogas_halak.HAL, SUM(Fogas_halak.DARAB) as SDARAB, SUM(Fogas_halak.SULY) as SSULY "
    "FROM Fogas, Fogas_halak WHERE ((DAT >= ?1) AND (DAT <= ?2)) and (Fogas.DATTOLIG = Fogas_halak.DATTOLIG) "
    "GROUP BY Fogas_halak.HAL",
    "SELECT SUM(Fogas_halak_ossz.HSZ) as SHSZ, SUM(Fogas_halak_ossz.HS) as SHS, SUM(Fogas_halak_ossz.NHSZ) "
    "as "
    "SNHSZ, SUM(Fogas_halak_ossz.NHS) as SNHS, SUM(Fogas_halak_ossz.EHSZ) as SEHSZ, "
    "SUM(Fogas_halak_ossz.EHS) as "
    "SEHS FROM Fogas, Fogas_halak_ossz WHERE ((DAT >= ?1) AND (DAT <= ?2)) and (Fogas.DATTOLIG = "
    "Fogas_halak_ossz.DATTOLIG)",
};

// The raw mean in seconds, left here by BM_CatchSummaryStatementsRaw for the collection's ratio;
// it stays 0 if the raw benchmark did not run, and the ratio is then reported as 0.
double g_rawSeconds = 0;

// Both statements prepared, bound, stepped through with every column read, and finalized.
double runRaw(sqlite3 *db, double &sink) {
  // The timed span includes preparing and finalizing, so each call pays the whole cost of both
  // statements.
  const auto t0 = Clock::now();
  for (const char *sql : kRawStatements) {
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
    // SQLITE_STATIC is enough here because kFrom and kTo are static arrays that outlive the
    // statement.
    sqlite3_bind_text(s, 1, kFrom, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, kTo, -1, SQLITE_STATIC);
    while (sqlite3_step(s) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        // Each column is read as a double and by its byte length; summing into sink, which goes to
        // DoNotOptimize, keeps these reads in the build.
        sink += sqlite3_column_double(s, c);
        sink += sqlite3_column_bytes(s, c);
      }
    sqlite3_finalize(s);
  }
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Creates every form and shows the main window, so DataModule2 and Form151 exist with the tables
// open; processEvents lets the showing take effect before any timing.
struct Program {
  Program() {
    app::CreateForms();
    Form1->show();
    QApplication::processEvents();
  }
  ~Program() { app::FreeForms(); }
};

void BM_CatchSummaryStatementsRaw(benchmark::State &state) {
  Program program;
  double total = 0;
  double sink = 0;
  // The raw statements run on the program's own connection, so both benchmarks read through the
  // same sqlite3 handle.
  for (auto _ : state) total += runRaw(DataModule2->TdbDatabase1->handle(), sink);
  g_rawSeconds = total / double(state.iterations());
  state.counters["ms"] = g_rawSeconds * 1e3;
  benchmark::DoNotOptimize(sink);
}

void BM_CatchSummaryCollection(benchmark::State &state) {
  Program program;
  // Scripted answers stand in for message boxes, so none waits for a user; any box shown is
  // counted and fails the run below.
  forms::ScriptedMessages answers;
  forms::ScopedMessages scoped(answers);
  double total = 0;
  for (auto _ : state) {
    // A new showing for each collection, with the whole diary's range typed in.
    Form151->show();
    Form151->MaskEdit1->setText(QString::fromLatin1(kFrom));
    Form151->MaskEdit2->setText(QString::fromLatin1(kTo));
    const auto t0 = Clock::now();
    Form151->BitBtn2Click();
    total += std::chrono::duration<double>(Clock::now() - t0).count();
    // A count of "0" or any message means the collection failed, and the loop stops.
    if (Form151->Label4->text() == QLatin1String("0") || answers.count() != 0) {
      state.SkipWithError("the collection found nothing");
      break;
    }
    // Hidden so that the next iteration's show is a new showing.
    Form151->hide();
  }
  const double mean = total / double(state.iterations());
  state.counters["ms"] = mean * 1e3;
  // For example, raw 20 ms and a collection of 28 ms give 1.4, which is under the goal of 1.5.
  state.counters["ratio"] = g_rawSeconds > 0 ? mean / g_rawSeconds : 0;
  state.counters["goal"] = 1.5;
}

// The baseline runs first so that the ratio is measured in the same run.
BENCHMARK(BM_CatchSummaryStatementsRaw)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_CatchSummaryCollection)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char **argv) {
  // The lambda given to runWindowBenchmarks sets the current folder to the heavy diary's.
  return bench::runWindowBenchmarks(argc, argv, [] { QDir::setCurrent(bench::heavyDiaryFolder()); });
}
