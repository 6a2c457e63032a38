// The TIFF module: the only code that links libtiff (see tiff_module.h).
#include "photos/tiff_module.h"

#include <QFile>

#include <tiffio.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <type_traits>

namespace {

QString withDetail(const QString &message, const QString &detail) {
  return detail.isEmpty() ? message : message + QLatin1Char('\n') + detail;
}

// libtiff's messages for one handle: errors are kept for our own message, warnings are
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
                                               QString &error) {
  TiffMessages messages;
  std::unique_ptr<TIFFOpenOptions, TiffOptionsFreer> opts(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), collectTiffError, &messages);
  TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), dropTiffWarning, nullptr);
  // Bounds libtiff's own buffers too, so a forged strip size cannot claim the memory.
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts.get(), maxBytes);

  std::unique_ptr<TIFF, TiffCloser> tif(
      TIFFOpenExt(QFile::encodeName(fileName).constData(), "r", opts.get()));
  if (!tif)
    return fail(error,
                withDetail(QStringLiteral("A(z) '%1' fájl nem nyitható meg TIFF-képként !!!").arg(fileName),
                           messages.errors));

  std::uint32_t width = 0, height = 0;
  if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0)
    return fail(error, withDetail(QStringLiteral("A(z) '%1' TIFF-kép mérete nem olvasható !!!").arg(fileName),
                                  messages.errors));
  if (static_cast<std::int64_t>(width) * height * 4 > maxBytes)
    return fail(error, QStringLiteral("A(z) '%1' TIFF-kép túl nagy (%2 × %3 képpont) !!!")
                           .arg(fileName)
                           .arg(width)
                           .arg(height));

  image = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  if (image.isNull())
    return fail(error,
                QStringLiteral("Nincs elég memória a(z) '%1' TIFF-kép betöltéséhez !!!").arg(fileName));
  // Pixels libtiff cannot deliver stay black rather than whatever the memory held.
  image.fill(0);

  // QImage rows of 32-bit pixels have no padding, so libtiff fills the image's own memory.
  auto *raster = reinterpret_cast<std::uint32_t *>(image.bits());
  if (!TIFFReadRGBAImageOriented(tif.get(), width, height, raster, ORIENTATION_TOPLEFT, 0))
    return fail(error, withDetail(QStringLiteral("A(z) '%1' TIFF-kép nem olvasható !!!").arg(fileName),
                                  messages.errors));
  return true;
}

static_assert(std::is_same_v<decltype(&tarkolinReadTiff), photos::ReadTiffFn>);
