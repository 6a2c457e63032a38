/*
 * Builds the share-of-the-whole dialog and fills it in. The constructor gives the window its name,
 * caption and size; buildControls lays four caption/value label pairs on the top panel and creates
 * the pie chart below it. ShowShareOfWhole writes a request's texts into the labels, turns value
 * and total into a whole percentage for two slices, and shows the dialog modally. The two fill-ins
 * first apply the row-count guard, then read the current row of a result set into a request.
 * Everything goes through the global Form83, so nothing shows while it is null.
 */
#include "statistics/share_of_whole_form.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dbctrls/field_text.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/messages.h"
#include "platform/shell/modules.h"
#include "platform/storage/dataset.h"
#include "statistics/statistics_look.h"
#include "statistics/statistics_window.h"

TForm83 *Form83 = nullptr;

namespace {

constexpr int kClientWidth = 465;
constexpr int kClientHeight = 314;
constexpr int kPanelHeight = 81;

}  // namespace

TForm83::TForm83(QWidget *parent)
    : ChartWindow("Form83", QStringLiteral(" Egészhez viszonyítás:"), kClientWidth, kClientHeight, parent) {}

void TForm83::buildControls() {
  QVBoxLayout *outer = nullptr;
  // outer starts null and is used after the panel is built, so buildTopPanel must set it.
  QHBoxLayout *panel = buildTopPanel(kPanelHeight, 8, 3, outer);
  auto *rows = new QGridLayout;
  rows->setVerticalSpacing(0);
  rows->setHorizontalSpacing(10);
  using statistics::colouredLabel;
  using statistics::kBlue;
  using statistics::kNavy;
  // The rows that name the part and its numbers stay empty until a part is shown.
  Label1 = colouredLabel(Panel1, QStringLiteral("Label1"), QString(), kNavy);
  Label4 = colouredLabel(Panel1, QStringLiteral("Label4"), QString(), kBlue);
  Label2 = colouredLabel(Panel1, QStringLiteral("Label2"), QStringLiteral("Előfordulás:"), kNavy);
  Label5 = colouredLabel(Panel1, QStringLiteral("Label5"), QString(), kBlue);
  Label3 =
      colouredLabel(Panel1, QStringLiteral("Label3"), QStringLiteral("Egészhez viszonyítva [%]:"), kNavy);
  Label6 = colouredLabel(Panel1, QStringLiteral("Label6"), QString(), kBlue);
  Label14 = colouredLabel(Panel1, QStringLiteral("Label14"), QStringLiteral("Összes típus (egész):"), kNavy);
  Label11 = colouredLabel(Panel1, QStringLiteral("Label11"), QStringLiteral("0"), kBlue);
  // Each caption goes in column 0 and its value in column 1, one pair per row in this order;
  // column 1 stretches, so the values take the free width.
  const std::pair<QLabel *, QLabel *> pairs[] = {
      {Label1, Label4}, {Label2, Label5}, {Label3, Label6}, {Label14, Label11}};
  int r = 0;
  for (const auto &[caption, value] : pairs) {
    rows->addWidget(caption, r, 0);
    rows->addWidget(value, r, 1);
    // An empty row keeps its line.
    rows->setRowMinimumHeight(r, caption->fontMetrics().height());
    ++r;
  }
  rows->setColumnStretch(1, 1);
  panel->addLayout(rows, 1);
  endTopPanel(panel);
  outer->addWidget(Panel1);
  // The chart module is loaded here, when the window is first built.
  chart();
}

// The chart is made on the first call through the chart module's factory and added to the window's
// layout with stretch 1. Later calls, anyChart's included, return that same chart.
statistics::PieChart &TForm83::chart() {
  if (!Series1.get()) {
    statistics::PieChart *made = shell::moduleFunction<statistics::CreatePieChartFn>(
        statistics::kChartModule, statistics::kCreatePieChart)(this);
    // Below the panel, taking the rest of the window.
    showChart(made, static_cast<QVBoxLayout *>(layout()), 1);
    Series1 = made;
  }
  return *Series1;
}

namespace statistics {

void ShowShareOfWhole(const ShareRequest &request) {
  TForm83 *form = Form83;
  if (!form) return;
  // No division by a whole of 0: the dialog keeps every text and visibility it had.
  const std::optional<int> p = sharePercent(request.value, request.total);
  if (!p) {
    forms::showMessage(kNotPossible, kPieCaption);
    return;
  }
  // Occurrence mode sets Label5's text but not its visibility; it relies on the row having been
  // shown again after any earlier column-mode showing.
  const bool column = request.mode == ShareMode::Column;
  form->Label1->setText(request.caption);
  form->Label4->setText(request.itemText);
  if (column) {
    form->Label2->setVisible(false);
    form->Label5->setVisible(false);
  } else {
    form->Label5->setText(request.countText);
  }
  // With value 1 and total 8 the share is 12.5, which rounds to the even 12, so the slices are 12
  // and 88.
  form->Label6->setText(QString::number(*p));
  form->Label11->setText(amountText(request.total));
  form->Label14->setText(request.totalCaption);
  form->setChartTitle(request.title);

  form->chart().setSlices({{request.sliceLabel, double(*p), QColor(0, 0, 255)},
                           {QStringLiteral("Egyéb"), double(100 - *p), QColor(255, 0, 0)}});

  // The count row comes back however the dialog is left.
  struct ShowCountAgain {
    TForm83 *form;
    bool on;
    // Runs when ShowShareOfWhole returns, after showModal, so a column-mode showing leaves the
    // count row visible for the next one.
    ~ShowCountAgain() {
      if (!on) return;
      form->Label2->setVisible(true);
      form->Label5->setVisible(true);
    }
  } again{form, column};
  form->showModal();
}

void showOccurrenceShare(const QLabel *rowCount, storage::DataSet &rows, const QString &itemField,
                         const QString &countField, std::int64_t total, const ShareTexts &texts) {
  if (!chartGuard(rowCount, kPieCaption)) return;
  // The count is taken as a whole number even if the column holds a real.
  const std::int64_t count = rows.fieldByName(countField).asInteger();
  ShareRequest r;
  r.mode = ShareMode::Occurrence;
  r.caption = texts.caption;
  r.itemText = dbctrls::fieldText(rows.fieldByName(itemField));
  r.countText = QString::number(count);
  r.value = count;
  r.total = total;
  r.totalCaption = texts.totalCaption;
  r.title = texts.title;
  r.sliceLabel = texts.sliceLabel;
  ShowShareOfWhole(r);
}

void showColumnShare(const QLabel *rowCount, storage::DataSet &rows, const QString &column,
                     const Amount &total, const ShareTexts &texts) {
  if (!chartGuard(rowCount, kPieCaption)) return;
  const storage::Field f = rows.fieldByName(column);
  ShareRequest r;
  r.mode = ShareMode::Column;
  r.caption = texts.caption;
  r.itemText = dbctrls::fieldText(f);
  // The value takes the total's alternative: two whole numbers make sharePercent use exact integer
  // arithmetic, while a real total (a weight) makes it divide reals.
  if (std::holds_alternative<double>(total))
    r.value = f.asFloat();
  else
    r.value = f.asInteger();
  r.total = total;
  r.totalCaption = texts.totalCaption;
  r.title = texts.title;
  r.sliceLabel = texts.sliceLabel;
  ShowShareOfWhole(r);
}

}  // namespace statistics
