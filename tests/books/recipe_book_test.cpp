// The recipe book inside the whole program: the browser, its search, the fish filter and the
// printed recipe, driven as a user drives them.
#include "recipe_fixture.h"

#include "books/recipe_report.h"
#include "books/recipe_search_form.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/report/preview.h"
#include "recording_previewer.h"

#include <stdexcept>

namespace {

// The menu action is looked up by its object name "Haltelekreceptjei1", and the ASSERT stops the
// test before the next check dereferences it if it is missing. Label2 shows the stored count, here
// 4, matching the four dishes listed, and DBGrid1 has five columns.
TEST_F(RecipeBook, TheMenuCommandOpensTheBrowserWithItsButtons) {
  ASSERT_NE(action("Haltelekreceptjei1"), nullptr);
  EXPECT_TRUE(action("Haltelekreceptjei1")->isEnabled());
  inBrowser([] {
    EXPECT_EQ(Form144->windowTitle(), "Halétel receptek:");
    EXPECT_EQ(Form144->Label1->text(), "Tárolva");
    EXPECT_EQ(Form144->Label2->text(), "4");
    EXPECT_TRUE(Form144->SpeedButton1->isEnabled());
    EXPECT_TRUE(Form144->SpeedButton2->isEnabled());
    EXPECT_TRUE(Form144->SpeedButton3->isEnabled());
    EXPECT_EQ(Form144->DBGrid1->columns().size(), 5u);
    EXPECT_EQ(dishesListed(), QStringList({"Halászlé", "Harcsapaprikás", "Rántott ponty", "Sült pisztráng"}));
  });
}

// Starting on Halászlé, the ingredient grid lists only that dish's three rows and DBText1 shows
// their count. Next moves to Harcsapaprikás with one ingredient, and Last moves to Sült pisztráng
// with none, so the count reads "0".
TEST_F(RecipeBook, MovingInTheBrowserShowsOnlyTheCurrentDishsIngredients) {
  inBrowser([] {
    EXPECT_EQ(Form144->DBEdit1->text(), "Halászlé");
    EXPECT_EQ(ingredientsListed(), QStringList({"Pirospaprika", "Ponty", "Vöröshagyma"}));
    EXPECT_EQ(Form144->DBText1->text(), "3");
    QStringList amounts;
    // Column 1 of DBGrid2 holds the amounts, shown with a decimal comma. They are sorted before
    // comparing, so the check does not depend on the grid's row order.
    for (int r = 0; r < 3; ++r) amounts << Form144->DBGrid2->cellText(r, 1);
    amounts.sort();
    EXPECT_EQ(amounts, QStringList({"1,5", "2,5", "3,5"}));
    click(Form144->DBNavigator1->button(dbctrls::NavButton::Next));
    EXPECT_EQ(Form144->DBEdit1->text(), "Harcsapaprikás");
    EXPECT_EQ(Form144->DBEdit2->text(), "Harcsa");
    EXPECT_EQ(ingredientsListed(), QStringList({"Harcsa"}));
    EXPECT_EQ(Form144->DBMemo1->toPlainText(), "Paprikás alapra tedd a halat.");
    click(Form144->DBNavigator1->button(dbctrls::NavButton::Last));
    EXPECT_EQ(Form144->DBEdit1->text(), "Sült pisztráng");
    EXPECT_TRUE(ingredientsListed().isEmpty());
    EXPECT_EQ(Form144->DBText1->text(), "0");
  });
}

TEST_F(RecipeBook, TheOtherFishFilterNarrowsTheBrowserAndSwitchingItOffRestoresIt) {
  inBrowser([this] {
    // Relation "<>" with fish Ponty gives the filter text "JHAL<>'Ponty'" and no message. Halászlé
    // and Rántott ponty carry Ponty, so 4 − 2 = 2 dishes remain.
    setFishFilter("<>", "Ponty");
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(recipes().filter(), "JHAL<>'Ponty'");
    EXPECT_TRUE(recipes().filtered());
    EXPECT_EQ(Form144->Label2->text(), "2");
    EXPECT_EQ(dishesListed(), QStringList({"Harcsapaprikás", "Sült pisztráng"}));

    // Shown again, the window tells that the filter is on.
    whileShown(
        Form146, [] { click(Form144->SpeedButton2); },
        [] {
          // Reopened through SpeedButton2 while the filter is on, Form146 has RadioButton1 checked
          // and Label3 reports the filter as on.
          EXPECT_EQ(Form146->Label3->text(), "Bekapcsolva");
          EXPECT_TRUE(Form146->RadioButton1->isChecked());
        });

    // Switching off clears filtered() but keeps the filter text, and Label2 returns to all 4
    // dishes. The window then shows RadioButton2 checked.
    switchFilterOff();
    EXPECT_FALSE(recipes().filtered());
    EXPECT_EQ(recipes().filter(), "JHAL<>'Ponty'");  // the text stays for the next time
    EXPECT_EQ(Form144->Label2->text(), "4");
    EXPECT_EQ(dishesListed().size(), 4);
    whileShown(
        Form146, [] { click(Form144->SpeedButton2); },
        [] {
          EXPECT_EQ(Form146->Label3->text(), "Kikapcsolva");
          EXPECT_TRUE(Form146->RadioButton2->isChecked());
        });
  });
}

TEST_F(RecipeBook, AFishNameWithQuotesFiltersAsItIs) {
  inBrowser([] {
    // kQuotedFish contains single quotes. The filter text doubles each of them inside the quoted
    // literal, the same rule fishFilterText applies to "O'Brien" in the rules test, so exactly one
    // dish, Sült pisztráng, matches.
    setFishFilter("=", kQuotedFish);
    EXPECT_EQ(recipes().filter(), "JHAL='Pisztráng ''szivárványos'''");
    EXPECT_EQ(Form144->Label2->text(), "1");
    EXPECT_EQ(dishesListed(), QStringList({"Sült pisztráng"}));
  });
}

// Each case runs after a working "=" Harcsa filter. The refused input must raise exactly one
// message with caption "Figyelem:" and leave that filter text, its on state and the count of 1
// unchanged.
TEST_F(RecipeBook, ARelationOrFishThatIsNotGivenLeavesTheFilterAsItWas) {
  struct Case {
    const char *relation;
    const char *fish;
    const char *message;
  };
  // The first four relations all fall outside the six accepted forms: blanks around "=", "=<", an
  // empty relation and a word. The last case has a valid relation but no fish, so it gets the
  // other message.
  const Case cases[] = {{" = ", "Ponty", "Hibás a reláció !!!"},
                        {"=<", "Ponty", "Hibás a reláció !!!"},
                        {"", "Ponty", "Hibás a reláció !!!"},
                        {"like", "Ponty", "Hibás a reláció !!!"},
                        {">=", "", "Jellemző hal nevének megadása kötelező !!!"}};
  inBrowser([&] {
    setFishFilter("=", "Harcsa");
    for (const Case &c : cases) {
      // Cleared for each case, so the count of one refers only to this attempt.
      messages_.clear();
      setFishFilter(QString::fromUtf8(c.relation), QString::fromUtf8(c.fish));
      ASSERT_EQ(messages_.count(), 1u) << c.relation;
      EXPECT_EQ(messages_.last().text, QString::fromUtf8(c.message));
      EXPECT_EQ(messages_.last().caption, "Figyelem:");
      EXPECT_EQ(recipes().filter(), "JHAL='Harcsa'") << c.relation;
      EXPECT_TRUE(recipes().filtered());
      EXPECT_EQ(Form144->Label2->text(), "1");
    }
  });
}

// A relation or fish refused while a filter is on: once the message is answered the window
// shows the relation and fish of the filter in force again, and so it does when opened again.
TEST_F(RecipeBook, ARefusedRelationOrFishLeavesTheWindowShowingTheFilterInForce) {
  struct Case {
    const char *relation;
    const char *fish;
    const char *message;
  };
  // Only one bad relation and the missing fish are replayed here, this time through the window's
  // own controls rather than setFishFilter.
  const Case cases[] = {{"=<", "Ponty", "Hibás a reláció !!!"},
                        {">=", "", "Jellemző hal nevének megadása kötelező !!!"}};
  const auto open = [] { click(Form144->SpeedButton2); };
  // showsInForce compares the window with the filter set just below: relation "=", fish Harcsa,
  // RadioButton1 checked and Label3 reading on.
  const auto showsInForce = [] {
    EXPECT_EQ(Form146->ComboBox1->currentText(), "=");
    EXPECT_EQ(Form146->DBLookupComboBox1->keyValue(), "Harcsa");
    EXPECT_TRUE(Form146->RadioButton1->isChecked());
    EXPECT_EQ(Form146->Label3->text(), "Bekapcsolva");
  };
  inBrowser([&] {
    setFishFilter("=", "Harcsa");
    ASSERT_EQ(Form144->Label2->text(), "1");
    for (const Case &c : cases) {
      SCOPED_TRACE(c.relation);
      messages_.clear();
      whileShown(Form146, open, [&] {
        showsInForce();
        QLineEdit *relation = Form146->ComboBox1->lineEdit();
        // The relation is removed from its end: click past the text, press End, then three
        // Backspaces. That more than covers the one-character "=" before the case's relation is
        // typed.
        clickField(relation, ClickAt::PastText);
        QTest::keyClick(relation, Qt::Key_End);
        for (int i = 0; i < 3; ++i) QTest::keyClick(relation, Qt::Key_Backspace);
        typeText(relation, QString::fromLatin1(c.relation));
        // An empty fish string stands for no fish, so the lookup choice is cleared instead of
        // chosen.
        if (*c.fish)
          choose(Form146->DBLookupComboBox1, QString::fromLatin1(c.fish));
        else
          Form146->DBLookupComboBox1->clearChoice();
        // BitBtn2 applies the inputs. After the refusal, the controls go back to the filter in
        // force, which the second showsInForce call checks right after the message.
        click(Form146->BitBtn2);
        ASSERT_EQ(messages_.count(), 1u);
        EXPECT_EQ(messages_.last().text, QString::fromUtf8(c.message));
        showsInForce();
      });
      // Opening the window afresh shows the same in-force values, and the table's filter and its
      // count of 1 are untouched.
      whileShown(Form146, open, showsInForce);
      EXPECT_EQ(recipes().filter(), "JHAL='Harcsa'");
      EXPECT_TRUE(recipes().filtered());
      EXPECT_EQ(Form144->Label2->text(), "1");
    }
  });
}

// A relation, fish and switch changed and the window closed without "Beállít": opened again
// it shows the filter in force, the one the browser lists; and none once that is off.
TEST_F(RecipeBook, OpenedAgainTheWindowShowsTheFilterInForceNotAnEditLeftUnapplied) {
  const auto open = [] { click(Form144->SpeedButton2); };
  const auto shows = [](const QString &relation, const QString &fish, bool on) {
    EXPECT_EQ(Form146->ComboBox1->currentText(), relation);
    EXPECT_EQ(Form146->DBLookupComboBox1->keyValue(), fish);
    EXPECT_EQ(Form146->RadioButton1->isChecked(), on);
    EXPECT_EQ(Form146->RadioButton2->isChecked(), !on);
    EXPECT_EQ(Form146->Label3->text(), on ? "Bekapcsolva" : "Kikapcsolva");
  };
  inBrowser([&] {
    setFishFilter("=", "Harcsa");
    ASSERT_EQ(Form144->Label2->text(), "1");
    whileShown(Form146, open, [&] {
      QLineEdit *relation = Form146->ComboBox1->lineEdit();
      // Clicking past "=" and one Backspace remove it, so "<>" replaces it. Together with Ponty
      // and RadioButton2, this edit would change the filter if it were applied.
      clickField(relation, ClickAt::PastText);
      QTest::keyClick(relation, Qt::Key_Backspace);
      typeText(relation, QStringLiteral("<>"));
      choose(Form146->DBLookupComboBox1, QStringLiteral("Ponty"));
      click(Form146->RadioButton2);
      // BitBtn1 closes the window without applying these edits.
      click(Form146->BitBtn1);
    });
    // Reopened, the window shows the applied "=" Harcsa filter with its switch on, and the browser
    // still lists only Harcsapaprikás.
    whileShown(Form146, open, [&] { shows("=", "Harcsa", true); });
    EXPECT_EQ(recipes().filter(), "JHAL='Harcsa'");
    EXPECT_EQ(Form144->Label2->text(), "1");
    EXPECT_EQ(dishesListed(), QStringList({"Harcsapaprikás"}));

    // Switched off: the relation and the fish stay beside "Kikapcsolva".
    switchFilterOff();
    // After switching off, the relation and fish keep their values and only the switch and Label3
    // change.
    whileShown(Form146, open, [&] { shows("=", "Harcsa", false); });
    // A text the window did not set has no relation or fish here.
    recipes().setFilter(QStringLiteral("JHAL='Ponty'"));
    whileShown(Form146, open, [&] { shows("", "", false); });
    EXPECT_EQ(Form144->Label2->text(), "4");
  });
  // The whole test raises no message at all.
  EXPECT_TRUE(messages_.shown.empty());
}

// switchFilterOn is called directly on the table. The storage refuses "JHAL=='Ponty'", and the
// message puts the storage's explanation on a second line under its own first line. The Harcsa
// filter, its on state and its record count stay as they were.
TEST_F(RecipeBook, AFilterTextTheStorageRefusesIsReportedAndLeavesTheFilterAsItWas) {
  recipes().setFilter("JHAL='Harcsa'");
  recipes().setFiltered(true);
  const int harcsa = recipes().recordCount();
  // In every call in this test the returned value matches filtered() afterwards: true here because
  // the old filter stays on, false when it was already off, true when a valid text is switched on.
  EXPECT_TRUE(books::switchFilterOn(recipes(), "JHAL=='Ponty'"));
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.last().text,
            "Hibás a szűrési feltétel !!!\nHiányzó vagy hibás érték a(z) JHAL mező után");
  EXPECT_EQ(messages_.last().caption, "Szűrő beállítása:");
  EXPECT_TRUE(recipes().filtered());
  EXPECT_EQ(recipes().filter(), "JHAL='Harcsa'");
  EXPECT_EQ(recipes().recordCount(), harcsa);

  // Off already: the refused text is not switched on either.
  recipes().setFiltered(false);
  // With the filter off, a refused text naming an unknown field leaves it off and all 4 records
  // visible.
  EXPECT_FALSE(books::switchFilterOn(recipes(), "NINCS='x'"));
  EXPECT_FALSE(recipes().filtered());
  EXPECT_EQ(recipes().recordCount(), 4);
  // fishFilterText("<", "Ponty") yields "JHAL<'Ponty'", which the storage accepts and switches on.
  EXPECT_TRUE(books::switchFilterOn(recipes(), books::fishFilterText("<", "Ponty")));
  EXPECT_EQ(recipes().recordCount(), 2);  // Harcsa and Pisztráng sort before Ponty
}

// Relations are matched exactly as given: no trimming, no reversed forms, and neither "!=" nor
// "==".
TEST(RecipeFilterRules, OnlyTheSixRelationsAsTheyStand) {
  for (const char *r : {"=", "<", ">", "<=", ">=", "<>"}) EXPECT_TRUE(books::isFilterRelation(r)) << r;
  for (const char *r : {"", " =", "= ", "=>", "!=", "==", "< >", "a"})
    EXPECT_FALSE(books::isFilterRelation(r)) << r;
  // Each single quote in the fish name is doubled inside the quoted literal, so O'Brien becomes
  // 'O''Brien'.
  EXPECT_EQ(books::fishFilterText("<=", "O'Brien"), "JHAL<='O''Brien'");
  EXPECT_EQ(books::fishFilterText("=", "Ponty"), "JHAL='Ponty'");
}

// A previewer that fails as a printer can.
class FailingPreviewer : public report::Previewer {
 public:
  // Throws as soon as a preview is asked for, with the text the test then expects to see as a
  // shown message.
  void preview(report::ReportTemplate &, const QDateTime &) override {
    throw std::runtime_error("A nyomtató nem érhető el.");
  }
};

TEST_F(RecipeBook, ThePrintedRecipeIsTheCurrentDishAndTheFishFilterComesBack) {
  report::RecordingPreviewer recorder;
  inBrowser([&] {
    // Under the "=" Ponty filter only Halászlé and Rántott ponty remain, so a single Next lands on
    // Rántott ponty.
    setFishFilter("=", "Ponty");
    click(Form144->DBNavigator1->button(dbctrls::NavButton::Next));
    ASSERT_EQ(currentDish(), "Rántott ponty");
    {
      // The block limits the recording previewer to this one print click.
      report::ScopedPreviewer scoped(recorder);
      click(Form144->SpeedButton3);
    }
    // After printing, the filter text, its on state, the current dish and the count of 2 are as
    // they were before the click.
    EXPECT_EQ(recipes().filter(), "JHAL='Ponty'");
    EXPECT_TRUE(recipes().filtered());
    EXPECT_EQ(currentDish(), "Rántott ponty");
    EXPECT_EQ(Form144->Label2->text(), "2");

    // A preview that fails leaves the same.
    FailingPreviewer failing;
    {
      // Here the previewer throws. The exception's text must appear as a message, and the filter,
      // position and listing stay as before.
      report::ScopedPreviewer scoped(failing);
      click(Form144->SpeedButton3);
    }
    ASSERT_FALSE(messages_.shown.empty());
    EXPECT_EQ(messages_.last().text, "A nyomtató nem érhető el.");
    EXPECT_EQ(recipes().filter(), "JHAL='Ponty'");
    EXPECT_TRUE(recipes().filtered());
    EXPECT_EQ(currentDish(), "Rántott ponty");
    EXPECT_EQ(dishesListed(), QStringList({"Halászlé", "Rántott ponty"}));
  });
  // Only the first print reaches the recorder, because the failing one ran with its own previewer.
  ASSERT_EQ(recorder.shown.size(), 1u);
  const auto &shown = recorder.shown[0];
  // The preview is recorded under the template's name QuickReport147 but titled with the printed
  // dish.
  EXPECT_EQ(shown.report, "QuickReport147");
  EXPECT_EQ(shown.title, "Rántott ponty");
  ASSERT_EQ(shown.pages.size(), 1u);
  const QStringList texts = shown.pages[0].texts();
  // The page holds the dish's ingredients, amounts, description, fish and the value 45.
  EXPECT_EQ(texts.count("Rántott ponty"), 2);  // the title and the name
  EXPECT_TRUE(texts.contains("/Tárolt halétel adatai/"));
  for (const char *t : {"Ponty szelet", "Liszt", "Tojás", "1,5", "2,5", "3,5", "Forró olajban süsd ki.",
                        "Ponty", "45", "Elkészítés:", "Hozzávalók -"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
  // Halászlé and its ingredient Vöröshagyma must be absent: only the current dish is printed, not
  // every dish the filter keeps.
  EXPECT_FALSE(texts.contains("Halászlé"));
  EXPECT_FALSE(texts.contains("Vöröshagyma"));
  // The title stands above the name it repeats; the footer closes the page.
  EXPECT_TRUE(texts.contains("- Orvanta - https://www.tarkolin.example -"));
  // The title label is the dish's only for its preview.
  EXPECT_TRUE(QuickReport147->QRLabel1().text.isEmpty());
}

// Form145 moves the browser while the user types. "Harcs" finds Harcsapaprikás, and the browser
// stays there after the window closes.
TEST_F(RecipeBook, TheSearchFindsWhileTypingAndKeepsItsText) {
  inBrowser([] {
    whileShown(
        Form145, [] { click(Form144->SpeedButton1); },
        [] {
          EXPECT_EQ(Form145->windowTitle(), "Étel keresése:");
          EXPECT_EQ(Form145->Label3->text(), "4");
          typeInto(Form145->Edit1, "Harcs");
          EXPECT_EQ(currentDish(), "Harcsapaprikás");
        });
    EXPECT_EQ(Form144->DBEdit1->text(), "Harcsapaprikás");
    whileShown(
        Form145, [] { click(Form144->SpeedButton1); },
        [] {
          // Reopened, the window keeps "Harcs". Typing "zzz" after it gives "Harcszzz", which
          // sorts after every name, so the last dish is chosen; an empty text goes back to the
          // first dish.
          EXPECT_EQ(Form145->Edit1->text(), "Harcs");
          typeText(Form145->Edit1, "zzz");
          EXPECT_EQ(currentDish(), "Sült pisztráng");  // past the last name: the last dish
          Form145->Edit1->clear();
          EXPECT_EQ(currentDish(), "Halászlé");
          EXPECT_EQ(Form145->Edit1->maxLength(), 25);
        });
  });
  EXPECT_TRUE(messages_.shown.empty());
}

// With no stored dish the count is 0 and the grid is empty, yet printing still yields one page
// with the fixed texts and none of the per-dish labels. The previewer is scoped to the whole test.
TEST_F(EmptyRecipeBook, TheBrowserOpensWithNoDishAndPrintsOnePageWithout) {
  report::RecordingPreviewer recorder;
  report::ScopedPreviewer scoped(recorder);
  inBrowser([] {
    EXPECT_EQ(Form144->Label2->text(), "0");
    EXPECT_EQ(Form144->DBGrid1->rowCount(), 0);
    click(Form144->SpeedButton3);
  });
  EXPECT_TRUE(messages_.shown.empty());
  ASSERT_EQ(recorder.shown.size(), 1u);
  // No dish to name it after: the preview is named after the browser, never the template.
  EXPECT_EQ(recorder.shown[0].title, Form144->windowTitle().trimmed());
  // The title comes from the browser's trimmed window title and must not fall back to the
  // template's name.
  EXPECT_NE(recorder.shown[0].title, "QuickReport147");
  ASSERT_EQ(recorder.shown[0].pages.size(), 1u);
  const QStringList texts = recorder.shown[0].pages[0].texts();
  EXPECT_TRUE(texts.contains("/Tárolt halétel adatai/"));
  EXPECT_TRUE(texts.contains("Elkészítés:"));
  EXPECT_FALSE(texts.contains("Név:"));
  EXPECT_FALSE(texts.contains("Hozzávalók -"));
  EXPECT_FALSE(recipes().filtered());
}

}  // namespace
