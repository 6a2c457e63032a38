#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>
#include <QtTest>

#include "click_field.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "qstring_print.h"

using namespace forms;

TEST(MaskEdit, TranslatesPlatformMasks) {
  struct Case {
    const char *platform, *qt, *blank;
  } cases[] = {
      {"99,99", "00,00; ", "  ,  "},
      {"9999.99.99", "0000.00.00; ", "    .  .  "},
      {"99:99", "00:00; ", "  :  "},
      {"999,9", "000,0; ", "   , "},
      {"9999", "0000; ", "    "},
      {"00-9", "99-0; ", "  - "},
      {"\\9L", "\\9A; ", "9 "},
      {">ll", ">aa; ", "  "},
      {"", "", ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(qtInputMask(QString::fromUtf8(c.platform)), QString::fromUtf8(c.qt)) << c.platform;
    EXPECT_EQ(blankMaskText(QString::fromUtf8(c.platform)), QString::fromUtf8(c.blank)) << c.platform;
  }
}

TEST(MaskEdit, TypedTextKeepsItsBlanksAndFixedCharacters) {
  struct Case {
    const char *mask, *typed, *text;
  } cases[] = {
      {"99,99", "12,5", "12,5 "},
      {"99,99", "1,5", " 1,5 "},  // the digits before the comma move against it
      {"99,99", "1234", "12,34"},
      {"99,99", "", "  ,  "},
      {"9999.99.99", "20240305", "2024.03.05"},
      {"9999.99.99", "2024.3.5", "2024.3 .5 "},
      {"9999.99.99", "2024. 03. 05.", "2024.03.05"},  // a blank after a point, a point at the end
      {"9999.99.99", "2024. 3. 5", "2024.3 .5 "},
      {"99.99", "02. 01.", "02.01"},
      {"99:99", "0830", "08:30"},
      {"99:99", "8:30", "08:30"},  // the hour typed before the colon stands against it
      {"99:99", "08:30", "08:30"},
      {"999,9", "12,5", " 12,5"},
      {"999,9", "2,5", "  2,5"},
      {"999,9", ",5", "   ,5"},
      {"999,9", "999,9", "999,9"},
      {"999,9", "12", " 12,0"},    // no comma typed: the digits stand as the whole part
      {"999,9", "1,,5", "  1,5"},  // a second comma changes nothing
      {"999,9", "2.5", "  2,5"},   // a point is the decimal comma
      {"999,9", ".5", "   ,5"},
      {"9999", "12", "12  "},
      {"9999", "12a3", "123 "},  // a letter has no place in a digit mask
  };
  for (const auto &c : cases) {
    MaskEdit e;
    e.setEditMask(QString::fromUtf8(c.mask));
    e.setFocus();
    e.setCursorPosition(0);
    QTest::keyClicks(&e, c.typed);
    EXPECT_EQ(e.text(), QString::fromUtf8(c.text)) << c.mask << " / " << c.typed;
  }
}

// A separator typed into a masked text at a cursor, and where it lays the digits before it.
struct SeparatorCase {
  const char *mask, *text;
  int cursor;
  const char *laid;  // nullptr: the separator has no place ahead of the cursor
  int laidCursor;
};

template <typename Typed, std::size_t N>
void expectSeparatorTyped(Typed typed, const SeparatorCase (&cases)[N]) {
  for (const auto &c : cases) {
    const auto got = typed(QString::fromUtf8(c.text), QString::fromUtf8(c.mask), c.cursor);
    if (!c.laid) {
      EXPECT_FALSE(got.has_value()) << c.mask << " / " << c.text;
      continue;
    }
    ASSERT_TRUE(got.has_value()) << c.mask << " / " << c.text;
    EXPECT_EQ(got->text, QString::fromUtf8(c.laid)) << c.mask << " / " << c.text;
    EXPECT_EQ(got->cursor, c.laidCursor) << c.mask << " / " << c.text;
  }
}

TEST(MaskEdit, CommaMovesTheDigitsBeforeItAgainstIt) {
  const SeparatorCase cases[] = {
      {"999,9", "2  , ", 1, "  2, ", 4},   {"999,9", "12 , ", 2, " 12, ", 4},
      {"999,9", "   , ", 0, "   , ", 4},   {"999,9", "999, ", 3, "999, ", 4},
      {"999,9", "1 2, ", 1, " 12, ", 4},  // nothing typed is lost
      {"999,9", "  2,5", 4, nullptr, 0},  // already behind the comma
      {"99:99", "8 :  ", 1, nullptr, 0},  // a time's colon is no decimal comma
      {"9999", "12  ", 2, nullptr, 0},     {"99,99", "5 ,  ", 1, " 5,  ", 3},
      {"\\-99,9", "-4 , ", 2, "- 4, ", 4},  // a fixed sign ahead stays in place
  };
  expectSeparatorTyped(commaTyped, cases);
}

TEST(MaskEdit, ColonMovesTheHourAgainstItWithZerosInFront) {
  const SeparatorCase cases[] = {
      {"99:99", "6 :  ", 1, "06:  ", 3}, {"99:99", "12:  ", 2, "12:  ", 3},
      {"99:99", "  :  ", 0, "  :  ", 3},  // nothing typed: nothing to fill
      {"99:99", "06:3 ", 4, nullptr, 0},  // already behind the colon
      {"999,9", "2  , ", 1, nullptr, 0},  // a decimal comma is no colon
  };
  expectSeparatorTyped(colonTyped, cases);
}

TEST(MaskEdit, OnlyADecimalTakesThePointForItsComma) {
  EXPECT_TRUE(takesDecimalComma(QStringLiteral("999,9")));
  EXPECT_TRUE(takesDecimalComma(QStringLiteral("99,99")));
  EXPECT_FALSE(takesDecimalComma(QStringLiteral("9999.99.99")));
  EXPECT_FALSE(takesDecimalComma(QStringLiteral("99.99")));
  EXPECT_FALSE(takesDecimalComma(QStringLiteral("99:99")));
  EXPECT_FALSE(takesDecimalComma(QStringLiteral("9999")));
  EXPECT_FALSE(takesDecimalComma(QString()));
  // The keypad's decimal key, where it gives a point.
  MaskEdit e;
  e.setEditMask(QStringLiteral("999,9"));
  e.setFocus();
  e.setCursorPosition(0);
  QTest::keyClick(&e, '2');
  QTest::keyClick(&e, Qt::Key_Period, Qt::KeypadModifier);
  QTest::keyClick(&e, '5');
  EXPECT_EQ(e.text(), QStringLiteral("  2,5"));
  // In a date the point stays the date's own.
  e.setEditMask(QStringLiteral("9999.99.99"));
  e.setCursorPosition(0);
  QTest::keyClicks(&e, "2024.5");
  EXPECT_EQ(e.text(), QStringLiteral("2024.5 .  "));
}

TEST(MaskEdit, CommaTypedReportsTheEditLikeAnyKey) {
  MaskEdit e;
  e.setEditMask(QStringLiteral("999,9"));
  int edits = 0;
  QObject::connect(&e, &QLineEdit::textEdited, [&] { ++edits; });
  e.setFocus();
  e.setCursorPosition(0);
  QTest::keyClicks(&e, "7,");
  EXPECT_EQ(e.displayText(), QStringLiteral("  7, "));
  EXPECT_EQ(e.text(), QStringLiteral("  7,0"));  // a whole number until more is typed
  EXPECT_EQ(edits, 2);
  e.setReadOnly(true);
  e.setText(QStringLiteral("7  , "));
  e.setCursorPosition(1);
  QTest::keyClick(&e, ',');
  EXPECT_EQ(e.displayText(), QStringLiteral("7  , "));  // a read-only box keeps its text
}

TEST(MaskEdit, SetTextLaysTextIntoTheMask) {
  struct Case {
    const char *mask, *set, *text;
  } cases[] = {
      {"99,99", "1 ,5 ", " 1,5 "},  // the whole part reads against the comma
      {"9999.99.99", "2024.03.05", "2024.03.05"},
      {"99:99", "08:30", "08:30"},
      {"99:99", "", "  :  "},
      {"99:99", "0830", "08:30"},
      {"", "szabad szöveg", "szabad szöveg"},
  };
  for (const auto &c : cases) {
    MaskEdit e;
    e.setEditMask(QString::fromUtf8(c.mask));
    e.setText(QString::fromUtf8(c.set));
    EXPECT_EQ(e.text(), QString::fromUtf8(c.text)) << c.mask << " / " << c.set;
    EXPECT_EQ(e.cursorPosition(), 0) << c.mask << " / " << c.set;
  }
}

TEST(MaskEdit, ALongTextShowsItsStart) {
  MaskEdit e;
  e.resize(80, e.sizeHint().height());
  e.show();
  e.setText(QStringLiteral("Reggel köd volt, délben napsütés, este zivatar; ÁRVÍZTŰRŐ"));
  EXPECT_EQ(e.cursorPosition(), 0);
}

TEST(MaskEdit, NumbersFitSoThatTheyReadBack) {
  struct Case {
    const char *number, *mask, *text;
  } cases[] = {
      {"2,5", "99,99", " 2,5 "},  {"12,25", "99,99", "12,25"},  {"0", "99,99", " 0,  "},
      {"", "99,99", "  ,  "},     {"7", "999", "7  "},          {"1013", "9999", "1013"},
      {"12,5", "999,9", " 12,5"}, {"123,45", "99,99", "12,34"}, {"3", "999,99", "  3,  "},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(fitNumberToMask(QString::fromUtf8(c.number), QString::fromUtf8(c.mask)),
              QString::fromUtf8(c.text))
        << c.number << " in " << c.mask;
  }
}

TEST(MaskEdit, ThreePartMasksShowTheirPlaceHolderAndReadBlanks) {
  struct Split {
    const char *whole, *mask;
    bool keep;
    char blank;
  } splits[] = {
      {"99,99;1;_", "99,99", true, '_'}, {"99.99;0;*", "99.99", false, '*'}, {"99:99;1", "99:99", true, ' '},
      {"99,99", "99,99", true, ' '},     {"\\;99;1;_", "\\;99", true, '_'},
  };
  for (const auto &c : splits) {
    const PlatformMask p = splitPlatformMask(QString::fromUtf8(c.whole));
    EXPECT_EQ(p.mask, QString::fromUtf8(c.mask)) << c.whole;
    EXPECT_EQ(p.keepFixed, c.keep) << c.whole;
    EXPECT_EQ(p.blank, QLatin1Char(c.blank)) << c.whole;
  }

  struct Case {
    const char *mask, *typed, *shown, *text;
  } cases[] = {
      {"99,99;1;_", "", "__,__", "  ,  "},         {"99,99;1;_", "12,5", "12,5_", "12,5 "},
      {"99,99;1;_", "1,5", "_1,5_", " 1,5 "},  // the comma still moves the digits against it
      {"99,99;1;_", ",5", "__,5_", "  ,5 "},       {"999,99;1;_", "5,5", "__5,5_", "  5,5 "},
      {"999,99;1;_", "12345", "123,45", "123,45"}, {"99.99;1;_", "1201", "12.01", "12.01"},
      {"99.99;1;_", "12.1", "12.1_", "12.1 "},     {"99:99;0;_", "0830", "08:30", "0830"},
  };
  for (const auto &c : cases) {
    MaskEdit e;
    e.setEditMask(QString::fromUtf8(c.mask));
    EXPECT_EQ(e.editMask(), splitPlatformMask(QString::fromUtf8(c.mask)).mask);
    e.setFocus();
    e.setCursorPosition(0);
    QTest::keyClicks(&e, c.typed);
    EXPECT_EQ(e.displayText(), QString::fromUtf8(c.shown)) << c.mask << " / " << c.typed;
    EXPECT_EQ(e.text(), QString::fromUtf8(c.text)) << c.mask << " / " << c.typed;
  }

  // Laid in by the program, the text reads back the same.
  MaskEdit e;
  e.setEditMask(QStringLiteral("99,99;1;_"));
  e.setText(QStringLiteral(" 1,5 "));
  EXPECT_EQ(e.displayText(), QStringLiteral("_1,5_"));
  EXPECT_EQ(e.text(), QStringLiteral(" 1,5 "));
  e.setText(QString());
  EXPECT_EQ(e.text(), QStringLiteral("  ,  "));
}

TEST(MaskEdit, DigitsBeforeTheCommaStandAsTheWholePart) {
  struct Case {
    const char *mask, *text, *aligned;
  } cases[] = {
      {"999,99", "40 ,  ", " 40,00"},
      {"999,9", "2  , ", "  2,0"},
      {"99,9", "2 , ", " 2,0"},
      {"999,99", "1 2,5 ", " 12,5 "},  // nothing typed is lost
      {"999,99", "123,45", "123,45"},
      {"999,99", "   ,  ", "   ,  "},
      {"999,99", "   ,5 ", "   ,5 "},
      {"\\-99,9", "-4 , ", "- 4,0"},
      {"9999.99.99", "2024.3 .5 ", "2024.3 .5 "},  // no comma
      {"99:99", "8 :30", "8 :30"},
      {"9999", "12  ", "12  "},
  };
  for (const auto &c : cases)
    EXPECT_EQ(wholeNumbersRead(QString::fromUtf8(c.text), QString::fromUtf8(c.mask)),
              QString::fromUtf8(c.aligned))
        << c.mask << " / " << c.text;

  // The field reads the whole part at once and shows it so when it is left or Enter is pressed.
  for (const bool enter : {false, true}) {
    MaskEdit e;
    e.setEditMask(QStringLiteral("999,99"));
    QStringList edits;
    QObject::connect(&e, &QLineEdit::textEdited, [&](const QString &t) { edits << t; });
    e.setFocus();
    e.setCursorPosition(0);
    QTest::keyClicks(&e, "40");
    EXPECT_EQ(e.text(), QStringLiteral(" 40,00"));
    EXPECT_EQ(e.displayText(), QStringLiteral("40 ,  "));
    if (enter) {
      QTest::keyClick(&e, Qt::Key_Return);
    } else {
      QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(&e, &out);
    }
    EXPECT_EQ(e.displayText(), QStringLiteral(" 40,00")) << enter;
    ASSERT_FALSE(edits.isEmpty());
    EXPECT_EQ(edits.back(), QStringLiteral(" 40,00"));  // bound fields hear of it
  }
}

TEST(MaskEdit, ANumberLaidInByTheProgramIsNoTypedChange) {
  MaskEdit e;
  e.setEditMask(QStringLiteral("99,99"));
  int edits = 0;
  QObject::connect(&e, &QLineEdit::textEdited, [&] { ++edits; });
  e.setText(QStringLiteral("20,  "));
  e.setFocus();
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(&e, &out);
  EXPECT_EQ(e.displayText(), QStringLiteral("20,00"));
  EXPECT_EQ(edits, 0);
}

TEST(MaskEdit, AKeyTheMaskCannotTakeBeepsAndChangesNothing) {
  forms::ScriptedMessages messages;
  forms::ScopedMessages scoped(messages);
  struct Case {
    const char *mask, *typed, *text;
    int beeps;
  } cases[] = {
      {"999,9", "0,85", "  0,8", 1},  // no place for the second decimal
      {"999,9", "0.85", "  0,8", 1},  // a point is the decimal comma
      {"99:99", "8:30", "08:30", 0},  // the hour's colon is no refusal
      {"9999", "12a3", "123 ", 1},
      {"9999", "12345", "1234", 1},
      {"99:99", "08,30", "08:30", 1},
      {"999,9", "1,,5", "  1,5", 0},  // the comma just passed is no refusal either
      {"999,9", "12,5", " 12,5", 0},
      {"9999.99.99", "2024.05.12", "2024.05.12", 0},
      {"99:99", "0830", "08:30", 0},
      {"999,99", "40", " 40,00", 0},
  };
  for (const auto &c : cases) {
    MaskEdit e;
    e.setEditMask(QString::fromUtf8(c.mask));
    e.setFocus();
    e.setCursorPosition(0);
    messages.beeps = 0;
    QTest::keyClicks(&e, c.typed);
    EXPECT_EQ(e.text(), QString::fromUtf8(c.text)) << c.mask << " / " << c.typed;
    EXPECT_EQ(messages.beeps, c.beeps) << c.mask << " / " << c.typed;
  }
  // Moving about and deleting are no refused characters.
  MaskEdit e;
  e.setEditMask(QStringLiteral("9999"));
  e.setFocus();
  messages.beeps = 0;
  for (const Qt::Key k :
       {Qt::Key_Home, Qt::Key_Left, Qt::Key_End, Qt::Key_Right, Qt::Key_Backspace, Qt::Key_Delete})
    QTest::keyClick(&e, k);
  EXPECT_EQ(messages.beeps, 0);
}

TEST(MaskEdit, AClickBehindTheTypedTextGoesToTheNextFreePlace) {
  struct Case {
    const char *mask, *text;
    int clicked, place;
  } cases[] = {
      {"9999", "    ", 2, 0},
      {"9999", "    ", 4, 0},
      {"9999", "12  ", 3, 2},
      {"9999", "12  ", 1, 1},
      {"9999", "12  ", 2, 2},
      {"9999", "1234", 4, 4},
      {"99:99", "  :  ", 3, 0},
      {"99:99", "08:  ", 4, 2},
      {"999,99", " 40,  ", 5, 3},
      {"999,99", " 40,  ", 0, 0},  // before the typed digits: the place stays
      {"9999.99.99", "2024.  .  ", 8, 4},
  };
  for (const auto &c : cases)
    EXPECT_EQ(clickedPlace(QString::fromUtf8(c.text), QString::fromUtf8(c.mask), c.clicked), c.place)
        << c.mask << " / '" << c.text << "' at " << c.clicked;
}

TEST(MaskEdit, TypingAfterAClickAnywhereGivesWhatWasTyped) {
  forms::ScriptedMessages messages;
  forms::ScopedMessages scoped(messages);
  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  auto *other = new MaskEdit(&window);
  auto *e = new MaskEdit(&window);
  layout->addWidget(other);
  layout->addWidget(e);
  e->setFixedWidth(120);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  struct Case {
    const char *mask, *typed, *text;
  } cases[] = {
      {"9999", "1013", "1013"},
      {"999", "123", "123"},
      {"99:99", "0600", "06:00"},
      {"999,99", "40", " 40,00"},
      {"999,99", "40,5", " 40,5 "},
      {"999,9", "2,5", "  2,5"},
      {"9999.99.99", "20240512", "2024.05.12"},
      {"9999.99.99", "2024.05.12", "2024.05.12"},
      // A decimal typed with a point, and a time with its colon, read as written.
      {"999,9", "2.5", "  2,5"},
      {"999,99", "40.5", " 40,5 "},
      {"99,99", ".5", "  ,5 "},
      {"999,9", ".5", "   ,5"},
      {"99:99", "6:00", "06:00"},
      {"99:99", "06:00", "06:00"},
      {"99:99", "0600", "06:00"},
  };
  for (const auto &c : cases) {
    for (const ClickAt at : kClickPoints) {
      for (const bool focused : {false, true}) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.typed + " / " + clickAtName(at) +
                     (focused ? " / focused" : ""));
        e->setEditMask(QString::fromUtf8(c.mask));
        e->setText(QString());
        (focused ? e : other)->setFocus();
        messages.beeps = 0;
        clickAndType(e, at, QString::fromUtf8(c.typed));
        EXPECT_EQ(QApplication::focusWidget(), e);
        EXPECT_EQ(e->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(messages.beeps, 0);
      }
    }
  }
  // A click inside what is typed keeps its place: the digit under it is typed over.
  e->setEditMask(QStringLiteral("9999"));
  e->setText(QStringLiteral("1013"));
  other->setFocus();
  QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, QPoint(3, e->height() / 2));
  EXPECT_EQ(e->cursorPosition(), 0);
  typeText(e, QStringLiteral("2"));
  EXPECT_EQ(e->text(), QStringLiteral("2013"));
}
