#include "statistics/detail_list_distribution_form.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "datastore/data_module.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/mask_edit.h"
#include "platform/storage/table.h"
#include "statistics/scratch_walk.h"
#include "statistics/statistics_look.h"
#include "statistics/statistics_rules.h"
#include "statistics/statistics_window.h"

namespace statistics {

namespace {

constexpr int kClientWidth = 609;
constexpr int kClientHeight = 384;

QString u(const char *text) {
  return QString::fromUtf8(text);
}

storage::Table &scratchTable() {
  return *DataModule2->tbl_Stat_tmp;
}

}  // namespace

// clang-format off
const std::array<DetailListMember, 4> kDetailListMembers = {{
    {"Form118", "Fogas_hmodsz", "HMODSZER", "Horgász módszer", "Fogás eredm. adatokban tárolt horgász módszerek sz.", "Horgász módszer", "Horgász módszer adatok keresése:"},
    {"Form119", "Fogas_felsz", "FELSZ", "Felszerelés", "Fogás eredmény adatokban tárolt felszerelések száma", "Felszerelés neve", "Felszerelés adatok keresése:"},
    {"Form120", "Fogas_eanyag", "EANYAG", "Etetőanyag", "Fogás eredmény adatokban tárolt etetőanyagok száma", "Etetőanyag neve", "Etetőanyag adatok keresése:"},
    {"Form121", "Fogas_csali", "CSALI", "Csali", "Fogás eredmény adatokban tárolt csalik száma", "Csali neve", "Csali adatok keresése:"},
}};
// clang-format on

const DetailListMember &DetailListMemberOf(const char *globalName) {
  return MemberNamed(kDetailListMembers, globalName, {&DetailListMember::globalName});
}

QString DetailListCaption(const DetailListMember &m) {
  return DistributionCaption(QStringLiteral("Fogás eredmény"), u(m.itemWord));
}

QString DetailListHint(const DetailListMember &m) {
  return DoubleClickHint(u(m.itemWord));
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
    : CatchDistributionForm(member.globalName, DetailListCaption(member), kClientWidth, kClientHeight,
                            parent),
      member_(member) {}

void DetailListDistributionForm::buildControls() {
  QVBoxLayout *column = buildCountPanel(u(member_.countCaption));
  SetTextColour(Label3, kNavy);
  SetTextColour(Label4, kBlue);

  // Progress on the left, the date range on the right.
  QFrame *panel = buildDatePanel(column);
  auto *row = new QHBoxLayout(panel);
  row->setContentsMargins(8, 4, 8, 4);
  QVBoxLayout *progress = ProgressControls(panel, Label1, Label2, ProgressBar1);
  row->addLayout(progress, 1);
  row->addSpacing(24);
  for (forms::MaskEdit *e : {MaskEdit1.get(), MaskEdit2.get()}) SetTextColour(e, kBlue);
  auto *dates = new QGridLayout;
  dates->setVerticalSpacing(2);
  Label6 =
      forms::named(forms::caption(QStringLiteral("Horgászat dátuma (tól):"), MaskEdit1, panel), "Label6");
  Label7 = forms::named(forms::caption(QStringLiteral("Horgászat dátuma (ig):"), MaskEdit2, panel), "Label7");
  Label5 = forms::named(new QLabel(QStringLiteral("-"), panel), "Label5");
  Label5->setFont(Label4->font());  // bold, like the count
  dates->addWidget(Label6, 0, 0);
  dates->addWidget(MaskEdit1, 1, 0);
  dates->addWidget(Label5, 1, 1);
  dates->addWidget(Label7, 0, 2);
  dates->addWidget(MaskEdit2, 1, 2);
  row->addLayout(dates);
  forms::FocusNextOnEnter({MaskEdit1.get(), MaskEdit2.get()});
  setTabOrder(MaskEdit1, MaskEdit2);

  ResultGrid grid;
  grid.columns = CatchDistributionColumns(
      QStringLiteral("SZOV"), u(member_.firstColumnTitle), 250, QStringLiteral("TIZED"), 90,
      {QStringLiteral("EGESZA"), QStringLiteral("TIZEDA"), QStringLiteral("EGESZB"), QStringLiteral("TIZEDB"),
       QStringLiteral("EGESZC"), QStringLiteral("TIZEDC")});
  grid.dataSourceName = QStringLiteral("dsr_Stat_tmp");
  grid.hint = DetailListHint(member_);
  grid.accessibleName = u(member_.itemWord);
  buildResultGrid(column, std::move(grid));
  OnGridDoubleClick(DBGrid1, [this] { DBGrid1DblClick(); });
}

void DetailListDistributionForm::FormShow() {
  forms::RunGuarded(this, [this] {
    ResetWalk(Label4, Label2, ProgressBar1, DataModule2 ? DataModule2->tbl_F->recordCount() : 0, BitBtn2);
    MaskEdit1->setText(QString());
    MaskEdit2->setText(QString());
    MaskEdit1->setFocus();
  });
}

void DetailListDistributionForm::FormClose() {
  EmptyScratchOnClose(this);
}

void DetailListDistributionForm::collect() {
  const QString from = MaskEdit1->text();
  const QString to = MaskEdit2->text();
  if (!CheckDateRange(from, to)) return;
  occurrenceTotal_ = CollectWalk(BitBtn2, Label2, ProgressBar1, DBGrid1, Label4, QStringLiteral("TIZED"),
                                 occurrenceTotal_, [&] { walkTrips(from.trimmed(), to.trimmed()); });
}

void DetailListDistributionForm::walkTrips(const QString &from, const QString &to) {
  storage::Table &trips = *DataModule2->tbl_F;
  storage::Table &list = *DataModule2->tableByName(QString::fromLatin1(member_.listTable));
  storage::Table &totals = *DataModule2->tbl_F_halak_ossz;
  ScratchAdder scratch(scratchTable(), u(member_.searchCaption));
  // The trips (under the trip table's filter, in its order), each trip's list rows and its
  // totals row are read by one statement each, not by moving the tables row by row. The walk
  // takes no input and paints nothing until it ends, so only where it ends can be seen: the
  // trip table is put on its last trip, and the list and totals tables follow it there.
  const storage::Field day = trips.fieldByName(QStringLiteral("DAT"));
  const storage::Field tripKey = trips.fieldByName(QStringLiteral("DATTOLIG"));
  const storage::Field item = list.fieldByName(QString::fromLatin1(member_.itemField));
  const std::vector<int> itemFields{item.index()};
  std::vector<int> totalFields;
  for (const char *name : {"HSZ", "HS", "NHSZ", "NHS", "EHSZ", "EHS"})
    totalFields.push_back(totals.fieldByName(QString::fromLatin1(name)).index());
  std::vector<storage::Value> tripRows, items, sums;
  const auto whole = [&](std::size_t i) {
    return storage::valueInteger(sums[i], totals.fieldInfo(totalFields[i]).name);
  };
  const auto real = [&](std::size_t i) {
    return storage::valueFloat(sums[i], totals.fieldInfo(totalFields[i]).name);
  };
  const int tripCount = trips.readRows({day.index(), tripKey.index()}, tripRows);
  WalkProgress progress(Label2, ProgressBar1, tripCount);
  for (int done = 0; done < tripCount;) {
    const auto at = 2 * static_cast<std::size_t>(done);
    const storage::Value &key = tripRows[at + 1];
    // Dates are compared as texts, character by character; both ends belong to the range.
    const QString dayText = storage::valueText(tripRows[at], day.type(), day.name());
    if (dayText >= from && dayText <= to && list.readRows(itemFields, items, -1, &key) > 0) {
      // A trip without fish has no totals row: it adds zeros.
      ScratchAdd add;
      add.tized = 1;
      if (totals.readRows(totalFields, sums, 1, &key) > 0) {
        add.egesza = whole(0);
        add.tizeda = real(1);
        add.egeszb = whole(2);
        add.tizedb = real(3);
        add.egeszc = whole(4);
        add.tizedc = real(5);
      }
      for (const storage::Value &v : items) scratch.add(storage::valueText(v, item.type(), item.name()), add);
    }
    progress.show(++done);
  }
  trips.last();
}

QString DetailListDistributionForm::summaryEnding() const {
  return DetailListBarEnding(member_);
}

void DetailListDistributionForm::DBGrid1DblClick() {
  forms::RunGuarded(this, [this] {
    ShowOccurrenceShare(Label4, scratchTable(), QStringLiteral("SZOV"), QStringLiteral("TIZED"),
                        occurrenceTotal_, DetailListShareTexts(member_));
  });
}

DistributionTexts DetailListDistributionForm::distributionTexts() const {
  const QString word = u(member_.itemWord);
  return {word, word, QStringLiteral("SZOV"), DetailListBarEnding(member_), SourceKind::DetailList};
}

}  // namespace statistics

STATISTICS_WINDOW(118, DetailListDistributionForm, DetailListMemberOf)
STATISTICS_WINDOW(119, DetailListDistributionForm, DetailListMemberOf)
STATISTICS_WINDOW(120, DetailListDistributionForm, DetailListMemberOf)
STATISTICS_WINDOW(121, DetailListDistributionForm, DetailListMemberOf)
