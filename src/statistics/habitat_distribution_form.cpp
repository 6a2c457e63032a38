/*
 * TForm85 counts the habitat links of the fish into Stat_tmp and shows them in a two-column grid
 * bound to dsr_Stat_tmp. FormShow resets the progress to the number of fish records. collect walks
 * the fish through collectWalk and keeps the EGESZA total in linkTotal_. A grid double click shows
 * the share pie against that total, and closing the window empties Stat_tmp.
 */
#include "statistics/habitat_distribution_form.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "datastore/data_module.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/forms/form_helpers.h"
#include "platform/storage/table.h"
#include "statistics/share_of_whole_form.h"
#include "statistics/statistics_look.h"

TForm85 *Form85 = nullptr;

namespace {

// This is the starting client size; buildResultGrid may widen the window to fit the grid's
// columns.
constexpr int kClientWidth = 409;
constexpr int kClientHeight = 384;

const QString kSearchCaption = QStringLiteral("Élőhely adatok keresése:");

}  // namespace

TForm85::TForm85(QWidget *parent)
    : statistics::DistributionWindow("Form85", QStringLiteral("Hal adatok megoszlása /Élőhely szerint/:"),
                                     kClientWidth, kClientHeight, parent) {}

void TForm85::buildControls() {
  QVBoxLayout *column = buildCountPanel(QStringLiteral("Hal adatokban tárolt élőhelyek száma"));
  statistics::setTextColour(Label3, statistics::kNavy);
  statistics::setTextColour(Label4, statistics::kBlue);

  auto *progress = new QVBoxLayout(buildMiddlePanel(column));
  progress->setContentsMargins(8, 4, 8, 4);
  progress->addLayout(buildProgress());

  statistics::ResultGrid grid;
  grid.columns = {
      {QStringLiteral("SZOV"), QStringLiteral("Élőhely"), 267, Qt::AlignLeft | Qt::AlignVCenter, true},
      {QStringLiteral("EGESZA"), QStringLiteral("Tárolva"), 90, Qt::AlignCenter, true},
  };
  grid.dataSourceName = QStringLiteral("dsr_Stat_tmp");
  grid.hint = statistics::doubleClickHint(QStringLiteral("Élőhely"));
  grid.accessibleName = QStringLiteral("Élőhely");
  buildResultGrid(column, std::move(grid));
  statistics::onGridDoubleClick(DBGrid1, [this] { DBGrid1DblClick(); });
}

void TForm85::FormShow() {
  // With no DataModule2, the walk is reset to 0 records.
  forms::runGuarded(this, [this] { resetWalk(DataModule2 ? DataModule2->tbl_T_Hal->recordCount() : 0); });
}

void TForm85::FormClose() {
  emptyScratchOnClose();
}

void TForm85::collect() {
  // linkTotal_ is passed as previous, so a collection that finds no rows keeps the earlier total.
  linkTotal_ = collectWalk(QStringLiteral("EGESZA"), linkTotal_, [this] { walkFish(); });
}

void TForm85::walkFish() {
  storage::Table &fish = *DataModule2->tbl_T_Hal;
  storage::Table &links = *DataModule2->tbl_Hal_Eloh;
  statistics::ScratchAdder scratch(*DataModule2->tbl_Stat_tmp, kSearchCaption);
  const storage::Field habitat = links.fieldByName(QStringLiteral("ELOHELY"));
  statistics::ScratchAdd one;
  one.sums = false;
  one.egesza = 1;
  statistics::WalkProgress progress = walkProgress(fish.recordCount());
  int done = 0;
  for (fish.first(); !fish.eof(); fish.next()) {
    // The link table is rewound for each fish. With sums false only EGESZA is written, so a fish
    // with two links to one habitat adds 2 to that habitat.
    for (links.first(); !links.eof(); links.next()) scratch.add(habitat.asString(), one);
    ++done;
    progress.show(done);
  }
}

void TForm85::DBGrid1DblClick() {
  forms::runGuarded(this, [this] {
    // linkTotal_ is the whole the shares are measured against.
    statistics::showOccurrenceShare(
        Label4, *DataModule2->tbl_Stat_tmp, QStringLiteral("SZOV"), QStringLiteral("EGESZA"), linkTotal_,
        {QStringLiteral("Élőhely:"), QStringLiteral("Összes élőhely (egész):"),
         QStringLiteral("Élőhely szerinti megoszlás"), QStringLiteral("Élőhely")});
  });
}
