// Styles 146 to 176 against frames computed from their rules.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fx_test_support.h"
#include "slideshow/fx/fx_internal.h"

using namespace fx;
using namespace fxtest;

namespace {

using Poly = std::vector<std::pair<int, int>>;

const std::vector<std::pair<int, int>> kSizes = {{61, 43}, {40, 57}, {600, 400}};

template <typename F>
void forEachCase(F f, std::vector<int> progress = {1, 13, 25, 50, 77, 99}) {
  fxtest::forEachCase(kSizes, progress, {25, 50}, f);
}

QImage run(int style, const Args &a, std::uint32_t seed = 98u) {
  return frame(style, oldPicture(a.W, a.H), newPicture(a.W, a.H), a.P, seed);
}

// Even-odd test of the pixel centre against a simple polygon; nullopt right on an edge.
std::optional<bool> polygonCovers(const Poly &pts, int x, int y) {
  // Sampling at the pixel centre (x + 0.5, y + 0.5) keeps integer polygon vertices off the sample
  // grid, so a tie can only come from a centre lying on an edge.
  const double px = x + 0.5, py = y + 0.5;
  int minX = pts[0].first, maxX = minX, minY = pts[0].second, maxY = minY;
  for (const auto &[qx, qy] : pts) {
    minX = std::min(minX, qx), maxX = std::max(maxX, qx), minY = std::min(minY, qy),
    maxY = std::max(maxY, qy);
  }
  // Centres outside the bounding box are rejected early; centres on the box border still go
  // through the edge test below, so a point on an outer edge still yields nullopt.
  if (px < minX || px > maxX || py < minY || py > maxY) return false;
  bool inside = false;
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto [ax, ay] = pts[i];
    const auto [bx, by] = pts[(i + 1) % n];
    // A zero cross product means the centre is collinear with edge a-b; together with the
    // segment's box test this means the centre sits on the edge, where the style's rounding may go
    // either way, so the caller skips it.
    const double cross = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    if (std::abs(cross) < 1e-12 && px >= std::min(ax, bx) && px <= std::max(ax, bx) &&
        py >= std::min(ay, by) && py <= std::max(ay, by))
      return std::nullopt;
    // The half-open test counts a vertex at the ray's height for only one of its two edges, so it
    // never toggles twice, and horizontal edges never pass, so the division on the next line never
    // divides by zero.
    if ((ay > py) != (by > py)) {
      // xi is where the edge crosses the horizontal line through the centre; the ray runs
      // rightwards, so only crossings right of px toggle. Example: square (0,0),(2,0),(2,2),(0,2)
      // and pixel 0,0 give one crossing at xi = 2, so the pixel is inside.
      const double xi = ax + (py - ay) * (bx - ax) / static_cast<double>(by - ay);
      if (px < xi) inside = !inside;
    }
  }
  return inside;
}

// Union (count > 0) or cut out of the frame by exclusive or (count even); edges skipped.
::testing::AssertionResult shows(const QImage &f, const std::vector<Poly> &polys, bool fromFrame) {
  // Checks every pixel except ties: it must come from the expected picture and from the same
  // coordinate (x, y), so a shifted or scaled copy also fails.
  for (int y = 0; y < f.height(); ++y)
    for (int x = 0; x < f.width(); ++x) {
      int count = 0;
      bool tie = false;
      for (const Poly &p : polys) {
        const std::optional<bool> c = polygonCovers(p, x, y);
        if (!c)
          tie = true;
        else if (*c)
          ++count;
      }
      if (tie) continue;
      // Without fromFrame any covering polygon makes the pixel new. With fromFrame an even count
      // is new, so for a single polygon the outside is new and the inside old.
      const bool isNew = fromFrame ? count % 2 == 0 : count > 0;
      if (decode(f.pixel(x, y)) != Origin{isNew, x, y})
        return ::testing::AssertionFailure()
               << "pixel " << x << "," << y << " should be " << (isNew ? "new" : "old");
    }
  return ::testing::AssertionSuccess();
}

// Turns each vertex about (cx, cy) by angle radians and rounds it to the nearest integer. With y
// pointing down, a positive angle turns clockwise on screen.
Poly rotated(Poly pts, int cx, int cy, long double angle) {
  for (auto &[x, y] : pts) {
    const long double dx = x - cx, dy = y - cy;
    const int nx = static_cast<int>(std::nearbyint(dx * std::cos(angle) - dy * std::sin(angle))) + cx;
    const int ny = static_cast<int>(std::nearbyint(dx * std::sin(angle) + dy * std::cos(angle))) + cy;
    x = nx;
    y = ny;
  }
  return pts;
}

// Counts the pixels that decode as coming from the new picture.
int countNew(const QImage &f) {
  int n = 0;
  for (int y = 0; y < f.height(); ++y)
    for (int x = 0; x < f.width(); ++x) n += decode(f.pixel(x, y)).isNew ? 1 : 0;
  return n;
}

}  // namespace

TEST(Styles146To176, BandsAndUnevenBlinds) {
  for (int style = 146; style <= 149; ++style)
    forEachCase([&](const Args &a) {
      // Styles 146 and 147 lay their bands across rows, 148 and 149 across columns.
      const bool rows = style <= 147;
      // s is a twentieth of the height for rows or of the width for columns (20 on 600 x 400
      // rows), and extent is the slat period taken from X or Y.
      const int s = rows ? a.H / 20 : a.W / 20, extent = rows ? a.X : a.Y;
      // hb is the half thickness of each band and e the filled length of each slat period, both
      // scaled by progress. Example: s = 20 at P = 50 gives hb = 10.
      const int hb = MulDiv(s, a.P, 100), e = MulDiv(extent, a.P, 100);
      const QImage expected = build(a.W, a.H, [&](int x, int y) {
        // A zero period or band size leaves the frame all old; this also keeps the modulo below
        // from dividing by zero.
        if (extent == 0 || s == 0) return tag(false, x, y);
        const int across = rows ? y : x;  // bands
        const int along = rows ? x : y;   // slats
        const int side = rows ? a.W : a.H;
        bool band = false;
        // Band centres start at -s and repeat every 3s, each covering [b - hb, b + hb). Example: s
        // = 20 and hb = 10 give centres -20, 40, 100 and so on, and rows 30 to 49 belong to the
        // band at 40.
        for (int b = -s; b < (rows ? a.H : a.W); b += 3 * s) band |= across >= b - hb && across < b + hb;
        const bool fromStart = style == 146 || style == 148;
        // Slats count from the start for 146 and 148, otherwise from the far side; a pixel is new
        // while its offset inside each extent-long period is below e.
        const bool slat = (fromStart ? along : side - 1 - along) % extent < e;
        return tag(band || slat, x, y);
      });
      EXPECT_TRUE(sameFrame(run(style, a), expected))
          << "style " << style << " " << a.W << "x" << a.H << " at " << a.P;
    });
  // a picture 19 pixels high: s = 0, nothing before the end
  EXPECT_EQ(countNew(run(146, Args{60, 19, 0, 0, 70})), 0);
}

TEST(Styles146To176, RotatingShapesTurnWithTheSeedsParity) {
  forEachCase([](const Args &a) {
    const int cx = a.W / 2, cy = a.H / 2, hx = a.X / 2, hy = a.Y / 2;
    const Poly rect{{cx - hx, cy - hy}, {cx + hx, cy - hy}, {cx + hx, cy + hy}, {cx - hx, cy + hy}};
    // The star has eight vertices: tips at twice X or Y from the centre, and inner corners at the
    // rectangle's corners.
    const Poly star{{cx - 2 * a.X, cy}, {cx - hx, cy - hy}, {cx, cy - 2 * a.Y}, {cx + hx, cy - hy},
                    {cx + 2 * a.X, cy}, {cx + hx, cy + hy}, {cx, cy + 2 * a.Y}, {cx - hx, cy + hy}};
    for (std::uint32_t seed : {10u, 11u}) {
      // The turn is P * pi / 50 radians, so P = 50 is half a turn and P = 100 a whole one.
      long double angle = a.P * std::numbers::pi_v<long double> / 50;
      // An odd seed reverses the direction, so seeds 10 and 11 are checked as mirror turns.
      if (seed % 2) angle = -angle;
      EXPECT_TRUE(shows(run(150, a, seed), {rotated(rect, cx, cy, angle)}, false)) << a.P << " " << seed;
      EXPECT_TRUE(shows(run(151, a, seed), {rotated(star, cx, cy, angle)}, false)) << a.P << " " << seed;
      // Style 152 turns the centred rectangle about the point (X, Y) instead of the picture's
      // centre.
      EXPECT_TRUE(shows(run(152, a, seed), {rotated(rect, a.X, a.Y, angle)}, false)) << a.P << " " << seed;
    }
  });
  // at 50 half a turn: the same shape as unturned
  const Args half{600, 400, 300, 200, 50};
  // On 600 x 400 at P = 50 the rectangle (150..450, 100..300) turned by pi maps onto its own
  // corners, and the default seed 98 is even.
  EXPECT_TRUE(shows(run(150, half), {{{150, 100}, {450, 100}, {450, 300}, {150, 300}}}, false));
}

TEST(Styles146To176, CircularShred) {
  forEachCase([](const Args &a) {
    // s is min(W, H) / 10 + 1 and the radius r is 3s * P / 200. On 600 x 400, s = 41 and P = 50
    // give 30.75, which the last check shows rounds to 31.
    const int s = std::min(a.W, a.H) / 10 + 1, r = MulDiv(3 * s, a.P, 200);
    const QImage f = run(153, a);
    for (int y = 0; y < a.H; ++y)
      for (int x = 0; x < a.W; ++x) {
        double best = 1e9;
        // Circle centres sit on a grid with spacing 2s starting at s, and continue while a
        // centre's cell still reaches into the picture.
        for (int cx = s; cx - s < a.W; cx += 2 * s)
          for (int cy = s; cy - s < a.H; cy += 2 * s)
            best = std::min(best, std::hypot(x + 0.5 - cx, y + 0.5 - cy));
        // Pixels whose centre lies exactly on a circle are skipped as ties.
        if (std::abs(best - r) < 1e-9) continue;
        // A pixel is new when its nearest centre is closer than r; at P = 100, r = 1.5s exceeds
        // the cell's half diagonal s * sqrt(2), so the grid covers everything.
        ASSERT_EQ(decode(f.pixel(x, y)).isNew, best < r) << a.P << ": " << x << "," << y;
      }
  });
  EXPECT_EQ(MulDiv(123, 50, 200), 31);  // the example's radius on 600 x 400
}

TEST(Styles146To176, PolygonShapes) {
  // fromFrame switches shows() to the even-count rule for the styles that open from the edges
  // inward.
  struct Case {
    int style;
    bool fromFrame;
    std::function<std::vector<Poly>(const Args &)> polys;
  } cases[] = {
      {154, false,
       [](const Args &a) {
         // For 154 the triangle's base spans 2Y on the left edge around the middle row, and its
         // tip reaches 2X into the picture; 155 to 157 mirror this from the right, top and bottom.
         return std::vector<Poly>{{{0, a.H / 2 - a.Y}, {2 * a.X, a.H / 2}, {0, a.H / 2 + a.Y}}};
       }},
      {155, false,
       [](const Args &a) {
         return std::vector<Poly>{{{a.W, a.H / 2 - a.Y}, {a.W - 2 * a.X, a.H / 2}, {a.W, a.H / 2 + a.Y}}};
       }},
      {156, false,
       [](const Args &a) {
         return std::vector<Poly>{{{a.W / 2 - a.X, 0}, {a.W / 2, 2 * a.Y}, {a.W / 2 + a.X, 0}}};
       }},
      {157, false,
       [](const Args &a) {
         return std::vector<Poly>{{{a.W / 2 - a.X, a.H}, {a.W / 2, a.H - 2 * a.Y}, {a.W / 2 + a.X, a.H}}};
       }},
      {158, false,
       [](const Args &a) {
         const int cy = a.H / 2;
         // Style 158 has two triangles, from the left and right edges, each X deep.
         return std::vector<Poly>{{{0, cy - a.Y}, {a.X, cy}, {0, cy + a.Y}},
                                  {{a.W, cy - a.Y}, {a.W - a.X, cy}, {a.W, cy + a.Y}}};
       }},
      {159, false,
       [](const Args &a) {
         const int cx = a.W / 2;
         return std::vector<Poly>{{{cx - a.X, 0}, {cx, 2 * a.Y}, {cx + a.X, 0}},
                                  {{cx - a.X, a.H}, {cx, a.H - 2 * a.Y}, {cx + a.X, a.H}}};
       }},
      {160, false,
       [](const Args &a) {
         const int cx = a.W / 2, cy = a.H / 2, hx = a.X / 2, hy = a.Y / 2;
         // Style 160 has four triangles of half size, one from each edge's midpoint.
         return std::vector<Poly>{{{0, cy - hy}, {hx, cy}, {0, cy + hy}},
                                  {{a.W, cy - hy}, {a.W - hx, cy}, {a.W, cy + hy}},
                                  {{cx - hx, 0}, {cx, hy}, {cx + hx, 0}},
                                  {{cx - hx, a.H}, {cx, a.H - hy}, {cx + hx, a.H}}};
       }},
      {161, true,
       [](const Args &a) {
         // For 161 the triangles have size (W - X) / 2 and (H - Y) / 2, so they shrink as X and Y
         // grow, and pixels outside all of them are new.
         const int cx = a.W / 2, cy = a.H / 2, p = (a.W - a.X) / 2, q = (a.H - a.Y) / 2;
         return std::vector<Poly>{{{0, cy - q}, {p, cy}, {0, cy + q}},
                                  {{a.W, cy - q}, {a.W - p, cy}, {a.W, cy + q}},
                                  {{cx - p, 0}, {cx, q}, {cx + p, 0}},
                                  {{cx - p, a.H}, {cx, a.H - q}, {cx + p, a.H}}};
       }},
      {164, false,
       [](const Args &a) {
         // Style 164 places diamonds on the circular shred's grid, with half diagonal d = s * P /
         // 50, so d reaches 2s at P = 100.
         const int s = std::min(a.W, a.H) / 10 + 1, d = MulDiv(s, a.P, 50);
         std::vector<Poly> polys;
         for (int x = s; x - s < a.W; x += 2 * s)
           for (int y = s; y - s < a.H; y += 2 * s)
             polys.push_back({{x - d, y}, {x, y - d}, {x + d, y}, {x, y + d}});
         return polys;
       }},
      {165, false,
       [](const Args &a) {
         const int cx = a.W / 2, cy = a.H / 2;
         return std::vector<Poly>{{{cx - a.X, cy}, {cx, cy - a.Y}, {cx + a.X, cy}, {cx, cy + a.Y}}};
       }},
      {166, true,
       [](const Args &a) {
         const int cx = a.W / 2, cy = a.H / 2;
         // The half extents of 166's diamond are 2cx - X and 2cy - Y. At X = 300 and Y = 200 on
         // 600 x 400 this is the same diamond as 165's, which the last check of this test uses.
         return std::vector<Poly>{{{a.X - cx, cy}, {cx, a.Y - cy}, {3 * cx - a.X, cy}, {cx, 3 * cy - a.Y}}};
       }},
      {167, true,  // outer xor inner, seen from the frame: even counts are the ring's complement
       [](const Args &a) {
         const int cx = a.W / 2, cy = a.H / 2, hx = a.X / 2, hy = a.Y / 2;
         // The outer diamond reaches hx and hy beyond the frame and the inner one stays hx and hy
         // inside it, so only the ring between them has an odd count.
         return std::vector<Poly>{{{-hx, cy}, {cx, -hy}, {2 * cx + hx, cy}, {cx, 2 * cy + hy}},
                                  {{hx, cy}, {cx, hy}, {2 * cx - hx, cy}, {cx, 2 * cy - hy}}};
       }},
  };
  for (const Case &c : cases)
    forEachCase([&](const Args &a) {
      QImage f = run(c.style, a);
      if (c.style == 167) {
        // the ring is new: invert the roles so "from the frame" (even count) reads as old
        for (int y = 0; y < a.H; ++y)
          for (int x = 0; x < a.W; ++x) {
            const Origin o = decode(f.pixel(x, y));
            // Only the picture flag is flipped; the source coordinates are kept for the position
            // check in shows().
            f.setPixel(x, y, tag(!o.isNew, o.x, o.y));
          }
      }
      EXPECT_TRUE(shows(f, c.polys(a), c.fromFrame))
          << "style " << c.style << " " << a.W << "x" << a.H << " at " << a.P;
    });
  // 165 and 166 at 50 on 600 x 400 use the same diamond, one inside, the other outside
  const QImage in = run(165, Args{600, 400, 300, 200, 50}), out = run(166, Args{600, 400, 300, 200, 50});
  // No ties are skipped here, so even the diamond's edge pixels must take opposite sides in the
  // two styles.
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x) ASSERT_NE(decode(in.pixel(x, y)).isNew, decode(out.pixel(x, y)).isNew);
}

TEST(Styles146To176, ZigzagBands) {
  forEachCase([](const Args &a) {
    for (int style : {162, 163}) {
      const bool hor = style == 162;
      // n is a tenth of the height for 162 (a tenth of the width for 163) and gives the zigzag's
      // amplitude; s is a tenth of the other side and gives the step along the band.
      const int n = hor ? a.H / 10 : a.W / 10, s = hor ? a.W / 10 : a.H / 10;
      // t, the band's half thickness, is n scaled by progress plus half of Y (or X); mid is the
      // centre line.
      const int t = MulDiv(n, a.P, 100) + (hor ? a.Y : a.X) / 2, mid = hor ? a.H / 2 : a.W / 2;
      Poly band;
      auto add = [&](int along, int across) {
        band.push_back(hor ? std::pair{along, across} : std::pair{across, along});
      };
      // The upper edge runs from 0 to 11s and the lower edge comes back, giving a closed outline
      // of 24 vertices. With 11 steps of a tenth of the side it passes the far edge, for example
      // 660 on a 600-wide picture.
      for (int k = 0; k <= 11; ++k) add(k * s, k % 2 == 0 ? mid - t + n : mid - t - n);
      for (int k = 11; k >= 0; --k) add(k * s, k % 2 == 0 ? mid + t + n : mid + t - n);
      EXPECT_TRUE(shows(run(style, a), {band}, false)) << style << " " << a.W << "x" << a.H << " at " << a.P;
    }
  });
  // narrower than 10 pixels: all points on the left edge, nothing before the end
  EXPECT_EQ(countNew(run(162, Args{9, 30, 0, 0, 80})), 0);
}

TEST(Styles146To176, PixelateMagnifiesTheCentre) {
  for (auto [W, H] : kSizes)
    for (int p : {1, 20, 40, 60, 80, 99}) {
      const Extents e = progressExtents(W, H, p);
      const bool oldHalf = p <= 50;
      // pct is the magnification in per cent: at p = 50 it is 180 - 82 = 98, and it grows towards
      // 180 at both ends of the show.
      const int pct = oldHalf ? 180 - MulDiv(p, 82, 50) : 180 + MulDiv(p - 100, 82, 50);
      const int xs = MulDiv(oldHalf ? e.X : W - e.X, pct, 100),
                ys = MulDiv(oldHalf ? e.Y : H - e.Y, pct, 100);
      // The source window is at least 2 pixels in each direction, however large the margins grow.
      const int sw = std::max(W - 2 * xs, 2), sh = std::max(H - 2 * ys, 2);
      const QImage expected = build(W, H, [&](int x, int y) {
        const int sx = stretchSource(x + 2 * xs, xs, sw, W + 4 * xs);
        const int sy = stretchSource(y + 2 * ys, ys, sh, H + 4 * ys);
        return tag(!oldHalf, sx, sy);
      });
      EXPECT_TRUE(sameFrame(run(168, Args{W, H, e.X, e.Y, p}), expected)) << W << "x" << H << " at " << p;
    }
  // around the middle the new picture is blended into the magnified area
  QImage black(600, 400, QImage::Format_RGB32), white(600, 400, QImage::Format_RGB32);
  // Solid black old and white new pictures make the red channel read off the blend's weight
  // directly.
  black.fill(Qt::black);
  white.fill(Qt::white);
  struct Case {
    int p, value;
  } cases[] = {{41, 12}, {50, 127}, {59, 242}};
  for (const Case &c : cases) {
    const QImage f = frame(168, black, white, c.p, 0);
    for (int y = 0; y < 400; y += 7)
      for (int x = 0; x < 600; x += 7) ASSERT_EQ(qRed(f.pixel(x, y)), c.value) << c.p;
  }
}

TEST(Styles146To176, SeededPixelsRowsAndColumnsFollowTheSequenceBottomRowFirst) {
  const int W = 37, H = 23;
  const std::uint32_t seed = 2024u;
  for (int p : {10, 50, 90}) {
    FxRandom r169(seed);
    std::vector<bool> pix(static_cast<std::size_t>(W * H));
    for (int y = H - 1; y >= 0; --y)
      for (int x = 0; x < W; ++x) pix[static_cast<std::size_t>(y * W + x)] = r169.random(100) < p;
    EXPECT_TRUE(sameFrame(run(169, Args{W, H, 0, 0, p}, seed), build(W, H, [&](int x, int y) {
                            return tag(pix[static_cast<std::size_t>(y * W + x)], x, y);
                          })));
    FxRandom r170(seed);
    std::vector<bool> rows(H);
    for (int y = H - 1; y >= 0; --y) rows[static_cast<std::size_t>(y)] = r170.random(100) < p;
    EXPECT_TRUE(sameFrame(run(170, Args{W, H, 0, 0, p}, seed), build(W, H, [&](int x, int y) {
                            return tag(rows[static_cast<std::size_t>(y)], x, y);
                          })));
    FxRandom r171(seed);
    std::vector<bool> cols(W);
    for (int x = 0; x < W; ++x) cols[static_cast<std::size_t>(x)] = r171.random(100) < p;
    EXPECT_TRUE(sameFrame(run(171, Args{W, H, 0, 0, p}, seed), build(W, H, [&](int x, int y) {
                            return tag(cols[static_cast<std::size_t>(x)], x, y);
                          })));
  }
  // a pixel once shown stays; about Progress per cent show
  const QImage a = run(169, Args{600, 400, 0, 0, 30}, seed), b = run(169, Args{600, 400, 0, 0, 70}, seed);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x)
      if (decode(a.pixel(x, y)).isNew) {
        ASSERT_TRUE(decode(b.pixel(x, y)).isNew);
      }
  // The 600 x 400 frame has 240000 pixels, so dividing by 2400 gives the per cent shown.
  EXPECT_NEAR(countNew(a) / 2400.0, 30, 1);
  EXPECT_FALSE(sameFrame(a, run(169, Args{600, 400, 0, 0, 30}, seed + 1)));
}

TEST(Styles146To176, ChannelMixBringsTheChannelsInOneAfterAnother) {
  QImage o(5, 4, QImage::Format_RGB32), n(5, 4, QImage::Format_RGB32);
  o.fill(qRgb(10, 20, 30));
  n.fill(qRgb(210, 220, 230));
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    FxRandom rnd(seed);
    // Two distinct channel indices are drawn with the frame's own seed, redrawing c2 until it
    // differs from c1. Index 0 is blue, 1 green and 2 red.
    const int c1 = rnd.random(3);
    int c2 = rnd.random(3);
    while (c2 == c1) c2 = rnd.random(3);
    auto channel = [](QRgb p, int ch) { return ch == 0 ? qBlue(p) : ch == 1 ? qGreen(p) : qRed(p); };
    const QRgb oldP = o.pixel(0, 0), newP = n.pixel(0, 0);
    // At 33 only channel c1 has switched to the new picture, and at 66 channels c1 and c2 have.
    QRgb at33 = frame(172, o, n, 33, seed).pixel(4, 3);
    QRgb at66 = frame(172, o, n, 66, seed).pixel(4, 3);
    QRgb at50 = frame(172, o, n, 50, seed).pixel(2, 2);
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_EQ(channel(at33, ch), channel(ch == c1 ? newP : oldP, ch)) << seed;
      EXPECT_EQ(channel(at66, ch), channel(ch == c1 || ch == c2 ? newP : oldP, ch)) << seed;
    }
    // at 50 the second channel is half way: A = MulDiv(256, 17, 33) = 132
    EXPECT_EQ(channel(at50, c2), channel(oldP, c2) + (200 * 132) / 256) << seed;
  }
}

TEST(Styles146To176, SlideOutsUncoverTheNewPictureInPlace) {
  using Rule = std::function<QRgb(const Args &, int, int)>;
  // In each rule the old picture slides away by X or Y (173 right, 174 left, 175 down, 176 up),
  // and the uncovered strip shows the new picture at its own place.
  struct Case {
    int style;
    Rule rule;
  } cases[] = {
      {173, [](const Args &a, int x, int y) { return x < a.X ? tag(true, x, y) : tag(false, x - a.X, y); }},
      {174,
       [](const Args &a, int x, int y) { return x >= a.W - a.X ? tag(true, x, y) : tag(false, x + a.X, y); }},
      {175, [](const Args &a, int x, int y) { return y < a.Y ? tag(true, x, y) : tag(false, x, y - a.Y); }},
      {176,
       [](const Args &a, int x, int y) { return y >= a.H - a.Y ? tag(true, x, y) : tag(false, x, y + a.Y); }},
  };
  for (const Case &c : cases)
    forEachCase([&](const Args &a) {
      EXPECT_TRUE(sameFrame(run(c.style, a), build(a.W, a.H, [&](int x, int y) { return c.rule(a, x, y); })))
          << "style " << c.style << " at " << a.P;
    });
}

TEST(Styles146To176, AllStylesAreImplemented) {
  // Every style from 1 to kStyleCount must be implemented, while 0 and 177, just outside that
  // range, must not.
  for (int s = 1; s <= kStyleCount; ++s) EXPECT_TRUE(isImplemented(s)) << s;
  EXPECT_FALSE(isImplemented(0));
  EXPECT_FALSE(isImplemented(177));
}
