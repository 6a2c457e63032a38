// Styles 146 to 176: bands with uneven blinds, rotating shapes, circles, V shapes, bow ties,
// crosses, zigzags and diamonds, the per-pixel styles and the slide-outs.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "slideshow/fx/fx_internal.h"

namespace fx {

namespace {

using Points = std::vector<QPoint>;

// 146-149: bands 3s apart growing from their middle lines, plus slats spaced by the extent.
void rectangles(FxCall &c) {
  // Styles 146 and 147 grow horizontal bands plus vertical slats; 148 and 149 swap the axes. The
  // band half-thickness a runs from 0 to s, and the slats are extent apart and e wide. Nothing is
  // drawn while the extent is 0, or when the band axis is under 20 pixels so that s is 0. Example
  // for 146 at W=400, H=200, Progress 50: s=10 and a=5, so bands cover y 15..25, 45..55 and so on;
  // X=200 and e=100, so slats cover x 0..100 and 200..300.
  const bool acrossRows = c.Style <= 147;  // bands along rows, slats along columns
  const int s = acrossRows ? c.H / 20 : c.W / 20;
  const int extent = acrossRows ? c.X : c.Y;
  if (extent == 0 || s == 0) return;
  const int a = MulDiv(s, c.Progress, 100);
  const int e = MulDiv(extent, c.Progress, 100);
  TComplexRegion list;
  if (acrossRows) {
    for (int b = -s; b < c.H; b += 3 * s) list.AddRect(0, b - a, c.W, b + a);
    if (c.Style == 146)
      for (int l = 0; l < c.W; l += extent) list.AddRect(l, 0, l + e, c.H);
    else
      for (int r = c.W; r > 0; r -= extent) list.AddRect(r - e, 0, r, c.H);
  } else {
    for (int b = -s; b < c.W; b += 3 * s) list.AddRect(b - a, 0, b + a, c.H);
    if (c.Style == 148)
      for (int t = 0; t < c.H; t += extent) list.AddRect(0, t, c.W, t + e);
    else
      for (int b = c.H; b > 0; b -= extent) list.AddRect(0, b - e, c.W, b);
  }
  // When no rectangle was listed, CreateRegion yields nothing and the old picture is left as it
  // is.
  if (const std::optional<Region> rgn = list.CreateRegion(c.W, c.H))
    copyThroughRegion(c.Display, c.Image, &*rgn);
}

// 150-152: a shape turned by one full turn over the transition, its direction set by the seed's parity.
void rotatingShape(FxCall &c) {
  // Style 151 is an eight-point star with tips 2X and 2Y from the centre and inner corners at half
  // the extents; 150 and 152 use an X by Y rectangle. The angle is Progress * pi / 50, so Progress
  // 25 is a quarter turn. Style 152 turns about (X, Y), a point that itself moves with progress.
  const int cx = half(c.W), cy = half(c.H), hx = half(c.X), hy = half(c.Y);
  Points pts;
  if (c.Style == 151)
    pts = {{cx - 2 * c.X, cy}, {cx - hx, cy - hy}, {cx, cy - 2 * c.Y}, {cx + hx, cy - hy},
           {cx + 2 * c.X, cy}, {cx + hx, cy + hy}, {cx, cy + 2 * c.Y}, {cx - hx, cy + hy}};
  else
    pts = {{cx - hx, cy - hy}, {cx + hx, cy - hy}, {cx + hx, cy + hy}, {cx - hx, cy + hy}};
  long double angle = static_cast<long double>(c.Progress) * kPi / 50;
  // The seed is the same for every frame of the transition, so all frames turn the same way.
  if (c.Seed % 2 != 0) angle = -angle;
  if (c.Style == 152)
    RotatePoints(pts, c.X, c.Y, angle);
  else
    RotatePoints(pts, cx, cy, angle);
  Region rgn(c.W, c.H);
  rgn.fillPolygon(pts);
  copyThroughRegion(c.Display, c.Image, &rgn);
}

// 153: circles growing in the cells of a grid.
void circularShred(FxCall &c) {
  // Centres are 2s apart and the radius reaches 1.5s only at Progress 100; a cell's corners lie s
  // times root 2 from its centre, so they are covered only from about Progress 95.
  const int s = std::min(c.W, c.H) / 10 + 1;
  const int r = MulDiv(3 * s, c.Progress, 200);
  Region rgn(c.W, c.H);
  for (int x = s; x - s < c.W; x += 2 * s)
    for (int y = s; y - s < c.H; y += 2 * s) rgn.fillEllipse(x - r, y - r, x + r, y + r);
  copyThroughRegion(c.Display, c.Image, &rgn);
}

// Polygon reveals: the polygons joined by union, or, with fromFrame, each cut out of the frame
// rectangle by exclusive or.
struct Shapes {
  // True makes each polygon a hole toggled out of a full-frame region, so the new picture shows
  // everywhere except inside the polygons.
  bool fromFrame;
  std::vector<Points> polygons;
};
struct ShapeRule {
  int style;
  Shapes (*shapes)(const FxCall &);
};
// Styles 162, 163 and 167 have routines of their own and are not listed here.
const ShapeRule kShapes[] = {
    {154,
     [](const FxCall &c) {
       const int cy = half(c.H);
       return Shapes{false, {{{0, cy - c.Y}, {2 * c.X, cy}, {0, cy + c.Y}}}};
     }},
    {155,
     [](const FxCall &c) {
       const int cy = half(c.H);
       return Shapes{false, {{{c.W, cy - c.Y}, {c.W - 2 * c.X, cy}, {c.W, cy + c.Y}}}};
     }},
    {156,
     [](const FxCall &c) {
       const int cx = half(c.W);
       return Shapes{false, {{{cx - c.X, 0}, {cx, 2 * c.Y}, {cx + c.X, 0}}}};
     }},
    {157,
     [](const FxCall &c) {
       const int cx = half(c.W);
       return Shapes{false, {{{cx - c.X, c.H}, {cx, c.H - 2 * c.Y}, {cx + c.X, c.H}}}};
     }},
    {158,
     [](const FxCall &c) {
       const int cy = half(c.H);
       return Shapes{
           false,
           {{{0, cy - c.Y}, {c.X, cy}, {0, cy + c.Y}}, {{c.W, cy - c.Y}, {c.W - c.X, cy}, {c.W, cy + c.Y}}}};
     }},
    {159,
     [](const FxCall &c) {
       const int cx = half(c.W);
       return Shapes{false,
                     {{{cx - c.X, 0}, {cx, 2 * c.Y}, {cx + c.X, 0}},
                      {{cx - c.X, c.H}, {cx, c.H - 2 * c.Y}, {cx + c.X, c.H}}}};
     }},
    {160,
     [](const FxCall &c) {
       const int cx = half(c.W), cy = half(c.H), hx = half(c.X), hy = half(c.Y);
       return Shapes{false,
                     {{{0, cy - hy}, {hx, cy}, {0, cy + hy}},
                      {{c.W, cy - hy}, {c.W - hx, cy}, {c.W, cy + hy}},
                      {{cx - hx, 0}, {cx, hy}, {cx + hx, 0}},
                      {{cx - hx, c.H}, {cx, c.H - hy}, {cx + hx, c.H}}}};
     }},
    {161,
     [](const FxCall &c) {
       // The four triangles shrink as X grows and vanish when X reaches W.
       const int cx = half(c.W), cy = half(c.H), a = half(c.W - c.X), b = half(c.H - c.Y);
       return Shapes{true,
                     {{{0, cy - b}, {a, cy}, {0, cy + b}},
                      {{c.W, cy - b}, {c.W - a, cy}, {c.W, cy + b}},
                      {{cx - a, 0}, {cx, b}, {cx + a, 0}},
                      {{cx - a, c.H}, {cx, c.H - b}, {cx + a, c.H}}}};
     }},
    {164,
     [](const FxCall &c) {
       // The half-diagonal d reaches 2s only at Progress 100, and a corner shared by four cells is
       // 2s from each centre, so gaps remain until then.
       const int s = std::min(c.W, c.H) / 10 + 1, d = MulDiv(s, c.Progress, 50);
       Shapes shapes{false, {}};
       for (int x = s; x - s < c.W; x += 2 * s)
         for (int y = s; y - s < c.H; y += 2 * s)
           shapes.polygons.push_back({{x - d, y}, {x, y - d}, {x + d, y}, {x, y + d}});
       return shapes;
     }},
    {165,
     [](const FxCall &c) {
       const int cx = half(c.W), cy = half(c.H);
       return Shapes{false, {{{cx - c.X, cy}, {cx, cy - c.Y}, {cx + c.X, cy}, {cx, cy + c.Y}}}};
     }},
    {166,
     [](const FxCall &c) {
       const int cx = half(c.W), cy = half(c.H);
       // At X=0 the half-diagonals are twice the centre offsets, so the diamond just covers the
       // frame and the Xor leaves nothing; the diamond shrinks as X grows.
       return Shapes{true, {{{c.X - cx, cy}, {cx, c.Y - cy}, {3 * cx - c.X, cy}, {cx, 3 * cy - c.Y}}}};
     }},
};

void shapeStyle(FxCall &c) {
  const Shapes s = ruleFor(kShapes, c.Style).shapes(c);
  Region rgn = s.fromFrame ? Region::frameRect(c.W, c.H) : Region(c.W, c.H);
  for (const Points &p : s.polygons) rgn.fillPolygon(p, s.fromFrame ? RegionOp::Xor : RegionOp::Or);
  copyThroughRegion(c.Display, c.Image, &rgn);
}

// 167: the ring between two diamonds through the middles of the edges.
void diagonalBoxOut(FxCall &c) {
  // At X=0 both diamonds pass through the edge midpoints, so the Xor leaves an empty ring; the
  // outer diamond then grows by hx and the inner one shrinks by hx.
  const int cx = half(c.W), cy = half(c.H), hx = half(c.X), hy = half(c.Y);
  Region rgn(c.W, c.H);
  rgn.fillPolygon({{-hx, cy}, {cx, -hy}, {2 * cx + hx, cy}, {cx, 2 * cy + hy}});
  rgn.fillPolygon({{hx, cy}, {cx, hy}, {2 * cx - hx, cy}, {cx, 2 * cy - hy}}, RegionOp::Xor);
  copyThroughRegion(c.Display, c.Image, &rgn);
}

// 162, 163: a band between two parallel zigzag lines, 11 steps long, widening from the middle.
void zigzag(FxCall &c) {
  // Style 162 runs the band along x; 163 swaps the axes through add. n is the amplitude and s the
  // step, so the 12 points span 11s. Example for 162 at W=400, H=200, Progress 50: n=20, s=40,
  // Y=100, t=10+50=60, mid=100, so the top line alternates y 60 and 20 and the bottom line y 180
  // and 140.
  const bool horizontal = c.Style == 162;
  const int n = horizontal ? c.H / 10 : c.W / 10;
  const int s = horizontal ? c.W / 10 : c.H / 10;
  const int t = MulDiv(n, c.Progress, 100) + half(horizontal ? c.Y : c.X);
  const int mid = horizontal ? half(c.H) : half(c.W);
  Points pts;
  auto add = [&](int along, int across) {
    pts.push_back(horizontal ? QPoint(along, across) : QPoint(across, along));
  };
  // The top line is walked forward and the bottom one back, so together they form one closed
  // outline that does not cross itself.
  for (int k = 0; k <= 11; ++k) add(k * s, k % 2 == 0 ? mid - t + n : mid - t - n);
  for (int k = 11; k >= 0; --k) add(k * s, k % 2 == 0 ? mid + t + n : mid + t - n);
  Region rgn(c.W, c.H);
  rgn.fillPolygon(pts);
  copyThroughRegion(c.Display, c.Image, &rgn);
}

// 168: the old picture magnified ever more coarsely, then the new one coming in coarse.
void pixelate(FxCall &c) {
  // pct falls from 180 to 98 over the first half and climbs back over the second, while the extent
  // is X and then W - X, so frames at P and 100 - P magnify the same central block. Example at
  // W=400, H=200, Progress 25: X=100, pct=139, xs=139, ys=70, so a 122 by 60 block is stretched to
  // W + 4xs by H + 4ys; at Progress 50 the block is 8 by 4.
  const int P = c.Progress;
  const bool oldHalf = P <= 50;
  const int pct = oldHalf ? 180 - MulDiv(P, 82, 50) : 180 + MulDiv(P - 100, 82, 50);
  const int ex = oldHalf ? c.X : c.W - c.X;
  const int ey = oldHalf ? c.Y : c.H - c.Y;
  const int xs = MulDiv(ex, pct, 100), ys = MulDiv(ey, pct, 100);
  const int sw = std::max(c.W - 2 * xs, 2), sh = std::max(c.H - 2 * ys, 2);
  bool fromDisplay = oldHalf;
  // From 41 to 59 the new picture is blended into that block with weight 5P-200, which is 5 at 41
  // and 95 at 59, and the blend is then magnified from Display.
  if (P >= 41 && P <= 59) {
    BlendRect(c.Display, c.Image, 5 * P - 200, xs, ys, sw, sh);
    fromDisplay = true;
  }
  const QImage &source = fromDisplay ? c.Display : c.Image;
  stretchImage(c.Display, -2 * xs, -2 * ys, c.W + 4 * xs, c.H + 4 * ys, source, xs, ys, sw, sh);
}

// 169: pixels chosen by the transition's own sequence, in memory order (bottom row first).
void dissolve(FxCall &c) {
  // The generator restarts from the same seed each frame, so each pixel gets the same draw every
  // frame; once its draw is below Progress it stays below as Progress rises, so copied pixels do
  // not revert. The pixels are read as 32-bit words, which drawEffect's conversion provides.
  FxRandom rnd(c.Seed);
  for (int y = c.H - 1; y >= 0; --y) {
    auto *d = reinterpret_cast<std::uint32_t *>(c.Display.scanLine(y));
    const auto *s = reinterpret_cast<const std::uint32_t *>(c.Image.constScanLine(y));
    for (int x = 0; x < c.W; ++x)
      if (rnd.random(100) < c.Progress) d[x] = s[x];
  }
}

// 170, 171: whole rows (from the bottom up) or columns (from the left) chosen by the sequence.
void randomBars(FxCall &c) {
  // Same rule as dissolve, with one draw per row or per column.
  FxRandom rnd(c.Seed);
  if (c.Style == 170) {
    for (int y = c.H - 1; y >= 0; --y)
      if (rnd.random(100) < c.Progress) copyImage(c.Display, 0, y, c.Image, 0, y, c.W, 1);
  } else {
    for (int x = 0; x < c.W; ++x)
      if (rnd.random(100) < c.Progress) copyImage(c.Display, x, 0, c.Image, x, 0, 1, c.H);
  }
}

// 172: the colour channels of the new picture blended in one after another, in an order drawn
// from the transition's sequence.
void channelMix(FxCall &c) {
  // The second channel is redrawn until it differs from the first; since 0+1+2=3, the third is the
  // one left, e.g. c1=2, c2=0 gives c3=1. Over each third of the transition one channel's weight
  // rises from 0 to 256 (132 at Progress 50), and earlier channels are copied whole. Indices are
  // byte offsets within each 4-byte pixel, so byte 3 is never written.
  FxRandom rnd(c.Seed);
  const int c1 = rnd.random(3);
  int c2 = rnd.random(3);
  while (c2 == c1) c2 = rnd.random(3);
  const int c3 = 3 - c1 - c2;
  const int P = c.Progress;
  int blended, alpha;
  std::vector<int> taken;
  if (P <= 33) {
    blended = c1;
    alpha = MulDiv(256, P, 33);
  } else if (P <= 66) {
    taken = {c1};
    blended = c2;
    alpha = MulDiv(256, P - 33, 33);
  } else {
    taken = {c1, c2};
    blended = c3;
    alpha = MulDiv(256, P - 66, 33);
  }
  for (int y = 0; y < c.H; ++y) {
    uchar *d = c.Display.scanLine(y);
    const uchar *s = c.Image.constScanLine(y);
    for (int x = 0; x < c.W; ++x, d += 4, s += 4) {
      for (int ch : taken) d[ch] = s[ch];
      d[blended] = static_cast<uchar>(d[blended] + (((s[blended] - d[blended]) * alpha) >> 8));
    }
  }
}

// 173-176: the old picture moves away and uncovers the new one in place.
struct SlideOut {
  Box old;  // moved from
  QPoint to;
  Box uncovered;
};
struct SlideOutRule {
  int style;
  SlideOut (*slide)(const FxCall &);
};
const SlideOutRule kSlideOuts[] = {
    {173,
     [](const FxCall &c) {
       return SlideOut{{0, 0, c.W - c.X, c.H}, {c.X, 0}, {0, 0, c.X, c.H}};
     }},
    {174,
     [](const FxCall &c) {
       return SlideOut{{c.X, 0, c.W, c.H}, {0, 0}, {c.W - c.X, 0, c.W, c.H}};
     }},
    {175,
     [](const FxCall &c) {
       return SlideOut{{0, 0, c.W, c.H - c.Y}, {0, c.Y}, {0, 0, c.W, c.Y}};
     }},
    {176,
     [](const FxCall &c) {
       return SlideOut{{0, c.Y, c.W, c.H}, {0, 0}, {0, c.H - c.Y, c.W, c.H}};
     }},
};

// The move copies Display onto itself with overlapping areas, and the strip it leaves is then
// filled from the new picture. Example for 173 at X=100: columns 0..W-100 move right by 100 and
// columns 0..100 are filled.
void slideOut(FxCall &c) {
  const SlideOut s = ruleFor(kSlideOuts, c.Style).slide(c);
  copyImage(c.Display, s.to.x(), s.to.y(), c.Display, s.old.left, s.old.top, s.old.right - s.old.left,
            s.old.bottom - s.old.top);
  copyInPlace(c, s.uncovered.left, s.uncovered.top, s.uncovered.right, s.uncovered.bottom);
}

}  // namespace

std::vector<StyleRoutine> stylesFrom146To176() {
  std::vector<StyleRoutine> list;
  for (int s = 146; s <= 149; ++s) list.push_back({s, rectangles});
  for (int s = 150; s <= 152; ++s) list.push_back({s, rotatingShape});
  list.push_back({153, circularShred});
  for (const ShapeRule &r : kShapes) list.push_back({r.style, shapeStyle});
  list.push_back({162, zigzag});
  list.push_back({163, zigzag});
  list.push_back({167, diagonalBoxOut});
  list.push_back({168, pixelate});
  list.push_back({169, dissolve});
  list.push_back({170, randomBars});
  list.push_back({171, randomBars});
  list.push_back({172, channelMix});
  for (const SlideOutRule &r : kSlideOuts) list.push_back({r.style, slideOut});
  return list;
}

}  // namespace fx
