// Answering the program's real message boxes with the keyboard, as a user does.
#pragma once

#include "platform/forms/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The real boxes for the life of this object, then the boxes that were in place again.
class RealMessageBoxes {
 public:
  RealMessageBoxes() : was_(forms::messageBoxes()) { forms::setMessageBoxes(nullptr); }
  ~RealMessageBoxes() { forms::setMessageBoxes(&was_); }
  RealMessageBoxes(const RealMessageBoxes &) = delete;
  RealMessageBoxes &operator=(const RealMessageBoxes &) = delete;

 private:
  forms::MessageBoxes &was_;
};

// Presses a key at the next real message box once it shows, where the box's focus stands.
// A box that never comes leaves `shown` false instead of hanging the test.
class KeyAtNextBox {
 public:
  explicit KeyAtNextBox(Qt::Key key) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this, key] {
      if (++ticks_ > 300) timer_.stop();
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box) return;
      timer_.stop();
      shown = true;
      text = box->text();
      caption = box->windowTitle();
      if (QPushButton *b = box->defaultButton()) defaultButton = b->text();
      QWidget *target = box->focusWidget() ? box->focusWidget() : box;
      QTest::keyClick(target, key);
      stillOpen = box->isVisible();
      if (stillOpen) box->reject();  // a key that answered nothing must not hang the test
    });
    timer_.start();
  }

  bool shown = false;
  bool stillOpen = false;
  QString text, caption, defaultButton;

 private:
  QTimer timer_;
  int ticks_ = 0;
};
