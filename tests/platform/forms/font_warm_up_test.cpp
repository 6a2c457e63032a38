#include "platform/forms/font_warm_up.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

// The thread ends with its owner, told of the application or not, and the window thread
// meanwhile uses the fonts as ever.
TEST(FontWarmUp, EndsWithItsOwnerWhetherOrNotTheApplicationCame) {
  { forms::FontWarmUp neverTold; }

  QImage before(120, 30, QImage::Format_RGB32);
  QImage during(120, 30, QImage::Format_RGB32);
  const auto draw = [](QImage &image) {
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Horgásznapló"));
  };
  draw(before);
  {
    forms::FontWarmUp fonts;
    fonts.applicationReady();
    fonts.applicationReady();  // a second call changes nothing
    draw(during);
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
  }
  EXPECT_EQ(during, before);
  int inked = 0;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x) inked += qGray(before.pixel(x, y)) < 128;
  EXPECT_GT(inked, 20);  // the text was drawn at all
}

}  // namespace
