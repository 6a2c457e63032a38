/*
 * Implements the bar chart window TForm110 and the functions the distribution forms use to fill
 * and show it. showBarChart checks the caller's row-count label, sets caption and title, adds one
 * bar per row and shows the window modally; showOccurrenceChart builds that fill from a
 * DistributionSource. While the window shows, its seven buttons look for the trip-field or
 * detail-list window that is showing and redraw from another column of the rows behind its result
 * grid. Bars collect in bars_ and are drawn only by redraw, which creates the chart on first use
 * through the chart module.
 */
#include "statistics/distribution_chart_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "platform/dbctrls/db_grid.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/shell/modules.h"
#include "platform/storage/dataset.h"
#include "statistics/detail_list_distribution_form.h"
#include "statistics/statistics_look.h"
#include "statistics/statistics_rules.h"
#include "statistics/statistics_window.h"
#include "statistics/trip_field_distribution_form.h"

// Starts null; showBarChart does nothing while it is.
TForm110 *Form110 = nullptr;

namespace {

constexpr int kClientWidth = 721;
constexpr int kClientHeight = 376;
constexpr int kPanelHeight = 41;

// The seven chart buttons and the column each draws. A null grouped column is the source's
// count column (C + its label column); a null ending is the source's occurrence ending.
struct ChartButton {
  const char *name, *caption, *hint;
  const char *ending = nullptr, *groupedColumn = nullptr;
  // detailColumn is the scratch column read for detail-list sources, and weight marks the columns
  // read there as reals.
  const char *detailColumn;
  bool weight;
  QStyle::StandardPixmap icon;
};
// Order matters: index i is the argument of chartButtonClick and the slot in ChartButtons, so
// BitBtn2 is 0 and BitBtn8 is 6. Only the first has neither ending nor grouped column, so it draws
// the source's occurrence count under its occurrence ending.
const ChartButton kChartButtons[] = {
    {.name = "BitBtn2",
     .caption = "Előf.",
     .hint = "Előfordulás !",
     .detailColumn = "TIZED",
     .weight = false,
     .icon = QStyle::SP_FileDialogListView},
    {.name = "BitBtn3",
     .caption = "HSZ",
     .hint = "Halak száma összesen !",
     .ending = " - Halak száma összesen",
     .groupedColumn = "SHSZ",
     .detailColumn = "EGESZA",
     .weight = false,
     .icon = QStyle::SP_ArrowUp},
    {.name = "BitBtn4",
     .caption = "HS",
     .hint = "Halak súlya összesen !",
     .ending = " - Halak súlya összesen",
     .groupedColumn = "SHS",
     .detailColumn = "TIZEDA",
     .weight = true,
     .icon = QStyle::SP_ArrowUp},
    {.name = "BitBtn5",
     .caption = "NHSZ",
     .hint = "Nemes halak száma összesen !",
     .ending = " - Nemes halak száma",
     .groupedColumn = "SNHSZ",
     .detailColumn = "EGESZB",
     .weight = false,
     .icon = QStyle::SP_ArrowRight},
    {.name = "BitBtn6",
     .caption = "NHS",
     .hint = "Nemes halak súlya összesen !",
     .ending = " - Nemes halak súlya",
     .groupedColumn = "SNHS",
     .detailColumn = "TIZEDB",
     .weight = true,
     .icon = QStyle::SP_ArrowRight},
    {.name = "BitBtn7",
     .caption = "EHSZ",
     .hint = "Egyéb halak száma összesen !",
     .ending = " - Egyéb halak száma",
     .groupedColumn = "SEHSZ",
     .detailColumn = "EGESZC",
     .weight = false,
     .icon = QStyle::SP_ArrowDown},
    {.name = "BitBtn8",
     .caption = "EHS",
     .hint = "Egyéb halak súlya összesen !",
     .ending = " - Egyéb halak súlya",
     .groupedColumn = "SEHS",
     .detailColumn = "TIZEDC",
     .weight = true,
     .icon = QStyle::SP_ArrowDown},
};

// A Whole value goes through asInteger and back to double, so a weight with a fraction draws as a
// whole number.
double barValue(storage::DataSet &rows, const QString &column, statistics::BarValue kind) {
  const storage::Field f = rows.fieldByName(column);
  return kind == statistics::BarValue::Real ? f.asFloat() : static_cast<double>(f.asInteger());
}

// Walks the rows from the first to the last, one bar each; the rows stay on the last.
void addBars(TForm110 &form, storage::DataSet &rows, const QString &valueColumn, statistics::BarValue kind,
             const QString &labelColumn) {
  // An empty data set adds no bars, and the chart is then drawn empty.
  for (rows.first(); !rows.eof(); rows.next())
    form.addBar(barValue(rows, valueColumn, kind), rows.fieldByName(labelColumn).asString());
}

// The rows behind the source's result grid; null when it has no grid or the grid no data set, and
// callers then draw no bars.
storage::DataSet *sourceRows(const statistics::DistributionSource &source) {
  dbctrls::DbGrid *grid = source.resultGrid();
  return grid ? grid->dataLink().dataSet() : nullptr;
}

}  // namespace

TForm110::TForm110(QWidget *parent)
    : ChartWindow("Form110",
                  QStringLiteral("Fogás eredmény adatok megoszlása /Horgászhely szerint/ - Diagram:"),
                  kClientWidth, kClientHeight, parent) {}

void TForm110::buildControls() {
  QVBoxLayout *outer = nullptr;
  // buildTopPanel sets outer, which then takes both panels.
  QHBoxLayout *buttons = buildTopPanel(kPanelHeight, 6, 4, outer);
  buttons->setSpacing(4);
  for (std::size_t i = 0; i < std::size(kChartButtons); ++i) {
    const ChartButton &b = kChartButtons[i];
    auto *button = forms::named(new QPushButton(QString::fromUtf8(b.caption), Panel1), b.name);
    button->setIcon(style()->standardIcon(b.icon));
    forms::setHint(button, QString::fromUtf8(b.hint));
    buttons->addWidget(button);
    ChartButtons[i] = button;
    // i is captured by value so each button reaches its own index, as the BitBtnNClick methods do
    // for callers by name.
    connect(button, &QPushButton::clicked, this, [this, i] { chartButtonClick(int(i)); });
  }
  buttons->addStretch();
  endTopPanel(buttons);
  outer->addWidget(Panel1);

  Panel2 = statistics::Panel(this, "Panel2", QFrame::Panel, QFrame::Sunken);
  auto *chartBox = new QVBoxLayout(Panel2);
  chartBox->setContentsMargins(4, 4, 4, 4);
  // Stretch 1 gives the chart panel the height the button panel leaves.
  outer->addWidget(Panel2, 1);
  // Creates the chart in Panel2 at once and draws it empty.
  redraw();
}

statistics::BarChart &TForm110::chart() {
  // Made on the first call by the chart module's factory and put into Panel2's layout; later calls
  // return the same chart.
  if (!Series1.get()) {
    statistics::BarChart *made = shell::moduleFunction<statistics::CreateBarChartFn>(
        statistics::kChartModule, statistics::kCreateBarChart)(Panel2, 9);
    showChart(made, static_cast<QVBoxLayout *>(Panel2->layout()), 0);
    Series1 = made;
  }
  return *Series1;
}

void TForm110::clearBars() {
  bars_.clear();
}

void TForm110::addBar(double value, const QString &label) {
  bars_.push_back({value, label});
}

void TForm110::redraw() {
  // A bar set has one colour, so the bars are spread over one set per palette colour: set k
  // holds bar i where i modulo 12 is k and 0 everywhere else, and the stacked series puts the
  // sets on one another, so every place shows just its own bar in its own colour. (A set per
  // bar would do the same at a cost growing with the square of the bars.)
  const auto n = static_cast<qsizetype>(bars_.size());
  const auto palette = qsizetype(statistics::kBarPalette.size());
  std::vector<statistics::BarSet> sets;
  // With fewer bars than colours only n sets are made. For 30 bars and 12 colours, set 0 holds
  // bars 0, 12 and 24 and zeros elsewhere.
  for (qsizetype k = 0; k < std::min(n, palette); ++k) {
    QList<double> values(n, 0.0);
    for (qsizetype i = k; i < n; i += palette) values[i] = bars_[std::size_t(i)].value;
    sets.push_back({values, statistics::automaticBarColor(int(k))});
  }
  statistics::BarChart &c = chart();
  c.setSets(sets);
  QStringList labels;
  // top starts at 0, so negative values never lower the axis top; with no bars, whole stays true
  // and top 0.
  double top = 0;
  bool whole = true;
  for (const statistics::Bar &bar : bars_) {
    labels << bar.label;
    top = std::max(top, bar.value);
    whole = whole && bar.value == std::floor(bar.value);
  }
  // Counts and whole kilograms get an axis of whole numbers.
  const statistics::AxisScale scale = statistics::niceAxisScale(top, whole);
  c.setValueAxis(scale.top, scale.ticks, scale.decimals);
  // Labels are made distinct before they become categories, so equal labels still keep separate
  // places.
  c.setCategories(statistics::distinctCategoryLabels(labels));
}

void TForm110::setChartButtonsEnabled(bool on) {
  for (QPushButton *b : ChartButtons) b->setEnabled(on);
}

// Each BitBtnNClick forwards its index in kChartButtons.
void TForm110::BitBtn2Click() {
  chartButtonClick(0);
}
void TForm110::BitBtn3Click() {
  chartButtonClick(1);
}
void TForm110::BitBtn4Click() {
  chartButtonClick(2);
}
void TForm110::BitBtn5Click() {
  chartButtonClick(3);
}
void TForm110::BitBtn6Click() {
  chartButtonClick(4);
}
void TForm110::BitBtn7Click() {
  chartButtonClick(5);
}
void TForm110::BitBtn8Click() {
  chartButtonClick(6);
}

void TForm110::chartButtonClick(int button) {
  forms::runGuarded(this, [&] {
    // Each showing source redraws in turn; only one is ever showing, the one underneath.
    const auto redrawIfShowing = [&](const char *name) {
      statistics::DistributionSource *source = statistics::findDistributionSource(QString::fromLatin1(name));
      if (source && source->isSourceShowing()) redrawFrom(*source, button);
    };
    // The names come from both member tables, the trip-field windows tried before the detail-list
    // ones.
    for (const statistics::TripFieldMember &m : statistics::kTripFieldMembers) redrawIfShowing(m.globalName);
    for (const statistics::DetailListMember &m : statistics::kDetailListMembers)
      redrawIfShowing(m.globalName);
  });
}

void TForm110::redrawFrom(const statistics::DistributionSource &source, int button) {
  // The hourglass shows until the redraw ends.
  const forms::HourglassCursor hourglass;
  const ChartButton &b = kChartButtons[button];
  const statistics::DistributionTexts texts = source.distributionTexts();
  const bool grouped = texts.kind == statistics::SourceKind::GroupedQuery;
  // The caption and title follow the source, so a click retitles the window for whichever source
  // shows; the date texts are those of that source's last collection.
  setWindowTitle(statistics::barChartCaption(texts.captionWords));
  setChartTitle(statistics::barChartTitle(texts.titleWords, source.fromDateText(), source.toDateText(),
                                          b.ending ? QString::fromUtf8(b.ending) : texts.occurrenceEnding));
  clearBars();
  if (storage::DataSet *rows = sourceRows(source)) {
    // A grouped source reads the button's S column, or for "Előf." C plus its label column (CF for
    // label F); a detail list reads the button's scratch column.
    const QString column = grouped ? (b.groupedColumn ? QString::fromLatin1(b.groupedColumn)
                                                      : QStringLiteral("C") + texts.labelColumn)
                                   : QString::fromLatin1(b.detailColumn);
    // The grouped forms' weight bars are whole kilograms; the detail lists' are exact.
    const auto kind = !grouped && b.weight ? statistics::BarValue::Real : statistics::BarValue::Whole;
    addBars(*this, *rows, column, kind, texts.labelColumn);
  }
  redraw();
}

namespace statistics {

DistributionSource *findDistributionSource(const QString &globalName) {
  // Null when no window of that name is created or it is not a distribution source.
  return dynamic_cast<DistributionSource *>(forms::createdForm(globalName));
}

void showBarChart(const QLabel *rowCount, const BarChartFill &fill) {
  // When the guard refuses, the window is left as it was.
  if (!chartGuard(rowCount, kBarCaption)) return;
  TForm110 *form = Form110;
  if (!form) return;
  form->setWindowTitle(fill.caption);
  form->setChartTitle(fill.title);
  form->clearBars();
  if (fill.rows) addBars(*form, *fill.rows, fill.valueColumn, fill.valueKind, fill.labelColumn);
  form->redraw();
  // Without the lock the buttons are not touched; a locked call's Unlock has already enabled them
  // again.
  if (!fill.lockChartButtons) {
    form->showModal();
    return;
  }
  // The destructor enables the buttons again when the function leaves, even if showModal throws,
  // so a catch summary cannot leave them disabled for the next caller.
  struct Unlock {
    TForm110 *form;
    ~Unlock() { form->setChartButtonsEnabled(true); }
  } unlock{form};
  form->setChartButtonsEnabled(false);
  form->showModal();
}

void showOccurrenceChart(const QLabel *rowCount, const DistributionSource &source,
                         const QString &titleEnding) {
  const DistributionTexts texts = source.distributionTexts();
  BarChartFill fill;
  fill.caption = barChartCaption(texts.captionWords);
  fill.title = barChartTitle(texts.titleWords, source.fromDateText(), source.toDateText(), titleEnding);
  fill.rows = sourceRows(source);
  // Occurrences are always read whole: C plus the label column for grouped sources, TIZED for the
  // detail lists.
  fill.valueColumn = texts.kind == SourceKind::GroupedQuery ? QStringLiteral("C") + texts.labelColumn
                                                            : QStringLiteral("TIZED");
  fill.valueKind = BarValue::Whole;
  fill.labelColumn = texts.labelColumn;
  showBarChart(rowCount, fill);
}

}  // namespace statistics
