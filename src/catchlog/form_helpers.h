// Small helpers the catch log's windows share when they build their controls and run
// their handlers.
#pragma once

#include "platform/forms/lazy.h"

#include "platform/forms/app_errors.h"

#include <QString>

#include <exception>
#include <initializer_list>
#include <utility>

class QGroupBox;
class QLabel;
class QObject;
class QVBoxLayout;
class QWidget;

namespace dbctrls {
class DbNavigator;
enum class NavButton;
}  // namespace dbctrls

namespace catchlog {

// Names a new control (object name = member name) and hands it back.
template <class W>
W *named(W *w, const char *name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// A caption label; with a buddy, its accelerator moves the focus there.
QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent);

// A titled frame around one control, which takes the title as its accessible name.
QGroupBox *framed(const QString &title, QWidget *inner, QWidget *parent);

// Label1 "Tárolt rekordok száma" over Label2, the record count, on the window; centred: the
// count stands in the middle under its caption.
QVBoxLayout *RecordCountLabels(QWidget *form, forms::Lazy<QLabel> &label1, forms::Lazy<QLabel> &label2,
                               bool centred);

// DBNavigator1 on the trips (dsr_F) with these buttons, each with its hint.
dbctrls::DbNavigator *TripNavigator(QWidget *form, std::initializer_list<dbctrls::NavButton> buttons);

// Runs a handler; an error it does not handle goes to the application's error handler
// with sender as the one that raised it.
template <class F>
void RunGuarded(QObject *sender, F &&f) {
  try {
    std::forward<F>(f)();
  } catch (const std::exception &e) {
    forms::handleApplicationError(sender, e);
  }
}

}  // namespace catchlog
