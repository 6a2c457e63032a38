#include "statistics/distribution_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dbctrls/db_grid.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/mask_edit.h"
#include "statistics/scratch_walk.h"
#include "statistics/statistics_look.h"

namespace statistics {

CatchDistributionForm::CatchDistributionForm(const char *name, const QString &caption, int width, int height,
                                             QWidget *parent)
    : forms::TFormBase(parent), width_(width), height_(height) {
  FrameWindow(this, name, caption, width, height);
}

QVBoxLayout *CatchDistributionForm::buildCountPanel(const QString &countCaption) {
  QVBoxLayout *column = PanelColumn(this, width_, height_);
  // Collect and chart on the left, the row count in the middle, closing on the right.
  CountPanel(this, countCaption, Panel1, BitBtn2, &BitBtn3, Label3, Label4, BitBtn1);
  column->addWidget(Panel1);
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  return column;
}

QFrame *CatchDistributionForm::buildDatePanel(QVBoxLayout *column) {
  Panel3 = Panel(this, "Panel3", QFrame::Panel, QFrame::Raised);
  DateRangeEdits(Panel3, MaskEdit1, MaskEdit2);
  column->addWidget(Panel3);
  return Panel3;
}

void CatchDistributionForm::buildResultGrid(QVBoxLayout *column, ResultGrid grid) {
  ResultGridPanel(this, column, Panel2, DBGrid1, std::move(grid));
  setFixedSize(WidthShowingAllColumns(DBGrid1, Panel2, width_), height_);
}

void CatchDistributionForm::BitBtn2Click() {
  forms::RunGuarded(this, [this] { collect(); });
}

void CatchDistributionForm::BitBtn3Click() {
  forms::RunGuarded(this, [this] { ShowOccurrenceChart(Label4, *this, summaryEnding()); });
}

void CatchDistributionForm::BitBtn1Click() {
  releaseResult();
  forms::CloseFormClick(this);
}

bool CatchDistributionForm::isSourceShowing() const {
  return isVisible();
}
QString CatchDistributionForm::fromDateText() const {
  return MaskEdit1->text();
}
QString CatchDistributionForm::toDateText() const {
  return MaskEdit2->text();
}
dbctrls::DbGrid *CatchDistributionForm::resultGrid() const {
  return DBGrid1;
}

}  // namespace statistics
