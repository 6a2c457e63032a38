/*
 * Lets the user filter the recipe table on its JHAL field with one relation and one fish name, or
 * switch the filter off. buildControls offers the six relations in an editable combo, the fish
 * names from dsr_T_Hal, and an on/off radio pair. BitBtn2Click checks the choice, builds the
 * filter text with fishFilterText, and applies it through switchFilterOn; it records the choice in
 * applied_ only when the table really holds that text. FormShow and showFilterInForce restore the
 * relation and fish only when the table's filter equals applied_.text, so a filter set elsewhere
 * never shows this window's last choice.
 */
#include "books/recipe_filter_form.h"

#include "books/recipe_browse_form.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/dbctrls/filter_window.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/storage/filter.h"
#include "platform/storage/table.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using forms::named;

// Global instance pointer; it starts as null, and nothing in this file assigns it.
TForm146 *Form146 = nullptr;

namespace books {

namespace {
// These texts label both Label3 and the radio buttons, so the state label and the switch use the
// same words.
const QString kOn = QStringLiteral("Bekapcsolva");
const QString kOff = QStringLiteral("Kikapcsolva");
const QString kAttention = QStringLiteral("Figyelem:");
}  // namespace

// The list order is the order the combo shows.
const QStringList kFilterRelations = {QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),
                                      QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};

// The match is exact and case-sensitive, so "<=" passes while " <=" or "=<" does not.
bool isFilterRelation(const QString &text) {
  return kFilterRelations.contains(text);
}

// For example, relation "<>" and fish X give "JHAL<>" followed by filterLiteral(X).
QString fishFilterText(const QString &relation, const QString &fish) {
  return QStringLiteral("JHAL") + relation + storage::filterLiteral(fish);
}

bool switchFilterOn(storage::DataSet &table, const QString &text) {
  try {
    table.replaceFilter(text, true);
    return true;
  } catch (const storage::StorageError &e) {
    // The filter that was on stays as it was; the message says why the new one is refused.
    forms::showMessage(dbctrls::filterRefusal(e), dbctrls::FilterWindow::kRefusedCaption);
    // After a refusal the answer reflects the filter that was already there, so true means an
    // earlier filter is still on.
    return table.filtered();
  }
}

}  // namespace books

// Only sets the name, the title and the size; the widgets are created in buildControls.
TForm146::TForm146(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form146"));
  setWindowTitle(QStringLiteral("Étel receptek szűrése:"));
  resize(420, 190);
}

void TForm146::buildControls() {
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  layout->addLayout(top);
  auto *state = new QVBoxLayout;
  top->addLayout(state);
  Label2 = named(new QLabel(QStringLiteral("Szűrés"), this), "Label2");
  Label3 = named(new QLabel(books::kOff, this), "Label3");
  Label2->setAlignment(Qt::AlignCenter);
  Label3->setAlignment(Qt::AlignCenter);
  state->addWidget(Label2);
  state->addWidget(Label3);
  top->addStretch();
  BitBtn2 = named(new QPushButton(QStringLiteral("Beállít"), this), "BitBtn2");
  forms::setHint(BitBtn2, QStringLiteral("Szűrési feltétel beállítása !"));
  BitBtn1 = named(new QPushButton(QStringLiteral("Befejezés"), this), "BitBtn1");
  forms::setHint(BitBtn1, QStringLiteral("Befejezés !"));
  top->addWidget(BitBtn2);
  top->addWidget(BitBtn1);

  auto *condition = new QHBoxLayout;
  layout->addLayout(condition);
  ComboBox1 = named(new QComboBox(this), "ComboBox1");
  // The relation can be typed, but NoInsert keeps typed text out of the list; BitBtn2Click checks
  // what was typed against kFilterRelations.
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->addItems(books::kFilterRelations);
  forms::resetCombo(ComboBox1);
  ComboBox1->setMaximumWidth(70);
  ComboBox1->setAccessibleName(QStringLiteral("Reláció"));
  // Lists NEV from dsr_T_Hal; BitBtn2Click reads the chosen name through keyValue.
  DBLookupComboBox1 = named(new dbctrls::DbLookupComboBox(this), "DBLookupComboBox1");
  DBLookupComboBox1->setListSource(QStringLiteral("dsr_T_Hal"));
  DBLookupComboBox1->setListField(QStringLiteral("NEV"));
  DBLookupComboBox1->setAccessibleName(QStringLiteral("Jellemző hal"));
  forms::FocusNextOnEnter({ComboBox1.get(), DBLookupComboBox1.get()});
  Label1 = named(forms::caption(QStringLiteral("Jellemző hal ->"), ComboBox1, this), "Label1");
  condition->addWidget(Label1);
  condition->addWidget(ComboBox1);
  condition->addWidget(DBLookupComboBox1, 1);

  auto *switches = new QHBoxLayout;
  layout->addLayout(switches);
  RadioButton1 = named(new QRadioButton(books::kOn, this), "RadioButton1");
  RadioButton2 = named(new QRadioButton(books::kOff, this), "RadioButton2");
  // Starts on "Kikapcsolva", matching Label3's initial text.
  RadioButton2->setChecked(true);
  switches->addWidget(RadioButton1);
  switches->addWidget(RadioButton2);
  switches->addStretch();
  layout->addStretch();

  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TForm146::FormShow() {
  // A choice left without "Beállít" is not shown again: the window shows the filter in force.
  forms::runGuarded(this, [this] {
    storage::Table *t = books::recipeTable();
    // A missing table counts as not filtered.
    const bool on = t && t->filtered();
    Label3->setText(on ? books::kOn : books::kOff);
    // Compares the filter text only, not whether the filter is switched on.
    const bool own = t && t->filter() == applied_.text;
    const QString relation = own ? applied_.relation : QString();
    // findText returns -1 for an empty or unknown relation, which clears the selection;
    // setEditText then puts the text itself into the edit line.
    ComboBox1->setCurrentIndex(ComboBox1->findText(relation, Qt::MatchExactly));
    ComboBox1->setEditText(relation);
    DBLookupComboBox1->setKeyValue(own ? applied_.fish : QString());
    (on ? RadioButton1 : RadioButton2)->setChecked(true);
  });
}

// Form144 may not exist, so its count is refreshed only when it does.
void TForm146::showState(bool on) {
  Label3->setText(on ? books::kOn : books::kOff);
  if (Form144) Form144->showCount();
}

void TForm146::BitBtn2Click() {
  forms::runGuarded(this, [this] {
    storage::Table *t = books::recipeTable();
    if (!t) return;
    // Switching off needs neither a relation nor a fish, and applied_ is kept as it was.
    if (!RadioButton1->isChecked()) {
      t->setFiltered(false);
      showState(false);
      return;
    }
    // For an editable combo this is the typed text, not necessarily a list item.
    const QString relation = ComboBox1->currentText();
    if (!books::isFilterRelation(relation)) {
      forms::showMessage(QStringLiteral("Hibás a reláció !!!"), books::kAttention);
      // Returns the void result of showFilterInForce, ending the handler after restoring the
      // choice in force.
      return showFilterInForce(*t);
    }
    const QString fish = DBLookupComboBox1->keyValue();
    if (fish.isEmpty()) {
      forms::showMessage(QStringLiteral("Jellemző hal nevének megadása kötelező !!!"), books::kAttention);
      return showFilterInForce(*t);
    }
    const QString text = books::fishFilterText(relation, fish);
    const bool on = books::switchFilterOn(*t, text);
    // The choice is recorded only when the table holds exactly this text. After a refusal an
    // earlier filter may still be on, and then the controls show that filter if this window set
    // it.
    if (on && t->filter() == text)
      applied_ = {relation, fish, text};
    else
      showFilterInForce(*t);
    // Runs on success and refusal alike, so Label3 always shows the real state.
    showState(on);
  });
}

void TForm146::showFilterInForce(const storage::DataSet &t) {
  // With no filter in force, or one this window did not set, what was chosen stays to be
  // mended; Label3 tells the state.
  if (!t.filtered() || t.filter() != applied_.text) return;
  // For example, after a bad relation while this window's filter is on, the combo returns to
  // applied_.relation, the fish returns to applied_.fish, and "Bekapcsolva" is checked again.
  ComboBox1->setCurrentIndex(ComboBox1->findText(applied_.relation, Qt::MatchExactly));
  ComboBox1->setEditText(applied_.relation);
  DBLookupComboBox1->setKeyValue(applied_.fish);
  RadioButton1->setChecked(true);
}

// Closes without changing the filter.
void TForm146::BitBtn1Click() {
  forms::CloseFormClick(this);
}
