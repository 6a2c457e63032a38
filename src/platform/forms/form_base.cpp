#include "platform/forms/form_base.h"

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
  return exec();
}

void TFormBase::showEvent(QShowEvent *e) {
  // Only a real showing runs the handler, not a restore from minimised.
  if (!e->spontaneous()) {
    dropDefaultButtons();
    FormShow();
  }
  QDialog::showEvent(e);
}

// accept(), reject() (Escape) and the close box all end here.
void TFormBase::done(int r) {
  if (isVisible()) FormClose();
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
