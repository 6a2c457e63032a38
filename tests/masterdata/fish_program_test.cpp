// The fish windows inside the whole program: their commands, the empty-table guard and the
// format message of a measure that cannot be posted.
#include "kavrik_fixture.h"

#include "masterdata/fish_add_form.h"
#include "masterdata/fish_delete_form.h"
#include "masterdata/fish_modify_form.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/storage/query.h"
#include "user_input.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class FishProgram : public KavrikTest {
 protected:
  // An edit of the fish modify window, clicked into and emptied as a user would (everything
  // selected, then Delete); null where the window has no edit of that name.
  dbctrls::DbEdit *clickAndClear(const char *name) {
    auto *e = Form8->findChild<dbctrls::DbEdit *>(QString::fromLatin1(name));
    if (!e) return nullptr;
    clickField(e, ClickAt::Middle);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    return e;
  }
};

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

// The four measures as stored, in hundredths.
QString storedMeasures() {
  storage::Query q(DataModule2->TdbDatabase1);
  q.setSql(
      {QStringLiteral("SELECT CAST(ROUND(SULY * 100) AS INTEGER) || '|' || CAST(ROUND(HOSSZ * 100) AS "
                      "INTEGER) || '|' || CAST(ROUND(MKORL * 100) AS INTEGER) || '|' || "
                      "CAST(ROUND(SKORL * 100) AS INTEGER) AS M FROM T_Hal")});
  q.open();
  return q.fieldByName(QStringLiteral("M")).asString();
}

// A sign, or a number the field would hold cut short, is refused with the measure's format
// message when the field is left, and nothing of it is stored, not even by the navigator's
// post; the add window's masks take neither.
TEST_F(FishProgram, AMeasureWithASignOrCutShortIsRefusedWithItsFormatMessage) {
  addRecord(table("T_Hal"),
            {{"NEV", "Ponty"}, {"SULY", "3"}, {"HOSSZ", "50"}, {"MKORL", "40"}, {"SKORL", "2"}});
  ASSERT_EQ(storedMeasures(), "300|5000|4000|200");
  const struct {
    const char *edit;
    const char *typed;
    const char *message;
  } cases[] = {
      {"DBEdit4", "-2.5", "Hibás formátumú a legnagyobb súly adat (helyes formátum: 99,99) !!!"},
      {"DBEdit4", "1.000,5", "Hibás formátumú a legnagyobb súly adat (helyes formátum: 99,99) !!!"},
      {"DBEdit4", "123", "Hibás formátumú a legnagyobb súly adat (helyes formátum: 99,99) !!!"},
      {"DBEdit5", "-2.5", "Hibás formátumú a legnagyobb hossz adat (helyes formátum: 999,99) !!!"},
      {"DBEdit5", "1.000,5", "Hibás formátumú a legnagyobb hossz adat (helyes formátum: 999,99) !!!"},
      {"DBEdit6", "+40", "Hibás formátumú a méret korlát adat (helyes formátum: 999,99) !!!"},
      {"DBEdit6", "1000", "Hibás formátumú a méret korlát adat (helyes formátum: 999,99) !!!"},
      {"DBEdit7", "-2.5", "Hibás formátumú a súly korlát adat (helyes formátum: 99,99) !!!"},
      {"DBEdit7", "1.000,5", "Hibás formátumú a súly korlát adat (helyes formátum: 99,99) !!!"},
  };
  const auto typeEach = [&] {
    QApplication::setActiveWindow(Form8);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form8));
    auto *other = Form8->findChild<dbctrls::DbEdit *>(QStringLiteral("DBEdit9"));
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.edit) + " " + c.typed);
      messages_.clear();
      auto *e = clickAndClear(c.edit);
      ASSERT_NE(e, nullptr);
      clickAndType(e, ClickAt::LeftEdge, QString::fromLatin1(c.typed));
      clickField(other, ClickAt::Middle);
      ASSERT_EQ(messages_.count(), 1u);
      EXPECT_EQ(messages_.last().text, QString::fromUtf8(c.message));
      EXPECT_EQ(messages_.last().caption, "Hiba történt:");
      EXPECT_EQ(QApplication::focusWidget(), e);
      Form8->DBNavigator1->btnClick(dbctrls::NavButton::Post);
      EXPECT_EQ(storedMeasures(), "300|5000|4000|200");
      Form8->DBNavigator1->btnClick(dbctrls::NavButton::Cancel);
    }
  };
  QTimer::singleShot(0, Form8, [&] {
    typeEach();
    // Whatever failed above, the window closes without storing.
    Form8->DBNavigator1->btnClick(dbctrls::NavButton::Cancel);
    Form8->hide();
  });
  action("Mdosts2")->trigger();
  EXPECT_EQ(storedMeasures(), "300|5000|4000|200");
}

// A closed-season day that does not exist is refused once, when the field is left, under the
// caption of its field; the click that left it does nothing else; the stored day stays.
TEST_F(FishProgram, AClosedSeasonDayThatDoesNotExistIsRefusedOnceUnderItsFieldsCaption) {
  addRecord(table("T_Hal"), {{"NEV", "Ponty"}, {"TIDOSZK", "04.15"}, {"TIDOSZV", "05.31"}});
  const struct {
    const char *edit, *typed, *message, *caption;
  } cases[] = {
      {"DBEdit11", "02.30", "Nem létező dátum: 02.30 !!!", "Tilalmi időszak kezdete:"},
      {"DBEdit12", "2.", "Hiányos dátum: 2. (helyes formátum: hh.nn) !!!", "Tilalmi időszak vége:"},
  };
  QTimer::singleShot(0, Form8, [&] {
    QApplication::setActiveWindow(Form8);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form8));
    auto *other = Form8->findChild<dbctrls::DbEdit *>(QStringLiteral("DBEdit9"));
    for (const auto &c : cases) {
      SCOPED_TRACE(c.typed);
      messages_.clear();
      auto *e = clickAndClear(c.edit);
      ASSERT_NE(e, nullptr);
      typeText(e, QString::fromLatin1(c.typed));
      clickField(other, ClickAt::Middle);
      EXPECT_EQ(messages_.count(), 1u);
      EXPECT_EQ(messages_.last().text, QString::fromUtf8(c.message));
      EXPECT_EQ(messages_.last().caption, QString::fromUtf8(c.caption));
      EXPECT_EQ(QApplication::focusWidget(), e);
      Form8->DBNavigator1->btnClick(dbctrls::NavButton::Cancel);
    }
    // Left by a click on "Befejezés": one message for the one click, and the window stays.
    messages_.clear();
    auto *start = Form8->findChild<dbctrls::DbEdit *>(QStringLiteral("DBEdit11"));
    clickField(start, ClickAt::Middle);
    start->selectAll();
    QTest::keyClick(start, Qt::Key_Delete);
    typeText(start, QStringLiteral("02.30"));
    click(Form8->BitBtn1);
    EXPECT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().caption, "Tilalmi időszak kezdete:");
    EXPECT_TRUE(Form8->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), start);
    Form8->DBNavigator1->btnClick(dbctrls::NavButton::Cancel);
    Form8->hide();
  });
  action("Mdosts2")->trigger();
  EXPECT_EQ(table("T_Hal").fieldByName("TIDOSZK").asString(), "04.15");
  EXPECT_EQ(table("T_Hal").fieldByName("TIDOSZV").asString(), "05.31");
}

}  // namespace
