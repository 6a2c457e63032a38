/*
 * Per-pixel and 3×3 neighbourhood operations on 24-bit RGB images, each returning a new image from
 * a converted copy of its input. mapChannels and mapPixels carry the simple point operations.
 * Convolve3x3 uses edge-repeating padding and underlies the filters, embosses and colour shifts,
 * and BlendTowards mixes two images by percentage. The composite effects such as chalk, the
 * embosses and gaussianBlur chain these in a fixed order. Random draws from the shell's random
 * source, which the noise, spray and stroke routines share.
 */
#include "masterdata/artimg/pixel_ops.h"

#include "platform/shell/seams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace artimg {

namespace {

// Channel offsets inside an RGB888 pixel.
constexpr int kRed = 0;
constexpr int kGreen = 1;
constexpr int kBlue = 2;

// Calls f(channel value&) for every channel of every pixel.
template <class F>
QImage mapChannels(const QImage &src, F &&f) {
  // Writing through non-const scanLine detaches a shared QImage, so the caller's image is left
  // unchanged.
  QImage img = to24(src);
  const int w = img.width();
  for (int y = 0; y < img.height(); ++y) {
    uchar *p = img.scanLine(y);
    // Only the w × 3 pixel bytes of each row are visited, never the row padding.
    for (int i = 0; i < w * 3; ++i) p[i] = static_cast<uchar>(f(int(p[i])));
  }
  return img;
}

// Calls f(uchar *pixel) for every pixel, row by row, left to right.
template <class F>
QImage mapPixels(const QImage &src, F &&f) {
  QImage img = to24(src);
  const int w = img.width();
  for (int y = 0; y < img.height(); ++y) {
    uchar *p = img.scanLine(y);
    for (int x = 0; x < w; ++x) f(p + 3 * x);
  }
  return img;
}

std::int64_t roundDiv(std::int64_t num, std::int64_t den) {
  return Round(double(num) / double(den));
}

}  // namespace

// All randomness goes through the shell's source, so noise, spray and strokes follow whatever that
// source yields.
int Random(int n) {
  return shell::random().random(n);
}

QImage to24(const QImage &img) {
  // An image already in RGB888 is returned as it is.
  if (img.format() == QImage::Format_RGB888) return img;
  return img.convertToFormat(QImage::Format_RGB888);
}

QImage Convolve3x3(const QImage &src, const Weights &k, int divisor, const ChannelBias &bias) {
  QImage img = to24(src);
  const int w = img.width();
  const int h = img.height();
  if (w == 0 || h == 0) return img;
  // A zero divisor is treated as 1.
  const std::int64_t div = divisor == 0 ? 1 : divisor;

  // A copy framed by one pixel on every side that repeats the nearest edge pixel.
  const std::size_t padRow = std::size_t(w + 2) * 3;
  std::vector<uchar> pad(padRow * std::size_t(h + 2));
  for (int py = 0; py < h + 2; ++py) {
    // Clamping the row repeats the first and last rows into the padding above and below.
    const uchar *s = img.constScanLine(std::clamp(py - 1, 0, h - 1));
    uchar *d = pad.data() + padRow * std::size_t(py);
    std::memcpy(d + 3, s, std::size_t(w) * 3);
    // The left and right padding pixels repeat the row's first and last pixels.
    std::memcpy(d, s, 3);
    std::memcpy(d + std::size_t(w + 1) * 3, s + std::size_t(w - 1) * 3, 3);
  }

  QImage out(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y) {
    uchar *o = out.scanLine(y);
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        std::int64_t s = 0;
        for (int j = 0; j < 3; ++j) {
          // Pointer to the window's left sample in padded row y + j; offsets 3 and 6 reach the
          // next two pixels of the same channel.
          const uchar *r = pad.data() + padRow * std::size_t(y + j) + std::size_t(x) * 3 + c;
          s += std::int64_t(k[3 * j]) * r[0] + std::int64_t(k[3 * j + 1]) * r[3] +
               std::int64_t(k[3 * j + 2]) * r[6];
        }
        // Integer division truncates before the bias is added. Example with kReliefB: left 100 and
        // right 160 give -200 + 320 = 120, plus 128 is 248.
        o[3 * x + c] = static_cast<uchar>(Clamp255(s / div + bias[c]));
      }
    }
  }
  return out;
}

QImage BlendTowards(const QImage &a, const QImage &b, int p) {
  QImage out = to24(a);
  const QImage over = to24(b);
  // The percentage is kept in 1..100, so even 0 moves each channel 1%. Example: a = 50, b = 150, p
  // = 30 gives 80.
  p = std::clamp(p, 1, 100);
  const int w = std::min(out.width(), over.width());
  const int h = std::min(out.height(), over.height());
  for (int y = 0; y < h; ++y) {
    uchar *o = out.scanLine(y);
    const uchar *s = over.constScanLine(y);
    for (int i = 0; i < w * 3; ++i) {
      const int av = o[i];
      const int bv = s[i];
      o[i] =
          static_cast<uchar>(av < bv ? av + roundDiv((bv - av) * p, 100) : av - roundDiv((av - bv) * p, 100));
    }
  }
  return out;
}

QImage GrayPixels(const QImage &src) {
  return mapPixels(src, [](uchar *p) {
    // 0.3 r + 0.59 g + 0.11 b, rounded exactly.
    const auto g = static_cast<uchar>(roundDiv(30 * p[kRed] + 59 * p[kGreen] + 11 * p[kBlue], 100));
    p[kRed] = p[kGreen] = p[kBlue] = g;
  });
}

QImage InvertPixels(const QImage &src) {
  return mapChannels(src, [](int c) { return 255 - c; });
}

QImage ContrastPixels(const QImage &src, int amount) {
  // Positive amounts are scaled by ten and negative ones used as they are, so negatives pull
  // channels towards 127.
  const std::int64_t a = amount > 0 ? std::int64_t(amount) * 10 : amount;
  return mapChannels(src, [a](int c) {
    // Example: amount 20 gives a = 200, and c = 200 moves by 73 × 200 / 255 = 57 to 257, clamped
    // to 255; 127 never moves.
    const std::int64_t d = std::int64_t(std::abs(127 - c)) * a / 255;
    return c > 127 ? Clamp255(c + d) : Clamp255(c - d);
  });
}

QImage PosterizePixels(const QImage &src, int amount) {
  int s = Clamp255(amount);
  // A zero step becomes 1, leaving the image unchanged instead of dividing by zero.
  if (s == 0) s = 1;
  return mapChannels(src, [s](int c) { return Clamp255(s * roundDiv(c, s)); });
}

QImage SplitBlurPass(const QImage &src, int d) {
  QImage img = to24(src);
  const int w = img.width();
  const int h = img.height();
  if (d <= 0 || w == 0 || h == 0) return img;
  // The cap keeps every sample index inside the picture.
  d = std::min(d, std::min(w, h) - 1);
  for (int y = 0; y < h; ++y) {
    // The pass works in place, so samples from rows above can already hold this pass's results.
    const int up = y - d < 0 ? y : y - d;
    const int down = y + d >= h ? h - y : y + d;
    uchar *rowUp = img.scanLine(up);
    uchar *rowDown = img.scanLine(down);
    uchar *row = img.scanLine(y);
    for (int x = 0; x < w; ++x) {
      const int left = x - d < 0 ? x : x - d;
      const int right = x + d >= w ? w - x : x + d;
      for (int c = 0; c < 3; ++c) {
        const int sum =
            rowUp[3 * left + c] + rowDown[3 * left + c] + rowUp[3 * right + c] + rowDown[3 * right + c];
        // Each channel becomes the truncated mean of four diagonal samples d pixels away.
        row[3 * x + c] = static_cast<uchar>(sum / 4);
      }
    }
  }
  return img;
}

QImage changeRgb(const QImage &src, int r, int g, int b) {
  // The identity kernel with a bias adds r, g and b to the channels, clamped to 0..255.
  return Convolve3x3(src, kernels::Identity, {r, g, b});
}

QImage saturation(const QImage &src, int amount) {
  // At amount 0 the scale is 1 and nothing changes; -128 makes grey and 128 doubles each channel's
  // distance from the mean.
  const std::int64_t s = std::int64_t(amount) + 128;
  return mapPixels(src, [s](uchar *p) {
    const int f = (p[kBlue] + p[kGreen] + p[kRed]) / 3;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uchar>(Clamp255(f + s * (p[c] - f) / 128));
  });
}

QImage solarize(const QImage &src, int amount) {
  const QImage solarized = mapChannels(src, [](int c) { return c >= 128 ? 255 - c : c; });
  // An amount of 0..255 becomes a percentage; 255 gives the fully solarized picture.
  return BlendTowards(src, solarized, int(roundDiv(std::int64_t(amount) * 100, 255)));
}

QImage addColorNoise(const QImage &src, int amount) {
  const int half = amount / 2;
  return mapPixels(src, [amount, half](uchar *p) {
    // Each channel gets its own offset, so hues shift.
    for (int c : {kBlue, kGreen, kRed})
      p[c] = static_cast<uchar>(Clamp255(std::int64_t(p[c]) + Random(amount) - half));
  });
}

QImage addMonoNoise(const QImage &src, int amount) {
  const int half = amount / 2;
  return mapPixels(src, [amount, half](uchar *p) {
    const int r = Random(amount);
    // One offset is shared by all three channels, so only brightness varies.
    for (int c : {kBlue, kGreen, kRed}) p[c] = static_cast<uchar>(Clamp255(std::int64_t(p[c]) + r - half));
  });
}

QImage findEdges(const QImage &src, TaiDirection direction) {
  // An unrecognised direction returns the input unconverted.
  if (!isDirection(direction)) return src;
  return Convolve3x3(src, kernels::FindEdges[direction]);
}

QImage customFilter(const QImage &src, std::span<const int> weights, int divisor) {
  // Throws std::invalid_argument unless exactly nine weights are given.
  if (weights.size() != 9)
    throw std::invalid_argument("A szűrőmátrixnak pontosan kilenc egész számot kell tartalmaznia !!!");
  Weights k{};
  std::copy(weights.begin(), weights.end(), k.begin());
  return Convolve3x3(src, k, divisor);
}

int gaussianBlurPasses(int amount) {
  // Passes run from 2 to 41.
  return std::clamp(amount, 1, 40) + 1;
}

QImage gaussianBlur(const QImage &src, std::uint8_t amount) {
  QImage img = to24(src);
  for (int n = gaussianBlurPasses(amount); n > 0; --n) img = SplitBlurPass(img, 3);
  return img;
}

QImage splitBlur(const QImage &src, std::uint8_t amount) {
  return SplitBlurPass(src, amount);
}

QImage emboss(const QImage &src, std::uint8_t amount, TaiDirection direction, bool isColor) {
  QImage img = to24(src);
  if (isDirection(direction)) {
    Weights k{};
    // In colour mode the centre weight keeps the picture under the relief. In grey mode the 125
    // bias makes flat areas mid grey.
    k[4] = isColor ? 1 : 0;
    k[kernels::Emboss[direction].plus] = amount;
    k[kernels::Emboss[direction].minus] = -int(amount);
    const int bias = isColor ? 0 : 125;
    img = Convolve3x3(img, k, 1, {bias, bias, bias});
  }
  // Grey mode greys even when the direction is rejected and no relief was applied.
  return isColor ? img : GrayPixels(img);
}

QImage topographicalEmboss(const QImage &src, TaiDirection direction, bool isColor, int amount,
                           int precision) {
  // Posterizing first puts the relief only on the borders between levels.
  return emboss(PosterizePixels(src, precision), static_cast<std::uint8_t>(amount), direction, isColor);
}

QImage ruggedRustyEmboss(const QImage &src, TaiDirection direction, int amount, int roughness, bool isRusty) {
  QImage img = emboss(addMonoNoise(src, roughness), static_cast<std::uint8_t>(amount), direction, false);
  return isRusty ? changeRgb(img, 80, 20, -32) : img;
}

QImage chalk(const QImage &src) {
  // The steps run in order: outlines, blur, grey emboss, edges, then a final grey.
  QImage img = Convolve3x3(src, kernels::DraftOutlines);
  img = splitBlur(img, 2);
  img = emboss(img, 2, aiUpLeft, false);
  img = findEdges(img, aiUpLeft);
  return GrayPixels(img);
}

QImage mosaic(const QImage &src, int amount) {
  QImage img = to24(src);
  const int n = std::max(amount, 1);
  if (n == 1) return img;
  for (int y = 0; y < img.height(); ++y) {
    const uchar *top = img.constScanLine(y - y % n);
    uchar *row = img.scanLine(y);
    // Each pixel takes the top-left pixel of its n × n block. memmove allows the block's top row
    // to copy within itself, where that pixel is read before it could change.
    for (int x = 0; x < img.width(); ++x) std::memmove(row + 3 * x, top + 3 * (x - x % n), 3);
  }
  return img;
}

QImage spray(const QImage &src, int amount) {
  QImage img = to24(src);
  // The snapshot makes moved pixels always come from the unaltered picture.
  const QImage snapshot = img.copy();
  const int w = img.width();
  const int h = img.height();
  for (int y = 0; y < h; ++y) {
    const uchar *from = snapshot.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      const int r = Random(amount);
      const int dx = Random(2 * r);
      const int dy = Random(2 * r);
      const int sx = x + r - dx;
      if (sx < 0 || sx >= w) continue;
      const int ty = y + r - dy;
      if (ty < 0 || ty >= h) continue;
      // Takes a pixel shifted sideways in its source row and writes it to a row shifted up or
      // down. Offsets that fall outside leave the pixel as it was.
      std::memcpy(img.scanLine(ty) + 3 * x, from + 3 * sx, 3);
    }
  }
  return img;
}

QImage horizontalMirror(const QImage &src) {
  // Qt's vertical flag is set, so top and bottom swap.
  return to24(src).mirrored(false, true);
}

QImage verticalMirror(const QImage &src) {
  // Qt's horizontal flag is set, so left and right swap.
  return to24(src).mirrored(true, false);
}

}  // namespace artimg
