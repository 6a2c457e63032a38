// What the fishing-place windows share: the table and its texts, the fields of a place, the
// layout of their lower panel with the map area under the fields, and the template of the
// add and modify windows.
#pragma once

#include "masterdata/master_forms.h"
#include "masterdata/picture_slot.h"

#include <QSize>

#include <array>
#include <type_traits>

class QLineEdit;
class QWidget;

namespace dbctrls {
class DbEdit;
class DbNavigator;
}  // namespace dbctrls

namespace masterdata {

class MapArea;

// T_Horgaszhely through the data module, with its data source and its empty message.
MasterTable placeTable();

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
inline constexpr int kSettlementField = 2;  // TELEP
inline constexpr int kLatitudeField = 3;    // GPSSZ
inline constexpr int kLongitudeField = 4;   // GPSH

// The controls of a place's lower panel.
struct PlaceControls {
  std::array<QWidget *, kPlaceFieldCount> fields{};
  QWidget *memo = nullptr;            // LEIR
  std::array<QWidget *, 2> photos{};  // FOTOA, FOTOB
  MapArea *map = nullptr;
};
// The five fields with their captions, the description under them, the two photos beside
// them ("Fotók"), the map area under all.
void layOutPlace(QWidget *panel, const PlaceControls &c);

// The data-aware edits DBEdit1 ... DBEdit5 on the five fields, Enter moving the focus on.
using PlaceEdits = std::array<forms::Lazy<dbctrls::DbEdit> *, kPlaceFieldCount>;
std::array<dbctrls::DbEdit *, kPlaceFieldCount> makePlaceEdits(QWidget *panel, const QString &dataSource,
                                                               const PlaceEdits &edits);
// The five edits as layOutPlace takes them.
template <class Edit>
std::array<QWidget *, kPlaceFieldCount> placeFieldWidgets(const std::array<Edit *, kPlaceFieldCount> &edits) {
  std::array<QWidget *, kPlaceFieldCount> fields{};
  for (int i = 0; i < kPlaceFieldCount; ++i) fields[i] = edits[i];
  return fields;
}

// The navigator's first, prior, next and last blank the map (with the online test) before
// they move away from the place it may show.
void resetMapOnMoves(dbctrls::DbNavigator &navigator, MapArea *map);

// The modify window's map goes blank (without the online test): its dialogs changed the
// record it may show.
void blankModifyFormMap();

// The fishing-place add and modify windows: the five fields with the description under
// them, the two picture slots beside them and the map area under all, whose link shows the
// place by its settlement and coordinates; the map pages go when the window closes, and a
// navigator's moves blank the map. Each window makes its own entries: unbound inputs
// (QLineEdit) or data-aware controls (DbEdit).
template <class Role>
class PlaceForm : public Role, public FirstPictureSlot, public SecondPictureSlot {
 public:
  using Edit = std::conditional_t<kBoundRole<Role>, dbctrls::DbEdit, QLineEdit>;

  void Label5Click();  // the map link

  forms::Lazy<MapArea> MapArea1{this};

 protected:
  // The role's own arguments follow the caption.
  template <class... RoleArgs>
  PlaceForm(const char *objectName, const QString &caption, RoleArgs &&...args)
      : Role(objectName, caption, placeTable(), std::forward<RoleArgs>(args)...),
        FirstPictureSlot(this),
        SecondPictureSlot(this) {
    this->setClientSize(kPlaceClientSize);
  }

  struct PlaceInputs {
    std::array<Edit *, kPlaceFieldCount> edits{};
    QWidget *memo = nullptr;  // LEIR
  };
  // The window's own entries of the five fields and of the description.
  virtual PlaceInputs makePlaceFields(QWidget *panel) = 0;
  // The window's own entries, then the pictures, the map, the layout and the slots.
  void buildFields(QWidget *panel) final;
  void FormClose() override;

 private:
  std::array<Edit *, kPlaceFieldCount> edits_{};
};

extern template class PlaceForm<MasterAddForm>;
extern template class PlaceForm<MasterModifyForm>;

}  // namespace masterdata
