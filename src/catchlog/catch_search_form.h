// TForm56: the catch search window, an instance of the search window template.
#pragma once

#include "platform/dbctrls/search_window.h"

// The catch search window.
class TForm56 : public dbctrls::SearchWindow {
  Q_OBJECT

 public:
  explicit TForm56(QWidget *parent = nullptr);
};

extern TForm56 *Form56;
