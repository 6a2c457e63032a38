// Filling the rows of a filter window as a user does, for the tests of every filter window.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <utility>

#include "platform/dbctrls/filter_window.h"
#include "user_input.h"

// Types each input of a row in turn and moves on with Enter, as the inputs do; an empty text
// still visits its input.
inline void fillFilterRow(dbctrls::FilterWindow &w, int row, const QString &field, const QString &op,
                          const QString &value, const QString &logic) {
  typeInto(w.fieldBox(row), field);
  const std::pair<QWidget *, QString> next[] = {
      {w.operatorBox(row), op}, {w.valueEdit(row), value}, {w.logicBox(row), logic}};
  for (const auto &[input, text] : next) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), input) << "Enter moves to the next input of the row";
    typeInto(input, text);
  }
}
