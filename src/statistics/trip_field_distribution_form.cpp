/*
 * Builds the ten catch-distribution windows whose only differences are their rows in
 * kTripFieldMembers. buildControls creates Query1 with its fixed result filter, DataSource1, the
 * result grid and the grid's popup menu. collect checks the inputs, runs the grouped statement
 * with the dates and the optional third parameter, and sums the count column and the six sum
 * columns from the texts the grid shows into totals_. The pies read totals_ and Query1 afterwards.
 * FormShow resets the inputs and BitBtn2 on each showing, and collect sets Label4 last, so it
 * reflects only a collection that completed.
 */
#include "statistics/trip_field_distribution_form.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "datastore/data_module.h"
#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/dbctrls/field_text.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/storage/query.h"
#include "statistics/share_of_whole_form.h"
#include "statistics/statistics_look.h"
#include "statistics/statistics_window.h"

namespace statistics {

namespace {

// The two client heights differ by 8; the constructor uses kOptionClientHeight for any member
// whose option is not None.
constexpr int kClientWidth = 608;
constexpr int kClientHeight = 384;
constexpr int kOptionClientHeight = 392;

// Shown by collect when the option is ticked but its place or wind direction is blank. The caption
// is kBadDateRangeCaption, the same as for a bad date range.
const QString kNoPlace = QStringLiteral("Nincs kiválasztva a horgászhely !!!");
const QString kNoWindDirection = QStringLiteral("Nincs megadva a szélirány !!!");

// Every text in the tables is a UTF-8 literal with Hungarian accents, so it goes through here. The
// ASCII field and column names use fromLatin1 instead.
QString u(const char *text) {
  return QString::fromUtf8(text);
}

}  // namespace

// tripFieldMemberOf searches these rows by globalName, first match first, so each name must appear
// once. kind chooses the not-given value in the result filter. option (None unless set) chooses
// the window height, the extra WHERE condition and the layout of the date panel.
const std::array<TripFieldMember, 10> kTripFieldMembers = {{
    {.globalName = "Form109",
     .field = "HHELY",
     .kind = TripFieldKind::Text,
     .caption = "Fogás eredmény adatok megoszlása /Horgászhely szerint/:",
     .countCaption = "Fogás eredmény adatokban tárolt horgászhelyek száma",
     .captionWords = "Horgászhely",
     .firstColumnTitle = "Horgász hely",
     .occurrence = {.caption = "Horgászhely:",
                    .totalCaption = "Össz. horgászhely (egész):",
                    .title = "Horgászhely szerinti megoszlás",
                    .sliceLabel = "Horgászhely"},
     .columnPieTitle = "Horgászhely szerinti megoszlás",
     .barTitleWords = "Horgászhely",
     .barEnding = " - Horgászhely előfordulása",
     .chartEnding = " - Horgászhely előfordulása"},
    {.globalName = "Form111",
     .field = "IDOJAR",
     .kind = TripFieldKind::Text,
     .caption = "Fogás eredmény adatok megoszlása /Időjárás szerint/:",
     .countCaption = "Fogás eredmény adatokban tárolt időjárások száma",
     .captionWords = "Időjárás",
     .firstColumnTitle = "Időjárás",
     .occurrence = {.caption = "Időjárás:",
                    .totalCaption = "Össz. időjárás (egész):",
                    .title = "Időjárás szerinti megoszlás",
                    .sliceLabel = "Időjárás"},
     .columnPieTitle = "Időjárás szerinti megoszlás",
     .barTitleWords = "Időjárás",
     .barEnding = " - Időjárás előfordulása",
     .chartEnding = " - Időjárás előfordulása"},
    {.globalName = "Form137",
     .field = "METFRONT",
     .kind = TripFieldKind::Text,
     .caption = "Fogás eredmény adatok megoszlása /Időjárási front szerint/:",
     .countCaption = "Fogás eredmény adatokban tárolt időjár.-i frontok száma",
     .captionWords = "Időjárási front",
     .firstColumnTitle = "Időjárási front",
     .occurrence = {.caption = "Időj.-i front:",
                    .totalCaption = "Össz. időj.-i front (egész):",
                    .title = "Időj.-i front szerinti megoszlás",
                    .sliceLabel = "Időj.-i front"},
     .columnPieTitle = "Időjárási front szerinti megoszlás",
     .barTitleWords = "Időjárási front",
     .barEnding = " - Időjárási front előfordulása",
     .chartEnding = " - Időjárási front előfordulása"},
    {.globalName = "Form112",
     .field = "VIZALL",
     .kind = TripFieldKind::Text,
     .option = TripFieldOption::Place,
     .caption = "Fogás eredmény adatok megoszlása /Vízállás szerint/:",
     .countCaption = "Fogás eredmény adatokban tárolt vízállások száma",
     .captionWords = "Vízállás",
     .firstColumnTitle = "Vízállás",
     .occurrence = {.caption = "Vízállás:",
                    .totalCaption = "Össz. vízálllás (egész):",
                    .title = "Vízállás szerinti megoszlás",
                    .sliceLabel = "Vízállás"},
     .columnPieTitle = "Vízállás szerinti megoszlás",
     .barTitleWords = "Vízállás",
     .barEnding = " - Vízállás előfordulása",
     .chartEnding = " - Vízállás előfordulása"},
    {.globalName = "Form113",
     .field = "VIZHOM",
     .kind = TripFieldKind::Whole,
     .caption = "Fogás eredmény adatok megoszlása /Vízhőmérséklet szerint/:",
     .countCaption = "Fogás eredmény adatokban tárolt vízhőmérsékletek száma",
     .captionWords = "Vízhőmérséklet",
     .firstColumnTitle = "Vízhőmérséklet",
     .occurrence = {.caption = "Vízhőmérséklet:",
                    .totalCaption = "Össz. vízhőmérséklet (egész):",
                    .title = "Vízhőmérséklet szerinti megoszlás",
                    .sliceLabel = "Vízhöm."},
     .columnPieTitle = "Vízhőmérséklet szerinti megoszlás",
     .barTitleWords = "Vízhőmérséklet",
     .barEnding = " - Vízhőmérséklet előfordulása",
     .chartEnding = " - Vízhőmérséklet előfordulása"},
    {.globalName = "Form114",
     .field = "HOLDF",
     .kind = TripFieldKind::Text,
     .caption = "Fogás eredmény adatok megoszlása /Holdfázis szerint/:",
     .countCaption = "Fogás eredmény adatokban tárolt holdfázisok száma",
     .captionWords = "Holdfázis",
     .firstColumnTitle = "Holdfázis",
     .occurrence = {.caption = "Holdfázis:",
                    .totalCaption = "Össz. holdfázis (egész):",
                    .title = "Holdfázis szerinti megoszlás",
                    .sliceLabel = "Holdfázis"},
     .columnPieTitle = "Holdfázis szerinti megoszlás",
     .barTitleWords = "Holdfázis",
     .barEnding = " - Holdfázis előfordulása",
     .chartEnding = " - Holdfázis előfordulása"},
    {.globalName = "Form138",
     .field = "LEGNY",
     .kind = TripFieldKind::Whole,
     .caption = "Fogás eredmény adatok megoszlása /Légnyomás szerint/:",
     .countCaption = "Fogás eredmény adatokban tárolt légnyomások száma",
     .captionWords = "Légnyomás",
     .firstColumnTitle = "Légnyomás",
     .occurrence = {.caption = "Légnyomás:",
                    .totalCaption = "Össz. légnyomás (egész):",
                    .title = "Légnyomás szerinti megoszlás",
                    .sliceLabel = "Légnyom."},
     .columnPieTitle = "Légnyomás szerinti megoszlás",
     .barTitleWords = "Légnyomás",
     .barEnding = " - Légnyomás előfordulása",
     .chartEnding = " - Légnyomás előfordulása"},
    {.globalName = "Form115",
     .field = "SZELIR",
     .kind = TripFieldKind::Text,
     .caption = "Fogás eredmény adatok megoszlása /Szélirány szerint/:",
     .countCaption = "Fogás eredmény adatokban tárolt szélirányok száma",
     .captionWords = "Szélirány",
     .firstColumnTitle = "Szélirány",
     .occurrence = {.caption = "Szélirány:",
                    .totalCaption = "Össz. szélirány (egész):",
                    .title = "Szélirány szerinti megoszlás",
                    .sliceLabel = "Szélirány"},
     .columnPieTitle = "Szélirány szerinti megoszlás",
     .barTitleWords = "Szélirány",
     .barEnding = " - Szélirány előfordulása",
     .chartEnding = " - Szélirány előfordulása"},
    {.globalName = "Form116",
     .field = "SZELERO",
     .kind = TripFieldKind::Whole,
     .option = TripFieldOption::WindDirection,
     .caption = "Fogás eredmény adatok megoszlása /Szélerősség szerint/:",
     .countCaption = "Fogás eredmény adatokban tárolt szélerősségek száma",
     .captionWords = "Szélerősség",
     .firstColumnTitle = "Szélerősség",
     .occurrence = {.caption = "Szélerő:",
                    .totalCaption = "Össz. szélerő (egész):",
                    .title = "Szélerő szerinti megoszlás",
                    .sliceLabel = "Szélerő"},
     .columnPieTitle = "Szélerő szerinti megoszlás",
     .barTitleWords = "Szélerő",
     .barEnding = " - Szélerő előfordulása",
     .chartEnding = " - Szélerő előfordulása"},
    // The form's own chart names the place of the fishing differently from the chart's button.
    {.globalName = "Form117",
     .field = "HTORTENT",
     .kind = TripFieldKind::Text,
     .caption = "Fogás eredmény adatok megoszlása /Horgászat helye szerint/:",
     .countCaption = "Fogás eredmény adatokban tárolt horgászat helyek száma",
     .captionWords = "Horgászat helye",
     .firstColumnTitle = "Horgászat történt",
     .occurrence = {.caption = "Horgászat történt:",
                    .totalCaption = "Össz. horgászat hely (egész):",
                    .title = "Horgászat helye szerinti megoszlás",
                    .sliceLabel = "Horgászat h."},
     .columnPieTitle = "Horgászat helye szerinti megoszlás",
     .barTitleWords = "Horgászat helye",
     .barEnding = " - Horgász hely előfordulása",
     .chartEnding = " - Horgászat helyének előfordulása"},
}};

// Entry i belongs to kSumColumns[i] and totals_[i + 1], and the column names here follow
// kSumColumns in the same order. Each even index starts a count/weight pair, and buildControls
// puts a separator before it. weight marks the real-valued sums.
const std::array<ColumnPie, 6> kColumnPies = {{
    {.menuItem = "Halakszmasszesen1",
     .text = "Halak száma összesen",
     .hint = "Halak száma az egészhez viszonyítva !",
     .column = "SHSZ",
     .weight = false,
     .caption = "Halak száma:",
     .totalCaption = "Halak száma összesen:",
     .columnWords = "Halak száma",
     .sliceLabel = "Halak száma"},
    {.menuItem = "Halakslyasszesen1",
     .text = "Halak súlya összesen",
     .hint = "Halak súlya az egészhez viszonyítva !",
     .column = "SHS",
     .weight = true,
     .caption = "Halak súlya:",
     .totalCaption = "Halak súlya összesen:",
     .columnWords = "Halak súlya",
     .sliceLabel = "Halak súlya"},
    {.menuItem = "Nemeshalakszma1",
     .text = "Nemes halak száma",
     .hint = "Nemes halak száma az egészhez viszonyítva !",
     .column = "SNHSZ",
     .weight = false,
     .caption = "Nemes halak száma:",
     .totalCaption = "Nemes halak sz. össz.:",
     .columnWords = "Nemes halak száma",
     .sliceLabel = "Nemes halak sz."},
    {.menuItem = "Nemeshalakslya1",
     .text = "Nemes halak súlya",
     .hint = "Nemes halak súlya az egészhez viszonyítva !",
     .column = "SNHS",
     .weight = true,
     .caption = "Nemes halak súlya:",
     .totalCaption = "Nemes halak súlya össz.:",
     .columnWords = "Nemes halak súlya",
     .sliceLabel = "Nemes halak súlya"},
    {.menuItem = "Egybhalakszma1",
     .text = "Egyéb halak száma",
     .hint = "Egyéb halak száma az egészhez viszonyítva !",
     .column = "SEHSZ",
     .weight = false,
     .caption = "Egyéb halak száma:",
     .totalCaption = "Egyéb halak sz. össz.:",
     .columnWords = "Egyéb halak száma",
     .sliceLabel = "Egyéb halak sz."},
    {.menuItem = "Egybhalakslya1",
     .text = "Egyéb halak súlya",
     .hint = "Egyéb halak súlya az egészhez viszonyítva !",
     .column = "SEHS",
     .weight = true,
     .caption = "Egyéb halak súlya:",
     .totalCaption = "Egyéb halak súlya össz.:",
     .columnWords = "Egyéb halak súlya",
     .sliceLabel = "Egyéb halak súlya"},
}};

// For a name in no row, memberNamed throws std::out_of_range, so the name-taking constructor
// throws before its base is built.
const TripFieldMember &tripFieldMemberOf(const char *globalName) {
  return memberNamed(kTripFieldMembers, globalName, {&TripFieldMember::globalName});
}

// F replaces every %1. Example for VIZALL with the option ticked: the SELECT gives VIZALL, CVIZALL
// and the six sums, and the WHERE ends in "and (Fogas.HHELY = :Hely)". :Kezd and :Zar are
// parameters 0 and 1; the third exists only in that case. A tick on a member with option None adds
// nothing.
QStringList tripFieldStatement(const TripFieldMember &m, bool optionTicked) {
  const QString f = QString::fromLatin1(m.field);
  QString where = QStringLiteral(
      "WHERE ((\"DAT\" >= :Kezd) AND (\"DAT\" <= :Zar)) and (Fogas.DATTOLIG = Fogas_halak_ossz.DATTOLIG)");
  if (optionTicked && m.option == TripFieldOption::Place)
    where += QStringLiteral(" and (Fogas.HHELY = :Hely)");
  if (optionTicked && m.option == TripFieldOption::WindDirection)
    where += QStringLiteral(" and (Fogas.SZELIR = :Szir)");
  return {
      QStringLiteral("SELECT Fogas.%1, COUNT(Fogas.%1) as C%1, SUM(Fogas_halak_ossz.HSZ) as SHSZ, "
                     "SUM(Fogas_halak_ossz.HS) as SHS, SUM(Fogas_halak_ossz.NHSZ) as SNHSZ, "
                     "SUM(Fogas_halak_ossz.NHS) as SNHS,SUM(Fogas_halak_ossz.EHSZ) as SEHSZ, "
                     "SUM(Fogas_halak_ossz.EHS) as SEHS")
          .arg(f),
      QStringLiteral("FROM Fogas, Fogas_halak_ossz"),
      where,
      QStringLiteral("GROUP BY Fogas.%1").arg(f),
  };
}

QString tripFieldResultFilter(const TripFieldMember &m) {
  const QString f = QString::fromLatin1(m.field);
  // A Text field that was not given is '', a Whole one is 0. Example: HHELY gives "HHELY <> '' and
  // CHHELY > 0" and VIZHOM gives "VIZHOM <> 0 and CVIZHOM > 0", so groups of trips without the
  // field drop out of the grid.
  const QString notGiven = m.kind == TripFieldKind::Text ? QStringLiteral("''") : QStringLiteral("0");
  return QStringLiteral("%1 <> %2 and C%1 > 0").arg(f, notGiven);
}

// Example: the Vízállás row with the SHS pie gives "Vízállás szerinti megoszlás - Halak súlya".
QString columnPieTitle(const TripFieldMember &m, const ColumnPie &pie) {
  return u(m.columnPieTitle) + QStringLiteral(" - ") + u(pie.columnWords);
}

// A blank or whitespace-only text gives none, and so does any text that fails to parse. Whole
// example: " 12 " gives 12, while "12,5" gives none. Real example: "3,75" becomes "3.75", which
// the C locale reads as 3.75. Every comma is replaced, so "1,234,5" fails and gives none.
std::optional<Amount> columnTextAmount(const QString &text, bool weight) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  // The alternative returned follows weight: int64 for a count column, double for a weight column.
  if (!weight) {
    const qlonglong v = t.toLongLong(&ok);
    if (ok) return Amount{std::int64_t{v}};
    return std::nullopt;
  }
  // The general number format: a decimal comma, possibly an exponent.
  QString c = t;
  c.replace(QLatin1Char(','), QLatin1Char('.'));
  const double v = QLocale::c().toDouble(c, &ok);
  if (ok) return Amount{v};
  return std::nullopt;
}

// The alternative put in each slot here is the one addTo keeps for that total. Slot 0, the count,
// is always whole, and Elforduls1Click depends on that with std::get<std::int64_t>. Slots 1 to 6
// follow kColumnPies[i].weight.
TripFieldTotals emptyTotals() {
  TripFieldTotals t;
  t[0] = std::int64_t{0};
  for (std::size_t i = 0; i < kSumColumns.size(); ++i) {
    if (kColumnPies[i].weight)
      t[i + 1] = 0.0;
    else
      t[i + 1] = std::int64_t{0};
  }
  return t;
}

namespace {

// The total keeps its alternative. A real total adds any value as a double. A whole total adds
// whole values directly and truncates a real one toward zero (2.9 adds 2). In collect both sides
// take their weight flag from kColumnPies, so no conversion happens there.
void addTo(Amount &total, const Amount &v) {
  if (auto *d = std::get_if<double>(&total))
    *d += std::holds_alternative<double>(v) ? std::get<double>(v) : double(std::get<std::int64_t>(v));
  else
    std::get<std::int64_t>(total) += std::holds_alternative<std::int64_t>(v)
                                         ? std::get<std::int64_t>(v)
                                         : std::int64_t(std::get<double>(v));
}

}  // namespace

// Delegates after the table lookup, so the ten subclasses need only pass their name.
TripFieldDistributionForm::TripFieldDistributionForm(const char *globalName, QWidget *parent)
    : TripFieldDistributionForm(tripFieldMemberOf(globalName), parent) {}

// member_ refers into the static kTripFieldMembers, so the reference outlives every window.
TripFieldDistributionForm::TripFieldDistributionForm(const TripFieldMember &member, QWidget *parent)
    : CatchDistributionForm(member.globalName, u(member.caption), kClientWidth,
                            member.option == TripFieldOption::None ? kClientHeight : kOptionClientHeight,
                            parent),
      member_(member) {}

// Order matters here: DataSource1 must exist before the grid that takes it, and the menu comes
// after the grid because it is parented to DBGrid1. The filter is set once here; collect only
// replaces the SQL under it.
void TripFieldDistributionForm::buildControls() {
  QVBoxLayout *column = buildCountPanel(u(member_.countCaption));
  buildDateRange(buildDatePanel(column));

  // The result: the statement's rows under the fixed result filter.
  Query1 = forms::named(new storage::Query(this), "Query1");
  Query1->setFilter(tripFieldResultFilter(member_));
  Query1->setFiltered(true);
  DataSource1 = forms::named(new dbctrls::DataSource(QStringLiteral("DataSource1"), Query1), "DataSource1");

  // Example for HHELY: column "HHELY" 155 wide titled "Horgász hely", count column "CHHELY" 65
  // wide, then SHSZ to SEHS.
  const QString f = QString::fromLatin1(member_.field);
  std::vector<QString> sums;
  for (const char *column : kSumColumns) sums.push_back(QString::fromLatin1(column));
  ResultGrid grid;
  grid.columns =
      catchDistributionColumns(f, u(member_.firstColumnTitle), 155, QStringLiteral("C") + f, 65, sums);
  grid.dataSource = DataSource1;
  grid.hint = QStringLiteral("Jobb click: Diagrammok|Jobb click: Diagrammok !");
  grid.accessibleName = u(member_.captionWords);
  buildResultGrid(column, std::move(grid));

  // The pies, on the grid's right click.
  PopupMenu1 = forms::named(new QMenu(DBGrid1), "PopupMenu1");
  Elforduls1 = forms::named(PopupMenu1->addAction(QStringLiteral("Előfordulás")), "Elforduls1");
  forms::setHint(Elforduls1, QStringLiteral("Előfordulás az egészhez viszonyítva !"));
  connect(Elforduls1, &QAction::triggered, this, [this] { Elforduls1Click(); });
  // i is captured by value, so each item opens its own pie. The separators before items 0, 2 and 4
  // split the menu into Előfordulás, all fish, noble fish and other fish.
  for (std::size_t i = 0; i < kColumnPies.size(); ++i) {
    const ColumnPie &pie = kColumnPies[i];
    if (i % 2 == 0) PopupMenu1->addSeparator();
    QAction *item = forms::named(PopupMenu1->addAction(u(pie.text)), pie.menuItem);
    forms::setHint(item, u(pie.hint));
    ColumnPieItems[i] = item;
    connect(item, &QAction::triggered, this, [this, i] { columnPie(int(i)); });
  }
  // The menu opens at the right-clicked point, mapped to screen coordinates through the grid's
  // viewport.
  DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
}

// Windows without an option get one row: Label5, a stretch, the caption, the two dates and a dash,
// with Enter moving from the first date to the second. Windows with an option get a check box over
// its chooser on the left and a date grid with separate titles on the right.
void TripFieldDistributionForm::buildDateRange(QFrame *panel) {
  auto *row = new QHBoxLayout(panel);
  row->setContentsMargins(8, 4, 8, 4);
  auto *dash = new QLabel(QStringLiteral("-"), panel);
  // This bold font is reused for Label5.
  QFont bold = dash->font();
  bold.setBold(true);
  dash->setFont(bold);

  if (member_.option == TripFieldOption::None) {
    Label5 = forms::named(new QLabel(QStringLiteral("Figyelembe vehető időszak:"), panel), "Label5");
    Label5->setFont(bold);
    Label1 = forms::named(forms::caption(QStringLiteral("Horgászat dátuma (tól - ig):"), MaskEdit1, panel),
                          "Label1");
    MaskEdit2->setAccessibleName(QStringLiteral("Horgászat dátuma (ig)"));
    row->addWidget(Label5);
    row->addStretch();
    row->addWidget(Label1);
    row->addWidget(MaskEdit1);
    row->addWidget(dash);
    row->addWidget(MaskEdit2);
    forms::FocusNextOnEnter({MaskEdit1.get(), MaskEdit2.get()});
    setTabOrder(MaskEdit1, MaskEdit2);
    return;
  }

  // The option: a check box over its chooser; the two dates titled separately.
  auto *option = new QVBoxLayout;
  option->setSpacing(2);
  QWidget *chooser = nullptr;
  if (member_.option == TripFieldOption::Place) {
    CheckBox1 = forms::named(new QCheckBox(QStringLiteral("Horgászhely"), panel), "CheckBox1");
    DBLookupComboBox1 = forms::named(new dbctrls::DbLookupComboBox(panel), "DBLookupComboBox1");
    DBLookupComboBox1->setListSource(QStringLiteral("dsr_T_Horgaszhely"));
    DBLookupComboBox1->setListField(QStringLiteral("NEV"));
    DBLookupComboBox1->setKeyField(QStringLiteral("NEV"));
    DBLookupComboBox1->setAccessibleName(QStringLiteral("Horgászhely"));
    DBLookupComboBox1->setMinimumWidth(220);
    chooser = DBLookupComboBox1;
  } else {
    CheckBox1 = forms::named(new QCheckBox(QStringLiteral("Szélirány"), panel), "CheckBox1");
    Edit1 = forms::lineEdit(panel, "Edit1", 25);
    Edit1->setAccessibleName(QStringLiteral("Szélirány"));
    Edit1->setMinimumWidth(220);
    forms::FocusNextOnEnter(Edit1);
    chooser = Edit1;
  }
  option->addWidget(CheckBox1);
  option->addWidget(chooser);
  row->addLayout(option);
  row->addStretch();

  Label1 = forms::named(forms::caption(QStringLiteral("Horgászat dátuma (tól)"), MaskEdit1, panel), "Label1");
  Label6 = forms::named(forms::caption(QStringLiteral("Horgászat dátuma (ig)"), MaskEdit2, panel), "Label6");
  row->addLayout(dateGrid({.from = Label1, .dash = dash, .to = Label6}));

  // The place window's tab order starts at the dates. The wind window's starts at Edit1, which is
  // why FormShow focuses Edit1 there.
  if (member_.option == TripFieldOption::Place) {
    setTabOrder(MaskEdit1, MaskEdit2);
    setTabOrder(MaskEdit2, DBLookupComboBox1);
    setTabOrder(DBLookupComboBox1, CheckBox1);
  } else {
    setTabOrder(Edit1, MaskEdit1);
    setTabOrder(MaskEdit1, MaskEdit2);
    setTabOrder(MaskEdit2, CheckBox1);
  }
}

// BitBtn2 is re-enabled because collect disables it. Label4 goes back to "0" until the next
// complete collection. The option controls exist only for the windows that build them, so each
// reset is guarded by option.
void TripFieldDistributionForm::FormShow() {
  BitBtn2->setEnabled(true);
  Label4->setText(QStringLiteral("0"));
  MaskEdit1->setText(QString());
  MaskEdit2->setText(QString());
  if (member_.option != TripFieldOption::None) CheckBox1->setChecked(false);
  if (member_.option == TripFieldOption::Place) DBLookupComboBox1->clearChoice();
  if (member_.option == TripFieldOption::WindDirection) Edit1->clear();
  // The first field of the focus order takes the keys.
  (member_.option == TripFieldOption::WindDirection ? static_cast<QWidget *>(Edit1.get())
                                                    : static_cast<QWidget *>(MaskEdit1.get()))
      ->setFocus();
}

// All checks come before BitBtn2 is disabled, so a blank option value returns with the button
// still usable. A ticked check box counts only when an option exists, so CheckBox1 is never read
// on windows without one.
void TripFieldDistributionForm::collect() {
  const std::optional<DateRange> range = TakeDateRange(*MaskEdit1, *MaskEdit2);
  if (!range) return;
  const QString &from = range->from;
  const QString &to = range->to;
  const bool ticked = member_.option != TripFieldOption::None && CheckBox1->isChecked();
  QString optionValue;
  if (ticked && member_.option == TripFieldOption::Place) {
    optionValue = DBLookupComboBox1->currentText().trimmed();
    if (optionValue.isEmpty()) {
      forms::showMessage(kNoPlace, kBadDateRangeCaption);
      return;
    }
  }
  if (ticked && member_.option == TripFieldOption::WindDirection) {
    optionValue = Edit1->text().trimmed();
    if (optionValue.isEmpty()) {
      forms::showMessage(kNoWindDirection, kBadDateRangeCaption);
      return;
    }
  }

  // One collection per showing; a failure below leaves it so as well.
  const forms::HourglassCursor hourglass;
  BitBtn2->setEnabled(false);
  // The statement is replaced on every run, and the database is set only when it changed. A
  // missing DataModule2 gives a null database.
  storage::Query *q = Query1;
  // A result left open by the close box is replaced by this one.
  q->setSql(tripFieldStatement(member_, ticked));
  storage::Database *db = DataModule2 ? DataModule2->TdbDatabase1 : nullptr;
  if (q->database() != db) q->setDatabase(db);
  // The parameter order matches tripFieldStatement: from, to, then the place or wind direction.
  q->setParamText(0, from.trimmed());
  q->setParamText(1, to.trimmed());
  if (ticked) q->setParamText(2, optionValue);
  q->execSql();
  q->setActive(true);

  // The totals come from the texts the grid shows.
  TripFieldTotals totals = emptyTotals();
  const QString f = QString::fromLatin1(member_.field);
  // Column 0 is C + F and columns 1 to 6 are kSumColumns; c - 1 indexes kColumnPies for the weight
  // flag. Example: two groups with CHHELY 3 and 5 and SHS "1,5" and "2,25" give totals[0] = 8,
  // totals[2] = 3.75 and rows = 2.
  std::array<QString, 7> columns;
  columns[0] = QStringLiteral("C") + f;
  for (std::size_t i = 0; i < kSumColumns.size(); ++i) columns[i + 1] = QString::fromLatin1(kSumColumns[i]);
  int rows = 0;
  for (q->first(); !q->eof(); q->next()) {
    ++rows;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const bool weight = c > 0 && kColumnPies[c - 1].weight;
      // A blank or unreadable cell is skipped and adds nothing.
      if (const auto v = columnTextAmount(dbctrls::fieldText(q->fieldByName(columns[c])), weight))
        addTo(totals[c], *v);
    }
  }
  // totals_ changes only after the whole loop. q->first() puts the cursor back on the first row
  // for the grid.
  totals_ = totals;
  q->first();
  rememberCollectedRange(*range);
  // Set last, so that a failure above leaves the charts refusing.
  Label4->setText(QString::number(rows));
}

QString TripFieldDistributionForm::summaryEnding() const {
  return u(member_.barEnding);
}

// Closes the result; the next collect sets a new statement and opens it again.
void TripFieldDistributionForm::releaseResult() {
  Query1->close();
}

// The occurrence pie takes F as slice labels, C + F as values and the whole count total.
// runGuarded wraps the call.
void TripFieldDistributionForm::Elforduls1Click() {
  forms::runGuarded(this, [this] {
    const QString f = QString::fromLatin1(member_.field);
    showOccurrenceShare(Label4, *Query1, f, QStringLiteral("C") + f, std::get<std::int64_t>(totals_[0]),
                        shareTextsOf(member_.occurrence));
  });
}

// index runs 0 to 5 and selects kColumnPies[index] and totals_[index + 1], passing the alternative
// addTo kept.
void TripFieldDistributionForm::columnPie(int index) {
  forms::runGuarded(this, [this, index] {
    const ColumnPie &pie = kColumnPies[std::size_t(index)];
    showColumnShare(Label4, *Query1, QString::fromLatin1(pie.column), totals_[std::size_t(index) + 1],
                    {.caption = u(pie.caption),
                     .totalCaption = u(pie.totalCaption),
                     .title = columnPieTitle(member_, pie),
                     .sliceLabel = u(pie.sliceLabel)});
  });
}

// These indices follow the order of kColumnPies.
void TripFieldDistributionForm::Halakszmasszesen1Click() {
  columnPie(0);
}
void TripFieldDistributionForm::Halakslyasszesen1Click() {
  columnPie(1);
}
void TripFieldDistributionForm::Nemeshalakszma1Click() {
  columnPie(2);
}
void TripFieldDistributionForm::Nemeshalakslya1Click() {
  columnPie(3);
}
void TripFieldDistributionForm::Egybhalakszma1Click() {
  columnPie(4);
}
void TripFieldDistributionForm::Egybhalakslya1Click() {
  columnPie(5);
}

// labelColumn is the grouped field itself, F, because each result row is one value of F.
DistributionTexts TripFieldDistributionForm::distributionTexts() const {
  return {.captionWords = u(member_.captionWords),
          .titleWords = u(member_.barTitleWords),
          .labelColumn = QString::fromLatin1(member_.field),
          .occurrenceEnding = u(member_.chartEnding),
          .kind = SourceKind::GroupedQuery};
}

}  // namespace statistics

// The constructors in this file leave these pointers null; nothing here assigns them.
TForm109 *Form109 = nullptr;
TForm111 *Form111 = nullptr;
TForm137 *Form137 = nullptr;
TForm112 *Form112 = nullptr;
TForm113 *Form113 = nullptr;
TForm114 *Form114 = nullptr;
TForm138 *Form138 = nullptr;
TForm115 *Form115 = nullptr;
TForm116 *Form116 = nullptr;
TForm117 *Form117 = nullptr;

// Each name must match a row of kTripFieldMembers, or the constructor throws std::out_of_range.
TForm109::TForm109(QWidget *parent) : TripFieldDistributionForm("Form109", parent) {}
TForm111::TForm111(QWidget *parent) : TripFieldDistributionForm("Form111", parent) {}
TForm137::TForm137(QWidget *parent) : TripFieldDistributionForm("Form137", parent) {}
TForm112::TForm112(QWidget *parent) : TripFieldDistributionForm("Form112", parent) {}
TForm113::TForm113(QWidget *parent) : TripFieldDistributionForm("Form113", parent) {}
TForm114::TForm114(QWidget *parent) : TripFieldDistributionForm("Form114", parent) {}
TForm138::TForm138(QWidget *parent) : TripFieldDistributionForm("Form138", parent) {}
TForm115::TForm115(QWidget *parent) : TripFieldDistributionForm("Form115", parent) {}
TForm116::TForm116(QWidget *parent) : TripFieldDistributionForm("Form116", parent) {}
TForm117::TForm117(QWidget *parent) : TripFieldDistributionForm("Form117", parent) {}
