// The 3 x 3 kernel engine and the effects built on it: border handling, the edge kernels,
// custom weights, blurs and emboss.
#include "masterdata/artimg/art_img.h"
#include "masterdata/artimg/pixel_ops.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace artimg_test;

namespace {

using Effect = void (TArtImg::*)();

// Pairs a display name with a pointer to a no-argument TArtImg member, so the loop can call each
// effect and label any failure.
struct NamedEffect {
  const char *name;
  Effect effect;
};

// Kernels whose weights sum to their divisor.
const std::vector<NamedEffect> kBalancedKernels = {
    {"AntiAlias", &TArtImg::ai_AntiAlias},     {"HiPass", &TArtImg::ai_HiPass},
    {"Sharpen", &TArtImg::ai_Sharpen},         {"Soften", &TArtImg::ai_Soften},
    {"SoftenLess", &TArtImg::ai_SoftenLess},   {"Blur", &TArtImg::ai_Blur},
    {"EdgeEnhance", &TArtImg::ai_EdgeEnhance}, {"DraftOutlines", &TArtImg::ai_DraftOutlines},
};

// Each listed kernel must return a flat picture unchanged. At 1 x 1 and 2 x 3 every or nearly
// every pixel is on a border, so neighbours outside the picture must never pull the colour away.
TEST(Kernels, UniformPictureStaysUniformUnderBalancedKernels) {
  for (const QSize size : {QSize(1, 1), QSize(2, 3), QSize(7, 5)}) {
    for (const NamedEffect &e : kBalancedKernels) {
      const QImage before = uniform(size.width(), size.height(), {17, 130, 241});
      TArtImg img;
      img.setPicture(before);
      (img.*e.effect)();
      EXPECT_TRUE(sameImage(img.picture(), before))
          << e.name << " on " << size.width() << "x" << size.height();
    }
  }
}

// A flat picture must come out black in every pixel, corners included, so no border sample may
// leave a residue.
TEST(Kernels, LaplaceTurnsAUniformPictureBlack) {
  TArtImg img;
  img.setPicture(uniform(4, 4, {90, 180, 255}));
  img.ai_Laplace();
  EXPECT_TRUE(sameImage(img.picture(), uniform(4, 4, {0, 0, 0})));
}

// Grey values across a bump two pixels wide: 0 0 200 200 0 0.
int bump(int i) {
  // Indices 2 and 3 are 200 and all others 0, a ridge with a rise after 1 and a fall after 3.
  return i == 2 || i == 3 ? 200 : 0;
}

// Expected green values per direction, along x on a picture with a vertical ridge and along y on
// its transpose.
struct EdgeCase {
  TaiDirection direction;
  std::array<int, 6> acrossColumns;  // on a vertical bump
  std::array<int, 6> acrossRows;     // on a horizontal bump
};

TEST(Kernels, FindEdgesOnABump) {
  // Left and right light opposite sides of the vertical ridge (columns 1 and 2 versus 3 and 4), up
  // and down do the same along rows, and each diagonal responds on both pictures.
  const std::vector<EdgeCase> cases = {
      {aiLeft, {0, 255, 255, 0, 0, 0}, {0, 200, 0, 0, 200, 0}},
      {aiRight, {0, 0, 0, 255, 255, 0}, {0, 200, 0, 0, 200, 0}},
      {aiUp, {0, 200, 0, 0, 200, 0}, {0, 255, 255, 0, 0, 0}},
      {aiDown, {0, 200, 0, 0, 200, 0}, {0, 0, 0, 255, 255, 0}},
      {aiUpLeft, {0, 255, 200, 0, 0, 0}, {0, 255, 200, 0, 0, 0}},
      {aiUpRight, {0, 0, 0, 200, 255, 0}, {0, 255, 200, 0, 0, 0}},
      {aiDownLeft, {0, 255, 200, 0, 0, 0}, {0, 0, 0, 200, 255, 0}},
      {aiDownRight, {0, 0, 0, 200, 255, 0}, {0, 0, 0, 200, 255, 0}},
  };
  for (const EdgeCase &c : cases) {
    TArtImg cols;
    cols.setPicture(makeImage(6, 4, [](int x, int) { return Rgb{bump(x), bump(x), bump(x)}; }));
    cols.ai_FindEdges(c.direction);
    TArtImg rows;
    rows.setPicture(makeImage(4, 6, [](int, int y) { return Rgb{bump(y), bump(y), bump(y)}; }));
    rows.ai_FindEdges(c.direction);
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 4; ++j) {
        // Only channel 1 is compared; the input is grey, so the three channels start equal.
        EXPECT_EQ(px(cols.picture(), i, j)[1], c.acrossColumns[i])
            << "direction " << c.direction << " x " << i;
        // Coordinates swap because the rows picture is 4 wide and 6 high.
        EXPECT_EQ(px(rows.picture(), j, i)[1], c.acrossRows[i]) << "direction " << c.direction << " y " << i;
      }
    }
  }
}

// 8 lies outside the eight directions used above, and the picture is expected back unchanged.
TEST(Kernels, FindEdgesWithAnUnknownDirectionLeavesThePicture) {
  const QImage before = pattern(5, 4);
  TArtImg img;
  img.setPicture(before);
  img.ai_FindEdges(static_cast<TaiDirection>(8));
  EXPECT_TRUE(sameImage(img.picture(), before));
}

TEST(Kernels, CustomFilterWeightsDoNotOverflow) {
  const QImage before = pattern(6, 5);
  TArtImg img;
  img.setPicture(before);
  // 255 x INT_MAX does not fit in 32 bits; the result must still be the identity.
  const std::array<int, 9> identity{0, 0, 0, 0, INT_MAX, 0, 0, 0, 0};
  img.ai_CustomFilter(identity, INT_MAX);
  EXPECT_TRUE(sameImage(img.picture(), before));

  // Nine weights of 1e9 over divisor 1e9 multiply a flat channel by nine: 20 -> 180, 28 -> 252, 29
  // -> 261 clamped to 255. Pixel (1, 1) is read because its whole window is inside the picture.
  const std::array<int, 9> large{1000000000, 1000000000, 1000000000, 1000000000, 1000000000,
                                 1000000000, 1000000000, 1000000000, 1000000000};
  img.setPicture(uniform(3, 3, {20, 28, 29}));
  img.ai_CustomFilter(large, 1000000000);
  EXPECT_EQ(px(img.picture(), 1, 1), (Rgb{180, 252, 255}));
}

// Divisor 0 acts as 1: 10 x 2 = 20, 100 x 2 = 200, 200 x 2 = 400 clamped to 255. The next call
// works on that result with divisor -2, so each channel becomes -c and clamps to 0.
TEST(Kernels, CustomFilterDivisorZeroCountsAsOne) {
  TArtImg img;
  img.setPicture(uniform(2, 2, {10, 100, 200}));
  const std::array<int, 9> doubling{0, 0, 0, 0, 2, 0, 0, 0, 0};
  img.ai_CustomFilter(doubling, 0);
  EXPECT_EQ(px(img.picture(), 0, 0), (Rgb{20, 200, 255}));
  img.ai_CustomFilter(doubling, -2);  // negative divisors divide as given
  EXPECT_EQ(px(img.picture(), 1, 1), (Rgb{0, 0, 0}));
}

TEST(Kernels, CustomFilterRefusesAnythingButNineWeights) {
  const QImage before = pattern(3, 3);
  TArtImg img;
  img.setPicture(before);
  const std::vector<int> eight(8, 1);
  EXPECT_THROW(img.ai_CustomFilter(eight, 1), std::invalid_argument);
  const std::vector<int> ten(10, 1);
  EXPECT_THROW(img.ai_CustomFilter(ten, 1), std::invalid_argument);
  EXPECT_TRUE(sameImage(img.picture(), before));
}

// The table gives passes = amount + 1 held within 2 and 41: 0 and 1 give 2, 39 gives 40, and 40,
// 50 and 255 give 41.
TEST(Blurs, GaussianPassesAtTheEdgeAmounts) {
  const std::vector<std::pair<int, int>> cases = {{0, 2},   {1, 2},   {2, 3},   {39, 40},
                                                  {40, 41}, {50, 41}, {255, 41}};
  for (const auto &[amount, passes] : cases) EXPECT_EQ(artimg::gaussianBlurPasses(amount), passes) << amount;

  const QImage before = pattern(40, 30);
  auto passesOf = [&](int n) {
    QImage img = before;
    for (int i = 0; i < n; ++i) img = artimg::SplitBlurPass(img, 3);
    return img;
  };
  auto blurred = [&](int amount) {
    TArtImg img;
    img.setPicture(before);
    img.ai_GaussianBlur(static_cast<TArtImg::Byte>(amount));
    return img.picture();
  };
  // Matching two passes but neither one nor three fixes the pass count exactly.
  EXPECT_TRUE(sameImage(blurred(0), passesOf(2)));
  EXPECT_FALSE(sameImage(blurred(0), passesOf(1)));
  EXPECT_FALSE(sameImage(blurred(0), passesOf(3)));
  EXPECT_TRUE(sameImage(blurred(1), blurred(0)));
  EXPECT_TRUE(sameImage(blurred(50), passesOf(41)));
  EXPECT_TRUE(sameImage(blurred(255), blurred(40)));
}

// The expected values are the mean of all four pixels, read in row order from current values and
// truncated: (0+100+200+40)/4 = 85, (85+100+200+40)/4 = 106, (85+106+200+40)/4 = 107,
// (85+106+107+40)/4 = 84.
TEST(Blurs, SplitBlurReadsPixelsItAlreadyChanged) {
  // Grey 2 x 2: 0 100 / 200 40; every sample reads the current values.
  const std::array<int, 4> grey{0, 100, 200, 40};
  const QImage before = makeImage(2, 2, [&](int x, int y) {
    const int v = grey[2 * y + x];
    return Rgb{v, v, v};
  });
  TArtImg img;
  img.setPicture(before);
  img.ai_SplitBlur(1);
  EXPECT_EQ(px(img.picture(), 0, 0)[0], 85);
  EXPECT_EQ(px(img.picture(), 1, 0)[0], 106);
  EXPECT_EQ(px(img.picture(), 0, 1)[0], 107);
  EXPECT_EQ(px(img.picture(), 1, 1)[0], 84);
}

TEST(Blurs, SplitBlurLeavesOnePixelHighAndZeroAmountAlone) {
  for (const QSize size : {QSize(9, 1), QSize(1, 9), QSize(1, 1)}) {
    const QImage before = pattern(size.width(), size.height());
    TArtImg img;
    img.setPicture(before);
    img.ai_SplitBlur(5);
    EXPECT_TRUE(sameImage(img.picture(), before)) << size.width() << "x" << size.height();
  }
  const QImage before = pattern(6, 6);
  TArtImg img;
  img.setPicture(before);
  img.ai_SplitBlur(0);
  EXPECT_TRUE(sameImage(img.picture(), before));
}

TEST(Emboss, ColourAndGreyReliefOnAStep) {
  const QImage step = makeImage(6, 3, [](int x, int) {
    const int v = bump(x) / 2;
    return Rgb{v, v, v};
  });
  TArtImg colour;
  colour.setPicture(step);
  colour.ai_Emboss(2, aiLeft, true);
  TArtImg grey;
  grey.setPicture(step);
  grey.ai_Emboss(1, aiLeft, false);
  const std::array<int, 6> colourRow{0, 0, 0, 255, 200, 0};
  // The grey relief puts flat areas at 125 and moves pixels beside the edges by the step height of
  // 100, to 25 or 225. Colour mode at depth 2 leaves the flat areas at 0.
  const std::array<int, 6> greyRow{125, 25, 25, 225, 225, 125};
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(px(colour.picture(), x, 1), (Rgb{colourRow[x], colourRow[x], colourRow[x]})) << x;
    EXPECT_EQ(px(grey.picture(), x, 1), (Rgb{greyRow[x], greyRow[x], greyRow[x]})) << x;
  }
}

TEST(Emboss, UnknownDirectionStillTurnsGrey) {
  TArtImg img;
  img.setPicture(uniform(3, 3, {100, 150, 200}));
  // Grey mode still gives grey with no usable direction: 140 is the grey value of (100, 150, 200),
  // as in the tone tests.
  img.ai_Emboss(5, static_cast<TaiDirection>(-1), false);
  EXPECT_EQ(px(img.picture(), 1, 1), (Rgb{140, 140, 140}));
  img.setPicture(uniform(3, 3, {100, 150, 200}));
  img.ai_Emboss(5, static_cast<TaiDirection>(9), true);
  EXPECT_EQ(px(img.picture(), 1, 1), (Rgb{100, 150, 200}));
}

TEST(Emboss, RustyReliefOfAFlatPictureIsTheTint) {
  // Roughness 1 adds no noise; the grey relief of a flat picture is 125 everywhere.
  TArtImg img;
  img.setPicture(uniform(4, 4, {10, 200, 90}));
  img.ai_RuggedRustyEmboss(aiUp, 3, 1, true);
  EXPECT_EQ(px(img.picture(), 2, 2), (Rgb{205, 145, 93}));
  // This call works on the tinted output, which is still flat, so the grey relief is again 125.
  img.ai_RuggedRustyEmboss(aiUp, 3, 1, false);
  EXPECT_EQ(px(img.picture(), 2, 2), (Rgb{125, 125, 125}));
}

TEST(Emboss, TopographicalEmbossPosterizesFirst) {
  // Precision 64 maps 95 to 64 and 100 to 128: the flat halves become a step.
  const QImage halves = makeImage(4, 2, [](int x, int) {
    return x < 2 ? Rgb{95, 95, 95} : Rgb{100, 100, 100};
  });
  TArtImg img;
  img.setPicture(halves);
  img.ai_TopographicalEmboss(aiLeft, true, 256 + 1, 64);  // Amount taken as a byte: 1
  // The outer columns fit if the missing neighbour repeats the edge pixel: 64 + 64 - 64 = 64 here
  // and 128 + 128 - 128 = 128 at x = 3.
  EXPECT_EQ(px(img.picture(), 0, 0)[0], 64);
  EXPECT_EQ(px(img.picture(), 1, 0)[0], 0);   // left 64 + self 64 - right 128
  EXPECT_EQ(px(img.picture(), 2, 0)[0], 64);  // left 64 + self 128 - right 128
  EXPECT_EQ(px(img.picture(), 3, 0)[0], 128);
}

TEST(Emboss, ChalkOfAFlatPictureIsBlack) {
  TArtImg img;
  img.setPicture(uniform(5, 5, {30, 160, 220}));
  img.ai_Chalk();
  EXPECT_TRUE(sameImage(img.picture(), uniform(5, 5, {0, 0, 0})));
}

}  // namespace
