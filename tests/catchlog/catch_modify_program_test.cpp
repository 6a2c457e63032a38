// The catch modification window inside the whole program: its number fields' conversion
// errors reach the main window's error handler, which names the field.
#include "kavrik_fixture.h"

#include "catchlog/catch_modify_form.h"
#include "platform/dbctrls/db_controls.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class CatchModifyProgram : public KavrikTest {};

TEST_F(CatchModifyProgram, ALetterInTheWaterTemperatureGivesItsFixedMessageAndKeepsTheWindowOpen) {
  const QString trip = QStringLiteral("2024.05.01 - 05:00 - 10:00");
  addRecord(table("Fogas"),
            {{"DATTOLIG", trip}, {"DAT", "2024.05.01"}, {"TOL", "05:00"}, {"IG", "10:00"}, {"VIZHOM", "14"}});
  ASSERT_NE(Form34, nullptr);
  QAction *command = action("Mdosts8");
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(command->isEnabled());
  // The gallery's command is there as well, now that its window exists.
  ASSERT_NE(action("Fotgalria1"), nullptr);
  EXPECT_TRUE(action("Fotgalria1")->isEnabled());

  bool ran = false;
  const auto whileShown = [&] {
    QApplication::setActiveWindow(Form34);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form34));
    dbctrls::DbEdit *edit = Form34->DBEdit6;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "1a");
    QTest::keyClick(edit, Qt::Key_Tab);  // leaving the field converts it
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().kind, forms::MessageKind::Ok);
    EXPECT_EQ(messages_.last().text, "Hibás formátumú a vízhőmérséklet adat (helyes formátum: 999) !!!");
    EXPECT_EQ(messages_.last().caption, "Hiba történt:");
    EXPECT_TRUE(edit->hasFocus());

    // Closing cannot store it either: the message again, and the window stays.
    Form34->BitBtn1->click();
    ASSERT_EQ(messages_.count(), 2u);
    EXPECT_EQ(messages_.last().text, "Hibás formátumú a vízhőmérséklet adat (helyes formátum: 999) !!!");
    EXPECT_TRUE(Form34->isVisible());

    // Corrected, the close stores it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "12");
    Form34->BitBtn1->click();
  };
  QTimer::singleShot(0, Form34, [&] {
    ran = true;
    whileShown();
    // A failed check must not leave the window waiting.
    if (Form34->isVisible()) Form34->hide();
  });
  command->trigger();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(Form34->isVisible());
  EXPECT_EQ(messages_.count(), 2u);
  storage::Table &f = table("Fogas");
  EXPECT_EQ(f.state(), storage::DataSetState::Browse);
  EXPECT_EQ(f.fieldByName("VIZHOM").asInteger(), 12);
}

}  // namespace
