/*
 * A count view lists items with their stored counts in a two-column grid and shows the number of
 * rows in Label2. The rows come from the view's own query when the params carry a statement, and
 * otherwise from Stat_tmp in DataModule2; rows() makes that choice for every step. FormShow opens
 * the query, sets the row count and sums the count column into total_. DBGrid1DblClick hands
 * total_ and the current row to the share pie, and FormClose closes the query again.
 */
#include "statistics/count_view_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "datastore/data_module.h"
#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/storage/dataset.h"
#include "platform/storage/query.h"
#include "statistics/share_of_whole_form.h"
#include "statistics/statistics_look.h"
#include "statistics/statistics_window.h"

namespace statistics {

namespace {

constexpr int kClientWidth = 462;
constexpr int kClientHeight = 316;

}  // namespace

// A null Query1 marks a view that lists Stat_tmp; every later step checks for it instead of
// checking the statement.
CountView::CountView(CountViewParams params, QWidget *parent)
    : forms::TFormBase(parent),
      Query1(params.rows.statement.isEmpty() ? nullptr : new storage::Query(this)),
      params_(std::move(params)) {
  frameWindow(this, params_.name, params_.caption, kClientWidth, kClientHeight);
  if (Query1) {
    // The statement and its result filter are the window's own and never change.
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->setSql(params_.rows.statement);
    Query1->setFilter(params_.rows.resultFilter);
    Query1->setFiltered(true);
  }
}

void CountView::buildControls() {
  if (Query1) {
    // The database is attached only when DataModule2 exists; without it the query keeps no
    // database.
    if (DataModule2) Query1->setDatabase(DataModule2->TdbDatabase1);
    DataSource1 = forms::named(new dbctrls::DataSource(QStringLiteral("DataSource1"), Query1), "DataSource1");
  }
  QVBoxLayout *column = panelColumn(this, kClientWidth, kClientHeight);

  Panel1 = Panel(this, "Panel1", QFrame::Panel, QFrame::Raised);
  auto *top = new QHBoxLayout(Panel1);
  top->setContentsMargins(6, 4, 6, 4);
  auto *count = new QVBoxLayout;
  count->setSpacing(2);
  Label1 = colouredLabel(Panel1, QStringLiteral("Label1"), params_.countCaption, kNavy);
  Label2 = colouredLabel(Panel1, QStringLiteral("Label2"), QStringLiteral("0"), kBlue);
  Label1->setAlignment(Qt::AlignCenter);
  Label2->setAlignment(Qt::AlignCenter);
  if (params_.wrapCaption) Label1->setWordWrap(true);
  count->addWidget(Label1);
  count->addWidget(Label2);
  top->addLayout(count, 1);
  BitBtn1 = closeButton(Panel1);
  top->addWidget(BitBtn1, 0, Qt::AlignVCenter);
  column->addWidget(Panel1);

  ResultGrid grid;
  grid.columns = {
      {params_.itemField, params_.columnTitle, 323, Qt::AlignLeft | Qt::AlignVCenter, true},
      {params_.countField, QStringLiteral("Tárolva"), 89, Qt::AlignCenter, true},
  };
  // A view with its own query binds the grid to its own DataSource1; a view without one finds the
  // shared source by its name, dsr_Stat_tmp.
  if (Query1)
    grid.dataSource = DataSource1;
  else
    grid.dataSourceName = QStringLiteral("dsr_Stat_tmp");
  grid.hint = doubleClickHint(params_.hintWords);
  grid.storageBooleanWords = params_.storageBooleanWords;
  grid.sunken = false;
  grid.margin = 4;
  resultGridPanel(this, column, Panel2, DBGrid1, std::move(grid));

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  onGridDoubleClick(DBGrid1, [this] { DBGrid1DblClick(); });
}

void CountView::FormShow() {
  forms::runGuarded(this, [this] {
    // The statement reads the table itself, so a filter on the table's component narrows nothing.
    if (Query1) Query1->open();
    storage::DataSet *listed = rows();
    // With no query and no DataModule2 there is nothing to count, and Label2 keeps its "0".
    if (!listed) return;
    Label2->setText(QString::number(listed->recordCount()));
    // Clearing total_ first means a sum that fails leaves 0 rather than the previous showing's
    // total.
    total_ = 0;
    total_ = countColumnTotal(*listed, params_.countField);
  });
}

void CountView::DBGrid1DblClick() {
  forms::runGuarded(this, [this] {
    // The share is taken against total_ from the last FormShow, not recounted here.
    if (storage::DataSet *listed = rows())
      showOccurrenceShare(Label2, *listed, params_.itemField, params_.countField, total_, params_.pie);
  });
}

void CountView::FormClose() {
  // Only the view's own query is closed; Stat_tmp is left as it is.
  if (Query1) forms::runGuarded(this, [this] { Query1->close(); });
}

storage::DataSet *CountView::rows() const {
  if (Query1) return Query1;
  return DataModule2 ? DataModule2->tbl_Stat_tmp : nullptr;
}

void CountView::BitBtn1Click() {
  forms::CloseFormClick(this);
}

}  // namespace statistics
