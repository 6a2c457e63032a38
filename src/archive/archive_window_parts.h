// The parts the archive windows share: their fixed frame, their buttons, the panel of a count
// with the closing button, and the base of the windows whose run lets events through.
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

// Names the window, gives it its caption and its fixed size, and a title bar with the
// minimise and close boxes and no other.
void SetUpFixedWindow(QWidget *form, const char *objectName, const QString &caption, QSize size);

// A button of the row at the window's edge, wide enough for its text and its neighbours'.
QPushButton *WindowButton(QWidget *form, const char *objectName, const QString &text);

// The count (its caption above it) in the middle of a row, "Befejezés" at its right end.
QHBoxLayout *CountPanel(QWidget *form, const QString &caption, forms::Lazy<QLabel> &Label1,
                        forms::Lazy<QLabel> &Label2, forms::Lazy<QPushButton> &BitBtn1);

// An archive or maintenance window whose run lets events through while it works: the run is
// never entered twice, the given controls are off meanwhile, and while it is under way the
// window stays: a close asked for during it is carried out once it has ended.
class RunWindow : public forms::TFormBase {
  Q_OBJECT

 public:
  bool isRunning() const { return running_; }
  void BitBtn1Click();  // "Befejezés"

 protected:
  using forms::TFormBase::TFormBase;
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

}  // namespace archive
