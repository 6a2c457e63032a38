// The base of every window but the main window: a dialog shown only modally, with a showing
// handler run at every showing and a close handler run on every way of closing.
#pragma once

#include <QDialog>

namespace forms {

class TFormBase : public QDialog {
  Q_OBJECT
 public:
  explicit TFormBase(QWidget *parent = nullptr);

  // Shows the window modally and returns when it is closed.
  int showModal();

 protected:
  // Runs at every showing, before the window appears.
  virtual void FormShow() {}
  // Runs once on every way of closing: a closing button, the close box or Escape.
  virtual void FormClose() {}

  void showEvent(QShowEvent *e) override;
  void done(int r) override;
  bool event(QEvent *e) override;

 private:
  void dropDefaultButtons();
};

}  // namespace forms
