#include "statistics/scratch_walk.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"
#include "statistics/statistics_look.h"
#include "statistics/statistics_rules.h"

namespace statistics {

namespace {

const QString kKey = QStringLiteral("SZOV");

// The sums in the order of ScratchAdder::columns_; without sums only the first is written.
constexpr const char *kSumColumns[] = {"EGESZA", "EGESZB", "EGESZC", "TIZED", "TIZEDA", "TIZEDB", "TIZEDC"};
constexpr std::size_t kFirstReal = 3;

int progressPercent(int done, int total) {
  return sharePercent(Amount{std::int64_t{done}}, Amount{std::int64_t{total}}).value_or(0);
}

}  // namespace

ScratchAdder::ScratchAdder(storage::Table &scratch, QString searchCaption)
    : scratch_(scratch), searchCaption_(std::move(searchCaption)), key_(scratch.fieldByName(kKey).index()) {
  for (std::size_t i = 0; i < std::size(kSumColumns); ++i)
    columns_[i] = scratch.fieldByName(QString::fromLatin1(kSumColumns[i])).index();
  sumFields_.assign(std::begin(columns_), std::end(columns_));
  countFields_.assign(1, columns_[0]);
}

void ScratchAdder::add(const QString &category, const ScratchAdd &add) {
  const std::int64_t whole[] = {add.egesza, add.egeszb, add.egeszc};
  const double real[] = {add.tized, add.tizeda, add.tizedb, add.tizedc};
  const std::size_t written = add.sums ? std::size(kSumColumns) : 1;
  // Only the row id is looked up, and a found row gets the sums in one statement: reading
  // and writing every field of the row per walked record would cost the walk more than its
  // own reads. A category found once is not looked for again (see found_).
  const auto known = found_.constFind(category);
  const std::int64_t found = known != found_.cend()
                                 ? known.value()
                                 : dbctrls::findKeyRowIdReported(scratch_, kKey, {category}, searchCaption_);
  if (found >= 0) {
    if (known == found_.cend()) found_.insert(category, found);
    amounts_.resize(written);
    for (std::size_t i = 0; i < written; ++i) {
      if (i >= kFirstReal)
        amounts_[i] = real[i - kFirstReal];
      else
        amounts_[i] = whole[i];
    }
    scratch_.addToFields(found, add.sums ? sumFields_ : countFields_, amounts_);
    return;
  }
  scratch_.insert();
  scratch_.field(key_).setAsString(category);
  for (std::size_t i = 0; i < written; ++i) {
    const storage::Field f = scratch_.field(columns_[i]);
    if (i >= kFirstReal)
      f.setAsFloat(real[i - kFirstReal]);
    else
      f.setAsInteger(whole[i]);
  }
  scratch_.post();
}

void collectIntoScratch(storage::Database &db, storage::Table &scratch, dbctrls::DbGrid *grid,
                        const std::function<void()> &walk) {
  // Unbound for the walk, bound again however it ends: one re-read instead of one per post.
  struct HoldStill {
    dbctrls::DbGrid *grid;
    QPointer<dbctrls::DataSource> source;
    ~HoldStill() {
      if (grid && source) grid->setDataSource(source.data());
    }
  } still{grid, grid ? grid->dataLink().dataSource() : nullptr};
  if (grid) grid->setDataSource(static_cast<dbctrls::DataSource *>(nullptr));
  dbctrls::ClearTable(scratch);
  try {
    // Every post would otherwise be a commit of its own.
    storage::Transaction tx(db);
    walk();
    tx.commit();
  } catch (...) {
    dbctrls::reloadFromStorage({&scratch});
    throw;
  }
}

std::int64_t scratchTotal(storage::Table &scratch, const QString &column, std::int64_t previous) {
  if (scratch.isEmpty()) return previous;
  std::int64_t total = 0;
  for (scratch.first(); !scratch.eof(); scratch.next()) {
    const std::int64_t v = scratch.fieldByName(column).asInteger();
    if (v > 0) total += v;
  }
  scratch.first();
  return total;
}

void emptyScratch(storage::Table &scratch) {
  if (!scratch.isActive() || scratch.isEmpty()) return;
  const forms::HourglassCursor hourglass;
  dbctrls::ClearTable(scratch);
}

PaintingHeld::PaintingHeld(QWidget *a, QWidget *b) : widgets_{a, b} {
  for (QWidget *w : widgets_) w->setUpdatesEnabled(false);
}

PaintingHeld::~PaintingHeld() {
  for (QWidget *w : widgets_) w->setUpdatesEnabled(true);
}

QString progressPercentText(int done, int total) {
  return QString::number(progressPercent(done, total)) + QLatin1Char('%');
}

WalkProgress::WalkProgress(QLabel *label2, QProgressBar *bar, int total)
    : label_(label2), bar_(bar), total_(total) {}

void WalkProgress::show(int done) {
  const int percent = progressPercent(done, total_);
  const bool atEnd = done >= bar_->maximum();
  if (percent == shown_ && !atEnd) return;
  if (percent != shown_) {
    shown_ = percent;
    const QString text = progressPercentText(done, total_);
    if (label_->text() != text) label_->setText(text);
  }
  if (bar_->value() != done) bar_->setValue(done);
}

}  // namespace statistics
