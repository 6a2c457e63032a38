// Styles 1 to 60: expand, slide, reveal, expand in, halves and quarters, unroll, build up,
// curved reveals and the first bars. Most are a few copies and stretches given as tables.
#include <algorithm>
#include <array>
#include <vector>

#include "slideshow/fx/fx_internal.h"

namespace fx {

namespace {

// One copy (same size) or stretch from Image to Display.
struct Blit {
  bool stretch = false;
  int sx = 0, sy = 0, sw = 0, sh = 0;
  int dx = 0, dy = 0, dw = 0, dh = 0;
};

struct BlitSet {
  int count = 0;
  std::array<Blit, 4> blits{};
};

Blit copyTo(int sx, int sy, int w, int h, int dx, int dy) {
  return {false, sx, sy, w, h, dx, dy, w, h};
}
Blit inPlace(int l, int t, int r, int b) {
  return {false, l, t, r - l, b - t, l, t, r - l, b - t};
}
Blit stretchTo(int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh) {
  return {true, sx, sy, sw, sh, dx, dy, dw, dh};
}
Blit whole(const FxCall &c, int dx, int dy, int dw, int dh) {
  return stretchTo(0, 0, c.W, c.H, dx, dy, dw, dh);
}

template <typename... B>
BlitSet blits(B... b) {
  return {static_cast<int>(sizeof...(B)), {b...}};
}

struct BlitRule {
  int style;
  BlitSet (*make)(const FxCall &);
};

// Expand: the whole new picture stretched onto a growing rectangle.
const BlitRule kExpand[] = {
    {1, [](const FxCall &c) { return blits(whole(c, c.W - c.X, 0, c.X, c.H)); }},
    {2, [](const FxCall &c) { return blits(whole(c, 0, 0, c.X, c.H)); }},
    {10, [](const FxCall &c) { return blits(whole(c, half(c.W - c.X), 0, c.X, c.H)); }},
    {18, [](const FxCall &c) { return blits(whole(c, 0, c.H - c.Y, c.W, c.Y)); }},
    {19, [](const FxCall &c) { return blits(whole(c, 0, 0, c.W, c.Y)); }},
    {27, [](const FxCall &c) { return blits(whole(c, 0, half(c.H - c.Y), c.W, c.Y)); }},
    {35, [](const FxCall &c) { return blits(whole(c, c.W - c.X, c.H - c.Y, c.X, c.Y)); }},
    {36, [](const FxCall &c) { return blits(whole(c, c.W - c.X, 0, c.X, c.Y)); }},
    {37, [](const FxCall &c) { return blits(whole(c, 0, 0, c.X, c.Y)); }},
    {38, [](const FxCall &c) { return blits(whole(c, 0, c.H - c.Y, c.X, c.Y)); }},
    {52, [](const FxCall &c) { return blits(whole(c, half(c.W - c.X), half(c.H - c.Y), c.X, c.Y)); }},
};

// Slide: the whole new picture copied unscaled, moving in from outside the frame.
const BlitRule kSlide[] = {
    {3, [](const FxCall &c) { return blits(copyTo(0, 0, c.W, c.H, c.W - c.X, 0)); }},
    {4, [](const FxCall &c) { return blits(copyTo(0, 0, c.W, c.H, c.X - c.W, 0)); }},
    {20, [](const FxCall &c) { return blits(copyTo(0, 0, c.W, c.H, 0, c.H - c.Y)); }},
    {21, [](const FxCall &c) { return blits(copyTo(0, 0, c.W, c.H, 0, c.Y - c.H)); }},
    {39, [](const FxCall &c) { return blits(copyTo(0, 0, c.W, c.H, c.W - c.X, c.H - c.Y)); }},
    {40, [](const FxCall &c) { return blits(copyTo(0, 0, c.W, c.H, c.W - c.X, c.Y - c.H)); }},
    {41, [](const FxCall &c) { return blits(copyTo(0, 0, c.W, c.H, c.X - c.W, c.Y - c.H)); }},
    {42, [](const FxCall &c) { return blits(copyTo(0, 0, c.W, c.H, c.X - c.W, c.H - c.Y)); }},
};

// Reveal: growing parts of the new picture copied in place, in the order given.
const BlitRule kReveal[] = {
    {5, [](const FxCall &c) { return blits(inPlace(0, 0, c.X, c.H)); }},
    {6, [](const FxCall &c) { return blits(inPlace(c.W - c.X, 0, c.W, c.H)); }},
    {11, [](const FxCall &c) { return blits(inPlace(half(c.W - c.X), 0, half(c.W - c.X) + c.X, c.H)); }},
    {12,
     [](const FxCall &c) {
       return blits(inPlace(0, 0, half(c.X), c.H), inPlace(c.W - half(c.X), 0, c.W, c.H));
     }},
    {22, [](const FxCall &c) { return blits(inPlace(0, 0, c.W, c.Y)); }},
    {23, [](const FxCall &c) { return blits(inPlace(0, c.H - c.Y, c.W, c.H)); }},
    {28, [](const FxCall &c) { return blits(inPlace(0, half(c.H - c.Y), c.W, half(c.H - c.Y) + c.Y)); }},
    {29,
     [](const FxCall &c) {
       return blits(inPlace(0, 0, c.W, half(c.Y)), inPlace(0, c.H - half(c.Y), c.W, c.H));
     }},
    {43, [](const FxCall &c) { return blits(inPlace(0, 0, c.X, c.Y)); }},
    {44, [](const FxCall &c) { return blits(inPlace(0, c.H - c.Y, c.X, c.H)); }},
    {45, [](const FxCall &c) { return blits(inPlace(c.W - c.X, c.H - c.Y, c.W, c.H)); }},
    {46, [](const FxCall &c) { return blits(inPlace(c.W - c.X, 0, c.W, c.Y)); }},
    {53,
     [](const FxCall &c) {
       const int l = half(c.W - c.X), t = half(c.H - c.Y);
       return blits(inPlace(l, t, l + c.X, t + c.Y));
     }},
    {55,
     [](const FxCall &c) {
       const int w = half(c.X), h = half(c.Y);
       return blits(inPlace(0, 0, w, h), inPlace(0, c.H - h, w, c.H), inPlace(c.W - w, c.H - h, c.W, c.H),
                    inPlace(c.W - w, 0, c.W, h));
     }},
};

// Expand in: a growing part of the new picture stretched onto a rectangle larger than the frame.
const BlitRule kExpandIn[] = {
    {7, [](const FxCall &c) { return blits(stretchTo(0, 0, c.X, c.H, 0, 0, 2 * c.W - c.X, c.H)); }},
    {8,
     [](const FxCall &c) {
       return blits(stretchTo(c.W - c.X, 0, c.X, c.H, c.X - c.W, 0, 2 * c.W - c.X, c.H));
     }},
    {9,
     [](const FxCall &c) {
       return blits(stretchTo(half(c.W - c.X), 0, c.X, c.H, c.X - c.W, 0, 3 * c.W - 2 * c.X, c.H));
     }},
    {24, [](const FxCall &c) { return blits(stretchTo(0, 0, c.W, c.Y, 0, 0, c.W, 2 * c.H - c.Y)); }},
    {25,
     [](const FxCall &c) {
       return blits(stretchTo(0, c.H - c.Y, c.W, c.Y, 0, c.Y - c.H, c.W, 2 * c.H - c.Y));
     }},
    {26,
     [](const FxCall &c) {
       return blits(stretchTo(0, half(c.H - c.Y), c.W, c.Y, 0, c.Y - c.H, c.W, 3 * c.H - 2 * c.Y));
     }},
    {47,
     [](const FxCall &c) { return blits(stretchTo(0, 0, c.X, c.Y, 0, 0, 2 * c.W - c.X, 2 * c.H - c.Y)); }},
    {48,
     [](const FxCall &c) {
       return blits(stretchTo(0, c.H - c.Y, c.X, c.Y, 0, c.Y - c.H, 2 * c.W - c.X, 2 * c.H - c.Y));
     }},
    {49,
     [](const FxCall &c) {
       return blits(
           stretchTo(c.W - c.X, c.H - c.Y, c.X, c.Y, c.X - c.W, c.Y - c.H, 2 * c.W - c.X, 2 * c.H - c.Y));
     }},
    {50,
     [](const FxCall &c) {
       return blits(stretchTo(c.W - c.X, 0, c.X, c.Y, c.X - c.W, 0, 2 * c.W - c.X, 2 * c.H - c.Y));
     }},
    {51,
     [](const FxCall &c) {
       return blits(stretchTo(half(c.W - c.X), half(c.H - c.Y), c.X, c.Y, c.X - c.W, c.Y - c.H,
                              3 * c.W - 2 * c.X, 3 * c.H - 2 * c.Y));
     }},
};

// Halves and quarters: fixed parts of the new picture stretched into growing strips or corners.
const BlitRule kHalves[] = {
    {13,
     [](const FxCall &c) {
       const int sw = half(c.W), x = half(c.X);
       return blits(stretchTo(0, 0, sw, c.H, 0, 0, x, c.H), stretchTo(sw, 0, sw, c.H, c.W - x, 0, x, c.H));
     }},
    {30,
     [](const FxCall &c) {
       const int sh = half(c.H), y = half(c.Y);
       return blits(stretchTo(0, 0, c.W, sh, 0, 0, c.W, y), stretchTo(0, sh, c.W, sh, 0, c.H - y, c.W, y));
     }},
    {56,
     [](const FxCall &c) {
       const int w = half(c.X), h = half(c.Y), sw = half(c.W), sh = half(c.H);
       return blits(stretchTo(0, 0, sw, sh, 0, 0, w, h), stretchTo(0, sh, sw, sh, 0, c.H - h, w, h),
                    stretchTo(sw, sh, sw, sh, c.W - w, c.H - h, w, h),
                    stretchTo(sw, 0, sw, sh, c.W - w, 0, w, h));
     }},
    // Quarters moving in unscaled like the blades of a pinwheel.
    {57,
     [](const FxCall &c) {
       const int w = half(c.W), h = half(c.H), cx = half(c.X), cy = half(c.Y);
       return blits(copyTo(0, 0, w, h, cx - w, 0), copyTo(w, 0, w, h, w, cy - h),
                    copyTo(w, h, w, h, c.W - cx, h), copyTo(0, h, w, h, 0, c.H - cy));
     }},
};

// Build up: the revealed part in place, then the next strip stretched over the rest.
const BlitRule kBuildUp[] = {
    {16,
     [](const FxCall &c) {
       const int s = std::min(c.W / 10, c.W - c.X);
       return blits(inPlace(0, 0, c.X, c.H), stretchTo(c.X, 0, s, c.H, c.X, 0, c.W - c.X, c.H));
     }},
    {17,
     [](const FxCall &c) {
       const int x0 = std::max(c.W - c.X - c.W / 10, 0);
       return blits(inPlace(c.W - c.X, 0, c.W, c.H),
                    stretchTo(x0, 0, c.W - c.X - x0, c.H, 0, 0, c.W - c.X, c.H));
     }},
    {33,
     [](const FxCall &c) {
       const int s = std::min(c.H / 10, c.H - c.Y);
       return blits(inPlace(0, 0, c.W, c.Y), stretchTo(0, c.Y, c.W, s, 0, c.Y, c.W, c.H - c.Y));
     }},
    {34,
     [](const FxCall &c) {
       const int y0 = std::max(c.H - c.Y - c.H / 10, 0);
       return blits(inPlace(0, c.H - c.Y, c.W, c.H),
                    stretchTo(0, y0, c.W, c.H - c.Y - y0, 0, 0, c.W, c.H - c.Y));
     }},
};

const std::array<std::pair<const BlitRule *, std::size_t>, 6> kBlitFamilies = {{
    {kExpand, std::size(kExpand)},
    {kSlide, std::size(kSlide)},
    {kReveal, std::size(kReveal)},
    {kExpandIn, std::size(kExpandIn)},
    {kHalves, std::size(kHalves)},
    {kBuildUp, std::size(kBuildUp)},
}};

const BlitRule *findBlitRule(int style) {
  for (const auto &[rules, n] : kBlitFamilies)
    for (std::size_t i = 0; i < n; ++i)
      if (rules[i].style == style) return &rules[i];
  return nullptr;
}

void blitStyle(FxCall &c) {
  const BlitRule *rule = findBlitRule(c.Style);
  if (rule == nullptr) return;
  const BlitSet set = rule->make(c);
  for (int i = 0; i < set.count; ++i) {
    const Blit &b = set.blits[static_cast<std::size_t>(i)];
    if (b.stretch)
      stretchImage(c.Display, b.dx, b.dy, b.dw, b.dh, c.Image, b.sx, b.sy, b.sw, b.sh);
    else
      copyImage(c.Display, b.dx, b.dy, c.Image, b.sx, b.sy, b.sw, b.sh);
  }
}

// Unroll: a mirrored, shaded band (the roll) along the edge of a growing in-place reveal.
struct Unroll {
  bool rows;      // the roll moves down or up rather than across
  int first;      // frame column / row that receives the first mirrored line
  int source;     // picture column / row mirrored onto it; the next go one further on
  Box revealed;   // copied in place
  int shadeFrom;  // start of the shaded band, r wide
  int r;
};

int rollWidth(int side, int ext) {
  int r = side / 10;
  if (ext < r)
    r = ext;
  else if (side - ext < 2 * r)
    r = half(side - ext);
  return r;
}

Unroll unrollFor(const FxCall &c) {
  const int rx = rollWidth(c.W, c.X);
  const int ry = rollWidth(c.H, c.Y);
  switch (c.Style) {
    case 14:
      return {false, c.X + rx - 1, c.X + rx, {0, 0, c.X, c.H}, c.X, rx};
    case 15:
      return {false, c.W - c.X - 1, c.W - c.X - 2 * rx - 1, {c.W - c.X, 0, c.W, c.H}, c.W - c.X - rx, rx};
    case 31:
      return {true, c.Y + ry - 1, c.Y + ry, {0, 0, c.W, c.Y}, c.Y, ry};
    default:
      return {true, c.H - c.Y - 1, c.H - c.Y - 2 * ry - 1, {0, c.H - c.Y, c.W, c.H}, c.H - c.Y - ry, ry};
  }
}

void unrollStyle(FxCall &c) {
  const Unroll u = unrollFor(c);
  // The band: frame line first - j receives picture line source + j; lines outside the picture are cut off.
  for (int j = 0; j < u.r; ++j) {
    const int d = u.first - j;
    const int s = u.source + j;
    if (u.rows)
      copyImage(c.Display, 0, d, c.Image, 0, s, c.W, 1);
    else
      copyImage(c.Display, d, 0, c.Image, s, 0, 1, c.H);
  }
  copyInPlace(c, u.revealed.left, u.revealed.top, u.revealed.right, u.revealed.bottom);
  if (u.rows)
    ShadeRows(c.Display, 64, u.shadeFrom, u.r);
  else
    ShadeColumns(c.Display, 64, u.shadeFrom, u.r);
}

// 54: a border of the new picture growing in from all four edges.
void revealInToCentre(FxCall &c) {
  const int l = half(c.X), t = half(c.Y);
  Region rgn = Region::frameRect(c.W, c.H);
  rgn.fillRect(l, t, c.W - l, c.H - t, RegionOp::Diff);
  copyThroughRegion(c.Display, c.Image, &rgn);
}

// 58, 59: a rounded rectangle whose wide curved edge sweeps across.
void curvedReveal(FxCall &c) {
  Region rgn(c.W, c.H);
  if (c.Style == 58)
    rgn.fillRoundRect(-2 * c.W, 0, 2 * c.X, c.H + 1, 2 * c.W, 2 * c.W);
  else
    rgn.fillRoundRect(c.W - 2 * c.X, 0, 3 * c.W, c.H + 1, 2 * c.W, 2 * c.W);
  copyThroughRegion(c.Display, c.Image, &rgn);
}

void barsInFromRight(FxCall &c) {
  clipCopyWhole(c, BarsRegion(2 * c.X, 0, c.W, c.H, 1, 0));
}

}  // namespace

std::vector<StyleRoutine> stylesFrom1To60() {
  std::vector<StyleRoutine> list;
  for (const auto &[rules, n] : kBlitFamilies)
    for (std::size_t i = 0; i < n; ++i) list.push_back({rules[i].style, blitStyle});
  for (int s : {14, 15, 31, 32}) list.push_back({s, unrollStyle});
  list.push_back({54, revealInToCentre});
  list.push_back({58, curvedReveal});
  list.push_back({59, curvedReveal});
  list.push_back({60, barsInFromRight});
  return list;
}

}  // namespace fx
