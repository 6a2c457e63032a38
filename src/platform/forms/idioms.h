// The small behaviours every window is built from.
#pragma once

#include <initializer_list>

class QWidget;
class QDialog;

namespace forms {

// Enter in the control moves the focus to the next tab stop of its window (round to the first
// after the last); the control still receives the key.
void FocusNextOnEnter(QWidget *control);
void FocusNextOnEnter(std::initializer_list<QWidget *> controls);

// The next tab stop after w in its window's tab order, wrapping round; w itself when alone.
QWidget *nextTabStop(QWidget *w);

// Closes the window; a modal window's loop ends and its close handler runs.
void CloseFormClick(QWidget *form);

// Shows the window modally, without any check.
void ShowFormModalClick(QDialog *form);

// The hourglass cursor for the lifetime of the guard (bulk work).
class HourglassCursor {
 public:
  HourglassCursor();
  ~HourglassCursor();
  HourglassCursor(const HourglassCursor &) = delete;
  HourglassCursor &operator=(const HourglassCursor &) = delete;
};

}  // namespace forms
