/*
 * Builds one heavy sample diary per process, on the first call to heavyDiaryFolder: a temporary
 * folder gets the program's database files, filled by sample::fillDiary with heavyShape, and its
 * path is returned to every later caller. heavyTripKey uses the same shape, so its keys match the
 * filled trips.
 */
#include "heavy_diary.h"

#include "datastore/database_files.h"
#include "moon.h"
#include "sample_diary.h"

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace bench {

namespace {

const sample::DiaryShape &heavyShape() {
  static const sample::DiaryShape shape{kHeavyTrips, 120, QDate(1995, 1, 1), mkdb::firstMoonDay(),
                                        mkdb::lastMoonDay()};
  return shape;
}

class Diary {
 public:
  Diary() {
    // A missing temporary folder throws rather than filling a diary nowhere.
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    const auto t0 = std::chrono::steady_clock::now();
    datastore::CreateOptions options;
    options.fill = [](sqlite3 *db) { sample::fillDiary(db, heavyShape()); };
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
  return sample::tripKey(heavyShape(), i);
}

const QString &heavyDiaryFolder() {
  static Diary diary;
  return diary.folder_;
}

}  // namespace bench
