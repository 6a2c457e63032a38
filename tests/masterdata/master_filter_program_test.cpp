// The master-data filter windows inside the whole program: typed rows narrow the shared
// table, the browse window's count follows, refusals leave the table unfiltered, and every
// reader of a filtered table sees the matching rows only.
#include "kavrik_fixture.h"
#include "user_input.h"

#include "catchlog/catch_entry_form.h"
#include "filter_rows.h"
#include "masterdata/fish_modify_form.h"
#include "masterdata/master_browse_forms.h"
#include "masterdata/master_filter_forms.h"
#include "masterdata/master_search_forms.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/report/preview.h"
#include "recording_previewer.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Fixture for these tests: before each test it adds four fish to T_Hal, and the tests then drive
// Form76 and the other windows through their commands and buttons and check the shared table
// afterwards.
class MasterFilterProgram : public KavrikTest {
 protected:
  void SetUp() override {
    KavrikTest::SetUp();
    // SULY as the fish windows type it; VEDETT and NEMES as their check boxes store them.
    addFish("Ponty", "12,5", true, false);
    // These four rows fix the counts the tests expect: NEMES is set on Amur and Csuka only (2
    // rows), VEDETT on Ponty only (1 row), and SULY above 8,25 leaves Amur (20) and Ponty (12,5).
    addFish("Amur", "20", false, true);
    addFish("Csuka", "8,25", false, true);
    addFish("Keszeg", "1,5", false, false);
  }

  // Inserts and posts one T_Hal row. The weight goes in as text with a decimal comma, and the two
  // flags go through the Boolean setter.
  static void addFish(const char *name, const char *weight, bool isProtected, bool isGame) {
    storage::Table &t = table("T_Hal");
    t.insert();
    t.fieldByName("NEV").setAsString(QString::fromUtf8(name));
    t.fieldByName("SULY").setAsString(QString::fromUtf8(weight));
    t.fieldByName("VEDETT").setAsBoolean(isProtected);
    t.fieldByName("NEMES").setAsBoolean(isGame);
    t.post();
  }

  // Runs the steps once the window shows (active, so the focus moves as typed), then closes
  // it with "Befejezés" unless the steps did; show opens it (a command, a button).
  static void whileShown(forms::TFormBase *form, const std::function<void()> &show,
                         const std::function<void()> &steps) {
    // whileShownActive takes the steps before the opener, so the order is swapped here; every
    // caller in these tests passes the opener first.
    whileShownActive(form, steps, show);
  }

  // Opens Form76 directly through the Hal5 command, so no browse window is shown while the steps
  // run.
  void openFishFilter(const std::function<void()> &steps) {
    whileShown(
        Form76, [this] { action("Hal5")->trigger(); }, steps);
  }

  static storage::Table &fish() { return table("T_Hal"); }
};

TEST_F(MasterFilterProgram, TheExampleFiltersTheFishAndTheShowingBrowseCountFollows) {
  whileShown(
      Form58, [this] { action("ttekints2")->trigger(); },
      [&] {
        // Form58's Label2 shows the row count, 4 before any filter. SpeedButton2 opens Form76 on
        // top of the browse window, so the count can be checked while both are open.
        EXPECT_EQ(Form58->Label2->text(), "4");
        ASSERT_TRUE(Form58->SpeedButton2->isEnabled());
        whileShown(
            Form76, [&] { click(Form58->SpeedButton2); },
            [&] {
              EXPECT_EQ(Form76->Label2->text(), "Kikapcsolva");
              fillFilterRow(*Form76, 0, "Név", "=", "Ponty", "And");
              fillFilterRow(*Form76, 1, "Legnagyobb súly", ">", "2,5", "");
              // Checking RadioButton1 switches the filter on and builds the preview in Memo1 from
              // the rows. Each row gives its condition and then its logic word, and rows are
              // joined by a line break. The second row has no logic word, which is why the preview
              // ends in a space.
              click(Form76->RadioButton1);
              EXPECT_EQ(Form76->Memo1->toPlainText(), "NEV = 'Ponty' And\nSULY > '2,5' ");
              // BitBtn2 applies the filter. The label turns to Bekapcsolva and the open browse
              // count drops from 4 to 1, since only Ponty is named Ponty and its 12,5 is above
              // 2,5.
              click(Form76->BitBtn2);
              EXPECT_EQ(messages_.count(), 0u);
              EXPECT_EQ(Form76->Label2->text(), "Bekapcsolva");
              EXPECT_EQ(Form58->Label2->text(), "1");
              // BitBtn1 closes the window; the browse count keeps the 1 it took from the applied
              // filter.
              click(Form76->BitBtn1);
              EXPECT_FALSE(Form76->isVisible());
            });
        EXPECT_EQ(Form58->Label2->text(), "1");
      });
  EXPECT_TRUE(fish().filtered());
  // In the stored filter the line break of the preview becomes a single space and the trailing
  // space is gone.
  EXPECT_EQ(fish().filter(), "NEV = 'Ponty' And SULY > '2,5'");
  EXPECT_EQ(fish().recordCount(), 1);
  EXPECT_EQ(fish().fieldByName("NEV").asString(), "Ponty");

  // A new showing reads the state from the table; the rows stay as they were left.
  openFishFilter([&] {
    EXPECT_EQ(Form76->Label2->text(), "Bekapcsolva");
    EXPECT_EQ(Form76->fieldBox(1)->currentText(), "Legnagyobb súly");
    EXPECT_TRUE(Form76->RadioButton1->isChecked());
  });
}

// A closed-season day is compared in its stored form "MM.dd" however it is typed; a day that
// does not exist is refused and the filter stays as it was.
TEST_F(MasterFilterProgram, AClosedSeasonDayTypedInAnyFormFiltersAsTheStoredDay) {
  const std::pair<const char *, const char *> seasons[] = {
      {"Ponty", "02.01"}, {"Amur", "03.15"}, {"Csuka", "12.01"}, {"Keszeg", "05.01"}};
  for (const auto &[name, start] : seasons) {
    ASSERT_TRUE(fish().findKey(QString::fromUtf8(name)));
    fish().edit();
    fish().fieldByName("TIDOSZK").setAsString(QString::fromLatin1(start));
    fish().post();
  }
  // Each value is typed in a different form and must be written as MM.dd. Against the days 02.01,
  // 03.15, 12.01 and 05.01: < 03.01 passes 02.01 only; >= 03.15 passes 03.15, 05.01 and 12.01; =
  // 02.01 passes 1; > 02.01 passes the other 3.
  const struct {
    const char *op, *typed, *written;
    int passing;
  } cases[] = {
      {"<", "3.1", "03.01", 1},  {"<", "03.01", "03.01", 1},   {">=", "3.15.", "03.15", 3},
      {"=", "0201", "02.01", 1}, {">", "02. 01.", "02.01", 3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    openFishFilter([&] {
      // BitBtn3 resets the window before row 0 is filled, clearing what the previous case left in
      // it.
      click(Form76->BitBtn3);
      fillFilterRow(*Form76, 0, "Tilalmi időszak kezdete", QString::fromLatin1(c.op),
                    QString::fromLatin1(c.typed), "");
      click(Form76->RadioButton1);
      EXPECT_EQ(Form76->Memo1->toPlainText(), QStringLiteral("TIDOSZK %1 '%2' ").arg(c.op, c.written));
      click(Form76->BitBtn2);
    });
    EXPECT_TRUE(fish().filtered());
    EXPECT_EQ(fish().recordCount(), c.passing);
  }
  // 2.30 is not a calendar day, so applying it is refused with one message, and the last case's
  // filter, > 02.01, stays on.
  openFishFilter([&] {
    click(Form76->BitBtn3);
    fillFilterRow(*Form76, 0, "Tilalmi időszak kezdete", "=", "2.30", "");
    click(Form76->RadioButton1);
    click(Form76->BitBtn2);
  });
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.last().text, "Hibás a szűrési feltétel !!!\nNem létező dátum: 2.30 !!!");
  EXPECT_EQ(messages_.last().caption, "Szűrő beállítása:");
  EXPECT_EQ(fish().filter(), "TIDOSZK > '02.01'");
  EXPECT_TRUE(fish().filtered());
}

TEST_F(MasterFilterProgram, NoFilledRowSwitchedOnCountsEveryFishAndResetThenApplySwitchesItOff) {
  whileShown(
      Form58, [this] { action("ttekints2")->trigger(); },
      [&] {
        whileShown(
            Form76, [&] { click(Form58->SpeedButton2); },
            [&] {
              // With no row filled, switching on and applying sets the table filtered with an
              // empty filter text, so the browse still counts all 4 fish.
              click(Form76->RadioButton1);
              click(Form76->BitBtn2);
              EXPECT_EQ(Form76->Label2->text(), "Bekapcsolva");
              EXPECT_EQ(Form58->Label2->text(), "4");
              EXPECT_TRUE(fish().filtered());
              EXPECT_EQ(fish().filter(), "");

              // NEMES is true on Amur and Csuka only, so applying this row drops the count to 2.
              fillFilterRow(*Form76, 0, "Nemes Hal", "=", "True", "");
              click(Form76->BitBtn2);
              EXPECT_EQ(Form58->Label2->text(), "2");
              click(Form76->BitBtn3);
              EXPECT_EQ(Form76->fieldBox(0)->currentText(), "");
              EXPECT_EQ(Form76->Memo1->toPlainText(), "");
              EXPECT_TRUE(Form76->RadioButton2->isChecked());
              // "Alaphelyzet" alone leaves the table as it was.
              EXPECT_TRUE(fish().filtered());
              EXPECT_EQ(Form76->Label2->text(), "Bekapcsolva");
              // After the reset, RadioButton2 is checked, so this apply switches the filter off
              // and clears its text, and the count returns to 4.
              click(Form76->BitBtn2);
              EXPECT_FALSE(fish().filtered());
              EXPECT_EQ(fish().filter(), "");
              EXPECT_EQ(Form76->Label2->text(), "Kikapcsolva");
              EXPECT_EQ(Form58->Label2->text(), "4");
            });
      });
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(MasterFilterProgram, AHandEditedPreviewIsAppliedFromThePreviewAndLostOnEnteringARow) {
  openFishFilter([&] {
    fillFilterRow(*Form76, 0, "Név", "=", "Ponty", "");
    click(Form76->RadioButton1);
    // Edited by hand, then "Beállít" straight from the preview.
    Form76->Memo1->setFocus();
    Form76->Memo1->selectAll();
    typeText(Form76->Memo1, "NEV = 'Amur' Or NEV = 'Csuka'");
    // While the preview holds text typed by hand, applying uses that text and not the rows. Amur
    // and Csuka both match, which gives 2.
    click(Form76->BitBtn2);
    EXPECT_EQ(fish().filter(), "NEV = 'Amur' Or NEV = 'Csuka'");
    EXPECT_EQ(fish().recordCount(), 2);
    // Entering a row input builds the preview from the rows again.
    Form76->Memo1->setFocus();
    typeText(Form76->Memo1, " Or NEV = 'Keszeg'");
    Form76->valueEdit(2)->setFocus();
    // Only row 0 was filled, so the rebuilt preview is that one condition with a trailing space.
    // The hand-typed Or clause is lost, and applying stores the condition without the space.
    EXPECT_EQ(Form76->Memo1->toPlainText(), "NEV = 'Ponty' ");
    click(Form76->BitBtn2);
    EXPECT_EQ(fish().filter(), "NEV = 'Ponty'");
    EXPECT_EQ(fish().recordCount(), 1);
  });
}

// Texts the storage refuses: the message with its reason, the filter that was on still on,
// and the window showing that filter again.
struct Refused {
  // Label shown by SCOPED_TRACE for the case.
  const char *what;
  // The rows typed into Form76 in order, each given as caption, operator, value and logic word.
  std::vector<dbctrls::FilterRowTexts> rows;
};

TEST_F(MasterFilterProgram, ARefusedTextSaysWhyAndLeavesTheFilterThatWasOn) {
  const Refused cases[] = {
      {"a logic word after the last condition", {{"Név", "=", "Ponty", "Or"}}},
      {"two conditions without a logic word", {{"Név", "=", "Ponty", ""}, {"Név", "=", "Amur", ""}}},
      {"a caption with a typing error", {{"Nemes hal", "=", "True", ""}}},
      {"an operator that is none of the six", {{"Név", "LIKE", "P%", ""}}},
      {"a logic word in lower case", {{"Név", "=", "Ponty", "or"}, {"Név", "=", "Amur", ""}}},
      {"a number field compared with the empty text", {{"Legnagyobb súly", ">", "", ""}}},
      {"a Boolean field compared with the empty text", {{"Védett hal", "=", " ", ""}}},
  };
  for (const Refused &c : cases) {
    SCOPED_TRACE(c.what);
    // A filter that is on before the refused one.
    fish().setFilter(QStringLiteral("NEV = 'Amur'"));
    fish().setFiltered(true);
    // The log is cleared each round so that exactly one message can be required for each refused
    // case.
    messages_.clear();
    whileShown(
        Form58, [this] { action("ttekints2")->trigger(); },
        [&] {
          EXPECT_EQ(Form58->Label2->text(), "1");
          whileShown(
              Form76, [&] { click(Form58->SpeedButton2); },
              [&] {
                EXPECT_EQ(Form76->Label2->text(), "Bekapcsolva");
                // Reset first so that only this case's rows are in the window.
                click(Form76->BitBtn3);
                for (int i = 0; i < int(c.rows.size()); ++i)
                  fillFilterRow(*Form76, i, c.rows[i].field, c.rows[i].op, c.rows[i].value, c.rows[i].logic);
                click(Form76->RadioButton1);
                click(Form76->BitBtn2);
                ASSERT_EQ(messages_.count(), 1u);
                // The message has two lines: the fixed heading, then a reason that differs per
                // case, so the reason is only checked to be non-empty.
                const QStringList lines = messages_.last().text.split(u'\n');
                ASSERT_EQ(lines.size(), 2);
                EXPECT_EQ(lines[0], "Hibás a szűrési feltétel !!!");
                EXPECT_FALSE(lines[1].isEmpty());
                EXPECT_EQ(messages_.last().caption, "Szűrő beállítása:");
                // The filter set before the refusal, NEV = 'Amur', is still in force with its 1
                // row, and neither window's label has changed.
                EXPECT_TRUE(fish().filtered());
                EXPECT_EQ(fish().filter(), "NEV = 'Amur'");
                EXPECT_EQ(fish().recordCount(), 1);
                EXPECT_EQ(Form58->Label2->text(), "1");
                EXPECT_EQ(Form76->Label2->text(), "Bekapcsolva");
                // Set outside the window, the filter in force shows by its text alone.
                EXPECT_EQ(Form76->Memo1->toPlainText(), "NEV = 'Amur'");
                // The refused rows do not stay in the window; every row this case filled is empty
                // again.
                for (int i = 0; i < int(c.rows.size()); ++i) {
                  EXPECT_EQ(Form76->fieldBox(i)->currentText(), "");
                  EXPECT_EQ(Form76->valueEdit(i)->text(), "");
                }
                EXPECT_TRUE(Form76->RadioButton1->isChecked());
              });
          EXPECT_EQ(Form58->Label2->text(), "1");
        });
    // A new showing of the window still reads the filter as switched on.
    openFishFilter([&] { EXPECT_EQ(Form76->Label2->text(), "Bekapcsolva"); });
  }
}

TEST_F(MasterFilterProgram, NumbersBooleansAndTheTwoFlagsAreReadAsTheStorageReadsThem) {
  struct Case {
    dbctrls::FilterRowTexts row;
    QStringList names;  // in name order
  };
  // > 8,25 leaves out Csuka's own 8,25, so Amur 20 and Ponty 12,5 remain. The flag rows show that
  // a Boolean value matches whatever the case of its letters ("false", "TRUE").
  const Case cases[] = {
      {{"Legnagyobb súly", ">", "8,25", ""}, {"Amur", "Ponty"}},
      {{"Legnagyobb súly", "<=", "8,25", ""}, {"Csuka", "Keszeg"}},
      {{"Védett hal", "=", "True", ""}, {"Ponty"}},
      {{"Védett hal", "=", "false", ""}, {"Amur", "Csuka", "Keszeg"}},
      {{"Nemes Hal", "=", "TRUE", ""}, {"Amur", "Csuka"}},
      {{"Név", ">=", "cs", ""}, {"Csuka", "Keszeg", "Ponty"}},  // Hungarian order, any case
  };
  for (const Case &c : cases) {
    SCOPED_TRACE((c.row.field + u' ' + c.row.op + u' ' + c.row.value).toStdString());
    openFishFilter([&] {
      click(Form76->BitBtn3);
      fillFilterRow(*Form76, 0, c.row.field, c.row.op, c.row.value, c.row.logic);
      click(Form76->RadioButton1);
      click(Form76->BitBtn2);
    });
    EXPECT_EQ(messages_.count(), 0u);
    QStringList names;
    // With the NEV index the walk goes in name order, so the collected names can be compared with
    // lists given in that order.
    fish().setIndexName("NEV");
    for (fish().first(); !fish().eof(); fish().next()) names << fish().fieldByName("NEV").asString();
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(MasterFilterProgram, AValueThatLooksLikeSqlIsOneLiteralAndMatchesNothing) {
  // Each value holds a quote, a semicolon or brackets and is typed as the value of one Név = row.
  // The test requires no refusal, no matching row, and all 4 stored rows still present.
  for (const char *value : {"x\" OR 1=1 --", "1; DROP TABLE T_Hal", "Ponty) OR (1=1"}) {
    SCOPED_TRACE(value);
    openFishFilter([&] {
      click(Form76->BitBtn3);
      fillFilterRow(*Form76, 0, "Név", "=", QString::fromUtf8(value), "");
      click(Form76->RadioButton1);
      click(Form76->BitBtn2);
    });
    EXPECT_EQ(messages_.count(), 0u);
    EXPECT_TRUE(fish().filtered());
    EXPECT_EQ(fish().recordCount(), 0);
    // storedRows counts the table's rows apart from the filter, so 4 here while recordCount is 0
    // shows that no row was removed.
    EXPECT_EQ(storedRows("T_Hal"), 4);
  }
}

TEST_F(MasterFilterProgram, WhileAFishFilterIsOnEveryReaderSeesTheMatchingRowsOnly) {
  openFishFilter([&] {
    fillFilterRow(*Form76, 0, "Nemes Hal", "=", "True", "");
    click(Form76->RadioButton1);
    click(Form76->BitBtn2);
  });
  ASSERT_EQ(fish().recordCount(), 2);  // Amur, Csuka

  // The fish search lists them alone.
  whileShown(
      Form50, [this] { action("Hal3")->trigger(); },
      [&] {
        // The search window counts the filtered rows in Label2, and its grid lists only those
        // rows, with the name in column 0.
        EXPECT_EQ(Form50->Label2->text(), "2");
        ASSERT_EQ(Form50->DBGrid1->model()->rowCount(), 2);
        EXPECT_EQ(Form50->DBGrid1->model()->index(0, 0).data().toString(), "Amur");
        EXPECT_EQ(Form50->DBGrid1->model()->index(1, 0).data().toString(), "Csuka");
      });

  // The fish modify window counts them and its navigator steps among them.
  whileShown(
      Form8, [this] { action("Mdosts2")->trigger(); },
      [&] {
        EXPECT_EQ(Form8->Label2->text(), "2");
        // The navigator moves the shared table's cursor, so each step is read back from fish().
        // Last lands on record number 2, the size of the filtered set.
        click(Form8->DBNavigator1->button(dbctrls::NavButton::First));
        EXPECT_EQ(fish().fieldByName("NEV").asString(), "Amur");
        click(Form8->DBNavigator1->button(dbctrls::NavButton::Next));
        EXPECT_EQ(fish().fieldByName("NEV").asString(), "Csuka");
        click(Form8->DBNavigator1->button(dbctrls::NavButton::Last));
        EXPECT_EQ(fish().fieldByName("NEV").asString(), "Csuka");
        EXPECT_EQ(fish().recNo(), 2);
        click(Form8->DBNavigator1->button(dbctrls::NavButton::Prior));
        EXPECT_EQ(fish().fieldByName("NEV").asString(), "Amur");
      });

  // The fish report prints them alone.
  {
    // previews records what the Listzs3 command shows. With one fish per page, the two filtered
    // fish give 2 pages.
    report::RecordingPreviewer previews;
    report::ScopedPreviewer guard(previews);
    action("Listzs3")->trigger();
    ASSERT_EQ(previews.shown.size(), 1u);
    ASSERT_EQ(previews.shown[0].pages.size(), 2u);
    EXPECT_TRUE(previews.shown[0].pages[0].texts().contains(QStringLiteral("Amur")));
    EXPECT_TRUE(previews.shown[0].pages[1].texts().contains(QStringLiteral("Csuka")));
  }

  // The catch entry offers them alone.
  whileShown(
      Form33, [this] { action("Felvtel8")->trigger(); },
      [&] {
        // refreshList reloads the combo's items, so the offered list follows the filter set at the
        // start of the test.
        Form33->DBLookupComboBox6->refreshList();
        QStringList offered;
        for (int i = 0; i < Form33->DBLookupComboBox6->count(); ++i)
          offered << Form33->DBLookupComboBox6->itemText(i);
        EXPECT_EQ(offered, (QStringList{"Amur", "Csuka"}));
      });
}

TEST_F(MasterFilterProgram, TheOtherFourWindowsFilterTheirTablesWithTheirOwnCaptions) {
  // The forms are reached through functions, so the window pointers are read when each case runs,
  // not when the array is built.
  struct Window {
    const char *command;
    dbctrls::FilterWindow *(*form)();
    const char *browse;
    masterdata::MasterBrowseForm *(*browseForm)();
    const char *table, *caption, *fieldCaption, *field;
    int captions;
  };
  const Window windows[] = {
      {"Horgszhely5", []() -> dbctrls::FilterWindow * { return Form77; }, "ttekints3",
       []() -> masterdata::MasterBrowseForm * { return Form59; }, "T_Horgaszhely",
       "Horgászhely adatok szűrése:", "Legközelebbi település", "TELEP", 5},
      {"Felszerels5", []() -> dbctrls::FilterWindow * { return Form78; }, "ttekints5",
       []() -> masterdata::MasterBrowseForm * { return Form61; }, "T_Felsz",
       "Felszerelés adatok szűrése:", "Egyéb A", "EA", 5},
      {"Etetanyag5", []() -> dbctrls::FilterWindow * { return Form79; }, "ttekints6",
       []() -> masterdata::MasterBrowseForm * { return Form62; }, "T_Eanyag",
       "Etetőanyag adatok szűrése:", "Típus", "TIP", 5},
      {"Csali5", []() -> dbctrls::FilterWindow * { return Form80; }, "ttekints7",
       []() -> masterdata::MasterBrowseForm * { return Form63; }, "T_Csali",
       "Csali adatok szűrése:", "Egyéb C", "EC", 5},
  };
  for (const Window &w : windows) {
    SCOPED_TRACE(w.command);
    dbctrls::FilterWindow *form = w.form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(w.caption));
    ASSERT_TRUE(action(w.command)->isEnabled());
    // Three rows, two of them with the field set to Ez, so the filter must leave 2.
    addRecord(table(w.table), {{"NEV", "Első"}, {w.field, "Ez"}});
    addRecord(table(w.table), {{"NEV", "Második"}, {w.field, "Az"}});
    addRecord(table(w.table), {{"NEV", "Harmadik"}, {w.field, "Ez"}});
    whileShown(
        w.browseForm(), [&] { action(w.browse)->trigger(); },
        [&] {
          ASSERT_TRUE(w.browseForm()->SpeedButton2->isEnabled());
          whileShown(
              form, [&] { click(w.browseForm()->SpeedButton2); },
              [&] {
                // Each of these windows offers 5 captions in its field box.
                EXPECT_EQ(form->fieldBox(0)->count(), w.captions);
                fillFilterRow(*form, 0, QString::fromUtf8(w.fieldCaption), "=", "Ez", "");
                click(form->RadioButton1);
                click(form->BitBtn2);
                EXPECT_EQ(w.browseForm()->Label2->text(), "2");
              });
        });
    // The filter text names the stored field (for example TELEP), not the caption typed in the
    // row.
    EXPECT_EQ(table(w.table).filter(), QStringLiteral("%1 = 'Ez'").arg(w.field));
    EXPECT_EQ(table(w.table).recordCount(), 2);
  }
  // The hyphenless captions of the item tables: "Egyéb - A" is no caption of theirs.
  QStringList captions;
  // Form78's captions are read after the loop and compared in the box's own order.
  for (int i = 0; i < Form78->fieldBox(0)->count(); ++i) captions << Form78->fieldBox(0)->itemText(i);
  EXPECT_EQ(captions, (QStringList{"Név", "Típus", "Egyéb A", "Egyéb B", "Egyéb C"}));
  EXPECT_EQ(messages_.count(), 0u);
}

}  // namespace

namespace {

// Each master-data filter set, its value then changed and the window closed with "Befejezés"
// without "Beállít": opened again it shows the filter in force, which is what the browse
// window counts and the export window offers.
TEST_F(MasterFilterProgram, EachFilterWindowOpenedAgainShowsTheFilterInForce) {
  struct Case {
    const char *filterAction, *filterForm, *table, *browseAction, *browseForm, *exportAction, *exportForm;
  } cases[] = {
      {"Hal5", "Form76", "T_Hal", "ttekints2", "Form58", "Hal2", "Form38"},
      {"Horgszhely5", "Form77", "T_Horgaszhely", "ttekints3", "Form59", "Horgszhely2", "Form39"},
      {"Felszerels5", "Form78", "T_Felsz", "ttekints5", "Form61", "Felszerels2", "Form41"},
      {"Etetanyag5", "Form79", "T_Eanyag", "ttekints6", "Form62", "Etetanyag2", "Form42"},
      {"Csali5", "Form80", "T_Csali", "ttekints7", "Form63", "Csali2", "Form43"},
  };
  // Finds a created window by its object name. The EXPECT names any window that is missing, and
  // the null return stops that case at the ASSERT that follows.
  const auto form = [](const char *name) {
    auto *f = qobject_cast<forms::TFormBase *>(app::createdObject(QString::fromLatin1(name)));
    EXPECT_NE(f, nullptr) << name;
    return f;
  };
  // A missing label reads as "-", so the comparison fails instead of using a null pointer.
  const auto label = [](QWidget *w, const char *name) {
    auto *l = w->findChild<QLabel *>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("-");
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.filterForm);
    storage::Table &t = table(c.table);
    // T_Hal already holds Amur and the other fish from SetUp. The other tables get three names, so
    // that NEV = 'Amur' matches exactly 1 row in every table.
    if (QString::fromLatin1(c.table) != "T_Hal")
      for (const char *name : {"Ponty", "Amur", "Csuka"}) addRecord(t, {{"NEV", QString::fromLatin1(name)}});
    auto *filter = static_cast<dbctrls::FilterWindow *>(form(c.filterForm));
    ASSERT_NE(filter, nullptr);
    const auto openFilter = [&](const std::function<void()> &steps) {
      whileShown(
          filter, [&] { action(c.filterAction)->trigger(); }, steps);
    };
    openFilter([&] {
      fillFilterRow(*filter, 0, "Név", "=", "Amur", "");
      click(filter->RadioButton1);
      click(filter->BitBtn2);
      ASSERT_EQ(messages_.count(), 0u);
      // Changed, switched off, and left without "Beállít".
      QLineEdit *value = filter->valueEdit(0);
      // Clicking past the text and pressing Ctrl+A selects the whole value, so the typing replaces
      // Amur with Csuka.
      clickField(value, ClickAt::PastText);
      QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
      typeText(value, QStringLiteral("Csuka"));
      // Switching off rebuilds the preview from the changed row, but without BitBtn2 nothing
      // reaches the table.
      click(filter->RadioButton2);
      EXPECT_EQ(filter->Memo1->toPlainText(), "NEV = 'Csuka' ");
      click(filter->BitBtn1);
    });
    EXPECT_EQ(t.filter(), "NEV = 'Amur'");
    EXPECT_TRUE(t.filtered());
    openFilter([&] {
      // The new showing restores row 0 from the filter in force, so the typed Csuka is gone and
      // the switch and label read on again.
      EXPECT_EQ(QStringList({filter->fieldBox(0)->currentText(), filter->operatorBox(0)->currentText(),
                             filter->valueEdit(0)->text(), filter->logicBox(0)->currentText()}),
                QStringList({"Név", "=", "Amur", ""}));
      EXPECT_EQ(filter->Memo1->toPlainText(), "NEV = 'Amur' ");
      EXPECT_TRUE(filter->RadioButton1->isChecked());
      EXPECT_EQ(filter->Label2->text(), "Bekapcsolva");
      click(filter->BitBtn1);
    });
    forms::TFormBase *browse = form(c.browseForm);
    forms::TFormBase *exporter = form(c.exportForm);
    ASSERT_TRUE(browse && exporter);
    whileShown(
        browse, [&] { action(c.browseAction)->trigger(); }, [&] { EXPECT_EQ(label(browse, "Label2"), "1"); });
    whileShown(
        exporter, [&] { action(c.exportAction)->trigger(); },
        [&] {
          // The export window shows the state in Label3, ending in a full stop, and the count of
          // filtered rows in Label4.
          EXPECT_EQ(label(exporter, "Label3"), "Bekapcsolva.");
          EXPECT_EQ(label(exporter, "Label4"), "1");
        });
    EXPECT_EQ(messages_.count(), 0u);
  }
}

}  // namespace
