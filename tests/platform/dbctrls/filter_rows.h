// Filling the rows of a filter window as a user does, for the tests of every filter window.
#pragma once

#include <QComboBox>
#include <QLineEdit>

#include "platform/dbctrls/filter_window.h"
#include "user_input.h"

// Types each input of a row in turn (the focus enters and leaves them as it goes); an empty
// text still visits its input.
inline void fillFilterRow(dbctrls::FilterWindow &w, int row, const QString &field, const QString &op,
                          const QString &value, const QString &logic) {
  typeInto(w.fieldBox(row), field);
  typeInto(w.operatorBox(row), op);
  typeInto(w.valueEdit(row), value);
  typeInto(w.logicBox(row), logic);
}
