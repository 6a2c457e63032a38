// The fish windows inside the whole program: their commands, the empty-table guard and the
// format message of a measure that cannot be posted.
#include "kavrik_fixture.h"

#include "masterdata/fish_add_form.h"
#include "masterdata/fish_delete_form.h"
#include "masterdata/fish_modify_form.h"
#include "platform/dbctrls/db_controls.h"
#include "user_input.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class FishProgram : public KavrikTest {};

TEST_F(FishProgram, TheCommandsOpenTheWindowsAndGuardAnEmptyTable) {
  for (const char *name : {"Felvtel2", "Mdosts2", "rls2"}) {
    ASSERT_NE(action(name), nullptr) << name;
    EXPECT_TRUE(action(name)->isEnabled()) << name;
  }
  action("Mdosts2")->trigger();
  action("rls2")->trigger();
  ASSERT_EQ(messages_.count(), 2u);
  EXPECT_EQ(messages_.last().text, "Üres a hal adattábla !!!");
  EXPECT_EQ(messages_.last().caption, "Figyelem:");

  bool added = false;
  QTimer::singleShot(0, Form7, [&] {
    added = Form7->isVisible();
    Form7->Edit1->setText(QStringLiteral("Ponty"));
    Form7->BitBtn2->click();
    Form7->BitBtn1->click();
  });
  action("Felvtel2")->trigger();
  EXPECT_TRUE(added);
  EXPECT_EQ(storedRows("T_Hal"), 1);

  bool deleteShown = false;
  QTimer::singleShot(0, Form11, [&] {
    deleteShown = Form11->isVisible() && Form11->Label2->text() == "1";
    Form11->BitBtn1->click();
  });
  action("rls2")->trigger();
  EXPECT_TRUE(deleteShown);
}

TEST_F(FishProgram, ALetterInTheWeightShowsItsFormatMessageAndKeepsTheWindowOpen) {
  addRecord(table("T_Hal"), {{"NEV", "Ponty"}});
  bool stayedOpen = false;
  QTimer::singleShot(0, Form8, [&] {
    dbctrls::DbEdit *weight = Form8->findChild<dbctrls::DbEdit *>(QStringLiteral("DBEdit4"));
    ASSERT_NE(weight, nullptr);
    weight->selectAll();
    typeInto(weight, QStringLiteral("1a"));
    Form8->BitBtn1->click();
    stayedOpen = Form8->isVisible();
    ASSERT_GE(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, "Hibás formátumú a legnagyobb súly adat (helyes formátum: 99,99) !!!");
    EXPECT_EQ(messages_.last().caption, "Hiba történt:");
    // Corrected, the window closes and the weight is stored.
    weight->selectAll();
    typeInto(weight, QStringLiteral("2,5"));
    Form8->BitBtn1->click();
    if (Form8->isVisible()) Form8->hide();
  });
  action("Mdosts2")->trigger();
  EXPECT_TRUE(stayedOpen);
  EXPECT_DOUBLE_EQ(table("T_Hal").fieldByName("SULY").asFloat(), 2.5);
}

}  // namespace
