// Steps the master data windows' fixtures share: a window shown modally while a test acts in
// it, and picture files to load into a picture slot.
#pragma once

#include "platform/forms/form_base.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTimer>

#include <functional>

// Shows the window modally, runs the action while it shows, then closes it.
inline void whileShowing(forms::TFormBase *form, const std::function<void()> &action) {
  bool ran = false;
  QTimer::singleShot(0, form, [&] {
    action();
    ran = true;
    if (form->isVisible()) form->close();
    // A window that refuses to close must not leave the test waiting.
    if (form->isVisible()) form->hide();
  });
  form->showModal();
  EXPECT_TRUE(ran);
}

// A picture of the given size in one colour, written at the path in the format; the path.
inline QString writePlainPicture(const QString &path, QSize size, const char *format, QColor color) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  photos_test::writePicture(path, image, format);
  return path;
}
