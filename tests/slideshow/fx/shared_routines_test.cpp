// The style table, the calling contract's arithmetic, TComplexRegion and the shared routines.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "fx_test_support.h"
#include "qstring_print.h"
#include "slideshow/fx/fx_internal.h"

using namespace fx;
using namespace fxtest;

TEST(StyleTable, HoldsTheStoredNamesInStyleOrder) {
  QStringList names;
  names << "kept";
  GetStyleNames(names);
  ASSERT_EQ(names.size(), 177);  // appended, the list is not cleared
  EXPECT_EQ(names[0], "kept");
  struct Case {
    int style;
    const char *name;
  } cases[] = {{1, "Expand from right"},
               {18, "Expand from bottom"},
               {33, "Expand from bottom"},
               {25, "Expand in from top"},
               {34, "Expand in from top"},
               {60, "Bars in from right"},
               {76, "Unven shred from bottom"},
               {135, "Push and sqeeze down"},
               {146, "Rectangles apear from left and disapear to right"},
               {176, "Slide out from top"}};
  for (const Case &c : cases) {
    EXPECT_EQ(StyleName(c.style), c.name);
    EXPECT_EQ(names[c.style], c.name);
  }
  EXPECT_EQ(StyleName(0), "Custom");
  EXPECT_EQ(StyleName(177), "");
  EXPECT_EQ(StyleName(-1), "");
}

TEST(StyleTable, NamesResolveCaseInsensitivelyToTheLowerNumber) {
  EXPECT_EQ(styleByName("expand FROM right"), 1);
  EXPECT_EQ(styleByName("Expand from bottom"), 18);
  EXPECT_EQ(styleByName("Expand in from top"), 25);
  EXPECT_EQ(styleByName("CUSTOM"), 0);
  EXPECT_EQ(styleByName("Expand from nowhere"), -1);
  EXPECT_EQ(styleByName(""), -1);
  // every name finds a style carrying that name
  for (int s = 1; s <= kStyleCount; ++s) EXPECT_EQ(StyleName(styleByName(StyleName(s))), StyleName(s));
}

TEST(CallingContract, MulDivRoundsHalvesAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  } cases[] = {
      {600, 1, 100, 6},    {6, 450, 600, 5}, {5, 1, 2, 3},    {-5, 1, 2, -3}, {7, 1, 2, 4},
      {256, 50, 100, 128}, {1, 50, 100, 1},  {1, 49, 100, 0}, {5, 1, -2, -3}, {2000000000, 3, 4, 1500000000},
      {1, 1, 0, -1}};
  for (const Case &c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(CallingContract, ExtentsScaleTheLongerSideAndTheOtherInProportion) {
  struct Case {
    int w, h, p, x, y;
  } cases[] = {{600, 450, 1, 6, 5}, {600, 450, 50, 300, 225}, {600, 400, 50, 300, 200},
               {450, 600, 1, 5, 6}, {1, 1, 49, 0, 0},         {1, 1, 50, 1, 1},
               {2, 3, 50, 1, 2},    {601, 401, 99, 595, 397}};
  for (const Case &c : cases) {
    const Extents e = progressExtents(c.w, c.h, c.p);
    EXPECT_EQ(e.X, c.x) << c.w << "x" << c.h << " at " << c.p;
    EXPECT_EQ(e.Y, c.y) << c.w << "x" << c.h << " at " << c.p;
  }
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
  FxRandom a(12345), b(12345);
  for (int i = 0; i < 1000; ++i) {
    const int v = a.random(100);
    ASSERT_EQ(v, b.random(100));
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 100);
  }
  EXPECT_EQ(a.random(0), 0);
  EXPECT_EQ(a.random(-5), 0);
  FxRandom c(1);
  c.random(10);
  EXPECT_EQ(c.seed(), 1u * 0x08088405u + 1u);
}

TEST(ComplexRegion, GrowsFiveHundredAtATimeAndUnitesAllRectangles) {
  TComplexRegion list;
  EXPECT_FALSE(list.CreateRegion(10, 10).has_value());
  EXPECT_EQ(list.Capacity(), 0);
  for (int i = 0; i < 501; ++i) {
    list.AddRect(i, 0, i + 1, 1);
    if (i == 0) {
      EXPECT_EQ(list.Capacity(), 500);
    }
  }
  EXPECT_EQ(list.Count(), 501);
  EXPECT_EQ(list.Capacity(), 1000);
  EXPECT_EQ(list.Bounds(), (Box{0, 0, 501, 1}));
  const auto rgn = list.CreateRegion(600, 2);
  ASSERT_TRUE(rgn.has_value());
  for (int x = 0; x < 600; ++x) {
    EXPECT_EQ(rgn->contains(x, 0), x < 501) << x;
    EXPECT_FALSE(rgn->contains(x, 1));
  }
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_FALSE(list.CreateRegion(10, 10).has_value());
}

TEST(ComplexRegion, ReversedRectanglesAreKeptButShowNothing) {
  TComplexRegion list;
  list.AddRect(8, 2, 3, 6);  // a negative strip length
  list.AddRect(2, 7, 6, 4);
  list.AddRect(5, 5, 5, 5);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Bounds(), (Box{2, 2, 6, 6}));  // each edge widened by its own kind of edge
  const auto rgn = list.CreateRegion(10, 10);
  ASSERT_TRUE(rgn.has_value());
  EXPECT_TRUE(rgn->isEmpty());
}

TEST(Shading, ProfilesFollowTheRoll) {
  EXPECT_EQ(shadeColumnsProfile(64, 10), (std::vector<int>{-64, -52, -40, -28, -16, -4, -16, -28, -40, -52}));
  EXPECT_EQ(shadeRowsProfile(64, 10), (std::vector<int>{-64, -52, -40, -28, -16, -28, -40, -52, -64, -76}));
  EXPECT_TRUE(shadeColumnsProfile(64, 1).empty());
  EXPECT_TRUE(shadeColumnsProfile(0, 10).empty());
  EXPECT_TRUE(shadeRowsProfile(64, 1).empty());
  EXPECT_TRUE(shadeRowsProfile(0, 10).empty());
  // Amount below half the band: one step every Half / Amount columns
  // (the step comes after the element, and at i = Half the profile already turns)
  EXPECT_EQ(shadeColumnsProfile(2, 12), (std::vector<int>{-2, -2, -2, -1, -1, -1, -2, -2, -2, -3, -3, -3}));
  EXPECT_EQ(shadeRowsProfile(2, 12), (std::vector<int>{-2, -2, -2, -1, -1, -1, -2, -2, -2, -3, -3, -3}));
}

TEST(Shading, ColumnsAndRowsAreDarkenedAndClampedLeavingTheFourthByte) {
  QImage img(12, 12, QImage::Format_ARGB32);
  img.fill(qRgba(40, 200, 100, 77));
  ShadeColumns(img, 64, 1, 10);
  const std::vector<int> cols = shadeColumnsProfile(64, 10);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const int d = (x >= 1 && x < 11) ? cols[static_cast<std::size_t>(x - 1)] : 0;
      const QRgb p = img.pixel(x, y);
      ASSERT_EQ(qRed(p), std::clamp(40 + d, 0, 255));
      ASSERT_EQ(qGreen(p), std::clamp(200 + d, 0, 255));
      ASSERT_EQ(qBlue(p), std::clamp(100 + d, 0, 255));
      ASSERT_EQ(qAlpha(p), 77);
    }
  img.fill(qRgba(40, 200, 100, 77));
  ShadeRows(img, 64, 1, 10);
  const std::vector<int> rows = shadeRowsProfile(64, 10);
  for (int y = 0; y < 12; ++y) {
    const int d = (y >= 1 && y < 11) ? rows[static_cast<std::size_t>(10 - y)] : 0;  // from the bottom row up
    ASSERT_EQ(qRed(img.pixel(5, y)), std::clamp(40 + d, 0, 255)) << y;
  }
  // a band reaching past the bitmap only shades what lies inside
  ShadeColumns(img, 64, 8, 10);
  ShadeRows(img, 64, -5, 10);
}

TEST(Blend, MixesByPercentWithFloor) {
  struct Case {
    int percent, from, to, expected;
  } cases[] = {{0, 10, 250, 10}, {100, 10, 250, 250}, {50, 0, 255, 127}, {50, 255, 0, 127}, {25, 100, 0, 75}};
  for (const Case &c : cases) {
    QImage dst(4, 3, QImage::Format_ARGB32), src(4, 3, QImage::Format_ARGB32);
    dst.fill(qRgba(c.from, c.from, c.from, 9));
    src.fill(qRgba(c.to, c.to, c.to, 200));
    BlendRect(dst, src, c.percent, 1, 1, 2, 1);
    EXPECT_EQ(qRed(dst.pixel(1, 1)), c.expected) << c.percent;
    EXPECT_EQ(qBlue(dst.pixel(2, 1)), c.expected);
    EXPECT_EQ(qAlpha(dst.pixel(1, 1)), 9);
    EXPECT_EQ(qRed(dst.pixel(0, 1)), c.from);
    EXPECT_EQ(qRed(dst.pixel(1, 0)), c.from);
    EXPECT_EQ(qRed(dst.pixel(3, 1)), c.from);
  }
  // a rectangle past a tiny picture stays inside it
  QImage a(1, 1, QImage::Format_RGB32), b(1, 1, QImage::Format_RGB32);
  a.fill(Qt::black);
  b.fill(Qt::white);
  BlendRect(a, b, 100, 0, 0, 2, 2);
  EXPECT_EQ(a.pixel(0, 0), b.pixel(0, 0));
}

TEST(Rotation, AngleZeroShiftsOneLeftAndOneDown) {
  QImage dst = oldPicture(9, 7);
  RotateImage(dst, newPicture(9, 7), 3, 2, 0.0L);
  EXPECT_TRUE(sameFrame(dst, build(9, 7, [](int x, int y) {
                          if (x == 8 || y == 0) return tag(false, x, y);
                          return tag(true, x + 1, y - 1);
                        })));
}

TEST(Rotation, QuarterTurnAboutTheCentre) {
  // Read with y up, Source turned counter-clockwise by pi/2 about (CX, CY): the fixed-point sums
  // give sx = CX + floor(-ty * S' ...); check against the formula directly.
  const int W = 11, H = 11, CX = 5, CY = 5;
  const long double angle = std::numbers::pi_v<long double> / 2;
  QImage dst = oldPicture(W, H);
  RotateImage(dst, newPicture(W, H), CX, CY, angle);
  const long long S = static_cast<long long>(std::trunc(std::sin(-angle) * 65536.0L));
  const long long C = static_cast<long long>(std::trunc(std::cos(-angle) * 65536.0L));
  EXPECT_TRUE(sameFrame(dst, build(W, H, [&](int c, int r) {
                          const long long tx = c + 1 - CX, ty = H - CY - r;
                          const long long sx =
                              CX + static_cast<long long>(std::floor((tx * C - ty * S) / 65536.0));
                          const long long sy =
                              CY + static_cast<long long>(std::floor((tx * S + ty * C) / 65536.0));
                          if (sx >= 0 && sx < W && sy >= 0 && sy < H)
                            return tag(true, static_cast<int>(sx), H - 1 - static_cast<int>(sy));
                          return tag(false, c, r);
                        })));
}

TEST(Rotation, PointsTurnClockwiseOnTheScreenRoundingHalvesToEven) {
  std::vector<QPoint> pts{{10, 0}, {0, 10}, {5, 5}};
  RotatePoints(pts, 0, 0, std::numbers::pi_v<long double> / 2);
  EXPECT_EQ(pts, (std::vector<QPoint>{{0, 10}, {-10, 0}, {-5, 5}}));
  std::vector<QPoint> about{{7, 3}};
  RotatePoints(about, 5, 5, std::numbers::pi_v<long double>);  // half a turn about (5, 5)
  EXPECT_EQ(about[0], QPoint(3, 7));
}

TEST(Bars, ThicknessAndPassesOnSixHundredByFourHundred) {
  // style 60 at progress 50: 2X = W, the first set is complete, none of the second has started
  auto rgn = BarsRegion(600, 0, 600, 400, 1, 0);
  ASSERT_TRUE(rgn.has_value());
  for (int y = 0; y < 400; ++y) {
    const bool firstSet = (y / 9) % 2 == 0;
    EXPECT_EQ(rgn->contains(0, y), firstSet) << y;
    EXPECT_EQ(rgn->contains(599, y), firstSet) << y;
  }
  // progress 51 of style 61 (kind 2): the bars between show their 12 leftmost columns
  rgn = BarsRegion(612, 0, 600, 400, 2, 0);
  EXPECT_TRUE(rgn->contains(11, 9));
  EXPECT_FALSE(rgn->contains(12, 9));
  EXPECT_TRUE(rgn->contains(599, 0));
  // kind 4, second pass, comes from the right
  rgn = BarsRegion(612, 0, 600, 400, 4, 0);
  EXPECT_TRUE(rgn->contains(588, 9));
  EXPECT_FALSE(rgn->contains(587, 9));
  // both kinds 0: no region at all
  EXPECT_FALSE(BarsRegion(300, 200, 600, 400, 0, 0).has_value());
}

TEST(Bars, KindThreeComesFromBothSidesAtOnce) {
  const auto rgn = BarsRegion(300, 0, 600, 400, 3, 0);
  ASSERT_TRUE(rgn.has_value());
  EXPECT_TRUE(rgn->contains(300, 0));  // first set from the right
  EXPECT_FALSE(rgn->contains(299, 0));
  EXPECT_TRUE(rgn->contains(299, 9));  // the ones between from the left
  EXPECT_FALSE(rgn->contains(300, 9));
  const auto vert = BarsRegion(0, 200, 600, 400, 0, 3);
  EXPECT_TRUE(vert->contains(0, 200));
  EXPECT_FALSE(vert->contains(0, 199));
  EXPECT_TRUE(vert->contains(9, 199));
  EXPECT_FALSE(vert->contains(9, 200));
}

TEST(Shreds, StripsAreThinRandomAndStayNearTheExtent) {
  FxRandom rng(7);
  const auto a = ShredRegion(300, 0, 600, 400, 2, 0, rng);
  const auto b = ShredRegion(300, 0, 600, 400, 2, 0, rng);
  ASSERT_TRUE(a.has_value() && b.has_value());
  bool differ = false;
  std::set<int> lengths;
  for (int y = 0; y < 400; ++y) {
    int len = 0;
    while (len < 600 && a->contains(len, y)) ++len;
    lengths.insert(len);
    EXPECT_GE(len, 300 - 60);
    EXPECT_LT(len, 300 + 60);
    for (int x = 0; x < 600; ++x) differ |= a->contains(x, y) != b->contains(x, y);
  }
  EXPECT_TRUE(differ);
  EXPECT_GT(lengths.size(), 10u);
  // strips 3 rows thick: rows 0..2 share one length (400 mod 3 = 1, so each strip reaches one row further)
  for (int x = 0; x < 600; ++x) {
    EXPECT_EQ(a->contains(x, 0), a->contains(x, 1));
  }
}

TEST(Shreds, NegativeLengthsShowNothing) {
  FxRandom rng(3);
  // extent 0: lengths from -W/10 to W/10 - 1; a strip of zero or negative length shows nothing
  for (int kind = 1; kind <= 4; ++kind) {
    const auto rgn = ShredRegion(0, 0, 100, 80, kind, kind, rng);
    ASSERT_TRUE(rgn.has_value());
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 100; ++x)
        if (rgn->contains(x, y)) {
          const bool nearEdge = x < 10 || x >= 90 || y < 8 || y >= 72 ||
                                (kind == 3 && (std::abs(x - 50) <= 5 || std::abs(y - 40) <= 4));
          ASSERT_TRUE(nearEdge) << kind << ": " << x << "," << y;
        }
  }
}

TEST(Speckles, SolidPartPlusBlocksAheadOfTheEdge) {
  FxRandom rng(11);
  const auto rgn = SpeckleRegion(200, 0, 600, 400, 2, 0, rng);  // from the left
  ASSERT_TRUE(rgn.has_value());
  // c = 60, d = 3, n = 20: the solid part, blocks only within 60 columns ahead
  for (int y = 0; y < 400; ++y) {
    EXPECT_TRUE(rgn->contains(0, y));
    EXPECT_TRUE(rgn->contains(199, y));
    for (int x = 260; x < 600; ++x) ASSERT_FALSE(rgn->contains(x, y));
  }
  int ahead = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 200; x < 260; ++x) ahead += rgn->contains(x, y) ? 1 : 0;
  EXPECT_GT(ahead, 0);
}

TEST(Sector, SpansOneStepLessThanAsked) {
  // half a turn clockwise from straight up, 50 points: the last point lies at 176.4 degrees
  const long double pi = std::numbers::pi_v<long double>;
  const Region r = SectorRegion(100, 100, 100, -pi / 2, pi / 2, 50, 200, 200);
  EXPECT_TRUE(r.contains(150, 100));  // right of the centre: inside
  EXPECT_FALSE(r.contains(50, 100));  // left: outside
  EXPECT_TRUE(r.contains(101, 30));   // just right of straight up
  EXPECT_FALSE(r.contains(98, 30));
  EXPECT_TRUE(SectorRegion(10, 10, 10, -pi / 2, pi, 1, 20, 20).isEmpty());  // one point: no area
  EXPECT_TRUE(SectorRegion(10, 10, 10, 0, pi, 0, 20, 20).isEmpty());
}

TEST(PolygonRegion, OddCountsDropTheLastNumber) {
  const Region r = PolygonRegion({0, 0, 10, 0, 0, 10, 99}, 12, 12);
  EXPECT_TRUE(r.contains(1, 1));
  EXPECT_FALSE(r.contains(8, 8));
}
