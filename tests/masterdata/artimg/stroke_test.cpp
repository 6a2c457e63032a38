// Stroke fields and the drawings made of them: how many strokes, in what order the random
// numbers are drawn, and that a seed repeats a drawing.
#include "masterdata/artimg/art_img.h"
#include "masterdata/artimg/drawing.h"
#include "platform/shell/seams.h"
#include "scripted_random.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace artimg_test;
using artimg::kBlack;
using artimg::kWhite;
using artimg::rgbColor;
using artimg::StrokeField;

namespace {

TEST(StrokeField, RoundsFromDensityAndSize) {
  struct Case {
    int density, kind, w, h;
    std::int64_t rounds;
  };
  const std::vector<Case> cases = {
      {0, 0, 200, 150, 1},                      // density 0 still draws one round
      {10, 0, 37, 27, 11},                      // 999 pixels: multiplier 1
      {10, 0, 40, 25, 11},                      // 1000 pixels: multiplier 1
      {10, 0, 50, 40, 21},                      // 2000 pixels: multiplier 2
      {10, 2, 50, 40, 11},                      // both directions: half the rounds
      {255, 2, 1, 1, 128}, {-1, 0, 10, 10, 0},  // never when negative
  };
  for (const Case &c : cases) {
    StrokeField f{kBlack, kWhite, 1, 0, 0, 0, 10, c.density, c.kind};
    EXPECT_EQ(artimg::strokeRounds(f, c.w, c.h), c.rounds) << c.density << " " << c.w << "x" << c.h;
  }
}

TEST(StrokeField, OneStrokeFromTheDrawnNumbers) {
  // Draws: x0, y0, len, brightness, red, green, blue, pen width, j1, j2.
  // x0 = 12 - 10 = 2, y0 = 13 - 10 = 3, len 5; b = 10 - 2 x 3 = 4;
  // red 20 - 10 + 100 + 4, green 20 - 0 + 50 + 4, blue 20 - 38 + 200 + 4; pen 0 (one pixel);
  // no jitter: a line from (2, 3) to (7, 8).
  shell::ScriptedRandom rnd({12, 13, 5, 3, 5, 0, 19, 0, 0, 0});
  shell::ScopedRandom scoped(rnd);
  const StrokeField f{rgbColor(100, 50, 200), kWhite, 1, 10, 1, 20, 10, 0, 0};
  const QImage field = artimg::DrawStrokeField(f, 20, 20);
  EXPECT_EQ(rnd.remaining(), 0u);
  EXPECT_EQ(px(field, 4, 5), (Rgb{114, 74, 186}));
  EXPECT_EQ(px(field, 6, 7), (Rgb{114, 74, 186}));
  EXPECT_EQ(px(field, 5, 4), (Rgb{255, 255, 255}));
  EXPECT_EQ(px(field, 15, 15), (Rgb{255, 255, 255}));
}

TEST(StrokeField, LeftStrokesRunDownToTheLeftWithJitter) {
  // Kind 1: x0 = 12, y0 = 13 - 10 = 3, len 6, jitter j1 = 2 then j2 = 1:
  // a line from (12, 3) to (12 - 6 + 1, 3 + 6 - 2) = (7, 7).
  shell::ScriptedRandom rnd({12, 13, 6, 0, 0, 0, 0, 0, 2, 1});
  shell::ScopedRandom scoped(rnd);
  const StrokeField f{kBlack, kWhite, 1, 0, 5, 0, 10, 0, 1};
  const QImage field = artimg::DrawStrokeField(f, 20, 20);
  EXPECT_EQ(rnd.remaining(), 0u);
  EXPECT_EQ(px(field, 12, 3), (Rgb{0, 0, 0}));
  EXPECT_EQ(px(field, 8, 6), (Rgb{0, 0, 0}));
  EXPECT_EQ(px(field, 14, 3), (Rgb{255, 255, 255}));
  EXPECT_EQ(px(field, 7, 3), (Rgb{255, 255, 255}));
}

using Drawing = std::function<void(TArtImg &)>;

const std::vector<std::pair<const char *, Drawing>> kDrawings = {
    {"pencil", [](TArtImg &i) { i.ai_PencilDrawing(255, 150); }},
    {"monoBrush", [](TArtImg &i) { i.ai_MonoBrushDrawing(rgbColor(0, 128, 192), kWhite, 1, 255, 255); }},
    {"brushStrokes",
     [](TArtImg &i) {
       i.ai_DrawBrushStrokes(rgbColor(200, 40, 40), kWhite, 4, 30, 5, 20, 15, 20, bsdCross, 60);
     }},
    {"artistic", [](TArtImg &i) { i.ai_AddArtisticFrame(20, 80, gsRect, ftForest, true); }},
};

QImage drawn(const Drawing &d, std::uint32_t seed, const QImage &before) {
  shell::Random rnd;
  rnd.setSeed(seed);
  shell::ScopedRandom scoped(rnd);
  TArtImg img;
  img.setPicture(before);
  d(img);
  return img.picture();
}

TEST(Drawings, ASeedRepeatsADrawingAndAnotherSeedChangesIt) {
  const QImage before = pattern(120, 90);
  for (const auto &[name, d] : kDrawings) {
    const QImage first = drawn(d, 31, before);
    EXPECT_EQ(first.size(), before.size()) << name;
    EXPECT_TRUE(sameImage(first, drawn(d, 31, before))) << name;
    EXPECT_FALSE(sameImage(first, drawn(d, 32, before))) << name;
  }
}

TEST(Drawings, TinyPicturesDrawWithoutFault) {
  for (const QSize size : {QSize(1, 1), QSize(2, 3), QSize(200, 150)}) {
    for (const auto &[name, d] : kDrawings) {
      const QImage out = drawn(d, 5, pattern(size.width(), size.height()));
      EXPECT_EQ(out.size(), size) << name;
    }
  }
}

TEST(Drawings, BrushStrokesAtFullAlphaReplaceThePicture) {
  const QImage before = pattern(60, 40);
  auto strokes = [&](TArtImg::Byte alpha) {
    return drawn(
        [alpha](TArtImg &i) { i.ai_DrawBrushStrokes(kBlack, kWhite, 3, 10, 3, 10, 10, 5, bsdLeft, alpha); },
        77, before);
  };
  EXPECT_TRUE(sameImage(strokes(100), strokes(255)));

  QImage field;
  {
    shell::Random rnd;
    rnd.setSeed(77);
    shell::ScopedRandom scoped(rnd);
    field = artimg::DrawStrokeField({kBlack, kWhite, 3, 10, 3, 10, 10, 5, bsdLeft}, 60, 40);
  }
  EXPECT_TRUE(sameImage(strokes(100), field));
  EXPECT_FALSE(sameImage(strokes(99), field));
}

TEST(Drawings, PencilOnWhiteShowsOnlyTheLightStrokes) {
  // A white picture makes a white mask: the result is the light stroke layer alone,
  // whose strokes are at most 78 below white (brightness 80 - 2 x Random(80)).
  const QImage out = drawn(kDrawings[0].second, 3, uniform(80, 60, {255, 255, 255}));
  int darkest = 255;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) darkest = std::min(darkest, px(out, x, y)[0]);
  EXPECT_GE(darkest, 177);
  EXPECT_LT(darkest, 255);
}

}  // namespace
