// Steps run while a window shows modally.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs the action once the window shows modally (opened by `open`), then closes it. A
// window that never shows fails the test instead of hanging it.
inline void whileModal(QWidget *form, const std::function<void()> &open,
                       const std::function<void()> &action) {
  bool ran = false;
  QDeadlineTimer deadline(10000);
  QTimer poll;  // gone with this call, whatever happened
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, form, [&] {
    if (QApplication::activeModalWidget() != form && !deadline.hasExpired()) return;
    poll.stop();
    if (QApplication::activeModalWidget() == form) {
      action();
      ran = true;
    }
    form->close();
  });
  poll.start();
  open();
  EXPECT_TRUE(ran) << form->objectName().toStdString() << " did not show";
}
