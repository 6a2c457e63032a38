/*
 * Routes every colour choice through one replaceable ColorDialogs: chooseColor asks
 * colorDialogs(), which returns the object last given to setColorDialogs or else a static one that
 * runs a modal QColorDialog.
 */
#include "platform/forms/color_dialogs.h"

#include <QColorDialog>

namespace forms {

namespace {

class RealColorDialogs : public ColorDialogs {
 public:
  std::optional<QColor> run(QWidget *parent, const QColor &initial) override {
    QColorDialog dialog(initial, parent);
    // Any outcome but Accepted, such as Cancel or closing the dialog, gives an empty result.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selectedColor();
  }
};

ColorDialogs *g_dialogs = nullptr;

}  // namespace

ColorDialogs &colorDialogs() {
  static RealColorDialogs real;
  return g_dialogs ? *g_dialogs : real;
}

void setColorDialogs(ColorDialogs *d) {
  g_dialogs = d;
}

std::optional<QColor> chooseColor(QWidget *parent, const QColor &initial) {
  return colorDialogs().run(parent, initial);
}

}  // namespace forms
