/*
 * Builds and drives the shared distribution window. Panels are stacked in a column:
 * buildCountPanel comes first, then buildMiddlePanel, then buildProgress or a date panel, and
 * buildResultGrid comes last. buildProgress puts its labels in Panel3, so it needs
 * buildMiddlePanel to run before it. At each showing, resetWalk zeroes the display; the collect
 * button runs the subclass's collect, which can call collectWalk to refill Stat_tmp and read back
 * a total. CatchDistributionForm adds the chart button and the date fields, and its chart
 * accessors report the range last remembered, not what the fields show now.
 */
#include "statistics/distribution_form.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "datastore/data_module.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/mask_edit.h"
#include "platform/storage/table.h"
#include "statistics/statistics_look.h"

namespace statistics {

DistributionWindow::DistributionWindow(const char *name, const QString &caption, int width, int height,
                                       QWidget *parent)
    : forms::TFormBase(parent), width_(width), height_(height) {
  // width_ and height_ are kept so that the panel column and the final fixed window size are
  // computed from the same numbers.
  frameWindow(this, name, caption, width, height);
}

QVBoxLayout *DistributionWindow::buildCountPanel(const QString &countCaption,
                                                 forms::Lazy<QPushButton> *chart) {
  QVBoxLayout *column = panelColumn(this, width_, height_);
  // Collect (and chart) on the left, the row count in the middle, closing on the right.
  Panel1 = Panel(this, "Panel1", QFrame::Panel, QFrame::Raised);
  auto *top = new QHBoxLayout(Panel1);
  top->setContentsMargins(6, 4, 6, 4);
  BitBtn2 = forms::named(new QPushButton(QStringLiteral("Adatgyűjtés"), Panel1), "BitBtn2");
  BitBtn2->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  forms::setHint(BitBtn2, QStringLiteral("Adatgyűjtés indítása !"));
  top->addWidget(BitBtn2);
  // A null chart means no chart button. CatchDistributionForm passes &BitBtn3, and the button is
  // then written through that pointer and connected by the caller.
  if (chart) {
    *chart = forms::named(new QPushButton(QStringLiteral("Összes."), Panel1), "BitBtn3");
    (*chart)->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    forms::setHint(*chart, QStringLiteral("Összesítő diagram !"));
    top->addWidget(*chart);
  }
  auto *count = new QVBoxLayout;
  count->setSpacing(2);
  Label3 = forms::named(new QLabel(countCaption, Panel1), "Label3");
  Label3->setAlignment(Qt::AlignCenter);
  // The longer count captions take two lines between the buttons.
  wrapBetweenWords(Label3);
  Label4 = forms::named(new QLabel(QStringLiteral("0"), Panel1), "Label4");
  Label4->setAlignment(Qt::AlignCenter);
  QFont bold = Label4->font();
  bold.setBold(true);
  Label4->setFont(bold);
  count->addWidget(Label3, 0, Qt::AlignHCenter);
  count->addWidget(Label4);
  // Stretch factor 1 gives the count column all spare width, so both buttons stay at their natural
  // size at the edges.
  top->addLayout(count, 1);
  BitBtn1 = closeButton(Panel1);
  top->addWidget(BitBtn1);
  column->addWidget(Panel1);
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  return column;
}

QFrame *DistributionWindow::buildMiddlePanel(QVBoxLayout *column) {
  Panel3 = Panel(this, "Panel3", QFrame::Panel, QFrame::Raised);
  column->addWidget(Panel3);
  return Panel3;
}

QVBoxLayout *DistributionWindow::buildProgress() {
  auto *box = new QVBoxLayout;
  box->setSpacing(2);
  auto *line = new QHBoxLayout;
  // Label2 starts at "0%" and resetWalk sets it back to "0%", so the display after a showing looks
  // the same as a freshly built window.
  Label1 = colouredLabel(Panel3, QStringLiteral("Label1"), QStringLiteral("Elkészült:"), kNavy);
  Label2 = colouredLabel(Panel3, QStringLiteral("Label2"), QStringLiteral("0%"), kBlue);
  Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  line->addWidget(Label1);
  line->addWidget(Label2, 1);
  box->addLayout(line);
  ProgressBar1 = forms::named(new QProgressBar(Panel3), "ProgressBar1");
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setMaximumHeight(16);
  ProgressBar1->setAccessibleName(QStringLiteral("Elkészült"));
  box->addWidget(ProgressBar1);
  return box;
}

void DistributionWindow::buildResultGrid(QVBoxLayout *column, ResultGrid grid) {
  resultGridPanel(this, column, Panel2, DBGrid1, std::move(grid));
  // setFixedSize stops the user from resizing. The width is whatever widthShowingAllColumns
  // returns for DBGrid1 given width_.
  setFixedSize(widthShowingAllColumns(DBGrid1, Panel2, width_), height_);
}

// The maximum is set last, after the value is zero. With records 0, both the minimum and the
// maximum are 0, and QProgressBar shows its busy indicator. This is also the point where BitBtn2
// is enabled again after collectWalk disabled it.
void DistributionWindow::resetWalk(int records) {
  Label4->setText(QStringLiteral("0"));
  Label2->setText(QStringLiteral("0%"));
  ProgressBar1->setMinimum(0);
  ProgressBar1->setValue(0);
  ProgressBar1->setMaximum(records);
  BitBtn2->setEnabled(true);
}

// Painting of Label2 and ProgressBar1 is held until return or throw. collectIntoScratch clears
// Stat_tmp and runs walk inside one transaction. scratchTotal then adds only the positive values
// of totalColumn: rows with 3, 0 and 5 give 8, and an empty table gives previous. If walk throws,
// Label4 keeps its old text and BitBtn2 stays disabled.
std::int64_t DistributionWindow::collectWalk(const QString &totalColumn, std::int64_t previous,
                                             const std::function<void()> &walk) {
  BitBtn2->setEnabled(false);
  const forms::HourglassCursor hourglass;
  const PaintingHeld held(Label2, ProgressBar1);
  storage::Table &scratch = *DataModule2->tbl_Stat_tmp;
  collectIntoScratch(*DataModule2->TdbDatabase1, scratch, DBGrid1, walk);
  const std::int64_t total = scratchTotal(scratch, totalColumn, previous);
  Label4->setText(QString::number(scratch.recordCount()));
  return total;
}

WalkProgress DistributionWindow::walkProgress(int total) const {
  return WalkProgress(Label2, ProgressBar1, total);
}

// DataModule2 is checked before it is dereferenced. emptyScratch itself does nothing if the table
// is inactive or already empty.
void DistributionWindow::emptyScratchOnClose() {
  forms::runGuarded(this, [] {
    if (DataModule2) emptyScratch(*DataModule2->tbl_Stat_tmp);
  });
}

void DistributionWindow::BitBtn2Click() {
  forms::runGuarded(this, [this] { collect(); });
}

// releaseResult runs while the form is still open, before the close. The base version does
// nothing.
void DistributionWindow::BitBtn1Click() {
  releaseResult();
  forms::CloseFormClick(this);
}

CatchDistributionForm::CatchDistributionForm(const char *name, const QString &caption, int width, int height,
                                             QWidget *parent)
    : DistributionWindow(name, caption, width, height, parent) {}

// This hides the base overload. BitBtn3 only exists once the base call returns, so the connect
// must come after that call.
QVBoxLayout *CatchDistributionForm::buildCountPanel(const QString &countCaption) {
  QVBoxLayout *column = DistributionWindow::buildCountPanel(countCaption, &BitBtn3);
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  return column;
}

QFrame *CatchDistributionForm::buildDatePanel(QVBoxLayout *column) {
  QFrame *panel = buildMiddlePanel(column);
  MaskEdit1 = forms::maskEdit(panel, "MaskEdit1", "9999.99.99", false);
  MaskEdit2 = forms::maskEdit(panel, "MaskEdit2", "9999.99.99", false);
  for (forms::MaskEdit *e : {MaskEdit1.get(), MaskEdit2.get()}) {
    e->setMaxLength(10);
    // The width is the font's advance for a full date plus 16 pixels of frame. setMaxLength(10)
    // matches the ten characters of the "9999.99.99" mask.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00")) + 16);
  }
  return panel;
}

// Captions go in row 0, fields in row 1, and the dash sits in column 1 between the two dates. The
// caller installs the returned layout.
QGridLayout *CatchDistributionForm::dateGrid(const DateLabels &labels) {
  auto *dates = new QGridLayout;
  dates->setVerticalSpacing(2);
  dates->addWidget(labels.from, 0, 0);
  dates->addWidget(MaskEdit1, 1, 0);
  dates->addWidget(labels.dash, 1, 1);
  dates->addWidget(labels.to, 0, 2);
  dates->addWidget(MaskEdit2, 1, 2);
  forms::FocusNextOnEnter({MaskEdit1.get(), MaskEdit2.get()});
  return dates;
}

void CatchDistributionForm::BitBtn3Click() {
  forms::runGuarded(this, [this] { showOccurrenceChart(Label4, *this, summaryEnding()); });
}

bool CatchDistributionForm::isSourceShowing() const {
  return isVisible();
}
// Both date accessors return collected_, not the MaskEdit text. The chart therefore names the last
// collected range even after the fields have been retyped.
QString CatchDistributionForm::fromDateText() const {
  return collected_.from;
}
QString CatchDistributionForm::toDateText() const {
  return collected_.to;
}
dbctrls::DbGrid *CatchDistributionForm::resultGrid() const {
  return DBGrid1;
}

}  // namespace statistics
