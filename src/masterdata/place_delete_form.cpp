/*
 * Shows the current fishing place read-only and deletes it through the delete form pattern, which
 * asks the question given in the constructor before deleting. The five edits, the description and
 * the two pictures are data-aware controls on the place table's data source, laid out by
 * layOutPlace with the map area under them. The map is blanked when a record is shown, after a
 * delete and before navigator moves. The map pages are deleted when the window closes.
 */
#include "masterdata/place_delete_form.h"

#include "masterdata/map_area.h"
#include "masterdata/master_fields.h"
#include "masterdata/place_forms.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"

TForm16 *Form16 = nullptr;

TForm16::TForm16(QWidget *parent)
    : masterdata::MasterDeleteForm("Form16", QStringLiteral("Horgászhelyek adatainak törlése:"),
                                   masterdata::placeTable(), DeleteBy::Button,
                                   {.text = QStringLiteral("Biztosan törli a horgászhely adatait ?"),
                                    .caption = masterdata::kWarningCaption},
                                   QStringLiteral("Horgászhely adatainak törlése !"), parent) {
  // The place windows' larger client size, for the photos and the map.
  setClientSize(masterdata::kPlaceClientSize);
}

void TForm16::buildFields(QWidget *panel) {
  using masterdata::bound;
  const QString source = masterTable().dataSource;
  const auto fields =
      masterdata::makePlaceEdits(panel, source, {&DBEdit1, &DBEdit2, &DBEdit3, &DBEdit4, &DBEdit5});
  // makePlaceEdits gives the edits their names, lengths and Enter handling; here all five are also
  // made read-only.
  for (dbctrls::DbEdit *e : {DBEdit1.get(), DBEdit2.get(), DBEdit3.get(), DBEdit4.get(), DBEdit5.get()})
    e->setReadOnly(true);
  DBMemo1 = bound(new dbctrls::DbMemo(panel), "DBMemo1", source, "LEIR");
  DBMemo1->setReadOnly(true);
  DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DBImage1 = masterdata::makePicture(panel, "DBImage1", source, "FOTOA");
  DBImage2 = masterdata::makePicture(panel, "DBImage2", source, "FOTOB");
  DBImage1->setReadOnly(true);
  DBImage2->setReadOnly(true);
  MapArea1 = new masterdata::MapArea(panel);
  connect(MapArea1, &masterdata::MapArea::linkClicked, this, [this] { Label5Click(); });
  masterdata::layOutPlace(panel, {.fields = masterdata::placeFieldWidgets(fields),
                                  .memo = DBMemo1,
                                  .photos = {DBImage1, DBImage2},
                                  .map = MapArea1});

  // Each picture gets its own popup with a centre item and a stretch item; the returned pointers
  // fill the lazy members.
  const masterdata::FitMenu fit1 = masterdata::addFitMenu(DBImage1, "PopupMenu1", "Igaztskzpre1", "Kitlts1");
  PopupMenu1 = fit1.menu;
  Igaztskzpre1 = fit1.center;
  Kitlts1 = fit1.stretch;
  const masterdata::FitMenu fit2 = masterdata::addFitMenu(DBImage2, "PopupMenu2", "MenuItem1", "MenuItem2");
  PopupMenu2 = fit2.menu;
  MenuItem1 = fit2.center;
  MenuItem2 = fit2.stretch;

  masterdata::resetMapOnMoves(*DBNavigator1, MapArea1);
}

void TForm16::Label5Click() {
  // DBEdit3, DBEdit4 and DBEdit5 are the settlement, latitude and longitude, in makePlaceEdits
  // order.
  MapArea1->WriteMapPage(DBEdit3->text(), DBEdit4->text(), DBEdit5->text());
}

void TForm16::showRecord() {
  // Each new record starts with a blank map and both pictures centred and unstretched.
  MapArea1->ResetMapView(true);
  for (dbctrls::DbImage *image : {DBImage1.get(), DBImage2.get()}) {
    image->setCenter(true);
    image->setStretch(false);
  }
}

void TForm16::deleteCurrent(storage::Table &t) {
  // The map is blanked after the base deletes the row, since the place it showed is gone.
  MasterDeleteForm::deleteCurrent(t);
  MapArea1->ResetMapView(true);
}

void TForm16::FormClose() {
  masterdata::DeleteMapPages();
}
