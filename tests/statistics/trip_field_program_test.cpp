// The catch distributions by a trip field inside the whole program: opened by their commands
// over a small diary, the date range typed, collected, related and charted as a user does.
#include "distribution_program.h"
#include "kavrik_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <sqlite3.h>

#include <functional>
#include <map>

#include "look_checks.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/mask_edit.h"
#include "platform/storage/query.h"
#include "statistics/distribution_chart_form.h"
#include "statistics/share_of_whole_form.h"
#include "statistics/trip_field_distribution_form.h"
#include "user_input.h"

namespace {

using statistics::TripFieldDistributionForm;

// A diary of seven trips at two places; each test drives one trip-field window through inWindow
// and reads back its grid, labels and messages.
class TripFieldProgram : public DistributionProgram {
 protected:
  void SetUp() override {
    DistributionProgram::SetUp();
    // Seven trips. In May 2024, with fish: T1 (first day) and T2 (last day) sunny, T6 cloudy,
    // T4 without weather; T3 in May has no fish totals; T0 and T5 lie just outside May.
    exec(
        "INSERT INTO T_Horgaszhely (NEV) VALUES ('Tisza'), ('Balaton');"
        "INSERT INTO Fogas (DATTOLIG, DAT, HHELY, IDOJAR, VIZALL, VIZHOM, SZELIR, SZELERO, HTORTENT, "
        "METFRONT, HOLDF, LEGNY) VALUES "
        "('2024.04.30 - 06:00 - 08:00', '2024.04.30', 'Tisza', 'Napos', 'Magas', 10, 'É', 3, 'Partról', "
        "'Hideg', '50%', 1010),"
        "('2024.05.01 - 06:00 - 08:00', '2024.05.01', 'Tisza', 'Napos', 'Magas', 14, 'É', 3, 'Partról', "
        "'Hideg', '50%', 1010),"
        "('2024.05.31 - 06:00 - 08:00', '2024.05.31', 'Balaton', 'Napos', 'Alacsony', 0, 'D', 5, "
        "'Csónakból', 'Meleg', '100%', 1020),"
        "('2024.05.20 - 06:00 - 08:00', '2024.05.20', 'Tisza', 'Borús', 'Magas', 12, 'É', 3, 'Partról', "
        "'Hideg', '50%', 1010),"
        "('2024.05.21 - 06:00 - 08:00', '2024.05.21', 'Tisza', '', 'Magas', 12, 'D', 3, 'Partról', "
        "'', '', 0),"
        "('2024.05.15 - 06:00 - 08:00', '2024.05.15', 'Tisza', 'Borús', 'Alacsony', 12, 'É', 3, 'Partról', "
        "'Meleg', '50%', 1010),"
        "('2024.06.01 - 06:00 - 08:00', '2024.06.01', 'Tisza', 'Napos', 'Magas', 14, 'É', 3, 'Partról', "
        "'Hideg', '50%', 1010);"
        "INSERT INTO Fogas_halak_ossz (DATTOLIG, HSZ, HS, NHSZ, NHS, EHSZ, EHS) VALUES "
        "('2024.04.30 - 06:00 - 08:00', 9, 9, 9, 9, 0, 0),"
        "('2024.05.01 - 06:00 - 08:00', 3, 4.5, 2, 4.0, 1, 0.5),"
        "('2024.05.31 - 06:00 - 08:00', 1, 2.25, 0, 0, 1, 2.25),"
        "('2024.05.21 - 06:00 - 08:00', 2, 1.5, 1, 1.0, 1, 0.5),"
        "('2024.05.15 - 06:00 - 08:00', 4, 3.0, 1, 2.0, 3, 1.0),"
        "('2024.06.01 - 06:00 - 08:00', 7, 7, 7, 7, 0, 0);");
    // The rows went in by plain SQL, so each table the program reads is refreshed to show them
    // before any window opens.
    for (const char *t : {"T_Horgaszhely", "Fogas", "Fogas_halak_ossz"}) table(t).refresh();
  }

  // Opens the window by its command, runs the steps while it shows, then closes it by its
  // button (or by the close box).
  void inWindow(const char *command, TripFieldDistributionForm *form, const std::function<void()> &steps,
                bool byCloseBox = false) {
    // BitBtn1 is the button that closes the window when byCloseBox is false.
    DistributionProgram::inWindow(command, form, form->BitBtn1, steps, byCloseBox);
  }

  // Clicks the check box on its box, as a user does.
  static void tick(QCheckBox *c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2)); }

  // Types both dates from the first position of their masked fields without collecting, so a test
  // can tick or choose something before pressing BitBtn2.
  static void typeRange(TripFieldDistributionForm *f, const QString &from, const QString &to) {
    typeAt(f->MaskEdit1, 0, from);
    typeAt(f->MaskEdit2, 0, to);
  }
  // Types the range and presses BitBtn2, the collection button.
  static void collect(TripFieldDistributionForm *f, const QString &from, const QString &to) {
    typeRange(f, from, to);
    click(f->BitBtn2);
  }

  // Joins the first cells of each grid row with '|' and sorts the rows, so expectations do not
  // depend on the result's order; two columns give the value and its trip count, e.g. "Napos|2".
  static QStringList gridRows(TripFieldDistributionForm *f, int columns = 2) {
    QStringList rows;
    for (int r = 0; r < f->DBGrid1->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < columns; ++c) cells << f->DBGrid1->cellText(r, c);
      rows << cells.join('|');
    }
    rows.sort();
    return rows;
  }

  // Moves the grid to the row whose first cell reads text.
  static void selectRow(TripFieldDistributionForm *f, const QString &text) {
    for (int r = 0; r < f->DBGrid1->rowCount(); ++r) {
      if (f->DBGrid1->cellText(r, 0) == text) {
        f->DBGrid1->setCurrentIndex(f->DBGrid1->model()->index(r, 0));
        return;
      }
    }
    // ADD_FAILURE records the failure without leaving the test, and the grid keeps its current
    // row.
    ADD_FAILURE() << "no row " << text.toStdString();
  }
};

// Over May: Napos holds T1 and T2, so 2 trips, fish 3 + 1 = 4, weight 4,5 + 2,25 = 6,75, noble 2 +
// 0 weighing 4, others 1 + 1 weighing 0,5 + 2,25 = 2,75. Borús holds only T6, because T3 has no
// fish totals.
TEST_F(TripFieldProgram, WeatherCountsTripsWithFishInTheRangeAndRelatesThem) {
  inWindow("Idjrs1", Form111, [&] {
    // Label4 shows the number of collected rows, and it is 0 before any collection.
    EXPECT_EQ(Form111->Label4->text(), "0");
    collect(Form111, "20240501", "20240531");
    // The busy cursor is gone once the collection returns.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Both range ends count; the trip without weather and the one without fish do not.
    EXPECT_EQ(Form111->Label4->text(), "2");
    EXPECT_EQ(gridRows(Form111, 8), QStringList({"Borús|1|4|3|1|2|3|1", "Napos|2|4|6,75|2|4|2|2,75"}));
    // After a collection succeeds, BitBtn2 is disabled for the rest of this showing.
    EXPECT_FALSE(Form111->BitBtn2->isEnabled());
    // The totals leave out T4: 3 trips, fish 3 + 1 + 4 = 8, weight 4,5 + 2,25 + 3 = 9,75, noble 2
    // + 0 + 1 = 3 weighing 4 + 0 + 2 = 6, others 1 + 1 + 3 = 5 weighing 0,5 + 2,25 + 1 = 3,75.
    const statistics::TripFieldTotals &t = Form111->totals();
    EXPECT_EQ(std::get<std::int64_t>(t[0]), 3);
    EXPECT_EQ(std::get<std::int64_t>(t[1]), 8);
    EXPECT_DOUBLE_EQ(std::get<double>(t[2]), 9.75);
    EXPECT_EQ(std::get<std::int64_t>(t[3]), 3);
    EXPECT_DOUBLE_EQ(std::get<double>(t[4]), 6.0);
    EXPECT_EQ(std::get<std::int64_t>(t[5]), 5);
    EXPECT_DOUBLE_EQ(std::get<double>(t[6]), 3.75);

    // Each relate command works on the grid's current row, so the row is selected before it.
    selectRow(Form111, "Napos");
    // Elforduls1 relates the row's trips to all trips: 2 of 3 is 66,7, shown rounded as 67.
    inModal(
        Form83, [&] { Form111->Elforduls1->trigger(); },
        [&] {
          EXPECT_EQ(Form83->Label1->text(), "Időjárás:");
          EXPECT_EQ(Form83->Label4->text(), "Napos");
          EXPECT_EQ(Form83->Label5->text(), "2");
          EXPECT_EQ(Form83->Label6->text(), "67");
          EXPECT_EQ(Form83->Label11->text(), "3");
          EXPECT_EQ(Form83->Label14->text(), "Össz. időjárás (egész):");
          EXPECT_EQ(Form83->chartTitle(), "Időjárás szerinti megoszlás");
        });
    selectRow(Form111, "Napos");
    // ColumnPieItems[1] relates the weight column; for a weight, the trip count label Label5 is
    // hidden.
    inModal(
        Form83, [&] { Form111->ColumnPieItems[1]->trigger(); },
        [&] {
          EXPECT_EQ(Form83->Label1->text(), "Halak súlya:");
          EXPECT_EQ(Form83->Label4->text(), "6,75");
          EXPECT_FALSE(Form83->Label5->isVisible());
          EXPECT_EQ(Form83->Label6->text(), "69");  // 6,75 of 9,75
          EXPECT_EQ(Form83->Label11->text(), "9,75");
          EXPECT_EQ(Form83->Label14->text(), "Halak súlya összesen:");
          EXPECT_EQ(Form83->chartTitle(), "Időjárás szerinti megoszlás - Halak súlya");
        });
    selectRow(Form111, "Borús");
    inModal(
        Form83, [&] { Form111->ColumnPieItems[2]->trigger(); },
        [&] {
          EXPECT_EQ(Form83->Label4->text(), "1");
          EXPECT_EQ(Form83->Label6->text(), "33");  // 1 of the 3 noble fish
          EXPECT_EQ(Form83->Label14->text(), "Nemes halak sz. össz.:");
          EXPECT_EQ(Form83->chartTitle(), "Időjárás szerinti megoszlás - Nemes halak száma");
        });
  });
  // None of the steps raised a message box.
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(TripFieldProgram, TheSameDayAtBothEndsAndAReversedRange) {
  inWindow("Idjrs1", Form111, [&] {
    // A one-day range still counts that day, and only T2 falls on May 31.
    collect(Form111, "20240531", "20240531");
    EXPECT_EQ(gridRows(Form111), QStringList({"Napos|1"}));
  });
  inWindow("Idjrs1", Form111, [&] {
    // Shown again: the collection is possible once more, the dates are empty.
    EXPECT_TRUE(Form111->BitBtn2->isEnabled());
    EXPECT_EQ(Form111->MaskEdit1->text(), "    .  .  ");
    // From the later date to the earlier one, no trip lies between, so nothing is counted and no
    // message is shown.
    collect(Form111, "20240531", "20240501");
    EXPECT_EQ(Form111->Label4->text(), "0");
  });
  EXPECT_TRUE(messages_.shown.empty());
}

// Water temperature over May: T1 14, T4 and T6 12; T2's 0 counts as not given and is left out,
// which leaves 12|2 and 14|1.
TEST_F(TripFieldProgram, WholeNumberFieldsHideTheNotGivenZero) {
  inWindow("Vzhmrsklet1", Form113, [&] {
    collect(Form113, "20240501", "20240531");
    EXPECT_EQ(gridRows(Form113), QStringList({"12|2", "14|1"}));
    EXPECT_EQ(Form113->Label4->text(), "2");
  });
}

// The collection runs its own statement: a filter on the program's trip table, here keeping only
// the Balaton trip, leaves the counts of the first test, and the filter is still set afterwards.
TEST_F(TripFieldProgram, ACatchFilterOnTheTripsChangesNoCount) {
  storage::Table &trips = table("Fogas");
  trips.setFilter(QStringLiteral("HHELY = 'Balaton'"));
  trips.setFiltered(true);
  ASSERT_EQ(trips.recordCount(), 1);
  inWindow("Idjrs1", Form111, [&] {
    collect(Form111, "20240501", "20240531");
    EXPECT_EQ(gridRows(Form111), QStringList({"Borús|1", "Napos|2"}));
  });
  EXPECT_TRUE(trips.filtered());
}

TEST_F(TripFieldProgram, WaterLevelAtOnePlaceOnlyWhenTicked) {
  inWindow("Vzlls1", Form112, [&] {
    // A place chosen but not ticked is ignored.
    choose(Form112->DBLookupComboBox1, "Balaton");
    collect(Form112, "20240501", "20240531");
    // Over May, T1 and T4 are Magas and T2 and T6 Alacsony.
    EXPECT_EQ(gridRows(Form112), QStringList({"Alacsony|2", "Magas|2"}));
  });
  inWindow("Vzlls1", Form112, [&] {
    // Reopened, the window has cleared both the tick and the chosen place.
    EXPECT_FALSE(Form112->CheckBox1->isChecked());
    EXPECT_EQ(Form112->DBLookupComboBox1->currentText(), "");
    typeRange(Form112, "20240501", "20240531");
    tick(Form112->CheckBox1);
    ASSERT_TRUE(Form112->CheckBox1->isChecked());
    messages_.clear();
    click(Form112->BitBtn2);
    // Ticked with no place chosen, BitBtn2 shows one refusal, stays enabled and collects nothing.
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, "Nincs kiválasztva a horgászhely !!!");
    EXPECT_EQ(messages_.last().caption, "Hiba történt:");
    EXPECT_TRUE(Form112->BitBtn2->isEnabled());
    EXPECT_EQ(Form112->Label4->text(), "0");
    // Chosen, it narrows the trips to the place.
    choose(Form112->DBLookupComboBox1, "Tisza");
    click(Form112->BitBtn2);
    // At Tisza, T2 at Balaton drops out: T1 and T4 are Magas, T6 Alacsony, and the fish add up to
    // 3 + 2 + 4 = 9.
    EXPECT_EQ(gridRows(Form112), QStringList({"Alacsony|1", "Magas|2"}));
    EXPECT_EQ(std::get<std::int64_t>(Form112->totals()[1]), 9);
  });
  // The refusal is the only message in the whole test.
  EXPECT_EQ(messages_.count(), 1u);
}

TEST_F(TripFieldProgram, WindStrengthUnderOneDirectionOnlyWhenTicked) {
  inWindow("Szlerssg1", Form116, [&] {
    typeInto(Form116->Edit1, "D");
    collect(Form116, "20240501", "20240531");
    // Wind strength over May: T1, T4 and T6 at 3, T2 at 5; the direction D, typed without the
    // tick, is ignored.
    EXPECT_EQ(gridRows(Form116), QStringList({"3|3", "5|1"}));
  });
  inWindow("Szlerssg1", Form116, [&] {
    EXPECT_EQ(Form116->Edit1->text(), "");
    typeRange(Form116, "20240501", "20240531");
    tick(Form116->CheckBox1);
    // A direction made only of blanks counts as not given.
    typeInto(Form116->Edit1, "   ");
    click(Form116->BitBtn2);
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, "Nincs megadva a szélirány !!!");
    EXPECT_EQ(messages_.last().caption, "Hiba történt:");
    EXPECT_TRUE(Form116->BitBtn2->isEnabled());
    Form116->Edit1->clear();
    // The text reaches the statement as a parameter: a quote in it is just a character.
    typeInto(Form116->Edit1, "D' OR 'x'='x");
    click(Form116->BitBtn2);
    // No trip's direction equals that text, so no row is collected.
    EXPECT_EQ(Form116->Label4->text(), "0");
  });
  inWindow("Szlerssg1", Form116, [&] {
    typeRange(Form116, "20240501", "20240531");
    tick(Form116->CheckBox1);
    typeInto(Form116->Edit1, QStringLiteral("É"));
    click(Form116->BitBtn2);
    // Under É only T1 and T6 remain, both at 3.
    EXPECT_EQ(gridRows(Form116), QStringList({"3|2"}));
  });
  // messages_ is never cleared in this test, so its one message is the refusal of the blank
  // direction.
  EXPECT_EQ(messages_.count(), 1u);
}

TEST_F(TripFieldProgram, UnfilledDatesAreRefusedAndNothingChanges) {
  inWindow("Horgszhely7", Form109, [&] {
    struct Case {
      const char *from;
      const char *to;
    };
    // A month without its day gives no day; an empty field is all blanks.
    for (const Case &c : {Case{"202405", "20240531"}, Case{"20240501", ""}}) {
      // Both fields are emptied first, so no digits are left over from the previous case.
      Form109->MaskEdit1->setText(QString());
      Form109->MaskEdit2->setText(QString());
      messages_.clear();
      collect(Form109, QString::fromLatin1(c.from), QString::fromLatin1(c.to));
      ASSERT_EQ(messages_.count(), 1u) << c.from << " " << c.to;
      EXPECT_EQ(messages_.last().text,
                "Hibás formátumú a horgászat dátuma !!!\n(helyes formátum: éééé.hh.nn)");
      EXPECT_EQ(messages_.last().caption, "Hiba történt:");
      EXPECT_TRUE(Form109->BitBtn2->isEnabled());
      EXPECT_EQ(Form109->Label4->text(), "0");
    }
    // Month 13 and day 45 are compared as text.
    Form109->MaskEdit1->setText(QString());
    Form109->MaskEdit2->setText(QString());
    messages_.clear();
    // As text, 2024.13.45 sorts after 2024.06.01, so T5 joins T1, T4 and T6 at Tisza, while T0 on
    // April 30 stays out: Tisza|4.
    collect(Form109, "20240501", "20241345");
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(gridRows(Form109), QStringList({"Balaton|1", "Tisza|4"}));
  });
}

TEST_F(TripFieldProgram, ChartsOfTheFishingPlaceAndTheWindStrength) {
  inWindow("Horgszattrtnt1", Form117, [&] {
    collect(Form117, "20240501", "20240531");
    // The fishing method over May: T2 alone Csónakból, and T1, T4 and T6 Partról.
    EXPECT_EQ(gridRows(Form117), QStringList({"Csónakból|1", "Partról|3"}));
    // Retyped after the collection, the dates do not rename the collected rows' charts.
    typeRange(Form117, "20220101", "20221231");
    ASSERT_EQ(Form117->MaskEdit2->text(), "2022.12.31");
    // BitBtn3 charts the collected rows, and its titles still carry the range that was collected.
    inModal(
        Form110, [&] { click(Form117->BitBtn3); },
        [&] {
          EXPECT_EQ(Form110->windowTitle(),
                    "Fogás eredmény adatok megoszlása /Horgászat helye szerint/ - Diagram:");
          EXPECT_EQ(Form110->chartTitle(),
                    "Fogás eredmény adatok megoszlása /Horgászat helye szerint/ - 2024.05.01 - 2024.05.31 - "
                    "Horgász hely előfordulása");
          // One bar for each collected row.
          ASSERT_EQ(Form110->bars().size(), 2u);
          click(Form110->ChartButtons[0]);
          EXPECT_EQ(Form110->chartTitle(),
                    "Fogás eredmény adatok megoszlása /Horgászat helye szerint/ - 2024.05.01 - 2024.05.31 - "
                    "Horgászat helyének előfordulása");
          // 2,25 is T2's weight; 4,5, 1,5 and 3 are T1, T4 and T6.
          click(Form110->ChartButtons[2]);  // "HS": whole kilograms
          std::map<QString, double> bars;
          for (const auto &b : Form110->bars()) bars[b.label] = b.value;
          // 2,25 rounds to 2; 4,5 + 1,5 + 3 is 9.
          EXPECT_EQ(bars, (std::map<QString, double>{{"Csónakból", 2}, {"Partról", 9}}));
        });
  });
  inWindow("Szlerssg1", Form116, [&] {
    collect(Form116, "20240501", "20240531");
    inModal(
        Form110, [&] { click(Form116->BitBtn3); },
        [&] {
          // The window title and the chart title name the same field in different words, and a
          // chart button changes only the end of the chart title.
          EXPECT_TRUE(Form110->windowTitle().contains("/Szélerősség szerint/"));
          EXPECT_TRUE(Form110->chartTitle().contains("/Szélerő szerint/"));
          EXPECT_TRUE(Form110->chartTitle().endsWith(" - Szélerő előfordulása"));
          click(Form110->ChartButtons[1]);
          EXPECT_TRUE(Form110->windowTitle().contains("/Szélerősség szerint/"));
          EXPECT_TRUE(Form110->chartTitle().contains("/Szélerő szerint/"));
          EXPECT_TRUE(Form110->chartTitle().endsWith(" - Halak száma összesen"));
        });
  });
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(TripFieldProgram, ClosedByTheCloseBoxTheRowsStayButTheChartsRefuse) {
  inWindow(
      "Idjrsifront1", Form137, [&] { collect(Form137, "20240501", "20240531"); }, true);
  inWindow(
      "Idjrsifront1", Form137,
      [&] {
        // The rows survive the close box, but Label4 is back to 0.
        EXPECT_EQ(gridRows(Form137), QStringList({"Hideg|1", "Meleg|2"}));
        EXPECT_EQ(Form137->Label4->text(), "0");
        Form137->Elforduls1->trigger();
        for (QAction *item : Form137->ColumnPieItems) item->trigger();
        click(Form137->BitBtn3);
      },
      true);
  // The test expects seven refusals captioned for relating, one from Elforduls1 and one from each
  // column item, then BitBtn3's refusal with the warning caption.
  ASSERT_EQ(messages_.count(), 8u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(messages_.shown[i].text, "Az eljárás nem hajtható végre !!!");
    EXPECT_EQ(messages_.shown[i].caption, "Egészhez viszonyítás:");
  }
  EXPECT_EQ(messages_.shown[7].text, "Az eljárás nem hajtható végre !!!");
  EXPECT_EQ(messages_.shown[7].caption, "Figyelem:");
  // A new collection replaces the result left open; "Befejezés" closes it with the window.
  EXPECT_TRUE(Form137->Query1->isActive());
  messages_.clear();
  inWindow("Idjrsifront1", Form137, [&] {
    // May 1 to 15 holds T1 (Hideg) and T6 (Meleg).
    collect(Form137, "20240501", "20240515");
    EXPECT_EQ(gridRows(Form137), QStringList({"Hideg|1", "Meleg|1"}));
    EXPECT_EQ(Form137->Label4->text(), "2");
  });
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_FALSE(Form137->Query1->isActive());
}

TEST_F(TripFieldProgram, AStatementThatFailsIsReportedAndLeavesTheWindowUsable) {
  inWindow("Lgnyoms1", Form138, [&] {
    // Renaming the totals table makes the collection's statement fail.
    exec("ALTER TABLE Fogas_halak_ossz RENAME TO Fogas_halak_ossz_x");
    collect(Form138, "20240501", "20240531");
    exec("ALTER TABLE Fogas_halak_ossz_x RENAME TO Fogas_halak_ossz");
    // After the failure the cursor is restored, nothing is counted and BitBtn2 stays disabled.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Form138->Label4->text(), "0");
    EXPECT_FALSE(Form138->BitBtn2->isEnabled());
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().kind, forms::MessageKind::Plain);
    // The message is the database's own error text, which names the missing table.
    EXPECT_TRUE(messages_.last().text.contains("Fogas_halak_ossz")) << messages_.last().text.toStdString();
    click(Form138->BitBtn3);
    EXPECT_EQ(messages_.last().text, "Az eljárás nem hajtható végre !!!");
  });
  inWindow("Lgnyoms1", Form138, [&] {
    collect(Form138, "20240501", "20240531");
    // With the table back, air pressure is 1010 for T1 and T6 and 1020 for T2; T4's 0 is left out.
    EXPECT_EQ(gridRows(Form138), QStringList({"1010|2", "1020|1"}));
  });
}

TEST_F(TripFieldProgram, TheTenCommandsOpenTheirWindowsAndGuardAnEmptyDiary) {
  // Each member's global name yields a TripFieldDistributionForm.
  for (const statistics::TripFieldMember &m : statistics::kTripFieldMembers) {
    auto *form =
        qobject_cast<TripFieldDistributionForm *>(forms::createdForm(QString::fromLatin1(m.globalName)));
    ASSERT_NE(form, nullptr) << m.globalName;
  }
  // With the diary emptied, every command stays enabled but refuses to open, with one warning
  // each.
  exec("DELETE FROM Fogas_halak_ossz; DELETE FROM Fogas;");
  table("Fogas").refresh();
  for (const char *command : {"Horgszhely7", "Idjrs1", "Idjrsifront1", "Vzlls1", "Vzhmrsklet1", "Holdfzis1",
                              "Lgnyoms1", "Szlirny1", "Szlerssg1", "Horgszattrtnt1"}) {
    ASSERT_NE(action(command), nullptr) << command;
    EXPECT_TRUE(action(command)->isEnabled()) << command;
    messages_.clear();
    action(command)->trigger();
    ASSERT_EQ(messages_.count(), 1u) << command;
    EXPECT_EQ(messages_.last().text, "Üres a fogás eredmény adattábla !!!");
    EXPECT_EQ(messages_.last().caption, "Figyelem:");
  }
}

// Every window of the family, collected over May and photographed.
TEST_F(TripFieldProgram, EveryWindowCollectsAndLooksFinished) {
  // When set, it names a folder for a PNG of each window.
  const QString shots = qEnvironmentVariable("TARKOLIN_SHOT_DIR");
  const char *commands[] = {"Horgszhely7", "Idjrs1",   "Idjrsifront1", "Vzlls1",    "Vzhmrsklet1",
                            "Holdfzis1",   "Lgnyoms1", "Szlirny1",     "Szlerssg1", "Horgszattrtnt1"};
  // commands[i] must open the form of kTripFieldMembers[i], so the two lists run in the same
  // order.
  for (std::size_t i = 0; i < std::size(commands); ++i) {
    const statistics::TripFieldMember &m = statistics::kTripFieldMembers[i];
    auto *form =
        static_cast<TripFieldDistributionForm *>(forms::createdForm(QString::fromLatin1(m.globalName)));
    inWindow(commands[i], form, [&] {
      collect(form, "20240501", "20240531");
      // Every window finds at least one row over May.
      EXPECT_NE(form->Label4->text(), "0") << m.globalName;
      expectShowsEveryColumn(form->DBGrid1);
      expectBrokenBetweenWords(form->Label3);
      if (!shots.isEmpty())
        form->grab().save(QDir(shots).filePath(QString::fromLatin1(m.globalName) + ".png"));
    });
  }
  EXPECT_TRUE(messages_.shown.empty());
}

}  // namespace
