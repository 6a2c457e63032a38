// The settlement search inside the whole program, on the shipped postal codes: typed key by
// key, the order switched by click and by key, the index of Irsz given back on every way of
// closing.
#include "kavrik_fixture.h"

#include "books/settlement_search_form.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_navigator.h"
#include "qstring_print.h"
#include "unscripted.h"
#include "user_input.h"

#include <sqlite3.h>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace {

using dbctrls::NavButton;

class SettlementSearch : public KavrikTest {
 protected:
  void SetUp() override {
    failUnscripted(messages_);
    KavrikTest::SetUp();
  }
  // The shipped database, with its postal codes, in place of the empty one.
  void prepareFolder() override { useShippedDatabase(); }

  static storage::Table &irsz() { return table("Irsz"); }
  static QString at(const char *field) { return irsz().fieldByName(QString::fromLatin1(field)).asString(); }
  // Whether the record before the current one (in the current order) has another value in
  // the field, so the current one is the first of its value.
  static bool firstOfItsValue(const char *field) {
    const QString value = at(field);
    const int place = irsz().recNo();
    if (place <= 1) return true;
    irsz().prior();
    const bool other = at(field) != value;
    irsz().next();
    EXPECT_EQ(irsz().recNo(), place);
    return other;
  }
  static bool onLastRow() { return irsz().recNo() == irsz().recordCount(); }
  static void exec(const char *sql) {
    char *err = nullptr;
    ASSERT_EQ(sqlite3_exec(DataModule2->TdbDatabase1->handle(), sql, nullptr, nullptr, &err), SQLITE_OK)
        << (err ? err : "");
  }

  // Opens the window by its menu command, active, runs the action, closes it by `close`
  // (the close box unless given).
  void whileOpen(const std::function<void()> &body, const std::function<void()> &close = {}) {
    bool ran = false;
    QTimer::singleShot(0, Form134, [&] {
      ran = Form134->isVisible();
      if (ran) {
        QApplication::setActiveWindow(Form134);
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form134));
        body();
      }
      if (close && Form134->isVisible())
        close();
      else
        Form134->close();
    });
    action("Irnytszmok1")->trigger();
    EXPECT_TRUE(ran) << "Form134 did not show";
    EXPECT_FALSE(Form134->isVisible());
  }
  // Types into the search edit as a user does: key by key, the old text selected away.
  static void search(const QString &text) {
    Form134->Edit1->setFocus();
    Form134->Edit1->selectAll();
    QTest::keyClick(Form134->Edit1, Qt::Key_Delete);
    typeText(Form134->Edit1, text);
  }
};

TEST_F(SettlementSearch, ShowsTheCountInSettlementOrderFromTheFirstRow) {
  ASSERT_NE(Form134, nullptr);
  ASSERT_TRUE(action("Irnytszmok1")->isEnabled());
  const int shipped = storedRows("Irsz");
  ASSERT_GT(shipped, 3000);
  irsz().setIndexName(QStringLiteral("IRSZ"));
  irsz().last();

  whileOpen([&] {
    EXPECT_EQ(Form134->windowTitle(), "Település adatok keresése:");
    EXPECT_EQ(Form134->Label1->text(), "Tárolt rekordok száma");
    EXPECT_EQ(Form134->Label2->text(), QString::number(shipped));
    EXPECT_EQ(Form134->Label3->text(), "Keresendő település");
    EXPECT_EQ(Form134->Label3->buddy(), Form134->Edit1.get());
    EXPECT_TRUE(Form134->RadioButton2->isChecked());
    EXPECT_FALSE(Form134->RadioButton1->isChecked());
    EXPECT_EQ(Form134->Edit1->text(), "");
    EXPECT_EQ(Form134->Edit1->maxLength(), 38);
    EXPECT_EQ(irsz().indexName().toUpper(), "TELEP");
    EXPECT_EQ(irsz().recNo(), 1);

    // The grid: three read-only columns, the code and the area code centred.
    dbctrls::DbGrid *grid = Form134->DBGrid1;
    EXPECT_TRUE(grid->isReadOnly());
    ASSERT_EQ(grid->columns().size(), 3u);
    struct Column {
      const char *field, *title;
      int width;
      bool centred;
    };
    const Column expected[] = {
        {"IRSZ", "Ir. sz.", 50, true}, {"TELEP", "Település", 360, false}, {"TELK", "Tel. k.", 50, true}};
    for (std::size_t i = 0; i < 3; ++i) {
      const dbctrls::GridColumn &c = grid->columns()[i];
      EXPECT_EQ(c.field, expected[i].field);
      EXPECT_EQ(c.title, QString::fromUtf8(expected[i].title));
      EXPECT_EQ(c.width, expected[i].width);
      EXPECT_EQ(bool(c.alignment & Qt::AlignHCenter), expected[i].centred) << c.field.toStdString();
    }
    EXPECT_EQ(grid->cellText(0, 1), at("TELEP"));

    // The navigator moves and nothing else.
    dbctrls::DbNavigator *nav = Form134->DBNavigator1;
    for (NavButton b : {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last})
      EXPECT_TRUE(nav->isButtonVisible(b));
    for (NavButton b : {NavButton::Insert, NavButton::Delete, NavButton::Edit, NavButton::Post,
                        NavButton::Cancel, NavButton::Refresh})
      EXPECT_FALSE(nav->isButtonVisible(b));
    QTest::mouseClick(nav->button(NavButton::Next), Qt::LeftButton);
    EXPECT_EQ(irsz().recNo(), 2);
    QTest::mouseClick(nav->button(NavButton::Last), Qt::LeftButton);
    EXPECT_TRUE(onLastRow());

    if (const QString shots = qEnvironmentVariable("TARKOLIN_SHOT_DIR"); !shots.isEmpty()) {
      search(QStringLiteral("Székes"));
      Form134->grab().save(QDir(shots).filePath(QStringLiteral("Form134.png")));
    }
  });
  EXPECT_EQ(storedRows("Irsz"), shipped);
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(SettlementSearch, TypingStandsOnTheFirstRowAtOrAfterTheTextInEitherOrder) {
  irsz().setIndexName(QStringLiteral("TELEP"));
  irsz().last();
  const QString lastSettlement = at("TELEP");
  irsz().setIndexName(QStringLiteral("IRSZ"));
  irsz().last();
  const QString lastCode = at("IRSZ");

  struct Case {
    bool byCode;
    QString typed;
    const char *field;  // the key the order searches
    QString found;      // empty: the last row
  };
  const Case cases[] = {
      {false, QStringLiteral("Budapest"), "TELEP", QStringLiteral("Budapest")},
      // A beginning stands on the first settlement at or after it, in Hungarian order.
      {false, QStringLiteral("Buda"), "TELEP", QStringLiteral("Budajenő")},
      {false, QStringLiteral("budap"), "TELEP", QStringLiteral("Budapest")},
      {false, QStringLiteral("Székesf"), "TELEP", QStringLiteral("Székesfehérvár")},
      {false, lastSettlement + QStringLiteral("zs"), "TELEP", QString()},
      {true, QStringLiteral("1011"), "IRSZ", QStringLiteral("1011")},
      {true, QStringLiteral("8000"), "IRSZ", QStringLiteral("8000")},
      {true, QStringLiteral("9999"), "IRSZ", lastCode < QStringLiteral("9999") ? QString() : lastCode},
  };
  whileOpen([&] {
    for (const Case &c : cases) {
      const std::string what = c.typed.toStdString();
      click(c.byCode ? Form134->RadioButton1 : Form134->RadioButton2);
      search(c.typed);
      EXPECT_EQ(Form134->Edit1->text(), c.typed) << what;
      EXPECT_EQ(irsz().indexName().toUpper(), c.field) << what;
      if (c.found.isEmpty()) {
        EXPECT_TRUE(onLastRow()) << what;
      } else {
        EXPECT_EQ(at(c.field), c.found) << what;
        EXPECT_TRUE(firstOfItsValue(c.field)) << what;
      }
      // Emptying the edit goes back to the first row of the order.
      QTest::keyClick(Form134->Edit1, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(Form134->Edit1, Qt::Key_Backspace);
      EXPECT_EQ(irsz().recNo(), 1) << what;
    }
  });
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(SettlementSearch, ChoosingAnOrderByClickOrKeyEmptiesTheEditAndSetsItsLength) {
  whileOpen([&] {
    search(QStringLiteral("Buda"));
    ASSERT_EQ(at("TELEP"), "Budajenő");

    click(Form134->RadioButton1);
    EXPECT_EQ(Form134->Label3->text(), "Keresendő irányítószám");
    EXPECT_EQ(Form134->Edit1->text(), "");
    EXPECT_EQ(Form134->Edit1->maxLength(), 4);
    EXPECT_EQ(irsz().indexName().toUpper(), "IRSZ");
    EXPECT_EQ(irsz().recNo(), 1);  // the emptied edit searched from the start
    search(QStringLiteral("101123"));
    EXPECT_EQ(Form134->Edit1->text(), "1011");
    EXPECT_EQ(at("IRSZ"), "1011");
    EXPECT_EQ(at("TELEP"), "Budapest");

    // A key on the chosen button chooses it again; the focus stays on it.
    Form134->RadioButton1->setFocus();
    QTest::keyClick(Form134->RadioButton1, Qt::Key_X);
    EXPECT_EQ(Form134->Edit1->text(), "");
    EXPECT_EQ(Form134->Edit1->maxLength(), 4);
    EXPECT_EQ(QApplication::focusWidget(), Form134->RadioButton1.get());
    search(QStringLiteral("2040"));
    Form134->RadioButton1->setFocus();
    QTest::keyClick(Form134->RadioButton1, Qt::Key_Return);
    EXPECT_EQ(Form134->Edit1->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), Form134->RadioButton1.get());

    // A key on the button not chosen changes nothing.
    search(QStringLiteral("2040"));
    QTest::keyClick(Form134->RadioButton2, Qt::Key_X);
    EXPECT_EQ(Form134->Edit1->text(), "2040");
    EXPECT_TRUE(Form134->RadioButton1->isChecked());
    EXPECT_EQ(at("TELEP"), "Budaörs");

    // Back to settlements: 38 characters at most.
    click(Form134->RadioButton2);
    EXPECT_EQ(Form134->Label3->text(), "Keresendő település");
    EXPECT_EQ(Form134->Edit1->text(), "");
    EXPECT_EQ(irsz().indexName().toUpper(), "TELEP");
    search(QString(40, QLatin1Char('Z')));
    EXPECT_EQ(Form134->Edit1->text(), QString(38, QLatin1Char('Z')));

    // The arrow keys move the choice between the buttons as clicks do.
    Form134->RadioButton2->setFocus();
    QTest::keyClick(Form134->RadioButton2, Qt::Key_Up);
    EXPECT_TRUE(Form134->RadioButton1->isChecked());
    EXPECT_EQ(Form134->Label3->text(), "Keresendő irányítószám");
    EXPECT_EQ(Form134->Edit1->text(), "");
  });
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(SettlementSearch, ClosingGivesIrszItsFormerIndexBackOnEveryWay) {
  struct Case {
    QString former;
    bool byButton;
  };
  const Case cases[] = {{QStringLiteral("IRSZ"), true},
                        {QStringLiteral("IRSZ"), false},
                        {QString(), true},
                        {QString(), false},
                        {QStringLiteral("TELEP"), false}};
  for (const Case &c : cases) {
    const std::string what = c.former.toStdString() + (c.byButton ? " Befejezés" : " close box");
    irsz().setIndexName(c.former);
    whileOpen(
        [&] {
          EXPECT_EQ(Form134->keptIndexName(), c.former) << what;
          // Searching by code on the way changes the index once more.
          click(Form134->RadioButton1);
          search(QStringLiteral("1011"));
          EXPECT_EQ(irsz().indexName().toUpper(), "IRSZ") << what;
          click(Form134->RadioButton2);
        },
        [&] {
          if (c.byButton)
            click(Form134->BitBtn1);
          else
            Form134->close();
        });
    EXPECT_EQ(irsz().indexName(), c.former) << what;
  }
  EXPECT_EQ(Form134->BitBtn1->text(), "Befejezés");
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(SettlementSearch, ADatabaseErrorIsReportedAndThePositionStays) {
  whileOpen([&] {
    search(QStringLiteral("Budapest"));
    const int place = irsz().recNo();
    ASSERT_EQ(at("TELEP"), "Budapest");
    // The table vanishes under the search, as with a damaged file, and comes back.
    exec("ALTER TABLE Irsz RENAME TO Irsz_elveszett");
    typeText(Form134->Edit1, QStringLiteral("x"));
    exec("ALTER TABLE Irsz_elveszett RENAME TO Irsz");
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, "Hiba történt !!!");
    EXPECT_EQ(messages_.last().caption, "Település keresés:");
    EXPECT_EQ(irsz().recNo(), place);
    EXPECT_EQ(at("TELEP"), "Budapest");
    EXPECT_EQ(Form134->Edit1->text(), "Budapestx");
  });
}

// The command on a database without postal codes.
class EmptyPostalCodes : public KavrikTest {};

TEST_F(EmptyPostalCodes, TheCommandRefusesAnEmptyTable) {
  ASSERT_EQ(storedRows("Irsz"), 0);
  ASSERT_TRUE(action("Irnytszmok1")->isEnabled());
  action("Irnytszmok1")->trigger();
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.last().text, "Üres az irányítószám adattábla !!!");
  EXPECT_EQ(messages_.last().caption, "Figyelem:");
  EXPECT_FALSE(Form134->isVisible());
}

}  // namespace
