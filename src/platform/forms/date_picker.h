// The date picker of every window: the date shown as "yyyy.MM.dd", with its arrow and its
// calendar. A date is typed whole, from its year on, wherever the click put the cursor:
// QDateEdit's own sections would take "2026.05.18" typed after a click on the month as a
// month of 20, and a date typed without its points not at all.
#pragma once

#include <QDate>
#include <QDateEdit>
#include <QPointer>
#include <QString>
#include <QValidator>

#include <optional>

namespace forms {

// A date being typed ("2026.05.1"): digits and points as "yyyy.MM.dd" reads, a full year or
// month going on to the next part by itself. The key laid on what is typed so far, or nothing
// when the key has no place (a digit after a whole day, a point before anything). A point
// right after a point, or after a whole day, is passed over, and so is a blank right after a
// point, as the Hungarian standard writes dates ("2026. 05. 18.").
std::optional<QString> typedDateKey(const QString &typed, QChar key);

// Whether the typed date is at its end: its day has both its digits.
bool typedDateWhole(const QString &typed);

// The date a typed text gives, the one rule for every date typed anywhere: "2026.05.18",
// "2026.5.18", "2026.5.8.", "2026. 05. 18." and "20260518" give the date; nothing while a
// part is missing (a year of four digits, a month and a day of one or two digits are needed),
// an invalid date for a day that does not exist ("2026.02.30").
std::optional<QDate> typedDate(const QString &typed);

// The message of a typed date that gives no date, or no existing one; caption "Dátum:".
QString typedDateRefusal(const QString &typed);

// A typed date in the stored form "yyyy.MM.dd" (DateText), or nothing when it gives no
// existing date.
std::optional<QString> storedDateText(const QString &typed);

// What a date typed so far searches for among stored "yyyy.MM.dd" keys: the typed text with
// its blanks dropped and a month or day that can only be whole given its leading zero
// ("2026.5" -> "2026.05", "2026.5.18" -> "2026.05.18", "20260518" -> "2026.05.18"), so that a
// search lands where the date stands; a part that may still grow ("2026.1") stays as typed,
// unless the date is ended (something else follows it in the search text).
QString dateSearchKey(const QString &typed, bool ended = false);

// The length of the date a search text starts with ("2026.5.8 - 06:00" -> 8): digits, points
// and the blanks right after a point inside the date; when something follows, the blanks the
// date ends on belong to that.
qsizetype leadingDateLength(const QString &typed);

// A search text that starts with a date ("2026.5.8 - 06:00"): the date as dateSearchKey
// gives it, the rest as typed.
QString leadingDateSearchKey(const QString &typed);

// Whether a date typed so far can still become a date that exists, in any form typedDate
// takes ("2026.1" can, "2026.13", "2026-" and "2026.02.3x" cannot).
bool typedDateMayGiveDate(const QString &typed);

// The message of a date search text that can give no date any more (typedDateRefusal's for a
// whole date that does not exist); empty while it gives one or still may. Caption "Dátum:".
QString dateSearchRefusal(const QString &typed);
// The same for a search text that starts with a date: what follows the date needs it whole.
QString leadingDateSearchRefusal(const QString &typed);

// A closed-season day typed as month and day ("02.01", "2.1", "2.1.", "0201", "02. 01."),
// the same rule as a whole date without its year: nothing while a part is missing, an invalid
// date for a day that exists in no year ("02.30"); otherwise a date in a leap year.
std::optional<QDate> typedMonthDay(const QString &typed);
// Its stored form "MM.dd" (MonthDayText), or nothing.
std::optional<QString> storedMonthDayText(const QString &typed);
// The message of a month and day that gives no existing day; caption "Dátum:".
QString typedMonthDayRefusal(const QString &typed);

class DatePicker : public QDateEdit {
  Q_OBJECT
 public:
  explicit DatePicker(QWidget *parent = nullptr);

  // The message of a typed date refused on leaving, with its caption; a date outside
  // [lowest, highest] is refused as well, never set to the nearest end.
  static QString refusal(const QString &typed);
  static QString refusal(const QString &typed, const QDate &lowest, const QDate &highest);
  static const QString kCaption;

 protected:
  void keyPressEvent(QKeyEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void focusOutEvent(QFocusEvent *e) override;
  void hideEvent(QHideEvent *e) override;
  // Digits typed while the calendar is open close it and are typed into the field.
  bool eventFilter(QObject *watched, QEvent *e) override;

 private:
  // Shows the date as typed so far; a date it already gives is the picker's date (until then
  // the date from before the typing), so that whoever reads the date when the field is left
  // reads what is shown.
  void showTyped();
  // Ends the typing: the typed date becomes the date, or it is refused with a message and
  // the date from before the typing comes back. False when refused.
  bool finishTyping();
  // Whether the typed text gives a date this picker takes (it exists and lies in the range).
  std::optional<QDate> takenDate() const;
  // Back to the control's own showing of its date.
  void stopTyping();

  bool typing_ = false;
  QString typed_;
  QDate before_;
  // The control's own check of its text, set aside while a date is typed.
  QPointer<const QValidator> check_;
};

}  // namespace forms
