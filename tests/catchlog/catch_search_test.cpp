#include "catch_windows_fixture.h"
#include "click_field.h"

#include "platform/dbctrls/db_grid.h"

#include <QLineEdit>
#include <QTest>

namespace {

class CatchSearch : public CatchWindows {
 protected:
  void SetUp() override {
    CatchWindows::SetUp();
    for (const QString &k : keys) addTrip(k);
  }
  void type(const QString &text) {
    Form56->Edit1->clear();
    QTest::keyClicks(Form56->Edit1, text);
  }

  const QStringList keys = {key("2023.11.20"), key("2024.03.02"), key("2024.05.01", "05:00", "10:00"),
                            key("2024.05.01", "14:00", "18:00"), key("2024.07.15")};
};

TEST_F(CatchSearch, TypingMovesToTheNearestTripWithoutFiltering) {
  dm->tbl_F->last();
  whileShowing(Form56, [&] {
    // The showing empties the field and starts on the first trip.
    EXPECT_EQ(Form56->Edit1->text(), "");
    EXPECT_EQ(Form56->Label2->text(), "5");
    EXPECT_EQ(current(*dm->tbl_F), keys[0]);

    const struct {
      const char *typed;
      int expected;
    } cases[] = {
        {"2024", 1},                        // a year: its first trip
        {"2024.05", 2},                     // a month
        {"2024.05.01 - 1", 3},              // a start time
        {"2024.04", 2},                     // a month without trips: the next later trip
        {"2024.05.01 - 05:00 - 10:00", 2},  // a whole key
        {"2099", 4},                        // past the last key: the last trip
        {"1999", 0},
    };
    for (const auto &c : cases) {
      type(c.typed);
      EXPECT_EQ(current(*dm->tbl_F), keys[c.expected]) << c.typed;
      EXPECT_EQ(Form56->Label2->text(), "5") << c.typed;
      EXPECT_EQ(Form56->DBGrid1->rowCount(), 5) << c.typed;
      EXPECT_EQ(Form56->DBGrid1->currentIndex().row(), c.expected) << c.typed;
    }
    // Emptying the field goes back to the first trip.
    type("2024.07");
    Form56->Edit1->clear();
    EXPECT_EQ(current(*dm->tbl_F), keys[0]);
    // No more than a trip key's 26 characters.
    type("2024.05.01 - 14:00 - 18:00 es meg");
    EXPECT_EQ(Form56->Edit1->text().size(), 26);
  });
  EXPECT_EQ(messages.count(), 0u);
  // The key index stays and the last trip found stays current for the caller.
  EXPECT_EQ(dm->tbl_F->indexName().toUpper(), "DATTOLIG");
  EXPECT_EQ(current(*dm->tbl_F), keys[3]);
}

// The date a key starts with is found however it is typed: without its leading zeros,
// without its points, in the Hungarian standard writing.
TEST_F(CatchSearch, ADateTypedWithoutItsLeadingZerosFindsItsTrips) {
  whileShowing(Form56, [&] {
    const struct {
      const char *typed;
      int expected;
    } cases[] = {
        {"2024.3.2.", 1},     {"2024.5", 2},       {"2024.5.1.", 2}, {"20240501", 2},
        {"2024. 05. 01.", 2}, {"2024.5.1 - 1", 3}, {"2024.7", 4},
    };
    for (const auto &c : cases) {
      type(c.typed);
      EXPECT_EQ(current(*dm->tbl_F), keys[c.expected]) << c.typed;
      EXPECT_EQ(Form56->DBGrid1->currentIndex().row(), c.expected) << c.typed;
    }
  });
  EXPECT_EQ(messages.count(), 0u);
}

// Each form of a typed date lands on its trip; a text that gives no date says so once, and the
// grid stays on the trip it showed before the key that made the text wrong: the one the user
// chose, or the one the text typed so far had found.
TEST_F(CatchSearch, ATypedTextLandsOnItsTripOrSaysItGivesNoDate) {
  const struct {
    const char *typed;
    int expected;         // the trip the grid stands on after the typing
    const char *message;  // nullptr: none
  } cases[] = {
      {"2024. 07. 15.", 4, nullptr},
      {"2024.07.15", 4, nullptr},
      {"2024.7.15", 4, nullptr},
      {"2024. 05. 01. - 14", 3, nullptr},
      // "2024" found the year's first trip.
      {"2024-07-15", 1, "Hibás dátum: 2024- (helyes formátum: éééé.hh.nn) !!!"},
      {"2023-08-05", 0, "Hibás dátum: 2023- (helyes formátum: éééé.hh.nn) !!!"},
      // "2024.1" lies past every trip: the last one.
      {"2024.13.01", 4, "Hibás dátum: 2024.13 (helyes formátum: éééé.hh.nn) !!!"},
      // "2024.5 " found the month's first trip.
      {"2024.5 - 14:00", 2, "Hibás dátum: 2024.5 - (helyes formátum: éééé.hh.nn) !!!"},
      // "2024.03.3" found the next trip after March.
      {"2024.03.32", 2, "Nem létező dátum: 2024.03.32 !!!"},
      // Wrong from its first key: the trip the user chose stays.
      {"tegnap", 3, "Hibás dátum: t (helyes formátum: éééé.hh.nn) !!!"},
  };
  whileShowing(Form56, [&] {
    for (const auto &c : cases) {
      SCOPED_TRACE(c.typed);
      messages.clear();
      Form56->Edit1->clear();
      // The user stands on the fourth trip, then clicks into the field and types.
      QWidget *viewport = Form56->DBGrid1->viewport();
      QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier,
                        Form56->DBGrid1->visualRect(Form56->DBGrid1->model()->index(3, 1)).center());
      ASSERT_EQ(current(*dm->tbl_F), keys[3]);
      clickAndType(Form56->Edit1, ClickAt::PastText, QString::fromLatin1(c.typed));
      EXPECT_EQ(Form56->Edit1->text(), QString::fromLatin1(c.typed));
      EXPECT_EQ(current(*dm->tbl_F), keys[c.expected]);
      EXPECT_EQ(Form56->DBGrid1->currentIndex().row(), c.expected);
      if (c.message) {
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.last().caption, "Dátum:");
      } else {
        EXPECT_EQ(messages.count(), 0u);
      }
    }
  });
}

// Trips of one day and its neighbours, to find by their date and start time.
class CatchSearchByTime : public CatchWindows {
 protected:
  void SetUp() override {
    CatchWindows::SetUp();
    for (const QString &k : keys) addTrip(k);
  }
  // The user stands on a trip of the grid, clicks into the emptied field and types.
  void typeFrom(int row, const QString &text) {
    Form56->Edit1->clear();
    QTest::mouseClick(Form56->DBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier,
                      Form56->DBGrid1->visualRect(Form56->DBGrid1->model()->index(row, 1)).center());
    ASSERT_EQ(current(*dm->tbl_F), keys[row]);
    clickAndType(Form56->Edit1, ClickAt::PastText, text);
    EXPECT_EQ(Form56->Edit1->text(), text);
  }
  // The trip the search stands on, by the fields of its record, and the grid's row.
  void expectOn(int trip) {
    EXPECT_EQ(current(*dm->tbl_F, "DAT"), keys[trip].left(10));
    EXPECT_EQ(current(*dm->tbl_F, "TOL"), keys[trip].mid(13, 5));
    EXPECT_EQ(Form56->DBGrid1->currentIndex().row(), trip);
  }

  const QStringList keys = {key("2023.07.14", "18:00", "22:00"), key("2023.07.15", "09:30", "11:00"),
                            key("2023.07.15", "12:45", "16:00"), key("2023.08.05", "12:15", "18:00"),
                            key("2023.09.02", "06:00", "10:00")};
};

// The time after the date is read as the catch entry reads a time: with or without the hour's
// leading zero or its colon, after a blank or " - ", whichever form the date has.
TEST_F(CatchSearchByTime, EachFormOfADateAndATimeLandsOnItsTrip) {
  const char *dates[] = {"2023.07.15", "2023.7.15", "2023. 07. 15.", "2023.7.15.", "20230715"};
  const char *separators[] = {" - ", " "};
  const struct {
    const char *typed;
    int expected;
  } times[] = {
      {"9:30", 1},  {"09:30", 1},        {"0930", 1},
      {"12:45", 2}, {"1245", 2},         {"9", 1},  // the hour alone
      {"10:00", 2},                                 // no trip then: the next one
      {"20:00", 3},                                 // past the day's last trip: the next day's first
      {"0:00", 1},  {"9:30 - 11:00", 1}, {"9:30 1100", 1},
  };
  whileShowing(Form56, [&] {
    for (const char *date : dates)
      for (const char *separator : separators)
        for (const auto &t : times) {
          const QString typed = QString::fromLatin1(date) + QLatin1String(separator) + QLatin1String(t.typed);
          if (typed.size() > Form56->Edit1->maxLength()) continue;
          SCOPED_TRACE(typed.toStdString());
          messages.clear();
          typeFrom(4, typed);
          expectOn(t.expected);
          EXPECT_EQ(messages.count(), 0u);
        }
  });
}

// A double click after the search opens the trip the time named.
TEST_F(CatchSearchByTime, ADoubleClickOpensTheTripOfTheTypedTime) {
  QString shownTrip;
  whileShowing(Form56, [&] {
    typeFrom(4, QStringLiteral("2023.7.15 9:30"));
    QTimer::singleShot(0, Form64, [&] {
      shownTrip = Form64->PageControl1->DBEdit1->text() + " - " + Form64->PageControl1->DBEdit2->text() +
                  " - " + Form64->PageControl1->DBEdit3->text();
      Form64->close();
    });
    QWidget *viewport = Form56->DBGrid1->viewport();
    const QRect cell = Form56->DBGrid1->visualRect(Form56->DBGrid1->currentIndex());
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, cell.center());
  });
  EXPECT_EQ(shownTrip, keys[1]);
  EXPECT_EQ(messages.count(), 0u);
}

// A text that gives no time says so once, with the time's format, and the grid stays on the
// trip it showed before the key that made the text wrong; so does a date that does not exist.
TEST_F(CatchSearchByTime, ATextThatGivesNoTimeSaysSoAndTheGridStays) {
  const struct {
    const char *typed;
    int expected;
    const char *message;
  } cases[] = {
      // "2023.07.15 - 9" found the 09:30 trip.
      {"2023.07.15 - 9.30", 1, "Hibás időpont: 9. (helyes formátum: óó:pp) !!!"},
      {"2023.07.15 - 9:30x", 1, "Hibás időpont: 9:30x (helyes formátum: óó:pp) !!!"},
      {"2023.07.15 - 9 - 11:00", 1, "Hibás időpont: 9 - (helyes formátum: óó:pp) !!!"},
      // "2023.07.15 - 1234" found the first trip from 12:34 on.
      {"2023.07.15 - 12345", 2, "Hibás időpont: 12345 (helyes formátum: óó:pp) !!!"},
      // "2023.7.15 " found the day's first trip.
      {"2023.7.15 reggel", 1, "Hibás időpont: r (helyes formátum: óó:pp) !!!"},
      {"2023.07.15 - -", 1, "Hibás időpont: - (helyes formátum: óó:pp) !!!"},
      {"2023.7.15 9:30 11:00 x", 1, "Hibás időpont: 11:00 x (helyes formátum: óó:pp) !!!"},
      // "2023.08.3" found the first trip after August.
      {"2023.08.32", 4, "Nem létező dátum: 2023.08.32 !!!"},
  };
  whileShowing(Form56, [&] {
    for (const auto &c : cases) {
      SCOPED_TRACE(c.typed);
      messages.clear();
      typeFrom(0, QString::fromLatin1(c.typed));
      expectOn(c.expected);
      ASSERT_EQ(messages.count(), 1u);
      EXPECT_EQ(messages.last().text, QString::fromUtf8(c.message));
      EXPECT_EQ(messages.last().caption, "Dátum:");
    }
  });
}

TEST_F(CatchSearch, WithAFilterOnOnlyTheFilteredTripsAreCountedAndListed) {
  dm->tbl_F->setFilter("DAT >= '2024.05.01'");
  dm->tbl_F->setFiltered(true);
  whileShowing(Form56, [&] {
    EXPECT_EQ(Form56->Label2->text(), "3");
    EXPECT_EQ(Form56->DBGrid1->rowCount(), 3);
    EXPECT_EQ(Form56->DBGrid1->cellText(0, 0), keys[2]);
    type("2023");
    EXPECT_EQ(current(*dm->tbl_F), keys[2]);
  });
}

TEST_F(CatchSearch, DoubleClickOpensTheBrowseWindowOnThatTripOnItsFirstPage) {
  Form64->PageControl1->setCurrentIndex(3);
  QString shownTrip;
  int shownPage = -1;
  whileShowing(Form56, [&] {
    type("2024.05.01 - 14");
    QTimer::singleShot(0, Form64, [&] {
      shownTrip = Form64->PageControl1->DBEdit1->text() + " - " + Form64->PageControl1->DBEdit2->text() +
                  " - " + Form64->PageControl1->DBEdit3->text();
      shownPage = Form64->PageControl1->currentIndex();
      Form64->close();
    });
    QWidget *viewport = Form56->DBGrid1->viewport();
    const QRect cell = Form56->DBGrid1->visualRect(Form56->DBGrid1->model()->index(3, 1));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, cell.center());
  });
  EXPECT_EQ(shownTrip, keys[3]);
  EXPECT_EQ(shownPage, 0);
}

}  // namespace
