// The other-criteria catch filter (TForm93) on the heavy diary of 10,000 trips, offscreen:
// - an "És" run of "Fogott hal neve" = Ponty and "Fogott hal súlya" > 2,5 from the click on
//   "Beállít", against one raw transaction that marks the same trips with an UPDATE and an
//   EXISTS per condition, then counts them (goal: at most 3); the marks are compared;
// - clearing the marks of every trip against one raw UPDATE (goal: at most 3).
// Each iteration times ours and its baseline back to back; the ratio is reported.
#include "datastore/data_module.h"
#include "datastore/main_fields.h"
#include "heavy_diary.h"
#include "paired_timing.h"
#include "platform/forms/messages.h"
#include "platform/storage/collation.h"
#include "platform/storage/sqlite_handle.h"
#include "platform/storage/table.h"
#include "queries/other_criteria.h"
#include "queries/other_criteria_form.h"
#include "window_benchmarks.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

using bench::Clock;
using bench::report;
using bench::seconds;

// A second connection on the program's main file, with the Hungarian collation.
class RawDb {
 public:
  explicit RawDb(const QString &folder) {
    sqlite3 *h = nullptr;
    sqlite3_open_v2(QFile::encodeName(QDir(folder).filePath("Tarkolin.db")).constData(), &h,
                    SQLITE_OPEN_READWRITE, nullptr);
    db_.reset(h);
    sqlite3_busy_timeout(h, 5000);
    storage::registerHungarianCollation(h);
  }
  void exec(const char *sql) { sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr); }
  int count(const char *sql) {
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db_.get(), sql, -1, &s, nullptr);
    int n = -1;
    if (sqlite3_step(s) == SQLITE_ROW) n = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return n;
  }
  QStringList marked() {
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db_.get(), "SELECT DATTOLIG FROM Fogas WHERE SZTMP = 'X' ORDER BY DATTOLIG", -1, &s,
                       nullptr);
    QStringList keys;
    while (sqlite3_step(s) == SQLITE_ROW)
      keys << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return keys;
  }

 private:
  storage::SqliteHandle db_;
};

// The program's data module on the heavy diary with the filter window, shown.
class FilterWindow {
 public:
  explicit FilterWindow(const QString &folder) {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    datastore::setMainWindowFields(&fields);
    Form93 = new TForm93;
    module_ = std::make_unique<TDataModule2>();
    DataModule2 = module_.get();
    module_->DataModuleCreate();
    module_->ReopenAllTables();
    QDir::setCurrent(previous);
    Form93->show();
    QApplication::processEvents();
  }
  ~FilterWindow() {
    Form93->hide();
    delete Form93;
    Form93 = nullptr;
    module_->CloseAllTables();
    module_.reset();
    DataModule2 = nullptr;
    datastore::setMainWindowFields(nullptr);
  }
  FilterWindow(const FilterWindow &) = delete;
  FilterWindow &operator=(const FilterWindow &) = delete;

  datastore::MainWindowFields fields;
  forms::ScriptedMessages messages;

 private:
  forms::ScopedMessages scoped_{messages};
  std::unique_ptr<TDataModule2> module_;
};

const char *const kRawRun =
    "UPDATE Fogas SET SZTMP = CASE WHEN "
    "EXISTS (SELECT 1 FROM Fogas_halak h WHERE h.DATTOLIG = Fogas.DATTOLIG AND h.HAL = 'Ponty' COLLATE HU) "
    "AND "
    "EXISTS (SELECT 1 FROM Fogas_halak h WHERE h.DATTOLIG = Fogas.DATTOLIG AND h.SULY > 2.5) "
    "THEN 'X' ELSE '' END";

void BM_OtherCriteriaRun(benchmark::State &state) {
  const QString folder = bench::heavyDiaryFolder();
  FilterWindow window(folder);
  RawDb raw(folder);
  // "Alaphelyzet" empties the rows, so they are filled again before every run.
  const auto fillRows = [] {
    Form93->ComboBox1->setEditText(QStringLiteral("Fogott hal neve"));
    Form93->ComboBox2->setCurrentText(QStringLiteral("="));
    Form93->Edit1->setText(QStringLiteral("Ponty"));
    Form93->ComboBox4->setEditText(QStringLiteral("Fogott hal súlya"));
    Form93->ComboBox5->setCurrentText(QStringLiteral(">"));
    Form93->Edit2->setText(QStringLiteral("2,5"));
    Form93->RadioButton1->setChecked(true);
  };
  fillRows();

  double ours = 0, baseline = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Form93->BitBtn2->click();
    const auto t1 = Clock::now();
    const QStringList ourMarks = raw.marked();
    raw.exec("BEGIN");
    raw.exec(kRawRun);
    const int counted = raw.count("SELECT COUNT(*) FROM Fogas WHERE SZTMP = 'X'");
    raw.exec("COMMIT");
    const auto t2 = Clock::now();
    ours += seconds(t0, t1);
    baseline += seconds(t1, t2);
    const QStringList rawMarks = raw.marked();
    if (!window.fields.v_efilt || ourMarks != rawMarks || counted != rawMarks.size() || rawMarks.isEmpty() ||
        Form93->Label2->text() != QString::number(counted))
      state.SkipWithError("the run and the raw statement marked different trips");
    if (window.messages.count() > 0) state.SkipWithError("the window refused the rows");
    state.PauseTiming();
    Form93->BitBtn3->click();
    fillRows();
    state.ResumeTiming();
  }
  report(state, ours, baseline, 3.0);
}
BENCHMARK(BM_OtherCriteriaRun)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ClearOtherCriteriaMarks(benchmark::State &state) {
  const QString folder = bench::heavyDiaryFolder();
  FilterWindow window(folder);
  RawDb raw(folder);
  storage::Table &catchLog = *DataModule2->tbl_F;
  double ours = 0, baseline = 0;
  for (auto _ : state) {
    raw.exec("UPDATE Fogas SET SZTMP = 'X'");
    catchLog.refresh();
    const auto t0 = Clock::now();
    queries::ClearOtherCriteriaMarks(catchLog, window.fields.v_efilt);
    const auto t1 = Clock::now();
    const int left = raw.count("SELECT COUNT(*) FROM Fogas WHERE SZTMP <> ''");
    raw.exec("UPDATE Fogas SET SZTMP = 'X'");
    const auto t2 = Clock::now();
    raw.exec("UPDATE Fogas SET SZTMP = '' WHERE SZTMP <> ''");
    const auto t3 = Clock::now();
    ours += seconds(t0, t1);
    baseline += seconds(t2, t3);
    if (left != 0 || raw.count("SELECT COUNT(*) FROM Fogas WHERE SZTMP <> ''") != 0)
      state.SkipWithError("marks were left");
    benchmark::DoNotOptimize(t2);
  }
  report(state, ours, baseline, 3.0);
}
BENCHMARK(BM_ClearOtherCriteriaMarks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char **argv) {
  return bench::runWindowBenchmarks(argc, argv);
}
