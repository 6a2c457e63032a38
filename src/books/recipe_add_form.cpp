/*
 * Implements the add-dish window on top of RecipeEntryForm. The dish fields are plain inputs
 * placed into the base grid, and ingredients are staged one row at a time in the staging table.
 * "Tárol" first runs checkDish, then storeDish writes the dish, copies every staged row into the
 * ingredient table and empties the staging, all in one transaction. Showing the window, "Elvet"
 * and closing it each empty the staging, so staged rows do not carry over to the next dish. Every
 * handler runs its work inside forms::runGuarded.
 */
#include "books/recipe_add_form.h"

#include "books/recipe_browse_form.h"
#include "books/recipe_rules.h"
#include "platform/dbctrls/control_factories.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using books::kAttention;

TForm148 *Form148 = nullptr;

TForm148::TForm148(QWidget *parent)
    : books::RecipeEntryForm(
          {"Form148", QStringLiteral("Halételek felvétele:"), QStringLiteral("Tárol"),
           QStringLiteral("Megadott adatok tárolása !"), QStringLiteral("Megadott adatok elvetése !"),
           QStringLiteral("dsr_Recept_hv_tmp"), &books::stagingTable},
          parent) {}

void TForm148::buildDishFields(QGridLayout *grid) {
  Edit1 = forms::lineEdit(this, "Edit1", books::kDishNameLength);
  DBLookupComboBox1 = dbctrls::lookup(this, "DBLookupComboBox1", "dsr_T_Hal");
  // Builds a mask edit that takes up to n digits through books::digitsMask; the last argument goes
  // to forms::maskEdit unchanged.
  const auto digits = [this](const char *name, int n) {
    return forms::maskEdit(this, name, books::digitsMask(n).toLatin1().constData(), true);
  };
  MaskEdit1 = digits("MaskEdit1", books::kPreparationTimeDigits);
  ComboBox1 = forms::freeCombo(this, "ComboBox1", books::kDifficultyLength, books::kDifficulties);
  ComboBox1->setMaximumWidth(60);
  MaskEdit2 = digits("MaskEdit2", books::kEnergyDigits);
  Memo1 = forms::named(new QPlainTextEdit(this), "Memo1");
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setTabChangesFocus(true);
  // Memo1 is left out so that Enter starts a new line there, while setTabChangesFocus lets Tab
  // leave it.
  forms::FocusNextOnEnter(
      {Edit1.get(), DBLookupComboBox1.get(), MaskEdit1.get(), ComboBox1.get(), MaskEdit2.get()});

  grid->addWidget(forms::caption(QStringLiteral("Név"), Edit1, this), 0, 0, 1, 3);
  grid->addWidget(Edit1, 1, 0, 1, 3);
  grid->addWidget(forms::caption(QStringLiteral("Jellemző hal"), DBLookupComboBox1, this), 0, 3);
  grid->addWidget(DBLookupComboBox1, 1, 3);
  // Captions go on row 2 and controls on row 3, in columns 0, 1 and 2 in this order.
  const std::pair<const char *, QWidget *> numbers[] = {
      {"Elk.-i idő", MaskEdit1}, {"Nehézség", ComboBox1}, {"Energia tart.", MaskEdit2}};
  int column = 0;
  for (const auto &[text, control] : numbers) {
    grid->addWidget(forms::caption(QString::fromUtf8(text), control, this), 2, column);
    grid->addWidget(control, 3, column++);
  }
  grid->addWidget(forms::caption(QStringLiteral("Elkészítés"), Memo1, this), 4, 0, 1, 4);
  grid->addWidget(Memo1, 5, 0, 1, 4);
  // Only column 3, the fish lookup, takes extra width when the window grows.
  grid->setColumnStretch(3, 1);
}

void TForm148::clearInputs() {
  Edit1->clear();
  DBLookupComboBox1->clearChoice();
  MaskEdit1->setText(QString());
  forms::resetCombo(ComboBox1);
  MaskEdit2->setText(QString());
  Memo1->clear();
  clearIngredientInputs();
}

void TForm148::discardStaged() {
  if (storage::Table *staged = books::stagingTable()) {
    // The hourglass covers only the clearing; with no staging table nothing is cleared, but the
    // ingredient count is still refreshed.
    forms::HourglassCursor hourglass;
    dbctrls::ClearTable(*staged);
  }
  showIngredientCount();
}

void TForm148::FormShow() {
  forms::runGuarded(this, [this] {
    showCount();
    clearInputs();
    // Ingredients left by a program that ended with the window open belong to no dish.
    discardStaged();
  });
}

bool TForm148::FormCloseQuery() {
  // Stays true unless mayDiscardStaged answers false, which keeps the window open with its staged
  // rows.
  bool close = true;
  forms::runGuarded(this, [&] {
    close = dbctrls::mayDiscardStaged(
        books::stagingTable(),
        QStringLiteral("A felvett, de még nem tárolt hozzávalók elvesznek. Biztosan befejezi a felvételt ?"),
        books::kAttention);
  });
  return close;
}

void TForm148::FormClose() {
  // No staged ingredient outlives the window.
  forms::runGuarded(this, [this] { discardStaged(); });
}

// "Elvet" resets the window as FormShow does: count, empty inputs and empty staging.
void TForm148::BitBtn3Click() {
  forms::runGuarded(this, [this] {
    showCount();
    clearInputs();
    discardStaged();
  });
}

void TForm148::SpeedButton1Click() {
  forms::runGuarded(this, [this] {
    storage::Table *staged = books::stagingTable();
    if (!staged) return;
    const std::optional<books::IngredientInput> in = readIngredient();
    // No ingredient read means no row is inserted and the inputs stay as typed.
    if (!in) return;
    staged->insert();
    // insert comes before the try so that any failure while writing or posting cancels the pending
    // row before the exception is passed on to runGuarded.
    try {
      books::writeIngredient(*staged, *in);
      staged->post();
    } catch (...) {
      staged->cancel();
      throw;
    }
    // Reached only after a successful post, so failed rows leave their inputs in place.
    showIngredientCount();
    clearIngredientInputs();
  });
}

void TForm148::rls1Click() {
  forms::runGuarded(this, [this] {
    if (storage::Table *staged = books::stagingTable())
      dbctrls::RemoveStagedRow(*staged, QStringLiteral("Nincs felvett hozzávaló !!!"), kAttention);
    showIngredientCount();
  });
}

// The checks run in array order and only the first failing one is reported. For example, a taken
// name together with a bad time shows just the duplicate message. The name lookup runs even when
// the name is blank.
bool TForm148::checkDish(const QString &name) {
  storage::Table *recipes = books::recipeTable();
  // Every stored dish counts, also those the fish filter hides: a private cursor looks.
  bool taken = false;
  try {
    // The NEV index stays set on the shared recipe table after this check.
    recipes->setIndexName(QStringLiteral("NEV"));
    taken = dbctrls::keyTaken(*recipes->database(), recipes->tableName(), QStringLiteral("NEV"), name);
  } catch (const storage::StorageError &) {
    forms::showMessage(QStringLiteral("Hiba történt !!!"), books::kRecipeSearchCaption);
    // A storage error fails the check, and nothing is written.
    return false;
  }
  struct Check {
    bool failed;
    const char *message;
  };
  const Check checks[] = {
      {taken, "Már szerepel ilyen nevű étel az adatbázisban !!!"},
      {name.trimmed().isEmpty(), "Az étel nevének megadása kötelező !!!"},
      {!books::isWholeNumberText(MaskEdit1->text()), "Hibás az elkészítési idő adat !!!"},
      {!books::isWholeNumberText(MaskEdit2->text()), "Hibás az energia tartalom adat !!!"},
      {!books::isDifficultyText(ComboBox1->currentText()), "Hibás a nehézségi fok adat !!!"},
  };
  for (const Check &c : checks) {
    if (c.failed) {
      forms::showMessage(QString::fromUtf8(c.message), kAttention);
      return false;
    }
  }
  return true;
}

bool TForm148::storeDish(const QString &name) {
  storage::Table *recipes = books::recipeTable();
  storage::Table *ingredients = books::ingredientTable();
  storage::Table *staged = books::stagingTable();
  storage::Database &db = *recipes->database();
  // Holds the message of the caught exception; empty means the transaction committed.
  std::optional<QString> failure;
  {
    forms::HourglassCursor hourglass;
    try {
      // Everything below belongs to this transaction, and an exception skips commit. The dish, the
      // copied ingredients and the emptied staging therefore only take effect together.
      storage::Transaction tx(db);
      // Cursors of their own: the shared ones follow what they show.
      storage::Table dish(&db, recipes->tableName());
      storage::Table from(&db, staged->tableName());
      storage::Table to(&db, ingredients->tableName());
      for (storage::Table *t : {&dish, &from, &to}) t->setActive(true);
      dish.insert();
      // A field is written only when its text parses as a whole number; otherwise the new record
      // keeps that field as inserted.
      const auto number = [&dish](const char *field, const QString &text) {
        if (const std::optional<int> v = books::wholeNumberValue(text))
          dish.fieldByName(QString::fromLatin1(field)).setAsInteger(*v);
      };
      dish.fieldByName(QStringLiteral("NEV")).setAsString(name);
      dish.fieldByName(QStringLiteral("JHAL")).setAsString(DBLookupComboBox1->keyValue());
      number("ELKIDO", MaskEdit1->text());
      number("ELKNF", ComboBox1->currentText());
      number("ENERG", MaskEdit2->text());
      // HVALOSZ is the staged row count; four staged ingredients store 4.
      dish.fieldByName(QStringLiteral("HVALOSZ")).setAsInteger(from.recordCount());
      dish.fieldByName(QStringLiteral("LEIRAS")).setAsString(Memo1->toPlainText());
      dish.post();
      // Each staged row becomes an ingredient row keyed by the dish name in NEV.
      for (from.first(); !from.eof(); from.next()) {
        to.insert();
        to.fieldByName(QStringLiteral("NEV")).setAsString(name);
        for (const char *f : {"HV_NEV", "HV_MENNYE", "HV_MEGJ"})
          to.fieldByName(QString::fromLatin1(f))
              .setAsString(from.fieldByName(QString::fromLatin1(f)).asString());
        const storage::Field amount = from.fieldByName(QStringLiteral("HV_MENNY"));
        // A null amount stays unset in the copy instead of becoming zero.
        if (!amount.isNull()) to.fieldByName(QStringLiteral("HV_MENNY")).setAsFloat(amount.asFloat());
        to.post();
      }
      // Emptied through the private cursor, inside the transaction, before the commit.
      from.emptyTable();
      tx.commit();
    } catch (const storage::StorageError &e) {
      failure = e.message();
    } catch (const std::exception &e) {
      failure = QString::fromLocal8Bit(e.what());
    }
    // Stored or rolled back: the shared components show what is stored.
    dbctrls::reloadFromStorage({recipes, ingredients, staged});
  }
  if (failure) {
    forms::showMessage(
        QStringLiteral("Az étel adatainak tárolása nem sikerült, semmi sem került tárolásra: %1 !!!")
            .arg(*failure),
        books::kErrorCaption);
    return false;
  }
  // The new dish is the current one, unless the fish filter hides it.
  recipes->findKey(QVariant(name));
  return true;
}

void TForm148::BitBtn2Click() {
  forms::runGuarded(this, [this] {
    // If any of the three tables is not open, the click does nothing.
    if (!books::recipeTable() || !books::ingredientTable() || !books::stagingTable()) return;
    const QString name = Edit1->text();
    // storeDish runs only after every check has passed, and a failure keeps the inputs for another
    // try.
    if (!checkDish(name) || !storeDish(name)) return;
    showCount();
    // The browser's count is refreshed only if that window exists.
    if (Form144) Form144->showCount();
    clearInputs();
    // The staging was emptied by storeDish, so this shows the empty count.
    showIngredientCount();
  });
}
