/*
 * Edits the current dish in place through controls bound to dsr_Recept, and keeps its ingredient
 * rows, their count in HVALOSZ and its name in step. storedName_ holds the dish's name as stored;
 * it is taken in FormShow and after each successful store. postDish compares the edited name with
 * it to detect a rename, checks the name, its uniqueness and the difficulty, and then, in one
 * transaction, runs the caller's extra change, carries the ingredient rows to the new name,
 * recounts them and posts the dish. "Módosít", adding an ingredient and deleting one all go
 * through postDish, so each also stores any pending dish edits.
 */
#include "books/recipe_modify_form.h"

#include "books/recipe_browse_form.h"
#include "datastore/data_module.h"
#include "platform/dbctrls/control_factories.h"
#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/storage/collation.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"

#include <QGridLayout>
#include <QLabel>

using books::kAttention;

// Global instance pointer; it starts as null, and nothing in this file assigns it.
TForm149 *Form149 = nullptr;

// Shown by FormCloseQuery when a table is still in edit or insert state.
const QString TForm149::kEditing =
    QStringLiteral("Az adatrekord szerkesztés alatt áll, előbb fejezze be azt (Módosít vagy Elvet) !!!");

namespace {

const QString kNotEditing = QStringLiteral("Az adatrekord nem áll szerkesztés alatt !!!");
// NEV is the dish's key in Recept and also the field and index that link Recept_hv rows to their
// dish.
const QString kKey = QStringLiteral("NEV");

// A null table counts as not editing.
bool editing(const storage::Table *t) {
  return t && (t->state() == storage::DataSetState::Edit || t->state() == storage::DataSetState::Insert);
}

// The stored name of the dish the table stands on; empty when it stands on none.
QString shownName(storage::Table &recipes) {
  return recipes.isEmpty() ? QString() : recipes.fieldByName(kKey).asString();
}

// Unlike the delete window's edits, these remain writable.
dbctrls::DbEdit *dishEdit(QWidget *parent, const char *name, const char *field) {
  auto *e = forms::named(new dbctrls::DbEdit(parent), name);
  e->setDataSource(QStringLiteral("dsr_Recept"));
  e->setDataField(QString::fromLatin1(field));
  return e;
}

// The stored ingredient rows of a dish, through a cursor of its own.
int ingredientCount(storage::Database &db, const QString &dish) {
  storage::Table hv(&db, QStringLiteral("Recept_hv"));
  hv.setIndexName(kKey);
  hv.setActive(true);
  int n = 0;
  if (!hv.findKey(QVariant(dish))) return 0;
  // Counts from the first key match while the key compares equal under Hungarian collation; for
  // example, three rows of this dish followed by another dish give 3.
  for (; !hv.eof() && storage::compareHungarian(hv.fieldByName(kKey).asString(), dish) == 0; hv.next()) ++n;
  return n;
}

// Every ingredient row of the dish takes its new name.
void carryIngredients(storage::Database &db, const QString &from, const QString &to) {
  storage::Table hv(&db, QStringLiteral("Recept_hv"));
  hv.setIndexName(kKey);
  hv.setActive(true);
  // Each pass finds a remaining row with the old key and rewrites its key; the loop ends when
  // findKey finds no row with the old name.
  while (hv.findKey(QVariant(from))) {
    hv.edit();
    hv.fieldByName(kKey).setAsString(to);
    hv.post();
  }
}

}  // namespace

// The ingredient list is bound to dsr_Recept_hv and found through books::ingredientTable.
TForm149::TForm149(QWidget *parent)
    : books::RecipeEntryForm(
          {"Form149", QStringLiteral("Halételek módosítása:"), QStringLiteral("Módosít"),
           QStringLiteral("Megadott adatok módosítása !"), QStringLiteral("Módosítások elvetése !"),
           QStringLiteral("dsr_Recept_hv"), &books::ingredientTable},
          parent) {}

void TForm149::buildDishFields(QGridLayout *grid) {
  DBEdit1 = dishEdit(this, "DBEdit1", "NEV");
  // Lengths come from the shared constants, so the add and modify windows accept the same input
  // lengths.
  DBEdit1->setMaxLength(books::kDishNameLength);
  // Lists fish from dsr_T_Hal and writes the chosen one into JHAL of the current dish.
  DBLookupComboBox1 = dbctrls::lookup(this, "DBLookupComboBox1", "dsr_T_Hal");
  DBLookupComboBox1->setDataSource(QStringLiteral("dsr_Recept"));
  DBLookupComboBox1->setDataField(QStringLiteral("JHAL"));
  DBEdit2 = dishEdit(this, "DBEdit2", "ELKIDO");
  DBEdit3 = dishEdit(this, "DBEdit3", "ELKNF");
  DBEdit4 = dishEdit(this, "DBEdit4", "ENERG");
  DBEdit2->setMaxLength(books::kPreparationTimeDigits);
  DBEdit3->setMaxLength(books::kDifficultyLength);
  DBEdit4->setMaxLength(books::kEnergyDigits);
  for (dbctrls::DbEdit *e : {DBEdit2.get(), DBEdit3.get(), DBEdit4.get()}) e->setMaximumWidth(80);
  DBMemo1 = forms::named(new dbctrls::DbMemo(this), "DBMemo1");
  DBMemo1->setDataSource(QStringLiteral("dsr_Recept"));
  DBMemo1->setDataField(QStringLiteral("LEIRAS"));
  DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab leaves the memo instead of inserting a tab, and the memo stays out of the Enter chain
  // below.
  DBMemo1->setTabChangesFocus(true);
  forms::FocusNextOnEnter(
      {DBEdit1.get(), DBLookupComboBox1.get(), DBEdit2.get(), DBEdit3.get(), DBEdit4.get()});

  grid->addWidget(forms::caption(QStringLiteral("Név"), DBEdit1, this), 0, 0, 1, 3);
  grid->addWidget(DBEdit1, 1, 0, 1, 3);
  grid->addWidget(forms::caption(QStringLiteral("Jellemző hal"), DBLookupComboBox1, this), 0, 3);
  grid->addWidget(DBLookupComboBox1, 1, 3);
  // Same grid positions as the delete window's read-only fields.
  const std::pair<const char *, QWidget *> numbers[] = {
      {"Elk.-i idő", DBEdit2}, {"Nehézség", DBEdit3}, {"Energia tart.", DBEdit4}};
  int column = 0;
  for (const auto &[text, control] : numbers) {
    grid->addWidget(forms::caption(QString::fromUtf8(text), control, this), 2, column);
    grid->addWidget(control, 3, column++);
  }
  grid->addWidget(forms::caption(QStringLiteral("Elkészítés"), DBMemo1, this), 4, 0, 1, 4);
  grid->addWidget(DBMemo1, 5, 0, 1, 4);
  grid->setColumnStretch(3, 1);
}

bool TForm149::isEditing() const {
  // Either table in edit or insert state counts as editing.
  return editing(books::recipeTable()) || editing(books::ingredientTable());
}

void TForm149::FormShow() {
  forms::runGuarded(this, [this] {
    showCount();
    clearIngredientInputs();
    showIngredientCount();
    // When the recipe table is not open, storedName_ keeps its previous value.
    if (storage::Table *recipes = books::recipeTable()) storedName_ = shownName(*recipes);
  });
}

// Returning false keeps the window open while an edit is pending.
bool TForm149::FormCloseQuery() {
  if (!isEditing()) return true;
  forms::showMessage(kEditing, kAttention);
  return false;
}

bool TForm149::postDish(const std::function<void(storage::Database &)> &change) {
  storage::Table *recipes = books::recipeTable();
  storage::Table *ingredients = books::ingredientTable();
  // Returns false silently when a table or the dish data source is missing.
  if (!recipes || !ingredients || !DataModule2->dsr_Recept) return false;
  // A field's own refusal (a letter in a number) has gone to the application's handler.
  if (!DataModule2->dsr_Recept->updateRecord()) return false;
  // Puts the dish into edit state even when only an ingredient changed, so the HVALOSZ write and
  // the post below have a record to work on.
  if (!editing(recipes)) recipes->edit();

  const QString name = recipes->fieldByName(kKey).asString();
  // Names that compare equal under Hungarian collation do not count as a rename, so the ingredient
  // rows are not rewritten for them.
  const bool renamed = storage::compareHungarian(name, storedName_) != 0;
  bool taken = false;
  // Uniqueness is checked only for a real rename with a non-blank name; a blank name is caught by
  // the first check below.
  if (renamed && !name.trimmed().isEmpty()) {
    try {
      taken = dbctrls::keyTaken(*recipes->database(), recipes->tableName(), kKey, name);
    } catch (const storage::StorageError &) {
      forms::showMessage(QStringLiteral("Hiba történt !!!"), books::kRecipeSearchCaption);
      return false;
    }
  }
  const storage::Field difficulty = recipes->fieldByName(QStringLiteral("ELKNF"));
  // A null difficulty passes; otherwise only 1 to 5 is accepted, so 0 or 6 is refused.
  const bool badDifficulty =
      !difficulty.isNull() && (difficulty.asInteger() < 1 || difficulty.asInteger() > 5);
  struct Check {
    bool failed;
    const char *message;
  };
  // Only the first failing check in this order is reported; for example, a blank name together
  // with a bad difficulty shows only the name message.
  const Check checks[] = {{name.trimmed().isEmpty(), "Az étel nevének megadása kötelező !!!"},
                          {taken, "Már szerepel ilyen nevű étel az adatbázisban !!!"},
                          {badDifficulty, "Hibás a nehézségi fok adat !!!"}};
  for (const Check &c : checks) {
    if (c.failed) {
      forms::showMessage(QString::fromUtf8(c.message), kAttention);
      return false;
    }
  }

  storage::Database &db = *recipes->database();
  std::optional<QString> failure;
  {
    forms::HourglassCursor hourglass;
    try {
      storage::Transaction tx(db);
      // The caller's change runs first, so an ingredient inserted under storedName_ is carried
      // along by a rename in the same store.
      if (change) change(db);
      if (renamed) carryIngredients(db, storedName_, name);
      // Counts under the new name after the change and the rename, so HVALOSZ includes an added
      // row and excludes a deleted one.
      recipes->fieldByName(QStringLiteral("HVALOSZ")).setAsInteger(ingredientCount(db, name));
      recipes->post();
      tx.commit();
    } catch (const storage::StorageError &e) {
      failure = e.message();
    } catch (const std::exception &e) {
      failure = QString::fromLocal8Bit(e.what());
    }
    // The dish keeps its edit state after a failure, so nothing typed is lost; the
    // ingredients show what is stored.
    dbctrls::reloadFromStorage({ingredients});
  }
  if (failure) {
    forms::showMessage(
        QStringLiteral("Az étel adatainak módosítása nem sikerült, semmi sem változott: %1 !!!")
            .arg(*failure),
        books::kErrorCaption);
    return false;
  }
  // A dish that the store moved out of the active filter is no longer shown: the form goes
  // on with the dish it now stands on, under that dish's stored name.
  storedName_ = shownName(*recipes);
  return true;
}

void TForm149::BitBtn2Click() {
  forms::runGuarded(this, [this] {
    // The dish must be in edit or insert state; otherwise there is nothing to store.
    if (!editing(books::recipeTable())) {
      forms::showMessage(kNotEditing, kAttention);
      return;
    }
    if (postDish({})) forms::showMessage(QStringLiteral("A módosítások rögzítve lettek !"), kAttention);
  });
}

void TForm149::BitBtn3Click() {
  forms::runGuarded(this, [this] {
    storage::Table *recipes = books::recipeTable();
    if (!editing(recipes)) {
      forms::showMessage(kNotEditing, kAttention);
      return;
    }
    // Discards only the pending dish edits; ingredient changes that earlier postDish calls
    // committed stay.
    recipes->cancel();
    forms::showMessage(QStringLiteral("A módosítások elvetésre kerültek !"), kAttention);
  });
}

void TForm149::SpeedButton1Click() {
  forms::runGuarded(this, [this] {
    const std::optional<books::IngredientInput> in = readIngredient();
    if (!in) return;
    // Copied before postDish, because postDish replaces storedName_; the new row gets the stored
    // name, and a rename in the same store carries it over.
    const QString dish = storedName_;
    const bool stored = postDish([&in, &dish](storage::Database &db) {
      storage::Table to(&db, QStringLiteral("Recept_hv"));
      to.setActive(true);
      to.insert();
      to.fieldByName(kKey).setAsString(dish);
      books::writeIngredient(to, *in);
      to.post();
    });
    // The count is refreshed after success or failure, because postDish reloads the ingredients
    // either way.
    showIngredientCount();
    // On failure the inputs keep their values so they can be corrected.
    if (stored) clearIngredientInputs();
  });
}

void TForm149::rls1Click() {
  forms::runGuarded(this, [this] {
    storage::Table *ingredients = books::ingredientTable();
    if (!ingredients) return;
    if (ingredients->isEmpty()) {
      forms::showMessage(QStringLiteral("Nincs felvett hozzávaló !!!"), kAttention);
      return;
    }
    // Deletes the grid's current row inside postDish's transaction, together with any pending dish
    // edits; postDish shows its own messages, so the result is not checked.
    postDish([ingredients](storage::Database &) { ingredients->deleteRecord(); });
    showIngredientCount();
  });
}
