#include "heavy_diary.h"

#include "datastore/database_files.h"
#include "moon.h"

#include <sqlite3.h>

#include <QDate>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

struct Finalize {
  void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

Statement prepare(sqlite3 *db, const std::string &sql) {
  sqlite3_stmt *s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
  return Statement(s);
}

void bind(sqlite3_stmt *s, int i, const QString &v) {
  const QByteArray b = v.toUtf8();
  sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void step(sqlite3_stmt *s) {
  if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error("insert failed");
  sqlite3_reset(s);
}

const char *const kPlaces[] = {"Balaton - Siófok", "Tisza-tó",      "Duna - Vác", "Velencei-tó",
                               "Holt-Körös",       "Ráckevei-Duna", "Öreg-tó",    "Zala"};
const char *const kFish[] = {"Ponty", "Csuka", "Süllő", "Kárász", "Amur", "Harcsa", "Dévérkeszeg", "Őn"};

void fillMasterData(sqlite3 *db) {
  Statement fish =
      prepare(db, "INSERT INTO T_Hal (NEV, LNEV, SULY, HOSSZ, VEDETT, NEMES) VALUES (?1, ?2, ?3, ?4, 0, ?5)");
  for (int i = 0; i < 8; ++i) {
    bind(fish.get(), 1, QString::fromUtf8(kFish[i]));
    bind(fish.get(), 2, QStringLiteral("Piscis %1").arg(i));
    sqlite3_bind_double(fish.get(), 3, 1.5 + i);
    sqlite3_bind_double(fish.get(), 4, 30.0 + i);
    sqlite3_bind_int(fish.get(), 5, i % 2);
    step(fish.get());
  }
  Statement place = prepare(db, "INSERT INTO T_Horgaszhely (NEV, VIZT, TELEP) VALUES (?1, ?2, ?3)");
  for (int i = 0; i < 8; ++i) {
    bind(place.get(), 1, QString::fromUtf8(kPlaces[i]));
    bind(place.get(), 2, QStringLiteral("Víz %1").arg(i));
    bind(place.get(), 3, QStringLiteral("Település %1").arg(i));
    step(place.get());
  }
  for (const char *table : {"T_Hmodszer", "T_Felsz", "T_Eanyag", "T_Csali", "T_Elohely"}) {
    Statement s = prepare(db, std::string("INSERT INTO ") + table + " (NEV) VALUES (?1)");
    for (int i = 0; i < 120; ++i) {
      bind(s.get(), 1, QStringLiteral("%1 %2").arg(QString::fromLatin1(table)).arg(i, 3, 10, QChar(u'0')));
      step(s.get());
    }
  }
}

void fillTrips(sqlite3 *db) {
  std::mt19937 rng(7);
  Statement trip =
      prepare(db,
              "INSERT INTO Fogas (DATTOLIG, DAT, TOL, IG, HHELY, IDOJAR, VIZHOM, HOLDF, SZELERO, "
              "LEGNY, ELL) VALUES (?1, ?2, ?3, ?4, ?5, 'Napos', ?6, '50% - Növekvő', 2, 1013, 0)");
  Statement method = prepare(db, "INSERT INTO Fogas_hmodsz (DATTOLIG, HMODSZER) VALUES (?1, 'Fenekezés')");
  Statement tackle = prepare(db, "INSERT INTO Fogas_felsz (DATTOLIG, FELSZ) VALUES (?1, 'Feeder bot')");
  Statement groundbait = prepare(
      db, "INSERT INTO Fogas_eanyag (DATTOLIG, EANYAG, MENNY, MEGYS) VALUES (?1, 'Pontyozó', 1.5, 'kg')");
  Statement bait = prepare(db, "INSERT INTO Fogas_csali (DATTOLIG, CSALI) VALUES (?1, 'Kukorica')");
  Statement catchRow = prepare(db,
                               "INSERT INTO Fogas_halak (DATTOLIG, HAL, DARAB, SULY, HOSSZ, FOTO, PRFOTO) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, '', '')");
  Statement totals = prepare(db,
                             "INSERT INTO Fogas_halak_ossz (DATTOLIG, HSZ, HS, NHSZ, NHS, EHSZ, EHS) "
                             "VALUES (?1, ?2, ?3, ?2, ?3, 0, 0)");
  for (int i = 0; i < kHeavyTrips; ++i) {
    const QString key = heavyTripKey(i);
    bind(trip.get(), 1, key);
    bind(trip.get(), 2, key.left(10));
    bind(trip.get(), 3, key.mid(13, 5));
    bind(trip.get(), 4, key.mid(21, 5));
    bind(trip.get(), 5, QString::fromUtf8(kPlaces[rng() % 8]));
    sqlite3_bind_int(trip.get(), 6, int(rng() % 25));
    step(trip.get());
    for (sqlite3_stmt *s : {method.get(), tackle.get(), groundbait.get(), bait.get()}) {
      bind(s, 1, key);
      step(s);
    }
    const int pieces = 1 + int(rng() % 5);
    const double weight = 0.5 + double(rng() % 80) / 10.0;
    bind(catchRow.get(), 1, key);
    bind(catchRow.get(), 2, QString::fromUtf8(kFish[rng() % 8]));
    sqlite3_bind_int(catchRow.get(), 3, pieces);
    sqlite3_bind_double(catchRow.get(), 4, weight);
    sqlite3_bind_int(catchRow.get(), 5, 20 + int(rng() % 80));
    step(catchRow.get());
    bind(totals.get(), 1, key);
    sqlite3_bind_int(totals.get(), 2, pieces);
    sqlite3_bind_double(totals.get(), 3, weight);
    step(totals.get());
  }
}

class Diary {
 public:
  Diary() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    const auto t0 = std::chrono::steady_clock::now();
    const auto days = mkdb::computeMoonDays(mkdb::firstMoonDay(), mkdb::lastMoonDay());
    datastore::CreateOptions options;
    options.fill = [&days](sqlite3 *db) {
      mkdb::fillMoonTables(db, days);
      fillMasterData(db);
      fillTrips(db);
    };
    datastore::createDatabaseFiles(dir_.path(), options);
    folder_ = dir_.path();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(stderr, "heavy diary ready in %.1f s\n", s);
  }
  QTemporaryDir dir_;
  QString folder_;
};

}  // namespace

QString heavyTripKey(int i) {
  const QDate day = QDate(1995, 1, 1).addDays(i);
  return day.toString(QStringLiteral("yyyy.MM.dd")) +
         QStringLiteral(" - %1:00 - %2:30").arg(5 + i % 4, 2, 10, QChar('0')).arg(10 + i % 6);
}

const QString &heavyDiaryFolder() {
  static Diary diary;
  return diary.folder_;
}

}  // namespace bench
