/*
 * Edits stored fishing trips in place: every entry control is bound to the trip source "dsr_F",
 * and detail rows and caught fish are written straight into the data module's detail tables, keyed
 * by the trip key built from the date and the two time fields. Adding or deleting a fish and
 * recomputing the totals row run in one database transaction. The photo files are handled only
 * after the commit, because they cannot be rolled back. The place texts follow the trip's "HHELY"
 * by moving the place table to the matching row. A pending trip edit is posted before the window
 * closes or the re-dating dialog opens.
 */
#include "catchlog/catch_modify_form.h"

#include "catchlog/catch_browse_form.h"
#include "catchlog/catch_entry_form.h"
#include "catchlog/catch_redate_form.h"
#include "catchlog/catch_rules.h"
#include "datastore/data_module.h"
#include "photos/photo_store.h"
#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/transaction.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

// The one instance; the destructor clears it when that instance is destroyed.
TForm34 *Form34 = nullptr;

using catchlog::lookup;
using catchlog::speedButton;
using forms::caption;
using forms::named;

namespace {

// Dereferences DataModule2 without a check, so the data module must exist before any control is
// built or any handler runs.
TDataModule2 &dm() {
  return *DataModule2;
}

// Creates an edit bound to a field of "dsr_F". A maxLength of 0 or less leaves the length
// unlimited; for example, DBEdit6 on "VIZHOM" takes at most 3 characters.
dbctrls::DbEdit *boundEdit(QWidget *parent, const char *name, const char *field, int maxLength) {
  auto *e = named(new dbctrls::DbEdit(parent), name);
  e->setDataSource(QStringLiteral("dsr_F"));
  e->setDataField(QString::fromLatin1(field));
  if (maxLength > 0) e->setMaxLength(maxLength);
  return e;
}

// Same as boundEdit but for a memo, which gets no length limit.
dbctrls::DbMemo *boundMemo(QWidget *parent, const char *name, const char *field) {
  auto *m = named(new dbctrls::DbMemo(parent), name);
  m->setDataSource(QStringLiteral("dsr_F"));
  m->setDataField(QString::fromLatin1(field));
  return m;
}

// Unlike the edits, the source is passed in: the place texts read from the place table, not from
// the trip.
dbctrls::DbText *boundText(QWidget *parent, const char *name, const char *source, const char *field) {
  auto *t = named(new dbctrls::DbText(parent), name);
  t->setDataSource(QString::fromLatin1(source));
  t->setDataField(QString::fromLatin1(field));
  t->setMinimumWidth(100);
  t->setFrameShape(QFrame::StyledPanel);
  // Room above the capitals' accents (Ő, Ű) inside the frame.
  t->setMargin(2);
  return t;
}

// After a failed multi-row write the transaction is rolled back: drop what was half written
// and read the tables again.
void reread(std::initializer_list<storage::Table *> tables) {
  // Each table is handled on its own, and its storage errors are swallowed. One table that fails
  // to reread does not stop the others, and the caller's rethrow still carries the original error.
  for (storage::Table *t : tables) {
    try {
      if (t->state() == storage::DataSetState::Insert || t->state() == storage::DataSetState::Edit)
        t->cancel();
      if (t->isActive()) t->refresh();
    } catch (const storage::StorageError &) {
    }
  }
}

}  // namespace

// Only the window frame is set up here; buildControls creates the controls later.
TForm34::TForm34(QWidget *parent) : forms::TFormBase(parent), catchlog::CatchPageControls(this) {
  setObjectName(QStringLiteral("Form34"));
  setWindowTitle(QStringLiteral("Fogás eredmények (horgászatok) módosítása:"));
  useFixedDialogFrame();
}

void TForm34::buildControls() {
  // The layout below is built for this fixed size.
  setFixedSize(833, 601);

  // Rows go straight into the detail tables; each grid is framed under its title.
  catchlog::CatchPagesBuilder b(*this, {.staged = false, .captionsAbove = false});
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  QVBoxLayout *count = b.buildTopControls(this);
  SpeedButton7 = speedButton(this, "SpeedButton7", QStringLiteral("D"),
                             QStringLiteral("Dátum módosítása|Dátum, kezdő és záró időpontok módosítása !"));
  b.buildCloseButton(this);
  using dbctrls::NavButton;
  // The navigator has no insert or delete buttons, so trips are only browsed, posted or cancelled
  // here and never created or removed.
  DBNavigator1 = catchlog::tripNavigator(this, {NavButton::First, NavButton::Prior, NavButton::Next,
                                                NavButton::Last, NavButton::Post, NavButton::Cancel});

  top->addWidget(SpeedButton1);
  top->addStretch(1);
  top->addLayout(count);
  top->addWidget(SpeedButton7);
  top->addStretch(1);
  top->addWidget(DBNavigator1);
  top->addWidget(BitBtn1);
  layout->addLayout(top);

  b.buildPageControl(this);
  b.addPage(0, buildGeneralPage(b));
  // Each later page's own "Egyéb" fields, bound to the trip.
  struct Own {
    forms::Lazy<dbctrls::DbEdit> *a;
    const char *aName;
    const char *aField;
    forms::Lazy<dbctrls::DbEdit> *b;
    const char *bName;
    const char *bField;
    forms::Lazy<dbctrls::DbMemo> *memo;
    const char *memoName;
    const char *memoField;
  };
  // Indexed by page number minus one; pages 1 to 3 each get two single-line fields of at most 25
  // characters and a memo.
  const Own own[] = {
      {&DBEdit12, "DBEdit12", "EAHM", &DBEdit13, "DBEdit13", "EBHM", &DBMemo2, "DBMemo2", "EGYEBHM"},
      {&DBEdit14, "DBEdit14", "EAEANYAG", &DBEdit15, "DBEdit15", "EBEANYAG", &DBMemo3, "DBMemo3",
       "EGYEBEANYA"},
      {&DBEdit16, "DBEdit16", "EAFOGAS", &DBEdit17, "DBEdit17", "EBFOGAS", &DBMemo4, "DBMemo4",
       "EGYEBFOGAS"}};
  for (int i = 1; i <= 3; ++i) {
    const Own &o = own[i - 1];
    b.addPage(i, b.detailPage(i, [&o, i](QWidget *page) -> catchlog::CatchPagesBuilder::OwnFields {
      *o.a = boundEdit(page, o.aName, o.aField, 25);
      *o.b = boundEdit(page, o.bName, o.bField, 25);
      // There the second edit shares the "Egyéb A - B" caption: it gets a name of its own.
      if (i < 3) (*o.b)->setAccessibleName(QStringLiteral("Egyéb B"));
      *o.memo = boundMemo(page, o.memoName, o.memoField);
      return {*o.a, *o.b, *o.memo};
    }));
  }
  layout->addWidget(PageControl1, 1);

  // Every entry control but the memos and the grids: Enter moves on.
  forms::FocusNextOnEnter(
      {DBEdit1,  DBEdit2,           DBEdit3,     DBLookupComboBox1, DBEdit4,           DBEdit18,
       DBEdit5,  DBEdit6,           DBEdit7,     DBEdit19,          DBEdit8,           DBEdit9,
       DBEdit10, DBEdit11,          DBCheckBox1, DBLookupComboBox2, DBLookupComboBox3, DBEdit12,
       DBEdit13, DBLookupComboBox4, MaskEdit3,   ComboBox1,         DBLookupComboBox5, DBEdit14,
       DBEdit15, DBLookupComboBox6, MaskEdit4,   MaskEdit6,         MaskEdit5,         Edit12,
       DBEdit16, DBEdit17});

  // The place texts show the trip's place: follow the trip while the window is on show.
  tripLink_ = new dbctrls::DataLink(this);
  // Record changes that arrive while the window is hidden are ignored, so FormShow calls
  // positionPlace itself to catch up.
  tripLink_->setDataSourceName(QStringLiteral("dsr_F"));
  connect(tripLink_, &dbctrls::DataLink::recordChanged, this, [this] {
    if (isVisible()) positionPlace();
  });

  // Routes each handler through runGuarded. A handler that rethrows, such as addSimpleRow,
  // rls5Click or BitBtn4Click, ends its error there instead of in the Qt slot.
  const auto on = [this](auto sender, auto signal, void (TForm34::*handler)()) {
    connect(sender, signal, this,
            [this, handler] { forms::runGuarded(this, [this, handler] { (this->*handler)(); }); });
  };
  on(BitBtn1, &QPushButton::clicked, &TForm34::BitBtn1Click);
  on(BitBtn4, &QPushButton::clicked, &TForm34::BitBtn4Click);
  on(SpeedButton1, &QToolButton::clicked, &TForm34::SpeedButton1Click);
  on(SpeedButton2, &QToolButton::clicked, &TForm34::SpeedButton2Click);
  on(SpeedButton3, &QToolButton::clicked, &TForm34::SpeedButton3Click);
  on(SpeedButton4, &QToolButton::clicked, &TForm34::SpeedButton4Click);
  on(SpeedButton5, &QToolButton::clicked, &TForm34::SpeedButton5Click);
  on(SpeedButton6, &QToolButton::clicked, &TForm34::SpeedButton6Click);
  on(SpeedButton7, &QToolButton::clicked, &TForm34::SpeedButton7Click);
  on(rls1, &QAction::triggered, &TForm34::rls1Click);
  on(rls2, &QAction::triggered, &TForm34::rls2Click);
  on(rls3, &QAction::triggered, &TForm34::rls3Click);
  on(rls4, &QAction::triggered, &TForm34::rls4Click);
  on(rls5, &QAction::triggered, &TForm34::rls5Click);
}

TForm34::~TForm34() {
  // The global is cleared only if it still points at this window, so destroying some other
  // instance leaves it alone.
  if (Form34 == this) Form34 = nullptr;
}

QWidget *TForm34::buildGeneralPage(catchlog::CatchPagesBuilder &b) {
  QWidget *page = b.newPage("TabSheet1");
  // The three key fields take 10 and 5 characters; tripKey joins exactly these texts.
  DBEdit1 = boundEdit(page, "DBEdit1", "DAT", 10);
  DBEdit2 = boundEdit(page, "DBEdit2", "TOL", 5);
  DBEdit3 = boundEdit(page, "DBEdit3", "IG", 5);
  // The trip's key changes only through the re-dating dialog.
  for (dbctrls::DbEdit *e : {DBEdit1, DBEdit2, DBEdit3}) e->setReadOnly(true);
  // The list comes from the place table, and the chosen name is written to the trip's "HHELY".
  // positionPlace uses that same value to move the place table.
  DBLookupComboBox1 = lookup(page, "DBLookupComboBox1", "dsr_T_Horgaszhely");
  DBLookupComboBox1->setDataSource(QStringLiteral("dsr_F"));
  DBLookupComboBox1->setDataField(QStringLiteral("HHELY"));
  DBEdit4 = boundEdit(page, "DBEdit4", "IDOJAR", 25);
  DBEdit18 = boundEdit(page, "DBEdit18", "METFRONT", 7);
  DBEdit5 = boundEdit(page, "DBEdit5", "VIZALL", 25);
  DBEdit6 = boundEdit(page, "DBEdit6", "VIZHOM", 3);
  DBEdit7 = boundEdit(page, "DBEdit7", "HOLDF", 25);
  DBEdit19 = boundEdit(page, "DBEdit19", "LEGNY", 4);
  DBEdit8 = boundEdit(page, "DBEdit8", "SZELIR", 25);
  DBEdit9 = boundEdit(page, "DBEdit9", "SZELERO", 3);
  DBEdit10 = boundEdit(page, "DBEdit10", "HTORTENT", 15);
  DBEdit11 = boundEdit(page, "DBEdit11", "EGYEB", 25);
  DBCheckBox1 =
      named(new dbctrls::DbCheckBox(QStringLiteral("Ellenőrzés / Halőr volt."), page), "DBCheckBox1");
  DBCheckBox1->setDataSource(QStringLiteral("dsr_F"));
  DBCheckBox1->setDataField(QStringLiteral("ELL"));
  DBMemo1 = boundMemo(page, "DBMemo1", "EGYEBALT");

  struct Place {
    forms::Lazy<dbctrls::DbText> *target;
    const char *name;
    const char *field;
  };
  // generalPage calls the lambda below with indexes 0 to 3, one per place text, inside its own
  // frame; each text reads a column of the place table's current row.
  const Place places[] = {{&DBText1, "DBText1", "VIZT"},
                          {&DBText2, "DBText2", "TELEP"},
                          {&DBText3, "DBText3", "GPSSZ"},
                          {&DBText4, "DBText4", "GPSH"}};
  return b.generalPage(
      page,
      {DBEdit1, DBEdit2, DBEdit3, DBLookupComboBox1, DBEdit4, DBEdit18, DBEdit5, DBEdit6, DBEdit7, DBEdit19,
       DBEdit8, DBEdit9, DBEdit10, DBEdit11},
      DBCheckBox1,
      [&](QWidget *box, int i) {
        const Place &pl = places[i];
        *pl.target = boundText(box, pl.name, "dsr_T_Horgaszhely", pl.field);
        return *pl.target;
      },
      DBMemo1);
}

// ---- showing and closing --------------------------------------------------------------------

void TForm34::FormShow() {
  forms::runGuarded(this, [this] {
    catchlog::enableMasterDataButton(SpeedButton1);
    // Shows the row count of the trip table.
    dbctrls::ShowRecordCount(Label2, *dm().tbl_F);
    PageControl1->setCurrentIndex(0);
    // Each showing starts with no choice made in the detail and fish lookups.
    for (dbctrls::DbLookupComboBox *c :
         {DBLookupComboBox2, DBLookupComboBox3, DBLookupComboBox4, DBLookupComboBox5, DBLookupComboBox6}) {
      // Rows added to a master list since the last showing are offered too.
      c->refreshList();
      c->clearChoice();
    }
    // The amount, time and fish number inputs start empty, and so does the photo path.
    for (forms::MaskEdit *e : {MaskEdit3, MaskEdit4, MaskEdit5, MaskEdit6}) e->setText(QString());
    catchlog::resetCombo(ComboBox1);
    catchlog::setPhotoPath(Edit12, QString());
    positionPlace();
  });
}

// Returns true when no "dsr_F" source is found and nothing can be pending. Otherwise it returns
// the result of the post; an error is reported and gives false, so the caller stops what it was
// about to do.
bool TForm34::postPendingTrip() {
  dbctrls::DataSource *trips = dbctrls::findDataSource(QStringLiteral("dsr_F"));
  if (!trips) return true;
  try {
    // A value that does not convert is reported with its control as sender.
    return trips->post();
  } catch (const std::exception &e) {
    forms::handleApplicationError(this, e);
    return false;
  }
}

void TForm34::done(int r) {
  // A change left open would be stored or lost by whatever next writes Fogas.
  if (isVisible() && !postPendingTrip()) return;
  forms::TFormBase::done(r);
}

void TForm34::BitBtn1Click() {
  forms::CloseFormClick(this);
}

void TForm34::SpeedButton1Click() {
  forms::runGuarded(this, [this] { catchlog::showMasterDataMenu(this); });
}

void TForm34::SpeedButton7Click() {
  // The dialog writes the trip row itself: a pending change goes first.
  if (!postPendingTrip()) return;
  // Nothing opens if the re-dating window does not exist.
  if (Form35) Form35->showModal();
}

// Keeps the place texts in step with the trip by moving the place table to the row whose "NEV"
// equals the trip's "HHELY".
void TForm34::positionPlace() {
  storage::Table &f = *dm().tbl_F;
  storage::Table &place = *dm().tbl_T_Horgaszhely;
  // With an inactive table or no trip at all, the place table stays where it was.
  if (!f.isActive() || !place.isActive() || f.isEmpty()) return;
  try {
    place.locate({QStringLiteral("NEV")}, {f.fieldByName(QStringLiteral("HHELY")).asString()});
  } catch (const std::exception &e) {
    // A failed search is reported against the place combo, since that is where the value comes
    // from.
    forms::handleApplicationError(DBLookupComboBox1, e);
  }
}

// Built from the edits' displayed texts, trimmed. For example, date text d with "06:00" and
// "10:30" gives "d - 06:00 - 10:30", which detail and fish rows store as their link to the trip.
QString TForm34::tripKey() const {
  return DBEdit1->text().trimmed() + QStringLiteral(" - ") + DBEdit2->text().trimmed() +
         QStringLiteral(" - ") + DBEdit3->text().trimmed();
}

// ---- detail rows -------------------------------------------------------------------------

void TForm34::addSimpleRow(int which) {
  TDataModule2 &d = dm();
  // The index matches kSimpleLists and the rls handlers: 0 Hmodsz, 1 Felsz, 2 Eanyag, 3 Csali.
  storage::Table *const tables[] = {d.tbl_F_Hmodsz, d.tbl_F_Felsz, d.tbl_F_Eanyag, d.tbl_F_Csali};
  std::optional<double> amount;
  if (!catchlog::checkSimpleRow(*this, which, amount)) return;
  // With no trip there is nothing to link to, so the row is dropped without a message, after the
  // inputs were checked.
  if (d.tbl_F->isEmpty()) return;

  storage::Table &t = *tables[which];
  t.insert();
  try {
    catchlog::fillSimpleRow(*this, which, t, tripKey(), amount);
    t.post();
  } catch (...) {
    // Drops the half-filled row so the table is not left in insert state, then lets runGuarded
    // report the error.
    t.cancel();
    throw;
  }
  // The inputs are cleared only after a successful post, so a failure keeps them for another try.
  catchlog::clearSimpleRowInputs(*this, which);
}

void TForm34::SpeedButton2Click() {
  addSimpleRow(0);
}
void TForm34::SpeedButton3Click() {
  addSimpleRow(1);
}
void TForm34::SpeedButton4Click() {
  addSimpleRow(2);
}
void TForm34::SpeedButton5Click() {
  addSimpleRow(3);
}

void TForm34::rls1Click() {
  // Each list removes the current row of its own table and shows the message of the same
  // kSimpleLists index when the table is empty.
  dbctrls::RemoveStagedRow(*dm().tbl_F_Hmodsz, QString::fromUtf8(catchlog::kSimpleLists[0].nothingToDelete));
}
void TForm34::rls2Click() {
  dbctrls::RemoveStagedRow(*dm().tbl_F_Felsz, QString::fromUtf8(catchlog::kSimpleLists[1].nothingToDelete));
}
void TForm34::rls3Click() {
  dbctrls::RemoveStagedRow(*dm().tbl_F_Eanyag, QString::fromUtf8(catchlog::kSimpleLists[2].nothingToDelete));
}
void TForm34::rls4Click() {
  dbctrls::RemoveStagedRow(*dm().tbl_F_Csali, QString::fromUtf8(catchlog::kSimpleLists[3].nothingToDelete));
}

void TForm34::rls5Click() {
  TDataModule2 &d = dm();
  storage::Table &fish = *d.tbl_F_Halak;
  if (fish.isEmpty()) {
    forms::showMessage(QStringLiteral("Nincs törölhető fogott hal !!!"), kErrorCaption);
    return;
  }
  forms::HourglassCursor hourglass;
  // Read before the delete, because the row and its value are gone afterwards.
  const QString prfoto = fish.fieldByName(QStringLiteral("PRFOTO")).asString();
  try {
    // The delete and the totals recomputation commit together. If either fails, neither is kept,
    // and both tables are reread before the error goes on.
    storage::Transaction tx(*d.TdbDatabase1);
    fish.deleteRecord();
    RecalcFishTotals(fish, *d.tbl_F_halak_ossz, *d.tbl_T_Hal);
    tx.commit();
  } catch (...) {
    reread({d.tbl_F_Halak, d.tbl_F_halak_ossz});
    throw;
  }
  // Files cannot be rolled back: they go only once the row is gone for good.
  if (!prfoto.trimmed().isEmpty()) photos::DeleteCatchPhotoFiles(catchlog::programFolder(), prfoto);
}

// ---- caught fish ---------------------------------------------------------------------------

void TForm34::SpeedButton6Click() {
  // The chosen file's path lands in Edit12, where checkFishInput picks it up as the photo.
  catchlog::choosePhoto(OpenPictureDialog1, this, Edit12);
}

void TForm34::BitBtn4Click() {
  const std::optional<catchlog::FishInput> in = catchlog::checkFishInput(*this);
  // Invalid inputs stop here, before any write.
  if (!in) return;

  TDataModule2 &d = dm();
  if (d.tbl_F->isEmpty()) return;
  forms::HourglassCursor hourglass;
  storage::Table &fish = *d.tbl_F_Halak;
  // Taken right after the post so the new fish row can be found again after the totals pass has
  // gone through the fish rows.
  storage::Bookmark added;
  // The fish row and the totals that count it are stored together.
  try {
    storage::Transaction tx(*d.TdbDatabase1);
    fish.insert();
    fish.fieldByName(QStringLiteral("DATTOLIG")).setAsString(tripKey());
    fish.fieldByName(QStringLiteral("HAL")).setAsString(DBLookupComboBox6->currentText());
    fish.fieldByName(QStringLiteral("SULY")).setAsFloat(in->suly);
    // A length that was not given stays empty.
    if (!in->length.isEmpty())
      fish.fieldByName(QStringLiteral("HOSSZ")).setAsInteger(*catchlog::wholeNumberEntry(in->length));
    fish.fieldByName(QStringLiteral("DARAB")).setAsInteger(*catchlog::wholeNumberEntry(in->count));
    fish.fieldByName(QStringLiteral("FOTO")).setAsString(in->photo);
    fish.post();
    added = fish.bookmark();
    RecalcFishTotals(fish, *d.tbl_F_halak_ossz, *d.tbl_T_Hal);
    tx.commit();
  } catch (...) {
    reread({d.tbl_F_Halak, d.tbl_F_halak_ossz});
    throw;
  }

  // Cleared before the photo step, so the inputs are empty even when the photo files fail.
  catchlog::clearFishInputs(*this);
  // The row stays stored with its path also when its photo files cannot be made.
  const std::optional<photos::PhotoStoreError> failure =
      catchlog::attachCatchPhotoFiles(fish, added, catchlog::programFolder(), *in);
  // The fish and its totals are already committed; only the photo error is reported.
  if (failure) {
    forms::handleApplicationError(this, *failure);
    return;
  }
  // The path is cleared only on success, so after a failure Edit12 still shows the file that could
  // not be stored.
  catchlog::setPhotoPath(Edit12, QString());
}
