#include "statistics/habitat_distribution_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "datastore/data_module.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/storage/table.h"
#include "statistics/scratch_walk.h"
#include "statistics/share_of_whole_form.h"
#include "statistics/statistics_look.h"

TForm85 *Form85 = nullptr;

namespace {

constexpr int kClientWidth = 409;
constexpr int kClientHeight = 384;

const QString kSearchCaption = QStringLiteral("Élőhely adatok keresése:");

void setTextColor(QWidget *w, const QColor &c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  w->setPalette(p);
}

storage::Table &scratchTable() {
  return *DataModule2->tbl_Stat_tmp;
}

}  // namespace

TForm85::TForm85(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form85"));
  setWindowTitle(QStringLiteral("Hal adatok megoszlása /Élőhely szerint/:"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  resize(kClientWidth, kClientHeight);
}

void TForm85::buildControls() {
  setFixedSize(kClientWidth, kClientHeight);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  statistics::CountPanel(this, QStringLiteral("Hal adatokban tárolt élőhelyek száma"), Panel1, BitBtn2,
                         nullptr, Label3, Label4, BitBtn1);
  setTextColor(Label3, QColor(0x00, 0x00, 0x80));
  setTextColor(Label4, QColor(0x00, 0x00, 0xFF));
  outer->addWidget(Panel1);

  Panel3 = forms::named(new QFrame(this), "Panel3");
  Panel3->setFrameShape(QFrame::Panel);
  Panel3->setFrameShadow(QFrame::Raised);
  auto *progress = new QVBoxLayout(Panel3);
  progress->setContentsMargins(8, 4, 8, 4);
  progress->addLayout(statistics::ProgressControls(Panel3, Label1, Label2, ProgressBar1));
  outer->addWidget(Panel3);

  Panel2 = forms::named(new QFrame(this), "Panel2");
  Panel2->setFrameShape(QFrame::Panel);
  Panel2->setFrameShadow(QFrame::Sunken);
  auto *gridBox = new QVBoxLayout(Panel2);
  gridBox->setContentsMargins(2, 2, 2, 2);
  DBGrid1 = forms::named(new dbctrls::DbGrid(Panel2), "DBGrid1");
  DBGrid1->setColumns({
      {QStringLiteral("SZOV"), QStringLiteral("Élőhely"), 267, Qt::AlignLeft | Qt::AlignVCenter, true},
      {QStringLiteral("EGESZA"), QStringLiteral("Tárolva"), 90, Qt::AlignCenter, true},
  });
  DBGrid1->setReadOnly(true);
  statistics::StyleStatisticsGrid(DBGrid1);
  DBGrid1->setDataSource(QStringLiteral("dsr_Stat_tmp"));
  forms::setHint(DBGrid1,
                 QStringLiteral("Dupla click: Élőhely az egészhez viszonyítva|Dupla click: Élőhely az "
                                "egészhez viszonyítva !"));
  DBGrid1->setAccessibleName(QStringLiteral("Élőhely"));
  gridBox->addWidget(DBGrid1);
  outer->addWidget(Panel2, 1);

  statistics::OnGridDoubleClick(DBGrid1, [this] { DBGrid1DblClick(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TForm85::FormShow() {
  forms::RunGuarded(this, [this] {
    Label4->setText(QStringLiteral("0"));
    Label2->setText(QStringLiteral("0%"));
    ProgressBar1->setMinimum(0);
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximum(DataModule2 ? DataModule2->tbl_T_Hal->recordCount() : 0);
    BitBtn2->setEnabled(true);
  });
}

void TForm85::FormClose() {
  forms::RunGuarded(this, [] {
    if (DataModule2) statistics::EmptyScratch(scratchTable());
  });
}

void TForm85::BitBtn2Click() {
  forms::RunGuarded(this, [this] { collect(); });
}

void TForm85::collect() {
  BitBtn2->setEnabled(false);
  const forms::HourglassCursor hourglass;
  const statistics::PaintingHeld held(Label2, ProgressBar1);
  storage::Table &scratch = scratchTable();
  statistics::CollectIntoScratch(*DataModule2->TdbDatabase1, scratch, DBGrid1, [this] { walkFish(); });
  linkTotal_ = statistics::ScratchTotal(scratch, QStringLiteral("EGESZA"), linkTotal_);
  Label4->setText(QString::number(scratch.recordCount()));
}

void TForm85::walkFish() {
  storage::Table &fish = *DataModule2->tbl_T_Hal;
  storage::Table &links = *DataModule2->tbl_Hal_Eloh;
  statistics::ScratchAdder scratch(scratchTable(), kSearchCaption);
  const storage::Field habitat = links.fieldByName(QStringLiteral("ELOHELY"));
  statistics::ScratchAdd one;
  one.sums = false;
  one.egesza = 1;
  const int fishCount = fish.recordCount();
  int done = 0;
  for (fish.first(); !fish.eof(); fish.next()) {
    for (links.first(); !links.eof(); links.next()) scratch.add(habitat.asString(), one);
    ++done;
    statistics::ShowProgress(Label2, ProgressBar1, done, fishCount);
  }
}

void TForm85::BitBtn1Click() {
  forms::CloseFormClick(this);
}

void TForm85::DBGrid1DblClick() {
  forms::RunGuarded(this, [this] {
    statistics::ShowOccurrenceShare(
        Label4, scratchTable(), QStringLiteral("SZOV"), QStringLiteral("EGESZA"), linkTotal_,
        {QStringLiteral("Élőhely:"), QStringLiteral("Összes élőhely (egész):"),
         QStringLiteral("Élőhely szerinti megoszlás"), QStringLiteral("Élőhely")});
  });
}
