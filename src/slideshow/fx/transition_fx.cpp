/*
 * Maps style numbers 1 to kStyleCount to stored names and to drawing routines, and draws one frame
 * of a transition from an old picture to a new one. routines() builds, once, a table indexed by
 * style from the four per-range lists. ComposeFrame copies the old picture into the display, then
 * drawEffect lays the new picture over it for the given style and progress; frame wraps both and
 * returns the image. MulDiv and progressExtents supply the rounded integer scaling and the X, Y
 * extents that every routine receives.
 */
#include "slideshow/fx/transition_fx.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "slideshow/fx/fx_internal.h"

namespace fx {

namespace {

// The style table's names, exactly as stored (repeats and spellings included).
constexpr std::array<const char *, kStyleCount> kStyleNames = {
    "Expand from right",
    "Expand from left",
    "Slide in from right",
    "Slide in from left",
    "Reveal from left",
    "Reveal from right",
    "Expand in from right",
    "Expand in from left",
    "Expand in to middle",
    "Expand out from middle",
    "Reveal out from middle",
    "Reveal in from sides",
    "Expand in from sides",
    "Unroll from left",
    "Unroll from right",
    "Build up from right",
    "Build up from left",
    "Expand from bottom",
    "Expand from top",
    "Slide in from bottom",
    "Slide in from top",
    "Reveal from top",
    "Reveal from bottom",
    "Expand in from bottom",
    "Expand in from top",
    "Expand in to middle (horizontal)",
    "Expand out from middle (horizontal)",
    "Reveal from middle (horizontal)",
    "Slide in from top and bottom",
    "Expand in from top and bottom",
    "Unroll from top",
    "Unroll from bottom",
    "Expand from bottom",
    "Expand in from top",
    "Expand from bottom right",
    "Expand from top right",
    "Expand from top left",
    "Expand from bottom left",
    "Slide in from bottom right",
    "Slide in from top right",
    "Slide in from top left",
    "Slide in from bottom left",
    "Reveal from top left",
    "Reveal from bottom left",
    "Reveal from bottom right",
    "Reveal from top right",
    "Appear and Contract to top left",
    "Appear and Contract to bottom left",
    "Appear and Contract to bottom right",
    "Appear and Contract to top right",
    "Appear and Contract to middle",
    "Expand out from centre",
    "Reveal out from centre",
    "Reveal in to centre",
    "Quarters Reveal in to middle",
    "Quarters Expand to middle",
    "Quarters Slide in to middle",
    "Curved Reveal from left",
    "Curved Reveal from right",
    "Bars in from right",
    "Bars in from left",
    "Bars left then right",
    "Bars right then left",
    "Bars from both sides",
    "Uneven shred from right",
    "Uneven shred from left",
    "Uneven shred out from middle (horizontal)",
    "Uneven shred in to middle (horizontal)",
    "Curved Reveal from top",
    "Curved Reveal from bottom",
    "Bars from bottom",
    "Bars from top",
    "Bars top then bottom",
    "Bars bottom then top",
    "Bars from top and bottom",
    "Unven shred from bottom",
    "Uneven shred from top",
    "Uneven shred from horizon",
    "Uneven shred in to horizon",
    "Curved reveal from top left",
    "Curved reveal from top right",
    "Curved reveal from bottom left",
    "Curved reveal from bottom right",
    "Elliptic reveal out from centre",
    "Elliptic reveal in to centre",
    "Criss Cross reveal from bottom right",
    "Criss Cross reveal from top right",
    "Criss Cross reveal from bottom left",
    "Criss Cross reveal from top left",
    "Criss Cross reveal bounce from top left",
    "Criss Cross reveal bounce from bottom left",
    "Criss Cross reveal bounce from top right",
    "Criss Cross reveal bounce from bottom right",
    "Criss Cross reveal from right top and bottom",
    "Criss Cross reveal from left top and bottom",
    "Criss Cross reveal from left right and bottom",
    "Criss Cross reveal from left right and top",
    "Criss Cross reveal from top left right and bottom",
    "Criss Cross reveal from bottom left top right",
    "Uneven shred from bottom and right",
    "Uneven shred from top and right",
    "Uneven shred from bottom and left",
    "Uneven shred from top and left",
    "Uneven shred from horizon and right",
    "Uneven shred from horizon and left",
    "Uneven shred from bottom and vert middle",
    "Uneven shred from top and vert middle",
    "Uneven shred from centre",
    "Uneven shred to centre",
    "Reveal diagonal from top left",
    "Reveal diagonal from top right",
    "Reveal diagonal from bottom left",
    "Reveal diagonal from bottom right",
    "Diagonal sweep from top left bottom right anticlockwise",
    "Diagonal sweep from top left bottom right clockwise",
    "Starburst clockwise from center",
    "Starburst anticlockwise from center",
    "Triangular shred",
    "Fade",
    "Pivot from top left",
    "Pivot from bottom left",
    "Pivot from top right",
    "Pivot from bottom right",
    "Speckle appear from right",
    "Speckle appear from left",
    "Speckle appear from bottom",
    "Speckle appear from top",
    "Random squares appear",
    "Push right",
    "Push left",
    "Push and squeeze right",
    "Push and squeeze left",
    "Push down",
    "Push up",
    "Push and sqeeze down",
    "Push and sqeeze up",
    "Blind vertically",
    "Blind horizontally",
    "Uneven blind from left",
    "Uneven blind from right",
    "Uneven blind from top",
    "Uneven blind from bottom",
    "Rectangular shred",
    "Sweep clockwise",
    "Sweep anticlockwise",
    "Rectangles apear from left and disapear to right",
    "Rectangles apear from right and disapear to left",
    "Rectangles apear from up and disapear to bottom",
    "Rectangles apear from bottom and disapear to up",
    "Rotational rectangle in center",
    "Rotational star in center",
    "Spiral rectangle",
    "Circular shred",
    "Reveal V from left",
    "Reveal V from right",
    "Reveal V from top",
    "Reveal V from bottom",
    "Bow Tie Horizontal",
    "Bow Tie Vertical",
    "Diagonal Cross In",
    "Diagonal Cross Out",
    "Zigzag Horizontal",
    "Zigzag Vertical",
    "Diamond shred",
    "Reveal diamond out from centre",
    "Reveal diamond in to centre",
    "Diagonal Box Out",
    "Pixelate",
    "Dissolve",
    "Random Bars Horizontal",
    "Random Bars Vertical",
    "Channel Mix",
    "Slide out from right",
    "Slide out from left",
    "Slide out from bottom",
    "Slide out from top"};

using RoutineTable = std::array<EffectRoutine, kStyleCount + 1>;

// Slot 0 is unused, so a style number indexes the table directly. A style that appears in more
// than one list keeps the last routine, numbers out of range are ignored, and styles never listed
// stay null.
RoutineTable buildRoutineTable() {
  RoutineTable table{};
  for (const auto &part :
       {stylesFrom1To60(), stylesFrom61To109(), stylesFrom110To145(), stylesFrom146To176()}) {
    for (const StyleRoutine &s : part) {
      if (s.style >= 1 && s.style <= kStyleCount) table[static_cast<std::size_t>(s.style)] = s.routine;
    }
  }
  return table;
}

// As a function-local static, the table is built on the first call only.
const RoutineTable &routines() {
  static const RoutineTable table = buildRoutineTable();
  return table;
}

// Only these 4-byte-per-pixel formats are accepted as they are; any other format is converted to
// RGB32 before drawing.
bool is32Bit(const QImage &img) {
  return img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32 ||
         img.format() == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

// Names are stored from index 0, so style n reads entry n-1; 0 is "Custom" and numbers out of
// range give an empty string.
QString StyleName(int style) {
  if (style == 0) return QStringLiteral("Custom");
  if (style < 1 || style > kStyleCount) return {};
  return QString::fromLatin1(kStyleNames[static_cast<std::size_t>(style - 1)]);
}

// Matching ignores case and stops at the first hit, so a name stored twice, such as "Expand from
// bottom" (styles 18 and 33), gives the lower number; no match gives -1.
int styleByName(const QString &text) {
  if (text.compare(QStringLiteral("Custom"), Qt::CaseInsensitive) == 0) return 0;
  for (int i = 0; i < kStyleCount; ++i) {
    if (text.compare(QLatin1String(kStyleNames[static_cast<std::size_t>(i)]), Qt::CaseInsensitive) == 0)
      return i + 1;
  }
  return -1;
}

// Appends to whatever the list already holds.
void GetStyleNames(QStringList &list) {
  for (int i = 1; i <= kStyleCount; ++i) list.append(StyleName(i));
}

// Computes a*b/c in 64 bits and rounds half away from zero: MulDiv(5, 1, 2) is (10+2)/4 = 3, and
// MulDiv(-5, 1, 2) is -3. A zero divisor returns -1.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t p = static_cast<std::int64_t>(a) * b;
  const std::int64_t ap = p < 0 ? -p : p;
  const std::int64_t ac = c < 0 ? -static_cast<std::int64_t>(c) : c;
  const std::int64_t q = (2 * ap + ac) / (2 * ac);
  return static_cast<int>(((p < 0) != (c < 0)) ? -q : q);
}

// The longer side is scaled by progress and the shorter extent is derived from it, so X:Y keeps
// the picture's aspect ratio. Example W=400, H=300, Progress 50: X=200, Y=MulDiv(200, 300,
// 400)=150.
Extents progressExtents(int W, int H, int progress) {
  Extents e;
  if (W <= 0 || H <= 0) return e;
  if (W >= H) {
    e.X = MulDiv(W, progress, 100);
    e.Y = MulDiv(e.X, H, W);
  } else {
    e.Y = MulDiv(H, progress, 100);
    e.X = MulDiv(e.Y, W, H);
  }
  return e;
}

bool isImplemented(int style) {
  return style >= 1 && style <= kStyleCount && routines()[static_cast<std::size_t>(style)] != nullptr;
}

// These styles draw from a generator seeded with the transition's seed: 128, 150 to 152, and 169
// to 172.
bool isSeeded(int style) {
  return style == 128 || (style >= 150 && style <= 152) || (style >= 169 && style <= 172);
}

// These shred and speckle styles draw from the per-frame generator, so their pattern is drawn
// afresh each frame.
bool isUnseededRandom(int style) {
  return (style >= 65 && style <= 68) || (style >= 76 && style <= 79) || (style >= 100 && style <= 109) ||
         (style >= 124 && style <= 127);
}

// Progress 0 or below, or a null picture, draws nothing. The display is converted in place; the
// new picture is converted only into a local copy. Progress 100 or above copies the whole new
// picture before the style or size is checked.
void drawEffect(QImage &display, const QImage &image, int style, int progress, std::uint32_t seed,
                FxRandom *frameRandom) {
  if (progress <= 0 || display.isNull() || image.isNull()) return;
  if (!is32Bit(display)) display.convertTo(QImage::Format_RGB32);
  const QImage converted = is32Bit(image) ? QImage() : image.convertToFormat(QImage::Format_RGB32);
  const QImage &pic = converted.isNull() ? image : converted;
  if (progress >= 100) {
    copyImage(display, 0, 0, pic, 0, 0, pic.width(), pic.height());
    return;
  }
  // Past this point an unknown style or a size mismatch leaves the old picture on display.
  if (style < 1 || style > kStyleCount || display.size() != pic.size()) return;
  const int W = pic.width();
  const int H = pic.height();
  const Extents e = progressExtents(W, H, progress);
  // Without a caller's generator, the pattern depends only on seed and progress, so redrawing the
  // same frame repeats it.
  FxRandom local(seed * 31u + static_cast<std::uint32_t>(progress));
  FxCall call{display, pic, W, H, e.X, e.Y, progress, style, seed, frameRandom ? *frameRandom : local};
  if (EffectRoutine routine = routines()[static_cast<std::size_t>(style)]) {
    routine(call);
  } else if (progress >= 50) {
    // Not drawn by an effect of its own yet: a plain cut half way through.
    copyImage(display, 0, 0, pic, 0, 0, W, H);
  }
}

// A display of the wrong size or format is replaced by a fresh RGB32 image, discarding its
// contents. An empty new picture returns at that point. When the old picture's size differs, the
// display is filled black first, so any area outside the old picture stays black.
void ComposeFrame(QImage &display, const QImage &oldPic, const QImage &newPic, int style, int progress,
                  std::uint32_t seed, FxRandom *frameRandom) {
  const QSize size = newPic.size();
  if (display.size() != size || !is32Bit(display)) {
    display = QImage(size, QImage::Format_RGB32);
  }
  if (size.isEmpty()) return;
  if (oldPic.size() != size) display.fill(Qt::black);
  const QImage old32 = is32Bit(oldPic) ? oldPic : oldPic.convertToFormat(QImage::Format_RGB32);
  copyImage(display, 0, 0, old32, 0, 0, old32.width(), old32.height());
  drawEffect(display, newPic, style, progress, seed, frameRandom);
}

// Same as ComposeFrame but returns a new image.
QImage frame(int style, const QImage &oldPic, const QImage &newPic, int progress, std::uint32_t seed,
             FxRandom *frameRandom) {
  QImage display;
  ComposeFrame(display, oldPic, newPic, style, progress, seed, frameRandom);
  return display;
}

}  // namespace fx
