// Small stateless picture routines shared by the catch log and the master data: reading a
// TIFF through libtiff, reducing a picture to a given longer side, copying a file as is.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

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

// The largest TIFF we decode: the same 256 MiB of pixels that Qt's own image readers allow.
inline constexpr std::int64_t kMaxTiffBytes = 256LL * 1024 * 1024;

// The picture files the program reads, by their extension.
enum class PictureKind { Bmp, Jpg, Tif };

// The kind named by the text after the path's last point (".bmp", ".jpg", ".tif" in any
// letter case); none for any other extension (".jpeg", ".tiff", ".png") or none at all.
std::optional<PictureKind> PictureKindOf(const QString &path);
// "bmp", "jpg" or "tif".
QLatin1StringView PictureExtension(PictureKind kind);

// Reads a picture file with the decoder its kind names (not by its content), a TIFF through
// ReadTiffBitmap. Throws PictureError when it is missing, cannot be decoded or is too large.
QImage ReadPictureFile(const QString &path, PictureKind kind);

// Exchanges bits 0-7 and 16-23 of each of width * height values in place, turning
// libtiff's red-green-blue-alpha words into QImage's 0xAARRGGBB.
void SwapRedBlue(int width, int height, std::uint32_t *pixels);

// Reads the first image of a TIFF file, upright, as an opaque Format_RGB32 picture.
// Throws PictureError when the file cannot be opened, is too large or cannot be decoded.
QImage ReadTiffBitmap(const QString &fileName);

// A copy of source whose longer side is L pixels (nearest-pixel sampling, sizes rounded
// half to even). Callers use it only to reduce.
QImage ScaleToLongerSide(const QImage &source, int L);

// The size ScaleToLongerSide gives a w x h picture.
QSize LongerSideSize(int w, int h, int L);

// Copies source to target byte for byte in 4,096-byte blocks, creating or truncating the
// target. Throws PictureError on any read or write failure.
void CopyFileBlocks(const QString &source, const QString &target);

}  // namespace photos
