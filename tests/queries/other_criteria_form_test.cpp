/*
 * Drives the filter window Form93 end to end over a small catch log built in SetUp. The log has
 * three trips with fish rows, fish totals and fishing methods. Helpers fill the criterion rows
 * either by typing into each box or by mouse and keys. marked() reads which trips carry the "X"
 * mark in SZTMP, straight from the Fogas table. The tests cover And and Or runs, refusals that
 * must leave filter, flag and marks untouched, numbers typed with a point or a comma, undoing a
 * failed write, an empty log, clearing, the logic panel and opening the window from Form64.
 */
#include "queries/other_criteria_form.h"

#include "catch_windows_fixture.h"
#include "datastore/main_fields.h"
#include "user_input.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

class OtherCriteriaFilter : public CatchWindows {
 protected:
  // `fields` is registered before Form93 is created so the form reads and writes v_efilt through
  // it; TearDown deletes the form before unregistering, the reverse order.
  void SetUp() override {
    CatchWindows::SetUp();
    datastore::setMainWindowFields(&fields);
    Form93 = new TForm93;
    // A small carp and a heavy pike; a trip without fish; a trip with two methods.
    addTrip(carpAndPike, "Tisza");
    addFish(carpAndPike, "Ponty", QString());
    // The pike's 6,2 makes carpAndPike the only trip with a fish over 5, which the And test relies
    // on.
    addDetail(*dm->tbl_F_Halak, carpAndPike, {{"HAL", "Csuka"}, {"DARAB", "1"}, {"SULY", "6,2"}});
    // A total weight of 7,7 is the only one above 7.5, and twoMethods' 2,2 is the only one below
    // 3; noFish gets no totals row at all, so a total of 0 never matches it.
    addDetail(*dm->tbl_F_halak_ossz, carpAndPike, {{"HSZ", "2"}, {"HS", "7,7"}});
    addDetail(*dm->tbl_F_Hmodsz, carpAndPike, {{"HMODSZER", "Fenekezés"}});
    addTrip(noFish, "Balaton");
    addDetail(*dm->tbl_F_Hmodsz, noFish, {{"HMODSZER", "Úsztatás"}});
    addTrip(twoMethods, "Duna");
    addDetail(*dm->tbl_F_Hmodsz, twoMethods, {{"HMODSZER", "Fenekezés"}});
    addDetail(*dm->tbl_F_Hmodsz, twoMethods, {{"HMODSZER", "Pergetés"}});
    // Two pieces of Süllő make twoMethods the only trip meeting "Fogott hal mennyisége >= 2".
    addDetail(*dm->tbl_F_Halak, twoMethods, {{"HAL", "Süllő"}, {"DARAB", "2"}, {"SULY", "1,1"}});
    addDetail(*dm->tbl_F_halak_ossz, twoMethods, {{"HSZ", "2"}, {"HS", "2,2"}});
    // Every test starts with the log's cursor on its first record.
    dm->tbl_F->first();
  }

  void TearDown() override {
    delete Form93;
    Form93 = nullptr;
    datastore::setMainWindowFields(nullptr);
    CatchWindows::TearDown();
  }

  // Fills a row as a user does: types the criterion, picks the operator, types the value.
  void fillRow(int row, const QString &criterion, const QString &op, const QString &value) {
    // Typed keys reach only the active window; waiting for activation keeps the first keystrokes
    // from being lost.
    if (QApplication::activeWindow() != Form93) {
      QApplication::setActiveWindow(Form93);
      ASSERT_TRUE(QTest::qWaitForWindowActive(Form93));
    }
    // An empty part is skipped, so a row can be left incomplete on purpose, for example "Valami"
    // with no operator or value.
    if (!criterion.isEmpty()) typeInto(Form93->criterionBox(row), criterion);
    if (!op.isEmpty()) choose(Form93->operatorBox(row), op);
    if (!value.isEmpty()) typeInto(Form93->valueEdit(row), value);
    Form93->BitBtn1->setFocus();  // leaving the row shows the preview
  }

  // A row as a user fills it with the mouse and the keys: a click into the criterion, the
  // caption typed, Enter, the operator picked with the arrow keys, Enter, the value typed; a
  // click on "És" leaves the row.
  void clickRow(int row, const QString &criterion, const QString &op, const QString &value) {
    if (QApplication::activeWindow() != Form93) {
      QApplication::setActiveWindow(Form93);
      ASSERT_TRUE(QTest::qWaitForWindowActive(Form93));
    }
    // Clicking past the text puts the caret after any existing caption; the assert then checks the
    // click focused the combo box itself.
    clickField(Form93->criterionBox(row)->lineEdit(), ClickAt::PastText);
    ASSERT_EQ(QApplication::focusWidget(), Form93->criterionBox(row));
    typeText(Form93->criterionBox(row), criterion);
    // Enter after the caption must move focus to the operator box, which the next assert checks.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QComboBox *ops = Form93->operatorBox(row);
    ASSERT_EQ(QApplication::focusWidget(), ops);
    // Home goes to the first operator, then Down is pressed at most count() times; if op is not in
    // the list the loop ends and the assert after it fails.
    QTest::keyClick(ops, Qt::Key_Home);
    for (int i = 0; i < ops->count() && ops->currentText() != op; ++i) QTest::keyClick(ops, Qt::Key_Down);
    ASSERT_EQ(ops->currentText(), op);
    QTest::keyClick(ops, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), Form93->valueEdit(row));
    typeText(Form93->valueEdit(row), value);
    // Clicking the "És" radio button both leaves the row, so the preview appears, and sets And
    // logic.
    click(Form93->RadioButton1);
  }

  void expectShown(const QString &text) {
    // `messages` records the message boxes shown; clearing it lets the next check see only newer
    // ones.
    ASSERT_GT(messages.count(), 0u);
    EXPECT_EQ(messages.last().text, text);
    EXPECT_EQ(messages.last().caption, "Figyelem:");
    messages.clear();
  }

  QStringList marked() {
    QStringList keys;
    // This is a separate table on Fogas, not dm->tbl_F, so a filter on the log cannot hide marked
    // rows. The DATTOLIG index returns keys in date order, which is the order the expected lists
    // use.
    storage::Table all(dm->TdbDatabase1, "Fogas");
    all.setIndexName("DATTOLIG");
    all.open();
    for (all.first(); !all.eof(); all.next())
      if (all.fieldByName("SZTMP").asString() == "X") keys << all.fieldByName("DATTOLIG").asString();
    return keys;
  }

  // The catch log as the program leaves it after a backup: filter off, v_efilt on, marks kept.
  void leaveStateOfABackup() {
    // Marks noFish directly and raises the flag without setting any filter on the table.
    storage::Table &f = *dm->tbl_F;
    ASSERT_TRUE(f.findKey(noFish));
    f.edit();
    f.fieldByName("SZTMP").setAsString("X");
    f.post();
    fields.v_efilt = true;
  }

  // Keys go in date order: carpAndPike, then noFish, then twoMethods, which matches the order
  // marked() returns.
  const QString carpAndPike = key("2024.05.01");
  const QString noFish = key("2024.05.02");
  const QString twoMethods = key("2024.05.03");
  datastore::MainWindowFields fields;
};

TEST_F(OtherCriteriaFilter, AndMarksTheTripWhoseRowsMeetEachConditionAndNarrowsTheLog) {
  whileShowing(Form64, [&] {
    whileShowing(Form93, [&] {
      // Label2, the count of filtered trips, stays hidden until a filter is set.
      EXPECT_FALSE(Form93->Label2->isVisible());
      fillRow(0, "Fogott hal neve", "=", "Ponty");
      fillRow(1, "Fogott hal súlya", ">", "5");
      EXPECT_EQ(Form93->Memo1->toPlainText(), "Fogott hal neve = Ponty\nFogott hal súlya > 5");
      EXPECT_EQ(Form93->Panel10->text(), "ÉS");
      click(Form93->BitBtn2);
      EXPECT_EQ(marked(), QStringList{carpAndPike});
      EXPECT_TRUE(Form93->Label2->isVisible());
      EXPECT_EQ(Form93->Label2->text(), "1");
      EXPECT_EQ(Form93->Label9->text(), "100%");
      EXPECT_EQ(Form93->ProgressBar1->value(), Form93->ProgressBar1->maximum());
      // After a successful run the start button is disabled, so a second run cannot be started
      // from the same window.
      EXPECT_FALSE(Form93->BitBtn2->isEnabled());
      EXPECT_EQ(Form64->Label2->text(), "1");
    });
  });
  // The table state is checked after both windows close: the log stays filtered to the marked
  // trips and its cursor sits on the single match.
  EXPECT_TRUE(fields.v_efilt);
  EXPECT_TRUE(dm->tbl_F->filtered());
  EXPECT_EQ(dm->tbl_F->filter(), "SZTMP = 'X'");
  EXPECT_EQ(dm->tbl_F->recordCount(), 1);
  EXPECT_EQ(current(*dm->tbl_F), carpAndPike);
}

TEST_F(OtherCriteriaFilter, RunsMarkWhatTheConditionsSay) {
  struct Case {
    const char *why;
    std::vector<std::array<QString, 3>> rows;
    bool orLogic;
    QStringList expected;
  };
  // Worked Or case: "Pergetés" matches twoMethods through its method and "Ponty" matches
  // carpAndPike through its fish, so both are marked. The apostrophe case must run without an
  // error and mark nothing.
  const Case cases[] = {
      {"a total of 0 never meets a trip without fish", {{"Halak száma összesen", "=", "0"}}, false, {}},
      {"a total", {{"Halak súlya összesen", "<", "3"}}, false, {twoMethods}},
      {"either method",
       {{"Horgász módszer", "=", "Pergetés"}, {"Fogott hal neve", "=", "Ponty"}},
       true,
       {carpAndPike, twoMethods}},
      {"both methods on one trip",
       {{"Horgász módszer", "=", "Fenekezés"}, {"Horgász módszer", "=", "Pergetés"}},
       false,
       {twoMethods}},
      {"a fish count", {{"Fogott hal mennyisége", ">=", "2"}}, false, {twoMethods}},
      {"an unknown criterion alone is used and never met",
       {{"Horgász módszer", "<>", "x"}, {"Valami", "", ""}},
       false,
       {}},
      {"an unknown criterion is ignored in Vagy",
       {{"Horgász módszer", "=", "Úsztatás"}, {"Valami", "", ""}},
       true,
       {noFish}},
      {"a name with an apostrophe", {{"Fogott hal neve", "=", "O'Brien"}}, false, {}},
  };
  // Each case ends with BitBtn3, which clears the marks and the flag, so the next case starts from
  // an unfiltered log.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    whileShowing(Form93, [&] {
      int row = 0;
      for (const auto &r : c.rows) fillRow(row++, r[0], r[1], r[2]);
      // RadioButton2 selects Vagy (Or) and RadioButton1 selects És (And).
      click(c.orLogic ? Form93->RadioButton2 : Form93->RadioButton1);
      click(Form93->BitBtn2);
      EXPECT_EQ(marked(), c.expected);
      EXPECT_EQ(Form93->Label2->text(), QString::number(c.expected.size()));
      EXPECT_EQ(dm->tbl_F->recordCount(), c.expected.size());
      click(Form93->BitBtn3);
      EXPECT_TRUE(marked().isEmpty());
      EXPECT_FALSE(fields.v_efilt);
    });
  }
}

// Every case first puts a general filter on the log that leaves one trip, so Label2 shows 1 on
// opening. A refused run must leave that filter, the marks and the flag exactly as they were.
TEST_F(OtherCriteriaFilter, BadRowsAndASecondRunAreRefusedAndChangeNothing) {
  struct Case {
    const char *why;
    std::array<QString, 3> row;
    bool alreadyOn;
    const char *message;
  };
  const Case cases[] = {
      {"an empty form", {"", "", ""}, false, "Hibás a szűrési feltétel !!!\nNincs megadott feltétel"},
      {"a weight with its unit",
       {"Fogott hal súlya", ">", "2.5kg"},
       false,
       "Hibás a szűrési feltétel !!!\nA(z) Fogott hal súlya feltétel számmal hasonlítható össze (pl. 2,5 "
       "vagy 2.5), nem ezzel: '2.5kg' (1. sor)"},
      {"commas only",
       {"Fogott hal súlya", ">", ",,,"},
       false,
       "Hibás a szűrési feltétel !!!\nA(z) Fogott hal súlya feltétel számmal hasonlítható össze (pl. 2,5 "
       "vagy 2.5), nem ezzel: ',,,' (1. sor)"},
      {"a count with two commas",
       {"Halak száma összesen", "=", "1,5,"},
       false,
       "Hibás a szűrési feltétel !!!\nA(z) Halak száma összesen feltétel számmal hasonlítható össze (pl. "
       "2,5 vagy 2.5), nem ezzel: '1,5,' (1. sor)"},
      {"no operator",
       {"Csali", "", "giliszta"},
       false,
       "Hibás a szűrési feltétel !!!\nHiányzó vagy hibás összehasonlító jel a(z) Csali feltétel után (1. "
       "sor)"},
      {"the filter is on",
       {"Csali", "=", "giliszta"},
       true,
       "Szűrési feltétel már be van állítva (előbb törölni kell) !!!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    // With alreadyOn set, even a well-formed row is refused with the "already set" message.
    fields.v_efilt = c.alreadyOn;
    dm->tbl_F->setFilter("HHELY = 'Duna'");
    dm->tbl_F->setFiltered(true);
    whileShowing(Form93, [&] {
      EXPECT_TRUE(Form93->Label2->isVisible());
      EXPECT_EQ(Form93->Label2->text(), "1");
      fillRow(0, c.row[0], c.row[1], c.row[2]);
      click(Form93->BitBtn2);
      expectShown(QString::fromUtf8(c.message));
      EXPECT_TRUE(Form93->BitBtn2->isEnabled());
    });
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_EQ(dm->tbl_F->filter(), "HHELY = 'Duna'");
    EXPECT_TRUE(dm->tbl_F->filtered());
    EXPECT_EQ(fields.v_efilt, c.alreadyOn);
  }
}

// A number is typed as every filter window takes it, with a point or a comma: each form marks
// the trips counted straight from the fish rows.
TEST_F(OtherCriteriaFilter, ANumberWithAPointOrACommaMarksTheSameTrips) {
  // noFish gets a fish of exactly 2,5 and length 40, so > and >= give different sets: 2,5 > 2.5
  // fails but 2,5 >= 2.5 holds, and 40 > 40.5 fails.
  addDetail(*dm->tbl_F_Halak, noFish, {{"HAL", "Keszeg"}, {"DARAB", "1"}, {"SULY", "2,5"}, {"HOSSZ", "40"}});
  addDetail(*dm->tbl_F_Halak, twoMethods,
            {{"HAL", "Ponty"}, {"DARAB", "1"}, {"SULY", "2,6"}, {"HOSSZ", "41"}});
  addDetail(*dm->tbl_F_Halak, carpAndPike,
            {{"HAL", "Amur"}, {"DARAB", "1"}, {"SULY", "0,5"}, {"HOSSZ", "55"}});
  // The trips with a fish row that passes, read from the rows without the filter.
  const auto counted = [&](const char *field, const std::function<bool(double)> &passes) {
    QStringList trips;
    storage::Table fish(dm->TdbDatabase1, "Fogas_halak");
    fish.open();
    for (fish.first(); !fish.eof(); fish.next()) {
      const QString trip = fish.fieldByName("DATTOLIG").asString();
      if (!fish.fieldByName(field).isNull() && passes(fish.fieldByName(field).asFloat()) &&
          !trips.contains(trip))
        trips << trip;
    }
    trips.sort();
    return trips;
  };
  const QStringList heavier = counted("SULY", [](double w) { return w > 2.5; });
  const QStringList atLeast = counted("SULY", [](double w) { return w >= 2.5; });
  const QStringList longer = counted("HOSSZ", [](double l) { return l > 40.5; });
  ASSERT_EQ(heavier, QStringList({carpAndPike, twoMethods}));
  ASSERT_EQ(atLeast, QStringList({carpAndPike, noFish, twoMethods}));
  ASSERT_EQ(longer, QStringList({carpAndPike, twoMethods}));
  struct Case {
    const char *criterion, *op, *value;
    QStringList expected;
  };
  // Each number appears once with a point and once with a comma, and one with blanks around it.
  // The total case marks only carpAndPike, since 7,7 > 7.5 while twoMethods has 2,2.
  const Case cases[] = {
      {"Fogott hal súlya", ">", "2.5", heavier},           {"Fogott hal súlya", ">", "2,5", heavier},
      {"Fogott hal súlya", ">=", "2.5", atLeast},          {"Fogott hal súlya", ">=", " 2,5 ", atLeast},
      {"Fogott hal hossza", ">", "40,5", longer},          {"Fogott hal hossza", ">", "40.5", longer},
      {"Halak súlya összesen", ">", "7.5", {carpAndPike}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.criterion) + " " + c.op + " " + c.value);
    whileShowing(Form93, [&] {
      // This test fills rows through the mouse-and-keys path, unlike the others.
      clickRow(0, QString::fromUtf8(c.criterion), QString::fromLatin1(c.op), QString::fromLatin1(c.value));
      click(Form93->BitBtn2);
      EXPECT_EQ(messages.count(), 0u);
      EXPECT_EQ(Form93->Label2->text(), QString::number(c.expected.size()));
      EXPECT_EQ(marked(), c.expected);
      EXPECT_EQ(dm->tbl_F->recordCount(), c.expected.size());
      click(Form93->BitBtn3);
    });
  }
}

// Before this run noFish carries a stale mark with the flag off. The run on "Fenekezés" must mark
// only carpAndPike and twoMethods, so the stale noFish mark is cleared rather than counted.
TEST_F(OtherCriteriaFilter, StaleMarksAreNotSelectedAndAFailedRunLeavesNothing) {
  leaveStateOfABackup();
  fields.v_efilt = false;
  whileShowing(Form93, [&] {
    fillRow(0, "Horgász módszer", "=", "Fenekezés");
    click(Form93->BitBtn2);
    EXPECT_EQ(marked(), QStringList({carpAndPike, twoMethods}));
    click(Form93->BitBtn3);
  });

  // A write that fails on the last trip: the run is undone as a whole.
  leaveStateOfABackup();
  fields.v_efilt = false;
  dm->tbl_F->setFilter("HHELY = 'Tisza'");
  dm->tbl_F->setFiltered(true);
  // The temporary trigger aborts the SZTMP update only for twoMethods, whose key starts with
  // 2024.05.03; it is the last trip in key order, so earlier marks have already been written when
  // the failure comes.
  sqlite3_exec(dm->TdbDatabase1->handle(),
               "CREATE TEMP TRIGGER fail_mark BEFORE UPDATE OF SZTMP ON Fogas "
               "WHEN NEW.DATTOLIG LIKE '2024.05.03%' BEGIN SELECT RAISE(ABORT, 'a lemez megtelt'); END",
               nullptr, nullptr, nullptr);
  QString shown;
  // The error is captured into `shown` through the application's error handler instead of being
  // displayed.
  forms::ScopedApplicationErrorHandler errors(
      [&](QObject *, const std::exception &e) { shown = QString::fromUtf8(e.what()); });
  whileShowing(Form93, [&] {
    fillRow(0, "Horgász módszer", "=", "Fenekezés");
    click(Form93->BitBtn2);
    EXPECT_TRUE(Form93->BitBtn2->isEnabled());
  });
  EXPECT_TRUE(shown.contains("a lemez megtelt")) << shown.toStdString();
  // Because the run is undone as a whole, only the stale noFish mark from before it remains, and
  // the filter on Tisza and the cleared flag come back unchanged.
  EXPECT_EQ(marked(), QStringList{noFish});
  EXPECT_EQ(dm->tbl_F->filter(), "HHELY = 'Tisza'");
  EXPECT_TRUE(dm->tbl_F->filtered());
  EXPECT_EQ(dm->tbl_F->recordCount(), 1);
  EXPECT_FALSE(fields.v_efilt);
}

TEST_F(OtherCriteriaFilter, AnEmptyLogRunsToAnEmptyResult) {
  // With an empty log the walk covers 0 of 0 trips: the percentage reads "0%" and the bar's
  // maximum stays at least 1. The filter and flag are still set.
  dbctrls::ClearTable(*dm->tbl_F);
  whileShowing(Form93, [&] {
    fillRow(0, "Csali", "=", "giliszta");
    click(Form93->BitBtn2);
    EXPECT_EQ(Form93->Label9->text(), "0%");
    EXPECT_EQ(Form93->Label2->text(), "0");
    EXPECT_GE(Form93->ProgressBar1->maximum(), 1);
  });
  EXPECT_TRUE(fields.v_efilt);
  EXPECT_TRUE(dm->tbl_F->filtered());
}

TEST_F(OtherCriteriaFilter, ClearingFindsMarksAFilterOrTheFlagAndSaysWhenThereIsNone) {
  // Nothing set at all.
  whileShowing(Form93, [&] {
    // With no mark, filter or flag at all, SpeedButton1 reports that there is nothing to clear.
    click(Form93->SpeedButton1);
    expectShown("Nincs beállított szűrési feltétel !!!");
  });
  // The state a backup leaves: the filter is off, yet the marks and the flag are there.
  leaveStateOfABackup();
  whileShowing(Form93, [&] {
    EXPECT_FALSE(Form93->Label2->isVisible());
    click(Form93->SpeedButton1);
    expectShown("Beállított szűrési feltétel törölve !!!");
  });
  EXPECT_TRUE(marked().isEmpty());
  EXPECT_FALSE(fields.v_efilt);
  // A general filter alone is removed too, and a run's percentage stays on show.
  whileShowing(Form93, [&] {
    fillRow(0, "Horgász módszer", "=", "Fenekezés");
    click(Form93->BitBtn2);
    EXPECT_EQ(Form93->Label9->text(), "100%");
    click(Form93->SpeedButton1);
    expectShown("Beállított szűrési feltétel törölve !!!");
    EXPECT_EQ(Form93->Label9->text(), "100%");
    EXPECT_TRUE(Form93->BitBtn2->isEnabled());
  });
  EXPECT_FALSE(dm->tbl_F->filtered());
  EXPECT_EQ(dm->tbl_F->filter(), "");
  EXPECT_EQ(dm->tbl_F->recordCount(), 3);
  // "Alaphelyzet" asks nothing and clears the state of a backup as well.
  leaveStateOfABackup();
  // BitBtn3 shows no message, unlike SpeedButton1.
  whileShowing(Form93, [&] { click(Form93->BitBtn3); });
  EXPECT_TRUE(marked().isEmpty());
  EXPECT_FALSE(fields.v_efilt);
}

TEST_F(OtherCriteriaFilter, VagyShowsInThePanelOnceARowIsComplete) {
  whileShowing(Form93, [&] {
    click(Form93->RadioButton2);
    // The panel stays empty until at least one complete row exists, then it shows VAGY or ÉS to
    // match the chosen radio button.
    EXPECT_EQ(Form93->Panel10->text(), "");
    fillRow(0, "Csali", "=", "giliszta");
    EXPECT_EQ(Form93->Panel10->text(), "VAGY");
    click(Form93->RadioButton1);
    EXPECT_EQ(Form93->Panel10->text(), "ÉS");
  });
}

}  // namespace

namespace {

TEST_F(OtherCriteriaFilter, TheBrowseButtonOpensTheWindowAndBefejezesClosesIt) {
  whileShowing(Form64, [&] {
    EXPECT_TRUE(Form64->SpeedButton3->isEnabled());
    bool shown = false;
    // The queued lambda runs while the click on SpeedButton3 is still being handled, so it sees
    // Form93 open and closes it with BitBtn1; the checks after the click then find that it was
    // shown and is now hidden.
    QTimer::singleShot(0, Form93, [&] {
      shown = Form93->isVisible();
      click(Form93->BitBtn1);
    });
    click(Form64->SpeedButton3);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(Form93->isVisible());
  });
}

}  // namespace
