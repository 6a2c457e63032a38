/*
 * A software raster for the slide transitions. Region is a w by h byte mask with 1 meaning inside,
 * stored row by row. It is built by filling rectangles, polygons, ellipses and rounded rectangles
 * span by span under one of the RegionOp rules, and it can be merged with another mask pixel by
 * pixel. A pixel is covered when its centre lies in the shape, tested with integer arithmetic on
 * doubled coordinates. copyImage, stretchImage and copyThroughRegion move 4-byte pixels between
 * QImages, the last one only where the mask is set.
 */
#include "slideshow/fx/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fx {

namespace {

// Rounds toward negative infinity, where '/' truncates: floorDiv(-3, 2) is -2, not -1.
std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
  std::int64_t q = n / d;
  if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
  return q;
}

// ceilDiv(3, 2) = -floorDiv(-3, 2) = 2.
std::int64_t ceilDiv(std::int64_t n, std::int64_t d) {
  return -floorDiv(-n, d);
}

// Columns [x0, x1) of row y of the ellipse inscribed in the box; x0 >= x1 when the row misses it.
// A pixel belongs when its centre lies inside or on the ellipse.
void ellipseRow(int left, int top, int right, int bottom, int y, int &x0, int &x1) {
  // a and b are the box's full width and height, so the ellipse's semi-axes are a/2 and b/2.
  // Doubling the offsets below keeps every value an integer.
  const std::int64_t a = right - left;
  const std::int64_t b = bottom - top;
  x0 = 0;
  x1 = 0;
  if (a <= 0 || b <= 0) return;
  // The doubled vertical offset of the row's centre from the ellipse centre. For top 0, bottom 10,
  // y 0: v = 1 - 10 = -9, and 81 <= 100, so the row is inside.
  const std::int64_t v = 2LL * y + 1 - top - bottom;
  if (v * v > b * b) return;
  // With u as the doubled horizontal offset, the inside test (u/a)^2 + (v/b)^2 <= 1 becomes
  // u^2*b^2 <= a^2*(b^2 - v^2).
  const std::int64_t k = a * a * (b * b - v * v);  // u^2 * b^2 <= k
  // A floating-point estimate, corrected by the two loops to the largest u that satisfies the
  // exact integer test. With left 0, right 10 and the row above, k = 1900 and u = 4.
  std::int64_t u = static_cast<std::int64_t>(std::sqrt(static_cast<double>(k)) / static_cast<double>(b));
  while (u > 0 && u * u * b * b > k) --u;
  while ((u + 1) * (u + 1) * b * b <= k) ++u;
  // Column x qualifies when |2x + 1 - left - right| <= u. Continuing the example: lo = ceil(5/2) =
  // 3 and hi = floor(13/2) = 6, giving columns [3, 7).
  const std::int64_t lo = ceilDiv(-u + left + right - 1, 2);
  const std::int64_t hi = floorDiv(u + left + right - 1, 2);
  x0 = static_cast<int>(lo);
  x1 = static_cast<int>(hi + 1);
}

// True only when both pointers start at the same pixel memory.
bool sameBuffer(const uchar *a, const uchar *b) {
  return a == b;
}

}  // namespace

// Negative sizes become 0. The mask starts all zero (empty) and is indexed y * w + x.
Region::Region(int w, int h)
    : w_(std::max(w, 0)), h_(std::max(h, 0)), mask_(static_cast<std::size_t>(w_) * h_, 0) {}

Region Region::frameRect(int w, int h) {
  Region r(w, h);
  std::fill(r.mask_.begin(), r.mask_.end(), 1);
  return r;
}

// Points outside the mask count as not contained rather than being read.
bool Region::contains(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return false;
  return mask_[static_cast<std::size_t>(y) * w_ + x] != 0;
}

bool Region::isEmpty() const {
  return std::all_of(mask_.begin(), mask_.end(), [](std::uint8_t v) { return v == 0; });
}

// Fills columns [x0, x1) of row y, clipped to the mask. Rows outside the mask are ignored.
void Region::applySpan(int y, int x0, int x1, RegionOp op) {
  if (y < 0 || y >= h_) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, w_);
  if (x0 >= x1) return;
  std::uint8_t *p = mask_.data() + static_cast<std::size_t>(y) * w_;
  switch (op) {
    case RegionOp::Or:
      std::memset(p + x0, 1, x1 - x0);
      break;
    case RegionOp::Diff:
      std::memset(p + x0, 0, x1 - x0);
      break;
    case RegionOp::Xor:
      for (int x = x0; x < x1; ++x) p[x] ^= 1;
      break;
    case RegionOp::And:  // a span alone cannot clear the rest of the row; shapes use combine()
      break;
  }
}

// Right and bottom are exclusive; empty or reversed boxes change nothing.
void Region::fillRect(int left, int top, int right, int bottom, RegionOp op) {
  if (left >= right || top >= bottom) return;
  const int y0 = std::max(top, 0);
  const int y1 = std::min(bottom, h_);
  for (int y = y0; y < y1; ++y) applySpan(y, left, right, op);
}

// Non-zero winding fill sampled at row centres. The last point joins back to the first, and fewer
// than three points fill nothing.
void Region::fillPolygon(const std::vector<QPoint> &points, RegionOp op) {
  const std::size_t n = points.size();
  if (n < 3) return;
  int minY = points[0].y();
  int maxY = minY;
  for (const QPoint &p : points) {
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  const int y0 = std::max(minY, 0);
  const int y1 = std::min(maxY, h_);  // rows whose centre lies below maxY
  struct Crossing {
    int x;
    int dir;
  };
  std::vector<Crossing> cross;
  cross.reserve(n);
  for (int y = y0; y < y1; ++y) {
    cross.clear();
    // The doubled centre is odd while 2*py is even, so a vertex never lies exactly on a row centre
    // and the strict tests never have to break ties.
    const std::int64_t yc2 = 2LL * y + 1;  // doubled centre of the row
    for (std::size_t i = 0; i < n; ++i) {
      const QPoint &p = points[i];
      const QPoint &q = points[(i + 1) % n];
      const std::int64_t py = p.y(), qy = q.y();
      if (py == qy) continue;
      const bool down = py < qy;
      if (down ? !(2 * py < yc2 && yc2 < 2 * qy) : !(2 * qy < yc2 && yc2 < 2 * py)) continue;
      // First pixel whose centre lies right of the crossing: ceil(xcross - 0.5), exactly.
      std::int64_t num =
          (2LL * p.x() - 1) * (qy - py) + (yc2 - 2 * py) * (static_cast<std::int64_t>(q.x()) - p.x());
      // num/den equals the edge's x at the row centre minus one half. Its ceiling is the first
      // column whose centre lies to the right; den is made positive before dividing.
      std::int64_t den = 2 * (qy - py);
      if (den < 0) {
        num = -num;
        den = -den;
      }
      // The clamp keeps far-off crossings within int range; applySpan clips them to the mask
      // afterwards.
      cross.push_back(
          {static_cast<int>(std::clamp<std::int64_t>(ceilDiv(num, den), -1, w_ + 1)), down ? 1 : -1});
    }
    std::sort(cross.begin(), cross.end(), [](const Crossing &a, const Crossing &b) { return a.x < b.x; });
    // Downward edges add 1 and upward edges subtract 1. The gap after each crossing is filled
    // while the running sum is non-zero.
    int winding = 0;
    for (std::size_t i = 0; i + 1 < cross.size(); ++i) {
      winding += cross[i].dir;
      if (winding != 0) applySpan(y, cross[i].x, cross[i + 1].x, op);
    }
  }
}

void Region::fillEllipse(int left, int top, int right, int bottom, RegionOp op) {
  if (left >= right || top >= bottom) return;
  const int y0 = std::max(top, 0);
  const int y1 = std::min(bottom, h_);
  for (int y = y0; y < y1; ++y) {
    int x0, x1;
    ellipseRow(left, top, right, bottom, y, x0, x1);
    applySpan(y, x0, x1, op);
  }
}

// The corner ellipse is capped to the box size. A zero or negative corner falls back to a plain
// rectangle.
void Region::fillRoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH,
                           RegionOp op) {
  if (left >= right || top >= bottom) return;
  const int ew = std::min(ellipseW, right - left);
  const int eh = std::min(ellipseH, bottom - top);
  if (ew <= 0 || eh <= 0) {
    fillRect(left, top, right, bottom, op);
    return;
  }
  const int y0 = std::max(top, 0);
  const int y1 = std::min(bottom, h_);
  const int shift = right - left - ew;  // from the left corner ellipse to the right one
  for (int y = y0; y < y1; ++y) {
    const std::int64_t yc2 = 2LL * y + 1;
    int x0 = left, x1 = right;
    // Rows in the upper or lower corner band take their span from the left corner ellipse and
    // stretch its end by shift to the right corner. With left 0, right 20 and ew 6, shift is 14,
    // so a span [1, 5) becomes [1, 19).
    if (yc2 < 2LL * top + eh) {
      ellipseRow(left, top, left + ew, top + eh, y, x0, x1);
      x1 += shift;
    } else if (yc2 > 2LL * bottom - eh) {
      ellipseRow(left, bottom - eh, left + ew, bottom, y, x0, x1);
      x1 += shift;
    }
    applySpan(y, x0, x1, op);
  }
}

// Walks this region's full size. Pixels that lie outside other count as 0, so And clears them and
// Diff leaves them.
void Region::combine(const Region &other, RegionOp op) {
  const int w = std::min(w_, other.w_);
  const int h = std::min(h_, other.h_);
  for (int y = 0; y < h_; ++y) {
    std::uint8_t *p = mask_.data() + static_cast<std::size_t>(y) * w_;
    const std::uint8_t *q = y < h ? other.row(y) : nullptr;
    for (int x = 0; x < w_; ++x) {
      const std::uint8_t o = (q != nullptr && x < w) ? q[x] : 0;
      switch (op) {
        case RegionOp::Or:
          p[x] |= o;
          break;
        case RegionOp::And:
          p[x] &= o;
          break;
        case RegionOp::Xor:
          p[x] ^= o;
          break;
        case RegionOp::Diff:
          p[x] &= static_cast<std::uint8_t>(o ^ 1);
          break;
      }
    }
  }
}

// Assumes 4 bytes per pixel in both images. Clipping shifts both origins together: sx -3, dx 10, w
// 20 becomes sx 0, dx 13, w 17.
void copyImage(QImage &dst, int dx, int dy, const QImage &src, int sx, int sy, int w, int h) {
  if (w <= 0 || h <= 0 || dst.isNull() || src.isNull()) return;
  // Cut to the source, then to the destination.
  if (sx < 0) {
    dx -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    dy -= sy;
    h += sy;
    sy = 0;
  }
  if (dx < 0) {
    sx -= dx;
    w += dx;
    dx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    h += dy;
    dy = 0;
  }
  w = std::min({w, src.width() - sx, dst.width() - dx});
  h = std::min({h, src.height() - sy, dst.height() - dy});
  if (w <= 0 || h <= 0) return;
  uchar *dbits = dst.bits();
  const uchar *sbits = src.constBits();
  const qsizetype dstride = dst.bytesPerLine();
  const qsizetype sstride = src.bytesPerLine();
  const std::size_t bytes = static_cast<std::size_t>(w) * 4;
  auto copyRow = [&](int r) {
    std::memmove(dbits + (dy + r) * dstride + dx * 4, sbits + (sy + r) * sstride + sx * 4, bytes);
  };
  // Within one image, walk the rows away from the overlap so every row is read before it is hit.
  if (sameBuffer(dbits, sbits) && dy > sy) {
    for (int r = h - 1; r >= 0; --r) copyRow(r);
  } else {
    for (int r = 0; r < h; ++r) copyRow(r);
  }
}

// Nearest-pixel scaling. Each destination pixel takes the source pixel under its centre, with
// optional mirroring.
void stretchImage(QImage &dst, int dx, int dy, int dw, int dh, const QImage &src, int sx, int sy, int sw,
                  int sh, bool mirrorX, bool mirrorY) {
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || dst.isNull() || src.isNull()) return;
  const int cx0 = std::max(dx, 0);
  const int cx1 = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(dx) + dw, dst.width()));
  const int cy0 = std::max(dy, 0);
  const int cy1 = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(dy) + dh, dst.height()));
  if (cx0 >= cx1 || cy0 >= cy1) return;

  // Source column / row under the centre of each destination column / row; -1 outside src.
  auto mapAxis = [](int from, int to, int d0, int dn, int s0, int sn, bool mirror, int limit) {
    std::vector<int> map(static_cast<std::size_t>(to - from));
    for (int p = from; p < to; ++p) {
      std::int64_t i = p - d0;
      if (mirror) i = dn - 1 - i;
      // With dw 4, sw 2 and s0 0, i = 0..3 maps to 2/8, 6/8, 10/8 and 14/8, that is columns 0, 0,
      // 1 and 1.
      const std::int64_t s = s0 + (2 * i + 1) * sn / (2LL * dn);
      map[static_cast<std::size_t>(p - from)] = (s >= 0 && s < limit) ? static_cast<int>(s) : -1;
    }
    return map;
  };
  const std::vector<int> cols = mapAxis(cx0, cx1, dx, dw, sx, sw, mirrorX, src.width());
  const std::vector<int> rows = mapAxis(cy0, cy1, dy, dh, sy, sh, mirrorY, src.height());

  uchar *dbits = dst.bits();
  QImage snapshot;
  const QImage *from = &src;
  if (sameBuffer(dbits, src.constBits())) {
    // Works on a copy so destination writes cannot change pixels still to be read.
    snapshot = src.copy();  // a stretch within one image reads its source first
    from = &snapshot;
  }
  const qsizetype dstride = dst.bytesPerLine();
  for (int y = cy0; y < cy1; ++y) {
    const int sr = rows[static_cast<std::size_t>(y - cy0)];
    // Destination rows that map outside the source keep their old pixels.
    if (sr < 0) continue;
    auto *d = reinterpret_cast<std::uint32_t *>(dbits + y * dstride);
    const auto *s = reinterpret_cast<const std::uint32_t *>(from->constScanLine(sr));
    for (int x = cx0; x < cx1; ++x) {
      const int sc = cols[static_cast<std::size_t>(x - cx0)];
      if (sc >= 0) d[x] = s[sc];
    }
  }
}

// Without a region, the whole common area is copied. With one, each row copies runs of set mask
// bytes, limited to the smallest of the two images and the mask.
void copyThroughRegion(QImage &dst, const QImage &src, const Region *region) {
  const int w = std::min(dst.width(), src.width());
  const int h = std::min(dst.height(), src.height());
  if (w <= 0 || h <= 0) return;
  if (region == nullptr) {
    copyImage(dst, 0, 0, src, 0, 0, w, h);
    return;
  }
  uchar *dbits = dst.bits();
  const qsizetype dstride = dst.bytesPerLine();
  const int rw = std::min(w, region->width());
  const int rh = std::min(h, region->height());
  for (int y = 0; y < rh; ++y) {
    const std::uint8_t *m = region->row(y);
    auto *d = reinterpret_cast<std::uint32_t *>(dbits + y * dstride);
    const auto *s = reinterpret_cast<const std::uint32_t *>(src.constScanLine(y));
    int x = 0;
    while (x < rw) {
      while (x < rw && m[x] == 0) ++x;
      const int start = x;
      while (x < rw && m[x] != 0) ++x;
      if (x > start) std::memcpy(d + start, s + start, static_cast<std::size_t>(x - start) * 4);
    }
  }
}

}  // namespace fx
