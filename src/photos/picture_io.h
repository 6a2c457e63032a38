// Small stateless picture routines shared by the catch log and the master data: the one
// reader of picture files (upright, whole or refused, at the size it is kept at), reading a
// TIFF through libtiff, reducing a picture to a given longer side, copying a file as is.
#pragma once

#include "platform/shell/scoped_seam.h"
#include "platform/shell/system_errors.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace photos {

// A picture that cannot be read or written; message() is the Hungarian text for the user.
class PictureError : public std::runtime_error {
 public:
  explicit PictureError(const QString &message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  QString message() const { return message_; }

 private:
  QString message_;
};

// The most memory one decoded picture may take, for every decoder (Qt's and libtiff): room
// for the largest photos cameras make today (200 megapixels at 4 bytes a pixel), refusing
// a file that claims more before its pixels are read. A JPEG is decoded at the size it is
// kept at, so this bounds only the formats that decode at full size.
inline constexpr std::int64_t kMaxPictureBytes = 1024LL * 1024 * 1024;
inline constexpr std::int64_t kMaxTiffBytes = kMaxPictureBytes;

// Why a picture file was refused, the second line of the message.
inline const QString kPictureFileMissing = QStringLiteral("A fájl nem található.");
inline const QString kPictureFileUnreadable = QStringLiteral("A fájl nem olvasható.");
inline const QString kPictureFormatUnknown = QStringLiteral("A fájl nem ismert formátumú kép.");
inline const QString kPictureDamaged =
    QStringLiteral("A fájl sérült vagy csonka, a kép nem olvasható be hiánytalanul.");
inline const QString kPictureNoMemory = QStringLiteral("Nincs elég memória a kép betöltéséhez.");
// "A kép túl nagy (W × H képpont)."
inline QString pictureTooLarge(std::int64_t width, std::int64_t height) {
  return QStringLiteral("A kép túl nagy (%1 × %2 képpont).").arg(width).arg(height);
}

// The picture formats the program reads: the decoder's name as QImageReader::format() gives
// it, the open dialogs' caption for it, and the extensions its files carry.
struct PictureFormat {
  QByteArray name;
  QString caption;
  QStringList extensions;
};
const std::vector<PictureFormat> &pictureFormats();

// The open dialogs' filter: each format by itself (JPEG first), all of them together, then
// every file; each extension in small and in capital letters.
QString pictureFileFilter();

// The size a picture is to be read at, from its format ("jpeg", "png", "bmp", "tiff", ...)
// and its upright size as stored; its own size keeps it as it is.
using PictureSizeRule = std::function<QSize(const QByteArray &format, QSize size)>;

// What the reader found out about a file besides its pixels.
struct PictureInfo {
  QByteArray format;    // one of pictureFormats()
  QSize size;           // upright, as stored
  bool turned = false;  // its orientation tag turned or mirrored it to stand upright
};

// Reads a picture file of one of pictureFormats() upright (its EXIF orientation applied) at
// the size the rule gives, decoding at that size where the format allows it (libjpeg scales
// while decoding), and scaling smoothly where not. The format is told by the file's content,
// a TIFF read through ReadTiffBitmap. A file that does not decode whole (cut short, damaged)
// is refused, never returned grey or half drawn: throws PictureError, naming the file and
// the reason, when it is missing, of another format, damaged or too large.
QImage readPictureFile(const QString &path, const PictureSizeRule &sizeFor, PictureInfo *info = nullptr);
// The same at the picture's own (upright) size.
QImage readPictureFile(const QString &path);

// Whether the bytes begin as a TIFF file does ("II*\0" or "MM\0*").
bool isTiffData(const QByteArray &head);

// Exchanges bits 0-7 and 16-23 of each of width * height values in place, turning
// libtiff's red-green-blue-alpha words into QImage's 0xAARRGGBB.
void SwapRedBlue(int width, int height, std::uint32_t *pixels);

// Reads the first image of a TIFF file, upright (its orientation tag 1-8 applied as for a
// JPEG), as an opaque Format_RGB32 picture; turned tells whether the tag turned or mirrored
// it. Throws PictureError when the file cannot be opened, is too large or does not decode
// whole.
QImage ReadTiffBitmap(const QString &fileName, bool *turned = nullptr);

// A copy of source whose longer side is L pixels (smooth scaling, sizes rounded half to
// even). Callers use it only to reduce.
QImage ScaleToLongerSide(const QImage &source, int L);

// The size ScaleToLongerSide gives a w x h picture.
QSize longerSideSize(int w, int h, int L);
// The picture smoothly scaled to exactly this size; itself when it has it already.
QImage scaleSmoothly(const QImage &source, QSize size);

// The second line of the message about a picture file that found the disk full.
inline const QString kPictureDiskFull =
    QStringLiteral("A lemez megtelt: nincs elég hely a fénykép állományainak.");

// Where the bytes of the picture files the program writes meet the disk: write(2) in the
// program, returning what it returns; a test puts a full disk in its place.
using PictureFileWrite = shell::WriteCall;
void setPictureFileWrite(PictureFileWrite write);  // an empty one restores write(2)
using ScopedPictureFileWrite = shell::ScopedSeam<PictureFileWrite, setPictureFileWrite>;

// Writes the bytes as the whole new content of target: under a temporary name beside it,
// which replaces the target only once every byte is written and on the disk. On failure the
// temporary file is gone and the target is as it was. Throws PictureError ("A(z) '<target>'
// fájl nem írható !!!" and why, a full disk named as such).
void writeWholeFile(const QString &target, const QByteArray &bytes);

// Copies source to target byte for byte in 4,096-byte blocks, whole or not at all as
// writeWholeFile writes. Throws PictureError on any read or write failure.
void CopyFileBlocks(const QString &source, const QString &target);

}  // namespace photos
