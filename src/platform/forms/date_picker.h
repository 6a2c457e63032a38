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
// right after a point, or after a whole day, is passed over.
std::optional<QString> typedDateKey(const QString &typed, QChar key);

// Whether the typed date is at its end: its day has both its digits.
bool typedDateWhole(const QString &typed);

// The date a typed text gives: nothing while a part is missing (a year of four digits, a
// month and a day of one or two digits are needed), an invalid date for a day that does not
// exist ("2026.02.30").
std::optional<QDate> typedDate(const QString &typed);

class DatePicker : public QDateEdit {
  Q_OBJECT
 public:
  explicit DatePicker(QWidget *parent = nullptr);

  // The message of a typed date refused on leaving, with its caption.
  static QString refusal(const QString &typed);
  static const QString kCaption;

 protected:
  void keyPressEvent(QKeyEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void focusOutEvent(QFocusEvent *e) override;
  void hideEvent(QHideEvent *e) override;

 private:
  // Shows the date as typed so far; a date it already gives is the picker's date (until then
  // the date from before the typing), so that whoever reads the date when the field is left
  // reads what is shown.
  void showTyped();
  // Ends the typing: the typed date becomes the date, or it is refused with a message and
  // the date from before the typing comes back. False when refused.
  bool finishTyping();
  // Back to the control's own showing of its date.
  void stopTyping();

  bool typing_ = false;
  QString typed_;
  QDate before_;
  // The control's own check of its text, set aside while a date is typed.
  QPointer<const QValidator> check_;
};

}  // namespace forms
