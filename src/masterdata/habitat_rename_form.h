// TForm5: the habitat rename dialog, an instance of the rename dialog template.
#pragma once

#include "masterdata/master_forms.h"

class TForm5 : public masterdata::RenameDialog {
  Q_OBJECT

 public:
  explicit TForm5(QWidget *parent = nullptr);
};

extern TForm5 *Form5;
