/*
 * Lays out a modeless find dialog: the search text, whole-word and match-case boxes, a direction
 * group fixed downwards, and "Következő" and "Mégse" buttons. The dialog does no searching itself.
 * "Következő" emits find(), and the owner reads findText, wholeWord and matchCase.
 * findDialogPosition is a free helper that pulls a dialog's corner back onto a screen rectangle.
 */
#include "books/find_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "platform/forms/form_helpers.h"

namespace books {

using forms::named;

FindDialog::FindDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FindDialog1"));
  setWindowTitle(QStringLiteral("Keresés"));
  setModal(false);

  auto *grid = new QGridLayout(this);
  FindText = named(new QLineEdit(this), "FindText");
  auto *label = named(new QLabel(QStringLiteral("Keresett szöveg:"), this), "FindLabel");
  label->setBuddy(FindText);
  auto *what = new QHBoxLayout;
  what->addWidget(label);
  what->addWidget(FindText, 1);
  grid->addLayout(what, 0, 0, 1, 2);

  WholeWord = named(new QCheckBox(QStringLiteral("Csak teljes szavak"), this), "WholeWord");
  MatchCase = named(new QCheckBox(QStringLiteral("Kis- és nagybetűk megkülönböztetése"), this), "MatchCase");
  auto *options = new QVBoxLayout;
  options->addStretch();
  options->addWidget(WholeWord);
  options->addWidget(MatchCase);
  grid->addLayout(options, 1, 0);

  // The search always runs downwards: the choice is shown, not offered.
  auto *direction = named(new QGroupBox(QStringLiteral("Irány"), this), "Direction");
  Up = named(new QRadioButton(QStringLiteral("Fel"), direction), "Up");
  Down = named(new QRadioButton(QStringLiteral("Le"), direction), "Down");
  Down->setChecked(true);
  Up->setEnabled(false);
  Down->setEnabled(false);
  auto *dirLayout = new QHBoxLayout(direction);
  dirLayout->addWidget(Up);
  dirLayout->addWidget(Down);
  grid->addWidget(direction, 1, 1);

  FindNext = named(new QPushButton(QStringLiteral("Következő"), this), "FindNext");
  Cancel = named(new QPushButton(QStringLiteral("Mégse"), this), "Cancel");
  // Both buttons get the wider size hint plus 12, so they line up as one column.
  const int buttonWidth = std::max(FindNext->sizeHint().width(), Cancel->sizeHint().width()) + 12;
  FindNext->setMinimumWidth(buttonWidth);
  Cancel->setMinimumWidth(buttonWidth);
  FindNext->setDefault(true);
  // Disabled because the text starts empty; the textChanged connection below turns it on.
  FindNext->setEnabled(false);
  auto *buttons = new QVBoxLayout;
  buttons->addWidget(FindNext);
  buttons->addWidget(Cancel);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 2, 2, 1);

  // Nothing to find in an empty text.
  connect(FindText, &QLineEdit::textChanged, this,
          [this](const QString &text) { FindNext->setEnabled(!text.isEmpty()); });
  connect(FindNext, &QPushButton::clicked, this, &FindDialog::find);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Fixed at its size hint once everything is laid out, so the dialog cannot be resized.
  setFixedSize(sizeHint());
}

QString FindDialog::findText() const {
  return FindText->text();
}

bool FindDialog::wholeWord() const {
  return WholeWord->isChecked();
}

bool FindDialog::matchCase() const {
  return MatchCase->isChecked();
}

QPoint findDialogPosition(QPoint corner, QSize dialog, const QRect &screen) {
  // QRect::right() is left() + width() − 1, hence the + 1. Example: screen x 0..1919, dialog 300
  // wide, corner x 1800 gives min(1800, 1620) = 1620. The outer max keeps a dialog wider than the
  // screen at the left edge.
  const int x = std::max(screen.left(), std::min(corner.x(), screen.right() + 1 - dialog.width()));
  const int y = std::max(screen.top(), std::min(corner.y(), screen.bottom() + 1 - dialog.height()));
  return {x, y};
}

}  // namespace books
