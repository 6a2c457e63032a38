/*
 * Implements the recipe browser window and two helpers that other windows call. recipeTable
 * returns the data module's recipe table only while it is open, and showRecipeCount writes that
 * table's count into a label. The dish grid, the read-only field edits, the ingredient grid and
 * the preparation memo bind to "dsr_Recept" and "dsr_Recept_hv". Moving in the grid or with the
 * navigator therefore changes what all of them show. The buttons open other windows found by
 * global name at click time, and FormShow enables each button only while its window or report
 * exists.
 */
#include "books/recipe_browse_form.h"

#include "books/recipe_report.h"
#include "datastore/data_module.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/report/print_record.h"
#include "platform/storage/table.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using forms::named;

TForm144 *Form144 = nullptr;

namespace books {

storage::Table *recipeTable() {
  // Null when the data module is missing, has no recipe table, or the table is closed; every
  // caller here checks for null.
  if (!DataModule2 || !DataModule2->tbl_Recept || !DataModule2->tbl_Recept->isActive()) return nullptr;
  return DataModule2->tbl_Recept;
}

void showRecipeCount(QLabel *label) {
  // With no open table the label keeps its text.
  if (storage::Table *t = recipeTable()) dbctrls::ShowRecordCount(label, *t);
}

}  // namespace books

namespace {

const QString kRecipes = QStringLiteral("dsr_Recept");
const QString kIngredients = QStringLiteral("dsr_Recept_hv");

std::vector<dbctrls::GridColumn> dishColumns() {
  const Qt::Alignment centred = Qt::AlignCenter;
  dbctrls::GridColumn name{QStringLiteral("NEV"), QStringLiteral("Név"), 265};
  // The name column takes its colour from the application palette, so it follows the current
  // theme.
  name.color = QApplication::palette().color(QPalette::ToolTipBase);
  return {name,
          {QStringLiteral("JHAL"), QStringLiteral("Jellemző hal"), 180},
          {QStringLiteral("ELKIDO"), QStringLiteral("Elkész.-i idő"), 85, centred},
          {QStringLiteral("ELKNF"), QStringLiteral("Nehézség"), 85, centred},
          {QStringLiteral("ENERG"), QStringLiteral("Energiat."), 85, centred}};
}

std::vector<dbctrls::GridColumn> ingredientColumns() {
  const Qt::Alignment centred = Qt::AlignCenter;
  return {{QStringLiteral("HV_NEV"), QStringLiteral("Név"), 160},
          {QStringLiteral("HV_MENNY"), QStringLiteral("Mennyiség"), 85, centred},
          {QStringLiteral("HV_MENNYE"), QStringLiteral("Menny. egys."), 100, centred},
          {QStringLiteral("HV_MEGJ"), QStringLiteral("Megjegyzés"), 394}};
}

// The columns are moved into the grid, and setReadOnly makes the grid a browser only.
dbctrls::DbGrid *readOnlyGrid(QWidget *parent, const char *name, const QString &source,
                              std::vector<dbctrls::GridColumn> columns) {
  auto *g = named(new dbctrls::DbGrid(parent), name);
  g->setDataSource(source);
  g->setColumns(std::move(columns));
  g->setReadOnly(true);
  g->setShowGrid(true);
  return g;
}

// Each edit shows one field of the current dish from "dsr_Recept"; Enter moves focus on.
dbctrls::DbEdit *readOnlyEdit(QWidget *parent, const char *name, const char *field) {
  auto *e = named(new dbctrls::DbEdit(parent), name);
  e->setDataSource(kRecipes);
  e->setDataField(QString::fromLatin1(field));
  e->setReadOnly(true);
  forms::FocusNextOnEnter(e);
  return e;
}

// A name with no created form behind it does nothing and shows no message.
void showModalNamed(const char *globalName) {
  if (forms::TFormBase *f = forms::createdForm(QString::fromLatin1(globalName))) f->showModal();
}

}  // namespace

TForm144::TForm144(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form144"));
  setWindowTitle(QStringLiteral("Halétel receptek:"));
  resize(820, 696);  // within a 768-pixel screen with its panel and the title bar
}

void TForm144::buildControls() {
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  layout->addLayout(top);

  // Creates Label1 with the caption "Tárolva" and Label2 for the count.
  top->addLayout(forms::countLabels(this, QStringLiteral("Tárolva"), Label1, Label2, true));
  top->addSpacing(12);
  DBNavigator1 = named(new dbctrls::DbNavigator(this), "DBNavigator1");
  DBNavigator1->setDataSource(kRecipes);
  // Only the four moving buttons are visible, so the navigator offers no insert, edit or delete.
  DBNavigator1->setVisibleButtons({dbctrls::NavButton::First, dbctrls::NavButton::Prior,
                                   dbctrls::NavButton::Next, dbctrls::NavButton::Last});
  top->addWidget(DBNavigator1);
  top->addSpacing(12);
  SpeedButton1 = forms::speedButton(this, "SpeedButton1", QStringLiteral("K"),
                                    QStringLiteral("Keresés|Étel keresése !"));
  SpeedButton2 = forms::speedButton(this, "SpeedButton2", QStringLiteral("S"),
                                    QStringLiteral("Szűrés|Adatok szűrése !"));
  SpeedButton3 = forms::speedButton(this, "SpeedButton3", QStringLiteral("N"),
                                    QStringLiteral("Nyomtatás|Adatok nyomtatása !"));
  for (QToolButton *b : {SpeedButton1.get(), SpeedButton2.get(), SpeedButton3.get()}) top->addWidget(b);
  top->addStretch();

  // member refers to the form's Lazy field, so the assignment in the loop stores each created
  // button into BitBtn2, BitBtn3, BitBtn4 and BitBtn1. The array order is also their order on the
  // row.
  struct Button {
    forms::Lazy<QPushButton> &member;
    const char *name, *text, *hint;
  };
  const Button buttons[] = {{BitBtn2, "BitBtn2", "Felvétel", "Új étel felvétele !"},
                            {BitBtn3, "BitBtn3", "Módosítás", "Aktuális étel módosítása !"},
                            {BitBtn4, "BitBtn4", "Törlés", "Aktuális étel törlése !"},
                            {BitBtn1, "BitBtn1", "Befejezés", "Befejezés !"}};
  for (const Button &b : buttons) {
    auto *button = named(new QPushButton(QString::fromUtf8(b.text), this), b.name);
    forms::setHint(button, QString::fromUtf8(b.hint));
    top->addWidget(button);
    b.member = button;
  }

  DBGrid1 = readOnlyGrid(this, "DBGrid1", kRecipes, dishColumns());
  DBGrid1->setAccessibleName(QStringLiteral("Halétel receptek"));
  // The two grids and the memo each get stretch 2, while the field rows keep their own height.
  layout->addWidget(DBGrid1, 2);

  // The current dish: its fields, then its ingredients and its preparation.
  auto *fields = new QGridLayout;
  layout->addLayout(fields);
  DBEdit1 = readOnlyEdit(this, "DBEdit1", "NEV");
  DBEdit2 = readOnlyEdit(this, "DBEdit2", "JHAL");
  DBEdit3 = readOnlyEdit(this, "DBEdit3", "ELKIDO");
  DBEdit4 = readOnlyEdit(this, "DBEdit4", "ELKNF");
  DBEdit5 = readOnlyEdit(this, "DBEdit5", "ENERG");
  DBText1 = named(new dbctrls::DbText(this), "DBText1");
  DBText1->setDataSource(kRecipes);
  // HVALOSZ is the stored ingredient count of the current dish.
  DBText1->setDataField(QStringLiteral("HVALOSZ"));
  // The three numbers are as wide as their captions; the name and the fish take the rest.
  for (dbctrls::DbEdit *e : {DBEdit3.get(), DBEdit4.get(), DBEdit5.get()}) {
    e->setAlignment(Qt::AlignCenter);
    e->setMinimumWidth(60);
    e->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  fields->addWidget(forms::caption(QStringLiteral("Név"), DBEdit1, this), 0, 0);
  fields->addWidget(DBEdit1, 1, 0);
  fields->addWidget(forms::caption(QStringLiteral("Jellemző hal"), DBEdit2, this), 0, 1);
  fields->addWidget(DBEdit2, 1, 1);
  fields->addWidget(forms::caption(QStringLiteral("Elkészítési idő"), DBEdit3, this), 0, 2);
  fields->addWidget(DBEdit3, 1, 2);
  fields->addWidget(forms::caption(QStringLiteral("Nehézségi fok"), DBEdit4, this), 0, 3);
  fields->addWidget(DBEdit4, 1, 3);
  fields->addWidget(forms::caption(QStringLiteral("Energia tartalom"), DBEdit5, this), 0, 4);
  fields->addWidget(DBEdit5, 1, 4);
  // Stretches of 5:3:1:1:1 give the name five parts and the fish three, while each number takes
  // one part.
  fields->setColumnStretch(0, 5);
  fields->setColumnStretch(1, 3);
  fields->setColumnStretch(2, 1);
  fields->setColumnStretch(3, 1);
  fields->setColumnStretch(4, 1);

  auto *ingredientsHead = new QHBoxLayout;
  layout->addLayout(ingredientsHead);
  ingredientsHead->addWidget(forms::caption(QStringLiteral("Hozzávalók:"), DBText1, this));
  ingredientsHead->addWidget(DBText1);
  ingredientsHead->addStretch();
  DBGrid2 = readOnlyGrid(this, "DBGrid2", kIngredients, ingredientColumns());
  DBGrid2->setAccessibleName(QStringLiteral("Hozzávalók"));
  layout->addWidget(DBGrid2, 2);

  DBMemo1 = named(new dbctrls::DbMemo(this), "DBMemo1");
  DBMemo1->setDataSource(kRecipes);
  DBMemo1->setDataField(QStringLiteral("LEIRAS"));
  DBMemo1->setReadOnly(true);
  layout->addWidget(forms::caption(QStringLiteral("Elkészítés"), DBMemo1, this));
  layout->addWidget(DBMemo1, 2);

  // The connections are made only after every button member has been assigned above.
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TForm144::showCount() {
  books::showRecipeCount(Label2);
}

void TForm144::FormShow() {
  forms::runGuarded(this, [this] {
    showCount();
    // Each FormShow checks again, so a form created after an earlier show enables its button the
    // next time.
    SpeedButton1->setEnabled(forms::createdForm(QStringLiteral("Form145")) != nullptr);
    SpeedButton2->setEnabled(forms::createdForm(QStringLiteral("Form146")) != nullptr);
    SpeedButton3->setEnabled(QuickReport147 != nullptr);
    // The writing windows come with their own part of the program; their buttons wait for them.
    BitBtn2->setEnabled(forms::createdForm(QStringLiteral("Form148")) != nullptr);
    BitBtn3->setEnabled(forms::createdForm(QStringLiteral("Form149")) != nullptr);
    BitBtn4->setEnabled(forms::createdForm(QStringLiteral("Form150")) != nullptr);
  });
}

void TForm144::SpeedButton1Click() {
  forms::runGuarded(this, [] { showModalNamed("Form145"); });
}

void TForm144::SpeedButton2Click() {
  forms::runGuarded(this, [] { showModalNamed("Form146"); });
}

void TForm144::SpeedButton3Click() {
  forms::runGuarded(this, [] {
    storage::Table *t = books::recipeTable();
    // Without an open table or the report, nothing is printed.
    if (!t || !QuickReport147) return;
    const QString name = t->fieldByName(QStringLiteral("NEV")).asString();
    // The current dish's NEV is passed together with the key field and the "NEV = " text to
    // PrintCurrentRecord.
    report::PrintCurrentRecord(*t, QStringLiteral("NEV"), QStringLiteral("NEV = "), *QuickReport147, name);
  });
}

void TForm144::BitBtn2Click() {
  forms::runGuarded(this, [] { showModalNamed("Form148"); });
}

// Modifying and deleting work on the current dish: with none listed there is nothing to open.
void showWithDish(const char *globalName) {
  storage::Table *t = books::recipeTable();
  if (!t) return;
  // With no open table nothing happens and no message is shown; with no record the message appears
  // instead of the window.
  if (t->recordCount() <= 0) {
    forms::showMessage(QStringLiteral("Üres a halétel recept adattábla !!!"), QStringLiteral("Figyelem:"));
    return;
  }
  showModalNamed(globalName);
}

void TForm144::BitBtn3Click() {
  forms::runGuarded(this, [] { showWithDish("Form149"); });
}

void TForm144::BitBtn4Click() {
  forms::runGuarded(this, [] { showWithDish("Form150"); });
}

void TForm144::BitBtn1Click() {
  // Closing goes through forms::CloseFormClick rather than a direct close call.
  forms::CloseFormClick(this);
}
