// The catch export of a heavy diary (10,000 trips with their detail rows) through its window,
// from the click on "Indul", against a plain sqlite3_step loop that writes the same bytes: the
// CSV file set, and the text report of a copy whose trips carry two long memo texts each.
#include "datastore/data_module.h"
#include "heavy_diary.h"
#include "platform/forms/file_dialogs.h"
#include "platform/forms/messages.h"
#include "platform/shell/ansi_text.h"
#include "platform/storage/collation.h"
#include "platform/storage/field.h"
#include "queries/export_forms.h"
#include "queries/export_rules.h"
#include "scripted_file_dialogs.h"
#include "window_benchmarks.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Finalize {
  void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// A failed prepare throws with SQLite's message instead of returning a null statement, so callers
// never step null; the Statement finalizes it when it goes out of scope.
Statement prepare(sqlite3 *db, const char *sql) {
  sqlite3_stmt *s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  return Statement(s);
}

enum Kind { T, I, F, B };

// One column's value as the export writes it.
QString columnText(sqlite3_stmt *s, int col, Kind kind) {
  const bool null = sqlite3_column_type(s, col) == SQLITE_NULL;
  switch (kind) {
    case I:
      return null ? QStringLiteral("0") : QString::number(sqlite3_column_int64(s, col));
    case F:
      return null ? QStringLiteral("0") : storage::formatFloat(sqlite3_column_double(s, col));
    case B:
      return sqlite3_column_int(s, col) ? QStringLiteral("True") : QStringLiteral("False");
    case T:
    default:
      return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, col)),
                               sqlite3_column_bytes(s, col));
  }
}

// One file of the CSV set: the suffix appended to the base name, its header line, its query and a
// Kind for each written column; kinds.size() sets how many columns appendLine reads.
struct RawFile {
  const char *suffix;
  const char *header;
  const char *sql;  // the main file's rows, or a detail table's rows of the trip ?1
  std::vector<Kind> kinds;
};

// The first entry drives the loop: it reads trips in DATTOLIG order under the HU collation and
// selects DATTOLIG last as column 21, which writeRaw binds into every detail query; its 21 kinds
// stop before that key, so the key is not written. Detail rows come out in rowid order.
const RawFile kRawFiles[] = {
    {".csv",
     "Dátum;Időpont - tól;Időpont - ig;Horgászhely;Időjárás;Időjárási "
     "front;Vízállás;Vízhőmérséklet;Holdfázis;"
     "Légnyomás;Szélirány;Szélerősség;Horgászat történt;Egyéb - Általános;Ellenőrzés / Halőr volt;Egyéb A - "
     "H. "
     "módsz. és felsz;Egyéb B - H. módsz. és felsz;Egyéb A - E. anyag és csali;Egyéb B - E. anyag és csali; "
     "Egyéb "
     "A - Fogás;Egyéb B - Fogás",
     "SELECT DAT, TOL, IG, HHELY, IDOJAR, METFRONT, VIZALL, VIZHOM, HOLDF, LEGNY, SZELIR, SZELERO, HTORTENT, "
     "EGYEB, "
     "ELL, EAHM, EBHM, EAEANYAG, EBEANYAG, EAFOGAS, EBFOGAS, DATTOLIG FROM Fogas ORDER BY DATTOLIG COLLATE "
     "HU",
     {T, T, T, T, T, T, T, I, T, I, T, I, T, T, B, T, T, T, T, T, T}},
    {"_Hmodsz.csv",
     "Dátum - Tól - Ig;Horgász módszer",
     "SELECT DATTOLIG, HMODSZER FROM Fogas_hmodsz WHERE DATTOLIG = ?1 ORDER BY rowid",
     {T, T}},
    {"_Felsz.csv",
     "Dátum - Tól - Ig;Felszerelés",
     "SELECT DATTOLIG, FELSZ FROM Fogas_felsz WHERE DATTOLIG = ?1 ORDER BY rowid",
     {T, T}},
    {"_Eanyag.csv",
     "Dátum - Tól - Ig;Etetőanyag;Mennyiség;Menny. egység",
     "SELECT DATTOLIG, EANYAG, MENNY, MEGYS FROM Fogas_eanyag WHERE DATTOLIG = ?1 ORDER BY rowid",
     {T, T, F, T}},
    {"_Csali.csv",
     "Dátum - Tól - Ig;Csali",
     "SELECT DATTOLIG, CSALI FROM Fogas_csali WHERE DATTOLIG = ?1 ORDER BY rowid",
     {T, T}},
    {"_Halak.csv",
     "Dátum - Tól - Ig;Fogott hal;Súly;Hossz;Darab;Fotó",
     "SELECT DATTOLIG, HAL, SULY, HOSSZ, DARAB, FOTO FROM Fogas_halak WHERE DATTOLIG = ?1 ORDER BY rowid",
     {T, T, F, I, I, T}},
    {"_Halak_Ossz.csv",
     "Dátum - Tól - Ig;Halak száma;Halak súlya;Nemes halak száma;Nemes halak súlya;Egyéb halak száma;Egyéb "
     "halak súlya",
     "SELECT DATTOLIG, HSZ, HS, NHSZ, NHS, EHSZ, EHS FROM Fogas_halak_ossz WHERE DATTOLIG = ?1 ORDER BY "
     "rowid",
     {T, I, F, I, F, I, F}},
};

// Joins the first kinds.size() columns with ';', each passed through queries::csvValue, encodes
// the line into out and ends it with CRLF; two T columns "a" and "b" give "a;b" before csvValue's
// quoting.
void appendLine(shell::AnsiEncoder &enc, QByteArray &out, sqlite3_stmt *s, const std::vector<Kind> &kinds) {
  QString line;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (i) line += QLatin1Char(';');
    line += queries::csvValue(columnText(s, int(i), kinds[i]));
  }
  enc.append(out, line);
  out += "\r\n";
}

// The same set with nothing but statements, an encoder and plain files.
void writeRaw(const QString &folder, const QString &base) {
  // Opens read-only and registers the collation before any prepare, because the trip query's ORDER
  // BY names HU.
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(QDir(folder).filePath("Tarkolin.db").toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                      nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open the diary");
  // The key order of the tables' indexes.
  storage::registerHungarianCollation(db);
  shell::AnsiEncoder enc;
  // outs[i] and statements[i] belong to kRawFiles[i]; every buffer starts with its encoded header
  // line.
  std::vector<QByteArray> outs(std::size(kRawFiles));
  std::vector<Statement> statements;
  for (std::size_t i = 0; i < std::size(kRawFiles); ++i) {
    enc.append(outs[i], QString::fromUtf8(kRawFiles[i].header));
    outs[i] += "\r\n";
    statements.push_back(prepare(db, kRawFiles[i].sql));
  }
  // For each trip: its line goes to outs[0], then each detail query is bound to the trip's key and
  // its rows are appended. SQLITE_TRANSIENT makes SQLite copy the key, since the trip row's text
  // is invalid after the next step.
  sqlite3_stmt *trips = statements[0].get();
  while (sqlite3_step(trips) == SQLITE_ROW) {
    appendLine(enc, outs[0], trips, kRawFiles[0].kinds);
    for (std::size_t i = 1; i < std::size(kRawFiles); ++i) {
      sqlite3_stmt *d = statements[i].get();
      sqlite3_bind_text(d, 1, reinterpret_cast<const char *>(sqlite3_column_text(trips, 21)),
                        sqlite3_column_bytes(trips, 21), SQLITE_TRANSIENT);
      while (sqlite3_step(d) == SQLITE_ROW) appendLine(enc, outs[i], d, kRawFiles[i].kinds);
      // A stepped statement must be reset before it can be bound again for the next trip.
      sqlite3_reset(d);
    }
  }
  // Clearing finalizes every statement before the close; the files are written only after that,
  // each in one write, so the timed raw side includes building and writing whole buffers.
  statements.clear();
  sqlite3_close(db);
  for (std::size_t i = 0; i < std::size(kRawFiles); ++i) {
    QFile f(QDir(folder).filePath(base + QString::fromUtf8(kRawFiles[i].suffix)));
    // A failed open or a short write throws and ends the benchmark run.
    if (!f.open(QIODevice::WriteOnly) || f.write(outs[i]) != outs[i].size())
      throw std::runtime_error("write");
  }
}

// An unreadable file reads as empty, and the comparisons count empty as a difference.
QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the export through the shown window; returns the seconds from the click on "Indul".
double exportThroughWindow(TForm44 &form, forms::ScriptedFileDialogs &dialogs,
                           forms::ScriptedMessages &messages, const QString &path, int filterIndex) {
  // The window is modal, so the script is queued with a zero timer and runs inside showModal's
  // event loop. The dialog's answer is queued before SpeedButton1 is clicked; a yes is queued only
  // when the path already exists, as after an earlier iteration. Only the BitBtn2 click is timed,
  // and the seconds captured by reference are returned after showModal.
  double seconds = 0;
  QTimer::singleShot(0, &form, [&] {
    dialogs.choose(path, filterIndex);
    form.SpeedButton1->click();
    if (QFileInfo::exists(path)) messages.answerYes();
    const auto t0 = Clock::now();
    form.BitBtn2->click();
    seconds = since(t0);
    form.BitBtn1->click();
  });
  form.showModal();
  return seconds;
}

// The program's data module open on a diary (made the current folder) and the export window
// made on it, its file dialogs and messages scripted, as the export benchmarks drive them.
struct ExportWindow {
  // Members are built in declaration order, so the current folder changes before dm exists, and
  // the scripted dialogs and messages are in place before the body makes the form.
  explicit ExportWindow(const QString &diary) : inDiary(QDir::setCurrent(diary)) {
    DataModule2 = &dm;
    dm.DataModuleCreate();
    dm.ReopenAllTables();
    form = std::make_unique<TForm44>();
  }
  // The body runs before any member is destroyed, so the tables close while the form still exists;
  // members then go in reverse order, the scoped redirections before the scripted objects they
  // point at.
  ~ExportWindow() {
    dm.CloseAllTables();
    DataModule2 = nullptr;
  }
  bool inDiary;  // the diary is the current folder before the data module is made
  TDataModule2 dm;
  std::unique_ptr<TForm44> form;
  forms::ScriptedFileDialogs dialogs;
  forms::ScopedFileDialogs scopedDialogs{dialogs};
  forms::ScriptedMessages messages;
  forms::ScopedMessages scopedMessages{messages};
};

// Each iteration writes the CSV set through the window and then the raw set, compares every file
// byte for byte, and reports only the window's time as the iteration time.
void BM_CatchExport(benchmark::State &state) {
  const QString diary = bench::heavyDiaryFolder();
  ExportWindow window(diary);
  TForm44 &form = *window.form;
  QTemporaryDir out;
  for (auto _ : state) {
    // Filter index 1 asks for the CSV set; the comparison below reads "ours" plus each suffix
    // beside ours.csv.
    const double ours =
        exportThroughWindow(form, window.dialogs, window.messages, QDir(out.path()).filePath("ours.csv"), 1);
    const auto t1 = Clock::now();
    writeRaw(diary, QDir(out.path()).filePath("raw"));
    const double raw = since(t1);

    bool same = true;
    for (const RawFile &f : kRawFiles) {
      const QString suffix = QString::fromUtf8(f.suffix);
      const QByteArray a = readAll(QDir(out.path()).filePath("ours" + suffix));
      // An empty own file is a difference even when the raw file is empty too.
      if (a.isEmpty() || a != readAll(QDir(out.path()).filePath("raw" + suffix))) same = false;
    }
    if (!same) state.SkipWithError("the two sets differ");
    // Manual time: the reported time leaves out the raw pass and the comparison; the ratio above 2
    // is only reported, not failed.
    state.SetIterationTime(ours);
    state.counters["ratio"] = ours / raw;
    state.counters["goal"] = 2;
    std::fprintf(stderr, "%s trips: ours %.3f s, raw sqlite3_step loop %.3f s, ratio %.2f (goal <= 2), %s\n",
                 qPrintable(form.Label10->text()), ours, raw, ours / raw, same ? "same bytes" : "DIFFERENT");
  }
}
BENCHMARK(BM_CatchExport)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- the text report ------------------------------------------------------------------

// Two paragraphs of about 300 characters each.
const char *const kLongMemo =
    "Hajnalban indultunk a partra, a köd még sűrűn ült a víz fölött, és csak nyolc óra körül "
    "kezdett felszállni. Az etetést a nád szélénél kezdtük, két kosárnyi kukoricás keverékkel, "
    "majd negyedóránként egy-egy kisebb adagot dobtunk utána, hogy a halak a helyen maradjanak. "
    "A szél délelőtt megfordult.\r\n"
    "Délután a ponty a sekélyebb részre húzódott, ott két jó kapásunk is volt, az egyik egy szép "
    "tükörponty, a másik egy kisebb nyurga. A csuka a merítőszákban még egyet rántott, mielőtt "
    "visszaengedtük. Este a szúnyogok miatt korábban pakoltunk össze, mint terveztük, de megérte.";

// A copy of the heavy diary whose trips carry the long memo in EGYEBALT and EGYEBFOGAS.
const QString &memoDiaryFolder() {
  // Function-local statics: the copy and the update run on the first call only, and the folder
  // lasts until the process ends.
  static QTemporaryDir dir;
  static const bool made = [] {
    for (const char *name : {"Tarkolin.db", "M_naplo.db"})
      if (!QFile::copy(QDir(bench::heavyDiaryFolder()).filePath(name), QDir(dir.path()).filePath(name)))
        throw std::runtime_error("cannot copy the diary");
    sqlite3 *db = nullptr;
    sqlite3_open(QDir(dir.path()).filePath("Tarkolin.db").toUtf8().constData(), &db);
    storage::registerHungarianCollation(db);
    // The rowid makes every trip's text differ; rowid 7 gives EGYEBALT = memo + " 7" and
    // EGYEBFOGAS = "7 " + memo.
    Statement up =
        prepare(db, "UPDATE Fogas SET EGYEBALT = ?1 || ' ' || rowid, EGYEBFOGAS = rowid || ' ' || ?1");
    // SQLITE_STATIC holds because kLongMemo is a string literal that never goes away.
    sqlite3_bind_text(up.get(), 1, kLongMemo, -1, SQLITE_STATIC);
    if (sqlite3_step(up.get()) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    up.reset();
    sqlite3_close(db);
    return true;
  }();
  // made is true whenever the lambda returns; any failure throws before this.
  static const QString path = made ? dir.path() : QString();
  return path;
}

void appendText(shell::AnsiEncoder &enc, QByteArray &out, const QString &line) {
  enc.append(out, line);
  out += "\r\n";
}

QString text(sqlite3_stmt *s, int col) {
  return columnText(s, col, T);
}

// The first display line carries the prefix and later lines are indented by as many spaces as the
// prefix has characters; a 36-character prefix and three display lines give three lines, the last
// two starting with 36 spaces. No display lines give the prefix alone.
void appendMemo(shell::AnsiEncoder &enc, QByteArray &out, const QString &prefix, const QString &memo) {
  const QStringList lines = queries::memoDisplayLines(memo);
  if (lines.isEmpty()) return appendText(enc, out, prefix);
  const QString indent(prefix.size(), QLatin1Char(' '));
  for (qsizetype i = 0; i < lines.size(); ++i) appendText(enc, out, (i ? indent : prefix) + lines.at(i));
}

// The detail values of trip ?1 of one statement.
QStringList detailValues(sqlite3_stmt *s, const QByteArray &key,
                         const std::function<QString(sqlite3_stmt *)> &value) {
  // SQLITE_STATIC holds only because the caller's key outlives the step loop; the reset lets the
  // statement be bound again for the next trip.
  sqlite3_bind_text(s, 1, key.constData(), int(key.size()), SQLITE_STATIC);
  QStringList values;
  while (sqlite3_step(s) == SQLITE_ROW) values << value(s);
  sqlite3_reset(s);
  return values;
}

// An empty list prints the prefix followed by "-"; otherwise every value gets the full prefix, not
// the indent appendMemo uses.
void appendList(shell::AnsiEncoder &enc, QByteArray &out, const QString &prefix, const QStringList &values) {
  if (values.isEmpty()) return appendText(enc, out, prefix + "-");
  for (const QString &v : values) appendText(enc, out, prefix + v);
}

void writeRawTextReport(const QString &folder, const QString &path) {
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(QDir(folder).filePath("Tarkolin.db").toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                      nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open the diary");
  storage::registerHungarianCollation(db);
  shell::AnsiEncoder enc;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("write");
  // Lines are gathered here and flushed in 64 KiB pieces below.
  QByteArray out;
  {
    // 26 columns: DATTOLIG at 25 is the key for the detail queries, and the memo columns 15, 18,
    // 21 and 24 go through appendMemo.
    Statement trips =
        prepare(db,
                "SELECT DAT, TOL, IG, HHELY, IDOJAR, METFRONT, VIZALL, VIZHOM, HOLDF, LEGNY, SZELIR, "
                "SZELERO, HTORTENT, EGYEB, ELL, EGYEBALT, EAHM, EBHM, EGYEBHM, EAEANYAG, EBEANYAG, "
                "EGYEBEANYA, EAFOGAS, EBFOGAS, EGYEBFOGAS, DATTOLIG FROM Fogas ORDER BY DATTOLIG COLLATE HU");
    Statement methods = prepare(db, "SELECT HMODSZER FROM Fogas_hmodsz WHERE DATTOLIG = ?1 ORDER BY rowid");
    Statement tackle = prepare(db, "SELECT FELSZ FROM Fogas_felsz WHERE DATTOLIG = ?1 ORDER BY rowid");
    Statement groundbait =
        prepare(db, "SELECT EANYAG, MENNY, MEGYS FROM Fogas_eanyag WHERE DATTOLIG = ?1 ORDER BY rowid");
    Statement bait = prepare(db, "SELECT CSALI FROM Fogas_csali WHERE DATTOLIG = ?1 ORDER BY rowid");
    Statement fish = prepare(
        db, "SELECT HAL, SULY, HOSSZ, DARAB, FOTO FROM Fogas_halak WHERE DATTOLIG = ?1 ORDER BY rowid");
    Statement totals = prepare(
        db, "SELECT HSZ, HS, NHSZ, NHS, EHSZ, EHS FROM Fogas_halak_ossz WHERE DATTOLIG = ?1 ORDER BY rowid");
    const QString separator(99, QLatin1Char('-'));
    sqlite3_stmt *t = trips.get();
    const auto plain = [&](const char *prefix, int col, Kind kind) {
      appendText(enc, out, QString::fromUtf8(prefix) + columnText(t, col, kind));
    };
    while (sqlite3_step(t) == SQLITE_ROW) {
      // A copy of the key, because the column text is invalid after the next step and the detail
      // queries bind it with SQLITE_STATIC.
      const QByteArray key(reinterpret_cast<const char *>(sqlite3_column_text(t, 25)),
                           sqlite3_column_bytes(t, 25));
      plain("Dátum                             : ", 0, T);
      plain("Időpont - tól                     : ", 1, T);
      plain("Időpont - ig                      : ", 2, T);
      plain("Horgászhely                       : ", 3, T);
      plain("Időjárás                          : ", 4, T);
      plain("Időjárási front                   : ", 5, T);
      plain("Vízállás                          : ", 6, T);
      plain("Vízhőmérséklet                    : ", 7, I);
      plain("Holdfázis                         : ", 8, T);
      plain("Légnyomás                         : ", 9, I);
      plain("Szélirány                         : ", 10, T);
      plain("Szélerősség                       : ", 11, I);
      plain("Horgászat történt                 : ", 12, T);
      plain("Egyéb általános info.             : ", 13, T);
      plain("Ellenőrzés / halőr volt           : ", 14, B);
      appendMemo(enc, out, QStringLiteral("Egyéb leírások - Általános adatok : "), text(t, 15));
      appendList(enc, out, QStringLiteral("Horgász módszer                   : "),
                 detailValues(methods.get(), key, [](sqlite3_stmt *s) { return text(s, 0); }));
      appendList(enc, out, QStringLiteral("Felszerelés                       : "),
                 detailValues(tackle.get(), key, [](sqlite3_stmt *s) { return text(s, 0); }));
      plain("Egyéb A - horgász m. és felsz     : ", 16, T);
      plain("Egyéb B - horgász m. és felsz     : ", 17, T);
      appendMemo(enc, out, QStringLiteral("Egyéb leírások - Horgász m. és f. : "), text(t, 18));
      appendList(enc, out, QStringLiteral("Etetőanyag                        : "),
                 detailValues(groundbait.get(), key, [](sqlite3_stmt *s) {
                   return text(s, 0) + "   " + columnText(s, 1, F) + " " + text(s, 2);
                 }));
      appendList(enc, out, QStringLiteral("Csali                             : "),
                 detailValues(bait.get(), key, [](sqlite3_stmt *s) { return text(s, 0); }));
      plain("Egyéb A - Etetőanyag és csali     : ", 19, T);
      plain("Egyéb B - Etetőanyag és csali     : ", 20, T);
      appendMemo(enc, out, QStringLiteral("Egyéb leírások - Etetőa. és csali : "), text(t, 21));
      const QString fishPrefix = QStringLiteral("Fogott hal                        : ");
      const QStringList caught = detailValues(fish.get(), key, [](sqlite3_stmt *s) {
        return text(s, 0) + "   " + columnText(s, 1, F) + " Kg   " + columnText(s, 2, I) + " cm   " +
               columnText(s, 3, I) + " db   " + text(s, 4);
      });
      // With two or more fish the prefix first stands alone on its own line and then starts every
      // fish line; one fish gives one line and none gives the prefix and "-".
      if (caught.size() > 1) appendText(enc, out, fishPrefix);
      appendList(enc, out, fishPrefix, caught);
      sqlite3_stmt *o = totals.get();
      sqlite3_bind_text(o, 1, key.constData(), int(key.size()), SQLITE_STATIC);
      // Only the first totals row of the trip is printed; a trip without one prints no totals
      // lines.
      if (sqlite3_step(o) == SQLITE_ROW) {
        appendText(enc, out, "Fogott halak száma                : " + columnText(o, 0, I) + " db");
        appendText(enc, out, "Fogott halak súlya                : " + columnText(o, 1, F) + " kg");
        appendText(enc, out, "Nemes halak száma                 : " + columnText(o, 2, I) + " db");
        appendText(enc, out, "Nemes halak súlya                 : " + columnText(o, 3, F) + " kg");
        appendText(enc, out, "Egyéb halak száma                 : " + columnText(o, 4, I) + " db");
        appendText(enc, out, "Egyéb halak súlya                 : " + columnText(o, 5, F) + " kg");
      }
      sqlite3_reset(o);
      plain("Egyéb A - Fogás eredmények        : ", 22, T);
      plain("Egyéb B - Fogás eredmények        : ", 23, T);
      appendMemo(enc, out, QStringLiteral("Egyéb leírások - Fogás            : "), text(t, 24));
      appendText(enc, out, separator);
      // Flushes once the buffer reaches 64 KiB; the last remainder is written, and its length
      // checked, after the loop.
      if (out.size() >= (1 << 16)) {
        file.write(out);
        out.clear();
      }
    }
  }
  // The braces above end every Statement before this close, so no prepared statement is left on
  // the connection.
  sqlite3_close(db);
  if (file.write(out) != out.size()) throw std::runtime_error("write");
}

void BM_CatchTextReport(benchmark::State &state) {
  // The memo copy is made on the first call, before the window opens on it.
  const QString diary = memoDiaryFolder();
  ExportWindow window(diary);
  TForm44 &form = *window.form;
  QTemporaryDir out;
  for (auto _ : state) {
    // Filter index 2 asks for the text report written to ours.txt.
    const double ours =
        exportThroughWindow(form, window.dialogs, window.messages, QDir(out.path()).filePath("ours.txt"), 2);
    const auto t1 = Clock::now();
    writeRawTextReport(diary, QDir(out.path()).filePath("raw.txt"));
    const double raw = since(t1);
    const QByteArray a = readAll(QDir(out.path()).filePath("ours.txt"));
    const bool same = !a.isEmpty() && a == readAll(QDir(out.path()).filePath("raw.txt"));
    if (!same) state.SkipWithError("the two reports differ");
    state.SetIterationTime(ours);
    state.counters["ratio"] = ours / raw;
    // The text report's goal is a ratio of 1.5, reported beside the measured ratio and not
    // enforced.
    state.counters["goal"] = 1.5;
    std::fprintf(stderr,
                 "%s trips, %lld bytes: ours %.3f s, raw sqlite3_step loop %.3f s, ratio %.2f (goal <= 1.5 "
                 "in every run), %s\n",
                 qPrintable(form.Label10->text()), static_cast<long long>(a.size()), ours, raw, ours / raw,
                 same ? "same bytes" : "DIFFERENT");
  }
}
// Three iterations on manual time, so each report's reported time is the window's click alone.
BENCHMARK(BM_CatchTextReport)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

// No prepare step: both export benchmarks build their diaries on first use.
int main(int argc, char **argv) {
  return bench::runWindowBenchmarks(argc, argv);
}
