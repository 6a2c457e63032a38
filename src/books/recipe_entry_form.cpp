/*
 * Holds the parts that the recipe add and modify windows share, plus the helpers they use.
 * RecipeEntryForm receives its captions, the ingredient data source and the function that finds
 * the ingredient table in a Texts value at construction. buildControls lays out the top buttons,
 * asks the subclass for the dish fields through buildDishFields, adds the ingredient inputs and
 * the ingredient grid, and connects the buttons and the popup action to pure virtual handlers.
 * readIngredient checks the inputs before a subclass stores them with writeIngredient, and
 * clearIngredientInputs empties them afterwards. stagingTable and ingredientTable hand out a data
 * module table only while it is open.
 */
#include "books/recipe_entry_form.h"

#include "books/recipe_browse_form.h"
#include "books/recipe_rules.h"
#include "datastore/data_module.h"
#include "platform/dbctrls/control_factories.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/storage/table.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace books {

using forms::named;

const QString kAttention = QStringLiteral("Figyelem:");
const QString kRecipeSearchCaption = QStringLiteral("Étel recept keresés:");
const QString kErrorCaption = QStringLiteral("Hiba történt:");

namespace {
// Returns the table only when it exists and is active, so callers test a single pointer instead of
// both conditions.
storage::Table *openTable(storage::Table *t) {
  return t && t->isActive() ? t : nullptr;
}
}  // namespace

// Repeats '9' the given number of times; 0 gives an empty mask.
QString digitsMask(int digits) {
  return QString(digits, QLatin1Char('9'));
}

// Also gives nullptr while DataModule2 itself does not exist.
storage::Table *stagingTable() {
  return DataModule2 ? openTable(DataModule2->tbl_Recept_hv_tmp) : nullptr;
}

storage::Table *ingredientTable() {
  return DataModule2 ? openTable(DataModule2->tbl_Recept_hv) : nullptr;
}

// An absent amount leaves HV_MENNY untouched, so an edited record keeps its old amount. The name
// is written exactly as typed, without trimming.
void writeIngredient(storage::Table &t, const IngredientInput &in) {
  t.fieldByName(QStringLiteral("HV_NEV")).setAsString(in.name);
  if (in.amount) t.fieldByName(QStringLiteral("HV_MENNY")).setAsFloat(*in.amount);
  t.fieldByName(QStringLiteral("HV_MENNYE")).setAsString(in.unit);
  t.fieldByName(QStringLiteral("HV_MEGJ")).setAsString(in.note);
}

// The Texts value is moved into texts_, and its object name is read as Latin-1.
RecipeEntryForm::RecipeEntryForm(Texts texts, QWidget *parent)
    : forms::TFormBase(parent), texts_(std::move(texts)) {
  setObjectName(QString::fromLatin1(texts_.objectName));
  setWindowTitle(texts_.caption);
  resize(720, 640);
}

void RecipeEntryForm::buildControls() {
  auto *layout = new QVBoxLayout(this);

  auto *top = new QHBoxLayout;
  layout->addLayout(top);
  top->addLayout(forms::countLabels(this, QStringLiteral("Tárolt halételek száma"), Label1, Label2, true));
  top->addStretch();
  // The label and hint come from texts_, so the same layout reads "Tárol" in one window and
  // "Módosít" in the other.
  BitBtn2 = named(new QPushButton(texts_.storeText, this), "BitBtn2");
  forms::setHint(BitBtn2, texts_.storeHint);
  BitBtn3 = named(new QPushButton(QStringLiteral("Elvet"), this), "BitBtn3");
  forms::setHint(BitBtn3, texts_.discardHint);
  BitBtn1 = named(new QPushButton(QStringLiteral("Befejezés"), this), "BitBtn1");
  forms::setHint(BitBtn1, QStringLiteral("Befejezés !"));
  for (QPushButton *b : {BitBtn2.get(), BitBtn3.get(), BitBtn1.get()}) top->addWidget(b);

  auto *dish = new QGridLayout;
  layout->addLayout(dish);
  // The subclass fills its own fields here, between the top panel and the ingredient inputs.
  buildDishFields(dish);

  // The ingredient inputs in one row under their captions, the add button at the end.
  auto *inputs = new QGridLayout;
  layout->addLayout(inputs);
  Edit2 = forms::lineEdit(this, "Edit2", 25);
  MaskEdit3 = forms::maskEdit(this, "MaskEdit3", "999,99", true);
  ComboBox2 = forms::freeCombo(this, "ComboBox2", 15, kUnits);
  Edit3 = forms::lineEdit(this, "Edit3", 100);
  SpeedButton1 = forms::speedButton(this, "SpeedButton1", QString(), QString());
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  SpeedButton1->setAccessibleName(QStringLiteral("Hozzávaló felvétele"));
  // Captions go in row 0 and inputs in row 1, in columns 0 to 3; for example, "Menny. egység"
  // lands in column 2. The add button then takes column 4 of row 1.
  const std::pair<const char *, QWidget *> captions[] = {
      {"Hozzávaló neve", Edit2}, {"Mennyiség", MaskEdit3}, {"Menny. egység", ComboBox2}, {"Egyéb", Edit3}};
  int column = 0;
  for (const auto &[text, control] : captions) {
    inputs->addWidget(forms::caption(QString::fromUtf8(text), control, this), 0, column);
    inputs->addWidget(control, 1, column++);
  }
  inputs->addWidget(SpeedButton1, 1, column);
  // The name and note columns share the spare width in a 2:3 ratio.
  inputs->setColumnStretch(0, 2);
  inputs->setColumnStretch(3, 3);
  // SpeedButton1 is left out of this chain.
  forms::FocusNextOnEnter({Edit2.get(), MaskEdit3.get(), ComboBox2.get(), Edit3.get()});

  auto *listHead = new QHBoxLayout;
  layout->addLayout(listHead);
  Label13 = named(new QLabel(QStringLiteral("0"), this), "Label13");
  listHead->addWidget(forms::caption(QStringLiteral("Hozzávalók"), Label13, this));
  listHead->addWidget(Label13);
  listHead->addStretch();
  const Qt::Alignment centred = Qt::AlignCenter;
  // The factory creates the grid's popup action into rls1 through the pointer it is given, which
  // is why rls1 gets its hint only after this call.
  DBGrid1 = dbctrls::grid(this, "DBGrid1", texts_.ingredientSource,
                          {{QStringLiteral("HV_NEV"), QStringLiteral("Név"), 170},
                           {QStringLiteral("HV_MENNY"), QStringLiteral("Mennyiség"), 70, centred},
                           {QStringLiteral("HV_MENNYE"), QStringLiteral("Menny. egység"), 100, centred},
                           {QStringLiteral("HV_MEGJ"), QStringLiteral("Egyéb"), 305}},
                          QString(), &rls1, "rls1", false);
  DBGrid1->setAccessibleName(QStringLiteral("Hozzávalók"));
  forms::setHint(rls1, QStringLiteral("Hozzávaló törlése !"));
  layout->addWidget(DBGrid1, 1);

  // The store, discard, add and delete handlers are pure virtual, so these connections reach the
  // subclass implementations.
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(rls1, &QAction::triggered, this, [this] { rls1Click(); });
}

void RecipeEntryForm::BitBtn1Click() {
  forms::CloseFormClick(this);
}

std::optional<IngredientInput> RecipeEntryForm::readIngredient() {
  // The name must contain more than blanks, but the untrimmed text is what gets returned.
  if (Edit2->text().trimmed().isEmpty()) {
    forms::showMessage(QStringLiteral("Hozzávaló nevének megadása kötelező !!!"), kAttention);
    return std::nullopt;
  }
  // The first failing check wins: a blank name is reported before the amount is even read.
  const Amount amount = readAmount(MaskEdit3->text());
  if (!amount.valid) {
    forms::showMessage(QStringLiteral("Hibás mennyiség adat !!!"), kAttention);
    return std::nullopt;
  }
  return IngredientInput{Edit2->text(), amount.value, ComboBox2->currentText(), Edit3->text()};
}

void RecipeEntryForm::clearIngredientInputs() {
  Edit2->clear();
  MaskEdit3->setText(QString());
  forms::resetCombo(ComboBox2);
  Edit3->clear();
}

void RecipeEntryForm::showCount() {
  showRecipeCount(Label2);
}

// When the subclass's table function finds no open table, Label13 keeps its old text.
void RecipeEntryForm::showIngredientCount() {
  if (storage::Table *t = texts_.ingredients()) dbctrls::ShowRecordCount(Label13, *t);
}

}  // namespace books
