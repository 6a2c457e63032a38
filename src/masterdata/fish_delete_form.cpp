/*
 * Runs the window that deletes a fish species: read-only bound fields show the current record,
 * with a grid of its stored habitat links. The base delete form calls deleteCurrent once the
 * delete button is confirmed. The links and then the species are removed inside one transaction.
 * The shared tables are reloaded whatever the outcome, and a failure is reported.
 */
#include "masterdata/fish_delete_form.h"

#include "masterdata/fish_forms.h"
#include "masterdata/master_fields.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/image_view.h"
#include "platform/forms/messages.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"

#include <QMenu>

#include <optional>

TForm11 *Form11 = nullptr;

// The window deletes by button, with its confirmation text and caption. BoundFishFields receives
// this form so that its lazy controls belong to it.
TForm11::TForm11(QWidget *parent)
    : masterdata::MasterDeleteForm("Form11", QStringLiteral("Halak adatainak törlése:"),
                                   masterdata::fishTable(), DeleteBy::Button,
                                   {.text = QStringLiteral("Biztosan törli a hal adatait ?"),
                                    .caption = QStringLiteral("Hal adatainak törlése:")},
                                   QStringLiteral("A hal adatainak törlése !"), parent),
      BoundFishFields(this) {
  setClientSize(masterdata::kFishClientSize);
}

void TForm11::buildFields(QWidget *panel) {
  // true makes every bound input read-only. The pictures still get a fit menu, so only their
  // display can be changed.
  masterdata::FishFieldControls c = makeBoundFishFields(panel, true);
  DBImage1 = c.photos[0];
  DBImage2 = c.photos[1];
  DBGrid1 = masterdata::makeLinkGrid(panel, QStringLiteral("dsr_Hal_Eloh"));
  c.habitats = DBGrid1;
  masterdata::layOutFishFields(panel, c);

  // Only how the pictures show can be chosen here.
  PopupMenu1 = masterdata::addFitMenu(DBImage1, "PopupMenu1", "Igaztskzpre1", "Kitlts1").menu;
  PopupMenu2 = masterdata::addFitMenu(DBImage2, "PopupMenu2", "MenuItem1", "MenuItem2").menu;
}

// Every record shown starts with both pictures centred and not stretched, whatever the fit menus
// chose for the record before.
void TForm11::showRecord() {
  for (dbctrls::DbImage *image : {DBImage1.get(), DBImage2.get()}) {
    image->setCenter(true);
    image->setStretch(false);
  }
}

// The links, then the species: all or nothing.
void TForm11::deleteCurrent(storage::Table &t) {
  // A missing link table does not stop the delete; only the reload below is skipped.
  storage::Table *links = masterdata::fishLinkTable();
  std::optional<QString> failure;
  {
    forms::HourglassCursor hourglass;
    try {
      storage::Transaction tx(*t.database());
      // The links are matched by the species' key field value, and the species record is deleted
      // after them.
      masterdata::deleteFishLinks(*t.database(), t.fieldByName(masterdata::kKeyField).asString());
      t.deleteRecord();
      tx.commit();
    } catch (const storage::StorageError &e) {
      failure = e.message();
    } catch (const std::exception &e) {
      failure = QString::fromLocal8Bit(e.what());
    }
    // The reload runs after a commit and after a failure alike, so the grids show what storage
    // holds.
    if (links) dbctrls::reloadFromStorage({&t, links});
  }
  if (failure)
    forms::showMessage(
        QStringLiteral("A hal adatainak törlése nem sikerült, semmi sem változott: %1 !!!").arg(*failure),
        masterdata::kErrorCaption);
}
