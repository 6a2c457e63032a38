// Styles 110 to 145 against frames computed from their rules.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fx_test_support.h"
#include "slideshow/fx/fx_internal.h"

using namespace fx;
using namespace fxtest;

namespace {

using Poly = std::vector<std::pair<int, int>>;

// Includes an odd size, a portrait size and one large size.
const std::vector<std::pair<int, int>> kSizes = {{61, 43}, {40, 57}, {600, 400}};

template <typename F>
void forEachCase(F f, std::vector<int> progress = {1, 13, 50, 77, 99}) {
  // The large picture is run only at progress 1 and 50, to keep the pixel loops short.
  fxtest::forEachCase(kSizes, progress, {1, 50}, f);
}

// Uses seed 99 unless a test passes its own.
QImage run(int style, const Args &a, std::uint32_t seed = 99u) {
  return frame(style, oldPicture(a.W, a.H), newPicture(a.W, a.H), a.P, seed);
}

// The frame must show the new picture in place exactly inside the union of the polygons.
::testing::AssertionResult showsUnion(const QImage &f, const std::vector<Poly> &polys) {
  // A pixel inside any polygon must be new at its own coordinates; a pixel outside them all must
  // be old at its own coordinates. The first mismatch returns a failure naming the pixel.
  for (int y = 0; y < f.height(); ++y)
    for (int x = 0; x < f.width(); ++x) {
      bool inside = false, tie = false;
      for (const Poly &p : polys) {
        const std::optional<bool> c = convexCovers(p, x, y);
        if (!c)
          tie = true;
        else if (*c)
          inside = true;
      }
      // A pixel on some polygon's edge is excused only if no other polygon strictly contains it.
      if (tie && !inside) continue;
      const Origin o = decode(f.pixel(x, y));
      // Compares the whole Origin, so a new pixel drawn at another position also fails.
      if (o != Origin{inside, x, y})
        return ::testing::AssertionFailure()
               << "pixel " << x << "," << y << " should be " << (inside ? "new" : "old");
    }
  return ::testing::AssertionSuccess();
}

int countNew(const QImage &f) {
  int n = 0;
  for (int y = 0; y < f.height(); ++y)
    for (int x = 0; x < f.width(); ++x) n += decode(f.pixel(x, y)).isNew ? 1 : 0;
  return n;
}

}  // namespace

TEST(Styles110To145, PolygonRevealsShowTheirTriangles) {
  struct Case {
    int style;
    std::function<std::vector<Poly>(const Args &)> polys;
  } cases[] = {
      {110,
       [](const Args &a) {
         // Style 110 is a right triangle at the top-left, with legs 2X and 2Y. At X=W/2 and Y=H/2
         // its hypotenuse reaches the two neighbouring corners.
         return std::vector<Poly>{{{0, 0}, {2 * a.X, 0}, {0, 2 * a.Y}}};
       }},
      {111,
       [](const Args &a) {
         return std::vector<Poly>{{{a.W, 0}, {a.W - 2 * a.X, 0}, {a.W, 2 * a.Y}}};
       }},
      {112,
       [](const Args &a) {
         return std::vector<Poly>{{{0, a.H}, {2 * a.X, a.H}, {0, a.H - 2 * a.Y}}};
       }},
      {113,
       [](const Args &a) {
         return std::vector<Poly>{{{a.W, a.H}, {a.W - 2 * a.X, a.H}, {a.W, a.H - 2 * a.Y}}};
       }},
      {114,
       [](const Args &a) {
         // Style 114 uses two triangles: one grows along the bottom edge from the bottom-left, and
         // one along the top edge from the top-right.
         return std::vector<Poly>{{{0, a.H}, {0, 0}, {a.X, a.H}}, {{a.W, a.H}, {a.W, 0}, {a.W - a.X, 0}}};
       }},
      {115,
       [](const Args &a) {
         return std::vector<Poly>{{{a.W, 0}, {0, 0}, {a.W, a.Y}}, {{a.W, a.H}, {0, a.H}, {0, a.H - a.Y}}};
       }},
      {116,
       [](const Args &a) {
         const int cx = a.W / 2, cy = a.H / 2;
         // Style 116 fans four triangles out from the centre. Each is anchored at a corner and
         // grows along one edge, turning the same way around the frame.
         return std::vector<Poly>{{{cx, cy}, {0, 0}, {a.X, 0}},
                                  {{cx, cy}, {0, a.H}, {0, a.H - a.Y}},
                                  {{cx, cy}, {a.W, a.H}, {a.W - a.X, a.H}},
                                  {{cx, cy}, {a.W, 0}, {a.W, a.Y}}};
       }},
      {117,
       [](const Args &a) {
         const int cx = a.W / 2, cy = a.H / 2;
         return std::vector<Poly>{{{cx, cy}, {0, 0}, {0, a.Y}},
                                  {{cx, cy}, {0, a.H}, {a.X, a.H}},
                                  {{cx, cy}, {a.W, a.H}, {a.W, a.H - a.Y}},
                                  {{cx, cy}, {a.W, 0}, {a.W - a.X, 0}}};
       }},
      {118,
       [](const Args &a) {
         // Style 118 lays a grid of downward-pointing triangles, 2sx by 2sy apart. Their half size
         // ax, ay grows with progress and equals sx, sy at P=50, when neighbouring triangles
         // touch.
         const int sx = a.W / 10 + 1, sy = a.H / 10 + 1;
         const int ax = MulDiv(sx, a.P, 50), ay = MulDiv(sy, a.P, 50);
         std::vector<Poly> polys;
         // The row loop runs one pitch past the bottom, so triangles centred below the frame still
         // reach into it.
         for (int x = sx; x - sx < a.W; x += 2 * sx)
           for (int y = sy; y - sy < a.H + sy; y += 2 * sy)
             polys.push_back({{x - ax, y - ay}, {x, y + ay}, {x + ax, y - ay}});
         return polys;
       }},
  };
  for (const Case &c : cases)
    forEachCase([&](const Args &a) {
      EXPECT_TRUE(showsUnion(run(c.style, a), c.polys(a)))
          << "style " << c.style << " " << a.W << "x" << a.H << " at " << a.P;
    });
}

TEST(Styles110To145, FadeMixesByProgress) {
  // Uses flat colours so each channel shows the mix directly: old is green, new is red, and blue
  // is equal in both.
  QImage o(7, 5, QImage::Format_RGB32), n(7, 5, QImage::Format_RGB32);
  o.fill(qRgb(0, 255, 100));
  n.fill(qRgb(255, 0, 100));
  struct Case {
    int p, red, green;
  } cases[] = {{50, 127, 127}, {1, 2, 252}, {99, 252, 2}, {25, 63, 191}};
  for (const Case &c : cases) {
    // Red is 255*P/100 truncated and green is 255*(100-P)/100 truncated. For example, P=1 gives 2
    // and 252, and P=25 gives 63 and 191.
    const QImage f = frame(119, o, n, c.p, 0);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        ASSERT_EQ(qRed(f.pixel(x, y)), c.red) << c.p;
        ASSERT_EQ(qGreen(f.pixel(x, y)), c.green) << c.p;
        ASSERT_EQ(qBlue(f.pixel(x, y)), 100);
      }
  }
}

TEST(Styles110To145, PivotsTurnTheNewPictureAboutACorner) {
  struct Case {
    int style;
    bool right, top;
    int sign;
  } cases[] = {{120, false, false, 1}, {121, false, true, -1}, {122, true, false, -1}, {123, true, true, 1}};
  for (const Case &c : cases)
    forEachCase([&](const Args &a) {
      // The pivot lies just outside the frame: at -1 on the left or bottom, or at W or H on the
      // right or top. It is given in coordinates with y pointing up.
      const int CX = c.right ? a.W : -1, CY = c.top ? a.H : -1;
      // The angle falls from ±90 degrees at P=0 to 0 at P=100. The sign sets the direction of
      // turn.
      const long double angle = c.sign * (100 - a.P) * std::numbers::pi_v<long double> / 200;
      // Sine and cosine of the reverse angle, in 16.16 fixed point and truncated toward zero.
      const long long S = static_cast<long long>(std::trunc(std::sin(-angle) * 65536.0L));
      const long long C = static_cast<long long>(std::trunc(std::cos(-angle) * 65536.0L));
      const QImage expected = build(a.W, a.H, [&](int col, int row) {
        // Takes the pixel relative to the pivot with rows flipped. It then turns it back by the
        // angle, floors, and shifts to the source pixel.
        const long long tx = col + 1 - CX, ty = a.H - CY - row;
        const long long sx = CX + static_cast<long long>(std::floor((tx * C - ty * S) / 65536.0));
        const long long sy = CY + static_cast<long long>(std::floor((tx * S + ty * C) / 65536.0));
        if (sx >= 0 && sx < a.W && sy >= 0 && sy < a.H)
          return tag(true, static_cast<int>(sx), a.H - 1 - static_cast<int>(sy));
        return tag(false, col, row);
      });
      EXPECT_TRUE(sameFrame(run(c.style, a), expected)) << "style " << c.style << " at " << a.P;
    });
  // style 120 at progress 1: only a thin wedge near the top-left shows
  const QImage f = run(120, Args{600, 400, 6, 4, 1});
  // At progress 1 the wedge holds fewer than 2 percent of the pixels, but at least one.
  EXPECT_LT(countNew(f), 600 * 400 / 50);
  EXPECT_GT(countNew(f), 0);
  EXPECT_TRUE(decode(f.pixel(1, 1)).isNew);
  EXPECT_FALSE(decode(f.pixel(599, 399)).isNew);
}

TEST(Styles110To145, SpecklesHaveASolidPartAndBlocksOnlyAheadOfIt) {
  forEachCase([](const Args &a) {
    for (int style : {124, 125, 126, 127}) {
      // The seed changes with style and progress, so different random patterns are checked.
      FxRandom rng(static_cast<std::uint32_t>(style * 7 + a.P));
      const QImage f = frame(style, oldPicture(a.W, a.H), newPicture(a.W, a.H), a.P, 0, &rng);
      const bool horizontal = style <= 125;
      const int side = horizontal ? a.W : a.H, ext = horizontal ? a.X : a.Y;
      // c is the depth of the speckled zone ahead of the solid part. It is side/10 until the
      // extent reaches the side, and 0 after that.
      const int c = ext < side ? side / 10 : 0;
      for (int y = 0; y < a.H; ++y)
        for (int x = 0; x < a.W; ++x) {
          const int pos = horizontal ? x : y;
          const int dist = (style == 124 || style == 126) ? side - 1 - pos : pos;  // from the growing edge
          const Origin o = decode(f.pixel(x, y));
          // Speckles never move pixels; both pictures appear in place.
          ASSERT_EQ(o.x, x);
          ASSERT_EQ(o.y, y);
          // Within ext of the growing edge every pixel is new, beyond ext+c every pixel is old,
          // and in between either is allowed.
          if (dist < ext) {
            ASSERT_TRUE(o.isNew) << style << " at " << a.P << ": " << x << "," << y;
          }
          if (dist >= ext + c) {
            ASSERT_FALSE(o.isNew) << style << " at " << a.P << ": " << x << "," << y;
          }
        }
    }
  });
}

TEST(Styles110To145, RandomSquaresGrowSteadilyForOneSeed) {
  const Args big{600, 400, 0, 0, 0};
  // s is 9 on 400 rows, so each square is 18 pixels on a side.
  const int s = 400 / 50 + 1;
  QImage previous = oldPicture(600, 400);
  for (int p : {5, 30, 60, 95}) {
    // One seed for every progress, so each square can be followed from frame to frame.
    const QImage f = frame(128, oldPicture(600, 400), newPicture(600, 400), p, 31337u);
    int squaresNew = 0, squares = 0;
    for (int y0 = 0; y0 < 400; y0 += 2 * s)
      for (int x0 = 0; x0 < 600; x0 += 2 * s) {
        const bool isNew = decode(f.pixel(x0, y0)).isNew;
        ++squares;
        squaresNew += isNew ? 1 : 0;
        // a square is wholly one picture or the other
        for (int y = y0; y < std::min(y0 + 2 * s, 400); ++y)
          for (int x = x0; x < std::min(x0 + 2 * s, 600); ++x)
            ASSERT_EQ(decode(f.pixel(x, y)), (Origin{isNew, x, y}));
        // once shown, it stays
        if (decode(previous.pixel(x0, y0)).isNew) {
          ASSERT_TRUE(isNew) << p;
        }
      }
    // The share of squares shown stays within 6 points of the progress.
    EXPECT_NEAR(100.0 * squaresNew / squares, p, 6) << p;
    previous = f;
  }
  // another transition (seed) gives another pattern
  EXPECT_FALSE(sameFrame(frame(128, oldPicture(600, 400), newPicture(600, 400), 50, 1u),
                         frame(128, oldPicture(600, 400), newPicture(600, 400), 50, 2u)));
  (void)big;
}

TEST(Styles110To145, PushesMoveOrSqueezeTheOldPicture) {
  using Rule = std::function<QRgb(const Args &, int, int)>;
  auto oldAt = [](int x, int y) { return tag(false, x, y); };
  auto newAt = [](int x, int y) { return tag(true, x, y); };
  struct Case {
    int style;
    Rule rule;
  } cases[] = {
      {129,
       [&](const Args &a, int x, int y) { return x < a.X ? newAt(a.W - a.X + x, y) : oldAt(x - a.X, y); }},
      {130, [&](const Args &a, int x,
                int y) { return x >= a.W - a.X ? newAt(x - (a.W - a.X), y) : oldAt(x + a.X, y); }},
      {131,
       [&](const Args &a, int x, int y) {
         // Styles 131 and 132 squeeze the old picture into W-X columns instead of pushing part of
         // it off the frame.
         return x < a.X ? newAt(a.W - a.X + x, y) : oldAt(stretchSource(x - a.X, 0, a.W, a.W - a.X), y);
       }},
      {132,
       [&](const Args &a, int x, int y) {
         return x >= a.W - a.X ? newAt(x - (a.W - a.X), y) : oldAt(stretchSource(x, 0, a.W, a.W - a.X), y);
       }},
      {133,
       [&](const Args &a, int x, int y) { return y < a.Y ? newAt(x, a.H - a.Y + y) : oldAt(x, y - a.Y); }},
      {134, [&](const Args &a, int x,
                int y) { return y >= a.H - a.Y ? newAt(x, y - (a.H - a.Y)) : oldAt(x, y + a.Y); }},
      {135,
       [&](const Args &a, int x, int y) {
         // Styles 135 and 136 are the row forms of 131 and 132, squeezing the old picture into H-Y
         // rows.
         return y < a.Y ? newAt(x, a.H - a.Y + y) : oldAt(x, stretchSource(y - a.Y, 0, a.H, a.H - a.Y));
       }},
      {136,
       [&](const Args &a, int x, int y) {
         return y >= a.H - a.Y ? newAt(x, y - (a.H - a.Y)) : oldAt(x, stretchSource(y, 0, a.H, a.H - a.Y));
       }},
  };
  for (const Case &c : cases)
    forEachCase([&](const Args &a) {
      const QImage expected = build(a.W, a.H, [&](int x, int y) { return c.rule(a, x, y); });
      EXPECT_TRUE(sameFrame(run(c.style, a), expected))
          << "style " << c.style << " " << a.W << "x" << a.H << " at " << a.P;
    });
}

TEST(Styles110To145, BlindsOpenTheirSlats) {
  using Rule = std::function<bool(const Args &, int, int)>;
  struct Case {
    int style;
    Rule shown;
  } cases[] = {
      {137,
       [](const Args &a, int x, int) {
         // Each slat is 2s wide with centre m. It opens symmetrically to half-width s*P/100 and is
         // tested at the pixel centre. On 600 wide, s=16, so the first slat is [0, 32) with centre
         // 16.
         const int s = a.W / 40 + 1, h = MulDiv(s, a.P, 100), m = (x / (2 * s)) * 2 * s + s;
         return std::abs(x - m + 0.5) < h;
       }},
      {138,
       [](const Args &a, int, int y) {
         const int s = a.H / 40 + 1, h = MulDiv(s, a.P, 100), m = (y / (2 * s)) * 2 * s + s;
         return std::abs(y - m + 0.5) < h;
       }},
      {139, [](const Args &a, int x, int) { return a.X > 0 && x % a.X < MulDiv(a.X, a.P, 100); }},
      {140, [](const Args &a, int x, int) { return a.X > 0 && (a.W - 1 - x) % a.X < MulDiv(a.X, a.P, 100); }},
      {141, [](const Args &a, int, int y) { return a.Y > 0 && y % a.Y < MulDiv(a.Y, a.P, 100); }},
      {142, [](const Args &a, int, int y) { return a.Y > 0 && (a.H - 1 - y) % a.Y < MulDiv(a.Y, a.P, 100); }},
      {143,
       [](const Args &a, int x, int y) {
         // Style 143 uses square cells 2s on a side. Each opens about its centre on both axes, so
         // a pixel shows only when it lies within h on both.
         const int s = std::min(a.W, a.H) / 10 + 1, h = MulDiv(s, a.P, 100);
         const int mx = (x / (2 * s)) * 2 * s + s, my = (y / (2 * s)) * 2 * s + s;
         return std::abs(x - mx + 0.5) < h && std::abs(y - my + 0.5) < h;
       }},
  };
  for (const Case &c : cases)
    forEachCase([&](const Args &a) {
      const QImage expected = build(a.W, a.H, [&](int x, int y) { return tag(c.shown(a, x, y), x, y); });
      EXPECT_TRUE(sameFrame(run(c.style, a), expected))
          << "style " << c.style << " " << a.W << "x" << a.H << " at " << a.P;
    });
  // 139 at 50 on 600 wide: slats [0, 150) and [300, 450)
  const QImage f = run(139, Args{600, 400, 300, 200, 50});
  EXPECT_TRUE(decode(f.pixel(149, 0)).isNew);
  EXPECT_FALSE(decode(f.pixel(150, 0)).isNew);
  EXPECT_TRUE(decode(f.pixel(449, 0)).isNew);
  EXPECT_FALSE(decode(f.pixel(450, 0)).isNew);
  // small pictures at progress 1: extent 0, nothing drawn
  const QImage tiny = run(141, Args{40, 30, 0, 0, 1});
  EXPECT_EQ(countNew(tiny), 0);
}

TEST(Styles110To145, SweepsOpenASectorFromStraightUp) {
  forEachCase([](const Args &a) {
    for (int style : {144, 145}) {
      const QImage f = run(style, a);
      // The centre is truncated to whole pixels before conversion, as W/2 and H/2 are integer
      // divisions.
      const double cx = a.W / 2, cy = a.H / 2;
      // With P=1 the span is 0 degrees, and with P=99 it is 352.8 degrees.
      const double span = (a.P - 1) * 3.6;  // degrees; the last point lies one step short
      const double radius = std::sqrt(cx * cx + cy * cy);
      for (int y = 0; y < a.H; ++y)
        for (int x = 0; x < a.W; ++x) {
          const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
          const double dist = std::hypot(dx, dy);
          // Within 3 pixels of the centre the angle changes too fast to judge, so those pixels are
          // skipped.
          if (dist < 3) continue;
          // Since y points down, atan2(dx, -dy) is 0 straight up and grows clockwise. Style 145
          // mirrors it to run anticlockwise.
          double deg = std::atan2(dx, -dy) * 180 / std::numbers::pi;  // clockwise from up
          if (style == 145) deg = -deg;
          if (deg < 0) deg += 360;
          // The margin is the angle two pixels subtend at this distance, plus 0.1 degree.
          const double margin = 180 / std::numbers::pi * 2.0 / dist + 0.1;  // two pixels at this distance
          const bool isNew = decode(f.pixel(x, y)).isNew;
          // Pixels inside the sector must be new, except near its edges and near the corner
          // radius.
          if (deg > margin && deg < span - margin && dist < radius * 0.99 - 2) {
            ASSERT_TRUE(isNew) << style << " at " << a.P << ": " << x << "," << y;
          }
          // Pixels clearly outside the sector must be old, at any distance.
          if ((deg > span + margin && deg < 360 - margin)) {
            ASSERT_FALSE(isNew) << style << " at " << a.P << ": " << x << "," << y;
          }
        }
    }
  });
}
