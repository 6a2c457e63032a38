#include "slideshow/fx/fx_internal.h"

namespace fx {

std::vector<StyleRoutine> stylesFrom146To176() {
  return {};
}

}  // namespace fx
