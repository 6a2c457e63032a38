// The fish category dialogs driven from their main-window commands: bounds typed into the masked
// edits, the checks of "Elkészít", the counted rows in Stat_tmp and the result view with its pie.
#include <QPushButton>

#include "statistics/category_forms.h"
#include "statistics/share_of_whole_form.h"
#include "statistics_program.h"

namespace {

// Fixture for the category dialogs: SetUp adds six species to T_Hal, and the helpers type the
// bounds of a category, read back what a run wrote to Stat_tmp, and open a dialog through its
// main-window command.
class CategoryProgram : public StatisticsProgram {
 protected:
  // The base set-up runs first, then the rows are added: six species, five of them with a weight,
  // which the total checked in the second test depends on.
  void SetUp() override {
    StatisticsProgram::SetUp();
    // Greatest weights; Menyhal has none. Closed seasons as month and day.
    write(
        {"INSERT INTO T_Hal (NEV, SULY, TIDOSZK) VALUES ('Kárász', 0.75, '03.01'), ('Csuka', 1.0, '03.01'), "
         "('Compó', 1.5, '05.02'), ('Ponty', 7.5, '12.15'), ('Harcsa', 15, NULL), ('Menyhal', NULL, NULL)"});
  }

  // Types the bounds of category k (1 to 5) at the start of its two edits, as the user does.
  static void typeCategory(statistics::CategoryDialog *d, int k, const QString &lower, const QString &upper) {
    // Category k owns edits 2k-2 (lower) and 2k-1 (upper), so k = 3 types into edits 4 and 5;
    // position 0 puts the text at the start of the mask.
    typeAt(d->Edits[std::size_t(2 * k - 2)], 0, lower);
    typeAt(d->Edits[std::size_t(2 * k - 1)], 0, upper);
  }
  // Reads the rows in the order they were inserted (rowid), not the grid's order, joining label
  // and count with '|' and adding the TIZED sum when withSum is set.
  static QStringList statTmpRows(bool withSum = false) {
    storage::Query q(DataModule2->TdbDatabase1);
    q.setSql({QStringLiteral("SELECT SZOV, EGESZA, TIZED FROM Stat_tmp ORDER BY rowid")});
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
      out << q.fieldByName("SZOV").asString() + "|" + q.fieldByName("EGESZA").asString() +
                 (withSum ? "|" + q.fieldByName("TIZED").asString() : QString());
    return out;
  }
  // Triggers the named action and runs inside while the dialog d is open.
  void inDialog(statistics::CategoryDialog *d, const char *command, const std::function<void()> &inside) {
    inWindowOpenedBy(
        d, [this, command] { action(command)->trigger(); }, inside);
  }
};

// Each click of BitBtn2 meets one refusal, in the order of the checks; no row reaches Stat_tmp and
// the result view stays hidden.
TEST_F(CategoryProgram, RefusalsComeInTheirOrderAndCountNothing) {
  ASSERT_TRUE(action("Legnagyobbsly1")->isEnabled());
  inDialog(Form86, "Legnagyobbsly1", [this] {
    EXPECT_EQ(Form86->windowTitle(), "Súlykategóriák megadása:");
    // The display shows the blank places of the mask as underscores, while text() returns them as
    // spaces.
    EXPECT_EQ(Form86->Edits[0]->displayText(), "__,__");
    EXPECT_EQ(Form86->Edits[0]->text(), "  ,  ");
    click(Form86->BitBtn2);
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, "Nincs megadva súlykategória !!!");
    EXPECT_EQ(messages_.last().caption, "Hiba:");

    // A missing upper bound in category 1 and a blank after the comma in category 5.
    typeAt(Form86->Edits[0], 0, "1,5");
    // Edits 8 and 9 are category 5; after "1," the Right key skips the first decimal place, so the
    // upper bound reads " 1, 5" and fails the format check.
    typeAt(Form86->Edits[8], 0, "1,");
    typeAt(Form86->Edits[9], 0, "1,");
    QTest::keyClick(Form86->Edits[9], Qt::Key_Right);  // a place of the decimals left empty
    typeText(Form86->Edits[9], "5");
    EXPECT_EQ(Form86->Edits[9]->text(), " 1, 5");
    click(Form86->BitBtn2);
    EXPECT_EQ(messages_.last().text, "Hibás formátumú az 5. súlykategória adat (helyes formátum: 99,99) !!!");
    EXPECT_EQ(messages_.last().caption, "Hiba történt:");

    // Category 1 complete, category 2 half given: category 1 is not counted either.
    for (int i = 8; i < 10; ++i) Form86->Edits[std::size_t(i)]->setText(QString());
    // Edit 0 still holds "1,5", so category 1 becomes 1,5 to 2, while category 2 gets only its
    // lower bound of 3.
    typeAt(Form86->Edits[1], 0, "2,");
    typeAt(Form86->Edits[2], 0, "3,");
    click(Form86->BitBtn2);
    EXPECT_EQ(messages_.last().text, "A súlykategória alsó és felső értékét is meg kell adni !!!");
    EXPECT_EQ(messages_.last().caption, "Hiba:");

    // 5,5 to 2.
    Form86->Edits[2]->setText(QString());
    // Edit 2 was cleared, so category 2 is gone; edit 0 is emptied before retyping so 5,5 replaces
    // the old text rather than joining it, and 5,5 above the upper 2 gives the last refusal.
    Form86->Edits[0]->setText(QString());
    typeAt(Form86->Edits[0], 0, "5,5");
    click(Form86->BitBtn2);
    EXPECT_EQ(messages_.last().text, "A súlykategória alsó értéke nem lehet nagyobb mint a felső érték !!!");
    // Four messages in all, one per refusal.
    EXPECT_EQ(messages_.count(), 4u);
    EXPECT_EQ(statTmpRows(), QStringList());
    EXPECT_FALSE(Form87->isVisible());
    // The bounds stay for correction.
    EXPECT_EQ(Form86->Edits[0]->text(), " 5,5 ");
  });
}

// The T_Hal table is filtered to Ponty, yet the counts below include other species, so the run
// does not follow this filter.
TEST_F(CategoryProgram, CategoriesCountTheSpeciesInTheirRangesAndListInLabelOrder) {
  storage::Table &fish = table("T_Hal");
  fish.setFilter(QStringLiteral("NEV = 'Ponty'"));
  fish.setFiltered(true);
  inDialog(Form86, "Legnagyobbsly1", [this] {
    typeCategory(Form86, 1, "5,00", "10,00");
    typeCategory(Form86, 2, "10,00", "20,00");
    // A bound with no whole digits keeps its leading comma in the label.
    typeCategory(Form86, 3, ",50", "1,00");
    typeCategory(Form86, 4, "1,00", "2,00");
    // A whole number reads with zeros after the comma, and the label shows it so.
    typeCategory(Form86, 5, "20,", "30,");
    inWindowOpenedBy(
        Form87, [] { click(Form86->BitBtn2); },
        [this] {
          EXPECT_EQ(messages_.count(), 0u);
          EXPECT_EQ(Form87->windowTitle(), "Hal adatok megoszlása /Legn. súlykategóriák szerint/:");
          // Label2 shows the number of categories given, here 5.
          EXPECT_EQ(Form87->Label2->text(), "5");
          // By label text, not by category number; a 1.0 fish in both of the ranges it bounds.
          EXPECT_EQ(gridRows(Form87->DBGrid1),
                    QStringList({",50 - 1,00|2", "1,00 - 2,00|2", "10,00 - 20,00|1", "20,00 - 30,00|0",
                                 "5,00 - 10,00|1"}));
          // The total is the sum of the counts, 2 + 2 + 1 + 0 + 1 = 6: Csuka's 1.0 falls in both
          // ",50 - 1,00" and "1,00 - 2,00", so both ends of a range are included.
          EXPECT_EQ(Form87->keptTotal(), 6) << "more than the five species with a weight";
          inWindowOpenedBy(
              Form83, [] { doubleClickRow(Form87->DBGrid1, "1,00 - 2,00"); },
              [] {
                EXPECT_EQ(Form83->Label1->text(), "Súlykategória:");
                EXPECT_EQ(Form83->Label4->text(), "1,00 - 2,00");
                EXPECT_EQ(Form83->Label5->text(), "2");
                // The share of 2 in a whole of 6 is 33.3 percent, shown as 33.
                EXPECT_EQ(Form83->Label6->text(), "33");
                EXPECT_EQ(Form83->Label11->text(), "6");
                EXPECT_EQ(Form83->chartTitle(), "Súlykategóriák szerinti megoszlás");
              });
        });
    // The rows stay once the view is closed; sums are kept too.
    EXPECT_EQ(statTmpRows(true), QStringList({"5,00 - 10,00|1|7,5", "10,00 - 20,00|1|15", ",50 - 1,00|2|1,75",
                                              "1,00 - 2,00|2|2,5", "20,00 - 30,00|0|0"}));

    // Equal bounds count exactly the 1.5 fish; a second run replaces the rows.
    for (forms::MaskEdit *e : Form86->Edits) e->setText(QString());
    // Equal bounds match only Compó's 1.5; two categories with the same label still give two rows.
    typeCategory(Form86, 1, "1,5", "1,5");
    typeCategory(Form86, 2, "1,5", "1,5");
    inWindowOpenedBy(
        Form87, [] { click(Form86->BitBtn2); },
        [] {
          EXPECT_EQ(gridRows(Form87->DBGrid1), QStringList({"1,5 - 1,5|1", "1,5 - 1,5|1"}));
        });
    EXPECT_EQ(statTmpRows(), QStringList({"1,5 - 1,5|1", "1,5 - 1,5|1"}));
    // The dialog's query stays active until BitBtn1 closes the dialog, after which Stat_tmp is
    // empty and the query is closed.
    EXPECT_TRUE(Form86->Query1->isActive());
    click(Form86->BitBtn1);
  });
  EXPECT_EQ(statTmpRows(), QStringList()) << "closing the dialog empties Stat_tmp";
  EXPECT_FALSE(Form86->Query1->isActive());
}

// Bounds typed with a decimal point, clicked anywhere in their fields, count as they read.
TEST_F(CategoryProgram, BoundsTypedWithAPointCountAsTheyRead) {
  // Ten bounds, one per edit, mixing point and comma; each is clicked at a point taken in turn
  // from kClickPoints, and "15." reads like "20," did, as 15,00.
  const char *const bounds[10] = {".5", "1.0", "1.5", "7.5", "2,5", "40.5", ",5", ",75", "15.", "15.5"};
  inDialog(Form86, "Legnagyobbsly1", [&] {
    for (std::size_t i = 0; i < 10; ++i) {
      SCOPED_TRACE(bounds[i]);
      const ClickAt at = kClickPoints[i % std::size(kClickPoints)];
      clickAndType(Form86->Edits[i], at, QString::fromLatin1(bounds[i]));
    }
    inWindowOpenedBy(
        Form87, [] { click(Form86->BitBtn2); }, [this] { EXPECT_EQ(messages_.count(), 0u); });
    EXPECT_EQ(statTmpRows(),
              QStringList({",5 - 1,0|2", "1,5 - 7,5|2", "2,5 - 40,5|2", ",5 - ,75|1", "15,00 - 15,5|1"}));
  });
}

// A category that counts no fish leaves a whole of 0, so double-clicking its row is refused.
TEST_F(CategoryProgram, AWholeOfZeroHasNoShare) {
  inDialog(Form86, "Legnagyobbsly1", [this] {
    typeCategory(Form86, 1, "50,", "60,");
    inWindowOpenedBy(
        Form87, [] { click(Form86->BitBtn2); },
        [this] {
          EXPECT_EQ(gridRows(Form87->DBGrid1), QStringList({"50,00 - 60,00|0"}));
          // The marker text shows that the refused view never writes its share label.
          Form83->Label6->setText(QStringLiteral("earlier"));
          doubleClickRow(Form87->DBGrid1, "50,00 - 60,00");
          ASSERT_EQ(messages_.count(), 1u);
          EXPECT_EQ(messages_.last().text, "Az eljárás nem hajtható végre !!!");
          EXPECT_EQ(messages_.last().caption, "Egészhez viszonyítás:");
          EXPECT_FALSE(Form83->isVisible());
          EXPECT_EQ(Form83->Label6->text(), "earlier");
        });
  });
}

// The trigger aborts any insert whose label starts with '2', so the second category fails after
// the first row is written.
TEST_F(CategoryProgram, AStorageErrorDuringTheRunShowsNoViewAndKeepsTheRowsWritten) {
  inDialog(Form86, "Legnagyobbsly1", [this] {
    exec(
        {"CREATE TRIGGER refuse_second BEFORE INSERT ON Stat_tmp WHEN NEW.SZOV LIKE '2%' "
         "BEGIN SELECT RAISE(ABORT, 'a második kategória nem írható'); END"});
    typeCategory(Form86, 1, ",50", "1,00");
    typeCategory(Form86, 2, "2,", "3,");
    bool viewShown = false;
    // The timer checks every 10 ms while the click runs, so a result view opened during the click
    // would be seen and closed.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (Form87->isVisible()) {
        viewShown = true;
        Form87->close();
      }
    });
    watch.start(10);
    click(Form86->BitBtn2);
    watch.stop();
    EXPECT_FALSE(viewShown);
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_TRUE(messages_.last().text.contains("a második kategória nem írható"))
        << messages_.last().text.toStdString();
    // The row written before the failure stays in Stat_tmp.
    EXPECT_EQ(statTmpRows(), QStringList({",50 - 1,00|2"}));
    EXPECT_TRUE(Form86->isVisible());
    // Usable again once the cause is gone.
    exec({"DROP TRIGGER refuse_second"});
    inWindowOpenedBy(
        Form87, [] { click(Form86->BitBtn2); },
        [] {
          EXPECT_EQ(gridRows(Form87->DBGrid1), QStringList({",50 - 1,00|2", "2,00 - 3,00|0"}));
        });
  });
  // Leaving the dialog empties Stat_tmp, even after a failed run.
  EXPECT_EQ(statTmpRows(), QStringList());
}

// Closed-season bounds are month.day texts; a range whose lower text is greater, such as 12.01 to
// 02.28, spans the new year and counts Ponty's 12.15.
TEST_F(CategoryProgram, ClosedSeasonsCompareAsTexts) {
  inDialog(Form100, "ilalmiidszakkezdete1", [this] {
    EXPECT_EQ(Form100->Edits[0]->displayText(), "__.__");
    typeCategory(Form100, 1, "0301", "0430");
    typeCategory(Form100, 2, "1201", "0228");
    // The month typed without its leading zero.
    typeAt(Form100->Edits[4], 1, "301");
    // The label drops the leading space as "3.01", and that category counts none of the two fish
    // its zero-padded twin counts.
    typeCategory(Form100, 3, QString(), "0430");
    EXPECT_EQ(Form100->Edits[4]->text(), " 3.01");
    inWindowOpenedBy(
        Form101, [] { click(Form100->BitBtn2); },
        [this] {
          EXPECT_EQ(messages_.count(), 0u);
          // Ponty's season starts on 12.15, inside December to February.
          EXPECT_EQ(gridRows(Form101->DBGrid1),
                    QStringList({"03.01 - 04.30|2", "12.01 - 02.28|1", "3.01 - 04.30|0"}));
          EXPECT_EQ(Form101->Label1->text(), "Tilalmi időszak kategóriák száma");
          inWindowOpenedBy(
              Form83, [] { doubleClickRow(Form101->DBGrid1, "03.01 - 04.30"); },
              [] {
                EXPECT_EQ(Form83->Label6->text(), "67");  // 2 of 3
                EXPECT_EQ(Form83->chartTitle(), "Tilalmi időszak kezdete kategóriák szerinti megoszlás");
              });
        });
    // The closed-season sums are not written.
    EXPECT_EQ(statTmpRows(true).first(), "03.01 - 04.30|2|");
  });
}

// Closed seasons on both sides of the new year, with both ends of a range included.
TEST_F(CategoryProgram, AClosedSeasonAcrossTheYearEndCountsBothSides) {
  // All fish are replaced by six with both season ends; Harcsa's start is an empty text.
  write({"DELETE FROM T_Hal",
         "INSERT INTO T_Hal (NEV, TIDOSZK, TIDOSZV) VALUES ('Süllő', '12.01', '02.28'), "
         "('Csuka', '01.15', '03.31'), ('Kecsege', '02.28', '05.31'), ('Menyhal', '11.30', '01.31'), "
         "('Ponty', '05.02', '05.31'), ('Harcsa', '', NULL)"});
  inDialog(Form100, "ilalmiidszakkezdete1", [this] {
    // Counts: 01.01 to 02.28 takes Csuka 01.15 and Kecsege 02.28; 12.01 to 02.28 adds Süllő 12.01
    // for 3, while Menyhal's 11.30 falls outside.
    typeCategory(Form100, 1, "1201", "0228");
    typeCategory(Form100, 2, "1231", "0101");
    typeCategory(Form100, 3, "0101", "0228");
    inWindowOpenedBy(
        Form101, [] { click(Form100->BitBtn2); },
        [this] {
          EXPECT_EQ(messages_.count(), 0u);
          EXPECT_EQ(gridRows(Form101->DBGrid1),
                    QStringList({"01.01 - 02.28|2", "12.01 - 02.28|3", "12.31 - 01.01|0"}));
        });
  });
  inDialog(Form102, "ilalmiidszakvge1", [this] {
    // Of the season ends, only Menyhal's 01.31 lies in 11.01 to 01.31.
    typeCategory(Form102, 1, "1101", "0131");
    inWindowOpenedBy(
        Form103, [] { click(Form102->BitBtn2); },
        [] { EXPECT_EQ(gridRows(Form103->DBGrid1), QStringList({"11.01 - 01.31|1"})); });
  });
}

// The fish windows store 0 for a measure left empty: such a species is in no category, not in
// every one that starts at 0.
TEST_F(CategoryProgram, AMeasureLeftEmptyFallsInNoCategory) {
  // Sügér's 0 weight is left out of 0,00 to 1,00, which counts Kárász, Csuka and Bodorka (0.75 +
  // 1.0 + 0.25 = 2); no species has a length above 0, so the length category counts none.
  write({"INSERT INTO T_Hal (NEV, SULY, HOSSZ) VALUES ('Sügér', 0, 0), ('Bodorka', 0.25, 0)"});
  inDialog(Form86, "Legnagyobbsly1", [this] {
    typeCategory(Form86, 1, "0,00", "1,00");
    typeCategory(Form86, 2, "0,", "0,");
    inWindowOpenedBy(
        Form87, [] { click(Form86->BitBtn2); },
        [this] {
          EXPECT_EQ(gridRows(Form87->DBGrid1), QStringList({"0,00 - 0,00|0", "0,00 - 1,00|3"}));
          EXPECT_EQ(Form87->keptTotal(), 3);
        });
    EXPECT_EQ(statTmpRows(true), QStringList({"0,00 - 1,00|3|2", "0,00 - 0,00|0|0"}));
  });
  inDialog(Form88, "Legnagyobbhossz1", [this] {
    typeCategory(Form88, 1, "0,", "100,");
    inWindowOpenedBy(
        Form89, [] { click(Form88->BitBtn2); },
        [] { EXPECT_EQ(gridRows(Form89->DBGrid1), QStringList({"0,00 - 100,00|0"})); });
  });
}

// Each of the six commands opens its dialog, whose title and blank mask come from the dialog's own
// member() description.
TEST_F(CategoryProgram, TheSixCommandsOpenTheirDialogs) {
  const struct {
    const char *command;
    statistics::CategoryDialog *dialog;
  } commands[] = {
      {"Legnagyobbsly1", Form86}, {"Legnagyobbhossz1", Form88},      {"Mretkorlt1", Form90},
      {"Slykorlt1", Form95},      {"ilalmiidszakkezdete1", Form100}, {"ilalmiidszakvge1", Form102}};
  for (const auto &c : commands) {
    ASSERT_NE(c.dialog, nullptr) << c.command;
    inDialog(c.dialog, c.command, [&] {
      EXPECT_EQ(c.dialog->windowTitle(), c.dialog->member().dialogCaption);
      EXPECT_EQ(c.dialog->Edits[9]->text(),
                forms::blankMaskText(c.dialog->member().editMask.section(';', 0, 0)));
      EXPECT_EQ(c.dialog->BitBtn2->toolTip(), "Kategóriák szerinti megoszlás elkészítése !");
    });
  }
  // With no fish the commands refuse.
  write({"DELETE FROM T_Hal"});
  // With T_Hal empty the command shows a warning instead of its dialog.
  action("Slykorlt1")->trigger();
  EXPECT_EQ(messages_.last().text, "Üres a hal adattábla !!!");
  EXPECT_EQ(messages_.last().caption, "Figyelem:");
}

}  // namespace
