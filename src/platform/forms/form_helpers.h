// Small helpers every window uses when it builds its controls and runs its handlers: naming
// a control, a caption with its buddy, the record-count labels, running a handler under the
// application's error handler, and finding another window by its global name.
#pragma once

#include "platform/forms/app_errors.h"
#include "platform/forms/lazy.h"

#include <QString>

#include <exception>
#include <utility>

class QLabel;
class QObject;
class QVBoxLayout;
class QWidget;

namespace forms {

class TFormBase;

// Names a new control (object name = member name) and hands it back.
template <class W>
W *named(W *w, const char *name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// A caption label; with a buddy, its accelerator moves the focus there.
QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent);

// Label1 "Tárolt rekordok száma" over Label2, the record count, on the window; centred: the
// count stands in the middle under its caption.
QVBoxLayout *RecordCountLabels(QWidget *form, Lazy<QLabel> &label1, Lazy<QLabel> &label2, bool centred);
// The same with a caption of the window's own ("Adattáblák száma"), both labels centred
// when asked.
QVBoxLayout *CountLabels(QWidget *form, const QString &captionText, Lazy<QLabel> &label1,
                         Lazy<QLabel> &label2, bool centred);

// Runs a handler; an error it does not handle goes to the application's error handler
// with sender as the one that raised it.
template <class F>
void RunGuarded(QObject *sender, F &&f) {
  try {
    std::forward<F>(f)();
  } catch (const std::exception &e) {
    handleApplicationError(sender, e);
  }
}

// The window of that global name ("Form92") when it has been created, else nullptr.
TFormBase *createdForm(const QString &globalName);

}  // namespace forms
