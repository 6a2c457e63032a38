/*
 * Entry window for a new fishing trip. The user fills in the trip's fields on four pages and
 * stages method, equipment, groundbait, bait and fish rows in the *_tmp twin tables under the trip
 * key. Each staged or removed fish recomputes the staged totals through RecalcFishTotals, and each
 * staged fish gets its photo files. "Tárol" checks the times, the numbers and that the key is
 * free; storeTrip then writes the Fogas row, moves every twin row under the final key and empties
 * the twins, all in one transaction. Showing, closing and "Elvet" discard the staged rows and
 * their photo files, keeping any file a stored catch names.
 */
#include "catchlog/catch_entry_form.h"

#include "catchlog/catch_rules.h"
#include "catchlog/trip_lookup.h"
#include "datastore/data_module.h"
#include "photos/photo_store.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/date_picker.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/shell/seams.h"
#include "platform/storage/query.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/transaction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

TForm33 *Form33 = nullptr;

using catchlog::FishTotals;
using catchlog::freeCombo;
using catchlog::lineEdit;
using catchlog::lookup;
using catchlog::resetCombo;
using forms::caption;
using forms::named;

namespace {

const QString kTimeMessage =
    QStringLiteral("Hibás a horgászat dátumának és/vagy kezdő és/vagy záró időpontjának a formátuma !!!");
const QString kDuplicateTrip = QStringLiteral("Már van tárolt horgászat ezzel a dátummal és időponttal !!!");
// Closing with staged rows asks first: a trip half entered is work the user may want.
const QString kDiscardQuestion = QStringLiteral(
    "A felvett, de még nem tárolt módszerek, felszerelések, etetőanyagok, csalik és fogott halak "
    "(a fotóikkal együtt) elvesznek. Biztosan befejezi a felvételt ?");
const QString kAttention = QStringLiteral("Figyelem:");

// Precondition: DataModule2 is set; it is dereferenced here without a check.
TDataModule2 &dm() {
  return *DataModule2;
}

// The program folder: the current directory at start, which the main window also records.
QString programFolder() {
  // Read at each call, so every photo path built from it follows the current directory at that
  // moment.
  return QDir::currentPath();
}

forms::MaskEdit *maskEdit(QWidget *parent, const char *name, const char *mask) {
  return catchlog::maskEdit(parent, name, mask, true);
}

QPlainTextEdit *memo(QWidget *parent, const char *name) {
  return named(new QPlainTextEdit(parent), name);
}

// The memo's lines, each followed by a line break; an empty memo gives an empty text.
QString memoText(const QPlainTextEdit *m) {
  // Worked example: "a\nb" gives "a\nb\n", while "a\n" splits into "a" and "" and so gives
  // "a\n\n".
  const QString text = m->toPlainText();
  if (text.isEmpty()) return {};
  QString out;
  for (const QString &line : text.split(QLatin1Char('\n'))) out += line + QLatin1Char('\n');
  return out;
}

// Copies the staged rows of a twin into its detail table under the trip's key and removes
// them from the twin, first to last.
void moveStagedRows(storage::Table &twin, storage::Table &detail, const QString &key,
                    std::initializer_list<const char *> fields) {
  // On an empty twin the loop never runs; otherwise each pass copies the current row and deletes
  // it, so the loop ends when the twin is empty. The twin's own DATTOLIG is never copied; the key
  // passed in replaces it.
  twin.first();
  while (twin.recordCount() > 0) {
    detail.insert();
    detail.fieldByName(QStringLiteral("DATTOLIG")).setAsString(key);
    for (const char *f : fields) {
      const QString name = QString::fromLatin1(f);
      detail.fieldByName(name).setValue(twin.fieldByName(name).value());
    }
    detail.post();
    twin.deleteRecord();
  }
}

}  // namespace

// ---- shared rules on tables -------------------------------------------------------------

void RecalcFishTotals(storage::Table &F, storage::Table &T, storage::Table &tHal) {
  // Every row of F is summed, and each fish name is looked up in tHal to decide whether it counts
  // as nemes. The result goes into T's single row, and F is left at its end.
  FishTotals totals;
  F.first();
  // The first pass runs even without rows; every field then reads as 0.
  do {
    // Row by row: DARAB and SULY go into the totals, split by the NEMES flag of the fish found for
    // HAL.
    const auto darab = static_cast<std::int32_t>(F.fieldByName(QStringLiteral("DARAB")).asInteger());
    const double suly = F.fieldByName(QStringLiteral("SULY")).asFloat();
    dbctrls::findNearestReported(tHal, QStringLiteral("NEV"), F.fieldByName(QStringLiteral("HAL")).asString(),
                                 QStringLiteral("Hal keresés:"));
    // An empty fish table counts every row as not nemes.
    const bool nemes = !tHal.isEmpty() && tHal.fieldByName(QStringLiteral("NEMES")).asBoolean();
    totals.add(darab, suly, nemes);
    F.next();
  } while (!F.eof());

  // T holds one totals row: the first call inserts it, and later calls overwrite it.
  if (T.isEmpty())
    T.insert();
  else
    T.edit();
  T.fieldByName(QStringLiteral("HSZ")).setAsInteger(totals.HSZ);
  T.fieldByName(QStringLiteral("HS")).setAsFloat(totals.HS);
  T.fieldByName(QStringLiteral("NHSZ")).setAsInteger(totals.NHSZ);
  T.fieldByName(QStringLiteral("NHS")).setAsFloat(totals.NHS);
  T.fieldByName(QStringLiteral("EHSZ")).setAsInteger(totals.EHSZ);
  T.fieldByName(QStringLiteral("EHS")).setAsFloat(totals.EHS);
  T.post();
}

// ---- the window ---------------------------------------------------------------------------

TForm33::TForm33(QWidget *parent) : forms::TFormBase(parent), catchlog::CatchPageControls(this) {
  setObjectName(QStringLiteral("Form33"));
  setWindowTitle(QStringLiteral("Fogás eredmények (horgászatok) felvétele:"));
  useFixedDialogFrame();
}

void TForm33::buildControls() {
  setFixedSize(833, 601);

  // Rows wait in the twins; each grid has its caption above it.
  catchlog::CatchPagesBuilder b(*this, {.staged = true, .captionsAbove = true});
  auto *layout = new QVBoxLayout(this);
  QVBoxLayout *count = buildTopPanel(b);
  auto *top = new QHBoxLayout;
  top->addWidget(BitBtn2);
  top->addWidget(BitBtn3);
  top->addWidget(SpeedButton1);
  top->addStretch(1);
  top->addLayout(count);
  top->addStretch(1);
  top->addWidget(BitBtn1);
  layout->addLayout(top);

  b.buildPageControl(this);
  b.addPage(0, buildGeneralPage(b));
  // Each later page's own "Egyéb" fields.
  struct Own {
    forms::Lazy<QLineEdit> *a;
    const char *aName;
    forms::Lazy<QLineEdit> *b;
    const char *bName;
    forms::Lazy<QPlainTextEdit> *memo;
    const char *memoName;
  };
  // The own fields of pages 1 to 3: index i-1 gives the two edits and the memo of page i.
  const Own own[] = {{&Edit6, "Edit6", &Edit7, "Edit7", &Memo2, "Memo2"},
                     {&Edit8, "Edit8", &Edit9, "Edit9", &Memo3, "Memo3"},
                     {&Edit10, "Edit10", &Edit11, "Edit11", &Memo4, "Memo4"}};
  for (int i = 1; i <= 3; ++i) {
    const Own &o = own[i - 1];
    // The lambda holds o by reference, so it must be run before own goes out of scope at the end
    // of buildControls.
    b.addPage(i, b.detailPage(i, [&o](QWidget *page) -> catchlog::CatchPagesBuilder::OwnFields {
      *o.a = lineEdit(page, o.aName, 25);
      *o.b = lineEdit(page, o.bName, 25);
      *o.memo = memo(page, o.memoName);
      return {*o.a, *o.b, *o.memo};
    }));
  }
  layout->addWidget(PageControl1, 1);

  // Every entry control but the memos and the grids: Enter moves on.
  forms::FocusNextOnEnter({DateTimePicker1,
                           MaskEdit1,
                           MaskEdit2,
                           DBLookupComboBox1,
                           Edit1,
                           ComboBox3,
                           Edit2,
                           MaskEdit7,
                           Edit3,
                           MaskEdit9,
                           Edit4,
                           MaskEdit8,
                           ComboBox2,
                           Edit5,
                           CheckBox1,
                           DBLookupComboBox2,
                           DBLookupComboBox3,
                           Edit6,
                           Edit7,
                           DBLookupComboBox4,
                           MaskEdit3,
                           ComboBox1,
                           DBLookupComboBox5,
                           Edit8,
                           Edit9,
                           DBLookupComboBox6,
                           MaskEdit4,
                           MaskEdit6,
                           MaskEdit5,
                           Edit12,
                           Edit10,
                           Edit11});

  // The event filter turns focus leaving these two controls into DateTimePicker1Exit and
  // DBLookupComboBox1Exit.
  DateTimePicker1->installEventFilter(this);
  DBLookupComboBox1->installEventFilter(this);

  // Every handler is wrapped in runGuarded, so an exception from a click goes to the window's
  // guard rather than escaping the event loop.
  const auto on = [this](auto sender, auto signal, void (TForm33::*handler)()) {
    connect(sender, signal, this,
            [this, handler] { forms::runGuarded(this, [this, handler] { (this->*handler)(); }); });
  };
  on(BitBtn1, &QPushButton::clicked, &TForm33::BitBtn1Click);
  on(BitBtn2, &QPushButton::clicked, &TForm33::BitBtn2Click);
  on(BitBtn3, &QPushButton::clicked, &TForm33::BitBtn3Click);
  on(BitBtn4, &QPushButton::clicked, &TForm33::BitBtn4Click);
  on(SpeedButton1, &QToolButton::clicked, &TForm33::SpeedButton1Click);
  on(SpeedButton2, &QToolButton::clicked, &TForm33::SpeedButton2Click);
  on(SpeedButton3, &QToolButton::clicked, &TForm33::SpeedButton3Click);
  on(SpeedButton4, &QToolButton::clicked, &TForm33::SpeedButton4Click);
  on(SpeedButton5, &QToolButton::clicked, &TForm33::SpeedButton5Click);
  on(SpeedButton6, &QToolButton::clicked, &TForm33::SpeedButton6Click);
  on(rls1, &QAction::triggered, &TForm33::rls1Click);
  on(rls2, &QAction::triggered, &TForm33::rls2Click);
  on(rls3, &QAction::triggered, &TForm33::rls3Click);
  on(rls4, &QAction::triggered, &TForm33::rls4Click);
  on(rls5, &QAction::triggered, &TForm33::rls5Click);
}

TForm33::~TForm33() {
  // The global is cleared only when it still points at this window.
  if (Form33 == this) Form33 = nullptr;
}

QVBoxLayout *TForm33::buildTopPanel(catchlog::CatchPagesBuilder &b) {
  BitBtn2 = named(new QPushButton(QStringLiteral("Tárol"), this), "BitBtn2");
  forms::setHint(BitBtn2, QStringLiteral("Megadott adatok tárolása !"));
  BitBtn3 = named(new QPushButton(QStringLiteral("Elvet"), this), "BitBtn3");
  forms::setHint(BitBtn3, QStringLiteral("Megadott adatok elvetése !"));
  QVBoxLayout *count = b.buildTopControls(this);
  b.buildCloseButton(this);
  return count;
}

QWidget *TForm33::buildGeneralPage(catchlog::CatchPagesBuilder &b) {
  QWidget *page = b.newPage("TabSheet1");
  DateTimePicker1 = named(new forms::DatePicker(page), "DateTimePicker1");
  MaskEdit1 = maskEdit(page, "MaskEdit1", "99:99");
  MaskEdit2 = maskEdit(page, "MaskEdit2", "99:99");
  DBLookupComboBox1 = lookup(page, "DBLookupComboBox1", "dsr_T_Horgaszhely");
  Edit1 = lineEdit(page, "Edit1", 25);
  ComboBox3 = freeCombo(
      page, "ComboBox3", 7,
      {QStringLiteral("Nincs"), QStringLiteral("Hideg"), QStringLiteral("Meleg"), QStringLiteral("Változó")});
  Edit2 = lineEdit(page, "Edit2", 25);
  MaskEdit7 = maskEdit(page, "MaskEdit7", "999");
  Edit3 = lineEdit(page, "Edit3", 25);
  MaskEdit9 = maskEdit(page, "MaskEdit9", "9999");
  Edit4 = lineEdit(page, "Edit4", 25);
  MaskEdit8 = maskEdit(page, "MaskEdit8", "999");
  ComboBox2 = freeCombo(page, "ComboBox2", 15,
                        {QStringLiteral("Partról"), QStringLiteral("Stégről"), QStringLiteral("Csónakból"),
                         QStringLiteral("Hajóról")});
  Edit5 = lineEdit(page, "Edit5", 25);
  CheckBox1 = named(new QCheckBox(QStringLiteral("Ellenőrzés / Halőr volt."), page), "CheckBox1");
  Memo1 = memo(page, "Memo1");

  // The chosen place's data, filled when the place list is left.
  forms::Lazy<QLabel> *const places[] = {&Label_VIZT, &Label_TELEP, &Label_GPSSZ, &Label_GPSH};
  static const char *const placeNames[] = {"Label_VIZT", "Label_TELEP", "Label_GPSSZ", "Label_GPSH"};
  return b.generalPage(
      page,
      {DateTimePicker1, MaskEdit1, MaskEdit2, DBLookupComboBox1, Edit1, ComboBox3, Edit2, MaskEdit7, Edit3,
       MaskEdit9, Edit4, MaskEdit8, ComboBox2, Edit5},
      CheckBox1,
      [&](QWidget *box, int i) {
        *places[i] = named(new QLabel(box), placeNames[i]);
        return *places[i];
      },
      Memo1);
}

// ---- showing, closing, resetting ----------------------------------------------------------

void TForm33::FormShow() {
  // Staged rows are discarded before the inputs are reset, so the window opens on an empty trip.
  forms::runGuarded(this, [this] {
    // A program that ended with the window open left its staged rows (and their photo
    // files) behind: they belong to no trip that is being entered now.
    discardStaged();
    resetInputs();
  });
}

bool TForm33::FormCloseQuery() {
  bool close = true;
  forms::runGuarded(
      this, [&] { close = !hasStagedRows() || forms::askBeforeDiscarding(kDiscardQuestion, kAttention); });
  return close;
}

bool TForm33::hasStagedRows() const {
  TDataModule2 &d = dm();
  // The totals row alone is no entered data.
  for (storage::Table *t :
       {d.tbl_F_Hmodsz_tmp, d.tbl_F_Felsz_tmp, d.tbl_F_Eanyag_tmp, d.tbl_F_Csali_tmp, d.tbl_F_Halak_tmp})
    if (t->isActive() && !t->isEmpty()) return true;
  return false;
}

void TForm33::FormClose() {
  forms::runGuarded(this, [this] {
    // Runs after the close has been agreed, so the staged rows and their photo files go without
    // asking again.
    forms::HourglassCursor hourglass;
    discardStaged();
  });
}

void TForm33::resetInputs() {
  // The staged tables are not touched here; callers that want an empty trip discard them first.
  catchlog::enableMasterDataButton(SpeedButton1);
  dbctrls::ShowRecordCount(Label2, *dm().tbl_F);
  PageControl1->setCurrentIndex(0);

  // The date comes from the shell clock, so the date shown at start follows whatever clock that
  // returns.
  DateTimePicker1->setDate(shell::clock().now().date());
  for (forms::MaskEdit *e :
       {MaskEdit1, MaskEdit2, MaskEdit7, MaskEdit8, MaskEdit9, MaskEdit3, MaskEdit4, MaskEdit5, MaskEdit6})
    e->setText(QString());
  for (dbctrls::DbLookupComboBox *c : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3,
                                       DBLookupComboBox4, DBLookupComboBox5, DBLookupComboBox6})
    c->clearChoice();
  for (QLabel *l : {Label_VIZT, Label_TELEP, Label_GPSSZ, Label_GPSH}) l->clear();
  for (QComboBox *c : {ComboBox1, ComboBox2, ComboBox3}) resetCombo(c);
  for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11})
    e->clear();
  // The photo path is cleared through setPhotoPath rather than Edit12->clear().
  catchlog::setPhotoPath(Edit12, QString());
  CheckBox1->setChecked(false);
  for (QPlainTextEdit *m : {Memo1, Memo2, Memo3, Memo4}) m->clear();
}

void TForm33::BitBtn3Click() {
  forms::HourglassCursor hourglass;
  // The staged rows go first, then the inputs, matching FormShow.
  discardStaged();
  resetInputs();
}

namespace {

// The photo files the stored catches name, each as the photo store names the files of a PRFOTO
// value (the thumbnail and the slideshow copy) in the program folder.
QSet<QString> storedCatchPhotoFiles(const QString &programFolder) {
  QSet<QString> files;
  // Each path is built exactly as discardStagedCatch builds it, so the set lookup there compares
  // like with like.
  storage::Query q(dm().tbl_F_Halak->database());
  // DISTINCT and the empty-name filter keep the set to one entry per named photo.
  q.setSql({QStringLiteral("SELECT DISTINCT PRFOTO FROM Fogas_halak WHERE PRFOTO <> ''")});
  q.open();
  for (q.first(); !q.eof(); q.next()) {
    const QString name = q.fieldByName(QStringLiteral("PRFOTO")).asString();
    files << photos::thumbnailFolder(programFolder) + QLatin1Char('/') + name
          << photos::slideshowFolder(programFolder) + QLatin1Char('/') + photos::slideshowCopyName(name);
  }
  return files;
}

}  // namespace

// An empty twin is left alone: the program start asks this of every twin.
void catchlog::discardStagedCatch(const QString &programFolder) {
  TDataModule2 &d = dm();
  storage::Table &fish = *d.tbl_F_Halak_tmp;
  // A staged row may name a stored catch's photo (rows a repair or a crash left there): a file
  // a stored catch names is that catch's, and stays.
  const QSet<QString> stored = fish.isEmpty() ? QSet<QString>() : storedCatchPhotoFiles(programFolder);
  for (fish.first(); !fish.eof(); fish.next()) {
    const QString name = fish.fieldByName(QStringLiteral("PRFOTO")).asString();
    // Only names the photo store recognises as its own lead to file removal.
    if (!photos::isCatchPhotoName(name)) continue;
    for (const QString &file :
         {photos::thumbnailFolder(programFolder) + QLatin1Char('/') + name,
          photos::slideshowFolder(programFolder) + QLatin1Char('/') + photos::slideshowCopyName(name)})
      if (!stored.contains(file)) QFile::remove(file);
  }
  // The totals twin is cleared here as well, so a later staged fish starts its totals afresh.
  for (storage::Table *t : {d.tbl_F_Hmodsz_tmp, d.tbl_F_Felsz_tmp, d.tbl_F_Eanyag_tmp, d.tbl_F_Csali_tmp,
                            d.tbl_F_Halak_tmp, d.tbl_F_halak_ossz_tmp})
    if (!t->isEmpty()) dbctrls::ClearTable(*t);
}

void TForm33::discardStaged() {
  catchlog::discardStagedCatch(programFolder());
}

bool TForm33::eventFilter(QObject *watched, QEvent *e) {
  // Focus moving into a popup, such as the calendar or the combo's list, does not count as leaving
  // the control.
  if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason) {
    if (watched == DateTimePicker1) forms::runGuarded(this, [this] { DateTimePicker1Exit(); });
    if (watched == DBLookupComboBox1) forms::runGuarded(this, [this] { DBLookupComboBox1Exit(); });
  }
  return forms::TFormBase::eventFilter(watched, e);
}

// ---- the trip's own fields ----------------------------------------------------------------

bool TForm33::CheckTripTimes() const {
  return catchlog::CheckTripTimes(MaskEdit1->text(), MaskEdit2->text());
}

QString TForm33::currentTripKey() const {
  // The key is built from the date and both time texts, so changing any of them changes the key
  // new rows get.
  return catchlog::TripKey(DateTimePicker1->date(), MaskEdit1->text(), MaskEdit2->text());
}

void TForm33::DateTimePicker1Exit() {
  forms::HourglassCursor hourglass;
  storage::Table &moon = *dm().tbl_T_Holdf;
  // The moon phase is looked up by the date's text; when no row matches, Edit3 keeps its text.
  if (dbctrls::findKeyReported(moon, QStringLiteral("DAT"), {catchlog::DateText(DateTimePicker1->date())},
                               QStringLiteral("Holdfázis állomány:")))
    Edit3->setText(
        catchlog::MoonPhaseText(static_cast<int>(moon.fieldByName(QStringLiteral("PHASE")).asInteger()),
                                moon.fieldByName(QStringLiteral("NOV")).asBoolean()));
}

void TForm33::DBLookupComboBox1Exit() {
  storage::Table &place = *dm().tbl_T_Horgaszhely;
  // The labels take whatever row the place table is on; a closed or empty place table leaves them
  // as they were.
  if (!place.isActive() || place.isEmpty()) return;
  Label_VIZT->setText(place.fieldByName(QStringLiteral("VIZT")).asString());
  Label_TELEP->setText(place.fieldByName(QStringLiteral("TELEP")).asString());
  Label_GPSSZ->setText(place.fieldByName(QStringLiteral("GPSSZ")).asString());
  Label_GPSH->setText(place.fieldByName(QStringLiteral("GPSH")).asString());
}

void TForm33::BitBtn1Click() {
  forms::CloseFormClick(this);
}

void TForm33::SpeedButton1Click() {
  forms::runGuarded(this, [this] { catchlog::showMasterDataMenu(this); });
}

bool TForm33::checkTripNumbers() {
  // The numbers are checked in this order, and only the first bad one is reported.
  const std::pair<forms::MaskEdit *, const char *> numbers[] = {
      {MaskEdit7, "Hibás a vízhőmérséklet formátuma !!!"},
      {MaskEdit9, "Hibás a légnyomás formátuma !!!"},
      {MaskEdit8, "Hibás a szélerősség formátuma !!!"},
  };
  for (const auto &[edit, message] : numbers) {
    // An empty optional means the text is not a whole number; storeTrip and addCaughtFish
    // dereference these results only after this check.
    if (!catchlog::wholeNumberEntry(edit->text())) {
      forms::showMessage(QString::fromUtf8(message), kErrorCaption);
      return false;
    }
  }
  return true;
}

void TForm33::BitBtn2Click() {
  // The order matters: times, then numbers, then key uniqueness, and only then any writing.
  const auto problem = catchlog::checkStoreTimes(MaskEdit1->text(), MaskEdit2->text());
  if (problem != catchlog::TripTimeProblem::None) {
    forms::showMessage(catchlog::tripTimeMessage(problem), kErrorCaption);
    return;
  }
  // Every number is read before the first row is written.
  if (!checkTripNumbers()) return;
  // A second trip under the same key would share the first one's detail rows and totals.
  if (catchlog::tripKeyTaken(*dm().TdbDatabase1, currentTripKey())) {
    forms::showMessage(kDuplicateTrip, kWarningCaption);
    return;
  }
  // The error is only recorded here, so the message box appears after the hourglass has gone.
  std::optional<QString> failure;
  {
    forms::HourglassCursor hourglass;
    try {
      storeTrip();
    } catch (const storage::StorageError &e) {
      failure = e.message();
    } catch (const std::exception &e) {
      failure = QString::fromLocal8Bit(e.what());
    }
  }
  if (failure) {
    forms::showMessage(
        QStringLiteral("A horgászat tárolása nem sikerült, semmi sem került tárolásra: %1 !!!").arg(*failure),
        kErrorCaption);
    return;
  }
  // On success the twins are already empty, so resetting the inputs is enough to start a new trip.
  forms::HourglassCursor hourglass;
  resetInputs();
}

// The trip, its detail rows, its totals and the emptied twins: all or nothing.
void TForm33::storeTrip() {
  TDataModule2 &d = dm();
  const QString key = currentTripKey();
  // Safe to dereference only because BitBtn2Click ran checkTripNumbers just before.
  const std::int64_t vizhom = *catchlog::wholeNumberEntry(MaskEdit7->text());
  const std::int64_t legny = *catchlog::wholeNumberEntry(MaskEdit9->text());
  const std::int64_t szelero = *catchlog::wholeNumberEntry(MaskEdit8->text());
  try {
    storage::Transaction tx(*d.TdbDatabase1);
    storage::Table &f = *d.tbl_F;
    f.insert();
    const auto text = [&f](const char *field, const QString &v) {
      f.fieldByName(QString::fromLatin1(field)).setAsString(v);
    };
    // The rows moved below carry this same DATTOLIG, which ties them to this trip.
    text("DATTOLIG", key);
    text("DAT", catchlog::DateText(DateTimePicker1->date()));
    text("TOL", MaskEdit1->text().trimmed());
    text("IG", MaskEdit2->text().trimmed());
    text("HHELY", DBLookupComboBox1->currentText().trimmed());
    text("IDOJAR", Edit1->text().trimmed());
    text("VIZALL", Edit2->text().trimmed());
    f.fieldByName(QStringLiteral("VIZHOM")).setAsInteger(vizhom);
    text("HOLDF", Edit3->text().trimmed());
    text("SZELIR", Edit4->text().trimmed());
    f.fieldByName(QStringLiteral("SZELERO")).setAsInteger(szelero);
    text("HTORTENT", ComboBox2->currentText().trimmed());
    text("METFRONT", ComboBox3->currentText().trimmed());
    f.fieldByName(QStringLiteral("LEGNY")).setAsInteger(legny);
    text("EGYEB", Edit5->text().trimmed());
    f.fieldByName(QStringLiteral("ELL")).setAsBoolean(CheckBox1->isChecked());
    // The memos are stored through memoText, so every line ends in a line break.
    text("EGYEBALT", memoText(Memo1));
    text("EAHM", Edit6->text().trimmed());
    text("EBHM", Edit7->text().trimmed());
    text("EGYEBHM", memoText(Memo2));
    text("EAEANYAG", Edit8->text().trimmed());
    text("EBEANYAG", Edit9->text().trimmed());
    text("EGYEBEANYA", memoText(Memo3));
    text("EAFOGAS", Edit10->text().trimmed());
    text("EBFOGAS", Edit11->text().trimmed());
    text("EGYEBFOGAS", memoText(Memo4));
    f.post();

    // Every staged row goes under the trip's final key, also when the date or a time
    // changed after it was added; the totals row too, not through the master's cursor.
    moveStagedRows(*d.tbl_F_Hmodsz_tmp, *d.tbl_F_Hmodsz, key, {"HMODSZER"});
    moveStagedRows(*d.tbl_F_Felsz_tmp, *d.tbl_F_Felsz, key, {"FELSZ"});
    moveStagedRows(*d.tbl_F_Eanyag_tmp, *d.tbl_F_Eanyag, key, {"EANYAG", "MENNY", "MEGYS"});
    moveStagedRows(*d.tbl_F_Csali_tmp, *d.tbl_F_Csali, key, {"CSALI"});
    moveStagedRows(*d.tbl_F_Halak_tmp, *d.tbl_F_Halak, key,
                   {"HAL", "SULY", "HOSSZ", "DARAB", "FOTO", "PRFOTO"});
    moveStagedRows(*d.tbl_F_halak_ossz_tmp, *d.tbl_F_halak_ossz, key,
                   {"HSZ", "HS", "NHSZ", "NHS", "EHSZ", "EHS"});

    // Emptying the twins inside the transaction means a failure restores the staged rows together
    // with everything else.
    for (storage::Table *t : {d.tbl_F_Hmodsz_tmp, d.tbl_F_Felsz_tmp, d.tbl_F_Eanyag_tmp, d.tbl_F_Csali_tmp,
                              d.tbl_F_Halak_tmp, d.tbl_F_halak_ossz_tmp})
      dbctrls::ClearTable(*t);
    tx.commit();
  } catch (...) {
    // The transaction is rolled back by now: drop what was half written and read again.
    dbctrls::reloadFromStorage({d.tbl_F, d.tbl_F_Hmodsz, d.tbl_F_Felsz, d.tbl_F_Eanyag, d.tbl_F_Csali,
                                d.tbl_F_Halak, d.tbl_F_halak_ossz, d.tbl_F_Hmodsz_tmp, d.tbl_F_Felsz_tmp,
                                d.tbl_F_Eanyag_tmp, d.tbl_F_Csali_tmp, d.tbl_F_Halak_tmp,
                                d.tbl_F_halak_ossz_tmp});
    throw;
  }
  // Done after the commit, so the master table shows the new trip.
  d.tbl_F->refresh();
}

// ---- staged rows ---------------------------------------------------------------------------

void TForm33::addSimpleRow(int which) {
  TDataModule2 &d = dm();
  storage::Table *const twins[] = {d.tbl_F_Hmodsz_tmp, d.tbl_F_Felsz_tmp, d.tbl_F_Eanyag_tmp,
                                   d.tbl_F_Csali_tmp};
  // The times are checked because the row's key is built from them.
  if (!CheckTripTimes()) {
    forms::showMessage(kTimeMessage, kErrorCaption);
    return;
  }
  std::optional<double> amount;
  // which runs from 0 to 3 and picks both the twin and the row's checks; amount is whatever
  // checkSimpleRow leaves in it, handed on to fillSimpleRow.
  if (!catchlog::checkSimpleRow(*this, which, amount)) return;

  storage::Table &twin = *twins[which];
  twin.insert();
  catchlog::fillSimpleRow(*this, which, twin, currentTripKey(), amount);
  twin.post();
  // The inputs are cleared only once the row has been posted.
  catchlog::clearSimpleRowInputs(*this, which);
}

void TForm33::SpeedButton2Click() {
  addSimpleRow(0);
}
void TForm33::SpeedButton3Click() {
  addSimpleRow(1);
}
void TForm33::SpeedButton4Click() {
  addSimpleRow(2);
}
void TForm33::SpeedButton5Click() {
  addSimpleRow(3);
}

void TForm33::rls1Click() {
  // The row removed is the twin's current row; an empty twin gives that list's message.
  dbctrls::RemoveStagedRow(*dm().tbl_F_Hmodsz_tmp,
                           QString::fromUtf8(catchlog::kSimpleLists[0].nothingToDelete));
}
void TForm33::rls2Click() {
  dbctrls::RemoveStagedRow(*dm().tbl_F_Felsz_tmp,
                           QString::fromUtf8(catchlog::kSimpleLists[1].nothingToDelete));
}
void TForm33::rls3Click() {
  dbctrls::RemoveStagedRow(*dm().tbl_F_Eanyag_tmp,
                           QString::fromUtf8(catchlog::kSimpleLists[2].nothingToDelete));
}
void TForm33::rls4Click() {
  dbctrls::RemoveStagedRow(*dm().tbl_F_Csali_tmp,
                           QString::fromUtf8(catchlog::kSimpleLists[3].nothingToDelete));
}

void TForm33::rls5Click() {
  TDataModule2 &d = dm();
  storage::Table &fish = *d.tbl_F_Halak_tmp;
  if (fish.isEmpty()) {
    forms::showMessage(QStringLiteral("Nincs törölhető fogott hal !!!"), kErrorCaption);
    return;
  }
  forms::HourglassCursor hourglass;
  // The current staged fish's photo files go first, then its row. The totals are then recomputed
  // over the rows left, and with none left every total becomes zero.
  photos::DeleteCatchPhotoFiles(programFolder(), fish.fieldByName(QStringLiteral("PRFOTO")).asString());
  fish.deleteRecord();
  RecalcFishTotals(fish, *d.tbl_F_halak_ossz_tmp, *d.tbl_T_Hal);
}

// ---- caught fish ---------------------------------------------------------------------------

void TForm33::SpeedButton6Click() {
  catchlog::choosePhoto(OpenPictureDialog1, this, Edit12);
}

void TForm33::BitBtn4Click() {
  if (!CheckTripTimes()) {
    forms::showMessage(kTimeMessage, kErrorCaption);
    return;
  }
  // An empty result means checkFishInput found a problem; nothing is staged then.
  const std::optional<catchlog::FishInput> in = catchlog::checkFishInput(*this);
  if (!in) return;

  std::optional<photos::PhotoStoreError> failure;
  {
    forms::HourglassCursor hourglass;
    // The error is only recorded here and shown after the hourglass has gone.
    failure = addCaughtFish(*in);
  }
  if (failure) {
    forms::handleApplicationError(this, *failure);
    return;
  }
  // The photo path is cleared only on success; after a failure the path stays in Edit12.
  catchlog::setPhotoPath(Edit12, QString());
}

// Stages the fish, recomputes the totals and makes the photo files; a photo that could
// not be made is returned, the row stays staged with its path.
std::optional<photos::PhotoStoreError> TForm33::addCaughtFish(const catchlog::FishInput &in) {
  TDataModule2 &d = dm();
  storage::Table &fish = *d.tbl_F_Halak_tmp;
  fish.insert();
  fish.fieldByName(QStringLiteral("DATTOLIG")).setAsString(currentTripKey());
  fish.fieldByName(QStringLiteral("HAL")).setAsString(DBLookupComboBox6->currentText());
  fish.fieldByName(QStringLiteral("SULY")).setAsFloat(in.suly);
  // The length and count were validated by checkFishInput, so these dereferences rely on
  // BitBtn4Click having called it.
  fish.fieldByName(QStringLiteral("HOSSZ")).setAsInteger(*catchlog::wholeNumberEntry(in.length));
  fish.fieldByName(QStringLiteral("DARAB")).setAsInteger(*catchlog::wholeNumberEntry(in.count));
  fish.fieldByName(QStringLiteral("FOTO")).setAsString(in.photo);
  fish.post();
  // A bookmark is needed because RecalcFishTotals moves the cursor to the end;
  // attachCatchPhotoFiles uses it to find the added row again.
  const storage::Bookmark added = fish.bookmark();

  RecalcFishTotals(fish, *d.tbl_F_halak_ossz_tmp, *d.tbl_T_Hal);

  // The inputs are cleared before the photo files are made, so they are empty even when making the
  // photo fails.
  catchlog::clearFishInputs(*this);
  // The row stays staged with its path also when its photo files cannot be made.
  return catchlog::attachCatchPhotoFiles(fish, added, programFolder(), in);
}
