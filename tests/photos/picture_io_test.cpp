#include "photos/picture_io.h"

#include "full_picture_disk.h"
#include "qstring_print.h"
#include "test_pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace photos;
using namespace photos_test;

namespace {

// Collects what is written to the process's standard error while it lives.
class StderrCapture {
 public:
  explicit StderrCapture(const QString &file) : file_(file) {
    std::fflush(stderr);
    saved_ = dup(2);
    const int fd = open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  ~StderrCapture() { restore(); }
  QByteArray text() {
    restore();
    return readAll(file_);
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  QString file_;
  int saved_ = -1;
};

class PictureIoTest : public ::testing::Test {
 protected:
  QString path(const QString &name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

TEST(SwapRedBlue, ExchangesFirstAndThirdByteOnly) {
  std::vector<std::uint32_t> px{0x00000000u, 0xff0000ffu, 0x80ff0000u, 0x12345678u, 0xffffffffu, 0x0000ff00u};
  SwapRedBlue(3, 2, px.data());
  EXPECT_EQ(px, (std::vector<std::uint32_t>{0x00000000u, 0xffff0000u, 0x800000ffu, 0x12785634u, 0xffffffffu,
                                            0x0000ff00u}));
  // Nothing is touched when a side is zero.
  SwapRedBlue(0, 2, px.data());
  SwapRedBlue(3, 0, px.data());
  EXPECT_EQ(px[1], 0xffff0000u);
}

TEST_F(PictureIoTest, SmallTiffReadsUprightWithRedAndBlueInPlace) {
  QImage source(3, 2, QImage::Format_RGB32);
  source.fill(qRgb(0, 128, 0));
  source.setPixel(0, 0, qRgb(255, 0, 0));
  source.setPixel(2, 1, qRgb(0, 0, 255));
  source.setPixel(1, 0, qRgb(10, 20, 30));
  for (uint16_t compression : {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE}) {
    SCOPED_TRACE(compression);
    writeTiff(path("small.tif"), source, compression);
    const QImage image = ReadTiffBitmap(path("small.tif"));
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(2, 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(1, 0), qRgb(10, 20, 30));
    EXPECT_EQ(image.pixel(0, 1), qRgb(0, 128, 0));
  }
}

TEST_F(PictureIoTest, TiffMatchesWhatQtsOwnReaderSees) {
  QImage source(37, 23, QImage::Format_RGB32);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) source.setPixel(x, y, qRgb(x * 7, y * 11, (x + y) * 3));
  writeTiff(path("grad.tif"), source);
  EXPECT_EQ(ReadTiffBitmap(path("grad.tif")), source);
}

// A TIFF stored turned or mirrored, as a camera or a scanner writes it, stands upright by its
// orientation tag, as Qt's own TIFF reader shows it, and is known to have been turned.
TEST_F(PictureIoTest, ATurnedTiffStandsUprightByItsOrientationTag) {
  const QImage upright = gradientImage(7, 4);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const QString file = path(QStringLiteral("turned%1.tif").arg(orientation));
    writeTurnedTiff(file, upright, orientation);
    QImageReader qts(file);
    qts.setAutoTransform(true);
    // The test's own picture is what Qt reads too.
    ASSERT_EQ(qts.read().convertToFormat(QImage::Format_RGB32), upright);
    bool turned = true;
    EXPECT_EQ(ReadTiffBitmap(file, &turned), upright);
    EXPECT_EQ(turned, orientation != 1);
    PictureInfo info;
    EXPECT_EQ(readPictureFile(
                  file, [](const QByteArray &, QSize size) { return size; }, &info),
              upright);
    EXPECT_EQ(info.size, QSize(7, 4));
    EXPECT_EQ(info.turned, orientation != 1);
  }
}

// Unreadable files: a Hungarian message naming the file and the reason, and not a word
// from libtiff on the terminal.
TEST_F(PictureIoTest, UnreadableTiffsGiveAMessageAndStaySilent) {
  ASSERT_TRUE(redBlueImage(40, 30).save(path("photo.jpg"), "JPEG"));
  writeBytes(path("jpeg.tif"), readAll(path("photo.jpg")));
  writeBytes(path("garbage.tif"), QByteArray(300, 'x'));
  writeTiff(path("good.tif"), redBlueImage(64, 64));
  const QByteArray good = readAll(path("good.tif"));
  writeBytes(path("truncated.tif"), good.left(200));  // the directory is at the end
  QByteArray badOffset = good;
  badOffset.replace(4, 4, QByteArray("\xff\xff\xff\x7f", 4));  // first directory far beyond the end
  writeBytes(path("badoffset.tif"), badOffset);

  const struct {
    const char *name;
    const QString &reason;
  } cases[] = {
      {"missing.tif", kPictureFileMissing}, {"jpeg.tif", kPictureDamaged},
      {"garbage.tif", kPictureDamaged},     {"truncated.tif", kPictureDamaged},
      {"badoffset.tif", kPictureDamaged},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    StderrCapture capture(path("stderr.txt"));
    try {
      ReadTiffBitmap(path(c.name));
      ADD_FAILURE() << "no error";
    } catch (const PictureError &e) {
      EXPECT_EQ(e.message(),
                QStringLiteral("A(z) '%1' kép nem olvasható be !!!\n%2").arg(path(c.name), c.reason));
    }
    EXPECT_EQ(capture.text(), QByteArray());
  }
}

// A header claiming 60,000 x 60,000 pixels is refused before anything is allocated.
TEST_F(PictureIoTest, AbsurdlyLargeTiffIsRefused) {
  TIFF *tif = TIFFOpen(QFile::encodeName(path("huge.tif")).constData(), "w");
  ASSERT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 60000u);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 60000u);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 60000u);
  std::vector<unsigned char> row(60000 / 8, 0);
  for (uint32_t y = 0; y < 60000; ++y) ASSERT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1);
  TIFFClose(tif);

  StderrCapture capture(path("stderr.txt"));
  try {
    ReadTiffBitmap(path("huge.tif"));
    ADD_FAILURE() << "no error";
  } catch (const PictureError &e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("túl nagy"))) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(QStringLiteral("60000 × 60000"))) << e.message().toStdString();
  }
  EXPECT_EQ(capture.text(), QByteArray());
}

TEST(ScaleToLongerSide, SizesRoundHalfToEven) {
  const struct {
    QSize from;
    int L;
    QSize to;
  } cases[] = {
      {{800, 600}, 161, {161, 121}}, {{600, 800}, 161, {121, 161}},   {{322, 161}, 161, {161, 80}},
      {{161, 322}, 161, {80, 161}},  {{1000, 1000}, 161, {161, 161}}, {{1200, 900}, 600, {600, 450}},
      {{162, 100}, 161, {161, 99}},  {{966, 3}, 161, {161, 1}},       {{4000, 3000}, 600, {600, 450}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.width() << "x" << c.from.height() << " -> " << c.L);
    EXPECT_EQ(longerSideSize(c.from.width(), c.from.height(), c.L), c.to);
    QImage source(c.from, QImage::Format_RGB32);
    source.fill(Qt::white);
    EXPECT_EQ(ScaleToLongerSide(source, c.L).size(), c.to);
  }
}

// Smooth scaling: a fine pattern of red and blue reduces to the colours between them, not to
// blocks of either.
TEST(ScaleToLongerSide, ScalesSmoothly) {
  QImage source(300, 200, QImage::Format_RGB32);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) source.setPixel(x, y, (x + y) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  const QImage scaled = ScaleToLongerSide(source, 161);
  ASSERT_EQ(scaled.size(), QSize(161, 107));
  for (const QPoint p : {QPoint(0, 0), QPoint(80, 53), QPoint(160, 106), QPoint(33, 71)}) {
    const QColor c = scaled.pixelColor(p);
    EXPECT_GT(c.red(), 60) << p.x() << "," << p.y();
    EXPECT_GT(c.blue(), 60) << p.x() << "," << p.y();
  }
}

// Reads a file through the size rule, keeping what the rule was told.
struct RuleCall {
  QByteArray format;
  QSize size;
};

QImage readReduced(const QString &path, RuleCall &call, int L = 161) {
  return readPictureFile(path, [&call, L](const QByteArray &format, QSize size) {
    call = {format, size};
    return longerSideSize(size.width(), size.height(), L);
  });
}

bool isRed(QRgb p) {
  return qRed(p) > 200 && qBlue(p) < 60;
}
bool isBlue(QRgb p) {
  return qBlue(p) > 200 && qRed(p) < 60;
}

TEST_F(PictureIoTest, APhotoTakenTurnedStandsUprightAtTheSizeAsked) {
  // Stored 400 x 200, left red, right blue; the tag says how it stands.
  const struct {
    quint16 orientation;
    QSize upright, reduced;
    bool redOnTop, redOnLeft;
  } cases[] = {
      {1, {400, 200}, {161, 80}, false, true},   // as stored
      {6, {200, 400}, {80, 161}, true, false},   // turned a quarter clockwise: the left edge on top
      {8, {200, 400}, {80, 161}, false, false},  // a quarter anticlockwise: the left edge below
      {3, {400, 200}, {161, 80}, false, false},  // half a turn
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.orientation);
    const QString file = path(QStringLiteral("turned%1.jpg").arg(c.orientation));
    writeTurnedJpeg(file, redBlueImage(400, 200), c.orientation);
    RuleCall call;
    const QImage image = readReduced(file, call);
    EXPECT_EQ(call.format, "jpeg");
    EXPECT_EQ(call.size, c.upright);
    ASSERT_EQ(image.size(), c.reduced);
    const int w = image.width(), h = image.height();
    if (c.upright.height() > c.upright.width()) {
      EXPECT_EQ(isRed(image.pixel(w / 2, 5)), c.redOnTop);
      EXPECT_EQ(isBlue(image.pixel(w / 2, h - 6)), c.redOnTop);
      EXPECT_EQ(isBlue(image.pixel(w / 2, 5)), !c.redOnTop);
    } else {
      EXPECT_EQ(isRed(image.pixel(5, h / 2)), c.redOnLeft);
      EXPECT_EQ(isBlue(image.pixel(w - 6, h / 2)), c.redOnLeft);
      EXPECT_EQ(isBlue(image.pixel(5, h / 2)), !c.redOnLeft);
    }
    // At its own size too.
    EXPECT_EQ(readPictureFile(file).size(), c.upright);
  }
}

TEST_F(PictureIoTest, TheContentNotTheNameTellsTheFormat) {
  const QImage source = redBlueImage(300, 150);
  ASSERT_TRUE(source.save(path("png.jpg"), "png"));
  ASSERT_TRUE(source.save(path("bmp"), "bmp"));
  ASSERT_TRUE(source.save(path("jpeg.png"), "jpeg"));
  writeTiff(path("tiff.bmp"), source);
  const struct {
    const char *name, *format;
  } cases[] = {{"png.jpg", "png"}, {"bmp", "bmp"}, {"jpeg.png", "jpeg"}, {"tiff.bmp", "tiff"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    RuleCall call;
    const QImage image = readReduced(path(QString::fromLatin1(c.name)), call);
    EXPECT_EQ(call.format, c.format);
    EXPECT_EQ(call.size, QSize(300, 150));
    ASSERT_EQ(image.size(), QSize(161, 80));
    EXPECT_TRUE(isRed(image.pixel(10, 40)));
    EXPECT_TRUE(isBlue(image.pixel(150, 40)));
  }
}

TEST_F(PictureIoTest, AFileThatCannotBeReadIsNamedWithTheReason) {
  writeBytes(path("szoveg.jpg"), "not a picture at all");
  ASSERT_TRUE(redBlueImage(64, 64).save(path("ures.png"), "png"));
  writeBytes(path("csonka.png"), readAll(path("ures.png")).left(40));
  // Qt reads XPM (and GIF, icons, ...) too, but no window of the program takes them.
  ASSERT_TRUE(redBlueImage(8, 8).convertToFormat(QImage::Format_Indexed8).save(path("kep.xpm"), "xpm"));
  // A PNG claiming 60,000 x 60,000 pixels (its header, an empty data chunk and its end),
  // refused before anything is decoded.
  const auto be32 = [](quint32 v) {
    QByteArray out;
    for (int shift : {24, 16, 8, 0}) out += static_cast<char>((v >> shift) & 0xff);
    return out;
  };
  const auto chunk = [&be32](const QByteArray &type, const QByteArray &data) {
    const QByteArray body = type + data;
    quint32 crc = 0xffffffffu;
    for (const char byte : body) {
      crc ^= static_cast<quint8>(byte);
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return be32(static_cast<quint32>(data.size())) + body + be32(~crc);
  };
  const QByteArray huge = QByteArray("\x89PNG\r\n\x1a\n", 8) +
                          chunk("IHDR", QByteArray("\0\0\xea\x60\0\0\xea\x60\x08\x02\0\0\0", 13)) +
                          chunk("IDAT", {}) + chunk("IEND", {});
  writeBytes(path("oriasi.png"), huge);
  const struct {
    const char *name, *reason;
  } cases[] = {
      {"oriasi.png", "A kép túl nagy (60000 × 60000 képpont)."},
      {"szoveg.jpg", "A fájl nem ismert formátumú kép."},
      {"kep.xpm", "A fájl nem ismert formátumú kép."},
      {"nincs.jpg", "A fájl nem található."},
      {"csonka.png", "A fájl sérült vagy csonka, a kép nem olvasható be hiánytalanul."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    try {
      readPictureFile(path(QString::fromLatin1(c.name)));
      ADD_FAILURE() << "no error";
    } catch (const PictureError &e) {
      EXPECT_EQ(e.message(), QStringLiteral("A(z) '%1' kép nem olvasható be !!!\n%2")
                                 .arg(path(QString::fromLatin1(c.name)), QString::fromUtf8(c.reason)));
    }
  }
}

// A picture whose every part tells where it lies, so that a part decoded wrong shows, and
// a JPEG of it carries coded data enough to cut and spoil.
QImage detailedImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x ^ y) * 3) & 255));
  return image;
}

// A grey TIFF whose directory comes first and its pixels after it, as cameras and scanners
// write them: cut short, the directory is whole and the pixels are not.
QByteArray directoryFirstTiff(int w, int h) {
  const int entries = 8, dataStart = 8 + 2 + entries * 12 + 4;
  QByteArray out("II*\0\x08\0\0\0", 8);
  const auto u16 = [&out](int v) { out.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
  const auto u32 = [&](int v) {
    u16(v & 0xffff);
    u16((v >> 16) & 0xffff);
  };
  const auto entry = [&](int tag, int type, int value) {
    u16(tag);
    u16(type);
    u32(1);
    if (type == 3) {
      u16(value);
      u16(0);
    } else {
      u32(value);
    }
  };
  u16(entries);
  entry(256, 4, w);          // ImageWidth
  entry(257, 4, h);          // ImageLength
  entry(258, 3, 8);          // BitsPerSample
  entry(259, 3, 1);          // Compression: none
  entry(262, 3, 1);          // Photometric: black is zero
  entry(273, 4, dataStart);  // StripOffsets
  entry(278, 4, h);          // RowsPerStrip: one strip
  entry(279, 4, w * h);      // StripByteCounts
  u32(0);                    // no next directory
  for (int i = 0; i < w * h; ++i) out.append(char(i % 251));
  return out;
}

// A 4 x 2 bitmap in run-length codes (RLE8): a red row under a blue one.
QByteArray rle8Bmp() {
  const QByteArray codes("\x04\x00\x00\x00\x04\x01\x00\x00\x00\x01", 10);
  QByteArray out("BM", 2);
  const auto u16 = [&out](int v) { out.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
  const auto u32 = [&](int v) {
    u16(v & 0xffff);
    u16((v >> 16) & 0xffff);
  };
  const int offset = 14 + 40 + 2 * 4;
  u32(offset + codes.size());
  u32(0);
  u32(offset);
  u32(40);  // BITMAPINFOHEADER
  u32(4);
  u32(2);
  u16(1);
  u16(8);
  u32(1);  // BI_RLE8
  u32(codes.size());
  u32(2835);
  u32(2835);
  u32(2);
  u32(0);
  out.append("\0\0\xff\0", 4);  // index 0: red (blue, green, red, 0)
  out.append("\xff\0\0\0", 4);  // index 1: blue
  return out + codes;
}

// Bytes from the middle on overwritten, as a faulty card or transfer leaves a file.
QByteArray spoiled(QByteArray bytes, int count = 64) {
  for (int i = 0; i < count; ++i) bytes[bytes.size() / 2 + i] = char(0x5a ^ (i * 13));
  return bytes;
}

// Every format the program reads: a file cut short, or spoiled in the middle, is refused
// with the reason, never returned grey or half drawn; the whole file reads.
TEST_F(PictureIoTest, APictureThatDoesNotDecodeWholeIsRefused) {
  const QImage picture = detailedImage(400, 300);
  const auto encoded = [&picture](const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format, 90));
    return bytes;
  };
  writeTiff(path("lzw.tif"), picture, COMPRESSION_LZW);
  const QByteArray jpeg = encoded("jpeg"), png = encoded("png"), bmp = encoded("bmp"), webp = encoded("webp"),
                   lzw = readAll(path("lzw.tif")), tiff = directoryFirstTiff(300, 200), rle = rle8Bmp();
  QByteArray lzwSpoiled = lzw;
  for (int i = 8; i < 60; ++i) lzwSpoiled[i] = char(0xff);  // the first strip
  QByteArray bmpPastTheEnd = bmp;
  bmpPastTheEnd[10] = char(0x80);  // the pixels said to begin further on than they do

  const struct {
    const char *name;
    QByteArray whole, damaged;
  } cases[] = {
      {"felig.jpg", jpeg, jpeg.left(jpeg.size() / 2)},
      {"rontott.jpg", jpeg, spoiled(jpeg)},
      {"felig.png", png, png.left(png.size() / 2)},
      {"rontott.png", png, spoiled(png)},
      {"felig.bmp", bmp, bmp.left(bmp.size() / 2)},
      {"eltolt.bmp", bmp, bmpPastTheEnd},
      {"felig_rle.bmp", rle, rle.left(rle.size() - 6)},
      {"felig.tif", tiff, tiff.left(tiff.size() / 2)},
      {"rontott.tif", lzw, lzwSpoiled},
      {"felig.webp", webp, webp.left(webp.size() / 2)},
      {"rontott.webp", webp, spoiled(webp)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = path(QString::fromLatin1(c.name));
    writeBytes(file, c.whole);
    EXPECT_FALSE(readPictureFile(file).isNull());
    writeBytes(file, c.damaged);
    try {
      const QImage image = readPictureFile(file);
      ADD_FAILURE() << "read as " << image.width() << "x" << image.height();
    } catch (const PictureError &e) {
      EXPECT_EQ(e.message(),
                QStringLiteral("A(z) '%1' kép nem olvasható be !!!\n%2").arg(file, kPictureDamaged));
    }
  }
}

// A camera photo cut short: half of a 1600 x 1200 JPEG, decoded at the size it is kept at.
TEST_F(PictureIoTest, AJpegCutShortIsRefusedAtAnySize) {
  ASSERT_TRUE(detailedImage(1600, 1200).save(path("egesz.jpg"), "jpeg", 85));
  const QByteArray whole = readAll(path("egesz.jpg"));
  writeBytes(path("felig.jpg"), whole.left(whole.size() / 2));
  RuleCall call;
  EXPECT_EQ(readReduced(path("egesz.jpg"), call).size(), QSize(161, 121));
  for (const int L : {161, 600, 1600}) {
    SCOPED_TRACE(L);
    EXPECT_THROW(readReduced(path("felig.jpg"), call, L), PictureError);
  }
}

// The formats the reader takes, the dialogs' filter that offers them, and their names: each
// format reads by its content, and its files match the filter in either letter case.
TEST_F(PictureIoTest, TheFilterOffersEveryFormatTheReaderTakes) {
  const QString filter = pictureFileFilter();
  const QStringList parts = filter.split(QLatin1Char('|'));
  ASSERT_EQ(parts.size() % 2, 0);
  EXPECT_EQ(parts[0], QStringLiteral("JPEG állományok"));
  EXPECT_EQ(parts[parts.size() - 2], QStringLiteral("Minden állomány"));
  EXPECT_EQ(parts[parts.size() - 4], QStringLiteral("Minden fotó állomány"));
  // Matched as a dialog that tells letter cases apart would.
  const auto offers = [&parts](int entry, const QString &name) {
    for (const QString &p : parts[entry * 2 + 1].split(QLatin1Char(';'))) {
      const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p.trimmed()));
      if (re.match(name).hasMatch()) return true;
    }
    return false;
  };
  const std::vector<PictureFormat> &formats = pictureFormats();
  ASSERT_EQ(parts.size(), 2 * (static_cast<int>(formats.size()) + 2));
  const QStringList expected = {"jpeg", "tiff", "bmp", "png", "webp"};
  for (int i = 0; i < static_cast<int>(formats.size()); ++i) {
    const PictureFormat &f = formats[i];
    SCOPED_TRACE(f.name.toStdString());
    EXPECT_EQ(QString::fromLatin1(f.name), expected.value(i));
    EXPECT_EQ(parts[i * 2], f.caption);
    const QString file = path(QStringLiteral("minta.") + f.extensions.first());
    if (f.name == "tiff")
      writeTiff(file, redBlueImage(30, 20));
    else
      ASSERT_TRUE(redBlueImage(30, 20).save(file, f.name.constData()));
    PictureInfo info;
    EXPECT_EQ(readPictureFile(
                  file, [](const QByteArray &, QSize s) { return s; }, &info)
                  .size(),
              QSize(30, 20));
    EXPECT_EQ(info.format, f.name);
    for (const QString &e : f.extensions)
      for (const QString &name : {QStringLiteral("kep.") + e, QStringLiteral("KEP.") + e.toUpper()}) {
        EXPECT_TRUE(offers(i, name)) << name.toStdString();
        EXPECT_TRUE(offers(static_cast<int>(formats.size()), name)) << name.toStdString();
      }
  }
  EXPECT_FALSE(offers(static_cast<int>(formats.size()), QStringLiteral("kep.gif")));
}

TEST(IsTiffData, KnowsBothByteOrdersAndNothingElse) {
  EXPECT_TRUE(isTiffData(QByteArray("II*\0rest", 8)));
  EXPECT_TRUE(isTiffData(QByteArray("MM\0*", 4)));
  EXPECT_FALSE(isTiffData(QByteArray("II*", 3)));
  EXPECT_FALSE(isTiffData(QByteArray("\xff\xd8\xff\xe0", 4)));
  EXPECT_FALSE(isTiffData(QByteArray()));
}

TEST_F(PictureIoTest, CopyFileBlocksCopiesExactlyAndTruncates) {
  QByteArray big(10000, '\0');
  for (int i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + 7);
  const QByteArray cases[] = {QByteArray(), big, QByteArray(4096, 'a'), QByteArray("x")};
  for (const QByteArray &content : cases) {
    SCOPED_TRACE(content.size());
    writeBytes(path("src.bin"), content);
    writeBytes(path("dst.bin"), QByteArray(20000, 'z'));  // a longer old target
    CopyFileBlocks(path("src.bin"), path("dst.bin"));
    EXPECT_EQ(readAll(path("dst.bin")), content);
  }
}

TEST_F(PictureIoTest, CopyFileBlocksReportsFailures) {
  writeBytes(path("src.bin"), "abc");
  EXPECT_THROW(CopyFileBlocks(path("missing.bin"), path("dst.bin")), PictureError);
  try {
    CopyFileBlocks(path("src.bin"), path("no/such/folder/dst.bin"));
    ADD_FAILURE() << "no error";
  } catch (const PictureError &e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("nem írható"))) << e.message().toStdString();
  }
}

// A disk found full while a copy or an encoded picture is written: the error names the file
// and the full disk, the old file stays as it was, and nothing else is left in the folder.
TEST_F(PictureIoTest, AFullDiskLeavesTheTargetAsItWas) {
  QByteArray content(20000, '\0');
  for (int i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 13 + 1);
  writeBytes(path("src.bin"), content);
  const QString full = path("full");
  ASSERT_TRUE(QDir().mkpath(full));
  const struct {
    const char *name;
    std::function<void(const QString &target)> write;
  } writers[] = {
      {"copy", [&](const QString &target) { CopyFileBlocks(path("src.bin"), target); }},
      {"whole", [&](const QString &target) { writeWholeFile(target, content); }},
  };
  for (const auto &w : writers)
    for (const qint64 room : {0, 8192, 19999}) {
      SCOPED_TRACE(std::string(w.name) + " " + std::to_string(room));
      const QString target = full + QStringLiteral("/old.bin");
      writeBytes(target, "old content");
      photos_test::FullPictureDisk disk(full, room);
      try {
        w.write(target);
        ADD_FAILURE() << "no error";
      } catch (const PictureError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("A(z) '%1' fájl nem írható !!!\n%2").arg(target, kPictureDiskFull));
      }
      EXPECT_EQ(readAll(target), "old content");
      EXPECT_EQ(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.bin")});
    }
  // With room enough it is written whole.
  photos_test::FullPictureDisk disk(full, 20000);
  CopyFileBlocks(path("src.bin"), full + QStringLiteral("/old.bin"));
  EXPECT_EQ(readAll(full + QStringLiteral("/old.bin")), content);
}

}  // namespace
