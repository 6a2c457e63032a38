// Gradient shapes, frames, interlace, masks and tiles: sizes from one pixel up, with exact
// pixels where the formula fixes them.
#include "masterdata/artimg/art_img.h"
#include "masterdata/artimg/drawing.h"
#include "platform/shell/seams.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace artimg_test;
using artimg::kBlack;
using artimg::kWhite;
using artimg::rgbColor;

namespace {

// 1x1 and 2x3 are smaller than a 3x3 neighbourhood and than the frame widths used. 200x150 has a
// shorter side of 150, and half of that, 75, is where frame widths are capped below.
const std::vector<QSize> kSizes = {QSize(1, 1), QSize(2, 3), QSize(200, 150)};

// Without a frame the steps argument does not change the result: 20 and 0 both give 25 for 100x50.
// gsRect, gsEllipse, gsRadUp, gsRadLeft and gsRadDown give 25, half the shorter side; gsLeft gives
// the width, 100; gsDown and gsRadUpLeft give 50. With a frame the width is capped: 100 becomes 75
// on a 200x150 rect, and 1000 becomes the height 150 for up and down and the width 200 for
// gsRight.
TEST(GradientSteps, TakenFromTheSizeNarrowedAndNeverZero) {
  struct Case {
    int shape, w, h, steps;
    bool frame;
    int expected;
  };
  const std::vector<Case> cases = {
      {gsRect, 100, 50, 20, false, 25},
      {gsEllipse, 100, 50, 0, false, 25},
      {gsLeft, 100, 50, 20, false, 100},
      {gsDown, 100, 50, 20, false, 50},
      {gsRadUpLeft, 100, 50, 20, false, 50},
      {gsRadUp, 100, 50, 20, false, 25},
      {gsRadLeft, 100, 50, 20, false, 25},
      {gsRadDown, 100, 50, 20, false, 25},
      // frames: the width, narrowed to half the shorter side, or the height for up and down
      {gsRect, 200, 150, 20, true, 20},
      {gsRect, 200, 150, 100, true, 75},
      {gsUp, 200, 150, 1000, true, 150},
      {gsDown, 200, 150, 1000, true, 150},
      {gsRight, 200, 150, 1000, true, 200},
      {gsRadDownRight, 200, 150, 1000, true, 150},
      {gsRoundRect, 200, 150, 0, true, 1},
      {gsRoundRect, 200, 150, -5, true, 1},
      // pictures of one or two pixels still get one step
      {gsRect, 1, 1, 20, false, 1},
      {gsEllipse, 2, 3, 20, true, 1},
      {gsRadUp, 1, 1, 20, false, 1},
      {gsLeft, 1, 1, 20, false, 1},
      {99, 1, 2, 20, true, 1},
  };
  // Zero and negative frame widths also come out as 1, as does the unknown shape 99.
  for (const Case &c : cases)
    EXPECT_EQ(artimg::gradientSteps(c.shape, c.w, c.h, c.steps, c.frame), c.expected)
        << "shape " << c.shape << " " << c.w << "x" << c.h << " steps " << c.steps;
}

// Column x gets from + (to - from) * x / 100, rounded. Column 1 gets 2.55 -> 3 red and 198 green,
// and column 99 gets 252.45 -> 252 red and 2 green. Blue stays 255 because both ends share it.
TEST(AlphaGradient, LeftGradientColumnsFollowTheFormula) {
  const TColor from = rgbColor(0, 200, 255);
  const TColor to = rgbColor(255, 0, 255);
  TArtImg img;
  img.setPicture(pattern(100, 50));
  img.ai_AddAlphaGradient(from, to, 100, gsLeft);
  // 100 steps: column x has colour(x); 127.5 rounds to 128; column 99 is one step short.
  const std::vector<std::pair<int, Rgb>> columns = {
      {0, {0, 200, 255}}, {1, {3, 198, 255}}, {50, {128, 100, 255}}, {99, {252, 2, 255}}};
  for (const auto &[x, colour] : columns)
    for (int y : {0, 25, 49}) EXPECT_EQ(px(img.picture(), x, y), colour) << x << "," << y;
}

// Where the innermost figure of each shape lies, and a pixel that only the outermost covers.
struct ShapeSpot {
  TaiGradShape shape;
  QPoint inner;
  QPoint outer;
};

// The points are for a 200x150 picture. The outer point is reached only by the first figure; the
// inner one is where the last, smallest figure lies, such as the centre for centred shapes or the
// named corner for radial ones.
const std::vector<ShapeSpot> kShapeSpots = {
    {gsRect, {100, 75}, {0, 0}},          {gsRoundRect, {100, 75}, {0, 0}},
    {gsEllipse, {100, 75}, {0, 0}},       {gsHorizCenter, {0, 75}, {100, 0}},
    {gsVertCenter, {100, 0}, {0, 75}},    {gsLeft, {199, 75}, {0, 75}},
    {gsRight, {0, 75}, {199, 75}},        {gsUp, {100, 149}, {100, 0}},
    {gsDown, {100, 0}, {100, 149}},       {gsRadUpLeft, {0, 0}, {199, 149}},
    {gsRadUp, {100, 0}, {0, 149}},        {gsRadUpRight, {199, 0}, {0, 149}},
    {gsRadLeft, {0, 75}, {199, 0}},       {gsRadRight, {199, 75}, {0, 0}},
    {gsRadDownLeft, {0, 149}, {199, 0}},  {gsRadDown, {100, 149}, {0, 0}},
    {gsRadDownRight, {199, 149}, {0, 0}},
};

// Each shape is drawn from black to white in 20 steps without a frame. The inner point must come
// close to white (red at least 200), and the outer one must stay exact black.
TEST(AlphaGradient, EachShapeRunsFromItsOuterEdgeToItsCentre) {
  for (const ShapeSpot &s : kShapeSpots) {
    const QImage g = artimg::DrawGradientShape(kBlack, kWhite, 200, 150, 20, s.shape, false, false);
    EXPECT_GE(px(g, s.inner.x(), s.inner.y())[0], 200) << "shape " << s.shape;
    EXPECT_EQ(px(g, s.outer.x(), s.outer.y()), (Rgb{0, 0, 0})) << "shape " << s.shape;
  }
  // An unknown shape leaves the first colour alone.
  const QImage none = artimg::DrawGradientShape(rgbColor(9, 8, 7), kWhite, 20, 10, 20, 17, false, false);
  EXPECT_TRUE(sameImage(none, uniform(20, 10, {9, 8, 7})));
}

// The loops run one past the last shape and the last frame type, so out-of-range values are tried
// too. The effects include a frame of width 0, one of 300, and a null texture, and only the size
// is checked.
TEST(Frames, EveryShapeAndKindOnTinyAndNormalPictures) {
  shell::Random rnd;
  rnd.setSeed(2024);
  shell::ScopedRandom scoped(rnd);
  const QImage texture = pattern(7, 5);
  for (const QSize size : kSizes) {
    for (int shape = gsRect; shape <= gsRadDownRight + 1; ++shape) {
      const auto s = static_cast<TaiGradShape>(shape);
      const std::vector<std::function<void(TArtImg &)>> effects = {
          [&](TArtImg &i) { i.ai_AddAlphaGradient(kBlack, kWhite, 50, s); },
          [&](TArtImg &i) { i.ai_AddSimpleFrame(20, 50, rgbColor(1, 2, 3), s); },
          [&](TArtImg &i) { i.ai_AddSimpleFrame(0, 100, kWhite, s); },
          [&](TArtImg &i) { i.ai_AddGradientFrame(20, 50, kBlack, kWhite, s, false); },
          [&](TArtImg &i) { i.ai_AddGradientFrame(300, 50, kBlack, kWhite, s, true); },
          [&](TArtImg &i) { i.ai_AddBitmapFrame(texture, 20, 50, s, true); },
          [&](TArtImg &i) { i.ai_AddBitmapFrame(QImage(), 20, 50, s, false); },
      };
      for (std::size_t e = 0; e < effects.size(); ++e) {
        TArtImg img;
        img.setPicture(pattern(size.width(), size.height()));
        effects[e](img);
        ASSERT_EQ(img.picture().size(), size) << "shape " << shape << " effect " << e;
      }
    }
    for (int type = ftForest; type <= ftRock + 1; ++type) {
      TArtImg img;
      img.setPicture(pattern(size.width(), size.height()));
      // type % 2 alternates the last flag, so both settings meet the frame types.
      img.ai_AddArtisticFrame(20, 50, gsRoundRect, static_cast<TaiFrameType>(type), type % 2 == 0);
      ASSERT_EQ(img.picture().size(), size) << "type " << type;
    }
  }
}

TEST(Frames, OnePixelPicturesGetOneStep) {
  // One step: the outermost figure is the whole pixel, the inner one is empty.
  TArtImg gradient;
  gradient.setPicture(uniform(1, 1, {9, 9, 9}));
  // One step covers the single pixel with the first colour at full strength, so the white second
  // colour never shows.
  gradient.ai_AddAlphaGradient(rgbColor(40, 50, 60), kWhite, 100, gsRect);
  EXPECT_EQ(px(gradient.picture(), 0, 0), (Rgb{40, 50, 60}));

  // No inside is left, so the frame covers everything.
  for (const QSize size : {QSize(1, 1), QSize(2, 3)}) {
    TArtImg frame;
    frame.setPicture(pattern(size.width(), size.height()));
    frame.ai_AddSimpleFrame(20, 100, rgbColor(1, 2, 3), gsEllipse);
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) EXPECT_EQ(px(frame.picture(), x, y), (Rgb{1, 2, 3}));
  }
}

TEST(Frames, SimpleFrameReplacesTheBandAndKeepsTheInside) {
  const QImage before = pattern(200, 150);
  const TColor colour = rgbColor(10, 220, 30);
  TArtImg img;
  img.setPicture(before);
  // With a width of 20 on a rect, row 17 lies in the band. The points (22, 22) and (177, 127),
  // each 22 pixels from the nearest edges, lie inside it.
  img.ai_AddSimpleFrame(20, 100, colour, gsRect);
  for (QPoint band : {QPoint(0, 0), QPoint(10, 75), QPoint(199, 149), QPoint(100, 17)})
    EXPECT_EQ(px(img.picture(), band.x(), band.y()), rgbOf(colour)) << band.x() << "," << band.y();
  for (QPoint inside : {QPoint(22, 22), QPoint(100, 75), QPoint(177, 127)})
    EXPECT_EQ(px(img.picture(), inside.x(), inside.y()), px(before, inside.x(), inside.y()));

  // Alpha 0 still moves the band 1 % toward the frame colour.
  TArtImg faint;
  faint.setPicture(uniform(200, 150, {200, 200, 200}));
  // 1 % of the way from 200 to 0 is 2, which gives 198.
  faint.ai_AddSimpleFrame(20, 0, kBlack, gsRect);
  EXPECT_EQ(px(faint.picture(), 0, 0), (Rgb{198, 198, 198}));
  EXPECT_EQ(px(faint.picture(), 100, 75), (Rgb{200, 200, 200}));
}

TEST(Frames, AFrameWiderThanThePictureCanHoldIsNarrowed) {
  const QImage before = pattern(200, 150);
  auto framed = [&](int width, TaiGradShape shape) {
    TArtImg img;
    img.setPicture(before);
    img.ai_AddSimpleFrame(width, 100, kWhite, shape);
    return img.picture();
  };
  // On 200x150 a rect or ellipse frame is capped at 75, so 76 and 1000 draw the same as 75. gsUp
  // is capped at the height, 150, and 149 still differs, which puts the cap exactly there.
  EXPECT_TRUE(sameImage(framed(75, gsRect), framed(1000, gsRect)));
  EXPECT_TRUE(sameImage(framed(75, gsEllipse), framed(76, gsEllipse)));
  EXPECT_TRUE(sameImage(framed(150, gsUp), framed(1000, gsUp)));
  EXPECT_FALSE(sameImage(framed(149, gsUp), framed(150, gsUp)));

  // A top band of 10 rows leaves the lower part alone.
  const QImage top = framed(10, gsUp);
  // Row 0 takes the white frame colour at alpha 100.
  EXPECT_EQ(px(top, 100, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(px(top, 100, 100), px(before, 100, 100));
  EXPECT_EQ(px(top, 100, 149), px(before, 100, 149));
}

TEST(Frames, GradientFrameBandFollowsItsColours) {
  // gsLeft, width 10: column 0 holds colour(0) = 0 and colour(1) = 26 beside it,
  // softened by (0 + 0 + 26 + 0 + 0) / 5.
  const QImage before = pattern(200, 150);
  TArtImg img;
  img.setPicture(before);
  img.ai_AddGradientFrame(10, 100, kBlack, kWhite, gsLeft, false);
  // 26 / 5 = 5.2 gives the 5 expected in each channel. Here 26 is 255 / 10 = 25.5 rounded. Column
  // 100 lies past the 10-column band and keeps its pixel.
  EXPECT_EQ(px(img.picture(), 0, 75), (Rgb{5, 5, 5}));
  EXPECT_EQ(px(img.picture(), 100, 75), px(before, 100, 75));
}

TEST(Frames, BitmapFrameTilesItsTexture) {
  const QImage texture = pattern(7, 5);
  TArtImg img;
  img.setPicture(uniform(200, 150, {255, 255, 255}));
  img.ai_AddBitmapFrame(texture, 20, 100, gsRect, false);
  // The texture repeats from the picture's origin. (15, 3) takes texture column 15 % 7 = 1, row 3;
  // (190, 140) takes column 190 % 7 = 1 and row 140 % 5 = 0.
  EXPECT_EQ(px(img.picture(), 0, 0), px(texture, 0, 0));
  EXPECT_EQ(px(img.picture(), 15, 3), px(texture, 1, 3));
  EXPECT_EQ(px(img.picture(), 190, 140), px(texture, 190 % 7, 0));
  EXPECT_EQ(px(img.picture(), 100, 75), (Rgb{255, 255, 255}));
}

TEST(Interlace, LinesOnEverySecondRowByDefault) {
  const QImage white = uniform(4, 7, {255, 255, 255});
  // Arguments 0 and 0 draw a line on rows 0, 2, 4 and 6; 2 and 1 draw two line rows, then one
  // plain row.
  const QImage lines = artimg::interlaceLines(white, rgbColor(0, 0, 0), 0, 0);
  for (int y = 0; y < 7; ++y) EXPECT_EQ(px(lines, 2, y)[0], y % 2 == 0 ? 0 : 255) << y;

  const QImage wide = artimg::interlaceLines(white, rgbColor(0, 0, 0), 2, 1);
  const std::vector<int> expected = {0, 0, 255, 0, 0, 255, 0};
  for (int y = 0; y < 7; ++y) EXPECT_EQ(px(wide, 1, y)[1], expected[y]) << y;

  // Softened by 0 1 0 / 1 4 1 / 0 1 0 / 8, then fully blended.
  TArtImg img;
  img.setPicture(uniform(4, 6, {255, 255, 255}));
  // Black lines fall on rows 0, 2 and 4. The sum is divided by 8 and truncated, and a neighbour
  // past the edge counts as the edge pixel. (1, 0) gets 255 / 8 = 31.875 -> 31; (1, 1) gets 6 x
  // 255 / 8 = 191.25 -> 191; (1, 5) gets 7 x 255 / 8 = 223.1 -> 223, because its missing lower
  // neighbour repeats row 5.
  img.ai_Interlaced(rgbColor(0, 0, 0), 0, 0, 100);
  EXPECT_EQ(px(img.picture(), 1, 0), (Rgb{31, 31, 31}));
  EXPECT_EQ(px(img.picture(), 1, 1), (Rgb{191, 191, 191}));
  EXPECT_EQ(px(img.picture(), 1, 5), (Rgb{223, 223, 223}));
}

TEST(Interlace, TinyPicturesAndLargeGaps) {
  for (const QSize size : kSizes) {
    for (int lw : {0, 1, 255}) {
      TArtImg img;
      img.setPicture(pattern(size.width(), size.height()));
      // Values up to 255 far exceed the 1, 3 and 150 rows of the sizes; only the size must
      // survive.
      img.ai_Interlaced(kBlack, static_cast<TArtImg::Byte>(lw), 255, 50);
      ASSERT_EQ(img.picture().size(), size);
    }
  }
}

TEST(Blends, MaskBlendByTheMaskGrey) {
  const QImage base = uniform(1, 1, {0, 200, 100});
  const QImage over = uniform(1, 1, {200, 0, 100});
  // A white mask takes the overlay and a black one keeps the base. With the red mask, green moves
  // to 200 - 59.6 = 140.4 -> 140, and blue, equal in both, stays 100.
  EXPECT_EQ(px(artimg::MaskBlend(base, over, uniform(1, 1, {255, 255, 255})), 0, 0), (Rgb{200, 0, 100}));
  EXPECT_EQ(px(artimg::MaskBlend(base, over, uniform(1, 1, {0, 0, 0})), 0, 0), (Rgb{0, 200, 100}));
  // Pure red: f = Round(76.5) = 76; 76 x 200 / 255 = 59.6
  EXPECT_EQ(px(artimg::MaskBlend(base, over, uniform(1, 1, {255, 0, 0})), 0, 0), (Rgb{60, 140, 100}));
}

TEST(Blends, AlphaBlendMovesOnlyTheSharedCorner) {
  const QImage before = uniform(4, 4, {0, 0, 0});
  TArtImg img;
  img.setPicture(before);
  // The 2x2 overlay lines up with the top-left corner, so at 100 the pixel (1, 1) becomes its
  // colour. (2, 1) and (0, 3) lie outside that corner and stay black.
  img.ai_AlphaBlend(uniform(2, 2, {100, 50, 255}), 100);
  EXPECT_EQ(px(img.picture(), 1, 1), (Rgb{100, 50, 255}));
  EXPECT_EQ(px(img.picture(), 2, 1), (Rgb{0, 0, 0}));
  EXPECT_EQ(px(img.picture(), 0, 3), (Rgb{0, 0, 0}));
}

TEST(Tiles, TileBitmapFillsTheOutputAndLeavesThePicture) {
  const QImage picture = pattern(3, 3);
  TArtImg img;
  img.setPicture(picture);
  QImage input = pattern(3, 2).convertToFormat(QImage::Format_RGB32);
  QImage output(7, 5, QImage::Format_RGB888);
  output.fill(Qt::white);
  // The input is passed by reference and comes back converted to RGB888. The output keeps its 7x5
  // size and repeats the 3x2 tile from the origin, while the control's own picture is left
  // untouched.
  img.ai_TileBitmap(output, input);
  EXPECT_EQ(input.format(), QImage::Format_RGB888);
  ASSERT_EQ(output.size(), QSize(7, 5));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(px(output, x, y), px(input, x % 3, y % 2)) << x << "," << y;
  EXPECT_TRUE(sameImage(img.picture(), picture));

  // Without a tile the output is black, not an endless loop.
  EXPECT_TRUE(sameImage(artimg::TileInto(QImage(), 3, 2), uniform(3, 2, {0, 0, 0})));
}

}  // namespace
