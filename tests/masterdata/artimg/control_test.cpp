// The control itself: it shows what it holds, survives every effect on any size, and never
// leaves the hourglass on.
#include "masterdata/artimg/art_img.h"
#include "platform/shell/seams.h"
#include "test_images.h"

#include <QGuiApplication>
#include <QPixmap>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace artimg_test;
using artimg::kBlack;
using artimg::kWhite;

namespace {

using Call = std::function<void(TArtImg &)>;

// Nine entries summing to 1 (5 minus four 1s), taken with divisor 1; the four-entry array further
// down is the invalid counterpart.
const std::array<int, 9> kSharpen{0, -1, 0, -1, 5, -1, 0, -1, 0};

// Every published effect with typical arguments.
const std::vector<Call> kEveryEffect = {
    [](TArtImg &i) { i.ai_ChangeRgb(10, -20, 30); },
    [](TArtImg &i) { i.ai_Brightness(40); },
    [](TArtImg &i) { i.ai_Contrast(-30); },
    [](TArtImg &i) { i.ai_Saturation(60); },
    [](TArtImg &i) { i.ai_GrayScale(); },
    [](TArtImg &i) { i.ai_Invert(); },
    [](TArtImg &i) { i.ai_Posterize(40); },
    [](TArtImg &i) { i.ai_Solarize(100); },
    [](TArtImg &i) { i.ai_AddColorNoise(30); },
    [](TArtImg &i) { i.ai_AddMonoNoise(30); },
    [](TArtImg &i) { i.ai_AntiAlias(); },
    [](TArtImg &i) { i.ai_HiPass(); },
    [](TArtImg &i) { i.ai_Laplace(); },
    [](TArtImg &i) { i.ai_Sharpen(); },
    [](TArtImg &i) { i.ai_Soften(); },
    [](TArtImg &i) { i.ai_SoftenLess(); },
    [](TArtImg &i) { i.ai_Blur(); },
    [](TArtImg &i) { i.ai_EdgeEnhance(); },
    [](TArtImg &i) { i.ai_DraftOutlines(); },
    [](TArtImg &i) { i.ai_FindEdges(aiUp); },
    [](TArtImg &i) { i.ai_CustomFilter(kSharpen, 1); },
    [](TArtImg &i) { i.ai_GaussianBlur(50); },
    [](TArtImg &i) { i.ai_SplitBlur(50); },
    [](TArtImg &i) { i.ai_Emboss(3, aiDownRight, false); },
    [](TArtImg &i) { i.ai_TopographicalEmboss(aiUpLeft, true, 2, 50); },
    [](TArtImg &i) { i.ai_RuggedRustyEmboss(aiLeft, 1, 50, true); },
    [](TArtImg &i) { i.ai_Chalk(); },
    [](TArtImg &i) { i.ai_Mosaic(30); },
    [](TArtImg &i) { i.ai_Spray(100); },
    [](TArtImg &i) { i.ai_HorizontalMirror(); },
    [](TArtImg &i) { i.ai_VerticalMirror(); },
    [](TArtImg &i) { i.ai_AddAlphaGradient(kBlack, kWhite, 50, gsRoundRect); },
    [](TArtImg &i) { i.ai_Interlaced(kBlack, 1, 1, 50); },
    [](TArtImg &i) { i.ai_AddSimpleFrame(20, 50, kBlack, gsRoundRect); },
    [](TArtImg &i) { i.ai_AddGradientFrame(20, 50, kBlack, kWhite, gsEllipse, true); },
    [](TArtImg &i) { i.ai_AddArtisticFrame(20, 50, gsRoundRect, ftAsphalt, true); },
    [](TArtImg &i) { i.ai_AddBitmapFrame(pattern(64, 64), 20, 50, gsRect, false); },
    [](TArtImg &i) { i.ai_PencilDrawing(255, 150); },
    [](TArtImg &i) { i.ai_MonoBrushDrawing(kBlack, kWhite, 20, 255, 255); },
    [](TArtImg &i) { i.ai_DrawBrushStrokes(kBlack, kWhite, 5, 20, 5, 20, 20, 10, bsdRight, 50); },
    [](TArtImg &i) { i.ai_AlphaBlend(pattern(3, 3), 50); },
};

// A Random seeded with 11 is installed for the whole loop, so any effect that draws random numbers
// draws the same ones on each run. 1x1 and 2x3 are smaller than a 3x3 neighbourhood and than the
// frame width of 20.
TEST(Control, EveryEffectOnEverySizeKeepsThePictureShownAnd24Bit) {
  shell::Random rnd;
  rnd.setSeed(11);
  shell::ScopedRandom scoped(rnd);
  for (const QSize size : {QSize(1, 1), QSize(2, 3), QSize(200, 150)}) {
    for (std::size_t e = 0; e < kEveryEffect.size(); ++e) {
      // Each effect gets a fresh control, so one effect's result never feeds the next.
      TArtImg img;
      // The picture is given as RGB32, so the RGB888 check below fails if an effect leaves the
      // picture in the format it was handed.
      img.setPicture(pattern(size.width(), size.height()).convertToFormat(QImage::Format_RGB32));
      kEveryEffect[e](img);
      ASSERT_EQ(img.picture().size(), size) << "effect " << e;
      ASSERT_EQ(img.picture().format(), QImage::Format_RGB888) << "effect " << e;
      // The pixmap the control shows must hold exactly the edited picture, not an earlier one.
      ASSERT_TRUE(sameImage(img.pixmap().toImage(), img.picture())) << "effect " << e;
      // This is checked after each effect, so an effect that leaves the wait cursor set is named
      // by its index.
      ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr) << "effect " << e;
    }
  }
}

// No picture is set here, so each effect runs on a null picture and must neither create nor show
// one.
TEST(Control, AnEmptyPictureStaysEmpty) {
  for (std::size_t e = 0; e < kEveryEffect.size(); ++e) {
    TArtImg img;
    kEveryEffect[e](img);
    EXPECT_TRUE(img.picture().isNull()) << "effect " << e;
    EXPECT_TRUE(img.pixmap().isNull()) << "effect " << e;
  }
}

TEST(Control, AFailedEffectLeavesNeitherTheHourglassNorAChange) {
  const QImage before = pattern(4, 4);
  TArtImg img;
  img.setPicture(before);
  const std::array<int, 4> four{1, 2, 3, 4};
  // Four entries instead of nine make the custom filter throw; the checks after it show the throw
  // leaves no cursor override and the picture unchanged.
  EXPECT_THROW(img.ai_CustomFilter(four, 1), std::invalid_argument);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(sameImage(img.picture(), before));
}

// The guard sets the wait cursor as an application override when built and removes it when the
// block ends, leaving no override stacked.
TEST(Control, TheHourglassIsOnWhileTheGuardLives) {
  {
    artimg::HourglassGuard hourglass;
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
