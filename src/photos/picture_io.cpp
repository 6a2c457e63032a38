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

namespace {

// The reader's fault in the user's words.
QString readerReason(const QImageReader &reader) {
  switch (reader.error()) {
    case QImageReader::FileNotFoundError:
      return QStringLiteral("A fájl nem található.");
    case QImageReader::DeviceError:
      return QStringLiteral("A fájl nem olvasható.");
    case QImageReader::UnsupportedFormatError:
      return QStringLiteral("A fájl nem ismert formátumú kép.");
    case QImageReader::InvalidDataError:
    case QImageReader::UnknownError:
      break;
  }
  return QStringLiteral("A képadatok hibásak, csonkák, vagy a kép túl nagy.");
}

PictureError unreadable(const QString &path, const QString &reason) {
  return PictureError(QStringLiteral("A(z) '%1' kép nem olvasható be !!!\n%2").arg(path, reason));
}

QByteArray fileHead(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.read(4) : QByteArray();
}

QImage readTiff(const QString &path, const PictureSizeRule &sizeFor) {
  const QImage image = ReadTiffBitmap(path);
  return ScaleSmoothly(image, sizeFor(QByteArrayLiteral("tiff"), image.size()));
}

}  // namespace

bool IsTiffData(const QByteArray &head) {
  return head.startsWith(QByteArrayLiteral("II*\0")) || head.startsWith(QByteArrayLiteral("MM\0*"));
}

QImage ReadPictureFile(const QString &path, std::optional<PictureKind> kind) {
  return ReadPictureFile(
      path, [](const QByteArray &, QSize size) { return size; }, kind);
}

QImage ReadPictureFile(const QString &path, const PictureSizeRule &sizeFor, std::optional<PictureKind> kind) {
  if (kind ? *kind == PictureKind::Tif : IsTiffData(fileHead(path))) return readTiff(path, sizeFor);

  QImageReader::setAllocationLimit(static_cast<int>(kMaxPictureBytes / (1024 * 1024)));
  QImageReader reader(path);
  if (kind) {
    // The kind named by the extension decides the decoder.
    reader.setFormat(*kind == PictureKind::Bmp ? "bmp" : "jpeg");
    reader.setAutoDetectImageFormat(false);
  }
  reader.setAutoTransform(true);
  const QSize stored = reader.size();
  if (!stored.isValid()) {
    // A format that cannot tell its size before decoding is read whole, then scaled.
    const QImage whole = reader.read();
    if (whole.isNull()) throw unreadable(path, readerReason(reader));
    return ScaleSmoothly(whole, sizeFor(reader.format(), whole.size()));
  }
  // The orientation turns the stored picture a quarter when it swaps the sides.
  const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
  const QSize upright = turned ? stored.transposed() : stored;
  const QSize wanted = sizeFor(reader.format(), upright);
  if (!wanted.isValid() || wanted.isEmpty()) throw unreadable(path, readerReason(reader));
  // The reader scales before it turns: it is given the stored picture's size.
  if (wanted != upright) reader.setScaledSize(turned ? wanted.transposed() : wanted);
  QImage image = reader.read();
  if (image.isNull()) throw unreadable(path, readerReason(reader));
  return ScaleSmoothly(image, wanted);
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

QImage ScaleSmoothly(const QImage &source, QSize size) {
  if (source.size() == size) return source;
  return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage ScaleToLongerSide(const QImage &source, int L) {
  return ScaleSmoothly(source, LongerSideSize(source.width(), source.height(), L));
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
