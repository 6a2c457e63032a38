// The moon-phase search (TForm139) on the shipped moon table of 73,414 days, offscreen:
// - showing the window against a raw query that reads every date (goal: at most 2);
// - typing "2087.11.30" key by key into its search field against the same ten nearest-key
//   searches on the table alone, without a window (goal: at most 10, and at most 5 ms a key).
// Each iteration times ours and its baseline back to back; the ratio is reported.
#include "books/moon_search_form.h"
#include "books/moon_view_form.h"
#include "datastore/data_module.h"
#include "heavy_diary.h"
#include "paired_timing.h"
#include "platform/storage/collation.h"
#include "platform/storage/database.h"
#include "platform/storage/sqlite_handle.h"
#include "platform/storage/table.h"
#include "window_benchmarks.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

using bench::Clock;
using bench::report;
using bench::seconds;
const QString kTyped = QStringLiteral("2087.11.30");

// The program's data module on the heavy diary with the search and view windows.
class MoonWindows {
 public:
  explicit MoonWindows(const QString &folder) {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    Form139 = new TForm139;
    Form140 = new TForm140;
    module_ = std::make_unique<TDataModule2>();
    DataModule2 = module_.get();
    module_->DataModuleCreate();
    module_->ReopenAllTables();
    QDir::setCurrent(previous);
  }
  ~MoonWindows() {
    delete Form140;
    delete Form139;
    Form140 = nullptr;
    Form139 = nullptr;
    module_->CloseAllTables();
    module_.reset();
    DataModule2 = nullptr;
  }
  MoonWindows(const MoonWindows &) = delete;
  MoonWindows &operator=(const MoonWindows &) = delete;

  // Shows the search as the menu does, up to its first paint.
  static void show() {
    Form139->show();
    QApplication::processEvents();
  }
  static void hide() {
    Form139->hide();
    QApplication::processEvents();
  }

 private:
  std::unique_ptr<TDataModule2> module_;
};

struct Finalize {
  void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};

void BM_ShowMoonSearch(benchmark::State &state) {
  const QString folder = bench::heavyDiaryFolder();
  MoonWindows windows(folder);
  sqlite3 *handle = nullptr;
  sqlite3_open_v2(QFile::encodeName(QDir(folder).filePath("Tarkolin.db")).constData(), &handle,
                  SQLITE_OPEN_READONLY, nullptr);
  storage::SqliteHandle raw(handle);
  storage::registerHungarianCollation(raw.get());
  // Built once, as the program's first showing does.
  MoonWindows::show();
  MoonWindows::hide();
  DataModule2->tbl_T_Holdf->last();

  double ours = 0, baseline = 0;
  qint64 days = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    MoonWindows::show();
    const auto t1 = Clock::now();
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(raw.get(), "SELECT DAT FROM T_Holdf ORDER BY DAT", -1, &s, nullptr);
    std::unique_ptr<sqlite3_stmt, Finalize> all(s);
    days = 0;
    while (sqlite3_step(all.get()) == SQLITE_ROW)
      days +=
          QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(all.get(), 0))).size() ? 1 : 0;
    all.reset();
    const auto t2 = Clock::now();
    ours += seconds(t0, t1);
    baseline += seconds(t1, t2);
    if (DataModule2->tbl_T_Holdf->recNo() != 1)
      state.SkipWithError("the showing did not go to the first day");
    MoonWindows::hide();
    DataModule2->tbl_T_Holdf->last();
  }
  if (days != 73414) state.SkipWithError("the raw query did not read every day");
  report(state, ours, baseline, 2.0);
}
BENCHMARK(BM_ShowMoonSearch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TypeMoonDate(benchmark::State &state) {
  const QString folder = bench::heavyDiaryFolder();
  MoonWindows windows(folder);
  storage::Database db;
  db.open(folder, "Tarkolin.db", {{"naplo", "M_naplo.db"}});
  storage::Table alone(&db, QStringLiteral("T_Holdf"));
  alone.setIndexName(QStringLiteral("DAT"));
  alone.open();
  MoonWindows::show();
  QLineEdit *edit = Form139->Edit1;
  edit->setFocus();

  double ours = 0, baseline = 0, numbered = 0;
  int recNos = 0;
  for (auto _ : state) {
    edit->clear();
    const auto t0 = Clock::now();
    for (const QChar c : kTyped) QTest::keyClick(edit, c.toLatin1());
    const auto t1 = Clock::now();
    for (qsizetype n = 1; n <= kTyped.size(); ++n) alone.findNearest(kTyped.left(n));
    const auto t2 = Clock::now();
    // Apart: the same searches with the record number a grid needs for its current row
    // after each (the table layer's share of ours).
    alone.first();
    for (qsizetype n = 1; n <= kTyped.size(); ++n) {
      alone.findNearest(kTyped.left(n));
      recNos += alone.recNo();
    }
    const auto t3 = Clock::now();
    ours += seconds(t0, t1);
    baseline += seconds(t1, t2);
    numbered += seconds(t2, t3);
    const QString shown = DataModule2->tbl_T_Holdf->fieldByName(QStringLiteral("DAT")).asString();
    if (shown != kTyped || alone.fieldByName(QStringLiteral("DAT")).asString() != kTyped)
      state.SkipWithError("the searches did not find the typed day");
  }
  MoonWindows::hide();
  benchmark::DoNotOptimize(recNos);
  state.counters["with_recno_ms"] = numbered / double(state.iterations()) * 1e3;
  report(state, ours, baseline, 10.0);
  bench::reportGoalMs(state, "ms_per_key", ours / double(state.iterations()) / double(kTyped.size()) * 1e3,
                      5.0);
}
BENCHMARK(BM_TypeMoonDate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char **argv) {
  return bench::runWindowBenchmarks(argc, argv);
}
