// What the fishing-place windows share: the table and its texts, the fields of a place, and
// the layout of their lower panel with the map area under the fields.
#pragma once

#include "masterdata/master_forms.h"

#include <QSize>

#include <array>

#include "platform/forms/lazy.h"

class QWidget;

namespace dbctrls {
class DbEdit;
class DbNavigator;
}  // namespace dbctrls

namespace masterdata {

class MapArea;

// T_Horgaszhely through the data module, with its data source and its empty message.
MasterTable PlaceTable();

// The place windows are larger than the pattern's: two photos and the map; no higher than
// a 768-pixel screen leaves under its panel and the title bar.
inline constexpr QSize kPlaceClientSize{800, 696};

// The five text fields of a place, in their order on the windows.
struct PlaceField {
  const char *caption;  // with its accelerator
  const char *field;
  int length;
};
inline constexpr int kPlaceFieldCount = 5;
extern const std::array<PlaceField, kPlaceFieldCount> kPlaceFields;
inline constexpr int kLatitudeField = 3;   // GPSSZ
inline constexpr int kLongitudeField = 4;  // GPSH

// The five fields with their captions, the description under them, the two photos beside
// them ("Fotók"), the map area under all.
void layOutPlace(QWidget *panel, const std::array<QWidget *, kPlaceFieldCount> &fields, QWidget *memo,
                 QWidget *photo1, QWidget *photo2, MapArea *map);

// The data-aware edits DBEdit1 ... DBEdit5 on the five fields, Enter moving the focus on;
// handed back for layOutPlace.
using PlaceEdits = std::array<forms::Lazy<dbctrls::DbEdit> *, kPlaceFieldCount>;
std::array<QWidget *, kPlaceFieldCount> makePlaceEdits(QWidget *panel, const QString &dataSource,
                                                       const PlaceEdits &edits);

// The navigator's first, prior, next and last blank the map (with the online test) before
// they move away from the place it may show.
void resetMapOnMoves(dbctrls::DbNavigator &navigator, MapArea *map);

// The modify window's map goes blank (without the online test): its dialogs changed the
// record it may show.
void BlankModifyFormMap();

}  // namespace masterdata
