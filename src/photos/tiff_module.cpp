// The TIFF module: the only code that links libtiff (see tiff_module.h).
#include "photos/tiff_module.h"

#include "photos/picture_io.h"

#include <QFile>

#include <tiffio.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <type_traits>

namespace {

// libtiff's messages for one handle: errors are kept to tell a damaged file, warnings are
// dropped; neither reaches libtiff's global handlers (which print to the terminal).
struct TiffMessages {
  QString errors;
};

int collectTiffError(TIFF *, void *userData, const char *module, const char *fmt, va_list ap) {
  char text[512];
  std::vsnprintf(text, sizeof text, fmt, ap);
  auto *messages = static_cast<TiffMessages *>(userData);
  if (messages->errors.size() < 2000) {
    if (!messages->errors.isEmpty()) messages->errors += QLatin1Char('\n');
    messages->errors += QString::fromLocal8Bit(text);
  }
  return 1;
}

int dropTiffWarning(TIFF *, void *, const char *, const char *, va_list) {
  return 1;
}

struct TiffCloser {
  void operator()(TIFF *tif) const { TIFFClose(tif); }
};
struct TiffOptionsFreer {
  void operator()(TIFFOpenOptions *opts) const { TIFFOpenOptionsFree(opts); }
};

bool fail(QString &error, const QString &message) {
  error = message;
  return false;
}

}  // namespace

extern "C" Q_DECL_EXPORT bool tarkolinReadTiff(const QString &fileName, qint64 maxBytes, QImage &image,
                                               int &orientation, QString &error) {
  TiffMessages messages;
  std::unique_ptr<TIFFOpenOptions, TiffOptionsFreer> opts(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), collectTiffError, &messages);
  TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), dropTiffWarning, nullptr);
  // Bounds libtiff's own buffers too, so a forged strip size cannot claim the memory.
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts.get(), maxBytes);

  // A file that begins as a TIFF but cannot be opened or measured is damaged.
  std::unique_ptr<TIFF, TiffCloser> tif(
      TIFFOpenExt(QFile::encodeName(fileName).constData(), "r", opts.get()));
  if (!tif)
    return fail(error, QFile::exists(fileName) ? photos::kPictureDamaged : photos::kPictureFileMissing);

  std::uint32_t width = 0, height = 0;
  if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0)
    return fail(error, photos::kPictureDamaged);
  if (static_cast<std::int64_t>(width) * height * 4 > maxBytes)
    return fail(error, photos::pictureTooLarge(width, height));
  std::uint16_t tag = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &tag);
  // A value outside the eight the format knows is read as the picture stands.
  orientation = tag >= ORIENTATION_TOPLEFT && tag <= ORIENTATION_LEFTBOT ? tag : ORIENTATION_TOPLEFT;

  image = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  if (image.isNull()) return fail(error, photos::kPictureNoMemory);
  image.fill(0);

  // QImage rows of 32-bit pixels have no padding, so libtiff fills the image's own memory.
  // It stops at the first strip or tile it cannot read: a picture cut short or damaged is
  // refused, never handed on with black or half-decoded parts.
  auto *raster = reinterpret_cast<std::uint32_t *>(image.bits());
  messages.errors.clear();
  if (!TIFFReadRGBAImageOriented(tif.get(), width, height, raster, ORIENTATION_TOPLEFT, 1) ||
      !messages.errors.isEmpty()) {
    image = QImage();
    return fail(error, photos::kPictureDamaged);
  }
  return true;
}

static_assert(std::is_same_v<decltype(&tarkolinReadTiff), photos::ReadTiffFn>);
