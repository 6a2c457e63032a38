// TransitionFx: the 176 transition styles of veltrin and the frame composer that draws them.
//
// Pictures are 32-bit images (QImage::Format_RGB32 or Format_ARGB32: blue, green, red and a
// fourth byte per pixel). Everything here works on plain QImages and may run on any thread.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "platform/shell/generator.h"

namespace fx {

inline constexpr int kStyleCount = 176;  // styles 1..176; style 0 is the custom style

// The style's name as stored in the style table; "Custom" for 0, "" outside 0..176.
QString StyleName(int style);
// The style whose name equals text (case-insensitive): 0 for "Custom", the lower number for
// names that occur twice, -1 when no style has that name.
int styleByName(const QString &text);
// Appends the 176 names in style order.
void GetStyleNames(QStringList &list);

// a * b / c in 64 bits, rounded to the nearest integer with halves away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// The progress extents handed to the effect routines: the longer side scaled by the progress,
// the other side scaled from it in proportion.
struct Extents {
  int X = 0;
  int Y = 0;
};
Extents progressExtents(int W, int H, int progress);

// The effects' generator: the platform's sequence, which kavrik draws from too; random(n) is
// uniform in 0..n-1 and 0 for n <= 0.
using FxRandom = shell::Generator;

// Whether the style's effect routine exists in this build.
bool isImplemented(int style);
// Styles whose pattern depends on the transition's seed (it stays the same for one transition).
bool isSeeded(int style);
// Styles that draw fresh random numbers for every frame (uneven shreds, speckles).
bool isUnseededRandom(int style);

// Draws one frame's effect over display, which holds the old picture (and whatever an
// OnBeforeNewFrame handler drew over it). Progress 0 draws nothing, 100 copies the whole new
// picture, styles outside 1..176 (0 is the custom style) draw nothing.
//   seed: constant for one transition (the caller draws it fresh per transition); the seeded
//         patterns use their own generator started from it and touch no other generator.
//   frameRandom: the generator the unseeded styles draw from, so that their edges move from
//         frame to frame; when null they use a generator started from seed and progress.
// display and image must have the same size; otherwise only progress 100 draws (clipped).
void drawEffect(QImage &display, const QImage &image, int style, int progress, std::uint32_t seed,
                FxRandom *frameRandom = nullptr);

// The whole composition into a preallocated frame buffer: display becomes newPic's size (32 bits),
// gets oldPic copied in (clipped to that size; pixels oldPic does not reach are black), then the
// style's effect is drawn. Reuses display's memory when its size and format already fit.
void ComposeFrame(QImage &display, const QImage &oldPic, const QImage &newPic, int style, int progress,
                  std::uint32_t seed, FxRandom *frameRandom = nullptr);

// Convenience form of ComposeFrame returning a new image.
QImage frame(int style, const QImage &oldPic, const QImage &newPic, int progress, std::uint32_t seed,
             FxRandom *frameRandom = nullptr);

}  // namespace fx
