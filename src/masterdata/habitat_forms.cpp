#include "masterdata/habitat_forms.h"

#include "datastore/data_module.h"
#include "masterdata/habitat_delete_form.h"
#include "masterdata/master_fields.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/forms/idioms.h"

#include <QLabel>

namespace masterdata {

const QString kHabitatEmptyName = QStringLiteral("Az élőhely nevének megadása kötelező !!!");

MasterTable HabitatTable() {
  return {[]() -> storage::Table * { return DataModule2 ? DataModule2->tbl_T_Elohely : nullptr; },
          QStringLiteral("dsr_T_Elohely"), QStringLiteral("Üres az élőhely adattábla !!!")};
}

void connectHabitatCount(TDataModule2 &dm) {
  dm.habitatCountHook = [](const QString &count) {
    if (Form6 && Form6->isBuilt()) Form6->Label2->setText(count);
  };
}

BoundHabitatFields makeBoundHabitatFields(QWidget *panel) {
  const QString source = HabitatTable().dataSource;
  auto *name = bound(new dbctrls::DbEdit(panel), "DBEdit1", source, "NEV");
  name->setReadOnly(true);
  forms::FocusNextOnEnter(name);
  auto *memo = bound(new dbctrls::DbMemo(panel), "DBMemo1", source, "LEIR");
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return {name, memo};
}

template <class Role>
void HabitatForm<Role>::buildFields(QWidget *panel) {
  const HabitatInputs in = makeHabitatFields(panel);
  this->makePictures(panel, {"FOTO"});
  layOutNameMemoPhoto(panel, in.name, in.memo, this->DBImage1);
  this->makeSlots();
}

template class HabitatForm<MasterAddForm>;
template class HabitatForm<MasterModifyForm>;

}  // namespace masterdata
