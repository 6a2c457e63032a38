// The catch distributions on the heavy diary (10,000 trips), offscreen:
// - the place distribution (TForm109) collecting over the whole range, against the same
//   statement and result filter stepped raw with every column read (goal: at most 1.5);
// - the method distribution (TForm118) walking the whole range inside the whole program (every
//   window created and hidden), against the same walk done raw: the trips in key order, each
//   trip's list rows and totals row, and a select-then-update-or-insert on Stat_tmp per list
//   row, in one transaction (goal: at most 1.5).
// Each iteration times ours and its baseline back to back; the ratio is reported.
#include "app/create_forms.h"
#include "app/main_window.h"
#include "datastore/data_module.h"
#include "heavy_diary.h"
#include "paired_timing.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/storage/collation.h"
#include "platform/storage/sqlite_handle.h"
#include "platform/storage/table.h"
#include "statistics/detail_list_distribution_form.h"
#include "statistics/trip_field_distribution_form.h"
#include "window_benchmarks.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

using bench::Clock;
using bench::report;
using bench::seconds;

// A deleter for unique_ptr, so that a prepared statement is finalized on every way out of its
// scope, including a throw from preparing a later one.
struct Finalize {
  void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};

// The program's data module on the heavy diary.
class Program {
 public:
  // The module is created and its tables are reopened while the diary's folder is current; then
  // the previous folder is restored. DataModule2 points at it so that forms can reach it.
  explicit Program(const QString &folder) {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    module_ = std::make_unique<TDataModule2>();
    DataModule2 = module_.get();
    module_->DataModuleCreate();
    module_->ReopenAllTables();
    QDir::setCurrent(previous);
  }
  // Tables are closed before the module is destroyed, and the global is cleared afterwards so that
  // no later code reaches a destroyed module through it.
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

// A second, read-only connection to Tarkolin.db in the folder, with the Hungarian collation
// registered so that statements using it can be prepared here as on the program's connection.
storage::SqliteHandle openRaw(const QString &folder) {
  sqlite3 *handle = nullptr;
  sqlite3_open_v2(QFile::encodeName(QDir(folder).filePath("Tarkolin.db")).constData(), &handle,
                  SQLITE_OPEN_READONLY, nullptr);
  storage::SqliteHandle raw(handle);
  storage::registerHungarianCollation(raw.get());
  return raw;
}

// The statement with its result filter, every column of every row read; returns the rows.
int runRaw(sqlite3 *db, const QString &statement, const QString &filter, const QString &from,
           const QString &to) {
  // The statement becomes a subquery with the filter applied to its result columns; "HHELY <> ''
  // AND CHHELY > 0" drops each row whose HHELY is empty or whose CHHELY is not positive.
  const QByteArray sql = QStringLiteral("SELECT * FROM (%1) WHERE %2").arg(statement, filter).toUtf8();
  sqlite3_stmt *s = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
  std::unique_ptr<sqlite3_stmt, Finalize> st(s);
  const QByteArray f = from.toUtf8(), t = to.toUtf8();
  // SQLITE_TRANSIENT has SQLite copy the bytes when they are bound.
  sqlite3_bind_text(s, 1, f.constData(), int(f.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, t.constData(), int(t.size()), SQLITE_TRANSIENT);
  int rows = 0;
  double sink = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    ++rows;
    // The first column is converted to a QString; each later column is fetched as a double or an
    // int64 according to its stored type.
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
  // Only this window is created, without the rest of the program; member() and tripFieldStatement
  // give the statement the raw side runs, joined into one text.
  Form109 = new TForm109;
  const statistics::TripFieldMember &member = Form109->member();
  const QString statement = statistics::tripFieldStatement(member, false).join('\n');
  // The result filter as SQL on the raw side.
  const QString filter = QStringLiteral("HHELY <> '' AND CHHELY > 0");
  const QString from = QStringLiteral("1900.01.01"), to = QStringLiteral("2100.12.31");

  // A message box would wait for a user: every box is recorded instead and ends the run.
  forms::ScriptedMessages messages;
  forms::ScopedMessages scoped(messages);
  // An exception that reaches the application's error handler becomes a recorded message, so a
  // failure inside the window also ends the run.
  forms::ScopedApplicationErrorHandler errors(
      [&](QObject *, const std::exception &e) { messages.showPlain(QString::fromUtf8(e.what())); });

  double ours = 0, baseline = 0;
  int rawRows = 0;
  for (auto _ : state) {
    // Showing the window and typing the range are kept out of the benchmark's time; only the
    // collection and the raw run fall within it.
    state.PauseTiming();
    Form109->show();  // a new showing allows a new collection
    QApplication::processEvents();
    Form109->MaskEdit1->setText(from);
    Form109->MaskEdit2->setText(to);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    Form109->BitBtn2Click();
    // Events posted by the collection are processed before t1, so their work counts as ours.
    QApplication::processEvents();
    const auto t1 = Clock::now();
    // The baseline runs right after ours in the same iteration, under the same conditions.
    rawRows = runRaw(raw.get(), statement, filter, from, to);
    const auto t2 = Clock::now();
    ours += seconds(t0, t1);
    baseline += seconds(t1, t2);
    if (!messages.shown.empty()) {
      state.SkipWithError(messages.shown.front().text.toStdString().c_str());
      break;
    }
    // Label4 must show the raw row count, and that count must be nonzero; for example, 212 against
    // 212 passes, while 212 against 211, or 0 against 0, is reported as an error.
    if (Form109->Label4->text() != QString::number(rawRows) || rawRows == 0)
      state.SkipWithError("the window and the raw statement disagree");
    state.PauseTiming();
    Form109->hide();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  // The global is deleted and cleared so that nothing reaches the window after the run.
  delete Form109;
  Form109 = nullptr;
  state.counters["rows"] = rawRows;
  report(state, ours, baseline, 1.5);
}
BENCHMARK(BM_PlaceDistribution)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Throws with SQLite's message, so a statement that fails to prepare stops the benchmark instead
// of being stepped as null.
sqlite3_stmt *prepare(sqlite3 *db, const char *sql) {
  sqlite3_stmt *s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  return s;
}

// The method walk done raw on the connection: returns the list rows counted.
int walkRaw(sqlite3 *db, const QString &from, const QString &to) {
  using Stmt = std::unique_ptr<sqlite3_stmt, Finalize>;
  // Outside a transaction, a SAVEPOINT opens one, so every Stat_tmp write commits together at
  // RELEASE instead of one statement at a time.
  sqlite3_exec(db, "SAVEPOINT raw_walk", nullptr, nullptr, nullptr);
  // Every trip in key order; the range is checked in C++ below rather than in SQL.
  Stmt trips(prepare(db, "SELECT DAT, DATTOLIG FROM Fogas ORDER BY DATTOLIG"));
  Stmt list(prepare(db, "SELECT HMODSZER FROM Fogas_hmodsz WHERE DATTOLIG = ?1"));
  Stmt totals(prepare(db, "SELECT HSZ, HS, NHSZ, NHS, EHSZ, EHS FROM Fogas_halak_ossz WHERE DATTOLIG = ?1"));
  // Find, then update or insert, keyed on SZOV.
  Stmt find(prepare(db, "SELECT rowid FROM Stat_tmp WHERE SZOV = ?1"));
  Stmt update(
      prepare(db,
              "UPDATE Stat_tmp SET TIZED = TIZED + 1, EGESZA = EGESZA + ?2, TIZEDA = TIZEDA + ?3, "
              "EGESZB = EGESZB + ?4, TIZEDB = TIZEDB + ?5, EGESZC = EGESZC + ?6, TIZEDC = TIZEDC + ?7 "
              "WHERE rowid = ?1"));
  Stmt insert(prepare(db,
                      "INSERT INTO Stat_tmp (SZOV, TIZED, EGESZA, TIZEDA, EGESZB, TIZEDB, EGESZC, TIZEDC) "
                      "VALUES (?1, 1, ?2, ?3, ?4, ?5, ?6, ?7)"));
  const QByteArray f = from.toUtf8(), t = to.toUtf8();
  int rows = 0;
  while (sqlite3_step(trips.get()) == SQLITE_ROW) {
    const auto *day = reinterpret_cast<const char *>(sqlite3_column_text(trips.get(), 0));
    // The dates are compared as text with strcmp; a trip dated before from or after to is skipped.
    if (std::strcmp(day, f.constData()) < 0 || std::strcmp(day, t.constData()) > 0) continue;
    const auto *key = reinterpret_cast<const char *>(sqlite3_column_text(trips.get(), 1));
    // A trip with no totals row keeps all zeros.
    sqlite3_bind_text(totals.get(), 1, key, -1, SQLITE_TRANSIENT);
    sqlite3_int64 whole[3] = {0, 0, 0};
    double real[3] = {0, 0, 0};
    if (sqlite3_step(totals.get()) == SQLITE_ROW)
      for (int i = 0; i < 3; ++i) {
        // The totals come in pairs, with the whole value at an even column and the real one at the
        // next; i = 1 reads NHSZ (column 2) as an int and NHS (column 3) as a double.
        whole[i] = sqlite3_column_int64(totals.get(), 2 * i);
        real[i] = sqlite3_column_double(totals.get(), 2 * i + 1);
      }
    // Reset so the statement can be bound again for the next trip.
    sqlite3_reset(totals.get());
    sqlite3_bind_text(list.get(), 1, key, -1, SQLITE_TRANSIENT);
    while (sqlite3_step(list.get()) == SQLITE_ROW) {
      ++rows;
      const QString item =
          QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list.get(), 0)));
      const QByteArray name = item.toUtf8();
      sqlite3_bind_text(find.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
      // Insert by default; a find hit switches to update with the rowid at ?1, otherwise the name
      // goes at ?1. Both statements share ?2 to ?7, so one loop binds either: i = 2 binds whole[2]
      // at ?6 and real[2] at ?7.
      sqlite3_stmt *write = insert.get();
      if (sqlite3_step(find.get()) == SQLITE_ROW) {
        write = update.get();
        sqlite3_bind_int64(write, 1, sqlite3_column_int64(find.get(), 0));
      } else {
        sqlite3_bind_text(write, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
      }
      sqlite3_reset(find.get());
      for (int i = 0; i < 3; ++i) {
        sqlite3_bind_int64(write, 2 + 2 * i, whole[i]);
        sqlite3_bind_double(write, 3 + 2 * i, real[i]);
      }
      // Each list row adds one to its item's TIZED plus the trip's totals, so an item found in 3
      // trips ends with TIZED 3.
      sqlite3_step(write);
      sqlite3_reset(write);
    }
    sqlite3_reset(list.get());
  }
  // Releasing the outer savepoint commits the walk.
  sqlite3_exec(db, "RELEASE raw_walk", nullptr, nullptr, nullptr);
  return rows;
}

// The whole program on the heavy diary, as the user starts it.
class WholeProgram {
 public:
  // Every form is created with the diary's folder current; the folder is restored only after
  // FreeForms in the destructor.
  explicit WholeProgram(const QString &folder) : previous_(QDir::currentPath()) {
    QDir::setCurrent(folder);
    app::CreateForms();
    Form1->show();
    QApplication::processEvents();
  }
  ~WholeProgram() {
    app::FreeForms();
    QDir::setCurrent(previous_);
  }
  WholeProgram(const WholeProgram &) = delete;
  WholeProgram &operator=(const WholeProgram &) = delete;

 private:
  QString previous_;
};

void BM_MethodDistribution(benchmark::State &state) {
  // The scripted messages are set up before the program starts, so boxes raised while it starts
  // are recorded too.
  forms::ScriptedMessages messages;
  forms::ScopedMessages scoped(messages);
  const QString folder = bench::heavyDiaryFolder();
  WholeProgram program(folder);
  forms::ScopedApplicationErrorHandler errors(
      [&](QObject *, const std::exception &e) { messages.showPlain(QString::fromUtf8(e.what())); });
  // The raw walk writes to the same Stat_tmp through the program's own connection, which is why it
  // is emptied between iterations.
  sqlite3 *db = DataModule2->TdbDatabase1->handle();
  const QString from = QStringLiteral("1900.01.01"), to = QStringLiteral("2100.12.31");

  double ours = 0, baseline = 0;
  int rawRows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Form118->show();
    QApplication::processEvents();
    Form118->MaskEdit1->setText(from);
    Form118->MaskEdit2->setText(to);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    Form118->BitBtn2Click();
    QApplication::processEvents();
    const auto t1 = Clock::now();
    state.PauseTiming();
    // Checked before hiding, since hiding empties Stat_tmp.
    const bool counted =
        Form118->Label4->text() == QStringLiteral("1") && Form118->occurrenceTotal() == bench::kHeavyTrips;
    Form118->hide();  // its close empties Stat_tmp
    QApplication::processEvents();
    state.ResumeTiming();
    const auto t2 = Clock::now();
    rawRows = walkRaw(db, from, to);
    const auto t3 = Clock::now();
    state.PauseTiming();
    // The raw walk's rows are deleted, and the table is refreshed so that the module's view
    // matches the emptied table before the next showing.
    sqlite3_exec(db, "DELETE FROM Stat_tmp", nullptr, nullptr, nullptr);
    DataModule2->tbl_Stat_tmp->refresh();
    state.ResumeTiming();
    ours += seconds(t0, t1);
    baseline += seconds(t2, t3);
    if (!messages.shown.empty()) {
      state.SkipWithError(messages.shown.front().text.toStdString().c_str());
      break;
    }
    // The raw walk must count exactly bench::kHeavyTrips list rows.
    if (!counted || rawRows != bench::kHeavyTrips)
      state.SkipWithError("the window and the raw walk disagree");
  }
  state.counters["rows"] = rawRows;
  report(state, ours, baseline, 1.5);
}
BENCHMARK(BM_MethodDistribution)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char **argv) {
  return bench::runWindowBenchmarks(argc, argv);
}
