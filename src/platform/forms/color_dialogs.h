// The colour dialog seam: every colour choice goes through here, so that tests can script
// the colour chosen (or a cancel) and read back the colour the dialog was preset with.
#pragma once

#include <QColor>

#include <optional>

#include "platform/shell/scoped_seam.h"

class QWidget;

namespace forms {

class ColorDialogs {
 public:
  virtual ~ColorDialogs() = default;
  // The colour chosen, or empty when the user cancels.
  virtual std::optional<QColor> run(QWidget *parent, const QColor &initial) = 0;
};

ColorDialogs &colorDialogs();
void setColorDialogs(ColorDialogs *d);  // nullptr restores the real one

// Runs the colour dialog preset with initial; empty when cancelled.
std::optional<QColor> chooseColor(QWidget *parent, const QColor &initial);

using ScopedColorDialogs = shell::ScopedSeam<ColorDialogs, setColorDialogs>;

}  // namespace forms
