/*
 * Moves the focus on Enter. A filter per control walks the window's focus chain to the next tab
 * stop and moves the focus there, while the key still reaches the control. Thin handlers for
 * closing a window and for showing it modally, and a guard that holds the wait cursor, sit
 * alongside.
 */
#include "platform/forms/idioms.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace forms {

namespace {

// A tab stop is a widget of the same window that accepts Tab focus, is enabled and visible within
// the window, and has no focus proxy.
bool isTabStop(QWidget *w, QWidget *window) {
  return w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
         w->isVisibleTo(window) && !w->focusProxy();
}

class EnterMovesFocus : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject *watched, QEvent *e) override {
    if (e->type() == QEvent::KeyPress) {
      const auto *k = static_cast<QKeyEvent *>(e);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        if (auto *w = qobject_cast<QWidget *>(watched)) {
          QWidget *next = nextTabStop(w);
          // When nextTabStop finds nothing else it returns w, and the focus stays where it is.
          if (next != w) next->setFocus(Qt::TabFocusReason);
        }
      }
    }
    return false;  // the control still gets the key
  }
};

}  // namespace

QWidget *nextTabStop(QWidget *w) {
  QWidget *window = w->window();
  // The walk stops when the chain comes back to w, so a window whose only tab stop is w yields w
  // itself.
  for (QWidget *n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
    // A composite control (spin box, date picker) holds its own inner editor: skip it.
    if (w->isAncestorOf(n)) continue;
    if (isTabStop(n, window)) return n;
  }
  return w;
}

void FocusNextOnEnter(QWidget *control) {
  // One filter per control, owned by it.
  control->installEventFilter(new EnterMovesFocus(control));
}

void FocusNextOnEnter(std::initializer_list<QWidget *> controls) {
  for (auto *c : controls) FocusNextOnEnter(c);
}

void CloseFormClick(QWidget *form) {
  form->close();
}

void ShowFormModalClick(QDialog *form) {
  form->exec();
}

HourglassCursor::HourglassCursor() {
  // Override cursors stack, so each nested guard restores only its own.
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

HourglassCursor::~HourglassCursor() {
  QApplication::restoreOverrideCursor();
}

}  // namespace forms
