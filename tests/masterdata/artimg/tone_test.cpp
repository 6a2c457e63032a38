// Pixel-by-pixel tone operations: exact channel values from the formulas, edges included.
#include "masterdata/artimg/art_img.h"
#include "masterdata/artimg/pixel_ops.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace artimg_test;

namespace {

// One parameter row: a unique name for the test suffix, the effect to run, a flat starting colour
// and the colour every pixel must have afterwards.
struct ToneCase {
  std::string name;
  std::function<void(TArtImg &)> effect;
  Rgb before;
  Rgb after;
};

class ToneTest : public ::testing::TestWithParam<ToneCase> {};

// All six pixels of the 3 x 2 picture are checked, so corner and edge pixels must map like any
// other.
TEST_P(ToneTest, MapsEveryPixel) {
  const ToneCase &c = GetParam();
  TArtImg img;
  img.setPicture(uniform(3, 2, c.before));
  c.effect(img);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(px(img.picture(), x, y), c.after) << c.name << " at " << x << "," << y;
}

// More worked values: brightness 10 takes 250 to 260, clamped to 255. ChangeRgb(5, -5, 0) clamps
// 250 + 5 to 255 and 3 - 5 to 0. Posterize(64) takes 100 / 64 = 1.56 to 2 x 64 = 128, 95 / 64 =
// 1.48 to 64, and 255 / 64 = 3.98 to 256, held at 255. Precision 300 gives what 255 would,
// splitting 127 from 128.
const std::vector<ToneCase> kToneCases = {
    // red to 255 and blue to 0 whatever they were; green untouched
    {"changeRgbMax", [](TArtImg &i) { i.ai_ChangeRgb(255, 0, -255); }, {10, 77, 250}, {255, 77, 0}},
    {"changeRgbMaxDark", [](TArtImg &i) { i.ai_ChangeRgb(255, 0, -255); }, {0, 0, 0}, {255, 0, 0}},
    {"changeRgbPlain", [](TArtImg &i) { i.ai_ChangeRgb(5, -5, 0); }, {250, 3, 9}, {255, 0, 9}},
    {"brightnessZero", [](TArtImg &i) { i.ai_Brightness(0); }, {1, 128, 254}, {1, 128, 254}},
    {"brightnessUp", [](TArtImg &i) { i.ai_Brightness(10); }, {250, 5, 100}, {255, 15, 110}},
    {"brightnessDown", [](TArtImg &i) { i.ai_Brightness(-300); }, {250, 5, 100}, {0, 0, 0}},
    // a = -255 pulls everything onto 127
    {"contrastMin", [](TArtImg &i) { i.ai_Contrast(-255); }, {0, 200, 255}, {127, 127, 127}},
    {"contrastZero", [](TArtImg &i) { i.ai_Contrast(0); }, {0, 200, 255}, {0, 200, 255}},
    // a = 100: d = |127 - c| * 100 div 255
    {"contrastUp", [](TArtImg &i) { i.ai_Contrast(10); }, {200, 50, 127}, {228, 20, 127}},
    // a = 2550: d = |127 - c| * 10
    {"contrastMax", [](TArtImg &i) { i.ai_Contrast(255); }, {128, 126, 0}, {138, 116, 0}},
    // negative d truncates toward zero: -7300 div 255 = -28
    {"contrastDown", [](TArtImg &i) { i.ai_Contrast(-100); }, {200, 50, 127}, {172, 80, 127}},
    {"saturationZero", [](TArtImg &i) { i.ai_Saturation(0); }, {10, 20, 90}, {10, 20, 90}},
    {"saturationMin", [](TArtImg &i) { i.ai_Saturation(-128); }, {10, 20, 90}, {40, 40, 40}},
    {"saturationMax", [](TArtImg &i) { i.ai_Saturation(128); }, {10, 20, 90}, {0, 0, 140}},
    // 64 x -3 div 128 = -1 (toward zero), not -2
    {"saturationTruncates", [](TArtImg &i) { i.ai_Saturation(-64); }, {37, 40, 43}, {39, 40, 41}},
    // 140.5 and 5.5 round half to even
    {"grayHalfDown", [](TArtImg &i) { i.ai_GrayScale(); }, {100, 150, 200}, {140, 140, 140}},
    {"grayHalfUp", [](TArtImg &i) { i.ai_GrayScale(); }, {0, 0, 50}, {6, 6, 6}},
    {"grayWhite", [](TArtImg &i) { i.ai_GrayScale(); }, {255, 255, 255}, {255, 255, 255}},
    {"invert", [](TArtImg &i) { i.ai_Invert(); }, {0, 100, 255}, {255, 155, 0}},
    {"posterizeZero", [](TArtImg &i) { i.ai_Posterize(0); }, {1, 100, 254}, {1, 100, 254}},
    {"posterizeOne", [](TArtImg &i) { i.ai_Posterize(1); }, {1, 100, 254}, {1, 100, 254}},
    {"posterizeNegative", [](TArtImg &i) { i.ai_Posterize(-5); }, {1, 100, 254}, {1, 100, 254}},
    {"posterize64", [](TArtImg &i) { i.ai_Posterize(64); }, {100, 95, 255}, {128, 64, 255}},
    // 32 / 64 = 0.5 rounds to 0, 96 / 64 = 1.5 to 2
    {"posterizeHalves", [](TArtImg &i) { i.ai_Posterize(64); }, {32, 96, 0}, {0, 128, 0}},
    {"posterizeAbove255", [](TArtImg &i) { i.ai_Posterize(300); }, {127, 128, 255}, {0, 255, 255}},
    // Amount 0 still moves 1 %: 200 toward 55 by Round(1.45) = 1, 255 toward 0 by Round(2.55) = 3
    {"solarizeZero", [](TArtImg &i) { i.ai_Solarize(0); }, {200, 100, 255}, {199, 100, 252}},
    {"solarizeFull", [](TArtImg &i) { i.ai_Solarize(255); }, {200, 100, 128}, {55, 100, 127}},
    // P = Round(50.2) = 50: 201 - Round(73.5) = 127
    {"solarizeHalf", [](TArtImg &i) { i.ai_Solarize(128); }, {201, 127, 0}, {127, 127, 0}},
};

// The fourth argument names each instance from ToneCase::name. GoogleTest needs these names unique
// and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tones, ToneTest, ::testing::ValuesIn(kToneCases),
                         [](const auto &info) { return info.param.name; });

// setPicture turns an RGB32 picture into Format_RGB888 with the same colours. A zero ChangeRgb
// keeps that format and those pixels, and the free changeRgb also returns RGB888.
TEST(ToneOps, ThePictureIsHeldAt24BitsWithItsColours) {
  const QImage rgb32 = pattern(5, 4).convertToFormat(QImage::Format_RGB32);
  TArtImg img;
  img.setPicture(rgb32);
  EXPECT_EQ(img.picture().format(), QImage::Format_RGB888);
  img.ai_ChangeRgb(0, 0, 0);
  EXPECT_EQ(img.picture().format(), QImage::Format_RGB888);
  EXPECT_TRUE(sameImage(img.picture(), rgb32));
  EXPECT_TRUE(sameImage(artimg::changeRgb(rgb32, 0, 0, 0), rgb32));
  EXPECT_EQ(artimg::changeRgb(rgb32, 0, 0, 0).format(), QImage::Format_RGB888);
}

// b is smaller than a, so only the top-left 2 x 2 area blends. The rest of a stays as it was, and
// the output keeps a's 4 x 3 size.
TEST(ToneOps, BlendTowardsChangesOnlyTheSharedAreaAndClampsThePercent) {
  const QImage a = uniform(4, 3, {0, 100, 200});
  const QImage b = uniform(2, 2, {200, 100, 0});

  const QImage full = artimg::BlendTowards(a, b, 500);  // counts as 100
  EXPECT_EQ(px(full, 0, 0), (Rgb{200, 100, 0}));
  EXPECT_EQ(px(full, 1, 1), (Rgb{200, 100, 0}));
  EXPECT_EQ(px(full, 2, 0), (Rgb{0, 100, 200}));
  EXPECT_EQ(px(full, 0, 2), (Rgb{0, 100, 200}));
  EXPECT_EQ(full.size(), a.size());

  // 0 counts as 1: 200 * 1 / 100 = 2
  EXPECT_EQ(px(artimg::BlendTowards(a, b, 0), 0, 0), (Rgb{2, 100, 198}));
  // 50 %: halves of odd differences round to even
  const QImage odd = uniform(1, 1, {0, 0, 0});
  const QImage over = uniform(1, 1, {3, 5, 255});
  // Half of 3 is 1.5, rounded to 2; half of 5 is 2.5, rounded to 2; half of 255 is 127.5, rounded
  // to 128.
  EXPECT_EQ(px(artimg::BlendTowards(odd, over, 50), 0, 0), (Rgb{2, 2, 128}));
}

}  // namespace
