/*
 * Implements the re-dating dialog and the re-keying it starts. When the dialog is shown it copies
 * the date and times of the trip on show in Form34 and builds the old key from them, and "Elvet"
 * puts those kept values back into the inputs. "Beállít" checks the two times, stores any pending
 * trip edit and refuses a key already stored. It then looks up the new date's moon phase and calls
 * rekeyCurrentTrip, which rewrites the detail rows and the trip row in one transaction. On success
 * the kept values become the new ones, so a later "Elvet" shows the trip as it now stands.
 */
#include "catchlog/catch_redate_form.h"

#include "catchlog/catch_modify_form.h"
#include "catchlog/catch_rules.h"
#include "catchlog/form_helpers.h"
#include "catchlog/trip_lookup.h"
#include "datastore/data_module.h"
#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/date_picker.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <stdexcept>

TForm35 *Form35 = nullptr;

const QString TForm35::kErrorCaption = QStringLiteral("Hiba történt:");
const QString TForm35::kChangeCaption = QStringLiteral("Horgászat dátum módosítás:");

namespace catchlog {

namespace {

// The tables whose rows carry the trip key DATTOLIG; each one is re-keyed, and the data module's
// tables of the same names are refreshed afterwards.
const char *const kDetailTables[] = {"Fogas_hmodsz", "Fogas_felsz", "Fogas_eanyag",
                                     "Fogas_csali",  "Fogas_halak", "Fogas_halak_ossz"};

}  // namespace

void rekeyCurrentTrip(TDataModule2 &dm, const TripDates &to, const std::optional<QString> &moonPhase) {
  storage::Table &trip = *dm.tbl_F;
  const QString oldKey = trip.fieldByName(QStringLiteral("DATTOLIG")).asString();
  // The data module's own tables for these names, collected before the transaction so they can be
  // refreshed whether it succeeds or fails; a null from tableByName is skipped at refresh.
  QList<storage::Table *> shown;
  for (const char *name : kDetailTables) shown << dm.tableByName(QString::fromLatin1(name));
  try {
    storage::Transaction tx(*dm.TdbDatabase1);
    // Every stored row of the trip, also those a filter hides: a private cursor on the
    // key index finds the next one until none is left.
    for (const char *name : kDetailTables) {
      // A separate Table on the same database, so the shown tables' filters do not hide rows from
      // the search and their current rows are not moved by it.
      storage::Table rows(dm.TdbDatabase1, QString::fromLatin1(name));
      rows.setIndexName(QStringLiteral("DATTOLIG"));
      rows.setActive(true);
      // Each findKey on the DATTOLIG index lands on a row still holding the old key; posting the
      // new key moves that row out of the old key's range, so the loop ends once no row with
      // oldKey is left.
      while (rows.findKey(oldKey)) {
        rows.edit();
        rows.fieldByName(QStringLiteral("DATTOLIG")).setAsString(to.DATTOLIG);
        rows.post();
      }
    }
    // The trip row is changed last, after all of its detail rows carry the new key.
    trip.edit();
    trip.fieldByName(QStringLiteral("DATTOLIG")).setAsString(to.DATTOLIG);
    trip.fieldByName(QStringLiteral("DAT")).setAsString(to.DAT);
    trip.fieldByName(QStringLiteral("TOL")).setAsString(to.TOL);
    trip.fieldByName(QStringLiteral("IG")).setAsString(to.IG);
    // Stored with the new key, so that no edit is left open for another window to post.
    if (moonPhase) trip.fieldByName(QStringLiteral("HOLDF")).setAsString(*moonPhase);
    trip.post();
    tx.commit();
  } catch (...) {
    // Rolled back by now: drop the half-written trip row and read everything again.
    try {
      // Cleanup inside the failure path: an open edit is cancelled and every table is read again;
      // a storage error here is swallowed so that the original exception is the one rethrown.
      if (trip.state() == storage::DataSetState::Edit) trip.cancel();
      trip.refresh();
      for (storage::Table *t : shown)
        if (t && t->isActive()) t->refresh();
    } catch (const storage::StorageError &) {
    }
    throw;
  }
  // After the commit the shown tables are refreshed so their grids find the rows under the new
  // key.
  for (storage::Table *t : shown)
    if (t && t->isActive()) t->refresh();
}

}  // namespace catchlog

TForm35::TForm35(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form35"));
  setWindowTitle(QStringLiteral("Horgászat dátumának módosítása:"));
  setFixedSize(401, 113);
}

void TForm35::buildControls() {
  DateTimePicker1 = new forms::DatePicker(this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  MaskEdit1 = new forms::MaskEdit(this);
  MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
  MaskEdit1->setEditMask(QStringLiteral("99:99"));
  MaskEdit2 = new forms::MaskEdit(this);
  MaskEdit2->setObjectName(QStringLiteral("MaskEdit2"));
  MaskEdit2->setEditMask(QStringLiteral("99:99"));

  auto *layout = new QVBoxLayout(this);
  auto *inputs = new QGridLayout;
  // Each caption sits in row 0 above its input in row 1, one column per pair from left to right;
  // setBuddy ties the caption to its input.
  const std::pair<const char *, QWidget *> rows[] = {
      {"Dátum", DateTimePicker1}, {"Időpont - tól", MaskEdit1}, {"Időpont - ig", MaskEdit2}};
  int c = 0;
  for (const auto &[text, w] : rows) {
    auto *l = new QLabel(QString::fromUtf8(text), this);
    l->setBuddy(w);
    inputs->addWidget(l, 0, c);
    inputs->addWidget(w, 1, c++);
  }
  layout->addLayout(inputs);
  // "Beállít" runs under runGuarded, so an exception from rekeyCurrentTrip or the moon look-up
  // ends in runGuarded and the kept values stay the old ones.
  layout->addLayout(forms::keptValueButtonRow(
      this, {.BitBtn2 = BitBtn2,
             .BitBtn3 = BitBtn3,
             .BitBtn1 = BitBtn1,
             .apply = [this] { forms::runGuarded(this, [this] { BitBtn2Click(); }); },
             .reset = [this] { BitBtn3Click(); },
             .close = [this] { BitBtn1Click(); }}));

  // Enter moves focus from the date to the start time and then to the end time.
  forms::FocusNextOnEnter({DateTimePicker1, MaskEdit1, MaskEdit2});
}

TForm35::~TForm35() {
  // The global pointer is cleared only while it still points at this dialog.
  if (Form35 == this) Form35 = nullptr;
}

void TForm35::FormShow() {
  // Centred on the primary screen's available area; with no screen the position is left as it is.
  if (const QScreen *s = QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - rect().center());
  forms::runGuarded(this, [this] {
    // Without Form34 nothing is kept, and the inputs keep whatever they already show.
    if (!Form34) return;
    keptDat_ = Form34->DBEdit1->text();
    keptTol_ = Form34->DBEdit2->text();
    keptIg_ = Form34->DBEdit3->text();
    // The key is the three trimmed texts joined by " - "; for example a start of " 06:00 " and an
    // end of "12:30" give "<date> - 06:00 - 12:30".
    oldKey_ = keptDat_.trimmed() + QStringLiteral(" - ") + keptTol_.trimmed() + QStringLiteral(" - ") +
              keptIg_.trimmed();
    showKept();
  });
}

void TForm35::showKept() {
  // The kept date must read as yyyy.MM.dd once trimmed; otherwise the exception goes to the
  // runGuarded of FormShow or of "Elvet".
  const QDate date = QDate::fromString(keptDat_.trimmed(), QStringLiteral("yyyy.MM.dd"));
  if (!date.isValid())
    throw std::runtime_error(QStringLiteral("Hibás dátum: %1").arg(keptDat_).toStdString());
  DateTimePicker1->setDate(date);
  MaskEdit1->setText(keptTol_.trimmed());
  MaskEdit2->setText(keptIg_.trimmed());
}

void TForm35::BitBtn3Click() {
  forms::runGuarded(this, [this] { showKept(); });
}

void TForm35::BitBtn1Click() {
  forms::CloseFormClick(this);
}

void TForm35::BitBtn2Click() {
  using catchlog::TripTimeProblem;
  // checkStoreTimes sorts the two time texts into one problem; each problem shows its own message
  // and returns before anything is read or written.
  switch (catchlog::checkStoreTimes(MaskEdit1->text(), MaskEdit2->text())) {
    case TripTimeProblem::None:
      break;
    case TripTimeProblem::Empty:
      return forms::showMessage(QStringLiteral("A horgászat kezdő és záró időpontját kötelező megadni !!!"),
                                kErrorCaption);
    case TripTimeProblem::Length:
      return forms::showMessage(
          QStringLiteral("A horgászat kezdő és záró időpontjának öt karakter hosszúnak kell lenni !!!"),
          kErrorCaption);
    case TripTimeProblem::StartFormat:
      return forms::showMessage(QStringLiteral("A horgászat kezdő dátumának formátuma hibás !!!"),
                                kErrorCaption);
    case TripTimeProblem::EndFormat:
      return forms::showMessage(QStringLiteral("A horgászat záró dátumának formátuma hibás !!!"),
                                kErrorCaption);
  }
  TDataModule2 &dm = *DataModule2;
  // With no trip there is nothing to re-date, and the click does nothing.
  if (dm.tbl_F->isEmpty()) return;
  // A pending change of the trip is stored before its key changes.
  if (dbctrls::DataSource *trips = dbctrls::findDataSource(QStringLiteral("dsr_F")); trips && !trips->post())
    return;

  const QDate date = DateTimePicker1->date();
  catchlog::TripDates to;
  // The key is built from the date and the untrimmed time texts by TripKey, while TOL and IG are
  // stored trimmed.
  to.DATTOLIG = catchlog::TripKey(date, MaskEdit1->text(), MaskEdit2->text());
  to.DAT = catchlog::DateText(date);
  to.TOL = MaskEdit1->text().trimmed();
  to.IG = MaskEdit2->text().trimmed();

  // Every stored trip counts, also one a filter hides; a failed look-up stops the change.
  bool taken = false;
  try {
    taken = catchlog::tripKeyTaken(*dm.TdbDatabase1, to.DATTOLIG);
  } catch (const storage::StorageError &) {
    forms::showMessage(TDataModule2::kErrorText, kChangeCaption);
    return;
  }
  if (taken) {
    // The trip on show was never moved away from, so it stays the current row.
    forms::showMessage(QStringLiteral("Már szerepel ilyen időpontra horgászat az adatállományban !!!"),
                       kErrorCaption);
    return;
  }

  // The hourglass lasts for the rest of the click, through the moon look-up and the whole
  // transaction.
  forms::HourglassCursor hourglass;
  std::optional<QString> moonPhase;
  storage::Table &moon = *dm.tbl_T_Holdf;
  // The moon phase is set only when the new date is found in the moon table; otherwise moonPhase
  // stays empty and HOLDF keeps its old value.
  if (dbctrls::findKeyReported(moon, QStringLiteral("DAT"), {to.DAT}, QStringLiteral("Holdfázis állomány:")))
    moonPhase =
        catchlog::MoonPhaseText(static_cast<int>(moon.fieldByName(QStringLiteral("PHASE")).asInteger()),
                                moon.fieldByName(QStringLiteral("NOV")).asBoolean());
  catchlog::rekeyCurrentTrip(dm, to, moonPhase);

  // The dialog now stands for the trip under its new key.
  keptDat_ = to.DAT;
  keptTol_ = to.TOL;
  keptIg_ = to.IG;
  oldKey_ = to.DATTOLIG;
}
