// TForm14: the fishing-place rename dialog, an instance of the rename dialog template; a
// name that is taken blanks the modify window's map.
#pragma once

#include "masterdata/master_forms.h"

class TForm14 : public masterdata::RenameDialog {
  Q_OBJECT

 public:
  explicit TForm14(QWidget *parent = nullptr);
};

extern TForm14 *Form14;
