/*
 * Deletes the trip the catch delete window shows, together with everything stored under it.
 * deleteCurrentTrip first collects the PRFOTO names of the trip's fish while those rows still
 * exist. In one transaction it then empties every detail table, each of which its master link
 * limits to the trip, and deletes the Fogas row last. Photo files are removed only after the
 * commit. TForm36 adds "Törlés" to the shared frame and asks before deleting. It suppresses
 * thumbnail refreshes through deleting_ while rows move, then shows the count, place and thumbnail
 * again, both after success and after a failure.
 */
#include "catchlog/catch_delete_form.h"

#include "catchlog/catch_browse_form.h"
#include "datastore/data_module.h"
#include "photos/photo_store.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStringList>

TForm36 *Form36 = nullptr;

const QString TForm36::kNothingToDelete = QStringLiteral("Nincs törölhető adatrekord !!!");
const QString TForm36::kQuestion = QStringLiteral("Biztosan törli a horgászat adatait ?");
const QString TForm36::kCaption = QStringLiteral("Figyelem:");

namespace catchlog {

namespace {

// Deletes every row the table shows (the trip's rows, through its master link).
void deleteAllShown(storage::Table &t) {
  // An empty table is skipped, so first() never runs on nothing; the loop relies on each delete
  // leaving one fewer shown row and ends when none remain.
  if (t.isEmpty()) return;
  t.first();
  while (!t.isEmpty()) t.deleteRecord();
}

}  // namespace

void deleteCurrentTrip(TDataModule2 &dm, const QString &programDir) {
  storage::Table &fish = *dm.tbl_F_Halak;
  // The names must be read before the transaction, because the fish rows are gone afterwards;
  // blank or whitespace-only names are left out.
  QStringList photoNames;
  if (!fish.isEmpty()) {
    fish.first();
    for (; !fish.eof(); fish.next()) {
      const QString name = fish.fieldByName(QStringLiteral("PRFOTO")).asString();
      if (!name.trimmed().isEmpty()) photoNames << name;
    }
  }
  {
    // A throw before commit() leaves the transaction uncommitted, so the caller's handler can show
    // the trip as it was.
    storage::Transaction tx(*dm.TdbDatabase1);
    for (storage::Table *t : {dm.tbl_F_Hmodsz, dm.tbl_F_Felsz, dm.tbl_F_Eanyag, dm.tbl_F_Csali,
                              dm.tbl_F_Halak, dm.tbl_F_halak_ossz})
      deleteAllShown(*t);
    // The master row is deleted after its detail rows, which the master link ties to this row.
    dm.tbl_F->deleteRecord();
    tx.commit();
  }
  // Files cannot be rolled back: they go only once the rows are gone for good.
  for (const QString &name : photoNames) photos::DeleteCatchPhotoFiles(programDir, name);
}

}  // namespace catchlog

TForm36::TForm36(QWidget *parent)
    : catchlog::CatchWindow("Form36", QStringLiteral("Fogás eredmények (horgászatok) törlése:"), parent) {}

void TForm36::buildClosingButtons(QHBoxLayout *header) {
  BitBtn2 = new QPushButton(QStringLiteral("Törlés"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  forms::setHint(BitBtn2, QStringLiteral("Horgászat adatainak törlése !"));
  header->addWidget(BitBtn2);
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

void TForm36::showCount() {
  storage::Table &f = *DataModule2->tbl_F;
  dbctrls::ShowRecordCount(Label2, f);
  // With no trip left, for example after the last one is deleted, the place texts are greyed.
  PageControl1->setPlaceTextsEnabled(f.recordCount() > 0);
}

void TForm36::FormShow() {
  forms::runGuarded(this, [this] {
    // The count is shown only when the table is open; the page, place and thumbnail are still
    // reset either way.
    if (DataModule2 && DataModule2->tbl_F->isActive()) showCount();
    PageControl1->setCurrentIndex(0);
    PageControl1->positionPlace();
    ShowCatchThumbnail();
  });
}

void TForm36::ShowCatchThumbnail() {
  if (!deleting_) PageControl1->refreshThumbnail();
}

void TForm36::BitBtn2Click() {
  if (!DataModule2) return;
  try {
    // An empty table gives a message and no question or transaction.
    if (DataModule2->tbl_F->recordCount() == 0) {
      forms::showMessage(kNothingToDelete, kCaption);
      return;
    }
    if (!forms::askYesNo(kQuestion, kCaption)) return;
    {
      const forms::HourglassCursor hourglass;
      // The fish rows move many times during the delete: one thumbnail afterwards is enough.
      deleting_ = true;
      // The destructor clears deleting_ also when deleteCurrentTrip throws, so the catch handler
      // below can refresh the thumbnail.
      struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
      } reset{deleting_};
      catchlog::deleteCurrentTrip(*DataModule2, catchlog::programFolder());
    }
    // This runs after the hourglass scope has ended: the count may now be zero, which greys the
    // place texts.
    showCount();
    PageControl1->positionPlace();
    ShowCatchThumbnail();
  } catch (const std::exception &e) {
    // The transaction was rolled back: show the trip as it stands again.
    try {
      // Errors while refreshing are swallowed so that the original error is the one reported.
      showCount();
      ShowCatchThumbnail();
    } catch (...) {
    }
    forms::handleApplicationError(this, e);
  }
}
