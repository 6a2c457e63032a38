/*
 * Builds the window for browsing and searching the postal code table tbl_T_Irsz through the data
 * source dsr_T_Irsz. The navigator and the read-only grid both follow that source, and the edit
 * searches it incrementally. The two radio buttons choose the order: by postal code (index IRSZ)
 * or by settlement (index TELEP). On show the window keeps the table's current index name,
 * switches to settlement order and moves to the first record. On close it puts the kept index
 * back. Choosing an order, by click or by a typed key on a radio button, sets the index, the
 * caption and the edit's length and empties the edit.
 */
#include "books/settlement_search_form.h"

#include "datastore/data_module.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TForm134 *Form134 = nullptr;

using forms::named;

namespace {

// The navigator and the grid are bound by this name, so both follow the same table.
const QString kDataSource = QStringLiteral("dsr_T_Irsz");
const QString kSearchCaption = QStringLiteral("Település keresés:");

// Null while the data module does not exist, and every handler checks it before use.
storage::Table *irsz() {
  return DataModule2 ? DataModule2->tbl_T_Irsz : nullptr;
}

std::vector<dbctrls::GridColumn> columns() {
  const Qt::Alignment centred = Qt::AlignCenter;
  return {{QStringLiteral("IRSZ"), QStringLiteral("Ir. sz."), 50, centred},
          {QStringLiteral("TELEP"), QStringLiteral("Település"), 360},
          {QStringLiteral("TELK"), QStringLiteral("Tel. k."), 50, centred}};
}

}  // namespace

// The last field is the edit's maximum length: 4 for a postal code and 38 for a settlement name.
const TForm134::Order TForm134::kByCode{"IRSZ", "Keresendő irányítószám", 4};
const TForm134::Order TForm134::kBySettlement{"TELEP", "Keresendő település", 38};

TForm134::TForm134(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form134"));
  setWindowTitle(QStringLiteral("Település adatok keresése:"));
  resize(500, 560);
}

void TForm134::buildControls() {
  using dbctrls::NavButton;
  auto *layout = new QVBoxLayout(this);

  auto *top = new QHBoxLayout;
  layout->addLayout(top);
  top->addLayout(forms::recordCountLabels(this, Label1, Label2, true));
  top->addSpacing(16);
  DBNavigator1 = named(new dbctrls::DbNavigator(this), "DBNavigator1");
  DBNavigator1->setDataSource(kDataSource);
  // Only the moving buttons are shown; the grid is read-only as well, so the table is never edited
  // here.
  DBNavigator1->setVisibleButtons({NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last});
  top->addWidget(DBNavigator1);
  top->addStretch();
  BitBtn1 = named(new QPushButton(QStringLiteral("Befejezés"), this), "BitBtn1");
  forms::setHint(BitBtn1, QStringLiteral("Befejezés !"));
  top->addWidget(BitBtn1);

  auto *search = new QHBoxLayout;
  layout->addLayout(search);
  auto *field = new QVBoxLayout;
  search->addLayout(field, 1);
  // Starts at the settlement length to match RadioButton2, which is checked below.
  Edit1 = forms::lineEdit(this, "Edit1", kBySettlement.length);
  Label3 = named(new QLabel(QString::fromUtf8(kBySettlement.caption), this), "Label3");
  Label3->setBuddy(Edit1);
  field->addWidget(Label3);
  field->addWidget(Edit1);
  search->addSpacing(16);
  RadioButton1 = named(new QRadioButton(QStringLiteral("Irányító szám"), this), "RadioButton1");
  RadioButton2 = named(new QRadioButton(QStringLiteral("Település"), this), "RadioButton2");
  RadioButton2->setChecked(true);
  auto *orders = new QVBoxLayout;
  orders->addWidget(RadioButton1);
  orders->addWidget(RadioButton2);
  search->addLayout(orders);
  search->addStretch(1);

  DBGrid1 = named(new dbctrls::DbGrid(this), "DBGrid1");
  DBGrid1->setDataSource(kDataSource);
  DBGrid1->setColumns(columns());
  DBGrid1->setReadOnly(true);
  DBGrid1->setAccessibleName(QStringLiteral("Irányító számok"));
  layout->addWidget(DBGrid1, 1);

  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
  connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
  // The filter catches key presses on the radio buttons, which have no key-press signal.
  RadioButton1->installEventFilter(this);
  RadioButton2->installEventFilter(this);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

// The filter runs before the button handles the key, so isChecked in the KeyPress handlers still
// shows the state from before that key.
bool TForm134::eventFilter(QObject *watched, QEvent *event) {
  // A key that types something counts as choosing the order again; Tab still moves on.
  if (event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    // Tab and Backtab carry text ("\t"), so they are excluded by name; arrow keys carry none and
    // never count.
    const bool typed = !key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
    if (typed && watched == RadioButton1.get()) RadioButton1KeyPress();
    if (typed && watched == RadioButton2.get()) RadioButton2KeyPress();
  }
  // The event is never consumed here: the button still handles the key after the handler runs.
  return forms::TFormBase::eventFilter(watched, event);
}

void TForm134::FormShow() {
  forms::runGuarded(this, [this] {
    // With no table the kept index name stays as the previous showing left it.
    storage::Table *t = irsz();
    if (!t) return;
    dbctrls::ShowRecordCount(Label2, *t);
    // Read before chooseOrder sets the settlement index; in the reverse order the window would
    // keep "TELEP" and give that back on close.
    keptIndexName_ = t->indexName();
    RadioButton2->setChecked(true);
    chooseOrder(kBySettlement);
    // Moved to the first record after the index changes, so the grid starts at the top of the new
    // order.
    t->first();
  });
}

void TForm134::FormClose() {
  forms::runGuarded(this, [this] {
    // Restored only while the table is open; on a closed table the index stays as chooseOrder last
    // set it.
    if (storage::Table *t = irsz(); t && t->isActive()) t->setIndexName(keptIndexName_);
  });
}

void TForm134::Edit1Change() {
  forms::runGuarded(this, [this] {
    storage::Table *t = irsz();
    if (!t) return;
    // The order is read from the radio button at each keystroke, not stored.
    const Order &order = RadioButton1->isChecked() ? kByCode : kBySettlement;
    dbctrls::IncrementalSearch(*t, QString::fromLatin1(order.index), Edit1->text(), kSearchCaption);
  });
}

void TForm134::chooseOrder(const Order &order) {
  forms::runGuarded(this, [&] {
    // The index is set before the edit is cleared: clearing fires Edit1Change with empty text,
    // which then searches in the new order.
    if (storage::Table *t = irsz()) t->setIndexName(QString::fromLatin1(order.index));
    Label3->setText(QString::fromUtf8(order.caption));
    // Emptied before it is shortened, so no cut-off text is searched for on the way.
    Edit1->clear();
    // Switching to code order cuts the limit from 38 to 4 on an already empty edit.
    Edit1->setMaxLength(order.length);
  });
}

void TForm134::RadioButton1Click() {
  chooseOrder(kByCode);
}

void TForm134::RadioButton1KeyPress() {
  // A key changes the order only while the button is already checked; choosing it again resets the
  // caption, the length and the edit.
  if (RadioButton1->isChecked()) chooseOrder(kByCode);
}

void TForm134::RadioButton2Click() {
  chooseOrder(kBySettlement);
}

void TForm134::RadioButton2KeyPress() {
  if (RadioButton2->isChecked()) chooseOrder(kBySettlement);
}

void TForm134::BitBtn1Click() {
  // Closing goes through FormClose, which gives the index back.
  forms::CloseFormClick(this);
}
