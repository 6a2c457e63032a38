// The five fish windows driven as a user drives them, and the checks of a new species.
#include "click_date.h"
#include "click_field.h"
#include "fish_fixture.h"
#include "real_box.h"

#include "platform/dbctrls/db_navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QMenu>
#include <QToolButton>

#include <span>

namespace {

using dbctrls::NavButton;
using masterdata::checkNewFish;
using masterdata::NewFishInput;

// ---- the checks of a new species ----------------------------------------------------------

TEST(FishChecks, RunInTheirOrderAndStopAtTheFirstFailure) {
  // Season start and end are the same day, and equal dates pass the season check.
  const QDate may(2024, 5, 3);
  // The measures keep the mask's shape with blanks at the edges: "  ,  " reads as 0, "40,  " as 40
  // and " 3,05" as 3.05.
  const NewFishInput good{.name = QStringLiteral("Ponty"),
                          .measures = {QStringLiteral("12,5 "), QStringLiteral("  ,  "),
                                       QStringLiteral("40,  "), QStringLiteral(" 3,05")},
                          .age = QStringLiteral("3"),
                          .seasonStart = may,
                          .seasonEnd = may};
  // Each case copies the good input and changes only the fields its lambda sets, so any failure
  // comes from those fields.
  const auto with = [&good](const std::function<void(NewFishInput &)> &change) {
    NewFishInput in = good;
    change(in);
    return in;
  };
  // Measure i is reported with kFishMeasures[i].message; the cases pair measures[0], [1], [2] and
  // [3] with entries 0, 1, 2 and 3.
  const QString weight = QString::fromUtf8(masterdata::kFishMeasures[0].message);
  const QString length = QString::fromUtf8(masterdata::kFishMeasures[1].message);
  const QString weightLimit = QString::fromUtf8(masterdata::kFishMeasures[3].message);
  const QString age =
      QStringLiteral("Hibás formátumú az ivarérettség kezdete adat (egy szám - éves kor) !!!");
  const QString season =
      QStringLiteral("A tilalmi időszak kezdete nem lehet nagyobb, mint a tilalmi időszak vége !!!");
  const QString taken = QStringLiteral("Már szerepel ilyen nevű hal az adatbázisban !!!");
  // stored scripts the name lookup: false means the name is free, true means it is taken, and
  // nullopt means the lookup failed and was already reported, so the check fails with an empty
  // message.
  const struct {
    const char *what;
    NewFishInput in;
    std::optional<bool> stored;  // what the name lookup answers
    QString message;
    bool failed;
  } cases[] = {
      {"all good", good, false, {}, false},
      {"blank name", with([](auto &i) { i.name = QStringLiteral("   "); }), false,
       QStringLiteral("A hal nevének megadása kötelező !!!"), true},
      {"blank name before a bad weight", with([](auto &i) {
         // The name check comes before the measures, so the bad weight never gets reported.
         i.name = QString();
         i.measures[0] = QStringLiteral("1 ,5 ");
       }),
       false, QStringLiteral("A hal nevének megadása kötelező !!!"), true},
      {"blank between digits and comma", with([](auto &i) { i.measures[0] = QStringLiteral("1 ,5 "); }),
       false, weight, true},
      {"letter in the length", with([](auto &i) { i.measures[1] = QStringLiteral("1a2,  "); }), false, length,
       true},
      {"weight before length", with([](auto &i) {
         // Measures are checked in their order, so only the weight's message is shown.
         i.measures[0] = QStringLiteral("x");
         i.measures[1] = QStringLiteral("y");
       }),
       false, weight, true},
      {"sign in the weight limit", with([](auto &i) { i.measures[3] = QStringLiteral("-1,0"); }), false,
       weightLimit, true},
      {"two commas do not convert", with([](auto &i) { i.measures[0] = QStringLiteral("1,2,3"); }), false,
       QStringLiteral("'1,2,3' nem érvényes szám !!!"), true},
      {"measure before age", with([](auto &i) {
         // A blank between two digits fails measure 2 before the age is looked at.
         i.measures[2] = QStringLiteral("1 1,  ");
         i.age = QStringLiteral("x");
       }),
       false, QString::fromUtf8(masterdata::kFishMeasures[2].message), true},
      {"age of two digits", with([](auto &i) { i.age = QStringLiteral("12"); }), false, age, true},
      {"age a letter", with([](auto &i) { i.age = QStringLiteral("a"); }), false, age, true},
      {"age before season", with([&](auto &i) {
         // The age is checked before the season, so the reversed dates go unreported.
         i.age = QStringLiteral("a");
         i.seasonEnd = may.addDays(-1);
       }),
       false, age, true},
      {"season end earlier", with([&](auto &i) { i.seasonEnd = may.addDays(-1); }), false, season, true},
      {"season before name", with([&](auto &i) { i.seasonEnd = may.addDays(-1); }), true, season, true},
      {"stored name", good, true, taken, true},
      {"lookup failed, already reported", good, std::nullopt, {}, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    int lookups = 0;
    // checkNewFish takes the input and a name lookup and returns a message, a failed flag and the
    // parsed values; the lookup checks the name it receives and counts its calls.
    const auto check = checkNewFish(c.in, [&](const QString &name) {
      ++lookups;
      EXPECT_EQ(name, c.in.name);
      return c.stored;
    });
    EXPECT_EQ(check.message, c.message);
    EXPECT_EQ(check.failed, c.failed);
    // The lookup runs last, only when everything before it passed.
    const bool reachedLookup = c.message.isEmpty() || c.message == taken;
    // A case that stops at any earlier check must not call the lookup at all; a free or taken name
    // calls it exactly once.
    EXPECT_EQ(lookups, reachedLookup ? 1 : 0);
  }
  // With a free name the parsed values come back: the all-blank length "  ,  " becomes 0.0.
  const auto passed = checkNewFish(good, [](const QString &) { return false; });
  EXPECT_DOUBLE_EQ(passed.values.measures[0], 12.5);
  EXPECT_DOUBLE_EQ(passed.values.measures[1], 0.0);
  EXPECT_DOUBLE_EQ(passed.values.measures[2], 40.0);
  EXPECT_DOUBLE_EQ(passed.values.measures[3], 3.05);
  EXPECT_EQ(passed.values.age, 3);
  // Blanks around the age are allowed: " 0 " parses as 0.
  EXPECT_EQ(checkNewFish(with([](auto &i) { i.age = QStringLiteral(" 0 "); }),
                         [](const QString &) { return false; })
                .values.age,
            0);
}

TEST(FishChecks, TheTaxonomyHasItsEightyFourLines) {
  const QStringList &lines = masterdata::fishTaxonomy();
  // Besides the count and three sample lines, every line must fit kTaxonomyLength.
  ASSERT_EQ(lines.size(), 84);
  EXPECT_EQ(lines.first(), "Gerincesek");
  EXPECT_EQ(lines.at(9), "---Tömörfejűek");
  EXPECT_EQ(lines.last(), "---- Gömbhal-alakúak");
  for (const QString &line : lines) EXPECT_LE(line.size(), masterdata::kTaxonomyLength) << line.toStdString();
}

// ---- the add window -----------------------------------------------------------------------

// A fish with its four measures, each typed where the case clicks, and what is stored of them.
struct MeasuresCase {
  // at is where each of the five fields is clicked before its text is typed.
  ClickAt at;
  const char *name, *weight, *length, *sizeLimit, *weightLimit;
  const char *stored;  // hundredths: SULY|HOSSZ|MKORL|SKORL
};

// Three habitats are stored first so link() has choices; staged() returns them sorted by name.
class FishAdd : public FishWindows {
 protected:
  void SetUp() override {
    FishWindows::SetUp();
    addHabitat("Balaton");
    addHabitat("Duna");
    addHabitat("Tisza");
  }

  // Types every case into the add window, stores it, and checks the stored measures.
  void expectMeasuresStored(std::span<const MeasuresCase> cases) {
    // The window is made active and waited for so the real clicks and keystrokes reach it.
    whileShowing(Form7, [&] {
      QApplication::setActiveWindow(Form7);
      ASSERT_TRUE(QTest::qWaitForWindowActive(Form7));
      // All cases go through one open window; a stored fish empties the inputs, so each case
      // starts from blank fields.
      for (const auto &c : cases) {
        SCOPED_TRACE(clickAtName(c.at));
        clickAndType(Form7->Edit1, c.at, QString::fromUtf8(c.name));
        clickAndType(Form7->MaskEdit1, c.at, QString::fromLatin1(c.weight));
        clickAndType(Form7->MaskEdit2, c.at, QString::fromLatin1(c.length));
        clickAndType(Form7->MaskEdit3, c.at, QString::fromLatin1(c.sizeLimit));
        clickAndType(Form7->MaskEdit4, c.at, QString::fromLatin1(c.weightLimit));
        click(Form7->BitBtn2);
        // Any message means the entry was refused; its text is printed with the failure.
        ASSERT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
        EXPECT_EQ(messages.beeps, 0);
      }
    });
    for (const auto &c : cases) {
      SCOPED_TRACE(clickAtName(c.at));
      // Measures are compared in rounded hundredths, so 12,25 is checked as the integer 1225 and
      // no floating error matters.
      EXPECT_EQ(rows(QStringLiteral(
                         "SELECT CAST(ROUND(SULY * 100) AS INTEGER), CAST(ROUND(HOSSZ * 100) AS INTEGER), "
                         "CAST(ROUND(MKORL * 100) AS INTEGER), CAST(ROUND(SKORL * 100) AS INTEGER) "
                         "FROM T_Hal WHERE NEV = '%1'")
                         .arg(QString::fromUtf8(c.name))),
                QStringList({QString::fromLatin1(c.stored)}));
    }
  }
};

TEST_F(FishAdd, UntouchedOptionalEntriesStoreZerosTodayAndNoPictures) {
  whileShowing(Form7, [&] {
    // Label2 counts the stored fish and Label3 the staged links; the start picker opens on the
    // fixed clock's day.
    EXPECT_EQ(Form7->Label2->text(), "0");
    EXPECT_EQ(Form7->Label3->text(), "0");
    EXPECT_EQ(Form7->DateTimePicker1->date(), QDate(2024, 5, 3));
    typeInto(Form7->Edit1, QStringLiteral("Ponty"));
    click(Form7->BitBtn2);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(Form7->Label2->text(), "1");
    EXPECT_TRUE(Form7->Edit1->text().isEmpty());
  });
  // Untouched measures store 0, both season days store the clock's day as "05.03", and both flags
  // store False.
  EXPECT_EQ(rows("SELECT NEV, SULY, HOSSZ, MKORL, SKORL, IVARE, TIDOSZK, TIDOSZV, VEDETT, NEMES FROM T_Hal"),
            QStringList({"Ponty|0|0|0|0|0|05.03|05.03|False|False"}));
  EXPECT_EQ(rows("SELECT COUNT(*) FROM T_Hal WHERE FOTOA IS NULL AND FOTOB IS NULL"), QStringList({"1"}));
  EXPECT_TRUE(links().isEmpty());
}

TEST_F(FishAdd, TypedEntriesAndStagedLinksAreStoredTogether) {
  // previous takes the current default locale before the switch, so it can be put back for the
  // tests that follow.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
  whileShowing(Form7, [&] {
    typeInto(Form7->Edit1, QStringLiteral("Harcsa "));
    typeInto(Form7->Edit2, QStringLiteral("Silurus glanis"));
    choose(Form7->ComboBox1, QStringLiteral("----- Harcsafélék"));
    // Twelve and a half, typed as the user does: the comma jumps over the mask's own.
    typeAt(Form7->MaskEdit1, 0, QStringLiteral("12,5"));
    // A whole number typed at the start stores as typed: 250 with no comma.
    typeAt(Form7->MaskEdit2, 0, QStringLiteral("250"));
    choose(Form7->ComboBox2, QStringLiteral("4"));
    typeInto(Form7->Edit3, QStringLiteral("május"));
    Form7->CheckBox2->click();
    typeInto(Form7->Memo1, QStringLiteral("nagy"));
    // Habitats are staged as Tisza then Balaton; staged() sorts them.
    link(Form7, QStringLiteral("Tisza"));
    link(Form7, QStringLiteral("Balaton"));
    EXPECT_EQ(Form7->Label3->text(), "2");
    EXPECT_EQ(staged(), QStringList({"Balaton", "Tisza"}));
    // Storing clears the staged rows, resets Label3 and the mask to "  ,  ", and empties the grid.
    click(Form7->BitBtn2);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(Form7->Label3->text(), "0");
    EXPECT_EQ(Form7->MaskEdit1->text(), "  ,  ");
    EXPECT_EQ(Form7->DBGrid1->model()->rowCount(), 0);
  });
  QLocale::setDefault(previous);
  // The numbers as stored, in hundredths.
  EXPECT_EQ(
      rows(
          "SELECT NEV, LNEV, RENDSZT, CAST(ROUND(SULY * 100) AS INTEGER), HOSSZ, IVARE, IVIDK, NEMES, MEGJEL "
          "FROM T_Hal"),
      QStringList({"Harcsa |Silurus glanis|----- Harcsafélék|1250|250|4|május|True|nagy"}));
  // The links carry the name with its trailing blank, as the fish row stores it.
  EXPECT_EQ(links(), QStringList({"Harcsa |Balaton", "Harcsa |Tisza"}));
  EXPECT_TRUE(staged().isEmpty());
}

TEST_F(FishAdd, AClosedSeasonOverTheNewYearNeedsTheEndInTheNextYear) {
  whileShowing(Form7, [&] {
    typeInto(Form7->Edit1, QStringLiteral("Csuka"));
    // December 1 to January 31 of the same year puts the start after the end, so it is refused.
    Form7->DateTimePicker1->setDate(QDate(2024, 12, 1));
    Form7->DateTimePicker2->setDate(QDate(2024, 1, 31));
    click(Form7->BitBtn2);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text,
              "A tilalmi időszak kezdete nem lehet nagyobb, mint a tilalmi időszak vége !!!");
    EXPECT_EQ(messages.last().caption, "Hiba történt:");
    EXPECT_TRUE(fishNames().isEmpty());
    // With the end moved into the next year the same start passes; count staying 1 shows no new
    // message.
    Form7->DateTimePicker2->setDate(QDate(2025, 1, 31));
    click(Form7->BitBtn2);
    EXPECT_EQ(messages.count(), 1u);
  });
  // Only month and day are stored, so the years chosen in the pickers do not appear.
  EXPECT_EQ(rows("SELECT TIDOSZK, TIDOSZV FROM T_Hal"), QStringList({"12.01|01.31"}));
}

TEST_F(FishAdd, BadInputKeepsEveryInputAndStagedLinkAndStoresNothing) {
  whileShowing(Form7, [&] {
    typeInto(Form7->Edit1, QStringLiteral("Ponty"));
    typeInto(Form7->Memo3, QStringLiteral("megjegyzés"));
    link(Form7, QStringLiteral("Duna"));
    // A blank between the comma and the digit after it.
    typeAt(Form7->MaskEdit1, 0, QStringLiteral(","));
    // Right steps over the blank after the comma, so the 5 lands last and leaves "  , 5".
    QTest::keyClick(Form7->MaskEdit1, Qt::Key_Right);
    typeText(Form7->MaskEdit1, QStringLiteral("5"));
    EXPECT_EQ(Form7->MaskEdit1->text(), "  , 5");
    click(Form7->BitBtn2);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Hibás formátumú a legnagyobb súly adat (helyes formátum: 99,99) !!!");
    // A refused store keeps the name, the measure text, the memo and the staged link.
    EXPECT_EQ(Form7->Edit1->text(), "Ponty");
    EXPECT_EQ(Form7->MaskEdit1->text(), "  , 5");
    EXPECT_EQ(Form7->Memo3->toPlainText(), "megjegyzés");
    EXPECT_EQ(Form7->Label3->text(), "1");

    // Staging the same habitat again, and staging none.
    link(Form7, QStringLiteral("Duna"));
    // Staging a habitat already staged is refused with its own message and adds no row.
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().text, "A halhoz már lett ilyen élőhely társítva !!!");
    Form7->DBLookupComboBox1->clearChoice();
    // With the choice cleared, "Hozzáad" has no habitat to stage.
    click(Form7->BitBtn4);
    ASSERT_EQ(messages.count(), 3u);
    EXPECT_EQ(messages.last().text, "Nincs kiválasztva élőhely !!!");
    EXPECT_EQ(messages.last().caption, "Hiba történt:");
    EXPECT_EQ(staged(), QStringList({"Duna"}));
    messages.answerYes();  // closing with the staged link asks first
  });
  // Closing with "Igen" stored neither a fish nor a link.
  EXPECT_TRUE(fishNames().isEmpty());
  EXPECT_TRUE(links().isEmpty());
}

// Enter, the key that moves between fields, pressed at the real closing question keeps the
// staged habitat and the window.
TEST_F(FishAdd, EnterAtTheClosingQuestionKeepsTheStagedLink) {
  whileShowing(Form7, [&] {
    link(Form7, QStringLiteral("Duna"));
    {
      // Both objects live only in this block: the closing question is a real box and Return is
      // pressed at it.
      RealMessageBoxes real;
      KeyAtNextBox enter(Qt::Key_Return);
      click(Form7->BitBtn1);
      EXPECT_TRUE(enter.shown);
      EXPECT_FALSE(enter.stillOpen);
      // The box's default button is "Nem", so Return answers no and the window stays open with its
      // staged link.
      EXPECT_EQ(enter.defaultButton, "Nem");
    }
    EXPECT_TRUE(Form7->isVisible());
    EXPECT_EQ(staged(), QStringList({"Duna"}));
    messages.answerYes();  // the test's own closing
  });
  EXPECT_TRUE(links().isEmpty());
}

TEST_F(FishAdd, ElvetAndClosingLeaveNoStagedLinkAndNoLink) {
  // This stored link belongs to another fish and must survive "Elvet" and closing.
  addFish("Keszeg");
  addLink("Keszeg", "Duna");
  whileShowing(Form7, [&] {
    link(Form7, QStringLiteral("Tisza"));
    link(Form7, QStringLiteral("Duna"));
    // "Elvet" clears only the staged rows; the stored Keszeg link is untouched.
    click(Form7->BitBtn3);
    EXPECT_TRUE(staged().isEmpty());
    EXPECT_EQ(Form7->Label3->text(), "0");
    // The grid's "Törlés" with nothing staged.
    Form7->rls2->trigger();
    // Deleting from an empty staging grid shows a message and changes nothing.
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "A halhoz nincs társítva élőhely !!!");
    link(Form7, QStringLiteral("Balaton"));
    link(Form7, QStringLiteral("Tisza"));
    // With two staged, the grid's "Törlés" removes one row and Label3 follows.
    Form7->rls2->trigger();
    EXPECT_EQ(staged().size(), 1);
    EXPECT_EQ(Form7->Label3->text(), "1");
    messages.answerYes();  // closing with a staged link asks first
  });
  // Closed with a staged link.
  EXPECT_TRUE(staged().isEmpty());
  // Only the link stored before the window opened remains.
  EXPECT_EQ(links(), QStringList({"Keszeg|Duna"}));
}

TEST_F(FishAdd, APictureLoadedThroughSlotTwoChangesSlotTwoOnly) {
  whileShowing(Form7, [&] {
    typeInto(Form7->Edit1, QStringLiteral("Compó"));
    // The dialog is scripted to hand back a 400×400 JPEG file written into the program folder.
    dialogs.choose(writePicture(QStringLiteral("c.jpg"), QSize(400, 400), "jpg"));
    Form7->PictureSlot2->loadItem()->trigger();
    // The file shows at 161×161 in slot two's image, and slot one stays empty.
    EXPECT_EQ(Form7->DBImage2->picture().size(), QSize(161, 161));
    EXPECT_TRUE(Form7->DBImage1->picture().isNull());
    EXPECT_EQ(Form7->PictureSlot2->menu()->objectName(), "PopupMenu2");
    click(Form7->BitBtn2);
  });
  // FOTOA stays NULL and FOTOB is filled: 1 and 0.
  EXPECT_EQ(rows("SELECT FOTOA IS NULL, FOTOB IS NULL FROM T_Hal"), QStringList({"1|0"}));
}

TEST_F(FishAdd, AStorageErrorHalfWayStoresNothingAndKeepsTheStagedLinks) {
  // The trigger aborts only the Tisza link's insert, so other writes may happen before the
  // failure.
  exec(
      "CREATE TRIGGER fail_link BEFORE INSERT ON T_Hal_Eloh WHEN NEW.ELOHELY = 'Tisza' "
      "BEGIN SELECT RAISE(ABORT, 'injected'); END");
  whileShowing(Form7, [&] {
    typeInto(Form7->Edit1, QStringLiteral("Ponty"));
    link(Form7, QStringLiteral("Balaton"));
    link(Form7, QStringLiteral("Tisza"));
    link(Form7, QStringLiteral("Duna"));
    click(Form7->BitBtn2);
    ASSERT_EQ(messages.count(), 1u);
    // The message starts with the program's text and carries the database's own error text.
    EXPECT_TRUE(messages.last().text.startsWith("A hal adatainak tárolása nem sikerült"))
        << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.contains("injected")) << messages.last().text.toStdString();
    // The fish row and any link written before the failure are gone, while the inputs, counters
    // and the three staged rows remain.
    EXPECT_EQ(Form7->Edit1->text(), "Ponty");
    EXPECT_EQ(Form7->Label2->text(), "0");
    EXPECT_EQ(Form7->DBGrid1->model()->rowCount(), 3);
    EXPECT_EQ(staged(), QStringList({"Balaton", "Duna", "Tisza"}));
    EXPECT_TRUE(fishNames().isEmpty());
    EXPECT_TRUE(links().isEmpty());
    exec("DROP TRIGGER fail_link");
    // The same inputs store once the storage works.
    click(Form7->BitBtn2);
    EXPECT_EQ(messages.count(), 1u);
  });
  EXPECT_EQ(links(), QStringList({"Ponty|Balaton", "Ponty|Duna", "Ponty|Tisza"}));
}

// ---- the modify window and its dialogs ----------------------------------------------------

class FishModify : public FishWindows {
 protected:
  void SetUp() override {
    FishWindows::SetUp();
    addHabitat("Balaton");
    addHabitat("Tisza");
  }
};

TEST_F(FishModify, LinksAreAddedUnderTheStoredNameAndRemovedDirectly) {
  // Two names differ only by a trailing blank; "Ponty" has a stored Tisza link.
  addFish("Ponty ");
  addFish("Ponty");
  addLink("Ponty", "Tisza");
  fish().first();
  whileShowing(Form8, [&] {
    EXPECT_EQ(Form8->DBEdit[0]->text(), "Ponty");
    EXPECT_EQ(Form8->DBGrid1->model()->rowCount(), 1);
    // Next moves to "Ponty ", which has no link, since links match the exact stored name.
    Form8->DBNavigator1->btnClick(NavButton::Next);
    EXPECT_EQ(Form8->DBEdit[0]->text(), "Ponty ");
    EXPECT_EQ(Form8->DBGrid1->model()->rowCount(), 0);
    link(Form8, QStringLiteral("Balaton"));
    // The modify window writes links directly and does not refuse a duplicate: two Balaton rows
    // and no message.
    link(Form8, QStringLiteral("Balaton"));
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(Form8->DBGrid1->model()->rowCount(), 2);
    // "Törlés" removes one of the two stored rows directly.
    Form8->rls2->trigger();
    EXPECT_EQ(Form8->DBGrid1->model()->rowCount(), 1);
    Form8->DBLookupComboBox1->clearChoice();
    click(Form8->BitBtn4);
    ASSERT_EQ(messages.count(), 1u);
    // A cleared choice is refused here as in the add window.
    EXPECT_EQ(messages.last().text, "Nincs kiválasztva élőhely !!!");
  });
  // The trailing blank stays, so "Ponty" does not pick the link up.
  EXPECT_EQ(links(), QStringList({"Ponty|Tisza", "Ponty |Balaton"}));
}

TEST_F(FishModify, EditsArePostedByTheNavigatorOrOnClosing) {
  addFish("Ponty");
  whileShowing(Form8, [&] {
    EXPECT_EQ(Form8->Label2->text(), "1");
    // Typed at position 0, "7,5" stores 750 hundredths once the navigator posts it.
    typeAt(Form8->DBEdit[3], 0, QStringLiteral("7,5"));
    Form8->DBNavigator1->btnClick(NavButton::Post);
    typeInto(Form8->DBMemo2, QStringLiteral("fenéken"));
    Form8->DBCheckBox1->click();
    // The memo and checkbox edits are not posted before "Befejezés"; closing posts them with no
    // question.
    click(Form8->BitBtn1);
    EXPECT_FALSE(Form8->isVisible());
  });
  EXPECT_EQ(rows("SELECT CAST(ROUND(SULY * 100) AS INTEGER), ELETM, VEDETT FROM T_Hal"),
            QStringList({"750|fenéken|True"}));
  EXPECT_EQ(messages.count(), 0u);
}

TEST_F(FishModify, OnAnEmptyTableNothingMakesANamelessRow) {
  whileShowing(Form8, [&] {
    // Label2 shows 0 stored fish.
    EXPECT_EQ(Form8->Label2->text(), "0");
    typeInto(Form8->DBMemo1, QStringLiteral("x"));
    link(Form8, QStringLiteral("Tisza"));
    Form8->MenuItem4Click();
    // Two of the steps on the empty table each show the empty-table warning; no row is made.
    ASSERT_EQ(messages.count(), 2u);
    for (const auto &shown : messages.shown) {
      EXPECT_EQ(shown.text, "Üres a hal adattábla !!!");
      EXPECT_EQ(shown.caption, "Figyelem:");
    }
  });
  // Both dialogs are taken through the base type so one loop can show each; the pointer picks
  // which inputs to fill.
  for (forms::TFormBase *dialog :
       {static_cast<forms::TFormBase *>(Form9), static_cast<forms::TFormBase *>(Form10)})
    whileShowing(dialog, [&] {
      if (dialog == Form9) {
        typeInto(Form9->Edit1, QStringLiteral("Ponty"));
        click(Form9->BitBtn2);
      } else {
        choose(Form10->ComboBox1, QStringLiteral("Gerincesek"));
        click(Form10->BitBtn2);
      }
    });
  // Each dialog adds one more empty-table warning, four in all, and still no fish or link is
  // stored.
  ASSERT_EQ(messages.count(), 4u);
  EXPECT_EQ(messages.last().text, "Üres a hal adattábla !!!");
  EXPECT_TRUE(fishNames().isEmpty());
  EXPECT_TRUE(links().isEmpty());
}

TEST_F(FishModify, TheButtonsOpenTheRenameAndTaxonomyDialogsOnTheShownFish) {
  addFish("Csuka", "---- Csukaalakúak");
  addFish("Ponty", "----- Pontyfélék");
  fish().last();
  whileShowing(Form8, [&] {
    // SpeedButton3 is disabled while SpeedButton1 and SpeedButton2 open dialogs.
    EXPECT_FALSE(Form8->SpeedButton3->isEnabled());
    QString renamed, taxonomy;
    // The zero timer runs inside the dialog's own event loop, after click has opened it, reads the
    // dialog's field and closes it so click returns.
    QTimer::singleShot(0, Form9, [&] {
      renamed = Form9->Edit1->text();
      Form9->BitBtn1Click();
    });
    click(Form8->SpeedButton1);
    QTimer::singleShot(0, Form10, [&] {
      taxonomy = Form10->ComboBox1->currentText();
      Form10->BitBtn1Click();
    });
    click(Form8->SpeedButton2);
    // Both dialogs open on the shown fish, the last row: its name and its stored taxonomy.
    EXPECT_EQ(renamed, "Ponty");
    EXPECT_EQ(taxonomy, "----- Pontyfélék");
  });
}

TEST_F(FishModify, TheTaxonomyDialogStoresAnyTextAndRefusesBlanks) {
  addFish("Ponty", "----- Pontyfélék");
  whileShowing(Form10, [&] {
    Form10->ComboBox1->setEditText(QString());
    // Two blanks count as no taxonomy and are refused.
    typeInto(Form10->ComboBox1, QStringLiteral("  "));
    click(Form10->BitBtn2);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Nem adott meg rendszertani besorolást !!!");
    EXPECT_EQ(messages.last().caption, "Figyelem:");
    // BitBtn3 brings back the stored taxonomy text.
    click(Form10->BitBtn3);
    EXPECT_EQ(Form10->ComboBox1->currentText(), "----- Pontyfélék");
    Form10->ComboBox1->setEditText(QString());
    typeInto(Form10->ComboBox1, QStringLiteral(" saját "));
    click(Form10->BitBtn2);
  });
  // Any text is accepted, even one not in the list, and is stored with its blanks.
  EXPECT_EQ(rows("SELECT RENDSZT FROM T_Hal"), QStringList({" saját "}));
}

class FishRename : public FishWindows {
 protected:
  void SetUp() override {
    FishWindows::SetUp();
    addFish("Compó");
    addFish("Ponty");
    // Ponty has three links and Compó one, so a rename must touch Ponty's only.
    for (const char *h : {"Balaton", "Duna", "Tisza"}) addLink("Ponty", h);
    addLink("Compó", "Duna");
    // A catch row names Ponty too; renaming and deleting must leave it alone.
    storage::Table &catches = *dm->tbl_F_Halak;
    catches.insert();
    catches.fieldByName("DATTOLIG").setAsString("2024.05.03 - 05:00 - 09:00");
    catches.fieldByName("HAL").setAsString("Ponty");
    catches.post();
    // The last row is Ponty, so the dialogs open on it.
    fish().last();
  }
};

TEST_F(FishRename, RewritesEveryLinkOfTheFishAndNoTripRow) {
  whileShowing(Form8, [&] {
    QTimer::singleShot(0, Form9, [&] {
      Form9->Edit1->clear();
      typeInto(Form9->Edit1, QStringLiteral("Tükörponty"));
      click(Form9->BitBtn2);
      // BitBtn1Click closes the dialog after the store.
      Form9->BitBtn1Click();
    });
    click(Form8->SpeedButton1);
    EXPECT_EQ(Form8->DBEdit[0]->text(), "Tükörponty");
    // The window shows the new name, and its grid still finds all three links under it.
    EXPECT_EQ(Form8->DBGrid1->model()->rowCount(), 3);
  });
  EXPECT_EQ(messages.count(), 0u);
  EXPECT_EQ(fishNames(), QStringList({"Compó", "Tükörponty"}));
  EXPECT_EQ(links(),
            QStringList({"Compó|Duna", "Tükörponty|Balaton", "Tükörponty|Duna", "Tükörponty|Tisza"}));
  // The catch row keeps the old name "Ponty".
  EXPECT_EQ(rows("SELECT HAL FROM Fogas_halak"), QStringList({"Ponty"}));
}

TEST_F(FishRename, AStorageErrorHalfWayChangesNoNameAndNoLink) {
  // The links are rewritten first; the species' own row then fails.
  exec("CREATE TRIGGER fail_fish BEFORE UPDATE ON T_Hal BEGIN SELECT RAISE(ABORT, 'injected'); END");
  // The failure leaves the row in Browse with its old name, and the links already rewritten are
  // back under "Ponty".
  whileShowing(Form9, [&] {
    Form9->Edit1->clear();
    typeInto(Form9->Edit1, QStringLiteral("Tükörponty"));
    click(Form9->BitBtn2);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_TRUE(messages.last().text.startsWith("A hal átnevezése nem sikerült"))
        << messages.last().text.toStdString();
    EXPECT_EQ(messages.last().caption, "Hiba történt:");
    EXPECT_EQ(fish().fieldByName("NEV").asString(), "Ponty");
    EXPECT_EQ(fish().state(), storage::DataSetState::Browse);
  });
  EXPECT_EQ(fishNames(), QStringList({"Compó", "Ponty"}));
  EXPECT_EQ(links(), QStringList({"Compó|Duna", "Ponty|Balaton", "Ponty|Duna", "Ponty|Tisza"}));
}

TEST_F(FishRename, AStoredNameIsRefusedWithTheFishText) {
  whileShowing(Form9, [&] {
    Form9->Edit1->clear();
    typeInto(Form9->Edit1, QStringLiteral("compó"));
    // The name check ignores case: "compó" matches the stored "Compó".
    click(Form9->BitBtn2);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Már szerepel ilyen nevű hal az adatállományban !!!");
    Form9->Edit1->clear();
    click(Form9->BitBtn2);
    // An empty name is refused with the caption "Figyelem:".
    EXPECT_EQ(messages.last().text, "Hal nevének megadása kötelező !!!");
    EXPECT_EQ(messages.last().caption, "Figyelem:");
  });
  EXPECT_EQ(fishNames(), QStringList({"Compó", "Ponty"}));
}

// ---- the delete window --------------------------------------------------------------------

class FishDelete : public FishRename {};

TEST_F(FishDelete, DeletesTheFishWithItsLinksAndNothingElse) {
  whileShowing(Form11, [&] {
    // The delete window shows two fish, opens on Ponty with its three links and lets no measure be
    // edited.
    EXPECT_EQ(Form11->Label2->text(), "2");
    EXPECT_EQ(Form11->DBEdit[0]->text(), "Ponty");
    EXPECT_TRUE(Form11->DBEdit[3]->isReadOnly());
    EXPECT_EQ(Form11->DBGrid1->model()->rowCount(), 3);
    // Answering "Nem" to the question deletes nothing.
    messages.answerNo();
    click(Form11->BitBtn2);
    EXPECT_EQ(fishNames().size(), 2);
    messages.answerYes();
    // With "Igen" the fish and its three links go; the messages are the two questions alone.
    click(Form11->BitBtn2);
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().kind, forms::MessageKind::YesNo);
    EXPECT_EQ(messages.last().text, "Biztosan törli a hal adatait ?");
    EXPECT_EQ(messages.last().caption, "Hal adatainak törlése:");
    EXPECT_EQ(Form11->Label2->text(), "1");
  });
  EXPECT_EQ(fishNames(), QStringList({"Compó"}));
  EXPECT_EQ(links(), QStringList({"Compó|Duna"}));
  // The catch row under "Ponty" stays.
  EXPECT_EQ(rows("SELECT HAL FROM Fogas_halak"), QStringList({"Ponty"}));
}

TEST_F(FishDelete, AStorageErrorHalfWayKeepsTheLinks) {
  // The trigger makes the fish row's delete fail after the question is answered.
  exec("CREATE TRIGGER fail_fish BEFORE DELETE ON T_Hal BEGIN SELECT RAISE(ABORT, 'injected'); END");
  whileShowing(Form11, [&] {
    messages.answerYes();
    click(Form11->BitBtn2);
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_TRUE(messages.last().text.startsWith("A hal adatainak törlése nem sikerült"))
        << messages.last().text.toStdString();
    // The counter and the grid still show the fish with its three links.
    EXPECT_EQ(Form11->Label2->text(), "2");
    EXPECT_EQ(Form11->DBGrid1->model()->rowCount(), 3);
  });
  EXPECT_EQ(fishNames(), QStringList({"Compó", "Ponty"}));
  // Compó's link and Ponty's three are all still stored.
  EXPECT_EQ(links().size(), 4);
}

TEST_F(FishWindows, DeletingOnAnEmptyTableAsksThenSaysItIsEmpty) {
  whileShowing(Form11, [&] {
    EXPECT_EQ(Form11->Label2->text(), "0");
    messages.answerYes();
    // On an empty table the question still comes first, then the empty-table warning.
    click(Form11->BitBtn2);
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Biztosan törli a hal adatait ?");
    EXPECT_EQ(messages.shown[1].text, "Üres a hal adattábla !!!");
    EXPECT_EQ(messages.shown[1].caption, "Figyelem:");
  });
}

// ---- how the windows look -----------------------------------------------------------------

// Every caption and button of the five windows gets the room its text needs. With
// TARKOLIN_SHOT_DIR set, each window is also saved there as a picture to look at.
TEST_F(FishWindows, NoCaptionOrButtonIsClipped) {
  // A fish, habitat and link give the windows real content to lay out.
  addHabitat("Balaton");
  addFish("Ponty", "----- Pontyfélék");
  addLink("Ponty", "Balaton");
  const QString shots = qEnvironmentVariable("TARKOLIN_SHOT_DIR");
  for (forms::TFormBase *form :
       std::initializer_list<forms::TFormBase *>{Form7, Form8, Form9, Form10, Form11}) {
    whileShowing(form, [&] {
      SCOPED_TRACE(form->objectName().toStdString());
      QApplication::processEvents();
      for (QWidget *w : form->findChildren<QWidget *>()) {
        // Only visible labels and buttons are checked; each must be at least as wide and tall as
        // its minimum size hint.
        if (!w->isVisible() || !(qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w))) continue;
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
      }
      // With the variable set, each window's picture is saved under its object name.
      if (!shots.isEmpty())
        form->grab().save(QDir(shots).filePath(form->objectName() + QStringLiteral(".png")));
    });
  }
}

// The four measures, clicked where a user clicks and typed into, are stored as typed; a whole
// number needs no comma.
TEST_F(FishAdd, MeasuresStoreWhatIsTypedWhereverTheyAreClicked) {
  // Each fish is clicked at another place; "999,99", the largest length, stores 99999.
  const MeasuresCase cases[] = {
      {ClickAt::LeftEdge, "Amur", "2,5", "40", "40", "1", "250|4000|4000|100"},
      {ClickAt::ThreePixelsIn, "Balin", "12,25", "120,5", "40,5", "0,5", "1225|12050|4050|50"},
      {ClickAt::SixPixelsIn, "Compó", "1", "250", "40", "12", "100|25000|4000|1200"},
      {ClickAt::TenPixelsIn, "Dévér", "3,75", "99", "45", "2,5", "375|9900|4500|250"},
      {ClickAt::Middle, "Kárász", "40", "999,99", "30", "99,99", "4000|99999|3000|9999"},
      {ClickAt::PastText, "Ponty", "5", "1", "40", "3", "500|100|4000|300"},
  };
  expectMeasuresStored(cases);
}

// Measures typed with a decimal point store the decimal: a table of typed texts per kind of
// measure (weight, length, size limit, weight limit), each clicked at another place.
TEST_F(FishAdd, MeasuresTypedWithAPointStoreTheirDecimal) {
  // A point or a comma both mark the decimal, and ",5" or ".5" alone stores 50.
  const MeasuresCase cases[] = {
      {ClickAt::LeftEdge, "Amur", "2.5", "40.5", ",5", ".5", "250|4050|50|50"},
      {ClickAt::ThreePixelsIn, "Balin", "40.5", ",5", ".5", "2,5", "4050|50|50|250"},
      {ClickAt::SixPixelsIn, "Compó", ",5", ".5", "2,5", "2.5", "50|50|250|250"},
      {ClickAt::TenPixelsIn, "Dévér", ".5", "2,5", "2.5", "40.5", "50|250|250|4050"},
      {ClickAt::Middle, "Kárász", "2,5", "2.5", "40.5", ",5", "250|250|4050|50"},
      {ClickAt::PastText, "Ponty", "12.25", "120.75", "40.5", "2.5", "1225|12075|4050|250"},
  };
  expectMeasuresStored(cases);
}

// The closed season's dates are typed whole wherever their pickers are clicked, with their
// points or without them; a day that does not exist is refused there.
TEST_F(FishAdd, ClosedSeasonDatesAreTypedWholeWhereverTheyAreClicked) {
  // Dates are typed with points, without them, with one-digit parts or a trailing point; only
  // month and day are stored.
  struct Case {
    DateClickAt at;
    const char *name, *start, *end, *stored;
  } cases[] = {
      {DateClickAt::Start, "Amur", "2024.03.01", "20240531", "03.01|05.31"},
      {DateClickAt::Year, "Balin", "20240302", "2024.05.30", "03.02|05.30"},
      {DateClickAt::Month, "Compó", "2024.3.3", "2024.05.29", "03.03|05.29"},
      {DateClickAt::Day, "Dévér", "2024.03.04", "20240528", "03.04|05.28"},
      {DateClickAt::Middle, "Kárász", "20240305", "2024.5.27.", "03.05|05.27"},
      {DateClickAt::PastText, "Ponty", "2024.03.06", "2024.05.26", "03.06|05.26"},
  };
  whileShowing(Form7, [&] {
    QApplication::setActiveWindow(Form7);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form7));
    for (const auto &c : cases) {
      SCOPED_TRACE(dateClickAtName(c.at));
      clickAndType(Form7->Edit1, ClickAt::Middle, QString::fromUtf8(c.name));
      // clickDate puts the click on the picker's year, month, day or elsewhere before the whole
      // date is typed.
      clickDate(Form7->DateTimePicker1, c.at);
      typeText(Form7->DateTimePicker1, QString::fromLatin1(c.start));
      clickDate(Form7->DateTimePicker2, c.at);
      typeText(Form7->DateTimePicker2, QString::fromLatin1(c.end));
      click(Form7->BitBtn2);
      ASSERT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
    }
    clickDate(Form7->DateTimePicker2, DateClickAt::Day);
    // 2025 is no leap year, so February 29 is refused as soon as it is typed and the focus stays
    // in the picker.
    typeText(Form7->DateTimePicker2, QStringLiteral("20250229"));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Nem létező dátum: 2025.02.29 !!!");
    EXPECT_EQ(QApplication::focusWidget(), Form7->DateTimePicker2);
  });
  for (const auto &c : cases) {
    SCOPED_TRACE(dateClickAtName(c.at));
    EXPECT_EQ(rows(QStringLiteral("SELECT TIDOSZK, TIDOSZV FROM T_Hal WHERE NEV = '%1'")
                       .arg(QString::fromUtf8(c.name))),
              QStringList({QString::fromLatin1(c.stored)}));
  }
}

// A habitat staged by a program that ended with the window open is gone when it opens.
TEST_F(FishAdd, AStagedLinkLeftBehindIsGoneWhenTheWindowOpens) {
  // A row is written behind the program's back, and the refresh lets the staging table see it.
  exec("INSERT INTO T_Hal_Eloh_Tmp (ELOHELY) VALUES ('Duna')");
  dm->tbl_T_Hal_eloh_Tmp->refresh();
  ASSERT_EQ(staged(), QStringList({"Duna"}));
  whileShowing(Form7, [&] {
    // Opening the window empties the staging table.
    EXPECT_TRUE(staged().isEmpty());
    EXPECT_EQ(Form7->Label3->text(), "0");
    EXPECT_EQ(Form7->DBGrid1->model()->rowCount(), 0);
    typeInto(Form7->Edit1, QStringLiteral("Ponty"));
    click(Form7->BitBtn2);
    EXPECT_EQ(messages.count(), 0u);
  });
  EXPECT_TRUE(links().isEmpty());  // nothing reached the next fish stored
}

// "Befejezés" with a staged link asks first: "Nem" keeps the window and all in it, "Igen"
// leaves no staged link.
TEST_F(FishAdd, FinishingWithAStagedLinkAsksFirst) {
  whileShowing(Form7, [&] {
    // With nothing staged, "Befejezés" closes with no question.
    click(Form7->BitBtn1);  // nothing staged: no question
    EXPECT_FALSE(Form7->isVisible());
    EXPECT_EQ(messages.count(), 0u);
  });
  whileShowing(Form7, [&] {
    typeInto(Form7->Edit1, QStringLiteral("Ponty"));
    link(Form7, QStringLiteral("Duna"));
    // "Nem" keeps the window, the name, the staged link and the counter.
    messages.answerNo();
    click(Form7->BitBtn1);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().kind, forms::MessageKind::YesNo);
    EXPECT_EQ(messages.last().caption, "Figyelem:");
    EXPECT_TRUE(Form7->isVisible());
    EXPECT_EQ(staged(), QStringList({"Duna"}));
    EXPECT_EQ(Form7->Edit1->text(), "Ponty");
    EXPECT_EQ(Form7->Label3->text(), "1");
    messages.answerYes();
    // "Igen" closes and drops the staged link without storing the fish.
    click(Form7->BitBtn1);
    EXPECT_FALSE(Form7->isVisible());
  });
  EXPECT_EQ(messages.count(), 2u);
  EXPECT_TRUE(staged().isEmpty());
  EXPECT_TRUE(links().isEmpty());
  EXPECT_TRUE(fishNames().isEmpty());
}

// The add and the modify window take a species' texts at the same lengths.
TEST_F(FishAdd, AddAndModifyTakeTheTextsAtTheSameLengths) {
  // ensureBuilt makes the widgets without showing the windows.
  Form7->ensureBuilt();
  Form8->ensureBuilt();
  const std::pair<QLineEdit *, QLineEdit *> pairs[] = {
      {Form7->Edit1, Form8->DBEdit[0]},
      {Form7->Edit2, Form8->DBEdit[1]},
      {Form7->ComboBox1->lineEdit(), Form8->DBEdit[2]},
      {Form7->ComboBox2->lineEdit(), Form8->DBEdit[7]},
      {Form7->Edit3, Form8->DBEdit[8]},
      {Form7->Edit4, Form8->DBEdit[9]},
  };
  // One limit per pair: 25 for both names, 33 for the taxonomy, 1 for the age, 20 for the two
  // texts after it.
  const int lengths[] = {25, 25, 33, 1, 20, 20};
  for (std::size_t i = 0; i < std::size(pairs); ++i) {
    EXPECT_EQ(pairs[i].first->maxLength(), lengths[i]) << pairs[i].first->objectName().toStdString();
    EXPECT_EQ(pairs[i].second->maxLength(), lengths[i]) << pairs[i].second->objectName().toStdString();
  }
}

}  // namespace

// With a closed-season picker's calendar opened by a click on its arrow, a date typed key by
// key is the date stored, with Enter or with a click on "Tárol".
TEST_F(FishAdd, ClosedSeasonDatesAreTypedWithTheCalendarOpen) {
  struct Case {
    const char *name, *start, *end;
    bool enter;  // else "Tárol" is clicked with the end's field still focused
    const char *stored;
  } cases[] = {
      {"Amur", "2024.03.01", "20240531", true, "03.01|05.31"},
      {"Balin", "2024.3.2", "2024.5.30", true, "03.02|05.30"},
      {"Compó", "2024.3.3.", "2024. 05. 29.", true, "03.03|05.29"},
      {"Dévér", "20240304", "2024.5.28", false, "03.04|05.28"},
      {"Kárász", "2024. 03. 05.", "2024.05.27", false, "03.05|05.27"},
  };
  whileShowing(Form7, [&] {
    QApplication::setActiveWindow(Form7);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form7));
    for (const auto &c : cases) {
      SCOPED_TRACE(c.name);
      clickAndType(Form7->Edit1, ClickAt::Middle, QString::fromUtf8(c.name));
      // The arrow opens the calendar with focus inside it, and typing closes the calendar and
      // fills the field.
      for (QDateEdit *picker : {Form7->DateTimePicker1.get(), Form7->DateTimePicker2.get()}) {
        clickArrow(picker);
        ASSERT_TRUE(picker->calendarWidget()->isVisible());
        ASSERT_TRUE(picker->calendarWidget()->isAncestorOf(QApplication::focusWidget()));
        typeToFocus(QString::fromLatin1(picker == Form7->DateTimePicker1.get() ? c.start : c.end));
        EXPECT_FALSE(picker->calendarWidget()->isVisible());
        // The start always gets Enter; the end gets it only when the case asks, else "Tárol" is
        // clicked with the end's field still focused and must take the typed date.
        if (c.enter || picker == Form7->DateTimePicker1.get())
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      }
      click(Form7->BitBtn2);
      ASSERT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
    }
  });
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rows(QStringLiteral("SELECT TIDOSZK, TIDOSZV FROM T_Hal WHERE NEV = '%1'")
                       .arg(QString::fromUtf8(c.name))),
              QStringList({QString::fromLatin1(c.stored)}));
  }
}

// ---- the modify window: closed-season days and measures -----------------------------------

// The closed-season days are stored as the add window stores them, whatever form they are
// typed in, so the closed-season statistics (which compare the stored texts) count the fish;
// the measures take a decimal point or comma as the add window's do, and show the comma.
TEST_F(FishModify, ClosedSeasonDaysAndMeasuresAreStoredAsTheAddWindowStoresThem) {
  // DBEdit 3 to 6 hold the measures and 10 and 11 the season days; "2.1" and "0331" must both
  // store in the add window's padded form.
  struct Case {
    const char *name, *start, *end, *weight, *length, *sizeLimit, *weightLimit;
    const char *stored;  // TIDOSZK|TIDOSZV|hundredths of SULY|HOSSZ|MKORL|SKORL
  } cases[] = {
      {"Amur", "2.1", "3.31", "2.5", "40,5", "30", "2,5", "02.01|03.31|250|4050|3000|250"},
      {"Balin", "02.01", "0331", "12,25", "120.5", ".5", ",5", "02.01|03.31|1225|12050|50|50"},
      {"Compó", "2.1.", "03. 31.", "7", "99.99", "40.5", "3", "02.01|03.31|700|9999|4050|300"},
      {"Dévér", "12.1", "1.31", "0.5", "1", "45", "0.25", "12.01|01.31|50|100|4500|25"},
  };
  for (const auto &c : cases) addFish(QString::fromUtf8(c.name));
  whileShowing(Form8, [&] {
    QApplication::setActiveWindow(Form8);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form8));
    Form8->DBNavigator1->btnClick(NavButton::First);
    for (const auto &c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_EQ(Form8->DBEdit[0]->text(), QString::fromUtf8(c.name));
      const std::pair<int, const char *> typed[] = {{3, c.weight},      {4, c.length}, {5, c.sizeLimit},
                                                    {6, c.weightLimit}, {10, c.start}, {11, c.end}};
      // Select-all and Delete empty the field, the text is typed from its left edge and Return
      // leaves it.
      for (const auto &[i, text] : typed) {
        dbctrls::DbEdit *e = Form8->DBEdit[static_cast<std::size_t>(i)];
        clickField(e, ClickAt::Middle);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        clickAndType(e, ClickAt::LeftEdge, QString::fromLatin1(text));
        QTest::keyClick(e, Qt::Key_Return);
      }
      // Left, the days and the measures show as they are stored.
      EXPECT_EQ(Form8->DBEdit[10]->text(), QString::fromLatin1(c.stored).left(5));
      // A weight typed with a point shows with a comma.
      EXPECT_FALSE(Form8->DBEdit[3]->text().contains(QLatin1Char('.')));
      // Next posts the row; the next case's name check proves it moved on.
      Form8->DBNavigator1->btnClick(NavButton::Next);
      ASSERT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
      EXPECT_EQ(messages.beeps, 0);
    }
  });
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rows(QStringLiteral("SELECT TIDOSZK, TIDOSZV, CAST(ROUND(SULY * 100) AS INTEGER), "
                                  "CAST(ROUND(HOSSZ * 100) AS INTEGER), CAST(ROUND(MKORL * 100) AS INTEGER), "
                                  "CAST(ROUND(SKORL * 100) AS INTEGER) FROM T_Hal WHERE NEV = '%1'")
                       .arg(QString::fromUtf8(c.name))),
              QStringList({QString::fromLatin1(c.stored)}));
  }
  // The statistics' own comparison: a closed season starting in February counts three fish.
  EXPECT_EQ(rows("SELECT TIDOSZK, COUNT(TIDOSZK) FROM T_hal WHERE (TIDOSZK >= '02.01') AND "
                 "(TIDOSZK <= '02.29') GROUP BY TIDOSZK"),
            QStringList({"02.01|3"}));
}

// A closed-season day that does not exist, or is half typed, is refused with the date
// pickers' words when the field is left; the stored day stays.
TEST_F(FishModify, AClosedSeasonDayThatGivesNoDayIsRefused) {
  addFish("Ponty");
  struct Case {
    const char *typed, *message;
  } cases[] = {
      {"2.30", "Nem létező dátum: 2.30 !!!"},
      {"13.1", "Nem létező dátum: 13.1 !!!"},
      {"2.", "Hiányos dátum: 2. (helyes formátum: hh.nn) !!!"},
  };
  whileShowing(Form8, [&] {
    QApplication::setActiveWindow(Form8);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form8));
    dbctrls::DbEdit *start = Form8->DBEdit[10];
    for (const auto &c : cases) {
      SCOPED_TRACE(c.typed);
      // Messages are cleared so each case counts its own single message.
      messages.clear();
      clickField(start, ClickAt::Middle);
      start->selectAll();
      QTest::keyClick(start, Qt::Key_Delete);
      typeText(start, QString::fromLatin1(c.typed));
      // Clicking another field leaves the day field, which runs the check, and the focus returns
      // to the day field.
      clickField(Form8->DBEdit[8], ClickAt::Middle);
      ASSERT_EQ(messages.count(), 1u);
      EXPECT_EQ(messages.last().text, QString::fromUtf8(c.message));
      EXPECT_EQ(QApplication::focusWidget(), start);
    }
    // Select-all lets the valid day replace the refused text.
    start->selectAll();
    typeText(start, QStringLiteral("4.15"));
    clickField(Form8->DBEdit[8], ClickAt::Middle);
    // "4.15" is shown padded as "04.15" once the field is left, and the navigator posts it.
    EXPECT_EQ(start->text(), "04.15");
    Form8->DBNavigator1->btnClick(NavButton::Post);
  });
  EXPECT_EQ(rows("SELECT TIDOSZK FROM T_Hal"), QStringList({"04.15"}));
}
