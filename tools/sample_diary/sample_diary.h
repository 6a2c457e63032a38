// A diary made up for those who need one without a user: the benchmarks (a heavy user with
// thousands of trips) and the help document's screenshots (a few trips). Real-looking
// master rows come first; larger lists go on with numbered names.
#pragma once

#include <QDate>
#include <QString>

struct sqlite3;

namespace sample {

struct DiaryShape {
  int trips = 0;
  // Rows of the habitats and of each small list (methods, equipment, groundbait, bait);
  // never fewer than the named ones.
  int listRows = 0;
  QDate firstTrip{1995, 1, 1};
  // The moon tables are filled for these days; an invalid first day leaves them empty.
  QDate firstMoonDay;
  QDate lastMoonDay;
  // A few addresses and a recipe with its ingredients.
  bool books = false;
};

// The key of trip i ("yyyy.MM.dd - HH:mm - HH:mm"), one day after another from firstTrip.
QString tripKey(const DiaryShape &shape, int i);

// Fills the empty tables of a freshly created database (run it as the `fill` step of
// datastore::createDatabaseFiles). Throws std::runtime_error when a statement fails.
void fillDiary(sqlite3 *db, const DiaryShape &shape);

}  // namespace sample
