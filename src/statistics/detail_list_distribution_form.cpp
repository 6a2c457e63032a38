/*
 * Builds and runs the four catch-distribution windows that count a trip's detail list, each set up
 * by the row of kDetailListMembers found by its global name. buildControls lays out the count
 * panel, the two date edits and a result grid over dsr_Stat_tmp. FormShow clears the dates and
 * resets the walk to the trip count. collect takes the date range, runs walkTrips inside
 * collectWalk and remembers the range. walkTrips reads the trips, their list items and their
 * totals row by statement and adds one occurrence per named item, with the trip's fish counts and
 * weights, into Stat_tmp. The double click and distributionTexts then give the scratch rows' SZOV
 * and TIZED columns to the pie and the bar chart.
 */
#include "statistics/detail_list_distribution_form.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "datastore/data_module.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/mask_edit.h"
#include "platform/storage/table.h"
#include "statistics/scratch_walk.h"
#include "statistics/share_of_whole_form.h"
#include "statistics/statistics_look.h"
#include "statistics/statistics_rules.h"
#include "statistics/statistics_window.h"

namespace statistics {

namespace {

// The client area of each of the four windows, passed to CatchDistributionForm.
constexpr int kClientWidth = 609;
constexpr int kClientHeight = 384;

QString u(const char *text) {
  return QString::fromUtf8(text);
}

// Stat_tmp, which both the walk's adder and the double click's pie use; it needs DataModule2 to
// exist.
storage::Table &scratchTable() {
  return *DataModule2->tbl_Stat_tmp;
}

}  // namespace

// One row per window, every text UTF-8 and turned into a QString by u() where it is used.
// globalName must match the name each TFormNNN constructor passes, since detailListMemberOf finds
// the row by it.
const std::array<DetailListMember, 4> kDetailListMembers = {{
    {.globalName = "Form118",
     .listTable = "Fogas_hmodsz",
     .itemField = "HMODSZER",
     .itemWord = "Horgász módszer",
     .caption = "Fogás eredmény adatok megoszlása /Horgász módszer szerint/:",
     .countCaption = "Fogás eredm. adatokban tárolt horgász módszerek sz.",
     .firstColumnTitle = "Horgász módszer",
     .searchCaption = "Horgász módszer adatok keresése:",
     .occurrence = {.caption = "Horgász módszer:",
                    .totalCaption = "Összes horgász módszer (egész):",
                    .title = "Horgász módszer szerinti megoszlás",
                    .sliceLabel = "Horgász módszer"},
     .barEnding = " - Horgász módszer előfordulása"},
    {.globalName = "Form119",
     .listTable = "Fogas_felsz",
     .itemField = "FELSZ",
     .itemWord = "Felszerelés",
     .caption = "Fogás eredmény adatok megoszlása /Felszerelés szerint/:",
     .countCaption = "Fogás eredmény adatokban tárolt felszerelések száma",
     .firstColumnTitle = "Felszerelés neve",
     .searchCaption = "Felszerelés adatok keresése:",
     .occurrence = {.caption = "Felszerelés:",
                    .totalCaption = "Összes felszerelés (egész):",
                    .title = "Felszerelés szerinti megoszlás",
                    .sliceLabel = "Felszerelés"},
     .barEnding = " - Felszerelés előfordulása"},
    {.globalName = "Form120",
     .listTable = "Fogas_eanyag",
     .itemField = "EANYAG",
     .itemWord = "Etetőanyag",
     .caption = "Fogás eredmény adatok megoszlása /Etetőanyag szerint/:",
     .countCaption = "Fogás eredmény adatokban tárolt etetőanyagok száma",
     .firstColumnTitle = "Etetőanyag neve",
     .searchCaption = "Etetőanyag adatok keresése:",
     .occurrence = {.caption = "Etetőanyag:",
                    .totalCaption = "Összes etetőanyag (egész):",
                    .title = "Etetőanyag szerinti megoszlás",
                    .sliceLabel = "Etetőanyag"},
     .barEnding = " - Etetőanyag előfordulása"},
    {.globalName = "Form121",
     .listTable = "Fogas_csali",
     .itemField = "CSALI",
     .itemWord = "Csali",
     .caption = "Fogás eredmény adatok megoszlása /Csali szerint/:",
     .countCaption = "Fogás eredmény adatokban tárolt csalik száma",
     .firstColumnTitle = "Csali neve",
     .searchCaption = "Csali adatok keresése:",
     .occurrence = {.caption = "Csali:",
                    .totalCaption = "Összes csali (egész):",
                    .title = "Csali szerinti megoszlás",
                    .sliceLabel = "Csali"},
     .barEnding = " - Csali előfordulása"},
}};

// Finds the row by globalName through memberNamed; the reference points into the static table,
// which member_ relies on for the window's whole life.
const DetailListMember &detailListMemberOf(const char *globalName) {
  return memberNamed(kDetailListMembers, globalName, {&DetailListMember::globalName});
}

DetailListDistributionForm::DetailListDistributionForm(const char *globalName, QWidget *parent)
    : DetailListDistributionForm(detailListMemberOf(globalName), parent) {}

// member_ keeps a reference, not a copy, so member must outlive the window, as the rows of
// kDetailListMembers do.
DetailListDistributionForm::DetailListDistributionForm(const DetailListMember &member, QWidget *parent)
    : CatchDistributionForm(member.globalName, u(member.caption), kClientWidth, kClientHeight, parent),
      member_(member) {}

void DetailListDistributionForm::buildControls() {
  QVBoxLayout *column = buildCountPanel(u(member_.countCaption));
  setTextColour(Label3, kNavy);
  setTextColour(Label4, kBlue);

  // Progress on the left, the date range on the right.
  QFrame *panel = buildDatePanel(column);
  auto *row = new QHBoxLayout(panel);
  row->setContentsMargins(8, 4, 8, 4);
  row->addLayout(buildProgress(), 1);
  row->addSpacing(24);
  // The date edits take the same blue as the count label.
  for (forms::MaskEdit *e : {MaskEdit1.get(), MaskEdit2.get()}) setTextColour(e, kBlue);
  Label6 =
      forms::named(forms::caption(QStringLiteral("Horgászat dátuma (tól):"), MaskEdit1, panel), "Label6");
  Label7 = forms::named(forms::caption(QStringLiteral("Horgászat dátuma (ig):"), MaskEdit2, panel), "Label7");
  Label5 = forms::named(new QLabel(QStringLiteral("-"), panel), "Label5");
  Label5->setFont(Label4->font());  // bold, like the count
  row->addLayout(dateGrid({.from = Label6, .dash = Label5, .to = Label7}));
  // Focus goes from the start date to the end date, matching the focus FormShow puts on MaskEdit1.
  setTabOrder(MaskEdit1, MaskEdit2);

  ResultGrid grid;
  // SZOV is the item and TIZED the number of times it was named; the three pairs after them are
  // filled by walkTrips from the totals' HSZ/HS, NHSZ/NHS and EHSZ/EHS, a whole count and a real
  // weight each.
  grid.columns = catchDistributionColumns(
      QStringLiteral("SZOV"), u(member_.firstColumnTitle), 250, QStringLiteral("TIZED"), 90,
      {QStringLiteral("EGESZA"), QStringLiteral("TIZEDA"), QStringLiteral("EGESZB"), QStringLiteral("TIZEDB"),
       QStringLiteral("EGESZC"), QStringLiteral("TIZEDC")});
  grid.dataSourceName = QStringLiteral("dsr_Stat_tmp");
  grid.hint = doubleClickHint(u(member_.itemWord));
  grid.accessibleName = u(member_.itemWord);
  buildResultGrid(column, std::move(grid));
  onGridDoubleClick(DBGrid1, [this] { DBGrid1DblClick(); });
}

void DetailListDistributionForm::FormShow() {
  forms::runGuarded(this, [this] {
    // The walk's size is the trip table's record count; without a data module it is 0.
    resetWalk(DataModule2 ? DataModule2->tbl_F->recordCount() : 0);
    MaskEdit1->setText(QString());
    MaskEdit2->setText(QString());
    MaskEdit1->setFocus();
  });
}

void DetailListDistributionForm::FormClose() {
  emptyScratchOnClose();
}

void DetailListDistributionForm::collect() {
  // An empty result means TakeDateRange did not accept the edits; nothing is collected then, and
  // the previous rows and total stay.
  const std::optional<DateRange> range = TakeDateRange(*MaskEdit1, *MaskEdit2);
  if (!range) return;
  const QString &from = range->from;
  const QString &to = range->to;
  // The previous total goes in with the column to sum, and the result becomes occurrenceTotal_,
  // the whole of the double click's pie. The bounds are trimmed for the text comparison, while the
  // remembered range keeps its blanks.
  occurrenceTotal_ = collectWalk(QStringLiteral("TIZED"), occurrenceTotal_,
                                 [&] { walkTrips(from.trimmed(), to.trimmed()); });
  rememberCollectedRange(*range);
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
  // The list is read for its one item column.
  const std::vector<int> itemFields{item.index()};
  std::vector<int> totalFields;
  // The totals are read in this order, so sums[0] to sums[5] are HSZ, HS, NHSZ, NHS, EHSZ, EHS:
  // even indexes are fish counts read whole, odd ones weights read as reals.
  for (const char *name : {"HSZ", "HS", "NHSZ", "NHS", "EHSZ", "EHS"})
    totalFields.push_back(totals.fieldByName(QString::fromLatin1(name)).index());
  std::vector<storage::Value> tripRows, items, sums;
  // Each converter reads one totals value, passing that field's name along with it.
  const auto whole = [&](std::size_t i) {
    return storage::valueInteger(sums[i], totals.fieldInfo(totalFields[i]).name);
  };
  const auto real = [&](std::size_t i) {
    return storage::valueFloat(sums[i], totals.fieldInfo(totalFields[i]).name);
  };
  const int tripCount = trips.readRows({day.index(), tripKey.index()}, tripRows);
  WalkProgress progress = walkProgress(tripCount);
  for (int done = 0; done < tripCount;) {
    // readRows lays each trip's two fields one after the other, so trip 3's date is tripRows[6]
    // and its key tripRows[7].
    const auto at = 2 * static_cast<std::size_t>(done);
    const storage::Value &key = tripRows[at + 1];
    // Dates are compared as texts, character by character; both ends belong to the range.
    const QString dayText = storage::valueText(tripRows[at], day.type(), day.name());
    // A trip counts only when its date lies in the range and its list has at least one row under
    // its key; -1 reads all of them.
    if (dayText >= from && dayText <= to && list.readRows(itemFields, items, -1, &key) > 0) {
      // A trip without fish has no totals row: it adds zeros.
      ScratchAdd add;
      // Every item row of a counted trip adds one occurrence and the trip's full totals: a trip
      // naming two items adds its fish to both rows, so the fish columns summed over the grid can
      // exceed the trips' own catch.
      add.tized = 1;
      // At most one totals row is read per trip.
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
    // Progress moves on for every trip, counted or not, so it ends at tripCount.
    progress.show(++done);
  }
  trips.last();
}

// The same ending the bar chart gets as occurrenceEnding.
QString DetailListDistributionForm::summaryEnding() const {
  return u(member_.barEnding);
}

// The pie's whole is occurrenceTotal_, the TIZED sum of the last collection; it stays 0 until one
// has run.
void DetailListDistributionForm::DBGrid1DblClick() {
  forms::runGuarded(this, [this] {
    showOccurrenceShare(Label4, scratchTable(), QStringLiteral("SZOV"), QStringLiteral("TIZED"),
                        occurrenceTotal_, shareTextsOf(member_.occurrence));
  });
}

// DetailList makes the chart buttons read the scratch columns, labelled by SZOV, with exact
// weights.
DistributionTexts DetailListDistributionForm::distributionTexts() const {
  return {.captionWords = u(member_.itemWord),
          .titleWords = u(member_.itemWord),
          .labelColumn = QStringLiteral("SZOV"),
          .occurrenceEnding = u(member_.barEnding),
          .kind = SourceKind::DetailList};
}

}  // namespace statistics

// The four global instances start null.
TForm118 *Form118 = nullptr;
TForm119 *Form119 = nullptr;
TForm120 *Form120 = nullptr;
TForm121 *Form121 = nullptr;

// Each constructor passes the name that selects its row of kDetailListMembers.
TForm118::TForm118(QWidget *parent) : DetailListDistributionForm("Form118", parent) {}
TForm119::TForm119(QWidget *parent) : DetailListDistributionForm("Form119", parent) {}
TForm120::TForm120(QWidget *parent) : DetailListDistributionForm("Form120", parent) {}
TForm121::TForm121(QWidget *parent) : DetailListDistributionForm("Form121", parent) {}
