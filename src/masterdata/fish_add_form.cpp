/*
 * Runs the window that adds a fish species: unbound inputs collect the species, and its habitat
 * links wait in a staging table until the species is stored. The base add form drives checking,
 * writing, storing and clearing through the overrides here. checkNewRecord parses the inputs into
 * values_, and writeRecord reads values_, so a write depends on a check having passed first.
 * storeNewRecord moves the staged links into the link table in the same transaction as the
 * species. Closing the window or discarding empties the staging, and Label3 shows the staged count
 * after each change.
 */
#include "masterdata/fish_add_form.h"

#include "datastore/data_module.h"
#include "datastore/date_texts.h"
#include "masterdata/master_fields.h"
#include "masterdata/picture_slot.h"
#include "platform/dbctrls/control_factories.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/date_picker.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/image_view.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/shell/seams.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

// Starts null; nothing in this file assigns it.
TForm7 *Form7 = nullptr;

using forms::named;
using masterdata::kFishMeasures;

namespace {

// The habitat field has this name in both the staging table and the link table, so one constant
// serves reading staged rows and writing links.
const QString kLinkField = QStringLiteral("ELOHELY");

// Each date input is a forms::DatePicker handed out through its QDateEdit base.
QDateEdit *datePicker(QWidget *parent, const char *name) {
  return named(new forms::DatePicker(parent), name);
}

// The vertical scroll bar is always shown, as on the bound memos made in makeBoundFishFields.
QPlainTextEdit *memo(QWidget *parent, const char *name) {
  auto *m = named(new QPlainTextEdit(parent), name);
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return m;
}

}  // namespace

// The third argument names the data source the link grid shows, here the staging table, so the
// grid lists links not yet stored.
TForm7::TForm7(QWidget *parent)
    : FishForm("Form7", QStringLiteral("Halak adatainak felvétele:"), QStringLiteral("dsr_T_Hal_eloh_Tmp"),
               masterdata::MasterAddForm::Texts{
                   .emptyName = QStringLiteral("A hal nevének megadása kötelező !!!"),
                   .searchCaption = QStringLiteral("Hal adatok keresése:"),
                   .nameExists = QStringLiteral("Már szerepel ilyen nevű hal az adatbázisban !!!")},
               parent) {}

// The master-menu button is added to the row before the base's buttons, so it sits leftmost.
void TForm7::buildTopPanel(QHBoxLayout *top) {
  SpeedButton1 = makeMenuButton("SpeedButton1", [this] { SpeedButton1Click(); });
  top->addWidget(SpeedButton1);
  MasterAddForm::buildTopPanel(top);
  forms::setHint(BitBtn2, QStringLiteral("Megadott adatok tárolása !"));
}

// The inputs are made in the order of kFieldCaptions, because layOutFishFields pairs captions with
// fields by index.
masterdata::FishFieldControls TForm7::makeSpeciesFields(QWidget *panel) {
  Edit1 = forms::lineEdit(panel, "Edit1", masterdata::fishEntryLength("NEV"));
  masterdata::markRequired(Edit1);
  Edit2 = forms::lineEdit(panel, "Edit2", masterdata::fishEntryLength("LNEV"));
  ComboBox1 = forms::freeCombo(panel, "ComboBox1", masterdata::fishEntryLength("RENDSZT"),
                               masterdata::fishTaxonomy());
  // Made in a loop so that input i takes the mask of kFishMeasures[i], then copied into the named
  // members.
  forms::MaskEdit *measures[4];
  const char *measureNames[] = {"MaskEdit1", "MaskEdit2", "MaskEdit3", "MaskEdit4"};
  for (int i = 0; i < 4; ++i)
    measures[i] = forms::maskEdit(panel, measureNames[i], kFishMeasures[i].mask, true);
  MaskEdit1 = measures[0];
  MaskEdit2 = measures[1];
  MaskEdit3 = measures[2];
  MaskEdit4 = measures[3];
  // The list offers ages 1 to 9; checkNewFish also accepts a typed 0.
  QStringList ages;
  for (int i = 1; i <= 9; ++i) ages << QString::number(i);
  ComboBox2 = forms::freeCombo(panel, "ComboBox2", masterdata::fishEntryLength("IVARE"), ages);
  ComboBox2->setMaximumWidth(80);
  Edit3 = forms::lineEdit(panel, "Edit3", masterdata::fishEntryLength("IVIDK"));
  Edit4 = forms::lineEdit(panel, "Edit4", masterdata::fishEntryLength("IKRASZ"));
  DateTimePicker1 = datePicker(panel, "DateTimePicker1");
  DateTimePicker2 = datePicker(panel, "DateTimePicker2");
  CheckBox1 = named(new QCheckBox(QStringLiteral("Védett hal"), panel), "CheckBox1");
  CheckBox2 = named(new QCheckBox(QStringLiteral("Nemes hal"), panel), "CheckBox2");
  Memo1 = memo(panel, "Memo1");
  Memo2 = memo(panel, "Memo2");
  Memo3 = memo(panel, "Memo3");
  DBImage1 = masterdata::makePicture(panel, "DBImage1");
  DBImage2 = masterdata::makePicture(panel, "DBImage2");
  // Starts at 0 and is rewritten by showLinkCount. The accessible name gives the bare number a
  // meaning when read aloud.
  Label3 = named(new QLabel(QStringLiteral("0"), panel), "Label3");
  Label3->setAccessibleName(QStringLiteral("Társított élőhelyek száma"));
  // Enter moves focus along these inputs in this order.
  forms::FocusNextOnEnter({Edit1, Edit2, ComboBox1, MaskEdit1, MaskEdit2, MaskEdit3, MaskEdit4, ComboBox2,
                           Edit3, Edit4, DateTimePicker1, DateTimePicker2});
  return {.fields = {Edit1, Edit2, ComboBox1, MaskEdit1, MaskEdit2, MaskEdit3, MaskEdit4, ComboBox2, Edit3,
                     Edit4, DateTimePicker1, DateTimePicker2},
          .protectedFlag = CheckBox1,
          .gameFlag = CheckBox2,
          .memos = {Memo1, Memo2, Memo3},
          .photos = {DBImage1, DBImage2},
          .linkCount = Label3};
}

QString TForm7::typedName() const {
  return Edit1->text();
}

// Hands over raw text and dates without trimming; checkNewFish does the trimming and parsing.
masterdata::NewFishInput TForm7::input() const {
  return {.name = Edit1->text(),
          .measures = {MaskEdit1->text(), MaskEdit2->text(), MaskEdit3->text(), MaskEdit4->text()},
          .age = ComboBox2->currentText(),
          .seasonStart = DateTimePicker1->date(),
          .seasonEnd = DateTimePicker2->date()};
}

// When the staging table is missing or closed, the label keeps its last count.
void TForm7::showLinkCount() {
  if (storage::Table *staged = masterdata::stagedLinkTable(); staged && staged->isActive())
    dbctrls::ShowRecordCount(Label3, *staged);
}

// The flag is ignored, so every call resets all inputs. The menu button is enabled only if the
// master menu window exists, both dates go to today from shell::clock, and the staged count is
// shown again.
void TForm7::clearInputs(bool) {
  // After a store as after "Elvet": everything as on showing.
  enableMenuButton();
  for (QLineEdit *e : {Edit1.get(), Edit2.get(), Edit3.get(), Edit4.get()}) e->clear();
  for (forms::MaskEdit *m : {MaskEdit1.get(), MaskEdit2.get(), MaskEdit3.get(), MaskEdit4.get()}) m->clear();
  forms::resetCombo(ComboBox1);
  forms::resetCombo(ComboBox2);
  DBLookupComboBox1->clearChoice();
  const QDate today = shell::clock().now().date();
  DateTimePicker1->setDate(today);
  DateTimePicker2->setDate(today);
  CheckBox1->setChecked(false);
  CheckBox2->setChecked(false);
  Memo1->clear();
  Memo2->clear();
  Memo3->clear();
  // Each picture slot is emptied and set back to centred display.
  for (masterdata::PictureSlot *slot : {PictureSlot1.get(), PictureSlot2.get()}) {
    slot->clear();
    slot->showCentred();
  }
  showLinkCount();
}

// If the name lookup gives no answer, the check fails with an empty message and nothing is shown
// here. Only a passing check replaces values_, which writeRecord then reads.
bool TForm7::checkNewRecord(const QString &) {
  const masterdata::NewFishCheck check =
      masterdata::checkNewFish(input(), [this](const QString &name) { return nameTaken(name); });
  if (!check.message.isEmpty()) forms::showMessage(check.message, masterdata::kErrorCaption);
  if (check.failed) return false;
  values_ = check.values;
  return true;
}

// NEV is not set here. The measures and the age are taken from the parsed values_ rather than the
// input text, and the season dates are stored as month-day text.
void TForm7::writeRecord(storage::Table &t) {
  const auto text = [&t](const char *field, const QString &v) {
    t.fieldByName(QString::fromLatin1(field)).setAsString(v);
  };
  text("LNEV", Edit2->text());
  text("RENDSZT", ComboBox1->currentText());
  // values_.measures follows the order of kFishMeasures, so index i pairs each field with its
  // parsed number.
  for (std::size_t i = 0; i < kFishMeasures.size(); ++i)
    t.fieldByName(QString::fromLatin1(kFishMeasures[i].field)).setAsFloat(values_.measures[i]);
  t.fieldByName(QStringLiteral("IVARE")).setAsInteger(values_.age);
  text("IVIDK", Edit3->text());
  text("IKRASZ", Edit4->text());
  text("TIDOSZK", datastore::MonthDayText(DateTimePicker1->date()));
  text("TIDOSZV", datastore::MonthDayText(DateTimePicker2->date()));
  t.fieldByName(QStringLiteral("VEDETT")).setAsBoolean(CheckBox1->isChecked());
  t.fieldByName(QStringLiteral("NEMES")).setAsBoolean(CheckBox2->isChecked());
  text("MEGJEL", Memo1->toPlainText());
  text("ELETM", Memo2->toPlainText());
  text("LEIR", Memo3->toPlainText());
  // An empty slot leaves its field empty.
  if (!PictureSlot1->picture().isNull())
    t.fieldByName(QStringLiteral("FOTOA")).setAsImage(PictureSlot1->picture());
  if (!PictureSlot2->picture().isNull())
    t.fieldByName(QStringLiteral("FOTOB")).setAsImage(PictureSlot2->picture());
}

// The species, its links and the emptied staging: all or nothing.
bool TForm7::storeNewRecord(storage::Table &t, const QString &name) {
  // Without either table, the call returns false before anything is stored and without a message.
  storage::Table *staged = masterdata::stagedLinkTable();
  storage::Table *links = masterdata::fishLinkTable();
  if (!staged || !links) return false;
  // Filled by whichever catch runs. It stays empty only when the commit was reached.
  std::optional<QString> failure;
  {
    // The hourglass lives in this block only, so it is gone before any message box appears.
    forms::HourglassCursor hourglass;
    try {
      storage::Transaction tx(*t.database());
      masterdata::MasterAddForm::storeNewRecord(t, name);
      // Walked through cursors of their own: the shared ones follow what they show.
      storage::Table from(t.database(), staged->tableName());
      storage::Table to(t.database(), links->tableName());
      from.setActive(true);
      to.setActive(true);
      // The loop goes back to the first row after every delete, so it ends once staging is empty,
      // whatever row deleteRecord leaves current. For example, two staged rows give two inserts
      // into the link table, each with HALN set to name.
      for (from.first(); !from.isEmpty(); from.first()) {
        to.insert();
        to.fieldByName(QStringLiteral("HALN")).setAsString(name);
        to.fieldByName(kLinkField).setAsString(from.fieldByName(kLinkField).asString());
        to.post();
        from.deleteRecord();
      }
      tx.commit();
    } catch (const storage::StorageError &e) {
      failure = e.message();
    } catch (const std::exception &e) {
      failure = QString::fromLocal8Bit(e.what());
    }
    // Rolled back or stored: the shared components show what is stored.
    dbctrls::reloadFromStorage({&t, links, staged});
  }
  // The message reports that nothing was stored, together with the storage text or the exception
  // text.
  if (failure) {
    forms::showMessage(
        QStringLiteral("A hal adatainak tárolása nem sikerült, semmi sem került tárolásra: %1 !!!")
            .arg(*failure),
        masterdata::kErrorCaption);
    return false;
  }
  return true;
}

// Staging is cleared only while the table is open; the count is shown again either way.
void TForm7::discardStaged() {
  if (storage::Table *staged = masterdata::stagedLinkTable(); staged && staged->isActive()) {
    forms::HourglassCursor hourglass;
    dbctrls::ClearTable(*staged);
  }
  showLinkCount();
}

// close keeps its starting value of true unless the guarded call assigns it.
bool TForm7::FormCloseQuery() {
  bool close = true;
  forms::runGuarded(this, [&] {
    close = dbctrls::mayDiscardStaged(
        masterdata::stagedLinkTable(),
        QStringLiteral(
            "A halhoz társított, de még nem tárolt élőhelyek elvesznek. Biztosan befejezi a felvételt ?"),
        masterdata::kWarningCaption);
  });
  return close;
}

// Runs after FormCloseQuery has allowed the close, so the staged links are dropped however the
// window goes.
void TForm7::FormClose() {
  forms::runGuarded(this, [this] { discardStaged(); });
}

// Refuses an empty choice and a habitat that is already staged. The search uses the text as shown,
// while the stored value is trimmed.
void TForm7::BitBtn4Click() {
  forms::runGuarded(this, [this] {
    const QString choice = DBLookupComboBox1->currentText();
    if (choice.trimmed().isEmpty()) {
      forms::showMessage(masterdata::kNoHabitatChosen, masterdata::kErrorCaption);
      return;
    }
    storage::Table *staged = masterdata::stagedLinkTable();
    if (!staged || !staged->isActive()) return;
    if (dbctrls::findKeyReported(*staged, kLinkField, {choice}, QStringLiteral("Élőhely adatok keresése:"))) {
      forms::showMessage(QStringLiteral("A halhoz már lett ilyen élőhely társítva !!!"),
                         masterdata::kErrorCaption);
      return;
    }
    staged->insert();
    // If setting the field or posting throws, the pending insert is cancelled before the exception
    // goes on to runGuarded, so the staging table does not stay in insert state.
    try {
      staged->fieldByName(kLinkField).setAsString(choice.trimmed());
      staged->post();
    } catch (...) {
      staged->cancel();
      throw;
    }
    showLinkCount();
  });
}

// RemoveStagedRow takes the message to show when there is no row to delete; the count is refreshed
// afterwards.
void TForm7::rls2Click() {
  forms::runGuarded(this, [this] {
    if (storage::Table *staged = masterdata::stagedLinkTable(); staged && staged->isActive())
      dbctrls::RemoveStagedRow(*staged, masterdata::kNoLinkToDelete);
    showLinkCount();
  });
}
