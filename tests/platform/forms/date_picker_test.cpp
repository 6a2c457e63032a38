#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "click_date.h"
#include "click_field.h"
#include "platform/forms/date_picker.h"
#include "platform/forms/messages.h"
#include "qstring_print.h"

using namespace forms;

TEST(DatePicker, KeysLayTheDateAsItReads) {
  struct Case {
    const char *keys, *typed;
    bool whole;
    int refusedKeys;  // keys with no place
  } cases[] = {
      {"2026.05.18", "2026.05.18", true, 0}, {"20260518", "2026.05.18", true, 0},
      {"2026.5.18", "2026.5.18", true, 0},   {"2026.5.8.", "2026.5.8.", true, 0},
      {"2026..05", "2026.05", false, 0},  // a point just passed is passed over
      {"2026.5.8", "2026.5.8", false, 0},    {".2026", "2026", false, 1},  // nothing to end with a point
      {"2026051", "2026.05.1", false, 0},    {"2026a05", "2026.05", false, 1},
  };
  for (const auto &c : cases) {
    QString typed;
    int refused = 0;
    for (const char k : std::string(c.keys)) {
      if (const auto next = typedDateKey(typed, QLatin1Char(k)))
        typed = *next;
      else
        ++refused;
    }
    EXPECT_EQ(typed, QString::fromLatin1(c.typed)) << c.keys;
    EXPECT_EQ(typedDateWhole(typed), c.whole) << c.keys;
    EXPECT_EQ(refused, c.refusedKeys) << c.keys;
  }
  // Behind a whole day a digit has no place.
  EXPECT_FALSE(typedDateKey(QStringLiteral("2026.05.18"), QLatin1Char('1')));
  EXPECT_FALSE(typedDateKey(QStringLiteral("2026.5.8."), QLatin1Char('1')));
}

TEST(DatePicker, TypedTextsReadAsDatesOnlyWhenWhole) {
  struct Case {
    const char *typed;
    bool read;
    QDate date;  // invalid: a day that does not exist
  } cases[] = {
      {"2026.05.18", true, QDate(2026, 5, 18)},
      {"2026.5.8", true, QDate(2026, 5, 8)},
      {"2026.5.8.", true, QDate(2026, 5, 8)},
      {"2024.02.29", true, QDate(2024, 2, 29)},
      {"2026.02.30", true, QDate()},
      {"2026.13.01", true, QDate()},
      {"2026.00.10", true, QDate()},
      {"2026.05", false, QDate()},
      {"2026.05.", false, QDate()},
      {"26.05.18", false, QDate()},
      {"", false, QDate()},
  };
  for (const auto &c : cases) {
    const auto d = typedDate(QString::fromLatin1(c.typed));
    ASSERT_EQ(d.has_value(), c.read) << c.typed;
    if (d) EXPECT_EQ(*d, c.date) << c.typed;
  }
  EXPECT_EQ(DatePicker::refusal(QStringLiteral("2026.02.30")),
            QStringLiteral("Nem létező dátum: 2026.02.30 !!!"));
  EXPECT_EQ(DatePicker::refusal(QStringLiteral("2026.05")),
            QStringLiteral("Hiányos dátum: 2026.05 (helyes formátum: éééé.hh.nn) !!!"));
}

// One rule for every date typed: each form gives the date, the stored forms follow from it,
// and a search lands on the day as soon as the typed part can only be that month or day.
TEST(DatePicker, EveryFormOfATypedDateGivesTheSameDate) {
  for (const char *typed :
       {"2026.05.18", "20260518", "2026.5.18", "2026.5.18.", "2026. 05. 18.", " 2026.5.18 "}) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(typedDate(QString::fromLatin1(typed)), QDate(2026, 5, 18));
    EXPECT_EQ(storedDateText(QString::fromLatin1(typed)), QStringLiteral("2026.05.18"));
  }
  for (const char *typed : {"2026.02.30", "2026.5", "2026-05-18", "18.05.2026", "2026518", "május"}) {
    SCOPED_TRACE(typed);
    EXPECT_FALSE(storedDateText(QString::fromUtf8(typed)));
  }
  struct SearchCase {
    const char *typed, *key;
  } searches[] = {
      {"2026", "2026"},
      {"2026.", "2026."},
      {"2026.1", "2026.1"},
      {"2026.1.", "2026.01."},
      {"2026.5", "2026.05"},
      {"2026.5.1", "2026.05.1"},
      {"2026.5.4", "2026.05.04"},
      {"2026.5.18", "2026.05.18"},
      {"202605", "2026.05"},
      {"2026. 5. 8.", "2026.05.08"},
      {"abc", "abc"},
  };
  for (const auto &c : searches) EXPECT_EQ(dateSearchKey(QString::fromLatin1(c.typed)), c.key) << c.typed;
  EXPECT_EQ(leadingDateSearchKey(QStringLiteral("2024.5.2 - 06:00")), QStringLiteral("2024.05.02 - 06:00"));
  EXPECT_EQ(leadingDateSearchKey(QStringLiteral("2024.5.1")), QStringLiteral("2024.05.1"));
  // The date a search text starts with ends before the blanks that lead to what follows; the
  // blank after the point that closes the day is no part of it.
  struct Leading {
    const char *typed;
    qsizetype length;
  } leading[] = {
      {"2024.5.2 - 06:00", 8},     {"2024. 05. 02. - 06:00", 13},
      {"2024. 05. 02. 06:00", 13}, {"2024. 05. 02.", 13},
      {"2024. 05. ", 10},          {"20240502 0600", 8},
      {"2024.05.02x", 10},         {"x", 0},
  };
  for (const auto &c : leading)
    EXPECT_EQ(leadingDateLength(QString::fromLatin1(c.typed)), c.length) << c.typed;

  struct MonthDayCase {
    const char *typed, *stored;  // nullptr: refused
  } days[] = {
      {"02.01", "02.01"}, {"2.1", "02.01"},  {"2.1.", "02.01"}, {"0201", "02.01"}, {"02. 01.", "02.01"},
      {"2.29", "02.29"},  {"2.30", nullptr}, {"13.1", nullptr}, {"2.", nullptr},   {"2", nullptr},
  };
  for (const auto &c : days) {
    const auto stored = storedMonthDayText(QString::fromLatin1(c.typed));
    EXPECT_EQ(stored.value_or(QString()), c.stored ? QString::fromLatin1(c.stored) : QString()) << c.typed;
  }
  EXPECT_EQ(typedMonthDayRefusal(QStringLiteral("2.30")), QStringLiteral("Nem létező dátum: 2.30 !!!"));
  EXPECT_EQ(typedMonthDayRefusal(QStringLiteral("2.")),
            QStringLiteral("Hiányos dátum: 2. (helyes formátum: hh.nn) !!!"));
}

// A search text is refused as soon as no key more can make it a date that exists; until then
// it searches. After a date, the rest of a key may follow only a whole one.
TEST(DatePicker, ASearchTextIsRefusedWhenItCanGiveNoDate) {
  const QString wrong = QStringLiteral("Hibás dátum: %1 (helyes formátum: éééé.hh.nn) !!!");
  const QString missing = QStringLiteral("Nem létező dátum: %1 !!!");
  struct Case {
    const char *typed;
    QString refusal;  // empty: it searches
  } cases[] = {
      {"", {}},
      {"2", {}},
      {"2026", {}},
      {"2026.", {}},
      {"2026. ", {}},
      {"2026.1", {}},
      {"2026.12.3", {}},
      {"2024.02.29", {}},
      {"2026.5.18.", {}},
      {"2026. 05. 18.", {}},
      {"20261", {}},
      {"2026021", {}},
      {"2026-", wrong.arg("2026-")},
      {"2026.13", wrong.arg("2026.13")},
      {"2026.00", wrong.arg("2026.00")},
      {"2026.0.", wrong.arg("2026.0.")},
      {"20262", wrong.arg("20262")},
      {"2026023", wrong.arg("2026023")},
      {"202605181", wrong.arg("202605181")},
      {"2026.05.18..", wrong.arg("2026.05.18..")},
      {"2026.05.18.1", wrong.arg("2026.05.18.1")},
      {"26.05.18", wrong.arg("26.05.18")},
      {"x", wrong.arg("x")},
      {"2026.02.29", missing.arg("2026.02.29")},
      {"2026.5.32", missing.arg("2026.5.32")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(dateSearchRefusal(QString::fromLatin1(c.typed)), c.refusal) << c.typed;

  Case leading[] = {
      {"2024.05.01 - 06:00", {}},
      {"2024.5.1. - 0", {}},
      {"2024. 05. 01. - 06", {}},
      {"2024.5 ", {}},
      {"2024.13", wrong.arg("2024.13")},
      {"2024.5 - ", wrong.arg("2024.5 - ")},
      {"2024-05-01", wrong.arg("2024-05-01")},
      {"- 06:00", wrong.arg("- 06:00")},
      {"2024.02.30 - ", missing.arg("2024.02.30")},
  };
  for (const Case &c : leading)
    EXPECT_EQ(leadingDateSearchRefusal(QString::fromLatin1(c.typed)), c.refusal) << c.typed;
}

namespace {

class DatePickerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(other);
    layout->addWidget(picker);
    picker->setFixedWidth(140);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void start(const QDate &shown) {
    picker->setDate(shown);
    other->setFocus();
    messages.clear();
    messages.beeps = 0;
  }
  // The text as it shows while typed.
  QString shown() const { return picker->findChild<QLineEdit *>()->text(); }

  ScriptedMessages messages;
  ScopedMessages scoped{messages};
  QWidget window;
  QLineEdit *other = new QLineEdit(&window);
  DatePicker *picker = new DatePicker(&window);
};

}  // namespace

// A whole date typed after a click anywhere on the text is the date, with or without its points.
TEST_F(DatePickerWindow, AWholeDateTypedAfterAClickAnywhereIsTheDate) {
  struct Case {
    const char *typed;
    QDate date;
  } cases[] = {
      {"2026.05.18", QDate(2026, 5, 18)},  {"20260518", QDate(2026, 5, 18)},
      {"2026.5.18", QDate(2026, 5, 18)},   {"2026.5.8.", QDate(2026, 5, 8)},
      {"1999.12.31", QDate(1999, 12, 31)},
  };
  for (const auto &c : cases) {
    for (const DateClickAt at : kDateClickPoints) {
      SCOPED_TRACE(std::string(c.typed) + " / " + dateClickAtName(at));
      start(QDate(2024, 6, 1));
      clickDate(picker, at);
      ASSERT_EQ(QApplication::focusWidget(), picker);
      typeText(picker, QString::fromLatin1(c.typed));
      EXPECT_EQ(picker->date(), c.date);
      QTest::keyClick(picker, Qt::Key_Tab);
      EXPECT_EQ(picker->date(), c.date);
      EXPECT_EQ(picker->text(), c.date.toString(QStringLiteral("yyyy.MM.dd")));
      EXPECT_EQ(messages.count(), 0u);
      EXPECT_EQ(messages.beeps, 0);
    }
  }
}

// A date with a single-digit day is the date as soon as it reads, so whoever reads the date
// when the field is left (the moon phase) reads the typed one.
TEST_F(DatePickerWindow, ADateIsReadWhileItIsTyped) {
  start(QDate(2024, 6, 1));
  QDate seenOnLeaving;
  clickDate(picker, DateClickAt::Day);
  typeText(picker, QStringLiteral("2026.5.8"));
  EXPECT_EQ(shown(), QStringLiteral("2026.5.8"));
  // With TARKOLIN_SHOT_DIR set, the half-typed date is saved there as a picture to look at.
  if (const QString shots = qEnvironmentVariable("TARKOLIN_SHOT_DIR"); !shots.isEmpty())
    window.grab().save(QDir(shots).filePath(QStringLiteral("DatePicker-typing.png")));
  EXPECT_EQ(picker->date(), QDate(2026, 5, 8));
  struct Watch : QObject {
    DatePicker *p;
    QDate *seen;
    bool eventFilter(QObject *, QEvent *e) override {
      if (e->type() == QEvent::FocusOut) *seen = p->date();
      return false;
    }
  } watch;
  watch.p = picker;
  watch.seen = &seenOnLeaving;
  picker->installEventFilter(&watch);
  clickField(other, ClickAt::Middle);
  EXPECT_EQ(seenOnLeaving, QDate(2026, 5, 8));
  EXPECT_EQ(picker->text(), QStringLiteral("2026.05.08"));
}

// A day that does not exist, or a date left half-typed, is refused with a message; the
// date stays as it was and the field keeps the focus.
TEST_F(DatePickerWindow, ADateThatDoesNotExistIsRefusedAndTheFieldKeepsTheFocus) {
  for (const DateClickAt at : kDateClickPoints) {
    SCOPED_TRACE(dateClickAtName(at));
    start(QDate(2024, 6, 1));
    clickDate(picker, at);
    typeText(picker, QStringLiteral("2026.02.30"));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, QStringLiteral("Nem létező dátum: 2026.02.30 !!!"));
    EXPECT_EQ(messages.last().caption, QStringLiteral("Dátum:"));
    EXPECT_EQ(picker->date(), QDate(2024, 6, 1));
    EXPECT_EQ(picker->text(), QStringLiteral("2024.06.01"));
    EXPECT_EQ(QApplication::focusWidget(), picker);

    messages.clear();
    typeText(picker, QStringLiteral("202605"));
    clickField(other, ClickAt::Middle);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text,
              QStringLiteral("Hiányos dátum: 2026.05 (helyes formátum: éééé.hh.nn) !!!"));
    EXPECT_EQ(picker->date(), QDate(2024, 6, 1));
    EXPECT_EQ(QApplication::focusWidget(), picker);

    // Typed again, whole, it is taken.
    messages.clear();
    typeText(picker, QStringLiteral("20260518"));
    EXPECT_EQ(picker->date(), QDate(2026, 5, 18));
    EXPECT_EQ(messages.count(), 0u);
  }
}

// Backspace takes back the last typed key; a digit behind a whole date starts a new one.
TEST_F(DatePickerWindow, BackspaceTakesBackAndANewDateCanFollow) {
  start(QDate(2024, 6, 1));
  clickDate(picker, DateClickAt::Month);
  typeText(picker, QStringLiteral("2026.6.1"));
  EXPECT_EQ(picker->date(), QDate(2026, 6, 1));
  // Taken back, the day no longer reads: the date is the one from before the typing.
  QTest::keyClick(picker, Qt::Key_Backspace);
  EXPECT_EQ(shown(), QStringLiteral("2026.6."));
  EXPECT_EQ(picker->date(), QDate(2024, 6, 1));
  QTest::keyClick(picker, Qt::Key_Backspace);
  QTest::keyClick(picker, Qt::Key_Backspace);
  EXPECT_EQ(shown(), QStringLiteral("2026."));
  typeText(picker, QStringLiteral("05.18"));
  EXPECT_EQ(picker->date(), QDate(2026, 5, 18));
  typeText(picker, QStringLiteral("2025.01.02"));
  EXPECT_EQ(picker->date(), QDate(2025, 1, 2));
  EXPECT_EQ(messages.count(), 0u);
  // A window closed while a date is half typed drops it; the next date starts anew.
  typeText(picker, QStringLiteral("2027.0"));
  window.hide();
  EXPECT_EQ(picker->date(), QDate(2025, 1, 2));
  EXPECT_EQ(picker->text(), QStringLiteral("2025.01.02"));
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  clickDate(picker, DateClickAt::Year);
  typeText(picker, QStringLiteral("20280304"));
  EXPECT_EQ(picker->date(), QDate(2028, 3, 4));
  EXPECT_EQ(messages.count(), 0u);
}

// The arrow keys and the calendar still change the date.
TEST_F(DatePickerWindow, TheArrowKeysAndTheCalendarStay) {
  start(QDate(2024, 6, 1));
  clickDate(picker, DateClickAt::Day);
  QTest::keyClick(picker, Qt::Key_Up);
  EXPECT_EQ(picker->date(), QDate(2024, 6, 2));
  QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier,
                    QPoint(picker->width() - 5, picker->height() / 2));
  QCalendarWidget *calendar = picker->calendarWidget();
  ASSERT_TRUE(calendar->isVisible());
  calendar->setSelectedDate(QDate(2024, 6, 20));
  emit calendar->clicked(QDate(2024, 6, 20));
  EXPECT_EQ(picker->date(), QDate(2024, 6, 20));
}

// With the calendar open, typed digits close it and are the date typed in the field: the
// calendar's own typing never sets a date (it used to set the lowest one). A year below the
// picker's range is refused, not set to the lowest date.
TEST_F(DatePickerWindow, DigitsTypedWithTheCalendarOpenAreTheDateTyped) {
  for (const char *typed : {"2026.05.18", "20260518", "2026.5.18", "2026. 05. 18."}) {
    SCOPED_TRACE(typed);
    start(QDate(2024, 6, 1));
    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier,
                      QPoint(picker->width() - 5, picker->height() / 2));
    QCalendarWidget *calendar = picker->calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    ASSERT_TRUE(calendar->isAncestorOf(QApplication::focusWidget()));
    for (const char c : std::string(typed)) QTest::keyClick(QApplication::focusWidget(), c);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), picker);
    EXPECT_EQ(picker->date(), QDate(2026, 5, 18));
    QTest::keyClick(picker, Qt::Key_Tab);
    EXPECT_EQ(picker->date(), QDate(2026, 5, 18));
    EXPECT_EQ(messages.count(), 0u);
  }
  start(QDate(2024, 6, 1));
  clickDate(picker, DateClickAt::Year);
  typeText(picker, QStringLiteral("1700.01.01"));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(
      messages.last().text,
      QStringLiteral("A dátum (1700.01.01) kívül esik a megadható időszakon (1752.09.14 - 9999.12.31) !!!"));
  EXPECT_EQ(picker->date(), QDate(2024, 6, 1));
  // The Hungarian standard writing, typed in the field: no message, the date.
  messages.clear();
  typeText(picker, QStringLiteral("2026. 05. 18."));
  EXPECT_EQ(picker->date(), QDate(2026, 5, 18));
  QTest::keyClick(picker, Qt::Key_Tab);
  EXPECT_EQ(picker->date(), QDate(2026, 5, 18));
  EXPECT_EQ(messages.count(), 0u);
}
