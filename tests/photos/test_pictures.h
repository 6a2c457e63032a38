// Pictures made by the tests: plain patterns saved as BMP, JPEG or (through libtiff) TIFF.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>

#include <tiffio.h>

#include <gtest/gtest.h>

namespace photos_test {

// Left half red, right half blue: a channel swap or a mirror shows at once.
inline QImage redBlueImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, x < w / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  return image;
}

// An 8-bit RGB TIFF written row by row through libtiff, its orientation tag as given.
inline void writeTiff(const QString &path, const QImage &source, uint16_t compression = COMPRESSION_NONE,
                      uint16_t orientation = ORIENTATION_TOPLEFT) {
  const QImage image = source.convertToFormat(QImage::Format_RGB888);
  TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
  ASSERT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.width()));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.height()));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, orientation);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
  for (int y = 0; y < image.height(); ++y) {
    QByteArray row(reinterpret_cast<const char *>(image.constScanLine(y)), image.width() * 3);
    ASSERT_EQ(TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0), 1);
  }
  TIFFClose(tif);
}

// The picture as a file of that orientation (1-8) stores it: what stands upright once the
// tag's turn is applied. Row r, column c of the stored picture, by the tag's meaning (where
// the stored first row and first column lie in the upright picture).
inline QImage storedForOrientation(const QImage &upright, int orientation) {
  const int w = upright.width(), h = upright.height();
  const bool across = orientation >= 5;
  QImage stored(across ? h : w, across ? w : h, QImage::Format_RGB32);
  for (int r = 0; r < stored.height(); ++r)
    for (int c = 0; c < stored.width(); ++c) {
      QPoint p;  // x, y in the upright picture
      switch (orientation) {
        case 2:
          p = {w - 1 - c, r};
          break;  // row 0 top, column 0 right
        case 3:
          p = {w - 1 - c, h - 1 - r};
          break;  // row 0 bottom, column 0 right
        case 4:
          p = {c, h - 1 - r};
          break;  // row 0 bottom, column 0 left
        case 5:
          p = {r, c};
          break;  // row 0 left, column 0 top
        case 6:
          p = {w - 1 - r, c};
          break;  // row 0 right, column 0 top
        case 7:
          p = {w - 1 - r, h - 1 - c};
          break;  // row 0 right, column 0 bottom
        case 8:
          p = {r, h - 1 - c};
          break;  // row 0 left, column 0 bottom
        default:
          p = {c, r};
          break;
      }
      stored.setPixel(c, r, upright.pixel(p));
    }
  return stored;
}

// A TIFF that stores the upright picture turned, with the orientation tag that sets it upright.
inline void writeTurnedTiff(const QString &path, const QImage &upright, int orientation) {
  writeTiff(path, storedForOrientation(upright, orientation), COMPRESSION_NONE,
            static_cast<uint16_t>(orientation));
}

// A picture whose every pixel differs from every other, so that any turn or mirror shows.
inline QImage gradientImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.setPixel(x, y, qRgb(x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1), 77));
  return image;
}

inline void writePicture(const QString &path, const QImage &image, const char *format) {
  if (QByteArray(format) == "tif")
    writeTiff(path, image);
  else
    ASSERT_TRUE(image.save(path, format));
}

inline QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// Top half red, bottom half blue.
inline QImage redOverBlueImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, y < h / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  return image;
}

// The JPEG's bytes with an EXIF block (APP1) holding only the orientation tag, put right
// after the start marker, as a camera marks a photo taken turned. 6: the stored picture is
// to be turned a quarter clockwise to stand upright.
inline QByteArray withExifOrientation(const QByteArray &jpeg, quint16 orientation) {
  QByteArray tiff("II*\0", 4);                         // little-endian TIFF header
  tiff.append("\x08\0\0\0", 4);                        // the first IFD right after it
  tiff.append("\x01\0", 2);                            // one entry:
  tiff.append("\x12\x01\x03\0\x01\0\0\0", 8);          // Orientation, SHORT, count 1,
  tiff.append(static_cast<char>(orientation & 0xff));  // its value,
  tiff.append(static_cast<char>(orientation >> 8));
  tiff.append("\0\0", 2);      // padded to four bytes
  tiff.append("\0\0\0\0", 4);  // no next IFD
  const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
  const int length = body.size() + 2;
  QByteArray app1("\xff\xe1", 2);
  app1.append(static_cast<char>(length >> 8));
  app1.append(static_cast<char>(length & 0xff));
  app1.append(body);
  return jpeg.left(2) + app1 + jpeg.mid(2);
}

// A JPEG file of the picture, saved through Qt, with the orientation tag.
inline void writeTurnedJpeg(const QString &path, const QImage &stored, quint16 orientation) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(stored.save(&buffer, "jpeg", 95));
  writeBytes(path, withExifOrientation(jpeg, orientation));
}

}  // namespace photos_test
