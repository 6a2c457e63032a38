// The catch export of a heavy diary (10,000 trips with their detail rows) through its window,
// from the click on "Indul", against a plain sqlite3_step loop that writes the same bytes.
#include "datastore/data_module.h"
#include "heavy_diary.h"
#include "platform/forms/file_dialogs.h"
#include "platform/forms/messages.h"
#include "platform/shell/ansi_text.h"
#include "platform/storage/collation.h"
#include "platform/storage/field.h"
#include "queries/export_forms.h"
#include "queries/export_rules.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <cstdio>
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

struct RawFile {
  const char *suffix;
  const char *header;
  const char *sql;  // the main file's rows, or a detail table's rows of the trip ?1
  std::vector<Kind> kinds;
};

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
     "ELL, EAHM, EBHM, EAEANYAG, EBEANYAG, EAFOGAS, EBFOGAS, DATTOLIG FROM Fogas ORDER BY DATTOLIG COLLATE HU",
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

void appendLine(shell::AnsiEncoder &enc, QByteArray &out, sqlite3_stmt *s, const std::vector<Kind> &kinds) {
  QString line;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (i) line += QLatin1Char(';');
    line += queries::CsvValue(columnText(s, int(i), kinds[i]));
  }
  enc.append(out, line);
  out += "\r\n";
}

// The same set with nothing but statements, an encoder and plain files.
void writeRaw(const QString &folder, const QString &base) {
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(QDir(folder).filePath("Tarkolin.db").toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                      nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open the diary");
  // The key order of the tables' indexes.
  storage::registerHungarianCollation(db);
  shell::AnsiEncoder enc;
  std::vector<QByteArray> outs(std::size(kRawFiles));
  std::vector<Statement> statements;
  for (std::size_t i = 0; i < std::size(kRawFiles); ++i) {
    enc.append(outs[i], QString::fromUtf8(kRawFiles[i].header));
    outs[i] += "\r\n";
    statements.push_back(prepare(db, kRawFiles[i].sql));
  }
  sqlite3_stmt *trips = statements[0].get();
  while (sqlite3_step(trips) == SQLITE_ROW) {
    appendLine(enc, outs[0], trips, kRawFiles[0].kinds);
    for (std::size_t i = 1; i < std::size(kRawFiles); ++i) {
      sqlite3_stmt *d = statements[i].get();
      sqlite3_bind_text(d, 1, reinterpret_cast<const char *>(sqlite3_column_text(trips, 21)),
                        sqlite3_column_bytes(trips, 21), SQLITE_TRANSIENT);
      while (sqlite3_step(d) == SQLITE_ROW) appendLine(enc, outs[i], d, kRawFiles[i].kinds);
      sqlite3_reset(d);
    }
  }
  statements.clear();
  sqlite3_close(db);
  for (std::size_t i = 0; i < std::size(kRawFiles); ++i) {
    QFile f(QDir(folder).filePath(base + QString::fromUtf8(kRawFiles[i].suffix)));
    if (!f.open(QIODevice::WriteOnly) || f.write(outs[i]) != outs[i].size())
      throw std::runtime_error("write");
  }
}

QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_CatchExport(benchmark::State &state) {
  const QString diary = bench::heavyDiaryFolder();
  QDir::setCurrent(diary);
  TDataModule2 dm;
  DataModule2 = &dm;
  dm.DataModuleCreate();
  dm.ReopenAllTables();
  TForm44 form;
  forms::ScriptedFileDialogs dialogs;
  forms::ScopedFileDialogs scopedDialogs(dialogs);
  forms::ScriptedMessages messages;
  forms::ScopedMessages scopedMessages(messages);
  QTemporaryDir out;
  for (auto _ : state) {
    double ours = 0;
    QTimer::singleShot(0, &form, [&] {
      dialogs.choose(QDir(out.path()).filePath("ours.csv"), 1);
      form.SpeedButton1->click();
      messages.answerYes();  // a later iteration replaces the set
      const auto t0 = Clock::now();
      form.BitBtn2->click();
      ours = since(t0);
      form.BitBtn1->click();
    });
    form.showModal();
    const auto t1 = Clock::now();
    writeRaw(diary, QDir(out.path()).filePath("raw"));
    const double raw = since(t1);

    bool same = true;
    for (const RawFile &f : kRawFiles) {
      const QString suffix = QString::fromUtf8(f.suffix);
      const QByteArray a = readAll(QDir(out.path()).filePath("ours" + suffix));
      if (a.isEmpty() || a != readAll(QDir(out.path()).filePath("raw" + suffix))) same = false;
    }
    if (!same) state.SkipWithError("the two sets differ");
    state.SetIterationTime(ours);
    state.counters["ratio"] = ours / raw;
    state.counters["goal"] = 2;
    std::fprintf(stderr, "%s trips: ours %.3f s, raw sqlite3_step loop %.3f s, ratio %.2f (goal <= 2), %s\n",
                 qPrintable(form.Label10->text()), ours, raw, ours / raw, same ? "same bytes" : "DIFFERENT");
  }
  dm.CloseAllTables();
  DataModule2 = nullptr;
}
BENCHMARK(BM_CatchExport)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
