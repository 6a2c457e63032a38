/*
 * Builds the pictures and picture slots of the add and modify windows with one or two slots.
 * makePictures must run before makeSlots, because makeSlot hangs each slot on a picture already
 * made. makeSlots creates the hidden work image Image1 first, since every slot is handed Image1
 * and OpenPictureDialog1 to share. Each slot is then offered to the scanner under its number. The
 * four explicit instantiations at the end cover every Role and slot count the header declares as
 * extern.
 */
#include "masterdata/slot_form.h"

#include "masterdata/master_fields.h"
#include "masterdata/scanner_form.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/image_view.h"

namespace masterdata {

template <class Role>
forms::FileDialog SlotForm<Role, 1>::pictureDialog() {
  // Every slot of the window shares this one open dialog, filtered by kPictureFilter.
  return {forms::FileDialogKind::Open, kPictureFilter};
}

template <class Role>
dbctrls::DbImage *SlotForm<Role, 1>::makePicture(QWidget *panel, const char *name, const char *field) {
  auto *image = new dbctrls::DbImage(panel);
  // Decided at compile time: a modify role binds the picture to the given field of the master
  // table's data source, while an add role only names it and leaves it unbound.
  if constexpr (kBoundRole<Role>)
    return bound(image, name, this->masterTable().dataSource, field);
  else
    return forms::named(image, name);
}

template <class Role>
PictureSlot *SlotForm<Role, 1>::makeSlot(dbctrls::DbImage *image, int number) {
  // Number 2 picks the second slot's identity; both 0 (the lone slot) and 1 give kSlot1.
  auto *slot = new PictureSlot(image, number == 2 ? PictureSlot::kSlot2 : PictureSlot::kSlot1,
                               {Image1, &OpenPictureDialog1}, this->masterTable().emptyMessage);
  OfferScanning(*slot, number);
  return slot;
}

template <class Role>
void SlotForm<Role, 1>::makePictures(QWidget *panel, const std::array<const char *, 1> &fields) {
  DBImage1 = makePicture(panel, "DBImage1", fields[0]);
}

template <class Role>
void SlotForm<Role, 1>::makeSlots() {
  // Must be created before makeSlot, which passes Image1 into the slot.
  Image1 = MakeWorkImage(this);
  // 0 tells the scanner that the window has a single slot, so it leaves v_imagen as it is.
  PictureSlot1 = makeSlot(DBImage1, 0);
}

template <class Role>
void SlotForm<Role, 2>::makePictures(QWidget *panel, const std::array<const char *, 2> &fields) {
  this->DBImage1 = this->makePicture(panel, "DBImage1", fields[0]);
  DBImage2 = this->makePicture(panel, "DBImage2", fields[1]);
}

template <class Role>
void SlotForm<Role, 2>::makeSlots() {
  this->Image1 = MakeWorkImage(this);
  this->PictureSlot1 = this->makeSlot(this->DBImage1, 1);
  PictureSlot2 = this->makeSlot(DBImage2, 2);
}

template class SlotForm<MasterAddForm, 1>;
template class SlotForm<MasterModifyForm, 1>;
template class SlotForm<MasterAddForm, 2>;
template class SlotForm<MasterModifyForm, 2>;

}  // namespace masterdata
