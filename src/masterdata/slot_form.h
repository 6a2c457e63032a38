// The picture slots of a master table's add and modify windows, written once for every
// family of them: the pictures DBImage1 (and DBImage2), their slots sharing the hidden work
// image Image1 and the open-picture dialog OpenPictureDialog1, and the handlers of the
// slots' menus. A family derives from SlotForm<Role, N>, Role being MasterAddForm (the
// pictures unbound, "Tárol" copies them) or MasterModifyForm (the pictures bound to the
// current record), N the number of slots.
#pragma once

#include "masterdata/master_forms.h"
#include "masterdata/picture_slot.h"
#include "platform/forms/file_dialogs.h"

#include <array>
#include <type_traits>
#include <utility>

namespace dbctrls {
class DbImage;
}
namespace forms {
class ImageView;
}

namespace masterdata {

template <class Role, int N>
class SlotForm;

// Whether the role shows the stored record (its pictures bound) rather than collecting a new one.
template <class Role>
inline constexpr bool kBoundRole = std::is_base_of_v<MasterModifyForm, Role>;

// One slot: PopupMenu1's items.
template <class Role>
class SlotForm<Role, 1> : public Role {
 public:
  // The slot's menu: "Betöltés fájlból", "Beolvasás szkennerről", "Törlés".
  void Betltsfjlbl1Click() { PictureSlot1->LoadPictureFromFile(); }
  void Beolvassszkennerrl1Click() { PictureSlot1->ScanIntoPictureSlot(); }
  void rls1Click() { PictureSlot1->ClearPictureSlot(); }

  forms::Lazy<dbctrls::DbImage> DBImage1{this};
  forms::Lazy<forms::ImageView> Image1{this};  // hidden work image
  forms::Lazy<PictureSlot> PictureSlot1{this};
  forms::FileDialog OpenPictureDialog1;

 protected:
  // The role's arguments, from the window's object name on.
  template <class... RoleArgs>
  explicit SlotForm(const char *objectName, RoleArgs &&...args)
      : Role(objectName, std::forward<RoleArgs>(args)...), OpenPictureDialog1(pictureDialog()) {}

  // DBImage1 on the panel, bound to the field in a bound role.
  void makePictures(QWidget *panel, const std::array<const char *, 1> &fields);
  // Image1 and the slot on DBImage1, offered to the scanner.
  void makeSlots();

  // A picture named as given, bound to the field in a bound role.
  dbctrls::DbImage *makePicture(QWidget *panel, const char *name, const char *field);
  // The slot on a picture, offered to the scanner as number: 0 in a window with one slot,
  // else 1 or 2, which also picks the names of its menu.
  PictureSlot *makeSlot(dbctrls::DbImage *image, int number);

 private:
  static forms::FileDialog pictureDialog();
};

// Two slots: PopupMenu1's and PopupMenu2's items.
template <class Role>
class SlotForm<Role, 2> : public SlotForm<Role, 1> {
 public:
  // The second slot's menu.
  void MenuItem1Click() { PictureSlot2->LoadPictureFromFile(); }
  void MenuItem2Click() { PictureSlot2->ScanIntoPictureSlot(); }
  void MenuItem4Click() { PictureSlot2->ClearPictureSlot(); }

  forms::Lazy<dbctrls::DbImage> DBImage2{this};
  forms::Lazy<PictureSlot> PictureSlot2{this};

 protected:
  using SlotForm<Role, 1>::SlotForm;

  // DBImage1 and DBImage2 on the panel, bound to the fields in a bound role.
  void makePictures(QWidget *panel, const std::array<const char *, 2> &fields);
  // Image1 and the slots on DBImage1 and DBImage2, offered to the scanner as 1 and 2.
  void makeSlots();
};

extern template class SlotForm<MasterAddForm, 1>;
extern template class SlotForm<MasterModifyForm, 1>;
extern template class SlotForm<MasterAddForm, 2>;
extern template class SlotForm<MasterModifyForm, 2>;

}  // namespace masterdata
