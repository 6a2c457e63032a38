// Styles 1 to 60 against frames painted pixel by pixel from the style rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "fx_test_support.h"
#include "slideshow/fx/fx_internal.h"

using namespace fx;
using namespace fxtest;

namespace {

// One copy or stretch of the new picture, painted pixel by pixel.
struct Op {
  // The stretch flag picks scaling over a plain copy. sx, sy, sw and sh are the source rectangle
  // in the new picture. dx, dy, dw and dh are the destination rectangle on the frame, and a copy
  // keeps both rectangles the same size.
  bool stretch;
  int sx, sy, sw, sh, dx, dy, dw, dh;
};
// An unscaled copy of a w by h block, taken from (sx, sy) and placed at (dx, dy). The destination
// may start outside the frame, as the slides do, and paint clips it pixel by pixel.
Op cp(int sx, int sy, int w, int h, int dx, int dy) {
  return {false, sx, sy, w, h, dx, dy, w, h};
}
// A copy in place of the box [l, r) by [t, b), so each pixel keeps its own coordinates. For
// example, at(0, 0, 6, H) shows columns 0 to 5 of the new picture.
Op at(int l, int t, int r, int b) {
  return {false, l, t, r - l, b - t, l, t, r - l, b - t};
}
// Scales the source rectangle onto the destination rectangle. Each destination offset is mapped
// back to a source line through stretchSource.
Op st(int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh) {
  return {true, sx, sy, sw, sh, dx, dy, dw, dh};
}

// Visits every frame pixel and keeps those inside the destination box. It turns each pixel's
// offset i, j into a source pixel and writes it tagged as new at that source position, so a later
// op overwrites an earlier one where they overlap.
void paint(QImage &img, const Op &op) {
  const int W = img.width(), H = img.height();
  // If either rectangle is empty, nothing is painted. Zero extents at low progress therefore leave
  // the old picture, and stretchSource is never asked to scale to or from a zero size.
  if (op.dw <= 0 || op.dh <= 0 || op.sw <= 0 || op.sh <= 0) return;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (!inBox(x, y, op.dx, op.dy, op.dx + op.dw, op.dy + op.dh)) continue;
      const int i = x - op.dx, j = y - op.dy;
      const int sx = op.stretch ? stretchSource(i, op.sx, op.sw, op.dw) : op.sx + i;
      const int sy = op.stretch ? stretchSource(j, op.sy, op.sh, op.dh) : op.sy + j;
      // A source pixel outside the picture leaves the old pixel where it is. Frame and picture
      // share the size W by H, so one bound serves both.
      if (inBox(sx, sy, 0, 0, W, H)) img.setPixel(x, y, tag(true, sx, sy));
    }
}

using OpsRule = std::function<std::vector<Op>(const Args &)>;

// Halves by integer division, truncating toward zero. 61 gives 30 and -1 gives 0, so an odd
// centring margin loses its last pixel on the far side.
int h2(int v) {
  return v / 2;
}

// The copy-and-stretch styles, as the rules give them.
const std::map<int, OpsRule> &opsRules() {
  // Maps each style to the ops that draw its frame. The ops are painted in order onto the old
  // picture to give the expected frame. The map is built once, on first use.
  static const std::map<int, OpsRule> rules = {
      // expand: the whole picture onto a growing rectangle
      {1, [](const Args &a) { return std::vector<Op>{st(0, 0, a.W, a.H, a.W - a.X, 0, a.X, a.H)}; }},
      {2, [](const Args &a) { return std::vector<Op>{st(0, 0, a.W, a.H, 0, 0, a.X, a.H)}; }},
      {10, [](const Args &a) { return std::vector<Op>{st(0, 0, a.W, a.H, h2(a.W - a.X), 0, a.X, a.H)}; }},
      {18, [](const Args &a) { return std::vector<Op>{st(0, 0, a.W, a.H, 0, a.H - a.Y, a.W, a.Y)}; }},
      {19, [](const Args &a) { return std::vector<Op>{st(0, 0, a.W, a.H, 0, 0, a.W, a.Y)}; }},
      {27, [](const Args &a) { return std::vector<Op>{st(0, 0, a.W, a.H, 0, h2(a.H - a.Y), a.W, a.Y)}; }},
      {35, [](const Args &a) { return std::vector<Op>{st(0, 0, a.W, a.H, a.W - a.X, a.H - a.Y, a.X, a.Y)}; }},
      {36, [](const Args &a) { return std::vector<Op>{st(0, 0, a.W, a.H, a.W - a.X, 0, a.X, a.Y)}; }},
      {37, [](const Args &a) { return std::vector<Op>{st(0, 0, a.W, a.H, 0, 0, a.X, a.Y)}; }},
      {38, [](const Args &a) { return std::vector<Op>{st(0, 0, a.W, a.H, 0, a.H - a.Y, a.X, a.Y)}; }},
      {52,
       [](const Args &a) {
         // Style 52 is a rectangle that grows from the centre and holds the whole picture. For
         // example, with W=600 and X=300 it starts at column 150 and is 300 wide.
         return std::vector<Op>{st(0, 0, a.W, a.H, h2(a.W - a.X), h2(a.H - a.Y), a.X, a.Y)};
       }},
      // slide: unscaled from outside
      {3, [](const Args &a) { return std::vector<Op>{cp(0, 0, a.W, a.H, a.W - a.X, 0)}; }},
      {4, [](const Args &a) { return std::vector<Op>{cp(0, 0, a.W, a.H, a.X - a.W, 0)}; }},
      {20, [](const Args &a) { return std::vector<Op>{cp(0, 0, a.W, a.H, 0, a.H - a.Y)}; }},
      {21, [](const Args &a) { return std::vector<Op>{cp(0, 0, a.W, a.H, 0, a.Y - a.H)}; }},
      {39, [](const Args &a) { return std::vector<Op>{cp(0, 0, a.W, a.H, a.W - a.X, a.H - a.Y)}; }},
      {40, [](const Args &a) { return std::vector<Op>{cp(0, 0, a.W, a.H, a.W - a.X, a.Y - a.H)}; }},
      {41, [](const Args &a) { return std::vector<Op>{cp(0, 0, a.W, a.H, a.X - a.W, a.Y - a.H)}; }},
      {42, [](const Args &a) { return std::vector<Op>{cp(0, 0, a.W, a.H, a.X - a.W, a.H - a.Y)}; }},
      // reveal: in place
      {5, [](const Args &a) { return std::vector<Op>{at(0, 0, a.X, a.H)}; }},
      {6, [](const Args &a) { return std::vector<Op>{at(a.W - a.X, 0, a.W, a.H)}; }},
      {11, [](const Args &a) { return std::vector<Op>{at(h2(a.W - a.X), 0, h2(a.W - a.X) + a.X, a.H)}; }},
      {12,
       [](const Args &a) {
         // Style 12 shows two bands, each X/2 wide, from both edges. With an odd X such as 13 both
         // bands are 6 wide, so one column fewer than X is shown.
         return std::vector<Op>{at(0, 0, h2(a.X), a.H), at(a.W - h2(a.X), 0, a.W, a.H)};
       }},
      {22, [](const Args &a) { return std::vector<Op>{at(0, 0, a.W, a.Y)}; }},
      {23, [](const Args &a) { return std::vector<Op>{at(0, a.H - a.Y, a.W, a.H)}; }},
      {28, [](const Args &a) { return std::vector<Op>{at(0, h2(a.H - a.Y), a.W, h2(a.H - a.Y) + a.Y)}; }},
      {29,
       [](const Args &a) {
         // Style 29 is the row form of style 12: two bands of Y/2 rows, one from the top and one
         // from the bottom.
         return std::vector<Op>{at(0, 0, a.W, h2(a.Y)), at(0, a.H - h2(a.Y), a.W, a.H)};
       }},
      {43, [](const Args &a) { return std::vector<Op>{at(0, 0, a.X, a.Y)}; }},
      {44, [](const Args &a) { return std::vector<Op>{at(0, a.H - a.Y, a.X, a.H)}; }},
      {45, [](const Args &a) { return std::vector<Op>{at(a.W - a.X, a.H - a.Y, a.W, a.H)}; }},
      {46, [](const Args &a) { return std::vector<Op>{at(a.W - a.X, 0, a.W, a.Y)}; }},
      {53,
       [](const Args &a) {
         // Style 53 is a centred box X by Y in place. Its left and top edges are truncated halves
         // of what remains.
         return std::vector<Op>{at(h2(a.W - a.X), h2(a.H - a.Y), h2(a.W - a.X) + a.X, h2(a.H - a.Y) + a.Y)};
       }},
      {55,
       [](const Args &a) {
         // Style 55 shows four corner boxes, each X/2 by Y/2, with the new picture in place.
         const int w = h2(a.X), h = h2(a.Y);
         return std::vector<Op>{at(0, 0, w, h), at(0, a.H - h, w, a.H), at(a.W - w, a.H - h, a.W, a.H),
                                at(a.W - w, 0, a.W, h)};
       }},
      // expand in: magnified and contracting
      {7, [](const Args &a) { return std::vector<Op>{st(0, 0, a.X, a.H, 0, 0, 2 * a.W - a.X, a.H)}; }},
      {8,
       [](const Args &a) {
         // The last X columns are stretched to 2W-X wide, starting at X-W, so whatever lies beyond
         // the left edge is clipped. For example, with W=600 and X=300, columns 300 to 599 cover
         // 900 columns from -300. At X=W the op is an exact copy.
         return std::vector<Op>{st(a.W - a.X, 0, a.X, a.H, a.X - a.W, 0, 2 * a.W - a.X, a.H)};
       }},
      {9,
       [](const Args &a) {
         // Style 9 centres the stretch. The middle X columns are scaled to 3W-2X wide, starting at
         // X-W, which gives width W at position 0 when X=W.
         return std::vector<Op>{st(h2(a.W - a.X), 0, a.X, a.H, a.X - a.W, 0, 3 * a.W - 2 * a.X, a.H)};
       }},
      {24, [](const Args &a) { return std::vector<Op>{st(0, 0, a.W, a.Y, 0, 0, a.W, 2 * a.H - a.Y)}; }},
      {25,
       [](const Args &a) {
         // Style 25 is the row form of style 8: the bottom Y rows are stretched to 2H-Y high,
         // starting at Y-H.
         return std::vector<Op>{st(0, a.H - a.Y, a.W, a.Y, 0, a.Y - a.H, a.W, 2 * a.H - a.Y)};
       }},
      {26,
       [](const Args &a) {
         // Style 26 is the row form of style 9: the middle Y rows are stretched to 3H-2Y high,
         // starting at Y-H.
         return std::vector<Op>{st(0, h2(a.H - a.Y), a.W, a.Y, 0, a.Y - a.H, a.W, 3 * a.H - 2 * a.Y)};
       }},
      {47,
       [](const Args &a) { return std::vector<Op>{st(0, 0, a.X, a.Y, 0, 0, 2 * a.W - a.X, 2 * a.H - a.Y)}; }},
      {48,
       [](const Args &a) {
         // Styles 47 to 50 combine both axes. Each anchors the stretched corner of the picture at
         // its own corner of the frame.
         return std::vector<Op>{st(0, a.H - a.Y, a.X, a.Y, 0, a.Y - a.H, 2 * a.W - a.X, 2 * a.H - a.Y)};
       }},
      {49,
       [](const Args &a) {
         return std::vector<Op>{
             st(a.W - a.X, a.H - a.Y, a.X, a.Y, a.X - a.W, a.Y - a.H, 2 * a.W - a.X, 2 * a.H - a.Y)};
       }},
      {50,
       [](const Args &a) {
         return std::vector<Op>{st(a.W - a.X, 0, a.X, a.Y, a.X - a.W, 0, 2 * a.W - a.X, 2 * a.H - a.Y)};
       }},
      {51,
       [](const Args &a) {
         // Style 51 centres the stretch on both axes at once, using the style 9 rule for columns
         // and rows together.
         return std::vector<Op>{st(h2(a.W - a.X), h2(a.H - a.Y), a.X, a.Y, a.X - a.W, a.Y - a.H,
                                   3 * a.W - 2 * a.X, 3 * a.H - 2 * a.Y)};
       }},
      // halves and quarters
      {13,
       [](const Args &a) {
         // Style 13 squeezes the left half of the picture into X/2 columns at the left edge, and
         // the right half into X/2 columns at the right edge. With an odd W the last column is
         // never a source.
         return std::vector<Op>{st(0, 0, h2(a.W), a.H, 0, 0, h2(a.X), a.H),
                                st(h2(a.W), 0, h2(a.W), a.H, a.W - h2(a.X), 0, h2(a.X), a.H)};
       }},
      {30,
       [](const Args &a) {
         // Style 30 is the row form of style 13: the top half goes to the top edge and the bottom
         // half to the bottom edge.
         return std::vector<Op>{st(0, 0, a.W, h2(a.H), 0, 0, a.W, h2(a.Y)),
                                st(0, h2(a.H), a.W, h2(a.H), 0, a.H - h2(a.Y), a.W, h2(a.Y))};
       }},
      {56,
       [](const Args &a) {
         // Each quarter of the picture shrinks into its own corner, w by h. The source quarters
         // are truncated halves, so with odd sizes the last row or column is never drawn.
         const int w = h2(a.X), h = h2(a.Y), sw = h2(a.W), sh = h2(a.H);
         return std::vector<Op>{st(0, 0, sw, sh, 0, 0, w, h), st(0, sh, sw, sh, 0, a.H - h, w, h),
                                st(sw, sh, sw, sh, a.W - w, a.H - h, w, h),
                                st(sw, 0, sw, sh, a.W - w, 0, w, h)};
       }},
      {57,
       [](const Args &a) {
         const int w = h2(a.W), h = h2(a.H), cx = h2(a.X), cy = h2(a.Y);
         // The quarters slide in unscaled: top-left from the left, top-right from the top,
         // bottom-right from the right and bottom-left from the bottom, each shifted by X/2 or
         // Y/2. With W=61 the quarters are 30 wide and cover columns 0 to 59 only.
         return std::vector<Op>{cp(0, 0, w, h, cx - w, 0), cp(w, 0, w, h, w, cy - h),
                                cp(w, h, w, h, a.W - cx, h), cp(0, h, w, h, 0, a.H - cy)};
       }},
      // build up
      {16,
       [](const Args &a) {
         // The part [0, X) is shown in place. A band of up to W/10 columns just past X is then
         // stretched over the rest. s is limited to W-X so the source stays inside the picture.
         // For example, W=600 and X=100 stretch columns 100 to 159 over 500 columns, and at X=W
         // the stretch is empty.
         const int s = std::min(a.W / 10, a.W - a.X);
         return std::vector<Op>{at(0, 0, a.X, a.H), st(a.X, 0, s, a.H, a.X, 0, a.W - a.X, a.H)};
       }},
      {17,
       [](const Args &a) {
         // This is the mirror of style 16. The source is up to W/10 columns just left of the
         // revealed band, with x0 clamped at 0. For example, W=600 and X=560 give x0=-20, clamped
         // to 0, so all 40 remaining columns are stretched.
         int x0 = a.W - a.X - a.W / 10;
         if (x0 <= 0) x0 = 0;
         return std::vector<Op>{at(a.W - a.X, 0, a.W, a.H),
                                st(x0, 0, a.W - a.X - x0, a.H, 0, 0, a.W - a.X, a.H)};
       }},
      {33,
       [](const Args &a) {
         // Style 33 is the row form of style 16, with s limited to the H-Y rows left below the
         // revealed part.
         const int s = std::min(a.H / 10, a.H - a.Y);
         return std::vector<Op>{at(0, 0, a.W, a.Y), st(0, a.Y, a.W, s, 0, a.Y, a.W, a.H - a.Y)};
       }},
      {34,
       [](const Args &a) {
         // Style 34 is the row form of style 17, with y0 clamped at 0 in the same way.
         int y0 = a.H - a.Y - a.H / 10;
         if (y0 <= 0) y0 = 0;
         return std::vector<Op>{at(0, a.H - a.Y, a.W, a.H),
                                st(0, y0, a.W, a.H - a.Y - y0, 0, 0, a.W, a.H - a.Y)};
       }},
  };
  return rules;
}

// Adds d to each colour channel and clamps to 0..255. For example, red 250 with d=10 gives 255.
// qRgb builds an opaque colour.
QRgb shaded(QRgb p, int d) {
  return qRgb(std::clamp(qRed(p) + d, 0, 255), std::clamp(qGreen(p) + d, 0, 255),
              std::clamp(qBlue(p) + d, 0, 255));
}

// Unroll, straight from the rule: the mirrored band, the in-place part, then the shading.
QImage expectedUnroll(int style, const Args &a) {
  // Styles 31 and 32 roll along rows; styles 14 and 15 roll along columns. Styles 14 and 31 grow
  // from the left or top edge.
  const bool rows = style == 31 || style == 32;
  const int side = rows ? a.H : a.W, ext = rows ? a.Y : a.X;
  // The roll radius starts at side/10. It is limited by the extent reached so far, and by half of
  // what remains. With side 600: ext 6 gives r=6, ext 580 gives r=10, and ext 600 gives r=0, so
  // there is no band and no shading.
  int r = side / 10;
  if (ext < r)
    r = ext;
  else if (side - ext < 2 * r)
    r = (side - ext) / 2;
  const bool fromStart = style == 14 || style == 31;
  QImage img = oldPicture(a.W, a.H);
  for (int j = 0; j < r; ++j) {
    const int d = fromStart ? ext + r - 1 - j : side - ext - 1 - j;
    const int s = fromStart ? ext + r + j : side - ext - 2 * r - 1 + j;
    // Lines whose destination or source falls outside the picture are skipped, not clamped.
    if (d < 0 || d >= side || s < 0 || s >= side) continue;
    if (rows)
      for (int x = 0; x < a.W; ++x) img.setPixel(x, d, tag(true, x, s));
    else
      for (int y = 0; y < a.H; ++y) img.setPixel(d, y, tag(true, s, y));
  }
  // The in-place part is the ext lines nearest the growing edge. The band lies just beyond it, so
  // the two never overlap.
  const int revealFrom = fromStart ? 0 : side - ext, revealTo = fromStart ? ext : side;
  for (int y = 0; y < a.H; ++y)
    for (int x = 0; x < a.W; ++x) {
      const int v = rows ? y : x;
      if (v >= revealFrom && v < revealTo) img.setPixel(x, y, tag(true, x, y));
    }
  // The shaded band is the same r lines as the mirrored band. It starts at ext, or at side-ext-r
  // when growing from the far edge.
  const int band = fromStart ? ext : side - ext - r;
  // If the profile is empty, no pixel is shaded. Otherwise index k runs from 0 to r-1.
  const std::vector<int> prof = rows ? shadeRowsProfile(64, r) : shadeColumnsProfile(64, r);
  for (int y = 0; y < a.H; ++y)
    for (int x = 0; x < a.W; ++x) {
      const int v = rows ? y : x;
      if (prof.empty() || v < band || v >= band + r) continue;
      // columns take the profile from the left, rows from the band's bottom row upward
      const int k = rows ? band + r - 1 - v : v - band;
      img.setPixel(x, y, shaded(img.pixel(x, y), prof[static_cast<std::size_t>(k)]));
    }
  return img;
}

// The frame under test, drawn with a fixed seed of 1234.
QImage run(int style, const Args &a) {
  return frame(style, oldPicture(a.W, a.H), newPicture(a.W, a.H), a.P, 1234u);
}

const std::vector<std::pair<int, int>> kSizes = {{61, 43}, {40, 57}, {600, 450}};
const std::vector<int> kProgress = {1, 13, 50, 77, 99};

template <typename F>
void forEachCase(F f) {
  fxtest::forEachCase(kSizes, kProgress, {1, 50}, f);  // the big picture at the worked examples only
}

}  // namespace

// Each rule is checked against the whole frame, not a sample of pixels.
TEST(Styles1To60, CopiesAndStretchesMatchTheirRules) {
  for (const auto &[style, rule] : opsRules()) {
    // The style and rule are captured as named init-captures, so the lambda does not capture the
    // structured bindings directly.
    forEachCase([&, style = style, &rule = rule](const Args &a) {
      QImage expected = oldPicture(a.W, a.H);
      for (const Op &op : rule(a)) paint(expected, op);
      EXPECT_TRUE(sameFrame(run(style, a), expected))
          << "style " << style << " " << a.W << "x" << a.H << " at " << a.P;
    });
  }
}

TEST(Styles1To60, UnrollShowsAMirroredShadedRoll) {
  for (int style : {14, 15, 31, 32})
    forEachCase([&](const Args &a) {
      EXPECT_TRUE(sameFrame(run(style, a), expectedUnroll(style, a)))
          << "style " << style << " " << a.W << "x" << a.H << " at " << a.P;
    });
}

// Style 54 keeps the old picture in a centred box inset X/2 and Y/2 on each side, and shows
// everything else as new.
TEST(Styles1To60, RevealInToCentreLeavesACentredRectangle) {
  forEachCase([](const Args &a) {
    const int l = a.X / 2, t = a.Y / 2;
    const QImage expected =
        build(a.W, a.H, [&](int x, int y) { return tag(!inBox(x, y, l, t, a.W - l, a.H - t), x, y); });
    EXPECT_TRUE(sameFrame(run(54, a), expected)) << a.W << "x" << a.H << " at " << a.P;
  });
}

TEST(Styles1To60, CurvedRevealsSweepAHalfEllipse) {
  // Both styles' leading edge is the right (left) half of an ellipse W wide and (H + 1) / 2 high.
  forEachCase([](const Args &a) {
    // The ellipse has semi-axis W across, and half of the smaller of 2W and H+1 down. Its centre
    // row is (H+1)/2.
    const double ry = std::min(2.0 * a.W, a.H + 1.0) / 2;
    for (int style : {58, 59}) {
      const QImage f = run(style, a);
      for (int y = 0; y < a.H; ++y)
        for (int x = 0; x < a.W; ++x) {
          const double xc = x + 0.5, yc = y + 0.5;
          // ex is the distance past the ellipse's centre line. That line sits at 2X-W for style 58
          // and moves from -W to W. Style 59 measures it leftwards from 2W-2X. Pixels with ex at
          // or below 0 count as inside.
          const double ex = style == 58 ? xc - (2.0 * a.X - a.W) : (a.W - 2.0 * a.X + a.W) - xc;
          const double ey = yc - (a.H + 1.0) / 2;
          const double v = ex <= 0 ? 0 : (ex / a.W) * (ex / a.W) + (ey / ry) * (ey / ry);
          if (std::abs(v - 1) < 1e-9) continue;  // on the curve itself either answer is sound
          ASSERT_EQ(decode(f.pixel(x, y)).isNew, v < 1) << style << " at " << a.P << ": " << x << "," << y;
        }
    }
  });
}

// Style 60 uses bars t = min(W,H)/50+1 thick, which is 1 on 61x43 and 10 on 600x450. The extent is
// 2X. The even bands enter from the right first; once the extent passes W, the odd bands follow,
// also from the right.
TEST(Styles1To60, BarsInFromRight) {
  forEachCase([](const Args &a) {
    const int t = std::min(a.W, a.H) / 50 + 1;
    const int ext = 2 * a.X;
    const QImage expected = build(a.W, a.H, [&](int x, int y) {
      const bool firstSet = (y / t) % 2 == 0;
      bool shown;
      if (ext <= a.W)
        shown = firstSet && x >= a.W - ext;
      else
        shown = firstSet || x >= 2 * a.W - ext;
      return tag(shown, x, y);
    });
    EXPECT_TRUE(sameFrame(run(60, a), expected)) << a.W << "x" << a.H << " at " << a.P;
  });
}

TEST(Styles1To60, ExamplesOfTheRules) {
  const QImage oldP = oldPicture(600, 450), newP = newPicture(600, 450);
  // progress 1: X = 6
  QImage f = frame(1, oldP, newP, 1, 0);
  // At progress 1 with X=6, style 1 squeezes the whole picture into columns 594 to 599.
  EXPECT_TRUE(decode(f.pixel(594, 0)).isNew);
  EXPECT_FALSE(decode(f.pixel(593, 0)).isNew);
  f = frame(3, oldP, newP, 1, 0);
  // The slide starts at column 594, so frame column 594 shows source column 0 and column 599 shows
  // source column 5.
  EXPECT_EQ(decode(f.pixel(594, 7)), (Origin{true, 0, 7}));
  EXPECT_EQ(decode(f.pixel(599, 7)), (Origin{true, 5, 7}));
  f = frame(5, oldP, newP, 1, 0);
  EXPECT_EQ(decode(f.pixel(5, 9)), (Origin{true, 5, 9}));
  EXPECT_FALSE(decode(f.pixel(6, 9)).isNew);
  // style 7 at 50: 300 columns to 900, the frame shows the first 600 (columns 0..199 of the picture)
  f = frame(7, oldP, newP, 50, 0);
  EXPECT_EQ(decode(f.pixel(599, 0)).x, 199);
  // style 54 at 99 leaves a thin centred rectangle at most
  f = frame(54, oldP, newP, 99, 0);
  // Counts the old pixels still showing. The bound allows at most a 6 by 5 rectangle.
  int oldLeft = 0;
  for (int y = 0; y < 450; ++y)
    for (int x = 0; x < 600; ++x) oldLeft += decode(f.pixel(x, y)).isNew ? 0 : 1;
  EXPECT_LE(oldLeft, 6 * 5);
  // style 57 with an odd width: the picture's rightmost column never shows before 100
  const QImage o = oldPicture(61, 43), n = newPicture(61, 43);
  for (int p = 1; p < 100; ++p) {
    const QImage q = frame(57, o, n, p, 0);
    for (int y = 0; y < 43; ++y)
      for (int x = 0; x < 61; ++x) {
        const Origin org = decode(q.pixel(x, y));
        ASSERT_FALSE(org.isNew && org.x == 60) << p;
      }
  }
}
