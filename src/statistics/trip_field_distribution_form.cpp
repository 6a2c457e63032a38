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
#include "statistics/scratch_walk.h"
#include "statistics/share_of_whole_form.h"
#include "statistics/statistics_look.h"
#include "statistics/statistics_window.h"

namespace statistics {

namespace {

using K = TripFieldKind;
using O = TripFieldOption;

constexpr int kClientWidth = 608;
constexpr int kClientHeight = 384;
constexpr int kOptionClientHeight = 392;

const QString kNoPlace = QStringLiteral("Nincs kiválasztva a horgászhely !!!");
const QString kNoWindDirection = QStringLiteral("Nincs megadva a szélirány !!!");

QString u(const char *text) {
  return QString::fromUtf8(text);
}

}  // namespace

// clang-format off
const std::array<TripFieldMember, 10> kTripFieldMembers = {{
    {"Form109", "HHELY", K::Text, O::None, "Horgászhely", "horgászhelyek", "Horgász hely", "Horgászhely:", "Össz. horgászhely (egész):", "Horgászhely szerinti megoszlás", "Horgászhely", "Horgászhely", "Horgászhely", " - Horgászhely előfordulása", " - Horgászhely előfordulása"},
    {"Form111", "IDOJAR", K::Text, O::None, "Időjárás", "időjárások", "Időjárás", "Időjárás:", "Össz. időjárás (egész):", "Időjárás szerinti megoszlás", "Időjárás", "Időjárás", "Időjárás", " - Időjárás előfordulása", " - Időjárás előfordulása"},
    {"Form137", "METFRONT", K::Text, O::None, "Időjárási front", "időjár.-i frontok", "Időjárási front", "Időj.-i front:", "Össz. időj.-i front (egész):", "Időj.-i front szerinti megoszlás", "Időj.-i front", "Időjárási front", "Időjárási front", " - Időjárási front előfordulása", " - Időjárási front előfordulása"},
    {"Form112", "VIZALL", K::Text, O::Place, "Vízállás", "vízállások", "Vízállás", "Vízállás:", "Össz. vízálllás (egész):", "Vízállás szerinti megoszlás", "Vízállás", "Vízállás", "Vízállás", " - Vízállás előfordulása", " - Vízállás előfordulása"},
    {"Form113", "VIZHOM", K::Whole, O::None, "Vízhőmérséklet", "vízhőmérsékletek", "Vízhőmérséklet", "Vízhőmérséklet:", "Össz. vízhőmérséklet (egész):", "Vízhőmérséklet szerinti megoszlás", "Vízhöm.", "Vízhőmérséklet", "Vízhőmérséklet", " - Vízhőmérséklet előfordulása", " - Vízhőmérséklet előfordulása"},
    {"Form114", "HOLDF", K::Text, O::None, "Holdfázis", "holdfázisok", "Holdfázis", "Holdfázis:", "Össz. holdfázis (egész):", "Holdfázis szerinti megoszlás", "Holdfázis", "Holdfázis", "Holdfázis", " - Holdfázis előfordulása", " - Holdfázis előfordulása"},
    {"Form138", "LEGNY", K::Whole, O::None, "Légnyomás", "légnyomások", "Légnyomás", "Légnyomás:", "Össz. légnyomás (egész):", "Légnyomás szerinti megoszlás", "Légnyom.", "Légnyomás", "Légnyomás", " - Légnyomás előfordulása", " - Légnyomás előfordulása"},
    {"Form115", "SZELIR", K::Text, O::None, "Szélirány", "szélirányok", "Szélirány", "Szélirány:", "Össz. szélirány (egész):", "Szélirány szerinti megoszlás", "Szélirány", "Szélirány", "Szélirány", " - Szélirány előfordulása", " - Szélirány előfordulása"},
    {"Form116", "SZELERO", K::Whole, O::WindDirection, "Szélerősség", "szélerősségek", "Szélerősség", "Szélerő:", "Össz. szélerő (egész):", "Szélerő szerinti megoszlás", "Szélerő", "Szélerő", "Szélerő", " - Szélerő előfordulása", " - Szélerő előfordulása"},
    // The form's own chart names the place of the fishing differently from the chart's button.
    {"Form117", "HTORTENT", K::Text, O::None, "Horgászat helye", "horgászat helyek", "Horgászat történt", "Horgászat történt:", "Össz. horgászat hely (egész):", "Horgászat helye szerinti megoszlás", "Horgászat h.", "Horgászat helye", "Horgászat helye", " - Horgász hely előfordulása", " - Horgászat helyének előfordulása"},
}};

const std::array<ColumnPie, 6> kColumnPies = {{
    {"Halakszmasszesen1", "Halak száma összesen", "Halak száma az egészhez viszonyítva !", "SHSZ", false, "Halak száma:", "Halak száma összesen:", "Halak száma", "Halak száma"},
    {"Halakslyasszesen1", "Halak súlya összesen", "Halak súlya az egészhez viszonyítva !", "SHS", true, "Halak súlya:", "Halak súlya összesen:", "Halak súlya", "Halak súlya"},
    {"Nemeshalakszma1", "Nemes halak száma", "Nemes halak száma az egészhez viszonyítva !", "SNHSZ", false, "Nemes halak száma:", "Nemes halak sz. össz.:", "Nemes halak száma", "Nemes halak sz."},
    {"Nemeshalakslya1", "Nemes halak súlya", "Nemes halak súlya az egészhez viszonyítva !", "SNHS", true, "Nemes halak súlya:", "Nemes halak súlya össz.:", "Nemes halak súlya", "Nemes halak súlya"},
    {"Egybhalakszma1", "Egyéb halak száma", "Egyéb halak száma az egészhez viszonyítva !", "SEHSZ", false, "Egyéb halak száma:", "Egyéb halak sz. össz.:", "Egyéb halak száma", "Egyéb halak sz."},
    {"Egybhalakslya1", "Egyéb halak súlya", "Egyéb halak súlya az egészhez viszonyítva !", "SEHS", true, "Egyéb halak súlya:", "Egyéb halak súlya össz.:", "Egyéb halak súlya", "Egyéb halak súlya"},
}};
// clang-format on

const TripFieldMember &TripFieldMemberOf(const char *globalName) {
  return MemberNamed(kTripFieldMembers, globalName, {&TripFieldMember::globalName});
}

QString TripFieldCaption(const TripFieldMember &m) {
  return DistributionCaption(QStringLiteral("Fogás eredmény"), u(m.captionWords));
}

QString TripFieldCountCaption(const TripFieldMember &m) {
  return StoredCountCaption(QStringLiteral("Fogás eredmény"), u(m.countWords));
}

QStringList TripFieldStatement(const TripFieldMember &m, bool optionTicked) {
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

QString TripFieldResultFilter(const TripFieldMember &m) {
  const QString f = QString::fromLatin1(m.field);
  const QString notGiven = m.kind == TripFieldKind::Text ? QStringLiteral("''") : QStringLiteral("0");
  return QStringLiteral("%1 <> %2 and C%1 > 0").arg(f, notGiven);
}

QString ColumnPieTitle(const TripFieldMember &m, const ColumnPie &pie) {
  return u(m.pieTitleWords) + QStringLiteral(" szerinti megoszlás - ") + u(pie.columnWords);
}

std::optional<Amount> ColumnTextAmount(const QString &text, bool weight) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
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

TripFieldTotals EmptyTotals() {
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

void addTo(Amount &total, const Amount &v) {
  if (auto *d = std::get_if<double>(&total))
    *d += std::holds_alternative<double>(v) ? std::get<double>(v) : double(std::get<std::int64_t>(v));
  else
    std::get<std::int64_t>(total) += std::holds_alternative<std::int64_t>(v)
                                         ? std::get<std::int64_t>(v)
                                         : std::int64_t(std::get<double>(v));
}

}  // namespace

TripFieldDistributionForm::TripFieldDistributionForm(const TripFieldMember &member, QWidget *parent)
    : CatchDistributionForm(member.globalName, TripFieldCaption(member), kClientWidth,
                            member.option == TripFieldOption::None ? kClientHeight : kOptionClientHeight,
                            parent),
      member_(member) {}

void TripFieldDistributionForm::buildControls() {
  QVBoxLayout *column = buildCountPanel(TripFieldCountCaption(member_));
  buildDateRange(buildDatePanel(column));

  // The result: the statement's rows under the fixed result filter.
  Query1 = forms::named(new storage::Query(this), "Query1");
  Query1->setFilter(TripFieldResultFilter(member_));
  Query1->setFiltered(true);
  DataSource1 = forms::named(new dbctrls::DataSource(QStringLiteral("DataSource1"), Query1), "DataSource1");

  const QString f = QString::fromLatin1(member_.field);
  std::vector<QString> sums;
  for (const char *column : kSumColumns) sums.push_back(QString::fromLatin1(column));
  ResultGrid grid;
  grid.columns =
      CatchDistributionColumns(f, u(member_.firstColumnTitle), 155, QStringLiteral("C") + f, 65, sums);
  grid.dataSource = DataSource1;
  grid.hint = QStringLiteral("Jobb click: Diagrammok|Jobb click: Diagrammok !");
  grid.accessibleName = u(member_.captionWords);
  buildResultGrid(column, std::move(grid));

  // The pies, on the grid's right click.
  PopupMenu1 = forms::named(new QMenu(DBGrid1), "PopupMenu1");
  Elforduls1 = forms::named(PopupMenu1->addAction(QStringLiteral("Előfordulás")), "Elforduls1");
  forms::setHint(Elforduls1, QStringLiteral("Előfordulás az egészhez viszonyítva !"));
  connect(Elforduls1, &QAction::triggered, this, [this] { Elforduls1Click(); });
  for (std::size_t i = 0; i < kColumnPies.size(); ++i) {
    const ColumnPie &pie = kColumnPies[i];
    if (i % 2 == 0) PopupMenu1->addSeparator();
    QAction *item = forms::named(PopupMenu1->addAction(u(pie.text)), pie.menuItem);
    forms::setHint(item, u(pie.hint));
    ColumnPieItems[i] = item;
    connect(item, &QAction::triggered, this, [this, i] { columnPie(int(i)); });
  }
  DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
}

void TripFieldDistributionForm::buildDateRange(QFrame *panel) {
  auto *row = new QHBoxLayout(panel);
  row->setContentsMargins(8, 4, 8, 4);
  auto *dash = new QLabel(QStringLiteral("-"), panel);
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

  auto *dates = new QGridLayout;
  dates->setVerticalSpacing(2);
  Label1 = forms::named(forms::caption(QStringLiteral("Horgászat dátuma (tól)"), MaskEdit1, panel), "Label1");
  Label6 = forms::named(forms::caption(QStringLiteral("Horgászat dátuma (ig)"), MaskEdit2, panel), "Label6");
  dates->addWidget(Label1, 0, 0);
  dates->addWidget(MaskEdit1, 1, 0);
  dates->addWidget(dash, 1, 1);
  dates->addWidget(Label6, 0, 2);
  dates->addWidget(MaskEdit2, 1, 2);
  row->addLayout(dates);
  forms::FocusNextOnEnter({MaskEdit1.get(), MaskEdit2.get()});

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

void TripFieldDistributionForm::collect() {
  const QString from = MaskEdit1->text();
  const QString to = MaskEdit2->text();
  if (!CheckDateRange(from, to)) return;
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
  storage::Query *q = Query1;
  // A result left open by the close box is replaced by this one.
  q->setSql(TripFieldStatement(member_, ticked));
  storage::Database *db = DataModule2 ? DataModule2->TdbDatabase1 : nullptr;
  if (q->database() != db) q->setDatabase(db);
  q->setParamText(0, from.trimmed());
  q->setParamText(1, to.trimmed());
  if (ticked) q->setParamText(2, optionValue);
  q->execSql();
  q->setActive(true);

  // The totals come from the texts the grid shows.
  TripFieldTotals totals = EmptyTotals();
  const QString f = QString::fromLatin1(member_.field);
  std::array<QString, 7> columns;
  columns[0] = QStringLiteral("C") + f;
  for (std::size_t i = 0; i < kSumColumns.size(); ++i) columns[i + 1] = QString::fromLatin1(kSumColumns[i]);
  int rows = 0;
  for (q->first(); !q->eof(); q->next()) {
    ++rows;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const bool weight = c > 0 && kColumnPies[c - 1].weight;
      if (const auto v = ColumnTextAmount(dbctrls::fieldText(q->fieldByName(columns[c])), weight))
        addTo(totals[c], *v);
    }
  }
  totals_ = totals;
  q->first();
  // Set last, so that a failure above leaves the charts refusing.
  Label4->setText(QString::number(rows));
}

QString TripFieldDistributionForm::summaryEnding() const {
  return u(member_.barEnding);
}

void TripFieldDistributionForm::releaseResult() {
  Query1->close();
}

void TripFieldDistributionForm::Elforduls1Click() {
  forms::RunGuarded(this, [this] {
    const QString f = QString::fromLatin1(member_.field);
    ShowOccurrenceShare(Label4, *Query1, f, QStringLiteral("C") + f, std::get<std::int64_t>(totals_[0]),
                        {u(member_.occurrenceCaption), u(member_.occurrenceTotalCaption),
                         u(member_.occurrenceTitle), u(member_.occurrenceSlice)});
  });
}

void TripFieldDistributionForm::columnPie(int index) {
  forms::RunGuarded(this, [this, index] {
    const ColumnPie &pie = kColumnPies[std::size_t(index)];
    ShowColumnShare(Label4, *Query1, QString::fromLatin1(pie.column), totals_[std::size_t(index) + 1],
                    {u(pie.caption), u(pie.totalCaption), ColumnPieTitle(member_, pie), u(pie.sliceLabel)});
  });
}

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

DistributionTexts TripFieldDistributionForm::distributionTexts() const {
  return {u(member_.captionWords), u(member_.barTitleWords), QString::fromLatin1(member_.field),
          u(member_.chartEnding), SourceKind::GroupedQuery};
}

}  // namespace statistics

STATISTICS_WINDOW(109, TripFieldDistributionForm, TripFieldMemberOf)
STATISTICS_WINDOW(111, TripFieldDistributionForm, TripFieldMemberOf)
STATISTICS_WINDOW(137, TripFieldDistributionForm, TripFieldMemberOf)
STATISTICS_WINDOW(112, TripFieldDistributionForm, TripFieldMemberOf)
STATISTICS_WINDOW(113, TripFieldDistributionForm, TripFieldMemberOf)
STATISTICS_WINDOW(114, TripFieldDistributionForm, TripFieldMemberOf)
STATISTICS_WINDOW(138, TripFieldDistributionForm, TripFieldMemberOf)
STATISTICS_WINDOW(115, TripFieldDistributionForm, TripFieldMemberOf)
STATISTICS_WINDOW(116, TripFieldDistributionForm, TripFieldMemberOf)
STATISTICS_WINDOW(117, TripFieldDistributionForm, TripFieldMemberOf)
