/*
 * Builds the recipe search window: the count of stored recipes and an edit for the dish's name.
 * Each change of the edit's text runs an incremental search on the NEV field of the recipe table,
 * so the dish found becomes the table's current record. Showing the window only refreshes the
 * count and leaves the typed text as it was.
 */
#include "books/recipe_search_form.h"

#include "books/recipe_browse_form.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/storage/table.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using forms::named;

TForm145 *Form145 = nullptr;

// Passed as the caption to each incremental search.
const QString TForm145::kSearchCaption = QStringLiteral("Étel recept keresés:");

TForm145::TForm145(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form145"));
  setWindowTitle(QStringLiteral("Étel keresése:"));
  resize(300, 150);
}

void TForm145::buildControls() {
  auto *layout = new QVBoxLayout(this);
  // Label2 is the buddy of the count label Label3, which FormShow fills.
  Label2 = named(new QLabel(QStringLiteral("Étel receptek száma"), this), "Label2");
  Label3 = named(new QLabel(QStringLiteral("0"), this), "Label3");
  Label2->setAlignment(Qt::AlignCenter);
  Label3->setAlignment(Qt::AlignCenter);
  Label2->setBuddy(Label3);
  layout->addWidget(Label2);
  layout->addWidget(Label3);
  layout->addSpacing(8);

  Edit1 = forms::lineEdit(this, "Edit1", 25);
  forms::FocusNextOnEnter(Edit1);
  Label1 = named(forms::caption(QStringLiteral("Név"), Edit1, this), "Label1");
  layout->addWidget(Label1);
  layout->addWidget(Edit1);
  layout->addStretch();

  // Every keystroke searches, including one that empties the edit.
  connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &text) { Edit1Change(text); });
}

void TForm145::FormShow() {
  // The search text stays from the last showing: only the count is new.
  forms::runGuarded(this, [this] { books::showRecipeCount(Label3); });
}

void TForm145::Edit1Change(const QString &text) {
  forms::runGuarded(this, [&text] {
    // With no recipe table, typing does nothing.
    if (storage::Table *t = books::recipeTable())
      dbctrls::IncrementalSearch(*t, QStringLiteral("NEV"), text, kSearchCaption);
  });
}
