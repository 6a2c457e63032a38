// TArtImg: the picture control of the scanner window with its image effects. The control
// holds its picture as a 24-bit bitmap; every effect is a pure routine of pixel_ops.h or
// drawing.h, applied in place and shown at once.
#pragma once

#include "masterdata/artimg/artimg_types.h"

#include <QImage>
#include <QLabel>

#include <cstdint>
#include <span>

namespace artimg {

// Shows the hourglass for its lifetime, so an effect that fails never leaves it on.
class HourglassGuard {
 public:
  HourglassGuard();
  ~HourglassGuard();
  HourglassGuard(const HourglassGuard &) = delete;
  HourglassGuard &operator=(const HourglassGuard &) = delete;
};

}  // namespace artimg

class TArtImg : public QLabel {
  Q_OBJECT

 public:
  using Byte = std::uint8_t;

  explicit TArtImg(QWidget *parent = nullptr);

  const QImage &picture() const { return picture_; }
  // Takes a copy of the picture as 24 bits per pixel and shows it.
  void setPicture(const QImage &picture);

  // ---- filters and tone operations ----
  void ai_ChangeRgb(int R, int G, int B);
  void ai_Brightness(int Amount);
  void ai_Contrast(int Amount);
  void ai_Saturation(int Amount);
  void ai_GrayScale();
  void ai_Invert();
  void ai_Posterize(int Amount);
  void ai_Solarize(int Amount);
  void ai_AddColorNoise(int Amount);
  void ai_AddMonoNoise(int Amount);
  void ai_AntiAlias();
  void ai_HiPass();
  void ai_Laplace();
  void ai_Sharpen();
  void ai_Soften();
  void ai_SoftenLess();
  void ai_Blur();
  void ai_EdgeEnhance();
  void ai_DraftOutlines();
  void ai_FindEdges(TaiDirection Direction);
  void ai_CustomFilter(std::span<const int> FilrerArray_3x3, int Divisor);
  void ai_GaussianBlur(Byte Amount);
  void ai_SplitBlur(Byte Amount);
  void ai_Emboss(Byte Amount, TaiDirection Direction, bool isColor);
  void ai_TopographicalEmboss(TaiDirection Direction, bool isColor, int Amount, int Precision);
  void ai_RuggedRustyEmboss(TaiDirection Direction, int Amount, int Roughness, bool isRusty);
  void ai_Chalk();
  void ai_Mosaic(int Amount);
  void ai_Spray(Byte Amount);
  void ai_HorizontalMirror();
  void ai_VerticalMirror();

  // ---- gradients, frames and strokes ----
  void ai_AddAlphaGradient(TColor SColor, TColor DColor, Byte Alpha, TaiGradShape Shape);
  void ai_Interlaced(TColor LineColor, Byte LineWidth, Byte Space, Byte Alpha);
  void ai_AddSimpleFrame(int frmWidth, Byte Alpha, TColor frmColor, TaiGradShape frmShape);
  void ai_AddGradientFrame(int frmWidth, Byte Alpha, TColor SrcColor, TColor DestColor, TaiGradShape frmShape,
                           bool Feathering);
  void ai_AddArtisticFrame(int frmWidth, Byte Alpha, TaiGradShape frmShape, TaiFrameType FrameType,
                           bool Feathering);
  void ai_AddBitmapFrame(const QImage &Bitmap, int frmWidth, Byte Alpha, TaiGradShape frmShape,
                         bool Feathering);
  void ai_PencilDrawing(Byte Density, Byte Inaccuracy);
  void ai_MonoBrushDrawing(TColor BrushColor, TColor CanvasColor, Byte BrushWidth, Byte Density, Byte Noise);
  void ai_DrawBrushStrokes(TColor BrushColor, TColor BackgroundColor, int maxPenWidth, int ClrDeviation,
                           int DirDeviation, int Fancyness, int Length, int Density,
                           TBrushStrokeDirection bsDirection, Byte Alpha);
  // Works on its two arguments only: the control's picture stays as it is.
  void ai_TileBitmap(QImage &OutputBmp, QImage &InputBmp);
  void ai_AlphaBlend(const QImage &Bitmap, Byte Alpha);

 private:
  // Runs one effect on the picture under the hourglass and shows the result; an empty
  // picture is only repainted.
  template <class Effect>
  void apply(Effect &&effect);
  void repaintPicture();

  QImage picture_;
};
