// Adding and modifying addresses inside the whole program, on the shipped postal codes:
// the lookup that fills in the other half of a pair, the area codes, the store and its checks.
#include "kavrik_fixture.h"

#include "books/address_add_form.h"
#include "books/address_modify_form.h"
#include "books/address_types_form.h"
#include "failing_statements.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/dbctrls/db_navigator.h"
#include "qstring_print.h"
#include "unscripted.h"
#include "user_input.h"

#include <sqlite3.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

using dbctrls::NavButton;

class AddressEntry : public KavrikTest {
 protected:
  // Arms messages_ before the base set-up runs. The tests then read messages_.shown, count() and
  // last() to check the text and caption of each message box the program shows.
  void SetUp() override {
    failUnscripted(messages_);
    KavrikTest::SetUp();
  }
  // The shipped database, with its postal codes, in place of the empty one.
  void prepareFolder() override { useShippedDatabase(); }

  static storage::Table &cimtar() { return table("Cimtar"); }
  // fields is taken by value. NEV is always overwritten with name, even when the caller's map
  // already holds one.
  static void addAddress(const QString &name, std::map<QString, QString> fields = {}) {
    fields[QStringLiteral("NEV")] = name;
    addRecord(cimtar(), fields);
  }
  // Reads NEV from the table's current record. It is used after navigation to see which address
  // the modify window has moved to.
  static QString current() { return cimtar().fieldByName("NEV").asString(); }
  // One stored field of the address of that name.
  static QString stored(const QString &name, const char *field) {
    storage::Query q(DataModule2->TdbDatabase1);
    q.setSql({QStringLiteral("SELECT %1 AS V FROM Cimtar WHERE NEV = :N").arg(QString::fromLatin1(field))});
    q.setParam(QStringLiteral("N"), name);
    q.open();
    return q.eof() ? QStringLiteral("<none>") : q.fieldByName(QStringLiteral("V")).asString();
  }
  // True when Irsz holds at least one row with exactly this code and settlement. Used where the
  // lookup may pick any of several codes shipped for one settlement.
  static bool pairShipped(const QString &code, const QString &settlement) {
    storage::Query q(DataModule2->TdbDatabase1);
    q.setSql({QStringLiteral("SELECT COUNT(*) AS N FROM Irsz WHERE IRSZ = :C AND TELEP = :T")});
    q.setParam(QStringLiteral("C"), code);
    q.setParam(QStringLiteral("T"), settlement);
    q.open();
    return q.fieldByName(QStringLiteral("N")).asInteger() > 0;
  }

  // Types into an edit and leaves it with Tab, as a user does.
  static void typeAndLeave(QLineEdit *e, const QString &text) {
    e->setFocus();
    e->selectAll();
    if (text.isEmpty())
      QTest::keyClick(e, Qt::Key_Delete);
    else
      typeText(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
  }
  // Leaves the edit without changing its text, to check that merely leaving a right value alters
  // nothing.
  static void tabThrough(QLineEdit *e) {
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Tab);
  }
};

// ---- the lookup on the add window -----------------------------------------------------------

TEST_F(AddressEntry, TheLookupFillsOnlyWhatIsEmptyOrWrongAndNeverATypedNumber) {
  struct Step {
    const char *field;  // "code" or "settlement": the field typed into and left
    const char *text;
  };
  struct Case {
    const char *what;
    const char *phone, *fax;  // typed before
    std::vector<Step> steps;
    // A row is read as: type phone and fax, run the steps in order, then compare all four edits.
    // For the Büttös row, 1011 first gives Budapest and "(1) - ". Then 3821 replaces the
    // settlement that no longer fits and takes back the bare prefix, leaving phone and fax empty.
    const char *code, *settlement, *phoneAfter, *faxAfter;  // "*" for the code: any of the settlement's
  };
  const Case cases[] = {
      {"a code fills the settlement and both area codes",
       "",
       "",
       {{"code", "1011"}},
       "1011",
       "Budapest",
       "(1) - ",
       "(1) - "},
      {"a settlement fills an empty code",
       "",
       "",
       {{"settlement", "Budapest"}},
       "*",
       "Budapest",
       "(1) - ",
       "(1) - "},
      {"a right code is kept",
       "",
       "",
       {{"code", "1118"}, {"settlement", "Budapest"}},
       "1118",
       "Budapest",
       "(1) - ",
       "(1) - "},
      {"a right settlement of a shared code is kept",
       "",
       "",
       {{"settlement", "Kány"}, {"code", "3821"}},
       "3821",
       "Kány",
       "",
       ""},
      {"no area code leaves phone and fax",
       "(1) - ",
       "",
       {{"settlement", "Kány"}},
       "3821",
       "Kány",
       "(1) - ",
       ""},
      {"a typed number survives",
       "06 30 123 4567",
       "",
       {{"code", "1011"}},
       "1011",
       "Budapest",
       "06 30 123 4567",
       "(1) - "},
      {"another code replaces a wrong settlement and a bare prefix",
       "",
       "",
       {{"code", "1011"}, {"code", "6720"}},
       "6720",
       "Szeged",
       "(62) - ",
       "(62) - "},
      {"a place without an area code takes back the prefix of the earlier lookup",
       "",
       "",
       {{"code", "1011"}, {"code", "3821"}},
       "3821",
       "Büttös",
       "",
       ""},
      {"but never a typed number",
       "06 1 234 5678",
       "",
       {{"code", "1011"}, {"code", "3821"}},
       "3821",
       "Büttös",
       "06 1 234 5678",
       ""},
      {"an unknown code changes nothing",
       "123",
       "",
       {{"settlement", "Kukutyin"}, {"code", "0000"}},
       "0000",
       "Kukutyin",
       "123",
       ""},
      {"tabbing through an empty code changes nothing", "", "", {{"code", ""}}, "", "", "", ""},
  };
  whileShownActive(Form125, [&] {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.what);
      // Each case starts with a click on BitBtn3. The expected values of every row assume the
      // inputs start from this state, not from the previous case.
      click(Form125->BitBtn3);
      // Phone and fax are typed before the steps, so the lookup meets them already filled. That is
      // how the typed-number rows check they are left alone.
      typeInto(Form125->Edit6, QString::fromUtf8(c.phone));
      typeInto(Form125->Edit7, QString::fromUtf8(c.fax));
      for (const Step &s : c.steps)
        typeAndLeave(QByteArray(s.field) == "code" ? Form125->Edit2 : Form125->Edit3,
                     QString::fromUtf8(s.text));
      // "*" accepts any code the shipped table pairs with the expected settlement. Any other value
      // must match the code edit exactly.
      if (QByteArray(c.code) == "*")
        EXPECT_TRUE(pairShipped(Form125->Edit2->text(), Form125->Edit3->text()))
            << Form125->Edit2->text().toStdString();
      else
        EXPECT_EQ(Form125->Edit2->text(), QString::fromUtf8(c.code));
      EXPECT_EQ(Form125->Edit3->text(), QString::fromUtf8(c.settlement));
      EXPECT_EQ(Form125->Edit6->text(), QString::fromUtf8(c.phoneAfter));
      EXPECT_EQ(Form125->Edit7->text(), QString::fromUtf8(c.faxAfter));
    }
  });
  // Checked once after the whole table: no row, not even the unknown code 0000, may show a
  // message.
  EXPECT_TRUE(messages_.shown.empty());
  // The index of the last search stays set.
  EXPECT_EQ(table("Irsz").indexName(), "IRSZ");
}

TEST_F(AddressEntry, ADatabaseErrorInTheLookupIsReportedAndFillsNothing) {
  whileShownActive(Form125, [&] {
    typeInto(Form125->Edit2, QStringLiteral("1011"));
    {
      // The scope covers only the Tab below. So only the lookup started by leaving the code edit
      // runs while new statements fail, and the typing before it does not.
      FailingNewStatements failing(DataModule2->TdbDatabase1->handle());
      QTest::keyClick(Form125->Edit2, Qt::Key_Tab);
    }
    // Exactly one message: the error is reported once, and nothing else (no filled settlement or
    // phone) follows it.
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, "Hiba történt !!!");
    EXPECT_EQ(messages_.last().caption, "Irányítószám keresés:");
    EXPECT_EQ(Form125->Edit3->text(), "");
    EXPECT_EQ(Form125->Edit6->text(), "");
  });
}

// ---- storing --------------------------------------------------------------------------------

TEST_F(AddressEntry, StoringChecksTheNameInTheWholeBookAndKeepsTheInputsOnARefusal) {
  addAddress("Nagy Anna");
  addAddress("Szabó Éva");
  addRecord(table("T_Ctip"), {{"CIMTTIP", "Barát"}});
  // The filter hides Szabó Éva; her name is still taken.
  cimtar().setFilter(QStringLiteral("NEV = 'Nagy Anna'"));
  // With the filter on, the window's count label shows 1 below. The duplicate check must still
  // find the hidden row.
  cimtar().setFiltered(true);

  whileShownActive(
      Form125,
      [&] {
        EXPECT_EQ(Form125->Label2->text(), "1");
        struct Refusal {
          const char *name;
          const char *message;
        };
        // A name of blanks only counts as empty. An exact duplicate is refused, and so is a
        // different-case spelling of the hidden row, with accented letters included. So the
        // duplicate check ignores case beyond ASCII.
        const Refusal refusals[] = {{"   ", "Név megadása kötelező !!!"},
                                    {"Nagy Anna", "Már szerepel ilyen nevű címtár adat az adatbázisban !!!"},
                                    {"szabó éva", "Már szerepel ilyen nevű címtár adat az adatbázisban !!!"}};
        for (const Refusal &r : refusals) {
          messages_.clear();
          Form125->Edit1->clear();
          typeInto(Form125->Edit1, QString::fromUtf8(r.name));
          typeInto(Form125->findChild<QLineEdit *>("Edit4"), QStringLiteral("Fő utca"));
          click(Form125->BitBtn2);
          ASSERT_EQ(messages_.count(), 1u) << r.name;
          EXPECT_EQ(messages_.last().text, QString::fromUtf8(r.message));
          EXPECT_EQ(messages_.last().caption, "Címtár adatok felvétele:");
          EXPECT_EQ(Form125->Edit1->text(), QString::fromUtf8(r.name));
          EXPECT_EQ(Form125->findChild<QLineEdit *>("Edit4")->text(), "Fő utca");
          // Edit4 is cleared so the next refusal types its street into an empty edit again.
          Form125->findChild<QLineEdit *>("Edit4")->clear();
        }
        // Refusals store nothing: still the two rows added above.
        EXPECT_EQ(storedRows("Cimtar"), 2);

        // A name with blanks around it is stored as typed, with every input; the count, with
        // the filter off, is one higher.
        cimtar().setFiltered(false);
        messages_.clear();
        click(Form125->BitBtn3);
        typeInto(Form125->Edit1, QStringLiteral(" Kovács Béla "));
        choose(Form125->DBLookupComboBox1, QStringLiteral("Barát"));
        // Code 6720 makes the lookup fill Szeged and put "(62) - " into both phone and fax.
        typeAndLeave(Form125->Edit2, QStringLiteral("6720"));
        const std::pair<const char *, const char *> others[] = {
            {"Edit4", "Kárász utca"},  {"Edit5", "5/A"},      {"Edit8", "bela@pelda.hu"},
            {"Edit9", "www.pelda.hu"}, {"Edit10", "Horgász"}, {"Edit11", "Tag: 12"},
            {"Edit12", "Ősz"}};
        for (const auto &[name, text] : others)
          typeInto(Form125->findChild<QLineEdit *>(name), QString::fromUtf8(text));
        // typeText rather than typeInto adds to the prefix left by the lookup, so the phone stored
        // is "(62) - 123-456". Fax keeps the bare prefix.
        typeText(Form125->Edit6, QStringLiteral("123-456"));
        // Two memo lines typed with Return between them are stored with CRLF after each line, the
        // last one included.
        typeInto(Form125->Memo1, QStringLiteral("Első"));
        QTest::keyClick(Form125->Memo1, Qt::Key_Return);
        typeText(Form125->Memo1, QStringLiteral("második"));
        click(Form125->BitBtn2);
        EXPECT_TRUE(messages_.shown.empty());
        // Three rows counted with the filter off: the two earlier ones plus the one just stored.
        EXPECT_EQ(Form125->Label2->text(), "3");
        // After a successful store, these inputs, the memo and the type choice are emptied for the
        // next address.
        for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit6", "Edit7", "Edit12"})
          EXPECT_EQ(Form125->findChild<QLineEdit *>(name)->text(), "") << name;
        EXPECT_EQ(Form125->Memo1->toPlainText(), "");
        EXPECT_EQ(Form125->DBLookupComboBox1->currentIndex(), -1);
      },
      [&] { action("Felvtel9")->trigger(); });

  // The stored name keeps its surrounding blanks, so the lookup of stored fields must use the
  // padded string.
  const QString name = QStringLiteral(" Kovács Béla ");
  EXPECT_EQ(storedRows("Cimtar"), 3);
  const std::pair<const char *, const char *> expected[] = {{"TIP", "Barát"},
                                                            {"IRSZ", "6720"},
                                                            {"TELEP", "Szeged"},
                                                            {"UTCA", "Kárász utca"},
                                                            {"HAZSZ", "5/A"},
                                                            {"TEL", "(62) - 123-456"},
                                                            {"FAX", "(62) - "},
                                                            {"EMAIL", "bela@pelda.hu"},
                                                            {"WWW", "www.pelda.hu"},
                                                            {"EA", "Horgász"},
                                                            {"EB", "Tag: 12"},
                                                            {"EC", "Ősz"},
                                                            {"LEIRAS", "Első\r\nmásodik\r\n"}};
  for (const auto &[field, value] : expected)
    EXPECT_EQ(stored(name, field), QString::fromUtf8(value)) << field;
}

TEST_F(AddressEntry, NoInputTakesMoreThanItsFieldHolds) {
  Form125->ensureBuilt();
  const std::pair<const char *, int> limits[] = {
      {"Edit1", 40}, {"Edit2", 4},  {"Edit3", 40}, {"Edit4", 25},  {"Edit5", 10},  {"Edit6", 15},
      {"Edit7", 15}, {"Edit8", 30}, {"Edit9", 40}, {"Edit10", 20}, {"Edit11", 20}, {"Edit12", 20}};
  for (const auto &[name, limit] : limits) {
    QLineEdit *e = Form125->findChild<QLineEdit *>(name);
    ASSERT_NE(e, nullptr) << name;
    e->setFocus();
    // Five characters more than the limit are typed. The text ending at exactly the limit shows
    // that the edit cut the input, not the store.
    typeText(e, QString(limit + 5, QLatin1Char('x')));
    EXPECT_EQ(e->text().size(), limit) << name;
  }
  // The modify window's bound edits take the same lengths.
  Form126->ensureBuilt();
  const std::pair<const char *, int> bound[] = {
      {"DBEdit3", 4},  {"DBEdit4", 40},  {"DBEdit5", 25}, {"DBEdit6", 10},  {"DBEdit7", 15}, {"DBEdit8", 15},
      {"DBEdit9", 30}, {"DBEdit10", 40}, {"DBEdit2", 20}, {"DBEdit11", 20}, {"DBEdit12", 20}};
  // These edits are only built, not typed into, so their maxLength is compared directly.
  for (const auto &[name, limit] : bound) {
    QLineEdit *e = Form126->findChild<QLineEdit *>(name);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(e->maxLength(), limit) << name;
  }
}

TEST_F(AddressEntry, AFailingPostReachesTheErrorHandlerAndLeavesNoHalfRow) {
  whileShownActive(Form125, [&] {
    char *error = nullptr;
    // The trigger aborts every insert into Cimtar with its own text. The program's error handler
    // must then pass that text into the message it shows.
    ASSERT_EQ(sqlite3_exec(DataModule2->TdbDatabase1->handle(),
                           "CREATE TRIGGER fail_address BEFORE INSERT ON Cimtar BEGIN SELECT RAISE(ABORT, "
                           "'a lemez megtelt'); END",
                           nullptr, nullptr, &error),
              SQLITE_OK);
    typeInto(Form125->Edit1, QStringLiteral("Kovács Béla"));
    typeInto(Form125->Edit3, QStringLiteral("Pécs"));
    click(Form125->BitBtn2);
    ASSERT_FALSE(messages_.shown.empty());
    EXPECT_TRUE(messages_.last().text.contains("a lemez megtelt")) << messages_.last().text.toStdString();
    // The inputs survive the failure, so the user can try again without retyping.
    EXPECT_EQ(Form125->Edit1->text(), "Kovács Béla");
    EXPECT_EQ(Form125->Edit3->text(), "Pécs");
    // Browse state means the failed insert was not left pending in the table. The row count of 0
    // after the window closes confirms nothing was stored.
    EXPECT_EQ(cimtar().state(), storage::DataSetState::Browse);
  });
  EXPECT_EQ(storedRows("Cimtar"), 0);
}

TEST_F(AddressEntry, ATypeAddedThroughKIsInTheListAtOnce) {
  whileShownActive(Form125, [&] {
    // No types exist yet, so the list starts empty.
    EXPECT_EQ(Form125->DBLookupComboBox1->count(), 0);
    whileShownActive(
        Form128,
        [&] {
          // Insert opens a new grid row, F2 opens its cell editor, and Post stores the typed type.
          Form128->DBNavigator1->btnClick(NavButton::Insert);
          QTest::keyClick(Form128->DBGrid1, Qt::Key_F2);
          QWidget *editor = Form128->DBGrid1->indexWidget(Form128->DBGrid1->currentIndex());
          ASSERT_NE(editor, nullptr);
          typeText(editor, QStringLiteral("Horgásztárs"));
          Form128->DBNavigator1->btnClick(NavButton::Post);
        },
        [&] { click(Form125->SpeedButton1); });
    // choose finds the new type in the add window's list while the window is still open, without
    // reopening it.
    choose(Form125->DBLookupComboBox1, QStringLiteral("Horgásztárs"));
  });
}

// ---- the modify window ----------------------------------------------------------------------

TEST_F(AddressEntry, ModifyingFillsAWrongPairAsAPendingChangeAndKeepsARightOneInBrowseState) {
  addAddress("Ábel", {{"IRSZ", "1011"}, {"TELEP", "Budapest"}, {"TEL", "(1) - 111"}, {"FAX", "(1) - 222"}});
  addAddress("Béla", {{"IRSZ", "1011"}, {"TELEP", "Budapest"}});
  // The modify window opens on the current record, so first() puts it on Ábel.
  cimtar().first();
  whileShownActive(
      Form126,
      [&] {
        EXPECT_TRUE(Form126->DBEdit1->isReadOnly());
        // A right pair: tabbing through changes nothing.
        tabThrough(Form126->DBEdit3);
        tabThrough(Form126->DBEdit4);
        // Leaving an edit whose pair already matches must not start an edit on the dataset.
        EXPECT_EQ(cimtar().state(), storage::DataSetState::Browse);

        // A settlement typed over a wrong code: both pending, the phone untouched.
        typeAndLeave(Form126->DBEdit4, QStringLiteral("Szeged"));
        // Typing Szeged over the settlement puts the table into Edit state. The lookup replaces
        // the code with one shipped for Szeged.
        EXPECT_EQ(cimtar().state(), storage::DataSetState::Edit);
        EXPECT_TRUE(pairShipped(Form126->DBEdit3->text(), QStringLiteral("Szeged")))
            << Form126->DBEdit3->text().toStdString();
        // The change is only pending; the database still holds the old code.
        EXPECT_EQ(stored("Ábel", "IRSZ"), "1011");
        // Cancel drops it.
        Form126->DBNavigator1->btnClick(NavButton::Cancel);
        EXPECT_EQ(Form126->DBEdit3->text(), "1011");
        EXPECT_EQ(Form126->DBEdit4->text(), "Budapest");

        // A code typed over: a move stores both.
        typeAndLeave(Form126->DBEdit3, QStringLiteral("6720"));
        EXPECT_EQ(Form126->DBEdit4->text(), "Szeged");
        // Moving to the next record posts the pending change, and the stored checks after the
        // window closes see it.
        Form126->DBNavigator1->btnClick(NavButton::Next);
        EXPECT_EQ(current(), "Béla");
      },
      [&] { action("Mdosts9")->trigger(); });
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(stored("Ábel", "IRSZ"), "6720");
  EXPECT_EQ(stored("Ábel", "TELEP"), "Szeged");
  // Phone and fax keep their numbers through both lookups on the modify window.
  EXPECT_EQ(stored("Ábel", "TEL"), "(1) - 111");
  EXPECT_EQ(stored("Ábel", "FAX"), "(1) - 222");
  // Only the edited address changed; Béla keeps its code.
  EXPECT_EQ(stored("Béla", "IRSZ"), "1011");
}

}  // namespace
