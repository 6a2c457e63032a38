#include "archive/archive_window_parts.h"

#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/window_frame.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace archive {

void setUpFixedWindow(QWidget *form, const char *objectName, const QString &caption, QSize size) {
  form->setObjectName(QString::fromLatin1(objectName));
  form->setWindowTitle(caption);
  forms::useFixedDialogFrame(form);
  form->setFixedSize(size);
}

QPushButton *windowButton(QWidget *form, const char *objectName, const QString &text) {
  auto *button = forms::named(new QPushButton(text, form), objectName);
  button->setMinimumWidth(100);
  return button;
}

void RunWindow::runGuarded(std::initializer_list<QWidget *> off, const std::function<void()> &body) {
  if (running_) return;
  running_ = true;
  for (QWidget *w : off) w->setEnabled(false);
  forms::runGuarded(this, body);
  for (QWidget *w : off) w->setEnabled(true);
  running_ = false;
  if (closeAfterRun_) {
    closeAfterRun_ = false;
    close();
  }
}

void RunWindow::BitBtn1Click() {
  forms::CloseFormClick(this);
}

void RunWindow::closeEvent(QCloseEvent *e) {
  if (running_) {
    closeAfterRun_ = true;
    e->ignore();
    return;
  }
  forms::TFormBase::closeEvent(e);
}

QHBoxLayout *CountWindow::countPanel(const QString &caption) {
  auto *panel = new QHBoxLayout;
  panel->addStretch();
  panel->addLayout(forms::countLabels(this, caption, Label1, Label2, true));
  panel->addStretch();
  BitBtn1 = windowButton(this, "BitBtn1", QStringLiteral("Befejezés"));
  panel->addWidget(BitBtn1, 0, Qt::AlignVCenter);
  return panel;
}

}  // namespace archive
