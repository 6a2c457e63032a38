/*
 * Maps the file into memory and hands all of its bytes to the photo library's check; an empty or
 * unreadable file fails first.
 */
#include "slideshow/view/whole_jpeg.h"

#include "photos/picture_checks.h"

#include <QFile>

namespace veltrin {

bool jpegFileReadsWhole(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  if (size <= 0) return false;
  const uchar *data = file.map(0, size);
  return data && photos::jpegDecodesWhole(data, size);
}

}  // namespace veltrin
