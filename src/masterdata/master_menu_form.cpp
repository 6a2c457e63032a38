/*
 * Fills the master-data menu with twenty-one maintenance actions and opens the window of the one
 * chosen. kActions pairs each list text with the global name of its window. menuActions hands the
 * list to buildControls, and findMenuAction maps the combo box's text back to its row when
 * "Végrehajt" is pressed. createdForm then turns that row's window name into the window shown
 * modally. FormShow empties the choice on every showing, so each visit starts with no action
 * chosen.
 */
#include "masterdata/master_menu_form.h"

#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Stays nullptr until something outside this file creates the menu; nothing here assigns it.
TForm48 *Form48 = nullptr;

namespace masterdata {

namespace {

// Three rows per table, in add, modify, delete order. The list shows them in this order, and a
// row's form name is looked up only when that row is executed.
constexpr MenuAction kActions[] = {
    {.text = "Élőhely - Felvétel", .form = "Form3"},
    {.text = "Élőhely - Módosítás", .form = "Form4"},
    {.text = "Élőhely - Törlés", .form = "Form6"},
    {.text = "Hal - Felvétel", .form = "Form7"},
    {.text = "Hal - Módosítás", .form = "Form8"},
    {.text = "Hal - Törlés", .form = "Form11"},
    {.text = "Horgász hely - Felvétel", .form = "Form12"},
    {.text = "Horgász hely - Módosítás", .form = "Form13"},
    {.text = "Horgász hely - Törlés", .form = "Form16"},
    {.text = "Horgász módszer - Felvétel", .form = "Form17"},
    {.text = "Horgász módszer - Módosítás", .form = "Form18"},
    {.text = "Horgász módszer - Törlés", .form = "Form20"},
    {.text = "Felszerelés - Felvétel", .form = "Form21"},
    {.text = "Felszerelés - Módosítás", .form = "Form22"},
    {.text = "Felszerelés - Törlés", .form = "Form24"},
    {.text = "Etetőanyag - Felvétel", .form = "Form25"},
    {.text = "Etetőanyag - Módosítás", .form = "Form26"},
    {.text = "Etetőanyag - Törlés", .form = "Form28"},
    {.text = "Csali - Felvétel", .form = "Form29"},
    {.text = "Csali - Módosítás", .form = "Form30"},
    {.text = "Csali - Törlés", .form = "Form32"},
};

}  // namespace

// The longest action has 27 characters; typing stops a little beyond.
constexpr int kActionTypingLength = 33;

// The span views the static table itself, so it stays valid for the whole run and its order is the
// combo box's order.
std::span<const MenuAction> menuActions() {
  return kActions;
}

// Linear scan that converts each UTF-8 text for an exact QString comparison; the returned pointer
// points into the static table. Empty or edited text, say "Hal - felvétel" with a small f, matches
// no row and gives nullptr.
const MenuAction *findMenuAction(const QString &text) {
  for (const MenuAction &a : kActions)
    if (text == QString::fromUtf8(a.text)) return &a;
  return nullptr;
}

}  // namespace masterdata

using forms::named;

TForm48::TForm48(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form48"));
  setWindowTitle(QStringLiteral("Törzadatok karbantartása:"));
  resize(360, 150);
}

void TForm48::buildControls() {
  auto *layout = new QVBoxLayout(this);
  auto *topPanel = named(new QFrame(this), "Panel1");
  topPanel->setFrameShape(QFrame::StyledPanel);
  auto *top = new QHBoxLayout(topPanel);
  BitBtn2 = named(new QPushButton(QStringLiteral("Végrehajt"), topPanel), "BitBtn2");
  forms::setHint(BitBtn2, QStringLiteral("Kiválasztott karbantartási eljárás végrehajtása !"));
  BitBtn1 = named(new QPushButton(QStringLiteral("Befejezés"), topPanel), "BitBtn1");
  forms::setHint(BitBtn1, QStringLiteral("Befejezés !"));
  top->addWidget(BitBtn2);
  top->addStretch(1);
  top->addWidget(BitBtn1);
  layout->addWidget(topPanel);

  auto *lowerPanel = named(new QFrame(this), "Panel2");
  lowerPanel->setFrameShape(QFrame::StyledPanel);
  auto *lower = new QVBoxLayout(lowerPanel);
  ComboBox1 = named(new QComboBox(lowerPanel), "ComboBox1");
  // Editable so an action can be typed; NoInsert keeps typed text out of the list, which must stay
  // equal to kActions.
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  for (const masterdata::MenuAction &a : masterdata::menuActions())
    ComboBox1->addItem(QString::fromUtf8(a.text));
  // Twenty-one rows, so the whole list drops down without scrolling.
  ComboBox1->setMaxVisibleItems(21);
  ComboBox1->lineEdit()->setMaxLength(masterdata::kActionTypingLength);
  // A typed action is only carried out by "Végrehajt", not completed on the way.
  ComboBox1->setCompleter(nullptr);
  forms::FocusNextOnEnter(ComboBox1);
  Label1 = named(new QLabel(QStringLiteral("&Végrehajtandó eljárás"), lowerPanel), "Label1");
  // The & in the caption makes Alt+V focus the combo box through this buddy.
  Label1->setBuddy(ComboBox1);
  lower->addWidget(Label1);
  lower->addWidget(ComboBox1);
  lower->addStretch(1);
  layout->addWidget(lowerPanel, 1);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

void TForm48::FormShow() {
  // Index -1 and an empty edit text: pressing "Végrehajt" before choosing finds no action and
  // shows the error message.
  ComboBox1->setCurrentIndex(-1);
  ComboBox1->setEditText(QString());
}

void TForm48::BitBtn1Click() {
  forms::CloseFormClick(this);
}

void TForm48::BitBtn2Click() {
  forms::runGuarded(this, [this] {
    // currentText is either the chosen item or whatever was typed, so a typed text works only when
    // it matches a row exactly.
    const masterdata::MenuAction *action = masterdata::findMenuAction(ComboBox1->currentText());
    if (!action) {
      forms::showMessage(QStringLiteral("Hibás a megadott végrehajtandó eljárás !!!"),
                         QStringLiteral("Hiba történt:"));
      return;
    }
    // A window not created yet (its part of the program is missing) opens nothing.
    if (forms::TFormBase *form = forms::createdForm(QString::fromLatin1(action->form))) form->showModal();
  });
}
