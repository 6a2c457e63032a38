/*
 * Builds the address add window on MasterAddForm: a top panel with the store, reset and
 * type-maintenance buttons, a card of unbound inputs from plainAddressCard, and the overrides that
 * read the typed name, clear the inputs and write a record. An event filter on the postal code and
 * settlement edits turns leaving either one into a postal lookup. The lookup fills in the other
 * half of the pair and puts the area code on the phone and fax. It keeps what it wrote in
 * lookupPhone_ and lookupFax_, which clearInputs forgets again.
 */
#include "books/address_add_form.h"

#include "books/address_types_form.h"
#include "books/postal_code_lookup.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/storage/table.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

TForm125 *Form125 = nullptr;

using forms::named;

namespace {

// Creates a named push button carrying a hint; the parent owns it through Qt's parent-child tree.
QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint) {
  auto *b = named(new QPushButton(text, parent), name);
  forms::setHint(b, hint);
  return b;
}

}  // namespace

TForm125::TForm125(QWidget *parent)
    : masterdata::MasterAddForm(
          "Form125", QStringLiteral("Címtár adatok felvétele:"), books::addressTable(),
          {.emptyName = QStringLiteral("Név megadása kötelező !!!"),
           .searchCaption = QStringLiteral("Címtár adatok keresése:"),
           .nameExists = QStringLiteral("Már szerepel ilyen nevű címtár adat az adatbázisban !!!"),
           .refusalCaption = QStringLiteral("Címtár adatok felvétele:")},
          parent) {
  setClientSize(QSize(620, 560));
}

void TForm125::buildTopPanel(QHBoxLayout *top) {
  BitBtn2 = button(this, "BitBtn2", QStringLiteral("Tárol"), QStringLiteral("Megadott adatok tárolása !"));
  BitBtn3 =
      button(this, "BitBtn3", QStringLiteral("Alaphelyzet"), QStringLiteral("Megadott adatok elvetése !"));
  SpeedButton1 = forms::speedButton(this, "SpeedButton1", QStringLiteral("K"),
                                    QStringLiteral("Karbantartás|Címtár típusok karbantartása !"));
  QFont bold = SpeedButton1->font();
  bold.setBold(true);
  SpeedButton1->setFont(bold);
  top->addWidget(BitBtn2);
  top->addWidget(BitBtn3);
  top->addWidget(SpeedButton1);
  top->addStretch(1);
  // The count sits between two equal stretches, so it stays centred between the buttons and the
  // close button.
  addCount(top);
  top->addStretch(1);
  addCloseButton(top);
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TForm125::buildFields(QWidget *panel) {
  // card_ holds raw pointers owned by panel; edit(), clearInputs and writeRecord index it by
  // AddressFieldIndex.
  card_ = books::plainAddressCard(panel);
  books::layOutAddressCard(panel, card_, false);
  Edit1 = edit(books::kNev);
  // These casts rely on plainAddressCard putting a DbLookupComboBox at kTip, a QPlainTextEdit at
  // kLeiras and a QLineEdit in every other slot.
  DBLookupComboBox1 = static_cast<dbctrls::DbLookupComboBox *>(card_[books::kTip]);
  Edit2 = edit(books::kIrsz);
  Edit3 = edit(books::kTelep);
  Edit6 = edit(books::kTel);
  Edit7 = edit(books::kFax);
  Memo1 = static_cast<QPlainTextEdit *>(card_[books::kLeiras]);
  // Only these two edits are watched; eventFilter turns their focus loss into lookUp calls.
  Edit2->installEventFilter(this);
  Edit3->installEventFilter(this);
}

// Precondition: buildFields has run and field names a line-edit slot, not kTip or kLeiras, or the
// cast is wrong.
QLineEdit *TForm125::edit(int field) const {
  return static_cast<QLineEdit *>(card_[std::size_t(field)]);
}

void TForm125::FormShow() {
  MasterAddForm::FormShow();
  // Types added or changed since the last showing.
  forms::runGuarded(this, [this] { DBLookupComboBox1->refreshList(); });
}

bool TForm125::eventFilter(QObject *watched, QEvent *e) {
  // Leaving the entry, not the window losing the focus (to its own message box, say).
  if (e->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
      if (watched == Edit2.get()) forms::runGuarded(this, [this] { Edit2Exit(); });
      if (watched == Edit3.get()) forms::runGuarded(this, [this] { Edit3Exit(); });
    }
  }
  // The event always goes on to the base filter, so the lookups only add to its own handling.
  return MasterAddForm::eventFilter(watched, e);
}

void TForm125::Edit2Exit() {
  lookUp(books::PostalKey::Code);
}

void TForm125::Edit3Exit() {
  lookUp(books::PostalKey::Settlement);
}

// left names the entry just left. Both current texts go to PostalCodeLookup, and with no match
// nothing changes, not even the phones.
void TForm125::lookUp(books::PostalKey left) {
  const books::PostalLookup found = books::PostalCodeLookup(left, Edit2->text(), Edit3->text());
  if (!found.found) return;
  // Without fill, only the area codes below are applied and the typed pair stays as it is.
  if (found.fill) {
    if (left == books::PostalKey::Code)
      Edit3->setText(found.row.settlement);
    else
      Edit2->setText(found.row.code);
  }
  const std::pair<QLineEdit *, QString *> phones[] = {{Edit6, &lookupPhone_}, {Edit7, &lookupFax_}};
  for (const auto &[edit, wrote] : phones) {
    const QString before = edit->text();
    const QString after = books::phoneWithAreaCode(before, found.row.areaCode, *wrote);
    // An unchanged, non-empty text keeps the earlier record, so text the user typed is not
    // recorded as the lookup's; a changed or empty result becomes the new record.
    if (after != before || after.isEmpty()) *wrote = after;
    edit->setText(after);
  }
}

// Modal, so the type list is refreshed only after the maintenance window closes and shows what was
// added there; with no Form128 it only refreshes.
void TForm125::SpeedButton1Click() {
  forms::runGuarded(this, [this] {
    if (Form128) Form128->showModal();
    DBLookupComboBox1->refreshList();
  });
}

QString TForm125::typedName() const {
  return Edit1->text();
}

// The flag is ignored: every reset empties all inputs, the type choice and the remembered lookup
// text.
void TForm125::clearInputs(bool) {
  // qobject_cast skips the combo and memo slots, which are cleared by their own calls below.
  for (int i = 0; i < books::kAddressFieldCount; ++i)
    if (auto *e = qobject_cast<QLineEdit *>(card_[std::size_t(i)])) e->clear();
  Memo1->clear();
  DBLookupComboBox1->clearChoice();
  lookupPhone_.clear();
  lookupFax_.clear();
}

// Each field is found by its column name from kAddressFields, so the table must have every column
// listed there.
void TForm125::writeRecord(storage::Table &t) {
  for (int i = 0; i < books::kAddressFieldCount; ++i) {
    const QString field = QString::fromLatin1(books::kAddressFields[std::size_t(i)].field);
    if (i == books::kNev) continue;  // written already, as typed
    QString value;
    // With no type chosen (index -1), an empty string is stored rather than whatever text the
    // combo shows.
    if (i == books::kTip)
      value = DBLookupComboBox1->currentIndex() < 0 ? QString() : DBLookupComboBox1->currentText();
    else if (i == books::kLeiras)
      value = masterdata::memoLinesText(Memo1->toPlainText());
    else
      value = edit(i)->text();
    t.fieldByName(field).setAsString(value);
  }
}
