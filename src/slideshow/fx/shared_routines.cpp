// The pixel and region routines that several styles share.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "slideshow/fx/fx_internal.h"

namespace fx {

namespace {

inline std::uint8_t clampByte(int v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// Adds d to blue, green and red of n pixels, keeping the fourth byte.
inline void shadePixels(uchar *p, int n, int d) {
  for (int i = 0; i < n; ++i, p += 4) {
    // Each sum is formed in int before clampByte, so a byte of 250 with d = 10 ends at 255 instead
    // of wrapping round.
    p[0] = clampByte(p[0] + d);
    p[1] = clampByte(p[1] + d);
    p[2] = clampByte(p[2] + d);
  }
}

}  // namespace

// ---- TComplexRegion ----------------------------------------------------------------------

void TComplexRegion::Clear() {
  // Assigning an empty vector drops the stored rectangles and their reserved space, so capacity_
  // restarts at 0 to match.
  rects_ = {};
  capacity_ = 0;
  // Bounds start inverted, with left and top at the largest int and right and bottom at its
  // negation, so the first AddRect's min and max take that rectangle's own edges.
  bounds_ = {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
             -std::numeric_limits<int>::max(), -std::numeric_limits<int>::max()};
}

void TComplexRegion::AddRect(int Left, int Top, int Right, int Bottom) {
  // Storage grows in fixed steps of 500 rectangles, tracked in capacity_, instead of reserving on
  // every insertion.
  if (Count() == capacity_) {
    capacity_ += 500;
    rects_.reserve(static_cast<std::size_t>(capacity_));
  }
  rects_.push_back({Left, Top, Right, Bottom});
  bounds_.left = std::min(bounds_.left, Left);
  bounds_.top = std::min(bounds_.top, Top);
  bounds_.right = std::max(bounds_.right, Right);
  bounds_.bottom = std::max(bounds_.bottom, Bottom);
}

std::optional<Region> TComplexRegion::CreateRegion(int w, int h) const {
  // No rectangles gives nullopt rather than an empty Region, so callers can tell that nothing was
  // added. A list holding only reversed rectangles still yields a Region, though an empty one.
  if (rects_.empty()) return std::nullopt;
  Region r(w, h);
  for (const Box &b : rects_) r.fillRect(b.left, b.top, b.right, b.bottom);  // reversed ones add nothing
  return r;
}

// ---- shading --------------------------------------------------------------------------------

std::vector<int> shadeColumnsProfile(int Amount, int Count) {
  std::vector<int> offsets;
  // Fewer than two columns or a zero amount yields an empty profile, which ShadeColumns treats as
  // nothing to do.
  if (Count < 2 || Amount == 0) return offsets;
  offsets.reserve(static_cast<std::size_t>(Count));
  const int Half = half(Count);
  int d = -Amount;
  // Offsets start at -Amount and climb toward the middle of the band, then fall back. With Amount
  // 20 and Half 5 the step is 4, and the values run -20, -16, -12, -8, -4, 0, -4, -8 and so on.
  if (Amount > Half) {
    int Inc = Amount / Half;
    for (int i = 1; i <= Count; ++i) {
      offsets.push_back(d);
      d += Inc;
      if (i == Half) Inc = -Inc;
    }
  } else {
    // When Amount is no more than Half, the offset moves by 1 only once every Every columns.
    const int Every = Half / Amount;
    int Next = Every;
    for (int i = 1; i <= Count; ++i) {
      offsets.push_back(d);
      if (i == Next) {
        Next += Every;
        // Before Half the offset rises and from Half on it falls, so the offsets peak near the
        // band's middle.
        d += (i < Half) ? 1 : -1;
      }
    }
  }
  return offsets;
}

std::vector<int> shadeRowsProfile(int Amount, int Count) {
  std::vector<int> offsets;
  if (Count < 2 || Amount == 0) return offsets;
  offsets.reserve(static_cast<std::size_t>(Count));
  const int Half = half(Count);
  // Every and Delta fold both cases into one loop. Unlike the column profile, the step taken at i
  // == Half already turns downward. With Amount 20 and Half 5 the values run -20, -16, -12, -8,
  // -4, -8 and never reach 0.
  const int Every = Amount > Half ? 1 : Half / Amount;
  const int Delta = Amount > Half ? Amount / Half : 1;
  int d = -Amount;
  int Next = Every;
  for (int i = 1; i <= Count; ++i) {
    offsets.push_back(d);
    if (i == Next) {
      d += (i < Half) ? Delta : -Delta;
      Next += Every;
    }
  }
  return offsets;
}

void ShadeColumns(QImage &Bitmap, int Amount, int Left, int Count) {
  const std::vector<int> offsets = shadeColumnsProfile(Amount, Count);
  if (offsets.empty()) return;
  // The band is cut to the image's columns, while offsets stay indexed by x - Left. That index
  // stays below Count because x1 is at most Left + Count, so a band starting at Left = -3 uses
  // offsets from index 3 on.
  const int x0 = std::max(Left, 0);
  const int x1 = std::min(Left + Count, Bitmap.width());
  if (x0 >= x1) return;
  for (int y = 0; y < Bitmap.height(); ++y) {
    uchar *row = Bitmap.scanLine(y);
    for (int x = x0; x < x1; ++x) shadePixels(row + x * 4, 1, offsets[static_cast<std::size_t>(x - Left)]);
  }
}

void ShadeRows(QImage &Bitmap, int Amount, int Top, int Count) {
  const std::vector<int> offsets = shadeRowsProfile(Amount, Count);
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const int y = Top + Count - 1 - static_cast<int>(i);  // from the band's bottom row upward
    // Rows outside the image are skipped one by one rather than clipped, so offsets[i] stays tied
    // to its position in the band.
    if (y < 0 || y >= Bitmap.height()) continue;
    shadePixels(Bitmap.scanLine(y), Bitmap.width(), offsets[i]);
  }
}

// ---- blending and rotation ------------------------------------------------------------------

void BlendRect(QImage &Dest, const QImage &Source, int Percent, int Left, int Top, int Width, int Height) {
  // alpha is a weight out of 256 derived from Percent. When it is 0, the early return below leaves
  // Dest untouched.
  const int alpha = MulDiv(256, Percent, 100);
  // Kept inside both bitmaps, so a rectangle reaching past a tiny picture reads and writes nothing outside.
  const int x0 = std::max(Left, 0);
  const int y0 = std::max(Top, 0);
  const int x1 = std::min({Left + Width, Dest.width(), Source.width()});
  const int y1 = std::min({Top + Height, Dest.height(), Source.height()});
  if (x0 >= x1 || y0 >= y1 || alpha == 0) return;
  for (int y = y1 - 1; y >= y0; --y) {
    uchar *d = Dest.scanLine(y) + x0 * 4;
    const uchar *s = Source.constScanLine(y) + x0 * 4;
    for (int x = x0; x < x1; ++x, d += 4, s += 4) {
      // Blue, green and red each move toward the source by alpha/256 of the difference. With d
      // 100, s 200 and alpha 128 this gives 100 + (100 * 128 >> 8) = 150. The fourth byte keeps
      // Dest's value.
      for (int ch = 0; ch < 3; ++ch) d[ch] = static_cast<uchar>(d[ch] + (((s[ch] - d[ch]) * alpha) >> 8));
    }
  }
}

void RotateImage(QImage &Dest, const QImage &Source, int CX, int CY, long double Angle) {
  // Sine and cosine of the inverse angle are held as 16.16 fixed point, so each destination pixel
  // maps back to the source pixel it shows. Destination pixels that map outside the source keep
  // their old value.
  const std::int64_t S = static_cast<std::int64_t>(std::trunc(std::sin(-Angle) * 65536.0L));
  const std::int64_t C = static_cast<std::int64_t>(std::trunc(std::cos(-Angle) * 65536.0L));
  const int W = Source.width();
  const int H = Source.height();
  const int dw = Dest.width();
  const int dh = Dest.height();
  // Within a row the source position advances by (C, S) per column, so the inner loop needs only
  // additions and shifts.
  for (int r = 0; r < dh; ++r) {
    auto *d = reinterpret_cast<std::uint32_t *>(Dest.scanLine(r));
    // ty counts rows upward from the source's bottom edge. The read below uses row H - 1 - sy to
    // match, so the rotation works in y-up coordinates.
    const std::int64_t ty = static_cast<std::int64_t>(H) - CY - r;
    std::int64_t nx = (1LL - CX) * C - ty * S;  // tx * C - ty * S at column 0
    std::int64_t ny = (1LL - CX) * S + ty * C;
    for (int c = 0; c < dw; ++c, nx += C, ny += S) {
      const std::int64_t sx = CX + (nx >> 16);  // arithmetic shift: floor of the fixed point
      const std::int64_t sy = CY + (ny >> 16);
      if (sx >= 0 && sx < W && sy >= 0 && sy < H) {
        d[c] =
            reinterpret_cast<const std::uint32_t *>(Source.constScanLine(H - 1 - static_cast<int>(sy)))[sx];
      }
    }
  }
}

void RotatePoints(std::vector<QPoint> &Points, int CX, int CY, long double Angle) {
  const long double cs = std::cos(Angle);
  const long double sn = std::sin(Angle);
  for (QPoint &p : Points) {
    const long double dx = p.x() - CX;
    const long double dy = p.y() - CY;
    // This is the standard rotation about (CX, CY). With y growing downward, a positive Angle
    // turns points clockwise on screen, and nearbyint rounds each result under the current
    // rounding mode.
    p = QPoint(static_cast<int>(std::nearbyint(dx * cs - dy * sn)) + CX,
               static_cast<int>(std::nearbyint(dx * sn + dy * cs)) + CY);
  }
}

// ---- region builders ------------------------------------------------------------------------

std::optional<Region> BarsRegion(int XExt, int YExt, int W, int H, int HKind, int VKind) {
  TComplexRegion list;
  // Bar thickness: an 800 by 600 frame gives 600 / 50 + 1 = 13.
  const int a = std::min(W, H) / 50 + 1;
  if (HKind != 0) {
    // Bars sit every 2a rows and run a past H, so the last partial row is covered. While XExt is
    // at most W, bars start at row 0 and grow XExt wide from the side the kind picks. Past W the
    // loop starts at a instead, so the new bars fill the earlier gaps, growing in by XExt - W.
    for (int y = XExt > W ? a : 0; y < H + a; y += 2 * a) {
      if (XExt <= W) {
        if (HKind == 1 || HKind == 5) list.AddRect(W - XExt, y, W, y + a);
        if (HKind == 2 || HKind == 4) list.AddRect(0, y, XExt, y + a);
        if (HKind == 3) {
          list.AddRect(0, y + a, XExt, y + 2 * a);
          list.AddRect(W - XExt, y, W, y + a);
        }
      } else {
        if (HKind == 1 || HKind == 4) list.AddRect(2 * W - XExt, y, W, y + a);
        if (HKind == 2 || HKind == 5) list.AddRect(0, y, XExt - W, y + a);
        // In the second phase the first-phase bar rows [y - a, y) become full width. Kind 3 adds
        // only these rows, and kinds 4 and 5 grow their gap bars from the side opposite to their
        // first phase.
        list.AddRect(0, y - a, W, y);
      }
    }
  }
  if (VKind != 0) {
    // The vertical bars repeat the same two phases along columns, using YExt and H.
    for (int x = YExt > H ? a : 0; x < W + a; x += 2 * a) {
      if (YExt <= H) {
        if (VKind == 1 || VKind == 5) list.AddRect(x, H - YExt, x + a, H);
        if (VKind == 2 || VKind == 4) list.AddRect(x, 0, x + a, YExt);
        if (VKind == 3) {
          list.AddRect(x, H - YExt, x + a, H);
          list.AddRect(x + a, 0, x + 2 * a, YExt);
        }
      } else {
        if (VKind == 1 || VKind == 4) list.AddRect(x, 2 * H - YExt, x + a, H);
        if (VKind == 2 || VKind == 5) list.AddRect(x, 0, x + a, YExt - H);
        list.AddRect(x - a, 0, x, H);
      }
    }
  }
  return list.CreateRegion(W, H);
}

std::optional<Region> ShredRegion(int XExt, int YExt, int W, int H, int HKind, int VKind, FxRandom &rng) {
  TComplexRegion list;
  // Strip thickness. H % t is added to each strip below, so the last strip reaches the bottom even
  // when t does not divide H; neighbouring strips then overlap by that remainder.
  const int t = std::min(W, H) / 200 + 1;
  if (HKind != 0) {
    const int f = XExt < W ? W / 10 : 0;
    for (int Top = 0; Top < H; Top += t) {
      // While XExt is below W, each strip's length is jittered around XExt by rng.random(2 * f)
      // less f, with f a tenth of W. Once XExt reaches W, f is 0.
      const int len = XExt - f + rng.random(2 * f);
      const int bottom = Top + t + H % t;
      const int h = half(len);
      const int W2 = half(W);
      // Kind 1 grows from the right and 2 from the left. Kind 3 grows outward from the centre, h
      // to each side, and every other kind grows inward from both edges, h each.
      switch (HKind) {
        case 1:
          list.AddRect(W - len, Top, W, bottom);
          break;
        case 2:
          list.AddRect(0, Top, len, bottom);
          break;
        case 3:
          list.AddRect(W2 - h, Top, W2, bottom);
          list.AddRect(W2, Top, W2 + h, bottom);
          break;
        default:
          list.AddRect(W - h, Top, W, bottom);
          list.AddRect(0, Top, h, bottom);
          break;
      }
    }
  }
  if (VKind != 0) {
    const int f = YExt < H ? H / 10 : 0;
    for (int Left = 0; Left < W; Left += t) {
      const int len = YExt - f + rng.random(2 * f);
      const int right = Left + t + W % t;
      const int h = half(len);
      const int H2 = half(H);
      switch (VKind) {
        case 1:
          list.AddRect(Left, H - len, right, H);
          break;
        case 2:
          list.AddRect(Left, 0, right, len);
          break;
        case 3:
          list.AddRect(Left, H2 - h, right, H2);
          list.AddRect(Left, H2, right, H2 + h);
          break;
        default:
          list.AddRect(Left, H - h, right, H);
          list.AddRect(Left, 0, right, h);
          break;
      }
    }
  }
  return list.CreateRegion(W, H);
}

std::optional<Region> SpeckleRegion(int XExt, int YExt, int W, int H, int HKind, int VKind, FxRandom &rng) {
  TComplexRegion list;
  // Block k (1 = nearest the edge) shows with chance 2/k for the e nearest blocks, 1/k for the others.
  auto chosen = [&rng](int k, int e) { return rng.random(k) <= (k <= e ? 1 : 0); };
  if (HKind != 0) {
    // Speckles appear only while XExt is below W. After that c is 0, so n is 0 and only the solid
    // band is added.
    const int c = XExt < W ? W / 10 : 0;
    const int d = std::max(c / 20, 2);
    const int n = c / d;
    // With W 800 this gives c 80, d 4, n 20 blocks beyond the solid band's edge, and e 15 of them
    // at the doubled chance.
    const int e = 3 * c / (4 * d);
    for (int Top = 0; Top < H; Top += half(d)) {
      if (HKind == 1) {
        list.AddRect(W - XExt, Top, W, Top + d);
        // Block k sits k blocks beyond the edge of the solid band, on the side not yet revealed.
        for (int k = n; k >= 1; --k)
          if (chosen(k, e)) list.AddRect(W - XExt - k * d, Top, W - XExt - k * d + d, Top + d);
      } else {
        list.AddRect(0, Top, XExt, Top + d);
        for (int k = n; k >= 1; --k)
          if (chosen(k, e)) list.AddRect(XExt + k * d - d, Top, XExt + k * d, Top + d);
      }
    }
  }
  if (VKind != 0) {
    const int c = YExt < H ? H / 10 : 0;
    const int d = std::max(c / 20, 2);
    const int n = c / d;
    const int e = 3 * c / (4 * d);
    for (int Left = 0; Left < W; Left += half(d)) {
      if (VKind == 1) {
        list.AddRect(Left, H - YExt, Left + d, H);
        for (int k = n; k >= 1; --k)
          if (chosen(k, e)) list.AddRect(Left, H - YExt - k * d, Left + d, H - YExt - k * d + d);
      } else {
        list.AddRect(Left, 0, Left + d, YExt);
        for (int k = n; k >= 1; --k)
          if (chosen(k, e)) list.AddRect(Left, YExt + k * d - d, Left + d, YExt + k * d);
      }
    }
  }
  return list.CreateRegion(W, H);
}

Region SectorRegion(int CX, int CY, int Radius, long double StartAngle, long double EndAngle, int Count,
                    int W, int H) {
  Region r(W, H);
  // A non-positive Count gives an empty Region, not nullopt as the list-based builders return.
  if (Count <= 0) return r;
  std::vector<QPoint> pts;
  pts.reserve(static_cast<std::size_t>(Count) + 1);
  pts.emplace_back(CX, CY);
  // Angles are in radians, as std::cos expects. Points run from StartAngle in Count steps but stop
  // one step short of EndAngle: Start 0, End pi/2 and Count 4 give angles 0, pi/8, pi/4 and 3pi/8.
  // The polygon then closes back to the centre.
  const long double s = (EndAngle - StartAngle) / Count;
  for (int i = 0; i < Count; ++i) {
    const long double angle = StartAngle + i * s;
    pts.emplace_back(static_cast<int>(std::nearbyint(Radius * std::cos(angle))) + CX,
                     static_cast<int>(std::nearbyint(Radius * std::sin(angle))) + CY);
  }
  r.fillPolygon(pts);
  return r;
}

Region PolygonRegion(const std::vector<int> &Coords, int W, int H) {
  std::vector<QPoint> pts;
  pts.reserve(Coords.size() / 2);
  // Coords holds x, y pairs; a trailing odd coordinate is ignored.
  for (std::size_t i = 0; i + 1 < Coords.size(); i += 2) pts.emplace_back(Coords[i], Coords[i + 1]);
  Region r(W, H);
  r.fillPolygon(pts);
  return r;
}

}  // namespace fx
