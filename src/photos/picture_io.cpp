#include "photos/picture_io.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <memory>

#include "photos/tiff_module.h"
#include "platform/shell/modules.h"

namespace photos {

std::optional<PictureKind> PictureKindOf(const QString &path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return std::nullopt;
  const QStringView ext = QStringView(path).mid(dot + 1);
  for (PictureKind k : {PictureKind::Bmp, PictureKind::Jpg, PictureKind::Tif})
    if (ext.compare(PictureExtension(k), Qt::CaseInsensitive) == 0) return k;
  return std::nullopt;
}

QLatin1StringView PictureExtension(PictureKind kind) {
  switch (kind) {
    case PictureKind::Bmp:
      return QLatin1StringView("bmp");
    case PictureKind::Jpg:
      return QLatin1StringView("jpg");
    case PictureKind::Tif:
      break;
  }
  return QLatin1StringView("tif");
}

QImage ReadPictureFile(const QString &path, PictureKind kind) {
  if (kind == PictureKind::Tif) return ReadTiffBitmap(path);
  // The extension decides the decoder, as it names the kind of file the user chose.
  QImageReader reader(path, kind == PictureKind::Bmp ? "bmp" : "jpeg");
  reader.setAutoDetectImageFormat(false);
  reader.setAutoTransform(false);
  QImage image = reader.read();
  if (image.isNull())
    throw PictureError(
        QStringLiteral("A(z) '%1' kép nem olvasható be !!!\n%2").arg(path, reader.errorString()));
  return image;
}

void SwapRedBlue(int width, int height, std::uint32_t *pixels) {
  if (width <= 0 || height <= 0) return;
  const std::int64_t count = static_cast<std::int64_t>(width) * height;
  for (std::int64_t i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    pixels[i] = (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu);
  }
}

QImage ReadTiffBitmap(const QString &fileName) {
  QImage image;
  QString error;
  if (!shell::moduleFunction<ReadTiffFn>(kTiffModule, kReadTiff)(fileName, kMaxTiffBytes, image, error))
    throw PictureError(error);
  auto *raster = reinterpret_cast<std::uint32_t *>(image.bits());
  SwapRedBlue(image.width(), image.height(), raster);
  // Format_RGB32 must be opaque; the picture is drawn without transparency anyway.
  const std::int64_t count = static_cast<std::int64_t>(image.width()) * image.height();
  for (std::int64_t i = 0; i < count; ++i) raster[i] |= 0xff000000u;
  return image;
}

QSize LongerSideSize(int w, int h, int L) {
  const auto scaled = [L](int side, int longer) {
    // Half-way sizes go to the even neighbour, as the default rounding mode does.
    return std::max(1, static_cast<int>(std::nearbyint(static_cast<double>(side) * L / longer)));
  };
  if (h > w) return {scaled(w, h), L};
  if (h < w) return {L, scaled(h, w)};
  return {L, L};
}

QImage ScaleToLongerSide(const QImage &source, int L) {
  return source.scaled(LongerSideSize(source.width(), source.height(), L), Qt::IgnoreAspectRatio,
                       Qt::FastTransformation);
}

void CopyFileBlocks(const QString &source, const QString &target) {
  const auto writeError = [&] {
    return PictureError(QStringLiteral("A(z) '%1' fájl nem írható !!!").arg(target));
  };
  const auto readError = [&] {
    return PictureError(QStringLiteral("A(z) '%1' fájl nem olvasható !!!").arg(source));
  };

  QFile out(target);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) throw writeError();
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) throw readError();

  char buffer[4096];
  for (;;) {
    const qint64 got = in.read(buffer, sizeof buffer);
    if (got < 0) throw readError();
    if (got == 0) break;
    // A short write (a full disk) is an error, never a silently shortened copy.
    if (out.write(buffer, got) != got) throw writeError();
  }
  out.close();
  if (out.error() != QFileDevice::NoError) throw writeError();
}

}  // namespace photos
