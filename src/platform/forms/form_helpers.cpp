/*
 * Factories and helpers that windows call while building their controls. Each factory names its
 * control through named(), so the object name matches the member. The count-label and button-row
 * helpers assign into the window's Lazy members and then hand back a layout for the caller to
 * place. The event filter and the validator used here are both parented to the control they guard,
 * so they live and die with it. The remaining helpers only read or draw: line breaking through
 * QTextLayout, lookup of a created window among the top-level widgets, and a printer icon painted
 * into a pixmap.
 */
#include "platform/forms/form_helpers.h"

#include "platform/forms/form_base.h"
#include "platform/forms/hints.h"
#include "platform/forms/mask_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace forms {

namespace {

// Swallows every mouse click and wheel turn, and every key except Tab, Backtab, Return and Enter.
// The control can still be tabbed through, but its value cannot change. Any other event passes
// through.
class ReadOnlyInput : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject *, QEvent *e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        return true;
      case QEvent::KeyPress:
      // Both press and release are filtered by the same test, so a key is either blocked whole or
      // delivered whole.
      case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent *>(e)->key();
        return key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return && key != Qt::Key_Enter;
      }
      default:
        return false;
    }
  }
};

}  // namespace

void makeReadOnly(QWidget *control) {
  control->installEventFilter(new ReadOnlyInput(control));
}

QStringList laidOutLines(const QString &text, const QFont &font, qreal width, QTextOption::WrapMode wrap) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(wrap);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  // Each line gets the full width before the next one is created, because createLine starts the
  // following line where this one ended. text.mid then recovers each line's characters from the
  // start and length that Qt chose.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    lines << text.mid(line.textStart(), line.textLength());
  }
  layout.endLayout();
  return lines;
}

QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent) {
  auto *l = new QLabel(text, parent);
  if (buddy) l->setBuddy(buddy);
  return l;
}

QVBoxLayout *recordCountLabels(QWidget *form, Lazy<QLabel> &label1, Lazy<QLabel> &label2, bool centred) {
  // The caption is never centred here: countLabels gets false, and only the count is centred
  // afterwards.
  QVBoxLayout *count = countLabels(form, QStringLiteral("Tárolt rekordok száma"), label1, label2, false);
  // label2 was just assigned by countLabels, so reaching it here builds nothing.
  if (centred) label2->setAlignment(Qt::AlignCenter);
  return count;
}

QVBoxLayout *countLabels(QWidget *form, const QString &captionText, Lazy<QLabel> &label1,
                         Lazy<QLabel> &label2, bool centred) {
  auto *count = new QVBoxLayout;
  // Assigning to the Lazy members only stores the pointers. Every later reach through them finds a
  // non-null control and triggers no build.
  label1 = named(new QLabel(captionText, form), "Label1");
  label2 = named(new QLabel(QStringLiteral("0"), form), "Label2");
  if (centred) {
    label1->setAlignment(Qt::AlignCenter);
    label2->setAlignment(Qt::AlignCenter);
  }
  // The count label is the caption's buddy, so an accelerator in captionText moves the focus to
  // it.
  label1->setBuddy(label2);
  count->addWidget(label1);
  count->addWidget(label2);
  return count;
}

QHBoxLayout *keptValueButtonRow(QWidget *dialog, const KeptValueButtons &row) {
  // row is const, but its button members are references, so these assignments reach the window's
  // own Lazy members. Each click is connected with dialog as context, so the connection ends when
  // the dialog is destroyed.
  const auto button = [dialog](const char *name, const QString &text, const QString &hint,
                               const std::function<void()> &click) {
    auto *b = named(new QPushButton(text, dialog), name);
    if (!hint.isEmpty()) setHint(b, hint);
    QObject::connect(b, &QPushButton::clicked, dialog, click);
    return b;
  };
  row.BitBtn2 = button("BitBtn2", QStringLiteral("Beállít"), row.applyHint, row.apply);
  row.BitBtn3 = button("BitBtn3", row.resetText, row.resetHint, row.reset);
  row.BitBtn1 = button("BitBtn1", QStringLiteral("Befejezés"), row.closeHint, row.close);
  // The layout order BitBtn2, BitBtn3, stretch, BitBtn1 pushes the closing button to the right
  // end.
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(row.BitBtn2);
  buttons->addWidget(row.BitBtn3);
  buttons->addStretch(1);
  buttons->addWidget(row.BitBtn1);
  return buttons;
}

QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength) {
  auto *e = named(new QLineEdit(parent), name);
  e->setMaxLength(maxLength);
  return e;
}

MaskEdit *maskEdit(QWidget *parent, const char *name, const char *mask, bool narrow) {
  auto *e = named(new MaskEdit(parent), name);
  // The mask is read as Latin-1.
  e->setEditMask(QString::fromLatin1(mask));
  // A few digits need no more room than this.
  if (narrow && !e->editMask().contains(QLatin1Char(':'))) e->setMaximumWidth(80);
  return e;
}

QComboBox *freeCombo(QWidget *parent, const char *name, int maxLength, const QStringList &items) {
  auto *c = named(new QComboBox(parent), name);
  c->setEditable(true);
  // NoInsert keeps typed text out of the list.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->addItems(items);
  c->lineEdit()->setMaxLength(maxLength);
  // This runs last, because addItems on an empty combo makes the first item current.
  resetCombo(c);
  return c;
}

namespace {

class TypingLimit : public QValidator {
 public:
  TypingLimit(QLineEdit *edit, int length) : QValidator(edit), edit_(edit), length_(length) {
    // previous_ follows every change, typed or programmatic, so validate can compare a proposed
    // text with the one it would replace.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &t) { previous_ = int(t.size()); });
  }
  State validate(QString &input, int &) const override {
    // Text put in by the program (setText leaves the edit unmodified) is taken whole; typing
    // never grows a text past the limit, but shortens a longer one.
    if (!edit_->isModified()) return Acceptable;
    // Example with length 10 and a modified edit: if it holds 15 characters, a 14-character input
    // is Acceptable (shorter than previous_) and a 16-character one is Invalid. At 10 characters,
    // an 11th is refused.
    return input.size() <= length_ || input.size() < previous_ ? Acceptable : Invalid;
  }

 private:
  QLineEdit *edit_;
  int length_;
  int previous_ = 0;
};

}  // namespace

void limitTyping(QLineEdit *edit, int length) {
  // The validator is parented to the edit.
  edit->setValidator(new TypingLimit(edit, length));
}

void resetCombo(QComboBox *c) {
  // Index -1 clears the selection. The edit text is cleared separately, because an editable combo
  // keeps its text.
  c->setCurrentIndex(-1);
  c->setEditText(QString());
}

QToolButton *speedButton(QWidget *parent, const char *name, const QString &text, const QString &hint) {
  auto *b = named(new QToolButton(parent), name);
  b->setText(text);
  setHint(b, hint);
  return b;
}

TFormBase *createdForm(const QString &globalName) {
  // Only top-level widgets are searched, by object name. The first match that is a TFormBase is
  // returned.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->objectName() == globalName)
      if (auto *f = qobject_cast<TFormBase *>(w)) return f;
  return nullptr;
}

QIcon printerIcon() {
  // Drawn in code, as the toolbar's other pictures: no icon theme is looked up.
  const QColor ink(40, 60, 90);
  const QColor paper(250, 250, 245);
  // A 16x16 pixmap on a transparent fill. The rectangles sit on half-pixel coordinates, so with
  // antialiasing the 1-pixel pen falls on whole pixels.
  QPixmap pix(16, 16);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(ink, 1));
  p.setBrush(paper);
  p.drawRect(QRectF(4.5, 1.5, 7, 5));
  p.setBrush(QColor(150, 160, 175));
  p.drawRect(QRectF(1.5, 6.5, 13, 6));
  p.setBrush(paper);
  // The lower sheet is drawn last, so it lies over the printer body it overlaps.
  p.drawRect(QRectF(4.5, 10.5, 7, 4));
  p.end();
  return QIcon(pix);
}

}  // namespace forms
