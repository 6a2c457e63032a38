// What the statistics windows share that walk a table and count into the scratch table
// Stat_tmp: adding to a category row, the collection's transaction, the kept total, the
// progress display and emptying the scratch table when the window closes.
#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/storage/field.h"

class QLabel;
class QProgressBar;
class QWidget;

namespace dbctrls {
class DbGrid;
}
namespace storage {
class Database;
class Table;
}  // namespace storage

namespace statistics {

// What one walked row adds to its category row of Stat_tmp.
struct ScratchAdd {
  bool sums = true;  // false: only the count (EGESZA) is written, nothing else
  std::int64_t egesza = 0, egeszb = 0, egeszc = 0;
  double tized = 0, tizeda = 0, tizedb = 0, tizedc = 0;
};

// Adds walked rows to Stat_tmp: finds the row keyed by the category on the index SZOV and adds
// the values to its fields in one update, or inserts and posts it with the values. A storage
// error of the search is shown as "Hiba történt !!!" with the search's caption, and the
// category then gets a row of its own. The fields are found once, for a whole walk.
class ScratchAdder {
 public:
  ScratchAdder(storage::Table &scratch, QString searchCaption);
  void add(const QString &category, const ScratchAdd &add);

 private:
  storage::Table &scratch_;
  QString searchCaption_;
  int key_;
  int columns_[7];  // EGESZA, EGESZB, EGESZC, TIZED, TIZEDA, TIZEDB, TIZEDC
  // What a found row is given: all sums, or the count alone (made once for the walk).
  std::vector<int> sumFields_, countFields_;
  std::vector<storage::Value> amounts_;
  // The row each category's search found. An adder lives for one walk, which is the only
  // writer of the scratch table while it runs (one transaction; the window takes no input
  // until the walk ends) and changes no key in it, so a found row stays the one the search
  // would find. A search that failed or found nothing is not remembered.
  QHash<QString, std::int64_t> found_;
};

// A collection into the scratch table: it is emptied first, so that rows left by a run that
// never reached its close count nowhere; the walk's posts are one transaction, committed at
// the end, so a failing post leaves no half-counted rows (the table then shows what is stored).
// The grid showing the scratch table is held still during the walk (nothing repaints then)
// and shows the result once at the end.
void collectIntoScratch(storage::Database &db, storage::Table &scratch, dbctrls::DbGrid *grid,
                        const std::function<void()> &walk);

// The sum of a whole-number column over the rows where it is above 0, the table left on its
// first row; previous when the table has no rows.
std::int64_t scratchTotal(storage::Table &scratch, const QString &column, std::int64_t previous);

// A window's close: a scratch table holding rows is emptied under the hourglass.
void emptyScratch(storage::Table &scratch);

// The progress controls paint nothing while a walk runs (it does not yield to the event loop,
// so nothing would show); they paint their last state when the guard goes.
class PaintingHeld {
 public:
  PaintingHeld(QWidget *a, QWidget *b);
  ~PaintingHeld();
  PaintingHeld(const PaintingHeld &) = delete;
  PaintingHeld &operator=(const PaintingHeld &) = delete;

 private:
  QWidget *widgets_[2];
};

// The percentage of the records walked: done × 100 / total, rounded half to even, and "%".
QString progressPercentText(int done, int total);

// The progress display of a walk over total records: the percentage in Label2 and the records
// done on the bar. Nothing repaints during a walk, and setting the label or the bar formats
// texts and asks the style, which would cost a long walk more than its reads: both are set
// only when the shown percentage changes, and the bar always reaches its end.
class WalkProgress {
 public:
  WalkProgress(QLabel *label2, QProgressBar *bar, int total);
  void show(int done);

 private:
  QLabel *label_;
  QProgressBar *bar_;
  int total_;
  int shown_ = -1;  // the percentage last shown
};

}  // namespace statistics
