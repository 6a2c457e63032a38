/*
 * Implements the fish modify window. Its top row holds a bold "R" button for the taxonomy dialog
 * and the "T" menu button. The species' fields are the bound controls on dsr_T_Hal, and turning
 * editing on or off goes straight to them. Habitat links are written directly into the link table
 * under the current fish's stored name, and the grid's popup removes them. Before a link is
 * inserted or the taxonomy dialog opens, any pending edit of the fish is posted first.
 */
#include "masterdata/fish_modify_form.h"

#include "masterdata/fish_forms.h"
#include "masterdata/fish_rename_form.h"
#include "masterdata/fish_taxonomy_form.h"
#include "masterdata/picture_slot.h"
#include "platform/dbctrls/control_factories.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/image_view.h"
#include "platform/forms/messages.h"
#include "platform/storage/table.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

TForm8 *Form8 = nullptr;

// The lambda reads Form9 only when it is called, not when this window is constructed, so the
// rename dialog need not exist yet at this point.
TForm8::TForm8(QWidget *parent)
    : FishForm(
          "Form8", QStringLiteral("Halak adatainak módosítása:"), QStringLiteral("dsr_Hal_Eloh"),
          QStringLiteral("Név módosítása|Hal nevének módosítása !"),
          []() -> forms::TFormBase * { return Form9; }, parent),
      BoundFishFields(this) {}

void TForm8::addTopButtons(QHBoxLayout *top) {
  SpeedButton2 = forms::speedButton(
      this, "SpeedButton2", QStringLiteral("R"),
      QStringLiteral("Rendszertani besorolás módosítása|Hal rendszertani besorolásának módosítása !"));
  QFont bold = SpeedButton2->font();
  bold.setBold(true);
  SpeedButton2->setFont(bold);
  SpeedButton3 = makeMenuButton("SpeedButton3", [this] { SpeedButton3Click(); });
  top->addWidget(SpeedButton2);
  top->addWidget(SpeedButton3);
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
}

masterdata::FishFieldControls TForm8::makeSpeciesFields(QWidget *panel) {
  return makeBoundFishFields(panel, false);
}

void TForm8::setEditable(bool on) {
  setBoundFishFieldsEditable(on);
}

// Each record shown clears the habitat choice, so a habitat picked for the previous fish is not
// linked to the next one by a later "Hozzáad".
void TForm8::showRecord() {
  DBLookupComboBox1->clearChoice();
  PictureSlot1->showCentred();
  PictureSlot2->showCentred();
  enableMenuButton();
}

void TForm8::BitBtn4Click() {
  forms::runGuarded(this, [this] {
    const QString choice = DBLookupComboBox1->currentText().trimmed();
    if (choice.isEmpty()) {
      forms::showMessage(masterdata::kNoHabitatChosen, masterdata::kErrorCaption);
      return;
    }
    storage::Table *fish = table();
    storage::Table *links = masterdata::fishLinkTable();
    if (!fish || !links) return;
    // A link needs a fish to belong to.
    if (fish->isEmpty()) {
      forms::showMessage(masterTable().emptyMessage, masterdata::kWarningCaption);
      return;
    }
    // If posting the pending edit fails, the link table is left untouched.
    if (!postPending()) return;
    // The name as stored, blanks and all, so that the fish's own range shows the link.
    const QString name = fish->fieldByName(masterdata::kKeyField).asString();
    // If filling or posting the new row throws, the row is cancelled before the error is rethrown
    // to runGuarded, so the link table is not left in insert state with a half-filled row.
    links->insert();
    try {
      links->fieldByName(QStringLiteral("HALN")).setAsString(name);
      links->fieldByName(QStringLiteral("ELOHELY")).setAsString(choice);
      links->post();
    } catch (...) {
      links->cancel();
      throw;
    }
  });
}

void TForm8::rls2Click() {
  forms::runGuarded(this, [] {
    // Nothing happens while the link table is missing or closed; otherwise RemoveStagedRow works
    // on it with kNoLinkToDelete as its message.
    if (storage::Table *links = masterdata::fishLinkTable(); links && links->isActive())
      dbctrls::RemoveStagedRow(*links, masterdata::kNoLinkToDelete);
  });
}

void TForm8::SpeedButton2Click() {
  // The dialog writes the record itself: a pending change goes first.
  if (!postPending()) return;
  // Form10 may still be null; then the click only posts the pending edit.
  if (Form10) Form10->showModal();
}
