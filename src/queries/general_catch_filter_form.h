// TForm92: the general catch filter window. Up to five conditions on the trip record's own
// fields become the catch log's filter text, switched on or off; refused while the
// other-criteria filter is on.
#pragma once

#include "platform/dbctrls/filter_window.h"

class TForm92 : public dbctrls::FilterWindow {
  Q_OBJECT

 public:
  explicit TForm92(QWidget *parent = nullptr);
  ~TForm92() override;

  // Leaving any row control: the preview. Entering one rebuilds nothing, so a hand edit of
  // the preview stays until a row control is left again.
  void ComboBox1Exit();

  // "Beállít" while the other-criteria filter is on (shown with an empty caption).
  static const QString kOtherFilterOn;
};

extern TForm92 *Form92;
