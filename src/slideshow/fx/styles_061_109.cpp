#include "slideshow/fx/fx_internal.h"

namespace fx {

std::vector<StyleRoutine> stylesFrom61To109() {
  return {};
}

}  // namespace fx
