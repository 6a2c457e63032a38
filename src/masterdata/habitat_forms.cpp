#include "masterdata/habitat_forms.h"

#include "datastore/data_module.h"
#include "masterdata/habitat_delete_form.h"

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

}  // namespace masterdata
