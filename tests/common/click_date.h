// Clicking into a date picker where a user would: on its text (the start, each part of the
// date, the middle, behind the text) or on its arrow.
#pragma once

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPoint>
#include <QTest>

enum class DateClickAt { Start, Year, Month, Day, Middle, PastText };

inline const char *dateClickAtName(DateClickAt at) {
  switch (at) {
    case DateClickAt::Start:
      return "start";
    case DateClickAt::Year:
      return "year";
    case DateClickAt::Month:
      return "month";
    case DateClickAt::Day:
      return "day";
    case DateClickAt::Middle:
      return "middle";
    case DateClickAt::PastText:
      return "past the text";
  }
  return "";
}

inline constexpr DateClickAt kDateClickPoints[] = {DateClickAt::Start,  DateClickAt::Year,
                                                   DateClickAt::Month,  DateClickAt::Day,
                                                   DateClickAt::Middle, DateClickAt::PastText};

// The point on the picker's text: a part of "yyyy.MM.dd" is hit on its second character.
inline QPoint datePoint(QLineEdit *text, DateClickAt at) {
  const int y = text->height() / 2;
  const auto onCharacter = [&](int i) {
    text->setCursorPosition(i);
    return QPoint(text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() + 2, y);
  };
  switch (at) {
    case DateClickAt::Start:
      return {1, y};
    case DateClickAt::Year:
      return onCharacter(1);
    case DateClickAt::Month:
      return onCharacter(6);
    case DateClickAt::Day:
      return onCharacter(9);
    case DateClickAt::Middle:
      return {text->width() / 2, y};
    case DateClickAt::PastText:
      return {text->width() - 3, y};
  }
  return {1, y};
}

// A real click on the picker's text, which moves the focus there as a user's click does.
inline void clickDate(QDateEdit *picker, DateClickAt at) {
  QLineEdit *text = picker->findChild<QLineEdit *>();
  QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, datePoint(text, at));
}

// A real click on the picker's arrow, which opens its calendar; the calendar then has the
// keyboard.
inline void clickArrow(QDateEdit *picker) {
  QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier,
                    QPoint(picker->width() - 5, picker->height() / 2));
}

// Keys typed as a keyboard sends them: each to whatever has the keyboard focus at that moment
// (the open calendar, until something closes it). ASCII only.
inline void typeToFocus(const QString &text) {
  for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}
