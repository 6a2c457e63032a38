// The general catch filter inside the whole program: its menu entry, toolbar button and the
// catch browse's button open it, and its filter narrows what the catch reports print.
#include "catchlog/catch_browse_form.h"
#include "filter_rows.h"
#include "kavrik_fixture.h"
#include "platform/report/preview.h"
#include "queries/general_catch_filter_form.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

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

}  // namespace
