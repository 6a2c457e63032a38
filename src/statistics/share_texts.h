// The texts a distribution window passes to the share-of-the-whole dialog for one kind of pie.
#pragma once

#include <QString>

namespace statistics {

struct ShareTexts {
  QString caption;
  QString totalCaption;
  QString title;
  QString sliceLabel;
};

}  // namespace statistics
