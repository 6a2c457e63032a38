/*
 * Shared code of the fishing-place windows. kPlaceFields fixes the order, captions, columns and
 * lengths of the five text fields, and the index constants, layOutPlace and makePlaceEdits all
 * rely on that order. PlaceForm::buildFields asks the concrete window for its entries and keeps
 * them for the map link. It then adds the two pictures and the map, lays the panel out and creates
 * the picture slots. The navigator hook and blankModifyFormMap keep the map from showing a place
 * that is no longer current.
 */
#include "masterdata/place_forms.h"

#include "datastore/data_module.h"
#include "masterdata/map_area.h"
#include "masterdata/master_fields.h"
#include "masterdata/picture_slot.h"
#include "masterdata/place_modify_form.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace masterdata {

// Order matters: kSettlementField, kLatitudeField and kLongitudeField index into this array, and
// makePlaceEdits names edit i as DBEdit(i+1).
const std::array<PlaceField, kPlaceFieldCount> kPlaceFields = {{
    {.caption = "&Név", .field = "NEV", .length = 25},
    {.caption = "&Vízterület", .field = "VIZT", .length = 20},
    {.caption = "Legközelebbi &település", .field = "TELEP", .length = 20},
    {.caption = "GPS &szélesség", .field = "GPSSZ", .length = 10},
    {.caption = "GPS &hosszúság", .field = "GPSH", .length = 10},
}};

MasterTable placeTable() {
  // The table is looked up on each call, so it is null until the data module exists.
  return {
      .table = []() -> storage::Table * { return DataModule2 ? DataModule2->tbl_T_Horgaszhely : nullptr; },
      .dataSource = QStringLiteral("dsr_T_Horgaszhely"),
      .emptyMessage = QStringLiteral("Üres a horgászhely adattábla !!!")};
}

void layOutPlace(QWidget *panel, const PlaceControls &c) {
  auto *g = new QGridLayout(panel);
  int row = 0;
  // c.fields[i] gets the caption of kPlaceFields[i], so the widgets must come in that order.
  for (std::size_t i = 0; i < c.fields.size(); ++i, ++row) {
    g->addWidget(forms::caption(QString::fromUtf8(kPlaceFields[i].caption), c.fields[i], panel), row, 0);
    g->addWidget(c.fields[i], row, 1);
  }
  // With five fields the description sits on row 5 and takes the spare height.
  g->addWidget(forms::caption(QStringLiteral("&Leírás"), c.memo, panel), row, 0, Qt::AlignTop);
  g->addWidget(c.memo, row, 1);
  g->setRowStretch(row, 1);

  auto *photos = new QVBoxLayout;
  tightenBesideMap(g, photos);
  photos->addWidget(new QLabel(QStringLiteral("Fotók"), panel));
  photos->addWidget(photoFrame(panel, c.photos[0], QStringLiteral("Fotó 1")));
  photos->addWidget(photoFrame(panel, c.photos[1], QStringLiteral("Fotó 2")));
  photos->addStretch(1);
  // The photo column spans rows 0 to row, here 0 to 5, beside the fields and the description.
  g->addLayout(photos, 0, 2, row + 1, 1);
  g->setColumnStretch(1, 1);

  // The map takes row 6 across all three columns.
  g->addWidget(c.map, row + 1, 0, 1, 3);
}

std::array<dbctrls::DbEdit *, kPlaceFieldCount> makePlaceEdits(QWidget *panel, const QString &dataSource,
                                                               const PlaceEdits &edits) {
  std::array<dbctrls::DbEdit *, kPlaceFieldCount> fields{};
  for (int i = 0; i < kPlaceFieldCount; ++i) {
    const QByteArray name = QStringLiteral("DBEdit%1").arg(i + 1).toLatin1();
    auto *e = bound(new dbctrls::DbEdit(panel), name.constData(), dataSource, kPlaceFields[i].field);
    e->setMaxLength(kPlaceFields[i].length);  // as the add window takes them
    forms::FocusNextOnEnter(e);
    *edits[i] = e;
    fields[i] = e;
  }
  return fields;
}

void resetMapOnMoves(dbctrls::DbNavigator &navigator, MapArea *map) {
  // Assigning replaces any earlier beforeAction. Buttons other than the four moves leave the map
  // as it is.
  navigator.beforeAction = [map](dbctrls::NavButton b) {
    using dbctrls::NavButton;
    if (b == NavButton::First || b == NavButton::Prior || b == NavButton::Next || b == NavButton::Last)
      map->ResetMapView(true);
  };
}

void blankModifyFormMap() {
  // A window never built shows nothing yet; its showing blanks the map anyway.
  if (Form13 && Form13->isBuilt()) Form13->MapArea1->ResetMapView(false);
}

template <class Role>
void PlaceForm<Role>::buildFields(QWidget *panel) {
  // The entries are made first and kept in edits_, which Label5Click reads.
  const PlaceInputs in = makePlaceFields(panel);
  edits_ = in.edits;
  const QString pictures = pictureSource(*this);
  DBImage1 = makePicture(panel, "DBImage1", pictures, "FOTOA");
  DBImage2 = makePicture(panel, "DBImage2", pictures, "FOTOB");
  MapArea1 = new MapArea(panel);
  QObject::connect(MapArea1, &MapArea::linkClicked, this, [this] { Label5Click(); });
  layOutPlace(panel, {.fields = placeFieldWidgets(edits_),
                      .memo = in.memo,
                      .photos = {DBImage1, DBImage2},
                      .map = MapArea1});
  makeFirstSlot(1, this->masterTable().emptyMessage);
  makeSecondSlot(sharedBySlots(), this->masterTable().emptyMessage);
  // Only a data-aware role has a navigator to hook; the if constexpr keeps the add window from
  // naming it.
  if constexpr (kBoundRole<Role>) resetMapOnMoves(*this->DBNavigator1, MapArea1);
}

template <class Role>
void PlaceForm<Role>::Label5Click() {
  // Reaching the map builds the window, and with it the entries.
  MapArea *map = MapArea1;
  map->WriteMapPage(edits_[kSettlementField]->text(), edits_[kLatitudeField]->text(),
                    edits_[kLongitudeField]->text());
}

template <class Role>
void PlaceForm<Role>::FormClose() {
  DeleteMapPages();
}

// These two explicit instantiations match the extern template declarations of the header.
template class PlaceForm<MasterAddForm>;
template class PlaceForm<MasterModifyForm>;

}  // namespace masterdata
