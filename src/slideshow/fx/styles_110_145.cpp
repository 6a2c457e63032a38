#include "slideshow/fx/fx_internal.h"

namespace fx {

std::vector<StyleRoutine> stylesFrom110To145() {
  return {};
}

}  // namespace fx
