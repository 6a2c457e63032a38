// The parts the archive windows share: their fixed frame, their buttons, the base of the
// family with its closing button and its guarded run, and the family's windows with a count.
#pragma once

#include "platform/forms/form_base.h"
#include "platform/forms/lazy.h"

#include <QSize>
#include <QString>

#include <functional>
#include <initializer_list>

class QCloseEvent;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace archive {

// A button of the row at the window's edge, wide enough for its text and its neighbours'.
QPushButton *windowButton(QWidget *form, const char *objectName, const QString &text);

// The base of the archive family: "Befejezés" closes the window, and a run that lets events
// through while it works is never entered twice, the given controls are off meanwhile, and
// while it is under way the window stays: a close asked for during it is carried out once it
// has ended.
class RunWindow : public forms::TFormBase {
  Q_OBJECT

 public:
  bool isRunning() const { return running_; }
  void BitBtn1Click();  // "Befejezés"

  forms::Lazy<QPushButton> BitBtn1{this};  // "Befejezés"

 protected:
  // Names the window, gives it its caption and its fixed size, and a title bar with the
  // minimise and close boxes and no other.
  RunWindow(const char *objectName, const QString &caption, QSize size, QWidget *parent);
  // Makes BitBtn1, "Befejezés", wired to BitBtn1Click.
  QPushButton *closingButton();
  // A new showing forgets a close asked for before.
  void forgetClose() { closeAfterRun_ = false; }
  // Runs body with the controls off; an error it does not handle goes to the application's
  // handler. Does nothing while a run is under way.
  void runGuarded(std::initializer_list<QWidget *> off, const std::function<void()> &body);
  void closeEvent(QCloseEvent *e) override;

 private:
  bool running_ = false;
  bool closeAfterRun_ = false;
};

// A window of the family with a count at the top: its caption (Label1) above it (Label2).
class CountWindow : public RunWindow {
  Q_OBJECT

 public:
  forms::Lazy<QLabel> Label1{this};  // the count's caption
  forms::Lazy<QLabel> Label2{this};  // the count

 protected:
  using RunWindow::RunWindow;
  // The count in the middle of a row, "Befejezés" at its right end.
  QHBoxLayout *countPanel(const QString &caption);
};

}  // namespace archive
