#include "archive/archive_window_parts.h"

#include "archive/archive_rules.h"
#include "platform/forms/form_helpers.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace archive {

QGroupBox *ArchiveFileGroup(QWidget *form, const QString &title, QStyle::StandardPixmap icon,
                            const QString &dialogTitle, const ArchiveFileControls &c) {
  c.GroupBox1 = forms::named(new QGroupBox(title, form), "GroupBox1");
  auto *grid = new QGridLayout(c.GroupBox1);
  c.SpeedButton1 = forms::speedButton(c.GroupBox1, "SpeedButton1", QString(), QString());
  c.SpeedButton1->setIcon(form->style()->standardIcon(icon));
  c.SpeedButton1->setIconSize(QSize(24, 24));
  c.SpeedButton1->setAccessibleName(dialogTitle);
  c.Label1 = forms::named(new QLabel(QStringLiteral("Név:"), c.GroupBox1), "Label1");
  c.Label2 = forms::named(new QLabel(kNotGiven, c.GroupBox1), "Label2");
  c.Label3 = forms::named(new QLabel(QStringLiteral("Típus:"), c.GroupBox1), "Label3");
  c.Label4 = forms::named(new QLabel(kNotGiven, c.GroupBox1), "Label4");
  // A long path is cut at the label's end rather than widening the fixed window.
  c.Label2->setMinimumWidth(1);
  c.Label2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  grid->addWidget(c.SpeedButton1, 0, 0, 2, 1, Qt::AlignVCenter);
  grid->addWidget(c.Label1, 0, 1);
  grid->addWidget(c.Label2, 0, 2);
  grid->addWidget(c.Label3, 1, 1);
  grid->addWidget(c.Label4, 1, 2);
  grid->setColumnStretch(2, 1);
  return c.GroupBox1;
}

QHBoxLayout *RunButtons(QWidget *form, forms::Lazy<QPushButton> &BitBtn2, forms::Lazy<QPushButton> &BitBtn3,
                        forms::Lazy<QPushButton> &BitBtn1) {
  auto *buttons = new QHBoxLayout;
  BitBtn2 = forms::named(new QPushButton(QStringLiteral("Indul"), form), "BitBtn2");
  BitBtn3 = forms::named(new QPushButton(QStringLiteral("Alaphelyzet"), form), "BitBtn3");
  BitBtn1 = forms::named(new QPushButton(QStringLiteral("Befejezés"), form), "BitBtn1");
  for (QPushButton *b : {BitBtn2.get(), BitBtn3.get(), BitBtn1.get()}) {
    b->setMinimumWidth(100);
    buttons->addWidget(b);
  }
  buttons->insertStretch(2);
  return buttons;
}

void WindowRun::run(QWidget *form, std::initializer_list<QWidget *> off, const std::function<void()> &body) {
  if (running_) return;
  running_ = true;
  for (QWidget *w : off) w->setEnabled(false);
  forms::RunGuarded(form, body);
  for (QWidget *w : off) w->setEnabled(true);
  running_ = false;
  if (closeAfterRun_) {
    closeAfterRun_ = false;
    form->close();
  }
}

bool WindowRun::holdClose(QCloseEvent *e) {
  if (!running_) return false;
  closeAfterRun_ = true;
  e->ignore();
  return true;
}

}  // namespace archive
