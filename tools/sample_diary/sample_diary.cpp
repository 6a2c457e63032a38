/*
 * Fills a new diary database with a fixed sample: the moon tables when a first moon day is given,
 * then fish, fishing places, habitat links and the lists padded to a row count, then one trip per
 * day with its detail, catch and total rows, and optionally an address book, its types and a
 * recipe. Every insert goes through a prepared statement that throws `std::runtime_error` with
 * SQLite's message on failure. Random choices come from an `mt19937` with a fixed seed, so one
 * shape always gives the same rows.
 */
#include "sample_diary.h"

#include "moon.h"

#include <sqlite3.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>

namespace sample {

namespace {

struct Finalize {
  void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// Throws `std::runtime_error` with SQLite's message when the SQL does not compile.
Statement prepare(sqlite3 *db, const std::string &sql) {
  sqlite3_stmt *s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
  return Statement(s);
}

void bind(sqlite3_stmt *s, int i, const QString &v) {
  const QByteArray b = v.toUtf8();
  // The UTF-8 bytes are bound with their length, and `SQLITE_TRANSIENT` makes SQLite copy them, so
  // the temporary array can go out of scope right away.
  sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void bind(sqlite3_stmt *s, int i, const char *utf8) {
  // A length of -1 makes SQLite read up to the terminating NUL.
  sqlite3_bind_text(s, i, utf8, -1, SQLITE_TRANSIENT);
}

void step(sqlite3_stmt *s) {
  if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(s)));
  // Only reset, not cleared, so the caller must bind every parameter again for each row.
  sqlite3_reset(s);
}

struct Fish {
  const char *name, *latin, *family;
  // Closed seasons are "MM.DD" texts, empty where a fish has none; `noble` decides which total
  // columns a catch of it goes to.
  double weight, length, sizeLimit;
  const char *closedFrom, *closedTo;
  bool noble;
};
const Fish kFish[] = {
    {"Ponty", "Cyprinus carpio", "Pontyfélék", 40, 120, 30, "05.02", "05.31", true},
    {"Csuka", "Esox lucius", "Csukafélék", 25, 130, 40, "02.01", "03.31", true},
    {"Süllő", "Sander lucioperca", "Sügérfélék", 18, 110, 30, "03.01", "04.30", true},
    {"Kárász", "Carassius carassius", "Pontyfélék", 3, 50, 0, "", "", false},
    {"Amur", "Ctenopharyngodon idella", "Pontyfélék", 45, 140, 30, "", "", true},
    {"Harcsa", "Silurus glanis", "Harcsafélék", 150, 300, 60, "05.02", "06.15", true},
    {"Dévérkeszeg", "Abramis brama", "Pontyfélék", 8, 80, 0, "", "", false},
    {"Őn", "Aspius aspius", "Pontyfélék", 12, 100, 40, "03.01", "04.30", true},
};

struct Place {
  const char *name, *water, *settlement, *latitude, *longitude;
};
const Place kPlaces[] = {
    {"Balaton - Siófok", "Balaton", "Siófok", "46.9087", "18.0487"},
    {"Tisza-tó", "Tisza-tó", "Abádszalók", "47.4686", "20.6010"},
    {"Duna - Vác", "Duna", "Vác", "47.7752", "19.1309"},
    {"Velencei-tó", "Velencei-tó", "Agárd", "47.1919", "18.5966"},
    {"Holt-Körös", "Körös", "Szarvas", "46.8625", "20.5525"},
    {"Ráckevei-Duna", "Duna", "Ráckeve", "47.1606", "18.9447"},
    {"Öreg-tó", "Öreg-tó", "Tata", "47.6460", "18.3240"},
    {"Zala", "Zala", "Zalaegerszeg", "46.8417", "16.8416"},
};

// A named row of a small list and its type (methods and habitats have none).
struct Item {
  const char *name, *type;
};
struct List {
  const char *table;
  bool typed;
  std::initializer_list<Item> items;
};
// The order matters: the first list holds the habitats that the fish are linked to.
const List kLists[] = {
    {"T_Elohely", false, {{"Tó", ""}, {"Folyó", ""}, {"Holtág", ""}, {"Víztározó", ""}, {"Csatorna", ""}}},
    {"T_Hmodszer",
     false,
     {{"Fenekezés", ""}, {"Úszózás", ""}, {"Pergetés", ""}, {"Feeder", ""}, {"Legyezés", ""}}},
    {"T_Felsz",
     true,
     {{"Feeder bot", "Bot - feeder"},
      {"Match bot", "Bot - match"},
      {"Pergető bot", "Bot - pergető"},
      {"Nyeletőfékes orsó", "Orsó - nyeletőfékes"},
      {"Merítőszák", "Merítő"}}},
    {"T_Eanyag",
     true,
     {{"Pontyozó", "Egyéb - Örlemény"}, {"Főtt kukorica", "Takarmány - Szemes"}, {"Pellet", "Pellet"}}},
    {"T_Csali",
     true,
     {{"Kukorica", "Növényi"},
      {"Csonti", "Élő"},
      {"Giliszta", "Élő"},
      {"Bojli", "Különleges"},
      {"Gumihal", "Műanyag"}}},
};

// The first named row of a list, which the trips use.
const char *firstItem(const char *table) {
  // Returns an empty text when no list has that table name.
  for (const List &l : kLists)
    if (std::string(l.table) == table) return l.items.begin()->name;
  return "";
}

void fillMasterData(sqlite3 *db, int listRows) {
  Statement fish = prepare(db,
                           "INSERT INTO T_Hal (NEV, LNEV, RENDSZT, SULY, HOSSZ, MKORL, TIDOSZK, TIDOSZV, "
                           "VEDETT, NEMES) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, ?9)");
  for (const Fish &f : kFish) {
    bind(fish.get(), 1, f.name);
    bind(fish.get(), 2, f.latin);
    bind(fish.get(), 3, f.family);
    sqlite3_bind_double(fish.get(), 4, f.weight);
    sqlite3_bind_double(fish.get(), 5, f.length);
    sqlite3_bind_double(fish.get(), 6, f.sizeLimit);
    bind(fish.get(), 7, f.closedFrom);
    bind(fish.get(), 8, f.closedTo);
    sqlite3_bind_int(fish.get(), 9, f.noble);
    step(fish.get());
  }
  Statement place =
      prepare(db, "INSERT INTO T_Horgaszhely (NEV, VIZT, TELEP, GPSSZ, GPSH) VALUES (?1, ?2, ?3, ?4, ?5)");
  for (const Place &p : kPlaces) {
    // Binds the five text fields in their declared order, so the member order must match the
    // column list of the insert.
    for (int i = 0; i < 5; ++i) bind(place.get(), i + 1, (&p.name)[i]);
    step(place.get());
  }
  Statement habitatLink = prepare(db, "INSERT INTO T_Hal_Eloh (HALN, ELOHELY) VALUES (?1, ?2)");
  const auto &habitats = kLists[0].items;
  for (std::size_t i = 0; i < std::size(kFish); ++i) {
    bind(habitatLink.get(), 1, kFish[i].name);
    // Fish i gets habitat i modulo the habitat count: the sixth fish, Harcsa, gets the first
    // habitat, "Tó".
    bind(habitatLink.get(), 2, habitats.begin()[i % habitats.size()].name);
    step(habitatLink.get());
  }
  for (const List &l : kLists) {
    const std::string table = l.table;
    Statement s = prepare(db, l.typed ? "INSERT INTO " + table + " (NEV, TIP) VALUES (?1, ?2)"
                                      : "INSERT INTO " + table + " (NEV) VALUES (?1)");
    for (const Item &item : l.items) {
      bind(s.get(), 1, item.name);
      if (l.typed) bind(s.get(), 2, item.type);
      step(s.get());
    }
    // Pads each list up to `listRows` with rows named after the table and a zero-padded number;
    // with 8 rows, "T_Elohely 005" to "T_Elohely 007" follow the five fixed habitats, and nothing
    // is added when `listRows` is not above the count.
    for (int i = int(l.items.size()); i < listRows; ++i) {
      bind(s.get(), 1, QStringLiteral("%1 %2").arg(QString::fromLatin1(l.table)).arg(i, 3, 10, QChar(u'0')));
      if (l.typed) bind(s.get(), 2, "Egyéb");
      step(s.get());
    }
  }
}

const char *const kWeather[] = {"Napos", "Felhős", "Borult", "Szeles", "Esős"};
const char *const kFronts[] = {"Nincs", "Hideg", "Meleg", "Változó"};
const char *const kFrom[] = {"Partról", "Stégről", "Csónakból"};

void fillTrips(sqlite3 *db, const DiaryShape &shape) {
  // Every random value is drawn from this seed in a fixed order, so adding a draw changes every
  // later trip.
  std::mt19937 rng(7);
  Statement trip = prepare(db,
                           "INSERT INTO Fogas (DATTOLIG, DAT, TOL, IG, HHELY, IDOJAR, METFRONT, VIZALL, "
                           "VIZHOM, HOLDF, SZELIR, SZELERO, LEGNY, HTORTENT, ELL) VALUES (?1, ?2, ?3, ?4, "
                           "?5, ?6, ?7, 'Közepes', ?8, '50% - Növekvő', 'ÉNy', ?9, ?10, ?11, 0)");
  // The value is written into the SQL text, so every detail row of a table names the same list
  // item and only the trip key is bound.
  const auto detail = [db](const char *table, const char *field, const char *value) {
    return prepare(
        db, std::string("INSERT INTO ") + table + " (DATTOLIG, " + field + ") VALUES (?1, '" + value + "')");
  };
  Statement method = detail("Fogas_hmodsz", "HMODSZER", firstItem("T_Hmodszer"));
  Statement tackle = detail("Fogas_felsz", "FELSZ", firstItem("T_Felsz"));
  Statement bait = detail("Fogas_csali", "CSALI", firstItem("T_Csali"));
  Statement groundbait =
      prepare(db, std::string("INSERT INTO Fogas_eanyag (DATTOLIG, EANYAG, MENNY, MEGYS) VALUES (?1, '") +
                      firstItem("T_Eanyag") + "', 1.5, 'kg')");
  Statement catchRow = prepare(db,
                               "INSERT INTO Fogas_halak (DATTOLIG, HAL, DARAB, SULY, HOSSZ, FOTO, PRFOTO) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, '', '')");
  Statement totals = prepare(db,
                             "INSERT INTO Fogas_halak_ossz (DATTOLIG, HSZ, HS, NHSZ, NHS, EHSZ, EHS) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  for (int i = 0; i < shape.trips; ++i) {
    // The key reads "yyyy.MM.dd - HH:00 - HH:30", so the date is the first 10 characters, the
    // start time starts at 13 and the end time at 21, each 5 characters long.
    const QString key = tripKey(shape, i);
    bind(trip.get(), 1, key);
    bind(trip.get(), 2, key.left(10));
    bind(trip.get(), 3, key.mid(13, 5));
    bind(trip.get(), 4, key.mid(21, 5));
    bind(trip.get(), 5, kPlaces[rng() % std::size(kPlaces)].name);
    bind(trip.get(), 6, kWeather[rng() % std::size(kWeather)]);
    bind(trip.get(), 7, kFronts[rng() % std::size(kFronts)]);
    // VIZHOM is 8..24, SZELERO 0..5 and LEGNY 1000..1029.
    sqlite3_bind_int(trip.get(), 8, 8 + int(rng() % 17));
    sqlite3_bind_int(trip.get(), 9, int(rng() % 6));
    sqlite3_bind_int(trip.get(), 10, 1000 + int(rng() % 30));
    bind(trip.get(), 11, kFrom[rng() % std::size(kFrom)]);
    step(trip.get());
    // Each trip gets one row in each of the four detail tables.
    for (sqlite3_stmt *s : {method.get(), tackle.get(), groundbait.get(), bait.get()}) {
      bind(s, 1, key);
      step(s);
    }
    const Fish &fish = kFish[rng() % std::size(kFish)];
    // A catch is 1 to 5 fish of 0.5 to 8.4 weight in steps of 0.1.
    const int pieces = 1 + int(rng() % 5);
    const double weight = 0.5 + double(rng() % 80) / 10.0;
    bind(catchRow.get(), 1, key);
    bind(catchRow.get(), 2, fish.name);
    sqlite3_bind_int(catchRow.get(), 3, pieces);
    sqlite3_bind_double(catchRow.get(), 4, weight);
    sqlite3_bind_int(catchRow.get(), 5, 20 + int(rng() % 80));
    step(catchRow.get());
    bind(totals.get(), 1, key);
    sqlite3_bind_int(totals.get(), 2, pieces);
    sqlite3_bind_double(totals.get(), 3, weight);
    // A noble fish puts its pieces and weight in parameters 4 and 5 and zeros in 6 and 7; any
    // other fish the reverse, so Kárász fills 6 and 7.
    sqlite3_bind_int(totals.get(), fish.noble ? 4 : 6, pieces);
    sqlite3_bind_double(totals.get(), fish.noble ? 5 : 7, weight);
    sqlite3_bind_int(totals.get(), fish.noble ? 6 : 4, 0);
    sqlite3_bind_double(totals.get(), fish.noble ? 7 : 5, 0);
    step(totals.get());
  }
}

void fillBooks(sqlite3 *db) {
  // Three fixed addresses whose types are the three rows added to T_Ctip below.
  Statement address = prepare(db,
                              "INSERT INTO Cimtar (NEV, TIP, IRSZ, TELEP, UTCA, HAZSZ, TEL, EMAIL) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  const char *const addresses[][8] = {
      {"Kovács Péter", "Horgásztárs", "8600", "Siófok", "Fő utca", "12", "84/123-456",
       "kovacs.peter@example.com"},
      {"Tisza-tavi Horgászegyesület", "Egyesület", "5241", "Abádszalók", "Deli utca", "3", "59/355-120",
       "info@example.org"},
      {"Pontyos Horgászbolt", "Bolt", "2600", "Vác", "Széchenyi utca", "40", "27/310-222", ""},
  };
  for (const auto &row : addresses) {
    for (int i = 0; i < 8; ++i) bind(address.get(), i + 1, row[i]);
    step(address.get());
  }
  Statement type = prepare(db, "INSERT INTO T_Ctip (CIMTTIP) VALUES (?1)");
  for (const char *t : {"Bolt", "Egyesület", "Horgásztárs"}) {
    bind(type.get(), 1, t);
    step(type.get());
  }
  // The recipe row is written once, with only its description bound; its four ingredients name it
  // in their fixed text.
  Statement recipe = prepare(db,
                             "INSERT INTO Recept (NEV, JHAL, ELKIDO, ELKNF, ENERG, HVALOSZ, LEIRAS) VALUES "
                             "('Bajai halászlé', 'Ponty', 90, 2, 450, 4, ?1)");
  bind(recipe.get(), 1,
       "A halat feldaraboljuk, a fejéből és a farkából a hagymával alaplevet főzünk. Beletesszük a "
       "pirospaprikát és a halszeleteket, majd lassú tűzön, keverés nélkül 15-20 percig főzzük.");
  step(recipe.get());
  Statement ingredient = prepare(db,
                                 "INSERT INTO Recept_hv (NEV, HV_NEV, HV_MENNY, HV_MENNYE) VALUES "
                                 "('Bajai halászlé', ?1, ?2, ?3)");
  const struct {
    const char *name;
    double amount;
    const char *unit;
  } ingredients[] = {{"Ponty", 2, "kg"},
                     {"Vöröshagyma", 0.3, "kg"},
                     {"Pirospaprika", 3, "evőkanál"},
                     {"Só", 1, "teáskanál"}};
  for (const auto &in : ingredients) {
    bind(ingredient.get(), 1, in.name);
    sqlite3_bind_double(ingredient.get(), 2, in.amount);
    bind(ingredient.get(), 3, in.unit);
    step(ingredient.get());
  }
}

}  // namespace

QString tripKey(const DiaryShape &shape, int i) {
  // Trip i is on the i-th day after the first trip; the start hour runs 05 to 08 and the end hour
  // 10 to 15, so i = 5 gives "06:00 - 15:30".
  const QDate day = shape.firstTrip.addDays(i);
  return day.toString(QStringLiteral("yyyy.MM.dd")) +
         QStringLiteral(" - %1:00 - %2:30").arg(5 + i % 4, 2, 10, QChar('0')).arg(10 + i % 6);
}

void fillDiary(sqlite3 *db, const DiaryShape &shape) {
  // Moon tables are written only when the shape gives a valid first moon day.
  if (shape.firstMoonDay.isValid())
    mkdb::fillMoonTables(db, mkdb::computeMoonDays(shape.firstMoonDay, shape.lastMoonDay));
  // The master data comes first, since the trips name its places and first list items.
  fillMasterData(db, shape.listRows);
  fillTrips(db, shape);
  if (shape.books) fillBooks(db);
}

}  // namespace sample
