// The four habitat windows driven as a user drives them: add, modify, rename and delete.
#include "habitat_fixture.h"

#include "platform/dbctrls/db_navigator.h"

#include <QToolButton>

namespace {

using dbctrls::NavButton;

// Each test starts from the empty tables the fixture opens, and Form3 reads and writes through the
// same habitats() cursor that the checks use.
class HabitatAdd : public HabitatWindows {};

// "Balaton" is stored first so that Label2 starts at 1 and must reach 2 after the store. That
// proves the count follows the table and not the typing.
TEST_F(HabitatAdd, StoresTheTypedNameAndTheMemoLinesWithoutAPicture) {
  addHabitat("Balaton");
  whileShowing(Form3, [&] {
    EXPECT_EQ(Form3->Label2->text(), "1");
    typeInto(Form3->Edit1, QStringLiteral("Holtág "));
    typeInto(Form3->Memo1, QStringLiteral("Sekély víz"));
    // Return splits the memo into two lines, and the stored text below joins them with "\r\n" and
    // ends the last line with one too.
    QTest::keyClick(Form3->Memo1, Qt::Key_Return);
    typeText(Form3->Memo1, QStringLiteral("nádas part"));
    // A successful store shows no message and leaves the window open with its inputs emptied,
    // ready for the next habitat.
    click(Form3->BitBtn2);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(Form3->Label2->text(), "2");
    EXPECT_TRUE(Form3->Edit1->text().isEmpty());
    EXPECT_TRUE(Form3->Memo1->toPlainText().isEmpty());
  });
  // Stored as typed, the trailing blank included.
  const Stored s = stored(QStringLiteral("Holtág "));
  ASSERT_TRUE(s.found);
  EXPECT_EQ(s.description, "Sekély víz\r\nnádas part\r\n");
  EXPECT_TRUE(s.photo.isNull());
}

// The picture is set by the next dialog choice and loaded through the slot's load action, which
// must not pop up an unscripted dialog.
TEST_F(HabitatAdd, AnEmptyMemoStoresAnEmptyTextAndAPictureIsStored) {
  const QString jpeg = writePicture(QStringLiteral("to.jpg"), QSize(200, 100), "jpg");
  whileShowing(Form3, [&] {
    typeInto(Form3->Edit1, QStringLiteral("Tó"));
    dialogs.choose(jpeg);
    Form3->PictureSlot1->loadItem()->trigger();
    EXPECT_EQ(Form3->DBImage1->picture().size(), QSize(200, 100));
    click(Form3->BitBtn2);
    // After the store the slot is empty again.
    EXPECT_TRUE(Form3->DBImage1->picture().isNull());
  });
  const Stored s = stored(QStringLiteral("Tó"));
  ASSERT_TRUE(s.found);
  EXPECT_EQ(s.description, "");
  EXPECT_EQ(s.photo.size(), QSize(200, 100));
  // Pixel (100, 50) is the centre of the 200 × 100 picture. Red is only required to stay above 200
  // because JPEG storage is lossy and an exact match could fail.
  EXPECT_EQ(QColor(s.photo.pixel(100, 50)).red() > 200, true);
}

// Each case sets the filter to "NEV = 'Tisza'" and parks the cursor on the last row. A refused
// name must then leave the filter flag, the index and the position just as they were set.
TEST_F(HabitatAdd, ARefusedNameKeepsTheInputsAndTheSharedCursor) {
  addHabitat("Balaton");
  addHabitat("Tisza");
  const struct {
    const char *name;
    bool filterOutBalaton;
    const char *message;
  } cases[] = {
      {"   ", false, "Az élőhely nevének megadása kötelező !!!"},
      {"Balaton", false, "Már szerepel ilyen nevű élőhely az adatbázisban !!!"},
      {"BALATON", false, "Már szerepel ilyen nevű élőhely az adatbázisban !!!"},
      {"Balaton", true, "Már szerepel ilyen nevű élőhely az adatbázisban !!!"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    storage::Table &t = habitats();
    t.setFilter(QStringLiteral("NEV = 'Tisza'"));
    t.setFiltered(c.filterOutBalaton);
    t.last();
    whileShowing(Form3, [&] {
      typeInto(Form3->Edit1, QString::fromUtf8(c.name));
      typeInto(Form3->Memo1, QStringLiteral("leírás"));
      dialogs.choose(writePicture(QStringLiteral("p.bmp"), QSize(20, 10), "bmp"));
      // The picture is loaded by calling Betltsfjlbl1Click directly, which uses the same scripted
      // dialog choice as the slot's action.
      Form3->Betltsfjlbl1Click();
      click(Form3->BitBtn2);
      ASSERT_EQ(messages.count(), 1u);
      EXPECT_EQ(messages.last().text, QString::fromUtf8(c.message));
      EXPECT_EQ(messages.last().caption, "Hiba történt:");
      EXPECT_EQ(Form3->Edit1->text(), QString::fromUtf8(c.name));
      EXPECT_EQ(Form3->Memo1->toPlainText(), "leírás");
      EXPECT_EQ(Form3->DBImage1->picture().size(), QSize(20, 10));
      EXPECT_EQ(Form3->Label2->text(), c.filterOutBalaton ? "1" : "2");
    });
    EXPECT_EQ(storedNames(), QStringList({"Balaton", "Tisza"}));
    EXPECT_EQ(current(), "Tisza");
    EXPECT_EQ(t.filtered(), c.filterOutBalaton);
    EXPECT_EQ(t.indexName(), "NEV");
    t.setFiltered(false);
  }
}

TEST_F(HabitatAdd, AStorageErrorInTheNameCheckStoresNothing) {
  whileShowing(Form3, [&] {
    typeInto(Form3->Edit1, QStringLiteral("Tó"));
    {
      // The guard only lasts for this block, so only the click's statements run under it. The
      // checks afterwards read the database normally and find it empty.
      FailingNewStatements failing(dm->TdbDatabase1->handle());
      click(Form3->BitBtn2);
    }
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Hiba történt !!!");
    EXPECT_EQ(messages.last().caption, "Élőhely adatok keresése:");
    EXPECT_EQ(Form3->Edit1->text(), "Tó");
  });
  EXPECT_TRUE(storedNames().isEmpty());
}

// The picture is first switched to stretch, so that BitBtn3 is seen resetting the display mode to
// centred and not just clearing the picture.
TEST_F(HabitatAdd, ElvetEmptiesTheInputsAndShowsThePictureCentredAgain) {
  whileShowing(Form3, [&] {
    typeInto(Form3->Edit1, QStringLiteral("Tó"));
    dialogs.choose(writePicture(QStringLiteral("p.bmp"), QSize(20, 10), "bmp"));
    Form3->Betltsfjlbl1Click();
    Form3->PictureSlot1->stretchItem()->trigger();
    EXPECT_TRUE(Form3->DBImage1->stretch());
    click(Form3->BitBtn3);
    EXPECT_TRUE(Form3->Edit1->text().isEmpty());
    EXPECT_TRUE(Form3->DBImage1->picture().isNull());
    EXPECT_FALSE(Form3->DBImage1->stretch());
    EXPECT_TRUE(Form3->DBImage1->center());
  });
  EXPECT_TRUE(storedNames().isEmpty());
}

class HabitatModify : public HabitatWindows {};

// Records are visited in NEV order, so "Balaton" is first and the navigator's Next reaches "Tisza"
// with its 30 × 30 green picture.
TEST_F(HabitatModify, AMemoChangeIsPostedByTheNavigatorAndAPictureIsUndoneByItsCancel) {
  addHabitat("Balaton", "régi", QImage());
  QImage stored0(30, 30, QImage::Format_RGB32);
  stored0.fill(Qt::green);
  addHabitat("Tisza", "", stored0);
  habitats().first();
  whileShowing(Form4, [&] {
    EXPECT_EQ(Form4->Label2->text(), "2");
    EXPECT_EQ(Form4->DBEdit1->text(), "Balaton");
    EXPECT_TRUE(Form4->DBEdit1->isReadOnly());
    Form4->DBMemo1->setFocus();
    QTest::keyClick(Form4->DBMemo1, Qt::Key_End);
    typeText(Form4->DBMemo1, QStringLiteral(" víz"));
    Form4->DBNavigator1->btnClick(NavButton::Post);
    EXPECT_EQ(stored("Balaton").description, "régi víz");

    // A picture loaded into the next record, then cancelled: the stored one comes back.
    Form4->DBNavigator1->btnClick(NavButton::Next);
    EXPECT_EQ(Form4->DBImage1->picture().size(), QSize(30, 30));
    dialogs.choose(writePicture(QStringLiteral("n.jpg"), QSize(362, 161), "jpg"));
    Form4->Betltsfjlbl1Click();
    // A 362 × 161 file is shown as 161 × 72: the width is brought down to 161 with the aspect
    // kept, 161 × 161 / 362 ≈ 71.6, rounded to 72. The stored 30 × 30 picture is shown unscaled.
    EXPECT_EQ(Form4->DBImage1->picture().size(), QSize(161, 72));
    // Loading a picture puts the cursor into Edit, which is why the navigator's Cancel can undo
    // it.
    EXPECT_EQ(habitats().state(), storage::DataSetState::Edit);
    Form4->DBNavigator1->btnClick(NavButton::Cancel);
    EXPECT_EQ(Form4->DBImage1->picture().size(), QSize(30, 30));

    // Törlés and a post leave the field empty.
    Form4->rls1Click();
    EXPECT_TRUE(Form4->DBImage1->picture().isNull());
    Form4->DBNavigator1->btnClick(NavButton::Post);
  });
  EXPECT_EQ(messages.count(), 0u);
  EXPECT_TRUE(stored("Tisza").photo.isNull());
}

// Typing into the memo starts an edit. BitBtn1 must post it while closing, leaving the cursor in
// Browse with the text stored.
TEST_F(HabitatModify, ClosingWithAPendingChangePostsIt) {
  addHabitat("Balaton");
  whileShowing(Form4, [&] {
    typeInto(Form4->DBMemo1, QStringLiteral("mély"));
    EXPECT_EQ(habitats().state(), storage::DataSetState::Edit);
    click(Form4->BitBtn1);
    EXPECT_FALSE(Form4->isVisible());
  });
  EXPECT_EQ(habitats().state(), storage::DataSetState::Browse);
  EXPECT_EQ(stored("Balaton").description, "mély");
}

// With no record, the data-aware memo refuses the typed text and must not insert a row to hold it.
TEST_F(HabitatModify, OnAnEmptyTableNothingTakesInputAndNoRowIsMade) {
  whileShowing(Form4, [&] {
    EXPECT_EQ(Form4->Label2->text(), "0");
    EXPECT_TRUE(Form4->DBEdit1->text().isEmpty());
    typeInto(Form4->DBMemo1, QStringLiteral("x"));
    EXPECT_TRUE(Form4->DBMemo1->toPlainText().isEmpty());
    // Load and Törlés say that the table is empty; no file dialog is asked for.
    Form4->Betltsfjlbl1Click();
    Form4->rls1Click();
    ASSERT_EQ(messages.count(), 2u);
    for (const auto &shown : messages.shown) {
      EXPECT_EQ(shown.text, "Üres az élőhely adattábla !!!");
      EXPECT_EQ(shown.caption, "Figyelem:");
    }
    // The empty-table guard runs before any file dialog is requested, so the request list stays
    // empty.
    EXPECT_TRUE(dialogs.requests.empty());
  });
  EXPECT_EQ(habitats().state(), storage::DataSetState::Browse);
  EXPECT_TRUE(storedNames().isEmpty());
}

TEST_F(HabitatModify, TheNButtonOpensTheRenameDialogOnTheCurrentRecord) {
  addHabitat("Balaton");
  addHabitat("Tisza");
  habitats().last();
  whileShowing(Form4, [&] {
    bool shown = false;
    // The check is queued before the click, so it runs while the click has Form5 shown.
    // BitBtn1Click ends that showing, and the flag proves the check ran at that point.
    QTimer::singleShot(0, Form5, [&] {
      shown = Form5->isVisible();
      EXPECT_EQ(Form5->Edit1->text(), "Tisza");
      Form5->BitBtn1Click();
    });
    click(Form4->SpeedButton1);
    EXPECT_TRUE(shown);
  });
}

// In key order the three names are Balaton, Tisza and Velencei-tó, so first then next leaves the
// cursor on "Tisza".
class HabitatRename : public HabitatWindows {
 protected:
  void SetUp() override {
    HabitatWindows::SetUp();
    addHabitat("Balaton");
    addHabitat("Tisza");
    addHabitat("Velencei-tó");
    habitats().first();
    habitats().next();
  }
  // Edit1 opens holding the current record's name, so it is emptied before the new name is typed.
  void setName(const QString &name) {
    Form5->Edit1->clear();
    typeInto(Form5->Edit1, name);
  }
};

// The unchanged name counts as a duplicate of itself. The second attempt shows that the duplicate
// check ignores letter case, even for "Ó" against "ó".
TEST_F(HabitatRename, TheUnchangedNameIsRefusedAndTheCursorStaysOnTheRecord) {
  whileShowing(Form5, [&] {
    EXPECT_EQ(Form5->Edit1->text(), "Tisza");
    click(Form5->BitBtn2);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Már szerepel ilyen nevű élőhely az adatállományban !!!");
    EXPECT_EQ(messages.last().caption, "Hiba történt:");
    EXPECT_EQ(current(), "Tisza");
    // Another stored name in another letter case: refused too, the cursor stays.
    setName(QStringLiteral("velencei-TÓ"));
    click(Form5->BitBtn2);
    EXPECT_EQ(messages.count(), 2u);
    EXPECT_EQ(current(), "Tisza");
  });
  EXPECT_EQ(storedNames(), QStringList({"Balaton", "Tisza", "Velencei-tó"}));
}

// A rename is stored at once and the window stays open. keptName still holds the name the window
// opened with, which BitBtn3 puts back into Edit1 so that a second store renames the record back.
TEST_F(HabitatRename, ARenameThenElvetAndBeallitRenameBack) {
  whileShowing(Form5, [&] {
    setName(QStringLiteral("Duna"));
    click(Form5->BitBtn2);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_TRUE(Form5->isVisible());
    EXPECT_EQ(current(), "Duna");
    EXPECT_EQ(storedNames(), QStringList({"Balaton", "Duna", "Velencei-tó"}));
    EXPECT_EQ(Form5->keptName(), "Tisza");
    click(Form5->BitBtn3);
    EXPECT_EQ(Form5->Edit1->text(), "Tisza");
    click(Form5->BitBtn2);
    EXPECT_EQ(messages.count(), 0u);
  });
  EXPECT_EQ(storedNames(), QStringList({"Balaton", "Tisza", "Velencei-tó"}));
  EXPECT_EQ(current(), "Tisza");
  EXPECT_EQ(habitats().state(), storage::DataSetState::Browse);
}

// A blank name is refused under "Figyelem:", where the add window uses "Hiba történt:". A failing
// rename leaves both the cursor and the stored names unchanged.
TEST_F(HabitatRename, AnEmptyNameOrAStorageErrorChangesNothing) {
  whileShowing(Form5, [&] {
    setName(QStringLiteral("  "));
    click(Form5->BitBtn2);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Az élőhely nevének megadása kötelező !!!");
    EXPECT_EQ(messages.last().caption, "Figyelem:");

    setName(QStringLiteral("Duna"));
    {
      FailingNewStatements failing(dm->TdbDatabase1->handle());
      click(Form5->BitBtn2);
    }
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().text, "Hiba történt !!!");
    EXPECT_EQ(messages.last().caption, "Élőhely adat módosítás:");
    EXPECT_EQ(current(), "Tisza");
  });
  EXPECT_EQ(storedNames(), QStringList({"Balaton", "Tisza", "Velencei-tó"}));
}

// On an empty table the empty-name check comes first, and only a non-blank name reaches the
// empty-table message.
TEST_F(HabitatWindows, TheRenameDialogOnAnEmptyTableRefusesEveryName) {
  whileShowing(Form5, [&] {
    EXPECT_TRUE(Form5->Edit1->text().isEmpty());
    click(Form5->BitBtn2);
    typeInto(Form5->Edit1, QStringLiteral("Duna"));
    click(Form5->BitBtn2);
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Az élőhely nevének megadása kötelező !!!");
    EXPECT_EQ(messages.shown[1].text, "Üres az élőhely adattábla !!!");
    EXPECT_EQ(messages.shown[1].caption, "Figyelem:");
  });
  EXPECT_TRUE(storedNames().isEmpty());
}

class HabitatDelete : public HabitatWindows {};

// "Balaton" carries a description so that the read-only memo is seen showing the current record.
TEST_F(HabitatDelete, TheNavigatorDeletesOnlyAfterAYes) {
  addHabitat("Balaton", "nagy tó");
  addHabitat("Tisza");
  habitats().first();
  whileShowing(Form6, [&] {
    EXPECT_EQ(Form6->Label2->text(), "2");
    EXPECT_EQ(Form6->DBEdit1->text(), "Balaton");
    EXPECT_EQ(Form6->DBMemo1->toPlainText(), "nagy tó");
    EXPECT_TRUE(Form6->DBMemo1->isReadOnly());
    QToolButton *del = Form6->DBNavigator1->button(NavButton::Delete);
    ASSERT_TRUE(del->isVisible());

    // The answer is scripted before the click that asks. After a No, the count and stored rows
    // stay the same. After a Yes, the cursor moves on to "Tisza".
    messages.answerNo();
    click(del);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().kind, forms::MessageKind::YesNo);
    EXPECT_EQ(messages.last().text, "Biztosan törölhető ?");
    EXPECT_EQ(messages.last().caption, "Törlés jóváhagyás:");
    EXPECT_EQ(Form6->Label2->text(), "2");
    EXPECT_EQ(storedNames(), QStringList({"Balaton", "Tisza"}));

    messages.answerYes();
    click(del);
    EXPECT_EQ(messages.count(), 2u);
    EXPECT_EQ(Form6->Label2->text(), "1");
    EXPECT_EQ(Form6->DBEdit1->text(), "Tisza");
  });
  EXPECT_EQ(storedNames(), QStringList({"Tisza"}));
}

// With no rows, Delete is disabled, so no confirmation can be asked. The two menu items keep their
// initial checked states.
TEST_F(HabitatDelete, OnAnEmptyTableItShowsNothingAndCannotDelete) {
  whileShowing(Form6, [&] {
    EXPECT_EQ(Form6->Label2->text(), "0");
    EXPECT_TRUE(Form6->DBEdit1->text().isEmpty());
    EXPECT_FALSE(Form6->DBNavigator1->button(NavButton::Delete)->isEnabled());
    EXPECT_TRUE(Form6->Igaztskzpre1->isChecked());
    EXPECT_FALSE(Form6->Kitlts1->isChecked());
  });
  EXPECT_EQ(messages.count(), 0u);
}

}  // namespace
