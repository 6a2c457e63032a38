/*
 * A form that sums catch results over a date range the user enters. One statement groups the
 * catches by species for the grid, and a second sums six totals into totals_ for eight value
 * labels. buildControls lays out the panels and wires the buttons and the grid's popup menu.
 * collect fills both queries, and only after both succeed does it write the labels and keep the
 * range. The chart buttons and the menu then read Query1's rows, totals_ and that kept range.
 * Closing shuts both queries before closing the form.
 */
#include "statistics/catch_summary_form.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

#include "datastore/data_module.h"
#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/mask_edit.h"
#include "platform/storage/field.h"
#include "platform/storage/query.h"
#include "statistics/distribution_chart_form.h"
#include "statistics/share_of_whole_form.h"
#include "statistics/statistics_look.h"
#include "statistics/statistics_rules.h"
#include "statistics/statistics_window.h"

// Starts null; nothing in this file sets it.
TForm151 *Form151 = nullptr;

namespace statistics {

// Rounds to two decimals; zero fish gives 0 and so never divides by zero. Example: weight 2.5 over
// 4 fish is 0.625, times 100 gives 62.5, which rounds to 62, so the result is 0.62.
double averageWeight(double weight, std::int64_t fish) {
  if (fish == 0) return 0;
  // The default rounding mode takes a half to the even neighbour.
  return std::nearbyint(weight / static_cast<double>(fish) * 100) * 0.01;
}

// The order is the left column of the totals grid top to bottom, then the right column. It matches
// valueLabels, Label14 to Label17 and then Label18 to Label21, index for index.
std::array<QString, 8> catchTotalsTexts(const CatchTotals &t) {
  return {amountText(t.fish),        amountText(t.otherFish),
          amountText(t.nobleFish),   amountText(averageWeight(t.otherWeight, t.otherFish)),
          amountText(t.weight),      amountText(t.otherWeight),
          amountText(t.nobleWeight), amountText(averageWeight(t.nobleWeight, t.nobleFish))};
}

}  // namespace statistics

namespace {

// The client size is passed both to frameWindow and to panelColumn, so the window and its column
// of panels agree.
constexpr int kClientWidth = 608;
constexpr int kClientHeight = 474;

using statistics::colouredLabel;
using statistics::kBlue;
using statistics::kNavy;

// One row per HAL value with its summed DARAB and SULY, within :Kezd to :Zar. The aliases HAL,
// SDARAB and SSULY are the names the grid columns, the share views and the bar charts ask for.
const QStringList kSpeciesLines = {
    QStringLiteral(
        "SELECT Fogas_halak.HAL, SUM(Fogas_halak.DARAB) as SDARAB, SUM(Fogas_halak.SULY) as SSULY"),
    QStringLiteral("FROM Fogas, Fogas_halak"),
    QStringLiteral("WHERE ((\"DAT\" >= :Kezd) AND (\"DAT\" <= :Zar)) and (Fogas.DATTOLIG = "
                   "Fogas_halak.DATTOLIG)"),
    QStringLiteral("GROUP BY Fogas_halak.HAL"),
};

// Has no GROUP BY, so it yields one row of six sums. readTotals reads that row by its aliases.
const QStringList kTotalsLines = {
    QStringLiteral("SELECT SUM(Fogas_halak_ossz.HSZ) as SHSZ, SUM(Fogas_halak_ossz.HS) as SHS, "
                   "SUM(Fogas_halak_ossz.NHSZ) as SNHSZ, SUM(Fogas_halak_ossz.NHS) as SNHS, "
                   "SUM(Fogas_halak_ossz.EHSZ) as SEHSZ, SUM(Fogas_halak_ossz.EHS) as SEHS"),
    QStringLiteral("FROM Fogas, Fogas_halak_ossz"),
    QStringLiteral("WHERE ((\"DAT\" >= :Kezd) AND (\"DAT\" <= :Zar)) and (Fogas.DATTOLIG = "
                   "Fogas_halak_ossz.DATTOLIG)"),
};

// The range's statement, its two parameters the trimmed date texts, executed and opened.
void runForRange(storage::Query &q, const QStringList &lines, const QString &from, const QString &to) {
  q.setSql(lines);
  // The parameters are set by position: index 0 is :Kezd and index 1 is :Zar, the order in which
  // they appear in both statements.
  q.setParamText(0, from.trimmed());
  q.setParamText(1, to.trimmed());
  q.execSql();
  q.setActive(true);
}

// The sums of the totals statement; a column without a value adds nothing.
statistics::CatchTotals readTotals(storage::Query &q) {
  statistics::CatchTotals t;
  const auto given = [&q](const char *column) {
    const storage::Field f = q.fieldByName(QString::fromLatin1(column));
    // A field whose text trims to empty is skipped rather than converted, so a NULL sum over no
    // matching rows adds nothing.
    return f.asString().trimmed().isEmpty() ? std::optional<storage::Field>() : std::optional(f);
  };
  q.first();
  // Adds each row's six sums into t; with the one-row totals statement this is a single pass.
  do {
    if (auto f = given("SHSZ")) t.fish += f->asInteger();
    if (auto f = given("SHS")) t.weight += f->asFloat();
    if (auto f = given("SNHSZ")) t.nobleFish += f->asInteger();
    if (auto f = given("SNHS")) t.nobleWeight += f->asFloat();
    if (auto f = given("SEHSZ")) t.otherFish += f->asInteger();
    if (auto f = given("SEHS")) t.otherWeight += f->asFloat();
    q.next();
  } while (!q.eof());
  return t;
}

}  // namespace

TForm151::TForm151(QWidget *parent)
    : forms::TFormBase(parent), Query1(new storage::Query(this)), Query2(new storage::Query(this)) {
  statistics::frameWindow(this, "Form151", QStringLiteral("Fogás eredmények összesítve:"), kClientWidth,
                          kClientHeight);
  Query1->setObjectName(QStringLiteral("Query1"));
  Query2->setObjectName(QStringLiteral("Query2"));
}

void TForm151::buildControls() {
  QVBoxLayout *outer = statistics::panelColumn(this, kClientWidth, kClientHeight);
  // Without DataModule2 the queries stay without a database.
  if (DataModule2) {
    Query1->setDatabase(DataModule2->TdbDatabase1);
    Query2->setDatabase(DataModule2->TdbDatabase1);
  }

  // Top: the three actions, the species count in the middle, the closing button.
  Panel1 = statistics::Panel(this, "Panel1", QFrame::Panel, QFrame::Raised);
  auto *top = new QHBoxLayout(Panel1);
  top->setContentsMargins(6, 4, 6, 4);
  // Each entry points at its Lazy member, so the loop below both creates the button and stores it
  // in BitBtn2, BitBtn3 or BitBtn4.
  const struct {
    forms::Lazy<QPushButton> *member;
    const char *name;
    const char *caption;
    const char *hint;
    QStyle::StandardPixmap icon;
  } buttons[] = {
      {.member = &BitBtn2,
       .name = "BitBtn2",
       .caption = "Adatgyűjtés",
       .hint = "Adatgyűjtés indítása !",
       .icon = QStyle::SP_BrowserReload},
      {.member = &BitBtn3,
       .name = "BitBtn3",
       .caption = "H. sz.",
       .hint = "Összesítő diagram - Halfajok száma !",
       .icon = QStyle::SP_FileDialogDetailedView},
      {.member = &BitBtn4,
       .name = "BitBtn4",
       .caption = "H. s.",
       .hint = "Összesítő diagram - Halfajok súlya !",
       .icon = QStyle::SP_FileDialogContentsView},
  };
  for (const auto &b : buttons) {
    auto *button = forms::named(new QPushButton(QString::fromUtf8(b.caption), Panel1), b.name);
    button->setIcon(style()->standardIcon(b.icon));
    forms::setHint(button, QString::fromUtf8(b.hint));
    top->addWidget(button);
    *b.member = button;
  }
  auto *count = new QVBoxLayout;
  count->setSpacing(2);
  Label3 =
      colouredLabel(Panel1, "Label3", QStringLiteral("Fogás eredm. adatokban tárolt half.-ok száma"), kNavy);
  Label4 = colouredLabel(Panel1, "Label4", QStringLiteral("0"), kBlue);
  Label3->setAlignment(Qt::AlignCenter);
  Label4->setAlignment(Qt::AlignCenter);
  // The caption is longer than the room between the buttons: it takes two lines.
  statistics::wrapBetweenWords(Label3);
  count->addWidget(Label3, 0, Qt::AlignHCenter);
  count->addWidget(Label4);
  top->addLayout(count, 1);
  BitBtn1 = statistics::closeButton(Panel1);
  top->addWidget(BitBtn1);
  outer->addWidget(Panel1);

  // The date range.
  Panel3 = statistics::Panel(this, "Panel3", QFrame::Panel, QFrame::Raised);
  auto *dates = new QHBoxLayout(Panel3);
  dates->setContentsMargins(8, 4, 8, 4);
  Label5 = colouredLabel(Panel3, "Label5", QStringLiteral("Figyelembe vehető időszak:"), kNavy);
  MaskEdit1 = forms::maskEdit(Panel3, "MaskEdit1", "9999.99.99", true);
  MaskEdit2 = forms::maskEdit(Panel3, "MaskEdit2", "9999.99.99", true);
  for (forms::MaskEdit *e : {MaskEdit1.get(), MaskEdit2.get()}) {
    // Ten characters is exactly the mask's length: 4 digits, a dot, 2, a dot, 2.
    e->setMaxLength(10);
    QPalette p = e->palette();
    p.setColor(QPalette::Text, kBlue);
    e->setPalette(p);
  }
  MaskEdit2->setAccessibleName(QStringLiteral("Horgászat dátuma (ig)"));
  Label1 = forms::named(forms::caption(QStringLiteral("Horgászat dátuma (tól - ig):"), MaskEdit1, Panel3),
                        "Label1");
  Label2 = forms::named(new QLabel(QStringLiteral("-"), Panel3), "Label2");
  QFont bold = Label2->font();
  bold.setBold(true);
  Label2->setFont(bold);
  dates->addWidget(Label5);
  dates->addStretch();
  dates->addWidget(Label1);
  dates->addWidget(MaskEdit1);
  dates->addWidget(Label2);
  dates->addWidget(MaskEdit2);
  forms::FocusNextOnEnter({MaskEdit1.get(), MaskEdit2.get()});
  outer->addWidget(Panel3);

  // The totals: four rows of two caption-and-value pairs.
  Panel4 = statistics::Panel(this, "Panel4", QFrame::Panel, QFrame::Raised);
  auto *grid = new QGridLayout(Panel4);
  grid->setContentsMargins(8, 4, 8, 4);
  grid->setVerticalSpacing(2);
  grid->setHorizontalSpacing(8);
  // Row-major: side 0 puts its caption in column 0 and its value in column 1, while side 1 uses
  // columns 2 and 3. For example, row 3 side 1 puts Label13 in column 2 and Label21 in column 3.
  const struct {
    const char *caption;
    const char *captionName;
    forms::Lazy<QLabel> *value;
    const char *valueName;
  } pairs[4][2] = {
      {{"Halak száma összesen:", "Label8", &Label14, "Label14"},
       {"Halak súlya összesen:", "Label6", &Label18, "Label18"}},
      {{"Egyéb halak száma összesen:", "Label7", &Label15, "Label15"},
       {"Egyéb halak súlya összesen:", "Label9", &Label19, "Label19"}},
      {{"Nemes halak száma összesen:", "Label10", &Label16, "Label16"},
       {"Nemes halak súlya összesen:", "Label11", &Label20, "Label20"}},
      {{"Egyéb halak átlagos súlya:", "Label12", &Label17, "Label17"},
       {"Nemes halak átlagos:", "Label13", &Label21, "Label21"}},
  };
  for (int row = 0; row < 4; ++row)
    for (int side = 0; side < 2; ++side) {
      const auto &p = pairs[row][side];
      // Each value label first shows its own object name as text, until FormShow sets it to "0".
      QLabel *value = colouredLabel(Panel4, p.valueName, QString::fromLatin1(p.valueName), kBlue);
      QLabel *cap = colouredLabel(Panel4, p.captionName, QString::fromUtf8(p.caption), kNavy);
      // The buddy ties the caption to its value for keyboard and accessibility.
      cap->setBuddy(value);
      *p.value = value;
      grid->addWidget(cap, row, side * 2);
      grid->addWidget(value, row, side * 2 + 1);
    }
  // Only the value columns stretch, so the captions keep their natural width.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  outer->addWidget(Panel4);

  // The species.
  DataSource1 = forms::named(new dbctrls::DataSource(QStringLiteral("DataSource1"), Query1), "DataSource1");
  statistics::ResultGrid species;
  // The field names must match the species statement's aliases. The widths add up to 303 + 125 +
  // 125 = 553 pixels.
  species.columns = {
      {QStringLiteral("HAL"), QStringLiteral("Halfaj"), 303, Qt::AlignLeft | Qt::AlignVCenter, true},
      {QStringLiteral("SDARAB"), QStringLiteral("Halak száma"), 125, Qt::AlignCenter, true,
       statistics::kLightGreen},
      {QStringLiteral("SSULY"), QStringLiteral("Halak súlya"), 125, Qt::AlignCenter, true,
       statistics::kLightYellow},
  };
  species.dataSource = DataSource1;
  species.hint = QStringLiteral("Jobb click: Diagrammok|Jobb click: Diagrammok !");
  species.accessibleName = QStringLiteral("Halfajok");
  species.sunken = false;
  species.margin = 4;
  // Creates Panel2 and DBGrid1, and DBGrid1 is used just below for the context menu.
  statistics::resultGridPanel(this, outer, Panel2, DBGrid1, std::move(species));

  PopupMenu1 = forms::named(new QMenu(this), "PopupMenu1");
  const struct {
    const char *name;
    const char *text;
    const char *hint;
    void (TForm151::*handler)();
  } items[] = {
      {.name = "Halakszmasszesen1",
       .text = "Halak száma",
       .hint = "Halak száma az egészhez viszonyítva !",
       .handler = &TForm151::Halakszmasszesen1Click},
      {.name = "Halakslyasszesen1",
       .text = "Halak súlya",
       .hint = "Halak súlya az egészhez viszonyítva !",
       .handler = &TForm151::Halakslyasszesen1Click},
  };
  for (const auto &item : items) {
    QAction *a = forms::named(PopupMenu1->addAction(QString::fromUtf8(item.text)), item.name);
    forms::setHint(a, QString::fromUtf8(item.hint));
    // The member-function pointer is captured by value, because the items table is a local that
    // ends with this function.
    connect(a, &QAction::triggered, this, [this, h = item.handler] { (this->*h)(); });
  }
  DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  // The popup position arrives in viewport coordinates and is mapped to global coordinates before
  // the menu opens.
  connect(DBGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
}

// The order must stay in step with catchTotalsTexts, because collect pairs the two arrays by
// index.
std::array<QLabel *, 8> TForm151::valueLabels() const {
  return {Label14, Label15, Label16, Label17, Label18, Label19, Label20, Label21};
}

void TForm151::FormShow() {
  // A new collection; the results and the kept totals stay as they were.
  BitBtn2->setEnabled(true);
  Label4->setText(QStringLiteral("0"));
  MaskEdit1->setText(QString());
  MaskEdit2->setText(QString());
  // totals_, Query1 and collectedFrom_/collectedTo_ are left alone, so a chart opened before a new
  // collection still shows the previous one.
  for (QLabel *l : valueLabels()) l->setText(QStringLiteral("0"));
}

void TForm151::BitBtn2Click() {
  forms::runGuarded(this, [this] { collect(); });
}

void TForm151::collect() {
  const std::optional<statistics::DateRange> range = statistics::TakeDateRange(*MaskEdit1, *MaskEdit2);
  // An invalid range returns before the button is disabled, so it stays usable.
  if (!range) return;
  const QString &from = range->from;
  const QString &to = range->to;
  const forms::HourglassCursor hourglass;
  // One collection per showing; a statement that fails gives the button back for another try.
  BitBtn2->setEnabled(false);
  // Its destructor runs on every exit, including an exception from execSql or setActive. It
  // re-enables BitBtn2 unless done was set at the very end.
  struct GiveBack {
    QPushButton *button;
    bool done = false;
    ~GiveBack() {
      if (!done) button->setEnabled(true);
    }
  } giveBack{BitBtn2};
  // Cleared first, so a failure in the totals statement leaves totals_ at zero rather than holding
  // the previous range's sums.
  totals_ = {};
  runForRange(*Query1, kSpeciesLines, from, to);
  // The species count is taken before the second statement runs.
  const int species = Query1->recordCount();
  runForRange(*Query2, kTotalsLines, from, to);
  totals_ = readTotals(*Query2);
  // Moves Query1's cursor back to its first row before the grid and the charts use it.
  Query1->first();
  // Written only once both statements have run: a failure leaves every label at "0".
  Label4->setText(QString::number(species));
  const std::array<QString, 8> texts = statistics::catchTotalsTexts(totals_);
  const std::array<QLabel *, 8> labels = valueLabels();
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i]->setText(texts[i]);
  // Kept only after success; showBars puts this range in the chart title.
  collectedFrom_ = from;
  collectedTo_ = to;
  giveBack.done = true;
}

void TForm151::Halakszmasszesen1Click() {
  forms::runGuarded(this, [this] {
    // The slice values come from the SDARAB column of Query1, measured against the collected total
    // fish count.
    statistics::showColumnShare(
        Label4, *Query1, QStringLiteral("SDARAB"), statistics::Amount{totals_.fish},
        {QStringLiteral("Halak száma:"), QStringLiteral("Halak száma összesen:"),
         QStringLiteral("Fogás eredmények összesen - Halak száma"), QStringLiteral("Halak száma")});
  });
}

void TForm151::Halakslyasszesen1Click() {
  forms::runGuarded(this, [this] {
    // The same as the count share, but using SSULY measured against the collected total weight.
    statistics::showColumnShare(
        Label4, *Query1, QStringLiteral("SSULY"), statistics::Amount{totals_.weight},
        {QStringLiteral("Halak súlya:"), QStringLiteral("Halak súlya összesen:"),
         QStringLiteral("Fogás eredmények összesen - Halak súlya"), QStringLiteral("Halak súlya")});
  });
}

void TForm151::showBars(const QString &valueColumn, const QString &what) {
  forms::runGuarded(this, [&] {
    statistics::BarChartFill fill;
    fill.caption = QStringLiteral("Fogás eredmények összesítve - Diagram:");
    fill.title = QStringLiteral("Fogás eredmények összesítve - ") + what + QStringLiteral(" - ") +
                 collectedFrom_ + QStringLiteral(" - ") + collectedTo_;
    fill.rows = Query1;
    fill.valueColumn = valueColumn;
    // Weight bars are whole kilograms.
    fill.valueKind = statistics::BarValue::Whole;
    fill.labelColumn = QStringLiteral("HAL");
    fill.lockChartButtons = true;
    statistics::showBarChart(Label4, fill);
  });
}

void TForm151::BitBtn3Click() {
  showBars(QStringLiteral("SDARAB"), QStringLiteral("Halak száma"));
}

void TForm151::BitBtn4Click() {
  showBars(QStringLiteral("SSULY"), QStringLiteral("Halak súlya"));
}

void TForm151::BitBtn1Click() {
  forms::runGuarded(this, [this] {
    // Both queries are closed before CloseFormClick closes the form.
    Query1->close();
    Query2->close();
  });
  forms::CloseFormClick(this);
}
