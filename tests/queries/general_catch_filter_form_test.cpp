// The general catch filter window over a small catch log, opened from the catch browse and
// typed into key by key: its filter narrows the log and the browse's count follows.
#include "queries/general_catch_filter_form.h"

#include "catch_windows_fixture.h"
#include "datastore/main_fields.h"
#include "filter_rows.h"
#include "queries/general_catch_filter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// The shared state for every test here is Form92 and four trips. Two trips are at Duna: one with
// water 20 and pressure 1012, the other with 15 and 1020. One is at Tisza with 22 and 998, and one
// at Balaton has neither value written. The expected key lists below are built from these four, in
// key order.
class GeneralCatchFilter : public CatchWindows {
 protected:
  void SetUp() override {
    CatchWindows::SetUp();
    // The main window fields are registered before Form92 is made and withdrawn only after it is
    // deleted, so the window exists only while they are set. One test turns on v_efilt through
    // them.
    datastore::setMainWindowFields(&fields);
    Form92 = new TForm92;
    addTrip(mayDuna, "Duna", "20", "1012");
    addTrip(mayDunaCold, "Duna", "15", "1020");
    addTrip(mayTisza, "Tisza", "22", "998");
    // The empty strings leave VIZHOM and LEGNY unwritten for Balaton; the case "an unwritten
    // temperature compares as 0" depends on that.
    addTrip(juneBalaton, "Balaton", "", "");
    // Each addTrip leaves the cursor on the trip it edited, so the log is put back on its first
    // row before a test starts.
    dm->tbl_F->first();
  }

  void TearDown() override {
    delete Form92;
    Form92 = nullptr;
    datastore::setMainWindowFields(nullptr);
    CatchWindows::TearDown();
  }

  // The base adds the trip with its place only. This overload then finds it by key and writes
  // water temperature and air pressure; an empty value leaves that field as the base left it.
  void addTrip(const QString &tripKey, const QString &place, const QString &water, const QString &pressure) {
    CatchWindows::addTrip(tripKey, place);
    storage::Table &f = *dm->tbl_F;
    // A failed ASSERT here returns only from this helper, not from the test that called it.
    ASSERT_TRUE(f.findKey(tripKey));
    f.edit();
    if (!water.isEmpty()) f.fieldByName("VIZHOM").setAsString(water);
    if (!pressure.isEmpty()) f.fieldByName("LEGNY").setAsString(pressure);
    f.post();
  }

  // The catch browse shows; its "- Á" button opens the filter, which runs the action and is
  // closed by its own "Befejezés".
  void throughTheBrowse(const std::function<void()> &action) {
    // The zero-delay timer is queued before the click. It fires while the filter window shows,
    // runs the action, and presses "Befejezés" (BitBtn1) so the click can return. ran is checked
    // after the click, so an action that did not run while the window showed fails the test.
    whileShowing(Form64, [&] {
      ASSERT_TRUE(Form64->SpeedButton2->isEnabled());
      bool ran = false;
      QTimer::singleShot(0, Form92, [&] {
        EXPECT_TRUE(Form92->isVisible());
        // Without an active window, key clicks and focus moves made by the action would not reach
        // Form92.
        activate();
        action();
        ran = true;
        click(Form92->BitBtn1);
      });
      click(Form64->SpeedButton2);
      EXPECT_TRUE(ran);
      EXPECT_FALSE(Form92->isVisible());
    });
  }

  // The filter alone, with the catch browse closed.
  void alone(const std::function<void()> &action) {
    whileShowing(Form92, [&] {
      activate();
      action();
    });
  }

  // Static because it touches only Form92. On failure the ASSERT ends just this helper.
  static void activate() {
    QApplication::setActiveWindow(Form92);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form92));
  }

  // Types a row and leaves it, as the user does before pressing "Beállít".
  static void typeRow(int row, const QString &field, const QString &op, const QString &value,
                      const QString &logic = QString()) {
    fillFilterRow(*Form92, row, field, op, value, logic);
    // Focus moves to BitBtn1 so that the row is left. The preview is rebuilt only when a row is
    // left, as AHandEditOfThePreviewIsAppliedUntilARowIsLeft shows.
    Form92->BitBtn1->setFocus();
  }

  // RadioButton1 chooses "on" and RadioButton2 "off"; nothing reaches the log until BitBtn2
  // applies the choice.
  static void apply(bool on) {
    click(on ? Form92->RadioButton1 : Form92->RadioButton2);
    click(Form92->BitBtn2);
  }

  // The trips that the catch log lets through, in key order.
  QStringList passing() {
    QStringList keys;
    storage::Table &f = *dm->tbl_F;
    // Walking the log moves its cursor; passing() leaves it past the last row.
    for (f.first(); !f.eof(); f.next()) keys << current(f);
    return keys;
  }

  // sqlite3_total_changes counts the rows changed on this connection since it opened. Tests
  // compare it before and after to show that a refused or blocked filter wrote nothing.
  int writes() { return sqlite3_total_changes(dm->TdbDatabase1->handle()); }

  // These four keys are built from dates alone; the fixture derived below adds two keys with
  // times.
  const QString mayDuna = key("2024.05.01");
  const QString mayDunaCold = key("2024.05.02");
  const QString mayTisza = key("2024.05.03");
  const QString juneBalaton = key("2024.06.10");
  datastore::MainWindowFields fields;
};

// Worked: HHELY = 'Duna' keeps two of the four trips, and VIZHOM > 18 keeps only the one at 20, so
// the browse count goes from 4 to 1. In the preview, And ends the first line and a blank follows
// the last row.
TEST_F(GeneralCatchFilter, ThePartsExampleNarrowsTheLogAndTheBrowseCount) {
  throughTheBrowse([&] {
    EXPECT_EQ(Form64->Label2->text(), "4");
    EXPECT_EQ(Form92->Label2->text(), "Kikapcsolva");
    typeRow(0, "Horgászhely", "=", "Duna", "And");
    typeRow(1, "Vízhőmérséklet", ">", "18");
    EXPECT_EQ(Form92->Memo1->toPlainText(), "HHELY = 'Duna' And\nVIZHOM > 18 ");
    apply(true);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(Form92->Label2->text(), "Bekapcsolva");
    EXPECT_EQ(Form64->Label2->text(), "1");
    const QString shot = qEnvironmentVariable("TARKOLIN_SCREENSHOTS");
    // A picture of the window is saved only when TARKOLIN_SCREENSHOTS names a directory.
    if (!shot.isEmpty()) Form92->grab().save(shot + "/Form92.png");
  });
  // The filter set on the log is the preview made into one line: the newline becomes a blank and
  // the trailing blank is dropped.
  EXPECT_EQ(dm->tbl_F->filter(), "HHELY = 'Duna' And VIZHOM > 18");
  EXPECT_TRUE(dm->tbl_F->filtered());
  EXPECT_EQ(passing(), QStringList{mayDuna});

  // Closing and opening again changes nothing; the label tells the filter is on.
  throughTheBrowse([&] {
    // Reopening shows the rows and preview exactly as typed, so the window keeps them between
    // showings.
    EXPECT_EQ(Form64->Label2->text(), "1");
    EXPECT_EQ(Form92->Label2->text(), "Bekapcsolva");
    EXPECT_EQ(Form92->fieldBox(1)->currentText(), "Vízhőmérséklet");
    EXPECT_EQ(Form92->Memo1->toPlainText(), "HHELY = 'Duna' And\nVIZHOM > 18 ");
  });
  EXPECT_TRUE(dm->tbl_F->filtered());
}

// Each case runs in its own showing after "Alaphelyzet" (BitBtn3) clears the previous rows.
// Worked: "Légnyomás >= 1012" keeps 1012 and 1020 but not 998, nor Balaton's unwritten value.
// "Horgászhely < duna" keeps only Balaton: Duna matches duna whatever the letter case, and Tisza
// sorts after it.
TEST_F(GeneralCatchFilter, RowsSelectByTheStoredTextsAndNumbers) {
  struct Case {
    const char *why;
    std::vector<std::array<QString, 4>> rows;
    QStringList expected;
  };
  const Case cases[] = {
      {"a date range on the stored date text",
       {{"Dátum", ">=", "2024.05.02", "And"}, {"Dátum", "<=", "2024.05.03", ""}},
       {mayDunaCold, mayTisza}},
      {"a date on its own", {{"Dátum", "=", "2024.06.10", ""}}, {juneBalaton}},
      {"an air pressure bare", {{"Légnyomás", ">=", "1012", ""}}, {mayDuna, mayDunaCold}},
      {"an unwritten temperature compares as 0", {{"Vízhőmérséklet", "<", "1", ""}}, {juneBalaton}},
      {"Or and a start time",
       {{"Horgászhely", "=", "Tisza", "Or"}, {"Időpont - tól", "=", "05:00", ""}},
       {mayDuna, mayDunaCold, mayTisza, juneBalaton}},
      {"a place compared in the Hungarian order, any letter case",
       {{"Horgászhely", "<", "duna", ""}},
       {juneBalaton}},
      {"a warden never came", {{"Ellenőrzés / Halőr volt", "=", "True", ""}}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    alone([&] {
      click(Form92->BitBtn3);
      int row = 0;
      for (const auto &r : c.rows) typeRow(row++, r[0], r[1], r[2], r[3]);
      apply(true);
      EXPECT_EQ(messages.count(), 0u);
      EXPECT_EQ(Form92->Label2->text(), "Bekapcsolva");
    });
    EXPECT_EQ(passing(), c.expected);
  }
}

TEST_F(GeneralCatchFilter, EveryCaptionReachesAFieldOfTheCatchLog) {
  for (const queries::GeneralCatchField &f : queries::kGeneralCatchFields) {
    const QString caption = QString::fromUtf8(f.caption);
    SCOPED_TRACE(caption.toStdString());
    // Bare (numeric) fields get "0", the Boolean field "False", and every other field "x". Date
    // and time fields get real values so that their own checks pass and only the column name is
    // under test.
    QString value = f.bare ? QStringLiteral("0") : caption == "Ellenőrzés / Halőr volt" ? "False" : "x";
    if (caption == "Dátum") value = QStringLiteral("2024.05.01");
    if (caption.startsWith("Időpont")) value = QStringLiteral("06:00");
    const QStringList lines = dbctrls::BuildFilterPreview(
        {{caption, "<>", value, ""}}, queries::generalCatchFilterFields(), &queries::generalCatchFilterRow);
    // Filtering is switched off before the text is set; the text is only parsed when it is
    // switched on again, so that step must not throw.
    dm->tbl_F->setFiltered(false);
    dm->tbl_F->setFilter(dbctrls::joinFilterPreview(lines));
    EXPECT_NO_THROW(dm->tbl_F->setFiltered(true));
  }
}

// A refused text says why under the window's own words; the filter that was on stays on,
// and so do its labels and counts, and the window shows that filter again.
TEST_F(GeneralCatchFilter, RefusedTextsSayWhyAndLeaveTheFilterThatWasOn) {
  struct Case {
    const char *why;
    std::vector<std::array<QString, 4>> rows;
    const char *preview;
    const char *reason;
  };
  // Each row gives a preview the window accepts as typed, and a reason it refuses with when the
  // filter is switched on. The last caption names no column, so its preview quotes it as a text.
  const Case cases[] = {
      {"an integer field with no value",
       {{"Légnyomás", "=", "", ""}},
       "LEGNY =  ",
       "Hiányzó vagy hibás érték a(z) Légnyomás mező után"},
      {"a logic word after the last row",
       {{"Horgászhely", "=", "Duna", "And"}},
       "HHELY = 'Duna' And",
       "Hiányzó feltétel"},
      {"the Boolean field compared with the empty text",
       {{"Ellenőrzés / Halőr volt", "=", "", ""}},
       "ELL = '' ",
       "A(z) Ellenőrzés / Halőr volt mező számmal hasonlítható össze, nem ezzel: ''"},
      {"a caption the table does not have",
       {{"Hőmérséklet", ">", "18", ""}},
       "'Hőmérséklet' > '18' ",
       "Mezőnév kell a(z) 1. karakternél"},
      {"a word where an integer stands",
       {{"Szélerősség", "=", "erős", ""}},
       "SZELERO = erős ",
       "Hiányzó vagy hibás érték a(z) Szélerősség mező után"},
  };
  // This filter is set on the table directly, not through the window, so the window can show its
  // text but no rows. It keeps the two Duna trips, hence the count of 2.
  dm->tbl_F->setFilter("HHELY = 'Duna'");
  dm->tbl_F->setFiltered(true);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    const int before = writes();
    throughTheBrowse([&] {
      EXPECT_EQ(Form64->Label2->text(), "2");
      EXPECT_EQ(Form92->Label2->text(), "Bekapcsolva");
      // The rows are cleared first, so the preview holds only the bad row.
      click(Form92->BitBtn3);
      int row = 0;
      for (const auto &r : c.rows) typeRow(row++, r[0], r[1], r[2], r[3]);
      ASSERT_EQ(Form92->Memo1->toPlainText(), QString::fromUtf8(c.preview));
      apply(true);
      ASSERT_EQ(messages.count(), 1u);
      // The window's own line comes first, then the reason on a line of its own.
      EXPECT_EQ(messages.last().text, "Hibás a szűrési feltétel !!!\n" + QString::fromUtf8(c.reason));
      EXPECT_EQ(messages.last().caption, "Szűrő beállítása:");
      // Cleared so that the next case's check counts only its own message.
      messages.clear();
      EXPECT_EQ(Form92->Label2->text(), "Bekapcsolva");
      EXPECT_EQ(Form64->Label2->text(), "2");
      // The window shows the filter in force: set elsewhere, it has no rows here, only its text.
      EXPECT_EQ(Form92->fieldBox(0)->currentText(), "");
      EXPECT_EQ(Form92->valueEdit(0)->text(), "");
      EXPECT_EQ(Form92->Memo1->toPlainText(), "HHELY = 'Duna'");
      EXPECT_TRUE(Form92->RadioButton1->isChecked());
    });
    EXPECT_TRUE(dm->tbl_F->filtered());
    EXPECT_EQ(dm->tbl_F->filter(), "HHELY = 'Duna'");
    EXPECT_EQ(passing(), (QStringList{mayDuna, mayDunaCold}));
    // An unchanged change count shows that a refused text writes nothing.
    EXPECT_EQ(writes(), before);
  }
}

// Switched off, the bad text is stored as the log's filter without any check, trimmed to "LEGNY
// =". Only switching it on runs the check and refuses it, so the log stays unfiltered with all
// four trips.
TEST_F(GeneralCatchFilter, ABadTextSwitchedOffIsKeptSilentlyAndRefusedWhenSwitchedOn) {
  alone([&] {
    typeRow(0, "Légnyomás", "=", "");
    apply(false);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(Form92->Label2->text(), "Kikapcsolva");
    EXPECT_EQ(dm->tbl_F->filter(), "LEGNY =");
    EXPECT_FALSE(dm->tbl_F->filtered());
    apply(true);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text,
              "Hibás a szűrési feltétel !!!\nHiányzó vagy hibás érték a(z) Légnyomás mező után");
    EXPECT_EQ(Form92->Label2->text(), "Kikapcsolva");
  });
  EXPECT_FALSE(dm->tbl_F->filtered());
  EXPECT_EQ(dm->tbl_F->filter(), "LEGNY =");
  EXPECT_EQ(dm->tbl_F->recordCount(), 4);
}

TEST_F(GeneralCatchFilter, WhileTheOtherCriteriaFilterIsOnNothingIsApplied) {
  // The state a run of the other-criteria filter leaves: one trip marked, the log on the marks.
  storage::Table &f = *dm->tbl_F;
  ASSERT_TRUE(f.findKey(mayTisza));
  f.edit();
  f.fieldByName("SZTMP").setAsString("X");
  f.post();
  f.setFilter("SZTMP = 'X'");
  f.setFiltered(true);
  // v_efilt marks the other-criteria filter as on. It blocks both switching on and switching off,
  // with the same uncaptioned message, and leaves the marks, the filter, the flag and the database
  // as they were.
  fields.v_efilt = true;
  const int before = writes();
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "Bekapcsolva" : "Kikapcsolva");
    throughTheBrowse([&] {
      EXPECT_EQ(Form92->Label2->text(), "Bekapcsolva");
      EXPECT_EQ(Form64->Label2->text(), "1");
      typeRow(0, "Horgászhely", "=", "Duna");
      apply(on);
      ASSERT_EQ(messages.count(), 1u);
      EXPECT_EQ(messages.last().text,
                "Fogás eredmények egyéb adatok alapján történő szűrése már be van kapcsolva !!! "
                "Előbb kapcsolja ezt ki !!!");
      EXPECT_EQ(messages.last().caption, "");
      messages.clear();
      EXPECT_EQ(Form92->Label2->text(), "Bekapcsolva");
      EXPECT_EQ(Form64->Label2->text(), "1");
    });
    EXPECT_EQ(f.filter(), "SZTMP = 'X'");
    EXPECT_TRUE(f.filtered());
    EXPECT_TRUE(fields.v_efilt);
  }
  EXPECT_EQ(writes(), before);
}

TEST_F(GeneralCatchFilter, AHandEditOfThePreviewIsAppliedUntilARowIsLeft) {
  alone([&] {
    typeRow(0, "Horgászhely", "=", "Duna");
    EXPECT_EQ(Form92->Memo1->toPlainText(), "HHELY = 'Duna' ");
    // The user rewrites the preview by hand.
    Form92->Memo1->setFocus();
    QTest::keyClick(Form92->Memo1, Qt::Key_A, Qt::ControlModifier);
    typeText(Form92->Memo1, "HHELY = 'Tisza' Or HHELY = 'Balaton'");
    // Entering a row control rebuilds nothing.
    Form92->fieldBox(2)->setFocus();
    EXPECT_EQ(Form92->Memo1->toPlainText(), "HHELY = 'Tisza' Or HHELY = 'Balaton'");
    Form92->Memo1->setFocus();  // leaving it does
    // Rebuilding from the rows discards the hand edit.
    EXPECT_EQ(Form92->Memo1->toPlainText(), "HHELY = 'Duna' ");
    QTest::keyClick(Form92->Memo1, Qt::Key_A, Qt::ControlModifier);
    // Typed again and applied without leaving a row, the hand text itself becomes the filter:
    // Tisza and Balaton pass, and the Duna row is ignored.
    typeText(Form92->Memo1, "HHELY = 'Tisza' Or HHELY = 'Balaton'");
    apply(true);
    EXPECT_EQ(messages.count(), 0u);
  });
  EXPECT_EQ(dm->tbl_F->filter(), "HHELY = 'Tisza' Or HHELY = 'Balaton'");
  EXPECT_EQ(passing(), QStringList({mayTisza, juneBalaton}));
}

TEST_F(GeneralCatchFilter, ResetLeavesTheFilterOnAndSwitchingOffShowsEveryTrip) {
  throughTheBrowse([&] {
    typeRow(0, "Horgászhely", "=", "Tisza");
    apply(true);
    EXPECT_EQ(Form64->Label2->text(), "1");
    // "Alaphelyzet" clears all five rows and the preview and selects "off", but the log stays
    // filtered until BitBtn2 applies that choice. After it, the filter text is empty and the count
    // is back to 4.
    click(Form92->BitBtn3);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(Form92->fieldBox(i)->currentText(), "");
      EXPECT_EQ(Form92->operatorBox(i)->currentText(), "");
      EXPECT_EQ(Form92->valueEdit(i)->text(), "");
      EXPECT_EQ(Form92->logicBox(i)->currentText(), "");
    }
    EXPECT_EQ(Form92->Memo1->toPlainText(), "");
    EXPECT_TRUE(Form92->RadioButton2->isChecked());
    EXPECT_TRUE(dm->tbl_F->filtered());
    EXPECT_EQ(Form92->Label2->text(), "Bekapcsolva");
    EXPECT_EQ(Form64->Label2->text(), "1");
    click(Form92->BitBtn2);
    EXPECT_EQ(Form92->Label2->text(), "Kikapcsolva");
    EXPECT_EQ(Form64->Label2->text(), "4");
  });
  EXPECT_FALSE(dm->tbl_F->filtered());
  EXPECT_EQ(dm->tbl_F->filter(), "");
  EXPECT_EQ(messages.count(), 0u);
}

TEST_F(GeneralCatchFilter, WithTheBrowseClosedOnlyTheWindowsOwnLabelChanges) {
  // The browse is closed, so its label keeps this hand-set value. The filter still acts on the
  // log, which ends with the two Duna trips.
  Form64->Label2->setText("4");
  alone([&] {
    typeRow(0, "Horgászhely", "=", "Duna");
    apply(true);
    EXPECT_EQ(Form92->Label2->text(), "Bekapcsolva");
    apply(false);
    EXPECT_EQ(Form92->Label2->text(), "Kikapcsolva");
    apply(true);
  });
  EXPECT_EQ(Form64->Label2->text(), "4");
  EXPECT_EQ(dm->tbl_F->recordCount(), 2);
  // The browse counts again when it shows.
  whileShowing(Form64, [&] { EXPECT_EQ(Form64->Label2->text(), "2"); });
}

TEST_F(GeneralCatchFilter, TheWindowAsBuilt) {
  // The window is built without being shown, so its widgets can be read directly.
  Form92->ensureBuilt();
  EXPECT_EQ(Form92->windowTitle(), "Fogás eredmény (horgászat) adatok szűrése /általános/:");
  EXPECT_EQ(Form92->rowCount(), 5);
  const QStringList numbers = {"1.", "2.", "3.", "4.", "5."};
  for (int i = 0; i < 5; ++i) {
    // Rows are numbered by Label3 to Label7. Each field box lists the same 21 captions, from
    // "Dátum" to "Egyéb - B (Fogás eredmények)".
    EXPECT_EQ(Form92->findChild<QLabel *>(QStringLiteral("Label%1").arg(i + 3))->text(), numbers[i]);
    EXPECT_EQ(Form92->fieldBox(i)->count(), 21);
    EXPECT_EQ(Form92->fieldBox(i)->itemText(0), "Dátum");
    EXPECT_EQ(Form92->fieldBox(i)->itemText(20), "Egyéb - B (Fogás eredmények)");
  }
  // ComboBox15 and Edit5 are the fifth row's logic box and value edit, so the accessors and the
  // built names agree.
  EXPECT_EQ(Form92->findChild<QComboBox *>("ComboBox15"), Form92->logicBox(4));
  EXPECT_EQ(Form92->findChild<QLineEdit *>("Edit5"), Form92->valueEdit(4));
  EXPECT_EQ(Form92->BitBtn2->statusTip(), "Megadott szűrési feltétel beállítása !");
  EXPECT_EQ(Form92->BitBtn3->statusTip(), "Szűrési beállítások elvetése !");
  EXPECT_EQ(Form92->BitBtn1->statusTip(), "Befejezés !");
  EXPECT_TRUE(Form92->RadioButton2->isChecked());
  EXPECT_FALSE(Form92->Memo1->isReadOnly());

  // Enter moves through the row: field, operator, value, logic word, then the next row.
  alone([&] {
    Form92->fieldBox(0)->setFocus();
    const QWidget *expected[] = {Form92->operatorBox(0), Form92->valueEdit(0), Form92->logicBox(0),
                                 Form92->fieldBox(1)};
    for (const QWidget *w : expected) {
      // Each Return moves focus to the next widget in row order, and from the logic box into the
      // next row's field box.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      EXPECT_EQ(QApplication::focusWidget(), w);
    }
    // Tab runs the same way, from the last row into the preview.
    Form92->logicBox(4)->setFocus();
    // Tab from the fifth row's logic box leaves the rows for the preview.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Form92->Memo1);
  });
}

}  // namespace

// A date is typed as people write it, with or without its leading zeros; the filter compares
// it as the date it is, so each form lets the same trips through, and the browse counts them.
TEST_F(GeneralCatchFilter, ADateTypedInAnyFormLetsTheTripsOfThatDateThrough) {
  // Each typed form is written into the preview as yyyy.mm.dd with leading zeros, and DAT is
  // quoted. Worked: ">= 2024.05.02" keeps 05.02, 05.03 and 06.10, which is 3. "< 2024.6.1" keeps
  // the three May trips. "> 2024.5.10" keeps only 06.10.
  struct Case {
    const char *op, *typed, *written;
    int passing;
  } cases[] = {
      {">=", "2024.05.02", "2024.05.02", 3}, {">=", "2024.5.2", "2024.05.02", 3},
      {">=", "2024.5.2.", "2024.05.02", 3},  {">=", "2024. 05. 02.", "2024.05.02", 3},
      {">=", "20240502", "2024.05.02", 3},   {"<", "2024.6.1", "2024.06.01", 3},
      {"=", "2024.5.3", "2024.05.03", 1},    {">", "2024.5.10", "2024.05.10", 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    throughTheBrowse([&] {
      click(Form92->BitBtn3);  // "Alaphelyzet"
      typeRow(0, QStringLiteral("Dátum"), QString::fromLatin1(c.op), QString::fromLatin1(c.typed));
      EXPECT_EQ(Form92->Memo1->toPlainText(), QStringLiteral("\"DAT\" %1 '%2' ").arg(c.op, c.written));
      apply(true);
      EXPECT_EQ(messages.count(), 0u);
      EXPECT_EQ(Form64->Label2->text(), QString::number(c.passing));
    });
    EXPECT_TRUE(dm->tbl_F->filtered());
    EXPECT_EQ(passing().size(), c.passing);
  }
}

// A date that gives no day is refused with its message; the filter stays as it was.
TEST_F(GeneralCatchFilter, ADateThatGivesNoDayIsRefusedAndTheFilterStays) {
  struct Case {
    const char *typed, *message;
  } cases[] = {
      {"2024.02.30", "Nem létező dátum: 2024.02.30 !!!"},
      {"2024.5", "Hiányos dátum: 2024.5 (helyes formátum: éééé.hh.nn) !!!"},
      {"május", "Hiányos dátum: május (helyes formátum: éééé.hh.nn) !!!"},
  };
  // A Duna filter is put on first, so each refusal can be seen leaving it in force.
  alone([&] {
    typeRow(0, QStringLiteral("Horgászhely"), QStringLiteral("="), QStringLiteral("Duna"));
    apply(true);
  });
  ASSERT_EQ(passing(), (QStringList{mayDuna, mayDunaCold}));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    messages.clear();
    alone([&] {
      // The rows are cleared each time, so only the date row is checked.
      click(Form92->BitBtn3);
      typeRow(0, QStringLiteral("Dátum"), QStringLiteral(">="), QString::fromUtf8(c.typed));
      apply(true);
    });
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Hibás a szűrési feltétel !!!\n" + QString::fromUtf8(c.message));
    EXPECT_EQ(messages.last().caption, QStringLiteral("Szűrő beállítása:"));
    EXPECT_EQ(dm->tbl_F->filter(), QStringLiteral("HHELY = 'Duna'"));
    EXPECT_TRUE(dm->tbl_F->filtered());
    EXPECT_EQ(passing(), (QStringList{mayDuna, mayDunaCold}));
  }
}

namespace {

// Two more trips at other hours, one at a place whose name holds a quote.
class GeneralCatchFilterTimes : public GeneralCatchFilter {
 protected:
  // julyMorning is at Tisza from 06:00 to 09:00 and julyEvening is at O'Brien-tó from 18:30 to
  // 21:00, so the log holds six trips. The log is put back on its first row after the additions.
  void SetUp() override {
    GeneralCatchFilter::SetUp();
    CatchWindows::addTrip(julyMorning, QStringLiteral("Tisza"));
    CatchWindows::addTrip(julyEvening, QStringLiteral("O'Brien-tó"));
    dm->tbl_F->first();
  }

  // A row typed as a user does: a click into its field box, then key by key, Enter between.
  static void clickRow(int row, const QString &field, const QString &op, const QString &value) {
    // The field box is clicked past its text, as a user would click. The focus check proves that
    // the click landed there before any typing.
    clickField(Form92->fieldBox(row)->lineEdit(), ClickAt::PastText);
    ASSERT_EQ(QApplication::focusWidget(), Form92->fieldBox(row));
    typeText(Form92->fieldBox(row), field);
    const std::pair<QWidget *, QString> next[] = {{Form92->operatorBox(row), op},
                                                  {Form92->valueEdit(row), value}};
    for (const auto &[input, text] : next) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      ASSERT_EQ(QApplication::focusWidget(), input);
      typeText(input, text);
    }
    // Clicking the switch leaves the row, so the preview is rebuilt; it also selects "on".
    click(Form92->RadioButton1);  // leaves the row: the preview follows
  }

  // The preview rewritten by hand, key by key.
  static void typePreview(const QString &text) {
    // Selecting all and deleting first means none of the old preview remains in the new text.
    clickField(Form92->Memo1->viewport(), ClickAt::Middle);
    QTest::keyClick(Form92->Memo1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Form92->Memo1, Qt::Key_Delete);
    typeText(Form92->Memo1, text);
  }

  const QString julyMorning = key("2024.07.01", "06:00", "09:00");
  const QString julyEvening = key("2024.07.02", "18:30", "21:00");
};

// A time is typed as people write it; the filter compares it as the time it is.
TEST_F(GeneralCatchFilterTimes, ATimeTypedInAnyFormLetsTheTripsOfThatTimeThrough) {
  // Worked, from the expected counts: only the two July trips start at 06:00 or later, so ">=
  // 06:00" keeps 2 and "< 06:00" keeps the other 4. " 6:00 " loses its blanks before it is padded.
  // "Időpont - ig > 10:00" keeps only julyEvening.
  struct Case {
    const char *field, *op, *typed, *written;
    int passing;
  } cases[] = {
      {"Időpont - tól", ">=", "6:00", "06:00", 2},  {"Időpont - tól", ">=", "0600", "06:00", 2},
      {"Időpont - tól", ">=", "06:00", "06:00", 2}, {"Időpont - tól", "<", " 6:00 ", "06:00", 4},
      {"Időpont - tól", "=", "1830", "18:30", 1},   {"Időpont - ig", "<=", "9:00", "09:00", 1},
      {"Időpont - ig", ">", "1000", "10:00", 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.op + " " + c.typed);
    throughTheBrowse([&] {
      click(Form92->BitBtn3);
      clickRow(0, QString::fromUtf8(c.field), QString::fromLatin1(c.op), QString::fromLatin1(c.typed));
      // Start and end times are written as TOL and IG without quotes, unlike DAT.
      const QString field = QString::fromUtf8(c.field) == "Időpont - tól" ? "TOL" : "IG";
      EXPECT_EQ(Form92->Memo1->toPlainText(), QStringLiteral("%1 %2 '%3' ").arg(field, c.op, c.written));
      click(Form92->BitBtn2);
      EXPECT_EQ(messages.count(), 0u);
      EXPECT_EQ(Form92->Label2->text(), "Bekapcsolva");
      EXPECT_EQ(Form64->Label2->text(), QString::number(c.passing));
    });
    EXPECT_EQ(passing().size(), c.passing);
  }
}

// A value refused while a filter is on: once the refusal is answered the window shows the
// filter in force again, and so it does when opened again; that filter is what the log lets
// through. With no filter on, the refused text stays to be mended beside "Kikapcsolva" while
// the window shows; opened again, it shows the text the log holds, switched off.
TEST_F(GeneralCatchFilterTimes, ARefusedValueLeavesTheWindowShowingTheFilterInForce) {
  // With these two trips, three trips start at 07:30 or later: 07:30, 09:15 and 18:30.
  CatchWindows::addTrip(key("2024.07.03", "07:30", "11:00"), QStringLiteral("Duna"));
  CatchWindows::addTrip(key("2024.07.04", "09:15", "12:00"), QStringLiteral("Duna"));
  // Counted apart from the filter: the trips that start at 07:30 or later.
  int fromHalfSeven = 0;
  {
    // A separate Table over Fogas reads every row directly, so the expected count does not depend
    // on the filter under test.
    storage::Table all(dm->TdbDatabase1, "Fogas");
    all.open();
    for (all.first(); !all.eof(); all.next())
      if (all.fieldByName("TOL").asString() >= QStringLiteral("07:30")) ++fromHalfSeven;
  }
  ASSERT_EQ(fromHalfSeven, 3);
  const QString refusal =
      QStringLiteral("Hibás a szűrési feltétel !!!\nHibás időpont: 6 (helyes formátum: óó:pp) !!!");

  // The first pass applies "7:30" and then refuses "6". Afterwards the window shows the filter in
  // force again, rows included. The second pass starts with no filter on, so the refused "6" stays
  // in the rows beside "Kikapcsolva".
  for (const bool onBefore : {true, false}) {
    SCOPED_TRACE(onBefore ? "a filter on before" : "no filter on before");
    messages.clear();
    // What the window shows: the row, the preview, the switch and the state.
    const auto shows = [&](const QString &value, const QString &preview, const QString &state,
                           bool switchOn = true) {
      EXPECT_EQ(Form92->fieldBox(0)->currentText(), QStringLiteral("Időpont - tól"));
      EXPECT_EQ(Form92->operatorBox(0)->currentText(), QStringLiteral(">="));
      EXPECT_EQ(Form92->valueEdit(0)->text(), value);
      EXPECT_EQ(Form92->Memo1->toPlainText(), preview);
      EXPECT_EQ(Form92->RadioButton1->isChecked(), switchOn);
      EXPECT_EQ(Form92->Label2->text(), state);
    };
    const int all = dm->tbl_F->recordCount();
    throughTheBrowse([&] {
      click(Form92->BitBtn3);
      if (onBefore) {
        clickRow(0, QStringLiteral("Időpont - tól"), QStringLiteral(">="), QStringLiteral("7:30"));
        click(Form92->BitBtn2);
        ASSERT_EQ(messages.count(), 0u);
        shows("7:30", "TOL >= '07:30' ", "Bekapcsolva");
        EXPECT_EQ(Form64->Label2->text(), QString::number(fromHalfSeven));
        // The value mended to "6", key by key.
        clickField(Form92->valueEdit(0), ClickAt::PastText);
        // Four backspaces remove the "7:30" that was typed into the value edit.
        for (int i = 0; i < 4; ++i) QTest::keyClick(Form92->valueEdit(0), Qt::Key_Backspace);
        typeText(Form92->valueEdit(0), QStringLiteral("6"));
        click(Form92->RadioButton1);
      } else {
        clickRow(0, QStringLiteral("Időpont - tól"), QStringLiteral(">="), QStringLiteral("6"));
      }
      EXPECT_EQ(Form92->Memo1->toPlainText(), QStringLiteral("TOL >= '6' "));
      click(Form92->BitBtn2);
      ASSERT_EQ(messages.count(), 1u);
      EXPECT_EQ(messages.last().text, refusal);
      EXPECT_EQ(messages.last().caption, QStringLiteral("Szűrő beállítása:"));
      if (onBefore) {
        shows("7:30", "TOL >= '07:30' ", "Bekapcsolva");
        EXPECT_EQ(Form64->Label2->text(), QString::number(fromHalfSeven));
      } else {
        shows("6", "TOL >= '6' ", "Kikapcsolva");
        EXPECT_EQ(Form64->Label2->text(), QString::number(all));
      }
    });
    // Opened again: the filter of the first case, switched off for this one.
    throughTheBrowse([&] {
      if (onBefore)
        shows("7:30", "TOL >= '07:30' ", "Bekapcsolva");
      else
        shows("7:30", "TOL >= '07:30' ", "Kikapcsolva", false);
    });
    EXPECT_EQ(dm->tbl_F->filtered(), onBefore);
    EXPECT_EQ(passing().size(), onBefore ? fromHalfSeven : all);
    // Switched off for the next case.
    dm->tbl_F->setFiltered(false);
  }
}

// A quote in a typed place is a letter of the name: the trip there is let through.
TEST_F(GeneralCatchFilterTimes, AQuoteInAPlaceFiltersByThatPlace) {
  // The third value holds quotes that could close the text and add an Or. It lets no trip through,
  // so the whole value is compared as one place name.
  struct Case {
    const char *op, *typed;
    QStringList expected;
  } cases[] = {
      {"=", "O'Brien-tó", {julyEvening}},
      {"<>", "O'Brien-tó", {mayDuna, mayDunaCold, mayTisza, juneBalaton, julyMorning}},
      {"=", "x' Or HHELY <> '", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    throughTheBrowse([&] {
      click(Form92->BitBtn3);
      clickRow(0, QStringLiteral("Horgászhely"), QString::fromLatin1(c.op), QString::fromUtf8(c.typed));
      click(Form92->BitBtn2);
      EXPECT_EQ(messages.count(), 0u);
      EXPECT_EQ(Form92->Label2->text(), "Bekapcsolva");
      EXPECT_EQ(Form64->Label2->text(), QString::number(c.expected.size()));
    });
    EXPECT_TRUE(dm->tbl_F->filtered());
    EXPECT_EQ(passing(), c.expected);
  }
}

// The filter's own text, typed by hand: dates and times in any form compare as what they are.
TEST_F(GeneralCatchFilterTimes, DatesAndTimesTypedIntoTheTextCompareAsWhatTheyAre) {
  // Worked: "DAT >= '2024.5.2'" keeps every trip but 05.01, which is 5 of six. The unquoted
  // 20240610 is still read as a date. "DAT > '2024.6.10' And TOL < '7:00'" keeps only julyMorning.
  struct Case {
    const char *text;
    int passing;
  } cases[] = {
      {"DAT >= '2024.5.2'", 5},
      {"\"DAT\" >= '2024.05.02' And \"DAT\" <= '2024.6.1'", 2},
      {"\"DAT\" >= '2024.5.2.' And \"DAT\" <= '2024. 06. 01.'", 2},
      {"DAT = '20240503' Or DAT = 20240610", 2},
      {"DAT > '2024.6.10' And TOL < '7:00'", 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    throughTheBrowse([&] {
      click(Form92->BitBtn3);
      typePreview(QString::fromUtf8(c.text));
      click(Form92->RadioButton1);
      click(Form92->BitBtn2);
      EXPECT_EQ(messages.count(), 0u);
      EXPECT_EQ(Form92->Label2->text(), "Bekapcsolva");
      EXPECT_EQ(Form64->Label2->text(), QString::number(c.passing));
    });
    // The filter text keeps the values exactly as typed; only their comparison reads them as dates
    // and times.
    EXPECT_EQ(dm->tbl_F->filter(), QString::fromUtf8(c.text));
    EXPECT_EQ(passing().size(), c.passing);
  }
}

// A value that gives no date or time is refused with a message naming it; the filter that was
// on stays on.
TEST_F(GeneralCatchFilterTimes, AValueThatGivesNoDateOrTimeIsRefusedAndTheFilterStays) {
  // When inTheText is set, the bad value is typed into the preview and the field is a column name.
  // Otherwise it is typed into a row under a caption. Both paths must give the same refusal.
  struct Case {
    bool inTheText;
    const char *field, *typed, *reason;
  } cases[] = {
      {false, "Időpont - tól", "6", "Hibás időpont: 6 (helyes formátum: óó:pp) !!!"},
      {false, "Időpont - ig", "600", "Hibás időpont: 600 (helyes formátum: óó:pp) !!!"},
      {false, "Időpont - tól", "6.00", "Hibás időpont: 6.00 (helyes formátum: óó:pp) !!!"},
      {true, "TOL", "reggel", "Hibás időpont: reggel (helyes formátum: óó:pp) !!!"},
      {true, "DAT", "2024.5", "Hiányos dátum: 2024.5 (helyes formátum: éééé.hh.nn) !!!"},
      {true, "DAT", "2024.13.01", "Nem létező dátum: 2024.13.01 !!!"},
  };
  // A Tisza filter is put on first; it keeps mayTisza and julyMorning, and each refusal must leave
  // it in force.
  alone([&] {
    clickRow(0, QStringLiteral("Horgászhely"), QStringLiteral("="), QStringLiteral("Tisza"));
    click(Form92->BitBtn2);
  });
  ASSERT_EQ(passing(), (QStringList{mayTisza, julyMorning}));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    messages.clear();
    throughTheBrowse([&] {
      click(Form92->BitBtn3);
      if (c.inTheText)
        typePreview(
            QStringLiteral("%1 >= '%2'").arg(QString::fromLatin1(c.field), QString::fromLatin1(c.typed)));
      else
        clickRow(0, QString::fromUtf8(c.field), QStringLiteral(">="), QString::fromLatin1(c.typed));
      click(Form92->RadioButton1);
      click(Form92->BitBtn2);
      ASSERT_EQ(messages.count(), 1u);
      EXPECT_EQ(messages.last().text, "Hibás a szűrési feltétel !!!\n" + QString::fromUtf8(c.reason));
      EXPECT_EQ(messages.last().caption, "Szűrő beállítása:");
      EXPECT_EQ(Form92->Label2->text(), "Bekapcsolva");
      EXPECT_EQ(Form64->Label2->text(), "2");
    });
    EXPECT_TRUE(dm->tbl_F->filtered());
    EXPECT_EQ(dm->tbl_F->filter(), "HHELY = 'Tisza'");
    EXPECT_EQ(passing(), (QStringList{mayTisza, julyMorning}));
  }
}

}  // namespace
