#include <gtest/gtest.h>

#include <QtTest>

#include "platform/forms/mask_edit.h"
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
      {"99:99", "0830", "08:30"},
      {"99:99", "8:30", "8 :30"},
      {"999,9", "12,5", " 12,5"},
      {"999,9", "2,5", "  2,5"},
      {"999,9", ",5", "   ,5"},
      {"999,9", "999,9", "999,9"},
      {"999,9", "12", "12 , "},    // no comma typed: the number stays where it was typed
      {"999,9", "1,,5", "  1,5"},  // a second comma changes nothing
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

TEST(MaskEdit, CommaMovesTheDigitsBeforeItAgainstIt) {
  struct Case {
    const char *mask, *text;
    int cursor;
    const char *laid;  // nullptr: the comma has no place ahead of the cursor
    int laidCursor;
  } cases[] = {
      {"999,9", "2  , ", 1, "  2, ", 4},   {"999,9", "12 , ", 2, " 12, ", 4},
      {"999,9", "   , ", 0, "   , ", 4},   {"999,9", "999, ", 3, "999, ", 4},
      {"999,9", "1 2, ", 1, " 12, ", 4},  // nothing typed is lost
      {"999,9", "  2,5", 4, nullptr, 0},  // already behind the comma
      {"99:99", "8 :  ", 1, nullptr, 0},  // a time's colon is no decimal comma
      {"9999", "12  ", 2, nullptr, 0},     {"99,99", "5 ,  ", 1, " 5,  ", 3},
      {"\\-99,9", "-4 , ", 2, "- 4, ", 4},  // a fixed sign ahead stays in place
  };
  for (const auto &c : cases) {
    const auto got = commaTyped(QString::fromUtf8(c.text), QString::fromUtf8(c.mask), c.cursor);
    if (!c.laid) {
      EXPECT_FALSE(got.has_value()) << c.mask << " / " << c.text;
      continue;
    }
    ASSERT_TRUE(got.has_value()) << c.mask << " / " << c.text;
    EXPECT_EQ(got->text, QString::fromUtf8(c.laid)) << c.mask << " / " << c.text;
    EXPECT_EQ(got->cursor, c.laidCursor) << c.mask << " / " << c.text;
  }
}

TEST(MaskEdit, CommaTypedReportsTheEditLikeAnyKey) {
  MaskEdit e;
  e.setEditMask(QStringLiteral("999,9"));
  int edits = 0;
  QObject::connect(&e, &QLineEdit::textEdited, [&] { ++edits; });
  e.setFocus();
  e.setCursorPosition(0);
  QTest::keyClicks(&e, "7,");
  EXPECT_EQ(e.text(), QStringLiteral("  7, "));
  EXPECT_EQ(edits, 2);
  e.setReadOnly(true);
  e.setText(QStringLiteral("7  , "));
  e.setCursorPosition(1);
  QTest::keyClick(&e, ',');
  EXPECT_EQ(e.text(), QStringLiteral("7  , "));  // a read-only box keeps its text
}

TEST(MaskEdit, SetTextLaysTextIntoTheMask) {
  struct Case {
    const char *mask, *set, *text;
  } cases[] = {
      {"99,99", "1 ,5 ", "1 ,5 "}, {"9999.99.99", "2024.03.05", "2024.03.05"},
      {"99:99", "08:30", "08:30"}, {"99:99", "", "  :  "},
      {"99:99", "0830", "08:30"},  {"", "szabad szöveg", "szabad szöveg"},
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
