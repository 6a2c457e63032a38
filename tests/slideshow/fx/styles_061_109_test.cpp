// Styles 61 to 109: bars by the parity of their band, shreds by the range their strips may reach,
// curved and elliptic reveals by the ellipse equation.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "fx_test_support.h"
#include "slideshow/fx/fx_internal.h"

using namespace fx;
using namespace fxtest;

namespace {

const std::vector<std::pair<int, int>> kSizes = {{61, 43}, {40, 57}, {600, 400}};

template <typename F>
void forEachCase(F f, std::vector<int> progress = {1, 13, 26, 50, 51, 77, 99}) {
  fxtest::forEachCase(kSizes, progress, {20, 50, 51}, f);
}

// Whether bars of one direction cover position `along` of band `across` (bands of thickness a,
// counted from 0): the first set is the even bands, the second the odd ones.
bool barCovers(int kind, int ext, int side, int across, int along, int a) {
  if (kind == 0) return false;
  const bool firstSet = (across / a) % 2 == 0;
  const bool fromFar = along >= side - (ext <= side ? ext : ext - side);  // from the right (bottom)
  const bool fromNear = along < (ext <= side ? ext : ext - side);         // from the left (top)
  if (ext <= side) {
    switch (kind) {
      case 1:
      case 5:
        return firstSet && fromFar;
      case 2:
      case 4:
        return firstSet && fromNear;
      default:
        return firstSet ? fromFar : fromNear;
    }
  }
  if (firstSet) return true;
  return (kind == 1 || kind == 4) ? fromFar : (kind == 2 || kind == 5) ? fromNear : false;
}

bool barsCover(int xExt, int yExt, int W, int H, int hk, int vk, int x, int y) {
  const int a = std::min(W, H) / 50 + 1;
  return barCovers(hk, xExt, W, y, x, a) || barCovers(vk, yExt, H, x, y, a);
}

QImage run(int style, const Args &a, FxRandom *rng = nullptr) {
  return frame(style, oldPicture(a.W, a.H), newPicture(a.W, a.H), a.P, 99u, rng);
}

// Membership of the pixel centre in a rounded rectangle, by the ellipse equation in each corner;
// nullopt right on the curve.
std::optional<bool> inRoundRect(double l, double t, double r, double b, double ew, double eh, int x, int y) {
  const double xc = x + 0.5, yc = y + 0.5;
  if (xc < l || xc >= r || yc < t || yc >= b) return false;
  const double rx = std::min(ew, r - l) / 2, ry = std::min(eh, b - t) / 2;
  if (rx <= 0 || ry <= 0) return true;
  const double cx = xc < l + rx ? l + rx : xc > r - rx ? r - rx : xc;
  const double cy = yc < t + ry ? t + ry : yc > b - ry ? b - ry : yc;
  const double v = std::pow((xc - cx) / rx, 2) + std::pow((yc - cy) / ry, 2);
  if (std::abs(v - 1) < 1e-9) return std::nullopt;
  return v < 1;
}

}  // namespace

TEST(Styles61To109, BarsAndCrissCrossBars) {
  struct Case {
    int style, xMul, yMul, hk, vk;
  } cases[] = {{61, 2, 0, 2, 0}, {62, 2, 0, 4, 0}, {63, 2, 0, 5, 0}, {64, 1, 0, 3, 0}, {71, 0, 2, 0, 1},
               {72, 0, 2, 0, 2}, {73, 0, 2, 0, 4}, {74, 0, 2, 0, 5}, {75, 0, 1, 0, 3}, {86, 2, 2, 1, 1},
               {87, 2, 2, 1, 2}, {88, 2, 2, 2, 1}, {89, 2, 2, 2, 2}, {90, 2, 2, 4, 4}, {91, 2, 2, 4, 5},
               {92, 2, 2, 5, 4}, {93, 2, 2, 5, 5}, {94, 1, 1, 1, 3}, {95, 1, 1, 2, 3}, {96, 1, 1, 3, 1},
               {97, 1, 1, 3, 2}, {98, 1, 1, 3, 3}};
  for (const Case &c : cases)
    forEachCase([&](const Args &a) {
      const QImage expected = build(a.W, a.H, [&](int x, int y) {
        return tag(barsCover(c.xMul * a.X, c.yMul * a.Y, a.W, a.H, c.hk, c.vk, x, y), x, y);
      });
      EXPECT_TRUE(sameFrame(run(c.style, a), expected))
          << "style " << c.style << " " << a.W << "x" << a.H << " at " << a.P;
    });
}

TEST(Styles61To109, CrissCrossFromBottomLeftTopRightShowsOnlyTheOverlap) {
  forEachCase([](const Args &a) {
    const QImage expected = build(a.W, a.H, [&](int x, int y) {
      return tag(barsCover(2 * a.X, 2 * a.Y, a.W, a.H, 1, 1, x, y) &&
                     barsCover(2 * a.X, 2 * a.Y, a.W, a.H, 2, 2, x, y),
                 x, y);
    });
    EXPECT_TRUE(sameFrame(run(99, a), expected)) << a.W << "x" << a.H << " at " << a.P;
  });
  // progress 20 on 600 x 400: the horizontal bars from both sides do not meet yet: only squares
  const QImage f = run(99, Args{600, 400, 120, 80, 20});
  EXPECT_TRUE(decode(f.pixel(360, 0)).isNew);   // a bar from the right crossing a bar from the top
  EXPECT_FALSE(decode(f.pixel(300, 0)).isNew);  // between the bars from both sides: no overlap
  EXPECT_FALSE(decode(f.pixel(0, 0)).isNew);
}

TEST(Styles61To109, BarsExamples) {
  const QImage o = oldPicture(600, 400), n = newPicture(600, 400);
  // style 61 at 51: the bars between show their 12 leftmost columns
  QImage f = frame(61, o, n, 51, 0);
  EXPECT_TRUE(decode(f.pixel(11, 9)).isNew);
  EXPECT_FALSE(decode(f.pixel(12, 9)).isNew);
  // style 75: bars from the bottom and from the top of equal length Y
  f = frame(75, o, n, 30, 0);
  const int Y = progressExtents(600, 400, 30).Y;
  EXPECT_TRUE(decode(f.pixel(0, 400 - Y)).isNew);
  EXPECT_FALSE(decode(f.pixel(0, 399 - Y)).isNew);
  EXPECT_TRUE(decode(f.pixel(9, Y - 1)).isNew);
  EXPECT_FALSE(decode(f.pixel(9, Y)).isNew);
  // style 94 at 50: first set of horizontal bars cover their right 300 columns
  f = frame(94, o, n, 50, 0);
  EXPECT_TRUE(decode(f.pixel(306, 4)).isNew);
  EXPECT_FALSE(decode(f.pixel(290, 4)).isNew);  // (an even column: its vertical bar comes from the bottom)
}

// For every row (column) strip of a shred: the new picture lies within the reach of the longest
// possible strip, and covers at least what the shortest possible strip covers.
TEST(Styles61To109, ShredsStayWithinTheirRandomRange) {
  struct Case {
    int style, hk, vk;
  } cases[] = {{65, 1, 0},  {66, 2, 0},  {67, 3, 0},  {68, 4, 0},  {76, 0, 1},  {77, 0, 2},
               {78, 0, 3},  {79, 0, 4},  {100, 1, 1}, {101, 1, 2}, {102, 2, 1}, {103, 2, 2},
               {104, 1, 3}, {105, 2, 3}, {106, 3, 1}, {107, 3, 2}, {108, 3, 3}, {109, 4, 4}};
  // distance of a position from where strips of this kind start, or -1 where no strip reaches
  auto reach = [](int kind, int side, int pos) {
    switch (kind) {
      case 1:
        return side - pos;  // from the far edge: 1 at the last pixel
      case 2:
        return pos + 1;  // from the near edge
      case 3: {          // out from the middle line, each half h = len / 2
        const int m = side / 2;
        return 2 * (pos < m ? m - pos : pos - m + 1);
      }
      default:
        return 2 * std::min(pos + 1, side - pos);  // in from both edges, h = len / 2
    }
  };
  for (const Case &c : cases)
    forEachCase([&](const Args &a) {
      FxRandom rng(static_cast<std::uint32_t>(c.style));
      const QImage f = run(c.style, a, &rng);
      auto certain = [&](int kind, int ext, int side, int pos) {
        const int f10 = ext < side ? side / 10 : 0;
        return kind != 0 && reach(kind, side, pos) <= ext - f10 - (kind >= 3 ? 1 : 0);
      };
      auto possible = [&](int kind, int ext, int side, int pos) {
        const int f10 = ext < side ? side / 10 : 0;
        return kind != 0 && reach(kind, side, pos) <= ext + f10 + 1;
      };
      for (int y = 0; y < a.H; ++y)
        for (int x = 0; x < a.W; ++x) {
          const bool isNew = decode(f.pixel(x, y)).isNew;
          if (certain(c.hk, a.X, a.W, x) || certain(c.vk, a.Y, a.H, y)) {
            ASSERT_TRUE(isNew) << c.style << " at " << a.P << ": " << x << "," << y;
          }
          if (!possible(c.hk, a.X, a.W, x) && !possible(c.vk, a.Y, a.H, y)) {
            ASSERT_FALSE(isNew) << c.style << " at " << a.P << ": " << x << "," << y;
          }
        }
    });
}

TEST(Styles61To109, RoundedRevealsFollowTheirEllipses) {
  struct Case {
    int style;
    std::function<std::array<int, 6>(const Args &)> shape;
  } cases[] = {
      {69, [](const Args &a) { return std::array<int, 6>{0, -2 * a.H, a.W + 1, 2 * a.Y, 2 * a.H, 2 * a.H}; }},
      {70,
       [](const Args &a) {
         return std::array<int, 6>{0, a.H - 2 * a.Y, a.W + 1, 3 * a.H, 2 * a.H, 2 * a.H};
       }},
      {80,
       [](const Args &a) {
         return std::array<int, 6>{-a.W, -a.H, 3 * a.X / 2, 3 * a.Y / 2, 2 * a.W, 2 * a.H};
       }},
      {81,
       [](const Args &a) {
         return std::array<int, 6>{a.W - 3 * a.X / 2, -a.H, 2 * a.W, 3 * a.Y / 2, 2 * a.W, 2 * a.H};
       }},
      {82,
       [](const Args &a) {
         return std::array<int, 6>{-a.W, a.H - 3 * a.Y / 2, 3 * a.X / 2, 2 * a.H, 2 * a.W, 2 * a.H};
       }},
      {83,
       [](const Args &a) {
         return std::array<int, 6>{a.W - 3 * a.X / 2, a.H - 3 * a.Y / 2, 2 * a.W, 2 * a.H, 2 * a.W, 2 * a.H};
       }},
      {84,
       [](const Args &a) {
         return std::array<int, 6>{a.W / 2 - a.X, a.H / 2 - a.Y, a.W / 2 + a.X,
                                   a.H / 2 + a.Y, 9 * a.X / 5,   9 * a.Y / 5};
       }},
  };
  for (const Case &c : cases)
    forEachCase([&](const Args &a) {
      const auto s = c.shape(a);
      const QImage f = run(c.style, a);
      for (int y = 0; y < a.H; ++y)
        for (int x = 0; x < a.W; ++x) {
          const std::optional<bool> in = inRoundRect(s[0], s[1], s[2], s[3], s[4], s[5], x, y);
          if (in) {
            ASSERT_EQ(decode(f.pixel(x, y)).isNew, *in) << c.style << " at " << a.P << ": " << x << "," << y;
          }
        }
    });
}

TEST(Styles61To109, EllipticRevealInToCentreShowsOutsideTheHole) {
  forEachCase([](const Args &a) {
    const int hw = a.W / 2, hh = a.H / 2;
    const QImage f = run(85, a);
    for (int y = 0; y < a.H; ++y)
      for (int x = 0; x < a.W; ++x) {
        const std::optional<bool> hole = inRoundRect(a.X - hw, a.Y - hh, 3 * hw - a.X, 3 * hh - a.Y,
                                                     9 * (a.W - a.X) / 5, 9 * (a.H - a.Y) / 5, x, y);
        if (hole) {
          ASSERT_EQ(decode(f.pixel(x, y)).isNew, !*hole) << a.P << ": " << x << "," << y;
        }
      }
  });
  // at 50 on an even picture the hole is exactly what style 84 shows
  const QImage o = oldPicture(600, 400), n = newPicture(600, 400);
  const QImage in = frame(84, o, n, 50, 0), out = frame(85, o, n, 50, 0);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x) ASSERT_NE(decode(in.pixel(x, y)).isNew, decode(out.pixel(x, y)).isNew);
}
