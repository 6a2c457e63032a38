#include "platform/forms/date_picker.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStringList>
#include <QWheelEvent>

#include "platform/forms/messages.h"

namespace forms {

namespace {

// A typed date's parts; a point written after the day (as Hungarian dates end) leaves an
// empty fourth part.
QStringList dateParts(const QString &typed) {
  return typed.split(QLatin1Char('.'));
}

bool asciiDigits(const QString &s) {
  for (const QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

std::optional<QString> typedDateKey(const QString &typed, QChar key) {
  const QStringList parts = dateParts(typed);
  const qsizetype part = parts.size() - 1;
  const QString &last = parts.back();
  if (key == QLatin1Char('.')) {
    if (typed.isEmpty()) return std::nullopt;
    if (last.isEmpty() || part > 2) return typed;
    return typed + key;
  }
  if (key < QLatin1Char('0') || key > QLatin1Char('9') || part > 2) return std::nullopt;
  const qsizetype room = part == 0 ? 4 : 2;
  if (last.size() < room) return typed + key;
  if (part < 2) return typed + QLatin1Char('.') + key;
  return std::nullopt;
}

bool typedDateWhole(const QString &typed) {
  const QStringList parts = dateParts(typed);
  return parts.size() > 3 || (parts.size() == 3 && parts[2].size() == 2);
}

std::optional<QDate> typedDate(const QString &typed) {
  QStringList parts = dateParts(typed);
  if (parts.size() == 4 && parts.back().isEmpty()) parts.removeLast();
  if (parts.size() != 3 || parts[0].size() != 4) return std::nullopt;
  for (const QString &p : parts)
    if (p.isEmpty() || p.size() > 4 || !asciiDigits(p)) return std::nullopt;
  if (parts[1].size() > 2 || parts[2].size() > 2) return std::nullopt;
  return QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
}

const QString DatePicker::kCaption = QStringLiteral("Dátum:");

QString DatePicker::refusal(const QString &typed) {
  const std::optional<QDate> d = typedDate(typed);
  if (d) return QStringLiteral("Nem létező dátum: %1 !!!").arg(typed);
  return QStringLiteral("Hiányos dátum: %1 (helyes formátum: éééé.hh.nn) !!!").arg(typed);
}

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent) {
  setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
  setCalendarPopup(true);
}

void DatePicker::keyPressEvent(QKeyEvent *e) {
  const QString text = e->text();
  const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  const bool dateKey =
      plain && text.size() == 1 && (text.at(0).isDigit() || (typing_ && text.at(0) == QLatin1Char('.')));
  if (isReadOnly() || (!dateKey && !typing_)) {
    QDateEdit::keyPressEvent(e);
    return;
  }
  e->accept();
  if (dateKey) {
    if (!typing_) {
      // Whatever part the click chose, a typed date starts at its year.
      typing_ = true;
      typed_.clear();
      before_ = date();
    }
    const std::optional<QString> next = typedDateKey(typed_, text.at(0));
    if (!next) {
      forms::beep();
      return;
    }
    typed_ = *next;
    showTyped();
    if (typedDateWhole(typed_)) finishTyping();
    return;
  }
  if (e->key() == Qt::Key_Backspace) {
    typed_.chop(1);
    showTyped();
    return;
  }
  // Any other key (Enter, the arrows, Tab) ends the typing first; a refused date keeps the
  // key from acting on the date that came back.
  if (finishTyping()) QDateEdit::keyPressEvent(e);
}

void DatePicker::mousePressEvent(QMouseEvent *e) {
  // A click (on the arrow, say) ends the typing; a refused date keeps the calendar closed.
  if (typing_ && !finishTyping()) {
    e->accept();
    return;
  }
  QDateEdit::mousePressEvent(e);
}

void DatePicker::wheelEvent(QWheelEvent *e) {
  if (typing_ && !finishTyping()) {
    e->accept();
    return;
  }
  QDateEdit::wheelEvent(e);
}

void DatePicker::hideEvent(QHideEvent *e) {
  // A closed window drops what was half typed; its next showing sets its own date.
  if (typing_) {
    setDate(before_);
    stopTyping();
  }
  QDateEdit::hideEvent(e);
}

void DatePicker::focusOutEvent(QFocusEvent *e) {
  // The calendar's popup, or another window coming to the front, is no leaving of the field.
  const bool leaving = e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason;
  const bool refused = typing_ && leaving && !finishTyping();
  QDateEdit::focusOutEvent(e);
  if (refused) setFocus(Qt::OtherFocusReason);
}

void DatePicker::showTyped() {
  const std::optional<QDate> d = typedDate(typed_);
  setDate(d && d->isValid() ? *d : before_);
  // Shown without telling the control, and without its check, which would show "2026.5.8"
  // as "2026.05.08" and refuse "2026.0".
  if (!check_) {
    check_ = lineEdit()->validator();
    lineEdit()->setValidator(nullptr);
  }
  const QSignalBlocker quiet(lineEdit());
  lineEdit()->setText(typed_);
  lineEdit()->setCursorPosition(int(typed_.size()));
}

void DatePicker::stopTyping() {
  typing_ = false;
  if (check_) lineEdit()->setValidator(check_);
  check_ = nullptr;
  // The shown text is the date's own again, even where setDate saw no change.
  const QSignalBlocker quiet(lineEdit());
  lineEdit()->setText(date().toString(displayFormat()));
}

bool DatePicker::finishTyping() {
  const std::optional<QDate> d = typedDate(typed_);
  const bool taken = typed_.isEmpty() || (d && d->isValid());
  setDate(taken && d ? *d : before_);
  stopTyping();
  if (!taken) showMessage(refusal(typed_), kCaption);
  return taken;
}

}  // namespace forms
