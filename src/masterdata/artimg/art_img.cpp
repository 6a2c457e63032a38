/*
 * Implements the picture control as thin wrappers around pixel routines. setPicture stores a
 * 24-bit copy of the incoming image, or an empty image, and repaints. Each effect method passes
 * one routine to apply, which shows the wait cursor, replaces picture_ with the routine's result
 * and repaints the label's pixmap. HourglassGuard ties the wait cursor to a scope, so the cursor
 * is restored on a normal return and when an effect throws. ai_TileBitmap is the only effect
 * method that bypasses apply and works on its arguments alone.
 */
#include "masterdata/artimg/art_img.h"

#include "masterdata/artimg/drawing.h"
#include "masterdata/artimg/pixel_ops.h"

#include <QGuiApplication>
#include <QPixmap>

using namespace artimg;

namespace artimg {

// Qt keeps override cursors on a stack, so nested guards each push one wait cursor and pop it in
// reverse order.
HourglassGuard::HourglassGuard() {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

// Runs on every exit from the guarded scope, exceptions included, and pops the cursor the
// constructor pushed.
HourglassGuard::~HourglassGuard() {
  QGuiApplication::restoreOverrideCursor();
}

}  // namespace artimg

// Top-left alignment pins the pixmap to the corner when the label is larger than the picture; the
// picture is shown at its own size.
TArtImg::TArtImg(QWidget *parent) : QLabel(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// A null image clears the control instead of being converted; any other image is stored in the
// 24-bit form the effects work on.
void TArtImg::setPicture(const QImage &picture) {
  picture_ = picture.isNull() ? QImage() : to24(picture);
  repaintPicture();
}

void TArtImg::repaintPicture() {
  // The pixmap is rebuilt from picture_ each time, so the label shows the current picture; an
  // empty QPixmap clears the label.
  setPixmap(picture_.isNull() ? QPixmap() : QPixmap::fromImage(picture_));
  update();
}

// The effect gets picture_ by const reference, and its result is assigned back only after it
// returns. An effect that throws therefore leaves the old picture, and the guard restores the
// cursor. On an empty picture the effect is never called and only the repaint runs.
template <class Effect>
void TArtImg::apply(Effect &&effect) {
  HourglassGuard hourglass;
  if (!picture_.isNull()) picture_ = effect(picture_);
  repaintPicture();
}

// ---- filters and tone operations -------------------------------------------------------

void TArtImg::ai_ChangeRgb(int R, int G, int B) {
  // The lambdas capture the arguments by reference. They run inside apply, before the method
  // returns, so the captured arguments are still alive.
  apply([&](const QImage &p) { return changeRgb(p, R, G, B); });
}
void TArtImg::ai_Brightness(int Amount) {
  // Brightness is changeRgb with the same shift on all three channels: Amount 20 passes 20, 20,
  // 20.
  apply([&](const QImage &p) { return changeRgb(p, Amount, Amount, Amount); });
}
void TArtImg::ai_Contrast(int Amount) {
  apply([&](const QImage &p) { return ContrastPixels(p, Amount); });
}
void TArtImg::ai_Saturation(int Amount) {
  apply([&](const QImage &p) { return saturation(p, Amount); });
}
void TArtImg::ai_GrayScale() {
  apply([](const QImage &p) { return GrayPixels(p); });
}
void TArtImg::ai_Invert() {
  apply([](const QImage &p) { return InvertPixels(p); });
}
void TArtImg::ai_Posterize(int Amount) {
  apply([&](const QImage &p) { return PosterizePixels(p, Amount); });
}
void TArtImg::ai_Solarize(int Amount) {
  apply([&](const QImage &p) { return solarize(p, Amount); });
}
void TArtImg::ai_AddColorNoise(int Amount) {
  apply([&](const QImage &p) { return addColorNoise(p, Amount); });
}
void TArtImg::ai_AddMonoNoise(int Amount) {
  apply([&](const QImage &p) { return addMonoNoise(p, Amount); });
}
void TArtImg::ai_AntiAlias() {
  // The nine convolution filters differ only in the kernels:: table handed to Convolve3x3.
  apply([](const QImage &p) { return Convolve3x3(p, kernels::AntiAlias); });
}
void TArtImg::ai_HiPass() {
  apply([](const QImage &p) { return Convolve3x3(p, kernels::HiPass); });
}
void TArtImg::ai_Laplace() {
  apply([](const QImage &p) { return Convolve3x3(p, kernels::Laplace); });
}
void TArtImg::ai_Sharpen() {
  apply([](const QImage &p) { return Convolve3x3(p, kernels::Sharpen); });
}
void TArtImg::ai_Soften() {
  apply([](const QImage &p) { return Convolve3x3(p, kernels::Soften); });
}
void TArtImg::ai_SoftenLess() {
  apply([](const QImage &p) { return Convolve3x3(p, kernels::SoftenLess); });
}
void TArtImg::ai_Blur() {
  apply([](const QImage &p) { return Convolve3x3(p, kernels::Blur); });
}
void TArtImg::ai_EdgeEnhance() {
  apply([](const QImage &p) { return Convolve3x3(p, kernels::EdgeEnhance); });
}
void TArtImg::ai_DraftOutlines() {
  apply([](const QImage &p) { return Convolve3x3(p, kernels::DraftOutlines); });
}
void TArtImg::ai_FindEdges(TaiDirection Direction) {
  apply([&](const QImage &p) { return findEdges(p, Direction); });
}
void TArtImg::ai_CustomFilter(std::span<const int> FilrerArray_3x3, int Divisor) {
  // The span views the caller's array; nothing is copied before customFilter receives it with
  // Divisor.
  apply([&](const QImage &p) { return customFilter(p, FilrerArray_3x3, Divisor); });
}
void TArtImg::ai_GaussianBlur(Byte Amount) {
  apply([&](const QImage &p) { return gaussianBlur(p, Amount); });
}
void TArtImg::ai_SplitBlur(Byte Amount) {
  apply([&](const QImage &p) { return splitBlur(p, Amount); });
}
void TArtImg::ai_Emboss(Byte Amount, TaiDirection Direction, bool isColor) {
  apply([&](const QImage &p) { return emboss(p, Amount, Direction, isColor); });
}
void TArtImg::ai_TopographicalEmboss(TaiDirection Direction, bool isColor, int Amount, int Precision) {
  apply([&](const QImage &p) { return topographicalEmboss(p, Direction, isColor, Amount, Precision); });
}
void TArtImg::ai_RuggedRustyEmboss(TaiDirection Direction, int Amount, int Roughness, bool isRusty) {
  apply([&](const QImage &p) { return ruggedRustyEmboss(p, Direction, Amount, Roughness, isRusty); });
}
void TArtImg::ai_Chalk() {
  apply([](const QImage &p) { return chalk(p); });
}
void TArtImg::ai_Mosaic(int Amount) {
  apply([&](const QImage &p) { return mosaic(p, Amount); });
}
void TArtImg::ai_Spray(Byte Amount) {
  apply([&](const QImage &p) { return spray(p, Amount); });
}
void TArtImg::ai_HorizontalMirror() {
  apply([](const QImage &p) { return horizontalMirror(p); });
}
void TArtImg::ai_VerticalMirror() {
  apply([](const QImage &p) { return verticalMirror(p); });
}

// ---- gradients, frames and strokes -----------------------------------------------------

void TArtImg::ai_AddAlphaGradient(TColor SColor, TColor DColor, Byte Alpha, TaiGradShape Shape) {
  // Same pattern as the filters: one routine per method, run by apply on picture_.
  apply([&](const QImage &p) { return addAlphaGradient(p, SColor, DColor, Alpha, Shape); });
}
void TArtImg::ai_Interlaced(TColor LineColor, Byte LineWidth, Byte Space, Byte Alpha) {
  apply([&](const QImage &p) { return interlaced(p, LineColor, LineWidth, Space, Alpha); });
}
void TArtImg::ai_AddSimpleFrame(int frmWidth, Byte Alpha, TColor frmColor, TaiGradShape frmShape) {
  apply([&](const QImage &p) { return addSimpleFrame(p, frmWidth, Alpha, frmColor, frmShape); });
}
void TArtImg::ai_AddGradientFrame(int frmWidth, Byte Alpha, TColor SrcColor, TColor DestColor,
                                  TaiGradShape frmShape, bool Feathering) {
  apply([&](const QImage &p) {
    return addGradientFrame(p, frmWidth, Alpha, SrcColor, DestColor, frmShape, Feathering);
  });
}
void TArtImg::ai_AddArtisticFrame(int frmWidth, Byte Alpha, TaiGradShape frmShape, TaiFrameType FrameType,
                                  bool Feathering) {
  apply(
      [&](const QImage &p) { return addArtisticFrame(p, frmWidth, Alpha, frmShape, FrameType, Feathering); });
}
void TArtImg::ai_AddBitmapFrame(const QImage &Bitmap, int frmWidth, Byte Alpha, TaiGradShape frmShape,
                                bool Feathering) {
  // Bitmap reaches addBitmapFrame as given, without the 24-bit conversion that setPicture applies
  // to picture_.
  apply([&](const QImage &p) { return addBitmapFrame(p, Bitmap, frmWidth, Alpha, frmShape, Feathering); });
}
void TArtImg::ai_PencilDrawing(Byte Density, Byte Inaccuracy) {
  apply([&](const QImage &p) { return pencilDrawing(p, Density, Inaccuracy); });
}
void TArtImg::ai_MonoBrushDrawing(TColor BrushColor, TColor CanvasColor, Byte BrushWidth, Byte Density,
                                  Byte Noise) {
  apply([&](const QImage &p) {
    return monoBrushDrawing(p, BrushColor, CanvasColor, BrushWidth, Density, Noise);
  });
}
void TArtImg::ai_DrawBrushStrokes(TColor BrushColor, TColor BackgroundColor, int maxPenWidth,
                                  int ClrDeviation, int DirDeviation, int Fancyness, int Length, int Density,
                                  TBrushStrokeDirection bsDirection, Byte Alpha) {
  apply([&](const QImage &p) {
    return drawBrushStrokes(p, BrushColor, BackgroundColor, maxPenWidth, ClrDeviation, DirDeviation,
                            Fancyness, Length, Density, bsDirection, Alpha);
  });
}
// Bypasses apply: the wait cursor still shows, but picture_ is neither read nor repainted.
// InputBmp is overwritten with its 24-bit form before tiling, and the caller sees that change.
void TArtImg::ai_TileBitmap(QImage &OutputBmp, QImage &InputBmp) {
  HourglassGuard hourglass;
  InputBmp = to24(InputBmp);
  // The output keeps its own width and height; only its contents are replaced by the tiled input.
  OutputBmp = TileInto(InputBmp, OutputBmp.width(), OutputBmp.height());
}
void TArtImg::ai_AlphaBlend(const QImage &Bitmap, Byte Alpha) {
  // picture_ takes the blend of itself with Bitmap at Alpha; Bitmap itself is left as it is.
  apply([&](const QImage &p) { return BlendTowards(p, Bitmap, Alpha); });
}
