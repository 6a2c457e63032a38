// The small master lists and the master-data menu inside the whole program: the four lists'
// windows driven through their commands, the type box, the menu's dispatch, and the menu
// reached from the catch entry window.
#include "kavrik_fixture.h"
#include "user_input.h"

#include "catchlog/catch_entry_form.h"
#include "masterdata/fish_add_form.h"
#include "masterdata/master_menu_form.h"
#include "masterdata/small_list_forms.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/dbctrls/db_navigator.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

using masterdata::SmallList;

// Runs fn once the window is the active modal window (it is opened right after this call);
// a window that never shows fails the test. The caller closes it inside fn.
void whenShown(QWidget *form, std::function<void()> fn) {
  // The window is opened modally after this call, so the check has to run from a timer that fires
  // inside the modal event loop. It polls every 5 ms, is owned by the form, and gives up after 10
  // seconds.
  auto *poll = new QTimer(form);
  auto deadline = std::make_shared<QDeadlineTimer>(10000);
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, form, [form, poll, deadline, fn = std::move(fn)] {
    // While another window, or none, is modal, the check waits. Once the deadline has passed, it
    // drops the timer, records a failure and closes whatever modal window is up, so the blocked
    // opener returns instead of hanging the run.
    if (QApplication::activeModalWidget() != form) {
      if (deadline->hasExpired()) {
        poll->deleteLater();
        ADD_FAILURE() << form->objectName().toStdString() << " did not show";
        if (QWidget *w = QApplication::activeModalWidget()) w->close();
      }
      return;
    }
    // The timer is stopped before fn runs because fn opens nested modal windows whose event loops
    // would fire it again. Nested whenShown calls inside fn set up their own timers.
    poll->stop();
    poll->deleteLater();
    // Making the form the active window sends the simulated key presses and clicks to it.
    QApplication::setActiveWindow(form);
    fn();
    // This closes the form only if fn left it open. Closing it ends the modal loop, so the run(),
    // click() or showModal() that opened it returns.
    if (form->isVisible()) form->close();
  });
  poll->start();
}

// Reads one field of the table's current record as text. It is used after findKey or an add has
// positioned the record.
QString field(const char *table, const char *name) {
  return DataModule2->tableByName(QString::fromLatin1(table))
      ->fieldByName(QString::fromLatin1(name))
      .asString();
}

// Describes one of the four small lists: its table, the main window's three commands, its four
// windows, and an item of the type list.
struct ListCase {
  SmallList list;
  const char *table;
  const char *add, *modify, *del;  // the main window's commands
  masterdata::SmallListAddForm *addForm;
  masterdata::SmallListModifyForm *modifyForm;
  masterdata::RenameDialog *renameForm;
  masterdata::SmallListDeleteForm *deleteForm;
  // Must be nullptr exactly when the add window has no type combo box; the check on ComboBox1 in
  // the add step enforces this.
  const char *type;  // an item of the type list; nullptr without one
};

class SmallLists : public KavrikTest {
 protected:
  // Methods is the only list without a type box, so the type-related inputs and checks are skipped
  // for it.
  std::vector<ListCase> cases() const {
    return {{SmallList::Methods, "T_Hmodszer", "Felvtel4", "Mdosts4", "rls4", Form17, Form18, Form19, Form20,
             nullptr},
            {SmallList::Equipment, "T_Felsz", "Felvtel5", "Mdosts5", "rls5", Form21, Form22, Form23, Form24,
             "Rod pod"},
            {SmallList::Groundbait, "T_Eanyag", "Felvtel6", "Mdosts6", "rls6", Form25, Form26, Form27, Form28,
             "Bojli"},
            {SmallList::Bait, "T_Csali", "Felvtel7", "Mdosts7", "rls7", Form29, Form30, Form31, Form32,
             "Lebegő"}};
  }

  // Only the last recorded message is checked, and then the record is cleared. A following count
  // of zero therefore means no new message. If nothing was recorded, the helper fails and returns
  // early.
  void expectMessage(const char *text, const char *caption) {
    ASSERT_GT(messages_.count(), 0u);
    EXPECT_EQ(messages_.last().text, QString::fromUtf8(text));
    EXPECT_EQ(messages_.last().caption, QString::fromUtf8(caption));
    messages_.clear();
  }
  // Checking that the command exists and is enabled reports a missing or disabled command by name
  // instead of crashing on a null action.
  void run(const char *command) {
    QAction *a = action(command);
    ASSERT_NE(a, nullptr) << command;
    ASSERT_TRUE(a->isEnabled()) << command;
    a->trigger();
  }
  // Clears the field through key input (select all, then Backspace) before typing. The editor's
  // own key handling, such as a length limit, therefore sees every change.
  static void setName(QLineEdit *e, const QString &name) {
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    typeInto(e, name);
  }
};

TEST_F(SmallLists, EachListIsAddedRenamedAndDeletedThroughItsWindows) {
  for (const ListCase &c : cases()) {
    const masterdata::SmallListSpec &spec = masterdata::smallList(c.list);
    SCOPED_TRACE(c.table);
    messages_.clear();

    // Add: blank and stored names are refused and the inputs stay; "Elvet" empties them.
    whenShown(c.addForm, [&] {
      // Each add window is checked against its list's spec: caption, "Tárolva" label, and whether
      // a type box exists.
      auto *f = c.addForm;
      EXPECT_EQ(f->windowTitle(), QString::fromUtf8(spec.addCaption));
      EXPECT_EQ(f->Label1->text(), "Tárolva");
      EXPECT_EQ(f->ComboBox1.get() != nullptr, c.type != nullptr);
      typeInto(f->Edit1, QStringLiteral("   "));
      click(f->BitBtn2);
      expectMessage(spec.addEmptyName, "Hiba történt:");
      setName(f->Edit1, QStringLiteral("Őszi szett"));
      if (c.type) {
        choose(f->ComboBox1, QString::fromUtf8(c.type));
        typeInto(f->Edit2, QStringLiteral("kék"));
      }
      typeInto(f->Memo1, QStringLiteral("első"));
      // Return inside the memo starts a second line. The stored LEIR value later shows the lines
      // joined and ended with CR LF.
      QTest::keyClick(f->Memo1, Qt::Key_Return);
      typeText(f->Memo1, QStringLiteral("második"));
      click(f->BitBtn2);
      EXPECT_EQ(messages_.count(), 0u);
      // Label2 shows the number of stored records: 1 after the first accepted name, while the name
      // and memo inputs are emptied.
      EXPECT_EQ(f->Label2->text(), "1");
      EXPECT_EQ(f->Edit1->text(), "");
      EXPECT_EQ(f->Memo1->toPlainText(), "");

      // Adding the same name again is refused. Unlike after a success, the typed inputs, including
      // Edit3, are kept until BitBtn3 empties them.
      typeInto(f->Edit1, QStringLiteral("Őszi szett"));
      if (c.type) typeInto(f->Edit3, QStringLiteral("marad"));
      click(f->BitBtn2);
      expectMessage(spec.addNameExists, "Hiba történt:");
      EXPECT_EQ(f->Edit1->text(), "Őszi szett");
      if (c.type) EXPECT_EQ(f->Edit3->text(), "marad");
      click(f->BitBtn3);
      EXPECT_EQ(f->Edit1->text(), "");
      if (c.type) EXPECT_EQ(f->Edit3->text(), "");
      EXPECT_EQ(f->Label2->text(), "1");
      // A leading blank makes another name.
      typeInto(f->Edit1, QStringLiteral(" Őszi szett"));
      click(f->BitBtn2);
      EXPECT_EQ(messages_.count(), 0u);
      // The name with a leading blank is accepted as a second record. This is why two rows are
      // stored afterwards.
      EXPECT_EQ(f->Label2->text(), "2");
    });
    run(c.add);
    EXPECT_EQ(storedRows(c.table), 2);
    storage::Table &t = table(c.table);
    // findKey makes "Őszi szett" the current record, so the following field reads come from that
    // row.
    ASSERT_TRUE(t.findKey(QStringLiteral("Őszi szett")));
    EXPECT_EQ(field(c.table, "LEIR"), "első\r\nmásodik\r\n");
    if (c.type) {
      EXPECT_EQ(field(c.table, "TIP"), QString::fromUtf8(c.type));
      EXPECT_EQ(field(c.table, "EA"), "kék");
    }

    // Modify and rename: a clash changes nothing, a new name renames the current record.
    whenShown(c.modifyForm, [&] {
      auto *f = c.modifyForm;
      EXPECT_EQ(f->windowTitle(), QString::fromUtf8(spec.modifyCaption));
      // The modify window starts on the current record, "Őszi szett", with two records counted.
      // Its name field is read-only, so renaming goes only through SpeedButton1.
      EXPECT_EQ(f->Label2->text(), "2");
      EXPECT_EQ(f->DBEdit1->text(), "Őszi szett");
      EXPECT_TRUE(f->DBEdit1->isReadOnly());
      // The status tip is the part of the spec's rename hint after the first '|'.
      EXPECT_EQ(f->SpeedButton1->statusTip(), QString::fromUtf8(spec.renameHint).section('|', 1));
      // The rename dialog is registered before SpeedButton1 is clicked, because the click blocks
      // until the modal dialog closes.
      whenShown(c.renameForm, [&] {
        auto *r = c.renameForm;
        EXPECT_EQ(r->windowTitle(), QString::fromUtf8(spec.renameCaption));
        EXPECT_EQ(r->Edit1->text(), "Őszi szett");
        // " Őszi szett" is the second stored record, so it clashes. A blank-only name is refused
        // with a different caption, "Figyelem:", than the clash.
        setName(r->Edit1, QStringLiteral(" Őszi szett"));
        click(r->BitBtn2);
        expectMessage(spec.renameNameExists, "Hiba történt:");
        setName(r->Edit1, QStringLiteral(" "));
        click(r->BitBtn2);
        expectMessage(spec.renameEmptyName, "Figyelem:");
        setName(r->Edit1, QStringLiteral("Tavaszi szett"));
        click(r->BitBtn2);
        EXPECT_EQ(messages_.count(), 0u);
        click(r->BitBtn1);
      });
      click(f->SpeedButton1);
      // After the dialog closes, the read-only field shows the new name. The current record was
      // renamed, which the NEV check confirms after the window closes.
      EXPECT_EQ(f->DBEdit1->text(), "Tavaszi szett");
      click(f->BitBtn1);
    });
    run(c.modify);
    EXPECT_EQ(field(c.table, "NEV"), "Tavaszi szett");

    // Delete: No keeps the record, Yes deletes it and counts again.
    whenShown(c.deleteForm, [&] {
      auto *f = c.deleteForm;
      EXPECT_EQ(f->windowTitle(), QString::fromUtf8(spec.deleteCaption));
      EXPECT_EQ(f->BitBtn2->statusTip(), QString::fromUtf8(spec.deleteHint));
      // The navigator's own delete button is hidden, so a record can be deleted only through
      // BitBtn2 and its question.
      EXPECT_FALSE(f->DBNavigator1->button(dbctrls::NavButton::Delete)->isVisible());
      EXPECT_EQ(f->Label2->text(), "2");
      // answerNo and answerYes set the reply to the next question. The count stays at 2 after No
      // and drops to 1 after Yes.
      messages_.answerNo();
      click(f->BitBtn2);
      expectMessage(spec.deleteQuestion, "Figyelem:");
      EXPECT_EQ(f->Label2->text(), "2");
      messages_.answerYes();
      click(f->BitBtn2);
      expectMessage(spec.deleteQuestion, "Figyelem:");
      EXPECT_EQ(f->Label2->text(), "1");
      click(f->BitBtn1);
    });
    run(c.del);
    EXPECT_EQ(storedRows(c.table), 1);
  }
}

TEST_F(SmallLists, TheTypeBoxTakesPickedItemsWholeButStopsTypingAtFifteen) {
  struct Pick {
    const char *item;
    int length;
  };
  // The two picks are exactly fifteen characters and twenty-six characters. Both must be stored
  // whole, so the fifteen-character limit applies only to typing.
  for (const Pick &p : {Pick{"---------------", 15}, Pick{"Úszó - testnélküli waggler", 26}}) {
    whenShown(Form21, [&] {
      // Builds a distinct name from the item's first three characters and its length, for example
      // "---15" and "Úsz26", so the second add is not refused as a stored name.
      typeInto(Form21->Edit1, QString::fromUtf8(p.item).left(3) + QString::number(p.length));
      choose(Form21->ComboBox1, QString::fromUtf8(p.item));
      click(Form21->BitBtn2);
    });
    run("Felvtel5");
    EXPECT_EQ(field("T_Felsz", "TIP"), QString::fromUtf8(p.item));
    EXPECT_EQ(field("T_Felsz", "TIP").size(), p.length);
  }
  whenShown(Form21, [&] {
    // The type list holds 71 items, with the dashed separator at index 12.
    EXPECT_EQ(Form21->ComboBox1->count(), 71);
    EXPECT_EQ(Form21->ComboBox1->findText(QStringLiteral("---------------")), 12);
    typeInto(Form21->Edit1, QStringLiteral("Kézzel"));
    // Typing stops at fifteen characters: "Hosszú saját tí" is the first fifteen characters of the
    // typed text.
    typeInto(Form21->ComboBox1->lineEdit(), QStringLiteral("Hosszú saját típusnév"));
    EXPECT_EQ(Form21->ComboBox1->currentText(), "Hosszú saját tí");
    // A long picked item can be shortened, not lengthened.
    choose(Form21->ComboBox1, QStringLiteral("Úszó - testnélküli waggler"));
    QLineEdit *line = Form21->ComboBox1->lineEdit();
    line->setFocus();
    QTest::keyClick(line, Qt::Key_End);
    // At 26 characters the picked text is over the limit. The 'x' is refused but Backspace is
    // allowed, leaving 25 characters that are stored as they are.
    QTest::keyClick(line, 'x');
    EXPECT_EQ(line->text(), "Úszó - testnélküli waggler");
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_EQ(line->text(), "Úszó - testnélküli waggle");
    click(Form21->BitBtn2);
  });
  run("Felvtel5");
  EXPECT_EQ(field("T_Felsz", "TIP"), "Úszó - testnélküli waggle");

  // The modify window takes any type text; closing it stores the pending change.
  whenShown(Form22, [&] {
    Form22->DBEdit2->setFocus();
    Form22->DBEdit2->selectAll();
    // The modify window has no such limit. The text typed over the selection is posted when
    // BitBtn1 closes the window, without any message.
    typeText(Form22->DBEdit2, QStringLiteral("Saját"));
    click(Form22->BitBtn1);
  });
  run("Mdosts5");
  EXPECT_EQ(field("T_Felsz", "TIP"), "Saját");
  EXPECT_EQ(messages_.count(), 0u);
}

// A method pasted with its accents as combining marks is the method typed with them: it is
// refused as a stored name, and a pasted new name is stored composed.
TEST_F(SmallLists, ANamePastedWithCombiningAccentsIsTheNameTyped) {
  const QString typed = QStringLiteral("Úszózás");
  // pasted is typed spelled with U+0301 combining acute accents after the base letters. pastedNew
  // is likewise decomposed.
  const QString pasted = QStringLiteral("U\u0301szo\u0301za\u0301s");
  const QString pastedNew = QStringLiteral("Fenekeze\u0301s");
  // The check asserts that the edit holds the decomposed text exactly as pasted. Composition must
  // therefore happen when the name is compared and stored, not in the edit.
  const auto paste = [](QLineEdit *e, const QString &text) {
    QApplication::clipboard()->setText(text);
    clickField(e, ClickAt::PastText);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(e->text(), text);
  };
  whenShown(Form17, [&] {
    typeInto(Form17->Edit1, typed);
    click(Form17->BitBtn2);
    ASSERT_EQ(messages_.count(), 0u);
    paste(Form17->Edit1, pasted);
    click(Form17->BitBtn2);
    expectMessage("Már szerepel ilyen nevű horgászmódszer az adatbázisban !!!", "Hiba történt:");
    click(Form17->BitBtn3);
    paste(Form17->Edit1, pastedNew);
    click(Form17->BitBtn2);
    EXPECT_EQ(messages_.count(), 0u);
  });
  run("Felvtel4");
  EXPECT_EQ(storedRows("T_Hmodszer"), 2);
  storage::Query q(DataModule2->TdbDatabase1);
  q.setSql({QStringLiteral("SELECT COUNT(*) AS N FROM T_Hmodszer WHERE NEV IN (:A, :B)")});
  // Stored as pasted, the names would differ from the composed ones in the last code point.
  q.setParam(QStringLiteral("A"), typed);
  q.setParam(QStringLiteral("B"), QStringLiteral("Fenekezés"));
  q.open();
  // Two matches mean that both stored names equal their composed spellings.
  EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 2);
}

// ---- the master-data menu -----------------------------------------------------------------

class MasterMenu : public SmallLists {
 protected:
  // Opens the menu with the toolbar's button.
  void openMenu(std::function<void()> fn) {
    // The menu opens modally, so the window handler is registered before the toolbar button is
    // clicked.
    auto *b = Form1->findChild<QToolButton *>(QStringLiteral("SpeedButton6"));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled());
    whenShown(Form48, std::move(fn));
    click(b);
  }
  // Replaces the combo box text by key input, so the dispatch sees typed text rather than a picked
  // index.
  static void typeAction(const QString &text) {
    QLineEdit *line = Form48->ComboBox1->lineEdit();
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    typeText(line, text);
  }
};

TEST_F(MasterMenu, DispatchesExactActionsOnly) {
  openMenu([&] {
    EXPECT_EQ(Form48->windowTitle(), "Törzadatok karbantartása:");
    // The menu lists 21 actions and starts empty. An empty action is refused.
    EXPECT_EQ(Form48->ComboBox1->count(), 21);
    EXPECT_EQ(Form48->ComboBox1->currentText(), "");
    click(Form48->BitBtn2);
    expectMessage("Hibás a megadott végrehajtandó eljárás !!!", "Hiba történt:");

    // The three wrong texts differ from "Csali - Törlés" only by lower case, missing accents or a
    // trailing blank. Each is refused, so the match is exact.
    for (const char *wrong : {"csali - Törlés", "Csali - Torles", "Csali - Törlés "}) {
      typeAction(QString::fromUtf8(wrong));
      click(Form48->BitBtn2);
      expectMessage("Hibás a megadott végrehajtandó eljárás !!!", "Hiba történt:");
    }
    // Enter moves on and carries out nothing.
    typeAction(QStringLiteral("Csali - Felvétel"));
    QTest::keyClick(Form48->ComboBox1->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(QApplication::activeModalWidget(), Form48);

    // After the bait window closes, the menu stays open with the action text kept, and one bait
    // has been stored.
    bool opened = false;
    whenShown(Form29, [&] {
      opened = true;
      typeInto(Form29->Edit1, QStringLiteral("Kukorica"));
      click(Form29->BitBtn2);
      click(Form29->BitBtn1);
    });
    click(Form48->BitBtn2);
    EXPECT_TRUE(opened);
    EXPECT_EQ(Form48->ComboBox1->currentText(), "Csali - Felvétel");
    EXPECT_EQ(storedRows("T_Csali"), 1);
  });
  // Showing again empties the box.
  openMenu([&] { EXPECT_EQ(Form48->ComboBox1->currentText(), ""); });
}

TEST_F(MasterMenu, OpensTheWindowsOfEmptyTablesWhichStoreNothing) {
  openMenu([&] {
    // Delete on an empty table: the question, then the storage's own refusal.
    typeAction(QStringLiteral("Csali - Törlés"));
    whenShown(Form32, [&] {
      EXPECT_EQ(Form32->Label2->text(), "0");
      messages_.answerYes();
      click(Form32->BitBtn2);
      // With Yes given, two messages follow: the delete question, then a plain message from the
      // storage. The count stays at 0.
      ASSERT_EQ(messages_.count(), 2u);
      EXPECT_EQ(messages_.shown[0].text, "Biztosan törli a csalit ?");
      EXPECT_EQ(messages_.shown[1].kind, forms::MessageKind::Plain);
      EXPECT_FALSE(messages_.shown[1].text.isEmpty());
      EXPECT_EQ(Form32->Label2->text(), "0");
      messages_.clear();
    });
    click(Form48->BitBtn2);

    // Modify and rename on an empty table: no nameless record.
    typeAction(QStringLiteral("Csali - Módosítás"));
    // On an empty table the type field is read-only.
    whenShown(Form30, [&] {
      EXPECT_EQ(Form30->Label2->text(), "0");
      EXPECT_TRUE(Form30->DBEdit2->isReadOnly());
      // A missing name is reported before the empty table, so the name check comes first.
      whenShown(Form31, [&] {
        EXPECT_EQ(Form31->Edit1->text(), "");
        click(Form31->BitBtn2);
        expectMessage("Csali nevének megadása kötelező !!!", "Figyelem:");
        typeInto(Form31->Edit1, QStringLiteral("Giliszta"));
        click(Form31->BitBtn2);
        expectMessage("Üres a csali adattábla !!!", "Figyelem:");
      });
      click(Form30->SpeedButton1);
    });
    click(Form48->BitBtn2);
  });
  EXPECT_EQ(storedRows("T_Csali"), 0);
}

TEST_F(MasterMenu, AMenuAlreadyOnScreenIsRefusedAndBothWindowsStay) {
  openMenu([&] {
    typeAction(QStringLiteral("Hal - Felvétel"));
    // Form7's SpeedButton1 opens the menu, which is already visible beneath it. This is refused
    // with one message, and Form7 stays the active modal window.
    whenShown(Form7, [&] {
      ASSERT_TRUE(Form7->SpeedButton1->isEnabled());
      click(Form7->SpeedButton1);
      ASSERT_EQ(messages_.count(), 1u);
      EXPECT_EQ(messages_.last().text, "Látható ablak nem nyitható meg újra modálisan.");
      EXPECT_TRUE(Form7->isVisible());
      EXPECT_TRUE(Form48->isVisible());
      EXPECT_EQ(QApplication::activeModalWidget(), Form7);
      messages_.clear();
    });
    click(Form48->BitBtn2);
    // After Form7 closes, the menu is still open, and whenShown then closes it.
    EXPECT_TRUE(Form48->isVisible());
  });
}

TEST_F(MasterMenu, TheCatchEntryListsOfferWhatTheMenuAdded) {
  // The catch entry window opens the menu through its SpeedButton1. The bait added there must
  // appear in the entry window's bait lookup once the menu closes.
  whenShown(Form33, [&] {
    ASSERT_TRUE(Form33->SpeedButton1->isEnabled());
    whenShown(Form48, [&] {
      typeAction(QStringLiteral("Csali - Felvétel"));
      whenShown(Form29, [&] {
        typeInto(Form29->Edit1, QStringLiteral("Csonti"));
        choose(Form29->ComboBox1, QStringLiteral("Élő"));
        click(Form29->BitBtn2);
        click(Form29->BitBtn1);
      });
      click(Form48->BitBtn2);
      click(Form48->BitBtn1);
    });
    click(Form33->SpeedButton1);
    dbctrls::DbLookupComboBox *bait = Form33->DBLookupComboBox5;
    EXPECT_GE(bait->findText(QStringLiteral("Csonti")), 0);
    Form33->close();
  });
  run("Felvtel8");
  // The type picked in the bait window was stored with the bait.
  EXPECT_EQ(field("T_Csali", "TIP"), "Élő");
}

}  // namespace
