// The frame composer: the ends of a transition, picture formats and sizes, every style on tiny
// and large pictures (run under the sanitizers), seeded patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "fx_test_support.h"
#include "slideshow/fx/transition_fx.h"

using namespace fx;
using namespace fxtest;

TEST(Composer, ProgressZeroIsTheOldAndHundredTheNewPicture) {
  const QImage o = oldPicture(23, 17), n = newPicture(23, 17);
  for (int style = 0; style <= kStyleCount + 1; ++style) {
    EXPECT_TRUE(sameFrame(frame(style, o, n, 0, 5), o)) << style;
    EXPECT_TRUE(sameFrame(frame(style, o, n, 100, 5), n)) << style;
    EXPECT_TRUE(sameFrame(frame(style, o, n, 150, 5), n)) << style;  // above 100 acts as 100
  }
}

TEST(Composer, CustomAndUnknownStylesDrawNothing) {
  const QImage o = oldPicture(23, 17), n = newPicture(23, 17);
  for (int style : {0, 177, -3}) EXPECT_TRUE(sameFrame(frame(style, o, n, 50, 5), o)) << style;
}

TEST(Composer, ReusesTheFrameBufferAndAcceptsOtherFormats) {
  const QImage o = oldPicture(30, 20), n = newPicture(30, 20);
  QImage display(30, 20, QImage::Format_RGB32);
  const uchar *bits = display.constBits();
  ComposeFrame(display, o, n, 5, 50, 1);
  EXPECT_EQ(display.constBits(), bits);
  EXPECT_TRUE(sameFrame(display, frame(5, o, n, 50, 1)));
  // 24-bit pictures are taken as 32-bit ones
  const QImage f =
      frame(5, o.convertToFormat(QImage::Format_RGB888), n.convertToFormat(QImage::Format_RGB888), 50, 1);
  EXPECT_EQ(f.format(), QImage::Format_RGB32);
  EXPECT_TRUE(sameFrame(f, frame(5, o, n, 50, 1)));
}

TEST(Composer, MismatchedOrEmptyPicturesDoNotCrash) {
  const QImage n = newPicture(12, 9);
  // an old picture of another size is copied clipped onto black
  const QImage f = frame(5, oldPicture(5, 30), n, 1, 0);
  EXPECT_EQ(f.size(), n.size());
  EXPECT_EQ(decode(f.pixel(4, 8)), (Origin{false, 4, 8}));
  EXPECT_EQ(f.pixel(11, 0), qRgb(0, 0, 0));
  EXPECT_TRUE(frame(5, QImage(), QImage(), 50, 0).isNull());
  EXPECT_EQ(frame(5, QImage(), n, 50, 0).size(), n.size());
  // drawEffect on a display of another size draws nothing before 100
  QImage display = oldPicture(7, 7);
  drawEffect(display, n, 1, 50, 0);
  EXPECT_TRUE(sameFrame(display, oldPicture(7, 7)));
}

namespace {

// The test pictures carry a marker bit that no tag uses, so a pixel that comes from neither
// picture (black fill, cleared or stray memory) cannot pass for one of theirs.
constexpr QRgb kMarker = 0x800000u;

QImage marked(const QImage &picture) {
  QImage img = picture;
  for (int y = 0; y < img.height(); ++y) {
    auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) row[x] ^= kMarker;
  }
  return img;
}

// Whether every pixel of the frame is a pixel of one of the two marked w by h pictures; on
// failure, the first one that is not.
::testing::AssertionResult onlyPicturePixels(const QImage &f, int w, int h) {
  const auto W = static_cast<QRgb>(w), H = static_cast<QRgb>(h);
  for (int y = 0; y < f.height(); ++y) {
    const auto *row = reinterpret_cast<const QRgb *>(f.constScanLine(y));
    for (int x = 0; x < f.width(); ++x) {
      // The tag's fields by hand: this runs over every pixel of every frame of the sweep.
      const QRgb p = row[x] & 0xffffffu;
      if ((p & kMarker) == 0 || (p & 0x7ffu) >= W || ((p >> 11) & 0x7ffu) >= H) {
        const Origin o = decode(p ^ kMarker);
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is 0x" << std::hex << p << std::dec
               << ", from neither picture (it would be " << (o.isNew ? "new" : "old") << "(" << o.x << ", "
               << o.y << "))";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Styles that shade or blend make colours of their own, over these progress ranges.
struct Mixing {
  int style, from, to;
};
constexpr Mixing kMixing[] = {
    {14, 1, 99},   {15, 1, 99}, {31, 1, 99}, {32, 1, 99},  // the unrolled band is shaded
    {119, 1, 99},                                          // fade
    {168, 41, 59},                                         // pixelate blends around the middle
    {172, 1, 99},                                          // channel mix
};

bool mixesColours(int style, int progress) {
  return std::any_of(std::begin(kMixing), std::end(kMixing), [&](const Mixing &m) {
    return m.style == style && progress >= m.from && progress <= m.to;
  });
}

}  // namespace

// Every implemented style on tiny, thin and large pictures: no fault (the sanitizers watch), the
// frame keeps its size and holds only pixels of the two pictures (shading and blending aside).
// One run per range of styles, so that the ranges run side by side and each stays well within
// a test's time limit under the sanitizers.
class EveryStyle : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(EveryStyle, EveryStyleOnEverySizeRunsClean) {
  const auto [first, last] = GetParam();
  struct Size {
    int w, h, stride;
  } sizes[] = {{1, 1, 1}, {2, 3, 1}, {3, 2, 1}, {1, 40, 1}, {40, 1, 1}, {19, 19, 1}, {601, 401, 7}};
  for (const Size &s : sizes) {
    const QImage o = marked(oldPicture(s.w, s.h)), n = marked(newPicture(s.w, s.h));
    QImage display;
    for (int style = first; style <= last; ++style) {
      if (!isImplemented(style)) continue;
      FxRandom rng(99);
      for (int p = 1; p <= 99; p += s.stride) {
        ComposeFrame(display, o, n, style, p, 77u, &rng);
        ASSERT_EQ(display.size(), QSize(s.w, s.h));
        if (!mixesColours(style, p)) {
          ASSERT_TRUE(onlyPicturePixels(display, s.w, s.h))
              << "style " << style << " at " << p << " on " << s.w << " x " << s.h;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Composer, EveryStyle,
                         ::testing::Values(std::pair{1, 60}, std::pair{61, 109}, std::pair{110, 145},
                                           std::pair{146, kStyleCount}));

// The check above must see a pixel from neither picture, and a mixed one.
TEST(Composer, FramePixelCheckRejectsForeignPixels) {
  const QImage o = marked(oldPicture(9, 7)), n = marked(newPicture(9, 7));
  EXPECT_TRUE(onlyPicturePixels(frame(5, o, n, 50, 1), 9, 7));
  QImage f = frame(5, o, n, 50, 1);
  f.setPixel(3, 2, qRgb(0, 0, 0));
  EXPECT_FALSE(onlyPicturePixels(f, 9, 7));
  EXPECT_FALSE(onlyPicturePixels(frame(119, o, n, 50, 1), 9, 7));    // a fade mixes every pixel
  EXPECT_FALSE(onlyPicturePixels(marked(oldPicture(10, 7)), 9, 7));  // a column beyond the picture
}

TEST(Composer, UnseededStylesGetTheirNumbersFromTheFrameGenerator) {
  const QImage o = oldPicture(61, 43), n = newPicture(61, 43);
  for (int style = 1; style <= kStyleCount; ++style) {
    if (!isImplemented(style) || !isUnseededRandom(style)) continue;
    FxRandom a(1), b(1), c(2);
    EXPECT_TRUE(sameFrame(frame(style, o, n, 40, 0, &a), frame(style, o, n, 40, 0, &b))) << style;
    EXPECT_NE(a.seed(), 1u) << style;  // it drew from the generator it was given
    EXPECT_FALSE(sameFrame(frame(style, o, n, 40, 0, &a), frame(style, o, n, 40, 0, &c))) << style;
  }
}

TEST(Composer, SeededStylesRepeatForTheSameSeedAndLeaveTheFrameGeneratorAlone) {
  const QImage o = oldPicture(61, 43), n = newPicture(61, 43);
  for (int style = 1; style <= kStyleCount; ++style) {
    if (!isImplemented(style) || !isSeeded(style)) continue;
    FxRandom rng(5);
    for (int p : {10, 50, 90}) {
      EXPECT_TRUE(sameFrame(frame(style, o, n, p, 4242u, &rng), frame(style, o, n, p, 4242u, &rng))) << style;
    }
    EXPECT_EQ(rng.seed(), 5u) << style;
  }
}
