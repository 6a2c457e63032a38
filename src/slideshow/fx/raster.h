// A small raster layer on 32-bit QImages: unscaled and colour-on-colour stretched copies and
// clipping regions held as coverage masks. Integer rasterisation, sampling at pixel centres, so
// a rectangle [left, top, right, bottom) covers exactly its pixels; usable on any thread.
#pragma once

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <vector>

namespace fx {

// [left, top, right, bottom): excludes the right column and the bottom row.
struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const Box &, const Box &) = default;
};

enum class RegionOp { Or, And, Xor, Diff };

// A clipping region over a frame of w by h pixels. Shapes may reach outside the frame; only the
// part inside is kept, which is all a clip on that frame can use.
class Region {
 public:
  Region(int w, int h);
  static Region frameRect(int w, int h);

  int width() const { return w_; }
  int height() const { return h_; }
  bool contains(int x, int y) const;
  bool isEmpty() const;
  const std::uint8_t *row(int y) const { return mask_.data() + static_cast<std::size_t>(y) * w_; }

  // Reversed or empty rectangles add nothing.
  void fillRect(int left, int top, int right, int bottom, RegionOp op = RegionOp::Or);
  // A polygon filled by the winding rule (a pixel is inside when its centre is).
  void fillPolygon(const std::vector<QPoint> &points, RegionOp op = RegionOp::Or);
  // The ellipse inscribed in [left, top, right, bottom).
  void fillEllipse(int left, int top, int right, int bottom, RegionOp op = RegionOp::Or);
  // A rectangle whose corners are quarter ellipses of ellipseW by ellipseH, limited to the
  // rectangle's own size.
  void fillRoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH,
                     RegionOp op = RegionOp::Or);
  void combine(const Region &other, RegionOp op);

 private:
  void applySpan(int y, int x0, int x1, RegionOp op);
  int w_;
  int h_;
  std::vector<std::uint8_t> mask_;
};

// Unscaled copy of [sx, sy, sx + w, sy + h) of src to (dx, dy) of dst, cut to both images.
// dst and src may be the same image: the result is that of reading the source first.
void copyImage(QImage &dst, int dx, int dy, const QImage &src, int sx, int sy, int w, int h);

// Colour-on-colour stretch of src's [sx, sy, sx + sw, sy + sh) onto dst's [dx, dy, dx + dw, dy + dh):
// each destination pixel takes the source pixel under its centre, whole rows and columns are
// dropped or repeated. mirrorX / mirrorY reverse the columns / rows. Pixels whose source lies
// outside src are left alone; dst and src may be the same image (read first).
void stretchImage(QImage &dst, int dx, int dy, int dw, int dh, const QImage &src, int sx, int sy, int sw,
                  int sh, bool mirrorX = false, bool mirrorY = false);

// Copies src in place into dst wherever region covers (the whole of src when region is null).
void copyThroughRegion(QImage &dst, const QImage &src, const Region *region);

}  // namespace fx
