#include "masterdata/fish_modify_form.h"

#include "masterdata/fish_forms.h"
#include "masterdata/fish_rename_form.h"
#include "masterdata/fish_taxonomy_form.h"
#include "masterdata/picture_slot.h"
#include "masterdata/scanner_form.h"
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

using forms::named;

TForm8::TForm8(QWidget *parent)
    : masterdata::MasterModifyForm(
          "Form8", QStringLiteral("Halak adatainak módosítása:"), masterdata::FishTable(),
          QStringLiteral("Név módosítása|Hal nevének módosítása !"),
          []() -> forms::TFormBase * { return Form9; }, parent),
      OpenPictureDialog1(forms::FileDialogKind::Open, masterdata::kPictureFilter) {
  setClientSize({masterdata::kFishFormWidth, masterdata::kFishFormHeight});
}

void TForm8::addTopButtons(QHBoxLayout *top) {
  SpeedButton2 = forms::speedButton(
      this, "SpeedButton2", QStringLiteral("R"),
      QStringLiteral("Rendszertani besorolás módosítása|Hal rendszertani besorolásának módosítása !"));
  QFont bold = SpeedButton2->font();
  bold.setBold(true);
  SpeedButton2->setFont(bold);
  SpeedButton3 = forms::speedButton(this, "SpeedButton3", QStringLiteral("T"),
                                    QStringLiteral("Törzsadatok karbantartása|Törzsadatok karbantartása !"));
  top->addWidget(SpeedButton2);
  top->addWidget(SpeedButton3);
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
}

void TForm8::buildFields(QWidget *panel) {
  bound_ = masterdata::makeBoundFishFields(panel, false);
  for (std::size_t i = 0; i < DBEdit.size(); ++i) DBEdit[i] = bound_.edits[i];
  DBCheckBox1 = bound_.protectedFlag;
  DBCheckBox2 = bound_.gameFlag;
  DBMemo1 = bound_.memos[0];
  DBMemo2 = bound_.memos[1];
  DBMemo3 = bound_.memos[2];
  DBImage1 = bound_.images[0];
  DBImage2 = bound_.images[1];
  DBLookupComboBox1 = masterdata::makeHabitatChoice(panel);
  BitBtn4 = masterdata::makeAddHabitatButton(panel);
  DBGrid1 = masterdata::makeLinkGrid(panel, QStringLiteral("dsr_Hal_Eloh"), &rls2);

  std::array<QWidget *, 12> fields{};
  std::copy(bound_.edits.begin(), bound_.edits.end(), fields.begin());
  masterdata::layOutFishFields(panel, {.fields = fields,
                                       .protectedFlag = DBCheckBox1,
                                       .gameFlag = DBCheckBox2,
                                       .memos = {DBMemo1, DBMemo2, DBMemo3},
                                       .photos = {DBImage1, DBImage2},
                                       .habitatChoice = DBLookupComboBox1,
                                       .addHabitat = BitBtn4,
                                       .habitats = DBGrid1,
                                       .linkCount = nullptr});

  Image1 = masterdata::MakeWorkImage(this);
  const masterdata::PictureSlot::Shared shared{Image1, &OpenPictureDialog1};
  PictureSlot1 = new masterdata::PictureSlot(DBImage1, masterdata::PictureSlot::kSlot1, shared,
                                             masterTable().emptyMessage);
  PictureSlot2 = new masterdata::PictureSlot(DBImage2, masterdata::PictureSlot::kSlot2, shared,
                                             masterTable().emptyMessage);
  masterdata::OfferScanning(*PictureSlot1, 1);
  masterdata::OfferScanning(*PictureSlot2, 2);

  connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  connect(rls2, &QAction::triggered, this, [this] { rls2Click(); });
}

void TForm8::setEditable(bool on) {
  masterdata::setBoundFishFieldsEditable(bound_, on);
}

void TForm8::showRecord() {
  DBLookupComboBox1->clearChoice();
  PictureSlot1->showCentred();
  PictureSlot2->showCentred();
  SpeedButton3->setEnabled(forms::createdForm(QStringLiteral("Form48")) != nullptr);
}

void TForm8::BitBtn4Click() {
  forms::RunGuarded(this, [this] {
    const QString choice = DBLookupComboBox1->currentText().trimmed();
    if (choice.isEmpty()) {
      forms::showMessage(masterdata::kNoHabitatChosen, masterdata::kErrorCaption);
      return;
    }
    storage::Table *fish = table();
    storage::Table *links = masterdata::FishLinkTable();
    if (!fish || !links) return;
    // A link needs a fish to belong to.
    if (fish->isEmpty()) {
      forms::showMessage(masterTable().emptyMessage, masterdata::kWarningCaption);
      return;
    }
    if (!postPending()) return;
    // The name as stored, blanks and all, so that the fish's own range shows the link.
    const QString name = fish->fieldByName(masterdata::kKeyField).asString();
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
  forms::RunGuarded(this, [] {
    if (storage::Table *links = masterdata::FishLinkTable(); links && links->isActive())
      dbctrls::RemoveStagedRow(*links, masterdata::kNoLinkToDelete);
  });
}

void TForm8::SpeedButton2Click() {
  // The dialog writes the record itself: a pending change goes first.
  if (!postPending()) return;
  if (Form10) Form10->showModal();
}

void TForm8::SpeedButton3Click() {
  forms::RunGuarded(this, [] {
    if (auto *menu = forms::createdForm(QStringLiteral("Form48"))) menu->showModal();
  });
}

void TForm8::Betltsfjlbl1Click() {
  PictureSlot1->LoadPictureFromFile();
}
void TForm8::Beolvassszkennerrl1Click() {
  PictureSlot1->ScanIntoPictureSlot();
}
void TForm8::rls1Click() {
  PictureSlot1->ClearPictureSlot();
}
void TForm8::MenuItem1Click() {
  PictureSlot2->LoadPictureFromFile();
}
void TForm8::MenuItem2Click() {
  PictureSlot2->ScanIntoPictureSlot();
}
void TForm8::MenuItem4Click() {
  PictureSlot2->ClearPictureSlot();
}
