// What the four habitat windows share: the table they work on, its texts, and the template
// of the add and modify windows.
#pragma once

#include "masterdata/master_forms.h"
#include "masterdata/picture_slot.h"

namespace dbctrls {
class DbEdit;
class DbMemo;
}  // namespace dbctrls

class TDataModule2;

namespace masterdata {

// T_Elohely through the data module, with its data source and its empty message.
MasterTable habitatTable();

// The entry length of a habitat's name, in the add window and the rename dialog.
inline constexpr int kHabitatNameLength = 25;

extern const QString kHabitatEmptyName;  // "Az élőhely nevének megadása kötelező !!!"

// The data module's after-delete handler of the habitats writes the count into the delete
// window's Label2 (only once the window has built its controls; its showing sets it).
void connectHabitatCount(TDataModule2 &dm);

// The bound name DBEdit1 (read-only: it changes only through the rename dialog) and
// description DBMemo1 of the modify and delete windows.
struct BoundHabitatFields {
  dbctrls::DbEdit *name;
  dbctrls::DbMemo *memo;
};
BoundHabitatFields makeBoundHabitatFields(QWidget *panel);

// The habitat add and modify windows: the name, the description and the one picture slot
// under each other. Each window makes its own entries of the name and the description.
template <class Role>
class HabitatForm : public Role, public FirstPictureSlot {
 protected:
  // The role's own arguments follow the caption.
  template <class... RoleArgs>
  HabitatForm(const char *objectName, const QString &caption, RoleArgs &&...args)
      : Role(objectName, caption, habitatTable(), std::forward<RoleArgs>(args)...), FirstPictureSlot(this) {}

  struct HabitatInputs {
    QWidget *name = nullptr;  // NEV
    QWidget *memo = nullptr;  // LEIR
  };
  virtual HabitatInputs makeHabitatFields(QWidget *panel) = 0;
  // The window's own entries, then the picture (FOTO), the layout and the slot.
  void buildFields(QWidget *panel) final;
};

extern template class HabitatForm<MasterAddForm>;
extern template class HabitatForm<MasterModifyForm>;

}  // namespace masterdata
