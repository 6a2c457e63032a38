// Pictures made by the tests: plain patterns saved as BMP, JPEG or (through libtiff) TIFF.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <tiffio.h>

#include <gtest/gtest.h>

namespace photos_test {

// Left half red, right half blue: a channel swap or a mirror shows at once.
inline QImage RedBlueImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, x < w / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  return image;
}

// An 8-bit RGB TIFF written row by row through libtiff.
inline void WriteTiff(const QString &path, const QImage &source, uint16_t compression = COMPRESSION_NONE) {
  const QImage image = source.convertToFormat(QImage::Format_RGB888);
  TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
  ASSERT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.width()));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.height()));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
  for (int y = 0; y < image.height(); ++y) {
    QByteArray row(reinterpret_cast<const char *>(image.constScanLine(y)), image.width() * 3);
    ASSERT_EQ(TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0), 1);
  }
  TIFFClose(tif);
}

inline void WritePicture(const QString &path, const QImage &image, const char *format) {
  if (QByteArray(format) == "tif")
    WriteTiff(path, image);
  else
    ASSERT_TRUE(image.save(path, format));
}

inline QByteArray ReadAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace photos_test
