// Small generated pictures and pixel accessors shared by the image effect tests.
#pragma once

#include "masterdata/artimg/artimg_types.h"
#include "masterdata/artimg/pixel_ops.h"

#include <QImage>

#include <array>
#include <functional>

namespace artimg_test {

using Rgb = std::array<int, 3>;

inline QImage makeImage(int w, int h, const std::function<Rgb(int, int)> &colour) {
  QImage img(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y) {
    uchar *p = img.scanLine(y);
    for (int x = 0; x < w; ++x) {
      const Rgb c = colour(x, y);
      for (int i = 0; i < 3; ++i) p[3 * x + i] = static_cast<uchar>(c[i]);
    }
  }
  return img;
}

inline QImage uniform(int w, int h, Rgb c) {
  return makeImage(w, h, [c](int, int) { return c; });
}

// Every pixel differs from its neighbours, so flips and moves show.
inline QImage pattern(int w, int h) {
  return makeImage(w, h, [](int x, int y) {
    return Rgb{(x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * y * 7 + 13) % 256};
  });
}

inline Rgb px(const QImage &img, int x, int y) {
  const QImage i = artimg::to24(img);
  const uchar *p = i.constScanLine(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

inline Rgb rgbOf(TColor c) {
  return {artimg::redOf(c), artimg::greenOf(c), artimg::blueOf(c)};
}

inline bool sameImage(const QImage &a, const QImage &b) {
  return artimg::to24(a) == artimg::to24(b);
}

}  // namespace artimg_test
