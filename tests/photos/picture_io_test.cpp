#include "photos/picture_io.h"

#include "qstring_print.h"
#include "test_pictures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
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
    return ReadAll(file_);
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
    WriteTiff(path("small.tif"), source, compression);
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
  WriteTiff(path("grad.tif"), source);
  EXPECT_EQ(ReadTiffBitmap(path("grad.tif")), source);
}

// Unreadable files: a Hungarian message naming the file, and not a word from libtiff on
// the terminal.
TEST_F(PictureIoTest, UnreadableTiffsGiveAMessageAndStaySilent) {
  ASSERT_TRUE(RedBlueImage(40, 30).save(path("photo.jpg"), "JPEG"));
  WriteBytes(path("jpeg.tif"), ReadAll(path("photo.jpg")));
  WriteBytes(path("garbage.tif"), QByteArray(300, 'x'));
  WriteTiff(path("good.tif"), RedBlueImage(64, 64));
  const QByteArray good = ReadAll(path("good.tif"));
  WriteBytes(path("truncated.tif"), good.left(200));  // the directory is at the end
  QByteArray badOffset = good;
  badOffset.replace(4, 4, QByteArray("\xff\xff\xff\x7f", 4));  // first directory far beyond the end
  WriteBytes(path("badoffset.tif"), badOffset);

  const struct {
    const char *name;
    const char *expected;
  } cases[] = {
      {"missing.tif", "nem nyitható meg"},   {"jpeg.tif", "nem nyitható meg"},
      {"garbage.tif", "nem nyitható meg"},   {"truncated.tif", "nem nyitható meg"},
      {"badoffset.tif", "nem nyitható meg"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    StderrCapture capture(path("stderr.txt"));
    try {
      ReadTiffBitmap(path(c.name));
      ADD_FAILURE() << "no error";
    } catch (const PictureError &e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected))) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(QStringLiteral("'%1'").arg(path(c.name))))
          << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(QStringLiteral(" !!!"))) << e.message().toStdString();
    }
    EXPECT_EQ(capture.text(), QByteArray());
  }
}

// Damaged pixel data in a sound file: libtiff goes on past the bad strip, the picture comes
// back at its size, and nothing reaches the terminal.
TEST_F(PictureIoTest, DamagedPixelDataStillGivesThePicture) {
  WriteTiff(path("lzw.tif"), RedBlueImage(64, 64), COMPRESSION_LZW);
  QByteArray bytes = ReadAll(path("lzw.tif"));
  for (int i = 8; i < 60; ++i) bytes[i] = static_cast<char>(0xff);  // the first strip
  WriteBytes(path("lzw.tif"), bytes);
  StderrCapture capture(path("stderr.txt"));
  const QImage image = ReadTiffBitmap(path("lzw.tif"));
  EXPECT_EQ(capture.text(), QByteArray());
  ASSERT_EQ(image.size(), QSize(64, 64));
  EXPECT_NE(image.pixel(0, 0), qRgb(255, 0, 0)) << std::hex << image.pixel(0, 0);  // the damaged strip
  EXPECT_EQ(image.pixel(0, 63), qRgb(255, 0, 0));                                  // the last strip is intact
  EXPECT_EQ(image.pixel(63, 63), qRgb(0, 0, 255));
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
    EXPECT_EQ(LongerSideSize(c.from.width(), c.from.height(), c.L), c.to);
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
  return ReadPictureFile(path, [&call, L](const QByteArray &format, QSize size) {
    call = {format, size};
    return LongerSideSize(size.width(), size.height(), L);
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
    WriteTurnedJpeg(file, RedBlueImage(400, 200), c.orientation);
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
    EXPECT_EQ(ReadPictureFile(file).size(), c.upright);
  }
}

TEST_F(PictureIoTest, TheContentNotTheNameTellsTheFormat) {
  const QImage source = RedBlueImage(300, 150);
  ASSERT_TRUE(source.save(path("png.jpg"), "png"));
  ASSERT_TRUE(source.save(path("bmp"), "bmp"));
  ASSERT_TRUE(source.save(path("jpeg.png"), "jpeg"));
  WriteTiff(path("tiff.bmp"), source);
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
  // A kind given decides the decoder: a PNG named .jpg is no JPEG then.
  EXPECT_THROW(ReadPictureFile(path("png.jpg"), PictureKind::Jpg), PictureError);
  EXPECT_EQ(ReadPictureFile(path("jpeg.png"), PictureKind::Jpg).size(), QSize(300, 150));
}

TEST_F(PictureIoTest, AFileThatCannotBeReadIsNamedWithTheReason) {
  WriteBytes(path("szoveg.jpg"), "not a picture at all");
  ASSERT_TRUE(RedBlueImage(64, 64).save(path("ures.png"), "png"));
  WriteBytes(path("csonka.png"), ReadAll(path("ures.png")).left(40));
  const struct {
    const char *name, *reason;
  } cases[] = {
      {"szoveg.jpg", "A fájl nem ismert formátumú kép."},
      {"nincs.jpg", "A fájl nem található."},
      {"csonka.png", "A képadatok hibásak, csonkák, vagy a kép túl nagy."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ReadPictureFile(path(QString::fromLatin1(c.name)));
      ADD_FAILURE() << "no error";
    } catch (const PictureError &e) {
      EXPECT_EQ(e.message(), QStringLiteral("A(z) '%1' kép nem olvasható be !!!\n%2")
                                 .arg(path(QString::fromLatin1(c.name)), QString::fromUtf8(c.reason)));
    }
  }
}

TEST(IsTiffData, KnowsBothByteOrdersAndNothingElse) {
  EXPECT_TRUE(IsTiffData(QByteArray("II*\0rest", 8)));
  EXPECT_TRUE(IsTiffData(QByteArray("MM\0*", 4)));
  EXPECT_FALSE(IsTiffData(QByteArray("II*", 3)));
  EXPECT_FALSE(IsTiffData(QByteArray("\xff\xd8\xff\xe0", 4)));
  EXPECT_FALSE(IsTiffData(QByteArray()));
}

TEST_F(PictureIoTest, CopyFileBlocksCopiesExactlyAndTruncates) {
  QByteArray big(10000, '\0');
  for (int i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + 7);
  const QByteArray cases[] = {QByteArray(), big, QByteArray(4096, 'a'), QByteArray("x")};
  for (const QByteArray &content : cases) {
    SCOPED_TRACE(content.size());
    WriteBytes(path("src.bin"), content);
    WriteBytes(path("dst.bin"), QByteArray(20000, 'z'));  // a longer old target
    CopyFileBlocks(path("src.bin"), path("dst.bin"));
    EXPECT_EQ(ReadAll(path("dst.bin")), content);
  }
}

TEST_F(PictureIoTest, CopyFileBlocksReportsFailures) {
  WriteBytes(path("src.bin"), "abc");
  EXPECT_THROW(CopyFileBlocks(path("missing.bin"), path("dst.bin")), PictureError);
  try {
    CopyFileBlocks(path("src.bin"), path("no/such/folder/dst.bin"));
    ADD_FAILURE() << "no error";
  } catch (const PictureError &e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("nem írható"))) << e.message().toStdString();
  }
  // A full device: the short write is an error, not a quiet partial copy.
  if (QFile::exists(QStringLiteral("/dev/full"))) {
    EXPECT_THROW(CopyFileBlocks(path("src.bin"), "/dev/full"), PictureError);
  }
}

}  // namespace
