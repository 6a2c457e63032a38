// The habitat windows inside the whole program: their commands, the empty-table guard and
// the delete window's count written by the data module's handler.
#include "kavrik_fixture.h"

#include "masterdata/habitat_add_form.h"
#include "masterdata/habitat_delete_form.h"
#include "masterdata/habitat_modify_form.h"
#include "platform/dbctrls/db_navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class HabitatProgram : public KavrikTest {};

TEST_F(HabitatProgram, TheCommandsOpenTheWindowsAndGuardAnEmptyTable) {
  for (const char *name : {"Felvtel1", "Mdosts1", "rls1"}) {
    ASSERT_NE(action(name), nullptr) << name;
    EXPECT_TRUE(action(name)->isEnabled()) << name;
  }
  // Empty: the modify and delete commands say so and open nothing.
  action("Mdosts1")->trigger();
  action("rls1")->trigger();
  ASSERT_EQ(messages_.count(), 2u);
  EXPECT_EQ(messages_.last().text, "Üres az élőhely adattábla !!!");
  EXPECT_EQ(messages_.last().caption, "Figyelem:");

  // The add window stores a habitat; the modify window then opens on it.
  bool added = false;
  QTimer::singleShot(0, Form3, [&] {
    added = Form3->isVisible();
    Form3->Edit1->setText(QStringLiteral("Balaton"));
    Form3->BitBtn2->click();
    Form3->BitBtn1->click();
  });
  action("Felvtel1")->trigger();
  EXPECT_TRUE(added);
  EXPECT_EQ(storedRows("T_Elohely"), 1);

  bool modified = false;
  QTimer::singleShot(0, Form4, [&] {
    modified = Form4->isVisible() && Form4->Label2->text() == "1";
    Form4->BitBtn1->click();
  });
  action("Mdosts1")->trigger();
  EXPECT_TRUE(modified);
  EXPECT_EQ(messages_.count(), 2u);
}

TEST_F(HabitatProgram, ANavigatorDeleteIsConfirmedAndCountedThroughTheDataModule) {
  addRecord(table("T_Elohely"), {{"NEV", "Balaton"}});
  addRecord(table("T_Elohely"), {{"NEV", "Tisza"}});
  QTimer::singleShot(0, Form6, [&] {
    EXPECT_EQ(Form6->Label2->text(), "2");
    messages_.answerYes();
    Form6->DBNavigator1->btnClick(dbctrls::NavButton::Delete);
    EXPECT_EQ(Form6->Label2->text(), "1");
    Form6->BitBtn1->click();
  });
  action("rls1")->trigger();
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.last().text, "Biztosan törölhető ?");
  EXPECT_EQ(storedRows("T_Elohely"), 1);
}

}  // namespace
