// The catch summary driven from its main-window command: collections over a date range, the
// totals and averages, the pies and bar charts of the species, and a statement that fails.
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "statistics/catch_summary_form.h"
#include "statistics/distribution_chart_form.h"
#include "statistics/share_of_whole_form.h"
#include "statistics/statistics_rules.h"
#include "statistics_program.h"

namespace {

class CatchSummary : public StatisticsProgram {
 protected:
  // Opens the summary from the menu and runs the action inside it.
  void inSummary(const std::function<void()> &inside) {
    inWindowOpenedBy(
        Form151, [this] { action("sszest1")->trigger(); }, inside);
  }

  static void collect(const QString &from, const QString &to) {
    typeDate(Form151->MaskEdit1, from);
    typeDate(Form151->MaskEdit2, to);
    click(Form151->BitBtn2);
  }
  static QStringList values() {
    QStringList out;
    for (QLabel *l :
         {Form151->Label14.get(), Form151->Label18.get(), Form151->Label16.get(), Form151->Label20.get(),
          Form151->Label15.get(), Form151->Label19.get(), Form151->Label17.get(), Form151->Label21.get()})
      out << l->text();
    return out;
  }
  // The window takes the keys, as it does for a user who works in it.
  static void activate() {
    QApplication::setActiveWindow(Form151);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form151));
  }
  static QAction *popupItem(const char *name) {
    return Form151->PopupMenu1->findChild<QAction *>(QString::fromLatin1(name));
  }
};

TEST(CatchSummaryRules, AveragesRoundToTwoDecimalsHalfToEvenAndAreZeroWithoutFish) {
  struct Case {
    double weight;
    std::int64_t fish;
    const char *text;
  } cases[] = {{2.5, 3, "0,83"}, {0.5, 4, "0,12"}, {0.7, 4, "0,18"}, {5, 2, "2,5"}, {3, 0, "0"}, {0, 0, "0"}};
  for (const Case &c : cases)
    EXPECT_EQ(statistics::amountText(statistics::averageWeight(c.weight, c.fish)),
              QString::fromLatin1(c.text))
        << c.weight << " / " << c.fish;
}

TEST_F(CatchSummary, TheCommandRefusesAnEmptyLogAndOpensTheWindowOtherwise) {
  ASSERT_TRUE(action("sszest1")->isEnabled());
  action("sszest1")->trigger();
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.last().text, "Üres a fogás eredmény adattábla !!!");
  EXPECT_EQ(messages_.last().caption, "Figyelem:");
  EXPECT_FALSE(Form151->isVisible());

  addTrip("2024.05.01", "06:00", {{"Ponty", 1, 2, true}});
  inSummary([&] {
    EXPECT_EQ(Form151->windowTitle(), "Fogás eredmények összesítve:");
    EXPECT_TRUE(Form151->BitBtn2->isEnabled());
    EXPECT_EQ(Form151->Label4->text(), "0");
    EXPECT_EQ(values(), QStringList(8, "0"));
    EXPECT_EQ(Form151->MaskEdit1->text(), "    .  .  ");
  });
}

TEST_F(CatchSummary, SpeciesOfTheRangeWithTotalsAndAveragesRoundedHalfToEven) {
  // Three noble fish of 2,5 kg in all; four other fish of 0,5 kg in all; a trip outside.
  addTrip("2024.05.01", "06:00", {{"Ponty", 1, 1.0, true}, {"Keszeg", 4, 0.5, false}});
  addTrip("2024.05.31", "07:00", {{"Ponty", 2, 1.5, true}});
  addTrip("2024.06.01", "05:00", {{"Csuka", 1, 5.0, true}});
  addTrip("2024.05.10", "05:00", {});
  inSummary([&] {
    collect("20240501", "20240531");
    EXPECT_EQ(messages_.count(), 0u);
    EXPECT_EQ(Form151->Label4->text(), "2");
    EXPECT_EQ(gridRows(Form151->DBGrid1), QStringList({"Keszeg|4|0,5", "Ponty|3|2,5"}));
    // Number and weight of all, noble and other fish, then the other and the noble average.
    EXPECT_EQ(values(), QStringList({"7", "3", "3", "2,5", "4", "0,5", "0,12", "0,83"}));
    EXPECT_FALSE(Form151->BitBtn2->isEnabled()) << "one collection per showing";
    const statistics::CatchTotals &t = Form151->keptTotals();
    EXPECT_EQ(t.fish, 7);
    EXPECT_DOUBLE_EQ(t.weight, 3.0);
  });
  // Shown again: a new collection may start; the rows of the last one stay in the grid.
  inSummary([&] {
    EXPECT_TRUE(Form151->BitBtn2->isEnabled());
    EXPECT_EQ(Form151->Label4->text(), "0");
    EXPECT_EQ(values(), QStringList(8, "0"));
    // The charts refuse until the next collection.
    popupItem("Halakszmasszesen1")->trigger();
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, "Az eljárás nem hajtható végre !!!");
    EXPECT_EQ(messages_.last().caption, "Egészhez viszonyítás:");
    collect("20240601", "20240601");
    EXPECT_EQ(gridRows(Form151->DBGrid1), QStringList({"Csuka|1|5"}));
    EXPECT_EQ(values(), QStringList({"1", "5", "1", "5", "0", "0", "0", "5"}));
  });
}

TEST_F(CatchSummary, RangesWithoutFishGiveZeroEverywhereAndTheChartsRefuse) {
  addTrip("2024.05.01", "06:00", {{"Ponty", 1, 1.0, true}});
  addTrip("2024.05.02", "06:00", {});
  for (const auto &[from, to] : {std::pair{"20240502", "20240502"}, std::pair{"20240531", "20240501"}}) {
    messages_.clear();
    inSummary([&] {
      collect(QString::fromLatin1(from), QString::fromLatin1(to));
      EXPECT_EQ(messages_.count(), 0u) << "a reversed range is not refused";
      EXPECT_EQ(Form151->Label4->text(), "0");
      EXPECT_EQ(Form151->DBGrid1->rowCount(), 0);
      EXPECT_EQ(values(), QStringList(8, "0"));
      popupItem("Halakslyasszesen1")->trigger();
      click(Form151->BitBtn3);
      ASSERT_EQ(messages_.count(), 2u);
      EXPECT_EQ(messages_.shown[0].text, "Az eljárás nem hajtható végre !!!");
      EXPECT_EQ(messages_.shown[0].caption, "Egészhez viszonyítás:");
      EXPECT_EQ(messages_.shown[1].text, "Az eljárás nem hajtható végre !!!");
      EXPECT_EQ(messages_.shown[1].caption, "Figyelem:");
      EXPECT_FALSE(Form110->isVisible());
    });
  }
}

// A day is typed into the date fields in any form the filters take, after a click into the
// field: each gives the range of that day, and the fields then show the day as it was read. A
// text that gives no day is refused with the form a date is typed in.
TEST_F(CatchSummary, ADayTypedInAnyFormOfTheFiltersGivesTheSameRange) {
  addTrip("2022.04.30", "06:00", {{"Csuka", 1, 4.0, true}});
  addTrip("2022.05.01", "06:00", {{"Ponty", 2, 3.0, true}});
  addTrip("2022.05.15", "06:00", {{"Keszeg", 3, 0.5, false}});
  addTrip("2022.06.01", "06:00", {{"Harcsa", 1, 9.0, true}});
  struct Case {
    const char *from, *to;
  };
  const Case cases[] = {{"2022.05.01", "2022.05.31"},
                        {"2022.5.1", "2022.5.31"},
                        {"2022. 05. 01.", "2022. 05. 31."},
                        {"2022.5.1.", "20220531"},
                        {"20220501", "2022.05.31"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.from) + " - " + c.to);
    messages_.clear();
    inSummary([&] {
      activate();
      for (const auto &[field, text] :
           {std::pair{Form151->MaskEdit1.get(), c.from}, std::pair{Form151->MaskEdit2.get(), c.to}}) {
        clickField(field, ClickAt::PastText);
        ASSERT_EQ(QApplication::focusWidget(), field);
        typeText(field, QString::fromLatin1(text));
      }
      click(Form151->BitBtn2);
      EXPECT_EQ(messages_.count(), 0u);
      // The two trips of May: Ponty 2 fish of 3 kg, Keszeg 3 fish of 0,5 kg.
      EXPECT_EQ(gridRows(Form151->DBGrid1), QStringList({"Keszeg|3|0,5", "Ponty|2|3"}));
      EXPECT_EQ(Form151->Label4->text(), "2");
      EXPECT_EQ(values().first(), "5");
      EXPECT_EQ(Form151->MaskEdit1->text(), "2022.05.01");
      EXPECT_EQ(Form151->MaskEdit2->text(), "2022.05.31");
    });
  }

  // Texts that give no day: the message names the form.
  for (const char *bad : {"2022.5", "2022.13.1", "2022.2.30", "22.05.01"}) {
    SCOPED_TRACE(bad);
    messages_.clear();
    inSummary([&] {
      activate();
      clickField(Form151->MaskEdit1, ClickAt::PastText);
      typeText(Form151->MaskEdit1, QString::fromLatin1(bad));
      clickField(Form151->MaskEdit2, ClickAt::PastText);
      typeText(Form151->MaskEdit2, QStringLiteral("2022.05.31"));
      click(Form151->BitBtn2);
      ASSERT_EQ(messages_.count(), 1u);
      EXPECT_EQ(messages_.last().text,
                "Hibás formátumú a horgászat dátuma !!!\n(helyes formátum: éééé.hh.nn)");
      EXPECT_EQ(messages_.last().caption, "Hiba történt:");
      EXPECT_TRUE(Form151->BitBtn2->isEnabled());
      EXPECT_EQ(Form151->Label4->text(), "0");
    });
  }
}

TEST_F(CatchSummary, AnIncompleteDateIsRefusedAndNothingChanges) {
  addTrip("2024.05.01", "06:00", {{"Ponty", 1, 1.0, true}});
  inSummary([&] {
    collect("2024050", "20240531");
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, "Hibás formátumú a horgászat dátuma !!!\n(helyes formátum: éééé.hh.nn)");
    EXPECT_EQ(messages_.last().caption, "Hiba történt:");
    EXPECT_TRUE(Form151->BitBtn2->isEnabled());
    EXPECT_EQ(Form151->Label4->text(), "0");
    EXPECT_FALSE(Form151->Query1->isActive());
    // Corrected, the collection runs.
    typeDate(Form151->MaskEdit1, "20240501");
    click(Form151->BitBtn2);
    EXPECT_EQ(Form151->Label4->text(), "1");
  });
}

TEST_F(CatchSummary, PiesTakeTheirWholeFromTheTotalsAndBarsOfWeightAreWholeKilograms) {
  addTrip("2024.05.01", "06:00", {{"Ponty", 3, 2.5, true}});
  addTrip("2024.05.02", "06:00", {{"Csuka", 5, 3.5, true}});
  inSummary([&] {
    collect("20240501", "20240502");
    EXPECT_EQ(gridRows(Form151->DBGrid1), QStringList({"Csuka|5|3,5", "Ponty|3|2,5"}));
    // No other fish: their average is 0, not a division by zero.
    EXPECT_EQ(values(), QStringList({"8", "6", "8", "6", "0", "0", "0", "0,75"}));

    clickRow(Form151->DBGrid1, "Ponty");
    inWindowOpenedBy(
        Form83, [] { popupItem("Halakszmasszesen1")->trigger(); },
        [] {
          EXPECT_EQ(Form83->Label1->text(), "Halak száma:");
          EXPECT_EQ(Form83->Label4->text(), "3");
          EXPECT_FALSE(Form83->Label5->isVisible());
          EXPECT_EQ(Form83->Label6->text(), "38");
          EXPECT_EQ(Form83->Label11->text(), "8");
          EXPECT_EQ(Form83->Label14->text(), "Halak száma összesen:");
          EXPECT_EQ(Form83->chartTitle(), "Fogás eredmények összesen - Halak száma");
        });
    inWindowOpenedBy(
        Form83, [] { popupItem("Halakslyasszesen1")->trigger(); },
        [] {
          EXPECT_EQ(Form83->Label4->text(), "2,5");
          EXPECT_EQ(Form83->Label6->text(), "42");
          EXPECT_EQ(Form83->Label11->text(), "6");
          EXPECT_EQ(Form83->chartTitle(), "Fogás eredmények összesen - Halak súlya");
        });

    inWindowOpenedBy(
        Form110, [] { click(Form151->BitBtn4); },
        [] {
          EXPECT_EQ(Form110->windowTitle(), "Fogás eredmények összesítve - Diagram:");
          EXPECT_EQ(Form110->chartTitle(),
                    "Fogás eredmények összesítve - Halak súlya - 2024.05.01 - 2024.05.02");
          ASSERT_EQ(Form110->bars().size(), 2u);
          EXPECT_EQ(Form110->bars()[0].value, 4.0);
          EXPECT_EQ(Form110->bars()[0].label, "Csuka");
          EXPECT_EQ(Form110->bars()[1].value, 2.0);
          for (QPushButton *b : Form110->ChartButtons) EXPECT_FALSE(b->isEnabled());
        });
    for (QPushButton *b : Form110->ChartButtons) EXPECT_TRUE(b->isEnabled());
    // The title names the range the bars were collected from, not the date fields retyped since.
    typeDate(Form151->MaskEdit1, "20220101");
    typeDate(Form151->MaskEdit2, "20241231");
    inWindowOpenedBy(
        Form110, [] { click(Form151->BitBtn3); },
        [] {
          EXPECT_EQ(Form110->chartTitle(),
                    "Fogás eredmények összesítve - Halak száma - 2024.05.01 - 2024.05.02");
          ASSERT_EQ(Form110->bars().size(), 2u);
          EXPECT_EQ(Form110->bars()[0].value, 5.0);
          EXPECT_EQ(Form110->bars()[1].value, 3.0);
        });
  });
  // Filled next without the lock, as a distribution form does, the chart buttons work.
  QLabel rows(QStringLiteral("1"));
  statistics::BarChartFill fill;
  fill.caption = QStringLiteral("x");
  inWindowOpenedBy(
      Form110, [&] { statistics::showBarChart(&rows, fill); },
      [] {
        for (QPushButton *b : Form110->ChartButtons) EXPECT_TRUE(b->isEnabled());
      });
}

TEST_F(CatchSummary, BefejezesClosesBothResultsTheCloseBoxLeavesThemOpen) {
  addTrip("2024.05.01", "06:00", {{"Ponty", 3, 2.5, true}});
  inSummary([&] {
    collect("20240501", "20240501");
    Form151->close();
  });
  EXPECT_TRUE(Form151->Query1->isActive());
  EXPECT_TRUE(Form151->Query2->isActive());
  inSummary([&] {
    EXPECT_EQ(gridRows(Form151->DBGrid1), QStringList({"Ponty|3|2,5"}));
    click(Form151->BitBtn1);
    EXPECT_FALSE(Form151->isVisible());
  });
  EXPECT_FALSE(Form151->Query1->isActive());
  EXPECT_FALSE(Form151->Query2->isActive());
}

TEST_F(CatchSummary, AFailingStatementReportsItsErrorAndLeavesTheWindowUsable) {
  addTrip("2024.05.01", "06:00", {{"Ponty", 3, 2.5, true}});
  inSummary([&] {
    // The totals table is gone while the species statement still runs.
    exec({"ALTER TABLE Fogas_halak_ossz RENAME TO Fogas_halak_ossz_el"});
    collect("20240501", "20240501");
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_TRUE(messages_.last().text.contains("Fogas_halak_ossz")) << messages_.last().text.toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
    EXPECT_EQ(Form151->Label4->text(), "0");
    EXPECT_EQ(values(), QStringList(8, "0"));
    EXPECT_TRUE(Form151->BitBtn2->isEnabled());
    click(Form151->BitBtn3);
    EXPECT_EQ(messages_.last().text, "Az eljárás nem hajtható végre !!!");
    // Back in place, the same showing collects.
    exec({"ALTER TABLE Fogas_halak_ossz_el RENAME TO Fogas_halak_ossz"});
    click(Form151->BitBtn2);
    EXPECT_EQ(Form151->Label4->text(), "1");
    EXPECT_EQ(values(), QStringList({"3", "2,5", "3", "2,5", "0", "0", "0", "0,83"}));
  });
}

}  // namespace
