// Styles 110 to 145: polygon reveals, the triangle grid, the fade, pivots, speckles, random
// squares, pushes, blinds and sweeps.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "slideshow/fx/fx_internal.h"

namespace fx {

namespace {

// Polygon reveals: the union of the listed polygons (x0, y0, x1, y1, ...).
using Polygons = std::vector<std::vector<int>>;
struct PolygonRule {
  int style;
  Polygons (*polygons)(const FxCall &);
};
const PolygonRule kPolygons[] = {
    {110,
     [](const FxCall &c) {
       return Polygons{{0, 0, 2 * c.X, 0, 0, 2 * c.Y}};
     }},
    {111,
     [](const FxCall &c) {
       return Polygons{{c.W, 0, c.W - 2 * c.X, 0, c.W, 2 * c.Y}};
     }},
    {112,
     [](const FxCall &c) {
       return Polygons{{0, c.H, 2 * c.X, c.H, 0, c.H - 2 * c.Y}};
     }},
    {113,
     [](const FxCall &c) {
       return Polygons{{c.W, c.H, c.W - 2 * c.X, c.H, c.W, c.H - 2 * c.Y}};
     }},
    {114,
     [](const FxCall &c) {
       return Polygons{{0, c.H, 0, 0, c.X, c.H}, {c.W, c.H, c.W, 0, c.W - c.X, 0}};
     }},
    {115,
     [](const FxCall &c) {
       return Polygons{{c.W, 0, 0, 0, c.W, c.Y}, {c.W, c.H, 0, c.H, 0, c.H - c.Y}};
     }},
    {116,
     [](const FxCall &c) {
       const int cx = half(c.W), cy = half(c.H);
       return Polygons{{cx, cy, 0, 0, c.X, 0},
                       {cx, cy, 0, c.H, 0, c.H - c.Y},
                       {cx, cy, c.W, c.H, c.W - c.X, c.H},
                       {cx, cy, c.W, 0, c.W, c.Y}};
     }},
    {117,
     [](const FxCall &c) {
       const int cx = half(c.W), cy = half(c.H);
       return Polygons{{cx, cy, 0, 0, 0, c.Y},
                       {cx, cy, 0, c.H, c.X, c.H},
                       {cx, cy, c.W, c.H, c.W, c.H - c.Y},
                       {cx, cy, c.W, 0, c.W - c.X, 0}};
     }},
};

std::vector<QPoint> toPoints(const std::vector<int> &coords) {
  std::vector<QPoint> pts;
  for (std::size_t i = 0; i + 1 < coords.size(); i += 2) pts.emplace_back(coords[i], coords[i + 1]);
  return pts;
}

void polygonStyle(FxCall &c) {
  Region rgn(c.W, c.H);
  for (const std::vector<int> &poly : ruleFor(kPolygons, c.Style).polygons(c))
    rgn.fillPolygon(toPoints(poly));
  copyThroughRegion(c.Display, c.Image, &rgn);
}

// 118: a downward triangle growing in every cell of a grid, one row of cells beyond the bottom.
void triangularShred(FxCall &c) {
  const int sx = c.W / 10 + 1, sy = c.H / 10 + 1;
  const int ax = MulDiv(sx, c.Progress, 50), ay = MulDiv(sy, c.Progress, 50);
  Region rgn(c.W, c.H);
  for (int x = sx; x - sx < c.W; x += 2 * sx)
    for (int y = sy; y - sy < c.H + sy; y += 2 * sy)
      rgn.fillPolygon({{x - ax, y - ay}, {x, y + ay}, {x + ax, y - ay}});
  copyThroughRegion(c.Display, c.Image, &rgn);
}

void fade(FxCall &c) {
  BlendRect(c.Display, c.Image, c.Progress, 0, 0, c.W, c.H);
}

// Pivots: the new picture turned about a point just outside one corner, the angle falling to 0.
struct PivotRule {
  int style;
  bool right, top;  // the pivot's corner (CY counts from the bottom)
  int sign;         // +1: (100 - Progress), -1: (Progress - 100)
};
constexpr PivotRule kPivots[] = {
    {120, false, false, 1}, {121, false, true, -1}, {122, true, false, -1}, {123, true, true, 1}};

void pivot(FxCall &c) {
  const PivotRule &r = ruleFor(kPivots, c.Style);
  const long double angle = static_cast<long double>(r.sign * (100 - c.Progress)) * kPi / 200;
  RotateImage(c.Display, c.Image, r.right ? c.W : -1, r.top ? c.H : -1, angle);
}

struct SpeckleRule {
  int style, hKind, vKind;
};
constexpr SpeckleRule kSpeckles[] = {{124, 1, 0}, {125, 2, 0}, {126, 0, 1}, {127, 0, 2}};

void speckle(FxCall &c) {
  const SpeckleRule &r = ruleFor(kSpeckles, c.Style);
  clipCopyWhole(c, SpeckleRegion(c.X, c.Y, c.W, c.H, r.hKind, r.vKind, c.FrameRandom));
}

// 128: squares chosen by the transition's own sequence, so a square once shown stays.
void randomSquares(FxCall &c) {
  FxRandom rnd(c.Seed);
  const int s = std::min(c.W, c.H) / 50 + 1;
  TComplexRegion list;
  for (int x0 = 0; x0 < c.W; x0 += 2 * s)
    for (int y0 = 0; y0 < c.H; y0 += 2 * s)
      if (rnd.random(100) < c.Progress) list.AddRect(x0, y0, x0 + 2 * s, y0 + 2 * s);
  if (const std::optional<Region> rgn = list.CreateRegion(c.W, c.H))
    copyThroughRegion(c.Display, c.Image, &*rgn);
}

// Pushes: the old picture moved or squeezed within Display, then the part of the new one that
// came in copied into the space opened.
struct Push {
  bool squeeze;
  Box old;      // moved: source rectangle; squeezed: destination rectangle
  QPoint to;    // moved: destination position
  QPoint from;  // new picture: source position
  Box into;     // new picture: destination rectangle
};
struct PushRule {
  int style;
  Push (*push)(const FxCall &);
};
const PushRule kPushes[] = {
    {129,
     [](const FxCall &c) {
       return Push{false, {0, 0, c.W - c.X, c.H}, {c.X, 0}, {c.W - c.X, 0}, {0, 0, c.X, c.H}};
     }},
    {130,
     [](const FxCall &c) {
       return Push{false, {c.X, 0, c.W, c.H}, {0, 0}, {0, 0}, {c.W - c.X, 0, c.W, c.H}};
     }},
    {131,
     [](const FxCall &c) {
       return Push{true, {c.X, 0, c.W, c.H}, {}, {c.W - c.X, 0}, {0, 0, c.X, c.H}};
     }},
    {132,
     [](const FxCall &c) {
       return Push{true, {0, 0, c.W - c.X, c.H}, {}, {0, 0}, {c.W - c.X, 0, c.W, c.H}};
     }},
    {133,
     [](const FxCall &c) {
       return Push{false, {0, 0, c.W, c.H - c.Y}, {0, c.Y}, {0, c.H - c.Y}, {0, 0, c.W, c.Y}};
     }},
    {134,
     [](const FxCall &c) {
       return Push{false, {0, c.Y, c.W, c.H}, {0, 0}, {0, 0}, {0, c.H - c.Y, c.W, c.H}};
     }},
    {135,
     [](const FxCall &c) {
       return Push{true, {0, c.Y, c.W, c.H}, {}, {0, c.H - c.Y}, {0, 0, c.W, c.Y}};
     }},
    {136,
     [](const FxCall &c) {
       return Push{true, {0, 0, c.W, c.H - c.Y}, {}, {0, 0}, {0, c.H - c.Y, c.W, c.H}};
     }},
};

void push(FxCall &c) {
  const Push p = ruleFor(kPushes, c.Style).push(c);
  const int ow = p.old.right - p.old.left, oh = p.old.bottom - p.old.top;
  if (p.squeeze)
    stretchImage(c.Display, p.old.left, p.old.top, ow, oh, c.Display, 0, 0, c.W, c.H);
  else
    copyImage(c.Display, p.to.x(), p.to.y(), c.Display, p.old.left, p.old.top, ow, oh);
  copyImage(c.Display, p.into.left, p.into.top, c.Image, p.from.x(), p.from.y(), p.into.right - p.into.left,
            p.into.bottom - p.into.top);
}

// Blinds: slats as a list of rectangles; nothing is drawn when no slat was listed.
void blinds(FxCall &c) {
  TComplexRegion list;
  const int W = c.W, H = c.H, P = c.Progress;
  switch (c.Style) {
    case 137: {
      const int s = W / 40 + 1, a = MulDiv(s, P, 100);
      for (int m = s; m - s < W; m += 2 * s) list.AddRect(m - a, 0, m + a, H);
      break;
    }
    case 138: {
      const int s = H / 40 + 1, a = MulDiv(s, P, 100);
      for (int m = s; m - s < H; m += 2 * s) list.AddRect(0, m - a, W, m + a);
      break;
    }
    case 139:
    case 140: {
      if (c.X == 0) return;
      const int a = MulDiv(c.X, P, 100);
      if (c.Style == 139)
        for (int l = 0; l < W; l += c.X) list.AddRect(l, 0, l + a, H);
      else
        for (int r = W; r > 0; r -= c.X) list.AddRect(r - a, 0, r, H);
      break;
    }
    case 141:
    case 142: {
      if (c.Y == 0) return;
      const int a = MulDiv(c.Y, P, 100);
      if (c.Style == 141)
        for (int t = 0; t < H; t += c.Y) list.AddRect(0, t, W, t + a);
      else
        for (int b = H; b > 0; b -= c.Y) list.AddRect(0, b - a, W, b);
      break;
    }
    default: {  // 143: squares growing from the centres of a grid
      const int s = std::min(W, H) / 10 + 1, a = MulDiv(s, P, 100);
      for (int x = s; x - s < W; x += 2 * s)
        for (int y = s; y - s < H; y += 2 * s) list.AddRect(x - a, y - a, x + a, y + a);
      break;
    }
  }
  if (const std::optional<Region> rgn = list.CreateRegion(W, H)) copyThroughRegion(c.Display, c.Image, &*rgn);
}

// 144, 145: a sector from the centre opening from straight up, one turn over the transition.
void sweep(FxCall &c) {
  const int cx = half(c.W), cy = half(c.H);
  const int radius = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(cx * cx + cy * cy))));
  const long double turn = static_cast<long double>(c.Progress) * kPi / 50;
  const long double end = (c.Style == 144 ? turn : -turn) - kPi / 2;
  const Region rgn = SectorRegion(cx, cy, radius, -kPi / 2, end, c.Progress, c.W, c.H);
  copyThroughRegion(c.Display, c.Image, &rgn);
}

}  // namespace

std::vector<StyleRoutine> stylesFrom110To145() {
  std::vector<StyleRoutine> list;
  for (const PolygonRule &r : kPolygons) list.push_back({r.style, polygonStyle});
  list.push_back({118, triangularShred});
  list.push_back({119, fade});
  for (const PivotRule &r : kPivots) list.push_back({r.style, pivot});
  for (const SpeckleRule &r : kSpeckles) list.push_back({r.style, speckle});
  list.push_back({128, randomSquares});
  for (const PushRule &r : kPushes) list.push_back({r.style, push});
  for (int s = 137; s <= 143; ++s) list.push_back({s, blinds});
  list.push_back({144, sweep});
  list.push_back({145, sweep});
  return list;
}

}  // namespace fx
