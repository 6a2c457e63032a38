// The general catch filter inside the whole program: its menu entry, toolbar button and the
// catch browse's button open it, and its filter narrows what the catch reports print.
#include "catchlog/catch_browse_form.h"
#include "filter_rows.h"
#include "kavrik_fixture.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/report/preview.h"
#include "queries/general_catch_filter_form.h"
#include "recording_previewer.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <tuple>

namespace {

class GeneralCatchFilterProgram : public KavrikTest {
 protected:
  QToolButton *button(const char *name) { return Form1->findChild<QToolButton *>(QString::fromLatin1(name)); }

  // Runs the action in the filter window once the command has opened it, then closes it.
  static bool whenOpen(const std::function<void()> &command, const std::function<void()> &action = {}) {
    bool opened = false;
    QTimer::singleShot(0, Form92, [&] {
      opened = Form92->isVisible() && QApplication::activeModalWidget() == Form92;
      QApplication::setActiveWindow(Form92);
      if (QTest::qWaitForWindowActive(Form92) && action) action();
      Form92->BitBtn1->click();
    });
    command();
    return opened;
  }
};

TEST_F(GeneralCatchFilterProgram, TheMenuTheToolbarAndTheCatchBrowseOpenIt) {
  ASSERT_NE(Form92, nullptr);
  ASSERT_TRUE(action("ltalnos1")->isEnabled());
  ASSERT_TRUE(button("SpeedButton15")->isEnabled());
  // No check of the table: the log is empty.
  EXPECT_TRUE(whenOpen([&] { action("ltalnos1")->trigger(); }));
  EXPECT_TRUE(whenOpen([&] { QTest::mouseClick(button("SpeedButton15"), Qt::LeftButton); }));

  addRecord(table("Fogas"), {{"DATTOLIG", "2024.05.01 - 05:00 - 10:00"}, {"DAT", "2024.05.01"}});
  bool fromBrowse = false;
  QTimer::singleShot(0, Form64, [&] {
    EXPECT_TRUE(Form64->SpeedButton2->isEnabled());
    fromBrowse = whenOpen([&] { QTest::mouseClick(Form64->SpeedButton2, Qt::LeftButton); });
    Form64->BitBtn1->click();
  });
  action("ttekints8")->trigger();
  EXPECT_TRUE(fromBrowse);
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(GeneralCatchFilterProgram, ItsFilterNarrowsTheCatchReportsAndTheBrowse) {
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
                         Form92->RadioButton1->setFocus();
                         QTest::mouseClick(Form92->RadioButton1, Qt::LeftButton);
                         QTest::mouseClick(Form92->BitBtn2, Qt::LeftButton);
                       }));
  EXPECT_EQ(messages_.count(), 0u);
  EXPECT_EQ(table("Fogas").filter(), "\"DAT\" < '2024.05.03' And HHELY = 'Duna'");

  report::RecordingPreviewer previews;
  report::ScopedPreviewer guard(previews);
  action("ltalnosadatok1")->trigger();
  ASSERT_EQ(previews.shown.size(), 1u);
  ASSERT_EQ(previews.shown.back().pages.size(), 1u);  // one trip a page
  EXPECT_TRUE(previews.shown.back().pages[0].texts().contains(QStringLiteral("2024.05.02")));

  bool counted = false;
  QTimer::singleShot(0, Form64, [&] {
    counted = Form64->Label2->text() == "1";
    Form64->BitBtn1->click();
  });
  action("ttekints8")->trigger();
  EXPECT_TRUE(counted);
  EXPECT_EQ(storedRows("Fogas"), 3);
}

TEST_F(GeneralCatchFilterProgram, AFilterThatLeavesNoTripEmptiesTheTripsPlaceAndDetailsInTheBrowse) {
  const QString trip = QStringLiteral("2024.05.01 - 05:00 - 10:00");
  addRecord(table("T_Horgaszhely"), {{"NEV", "Tisza-tó"},
                                     {"VIZT", "Tisza-tó"},
                                     {"TELEP", "Poroszló"},
                                     {"GPSSZ", "47,6344"},
                                     {"GPSH", "20,6589"}});
  addRecord(table("Fogas"), {{"DATTOLIG", trip}, {"DAT", "2024.05.01"}, {"HHELY", "Tisza-tó"}});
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
                           fillFilterRow(*Form92, 0, "Horgászhely", "=", "Balaton", "");
                           QTest::mouseClick(Form92->RadioButton1, Qt::LeftButton);
                           QTest::mouseClick(Form92->BitBtn2, Qt::LeftButton);
                         }));
    EXPECT_EQ(Form64->Label2->text(), "0");
    EXPECT_EQ(view.DBEdit1->text(), "");
    EXPECT_EQ(view.DBLookupComboBox1->currentText(), "");
    for (dbctrls::DbText *t : {view.DBText1, view.DBText2, view.DBText3, view.DBText4})
      EXPECT_EQ(t->text(), "") << t->objectName().toStdString();
    for (dbctrls::DbGrid *g : grids) EXPECT_EQ(g->rowCount(), 0) << g->objectName().toStdString();
    const QString shot = qEnvironmentVariable("TARKOLIN_SCREENSHOTS");
    if (!shot.isEmpty()) Form64->grab().save(shot + "/Form64-no-trip.png");

    // Switched off again: the trip and its place come back.
    EXPECT_TRUE(whenOpen([&] { QTest::mouseClick(Form64->SpeedButton2, Qt::LeftButton); },
                         [&] {
                           QTest::mouseClick(Form92->RadioButton2, Qt::LeftButton);
                           QTest::mouseClick(Form92->BitBtn2, Qt::LeftButton);
                         }));
    EXPECT_EQ(Form64->Label2->text(), "1");
    EXPECT_EQ(view.DBText2->text(), "Poroszló");
    EXPECT_EQ(view.DBText4->text(), "20,6589");
    for (dbctrls::DbGrid *g : grids) EXPECT_EQ(g->rowCount(), 1) << g->objectName().toStdString();
    ran = true;
    Form64->BitBtn1->click();
  });
  action("ttekints8")->trigger();
  EXPECT_TRUE(ran);
  EXPECT_EQ(messages_.count(), 0u);
}

}  // namespace
