#include "platform/scanner/sane_frames.h"

#include <gtest/gtest.h>

#include <cstring>

using scanner::assembleFrames;
using scanner::SaneFrame;

namespace {

SaneFrame frame(SaneFrame::Format format, int ppl, int bpl, int lines, int depth, QByteArray data) {
  SaneFrame f;
  f.format = format;
  f.pixelsPerLine = ppl;
  f.bytesPerLine = bpl;
  f.lines = lines;
  f.depth = depth;
  f.data = std::move(data);
  return f;
}

QByteArray words(std::initializer_list<quint16> values) {
  QByteArray out;
  for (quint16 v : values) out.append(reinterpret_cast<const char *>(&v), 2);  // machine order, as SANE sends
  return out;
}

TEST(AssembleFrames, OneBitGreySetBitIsBlackMostSignificantFirst) {
  // 10 pixels in 2 bytes a line (padding bits ignored), 2 lines.
  const QImage image =
      assembleFrames({frame(SaneFrame::Gray, 10, 2, 2, 1, QByteArray("\x80\x40\x01\xff", 4))});
  ASSERT_EQ(image.size(), QSize(10, 2));
  EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
  EXPECT_EQ(qGray(image.pixel(0, 0)), 0);
  EXPECT_EQ(qGray(image.pixel(1, 0)), 255);
  EXPECT_EQ(qGray(image.pixel(9, 0)), 0);
  EXPECT_EQ(qGray(image.pixel(7, 1)), 0);
  EXPECT_EQ(qGray(image.pixel(6, 1)), 255);
}

// One-bit colour: per eight pixels a red, a green and a blue byte; a set bit is full intensity.
TEST(AssembleFrames, OneBitColourInGroupsOfEight) {
  // 9 pixels: two groups. Pixel 0 red, pixel 1 green and blue, pixel 8 white.
  const QImage image =
      assembleFrames({frame(SaneFrame::Rgb, 9, 6, 1, 1, QByteArray("\x80\x40\x40\x80\x80\x80", 6))});
  ASSERT_EQ(image.size(), QSize(9, 1));
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 255));
  EXPECT_EQ(image.pixel(2, 0), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(8, 0), qRgb(255, 255, 255));
  EXPECT_TRUE(assembleFrames({frame(SaneFrame::Rgb, 9, 5, 1, 1, QByteArray(5, '\0'))}).isNull());
}

TEST(AssembleFrames, SixteenBitSamplesInMachineOrder) {
  const QImage grey = assembleFrames({frame(SaneFrame::Gray, 2, 4, 1, 16, words({0x1234, 0xffff}))});
  ASSERT_EQ(grey.format(), QImage::Format_Grayscale16);
  EXPECT_EQ(reinterpret_cast<const quint16 *>(grey.constScanLine(0))[0], 0x1234);
  const QImage colour = assembleFrames({frame(SaneFrame::Rgb, 1, 6, 1, 16, words({0xffff, 0x8000, 0x0000}))});
  ASSERT_EQ(colour.format(), QImage::Format_RGBX64);
  const QRgba64 p = colour.pixelColor(0, 0).rgba64();
  EXPECT_EQ(p.red(), 0xffff);
  EXPECT_EQ(p.green(), 0x8000);
  EXPECT_EQ(p.blue(), 0);
  EXPECT_EQ(p.alpha(), 0xffff);
}

// Three passes may come in any order; each frame is one colour.
TEST(AssembleFrames, ThreePassFramesInAnyOrder) {
  const QImage image = assembleFrames({frame(SaneFrame::Blue, 2, 2, 1, 8, QByteArray("\x03\x06", 2)),
                                       frame(SaneFrame::Red, 2, 2, 1, 8, QByteArray("\x01\x04", 2)),
                                       frame(SaneFrame::Green, 2, 2, 1, 8, QByteArray("\x02\x05", 2))});
  ASSERT_EQ(image.size(), QSize(2, 1));
  EXPECT_EQ(image.pixel(0, 0), qRgb(1, 2, 3));
  EXPECT_EQ(image.pixel(1, 0), qRgb(4, 5, 6));
}

// A short last line and an unknown line count (hand scanners) keep the whole lines only.
TEST(AssembleFrames, WholeLinesOnly) {
  EXPECT_EQ(assembleFrames({frame(SaneFrame::Gray, 3, 4, -1, 8, QByteArray(10, '\x10'))}).size(),
            QSize(3, 2));
  EXPECT_EQ(assembleFrames({frame(SaneFrame::Gray, 3, 4, 5, 8, QByteArray(10, '\x10'))}).size(), QSize(3, 2));
  EXPECT_EQ(assembleFrames({frame(SaneFrame::Gray, 3, 4, 1, 8, QByteArray(10, '\x10'))}).size(), QSize(3, 1));
}

TEST(AssembleFrames, FramesThatDoNotFitGiveNoPicture) {
  const QByteArray data(12, '\x01');
  const std::vector<SaneFrame> cases[] = {
      {},
      {frame(SaneFrame::Gray, 3, 3, 1, 4, data)},                  // depth 4
      {frame(SaneFrame::Rgb, 3, 4, 1, 8, data)},                   // line shorter than 3 x 3 bytes
      {frame(SaneFrame::Gray, 0, 4, 1, 8, data)},                  // no pixels
      {frame(SaneFrame::Gray, 3, 3, 0, 8, data)},                  // no lines
      {frame(SaneFrame::Gray, 3, 3, -1, 8, QByteArray(2, '\0'))},  // not one whole line
      {frame(SaneFrame::Red, 2, 2, 1, 8, data), frame(SaneFrame::Green, 2, 2, 1, 8, data)},
      {frame(SaneFrame::Red, 2, 2, 1, 8, data), frame(SaneFrame::Red, 2, 2, 1, 8, data),
       frame(SaneFrame::Blue, 2, 2, 1, 8, data)},
      {frame(SaneFrame::Red, 2, 2, 1, 8, data), frame(SaneFrame::Green, 3, 3, 1, 8, data),
       frame(SaneFrame::Blue, 2, 2, 1, 8, data)},
      {frame(SaneFrame::Gray, 2, 2, 1, 8, data), frame(SaneFrame::Green, 2, 2, 1, 8, data),
       frame(SaneFrame::Blue, 2, 2, 1, 8, data)},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_TRUE(assembleFrames(cases[i]).isNull()) << "case " << i;
}

}  // namespace
