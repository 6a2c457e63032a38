// The distributions that walk a table into Stat_tmp, inside the whole program: the catch by
// method (and the other lists) and the fish by habitat, opened by their commands on a small
// diary, collected, related and charted as a user does.
#include "distribution_program.h"
#include "kavrik_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <sqlite3.h>

#include <functional>

#include "look_checks.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/mask_edit.h"
#include "statistics/detail_list_distribution_form.h"
#include "statistics/distribution_chart_form.h"
#include "statistics/habitat_distribution_form.h"
#include "statistics/share_of_whole_form.h"
#include "user_input.h"

namespace {

using statistics::DetailListDistributionForm;

// Fixture whose SetUp writes a small May 2024 diary straight through SQLite. Its helpers open the
// method window, type a date range and read or double-click grid rows.
class ScratchWalkProgram : public DistributionProgram {
 protected:
  // Six trips are written, four in May and one on each side of it, so a May range walks all six
  // trip rows and keeps four.
  void SetUp() override {
    DistributionProgram::SetUp();
    // May 2024: trip A (first day) lists a method twice, B (last day) has no fish, C has no
    // list, F lists four items; D and E lie just outside the range. Eight list rows in May,
    // three of them "Úszózás".
    exec(
        "INSERT INTO Fogas (DATTOLIG, DAT) VALUES ('2024.05.01 - 06:00 - 08:00', '2024.05.01'),"
        "('2024.05.31 - 06:00 - 08:00', '2024.05.31'), ('2024.05.15 - 06:00 - 08:00', '2024.05.15'),"
        "('2024.05.10 - 06:00 - 08:00', '2024.05.10'), ('2024.06.01 - 06:00 - 08:00', '2024.06.01'),"
        "('2024.04.30 - 06:00 - 08:00', '2024.04.30');"
        "INSERT INTO Fogas_hmodsz (DATTOLIG, HMODSZER) VALUES "
        "('2024.05.01 - 06:00 - 08:00', 'Fenekezés'), ('2024.05.01 - 06:00 - 08:00', 'Fenekezés'),"
        "('2024.05.01 - 06:00 - 08:00', 'Úszózás'), ('2024.05.31 - 06:00 - 08:00', 'Úszózás'),"
        "('2024.05.10 - 06:00 - 08:00', 'Úszózás'), ('2024.05.10 - 06:00 - 08:00', 'Pergetés'),"
        "('2024.05.10 - 06:00 - 08:00', 'Pergetés'), ('2024.05.10 - 06:00 - 08:00', 'Feeder'),"
        "('2024.06.01 - 06:00 - 08:00', 'Pergetés'), ('2024.04.30 - 06:00 - 08:00', 'Pergetés');"
        "INSERT INTO Fogas_csali (DATTOLIG, CSALI) VALUES ('2024.05.01 - 06:00 - 08:00', 'Kukorica');"
        "INSERT INTO Fogas_halak_ossz (DATTOLIG, HSZ, HS, NHSZ, NHS, EHSZ, EHS) VALUES "
        "('2024.05.01 - 06:00 - 08:00', 3, 4.5, 2, 4.0, 1, 0.5),"
        "('2024.05.15 - 06:00 - 08:00', 5, 5, 5, 5, 0, 0),"
        "('2024.05.10 - 06:00 - 08:00', 2, 1.0, 0, 0, 2, 1.0),"
        "('2024.06.01 - 06:00 - 08:00', 9, 9, 9, 9, 0, 0),"
        "('2024.04.30 - 06:00 - 08:00', 9, 9, 9, 9, 0, 0);"
        // Fish A lives in two habitats, B in one, C in none.
        "INSERT INTO T_Hal (NEV) VALUES ('A hal'), ('B hal'), ('C hal');"
        "INSERT INTO T_Hal_Eloh (HALN, ELOHELY) VALUES ('A hal', 'Folyó'), ('A hal', 'Tó'), ('B hal', "
        "'Tó');");
    // Refreshes after the raw SQL so the program's table objects re-read the rows written past
    // them.
    for (const char *t : {"Fogas", "Fogas_hmodsz", "Fogas_csali", "Fogas_halak_ossz", "T_Hal", "T_Hal_Eloh"})
      table(t).refresh();
  }

  // Opens the method window Form118 by its command and closes it with BitBtn1, or with the close
  // box when asked.
  void inMethods(const std::function<void()> &steps, bool byCloseBox = false) {
    inWindow("Horgszmdszer5", Form118, Form118->BitBtn1, steps, byCloseBox);
  }

  // Types both dates with mouse and keyboard, then presses BitBtn2, which starts the collection.
  static void collect(DetailListDistributionForm *f, const QString &from, const QString &to) {
    // Into each date field with the mouse, as a user does, then key by key.
    clickAndType(f->MaskEdit1, ClickAt::Middle, from);
    clickAndType(f->MaskEdit2, ClickAt::Middle, to);
    click(f->BitBtn2);
  }

  // Reads the first `columns` cells of each row joined by '|', for example "Tó|2"; decimals appear
  // with a comma, as in "5,5" below.
  static QStringList gridRows(dbctrls::DbGrid *grid, int columns) {
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < columns; ++c) cells << grid->cellText(r, c);
      rows << cells.join('|');
    }
    return rows;
  }

  // Double-clicks the row whose first cell reads text, as a user does.
  static void doubleClickRow(dbctrls::DbGrid *grid, const QString &text) {
    // Clicks before double-clicking so the row is current first; it stops at the first matching
    // row and fails the test if none matches.
    for (int r = 0; r < grid->rowCount(); ++r) {
      if (grid->cellText(r, 0) != text) continue;
      const QRect cell = grid->visualRect(grid->model()->index(r, 0));
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
      return;
    }
    ADD_FAILURE() << "no row " << text.toStdString();
  }
};

// Over May the walk keeps eight list rows in four methods, and each row adds its trip's totals.
// Fenekezés twice on trip A gives 2 × 3 = 6 fish and 2 × 4.5 = 9 kg. Úszózás adds A (3, 4.5), B
// with no fish (0) and the 05.10 trip (2, 1.0), giving 5 and 5.5.
TEST_F(ScratchWalkProgram, MethodsCountEveryListRowWithItsTripsTotals) {
  inMethods([&] {
    EXPECT_EQ(Form118->Label4->text(), "0");
    // Before anything is collected, the bar's maximum is the trip count, six.
    EXPECT_EQ(Form118->ProgressBar1->maximum(), 6);
    collect(Form118, "20240501", "20240531");
    // After collecting, no override cursor is left and BitBtn2 has turned off.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(Form118->BitBtn2->isEnabled());
    EXPECT_EQ(Form118->Label4->text(), "4");
    EXPECT_EQ(Form118->Label2->text(), "100%");
    // A method named twice on a trip counts twice with its totals; the trip without fish adds
    // zeros; the trip without a list and those outside the range count nowhere.
    EXPECT_EQ(gridRows(Form118->DBGrid1, 8),
              QStringList({"Feeder|1|2|1|0|0|2|1", "Fenekezés|2|6|9|4|8|2|1", "Pergetés|2|4|2|0|0|4|2",
                           "Úszózás|3|5|5,5|2|4|3|1,5"}));
    EXPECT_EQ(Form118->occurrenceTotal(), 8);
    // The trip table stands on its last trip.
    EXPECT_TRUE(table("Fogas").eof() || table("Fogas").recNo() == table("Fogas").recordCount());

    inModal(
        Form83, [&] { doubleClickRow(Form118->DBGrid1, "Úszózás"); },
        [&] {
          EXPECT_EQ(Form83->Label1->text(), "Horgász módszer:");
          EXPECT_EQ(Form83->Label4->text(), "Úszózás");
          EXPECT_EQ(Form83->Label5->text(), "3");
          EXPECT_EQ(Form83->Label6->text(), "38");  // 3 of 8
          EXPECT_EQ(Form83->Label14->text(), "Összes horgász módszer (egész):");
          EXPECT_EQ(Form83->chartTitle(), "Horgász módszer szerinti megoszlás");
        });

    // Retyped after the collection, the dates do not rename the collected rows' charts.
    for (forms::MaskEdit *e : {Form118->MaskEdit1.get(), Form118->MaskEdit2.get()}) {
      clickField(e, ClickAt::Middle);
      QTest::keyClick(e, Qt::Key_Home);
      typeText(e, e == Form118->MaskEdit1 ? QStringLiteral("20220101") : QStringLiteral("20221231"));
    }
    // Only the fields change; the chart below still names the collected range 2024.05.01 -
    // 2024.05.31.
    ASSERT_EQ(Form118->MaskEdit1->text(), "2022.01.01");
    inModal(
        Form110, [&] { click(Form118->BitBtn3); },
        [&] {
          EXPECT_EQ(Form110->windowTitle(),
                    "Fogás eredmény adatok megoszlása /Horgász módszer szerint/ - Diagram:");
          EXPECT_EQ(Form110->chartTitle(),
                    "Fogás eredmény adatok megoszlása /Horgász módszer szerint/ - 2024.05.01 - 2024.05.31 - "
                    "Horgász módszer előfordulása");
          click(Form110->ChartButtons[1]);  // "HSZ"
          EXPECT_EQ(Form110->chartTitle(),
                    "Fogás eredmény adatok megoszlása /Horgász módszer szerint/ - 2024.05.01 - 2024.05.31 - "
                    "Halak száma összesen");
          std::vector<double> values;
          for (const auto &b : Form110->bars()) values.push_back(b.value);
          // HSZ gives the fish counts per method in grid order: Feeder 2, Fenekezés 6, Pergetés 4,
          // Úszózás 5.
          EXPECT_EQ(values, (std::vector<double>{2, 6, 4, 5}));
          click(Form110->ChartButtons[2]);  // "HS": the exact sums
          values.clear();
          for (const auto &b : Form110->bars()) values.push_back(b.value);
          // HS on a detail list keeps the exact sums, such as 5.5 for Úszózás.
          EXPECT_EQ(values, (std::vector<double>{1, 9, 2, 5.5}));
        });
  });
  // Closing the window empties the scratch table, and no message appeared on the way.
  EXPECT_EQ(storedRows("Stat_tmp"), 0);
  EXPECT_TRUE(messages_.shown.empty());
}

// Filtering out the 05.10 trip leaves five trips to walk, so the bar steps from 1 to 5 and the
// percent label moves in steps of 20 %. Only trips A and B keep rows, giving Fenekezés 2 and
// Úszózás 2. The trip filter is still on afterwards.
TEST_F(ScratchWalkProgram, ACatchFilterNarrowsTheWalkAndItsProgress) {
  storage::Table &trips = table("Fogas");
  trips.setFilter(QStringLiteral("DAT <> '2024.05.10'"));
  trips.setFiltered(true);
  inMethods([&] {
    EXPECT_EQ(Form118->ProgressBar1->maximum(), 5);
    QList<int> steps;
    QStringList percents;
    // Records each step together with the percent label's text at that moment, which shows the
    // label is already set when the bar's value changes.
    const auto watch =
        QObject::connect(Form118->ProgressBar1, &QProgressBar::valueChanged, Form118, [&](int v) {
          steps << v;
          percents << Form118->Label2->text();
        });
    collect(Form118, "20240501", "20240531");
    QObject::disconnect(watch);
    EXPECT_EQ(steps, QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(percents, QStringList({"20%", "40%", "60%", "80%", "100%"}));
    EXPECT_EQ(gridRows(Form118->DBGrid1, 2), QStringList({"Fenekezés|2", "Úszózás|2"}));
  });
  EXPECT_TRUE(trips.filtered());
}

// Rows left in Stat_tmp beforehand must not join the count, so Úszózás still reads 3|5 and Régi is
// absent. Closing by the close box still empties the table, and the bait window opened next starts
// with BitBtn2 enabled and empty dates.
TEST_F(ScratchWalkProgram, EarlierScratchRowsDoNotLeakAndEveryCloseEmptiesTheTable) {
  // Left behind by a run that never reached its close.
  exec("INSERT INTO Stat_tmp (SZOV, TIZED, EGESZA) VALUES ('Úszózás', 10, 40), ('Régi', 1, 1)");
  table("Stat_tmp").refresh();
  inMethods(
      [&] {
        collect(Form118, "20240501", "20240531");
        EXPECT_EQ(gridRows(Form118->DBGrid1, 3),
                  QStringList({"Feeder|1|2", "Fenekezés|2|6", "Pergetés|2|4", "Úszózás|3|5"}));
        EXPECT_EQ(Form118->occurrenceTotal(), 8);
      },
      true);
  EXPECT_EQ(storedRows("Stat_tmp"), 0);
  // Shown again: a new collection, the dates empty.
  inWindow("Csali7", Form121, Form121->BitBtn1, [&] {
    EXPECT_TRUE(Form121->BitBtn2->isEnabled());
    EXPECT_EQ(Form121->MaskEdit1->text(), "    .  .  ");
    // Trip A alone lists Kukorica, once, with its 3 fish.
    collect(Form121, "20240501", "20240501");
    EXPECT_EQ(gridRows(Form121->DBGrid1, 3), QStringList({"Kukorica|1|3"}));
  });
  EXPECT_EQ(storedRows("Stat_tmp"), 0);
}

// Before any collection, the share double click and the chart button each refuse, under different
// captions. A date with only year and month fails the format check, leaving BitBtn2 on and the
// progress at 0 %. A reversed range is no error: it reaches 100 % with no rows kept.
TEST_F(ScratchWalkProgram, BadDatesAReversedRangeAndChartsWithoutRows) {
  inWindow("Felszerels7", Form119, Form119->BitBtn1, [&] {
    // Nothing collected yet: the charts refuse.
    QTest::mouseDClick(Form119->DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    click(Form119->BitBtn3);
    ASSERT_EQ(messages_.count(), 2u);
    EXPECT_EQ(messages_.shown[0].text, "Az eljárás nem hajtható végre !!!");
    EXPECT_EQ(messages_.shown[0].caption, "Egészhez viszonyítás:");
    EXPECT_EQ(messages_.shown[1].text, "Az eljárás nem hajtható végre !!!");
    EXPECT_EQ(messages_.shown[1].caption, "Figyelem:");
    messages_.clear();
    collect(Form119, "202405", "20240531");
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, "Hibás formátumú a horgászat dátuma !!!\n(helyes formátum: éééé.hh.nn)");
    EXPECT_EQ(messages_.last().caption, "Hiba történt:");
    EXPECT_TRUE(Form119->BitBtn2->isEnabled());
    EXPECT_EQ(Form119->Label2->text(), "0%");
  });
  messages_.clear();
  inWindow("Horgszmdszer5", Form118, Form118->BitBtn1, [&] {
    // The start date comes after the end date.
    collect(Form118, "20240531", "20240501");
    EXPECT_EQ(Form118->Label4->text(), "0");
    EXPECT_EQ(Form118->Label2->text(), "100%");
    EXPECT_TRUE(messages_.shown.empty());
  });
}

// A double click on the empty part of a grid with no rows gets the refusal, in every window.
TEST_F(ScratchWalkProgram, ADoubleClickOnAnEmptyGridIsRefused) {
  // Each distribution window with its command, grid and close button; all five are opened before
  // any collection.
  const struct {
    const char *command;
    forms::TFormBase *form;
    dbctrls::DbGrid *grid;
    QPushButton *close;
  } windows[] = {{"Horgszmdszer5", Form118, Form118->DBGrid1, Form118->BitBtn1},
                 {"Felszerels7", Form119, Form119->DBGrid1, Form119->BitBtn1},
                 {"Etetanyag7", Form120, Form120->DBGrid1, Form120->BitBtn1},
                 {"Csali7", Form121, Form121->DBGrid1, Form121->BitBtn1},
                 {"lhely5", Form85, Form85->DBGrid1, Form85->BitBtn1}};
  for (const auto &w : windows) {
    messages_.clear();
    inWindow(w.command, w.form, w.close, [&] {
      ASSERT_EQ(w.grid->rowCount(), 0) << w.command;
      QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
      ASSERT_EQ(messages_.count(), 1u) << w.command;
      EXPECT_EQ(messages_.last().text, "Az eljárás nem hajtható végre !!!");
      EXPECT_EQ(messages_.last().caption, "Egészhez viszonyítás:");
      EXPECT_FALSE(Form83->isVisible());
    });
  }
}

// A trigger aborts the insert of the Pergetés row partway through the walk. The whole collection
// is undone, BitBtn2 stays off and the error text reaches the user as one plain message. After the
// trigger is dropped, a new collection counts all four methods.
TEST_F(ScratchWalkProgram, AFailingPostRollsTheCollectionBack) {
  exec(
      "CREATE TRIGGER Stat_tmp_refuses BEFORE INSERT ON Stat_tmp WHEN NEW.SZOV = 'Pergetés' "
      "BEGIN SELECT RAISE(ABORT, 'a Stat_tmp sora nem írható'); END;");
  inMethods([&] {
    collect(Form118, "20240501", "20240531");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Form118->Label4->text(), "0");
    EXPECT_FALSE(Form118->BitBtn2->isEnabled());
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().kind, forms::MessageKind::Plain);
    EXPECT_TRUE(messages_.last().text.contains("a Stat_tmp sora nem írható"))
        << messages_.last().text.toStdString();
    // No half-counted rows stay.
    EXPECT_EQ(storedRows("Stat_tmp"), 0);
    EXPECT_EQ(Form118->DBGrid1->rowCount(), 0);
  });
  exec("DROP TRIGGER Stat_tmp_refuses");
  inMethods([&] {
    collect(Form118, "20240501", "20240531");
    EXPECT_EQ(Form118->Label4->text(), "4");
  });
}

// Three fish make three steps, 1/3 rounding to 33 % and 2/3 to 67 %. The links give Folyó 1 and Tó
// 2, so Tó's share is 2 of 3 links, shown as 67 with a total of 3. With a filter to A hal, one
// fish is walked, giving one link in each habitat.
TEST_F(ScratchWalkProgram, FishByHabitatCountsTheLinks) {
  inWindow("lhely5", Form85, Form85->BitBtn1, [&] {
    EXPECT_EQ(Form85->ProgressBar1->maximum(), 3);
    QStringList percents;
    const auto watch = QObject::connect(Form85->ProgressBar1, &QProgressBar::valueChanged, Form85,
                                        [&] { percents << Form85->Label2->text(); });
    click(Form85->BitBtn2);
    QObject::disconnect(watch);
    EXPECT_EQ(percents, QStringList({"33%", "67%", "100%"}));
    EXPECT_EQ(Form85->Label4->text(), "2");
    EXPECT_EQ(gridRows(Form85->DBGrid1, 2), QStringList({"Folyó|1", "Tó|2"}));
    EXPECT_FALSE(Form85->BitBtn2->isEnabled());
    inModal(
        Form83, [&] { doubleClickRow(Form85->DBGrid1, "Tó"); },
        [&] {
          EXPECT_EQ(Form83->Label1->text(), "Élőhely:");
          EXPECT_EQ(Form83->Label4->text(), "Tó");
          EXPECT_EQ(Form83->Label5->text(), "2");
          EXPECT_EQ(Form83->Label6->text(), "67");
          EXPECT_EQ(Form83->Label11->text(), "3");
          EXPECT_EQ(Form83->Label14->text(), "Összes élőhely (egész):");
          EXPECT_EQ(Form83->chartTitle(), "Élőhely szerinti megoszlás");
        });
  });
  EXPECT_EQ(storedRows("Stat_tmp"), 0);

  // A master-data filter limits the fish walked.
  storage::Table &fish = table("T_Hal");
  fish.setFilter(QStringLiteral("NEV = 'A hal'"));
  fish.setFiltered(true);
  inWindow(
      "lhely5", Form85, Form85->BitBtn1,
      [&] {
        EXPECT_EQ(Form85->ProgressBar1->maximum(), 1);
        // A fresh opening starts at 0 groups.
        EXPECT_EQ(Form85->Label4->text(), "0");
        click(Form85->BitBtn2);
        EXPECT_EQ(gridRows(Form85->DBGrid1, 2), QStringList({"Folyó|1", "Tó|1"}));
      },
      true);
  EXPECT_EQ(storedRows("Stat_tmp"), 0);
  EXPECT_TRUE(messages_.shown.empty());
}

// With the fish, habitat-link and trip tables emptied, each command stays enabled and, when
// triggered, shows one warning about its own empty table.
TEST_F(ScratchWalkProgram, TheCommandsOpenTheWindowsAndGuardEmptyTables) {
  exec("DELETE FROM T_Hal_Eloh; DELETE FROM T_Hal; DELETE FROM Fogas;");
  table("T_Hal").refresh();
  table("Fogas").refresh();
  const std::pair<const char *, const char *> commands[] = {
      {"lhely5", "Üres a hal adattábla !!!"},
      {"Horgszmdszer5", "Üres a fogás eredmény adattábla !!!"},
      {"Felszerels7", "Üres a fogás eredmény adattábla !!!"},
      {"Etetanyag7", "Üres a fogás eredmény adattábla !!!"},
      {"Csali7", "Üres a fogás eredmény adattábla !!!"}};
  for (const auto &[command, empty] : commands) {
    ASSERT_NE(action(command), nullptr) << command;
    EXPECT_TRUE(action(command)->isEnabled()) << command;
    messages_.clear();
    action(command)->trigger();
    ASSERT_EQ(messages_.count(), 1u) << command;
    EXPECT_EQ(messages_.last().text, QString::fromUtf8(empty));
    EXPECT_EQ(messages_.last().caption, "Figyelem:");
  }
}

// Every window collected over May and photographed.
TEST_F(ScratchWalkProgram, EveryWindowCollectsAndLooksFinished) {
  // Screenshots are saved only when this environment variable names a folder.
  const QString shots = qEnvironmentVariable("TARKOLIN_SHOT_DIR");
  const std::pair<const char *, DetailListDistributionForm *> windows[] = {
      {"Horgszmdszer5", Form118}, {"Felszerels7", Form119}, {"Etetanyag7", Form120}, {"Csali7", Form121}};
  for (const auto &[command, form] : windows) {
    inWindow(command, form, form->BitBtn1, [&] {
      collect(form, "20240501", "20240531");
      // Each collected grid must show all its columns without horizontal scrolling, and its Label3
      // caption must wrap only at spaces.
      expectShowsEveryColumn(form->DBGrid1);
      expectBrokenBetweenWords(form->Label3);
      if (!shots.isEmpty()) form->grab().save(QDir(shots).filePath(form->objectName() + ".png"));
    });
  }
  inWindow("lhely5", Form85, Form85->BitBtn1, [&] {
    click(Form85->BitBtn2);
    expectShowsEveryColumn(Form85->DBGrid1);
    expectBrokenBetweenWords(Form85->Label3);
    if (!shots.isEmpty()) Form85->grab().save(QDir(shots).filePath("Form85.png"));
  });
  EXPECT_TRUE(messages_.shown.empty());
}

}  // namespace
