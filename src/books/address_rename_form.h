// TForm135: the address rename dialog, an instance of the rename dialog template whose kept
// name follows a successful rename.
#pragma once

#include "masterdata/master_forms.h"

class TForm135 : public masterdata::RenameDialog {
  Q_OBJECT

 public:
  explicit TForm135(QWidget *parent = nullptr);
};

extern TForm135 *Form135;
