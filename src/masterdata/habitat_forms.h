// What the four habitat windows share: the table they work on and its texts.
#pragma once

#include "masterdata/master_forms.h"

class TDataModule2;

namespace masterdata {

// T_Elohely through the data module, with its data source and its empty message.
MasterTable HabitatTable();

extern const QString kHabitatEmptyName;  // "Az élőhely nevének megadása kötelező !!!"

// The data module's after-delete handler of the habitats writes the count into the delete
// window's Label2 (only once the window has built its controls; its showing sets it).
void connectHabitatCount(TDataModule2 &dm);

}  // namespace masterdata
