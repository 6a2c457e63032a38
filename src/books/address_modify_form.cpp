/*
 * Builds the address modify window on MasterModifyForm over an editable bound card on dsr_Cimtar
 * with the name locked. The base class reaches the rename dialog, Form135, and "K" opens type
 * maintenance. setEditable switches every field but the name, and showRecord refreshes the type
 * list. Leaving the postal code or the settlement runs a postal lookup; on a match that fills, it
 * puts the record in edit mode and writes both IRSZ and TELEP, leaving posting or cancelling to
 * the navigator.
 */
#include "books/address_modify_form.h"

#include "books/address_rename_form.h"
#include "books/address_types_form.h"
#include "datastore/data_module.h"
#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/forms/form_helpers.h"
#include "platform/storage/table.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QToolButton>

TForm126 *Form126 = nullptr;

TForm126::TForm126(QWidget *parent)
    : masterdata::MasterModifyForm(
          "Form126", QStringLiteral("Címtár adatok módosítása:"), books::addressTable(),
          QStringLiteral("Név módosítása|Név módosítása !"), []() -> forms::TFormBase * { return Form135; },
          parent) {
  setClientSize(QSize(620, 560));
}

void TForm126::addTopButtons(QHBoxLayout *top) {
  SpeedButton2 = forms::speedButton(this, "SpeedButton2", QStringLiteral("K"),
                                    QStringLiteral("Karbantartás|Címtár típusok karbantartása !"));
  QFont bold = SpeedButton2->font();
  bold.setBold(true);
  SpeedButton2->setFont(bold);
  top->addWidget(SpeedButton2);
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
}

void TForm126::buildFields(QWidget *panel) {
  card_ = books::boundAddressCard(panel, books::TypeControl::Lookup, false);
  books::layOutAddressCard(panel, card_, false);
  DBEdit1 = static_cast<dbctrls::DbEdit *>(card_[books::kNev]);
  DBLookupComboBox1 = static_cast<dbctrls::DbLookupComboBox *>(card_[books::kTip]);
  DBEdit3 = static_cast<dbctrls::DbEdit *>(card_[books::kIrsz]);
  DBEdit4 = static_cast<dbctrls::DbEdit *>(card_[books::kTelep]);
  DBEdit7 = static_cast<dbctrls::DbEdit *>(card_[books::kTel]);
  DBEdit8 = static_cast<dbctrls::DbEdit *>(card_[books::kFax]);
  DBMemo1 = static_cast<dbctrls::DbMemo *>(card_[books::kLeiras]);
  // The name changes only through the rename dialog.
  DBEdit1->setReadOnly(true);
  DBEdit3->installEventFilter(this);
  DBEdit4->installEventFilter(this);
}

// DbEdit and DbMemo get read-only; the combo is disabled instead.
void TForm126::setEditable(bool on) {
  for (int i = 0; i < books::kAddressFieldCount; ++i) {
    QWidget *w = card_[std::size_t(i)];
    if (i == books::kNev) continue;
    if (auto *e = qobject_cast<dbctrls::DbEdit *>(w)) e->setReadOnly(!on);
    if (auto *m = qobject_cast<dbctrls::DbMemo *>(w)) m->setReadOnly(!on);
  }
  DBLookupComboBox1->setEnabled(on);
}

void TForm126::showRecord() {
  // Types added or changed since the last showing.
  DBLookupComboBox1->refreshList();
}

bool TForm126::eventFilter(QObject *watched, QEvent *e) {
  // Leaving the entry, not the window losing the focus (to its own message box, say).
  if (e->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
      if (watched == DBEdit3.get()) forms::runGuarded(this, [this] { DBEdit3Exit(); });
      if (watched == DBEdit4.get()) forms::runGuarded(this, [this] { DBEdit4Exit(); });
    }
  }
  return MasterModifyForm::eventFilter(watched, e);
}

void TForm126::DBEdit3Exit() {
  lookUp(books::PostalKey::Code);
}

void TForm126::DBEdit4Exit() {
  lookUp(books::PostalKey::Settlement);
}

void TForm126::lookUp(books::PostalKey left) {
  storage::Table *t = table();
  // No lookup on a missing or empty table or while editing is off; DBEdit3's read-only state
  // stands for that switch.
  if (!t || t->isEmpty() || DBEdit3->isReadOnly()) return;
  const books::PostalLookup found = books::PostalCodeLookup(left, DBEdit3->text(), DBEdit4->text());
  // A pair that Irsz holds stays as it is, and so does the record's state.
  if (!found.found || !found.fill) return;
  // Through the data source, so that every bound control shows the pending change.
  dbctrls::DataSource *source = dbctrls::findDataSource(books::kAddressSource);
  // Goes to the table directly when no data source is found under kAddressSource.
  if (source)
    source->edit();
  else
    t->edit();
  // Both halves are written from the found row, the one just left included.
  t->fieldByName(QStringLiteral("IRSZ")).setAsString(found.row.code);
  t->fieldByName(QStringLiteral("TELEP")).setAsString(found.row.settlement);
}

void TForm126::SpeedButton2Click() {
  forms::runGuarded(this, [this] {
    if (Form128) Form128->showModal();
    DBLookupComboBox1->refreshList();
  });
}
