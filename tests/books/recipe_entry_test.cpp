// The recipe add, modify and delete windows inside the whole program, opened from the
// browser's buttons and driven as a user drives them.
#include "real_box.h"
#include "recipe_fixture.h"

#include "books/recipe_add_form.h"
#include "books/recipe_delete_form.h"
#include "books/recipe_modify_form.h"
#include "books/recipe_rules.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/forms/mask_edit.h"
#include "platform/storage/query.h"

#include <QAction>
#include <QPlainTextEdit>

#include <sqlite3.h>

#include <array>

namespace {

// ---- the rules ----------------------------------------------------------------------------

TEST(RecipeRules, WholeNumbersAndTheDifficulty) {
  // Each pair is a text and whether isWholeNumberText accepts it. Blanks around the digits pass,
  // and so does an all-blank text. A blank between digits, a letter, a minus sign or a decimal
  // comma fails.
  const std::pair<const char *, bool> numbers[] = {{"", true},     {"   ", true},  {" 12", true},
                                                   {"999 ", true}, {"1 2", false}, {"1a", false},
                                                   {"-1", false},  {"1,5", false}};
  for (const auto &[text, ok] : numbers) EXPECT_EQ(books::isWholeNumberText(text), ok) << text;
  // wholeNumberValue ignores surrounding blanks, so " 45" gives 45, and an all-blank text has no
  // value.
  EXPECT_EQ(books::wholeNumberValue(" 45"), 45);
  EXPECT_FALSE(books::wholeNumberValue("   ").has_value());
  // A difficulty text must be empty or a single digit from 1 to 5 with no blanks, so "0", "6" and
  // "12" are refused.
  for (const char *d : {"", "1", "2", "3", "4", "5"}) EXPECT_TRUE(books::isDifficultyText(d)) << d;
  for (const char *d : {"0", "6", " 1", "1 ", "a", "12"}) EXPECT_FALSE(books::isDifficultyText(d)) << d;
  // kUnits has 17 entries, the same number the add window's unit combo holds.
  EXPECT_EQ(books::kUnits.size(), 17);
  EXPECT_EQ(books::kUnits.first(), "gr");
  EXPECT_EQ(books::kUnits.last(), "szüks. szer.");
}

TEST(RecipeRules, AnAmountIsDigitsWithOneDecimalComma) {
  struct Case {
    const char *text;
    bool valid;
    std::optional<double> value;
  };
  // readAmount accepts digits on either side of one comma, with blanks around them: "  2,5 " is
  // 2.5, "12,  " is 12.0 and "   ,5 " is 0.5. An empty or comma-only text is valid but has no
  // value. A blank inside the digits, a second comma, a point, a letter or a minus is invalid.
  const Case cases[] = {{"  2,5 ", true, 2.5},    {"   ,  ", true, std::nullopt},
                        {"", true, std::nullopt}, {"123,45", true, 123.45},
                        {"12,  ", true, 12.0},    {"   ,5 ", true, 0.5},
                        {"2 5,  ", false, {}},    {"2,5,1", false, {}},
                        {"2.5", false, {}},       {"a,  ", false, {}},
                        {"-1,  ", false, {}}};
  for (const Case &c : cases) {
    const books::Amount a = books::readAmount(c.text);
    EXPECT_EQ(a.valid, c.valid) << c.text;
    // The value is compared only for valid texts; for an invalid amount only the flag is checked.
    if (c.valid) {
      EXPECT_EQ(a.value, c.value) << c.text;
    }
  }
}

// ---- the windows --------------------------------------------------------------------------

class RecipeEntry : public RecipeBook {
 protected:
  // Counts the rows of the given table whose NEV equals the dish. The table name is written into
  // the SQL text, and the dish is bound as the named parameter N.
  static int storedRowsOf(const QString &table, const QString &dish) {
    storage::Query q(DataModule2->TdbDatabase1);
    q.setSql({QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE NEV = :N").arg(table)});
    q.setParam(QStringLiteral("N"), dish);
    q.open();
    return static_cast<int>(q.fieldByName(QStringLiteral("N")).asInteger());
  }
  // The stored dish's field as text, read past every filter.
  static QString storedField(const QString &dish, const char *field) {
    // Uses its own Table on Recept with the NEV index, so findKey seeks the dish by name on that
    // table rather than through a form's table.
    storage::Table t(DataModule2->TdbDatabase1, QStringLiteral("Recept"));
    t.setIndexName("NEV");
    t.setActive(true);
    // Two fixed marker texts tell a missing dish apart from a null field, so neither can be
    // mistaken for a stored value.
    if (!t.findKey(QVariant(dish))) return QStringLiteral("<nincs>");
    const storage::Field f = t.fieldByName(QString::fromLatin1(field));
    return f.isNull() ? QStringLiteral("<üres>") : f.asString();
  }
  static void exec(const char *sql) {
    // Runs SQL on the raw SQLite handle, which is how the tests add and drop temporary triggers.
    // On failure the error text is streamed with the assertion, and sqlite3_free then releases it.
    char *err = nullptr;
    ASSERT_EQ(sqlite3_exec(DataModule2->TdbDatabase1->handle(), sql, nullptr, nullptr, &err), SQLITE_OK)
        << (err ? err : "");
    sqlite3_free(err);
  }

  // The add window from the browser's "Felvétel".
  void inAddForm(const std::function<void()> &work) {
    // Opens Form148 with the browser's BitBtn2, and work runs while that window is shown.
    inBrowser([&] {
      whileShown(
          Form148, [] { click(Form144->BitBtn2); }, work);
    });
  }
  // The same for Form149 through BitBtn3. That window opens on the browser's current dish.
  void inModifyForm(const std::function<void()> &work) {
    inBrowser([&] {
      whileShown(
          Form149, [] { click(Form144->BitBtn3); }, work);
    });
  }

  // Types an ingredient into the add or modify window and clicks its add button. A whole
  // amount reads the same typed with its comma ("3,") or without ("3").
  static void addIngredient(books::RecipeEntryForm *f, const QString &name, const QString &amount,
                            const QString &unit = {}, const QString &note = {}) {
    // Edit2 is cleared and MaskEdit3 emptied first, so nothing left from the previous ingredient
    // mixes in. An empty amount, unit or note leaves that control empty.
    f->Edit2->clear();
    typeInto(f->Edit2, name);
    f->MaskEdit3->setText(QString());
    if (!amount.isEmpty()) typeAt(f->MaskEdit3, 0, amount);
    if (!unit.isEmpty()) choose(f->ComboBox2, unit);
    typeInto(f->Edit3, note);
    click(f->SpeedButton1);
  }

  // Reads the staging table Recept_hv_tmp through its own Table. The names are sorted, so callers
  // compare them without depending on storage order.
  static QStringList stagedNames() {
    QStringList out;
    storage::Table t(DataModule2->TdbDatabase1, QStringLiteral("Recept_hv_tmp"));
    t.setActive(true);
    for (t.first(); !t.eof(); t.next()) out << t.fieldByName("HV_NEV").asString();
    out.sort();
    return out;
  }
};

// With dishes present all three buttons are enabled. The add window starts with count 4 and 17
// units, while Form149 and Form150 open on the current dish Halászlé with its three ingredients.
TEST_F(RecipeEntry, TheBrowsersButtonsOpenTheirWindows) {
  inBrowser([] {
    EXPECT_TRUE(Form144->BitBtn2->isEnabled());
    EXPECT_TRUE(Form144->BitBtn3->isEnabled());
    EXPECT_TRUE(Form144->BitBtn4->isEnabled());
    whileShown(
        Form148, [] { click(Form144->BitBtn2); },
        [] {
          EXPECT_EQ(Form148->windowTitle(), "Halételek felvétele:");
          EXPECT_EQ(Form148->Label2->text(), "4");
          EXPECT_EQ(Form148->ComboBox2->count(), 17);
        });
    whileShown(
        Form149, [] { click(Form144->BitBtn3); },
        [] {
          EXPECT_EQ(Form149->DBEdit1->text(), "Halászlé");
          EXPECT_EQ(Form149->Label13->text(), "3");
        });
    whileShown(
        Form150, [] { click(Form144->BitBtn4); },
        [] {
          EXPECT_EQ(Form150->DBEdit1->text(), "Halászlé");
          EXPECT_EQ(Form150->Label13->text(), "3");
          EXPECT_EQ(Form150->Label2->text(), "4");
        });
  });
}

TEST_F(RecipeEntry, ADishIsStoredWithItsStagedIngredients) {
  inAddForm([this] {
    // Fills every field of a new dish, then stages three ingredients. They are counted in Label13
    // and listed in DBGrid1 before anything is stored.
    typeInto(Form148->Edit1, "Ponty Orly módra");
    choose(Form148->DBLookupComboBox1, "Ponty");
    typeAt(Form148->MaskEdit1, 0, "40");
    typeInto(Form148->ComboBox1->lineEdit(), "3");
    typeAt(Form148->MaskEdit2, 0, "850");
    typeInto(Form148->Memo1, "Bundázd be.");
    addIngredient(Form148, "Pontyfilé", "2,5");
    // After each add, the amount mask is reset to its bare comma.
    EXPECT_EQ(Form148->MaskEdit3->text().trimmed(), ",");  // emptied for the next one
    // "Só" has no amount. "Sör" is typed as "3," with unit dl and a note.
    addIngredient(Form148, "Só", "");
    addIngredient(Form148, "Sör", "3,", "dl", "világos");
    EXPECT_EQ(Form148->Label13->text(), "3");
    EXPECT_EQ(Form148->DBGrid1->rowCount(), 3);
    EXPECT_TRUE(messages_.shown.empty());
    // Storing raises no message, raises both counts from 4 to 5, empties the window for the next
    // dish and leaves the browser on the new dish.
    click(Form148->BitBtn2);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(Form148->Label2->text(), "5");
    EXPECT_EQ(Form144->Label2->text(), "5");
    EXPECT_EQ(Form148->Label13->text(), "0");
    EXPECT_TRUE(Form148->Edit1->text().isEmpty());
    EXPECT_TRUE(Form148->Memo1->toPlainText().isEmpty());
    EXPECT_EQ(currentDish(), "Ponty Orly módra");
  });
  // HVALOSZ holds 3, the number of staged ingredients, and the other fields hold what was typed.
  // The three ingredients move to Recept_hv under the dish's name, and the staging table is
  // emptied.
  EXPECT_EQ(storedField("Ponty Orly módra", "HVALOSZ"), "3");
  EXPECT_EQ(storedField("Ponty Orly módra", "JHAL"), "Ponty");
  EXPECT_EQ(storedField("Ponty Orly módra", "ELKIDO"), "40");
  EXPECT_EQ(storedField("Ponty Orly módra", "ELKNF"), "3");
  EXPECT_EQ(storedField("Ponty Orly módra", "ENERG"), "850");
  EXPECT_EQ(storedField("Ponty Orly módra", "LEIRAS"), "Bundázd be.");
  EXPECT_EQ(storedRowsOf("Recept_hv", "Ponty Orly módra"), 3);
  EXPECT_EQ(storedRows("Recept_hv_tmp"), 0);
  EXPECT_EQ(storedRows("Recept"), 5);

  storage::Table hv(DataModule2->TdbDatabase1, QStringLiteral("Recept_hv"));
  hv.setIndexName("HV_NEV");
  hv.setActive(true);
  // Each staged amount is stored as a number: "2,5" as 2.5, no amount as null, and "3," as 3.0
  // with its unit and note.
  ASSERT_TRUE(hv.findKey(QVariant(QStringLiteral("Pontyfilé"))));
  EXPECT_DOUBLE_EQ(hv.fieldByName("HV_MENNY").asFloat(), 2.5);
  ASSERT_TRUE(hv.findKey(QVariant(QStringLiteral("Só"))));
  EXPECT_TRUE(hv.fieldByName("HV_MENNY").isNull());
  ASSERT_TRUE(hv.findKey(QVariant(QStringLiteral("Sör"))));
  EXPECT_DOUBLE_EQ(hv.fieldByName("HV_MENNY").asFloat(), 3.0);
  EXPECT_EQ(hv.fieldByName("HV_MENNYE").asString(), "dl");
  EXPECT_EQ(hv.fieldByName("HV_MEGJ").asString(), "világos");
  EXPECT_EQ(hv.fieldByName("NEV").asString(), "Ponty Orly módra");
}

// The preparation time, the difficulty and the energy take as many characters in the modify
// window as in the add window; what is typed beyond is not taken.
TEST_F(RecipeEntry, TheAddAndModifyWindowsLimitADishsNumbersAlike) {
  // Each typed text is longer than its field takes: ELKIDO keeps 3 characters, ELKNF 1 and ENERG
  // 4, so only the leading characters are stored.
  const struct {
    const char *field, *typed, *stored;
  } cases[] = {
      {"ELKIDO", "1234567", "123"},
      {"ELKNF", "3456789", "3"},
      {"ENERG", "1234567", "1234"},
  };
  // Each edit is clicked at its left edge and Ctrl+A selects all of it, so the typed digits
  // replace any value already there.
  const auto typeLimited = [&](const std::array<QLineEdit *, 3> &edits) {
    for (std::size_t i = 0; i < edits.size(); ++i) {
      clickField(edits[i], ClickAt::LeftEdge);
      QTest::keyClick(edits[i], Qt::Key_A, Qt::ControlModifier);
      typeText(edits[i], QString::fromLatin1(cases[i].typed));
    }
  };
  QString modified;
  inModifyForm([&] {
    // The dish's name is kept so its stored values can be checked after the window closes.
    modified = Form149->DBEdit1->text();
    typeLimited({Form149->DBEdit2, Form149->DBEdit3, Form149->DBEdit4});
    click(Form149->BitBtn2);
    EXPECT_EQ(messages_.last().text, "A módosítások rögzítve lettek !");
    // A refused change would keep the window open: "Elvet" lets it close.
    if (messages_.last().text != "A módosítások rögzítve lettek !") click(Form149->BitBtn3);
  });
  inAddForm([&] {
    typeInto(Form148->Edit1, "Süllő roston");
    // In the add window the difficulty is typed into the combo's line edit, while the modify
    // window uses DBEdit3.
    typeLimited({Form148->MaskEdit1, Form148->ComboBox1->lineEdit(), Form148->MaskEdit2});
    click(Form148->BitBtn2);
  });
  ASSERT_FALSE(modified.isEmpty());
  for (const QString &dish : {modified, QStringLiteral("Süllő roston")})
    for (const auto &c : cases)
      EXPECT_EQ(storedField(dish, c.field), c.stored) << dish.toStdString() << " " << c.field;
}

// Amounts typed with a decimal point, or with the comma alone before the fraction, are
// stored as they read, wherever the amount was clicked.
TEST_F(RecipeEntry, AmountsTypedWithAPointAreStoredAsTheyRead) {
  struct Case {
    ClickAt at;
    const char *name, *typed;
    double stored;
  } cases[] = {
      {ClickAt::LeftEdge, "Kapor", "2.5", 2.5}, {ClickAt::ThreePixelsIn, "Zeller", "40.5", 40.5},
      {ClickAt::SixPixelsIn, "Fokhagyma", ",5", 0.5},      {ClickAt::TenPixelsIn, "Babérlevél", ".5", 0.5},
      {ClickAt::Middle, "Tejföl", "2,5", 2.5},         {ClickAt::PastText, "Víz", "120.25", 120.25},
  };
  inAddForm([&] {
    typeInto(Form148->Edit1, "Kapros pontyleves");
    for (const auto &c : cases) {
      // The click position names the trace, so a failure shows which position went wrong.
      SCOPED_TRACE(clickAtName(c.at));
      Form148->Edit2->clear();
      typeInto(Form148->Edit2, QString::fromUtf8(c.name));
      clickAndType(Form148->MaskEdit3, c.at, QString::fromLatin1(c.typed));
      click(Form148->SpeedButton1);
    }
    click(Form148->BitBtn2);
    // If any message appears, the last one's text is printed with the failure.
    ASSERT_TRUE(messages_.shown.empty()) << messages_.last().text.toStdString();
  });
  // Each amount is looked up by ingredient name in Recept_hv and compared as a number.
  storage::Table hv(DataModule2->TdbDatabase1, QStringLiteral("Recept_hv"));
  hv.setIndexName("HV_NEV");
  hv.setActive(true);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(hv.findKey(QVariant(QString::fromUtf8(c.name))));
    EXPECT_DOUBLE_EQ(hv.fieldByName("HV_MENNY").asFloat(), c.stored);
  }
}

// A dish stored with only a name gets HVALOSZ 0, null numbers and no ingredient rows, and raises
// no message.
TEST_F(RecipeEntry, ADishWithoutIngredientsOrNumbersLeavesThemEmpty) {
  inAddForm([] {
    typeInto(Form148->Edit1, "Halpogácsa");
    click(Form148->BitBtn2);
  });
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(storedField("Halpogácsa", "HVALOSZ"), "0");
  for (const char *f : {"ELKIDO", "ELKNF", "ENERG"}) EXPECT_EQ(storedField("Halpogácsa", f), "<üres>") << f;
  EXPECT_EQ(storedRowsOf("Recept_hv", "Halpogácsa"), 0);
}

TEST_F(RecipeEntry, RefusedInputsStoreNothingAndKeepTheStagedIngredients) {
  // Each case has a name, the input entered beyond the shared setup, the action that should be
  // refused and the expected message.
  struct Case {
    const char *what;
    std::function<void()> enter;  // after a valid dish and one staged ingredient
    std::function<void()> act;
    const char *message;
  };
  const auto store = [] { click(Form148->BitBtn2); };
  // retype clears the edit first, so the new name replaces the valid one instead of being appended
  // to it.
  const auto retype = [](QLineEdit *e, const QString &text) {
    e->clear();
    typeInto(e, text);
  };
  const Case cases[] = {
      {"blank name", [&] { retype(Form148->Edit1, "   "); }, store, "Az étel nevének megadása kötelező !!!"},
      {"name hidden by the fish filter", [&] { retype(Form148->Edit1, "harcsapaprikás"); }, store,
       "Már szerepel ilyen nevű étel az adatbázisban !!!"},
      {"blank between time digits",
       [] {
         // Digits at positions 0 and 2 leave a blank between them, which isWholeNumberText
         // refuses, as with "1 2" in the rules test.
         typeAt(Form148->MaskEdit1, 0, "1");
         typeAt(Form148->MaskEdit1, 2, "2");
       },
       store, "Hibás az elkészítési idő adat !!!"},
      {"energy with a blank",
       [] {
         // Digits at positions 0 and 3 leave blanks inside the energy, which is refused the same
         // way.
         typeAt(Form148->MaskEdit2, 0, "1");
         typeAt(Form148->MaskEdit2, 3, "2");
       },
       store, "Hibás az energia tartalom adat !!!"},
      {"difficulty 6", [] { typeInto(Form148->ComboBox1->lineEdit(), "6"); }, store,
       "Hibás a nehézségi fok adat !!!"},
      {"difficulty 0", [] { typeInto(Form148->ComboBox1->lineEdit(), "0"); }, store,
       "Hibás a nehézségi fok adat !!!"},
      {"amount with a blank", [] {},
       [] {
         // This case enters nothing extra. Its action adds an ingredient with a blank inside the
         // amount, so the ingredient is refused rather than the dish.
         Form148->Edit2->clear();
         typeInto(Form148->Edit2, "Bors");
         typeAt(Form148->MaskEdit3, 0, ",");
         typeAt(Form148->MaskEdit3, 5, "5");  // a blank between the comma and the 5
         click(Form148->SpeedButton1);
       },
       "Hibás mennyiség adat !!!"},
      {"blank ingredient name", [] {},
       [] {
         // A name made only of blanks counts as missing.
         Form148->Edit2->clear();
         typeInto(Form148->Edit2, "  ");
         click(Form148->SpeedButton1);
       },
       "Hozzávaló nevének megadása kötelező !!!"},
  };
  // The filter hides Harcsapaprikás, yet its lowercase spelling is refused as an existing name.
  inBrowser([&] {
    setFishFilter("=", "Ponty");  // hides the Harcsa dish that a name below repeats
    for (const Case &c : cases) {
      whileShown(
          Form148, [] { click(Form144->BitBtn2); },
          [&] {
            // Each case starts from a valid name and one staged ingredient, so only the case's own
            // input can cause the refusal.
            typeInto(Form148->Edit1, "Új étel");
            addIngredient(Form148, "Hagyma", "1,");
            messages_.clear();
            c.enter();
            c.act();
            ASSERT_EQ(messages_.count(), 1u) << c.what;
            EXPECT_EQ(messages_.last().text, QString::fromUtf8(c.message)) << c.what;
            EXPECT_EQ(messages_.last().caption, "Figyelem:") << c.what;
            // A refusal stores no dish, keeps the staged Hagyma and its count, and leaves the
            // typed name in place.
            EXPECT_EQ(storedRows("Recept"), 4) << c.what;
            EXPECT_EQ(stagedNames(), QStringList({"Hagyma"})) << c.what;
            EXPECT_EQ(Form148->Label13->text(), "1") << c.what;
            EXPECT_FALSE(Form148->Edit1->text().isEmpty()) << c.what;
            messages_.answerYes();  // closing with the staged ingredient asks first
          });
      EXPECT_EQ(storedRows("Recept_hv_tmp"), 0) << c.what << ": closing empties the staging";
    }
  });
  // Recept_hv still holds only its starting 7 rows: 3 for Halászlé, 1 for Harcsapaprikás and 3 for
  // Rántott ponty.
  EXPECT_EQ(storedRows("Recept_hv"), 7);
}

TEST_F(RecipeEntry, RemovingAStagedIngredientAndDiscarding) {
  inAddForm([this] {
    click(Form148->SpeedButton1);  // no name
    // Any message from adding an unnamed ingredient is cleared, so the next count covers only rls1
    // with nothing staged.
    messages_.clear();
    // rls1 with no staged ingredient is refused with its own message.
    Form148->rls1->trigger();
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, "Nincs felvett hozzávaló !!!");
    EXPECT_EQ(messages_.last().caption, "Figyelem:");
    addIngredient(Form148, "Hagyma", "1,");
    addIngredient(Form148, "Paprika", "2,");
    // With two ingredients staged, the first row is selected and rls1 removes it, leaving one.
    Form148->DBGrid1->setFocus();
    Form148->DBGrid1->selectRow(0);
    Form148->rls1->trigger();
    EXPECT_EQ(Form148->Label13->text(), "1");
    EXPECT_EQ(stagedNames().size(), 1);
    typeInto(Form148->Edit1, "Eldobott");
    // Discarding empties the staging, the count and the name, and nothing reaches Recept.
    click(Form148->BitBtn3);  // "Elvet"
    EXPECT_EQ(storedRows("Recept_hv_tmp"), 0);
    EXPECT_EQ(Form148->Label13->text(), "0");
    EXPECT_TRUE(Form148->Edit1->text().isEmpty());
  });
  EXPECT_EQ(storedRows("Recept"), 4);
}

TEST_F(RecipeEntry, AFailingStoreChangesNothingAndKeepsTheInputs) {
  // A temporary trigger aborts every insert into Recept_hv with the given text, so the store fails
  // after the dish's own checks have passed.
  exec(
      "CREATE TEMP TRIGGER no_ingredient BEFORE INSERT ON main.Recept_hv "
      "BEGIN SELECT RAISE(ABORT, 'a lemez megtelt'); END;");
  inAddForm([this] {
    typeInto(Form148->Edit1, "Halleves");
    addIngredient(Form148, "Hagyma", "1,");
    addIngredient(Form148, "Répa", "2,");
    click(Form148->BitBtn2);
    // The failure is shown once under its own caption, and neither the dish nor any ingredient
    // stays stored. The staged rows, the typed name and the count of 4 are kept for another try.
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_TRUE(messages_.last().text.contains("a lemez megtelt"));
    EXPECT_EQ(messages_.last().caption, "Hiba történt:");
    EXPECT_EQ(storedRows("Recept"), 4);
    EXPECT_EQ(storedRows("Recept_hv"), 7);
    EXPECT_EQ(stagedNames(), QStringList({"Hagyma", "Répa"}));
    EXPECT_EQ(Form148->Edit1->text(), "Halleves");
    EXPECT_EQ(Form148->Label2->text(), "4");
    // With the trigger dropped, the same click succeeds. It adds no message, so the count stays at
    // 1.
    exec("DROP TRIGGER temp.no_ingredient");
    click(Form148->BitBtn2);  // the same inputs store once the storage lets them
    EXPECT_EQ(messages_.count(), 1u);
  });
  // The retried store writes HVALOSZ 2 and both ingredients.
  EXPECT_EQ(storedField("Halleves", "HVALOSZ"), "2");
  EXPECT_EQ(storedRowsOf("Recept_hv", "Halleves"), 2);
}

TEST_F(RecipeEntry, ModifyStoresAPendingChangeWithAnAddedIngredient) {
  inModifyForm([this] {
    Form149->DBEdit2->selectAll();
    typeInto(Form149->DBEdit2, "90");
    // Adding an ingredient, with no amount and unit darab, while ELKIDO is edited raises the count
    // from 3 to 4. The table is back in Browse, so the pending change was posted along with it.
    addIngredient(Form149, "Babérlevél", "", "darab");
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(Form149->Label13->text(), "4");
    EXPECT_TRUE(Form149->Edit2->text().isEmpty());
    EXPECT_EQ(recipes().state(), storage::DataSetState::Browse);
    // Removing one: the count follows.
    Form149->DBGrid1->setFocus();
    // Removing the first row brings the count back to 3. Halászlé ends with ELKIDO 90 and three
    // stored ingredients.
    Form149->DBGrid1->selectRow(0);
    Form149->rls1->trigger();
    EXPECT_EQ(Form149->Label13->text(), "3");
    EXPECT_TRUE(messages_.shown.empty());
  });
  EXPECT_EQ(storedField("Halászlé", "ELKIDO"), "90");
  EXPECT_EQ(storedField("Halászlé", "HVALOSZ"), "3");
  EXPECT_EQ(storedRowsOf("Recept_hv", "Halászlé"), 3);
}

TEST_F(RecipeEntry, ModifyAndDiscardSayWhetherSomethingWasEdited) {
  inModifyForm([this] {
    // Storing and discarding with nothing edited each give the same refusal, hence two messages.
    click(Form149->BitBtn2);
    click(Form149->BitBtn3);
    ASSERT_EQ(messages_.count(), 2u);
    EXPECT_EQ(messages_.shown[0].text, "Az adatrekord nem áll szerkesztés alatt !!!");
    EXPECT_EQ(messages_.shown[1].text, "Az adatrekord nem áll szerkesztés alatt !!!");
    Form149->DBEdit4->selectAll();
    typeInto(Form149->DBEdit4, "1200");
    // After an edit, discarding reports the change as dropped. After a new edit, storing reports
    // it stored, and only 1300 reaches ENERG.
    click(Form149->BitBtn3);
    EXPECT_EQ(messages_.last().text, "A módosítások elvetésre kerültek !");
    Form149->DBEdit4->selectAll();
    typeInto(Form149->DBEdit4, "1300");
    click(Form149->BitBtn2);
    EXPECT_EQ(messages_.last().text, "A módosítások rögzítve lettek !");
    EXPECT_EQ(messages_.last().caption, "Figyelem:");
  });
  EXPECT_EQ(storedField("Halászlé", "ENERG"), "1300");
}

TEST_F(RecipeEntry, ARenameTakesTheIngredientsAlong) {
  // Renaming the dish moves its three ingredients to the new name, and no Halászlé row remains in
  // either table.
  inModifyForm([] {
    Form149->DBEdit1->selectAll();
    typeInto(Form149->DBEdit1, "Bajai halászlé");
    click(Form149->BitBtn2);
  });
  EXPECT_EQ(messages_.last().text, "A módosítások rögzítve lettek !");
  EXPECT_EQ(storedField("Halászlé", "NEV"), "<nincs>");
  EXPECT_EQ(storedField("Bajai halászlé", "HVALOSZ"), "3");
  EXPECT_EQ(storedRowsOf("Recept_hv", "Bajai halászlé"), 3);
  EXPECT_EQ(storedRowsOf("Recept_hv", "Halászlé"), 0);
}

TEST_F(RecipeEntry, ARenameOntoAnotherDishOrADifficultyOfNineIsRefused) {
  // Each case edits one field of Halászlé: a name another dish already has, a blank name, or
  // difficulty 9.
  const std::tuple<const char *, const char *, const char *> cases[] = {
      {"DBEdit1", "Rántott ponty", "Már szerepel ilyen nevű étel az adatbázisban !!!"},
      {"DBEdit1", "  ", "Az étel nevének megadása kötelező !!!"},
      {"DBEdit3", "9", "Hibás a nehézségi fok adat !!!"}};
  for (const auto &[control, typed, message] : cases) {
    messages_.clear();
    inModifyForm([&] {
      // The control is found by its object name, which lets the case table drive different DbEdit
      // fields.
      auto *edit = Form149->findChild<dbctrls::DbEdit *>(QString::fromLatin1(control));
      ASSERT_NE(edit, nullptr);
      edit->selectAll();
      typeInto(edit, QString::fromUtf8(typed));
      click(Form149->BitBtn2);
      ASSERT_GE(messages_.count(), 1u) << typed;
      EXPECT_EQ(messages_.shown[0].text, QString::fromUtf8(message)) << typed;
      // Also with an ingredient added: nothing of it is stored.
      addIngredient(Form149, "Tejföl", "1,");
      EXPECT_EQ(messages_.last().text, QString::fromUtf8(message)) << typed;
      click(Form149->BitBtn3);  // "Elvet", so the window closes
    });
    // Halászlé's difficulty 2 is unchanged, the ingredients of both dishes are untouched, and
    // there are still 4 dishes.
    EXPECT_EQ(storedField("Halászlé", "ELKNF"), "2") << typed;
    EXPECT_EQ(storedField("Halászlé", "HVALOSZ"), "3") << typed;
    EXPECT_EQ(storedRowsOf("Recept_hv", "Halászlé"), 3) << typed;
    EXPECT_EQ(storedRowsOf("Recept_hv", "Rántott ponty"), 3) << typed;
    EXPECT_EQ(storedRows("Recept"), 4);
  }
}

TEST_F(RecipeEntry, TheModifyWindowStaysOpenWhileADishIsEdited) {
  bool refusedByButton = false, refusedByCloseBox = false;
  inModifyForm([&] {
    Form149->DBEdit2->selectAll();
    typeInto(Form149->DBEdit2, "5");
    // With an unstored edit, both BitBtn1 and the window's close are refused, each with
    // TForm149::kEditing, and the window stays visible. Only discarding through BitBtn3 lets it
    // close, and ELKIDO keeps 45.
    click(Form149->BitBtn1);
    refusedByButton = Form149->isVisible();
    Form149->close();
    refusedByCloseBox = Form149->isVisible();
    click(Form149->BitBtn3);
  });
  EXPECT_TRUE(refusedByButton);
  EXPECT_TRUE(refusedByCloseBox);
  ASSERT_GE(messages_.count(), 2u);
  EXPECT_EQ(messages_.shown[0].text, TForm149::kEditing);
  EXPECT_EQ(messages_.shown[0].caption, "Figyelem:");
  EXPECT_EQ(messages_.shown[1].text, TForm149::kEditing);
  EXPECT_EQ(storedField("Halászlé", "ELKIDO"), "45");
}

TEST_F(RecipeEntry, ALetterInANumberFieldIsRefusedByTheField) {
  inModifyForm([this] {
    Form149->DBEdit2->selectAll();
    // "1a" is not a whole number. Storing raises some message other than the stored one, and
    // ELKIDO keeps 45.
    typeInto(Form149->DBEdit2, "1a");
    click(Form149->BitBtn2);
    ASSERT_GE(messages_.count(), 1u);
    EXPECT_NE(messages_.last().text, "A módosítások rögzítve lettek !");
    EXPECT_EQ(storedField("Halászlé", "ELKIDO"), "45");
    click(Form149->BitBtn3);
  });
}

TEST_F(RecipeEntry, DeletingADishAsksAndTakesItsIngredients) {
  inBrowser([this] {
    // Last then Prior lands on Rántott ponty, the third of the four dishes.
    click(Form144->DBNavigator1->button(dbctrls::NavButton::Last));
    click(Form144->DBNavigator1->button(dbctrls::NavButton::Prior));
    ASSERT_EQ(currentDish(), "Rántott ponty");
    whileShown(
        Form150, [] { click(Form144->BitBtn4); },
        [this] {
          // Answering no keeps the window open, and the dish and its three ingredients stay
          // stored.
          messages_.answerNo();
          click(Form150->BitBtn2);
          EXPECT_TRUE(Form150->isVisible());
        });
    EXPECT_EQ(storedRows("Recept"), 4);
    EXPECT_EQ(storedRowsOf("Recept_hv", "Rántott ponty"), 3);

    bool closedItself = false;
    whileShown(
        Form150, [] { click(Form144->BitBtn4); },
        [&] {
          // Answering yes deletes the dish, and the window closes by itself after its count has
          // dropped to 3.
          messages_.answerYes();
          click(Form150->BitBtn2);
          closedItself = !Form150->isVisible();
          EXPECT_EQ(Form150->Label2->text(), "3");
        });
    EXPECT_TRUE(closedItself);
    EXPECT_EQ(messages_.last().text, "Az étel adatai törölve !");
    EXPECT_EQ(messages_.last().caption, "Figyelem:");
    EXPECT_EQ(Form144->Label2->text(), "3");
  });
  // The dish's three ingredient rows go with it, leaving 4 of the 7.
  EXPECT_EQ(storedField("Rántott ponty", "NEV"), "<nincs>");
  EXPECT_EQ(storedRowsOf("Recept_hv", "Rántott ponty"), 0);
  EXPECT_EQ(storedRows("Recept_hv"), 4);
}

TEST_F(RecipeEntry, ADeleteThatFailsAfterTheFirstIngredientLeavesTheDishWhole) {
  // Before each delete, the WHEN clause counts the dish's remaining rows. On Halászlé's three
  // ingredients, the first delete sees 3 and passes; the second sees 2 and aborts.
  exec(
      "CREATE TEMP TRIGGER second_fails BEFORE DELETE ON main.Recept_hv "
      "WHEN (SELECT COUNT(*) FROM main.Recept_hv WHERE NEV = OLD.NEV) < 3 "
      "BEGIN SELECT RAISE(ABORT, 'olvasási hiba'); END;");
  inBrowser([this] {
    whileShown(
        Form150, [] { click(Form144->BitBtn4); },
        [this] {
          messages_.answerYes();
          click(Form150->BitBtn2);
          // The failure is reported under its own caption, and the window still shows 3
          // ingredients.
          EXPECT_TRUE(messages_.last().text.contains("olvasási hiba"));
          EXPECT_EQ(messages_.last().caption, "Hiba történt:");
          EXPECT_EQ(Form150->Label13->text(), "3");
        });
  });
  // The dish and all three ingredients remain, so the first ingredient's delete was not kept
  // either.
  EXPECT_EQ(storedField("Halászlé", "HVALOSZ"), "3");
  EXPECT_EQ(storedRowsOf("Recept_hv", "Halászlé"), 3);
  EXPECT_EQ(storedRows("Recept"), 4);
}

// A store that moves the dish out of the active fish filter: the window goes on with the
// dish it now stands on, and its changes and ingredients are that dish's.
TEST_F(RecipeEntry, ModifyGoesOnWithTheShownDishAfterTheStoredOneLeftTheFilter) {
  // Csuka is added as a fish no dish uses, so the "<>" Csuka filter still keeps all four dishes.
  addRecord(table("T_Hal"), {{"NEV", "Csuka"}});
  inBrowser([this] {
    setFishFilter("<>", "Csuka");
    ASSERT_TRUE(recipes().filtered());
    // findKey puts the filtered table on Harcsapaprikás, and the modify window opens on it.
    ASSERT_TRUE(recipes().findKey(QVariant(QStringLiteral("Harcsapaprikás"))));
    whileShown(
        Form149, [] { click(Form144->BitBtn3); },
        [this] {
          EXPECT_EQ(Form149->DBEdit1->text(), "Harcsapaprikás");
          // Choosing Csuka as the fish takes the stored dish out of the filter. The table then
          // stands on Rántott ponty, the dish after it in the listing.
          choose(Form149->DBLookupComboBox1, "Csuka");
          click(Form149->BitBtn2);
          ASSERT_EQ(messages_.count(), 1u);
          EXPECT_EQ(messages_.last().text, "A módosítások rögzítve lettek !");
          // Out of the filter: the window shows the dish the table now stands on.
          EXPECT_EQ(currentDish(), "Rántott ponty");
          EXPECT_EQ(Form149->DBEdit1->text(), "Rántott ponty");
          EXPECT_EQ(recipes().state(), storage::DataSetState::Browse);

          // The new energy and the Citrom ingredient go to Rántott ponty, whose count grows from 3
          // to 4, and the table stays in Browse.
          Form149->DBEdit4->selectAll();
          typeInto(Form149->DBEdit4, "700");
          click(Form149->BitBtn2);
          EXPECT_EQ(messages_.last().text, "A módosítások rögzítve lettek !");
          addIngredient(Form149, "Citrom", "1,");
          EXPECT_EQ(messages_.count(), 2u) << messages_.last().text.toStdString();
          EXPECT_EQ(recipes().state(), storage::DataSetState::Browse);
          EXPECT_EQ(Form149->Label13->text(), "4");
          click(Form149->BitBtn1);
        });
  });
  // Harcsapaprikás keeps only the Csuka change and its one ingredient, while Rántott ponty holds
  // ENERG 700 and four ingredients.
  EXPECT_EQ(storedField("Harcsapaprikás", "JHAL"), "Csuka");
  EXPECT_EQ(storedField("Harcsapaprikás", "ENERG"), "<üres>");
  EXPECT_EQ(storedRowsOf("Recept_hv", "Harcsapaprikás"), 1);
  EXPECT_EQ(storedField("Rántott ponty", "ENERG"), "700");
  EXPECT_EQ(storedField("Rántott ponty", "HVALOSZ"), "4");
  EXPECT_EQ(storedRowsOf("Recept_hv", "Rántott ponty"), 4);
  EXPECT_EQ(storedRows("Recept"), 4);
}

// With no dish, BitBtn3 and BitBtn4 each give the same empty-table message instead of opening a
// window.
TEST_F(EmptyRecipeBook, ModifyAndDeleteNeedADish) {
  inBrowser([this] {
    click(Form144->BitBtn3);
    click(Form144->BitBtn4);
  });
  ASSERT_EQ(messages_.count(), 2u);
  EXPECT_EQ(messages_.last().text, "Üres a halétel recept adattábla !!!");
  EXPECT_EQ(storedRows("Recept"), 0);
}

// Enter, the key that moves between fields, pressed at the real closing question keeps the
// staged ingredient and the window.
TEST_F(RecipeEntry, EnterAtTheClosingQuestionKeepsTheStagedIngredient) {
  inAddForm([this] {
    addIngredient(Form148, "Hagyma", "3");
    {
      // RealMessageBoxes shows actual boxes, and KeyAtNextBox presses Return on the next one. That
      // box's default button is "Nem", so Enter answers no and the window stays open with Hagyma
      // staged.
      RealMessageBoxes real;
      KeyAtNextBox enter(Qt::Key_Return);
      click(Form148->BitBtn1);
      EXPECT_TRUE(enter.shown);
      EXPECT_FALSE(enter.stillOpen);
      EXPECT_EQ(enter.defaultButton, "Nem");
    }
    EXPECT_TRUE(Form148->isVisible());
    EXPECT_EQ(stagedNames(), QStringList({"Hagyma"}));
    messages_.answerYes();  // the test's own closing
  });
}

// Ingredients staged by a program that ended with the window open are gone when it opens;
// closing with staged ingredients asks first. A whole amount needs no comma.
TEST_F(RecipeEntry, StagedIngredientsGoAtOpeningAndClosingWithThemAsksFirst) {
  // A leftover row is written straight into the staging table, and the table is refreshed so it
  // shows the row.
  exec("INSERT INTO Recept_hv_tmp (NEV, HV_NEV) VALUES ('Régi', 'Maradék')");
  DataModule2->tbl_Recept_hv_tmp->refresh();
  ASSERT_EQ(stagedNames(), QStringList({"Maradék"}));
  const int ingredients = storedRows("Recept_hv");
  inAddForm([this] {
    // Opening the add window empties the staging, so the count starts at 0.
    EXPECT_TRUE(stagedNames().isEmpty());
    EXPECT_EQ(Form148->Label13->text(), "0");
    addIngredient(Form148, "Hagyma", "3");
    ASSERT_EQ(stagedNames(), QStringList({"Hagyma"}));
    // "3" typed without a comma is staged as 3.0.
    EXPECT_DOUBLE_EQ(DataModule2->tbl_Recept_hv_tmp->fieldByName("HV_MENNY").asFloat(), 3.0);

    // Answering no to BitBtn1's YesNo question keeps the window and the staged Hagyma; answering
    // yes then closes it.
    messages_.answerNo();
    click(Form148->BitBtn1);  // "Befejezés"
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().kind, forms::MessageKind::YesNo);
    EXPECT_EQ(messages_.last().caption, "Figyelem:");
    EXPECT_TRUE(Form148->isVisible());
    EXPECT_EQ(stagedNames(), QStringList({"Hagyma"}));
    messages_.answerYes();
    click(Form148->BitBtn1);
    EXPECT_FALSE(Form148->isVisible());
  });
  // Closing empties the staging and stores nothing in Recept_hv.
  EXPECT_EQ(storedRows("Recept_hv_tmp"), 0);
  EXPECT_EQ(storedRows("Recept_hv"), ingredients);  // nothing stored
}

}  // namespace
