// Small helpers every window uses when it builds its controls and runs its handlers: naming
// a control, a caption with its buddy, factories of the plain controls, the record-count labels, running a
// handler under the application's error handler, and finding another window by its global name.
#pragma once

#include "platform/forms/app_errors.h"
#include "platform/forms/lazy.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QTextOption>

#include <exception>
#include <functional>
#include <utility>

class QComboBox;
class QFont;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace forms {

class MaskEdit;
class TFormBase;

// Names a new control (object name = member name) and hands it back.
template <class W>
W *named(W *w, const char *name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// The lines a text of one paragraph breaks into at this width in this font, as Qt lays it out.
QStringList laidOutLines(const QString &text, const QFont &font, qreal width, QTextOption::WrapMode wrap);

// A caption label; with a buddy, its accelerator moves the focus there.
QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent);

// Small control factories: each control is named as its member.
QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength);
// An edit with an entry mask; narrow: a mask of a few digits gets no more room than it needs.
MaskEdit *maskEdit(QWidget *parent, const char *name, const char *mask, bool narrow);
// An editable combo box with a fixed list that starts empty.
QComboBox *freeCombo(QWidget *parent, const char *name, int maxLength, const QStringList &items);
void resetCombo(QComboBox *c);
// Typing stops at length characters, but a longer text put in whole (an item picked from a
// combo box's list) stays whole and can be shortened. A maximum length would cut it.
void limitTyping(QLineEdit *edit, int length);
QToolButton *speedButton(QWidget *parent, const char *name, const QString &text, const QString &hint);
// The printer of the print buttons, the same picture on the main toolbar and in the windows.
QIcon printerIcon();
// Keeps a control (a drop-down, a check box) from changing anything while Tab and Enter still
// move the focus on.
void makeReadOnly(QWidget *control);

// Label1 "Tárolt rekordok száma" over Label2, the record count, on the window; centred: the
// count stands in the middle under its caption.
QVBoxLayout *recordCountLabels(QWidget *form, Lazy<QLabel> &label1, Lazy<QLabel> &label2, bool centred);
// The same with a caption of the window's own ("Adattáblák száma"), both labels centred
// when asked.
QVBoxLayout *countLabels(QWidget *form, const QString &captionText, Lazy<QLabel> &label1,
                         Lazy<QLabel> &label2, bool centred);

// The button row of a dialog that sets a value it keeps (a name, a date): BitBtn2 "Beállít"
// sets the entries, BitBtn3 puts the kept value back into them, BitBtn1 "Befejezés" closes at
// the right end. A hint left empty is not set.
struct KeptValueButtons {
  Lazy<QPushButton> &BitBtn2;
  Lazy<QPushButton> &BitBtn3;
  Lazy<QPushButton> &BitBtn1;
  std::function<void()> apply;  // BitBtn2's handler
  std::function<void()> reset;  // BitBtn3's
  std::function<void()> close;  // BitBtn1's
  QString applyHint = {};
  QString resetText = QStringLiteral("Elvet");
  QString resetHint = {};
  QString closeHint = {};
};
QHBoxLayout *keptValueButtonRow(QWidget *dialog, const KeptValueButtons &row);

// Runs a handler; an error it does not handle goes to the application's error handler
// with sender as the one that raised it.
template <class F>
void runGuarded(QObject *sender, F &&f) {
  try {
    std::forward<F>(f)();
  } catch (const std::exception &e) {
    handleApplicationError(sender, e);
  }
}

// The window of that global name ("Form92") when it has been created, else nullptr.
TFormBase *createdForm(const QString &globalName);

}  // namespace forms
