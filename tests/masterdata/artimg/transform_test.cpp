// Mirrors, mosaic, spray and noise: geometry and the seeded random source.
#include "masterdata/artimg/art_img.h"
#include "platform/shell/seams.h"
#include "scripted_random.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <vector>

using namespace artimg_test;

namespace {

// A 1×1 picture maps onto itself under every flip, 2×3 has an even width and an odd height, and
// 7×5 is odd both ways, so its middle column 3 and middle row 2 stay where they are.
const std::vector<QSize> kSizes = {QSize(1, 1), QSize(2, 3), QSize(7, 5)};

TEST(Mirrors, EachFlipMovesRowsOrColumnsAndTwiceGivesThePictureBack) {
  for (const QSize s : kSizes) {
    const QImage before = pattern(s.width(), s.height());
    TArtImg img;
    img.setPicture(before);
    // ai_HorizontalMirror turns the picture upside down: row y takes row height-1-y, so in the 2×3
    // case row 0 gets row 2 and row 1 stays.
    img.ai_HorizontalMirror();
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x)
        ASSERT_EQ(px(img.picture(), x, y), px(before, x, s.height() - 1 - y));
    // A second flip undoes the first, so the vertical check starts again from the unchanged
    // picture.
    img.ai_HorizontalMirror();
    EXPECT_TRUE(sameImage(img.picture(), before));

    // ai_VerticalMirror swaps columns instead: column x takes width-1-x, so at width 7 column 0
    // gets column 6 and column 3 keeps its own.
    img.ai_VerticalMirror();
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x)
        ASSERT_EQ(px(img.picture(), x, y), px(before, s.width() - 1 - x, y));
    img.ai_VerticalMirror();
    EXPECT_TRUE(sameImage(img.picture(), before));
  }
}

TEST(Mosaic, BlocksTakeTheirTopLeftColour) {
  const QImage before = pattern(5, 3);
  // Amounts below two leave every pixel as it was, the negative one included.
  for (int amount : {-3, 0, 1}) {
    TArtImg img;
    img.setPicture(before);
    img.ai_Mosaic(amount);
    EXPECT_TRUE(sameImage(img.picture(), before)) << amount;
  }
  TArtImg img;
  img.setPicture(before);
  // With amount 2 the 5×3 picture splits into blocks starting at columns 0, 2, 4 and rows 0, 2,
  // and each pixel takes its block's top-left colour, so (1,1) takes (0,0) and (3,2) takes (2,2).
  img.ai_Mosaic(2);
  EXPECT_EQ(px(img.picture(), 1, 1), px(before, 0, 0));
  EXPECT_EQ(px(img.picture(), 3, 2), px(before, 2, 2));
  EXPECT_EQ(px(img.picture(), 4, 1), px(before, 4, 0));  // a block cut short at the edge
  // (4,2) is the top-left of a one-pixel corner block, so it keeps its own colour.
  EXPECT_EQ(px(img.picture(), 4, 2), px(before, 4, 2));
}

TEST(Noise, SeededNoiseRepeatsAndAnotherSeedDiffers) {
  const QImage before = pattern(20, 10);
  // Each call installs its own seeded generator for the call's lifetime only, so two calls with
  // one seed draw the same numbers.
  auto noisy = [&](std::uint32_t seed, bool colour) {
    shell::Random rnd;
    rnd.setSeed(seed);
    shell::ScopedRandom scoped(rnd);
    TArtImg img;
    img.setPicture(before);
    colour ? img.ai_AddColorNoise(60) : img.ai_AddMonoNoise(60);
    return img.picture();
  };
  for (bool colour : {true, false}) {
    const QImage a = noisy(12345, colour);
    EXPECT_TRUE(sameImage(a, noisy(12345, colour)));
    EXPECT_FALSE(sameImage(a, noisy(54321, colour)));
    EXPECT_FALSE(sameImage(a, before));
  }
}

TEST(Noise, ChannelsDrawInBlueGreenRedOrder) {
  shell::ScriptedRandom rnd({10, 20, 30});
  shell::ScopedRandom scoped(rnd);
  TArtImg img;
  img.setPicture(uniform(1, 1, {100, 100, 100}));
  img.ai_AddColorNoise(50);  // each channel + draw - 25
  // Blue takes the first draw (100+10-25 = 85), green the second (95) and red the third (105).
  EXPECT_EQ(px(img.picture(), 0, 0), (Rgb{105, 95, 85}));
}

TEST(Noise, MonoNoiseShiftsThreeChannelsAlike) {
  shell::Random rnd;
  rnd.setSeed(7);
  shell::ScopedRandom scoped(rnd);
  TArtImg img;
  img.setPicture(uniform(16, 16, {100, 120, 250}));
  // One draw per pixel shifts all three channels by the same r, which stays in -25..24 for amount
  // 50; blue from 250 is capped at 255 once r passes 5.
  img.ai_AddMonoNoise(50);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const Rgb p = px(img.picture(), x, y);
      const int r = p[0] - 100;
      ASSERT_GE(r, -25);
      ASSERT_LE(r, 24);
      ASSERT_EQ(p[1], 120 + r);
      ASSERT_EQ(p[2], std::min(255, 250 + r));
    }
  }
}

TEST(Noise, NoAmountNoNoise) {
  const QImage before = pattern(6, 4);
  for (int amount : {0, 1}) {
    TArtImg img;
    img.setPicture(before);
    img.ai_AddColorNoise(amount);
    img.ai_AddMonoNoise(amount);
    EXPECT_TRUE(sameImage(img.picture(), before)) << amount;
  }
}

TEST(Spray, MovesPixelsByTheDrawnOffsets) {
  // Per pixel: r, dx, dy. Only (0, 0) lands elsewhere: onto (0, 1).
  shell::ScriptedRandom rnd({1, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0});
  shell::ScopedRandom scoped(rnd);
  const QImage before = pattern(2, 2);
  TArtImg img;
  img.setPicture(before);
  img.ai_Spray(5);
  // All twelve scripted numbers are used: three draws for each of the four pixels, no more.
  EXPECT_EQ(rnd.remaining(), 0u);
  // The moved pixel is copied, not swapped: (0,0) keeps its colour and (0,1) takes the same one.
  EXPECT_EQ(px(img.picture(), 0, 0), px(before, 0, 0));
  EXPECT_EQ(px(img.picture(), 0, 1), px(before, 0, 0));
  EXPECT_EQ(px(img.picture(), 1, 0), px(before, 1, 0));
  EXPECT_EQ(px(img.picture(), 1, 1), px(before, 1, 1));
}

TEST(Spray, SeededSprayRepeatsAndZeroLeavesThePicture) {
  const QImage before = pattern(30, 20);
  auto sprayed = [&](std::uint32_t seed, TArtImg::Byte amount) {
    shell::Random rnd;
    rnd.setSeed(seed);
    shell::ScopedRandom scoped(rnd);
    TArtImg img;
    img.setPicture(before);
    img.ai_Spray(amount);
    return img.picture();
  };
  EXPECT_TRUE(sameImage(sprayed(99, 10), sprayed(99, 10)));
  EXPECT_FALSE(sameImage(sprayed(99, 10), before));
  // Amount 0 moves nothing, whatever the seed would draw.
  EXPECT_TRUE(sameImage(sprayed(99, 0), before));
}

}  // namespace
