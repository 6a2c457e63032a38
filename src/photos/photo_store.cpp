/*
 * Turns a chosen picture into a caught fish's photo files. readCatchPhoto decodes the picture
 * once; writeCatchPhotoFiles then draws an unused random number and writes a thumbnail in Fotok
 * under it, plus a slideshow JPEG in Fotopcsh when the picture is larger than the thumbnail side.
 * An upright BMP, JPEG or TIFF is copied as it is where its size allows; any other picture is
 * re-encoded, and every file goes through writeWholeFile. DeleteCatchPhotoFiles removes both files
 * named by a PRFOTO value of the store's own form.
 */
#include "photos/photo_store.h"

#include "platform/shell/seams.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QRegularExpression>

namespace photos {

namespace {

// The extensions of the files the store writes; a copy keeps its content's.
const char *const kStoreExtensions[] = {"bmp", "jpg", "tif"};

// A number counts as taken when a thumbnail with any of the three extensions, or a slideshow copy,
// already uses it.
bool numberTaken(const QString &programDir, int n) {
  const QString number = QString::number(n);
  for (const char *extension : kStoreExtensions)
    if (QFileInfo::exists(thumbnailFolder(programDir) + QLatin1Char('/') + number + QLatin1Char('.') +
                          QLatin1String(extension)))
      return true;
  return QFileInfo::exists(slideshowFolder(programDir) + QLatin1Char('/') + number + QLatin1String(".jpg"));
}

// A fresh number that names no file in either folder, so no photo overwrites another.
int drawPhotoNumber(const QString &programDir, const QString &photoPath) {
  // A bounded number of draws keeps a nearly full folder from looping forever.
  constexpr int kMaxDraws = 1000;
  shell::Random &rng = shell::random();
  rng.randomize();
  for (int i = 0; i < kMaxDraws; ++i) {
    const int n = rng.random(kPhotoNumberLimit);
    if (!numberTaken(programDir, n)) return n;
  }
  // No file has been written yet, so the error's fields carry FOTO only.
  throw PhotoStoreError(QStringLiteral("Nem található szabad fényképszám a Fotok mappában !!!"),
                        {photoPath, {}});
}

// The picture encoded in memory, then written whole: a full disk never leaves part of it.
void saveEncoded(const QImage &image, const QString &target, const char *format, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  // A negative quality keeps the writer's default; saveBmp passes -1 and saveJpeg passes 90.
  if (quality >= 0) writer.setQuality(quality);
  writer.setProgressiveScanWrite(false);
  if (!writer.write(image))
    throw PictureError(QStringLiteral("A(z) '%1' fájl nem írható !!!\n%2").arg(target, writer.errorString()));
  writeWholeFile(target, bytes);
}

void saveBmp(const QImage &image, const QString &target) {
  saveEncoded(image, target, "bmp", -1);
}

void saveJpeg(const QImage &image, const QString &target) {
  saveEncoded(image, target, "jpeg", 90);
}

// Both sides must fit: 161x120 fits in 161, but 162x100 does not.
bool fitsIn(QSize size, int side) {
  return size.width() <= side && size.height() <= side;
}

}  // namespace

QString thumbnailFolder(const QString &programDir) {
  return QDir(programDir).filePath(QStringLiteral("Fotok"));
}

QString slideshowFolder(const QString &programDir) {
  return QDir(programDir).filePath(QStringLiteral("Fotopcsh"));
}

CatchPhoto readCatchPhoto(const QString &photoPath) {
  CatchPhoto photo;
  // Decoded once, at the larger of the two sizes kept (a camera's photo never at its own).
  photo.picture = readPictureFile(
      photoPath.trimmed(),
      [](const QByteArray &, QSize size) {
        // A 4000x3000 photo is decoded at 600x450 (3000*600/4000); a 500x400 one keeps its own
        // size.
        return fitsIn(size, kSlideshowSide) ? size
                                            : longerSideSize(size.width(), size.height(), kSlideshowSide);
      },
      &photo.info);
  return photo;
}

CatchPhotoFields writeCatchPhotoFiles(const QString &programDir, const QString &photoPath,
                                      const CatchPhoto &photo) {
  CatchPhotoFields fields{photoPath, {}};
  const QString path = photoPath.trimmed();
  const int n = drawPhotoNumber(programDir, photoPath);
  const QString number = QString::number(n);
  const QString thumbnails = thumbnailFolder(programDir) + QLatin1Char('/');
  const QString slideshowCopy =
      slideshowFolder(programDir) + QLatin1Char('/') + number + QLatin1String(".jpg");
  const QSize original = photo.info.size;
  const QByteArray &format = photo.info.format;
  // The file as it is, only where it stands upright as it is and keeps a format of ours.
  const bool copyable = !photo.info.turned && (format == "bmp" || format == "jpeg" || format == "tiff");

  try {
    // A picture within the thumbnail side gets one file only. An upright JPEG is copied as .jpg
    // and an upright TIFF as .tif; PNG, WebP and turned pictures are saved as BMP.
    if (fitsIn(original, kThumbnailSide)) {
      const char *extension = copyable && format == "jpeg"   ? "jpg"
                              : copyable && format == "tiff" ? "tif"
                                                             : "bmp";
      const QString name = number + QLatin1Char('.') + QLatin1String(extension);
      if (copyable)
        CopyFileBlocks(path, thumbnails + name);
      else
        saveBmp(photo.picture, thumbnails + name);
      fields.PRFOTO = name;
      return fields;  // a small picture needs no slideshow copy
    }
    // The thumbnail is scaled from the decoded picture: 600x450 becomes 161x121, since 450*161/600
    // = 120.75 rounds up.
    const QString name = number + QLatin1String(".bmp");
    saveBmp(scaleSmoothly(photo.picture, longerSideSize(original.width(), original.height(), kThumbnailSide)),
            thumbnails + name);
    fields.PRFOTO = name;

    // Only an upright JPEG already within 600 is copied; everything else is re-encoded from the
    // 600-side picture at quality 90.
    if (fitsIn(original, kSlideshowSide) && copyable && format == "jpeg")
      CopyFileBlocks(path, slideshowCopy);
    else
      saveJpeg(photo.picture, slideshowCopy);
  } catch (const PhotoStoreError &) {
    // This catch must come first: PhotoStoreError derives from PictureError and would otherwise be
    // wrapped again.
    throw;
  } catch (const PictureError &e) {
    // The fields hold PRFOTO when the thumbnail was written before the slideshow copy failed.
    throw PhotoStoreError(e.message(), fields);
  }
  return fields;
}

CatchPhotoFields MakeCatchPhotoFiles(const QString &programDir, const QString &photoPath) {
  if (photoPath.trimmed().isEmpty()) return {photoPath, {}};
  CatchPhoto photo;
  try {
    photo = readCatchPhoto(photoPath);
  } catch (const PictureError &e) {
    throw PhotoStoreError(e.message(), {photoPath, {}});
  }
  return writeCatchPhotoFiles(programDir, photoPath, photo);
}

bool isCatchPhotoName(const QString &name) {
  static const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,8}\\.(bmp|jpg|tif)")),
      QRegularExpression::CaseInsensitiveOption);
  return pattern.match(name).hasMatch();
}

QString slideshowCopyName(const QString &prfoto) {
  // Drops the last four characters, the dot and extension, so "123.bmp" becomes "123.jpg".
  return prfoto.chopped(qMin<qsizetype>(4, prfoto.size())) + QLatin1String(".jpg");
}

void DeleteCatchPhotoFiles(const QString &programDir, const QString &prfoto) {
  // Nothing is removed unless the name matches the store's own number-and-extension form.
  if (!isCatchPhotoName(prfoto)) return;
  QFile::remove(thumbnailFolder(programDir) + QLatin1Char('/') + prfoto);
  QFile::remove(slideshowFolder(programDir) + QLatin1Char('/') + slideshowCopyName(prfoto));
}

}  // namespace photos
