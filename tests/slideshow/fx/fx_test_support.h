// Pictures whose every pixel tells where it came from, and frames built pixel by pixel.
#pragma once

#include <gtest/gtest.h>
#include <algorithm>

#include <QImage>

#include "slideshow/fx/transition_fx.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fxtest {

struct Origin {
  bool isNew = false;
  int x = 0;
  int y = 0;
  friend bool operator==(const Origin &, const Origin &) = default;
};

inline QRgb tag(bool isNew, int x, int y) {
  return 0xff000000u | (isNew ? 0x400000u : 0u) | (static_cast<std::uint32_t>(y) << 11) |
         static_cast<std::uint32_t>(x);
}

inline Origin decode(QRgb p) {
  return {(p & 0x400000u) != 0, static_cast<int>(p & 0x7ffu), static_cast<int>((p >> 11) & 0x7ffu)};
}

inline QImage tagged(int w, int h, bool isNew) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
    for (int x = 0; x < w; ++x) row[x] = tag(isNew, x, y);
  }
  return img;
}

inline QImage oldPicture(int w, int h) {
  return tagged(w, h, false);
}
inline QImage newPicture(int w, int h) {
  return tagged(w, h, true);
}

// A frame whose pixel (x, y) is what expected(x, y) says.
inline QImage build(int w, int h, const std::function<QRgb(int, int)> &expected) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
    for (int x = 0; x < w; ++x) row[x] = expected(x, y);
  }
  return img;
}

// Where the two frames first differ, for a readable failure.
inline ::testing::AssertionResult sameFrame(const QImage &actual, const QImage &expected) {
  if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
  int diffs = 0;
  std::string first;
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x) {
      const QRgb a = actual.pixel(x, y) | 0xff000000u;
      const QRgb e = expected.pixel(x, y) | 0xff000000u;
      if (a != e) {
        if (diffs++ == 0) {
          const Origin oa = decode(a), oe = decode(e);
          first = "at (" + std::to_string(x) + ", " + std::to_string(y) + ") got " +
                  (oa.isNew ? "new" : "old") + "(" + std::to_string(oa.x) + ", " + std::to_string(oa.y) +
                  ") expected " + (oe.isNew ? "new" : "old") + "(" + std::to_string(oe.x) + ", " +
                  std::to_string(oe.y) + ")";
        }
      }
    }
  if (diffs == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << diffs << " pixels differ; first " << first;
}

// Source index under the centre of destination index i of a colour-on-colour stretch.
inline int stretchSource(int i, int s0, int sn, int dn) {
  return s0 + static_cast<int>((2LL * i + 1) * sn / (2LL * dn));
}

inline bool inBox(int x, int y, int l, int t, int r, int b) {
  return x >= l && x < r && y >= t && y < b;
}

// Whether the centre of pixel (x, y) lies inside the convex polygon (either orientation), by the
// signs of its edge functions; nullopt when it lies on an edge's line, where either answer is sound.
inline std::optional<bool> convexCovers(const std::vector<std::pair<int, int>> &pts, int x, int y) {
  bool pos = false, neg = false, zero = false;
  const std::size_t n = pts.size();
  if (n < 3) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const auto [px, py] = pts[i];
    const auto [qx, qy] = pts[(i + 1) % n];
    const long long e = static_cast<long long>(qx - px) * (2LL * y + 1 - 2LL * py) -
                        static_cast<long long>(qy - py) * (2LL * x + 1 - 2LL * px);
    if (e > 0) pos = true;
    if (e < 0) neg = true;
    if (e == 0) zero = true;
  }
  if (pos && neg) return false;
  if (zero) return std::nullopt;
  return pos || neg;
}

// One case of a style test: a picture size and the extents at a progress value.
struct Args {
  int W, H, X, Y, P;
};

// Calls f for every size at every progress value; pictures 600 wide or more only at the
// values of bigProgress, to keep the sweep short.
template <typename F>
void forEachCase(const std::vector<std::pair<int, int>> &sizes, const std::vector<int> &progress,
                 const std::vector<int> &bigProgress, F f) {
  for (auto [w, h] : sizes)
    for (int p : progress) {
      if (w >= 600 && std::find(bigProgress.begin(), bigProgress.end(), p) == bigProgress.end()) continue;
      const fx::Extents e = fx::progressExtents(w, h, p);
      f(Args{w, h, e.X, e.Y, p});
    }
}

}  // namespace fxtest
