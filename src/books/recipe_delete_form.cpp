/*
 * Shows the current dish read-only through controls bound to dsr_Recept and lists its ingredients
 * through a grid bound to dsr_Recept_hv, so the user can delete the dish with all its ingredients.
 * buildControls lays out the counts, the buttons, the dish fields and the grid, and connects the
 * two buttons. FormShow refreshes the dish count and the ingredient count. BitBtn2Click checks
 * that both tables are open and that a dish is present, asks for confirmation, and then calls
 * deleteDish. deleteDish removes the ingredient rows and then the dish inside one transaction.
 * After a success the counts here and in Form144 are refreshed and the window closes.
 */
#include "books/recipe_delete_form.h"

#include "books/recipe_browse_form.h"
#include "books/recipe_entry_form.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

using forms::named;

// Global instance pointer; it starts as null, and nothing in this file assigns it.
TForm150 *Form150 = nullptr;

namespace {

// Every dish edit of this window comes from here, so each one is bound to a dsr_Recept field and
// is read-only; Enter moves focus to the next control instead of editing.
dbctrls::DbEdit *readOnlyEdit(QWidget *parent, const char *name, const char *field) {
  auto *e = named(new dbctrls::DbEdit(parent), name);
  e->setDataSource(QStringLiteral("dsr_Recept"));
  e->setDataField(QString::fromLatin1(field));
  e->setReadOnly(true);
  forms::FocusNextOnEnter(e);
  return e;
}

}  // namespace

// Only sets the name, the title and the size; the widgets are created in buildControls.
TForm150::TForm150(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form150"));
  setWindowTitle(QStringLiteral("Halételek törlése:"));
  resize(720, 600);
}

void TForm150::buildControls() {
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  layout->addLayout(top);
  // Label2 is the label that FormShow and BitBtn2Click later overwrite with the number of stored
  // dishes.
  top->addLayout(forms::countLabels(this, QStringLiteral("Tárolt halételek száma"), Label1, Label2, true));
  top->addStretch();
  BitBtn2 = named(new QPushButton(QStringLiteral("Törlés"), this), "BitBtn2");
  forms::setHint(BitBtn2, QStringLiteral("Étel adatainak törlése !"));
  BitBtn1 = named(new QPushButton(QStringLiteral("Befejezés"), this), "BitBtn1");
  forms::setHint(BitBtn1, QStringLiteral("Befejezés !"));
  top->addWidget(BitBtn2);
  top->addWidget(BitBtn1);

  auto *dish = new QGridLayout;
  layout->addLayout(dish);
  DBEdit1 = readOnlyEdit(this, "DBEdit1", "NEV");
  DBEdit2 = readOnlyEdit(this, "DBEdit2", "JHAL");
  DBEdit3 = readOnlyEdit(this, "DBEdit3", "ELKIDO");
  DBEdit4 = readOnlyEdit(this, "DBEdit4", "ELKNF");
  DBEdit5 = readOnlyEdit(this, "DBEdit5", "ENERG");
  dish->addWidget(forms::caption(QStringLiteral("Név"), DBEdit1, this), 0, 0, 1, 3);
  dish->addWidget(DBEdit1, 1, 0, 1, 3);
  dish->addWidget(forms::caption(QStringLiteral("Jellemző hal"), DBEdit2, this), 0, 3);
  dish->addWidget(DBEdit2, 1, 3);
  // The three numeric fields sit side by side, with captions in row 2 and edits in row 3, in
  // columns 0 to 2; for example, "Nehézség" lands in column 1. Each edit is capped at 80 pixels.
  const std::pair<const char *, dbctrls::DbEdit *> numbers[] = {
      {"Elk.-i idő", DBEdit3}, {"Nehézség", DBEdit4}, {"Energia tart.", DBEdit5}};
  int column = 0;
  for (const auto &[text, control] : numbers) {
    control->setMaximumWidth(80);
    dish->addWidget(forms::caption(QString::fromUtf8(text), control, this), 2, column);
    dish->addWidget(control, 3, column++);
  }
  DBMemo1 = named(new dbctrls::DbMemo(this), "DBMemo1");
  DBMemo1->setDataSource(QStringLiteral("dsr_Recept"));
  DBMemo1->setDataField(QStringLiteral("LEIRAS"));
  DBMemo1->setReadOnly(true);
  dish->addWidget(forms::caption(QStringLiteral("Elkészítés"), DBMemo1, this), 4, 0, 1, 4);
  dish->addWidget(DBMemo1, 5, 0, 1, 4);
  // Only column 3 stretches, so extra width goes to the fish field and to the memo, which spans
  // all four columns.
  dish->setColumnStretch(3, 1);

  auto *listHead = new QHBoxLayout;
  layout->addLayout(listHead);
  // Starts at "0" and is replaced by the ingredient count in FormShow.
  Label13 = named(new QLabel(QStringLiteral("0"), this), "Label13");
  listHead->addWidget(forms::caption(QStringLiteral("Hozzávalók"), Label13, this));
  listHead->addWidget(Label13);
  listHead->addStretch();
  const Qt::Alignment centred = Qt::AlignCenter;
  DBGrid1 = named(new dbctrls::DbGrid(this), "DBGrid1");
  DBGrid1->setDataSource(QStringLiteral("dsr_Recept_hv"));
  DBGrid1->setColumns({{QStringLiteral("HV_NEV"), QStringLiteral("Név"), 170},
                       {QStringLiteral("HV_MENNY"), QStringLiteral("Mennyiség"), 70, centred},
                       {QStringLiteral("HV_MENNYE"), QStringLiteral("Menny. egység"), 100, centred},
                       {QStringLiteral("HV_MEGJ"), QStringLiteral("Egyéb"), 305}});
  DBGrid1->setReadOnly(true);
  DBGrid1->setAccessibleName(QStringLiteral("Hozzávalók"));
  // Stretch factor 1 gives the grid all the height that the fixed rows above leave over.
  layout->addWidget(DBGrid1, 1);

  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TForm150::FormShow() {
  forms::runGuarded(this, [this] {
    books::showRecipeCount(Label2);
    // When the ingredient table is not open, Label13 keeps whatever it showed before.
    if (storage::Table *hv = books::ingredientTable()) dbctrls::ShowRecordCount(Label13, *hv);
  });
}

// The caller has already checked that both tables are non-null; they are looked up again here
// rather than passed in.
bool TForm150::deleteDish() {
  storage::Table *recipes = books::recipeTable();
  storage::Table *ingredients = books::ingredientTable();
  // Set only by one of the catch blocks, so an empty optional means both deletes and the commit
  // went through.
  std::optional<QString> failure;
  {
    // Scoped to the inner block, so the busy cursor is gone before any message box appears.
    forms::HourglassCursor hourglass;
    try {
      // Both deletes run under this one transaction, and commit is reached only if neither step
      // threw.
      storage::Transaction tx(*recipes->database());
      // The detail link holds exactly this dish's ingredients.
      for (int left = ingredients->recordCount(); left > 0; --left) {
        ingredients->first();
        ingredients->deleteRecord();
      }
      // If rows are still left (the count did not match), this throws, so the dish is never
      // deleted while ingredient rows remain.
      if (!ingredients->isEmpty())
        throw storage::StorageError(QStringLiteral("Az étel hozzávalói nem törölhetők"));
      // The dish goes last, after all of its ingredients.
      recipes->deleteRecord();
      tx.commit();
    } catch (const storage::StorageError &e) {
      failure = e.message();
    } catch (const std::exception &e) {
      // Any other standard exception is reported through what(), decoded as local 8-bit text;
      // exceptions of other types are not caught here.
      failure = QString::fromLocal8Bit(e.what());
    }
    // After a failure both tables are reloaded, so the controls show what storage actually holds.
    if (failure) dbctrls::reloadFromStorage({recipes, ingredients});
  }
  if (failure) {
    forms::showMessage(
        QStringLiteral("Az étel adatainak törlése nem sikerült, semmi sem került törlésre: %1 !!!")
            .arg(*failure),
        books::kErrorCaption);
    // The message has already been shown, so the caller only needs to stop.
    return false;
  }
  return true;
}

void TForm150::BitBtn2Click() {
  forms::runGuarded(this, [this] {
    storage::Table *recipes = books::recipeTable();
    // Does nothing, silently, when either table is not open or there is no dish to delete.
    if (!recipes || !books::ingredientTable() || recipes->isEmpty()) return;
    if (!forms::askYesNo(QStringLiteral("Biztosan töröljük az étel receptet ?"), books::kAttention)) return;
    // A failed delete keeps the window open; deleteDish has already told the user why.
    if (!deleteDish()) return;
    books::showRecipeCount(Label2);
    // Form144 may not exist yet, so its count is refreshed only when it does.
    if (Form144) Form144->showCount();
    forms::showMessage(QStringLiteral("Az étel adatai törölve !"), books::kAttention);
    // Closes only after a successful delete.
    forms::CloseFormClick(this);
  });
}

// Closes without touching either table.
void TForm150::BitBtn1Click() {
  forms::CloseFormClick(this);
}
