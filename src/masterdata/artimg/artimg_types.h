// The enumerations and the colour type of the image effects, shared by the pixel routines,
// the drawing generators and the control.
#pragma once

#include <QColor>

#include <cstdint>

// The enumerations have a fixed underlying type so a value from outside the list (which
// the effects must tolerate) is still a valid value.

// A colour as a 32-bit value: lowest byte red, then green, then blue.
using TColor = std::uint32_t;

enum TaiDirection : int { aiLeft, aiRight, aiUp, aiDown, aiUpLeft, aiUpRight, aiDownLeft, aiDownRight };

enum TaiGradShape : int {
  gsRect,
  gsRoundRect,
  gsEllipse,
  gsHorizCenter,
  gsVertCenter,
  gsLeft,
  gsRight,
  gsUp,
  gsDown,
  gsRadUpLeft,
  gsRadUp,
  gsRadUpRight,
  gsRadLeft,
  gsRadRight,
  gsRadDownLeft,
  gsRadDown,
  gsRadDownRight
};

enum TBrushStrokeDirection : int { bsdLeft, bsdRight, bsdCross };

enum TaiFrameType : int {
  ftForest,
  ftAsphalt,
  ftFrost,
  ftRedChaos,
  ftDarkChaos,
  ftLightChaos,
  ftPaper,
  ftWall,
  ftOrangeSkin,
  ftRugged,
  ftSnow,
  ftRain,
  ftColdPoints,
  ftHotPoints,
  ftRock
};

namespace artimg {

constexpr TColor rgbColor(int r, int g, int b) {
  return TColor(r & 0xff) | (TColor(g & 0xff) << 8) | (TColor(b & 0xff) << 16);
}
constexpr int redOf(TColor c) {
  return int(c & 0xff);
}
constexpr int greenOf(TColor c) {
  return int((c >> 8) & 0xff);
}
constexpr int blueOf(TColor c) {
  return int((c >> 16) & 0xff);
}

inline QColor toQColor(TColor c) {
  return QColor(redOf(c), greenOf(c), blueOf(c));
}
inline TColor fromQColor(const QColor &c) {
  return rgbColor(c.red(), c.green(), c.blue());
}

constexpr TColor kBlack = rgbColor(0, 0, 0);
constexpr TColor kWhite = rgbColor(255, 255, 255);

}  // namespace artimg
