// Inside TransitionFx: the call of one effect routine, the rectangle list region and the
// routines that several styles share.
#pragma once

#include <QImage>
#include <QPoint>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <optional>
#include <vector>

#include "slideshow/fx/raster.h"
#include "slideshow/fx/transition_fx.h"

namespace fx {

// The arguments of one effect routine: Display holds the old picture, Image the new one, both
// W by H; X and Y are the progress extents; Progress is 1..99.
struct FxCall {
  QImage &Display;
  const QImage &Image;
  int W;
  int H;
  int X;
  int Y;
  int Progress;
  int Style;
  std::uint32_t Seed;     // constant for one transition
  FxRandom &FrameRandom;  // the generator of the unseeded patterns
};

using EffectRoutine = void (*)(FxCall &);

// One entry of a style file's table.
struct StyleRoutine {
  int style;
  EffectRoutine routine;
};

// Each file returns its styles' routines.
std::vector<StyleRoutine> stylesFrom1To60();
std::vector<StyleRoutine> stylesFrom61To109();
std::vector<StyleRoutine> stylesFrom110To145();
std::vector<StyleRoutine> stylesFrom146To176();

// truncates toward zero, as every integer division of the effects
inline int half(int v) {
  return v / 2;
}

// A growable list of rectangles from which one clipping region is made. The list grows 500
// rectangles at a time; rectangles are kept as given (reversed or empty ones add nothing to
// the region).
class TComplexRegion {
 public:
  TComplexRegion() { Clear(); }
  void Clear();
  void AddRect(int Left, int Top, int Right, int Bottom);
  // None when no rectangle was added since the last Clear; otherwise the union of the rectangles
  // over a frame of w by h pixels.
  std::optional<Region> CreateRegion(int w, int h) const;

  int Count() const { return static_cast<int>(rects_.size()); }
  int Capacity() const { return capacity_; }
  Box Bounds() const { return bounds_; }

 private:
  std::vector<Box> rects_;
  int capacity_ = 0;
  Box bounds_;
};

void ShadeColumns(QImage &Bitmap, int Amount, int Left, int Count);
void ShadeRows(QImage &Bitmap, int Amount, int Top, int Count);
void BlendRect(QImage &Dest, const QImage &Source, int Percent, int Left, int Top, int Width, int Height);
void RotateImage(QImage &Dest, const QImage &Source, int CX, int CY, long double Angle);
void RotatePoints(std::vector<QPoint> &Points, int CX, int CY, long double Angle);
std::optional<Region> BarsRegion(int XExt, int YExt, int W, int H, int HKind, int VKind);
std::optional<Region> ShredRegion(int XExt, int YExt, int W, int H, int HKind, int VKind, FxRandom &rng);
std::optional<Region> SpeckleRegion(int XExt, int YExt, int W, int H, int HKind, int VKind, FxRandom &rng);
Region SectorRegion(int CX, int CY, int Radius, long double StartAngle, long double EndAngle, int Count,
                    int W, int H);
Region PolygonRegion(const std::vector<int> &Coords, int W, int H);

// The profile of ShadeColumns (offset per column of the band); empty when nothing is shaded.
std::vector<int> shadeColumnsProfile(int Amount, int Count);
// The offsets ShadeRows applies, from the band's bottom row upward; empty when nothing is shaded.
std::vector<int> shadeRowsProfile(int Amount, int Count);

// clip to the region, copy whole (none: the whole new picture)
inline void clipCopyWhole(FxCall &c, const std::optional<Region> &rgn) {
  copyThroughRegion(c.Display, c.Image, rgn ? &*rgn : nullptr);
}
inline void copyInPlace(FxCall &c, int left, int top, int right, int bottom) {
  copyImage(c.Display, left, top, c.Image, left, top, right - left, bottom - top);
}

inline constexpr long double kPi = std::numbers::pi_v<long double>;

// The row of a family's table that belongs to a style (every member has one).
template <typename Rule, std::size_t N>
const Rule &ruleFor(const Rule (&table)[N], int style) {
  return *std::find_if(std::begin(table), std::end(table),
                       [style](const Rule &r) { return r.style == style; });
}

}  // namespace fx
