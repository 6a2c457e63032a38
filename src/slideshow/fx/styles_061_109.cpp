// Styles 61 to 109: each clips the copy of the whole new picture to one growing region: bars,
// uneven shreds, curved and elliptic reveals, criss-cross bars and shreds in two directions.
#include <algorithm>
#include <vector>

#include "slideshow/fx/fx_internal.h"

namespace fx {

namespace {

// BarsRegion(xMul * X, yMul * Y, W, H, hKind, vKind): the two-pass kinds get twice the extent.
struct BarsRule {
  int style, xMul, yMul, hKind, vKind;
};
constexpr BarsRule kBars[] = {
    {61, 2, 0, 2, 0}, {62, 2, 0, 4, 0}, {63, 2, 0, 5, 0}, {64, 1, 0, 3, 0},  // horizontal bars
    {71, 0, 2, 0, 1}, {72, 0, 2, 0, 2}, {73, 0, 2, 0, 4}, {74, 0, 2, 0, 5}, {75, 0, 1, 0, 3},  // vertical
    {86, 2, 2, 1, 1}, {87, 2, 2, 1, 2}, {88, 2, 2, 2, 1}, {89, 2, 2, 2, 2},                    // criss-cross
    {90, 2, 2, 4, 4}, {91, 2, 2, 4, 5}, {92, 2, 2, 5, 4}, {93, 2, 2, 5, 5},  // criss-cross bouncing
    {94, 1, 1, 1, 3}, {95, 1, 1, 2, 3}, {96, 1, 1, 3, 1}, {97, 1, 1, 3, 2}, {98, 1, 1, 3, 3},
};

// ShredRegion(X or 0, Y or 0, W, H, hKind, vKind); an extent is passed where its kind is not 0.
struct ShredRule {
  int style, hKind, vKind;
};
constexpr ShredRule kShreds[] = {
    {65, 1, 0},  {66, 2, 0},  {67, 3, 0},  {68, 4, 0},  {76, 0, 1},  {77, 0, 2},
    {78, 0, 3},  {79, 0, 4},  {100, 1, 1}, {101, 1, 2}, {102, 2, 1}, {103, 2, 2},
    {104, 1, 3}, {105, 2, 3}, {106, 3, 1}, {107, 3, 2}, {108, 3, 3}, {109, 4, 4},
};

// A rounded rectangle [left, top, right, bottom) with its corner ellipse.
struct RoundShape {
  int left, top, right, bottom, ew, eh;
};
struct RoundRule {
  int style;
  RoundShape (*shape)(const FxCall &);
};
const RoundRule kRounds[] = {
    {69, [](const FxCall &c) { return RoundShape{0, -2 * c.H, c.W + 1, 2 * c.Y, 2 * c.H, 2 * c.H}; }},
    {70, [](const FxCall &c) { return RoundShape{0, c.H - 2 * c.Y, c.W + 1, 3 * c.H, 2 * c.H, 2 * c.H}; }},
    {80, [](const FxCall &c) { return RoundShape{-c.W, -c.H, 3 * c.X / 2, 3 * c.Y / 2, 2 * c.W, 2 * c.H}; }},
    {81,
     [](const FxCall &c) {
       return RoundShape{c.W - 3 * c.X / 2, -c.H, 2 * c.W, 3 * c.Y / 2, 2 * c.W, 2 * c.H};
     }},
    {82,
     [](const FxCall &c) {
       return RoundShape{-c.W, c.H - 3 * c.Y / 2, 3 * c.X / 2, 2 * c.H, 2 * c.W, 2 * c.H};
     }},
    {83,
     [](const FxCall &c) {
       return RoundShape{c.W - 3 * c.X / 2, c.H - 3 * c.Y / 2, 2 * c.W, 2 * c.H, 2 * c.W, 2 * c.H};
     }},
    {84,
     [](const FxCall &c) {
       return RoundShape{half(c.W) - c.X, half(c.H) - c.Y, half(c.W) + c.X,
                         half(c.H) + c.Y, 9 * c.X / 5,     9 * c.Y / 5};
     }},
};

void barsStyle(FxCall &c) {
  const BarsRule &r = ruleFor(kBars, c.Style);
  clipCopyWhole(c, BarsRegion(r.xMul * c.X, r.yMul * c.Y, c.W, c.H, r.hKind, r.vKind));
}

void shredStyle(FxCall &c) {
  const ShredRule &r = ruleFor(kShreds, c.Style);
  clipCopyWhole(c,
                ShredRegion(r.hKind ? c.X : 0, r.vKind ? c.Y : 0, c.W, c.H, r.hKind, r.vKind, c.FrameRandom));
}

void roundStyle(FxCall &c) {
  const RoundShape s = ruleFor(kRounds, c.Style).shape(c);
  Region rgn(c.W, c.H);
  rgn.fillRoundRect(s.left, s.top, s.right, s.bottom, s.ew, s.eh);
  copyThroughRegion(c.Display, c.Image, &rgn);
}

// 85: the frame with an almost elliptic hole shrinking toward the centre.
void ellipticRevealInToCentre(FxCall &c) {
  Region rgn = Region::frameRect(c.W, c.H);
  rgn.fillRoundRect(c.X - half(c.W), c.Y - half(c.H), 3 * half(c.W) - c.X, 3 * half(c.H) - c.Y,
                    9 * (c.W - c.X) / 5, 9 * (c.H - c.Y) / 5, RegionOp::Xor);
  copyThroughRegion(c.Display, c.Image, &rgn);
}

// 99: only where the bars from the right and bottom meet the bars from the left and top.
void crissCrossBottomLeftTopRight(FxCall &c) {
  std::optional<Region> rgn = BarsRegion(2 * c.X, 2 * c.Y, c.W, c.H, 1, 1);
  const std::optional<Region> other = BarsRegion(2 * c.X, 2 * c.Y, c.W, c.H, 2, 2);
  if (rgn && other) rgn->combine(*other, RegionOp::And);
  clipCopyWhole(c, rgn);
}

}  // namespace

std::vector<StyleRoutine> stylesFrom61To109() {
  std::vector<StyleRoutine> list;
  for (const BarsRule &r : kBars) list.push_back({r.style, barsStyle});
  for (const ShredRule &r : kShreds) list.push_back({r.style, shredStyle});
  for (const RoundRule &r : kRounds) list.push_back({r.style, roundStyle});
  list.push_back({85, ellipticRevealInToCentre});
  list.push_back({99, crissCrossBottomLeftTopRight});
  return list;
}

}  // namespace fx
