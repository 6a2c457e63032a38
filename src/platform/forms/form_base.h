// The base of every window but the main window: a dialog shown only modally, with a showing
// handler run at every showing and a close handler run on every way of closing.
//
// Every window is created at start, but builds its controls on first need: its constructor
// sets only what is cheap (name, caption, size) and everything else goes into
// buildControls(), which runs once, before the first showing or when anything first reaches
// a control. Controls that others reach are declared as forms::Lazy<T> members
// (forms::Lazy<QLabel> Label2{this};), so reaching one builds the window first. Data-aware
// controls of a window that is not showing do not follow cursor moves; they catch up when
// the window shows.
#pragma once

#include <QDialog>

#include "platform/forms/lazy.h"
#include "platform/forms/window_frame.h"

namespace forms {

class TFormBase : public QDialog {
  Q_OBJECT
 public:
  explicit TFormBase(QWidget *parent = nullptr);

  // Shows the window modally and returns when it is closed.
  int showModal();

  // Builds the controls now unless they are built.
  void ensureBuilt();
  bool isBuilt() const { return built_; }

  void setVisible(bool visible) override;

 protected:
  // The frame of a window of fixed size (window_frame.h); a window's constructor calls it.
  void useFixedDialogFrame() { forms::useFixedDialogFrame(this); }

  // Builds the window's controls; runs once, see above.
  virtual void buildControls() {}
  // Runs at every showing, before the window appears.
  virtual void FormShow() {}
  // Asked first on every way of closing (a closing button, the close box); false keeps the
  // window open, and then FormClose does not run.
  virtual bool FormCloseQuery() { return true; }
  // Runs once on every way of closing: a closing button or the close box.
  virtual void FormClose() {}

  void showEvent(QShowEvent *e) override;
  void done(int r) override;
  bool event(QEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;

 private:
  void dropDefaultButtons();
  bool built_ = false;
};

}  // namespace forms
