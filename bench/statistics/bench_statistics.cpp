// The catch distributions on the heavy diary (10,000 trips), offscreen:
// - the place distribution (TForm109) collecting over the whole range, against the same
//   statement and result filter stepped raw with every column read (goal: at most 1.5).
// Each iteration times ours and its baseline back to back; the ratio is reported.
#include "datastore/data_module.h"
#include "heavy_diary.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/storage/collation.h"
#include "statistics/trip_field_distribution_form.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

void report(benchmark::State &state, double ours, double raw, double goal) {
  const double n = double(state.iterations());
  state.counters["ours_ms"] = ours / n * 1e3;
  state.counters["raw_ms"] = raw / n * 1e3;
  state.counters["ratio"] = raw > 0 ? ours / raw : 0;
  state.counters["goal"] = goal;
}

struct CloseDb {
  void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct Finalize {
  void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};

// The program's data module on the heavy diary.
class Program {
 public:
  explicit Program(const QString &folder) {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    module_ = std::make_unique<TDataModule2>();
    DataModule2 = module_.get();
    module_->DataModuleCreate();
    module_->ReopenAllTables();
    QDir::setCurrent(previous);
  }
  ~Program() {
    module_->CloseAllTables();
    module_.reset();
    DataModule2 = nullptr;
  }
  Program(const Program &) = delete;
  Program &operator=(const Program &) = delete;

 private:
  std::unique_ptr<TDataModule2> module_;
};

std::unique_ptr<sqlite3, CloseDb> openRaw(const QString &folder) {
  sqlite3 *handle = nullptr;
  sqlite3_open_v2(QFile::encodeName(QDir(folder).filePath("Tarkolin.db")).constData(), &handle,
                  SQLITE_OPEN_READONLY, nullptr);
  std::unique_ptr<sqlite3, CloseDb> raw(handle);
  storage::registerHungarianCollation(raw.get());
  return raw;
}

// The statement with its result filter, every column of every row read; returns the rows.
int runRaw(sqlite3 *db, const QString &statement, const QString &filter, const QString &from,
           const QString &to) {
  const QByteArray sql = QStringLiteral("SELECT * FROM (%1) WHERE %2").arg(statement, filter).toUtf8();
  sqlite3_stmt *s = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
  std::unique_ptr<sqlite3_stmt, Finalize> st(s);
  const QByteArray f = from.toUtf8(), t = to.toUtf8();
  sqlite3_bind_text(s, 1, f.constData(), int(f.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, t.constData(), int(t.size()), SQLITE_TRANSIENT);
  int rows = 0;
  double sink = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    ++rows;
    sink += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))).size();
    for (int c = 1; c < sqlite3_column_count(s); ++c)
      sink += sqlite3_column_type(s, c) == SQLITE_FLOAT ? sqlite3_column_double(s, c)
                                                        : sqlite3_column_int64(s, c);
  }
  benchmark::DoNotOptimize(sink);
  return rows;
}

void BM_PlaceDistribution(benchmark::State &state) {
  const QString folder = bench::heavyDiaryFolder();
  Program program(folder);
  auto raw = openRaw(folder);
  Form109 = new TForm109;
  const statistics::TripFieldMember &member = Form109->member();
  const QString statement = statistics::TripFieldStatement(member, false).join('\n');
  // The result filter as SQL on the raw side.
  const QString filter = QStringLiteral("HHELY <> '' AND CHHELY > 0");
  const QString from = QStringLiteral("1900.01.01"), to = QStringLiteral("2100.12.31");

  // A message box would wait for a user: every box is recorded instead and ends the run.
  forms::ScriptedMessages messages;
  forms::ScopedMessages scoped(messages);
  forms::ScopedApplicationErrorHandler errors(
      [&](QObject *, const std::exception &e) { messages.showPlain(QString::fromUtf8(e.what())); });

  double ours = 0, baseline = 0;
  int rawRows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Form109->show();  // a new showing allows a new collection
    QApplication::processEvents();
    Form109->MaskEdit1->setText(from);
    Form109->MaskEdit2->setText(to);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    Form109->BitBtn2Click();
    QApplication::processEvents();
    const auto t1 = Clock::now();
    rawRows = runRaw(raw.get(), statement, filter, from, to);
    const auto t2 = Clock::now();
    ours += seconds(t0, t1);
    baseline += seconds(t1, t2);
    if (!messages.shown.empty()) {
      state.SkipWithError(messages.shown.front().text.toStdString().c_str());
      break;
    }
    if (Form109->Label4->text() != QString::number(rawRows) || rawRows == 0)
      state.SkipWithError("the window and the raw statement disagree");
    state.PauseTiming();
    Form109->hide();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  delete Form109;
  Form109 = nullptr;
  state.counters["rows"] = rawRows;
  report(state, ours, baseline, 1.5);
}
BENCHMARK(BM_PlaceDistribution)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
