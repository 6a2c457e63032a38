/*
 * Implements the taxonomy dialog, which edits the RENDSZT field of the current fish record. On
 * opening, the dialog stores the field's value in kept_ and shows it in the combo, which is filled
 * with the taxonomy lines. "Elvet" puts that stored value back, "Beállít" writes the combo's text
 * into the record, and "Befejezés" closes the dialog. Reading and writing happen only while the
 * fish table is open.
 */
#include "masterdata/fish_taxonomy_form.h"

#include "masterdata/fish_forms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/storage/table.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm10 *Form10 = nullptr;

using forms::named;

namespace {

const QString kField = QStringLiteral("RENDSZT");

// Returns null unless the fish table exists and is active, so each handler treats a closed table
// as nothing to do.
storage::Table *openFishTable() {
  storage::Table *t = masterdata::fishTable().table();
  return t && t->isActive() ? t : nullptr;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint) {
  auto *b = named(new QPushButton(text, parent), name);
  if (!hint.isEmpty()) forms::setHint(b, hint);
  return b;
}

}  // namespace

TForm10::TForm10(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form10"));
  setWindowTitle(QStringLiteral("Hal rendszertani besorolásának módosítása:"));
  resize(401, 113);
}

void TForm10::buildControls() {
  auto *layout = new QVBoxLayout(this);
  auto *row = new QHBoxLayout;
  ComboBox1 = forms::freeCombo(this, "ComboBox1", masterdata::kTaxonomyLength, masterdata::fishTaxonomy());
  row->addWidget(forms::caption(QStringLiteral("&Rendszertani besorolás"), ComboBox1, this));
  row->addWidget(ComboBox1, 1);
  layout->addLayout(row);
  forms::FocusNextOnEnter(ComboBox1);

  auto *buttons = new QHBoxLayout;
  BitBtn2 = button(this, "BitBtn2", QStringLiteral("Beállít"), {});
  BitBtn3 = button(this, "BitBtn3", QStringLiteral("Elvet"), {});
  BitBtn1 = button(this, "BitBtn1", QStringLiteral("Befejezés"), QStringLiteral("Befejezés !"));
  buttons->addWidget(BitBtn2);
  buttons->addWidget(BitBtn3);
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  layout->addLayout(buttons);
  layout->addStretch(1);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

void TForm10::FormShow() {
  forms::runGuarded(this, [this] {
    storage::Table *t = openFishTable();
    // On an empty or closed table, kept_ becomes an empty string, so the combo opens blank and
    // "Elvet" restores blank.
    kept_ = t && !t->isEmpty() ? t->fieldByName(kField).asString() : QString();
    ComboBox1->setEditText(kept_);
  });
}

void TForm10::BitBtn1Click() {
  forms::CloseFormClick(this);
}

void TForm10::BitBtn3Click() {
  ComboBox1->setEditText(kept_);
}

// kept_ is not updated here, so "Elvet" after a store still returns to the class shown when the
// dialog opened.
void TForm10::BitBtn2Click() {
  forms::runGuarded(this, [this] {
    const QString text = ComboBox1->currentText();
    // A text of only blanks is rejected, but a text that passes is stored untrimmed, exactly as
    // typed.
    if (text.trimmed().isEmpty()) {
      forms::showMessage(QStringLiteral("Nem adott meg rendszertani besorolást !!!"),
                         masterdata::kWarningCaption);
      return;
    }
    storage::Table *t = openFishTable();
    if (!t) return;
    // An edit of an empty table would insert a nameless fish.
    if (t->isEmpty()) {
      forms::showMessage(masterdata::kFishEmptyMessage, masterdata::kWarningCaption);
      return;
    }
    // If setting or posting fails, the edit is cancelled so the record leaves edit state, and the
    // error is rethrown for runGuarded to handle.
    t->edit();
    try {
      t->fieldByName(kField).setAsString(text);
      t->post();
    } catch (...) {
      t->cancel();
      throw;
    }
  });
}
