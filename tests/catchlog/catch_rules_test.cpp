/*
 * Tests the catch entry rules in catch_rules as plain functions, mostly through tables of cases.
 * Covered are the trip time checks, the date texts and trip key, the search text with its
 * refusals, the moon phase text, the number entries and the fish totals.
 */
#include "catchlog/catch_rules.h"
#include "qstring_print.h"

#include <gtest/gtest.h>
#include <QLocale>

using namespace catchlog;

// CheckTripTimes only answers yes or no, while checkStoreTimes names a problem. The table pins the
// order of the store checks: empty, then length, then the start's format, then the end's.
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
  // In the table the rows may be added exactly where the store check finds no problem.
  for (const auto &c : cases) {
    const QString s = QString::fromUtf8(c.start), e = QString::fromUtf8(c.end);
    // " 8:30" has five characters yet gives Length, so the length is judged without the leading
    // blank; "12:3 " does the same with a trailing one.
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
  // The default locale is saved and restored after the loop, so the other tests are not run under
  // Persian.
  const QLocale previous;
  // The expected texts are the same under every locale, including those with their own digits, so
  // the date texts and the key do not follow the locale.
  for (const auto language : {QLocale::Hungarian, QLocale::English, QLocale::Arabic, QLocale::Persian}) {
    QLocale::setDefault(QLocale(language));
    const QDate d(2024, 5, 3);
    EXPECT_EQ(DateText(d), "2024.05.03");
    EXPECT_EQ(MonthDayText(d), "05.03");
    // The blanks around " 05:30 " are dropped. The key is 10 + 3 + 5 + 3 + 5 = 26 characters.
    const QString key = TripKey(d, " 05:30 ", "10:45");
    EXPECT_EQ(key, "2024.05.03 - 05:30 - 10:45");
    EXPECT_EQ(key.size(), 26);
  }
  QLocale::setDefault(previous);
  // A three-digit year is padded to four digits.
  EXPECT_EQ(DateText(QDate(987, 12, 31)), "0987.12.31");
}

// A catch search text: its date as the typed-date rule gives it, its times as the entry's time
// rule stores them, each part typed so far in the form it will have in the trip key.
TEST(CatchRules, ATripSearchTextSearchesForTheKeyItsDateAndTimesGive) {
  struct Case {
    const char *typed, *key;
  } cases[] = {
      {"2023.07.15 - 09:30", "2023.07.15 - 09:30"},
      {"2023.07.15 - 9:30", "2023.07.15 - 09:30"},
      {"2023.7.15 - 9:30", "2023.07.15 - 09:30"},
      {"2023.07.15 09:30", "2023.07.15 - 09:30"},
      {"2023.07.15 - 0930", "2023.07.15 - 09:30"},
      {"2023. 07. 15. 9:30", "2023.07.15 - 09:30"},
      {"2023. 07. 15. - 0930", "2023.07.15 - 09:30"},
      {"20230715 0930", "2023.07.15 - 09:30"},
      {"2023.7.15-9:30", "2023.07.15 - 09:30"},
      {"2023.7.15 9:30 - 11:00", "2023.07.15 - 09:30 - 11:00"},
      {"2023.7.15 9:30 1100", "2023.07.15 - 09:30 - 11:00"},
      {"2023.7.15 - 9:30 - 1", "2023.07.15 - 09:30 - 1"},
      // Typed so far.
      {"2023.7", "2023.07"},
      {"2023.07.15", "2023.07.15"},
      {"2023.07.15 ", "2023.07.15 "},
      {"2023.07.15 -", "2023.07.15 - "},
      {"2023.07.15 - 1", "2023.07.15 - 1"},
      {"2023.07.15 - 12", "2023.07.15 - 12"},
      {"2023.07.15 - 9", "2023.07.15 - 09"},
      {"2023.07.15 - 9:", "2023.07.15 - 09:"},
      {"2023.07.15 - 9:3", "2023.07.15 - 09:3"},
      {"2023.07.15 - 093", "2023.07.15 - 09:3"},
      {"2023.07.15 - 12:4", "2023.07.15 - 12:4"},
      {"2023.07.15 - 9:30 ", "2023.07.15 - 09:30"},
      {"2023.07.15 - 9:30 -", "2023.07.15 - 09:30 - "},
  };
  // Each accepted text is turned into key form: "9:30" and "0930" become "09:30", and "2023.7.15"
  // becomes "2023.07.15". A partial "093" becomes "09:3", and a blank after a whole time is
  // dropped while a blank after the date is kept.
  for (const auto &c : cases) {
    EXPECT_EQ(tripSearchKey(QString::fromLatin1(c.typed)), QString::fromLatin1(c.key)) << c.typed;
    // Every text in this table is accepted, so its refusal is empty.
    EXPECT_EQ(tripSearchRefusal(QString::fromLatin1(c.typed)), QString()) << c.typed;
  }
}

// A text is refused as soon as no further key can make it a trip key: a date that cannot be,
// or a time the time rule cannot read, named with the time's format.
TEST(CatchRules, ATripSearchTextThatCanGiveNoTimeIsRefused) {
  // %1 is filled with the part that cannot be read, for example "x" for "2023.07.15x".
  const QString time = QStringLiteral("Hibás időpont: %1 (helyes formátum: óó:pp) !!!");
  struct Case {
    const char *typed;
    QString refusal;
  } cases[] = {
      {"2023.07.15 - 9.30", time.arg("9.30")},
      {"2023.07.15 - 9.", time.arg("9.")},
      {"2023.07.15 - 12345", time.arg("12345")},
      {"2023.07.15 - 9:300", time.arg("9:300")},
      {"2023.07.15 - 123:4", time.arg("123:4")},
      {"2023.07.15 - :30", time.arg(":30")},
      {"2023.07.15x", time.arg("x")},
      {"2023.07.15 reggel", time.arg("reggel")},
      {"2023.07.15 - -", time.arg("-")},
      {"2023.07.15 - 9 -", time.arg("9 -")},
      {"2023.07.15 - 9:3 - 11:00", time.arg("9:3 - 11:00")},
      {"2023.07.15 - 9:30 - 11.", time.arg("11.")},
      {"2023.07.15 9:30 11:00 x", time.arg("11:00 x")},
      {"2023.08.32", QStringLiteral("Nem létező dátum: 2023.08.32 !!!")},
      {"2023.02.30 - 9:30", QStringLiteral("Nem létező dátum: 2023.02.30 !!!")},
      {"2023.7 - 9:30", QStringLiteral("Hibás dátum: 2023.7 - 9:30 (helyes formátum: éééé.hh.nn) !!!")},
  };
  for (const auto &c : cases)
    EXPECT_EQ(tripSearchRefusal(QString::fromLatin1(c.typed)), c.refusal) << c.typed;
}

TEST(CatchRules, MoonPhaseText) {
  // At 100% and 0% no direction is added, whatever the flag; in between, true adds "Növekvő" and
  // false adds "Csökkenő".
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
  // A blank integer part reads as zero ("   ,5" gives 0.5), but a blank fraction after digits, or
  // a blank between digits and the comma, gives no value.
  for (const auto &c : decimals) {
    EXPECT_EQ(isEmptyDecimalEntry(QString::fromUtf8(c.text)), c.empty) << c.text;
    EXPECT_EQ(decimalEntryValue(QString::fromUtf8(c.text)), c.value) << c.text;
  }
  // An all-blank entry counts as 0, and leading blanks are skipped.
  EXPECT_EQ(wholeNumberEntry("   "), 0);
  EXPECT_EQ(wholeNumberEntry(" 18"), 18);
  EXPECT_EQ(wholeNumberEntry("1013"), 1013);
  EXPECT_EQ(wholeNumberEntry("1 2"), std::nullopt);  // a blank between digits
  // A trailing blank is allowed, but a blank between digits is not.
  EXPECT_TRUE(isDigitsOnly("42 "));
  EXPECT_FALSE(isDigitsOnly("4 2"));
  EXPECT_FALSE(isDigitsOnly(""));
}

TEST(CatchRules, FishTotalsSplitGameFishFromTheOthers) {
  // HSZ and HS sum every add: 2+1+4 = 7 fish and 3.5+1.0+1.2 = 5.7. NHSZ and NHS sum only the adds
  // marked true (3 fish, 4.5), and EHSZ and EHS only the ones marked false (4 fish, 1.2).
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
