#include "statistics/scratch_walk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"
#include "statistics/statistics_rules.h"

namespace statistics {

namespace {

const QString kKey = QStringLiteral("SZOV");

void setCountColor(QWidget *w, const QColor &c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  w->setPalette(p);
}

}  // namespace

void AddToScratch(storage::Table &scratch, const QString &category, const ScratchAdd &add,
                  const QString &searchCaption) {
  struct Column {
    const char *name;
    bool real;
    std::int64_t whole;
    double value;
  };
  const Column columns[] = {{"EGESZA", false, add.egesza, 0}, {"EGESZB", false, add.egeszb, 0},
                            {"EGESZC", false, add.egeszc, 0}, {"TIZED", true, 0, add.tized},
                            {"TIZEDA", true, 0, add.tizeda},  {"TIZEDB", true, 0, add.tizedb},
                            {"TIZEDC", true, 0, add.tizedc}};
  const std::size_t written = add.sums ? std::size(columns) : 1;
  if (dbctrls::findKeyReported(scratch, kKey, {category}, searchCaption)) {
    scratch.edit();
    for (std::size_t i = 0; i < written; ++i) {
      const Column &c = columns[i];
      const storage::Field f = scratch.fieldByName(QString::fromLatin1(c.name));
      if (c.real)
        f.setAsFloat(f.asFloat() + c.value);
      else
        f.setAsInteger(f.asInteger() + c.whole);
    }
  } else {
    scratch.insert();
    scratch.fieldByName(kKey).setAsString(category);
    for (std::size_t i = 0; i < written; ++i) {
      const Column &c = columns[i];
      const storage::Field f = scratch.fieldByName(QString::fromLatin1(c.name));
      if (c.real)
        f.setAsFloat(c.value);
      else
        f.setAsInteger(c.whole);
    }
  }
  scratch.post();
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
  const std::optional<int> p = SharePercent(Amount{std::int64_t{done}}, Amount{std::int64_t{total}});
  return QString::number(p.value_or(0)) + QLatin1Char('%');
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

void ShowProgress(QLabel *label2, QProgressBar *bar, int done, int total) {
  const QString text = ProgressPercentText(done, total);
  if (label2->text() != text) label2->setText(text);
  bar->setValue(done);
}

}  // namespace statistics
