#include "platform/forms/form_base.h"

#include <stdexcept>

#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusTipEvent>

#include "platform/forms/hints.h"

namespace forms {

TFormBase::TFormBase(QWidget *parent) : QDialog(parent) {
  setModal(true);
  // Windows are created once and live until the end; closing only hides them.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

int TFormBase::showModal() {
  // One window cannot run two modal loops: the caller learns it, the window stays as it is.
  if (isVisible()) throw std::runtime_error("Látható ablak nem nyitható meg újra modálisan.");
  return exec();
}

void ensureFormBuilt(TFormBase *form) {
  form->ensureBuilt();
}

void TFormBase::ensureBuilt() {
  if (built_) return;
  // Set first: the builder itself reaches the controls it is making.
  built_ = true;
  buildControls();
}

// Built before the first showing, so the layout is sized with every control in it.
void TFormBase::setVisible(bool visible) {
  if (visible) ensureBuilt();
  QDialog::setVisible(visible);
}

void TFormBase::showEvent(QShowEvent *e) {
  // Only a real showing runs the handler, not a restore from minimised.
  if (!e->spontaneous()) {
    dropDefaultButtons();
    FormShow();
  }
  QDialog::showEvent(e);
}

// Escape closes no window: only a window's own closing buttons and the close box do, so
// nothing typed or staged is lost to a stray key.
void TFormBase::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Escape || e->matches(QKeySequence::Cancel)) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

// accept(), reject() and the close box all end here.
void TFormBase::done(int r) {
  if (isVisible()) {
    if (!FormCloseQuery()) return;
    FormClose();
  }
  QDialog::done(r);
}

bool TFormBase::event(QEvent *e) {
  // The long part of a hint goes to the main window's status bar, even from a modal window.
  if (e->type() == QEvent::StatusTip) {
    if (deliverStatusText(static_cast<QStatusTipEvent *>(e)->tip())) return true;
  }
  return QDialog::event(e);
}

// Enter belongs to FocusNextOnEnter: no button of a window is a default button.
void TFormBase::dropDefaultButtons() {
  for (auto *b : findChildren<QPushButton *>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
}

}  // namespace forms
