#include "platform/forms/date_picker.h"

#include <QCalendarWidget>
#include <QCoreApplication>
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

// The typed text without what only spaces it out: the blanks around it and those after a
// point ("2026. 05. 18.").
QString unspaced(const QString &typed) {
  const QString t = typed.trimmed();
  QString out;
  for (const QChar c : t) {
    if (c.isSpace() && out.endsWith(QLatin1Char('.'))) continue;
    out += c;
  }
  return out;
}

// Digits alone, written without their points: cut into parts of the given sizes.
QString pointed(const QString &digits, std::initializer_list<qsizetype> sizes) {
  QString out;
  qsizetype at = 0;
  for (const qsizetype size : sizes) {
    if (at >= digits.size()) break;
    if (at > 0) out += QLatin1Char('.');
    out += digits.mid(at, size);
    at += size;
  }
  if (at < digits.size()) out += QLatin1Char('.') + digits.mid(at);
  return out;
}

// A month ("5") or day ("4") that no second digit can follow (no month or day of two digits
// starts with it) is whole: its leading zero goes in front. So is a part a point follows.
QString padded(const QString &part, bool closed, QChar highestFirst) {
  if (part.size() != 1 || !asciiDigits(part)) return part;
  if (closed || part.at(0) > highestFirst) return QLatin1Char('0') + part;
  return part;
}

// Whether a part of a date being typed can still be this number: a closed part (a point
// follows it, or a date without points has all its digits) must be it, an open one may yet
// grow into it. A date without points writes its month and day with two digits.
bool partMayBe(const QString &part, bool closed, bool twoDigits, int value) {
  const QString one = QString::number(value);
  const QString two = one.rightJustified(2, QLatin1Char('0'));
  if (closed) return part == two || (!twoDigits && part == one);
  return two.startsWith(part) || (!twoDigits && one.startsWith(part));
}

const QString kSearchRefusal = QStringLiteral("Hibás dátum: %1 (helyes formátum: éééé.hh.nn) !!!");

}  // namespace

std::optional<QString> typedDateKey(const QString &typed, QChar key) {
  const QStringList parts = dateParts(typed);
  const qsizetype part = parts.size() - 1;
  const QString &last = parts.back();
  if (key == QLatin1Char(' ')) {
    if (typed.endsWith(QLatin1Char('.'))) return typed;
    return std::nullopt;
  }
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
  QString t = unspaced(typed);
  if (t.size() == 8 && asciiDigits(t)) t = pointed(t, {4, 2, 2});
  QStringList parts = dateParts(t);
  if (parts.size() == 4 && parts.back().isEmpty()) parts.removeLast();
  if (parts.size() != 3 || parts[0].size() != 4) return std::nullopt;
  for (const QString &p : parts)
    if (p.isEmpty() || p.size() > 4 || !asciiDigits(p)) return std::nullopt;
  if (parts[1].size() > 2 || parts[2].size() > 2) return std::nullopt;
  return QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
}

QString typedDateRefusal(const QString &typed) {
  const std::optional<QDate> d = typedDate(typed);
  if (d) return QStringLiteral("Nem létező dátum: %1 !!!").arg(typed);
  return QStringLiteral("Hiányos dátum: %1 (helyes formátum: éééé.hh.nn) !!!").arg(typed);
}

std::optional<QString> storedDateText(const QString &typed) {
  const std::optional<QDate> d = typedDate(typed);
  if (!d || !d->isValid()) return std::nullopt;
  return d->toString(QStringLiteral("yyyy.MM.dd"));
}

QString dateSearchKey(const QString &typed, bool ended) {
  QString t = unspaced(typed);
  if (asciiDigits(t)) t = pointed(t, {4, 2, 2});
  QStringList parts = dateParts(t);
  for (const QString &p : parts)
    if (!asciiDigits(p)) return t;
  if (parts.size() > 1) parts[1] = padded(parts[1], ended || parts.size() > 2, QLatin1Char('1'));
  if (parts.size() > 2) parts[2] = padded(parts[2], ended || parts.size() > 3, QLatin1Char('3'));
  // The point that ends a date ("2026.5.8.") is no part of the stored key.
  if (parts.size() == 4 && parts.back().isEmpty()) parts.removeLast();
  return parts.join(QLatin1Char('.'));
}

qsizetype leadingDateLength(const QString &typed) {
  qsizetype end = 0;
  int points = 0;
  while (end < typed.size()) {
    const QChar c = typed.at(end);
    // The blank after the point that closes the day ("2026. 05. 18. 06:00") is no part of it.
    const bool blankAfterPoint =
        c == QLatin1Char(' ') && end > 0 && typed.at(end - 1) == QLatin1Char('.') && points < 3;
    if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('.') && !blankAfterPoint) break;
    if (c == QLatin1Char('.')) ++points;
    ++end;
  }
  if (end < typed.size())
    while (end > 0 && typed.at(end - 1) == QLatin1Char(' ')) --end;
  return end;
}

QString leadingDateSearchKey(const QString &typed) {
  const qsizetype end = leadingDateLength(typed);
  if (end == 0) return typed;
  const QString rest = typed.mid(end);
  return dateSearchKey(typed.left(end), !rest.isEmpty()) + rest;
}

bool typedDateMayGiveDate(const QString &typed) {
  const QString t = unspaced(typed);
  QString year, month, day;
  bool monthClosed = false, dayClosed = false, twoDigits = false;
  if (asciiDigits(t)) {
    // Without points: four digits of year, two of month, two of day.
    if (t.size() > 8) return false;
    if (t.size() <= 4) return true;
    year = t.left(4);
    month = t.mid(4, 2);
    day = t.mid(6, 2);
    monthClosed = t.size() >= 6;
    dayClosed = t.size() == 8;
    twoDigits = true;
  } else {
    const QStringList parts = dateParts(t);
    if (parts.size() < 2 || parts.size() > 4 || (parts.size() == 4 && !parts[3].isEmpty())) return false;
    year = parts[0];
    month = parts[1];
    day = parts.size() > 2 ? parts[2] : QString();
    monthClosed = parts.size() > 2;
    dayClosed = parts.size() > 3;
    if (year.size() != 4 || month.size() > 2 || day.size() > 2) return false;
    if (!asciiDigits(year) || !asciiDigits(month) || !asciiDigits(day)) return false;
  }
  const int y = year.toInt();
  for (int m = 1; m <= 12; ++m) {
    if (!partMayBe(month, monthClosed, twoDigits, m)) continue;
    for (int d = 1; d <= 31; ++d)
      if (partMayBe(day, dayClosed, twoDigits, d) && QDate::isValid(y, m, d)) return true;
  }
  return false;
}

QString dateSearchRefusal(const QString &typed) {
  if (typedDateMayGiveDate(typed)) return {};
  // A whole date here is one that does not exist.
  if (typedDate(typed)) return typedDateRefusal(typed);
  return kSearchRefusal.arg(typed);
}

QString leadingDateSearchRefusal(const QString &typed) {
  const qsizetype end = leadingDateLength(typed);
  // Blanks alone after the date: nothing follows it yet.
  if (typed.mid(end).trimmed().isEmpty()) return dateSearchRefusal(typed);
  const QString date = typed.left(end);
  if (storedDateText(date)) return {};
  if (typedDate(date)) return typedDateRefusal(date);
  return kSearchRefusal.arg(typed);
}

std::optional<QDate> typedMonthDay(const QString &typed) {
  QString t = unspaced(typed);
  if (t.size() == 4 && asciiDigits(t)) t = pointed(t, {2, 2});
  QStringList parts = dateParts(t);
  if (parts.size() == 3 && parts.back().isEmpty()) parts.removeLast();
  if (parts.size() != 2) return std::nullopt;
  for (const QString &p : parts)
    if (p.isEmpty() || p.size() > 2 || !asciiDigits(p)) return std::nullopt;
  // A leap year, so that the 29th of February is a day.
  return QDate(2000, parts[0].toInt(), parts[1].toInt());
}

std::optional<QString> storedMonthDayText(const QString &typed) {
  const std::optional<QDate> d = typedMonthDay(typed);
  if (!d || !d->isValid()) return std::nullopt;
  return d->toString(QStringLiteral("MM.dd"));
}

QString typedMonthDayRefusal(const QString &typed) {
  if (typedMonthDay(typed)) return QStringLiteral("Nem létező dátum: %1 !!!").arg(typed.trimmed());
  return QStringLiteral("Hiányos dátum: %1 (helyes formátum: hh.nn) !!!").arg(typed.trimmed());
}

const QString DatePicker::kCaption = QStringLiteral("Dátum:");

QString DatePicker::refusal(const QString &typed) {
  return typedDateRefusal(typed);
}

QString DatePicker::refusal(const QString &typed, const QDate &lowest, const QDate &highest) {
  const std::optional<QDate> d = typedDate(typed);
  if (d && d->isValid() && (*d < lowest || *d > highest)) {
    const QString format = QStringLiteral("yyyy.MM.dd");
    return QStringLiteral("A dátum (%1) kívül esik a megadható időszakon (%2 - %3) !!!")
        .arg(typed, lowest.toString(format), highest.toString(format));
  }
  return typedDateRefusal(typed);
}

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent) {
  setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
  setCalendarPopup(true);
  // The calendar's own typing of a date reads it in the locale's form and sets whatever it
  // makes of it (the lowest date, as often as not): a date is typed in the field alone.
  QCalendarWidget *calendar = calendarWidget();
  calendar->setDateEditEnabled(false);
  calendar->installEventFilter(this);
  for (QWidget *part : calendar->findChildren<QWidget *>()) part->installEventFilter(this);
}

bool DatePicker::eventFilter(QObject *watched, QEvent *e) {
  if (e->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(e);
    const QString text = key->text();
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && text.size() == 1 && text.at(0).isDigit() && !isReadOnly()) {
      // The calendar closes as on Escape (back to the date it opened on), and the digit is
      // the first of a date typed in the field.
      if (QWidget *popup = calendarWidget()->window(); popup != window()) popup->hide();
      setFocus(Qt::PopupFocusReason);
      QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), text);
      QCoreApplication::sendEvent(this, &again);
      return true;
    }
  }
  return QDateEdit::eventFilter(watched, e);
}

void DatePicker::keyPressEvent(QKeyEvent *e) {
  const QString text = e->text();
  const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  const bool dateKey = plain && text.size() == 1 &&
                       (text.at(0).isDigit() ||
                        (typing_ && (text.at(0) == QLatin1Char('.') || text.at(0) == QLatin1Char(' '))));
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

std::optional<QDate> DatePicker::takenDate() const {
  const std::optional<QDate> d = typedDate(typed_);
  if (!d || !d->isValid() || *d < minimumDate() || *d > maximumDate()) return std::nullopt;
  return d;
}

void DatePicker::showTyped() {
  setDate(takenDate().value_or(before_));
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
  const std::optional<QDate> d = takenDate();
  const bool taken = typed_.isEmpty() || d;
  setDate(d.value_or(before_));
  stopTyping();
  if (!taken) showMessage(refusal(typed_, minimumDate(), maximumDate()), kCaption);
  return taken;
}

}  // namespace forms
