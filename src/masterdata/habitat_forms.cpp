/*
 * Holds what the habitat windows share. habitatTable resolves T_Elohely through DataModule2 at
 * each call, and makeBoundHabitatFields builds the read-only bound name and memo.
 * HabitatForm::buildFields joins a window's own entries with the FOTO picture, the layout and the
 * first picture slot. The template is instantiated here only for the add and modify roles.
 */
#include "masterdata/habitat_forms.h"

#include "datastore/data_module.h"
#include "masterdata/habitat_delete_form.h"
#include "masterdata/master_fields.h"
#include "masterdata/picture_slot.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/forms/idioms.h"

#include <QLabel>

namespace masterdata {

const QString kHabitatEmptyName = QStringLiteral("Az élőhely nevének megadása kötelező !!!");

MasterTable habitatTable() {
  // The table is looked up when asked for, so a call before the data module exists yields null
  // instead of a dangling pointer.
  return {.table = []() -> storage::Table * { return DataModule2 ? DataModule2->tbl_T_Elohely : nullptr; },
          .dataSource = QStringLiteral("dsr_T_Elohely"),
          .emptyMessage = QStringLiteral("Üres az élőhely adattábla !!!")};
}

void connectHabitatCount(TDataModule2 &dm) {
  dm.habitatCountHook = [](const QString &count) {
    // Before the delete window has built its controls, Label2 does not exist and the count is
    // dropped.
    if (Form6 && Form6->isBuilt()) Form6->Label2->setText(count);
  };
}

BoundHabitatFields makeBoundHabitatFields(QWidget *panel) {
  const QString source = habitatTable().dataSource;
  auto *name = bound(new dbctrls::DbEdit(panel), "DBEdit1", source, "NEV");
  name->setReadOnly(true);
  forms::FocusNextOnEnter(name);
  auto *memo = bound(new dbctrls::DbMemo(panel), "DBMemo1", source, "LEIR");
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return {.name = name, .memo = memo};
}

// The order matters: the picture must exist before the layout places it, and the slot is made
// last.
template <class Role>
void HabitatForm<Role>::buildFields(QWidget *panel) {
  const HabitatInputs in = makeHabitatFields(panel);
  DBImage1 = makePicture(panel, "DBImage1", pictureSource(*this), "FOTO");
  layOutNameMemoPhoto(panel, in.name, in.memo, DBImage1);
  makeFirstSlot(0, this->masterTable().emptyMessage);
}

template class HabitatForm<MasterAddForm>;
template class HabitatForm<MasterModifyForm>;

}  // namespace masterdata
