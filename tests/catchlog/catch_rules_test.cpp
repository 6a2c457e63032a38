#include "catchlog/catch_rules.h"
#include "qstring_print.h"

#include <gtest/gtest.h>
#include <QLocale>

using namespace catchlog;

TEST(CatchRules, TripTimeRuleAndTheStoreChecksInTheirOrder) {
  struct Case {
    const char *start, *end;
    bool rowsMayBeAdded;
    TripTimeProblem store;
  } cases[] = {
      {"05:30", "10:45", true, TripTimeProblem::None},
      {"23:15", "04:30", true, TripTimeProblem::None},  // the end may lie before the start
      {"99:99", "99:99", true, TripTimeProblem::None},  // no range test
      {"  :  ", "10:45", false, TripTimeProblem::Empty},
      {"05:30", "  :  ", false, TripTimeProblem::Empty},
      {" 8:30", "10:45", false, TripTimeProblem::Length},  // a blank, then 8:30
      {"12:3 ", "10:45", false, TripTimeProblem::Length},
      {"1 :30", "10:45", false, TripTimeProblem::StartFormat},
      {"0530:", "10:45", false, TripTimeProblem::StartFormat},
      {"05:30", "10 45", false, TripTimeProblem::EndFormat},
      {"05:30", "1045:", false, TripTimeProblem::EndFormat},
      {"0a:30", "10:45", false, TripTimeProblem::StartFormat},
  };
  for (const auto &c : cases) {
    const QString s = QString::fromUtf8(c.start), e = QString::fromUtf8(c.end);
    EXPECT_EQ(CheckTripTimes(s, e), c.rowsMayBeAdded) << c.start << " / " << c.end;
    EXPECT_EQ(checkStoreTimes(s, e), c.store) << c.start << " / " << c.end;
  }
  EXPECT_EQ(tripTimeMessage(TripTimeProblem::Empty),
            "A horgászat dátumát, kezdő és záró időpontját kötelező megadni !!!");
  EXPECT_EQ(tripTimeMessage(TripTimeProblem::Length),
            "A horgászat kezdő és záró időpontjának 5 karakter hosszúnak kell lennie !!!");
  EXPECT_EQ(tripTimeMessage(TripTimeProblem::StartFormat), "Hibás a horgászat kezdő dátumának formátuma !!!");
  EXPECT_EQ(tripTimeMessage(TripTimeProblem::EndFormat), "Hibás a horgászat záró dátumának formátuma !!!");
}

TEST(CatchRules, DateTextsAndTripKeyIgnoreTheLocale) {
  const QLocale previous;
  for (const auto language : {QLocale::Hungarian, QLocale::English, QLocale::Arabic, QLocale::Persian}) {
    QLocale::setDefault(QLocale(language));
    const QDate d(2024, 5, 3);
    EXPECT_EQ(DateText(d), "2024.05.03");
    EXPECT_EQ(MonthDayText(d), "05.03");
    const QString key = TripKey(d, " 05:30 ", "10:45");
    EXPECT_EQ(key, "2024.05.03 - 05:30 - 10:45");
    EXPECT_EQ(key.size(), 26);
  }
  QLocale::setDefault(previous);
  EXPECT_EQ(DateText(QDate(987, 12, 31)), "0987.12.31");
}

TEST(CatchRules, MoonPhaseText) {
  EXPECT_EQ(MoonPhaseText(100, true), "100%");
  EXPECT_EQ(MoonPhaseText(0, false), "0%");
  EXPECT_EQ(MoonPhaseText(37, false), "37% - Csökkenő");
  EXPECT_EQ(MoonPhaseText(64, true), "64% - Növekvő");
}

TEST(CatchRules, NumberEntries) {
  struct Case {
    const char *text;
    bool empty;
    std::optional<double> value;
  } decimals[] = {
      {"   , ", true, std::nullopt},  {" 12,5", false, 12.5},         {"   ,5", false, 0.5},
      {"12 , ", false, std::nullopt}, {"12 ,5", false, std::nullopt}, {"  3, ", false, std::nullopt},
      {"  3,0", false, 3.0},
  };
  for (const auto &c : decimals) {
    EXPECT_EQ(isEmptyDecimalEntry(QString::fromUtf8(c.text)), c.empty) << c.text;
    EXPECT_EQ(decimalEntryValue(QString::fromUtf8(c.text)), c.value) << c.text;
  }
  EXPECT_EQ(wholeNumberEntry("   "), 0);
  EXPECT_EQ(wholeNumberEntry(" 18"), 18);
  EXPECT_EQ(wholeNumberEntry("1013"), 1013);
  EXPECT_EQ(wholeNumberEntry("1 2"), std::nullopt);  // a blank between digits
  EXPECT_TRUE(isDigitsOnly("42 "));
  EXPECT_FALSE(isDigitsOnly("4 2"));
  EXPECT_FALSE(isDigitsOnly(""));
}

TEST(CatchRules, FishTotalsSplitGameFishFromTheOthers) {
  FishTotals t;
  t.add(2, 3.5, true);
  t.add(1, 1.0, true);
  t.add(4, 1.2, false);
  EXPECT_EQ(t.HSZ, 7);
  EXPECT_DOUBLE_EQ(t.HS, 5.7);
  EXPECT_EQ(t.NHSZ, 3);
  EXPECT_DOUBLE_EQ(t.NHS, 4.5);
  EXPECT_EQ(t.EHSZ, 4);
  EXPECT_DOUBLE_EQ(t.EHS, 1.2);
}
