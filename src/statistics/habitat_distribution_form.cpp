#include "statistics/habitat_distribution_form.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "datastore/data_module.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/storage/table.h"
#include "statistics/scratch_walk.h"
#include "statistics/share_of_whole_form.h"
#include "statistics/statistics_look.h"
#include "statistics/statistics_window.h"

TForm85 *Form85 = nullptr;

namespace {

constexpr int kClientWidth = 409;
constexpr int kClientHeight = 384;

const QString kSearchCaption = QStringLiteral("Élőhely adatok keresése:");

}  // namespace

TForm85::TForm85(QWidget *parent) : forms::TFormBase(parent) {
  statistics::FrameWindow(this, "Form85", QStringLiteral("Hal adatok megoszlása /Élőhely szerint/:"),
                          kClientWidth, kClientHeight);
}

void TForm85::buildControls() {
  QVBoxLayout *column = statistics::PanelColumn(this, kClientWidth, kClientHeight);

  statistics::CountPanel(this, QStringLiteral("Hal adatokban tárolt élőhelyek száma"), Panel1, BitBtn2,
                         nullptr, Label3, Label4, BitBtn1);
  statistics::SetTextColour(Label3, statistics::kNavy);
  statistics::SetTextColour(Label4, statistics::kBlue);
  column->addWidget(Panel1);

  Panel3 = statistics::Panel(this, "Panel3", QFrame::Panel, QFrame::Raised);
  auto *progress = new QVBoxLayout(Panel3);
  progress->setContentsMargins(8, 4, 8, 4);
  progress->addLayout(statistics::ProgressControls(Panel3, Label1, Label2, ProgressBar1));
  column->addWidget(Panel3);

  statistics::ResultGrid grid;
  grid.columns = {
      {QStringLiteral("SZOV"), QStringLiteral("Élőhely"), 267, Qt::AlignLeft | Qt::AlignVCenter, true},
      {QStringLiteral("EGESZA"), QStringLiteral("Tárolva"), 90, Qt::AlignCenter, true},
  };
  grid.dataSourceName = QStringLiteral("dsr_Stat_tmp");
  grid.hint = statistics::DoubleClickHint(QStringLiteral("Élőhely"));
  grid.accessibleName = QStringLiteral("Élőhely");
  statistics::ResultGridPanel(this, column, Panel2, DBGrid1, std::move(grid));

  statistics::OnGridDoubleClick(DBGrid1, [this] { DBGrid1DblClick(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TForm85::FormShow() {
  forms::RunGuarded(this, [this] {
    statistics::ResetWalk(Label4, Label2, ProgressBar1,
                          DataModule2 ? DataModule2->tbl_T_Hal->recordCount() : 0, BitBtn2);
  });
}

void TForm85::FormClose() {
  statistics::EmptyScratchOnClose(this);
}

void TForm85::BitBtn2Click() {
  forms::RunGuarded(this, [this] { collect(); });
}

void TForm85::collect() {
  linkTotal_ = statistics::CollectWalk(BitBtn2, Label2, ProgressBar1, DBGrid1, Label4,
                                       QStringLiteral("EGESZA"), linkTotal_, [this] { walkFish(); });
}

void TForm85::walkFish() {
  storage::Table &fish = *DataModule2->tbl_T_Hal;
  storage::Table &links = *DataModule2->tbl_Hal_Eloh;
  statistics::ScratchAdder scratch(*DataModule2->tbl_Stat_tmp, kSearchCaption);
  const storage::Field habitat = links.fieldByName(QStringLiteral("ELOHELY"));
  statistics::ScratchAdd one;
  one.sums = false;
  one.egesza = 1;
  statistics::WalkProgress progress(Label2, ProgressBar1, fish.recordCount());
  int done = 0;
  for (fish.first(); !fish.eof(); fish.next()) {
    for (links.first(); !links.eof(); links.next()) scratch.add(habitat.asString(), one);
    ++done;
    progress.show(done);
  }
}

void TForm85::BitBtn1Click() {
  forms::CloseFormClick(this);
}

void TForm85::DBGrid1DblClick() {
  forms::RunGuarded(this, [this] {
    statistics::ShowOccurrenceShare(
        Label4, *DataModule2->tbl_Stat_tmp, QStringLiteral("SZOV"), QStringLiteral("EGESZA"), linkTotal_,
        {QStringLiteral("Élőhely:"), QStringLiteral("Összes élőhely (egész):"),
         QStringLiteral("Élőhely szerinti megoszlás"), QStringLiteral("Élőhely")});
  });
}
