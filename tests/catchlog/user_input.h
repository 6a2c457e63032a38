// Typing, choosing and clicking as a user does, for the catch windows' tests.
#pragma once

#include "click_field.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

// Clicks into a (masked) field at a place and types there.
inline void typeAt(QLineEdit *e, int place, const QString &text) {
  e->setFocus();
  e->setCursorPosition(place);
  typeText(e, text);
}

inline void typeInto(QWidget *w, const QString &text) {
  w->setFocus();
  typeText(w, text);
}

// Picks an entry of a drop-down list with the keyboard.
inline void choose(QComboBox *c, const QString &text) {
  c->setFocus();
  QTest::keyClick(c, Qt::Key_Home);
  for (int i = 0; i < c->count() && c->currentText() != text; ++i) QTest::keyClick(c, Qt::Key_Down);
  ASSERT_EQ(c->currentText(), text);
}

inline void click(QAbstractButton *b) {
  QTest::mouseClick(b, Qt::LeftButton);
}
