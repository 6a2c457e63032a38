// The general catch filter inside the whole program: its menu entry, toolbar button and the
// catch browse's button open it, and its filter narrows what the catch reports print.
#include "catchlog/catch_browse_form.h"
#include "filter_rows.h"
#include "kavrik_fixture.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/report/preview.h"
#include "queries/export_forms.h"
#include "queries/general_catch_filter_form.h"
#include "queries/other_criteria_form.h"
#include "recording_previewer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <tuple>

#include "click_field.h"

namespace {

// Drives the whole program through its real forms to check the general catch filter window,
// Form92. The menu action, the toolbar button and the catch browse (Form64) must each open it. The
// filter it sets must be the one that the catch report, the browse count, the export window
// (Form44) and the other-criteria window (Form93) see. A modal window blocks in its own event
// loop, so each test queues its checks with a zero-delay timer before the command that opens the
// window. The timer fires inside that loop and must close the window so the command can return.
class GeneralCatchFilterProgram : public KavrikTest {
 protected:
  // Finds the toolbar button by its object name among Form1's descendants, or gives null when no
  // child has that name.
  QToolButton *button(const char *name) { return Form1->findChild<QToolButton *>(QString::fromLatin1(name)); }

  // Runs the steps once the window shows modally and active, then closes it unless the steps
  // did; open is the command that shows it.
  static void inWindow(forms::TFormBase *form, const std::function<void()> &open,
                       const std::function<void()> &steps) {
    // whileShownActive takes the steps before the opening command; checking that the form is the
    // active modal widget makes a window that opened non-modally, or behind another one, fail here
    // before any step runs.
    whileShownActive(
        form,
        [&] {
          EXPECT_EQ(QApplication::activeModalWidget(), form);
          steps();
        },
        open);
  }

  // Runs the action in the filter window once the command has opened it, then closes it.
  static bool whenOpen(const std::function<void()> &command, const std::function<void()> &action = {}) {
    bool opened = false;
    // The timer is parented to Form92 and queued before command runs, so it fires inside the
    // window's modal loop; its click on BitBtn1 ends that loop and lets command return. opened
    // records the state the command left, before this callback activates anything.
    QTimer::singleShot(0, Form92, [&] {
      opened = Form92->isVisible() && QApplication::activeModalWidget() == Form92;
      QApplication::setActiveWindow(Form92);
      // action runs only once the window really is active, so its key and mouse events reach it;
      // BitBtn1 is clicked either way so the modal loop always ends.
      if (QTest::qWaitForWindowActive(Form92) && action) action();
      Form92->BitBtn1->click();
    });
    command();
    return opened;
  }
};

// Opens the window three ways; each whenOpen is true only if Form92 was both visible and the
// active modal widget when its timer fired.
TEST_F(GeneralCatchFilterProgram, TheMenuTheToolbarAndTheCatchBrowseOpenIt) {
  ASSERT_NE(Form92, nullptr);
  ASSERT_TRUE(action("ltalnos1")->isEnabled());
  ASSERT_TRUE(button("SpeedButton15")->isEnabled());
  // No check of the table: the log is empty.
  EXPECT_TRUE(whenOpen([&] { action("ltalnos1")->trigger(); }));
  EXPECT_TRUE(whenOpen([&] { QTest::mouseClick(button("SpeedButton15"), Qt::LeftButton); }));

  // One trip is stored before the browse opens, and the browse's SpeedButton2 is checked to be
  // enabled before it is clicked.
  addRecord(table("Fogas"), {{"DATTOLIG", "2024.05.01 - 05:00 - 10:00"}, {"DAT", "2024.05.01"}});
  bool fromBrowse = false;
  // Two nested modal loops: this timer fires inside the browse's loop, whenOpen opens Form92 on
  // top of it, and once Form92 closes, BitBtn1 closes the browse so the trigger below returns.
  QTimer::singleShot(0, Form64, [&] {
    EXPECT_TRUE(Form64->SpeedButton2->isEnabled());
    fromBrowse = whenOpen([&] { QTest::mouseClick(Form64->SpeedButton2, Qt::LeftButton); });
    Form64->BitBtn1->click();
  });
  action("ttekints8")->trigger();
  EXPECT_TRUE(fromBrowse);
  // None of the three ways raised a message.
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(GeneralCatchFilterProgram, ItsFilterNarrowsTheCatchReportsAndTheBrowse) {
  // Each condition removes one trip: 2024.05.01 fails the place, 2024.05.03 fails the strict date
  // test, and only 2024.05.02 on Duna is left.
  addRecord(table("Fogas"),
            {{"DATTOLIG", "2024.05.01 - 05:00 - 10:00"}, {"DAT", "2024.05.01"}, {"HHELY", "Tisza"}});
  addRecord(table("Fogas"),
            {{"DATTOLIG", "2024.05.02 - 06:00 - 09:00"}, {"DAT", "2024.05.02"}, {"HHELY", "Duna"}});
  addRecord(table("Fogas"),
            {{"DATTOLIG", "2024.05.03 - 06:00 - 09:00"}, {"DAT", "2024.05.03"}, {"HHELY", "Duna"}});
  EXPECT_TRUE(whenOpen([&] { action("ltalnos1")->trigger(); },
                       [&] {
                         fillFilterRow(*Form92, 0, "Dátum", "<", "2024.05.03", "And");
                         fillFilterRow(*Form92, 1, "Horgászhely", "=", "Duna", "");
                         // RadioButton1 switches the filter on, and the click on it also leaves
                         // the second row before BitBtn2 applies both rows.
                         Form92->RadioButton1->setFocus();
                         QTest::mouseClick(Form92->RadioButton1, Qt::LeftButton);
                         QTest::mouseClick(Form92->BitBtn2, Qt::LeftButton);
                       }));
  EXPECT_EQ(messages_.count(), 0u);
  // The filter is set on the Fogas table itself: the date field name in double quotes, text values
  // in single quotes, rows joined by the chosen connector.
  EXPECT_EQ(table("Fogas").filter(), "\"DAT\" < '2024.05.03' And HHELY = 'Duna'");

  // While guard lives, report previews are recorded instead of shown.
  report::RecordingPreviewer previews;
  report::ScopedPreviewer guard(previews);
  action("ltalnosadatok1")->trigger();
  ASSERT_EQ(previews.shown.size(), 1u);
  ASSERT_EQ(previews.shown.back().pages.size(), 1u);  // one trip a page
  // The single page holds the one trip that passed the filter.
  EXPECT_TRUE(previews.shown.back().pages[0].texts().contains(QStringLiteral("2024.05.02")));

  // The browse counts trips under the same filter, so its Label2 must read 1.
  bool counted = false;
  QTimer::singleShot(0, Form64, [&] {
    counted = Form64->Label2->text() == "1";
    Form64->BitBtn1->click();
  });
  action("ttekints8")->trigger();
  EXPECT_TRUE(counted);
  // Filtering only hides rows; all three stay stored.
  EXPECT_EQ(storedRows("Fogas"), 3);
}

TEST_F(GeneralCatchFilterProgram, AFilterThatLeavesNoTripEmptiesTheTripsPlaceAndDetailsInTheBrowse) {
  const QString trip = QStringLiteral("2024.05.01 - 05:00 - 10:00");
  // The place row carries the same name as the trip's HHELY, and its settlement and coordinates
  // are what DBText2 to DBText4 are expected to show.
  addRecord(table("T_Horgaszhely"), {{"NEV", "Tisza-tó"},
                                     {"VIZT", "Tisza-tó"},
                                     {"TELEP", "Poroszló"},
                                     {"GPSSZ", "47,6344"},
                                     {"GPSH", "20,6589"}});
  addRecord(table("Fogas"), {{"DATTOLIG", trip}, {"DAT", "2024.05.01"}, {"HHELY", "Tisza-tó"}});
  // One detail row in each of five tables, all keyed by the trip's DATTOLIG, so each of the
  // browse's five grids starts with exactly one row.
  for (const auto &[name, field, value] :
       {std::tuple{"Fogas_hmodsz", "HMODSZER", "Fenekezés"}, std::tuple{"Fogas_felsz", "FELSZ", "Bot"},
        std::tuple{"Fogas_eanyag", "EANYAG", "Kukorica"}, std::tuple{"Fogas_csali", "CSALI", "Giliszta"},
        std::tuple{"Fogas_halak", "HAL", "Ponty"}})
    addRecord(table(name), {{"DATTOLIG", trip}, {QString::fromLatin1(field), QString::fromUtf8(value)}});
  table("Fogas").first();

  bool ran = false;
  QTimer::singleShot(0, Form64, [&] {
    catchlog::CatchView &view = *Form64->PageControl1;
    dbctrls::DbGrid *grids[] = {view.DBGrid1, view.DBGrid2, view.DBGrid3, view.DBGrid4, view.DBGrid5};
    EXPECT_EQ(view.DBText1->text(), "Tisza-tó");
    EXPECT_EQ(view.DBText2->text(), "Poroszló");
    EXPECT_EQ(view.DBText3->text(), "47,6344");
    for (dbctrls::DbGrid *g : grids) EXPECT_EQ(g->rowCount(), 1) << g->objectName().toStdString();
    EXPECT_TRUE(whenOpen([&] { QTest::mouseClick(Form64->SpeedButton2, Qt::LeftButton); },
                         [&] {
                           // Balaton matches no stored trip, so the filter leaves none.
                           fillFilterRow(*Form92, 0, "Horgászhely", "=", "Balaton", "");
                           QTest::mouseClick(Form92->RadioButton1, Qt::LeftButton);
                           QTest::mouseClick(Form92->BitBtn2, Qt::LeftButton);
                         }));
    // With no current trip, every data-bound control and grid in the browse must be empty rather
    // than still showing the earlier trip.
    EXPECT_EQ(Form64->Label2->text(), "0");
    EXPECT_EQ(view.DBEdit1->text(), "");
    EXPECT_EQ(view.DBLookupComboBox1->currentText(), "");
    for (dbctrls::DbText *t : {view.DBText1, view.DBText2, view.DBText3, view.DBText4})
      EXPECT_EQ(t->text(), "") << t->objectName().toStdString();
    for (dbctrls::DbGrid *g : grids) EXPECT_EQ(g->rowCount(), 0) << g->objectName().toStdString();
    // When TARKOLIN_SCREENSHOTS names a directory, the emptied browse is saved there as an image;
    // when it is unset, nothing is written.
    const QString shot = qEnvironmentVariable("TARKOLIN_SCREENSHOTS");
    if (!shot.isEmpty()) Form64->grab().save(shot + "/Form64-no-trip.png");

    // Switched off again: the trip and its place come back.
    EXPECT_TRUE(whenOpen([&] { QTest::mouseClick(Form64->SpeedButton2, Qt::LeftButton); },
                         [&] {
                           // RadioButton2 switches the filter off and BitBtn2 applies that.
                           QTest::mouseClick(Form92->RadioButton2, Qt::LeftButton);
                           QTest::mouseClick(Form92->BitBtn2, Qt::LeftButton);
                         }));
    EXPECT_EQ(Form64->Label2->text(), "1");
    EXPECT_EQ(view.DBText2->text(), "Poroszló");
    EXPECT_EQ(view.DBText4->text(), "20,6589");
    for (dbctrls::DbGrid *g : grids) EXPECT_EQ(g->rowCount(), 1) << g->objectName().toStdString();
    ran = true;
    // Closing the browse from inside its own loop lets the trigger below return; ran stays false
    // if this callback never ran.
    Form64->BitBtn1->click();
  });
  action("ttekints8")->trigger();
  EXPECT_TRUE(ran);
  EXPECT_EQ(messages_.count(), 0u);
}

// A row typed as a user does: a click into its first box, the texts key by key with Enter
// between them; a click on the window's first radio button leaves the row.
void typeRow(QComboBox *first, QWidget *second, QLineEdit *value, QAbstractButton *leave,
             const QString &field, const QString &op, const QString &typed) {
  // Clicking past the text of the combo's line edit gives focus to the combo itself, which the
  // next line checks.
  clickField(first->lineEdit(), ClickAt::PastText);
  ASSERT_EQ(QApplication::focusWidget(), first);
  typeText(first, field);
  // Enter moves focus from box to box, and each step asserts where focus landed; a failed ASSERT
  // returns only from typeRow, and the calling test goes on.
  QTest::keyClick(first, Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), second);
  // A non-editable operator box takes no typed text, so Home and then Down keys pick op; the loop
  // is bounded by the box's count, so an operator not in the list stops at the assert.
  if (auto *box = qobject_cast<QComboBox *>(second); box && !box->isEditable()) {
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < box->count() && box->currentText() != op; ++i) QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(box->currentText(), op);
  } else {
    typeText(second, op);
  }
  QTest::keyClick(second, Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), value);
  typeText(value, typed);
  // Clicking leave takes focus out of the value box, which ends the row.
  QTest::mouseClick(leave, Qt::LeftButton);
}

// The general filter set, its value changed without "Beállít", then replaced by the
// other-criteria filter's selection and that cleared: each time the two filter windows, opened
// again, show the filter in force, the one the catch browse counts and the export offers.
TEST_F(GeneralCatchFilterProgram, BothCatchFilterWindowsShowTheFilterInForceWhicheverSetIt) {
  // Trips start at 06:00, 07:30, 09:15 and 10:30; the first three caught a carp of 3, 1 and 2,5,
  // and the fourth caught nothing.
  struct Trip {
    const char *day, *from, *to, *weight;
  } const trips[] = {{"2024.05.01", "06:00", "10:00", "3"},
                     {"2024.05.02", "07:30", "11:00", "1"},
                     {"2024.05.03", "09:15", "12:00", "2,5"},
                     {"2024.05.04", "10:30", "12:00", nullptr}};
  for (const Trip &t : trips) {
    const QString key = QStringLiteral("%1 - %2 - %3").arg(t.day, t.from, t.to);
    addRecord(table("Fogas"), {{"DATTOLIG", key}, {"DAT", t.day}, {"TOL", t.from}, {"IG", t.to}});
    // Only trips with a weight get a Fogas_halak row, so no weight criterion can match the fourth
    // trip.
    if (t.weight)
      addRecord(table("Fogas_halak"),
                {{"DATTOLIG", key}, {"HAL", "Ponty"}, {"DARAB", "1"}, {"SULY", t.weight}});
  }
  const QString fromTime = QStringLiteral("Időpont - tól");
  const QString weight = QStringLiteral("Fogott hal súlya");
  // Every call opens its window afresh through its menu action, which is how the test sees what
  // the window shows when opened again.
  const auto general = [&](const std::function<void()> &steps) {
    inWindow(
        Form92, [&] { action("ltalnos1")->trigger(); }, steps);
  };
  const auto other = [&](const std::function<void()> &steps) {
    inWindow(
        Form93, [&] { action("Bellt1")->trigger(); }, steps);
  };
  // What the general window shows: its first row, its preview, its switch and its state.
  const auto generalShows = [&](const QStringList &row, const QString &preview, bool on) {
    // Field caption, operator and value are compared as one list, so a mismatch prints all three.
    EXPECT_EQ(QStringList({Form92->fieldBox(0)->currentText(), Form92->operatorBox(0)->currentText(),
                           Form92->valueEdit(0)->text()}),
              row);
    EXPECT_EQ(Form92->Memo1->toPlainText(), preview);
    EXPECT_EQ(Form92->RadioButton1->isChecked(), on);
    EXPECT_EQ(Form92->Label2->text(), on ? "Bekapcsolva" : "Kikapcsolva");
  };
  const auto otherShows = [&](const QStringList &row, const QString &preview) {
    EXPECT_EQ(QStringList({Form93->criterionBox(0)->currentText(), Form93->operatorBox(0)->currentText(),
                           Form93->valueEdit(0)->text()}),
              row);
    EXPECT_EQ(Form93->Memo1->toPlainText(), preview);
  };
  // The trips the catch browse counts and the catch export offers, with its filter state.
  const auto counted = [&](int trips, bool filtered) {
    // The browse's Label2 and the export's Label4 both hold the trip count; the export's Label3
    // holds the filter state, ending in a period.
    QString browsed, offered, state;
    inWindow(
        Form64, [&] { action("ttekints8")->trigger(); }, [&] { browsed = Form64->Label2->text(); });
    inWindow(
        Form44, [&] { action("Fogseredmnyek2")->trigger(); },
        [&] {
          offered = Form44->Label4->text();
          state = Form44->Label3->text();
        });
    EXPECT_EQ(browsed, QString::number(trips));
    EXPECT_EQ(offered, QString::number(trips));
    EXPECT_EQ(state, filtered ? "Bekapcsolva." : "Kikapcsolva.");
  };

  general([&] {
    typeRow(Form92->fieldBox(0), Form92->operatorBox(0), Form92->valueEdit(0), Form92->RadioButton1, fromTime,
            ">=", "7:30");
    QTest::mouseClick(Form92->BitBtn2, Qt::LeftButton);
    ASSERT_EQ(messages_.count(), 0u);
    // The value mended to 10:00 and the window left with "Befejezés", without "Beállít".
    clickField(Form92->valueEdit(0), ClickAt::PastText);
    QTest::keyClick(Form92->valueEdit(0), Qt::Key_A, Qt::ControlModifier);
    typeText(Form92->valueEdit(0), QStringLiteral("10:00"));
    QTest::mouseClick(Form92->RadioButton1, Qt::LeftButton);
    // The preview follows the edited value at once, yet BitBtn1 closes the window without applying
    // it.
    EXPECT_EQ(Form92->Memo1->toPlainText(), "TOL >= '10:00' ");
    QTest::mouseClick(Form92->BitBtn1, Qt::LeftButton);
  });
  // Reopened, the row shows 7:30 as typed, and the preview shows the applied filter with the hour
  // written 07:30; the unapplied 10:00 is gone.
  general([&] { generalShows({fromTime, ">=", "7:30"}, "TOL >= '07:30' ", true); });
  // 7:30 and later keeps the trips starting at 07:30, 09:15 and 10:30: three of four.
  counted(3, true);

  // The other-criteria filter replaces it with its own selection.
  other([&] {
    // A weight of at least 2,5 matches the trips weighing 3 and 2,5, hence Label2's 2.
    typeRow(Form93->criterionBox(0), Form93->operatorBox(0), Form93->valueEdit(0), Form93->RadioButton1,
            weight, ">=", "2,5");
    QTest::mouseClick(Form93->BitBtn2, Qt::LeftButton);
    EXPECT_EQ(Form93->Label2->text(), "2");
  });
  ASSERT_EQ(messages_.count(), 0u);
  // Once the other window has applied its filter, the general window shows an empty row with its
  // switch still on, and SZTMP = 'X' as its preview.
  general([&] { generalShows({"", "", ""}, "SZTMP = 'X'", true); });
  other([&] { otherShows({weight, ">=", "2,5"}, "Fogott hal súlya >= 2,5"); });
  counted(2, true);

  // Cleared by the other window's own button: neither window shows a filter on.
  other([&] {
    // SpeedButton1 clears the filter and reports that in exactly one message.
    QTest::mouseClick(Form93->SpeedButton1, Qt::LeftButton);
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, "Beállított szűrési feltétel törölve !!!");
  });
  general([&] { generalShows({"", "", ""}, "", false); });
  other([&] { otherShows({"", "", ""}, ""); });
  // With no filter, all four trips count, including the one with no fish.
  counted(4, false);
}

}  // namespace
