// Pure generators and blends of the image effects that draw something new: gradient shapes,
// stroke fields, tiles, masks and the frames and drawings built on them.
#pragma once

#include "masterdata/artimg/artimg_types.h"

#include <QImage>

#include <array>
#include <cstdint>

namespace artimg {

// ---- generators ------------------------------------------------------------------------

// The number of gradient steps actually drawn: taken from the size unless frameMode, then
// narrowed to what the shape can hold, and never below one.
int gradientSteps(int shape, int w, int h, int steps, bool frameMode);
// Channel by channel from c1 (m = 0) to c2 (m = steps).
TColor gradientColour(TColor c1, TColor c2, int m, int steps);

QImage DrawGradientShape(TColor c1, TColor c2, int w, int h, int steps, int shape, bool frameMode,
                         bool maskMode);

// The parameters of DrawStrokeField, in its argument order after the size.
struct StrokeField {
  TColor strokeColor;
  TColor background;
  int penWidth;
  int brightness;
  int jitter;
  int colorNoise;
  int length;
  int density;
  int kind;  // 0 down to the right, 1 down to the left, 2 both
};

// How many rounds of strokes a field of this size gets (each round one stroke per direction).
std::int64_t strokeRounds(const StrokeField &f, int w, int h);
QImage DrawStrokeField(const StrokeField &f, int w, int h);

// Base where the mask is black, Over where it is white, in between by the mask's grey.
QImage MaskBlend(const QImage &base, const QImage &over, const QImage &mask);
QImage TileInto(const QImage &tile, int w, int h);
// The lines of the interlace effect, before they are softened.
QImage interlaceLines(const QImage &src, TColor lineColor, std::uint8_t lineWidth, std::uint8_t space);

// ---- artistic frame presets ------------------------------------------------------------

enum class FrameFinish { None, ReliefA, ReliefB, ReliefBGrey };

struct FramePreset {
  StrokeField field;
  FrameFinish finish;
};

// Indexed by TaiFrameType.
extern const std::array<FramePreset, 15> kFramePresets;

// The stroke layer of an artistic frame of the given type; black for an unknown type.
QImage artisticFrameLayer(int frameType, int w, int h);

// ---- effects ---------------------------------------------------------------------------

QImage addAlphaGradient(const QImage &src, TColor sColor, TColor dColor, int alpha, int shape);
QImage interlaced(const QImage &src, TColor lineColor, std::uint8_t lineWidth, std::uint8_t space, int alpha);
QImage addSimpleFrame(const QImage &src, int frmWidth, int alpha, TColor frmColor, int frmShape);
QImage addGradientFrame(const QImage &src, int frmWidth, int alpha, TColor srcColor, TColor destColor,
                        int frmShape, bool feathering);
QImage addArtisticFrame(const QImage &src, int frmWidth, int alpha, int frmShape, int frameType,
                        bool feathering);
QImage addBitmapFrame(const QImage &src, const QImage &bitmap, int frmWidth, int alpha, int frmShape,
                      bool feathering);
QImage pencilDrawing(const QImage &src, std::uint8_t density, std::uint8_t inaccuracy);
QImage monoBrushDrawing(const QImage &src, TColor brushColor, TColor canvasColor, std::uint8_t brushWidth,
                        std::uint8_t density, std::uint8_t noise);
QImage drawBrushStrokes(const QImage &src, TColor brushColor, TColor backgroundColor, int maxPenWidth,
                        int clrDeviation, int dirDeviation, int fancyness, int length, int density,
                        int bsDirection, int alpha);

}  // namespace artimg
