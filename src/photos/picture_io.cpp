#include "photos/picture_io.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <future>
#include <memory>

#include "photos/picture_checks.h"
#include "photos/tiff_module.h"
#include "platform/shell/modules.h"
#include "platform/shell/system_errors.h"

#include <unistd.h>

namespace photos {

const std::vector<PictureFormat> &pictureFormats() {
  static const std::vector<PictureFormat> formats = {
      {"jpeg", QStringLiteral("JPEG állományok"), {QStringLiteral("jpg"), QStringLiteral("jpeg")}},
      {"tiff", QStringLiteral("TIFF állományok"), {QStringLiteral("tif"), QStringLiteral("tiff")}},
      {"bmp", QStringLiteral("Bitmap állományok"), {QStringLiteral("bmp")}},
      {"png", QStringLiteral("PNG állományok"), {QStringLiteral("png")}},
      {"webp", QStringLiteral("WebP állományok"), {QStringLiteral("webp")}},
  };
  return formats;
}

QString pictureFileFilter() {
  // A dialog may match names by their letter case, so both are named.
  const auto patterns = [](const QStringList &extensions) {
    QStringList out;
    for (const QString &e : extensions) out << QStringLiteral("*.") + e << QStringLiteral("*.") + e.toUpper();
    return out.join(QStringLiteral("; "));
  };
  QStringList pairs, all;
  for (const PictureFormat &f : pictureFormats()) {
    pairs << f.caption << patterns(f.extensions);
    all << f.extensions;
  }
  pairs << QStringLiteral("Minden fotó állomány") << patterns(all);
  pairs << QStringLiteral("Minden állomány") << QStringLiteral("*.*");
  return pairs.join(QLatin1Char('|'));
}

namespace {

// The reader's fault in the user's words.
QString readerReason(const QImageReader &reader) {
  switch (reader.error()) {
    case QImageReader::FileNotFoundError:
      return kPictureFileMissing;
    case QImageReader::DeviceError:
      return kPictureFileUnreadable;
    case QImageReader::UnsupportedFormatError:
      return kPictureFormatUnknown;
    case QImageReader::InvalidDataError:
    case QImageReader::UnknownError:
      break;
  }
  // Sizes are checked before decoding, so a decoder that gives up met damaged data.
  return kPictureDamaged;
}

PictureError unreadable(const QString &path, const QString &reason) {
  return PictureError(QStringLiteral("A(z) '%1' kép nem olvasható be !!!\n%2").arg(path, reason));
}

bool isProgramFormat(const QByteArray &format) {
  const std::vector<PictureFormat> &formats = pictureFormats();
  return std::any_of(formats.begin(), formats.end(),
                     [&](const PictureFormat &f) { return f.name == format; });
}

// Whether a file's data runs whole to its end, where the decoder would not say so itself.
// A JPEG is read through by the check beside the decoder, on a thread of its own, so that
// the check adds no waiting where the computer has a second core.
class WholenessCheck {
 public:
  WholenessCheck(const QString &path, const QByteArray &format) : file_(path) {
    if (format != "jpeg" && format != "bmp") return;
    if (!file_.open(QIODevice::ReadOnly)) throw unreadable(path, kPictureFileUnreadable);
    const qint64 size = file_.size();
    const uchar *data = size > 0 ? file_.map(0, size) : nullptr;
    if (size > 0 && !data) throw unreadable(path, kPictureFileUnreadable);
    if (!data)
      whole_ = std::async(std::launch::deferred, [] { return false; });
    else if (format == "jpeg")
      whole_ = std::async(std::launch::async, jpegDecodesWhole, data, size);
    else
      whole_ = std::async(std::launch::deferred, bmpDataComplete, data, size);
  }
  bool passed() { return !whole_.valid() || whole_.get(); }

 private:
  QFile file_;  // mapped while the check reads it: declared before the result, so it outlives it
  std::future<bool> whole_;
};

QByteArray fileHead(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.read(4) : QByteArray();
}

QImage readTiff(const QString &path, const PictureSizeRule &sizeFor, PictureInfo *info) {
  bool turned = false;
  const QImage image = ReadTiffBitmap(path, &turned);
  if (info) *info = {QByteArrayLiteral("tiff"), image.size(), turned};
  return scaleSmoothly(image, sizeFor(QByteArrayLiteral("tiff"), image.size()));
}

}  // namespace

bool isTiffData(const QByteArray &head) {
  return head.startsWith(QByteArrayLiteral("II*\0")) || head.startsWith(QByteArrayLiteral("MM\0*"));
}

QImage readPictureFile(const QString &path) {
  return readPictureFile(path, [](const QByteArray &, QSize size) { return size; });
}

QImage readPictureFile(const QString &path, const PictureSizeRule &sizeFor, PictureInfo *info) {
  if (!QFileInfo(path).isFile()) throw unreadable(path, kPictureFileMissing);
  if (isTiffData(fileHead(path))) return readTiff(path, sizeFor, info);

  QImageReader::setAllocationLimit(static_cast<int>(kMaxPictureBytes / (1024 * 1024)));
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  QByteArray format = reader.format();
  if (format == "jpg") format = "jpeg";
  if (format.isEmpty()) throw unreadable(path, readerReason(reader));
  // Formats Qt reads besides these (GIF, icons, ...) are not taken anywhere.
  if (!isProgramFormat(format)) throw unreadable(path, kPictureFormatUnknown);
  const QSize stored = reader.size();
  // The orientation turns the stored picture a quarter when it swaps the sides.
  const QImageIOHandler::Transformations transformation = reader.transformation();
  const bool quarter = transformation.testFlag(QImageIOHandler::TransformationRotate90);
  QSize upright = quarter ? stored.transposed() : stored;
  QSize wanted;
  if (stored.isValid()) {
    wanted = sizeFor(format, upright);
    if (!wanted.isValid() || wanted.isEmpty()) throw unreadable(path, kPictureDamaged);
    // A JPEG is decoded at about the size wanted, any other format at its own.
    const QSize decoded = format == "jpeg" ? wanted : stored;
    if (static_cast<std::int64_t>(decoded.width()) * decoded.height() * 4 > kMaxPictureBytes)
      throw unreadable(path, pictureTooLarge(upright.width(), upright.height()));
    // The reader scales before it turns: it is given the stored picture's size.
    if (wanted != upright) reader.setScaledSize(quarter ? wanted.transposed() : wanted);
  }
  WholenessCheck check(path, format);
  const QImage image = reader.read();
  if (!check.passed()) throw unreadable(path, kPictureDamaged);
  if (image.isNull()) throw unreadable(path, readerReason(reader));
  if (!stored.isValid()) {
    // A file that cannot tell its size before decoding is read whole, then scaled.
    upright = image.size();
    wanted = sizeFor(format, upright);
  }
  if (info) *info = {format, upright, transformation != QImageIOHandler::TransformationNone};
  return scaleSmoothly(image, wanted);
}

void SwapRedBlue(int width, int height, std::uint32_t *pixels) {
  if (width <= 0 || height <= 0) return;
  const std::int64_t count = static_cast<std::int64_t>(width) * height;
  for (std::int64_t i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    pixels[i] = (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu);
  }
}

namespace {

// libtiff's top-left raster of a TIFF of the orientation (1-8) made upright. libtiff applies
// the flips of orientations 1-4 but not the quarter turn of 5-8: their raster holds the
// picture mirrored across a diagonal, the main one for 5 and 7, the other one for 6 and 8.
QImage turnTiffRaster(const QImage &raster, int orientation) {
  if (orientation < 5 || orientation > 8) return raster;
  const bool mainDiagonal = orientation == 5 || orientation == 7;
  const int w = raster.width();
  const int h = raster.height();
  QImage upright(h, w, raster.format());
  if (upright.isNull()) throw PictureError(kPictureNoMemory);
  for (int y = 0; y < w; ++y) {
    auto *out = reinterpret_cast<std::uint32_t *>(upright.scanLine(y));
    for (int x = 0; x < h; ++x) {
      const int row = mainDiagonal ? x : h - 1 - x;
      const int column = mainDiagonal ? y : w - 1 - y;
      out[x] = reinterpret_cast<const std::uint32_t *>(raster.constScanLine(row))[column];
    }
  }
  return upright;
}

}  // namespace

QImage ReadTiffBitmap(const QString &fileName, bool *turned) {
  QImage image;
  int orientation = 1;
  QString reason;
  if (!shell::moduleFunction<ReadTiffFn>(kTiffModule, kReadTiff)(fileName, kMaxTiffBytes, image, orientation,
                                                                 reason))
    throw unreadable(fileName, reason);
  auto *raster = reinterpret_cast<std::uint32_t *>(image.bits());
  SwapRedBlue(image.width(), image.height(), raster);
  // Format_RGB32 must be opaque; the picture is drawn without transparency anyway.
  const std::int64_t count = static_cast<std::int64_t>(image.width()) * image.height();
  for (std::int64_t i = 0; i < count; ++i) raster[i] |= 0xff000000u;
  if (turned) *turned = orientation != 1;
  return turnTiffRaster(image, orientation);
}

QSize longerSideSize(int w, int h, int L) {
  const auto scaled = [L](int side, int longer) {
    // Half-way sizes go to the even neighbour, as the default rounding mode does.
    return std::max(1, static_cast<int>(std::nearbyint(static_cast<double>(side) * L / longer)));
  };
  if (h > w) return {scaled(w, h), L};
  if (h < w) return {L, scaled(h, w)};
  return {L, L};
}

QImage scaleSmoothly(const QImage &source, QSize size) {
  if (source.size() == size) return source;
  return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage ScaleToLongerSide(const QImage &source, int L) {
  return scaleSmoothly(source, longerSideSize(source.width(), source.height(), L));
}

namespace {

PictureFileWrite installedWrite;

PictureError cannotWrite(const QString &target, int error) {
  QString reason = error == ENOSPC || error == EDQUOT ? kPictureDiskFull : shell::systemErrorText(error);
  if (reason != kPictureDiskFull) {
    reason[0] = reason[0].toUpper();
    reason += QLatin1Char('.');
  }
  return PictureError(QStringLiteral("A(z) '%1' fájl nem írható !!!\n%2").arg(target, reason));
}

// A picture file being written under a temporary name beside its target; the destructor
// removes the temporary file unless commit() put it in the target's place.
class WholeFile {
 public:
  explicit WholeFile(const QString &target) : file_(target) {
    // Never written in place: without a temporary file the target stays as it was.
    file_.setDirectWriteFallback(false);
    errno = 0;
    if (!file_.open(QIODevice::WriteOnly)) throw cannotWrite(target, errno ? errno : EIO);
  }

  void write(const char *data, qint64 size) {
    // Past the file's own buffer, so that the reason of a failure is known.
    if (const int error = shell::writeFully(file_.handle(), data, static_cast<size_t>(size), installedWrite))
      throw cannotWrite(file_.fileName(), error);
  }

  void commit() {
    errno = 0;
    if (!file_.commit()) throw cannotWrite(file_.fileName(), errno ? errno : EIO);
  }

 private:
  QSaveFile file_;
};

}  // namespace

void setPictureFileWrite(PictureFileWrite write) {
  installedWrite = std::move(write);
}

void writeWholeFile(const QString &target, const QByteArray &bytes) {
  WholeFile file(target);
  file.write(bytes.constData(), bytes.size());
  file.commit();
}

void CopyFileBlocks(const QString &source, const QString &target) {
  const auto readError = [&] {
    return PictureError(QStringLiteral("A(z) '%1' fájl nem olvasható !!!").arg(source));
  };
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) throw readError();
  WholeFile out(target);
  char buffer[4096];
  for (;;) {
    const qint64 got = in.read(buffer, sizeof buffer);
    if (got < 0) throw readError();
    if (got == 0) break;
    out.write(buffer, got);
  }
  out.commit();
}

}  // namespace photos
