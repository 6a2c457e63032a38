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
      {"99,99", "1,5", "1 ,5 "},  // the comma jumps over the unfilled place
      {"99,99", "1234", "12,34"},
      {"99,99", "", "  ,  "},
      {"9999.99.99", "20240305", "2024.03.05"},
      {"9999.99.99", "2024.3.5", "2024.3 .5 "},
      {"99:99", "0830", "08:30"},
      {"99:99", "8:30", "8 :30"},
      {"999,9", "12,5", "12 ,5"},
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
  }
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
