#include "statistics/detail_list_distribution_form.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cstring>
#include <stdexcept>

#include "datastore/data_module.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/mask_edit.h"
#include "platform/storage/table.h"
#include "statistics/scratch_walk.h"
#include "statistics/statistics_look.h"
#include "statistics/statistics_rules.h"

namespace statistics {

namespace {

constexpr int kClientWidth = 609;
constexpr int kClientHeight = 384;

QString u(const char *text) {
  return QString::fromUtf8(text);
}

void setTextColor(QWidget *w, const QColor &c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  w->setPalette(p);
}

storage::Table &scratchTable() {
  return *DataModule2->tbl_Stat_tmp;
}

}  // namespace

const std::array<DetailListMember, 4> kDetailListMembers = {{
    {"Form118", "Fogas_hmodsz", "HMODSZER", "Horgász módszer",
     "Fogás eredm. adatokban tárolt horgász módszerek sz.", "Horgász módszer",
     "Horgász módszer adatok keresése:"},
    {"Form119", "Fogas_felsz", "FELSZ", "Felszerelés", "Fogás eredmény adatokban tárolt felszerelések száma",
     "Felszerelés neve", "Felszerelés adatok keresése:"},
    {"Form120", "Fogas_eanyag", "EANYAG", "Etetőanyag", "Fogás eredmény adatokban tárolt etetőanyagok száma",
     "Etetőanyag neve", "Etetőanyag adatok keresése:"},
    {"Form121", "Fogas_csali", "CSALI", "Csali", "Fogás eredmény adatokban tárolt csalik száma", "Csali neve",
     "Csali adatok keresése:"},
}};

const DetailListMember &DetailListMemberOf(const char *globalName) {
  for (const DetailListMember &m : kDetailListMembers)
    if (std::strcmp(m.globalName, globalName) == 0) return m;
  throw std::logic_error(std::string("no such distribution window: ") + globalName);
}

QString DetailListCaption(const DetailListMember &m) {
  return QStringLiteral("Fogás eredmény adatok megoszlása /") + u(m.itemWord) + QStringLiteral(" szerint/:");
}

QString DetailListHint(const DetailListMember &m) {
  const QString text =
      QStringLiteral("Dupla click: ") + u(m.itemWord) + QStringLiteral(" az egészhez viszonyítva");
  return text + QLatin1Char('|') + text + QStringLiteral(" !");
}

ShareTexts DetailListShareTexts(const DetailListMember &m) {
  const QString word = u(m.itemWord);
  return {word + QLatin1Char(':'), QStringLiteral("Összes ") + word.toLower() + QStringLiteral(" (egész):"),
          word + QStringLiteral(" szerinti megoszlás"), word};
}

QString DetailListBarEnding(const DetailListMember &m) {
  return QStringLiteral(" - ") + u(m.itemWord) + QStringLiteral(" előfordulása");
}

DetailListDistributionForm::DetailListDistributionForm(const DetailListMember &member, QWidget *parent)
    : forms::TFormBase(parent), member_(member) {
  setObjectName(QString::fromLatin1(member.globalName));
  setWindowTitle(DetailListCaption(member));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  resize(kClientWidth, kClientHeight);
}

void DetailListDistributionForm::buildControls() {
  setFixedSize(kClientWidth, kClientHeight);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  const QColor navy(0x00, 0x00, 0x80);
  const QColor blue(0x00, 0x00, 0xFF);

  CountPanel(this, u(member_.countCaption), Panel1, BitBtn2, &BitBtn3, Label3, Label4, BitBtn1);
  setTextColor(Label3, navy);
  setTextColor(Label4, blue);
  outer->addWidget(Panel1);

  // Progress on the left, the date range on the right.
  Panel3 = forms::named(new QFrame(this), "Panel3");
  Panel3->setFrameShape(QFrame::Panel);
  Panel3->setFrameShadow(QFrame::Raised);
  auto *row = new QHBoxLayout(Panel3);
  row->setContentsMargins(8, 4, 8, 4);
  QVBoxLayout *progress = ProgressControls(Panel3, Label1, Label2, ProgressBar1);
  row->addLayout(progress, 1);
  row->addSpacing(24);
  MaskEdit1 = forms::maskEdit(Panel3, "MaskEdit1", "9999.99.99", false);
  MaskEdit2 = forms::maskEdit(Panel3, "MaskEdit2", "9999.99.99", false);
  for (forms::MaskEdit *e : {MaskEdit1.get(), MaskEdit2.get()}) {
    e->setMaxLength(10);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00")) + 16);
    setTextColor(e, blue);
  }
  auto *dates = new QGridLayout;
  dates->setVerticalSpacing(2);
  Label6 =
      forms::named(forms::caption(QStringLiteral("Horgászat dátuma (tól):"), MaskEdit1, Panel3), "Label6");
  Label7 =
      forms::named(forms::caption(QStringLiteral("Horgászat dátuma (ig):"), MaskEdit2, Panel3), "Label7");
  Label5 = forms::named(new QLabel(QStringLiteral("-"), Panel3), "Label5");
  Label5->setFont(Label4->font());  // bold, like the count
  dates->addWidget(Label6, 0, 0);
  dates->addWidget(MaskEdit1, 1, 0);
  dates->addWidget(Label5, 1, 1);
  dates->addWidget(Label7, 0, 2);
  dates->addWidget(MaskEdit2, 1, 2);
  row->addLayout(dates);
  forms::FocusNextOnEnter({MaskEdit1.get(), MaskEdit2.get()});
  setTabOrder(MaskEdit1, MaskEdit2);
  outer->addWidget(Panel3);

  Panel2 = forms::named(new QFrame(this), "Panel2");
  Panel2->setFrameShape(QFrame::Panel);
  Panel2->setFrameShadow(QFrame::Sunken);
  auto *gridBox = new QVBoxLayout(Panel2);
  gridBox->setContentsMargins(2, 2, 2, 2);
  DBGrid1 = forms::named(new dbctrls::DbGrid(Panel2), "DBGrid1");
  constexpr Qt::Alignment centred = Qt::AlignCenter;
  std::vector<dbctrls::GridColumn> columns = {
      {QStringLiteral("SZOV"), u(member_.firstColumnTitle), 250, Qt::AlignLeft | Qt::AlignVCenter, true,
       kLightYellow},
      {QStringLiteral("TIZED"), QStringLiteral("Tárolva"), 90, centred, true, kLightGreen},
  };
  const std::pair<const char *, const char *> sums[] = {
      {"EGESZA", "Halak száma össz."}, {"TIZEDA", "Halak súlya össz."}, {"EGESZB", "Nemes halak sz."},
      {"TIZEDB", "Nemes halak súlya"}, {"EGESZC", "Egyéb halak sz."},   {"TIZEDC", "Egyéb halak súlya"}};
  for (const auto &[field, title] : sums)
    columns.push_back({QString::fromLatin1(field), u(title), 112, centred, true});
  DBGrid1->setColumns(std::move(columns));
  DBGrid1->setReadOnly(true);
  StyleStatisticsGrid(DBGrid1);
  DBGrid1->setDataSource(QStringLiteral("dsr_Stat_tmp"));
  forms::setHint(DBGrid1, DetailListHint(member_));
  DBGrid1->setAccessibleName(u(member_.itemWord));
  gridBox->addWidget(DBGrid1);
  outer->addWidget(Panel2, 1);
  // The eight columns do not fit the window's own width: it grows just enough to show them all.
  setFixedSize(WidthShowingAllColumns(DBGrid1, Panel2, kClientWidth), kClientHeight);

  OnGridDoubleClick(DBGrid1, [this] { DBGrid1DblClick(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void DetailListDistributionForm::FormShow() {
  forms::RunGuarded(this, [this] {
    Label4->setText(QStringLiteral("0"));
    Label2->setText(QStringLiteral("0%"));
    ProgressBar1->setMinimum(0);
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximum(DataModule2 ? DataModule2->tbl_F->recordCount() : 0);
    MaskEdit1->setText(QString());
    MaskEdit2->setText(QString());
    BitBtn2->setEnabled(true);
    MaskEdit1->setFocus();
  });
}

void DetailListDistributionForm::FormClose() {
  forms::RunGuarded(this, [] {
    if (DataModule2) EmptyScratch(scratchTable());
  });
}

void DetailListDistributionForm::BitBtn2Click() {
  forms::RunGuarded(this, [this] { collect(); });
}

void DetailListDistributionForm::collect() {
  const QString from = MaskEdit1->text();
  const QString to = MaskEdit2->text();
  if (!CheckDateRange(from, to)) return;
  BitBtn2->setEnabled(false);
  const forms::HourglassCursor hourglass;
  const PaintingHeld held(Label2, ProgressBar1);
  storage::Table &scratch = scratchTable();
  CollectIntoScratch(*DataModule2->TdbDatabase1, scratch, DBGrid1,
                     [&] { walkTrips(from.trimmed(), to.trimmed()); });
  occurrenceTotal_ = ScratchTotal(scratch, QStringLiteral("TIZED"), occurrenceTotal_);
  Label4->setText(QString::number(scratch.recordCount()));
}

void DetailListDistributionForm::walkTrips(const QString &from, const QString &to) {
  storage::Table &trips = *DataModule2->tbl_F;
  storage::Table &list = *DataModule2->tableByName(QString::fromLatin1(member_.listTable));
  storage::Table &totals = *DataModule2->tbl_F_halak_ossz;
  ScratchAdder scratch(scratchTable(), u(member_.searchCaption));
  // Found once for the walk; each reads the record its table stands on.
  const storage::Field day = trips.fieldByName(QStringLiteral("DAT"));
  const storage::Field item = list.fieldByName(QString::fromLatin1(member_.itemField));
  const storage::Field hsz = totals.fieldByName(QStringLiteral("HSZ")),
                       hs = totals.fieldByName(QStringLiteral("HS"));
  const storage::Field nhsz = totals.fieldByName(QStringLiteral("NHSZ")),
                       nhs = totals.fieldByName(QStringLiteral("NHS"));
  const storage::Field ehsz = totals.fieldByName(QStringLiteral("EHSZ")),
                       ehs = totals.fieldByName(QStringLiteral("EHS"));
  const int tripCount = trips.recordCount();
  int done = 0;
  for (trips.first(); !trips.eof(); trips.next()) {
    // Dates are compared as texts, character by character; both ends belong to the range.
    const QString dayText = day.asString();
    if (dayText >= from && dayText <= to && !list.isEmpty()) {
      // A trip without fish has no totals row: it adds zeros.
      ScratchAdd add;
      add.tized = 1;
      if (!totals.isEmpty()) {
        add.egesza = hsz.asInteger();
        add.tizeda = hs.asFloat();
        add.egeszb = nhsz.asInteger();
        add.tizedb = nhs.asFloat();
        add.egeszc = ehsz.asInteger();
        add.tizedc = ehs.asFloat();
      }
      for (list.first(); !list.eof(); list.next()) scratch.add(item.asString(), add);
    }
    ++done;
    ShowProgress(Label2, ProgressBar1, done, tripCount);
  }
}

void DetailListDistributionForm::BitBtn3Click() {
  forms::RunGuarded(this, [this] { ShowOccurrenceChart(Label4, *this, DetailListBarEnding(member_)); });
}

void DetailListDistributionForm::BitBtn1Click() {
  forms::CloseFormClick(this);
}

void DetailListDistributionForm::DBGrid1DblClick() {
  forms::RunGuarded(this, [this] {
    ShowOccurrenceShare(Label4, scratchTable(), QStringLiteral("SZOV"), QStringLiteral("TIZED"),
                        occurrenceTotal_, DetailListShareTexts(member_));
  });
}

bool DetailListDistributionForm::isSourceShowing() const {
  return isVisible();
}
QString DetailListDistributionForm::fromDateText() const {
  return MaskEdit1->text();
}
QString DetailListDistributionForm::toDateText() const {
  return MaskEdit2->text();
}
dbctrls::DbGrid *DetailListDistributionForm::resultGrid() const {
  return DBGrid1;
}
DistributionTexts DetailListDistributionForm::distributionTexts() const {
  const QString word = u(member_.itemWord);
  return {word, word, QStringLiteral("SZOV"), DetailListBarEnding(member_), SourceKind::DetailList};
}

}  // namespace statistics

#define DETAIL_LIST_FORM(N)           \
  TForm##N *Form##N = nullptr;        \
  TForm##N::TForm##N(QWidget *parent) \
      : statistics::DetailListDistributionForm(statistics::DetailListMemberOf("Form" #N), parent) {}

DETAIL_LIST_FORM(118)
DETAIL_LIST_FORM(119)
DETAIL_LIST_FORM(120)
DETAIL_LIST_FORM(121)
