/*
 * Builds new images for the effects and mixes them into pictures. DrawGradientShape paints nested
 * figures from the outside in, and DrawStrokeField scatters random lines; TileInto and
 * interlaceLines fill a picture-sized layer. Every frame effect takes two pictures from
 * DrawGradientShape: a layer, and a mask that is black in the band and white inside. applyFrame
 * then passes them through MaskBlend and BlendTowards. The drawings combine two stroke fields and
 * let a posterized copy of the source choose between them. Inputs are converted to 24-bit RGB, and
 * each result is a new image.
 */
#include "masterdata/artimg/drawing.h"

#include "masterdata/artimg/pixel_ops.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstring>

namespace artimg {

namespace {

// Smoothing and relief kernels of the generators and drawings.
constexpr Kernel kFrameSoften{{0, 1, 0, 1, 1, 1, 0, 1, 0}, 5};
// The soften kernels' weights sum to their second value, so flat areas keep their colour.
// kMaskSoften averages the four edge neighbours and leaves out the centre pixel.
constexpr Kernel kMaskSoften{{0, 1, 0, 1, 0, 1, 0, 1, 0}, 4};
constexpr Kernel kReliefA{{0, 0, 0, -2, 1, 2, 0, 0, 0}, 1};
constexpr Kernel kReliefB{{0, 0, 0, -2, 0, 2, 0, 0, 0}, 1};
// kReliefB's weights sum to zero, so flat areas come out as this mid grey and only left-right
// differences show.
constexpr ChannelBias kReliefBBias{128, 128, 128};
constexpr Kernel kPencilSmear{{0, 1, 0, 0, 2, 0, 0, 1, 0}, 4};
constexpr Kernel kBrushSmear{{0, -2, 0, 0, 2, 0, 0, 2, 0}, 1};

// ---- gradient figures ------------------------------------------------------------------

enum class FigureKind { Rect, RoundRect, Ellipse };

// One side of a figure's box: span times the picture's width (or height) plus inset times m.
struct Side {
  // Multiplies the picture's width for left and right sides, and its height for top and bottom.
  int span;
  // Multiplies the figure's inset m, so figures shrink or grow as m steps through the gradient.
  int inset;
};

struct Figure {
  FigureKind kind;
  Side left, top, right, bottom;  // right and bottom exclusive
};

// kBack and kTwice put a box side beyond the picture so an ellipse is centred on an edge or
// corner. For gsRadUpLeft at w = 100 and m = 10, left = -90 and right = 90, centring the ellipse
// on x = 0.
constexpr Side kNear{0, 1};    // m
constexpr Side kFar{1, -1};    // size - m
constexpr Side kZero{0, 0};    // 0
constexpr Side kFull{1, 0};    // size
constexpr Side kBack{-1, 1};   // m - size
constexpr Side kTwice{2, -1};  // 2 size - m

// Indexed by TaiGradShape.
constexpr std::array<Figure, 17> kFigures{{
    {FigureKind::Rect, kNear, kNear, kFar, kFar},         // gsRect
    {FigureKind::RoundRect, kNear, kNear, kFar, kFar},    // gsRoundRect
    {FigureKind::Ellipse, kNear, kNear, kFar, kFar},      // gsEllipse
    {FigureKind::Rect, kZero, kNear, kFull, kFar},        // gsHorizCenter
    {FigureKind::Rect, kNear, kZero, kFar, kFull},        // gsVertCenter
    {FigureKind::Rect, kNear, kZero, kFull, kFull},       // gsLeft
    {FigureKind::Rect, kZero, kZero, kFar, kFull},        // gsRight
    {FigureKind::Rect, kZero, kNear, kFull, kFull},       // gsUp
    {FigureKind::Rect, kZero, kZero, kFull, kFar},        // gsDown
    {FigureKind::Ellipse, kBack, kBack, kFar, kFar},      // gsRadUpLeft
    {FigureKind::Ellipse, kNear, kBack, kFar, kFar},      // gsRadUp
    {FigureKind::Ellipse, kNear, kBack, kTwice, kFar},    // gsRadUpRight
    {FigureKind::Ellipse, kBack, kNear, kFar, kFar},      // gsRadLeft
    {FigureKind::Ellipse, kNear, kNear, kTwice, kFar},    // gsRadRight
    {FigureKind::Ellipse, kBack, kNear, kFar, kTwice},    // gsRadDownLeft
    {FigureKind::Ellipse, kNear, kNear, kFar, kTwice},    // gsRadDown
    {FigureKind::Ellipse, kNear, kNear, kTwice, kTwice},  // gsRadDownRight
}};

// Guards every lookup in kFigures, because the enums admit values outside their lists.
bool isShape(int shape) {
  return shape >= gsRect && shape <= gsRadDownRight;
}

// The figure of a shape at inset m, drawn filled and outlined in one colour.
void drawFigure(QPainter &p, int shape, int w, int h, int m, const QColor &colour) {
  // The caller must have checked isShape; the index is not checked here.
  const Figure &f = kFigures[shape];
  // Example: gsRect with w = 100 and m = 10 gives l = 10 and r = 90.
  const int l = f.left.span * w + f.left.inset * m;
  const int t = f.top.span * h + f.top.inset * m;
  const int r = f.right.span * w + f.right.inset * m;
  const int b = f.bottom.span * h + f.bottom.inset * m;
  // Once the inset reaches half a side the box is empty and nothing is drawn; for gsRect with w =
  // 100, m = 50 gives l = r = 50.
  if (r <= l || b <= t) return;
  if (f.kind == FigureKind::Rect) {
    p.fillRect(QRect(l, t, r - l, b - t), colour);
    return;
  }
  // Each figure kind is rasterised the way that keeps it inside its box and symmetric: the
  // ellipse with a one-pixel outline around a box one pixel smaller (the outline adds it back),
  // the rounded rectangle filled without a pen, by pixel centres.
  p.setBrush(colour);
  if (f.kind == FigureKind::Ellipse) {
    p.setPen(QPen(colour, 1));
    p.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
  } else {
    p.setPen(Qt::NoPen);
    // The corner radius grows with the inset, so inner figures get rounder corners.
    p.drawRoundedRect(QRectF(l, t, r - l, b - t), m / 2.0, m / 2.0, Qt::AbsoluteSize);
  }
}

// Moves from `from` towards `to` by m/steps of their distance, rounded, in either direction. For
// example 0 to 255 with m = 1 and steps = 3 gives 85; 255 to 0 gives 170. The 64-bit product keeps
// m times the distance from overflowing.
int roundChannel(int from, int to, std::int64_t m, std::int64_t steps) {
  return from < to ? from + int(Round(double(m * (to - from)) / double(steps)))
                   : from - int(Round(double(m * (from - to)) / double(steps)));
}

// Negative sizes become zero, which yields an empty image that callers can still return.
QImage filled(int w, int h, TColor colour) {
  QImage img(std::max(w, 0), std::max(h, 0), QImage::Format_RGB888);
  img.fill(toQColor(colour));
  return img;
}

// ---- strokes ---------------------------------------------------------------------------

void drawStroke(QPainter &p, const StrokeField &f, int w, int h, bool downRight) {
  // Down-right strokes start up to length left of the picture, so strokes that enter from outside
  // still reach the left border. Down-left strokes start up to length past the right edge.
  const int x0 = downRight ? Random(w + f.length) - f.length : Random(w + f.length);
  const int y0 = Random(h + f.length) - f.length;
  const int len = Random(f.length);
  // One brightness shift, centred on zero, is added to all three channels so it lightens or
  // darkens without changing hue.
  const int b = f.brightness - 2 * Random(f.brightness);
  // Colour noise is drawn separately for each channel, and the sum is clamped to 0..255.
  const int red = Clamp255(std::int64_t(f.colorNoise) - 2 * Random(f.colorNoise) + redOf(f.strokeColor) + b);
  const int green =
      Clamp255(std::int64_t(f.colorNoise) - 2 * Random(f.colorNoise) + greenOf(f.strokeColor) + b);
  const int blue =
      Clamp255(std::int64_t(f.colorNoise) - 2 * Random(f.colorNoise) + blueOf(f.strokeColor) + b);
  const int penWidth = Random(f.penWidth);  // 0 is a one-pixel pen
  const int j1 = Random(f.jitter);
  const int j2 = Random(f.jitter);
  // The end is one len along each axis from the start, and the two jitters shorten each axis
  // independently so the angle varies.
  const int x1 = downRight ? x0 + len - j2 : x0 - len + j2;
  const int y1 = y0 + len - j1;
  p.setPen(QPen(QColor(red, green, blue), penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(x0, y0, x1, y1);
}

// Reorders the table's arguments into StrokeField's field order.
constexpr FramePreset preset(TColor stroke, TColor background, int kind, int density, int length,
                             int colorNoise, int jitter, int brightness, int penWidth, FrameFinish finish) {
  return {{stroke, background, penWidth, brightness, jitter, colorNoise, length, density, kind}, finish};
}

// With the mask below, MaskBlend keeps the picture where the mask is white and the layer where it
// is black. BlendTowards then moves the original alpha percent towards that result.
QImage applyFrame(const QImage &picture, const QImage &layer, const QImage &mask, int alpha) {
  return BlendTowards(picture, MaskBlend(layer, picture, mask), alpha);
}

// White inside the frame, black in the band; a soft band when feathered.
QImage frameMask(int w, int h, int frmWidth, int frmShape, bool hard) {
  // Passes hard as maskMode: a single white figure at inset frmWidth, thresholded. Otherwise the
  // mask is a black-to-white gradient across the band, which feathers it.
  return DrawGradientShape(kBlack, kWhite, w, h, frmWidth, frmShape, true, hard);
}

}  // namespace

// stroke colour, background, kind, density, length, colour noise, jitter, brightness, pen width
const std::array<FramePreset, 15> kFramePresets{{
    preset(rgbColor(0, 128, 0), rgbColor(0, 128, 128), 2, 200, 50, 10, 0, 70, 3,
           FrameFinish::None),  // ftForest
    preset(rgbColor(128, 128, 128), rgbColor(128, 128, 128), 2, 255, 0, 0, 20, 20, 4,
           FrameFinish::ReliefBGrey),  // ftAsphalt
    preset(rgbColor(194, 226, 245), rgbColor(255, 255, 255), 2, 50, 30, 0, 50, 100, 5,
           FrameFinish::None),  // ftFrost
    preset(rgbColor(255, 0, 0), rgbColor(255, 128, 128), 2, 100, 30, 160, 0, 50, 5,
           FrameFinish::None),  // ftRedChaos
    preset(rgbColor(0, 0, 0), rgbColor(255, 255, 255), 2, 100, 30, 100, 0, 50, 5,
           FrameFinish::None),  // ftDarkChaos
    preset(rgbColor(255, 255, 255), rgbColor(255, 255, 255), 2, 100, 30, 100, 0, 50, 5,
           FrameFinish::None),  // ftLightChaos
    preset(rgbColor(255, 255, 255), rgbColor(219, 238, 247), 2, 255, 5, 0, 0, 5, 2,
           FrameFinish::ReliefA),  // ftPaper
    preset(rgbColor(255, 255, 255), rgbColor(234, 234, 234), 2, 255, 3, 0, 0, 10, 3,
           FrameFinish::ReliefA),  // ftWall
    preset(rgbColor(255, 128, 0), rgbColor(255, 128, 64), 2, 255, 5, 0, 0, 10, 10,
           FrameFinish::ReliefA),  // ftOrangeSkin
    preset(rgbColor(255, 255, 255), rgbColor(0, 0, 0), 2, 255, 20, 0, 0, 40, 1,
           FrameFinish::ReliefB),  // ftRugged
    preset(rgbColor(255, 255, 255), rgbColor(190, 222, 239), 2, 255, 4, 0, 2, 15, 2,
           FrameFinish::None),  // ftSnow
    preset(rgbColor(132, 132, 255), rgbColor(198, 204, 244), 0, 255, 10, 0, 0, 70, 1,
           FrameFinish::None),  // ftRain
    preset(rgbColor(132, 132, 255), rgbColor(198, 204, 244), 2, 255, 1, 50, 0, 70, 10,
           FrameFinish::None),  // ftColdPoints
    preset(rgbColor(255, 128, 128), rgbColor(255, 0, 0), 2, 255, 1, 50, 0, 70, 10,
           FrameFinish::None),  // ftHotPoints
    preset(rgbColor(255, 128, 128), rgbColor(255, 128, 128), 2, 255, 1, 0, 0, 10, 15,
           FrameFinish::ReliefB),  // ftRock
}};

// Unless frameMode, the requested steps are replaced by a count taken from the size. The count is
// then capped by what the shape can hold, since deeper insets draw nothing. Example: gsRect at 200
// × 100 gives 50, and frameMode with steps 80 also ends at 50. gsRadUp at 400 × 100 gives 100 from
// the first switch, which the default cap cuts to 50.
int gradientSteps(int shape, int w, int h, int steps, bool frameMode) {
  if (!frameMode) {
    switch (shape) {
      case gsLeft:
      case gsRight:
        steps = w;
        break;
      case gsUp:
      case gsDown:
        steps = h;
        break;
      case gsRadUpLeft:
      case gsRadUpRight:
      case gsRadDownLeft:
      case gsRadDownRight:
        steps = std::min(w, h);
        break;
      case gsRadUp:
        steps = std::min(h, w / 2);
        break;
      case gsRadLeft:
      case gsRadRight:
        steps = std::min(w, h / 2);
        break;
      case gsRadDown:
        steps = std::min(w / 2, h);
        break;
      default:
        steps = std::min(w, h) / 2;
        break;
    }
  }
  int most = 0;
  switch (shape) {
    case gsLeft:
    case gsRight:
      most = w;
      break;
    case gsUp:
    case gsDown:
      most = h;
      break;
    case gsRadUpLeft:
    case gsRadUpRight:
    case gsRadDownLeft:
    case gsRadDownRight:
      most = std::min(w, h);
      break;
    default:
      most = std::min(w / 2, h / 2);
      break;
  }
  // A picture of one or two pixels still gets one step, so no colour divides by zero.
  return std::max(1, std::min(steps, most));
}

// Each channel is interpolated separately through roundChannel.
TColor gradientColour(TColor c1, TColor c2, int m, int steps) {
  return rgbColor(roundChannel(redOf(c1), redOf(c2), m, steps),
                  roundChannel(greenOf(c1), greenOf(c2), m, steps),
                  roundChannel(blueOf(c1), blueOf(c2), m, steps));
}

QImage DrawGradientShape(TColor c1, TColor c2, int w, int h, int steps, int shape, bool frameMode,
                         bool maskMode) {
  // A zero or negative size gives an empty image rather than a painter on nothing.
  if (w <= 0 || h <= 0) return filled(w, h, c1);
  steps = gradientSteps(shape, w, h, steps, frameMode);

  // Drawn without antialiasing so every figure keeps its exact colour.
  QImage canvas(w, h, QImage::Format_RGB32);
  // The background is c1, the colour at m = 0, which stays wherever no figure reaches, such as the
  // corners outside an ellipse.
  canvas.fill(toQColor(c1));
  if (isShape(shape)) {
    QPainter p(&canvas);
    if (maskMode) {
      // Mask mode draws only the innermost figure, in white; the threshold below turns everything
      // else black.
      drawFigure(p, shape, w, h, steps, Qt::white);
    } else {
      // Each figure is smaller than the last and painted over it, so the band steps from c1 at the
      // outside to c2 in the middle.
      for (int m = 0; m <= steps; ++m)
        drawFigure(p, shape, w, h, m, toQColor(gradientColour(c1, c2, m, steps)));
    }
  }
  QImage out = to24(canvas);
  // The frame soften runs before the threshold, so any pixel it touches counts as inside in mask
  // mode.
  if (frameMode) out = Convolve3x3(out, kFrameSoften);
  // Every pixel that is not exactly c1 becomes white, and then kMaskSoften blurs the mask's edge.
  if (maskMode) {
    const uchar r = uchar(redOf(c1)), g = uchar(greenOf(c1)), b = uchar(blueOf(c1));
    for (int y = 0; y < h; ++y) {
      uchar *px = out.scanLine(y);
      for (int x = 0; x < w; ++x, px += 3) {
        const uchar v = (px[0] == r && px[1] == g && px[2] == b) ? 0 : 255;
        px[0] = px[1] = px[2] = v;
      }
    }
    out = Convolve3x3(out, kMaskSoften);
  }
  return out;
}

std::int64_t strokeRounds(const StrokeField &f, int w, int h) {
  // The stroke count is density times the area in thousands of pixels, with the area at least 1.
  // The 64-bit arithmetic keeps w × h from overflowing.
  std::int64_t n = std::int64_t(f.density) * std::max<std::int64_t>(1, std::int64_t(w) * h / 1000);
  // Kind 2 draws two strokes per round, so the count is halved. Example: density 100 at 100 × 100
  // gives 1000, halved to 500, so 501 rounds and 1002 strokes.
  if (f.kind == 2) n /= 2;
  // A negative density gives no strokes.
  return n < 0 ? 0 : n + 1;
}

QImage DrawStrokeField(const StrokeField &f, int w, int h) {
  if (w <= 0 || h <= 0) return filled(w, h, f.background);
  QImage canvas(w, h, QImage::Format_RGB32);
  canvas.fill(toQColor(f.background));
  {
    // The painter is scoped so painting ends before to24 reads the canvas.
    QPainter p(&canvas);
    for (std::int64_t round = strokeRounds(f, w, h); round > 0; --round) {
      // A kind outside 0..2 draws no strokes and leaves only the background.
      if (f.kind == 0 || f.kind == 2) drawStroke(p, f, w, h, true);
      if (f.kind == 1 || f.kind == 2) drawStroke(p, f, w, h, false);
    }
  }
  return to24(canvas);
}

QImage MaskBlend(const QImage &base, const QImage &over, const QImage &mask) {
  QImage out = to24(base);
  const QImage o = to24(over);
  const QImage k = to24(mask);
  // Only the overlap of the three sizes is blended; outside it the base is kept.
  const int w = std::min({out.width(), o.width(), k.width()});
  const int h = std::min({out.height(), o.height(), k.height()});
  for (int y = 0; y < h; ++y) {
    uchar *g = out.scanLine(y);
    const uchar *s = o.constScanLine(y);
    const uchar *m = k.constScanLine(y);
    for (int x = 0; x < w; ++x, g += 3, s += 3, m += 3) {
      // The mask's luminance, 0..255, is how far each pixel moves from base to over.
      const std::int64_t f = Round(double(30 * m[0] + 59 * m[1] + 11 * m[2]) / 100.0);
      for (int c = 0; c < 3; ++c) {
        const int gv = g[c];
        const int hv = s[c];
        // Example: base 100, over 200 and a mask of 128 give 100 + round(50.2) = 150; a white mask
        // gives 200.
        g[c] = static_cast<uchar>(gv < hv ? gv + Round(double(f * (hv - gv)) / 255.0)
                                          : gv - Round(double(f * (gv - hv)) / 255.0));
      }
    }
  }
  return out;
}

QImage TileInto(const QImage &tile, int w, int h) {
  QImage out = filled(w, h, kBlack);
  const QImage t = to24(tile);
  // A null tile leaves the whole result black.
  if (t.isNull() || out.isNull()) return out;
  for (int y = 0; y < h; ++y) {
    // Rows repeat through y modulo the tile height, and each row is copied in tile-width pieces.
    // The last piece is cut to what fits.
    const uchar *from = t.constScanLine(y % t.height());
    uchar *to = out.scanLine(y);
    for (int x = 0; x < w; x += t.width())
      std::memcpy(to + 3 * x, from, 3 * std::size_t(std::min(t.width(), w - x)));
  }
  return out;
}

QImage interlaceLines(const QImage &src, TColor lineColor, std::uint8_t lineWidth, std::uint8_t space) {
  QImage img = to24(src);
  // A zero line width or space counts as 1, so the period below is never zero.
  const int lw = lineWidth == 0 ? 1 : lineWidth;
  const int sp = space == 0 ? 1 : space;
  const int h = img.height();
  const uchar rgb[3] = {uchar(redOf(lineColor)), uchar(greenOf(lineColor)), uchar(blueOf(lineColor))};
  int y = 0;
  // Lines of lw rows repeat every lw + sp rows. Example: lw = 2, sp = 3, h = 10 paints rows 0–1
  // and 5–6; the band starting at 10 falls outside.
  for (int k = 0; k <= h / (lw + sp); ++k, y += lw + sp) {
    for (int row = y; row < y + lw && row < h; ++row) {
      uchar *px = img.scanLine(row);
      for (int x = 0; x < img.width(); ++x) std::memcpy(px + 3 * x, rgb, 3);
    }
  }
  return img;
}

QImage artisticFrameLayer(int frameType, int w, int h) {
  // An unknown frame type gives a black layer, so the band turns black.
  if (frameType < ftForest || frameType > ftRock) return filled(w, h, kBlack);
  const FramePreset &p = kFramePresets[frameType];
  QImage layer = DrawStrokeField(p.field, w, h);
  switch (p.finish) {
    case FrameFinish::None:
      break;
    case FrameFinish::ReliefA:
      layer = Convolve3x3(layer, kReliefA);
      break;
    case FrameFinish::ReliefB:
      layer = Convolve3x3(layer, kReliefB, kReliefBBias);
      break;
    case FrameFinish::ReliefBGrey:
      // The grey finish applies the same relief as ReliefB and then greys it.
      layer = GrayPixels(Convolve3x3(layer, kReliefB, kReliefBBias));
      break;
  }
  return layer;
}

QImage addAlphaGradient(const QImage &src, TColor sColor, TColor dColor, int alpha, int shape) {
  const QImage img = to24(src);
  // The 20 is replaced, because outside frameMode gradientSteps takes the step count from the
  // size.
  const QImage layer = DrawGradientShape(sColor, dColor, img.width(), img.height(), 20, shape, false, false);
  return BlendTowards(img, layer, alpha);
}

QImage interlaced(const QImage &src, TColor lineColor, std::uint8_t lineWidth, std::uint8_t space,
                  int alpha) {
  const QImage img = to24(src);
  // The lines are softened before blending so their edges are not hard.
  const QImage lines = Convolve3x3(interlaceLines(img, lineColor, lineWidth, space), kernels::AntiAlias);
  return BlendTowards(img, lines, alpha);
}

QImage addSimpleFrame(const QImage &src, int frmWidth, int alpha, TColor frmColor, int frmShape) {
  const QImage img = to24(src);
  const int w = img.width(), h = img.height();
  // A simple frame always uses the hard mask, whatever the caller wants.
  return applyFrame(img, filled(w, h, frmColor), frameMask(w, h, frmWidth, frmShape, true), alpha);
}

QImage addGradientFrame(const QImage &src, int frmWidth, int alpha, TColor srcColor, TColor destColor,
                        int frmShape, bool feathering) {
  const QImage img = to24(src);
  const int w = img.width(), h = img.height();
  // In frameMode the steps are frmWidth, so the gradient spans only the band. The innermost
  // figure, in destColor, covers the rest, which the mask then gives back to the picture.
  const QImage layer = DrawGradientShape(srcColor, destColor, w, h, frmWidth, frmShape, true, false);
  // Feathering turns off the hard mask, giving a graded band.
  return applyFrame(img, layer, frameMask(w, h, frmWidth, frmShape, !feathering), alpha);
}

QImage addArtisticFrame(const QImage &src, int frmWidth, int alpha, int frmShape, int frameType,
                        bool feathering) {
  const QImage img = to24(src);
  const int w = img.width(), h = img.height();
  const QImage mask = frameMask(w, h, frmWidth, frmShape, !feathering);
  return applyFrame(img, artisticFrameLayer(frameType, w, h), mask, alpha);
}

QImage addBitmapFrame(const QImage &src, const QImage &bitmap, int frmWidth, int alpha, int frmShape,
                      bool feathering) {
  const QImage img = to24(src);
  const int w = img.width(), h = img.height();
  const QImage mask = frameMask(w, h, frmWidth, frmShape, !feathering);
  // The bitmap is repeated to the picture's size before it is masked.
  return applyFrame(img, TileInto(bitmap, w, h), mask, alpha);
}

QImage pencilDrawing(const QImage &src, std::uint8_t density, std::uint8_t inaccuracy) {
  const QImage img = to24(src);
  const int w = img.width(), h = img.height();
  // The uint8 promotes to int, so adding 20 cannot wrap.
  const int d = density + 20;
  // Dark grey strokes in one direction on white, and below them white strokes both ways on white.
  // The white strokes only vary through their brightness shift.
  QImage dark = DrawStrokeField({rgbColor(50, 50, 50), kWhite, 2, 80, 10, 0, 80, d, 0}, w, h);
  QImage light = DrawStrokeField({kWhite, kWhite, 2, 80, 10, 0, 80, d, 2}, w, h);
  dark = Convolve3x3(dark, kPencilSmear);
  light = Convolve3x3(light, kPencilSmear);
  // The contrast boost and two posterizations reduce the source to a few grey levels. Those levels
  // choose dark strokes in shadows and light ones in highlights.
  const QImage mask = PosterizePixels(PosterizePixels(ContrastPixels(img, 20), 15), inaccuracy);
  return MaskBlend(dark, light, mask);
}

QImage monoBrushDrawing(const QImage &src, TColor brushColor, TColor canvasColor, std::uint8_t brushWidth,
                        std::uint8_t density, std::uint8_t noise) {
  const QImage img = to24(src);
  const int w = img.width(), h = img.height();
  const auto shifted = [brushColor](int by) {
    // The brush colour is shifted by the same amount in each channel and clamped: minus 100 for
    // the dark strokes and plus 100 for the light ones.
    return rgbColor(Clamp255(redOf(brushColor) + by), Clamp255(greenOf(brushColor) + by),
                    Clamp255(blueOf(brushColor) + by));
  };
  StrokeField field{
      shifted(-100), canvasColor, std::min(brushWidth + 5, 20), 30, 7, noise, 50, density / 3 + 10, 2};
  QImage dark = DrawStrokeField(field, w, h);
  field.strokeColor = shifted(100);
  QImage light = DrawStrokeField(field, w, h);
  dark = Convolve3x3(dark, kBrushSmear);
  light = Convolve3x3(light, kBrushSmear);
  const QImage mask =
      PosterizePixels(ContrastPixels(Convolve3x3(img, kernels::Identity, {50, 50, 50}), 20), 100);
  return MaskBlend(dark, light, mask);
}

QImage drawBrushStrokes(const QImage &src, TColor brushColor, TColor backgroundColor, int maxPenWidth,
                        int clrDeviation, int dirDeviation, int fancyness, int length, int density,
                        int bsDirection, int alpha) {
  const QImage img = to24(src);
  const QImage strokes = DrawStrokeField({brushColor, backgroundColor, maxPenWidth, clrDeviation,
                                          dirDeviation, fancyness, length, density, bsDirection},
                                         img.width(), img.height());
  // At 100 or more the strokes replace the picture entirely. Below 1, BlendTowards still moves the
  // picture 1% towards the strokes.
  return alpha < 100 ? BlendTowards(img, strokes, alpha) : strokes;
}

}  // namespace artimg
