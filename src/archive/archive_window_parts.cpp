/*
 * Supplies the frame, buttons and run guard common to the archive windows. RunWindow fixes the
 * window's name, caption and size. runGuarded and closeEvent share the running and close-after-run
 * flags, so a close asked for during a run is carried out once the run ends. CountWindow adds a
 * row with a centred count.
 */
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

QPushButton *windowButton(QWidget *form, const char *objectName, const QString &text) {
  auto *button = forms::named(new QPushButton(text, form), objectName);
  button->setMinimumWidth(100);
  return button;
}

RunWindow::RunWindow(const char *objectName, const QString &caption, QSize size, QWidget *parent)
    : forms::TFormBase(parent) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowTitle(caption);
  forms::useFixedDialogFrame(this);
  setFixedSize(size);
}

QPushButton *RunWindow::closingButton() {
  BitBtn1 = windowButton(this, "BitBtn1", QStringLiteral("Befejezés"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  return BitBtn1;
}

void RunWindow::runGuarded(std::initializer_list<QWidget *> off, const std::function<void()> &body) {
  // The flag is set before the controls go off and cleared only after they are back on, so a
  // re-entrant call is refused throughout.
  if (running_) return;
  running_ = true;
  for (QWidget *w : off) w->setEnabled(false);
  forms::runGuarded(this, body);
  for (QWidget *w : off) w->setEnabled(true);
  running_ = false;
  // The deferred close comes last, after the flag is cleared, so closeEvent lets it through.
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
    // The close is refused but remembered, not lost.
    e->ignore();
    return;
  }
  forms::TFormBase::closeEvent(e);
}

QHBoxLayout *CountWindow::countPanel(const QString &caption) {
  auto *panel = new QHBoxLayout;
  // Stretches on both sides centre the count in the row.
  panel->addStretch();
  panel->addLayout(forms::countLabels(this, caption, Label1, Label2, true));
  panel->addStretch();
  panel->addWidget(closingButton(), 0, Qt::AlignVCenter);
  return panel;
}

}  // namespace archive
