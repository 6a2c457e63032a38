// The raster layer: region shapes, copies within one image, colour-on-colour stretches.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "fx_test_support.h"
#include "slideshow/fx/raster.h"

using namespace fx;
using namespace fxtest;

namespace {

int coverage(const Region &r) {
  int n = 0;
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) n += r.contains(x, y) ? 1 : 0;
  return n;
}

// Point-in-triangle at the pixel centre by the sign of three edge functions (doubled coordinates);
// a centre lying exactly on an edge counts as "either".
std::optional<bool> triangleCovers(QPoint a, QPoint b, QPoint c, int x, int y) {
  auto edge = [&](QPoint p, QPoint q) {
    return static_cast<long long>(q.x() - p.x()) * (2 * y + 1 - 2 * p.y()) -
           static_cast<long long>(q.y() - p.y()) * (2 * x + 1 - 2 * p.x());
  };
  const long long e1 = edge(a, b), e2 = edge(b, c), e3 = edge(c, a);
  if (e1 == 0 || e2 == 0 || e3 == 0) return std::nullopt;
  return (e1 > 0 && e2 > 0 && e3 > 0) || (e1 < 0 && e2 < 0 && e3 < 0);
}

}  // namespace

TEST(Region, RectanglesCoverExactlyTheirPixelsAndReversedOnesNothing) {
  struct Case {
    int l, t, r, b, expected;
  } cases[] = {
      {2, 3, 7, 5, 10},           // plain
      {-5, -5, 3, 2, 6},          // cut at the top-left
      {8, 6, 30, 30, 4},          // cut at the bottom-right (frame 10 x 8)
      {7, 2, 3, 5, 0},            // reversed horizontally
      {2, 6, 7, 1, 0},            // reversed vertically
      {4, 4, 4, 9, 0},            // empty
      {-100, -100, -50, -50, 0},  // wholly outside
  };
  for (const Case &c : cases) {
    Region r(10, 8);
    r.fillRect(c.l, c.t, c.r, c.b);
    EXPECT_EQ(coverage(r), c.expected) << c.l << "," << c.t << "," << c.r << "," << c.b;
  }
}

TEST(Region, TriangleCoversThePixelCentresInsideIt) {
  const QPoint a(0, 0), b(37, 5), c(11, 29);
  for (const auto &pts : {std::vector<QPoint>{a, b, c}, std::vector<QPoint>{c, b, a}}) {
    Region r(40, 30);
    r.fillPolygon(pts);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const std::optional<bool> inside = triangleCovers(a, b, c, x, y);
        if (inside) {
          ASSERT_EQ(r.contains(x, y), *inside) << x << "," << y;
        }
      }
  }
}

TEST(Region, PolygonAlongPixelEdgesEqualsTheRectangle) {
  Region poly(20, 20), rect(20, 20);
  poly.fillPolygon({{3, 4}, {15, 4}, {15, 9}, {3, 9}});
  rect.fillRect(3, 4, 15, 9);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(poly.contains(x, y), rect.contains(x, y));
}

TEST(Region, SelfOverlappingPolygonIsFilledByTheWindingRule) {
  // A rectangle traced twice covers its pixels once (winding 2 is still inside); a pentagram's
  // centre has winding 2 and is filled, which the even-odd rule would leave empty.
  Region star(41, 41);
  std::vector<QPoint> pts;
  for (int k = 0; k < 5; ++k) {
    const double ang = -M_PI / 2 + k * 4 * M_PI / 5;
    pts.emplace_back(20 + static_cast<int>(std::lround(20 * std::cos(ang))),
                     20 + static_cast<int>(std::lround(20 * std::sin(ang))));
  }
  star.fillPolygon(pts);
  EXPECT_TRUE(star.contains(20, 20));
  EXPECT_FALSE(star.contains(0, 0));
}

TEST(Region, DegeneratePolygonsCoverNothing) {
  Region r(10, 10);
  r.fillPolygon({});
  r.fillPolygon({{1, 1}, {8, 8}});
  r.fillPolygon({{1, 1}, {5, 5}, {9, 9}});  // collinear
  EXPECT_TRUE(r.isEmpty());
}

TEST(Region, EllipseIsSymmetricAndInsideItsBox) {
  Region r(50, 40);
  r.fillEllipse(5, 4, 44, 33);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) {
      if (r.contains(x, y)) {
        EXPECT_TRUE(inBox(x, y, 5, 4, 44, 33));
        EXPECT_TRUE(r.contains(5 + 44 - 1 - x, y));  // mirrored about the box's middle
        EXPECT_TRUE(r.contains(x, 4 + 33 - 1 - y));
      }
    }
  EXPECT_TRUE(r.contains(24, 18));
  EXPECT_FALSE(r.contains(5, 4));
  // the area comes close to pi * a * b
  EXPECT_NEAR(coverage(r), M_PI * 19.5 * 14.5, 30);
}

TEST(Region, RoundRectWithoutCornersIsTheRectangleAndCornersAreCut) {
  Region plain(30, 30), rect(30, 30), round(30, 30);
  plain.fillRoundRect(2, 3, 25, 20, 0, 0);
  rect.fillRect(2, 3, 25, 20);
  round.fillRoundRect(2, 3, 25, 20, 10, 8);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      ASSERT_EQ(plain.contains(x, y), rect.contains(x, y));
      if (round.contains(x, y)) {
        ASSERT_TRUE(rect.contains(x, y));
      }
    }
  EXPECT_FALSE(round.contains(2, 3));
  EXPECT_FALSE(round.contains(24, 19));
  EXPECT_TRUE(round.contains(13, 3));  // the straight part of the top edge
  EXPECT_TRUE(round.contains(2, 11));
  // an ellipse larger than the rectangle is limited to it: the shape is the inscribed ellipse
  Region big(30, 30), ell(30, 30);
  big.fillRoundRect(2, 3, 25, 20, 400, 400);
  ell.fillEllipse(2, 3, 25, 20);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(big.contains(x, y), ell.contains(x, y)) << x << "," << y;
}

TEST(Region, CombineByOrAndXorDiff) {
  Region a(10, 1), b(10, 1);
  a.fillRect(0, 0, 6, 1);
  b.fillRect(4, 0, 10, 1);
  struct Case {
    RegionOp op;
    const char *expected;
  } cases[] = {{RegionOp::Or, "1111111111"},
               {RegionOp::And, "0000110000"},
               {RegionOp::Xor, "1111001111"},
               {RegionOp::Diff, "1111000000"}};
  for (const Case &c : cases) {
    Region r = a;
    r.combine(b, c.op);
    std::string got;
    for (int x = 0; x < 10; ++x) got += r.contains(x, 0) ? '1' : '0';
    EXPECT_EQ(got, c.expected);
  }
}

TEST(Raster, CopyWithinOneImageReadsTheSourceFirst) {
  struct Case {
    int sx, sy, dx, dy, w, h;
  } cases[] = {
      {0, 0, 3, 2, 8, 6}, {3, 2, 0, 0, 8, 6}, {0, 0, 0, 4, 10, 6}, {0, 4, 0, 0, 10, 6}, {2, 0, 0, 0, 8, 10}};
  for (const Case &c : cases) {
    QImage img = oldPicture(10, 10);
    const QImage before = img.copy();
    copyImage(img, c.dx, c.dy, img, c.sx, c.sy, c.w, c.h);
    const QImage expected = build(10, 10, [&](int x, int y) {
      const int sx = x - c.dx + c.sx, sy = y - c.dy + c.sy;
      if (inBox(x, y, c.dx, c.dy, c.dx + c.w, c.dy + c.h) && inBox(sx, sy, 0, 0, 10, 10))
        return before.pixel(sx, sy);
      return before.pixel(x, y);
    });
    EXPECT_TRUE(sameFrame(img, expected)) << c.sx << "," << c.sy << " -> " << c.dx << "," << c.dy;
  }
}

TEST(Raster, CopyIsCutToBothImages) {
  QImage dst = oldPicture(6, 5);
  const QImage src = newPicture(4, 4);
  copyImage(dst, -2, 3, src, -1, 0, 10, 10);
  // source column -1 lies outside src, so the first column copied is src 0 at dst -1 -> cut; dst 0 gets src 1
  const QImage expected = build(6, 5, [&](int x, int y) {
    const int sx = x + 1, sy = y - 3;
    if (y >= 3 && sx < 4) return tag(true, sx, sy);
    return tag(false, x, y);
  });
  EXPECT_TRUE(sameFrame(dst, expected));
}

TEST(Raster, StretchDropsOrRepeatsWholeLinesAndMirrors) {
  const QImage src = newPicture(8, 6);
  struct Case {
    int dx, dy, dw, dh, sx, sy, sw, sh;
    bool mx, my;
  } cases[] = {
      {0, 0, 8, 6, 0, 0, 8, 6, false, false},     // identity
      {1, 1, 16, 12, 0, 0, 8, 6, false, false},   // doubled, cut by the frame
      {0, 0, 3, 2, 0, 0, 8, 6, false, false},     // shrunk
      {-4, -3, 20, 9, 2, 1, 5, 4, false, false},  // part, reaching outside
      {2, 0, 4, 6, 4, 0, 4, 6, true, false},      // mirrored columns
      {0, 1, 8, 3, 0, 3, 8, 3, false, true},      // mirrored rows
  };
  for (const Case &c : cases) {
    QImage dst = oldPicture(10, 7);
    stretchImage(dst, c.dx, c.dy, c.dw, c.dh, src, c.sx, c.sy, c.sw, c.sh, c.mx, c.my);
    const QImage expected = build(10, 7, [&](int x, int y) {
      if (!inBox(x, y, c.dx, c.dy, c.dx + c.dw, c.dy + c.dh)) return tag(false, x, y);
      int i = x - c.dx, j = y - c.dy;
      if (c.mx) i = c.dw - 1 - i;
      if (c.my) j = c.dh - 1 - j;
      return tag(true, stretchSource(i, c.sx, c.sw, c.dw), stretchSource(j, c.sy, c.sh, c.dh));
    });
    EXPECT_TRUE(sameFrame(dst, expected)) << c.dx << "," << c.dy << "," << c.dw << "x" << c.dh;
  }
}

TEST(Raster, StretchWithinOneImageReadsTheSourceFirst) {
  QImage img = oldPicture(12, 4);
  stretchImage(img, 4, 0, 8, 4, img, 0, 0, 12, 4);  // squeeze the whole picture to the right
  const QImage expected = build(12, 4, [](int x, int y) {
    if (x < 4) return tag(false, x, y);
    return tag(false, stretchSource(x - 4, 0, 12, 8), y);
  });
  EXPECT_TRUE(sameFrame(img, expected));
}

TEST(Raster, CopyThroughRegionCopiesOnlyCoveredPixels) {
  QImage dst = oldPicture(9, 7);
  const QImage src = newPicture(9, 7);
  Region r(9, 7);
  r.fillRect(1, 1, 4, 6);
  r.fillEllipse(4, 0, 9, 7);
  copyThroughRegion(dst, src, &r);
  EXPECT_TRUE(sameFrame(dst, build(9, 7, [&](int x, int y) { return tag(r.contains(x, y), x, y); })));
  QImage all = oldPicture(9, 7);
  copyThroughRegion(all, src, nullptr);
  EXPECT_TRUE(sameFrame(all, src));
}
