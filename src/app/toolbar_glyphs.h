// The toolbar's pictures, drawn in code: no icon theme is looked up at start-up.
#pragma once

#include <QIcon>

#include "app/main_menu.h"

namespace app {

QIcon toolGlyph(Glyph g);

}  // namespace app
