// TForm9: the fish rename dialog, an instance of the rename dialog template that carries the
// new name into the fish's habitat links.
#pragma once

#include "masterdata/master_forms.h"

class TForm9 : public masterdata::RenameDialog {
  Q_OBJECT

 public:
  explicit TForm9(QWidget *parent = nullptr);
};

extern TForm9 *Form9;
