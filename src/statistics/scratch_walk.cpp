#include "statistics/scratch_walk.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"
#include "statistics/statistics_look.h"
#include "statistics/statistics_rules.h"

namespace statistics {

namespace {

const QString kKey = QStringLiteral("SZOV");

void setCountColor(QWidget *w, const QColor &c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  w->setPalette(p);
}

// The sums in the order of ScratchAdder::columns_; without sums only the first is written.
constexpr const char *kSumColumns[] = {"EGESZA", "EGESZB", "EGESZC", "TIZED", "TIZEDA", "TIZEDB", "TIZEDC"};
constexpr std::size_t kFirstReal = 3;

int ProgressPercent(int done, int total) {
  return SharePercent(Amount{std::int64_t{done}}, Amount{std::int64_t{total}}).value_or(0);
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

void CollectIntoScratch(storage::Database &db, storage::Table &scratch, dbctrls::DbGrid *grid,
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
    dbctrls::ReloadFromStorage({&scratch});
    throw;
  }
}

std::int64_t ScratchTotal(storage::Table &scratch, const QString &column, std::int64_t previous) {
  if (scratch.isEmpty()) return previous;
  std::int64_t total = 0;
  for (scratch.first(); !scratch.eof(); scratch.next()) {
    const std::int64_t v = scratch.fieldByName(column).asInteger();
    if (v > 0) total += v;
  }
  scratch.first();
  return total;
}

void EmptyScratch(storage::Table &scratch) {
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

QString ProgressPercentText(int done, int total) {
  return QString::number(ProgressPercent(done, total)) + QLatin1Char('%');
}

QVBoxLayout *ProgressControls(QWidget *parent, forms::Lazy<QLabel> &label1, forms::Lazy<QLabel> &label2,
                              forms::Lazy<QProgressBar> &bar) {
  auto *box = new QVBoxLayout;
  box->setSpacing(2);
  auto *line = new QHBoxLayout;
  label1 = forms::named(new QLabel(QStringLiteral("Elkészült:"), parent), "Label1");
  setCountColor(label1, QColor(0x00, 0x00, 0x80));
  label2 = forms::named(new QLabel(QStringLiteral("0%"), parent), "Label2");
  label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setCountColor(label2, QColor(0x00, 0x00, 0xFF));
  line->addWidget(label1);
  line->addWidget(label2, 1);
  box->addLayout(line);
  bar = forms::named(new QProgressBar(parent), "ProgressBar1");
  bar->setTextVisible(false);
  bar->setMaximumHeight(16);
  bar->setAccessibleName(QStringLiteral("Elkészült"));
  box->addWidget(bar);
  return box;
}

QFrame *CountPanel(QWidget *parent, const QString &caption, forms::Lazy<QFrame> &panel,
                   forms::Lazy<QPushButton> &collect, forms::Lazy<QPushButton> *chart,
                   forms::Lazy<QLabel> &label3, forms::Lazy<QLabel> &label4,
                   forms::Lazy<QPushButton> &close) {
  QFrame *frame = forms::named(new QFrame(parent), "Panel1");
  panel = frame;
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(QFrame::Raised);
  auto *top = new QHBoxLayout(frame);
  top->setContentsMargins(6, 4, 6, 4);
  collect = forms::named(new QPushButton(QStringLiteral("Adatgyűjtés"), frame), "BitBtn2");
  collect->setIcon(parent->style()->standardIcon(QStyle::SP_BrowserReload));
  forms::setHint(collect, QStringLiteral("Adatgyűjtés indítása !"));
  top->addWidget(collect);
  if (chart) {
    *chart = forms::named(new QPushButton(QStringLiteral("Összes."), frame), "BitBtn3");
    (*chart)->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogListView));
    forms::setHint(*chart, QStringLiteral("Összesítő diagram !"));
    top->addWidget(*chart);
  }
  auto *count = new QVBoxLayout;
  count->setSpacing(2);
  label3 = forms::named(new QLabel(caption, frame), "Label3");
  label3->setAlignment(Qt::AlignCenter);
  // The longer count captions take two lines between the buttons.
  WrapBetweenWords(label3);
  label4 = forms::named(new QLabel(QStringLiteral("0"), frame), "Label4");
  label4->setAlignment(Qt::AlignCenter);
  QFont bold = label4->font();
  bold.setBold(true);
  label4->setFont(bold);
  count->addWidget(label3, 0, Qt::AlignHCenter);
  count->addWidget(label4);
  top->addLayout(count, 1);
  close = forms::named(new QPushButton(QStringLiteral("Befejezés"), frame), "BitBtn1");
  close->setIcon(parent->style()->standardIcon(QStyle::SP_DialogCloseButton));
  forms::setHint(close, QStringLiteral("Befejezés !"));
  top->addWidget(close);
  return frame;
}

WalkProgress::WalkProgress(QLabel *label2, QProgressBar *bar, int total)
    : label_(label2), bar_(bar), total_(total) {}

void WalkProgress::show(int done) {
  const int percent = ProgressPercent(done, total_);
  const bool atEnd = done >= bar_->maximum();
  if (percent == shown_ && !atEnd) return;
  if (percent != shown_) {
    shown_ = percent;
    const QString text = ProgressPercentText(done, total_);
    if (label_->text() != text) label_->setText(text);
  }
  if (bar_->value() != done) bar_->setValue(done);
}

}  // namespace statistics
