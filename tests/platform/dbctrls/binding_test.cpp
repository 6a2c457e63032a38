/*
 * Checks that data-aware edits, labels, check boxes, memos, images and the navigator show the
 * current record of a small test database and write typed changes back to it. FishWindow builds a
 * form whose controls find their source by name. retype and typeWithGap type like a user, and
 * ErrorCatcher collects what reaches the application's error handler while it lives. Most tests
 * register the sources and open the tables before building the window; one builds the window
 * first, and one binds to DataSource objects directly. Typing puts the table into edit state, and
 * a navigator move, Post or Cancel ends it.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QVBoxLayout>
#include <QtTest>

#include <stdexcept>

#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/form_base.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/storage/storage_error.h"
#include "qstring_print.h"
#include "tiny_db.h"

using namespace dbctrls;
using storage::DataSetState;

namespace {

// A fish modify window in miniature, created before the data module as in the program.
struct FishWindow {
  // Declared first so that it is built before the controls below, since members are initialized in
  // declaration order and each control takes &form as its parent.
  forms::TFormBase form;
  DbEdit *DBEdit1 = new DbEdit(&form);  // NEV
  // Shares SULY with DBEdit5 so the same value can be compared with and without the "99,99" mask.
  DbEdit *DBEdit4 = new DbEdit(&form);  // SULY, mask
  DbEdit *DBEdit5 = new DbEdit(&form);  // SULY, no mask
  DbEdit *DBEdit6 = new DbEdit(&form);  // IVARE
  DbText *DBText1 = new DbText(&form);
  DbCheckBox *DBCheckBox1 = new DbCheckBox(QStringLiteral("Védett"), &form);
  DbMemo *DBMemo1 = new DbMemo(&form);
  DbImage *DBImage1 = new DbImage(&form);
  DbNavigator *DBNavigator1 = new DbNavigator(&form);

  FishWindow() {
    auto *lay = new QVBoxLayout(&form);
    for (QWidget *w : std::initializer_list<QWidget *>{DBNavigator1, DBEdit1, DBEdit4, DBEdit5, DBEdit6,
                                                       DBText1, DBCheckBox1, DBMemo1, DBImage1})
      lay->addWidget(w);
    // Masked, a SULY value fills both decimal places or pads with blanks: 20 reads "20,00", 8.25
    // reads " 8,25" and 12.5 reads "12,5 ".
    DBEdit4->setEditMask(QStringLiteral("99,99"));
    // The navigator's empty field name means it gets a source but no field.
    const std::pair<DataBinding *, const char *> fields[] = {
        {DBEdit1, "NEV"},        {DBEdit4, "SULY"}, {DBEdit5, "SULY"},   {DBEdit6, "IVARE"}, {DBText1, "NEV"},
        {DBCheckBox1, "VEDETT"}, {DBMemo1, "LEIR"}, {DBImage1, "FOTOA"}, {DBNavigator1, ""},
    };
    for (auto [control, field] : fields) {
      control->setDataSource(QStringLiteral("dsr_T_Hal"));
      // An empty field name stops at its first character, so the navigator never gets
      // setDataField.
      if (*field) control->setDataField(QString::fromLatin1(field));
    }
    // Return in these inputs moves focus on, which is how the conversion test leaves DBEdit4.
    forms::FocusNextOnEnter({DBEdit1, DBEdit4, DBEdit5, DBEdit6, DBCheckBox1});
  }
  void show() {
    form.show();
    form.activateWindow();
    // Records a failure without stopping, so the test still runs its checks on an unexposed
    // window.
    if (!QTest::qWaitForWindowExposed(&form)) ADD_FAILURE() << "window not exposed";
  }
  void click(NavButton b) { QTest::mouseClick(DBNavigator1->button(b), Qt::LeftButton); }
};

// Home after the delete puts the cursor at the first place of a mask, so "0320" typed into "99,99"
// fills it as "03,20".
void retype(QLineEdit *e, const char *text) {
  e->setFocus();
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Delete);
  e->home(false);
  QTest::keyClicks(e, text);
}

// "  , 5" into a "99,99" mask: the arrow key leaves a blank right after the comma.
void typeWithGap(QLineEdit *e) {
  // In the mask, the typed comma jumps the cursor past the separator, leaving the integer places
  // blank.
  retype(e, ",");
  QTest::keyClick(e, Qt::Key_Right);  // steps over the first decimal place
  QTest::keyClicks(e, "5");
  EXPECT_EQ(e->displayText(), QStringLiteral("  , 5"));
}

// Collects what reaches the application's error handler.
struct ErrorCatcher {
  // Each error as its sender and the exception's text, in the order they arrived.
  std::vector<std::pair<QObject *, QString>> seen;
  // The handler is replaced only while the catcher lives and is restored when it goes out of
  // scope.
  forms::ScopedApplicationErrorHandler guard{
      [this](QObject *s, const std::exception &e) { seen.emplace_back(s, QString::fromUtf8(e.what())); }};
};

}  // namespace

TEST(Binding, ControlsCreatedBeforeTheDataModuleBindByName) {
  FishWindow w;
  // The window exists before any source is registered, so the edit has nothing to show yet.
  EXPECT_EQ(w.DBEdit1->text(), QString());
  TinyDb db;
  db.registerSources();
  // Opening the tables after registration fills the controls made earlier, so they bind by name
  // once the name exists.
  db.openAll();
  // Hungarian order: Amur, Csuka, Őn, Ponty.
  EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("Amur"));
  EXPECT_EQ(w.DBText1->text(), QStringLiteral("Amur"));
  EXPECT_TRUE(w.DBCheckBox1->isChecked());
  // The same value without a mask shows no decimal places.
  EXPECT_EQ(w.DBEdit5->text(), QStringLiteral("20"));
  EXPECT_EQ(w.DBEdit4->text(), QStringLiteral("20,00"));  // a whole number reads with its zeros
  // Shown before the navigator is clicked, since the mouse clicks go to on-screen buttons.
  w.show();
  w.click(NavButton::Next);
  EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("Csuka"));
  EXPECT_EQ(w.DBEdit5->text(), QStringLiteral("8,25"));  // decimal comma
  EXPECT_EQ(w.DBEdit4->text(), QStringLiteral(" 8,25"));
  EXPECT_FALSE(w.DBCheckBox1->isChecked());
  w.click(NavButton::Last);
  EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("Ponty"));
  EXPECT_EQ(w.DBMemo1->toPlainText(), QStringLiteral("Tavi hal"));
  EXPECT_EQ(w.DBEdit4->text(), QStringLiteral("12,5 "));
  // A closed table clears the bound controls.
  db.tbl_T_Hal.close();
  EXPECT_EQ(w.DBEdit1->text(), QString());
}

TEST(Binding, AControlGivenItsSourceStaysWithItWhenAnotherOfTheSameNameComes) {
  TinyDb db;
  db.openAll();
  // Two windows, each with a source of its own under the same name.
  forms::TFormBase first;
  forms::TFormBase second;
  // A source with a name but no registration, handed to the control as an object.
  auto *own = new DataSource(QStringLiteral("DataSource1"), &db.tbl_T_Hal);
  auto *fishName = new DbEdit(&first);
  fishName->setDataSource(own);
  fishName->setDataField(QStringLiteral("NEV"));
  EXPECT_EQ(fishName->text(), QStringLiteral("Amur"));
  // A second source under the same name, on a different table.
  auto *other = new DataSource(QStringLiteral("DataSource1"), &db.tbl_T_Horgaszhely);
  auto *placeName = new DbEdit(&second);
  placeName->setDataSource(other);
  placeName->setDataField(QStringLiteral("NEV"));
  // The object given earlier still binds the control; the same-named later source does not replace
  // it.
  EXPECT_EQ(fishName->dataLink().dataSource(), own);
  EXPECT_EQ(fishName->text(), QStringLiteral("Amur"));
  EXPECT_EQ(placeName->text(), QStringLiteral("Alsó-rév"));
  // By name, the later registration still takes over.
  auto *byName = new DbEdit(&second);
  // Binding by name resolves to the most recent source with that name.
  byName->setDataSource(QStringLiteral("DataSource1"));
  EXPECT_EQ(byName->dataLink().dataSource(), other);
}

TEST(Binding, TypingEditsAndMovingWithTheNavigatorPostsThePendingChange) {
  TinyDb db;
  db.registerSources();
  db.openAll();
  FishWindow w;  // created after the data module this time
  w.show();
  EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("Amur"));
  // One typed change moves the table into edit state before any post.
  retype(w.DBEdit6, "7");
  EXPECT_EQ(db.tbl_T_Hal.state(), DataSetState::Edit);
  w.DBMemo1->setFocus();
  QTest::keyClicks(w.DBMemo1, "Nagy");
  // Clicked near the left edge at mid height, where the check indicator sits, to toggle it.
  QTest::mouseClick(w.DBCheckBox1, Qt::LeftButton, {}, QPoint(5, w.DBCheckBox1->height() / 2));
  EXPECT_EQ(db.stored("T_Hal", "NEV", "Amur", "IVARE"), QStringLiteral("4"));  // nothing stored yet

  // Moving on posts every pending change at once: IVARE, LEIR and VEDETT all reach storage.
  w.click(NavButton::Next);
  EXPECT_EQ(db.tbl_T_Hal.state(), DataSetState::Browse);
  EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("Csuka"));
  EXPECT_EQ(db.stored("T_Hal", "NEV", "Amur", "IVARE"), QStringLiteral("7"));
  EXPECT_EQ(db.stored("T_Hal", "NEV", "Amur", "LEIR"), QStringLiteral("Nagy"));
  // The Boolean is stored as the text "False".
  EXPECT_EQ(db.stored("T_Hal", "NEV", "Amur", "VEDETT"), QStringLiteral("False"));

  // Cancel throws the change away; post stores it.
  retype(w.DBEdit6, "9");
  w.click(NavButton::Cancel);
  // Cancel brings back Csuka's stored IVARE, 2, in place of the typed 9.
  EXPECT_EQ(w.DBEdit6->text(), QStringLiteral("2"));
  retype(w.DBEdit1, "Csuk");
  // Sent as a key event with text, since QTest::keyClicks takes plain chars and cannot type "á".
  QTest::sendKeyEvent(QTest::Click, w.DBEdit1, Qt::Key_unknown, QStringLiteral("á"), Qt::NoModifier);
  w.click(NavButton::Post);
  // Finding the row under its new name "Csuká" proves that the rename was stored.
  EXPECT_EQ(db.stored("T_Hal", "NEV", "Csuká", "IVARE"), QStringLiteral("2"));
}

// A Boolean shows "Igen"/"Nem" in an edit and a label, and what is typed in those words (or
// the storage's) is stored as the Boolean it says.
TEST(Binding, ABooleanReadsIgenOrNemAndTakesThemTyped) {
  TinyDb db;
  db.registerSources();
  db.openAll();
  forms::TFormBase form;
  auto *edit = new DbEdit(&form);
  auto *text = new DbText(&form);
  auto *nav = new DbNavigator(&form);
  auto *lay = new QVBoxLayout(&form);
  for (QWidget *w : std::initializer_list<QWidget *>{nav, edit, text}) lay->addWidget(w);
  for (DataBinding *b : std::initializer_list<DataBinding *>{edit, text}) {
    b->setDataSource(QStringLiteral("dsr_T_Hal"));
    b->setDataField(QStringLiteral("VEDETT"));
  }
  nav->setDataSource(QStringLiteral("dsr_T_Hal"));
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Confirms the window starts on Amur, whose VEDETT is true.
  EXPECT_EQ(db.tbl_T_Hal.fieldByName(QStringLiteral("NEV")).asString(), QStringLiteral("Amur"));
  EXPECT_EQ(edit->text(), QStringLiteral("Igen"));
  EXPECT_EQ(text->text(), QStringLiteral("Igen"));
  QTest::mouseClick(nav->button(NavButton::Next), Qt::LeftButton);
  EXPECT_EQ(edit->text(), QStringLiteral("Nem"));  // Csuka
  EXPECT_EQ(text->text(), QStringLiteral("Nem"));

  // Clicked into, typed over and stored.
  const auto typeAndPost = [&](const char *typed) {
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, typed);
    QTest::mouseClick(nav->button(NavButton::Post), Qt::LeftButton);
  };
  // Lower case "igen" is still taken as true.
  typeAndPost("igen");
  EXPECT_EQ(db.stored("T_Hal", "NEV", "Csuka", "VEDETT"), QStringLiteral("True"));
  EXPECT_EQ(text->text(), QStringLiteral("Igen"));
  // The storage's own word is accepted too, and the edit then shows it as "Nem".
  typeAndPost("False");
  EXPECT_EQ(db.stored("T_Hal", "NEV", "Csuka", "VEDETT"), QStringLiteral("False"));
  EXPECT_EQ(edit->text(), QStringLiteral("Nem"));
}

TEST(Binding, InsertedRecordNeedsAChangeToBeStored) {
  TinyDb db;
  db.registerSources();
  db.openAll();
  FishWindow w;
  w.show();
  w.click(NavButton::Insert);
  EXPECT_EQ(db.tbl_T_Hal.state(), DataSetState::Insert);
  EXPECT_EQ(w.DBEdit1->text(), QString());
  // Leaving an untouched inserted record drops it, so the count stays at four.
  w.click(NavButton::First);  // an untouched new record is dropped
  EXPECT_EQ(db.tbl_T_Hal.recordCount(), 4);
  w.click(NavButton::Insert);
  retype(w.DBEdit1, "Busa");
  retype(w.DBEdit4, "3,2");  // "3 ,2 " does not convert
  // Four digits fill every place of the mask, so the text converts and 3.2 is stored as "3,2".
  retype(w.DBEdit4, "0320");
  EXPECT_EQ(w.DBEdit4->text(), QStringLiteral("03,20"));
  w.click(NavButton::Post);
  EXPECT_EQ(db.tbl_T_Hal.recordCount(), 5);
  EXPECT_EQ(db.stored("T_Hal", "NEV", "Busa", "SULY"), QStringLiteral("3,2"));
}

TEST(Binding, ConversionErrorReachesTheHandlerWithTheControlAsSender) {
  TinyDb db;
  db.registerSources();
  db.openAll();
  FishWindow w;
  w.show();
  ErrorCatcher errors;

  // The mask's "9" places are optional: the comma, a decimal place passed with the arrow
  // key, then "5" reads "  , 5", which is no number.
  typeWithGap(w.DBEdit4);
  EXPECT_EQ(w.DBEdit4->text(), QStringLiteral("  , 5"));
  EXPECT_TRUE(w.DBEdit4->hasPendingText());
  // Return tries to leave the control, which first converts the pending text.
  QTest::keyClick(w.DBEdit4, Qt::Key_Return);  // leaving the control
  ASSERT_EQ(errors.seen.size(), 1u);
  EXPECT_EQ(errors.seen[0].first, w.DBEdit4);
  EXPECT_TRUE(errors.seen[0].second.contains(QStringLiteral("  , 5")));
  // A failed conversion keeps focus in the control.
  EXPECT_TRUE(w.DBEdit4->hasFocus());

  // Posting refuses too, with the same sender; the record stays in edit state.
  w.click(NavButton::Post);
  ASSERT_EQ(errors.seen.size(), 2u);
  EXPECT_EQ(errors.seen[1].first, w.DBEdit4);
  EXPECT_EQ(db.tbl_T_Hal.state(), DataSetState::Edit);
  // The failed post also blocks the move, so the window stays on Amur.
  w.click(NavButton::Next);  // nor does a move go on
  EXPECT_EQ(errors.seen.size(), 3u);
  EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("Amur"));

  // Letters in a float field without a mask.
  retype(w.DBEdit4, "1234");
  retype(w.DBEdit5, "12a");
  // Leaving DBEdit5 converts its text; "12a" fails with DBEdit5 as sender.
  w.DBEdit6->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(errors.seen.size(), 4u);
  EXPECT_EQ(errors.seen[3].first, w.DBEdit5);
  // Blanks around a number with a decimal comma still convert, so the post adds no error.
  retype(w.DBEdit5, " 12,75 ");
  w.click(NavButton::Post);
  EXPECT_EQ(errors.seen.size(), 4u);
  EXPECT_EQ(db.stored("T_Hal", "NEV", "Amur", "SULY"), QStringLiteral("12,75"));
}

TEST(Binding, ClosingTheWindowIsNoLeavingOfTheControl) {
  TinyDb db;
  db.registerSources();
  db.openAll();
  FishWindow w;
  w.show();
  ErrorCatcher errors;
  typeWithGap(w.DBEdit4);
  // Closing the window does not count as leaving the edit, so no conversion error is raised.
  w.form.close();
  EXPECT_FALSE(w.form.isVisible());
  EXPECT_TRUE(errors.seen.empty());
  // The change stays pending (closing neither posts nor cancels), still refused by a post.
  EXPECT_EQ(db.tbl_T_Hal.state(), DataSetState::Edit);
  // The invalid text is still pending, so Post raises the error here.
  w.click(NavButton::Post);
  EXPECT_EQ(errors.seen.size(), 1u);
}

TEST(Binding, DefaultHandlerShowsThePlainBox) {
  TinyDb db;
  db.registerSources();
  db.openAll();
  FishWindow w;
  w.show();
  // Without an ErrorCatcher, the default handler's message box goes to the scripted messages.
  forms::ScriptedMessages msgs;
  forms::ScopedMessages guard(msgs);
  // "1 2" does not convert for IVARE, so the post fails.
  retype(w.DBEdit6, "1 2");
  w.click(NavButton::Post);
  ASSERT_EQ(msgs.count(), 1u);
  EXPECT_EQ(msgs.last().kind, forms::MessageKind::Plain);
}

TEST(Binding, PictureGoesIntoTheFieldInEditStateAndIsStoredByThePost) {
  TinyDb db;
  db.registerSources();
  db.openAll();
  FishWindow w;
  QImage pic(8, 6, QImage::Format_RGB32);
  pic.fill(Qt::blue);
  // Loading a picture into a bound image puts the table into edit state, even before the window is
  // shown.
  ASSERT_TRUE(w.DBImage1->loadPicture(pic));
  EXPECT_EQ(db.tbl_T_Hal.state(), DataSetState::Edit);
  w.click(NavButton::Cancel);
  // Cancel throws the loaded picture away.
  EXPECT_TRUE(w.DBImage1->picture().isNull());
  ASSERT_TRUE(w.DBImage1->loadPicture(pic));
  w.click(NavButton::Post);
  // A second table object on the same database reads what the post stored.
  storage::Table check(&db.db, QStringLiteral("T_Hal"));
  check.open();
  ASSERT_TRUE(check.locate({QStringLiteral("NEV")}, {QStringLiteral("Amur")}));
  EXPECT_EQ(check.fieldByName(QStringLiteral("FOTOA")).asImage().size(), QSize(8, 6));
  w.DBImage1->setReadOnly(true);
  // A read-only image refuses a new picture.
  EXPECT_FALSE(w.DBImage1->loadPicture(QImage()));
}

TEST(Navigator, ButtonsHintsAndStates) {
  TinyDb db;
  db.registerSources();
  db.openAll();
  FishWindow w;
  // Delete and Insert are left out, so only the listed buttons show.
  w.DBNavigator1->setVisibleButtons({NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last,
                                     NavButton::Post, NavButton::Cancel});
  EXPECT_FALSE(w.DBNavigator1->isButtonVisible(NavButton::Delete));
  EXPECT_TRUE(w.DBNavigator1->isButtonVisible(NavButton::Post));
  const auto *first = w.DBNavigator1->button(NavButton::First);
  EXPECT_EQ(first->toolTip(), QStringLiteral("Első rekord"));
  // The status tip is the tool tip followed by " !".
  EXPECT_EQ(first->statusTip(), QStringLiteral("Első rekord !"));
  EXPECT_EQ(w.DBNavigator1->button(NavButton::Post)->statusTip(), QStringLiteral("Tárolás !"));
  // A hint is split at "|": the tool tip takes the part before it.
  w.DBNavigator1->setHint(NavButton::Post, QStringLiteral("Rekord tárolása|Rekord tárolása !"));
  EXPECT_EQ(w.DBNavigator1->button(NavButton::Post)->toolTip(), QStringLiteral("Rekord tárolása"));

  // On the first record, First cannot be used.
  EXPECT_FALSE(first->isEnabled());  // on the first record
  EXPECT_TRUE(w.DBNavigator1->button(NavButton::Next)->isEnabled());
  // Post is only usable in edit or insert state; the table is browsing here.
  EXPECT_FALSE(w.DBNavigator1->button(NavButton::Post)->isEnabled());
  w.show();
  retype(w.DBEdit6, "5");
  EXPECT_TRUE(w.DBNavigator1->button(NavButton::Post)->isEnabled());
  w.click(NavButton::Last);
  // Moving to Last posts the change, so Post is disabled again.
  EXPECT_FALSE(w.DBNavigator1->button(NavButton::Next)->isEnabled());
  EXPECT_FALSE(w.DBNavigator1->button(NavButton::Post)->isEnabled());

  std::vector<NavButton> before;
  // The hook is called with each clicked button before its action.
  w.DBNavigator1->beforeAction = [&](NavButton b) { before.push_back(b); };
  w.click(NavButton::First);
  EXPECT_EQ(before, std::vector<NavButton>{NavButton::First});
}

TEST(Navigator, DeleteAsksOnlyThroughTheTablesEvent) {
  TinyDb db;
  db.registerSources();
  db.openAll();
  forms::ScriptedMessages msgs;
  forms::ScopedMessages guard(msgs);
  // The navigator asks nothing itself; the table's before-delete event returns the answer, and a
  // false result stops the delete.
  db.tbl_T_Hal.setBeforeDelete([](storage::Table &) {
    return forms::askYesNo(QStringLiteral("Biztosan törölhető ?"), QStringLiteral("Törlés jóváhagyás:"));
  });
  FishWindow w;
  w.show();
  // The scripted box answers No to the next question.
  msgs.answerNo();
  w.click(NavButton::Delete);
  EXPECT_EQ(db.tbl_T_Hal.recordCount(), 4);
  EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("Amur"));
  msgs.answerYes();
  w.click(NavButton::Delete);
  EXPECT_EQ(db.tbl_T_Hal.recordCount(), 3);
  // After a delete, the record that followed becomes current.
  EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("Csuka"));  // the next record shows
  ASSERT_EQ(msgs.count(), 2u);
  EXPECT_EQ(msgs.shown[1].caption, QStringLiteral("Törlés jóváhagyás:"));
}

TEST(Memo, LinesFollowTheControlsWidth) {
  DbMemo memo;
  // A narrow memo wraps the text, so lines() returns more lines than the text has paragraphs.
  memo.resize(120, 80);
  memo.setPlainText(QStringLiteral("egy kettő három négy öt hat hét nyolc kilenc tíz\n\nvége"));
  const QStringList lines = memo.lines();
  EXPECT_GT(lines.size(), 3);
  EXPECT_EQ(lines.last(), QStringLiteral("vége"));
  // With the spaces removed, the wrapped lines rejoin into the words in order, which shows that
  // wrapping loses no letter.
  EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')),
            QStringLiteral("egykettőháromnégyöthathétnyolckilenctízvége"));
}

TEST(Binding, AHiddenWindowRestsAndCatchesUpWhenShownAgain) {
  TinyDb db;
  db.registerSources();
  db.openAll();
  FishWindow w;
  w.show();
  EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("Amur"));
  // Closing hides the window, and its controls stop following the table.
  w.form.close();
  int told = 0;
  // Connected after the close, so only signals sent while hidden or after showing again are
  // counted.
  QObject::connect(&w.DBEdit1->dataLink(), &DataLink::recordChanged, [&] { ++told; });
  db.tbl_T_Hal.next();
  // Two moves from Amur reach Őn, which is renamed to Keszeg.
  db.tbl_T_Hal.next();
  db.tbl_T_Hal.edit();
  db.tbl_T_Hal.fieldByName(QStringLiteral("NEV")).setAsString(QStringLiteral("Keszeg"));
  db.tbl_T_Hal.post();
  EXPECT_EQ(told, 0);  // nothing followed the moves while hidden
  EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("Amur"));
  w.show();
  // Showing again sends one record change, bringing the controls up to the current record.
  EXPECT_EQ(told, 1);  // one catch-up on showing
  EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("Keszeg"));
  EXPECT_EQ(w.DBText1->text(), QStringLiteral("Keszeg"));
  db.tbl_T_Hal.first();
  EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("Amur"));  // and follows again while shown
}

TEST(Binding, ALongTextShowsItsStart) {
  TinyDb db;
  db.registerSources();
  db.openAll();
  FishWindow w;
  w.show();
  const QString name = QStringLiteral("Reggel ködös, délben napos idő, este zivatar; ÁRVÍZTŰRŐ");
  db.tbl_T_Hal.edit();
  db.tbl_T_Hal.fieldByName(QStringLiteral("NEV")).setAsString(name);
  db.tbl_T_Hal.post();
  ASSERT_EQ(w.DBEdit1->text(), name);
  // Confirms the text is wider than the edit, so which part shows depends on the cursor.
  ASSERT_GT(w.DBEdit1->fontMetrics().horizontalAdvance(name), w.DBEdit1->width());
  // Cursor at 0 means the start of the text is the part that shows.
  EXPECT_EQ(w.DBEdit1->cursorPosition(), 0);
  w.click(NavButton::First);
  // Going away and back checks that a record change also shows the start.
  w.click(NavButton::Last);  // the renamed fish sorts last
  EXPECT_EQ(w.DBEdit1->text(), name);
  EXPECT_EQ(w.DBEdit1->cursorPosition(), 0);
}
