// Pure pixel routines of the image effects: each takes a picture and gives the changed one.
// Every result is 24 bits per pixel (QImage::Format_RGB888); an empty picture stays empty.
#pragma once

#include "masterdata/artimg/artimg_types.h"

#include <QImage>

#include <array>
#include <cmath>
#include <cstdint>
#include <span>

namespace artimg {

// ---- conventions -----------------------------------------------------------------------

constexpr int Clamp255(std::int64_t v) {
  return v < 0 ? 0 : v > 255 ? 255 : int(v);
}
// Nearest integer, halves to even.
inline std::int64_t Round(double v) {
  return static_cast<std::int64_t>(std::nearbyint(v));
}
// Uniform 0..n-1 from the program's generator (0 when n <= 0).
int Random(int n);

QImage to24(const QImage &img);

// ---- kernels ---------------------------------------------------------------------------

using Weights = std::array<int, 9>;      // rows top to bottom, each left to right
using ChannelBias = std::array<int, 3>;  // red, green, blue

struct Kernel {
  Weights weights;
  int divisor;
};

namespace kernels {
inline constexpr Kernel Identity{{0, 0, 0, 0, 1, 0, 0, 0, 0}, 1};
inline constexpr Kernel AntiAlias{{0, 1, 0, 1, 4, 1, 0, 1, 0}, 8};
inline constexpr Kernel HiPass{{-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1};
inline constexpr Kernel Laplace{{-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1};
inline constexpr Kernel Sharpen{{-1, -1, -1, -1, 16, -1, -1, -1, -1}, 8};
inline constexpr Kernel Soften{{2, 2, 2, 2, 0, 2, 2, 2, 2}, 16};
inline constexpr Kernel SoftenLess{{0, 1, 0, 1, 2, 1, 0, 1, 0}, 6};
inline constexpr Kernel Blur{{3, 3, 3, 3, 8, 3, 3, 3, 3}, 32};
inline constexpr Kernel EdgeEnhance{{0, -1, 0, -1, 5, -1, 0, -1, 0}, 1};
inline constexpr Kernel DraftOutlines{{3, 0, 3, 0, -10, 0, 3, 0, 3}, 2};

// Indexed by TaiDirection.
inline constexpr std::array<Kernel, 8> FindEdges{{
    {{-1, 1, 1, -1, -2, 1, -1, 1, 1}, 1},  // aiLeft
    {{1, 1, -1, 1, -2, -1, 1, 1, -1}, 1},  // aiRight
    {{-1, -1, -1, 1, -2, 1, 1, 1, 1}, 1},  // aiUp
    {{1, 1, 1, 1, -2, 1, -1, -1, -1}, 1},  // aiDown
    {{-1, -1, 1, -1, -2, 1, 1, 1, 1}, 1},  // aiUpLeft
    {{1, -1, -1, 1, -2, -1, 1, 1, 1}, 1},  // aiUpRight
    {{1, 1, 1, -1, -2, 1, -1, -1, 1}, 1},  // aiDownLeft
    {{1, 1, 1, 1, -2, -1, 1, -1, -1}, 1},  // aiDownRight
}};

// The emboss cells per TaiDirection: the one that carries +Amount and the one with -Amount.
struct EmbossCells {
  int plus;
  int minus;
};
inline constexpr std::array<EmbossCells, 8> Emboss{{
    {3, 5},
    {5, 3},
    {1, 7},
    {7, 1},
    {0, 8},
    {2, 6},
    {6, 2},
    {8, 0},
}};
}  // namespace kernels

constexpr bool isDirection(int d) {
  return d >= aiLeft && d <= aiDownRight;
}

// Edge pixels repeat beyond the border. Sums are 64-bit so no weight overflows, and a
// divisor of 0 counts as 1.
QImage Convolve3x3(const QImage &src, const Weights &k, int divisor, const ChannelBias &bias = {0, 0, 0});
inline QImage Convolve3x3(const QImage &src, const Kernel &k, const ChannelBias &bias = {0, 0, 0}) {
  return Convolve3x3(src, k.weights, k.divisor, bias);
}

// ---- shared routines -------------------------------------------------------------------

// A moved toward B by p percent (clamped to 1..100) over the area both share from the top left.
QImage BlendTowards(const QImage &a, const QImage &b, int p);
QImage GrayPixels(const QImage &src);
QImage InvertPixels(const QImage &src);
QImage ContrastPixels(const QImage &src, int amount);
QImage PosterizePixels(const QImage &src, int amount);
// One split-blur pass in place: pixels already visited contribute their new values.
QImage SplitBlurPass(const QImage &src, int d);

// ---- effects ---------------------------------------------------------------------------

QImage changeRgb(const QImage &src, int r, int g, int b);
QImage saturation(const QImage &src, int amount);
QImage solarize(const QImage &src, int amount);
QImage addColorNoise(const QImage &src, int amount);
QImage addMonoNoise(const QImage &src, int amount);
QImage findEdges(const QImage &src, TaiDirection direction);
// Throws std::invalid_argument unless exactly nine weights are given.
QImage customFilter(const QImage &src, std::span<const int> weights, int divisor);
int gaussianBlurPasses(int amount);
QImage gaussianBlur(const QImage &src, std::uint8_t amount);
QImage splitBlur(const QImage &src, std::uint8_t amount);
QImage emboss(const QImage &src, std::uint8_t amount, TaiDirection direction, bool isColor);
QImage topographicalEmboss(const QImage &src, TaiDirection direction, bool isColor, int amount,
                           int precision);
QImage ruggedRustyEmboss(const QImage &src, TaiDirection direction, int amount, int roughness, bool isRusty);
QImage chalk(const QImage &src);
QImage mosaic(const QImage &src, int amount);
QImage spray(const QImage &src, int amount);
QImage horizontalMirror(const QImage &src);  // top to bottom
QImage verticalMirror(const QImage &src);    // left to right

}  // namespace artimg
