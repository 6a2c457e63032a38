// The application's style hands out the overflow buttons' icons unread, and they draw
// exactly as the base style's own.
#include "platform/forms/deferred_icon_style.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyleOption>

namespace {

// Renders the icon as a square pixmap of the given size and mode, so two icons can be compared
// pixel for pixel.
QImage drawn(const QIcon &icon, int size, QIcon::Mode mode = QIcon::Normal) {
  return icon.pixmap(QSize(size, size), mode).toImage();
}

TEST(DeferredIconStyle, OverflowIconsDrawAsTheBaseStylesOwn) {
  forms::DeferredIconStyle style;
  QStyleOption plain;
  for (QStyle::StandardPixmap which :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
    // standardIcon takes an optional style option, so the icons are checked both without one and
    // with a plain one.
    const QStyleOption *options[] = {nullptr, &plain};
    for (const QStyleOption *option : options) {
      SCOPED_TRACE(testing::Message() << "icon " << which << (option ? " with option" : ""));
      const QIcon direct = style.baseStyle()->standardIcon(which, option);
      const QIcon deferred = style.standardIcon(which, option);
      ASSERT_FALSE(direct.isNull());
      EXPECT_FALSE(deferred.isNull());
      // Several sizes are checked because an icon may be drawn afresh at each size it is asked
      // for.
      for (int size : {8, 16, 32}) {
        EXPECT_EQ(drawn(deferred, size), drawn(direct, size));
        EXPECT_EQ(deferred.actualSize(QSize(size, size)), direct.actualSize(QSize(size, size)));
      }
      EXPECT_EQ(drawn(deferred, 16, QIcon::Disabled), drawn(direct, 16, QIcon::Disabled));
      // Equal available sizes mean layouts that ask the icon for its sizes see nothing different.
      EXPECT_EQ(deferred.availableSizes(), direct.availableSizes());
      // A copy (a button keeps one) draws the same.
      const QIcon copy = deferred;
      EXPECT_EQ(drawn(copy, 16), drawn(direct, 16));
    }
  }
}

// Icons other than the two overflow buttons must pass through unchanged, including their null
// state.
TEST(DeferredIconStyle, OtherIconsComeFromTheBaseStyle) {
  forms::DeferredIconStyle style;
  for (QStyle::StandardPixmap which : {QStyle::SP_MessageBoxWarning, QStyle::SP_DialogOkButton}) {
    const QIcon direct = style.baseStyle()->standardIcon(which);
    const QIcon through = style.standardIcon(which);
    EXPECT_EQ(through.isNull(), direct.isNull());
    EXPECT_EQ(drawn(through, 32), drawn(direct, 32));
  }
}

}  // namespace
