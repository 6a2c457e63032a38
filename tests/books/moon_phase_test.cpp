// The moon-phase search and view, driven as a user would: a date typed key by key, a double
// click on the day, the view's labels and picture read back.
#include "books_fixture.h"
#include "user_input.h"

#include "platform/dbctrls/db_grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString currentDay() {
  return DataModule2->tbl_T_Holdf->fieldByName(QStringLiteral("DAT")).asString();
}

QImage solid(QColor c) {
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// Opens the view of the grid's current day with a double click on its cell.
void doubleClickCurrentDay() {
  dbctrls::DbGrid *grid = Form139->DBGrid1;
  const QRect cell = grid->visualRect(grid->currentIndex());
  ASSERT_TRUE(cell.isValid());
  // A double click starts with a press, as the user's does.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

void typeDate(const QString &date) {
  Form139->Edit1->clear();
  typeInto(Form139->Edit1, date);
}

// ---- the view on a few days of our own ------------------------------------------------------

class MoonView : public BooksWindows {
 protected:
  void SetUp() override {
    BooksWindows::SetUp();
    if (HasFatalFailure()) return;
    struct Day {
      const char *date;
      int phase;
      bool waxing;
    };
    for (const Day &d :
         {Day{"2024.01.01", 0, true}, Day{"2024.01.02", 100, false}, Day{"2024.01.03", 37, true},
          Day{"2024.01.04", 37, false}, Day{"2024.01.05", 55, true}}) {
      storage::Table &t = *dm->tbl_T_Holdf;
      t.insert();
      t.fieldByName("DAT").setAsString(d.date);
      t.fieldByName("PHASE").setAsInteger(d.phase);
      t.fieldByName("NOV").setAsBoolean(d.waxing);
      t.post();
    }
    // New and full moon stored with the other direction than their days have: they are
    // found by the percentage alone. 55 has no picture.
    for (const Picture &p : pictures) {
      storage::Table &t = *dm->tbl_T_Holdfk;
      t.insert();
      t.fieldByName("PHASE").setAsInteger(p.phase);
      t.fieldByName("NOV").setAsBoolean(p.waxing);
      t.fieldByName("KEP").setAsImage(solid(p.colour));
      t.post();
    }
  }
  struct Picture {
    int phase;
    bool waxing;
    QColor colour;
  };
  const Picture pictures[5] = {{37, false, Qt::yellow},
                               {0, false, Qt::red},
                               {37, true, Qt::blue},
                               {100, true, Qt::green},
                               {12, true, Qt::cyan}};
};

TEST_F(MoonView, ShowsTheDayWithItsPhaseTextAndPicture) {
  struct Case {
    const char *date;
    const char *phaseText;
    QColor picture;  // invalid: none shown, with the message
  };
  const Case cases[] = {
      {"2024.01.01", "0%", Qt::red},
      {"2024.01.02", "100%", Qt::green},
      {"2024.01.03", "37% - Növekvő", Qt::blue},
      {"2024.01.04", "37% - Csökkenő", Qt::yellow},
      {"2024.01.05", "55% - Növekvő", QColor()},
      {"2024.01.03", "37% - Növekvő", Qt::blue},  // the next day's picture shows again
  };
  whileShowing(Form139, [&] {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.date);
      messages.clear();
      typeDate(QString::fromLatin1(c.date));
      ASSERT_EQ(currentDay(), c.date);
      whileShown(Form140, doubleClickCurrentDay, [&] {
        EXPECT_EQ(Form140->Label2->text(), c.date);
        EXPECT_EQ(Form140->Label4->text(), QString::fromUtf8(c.phaseText));
        if (c.picture.isValid()) {
          EXPECT_TRUE(Form140->DBImage1->isVisible());
          EXPECT_EQ(Form140->DBImage1->picture().pixelColor(0, 0), c.picture);
          EXPECT_EQ(messages.count(), 0u);
        } else {
          EXPECT_FALSE(Form140->DBImage1->isVisible());
          ASSERT_EQ(messages.count(), 1u);
          EXPECT_EQ(messages.last().text, "A Hold megvilágítottsági képe nem jeleníthető meg !!!");
          EXPECT_EQ(messages.last().caption, "Figyelem:");
        }
      });
    }
  });
}

TEST_F(MoonView, TheSourceLinkOpensAsAWebAddress) {
  whileShowing(Form140, [&] {
    EXPECT_EQ(Form140->Label7->text(), "http://libnova.sourceforge.net/");
    EXPECT_EQ(Form140->Label7->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(Form140->Label7, Qt::LeftButton);
  });
  ASSERT_EQ(launcher.openedUrls.size(), 1);
  EXPECT_EQ(launcher.openedUrls[0], QUrl("http://libnova.sourceforge.net/"));
  EXPECT_EQ(launcher.openedUrls[0].scheme(), "http");
  EXPECT_TRUE(launcher.opened.isEmpty());
  EXPECT_TRUE(launcher.started.empty());
}

// ---- the search on the shipped table ------------------------------------------------------

class MoonSearch : public BooksWindows {
 protected:
  bool shippedMoonTables() const override { return true; }
};

TEST_F(MoonSearch, TypingFindsTheFirstDayAtOrAfterTheTextAndEachShowingStartsAfresh) {
  dm->tbl_T_Holdf->last();
  whileShowing(Form139, [&] {
    EXPECT_EQ(Form139->Edit1->text(), "");
    EXPECT_EQ(currentDay(), "1900.01.01");
    EXPECT_EQ(Form139->DBGrid1->rowCount(), 73414);
    typeInto(Form139->Edit1, "2024.");
    EXPECT_EQ(currentDay(), "2024.01.01");
    EXPECT_EQ(Form139->DBGrid1->cellText(Form139->DBGrid1->currentIndex().row(), 0), "2024.01.01");
    typeText(Form139->Edit1, "07.1");
    EXPECT_EQ(currentDay(), "2024.07.10");
    typeText(Form139->Edit1, "5");
    EXPECT_EQ(Form139->Edit1->text(), "2024.07.15");
    EXPECT_EQ(currentDay(), "2024.07.15");
    // "Növekvő" in Hungarian: the waxing flag reads "Igen" or "Nem".
    const int row = Form139->DBGrid1->currentIndex().row();
    const bool waxing = dm->tbl_T_Holdf->fieldByName("NOV").asBoolean();
    EXPECT_EQ(Form139->DBGrid1->cellText(row, 2), waxing ? "Igen" : "Nem");
  });
  whileShowing(Form139, [&] {
    EXPECT_EQ(Form139->Edit1->text(), "");
    EXPECT_EQ(currentDay(), "1900.01.01");
    EXPECT_EQ(Form139->DBGrid1->currentIndex().row(), 0);
  });
  EXPECT_EQ(messages.count(), 0u);
}

TEST_F(MoonSearch, GridShowsTheThreeColumnsCentredWithTheirColours) {
  Form139->ensureBuilt();
  const auto &columns = Form139->DBGrid1->columns();
  ASSERT_EQ(columns.size(), 3u);
  const struct {
    const char *field, *title;
    int width;
  } expected[] = {{"DAT", "Dátum", 100}, {"PHASE", "Fázis - %", 85}, {"NOV", "Növekvő", 90}};
  QAbstractItemModel *model = Form139->DBGrid1->model();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(columns[i].field, expected[i].field);
    EXPECT_EQ(model->headerData(i, Qt::Horizontal).toString(), QString::fromUtf8(expected[i].title));
    EXPECT_EQ(Form139->DBGrid1->columnWidth(i), expected[i].width);
    EXPECT_EQ(model->data(model->index(0, i), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
  }
  EXPECT_EQ(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(),
            QApplication::palette().color(QPalette::ToolTipBase));
  const QColor green = model->data(model->index(0, 1), Qt::BackgroundRole).value<QColor>();
  EXPECT_GT(green.green(), green.red());
  EXPECT_GT(green.green(), green.blue());
  EXPECT_FALSE(model->data(model->index(0, 2), Qt::BackgroundRole).isValid());
  EXPECT_TRUE(Form139->DBGrid1->isReadOnly());
  EXPECT_EQ(Form139->DBGrid1->toolTip(), "Dupla klikk: Holdfázis adatok megtekintése");
  // A date in its longest form, "2026. 05. 18.".
  EXPECT_EQ(Form139->Edit1->maxLength(), 13);
}

// The computed full moon of 25 January 2024 with the picture the database was made with.
TEST_F(MoonSearch, DoubleClickShowsTheDayWithItsShippedPicture) {
  whileShowing(Form139, [&] {
    typeInto(Form139->Edit1, "2024.01.25");
    whileShown(Form140, doubleClickCurrentDay, [&] {
      EXPECT_EQ(Form140->Label2->text(), "2024.01.25");
      EXPECT_TRUE(Form140->Label4->text().startsWith("9") || Form140->Label4->text() == "100%")
          << Form140->Label4->text().toStdString();
      EXPECT_TRUE(Form140->DBImage1->isVisible());
      EXPECT_FALSE(Form140->DBImage1->picture().isNull());
    });
    // Back in the search, on the same day.
    EXPECT_EQ(currentDay(), "2024.01.25");
  });
  EXPECT_EQ(messages.count(), 0u);
}

TEST_F(MoonSearch, BefejezesClosesTheSearch) {
  bool stillShown = true;
  whileShowing(Form139, [&] {
    click(Form139->BitBtn1);
    stillShown = Form139->isVisible();
  });
  EXPECT_FALSE(stillShown);
}

}  // namespace

// A date typed without its leading zeros finds its own day, as soon as the part typed can
// only be that month or day.
TEST_F(MoonSearch, ADateTypedWithoutItsLeadingZerosFindsItsDay) {
  struct Case {
    const char *typed, *day;
  } cases[] = {
      {"2026.5", "2026.05.01"},    {"2026.5.", "2026.05.01"},    {"2026.5.1", "2026.05.10"},
      {"2026.5.18", "2026.05.18"}, {"2026.5.8", "2026.05.08"},   {"2026.5.8.", "2026.05.08"},
      {"20260518", "2026.05.18"},  {"2026.05.18", "2026.05.18"}, {"2026.1", "2026.10.01"},
      {"2026.1.", "2026.01.01"},   {"2026.12.3", "2026.12.30"},
  };
  whileShowing(Form139, [&] {
    for (const auto &c : cases) {
      SCOPED_TRACE(c.typed);
      Form139->Edit1->clear();
      typeInto(Form139->Edit1, QString::fromLatin1(c.typed));
      EXPECT_EQ(Form139->Edit1->text(), QString::fromLatin1(c.typed));
      EXPECT_EQ(currentDay(), QString::fromLatin1(c.day));
    }
  });
  EXPECT_EQ(messages.count(), 0u);
}

// Each form of a typed date lands on its day; a text that gives no date says so once, and the
// grid stays on the day it showed before the key that made the text wrong: the one the user
// chose, or the one the text typed so far had found.
TEST_F(MoonSearch, ATypedTextLandsOnItsDayOrSaysItGivesNone) {
  struct Case {
    const char *typed;
    const char *day;      // where the grid stands after the typing
    const char *message;  // nullptr: none
  } cases[] = {
      {"2026. 05. 18.", "2026.05.18", nullptr},
      {"2026.05.18", "2026.05.18", nullptr},
      {"2026.5.18", "2026.05.18", nullptr},
      {"20260518", "2026.05.18", nullptr},
      // "2026" found the first day of the year.
      {"2026-05-18", "2026.01.01", "Hibás dátum: 2026- (helyes formátum: éééé.hh.nn) !!!"},
      // "2026.1" found the first of October.
      {"2026.13.01", "2026.10.01", "Hibás dátum: 2026.13 (helyes formátum: éééé.hh.nn) !!!"},
      // "2026.02.3" found the first day after February.
      {"2026.02.30", "2026.03.01", "Nem létező dátum: 2026.02.30 !!!"},
      // "2026.05.3" found the 30th.
      {"2026.05.32", "2026.05.30", "Nem létező dátum: 2026.05.32 !!!"},
      // Wrong from its first key: the day the user chose stays.
      {"holdtolte", "1900.01.04", "Hibás dátum: h (helyes formátum: éééé.hh.nn) !!!"},
  };
  whileShowing(Form139, [&] {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.typed);
      messages.clear();
      Form139->Edit1->clear();
      // The user stands on the fourth day of the list, then clicks into the field and types.
      dbctrls::DbGrid *grid = Form139->DBGrid1;
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                        grid->visualRect(grid->model()->index(3, 1)).center());
      ASSERT_EQ(currentDay(), "1900.01.04");
      clickAndType(Form139->Edit1, ClickAt::PastText, QString::fromLatin1(c.typed));
      EXPECT_EQ(Form139->Edit1->text(), QString::fromLatin1(c.typed));
      EXPECT_EQ(currentDay(), c.day);
      EXPECT_EQ(grid->cellText(grid->currentIndex().row(), 0), c.day);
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

// A day chosen in the grid after the search found another one is where a text gone wrong
// leaves the grid; mending the text searches again.
TEST_F(MoonSearch, ATextGoneWrongLeavesTheGridOnTheDayTheUserChose) {
  whileShowing(Form139, [&] {
    dbctrls::DbGrid *grid = Form139->DBGrid1;
    clickAndType(Form139->Edit1, ClickAt::PastText, QStringLiteral("2026.05.1"));
    ASSERT_EQ(currentDay(), "2026.05.10");
    // The user chooses the day two rows further up, then goes on typing.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(grid->model()->index(grid->currentIndex().row() - 2, 1)).center());
    ASSERT_EQ(currentDay(), "2026.05.08");
    clickAndType(Form139->Edit1, ClickAt::PastText, QStringLiteral("x9"));
    EXPECT_EQ(Form139->Edit1->text(), "2026.05.1x9");
    EXPECT_EQ(currentDay(), "2026.05.08");
    EXPECT_EQ(grid->cellText(grid->currentIndex().row(), 0), "2026.05.08");
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text,
              QString::fromUtf8("Hibás dátum: 2026.05.1x (helyes formátum: éééé.hh.nn) !!!"));
    // Two keys back the text gives a date again and the search goes on from it.
    QTest::keyClick(Form139->Edit1, Qt::Key_Backspace);
    QTest::keyClick(Form139->Edit1, Qt::Key_Backspace);
    QTest::keyClicks(Form139->Edit1, "8");
    EXPECT_EQ(currentDay(), "2026.05.18");
  });
  EXPECT_EQ(messages.count(), 1u);
}
