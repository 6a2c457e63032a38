#include "catchlog/catch_delete_form.h"

#include "catchlog/catch_browse_form.h"
#include "catchlog/form_helpers.h"
#include "datastore/data_module.h"
#include "photos/photo_store.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

TForm36 *Form36 = nullptr;

const QString TForm36::kNothingToDelete = QStringLiteral("Nincs törölhető adatrekord !!!");
const QString TForm36::kQuestion = QStringLiteral("Biztosan törli a horgászat adatait ?");
const QString TForm36::kCaption = QStringLiteral("Figyelem:");

namespace catchlog {

namespace {

// Deletes every row the table shows (the trip's rows, through its master link).
void deleteAllShown(storage::Table &t) {
  if (t.isEmpty()) return;
  t.first();
  while (!t.isEmpty()) t.deleteRecord();
}

}  // namespace

void DeleteCurrentTrip(TDataModule2 &dm, const QString &programDir) {
  storage::Table &fish = *dm.tbl_F_Halak;
  QStringList photoNames;
  if (!fish.isEmpty()) {
    fish.first();
    for (; !fish.eof(); fish.next()) {
      const QString name = fish.fieldByName(QStringLiteral("PRFOTO")).asString();
      if (!name.trimmed().isEmpty()) photoNames << name;
    }
  }
  {
    storage::Transaction tx(*dm.TdbDatabase1);
    for (storage::Table *t : {dm.tbl_F_Hmodsz, dm.tbl_F_Felsz, dm.tbl_F_Eanyag, dm.tbl_F_Csali,
                              dm.tbl_F_Halak, dm.tbl_F_halak_ossz})
      deleteAllShown(*t);
    dm.tbl_F->deleteRecord();
    tx.commit();
  }
  // Files cannot be rolled back: they go only once the rows are gone for good.
  for (const QString &name : photoNames) photos::DeleteCatchPhotoFiles(programDir, name);
}

}  // namespace catchlog

TForm36::TForm36(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form36"));
  setWindowTitle(QStringLiteral("Fogás eredmények (horgászatok) törlése:"));
  resize(833, 601);
}

void TForm36::buildControls() {
  auto *layout = new QVBoxLayout(this);
  auto *header = new QHBoxLayout;
  layout->addLayout(header);

  DBNavigator1 = catchlog::TripNavigator(this, {dbctrls::NavButton::First, dbctrls::NavButton::Prior,
                                                dbctrls::NavButton::Next, dbctrls::NavButton::Last});
  header->addWidget(DBNavigator1);
  header->addStretch();

  QVBoxLayout *count = forms::RecordCountLabels(this, Label1, Label2, false);
  header->addLayout(count);
  header->addStretch();

  BitBtn2 = new QPushButton(QStringLiteral("Törlés"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  forms::setHint(BitBtn2, QStringLiteral("Horgászat adatainak törlése !"));
  BitBtn1 = new QPushButton(QStringLiteral("Befejezés !"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  header->addWidget(BitBtn2);
  header->addWidget(BitBtn1);

  PageControl1 = new catchlog::CatchView(this);
  Image1 = PageControl1->Image1;
  layout->addWidget(PageControl1, 1);

  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(Image1, &catchlog::ClickableImage::clicked, this, [this] { Image1Click(); });
}

void TForm36::showCount() {
  storage::Table &f = *DataModule2->tbl_F;
  dbctrls::ShowRecordCount(Label2, f);
  PageControl1->setPlaceTextsEnabled(f.recordCount() > 0);
}

void TForm36::FormShow() {
  try {
    if (DataModule2 && DataModule2->tbl_F->isActive()) showCount();
    PageControl1->setCurrentIndex(0);
    PageControl1->positionPlace();
    ShowCatchThumbnail();
  } catch (const std::exception &e) {
    forms::handleApplicationError(this, e);
  }
}

void TForm36::ShowCatchThumbnail() {
  if (!deleting_) PageControl1->refreshThumbnail();
}

void TForm36::BitBtn2Click() {
  if (!DataModule2) return;
  try {
    if (DataModule2->tbl_F->recordCount() == 0) {
      forms::showMessage(kNothingToDelete, kCaption);
      return;
    }
    if (!forms::askYesNo(kQuestion, kCaption)) return;
    {
      const forms::HourglassCursor hourglass;
      // The fish rows move many times during the delete: one thumbnail afterwards is enough.
      deleting_ = true;
      struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
      } reset{deleting_};
      catchlog::DeleteCurrentTrip(*DataModule2, catchlog::programFolder());
    }
    showCount();
    PageControl1->positionPlace();
    ShowCatchThumbnail();
  } catch (const std::exception &e) {
    // The transaction was rolled back: show the trip as it stands again.
    try {
      showCount();
      ShowCatchThumbnail();
    } catch (...) {
    }
    forms::handleApplicationError(this, e);
  }
}

void TForm36::Image1Click() {
  try {
    if (DataModule2) catchlog::OpenPhotoFile(*DataModule2->tbl_F_Halak);
  } catch (const std::exception &e) {
    forms::handleApplicationError(this, e);
  }
}

void TForm36::BitBtn1Click() {
  forms::CloseFormClick(this);
}
