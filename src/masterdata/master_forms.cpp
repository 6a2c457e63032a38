/*
 * Implements the common master-data window, its add, modify and delete variants, and the rename
 * dialog. MasterForm sets the name, caption, dialog frame and default size at construction.
 * buildControls then creates the top panel and the field panel through the virtual buildTopPanel
 * and buildFields, so it has to be called after construction, when the subclass overrides are in
 * effect. Add windows refuse an empty or already stored name before inserting. Modify windows post
 * a pending edit before closing or opening the rename dialog. Delete windows ask before deleting
 * the current record. In this file, name checks go through storedNameTaken, which queries the
 * table's database rather than moving the table's cursor.
 */
#include "masterdata/master_forms.h"

#include "platform/dbctrls/db_navigator.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace masterdata {

const QString kErrorCaption = QStringLiteral("Hiba történt:");
const QString kWarningCaption = QStringLiteral("Figyelem:");
const QString kErrorText = QStringLiteral("Hiba történt !!!");
// The key column: uniqueness checks, inserts and renames all read or write this one field.
const QString kKeyField = QStringLiteral("NEV");

using forms::named;

namespace {

// Default size until setClientSize replaces it. For a non-resizable window, buildControls also
// makes it the fixed size.
constexpr int kClientWidth = 473;
constexpr int kClientHeight = 456;

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint) {
  auto *b = named(new QPushButton(text, parent), name);
  forms::setHint(b, hint);
  return b;
}

// Edit or Insert means an unposted record is open, the only state in which post or cancel has
// anything to act on.
bool editing(const storage::Table &t) {
  return t.state() == storage::DataSetState::Edit || t.state() == storage::DataSetState::Insert;
}

}  // namespace

// On a StorageError it shows the generic error under errorCaption and returns nullopt, which
// callers treat as "stop" rather than as taken or free. Other exceptions pass through.
std::optional<bool> storedNameTaken(storage::Table &table, const QString &name, const QString &errorCaption) {
  try {
    return dbctrls::keyTaken(*table.database(), table.tableName(), kKeyField, name);
  } catch (const storage::StorageError &) {
    forms::showMessage(kErrorText, errorCaption);
    return std::nullopt;
  }
}

// Ends every line with CRLF, the last included. For example, "a\nb" gives "a\r\nb\r\n" and "a\n"
// gives "a\r\n\r\n". An empty text stays empty instead of becoming a lone "\r\n".
QString memoLinesText(const QString &plainText) {
  if (plainText.isEmpty()) return {};
  QString out;
  for (const QString &line : plainText.split(QLatin1Char('\n'))) out += line + QLatin1String("\r\n");
  return out;
}

// ---- MasterForm ---------------------------------------------------------------------------

MasterForm::MasterForm(const char *objectName, const QString &caption, MasterTable table, QWidget *parent)
    : forms::TFormBase(parent), table_(std::move(table)), clientSize_(kClientWidth, kClientHeight) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowTitle(caption);
  useFixedDialogFrame();
  resize(clientSize_);
}

void MasterForm::setClientSize(QSize size) {
  clientSize_ = size;
  resize(size);
}

storage::Table *MasterForm::table() const {
  // table_.table may be null. The result is also null when the table is not open, so a caller's
  // single null check covers both cases.
  storage::Table *t = table_.table ? table_.table() : nullptr;
  return t && t->isActive() ? t : nullptr;
}

void MasterForm::showCount() {
  // With no active table, Label2 keeps whatever text it already had.
  if (storage::Table *t = table()) dbctrls::ShowRecordCount(Label2, *t);
}

void MasterForm::buildControls() {
  // The fixed size is taken from clientSize_ at this point. A later setClientSize on a
  // non-resizable window cannot enlarge it past that fixed size, so the size must be set before
  // this runs.
  if (resizable_) {
    setWindowFlag(Qt::WindowMaximizeButtonHint);
  } else {
    setFixedSize(clientSize_);
  }
  auto *layout = new QVBoxLayout(this);
  auto *topPanel = named(new QFrame(this), "Panel1");
  topPanel->setFrameShape(QFrame::StyledPanel);
  auto *top = new QHBoxLayout(topPanel);
  buildTopPanel(top);
  layout->addWidget(topPanel);

  auto *fields = named(new QFrame(this), "Panel2");
  fields->setFrameShape(QFrame::StyledPanel);
  buildFields(fields);
  // Stretch 1 gives all extra height to the field panel. The top panel keeps its natural height.
  layout->addWidget(fields, 1);
}

void MasterForm::addCount(QHBoxLayout *top) {
  top->addLayout(forms::countLabels(this, countTitle_, Label1, Label2, false));
  Label2->setAlignment(Qt::AlignCenter);
}

void MasterForm::addCloseButton(QHBoxLayout *top) {
  BitBtn1 = button(this, "BitBtn1", QStringLiteral("Befejezés"), QStringLiteral("Befejezés !"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  top->addWidget(BitBtn1);
}

void MasterForm::BitBtn1Click() {
  forms::CloseFormClick(this);
}

// ---- MasterAddForm ------------------------------------------------------------------------

MasterAddForm::MasterAddForm(const char *objectName, const QString &caption, MasterTable table, Texts texts,
                             QWidget *parent)
    : MasterForm(objectName, caption, std::move(table), parent), texts_(std::move(texts)) {}

void MasterAddForm::buildTopPanel(QHBoxLayout *top) {
  BitBtn2 = button(this, "BitBtn2", QStringLiteral("Tárol"), QStringLiteral("Adatok tárolása !"));
  BitBtn3 =
      button(this, "BitBtn3", QStringLiteral("Elvet"), QStringLiteral("Eddig megadott adatok elvetése !"));
  top->addWidget(BitBtn2);
  top->addWidget(BitBtn3);
  top->addStretch(1);
  addCount(top);
  top->addStretch(1);
  addCloseButton(top);
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

void MasterAddForm::FormShow() {
  forms::runGuarded(this, [this] {
    // Every show starts from cleared inputs and a fresh count, exactly as pressing Elvet
    // (BitBtn3Click) does.
    reset();
    discardStaged();
  });
}

void MasterAddForm::reset() {
  showCount();
  // Called with true here and with false after a successful store. The flag tells clearInputs
  // which of these two cases it is in.
  clearInputs(true);
}

void MasterAddForm::BitBtn3Click() {
  forms::runGuarded(this, [this] {
    reset();
    discardStaged();
  });
}

std::optional<bool> MasterAddForm::nameTaken(const QString &name) {
  storage::Table *t = table();
  // Without an active table this returns nullopt, which checkNewRecord treats as a refusal without
  // showing a message of its own.
  if (!t) return std::nullopt;
  return storedNameTaken(*t, name, texts_.searchCaption);
}

bool MasterAddForm::checkNewRecord(const QString &name) {
  // Falls back to kErrorCaption when the member gives no refusal caption.
  const QString &caption = texts_.refusalCaption.isEmpty() ? kErrorCaption : texts_.refusalCaption;
  // A name of only spaces counts as empty. A non-empty name is stored as typed, untrimmed.
  if (name.trimmed().isEmpty()) {
    forms::showMessage(texts_.emptyName, caption);
    return false;
  }
  const std::optional<bool> taken = nameTaken(name);
  // nullopt means storedNameTaken has already shown its error or there is no table, so nothing
  // more is shown here.
  if (!taken) return false;
  if (*taken) {
    forms::showMessage(texts_.nameExists, caption);
    return false;
  }
  return true;
}

bool MasterAddForm::storeNewRecord(storage::Table &t, const QString &name) {
  // insert runs before the try: if it throws, the exception goes straight to the caller with
  // nothing to cancel.
  t.insert();
  try {
    t.fieldByName(kKeyField).setAsString(name);
    writeRecord(t);
    t.post();
  } catch (...) {
    // Nothing half made stays behind; the inputs stay for another try.
    if (editing(t)) t.cancel();
    throw;
  }
  // Returns true whenever it returns normally. Failures arrive as exceptions, which runGuarded
  // receives.
  return true;
}

void MasterAddForm::BitBtn2Click() {
  forms::runGuarded(this, [this] {
    const QString name = typedName();
    if (!checkNewRecord(name)) return;
    storage::Table *t = table();
    if (!t) return;
    // Only after a successful store are the count refreshed and the inputs cleared, with false.
    if (!storeNewRecord(*t, name)) return;
    showCount();
    clearInputs(false);
  });
}

// ---- MasterModifyForm ---------------------------------------------------------------------

MasterModifyForm::MasterModifyForm(const char *objectName, const QString &caption, MasterTable table,
                                   QString renameHint, std::function<forms::TFormBase *()> renameDialog,
                                   QWidget *parent)
    : MasterForm(objectName, caption, std::move(table), parent),
      renameHint_(std::move(renameHint)),
      renameDialog_(std::move(renameDialog)) {}

void MasterModifyForm::buildTopPanel(QHBoxLayout *top) {
  using dbctrls::NavButton;
  DBNavigator1 = named(new dbctrls::DbNavigator(this), "DBNavigator1");
  DBNavigator1->setDataSource(masterTable().dataSource);
  // No Insert or Delete buttons: modify windows only move through records and post or cancel
  // edits.
  DBNavigator1->setVisibleButtons({NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last,
                                   NavButton::Post, NavButton::Cancel});
  SpeedButton1 = named(new QToolButton(this), "SpeedButton1");
  SpeedButton1->setText(QStringLiteral("N"));
  QFont bold = SpeedButton1->font();
  bold.setBold(true);
  SpeedButton1->setFont(bold);
  forms::setHint(SpeedButton1, renameHint_);
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

  top->addWidget(DBNavigator1);
  top->addStretch(1);
  addCount(top);
  top->addWidget(SpeedButton1);
  addTopButtons(top);
  top->addStretch(1);
  addCloseButton(top);
}

void MasterModifyForm::FormShow() {
  forms::runGuarded(this, [this] {
    showCount();
    storage::Table *t = table();
    // Editing stays off when there is no active table or it holds no records, so no edit can begin
    // on a missing record.
    setEditable(t && !t->isEmpty());
    showRecord();
  });
}

// Returns true when nothing is open. Otherwise it posts through the data source registered under
// the member's name, or directly through the table if none is found. Any std::exception is
// reported and gives false, which stops the caller.
bool MasterModifyForm::postPending() {
  storage::Table *t = table();
  if (!t || !editing(*t)) return true;
  dbctrls::DataSource *source = dbctrls::findDataSource(masterTable().dataSource);
  try {
    // A value that does not convert is reported with its control as sender.
    return source ? source->post() : (t->post(), true);
  } catch (const std::exception &e) {
    forms::handleApplicationError(this, e);
    return false;
  }
}

// Only a visible window checks for a pending change. A failed post returns before the base done,
// so the window stays open.
void MasterModifyForm::done(int r) {
  // A change left open would be stored or lost by whatever next writes the table.
  if (isVisible() && !postPending()) return;
  MasterForm::done(r);
}

void MasterModifyForm::SpeedButton1Click() {
  // The dialog writes the record itself: a pending change goes first.
  if (!postPending()) return;
  // If renameDialog_ is empty or returns null, no dialog opens.
  if (forms::TFormBase *dialog = renameDialog_ ? renameDialog_() : nullptr) dialog->showModal();
}

// ---- MasterDeleteForm ---------------------------------------------------------------------

MasterDeleteForm::MasterDeleteForm(const char *objectName, const QString &caption, MasterTable table,
                                   DeleteBy by, Question question, QString buttonHint, QWidget *parent)
    : MasterForm(objectName, caption, std::move(table), parent),
      by_(by),
      question_(std::move(question)),
      buttonHint_(std::move(buttonHint)) {}

void MasterDeleteForm::buildTopPanel(QHBoxLayout *top) {
  using dbctrls::NavButton;
  DBNavigator1 = named(new dbctrls::DbNavigator(this), "DBNavigator1");
  DBNavigator1->setDataSource(masterTable().dataSource);
  // Only DeleteBy::Button deletes through BitBtn2Click with its yes/no question. The Navigator
  // variant puts Delete on the navigator instead.
  if (by_ == DeleteBy::Navigator)
    DBNavigator1->setVisibleButtons(
        {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last, NavButton::Delete});
  else
    DBNavigator1->setVisibleButtons({NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last});
  top->addWidget(DBNavigator1);
  top->addStretch(1);
  addCount(top);
  top->addStretch(1);
  if (by_ == DeleteBy::Button) {
    BitBtn2 = button(this, "BitBtn2", QStringLiteral("Törlés"), buttonHint_);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    top->addWidget(BitBtn2);
  }
  addCloseButton(top);
}

void MasterDeleteForm::FormShow() {
  forms::runGuarded(this, [this] {
    showCount();
    showRecord();
  });
}

void MasterDeleteForm::BitBtn2Click() {
  forms::runGuarded(this, [this] {
    storage::Table *t = table();
    if (!t) return;
    // The question comes first. The emptiness check below then catches a table emptied while the
    // question was open.
    if (!forms::askYesNo(question_.text, question_.caption)) return;
    // The table may have emptied since the window showed it: there is nothing to delete.
    if (t->isEmpty()) {
      deleteFromEmptyTable(*t);
      return;
    }
    deleteCurrent(*t);
    showCount();
  });
}

void MasterDeleteForm::deleteCurrent(storage::Table &t) {
  // Deletes the record under the table's current cursor. The caller refreshes the count
  // afterwards.
  t.deleteRecord();
}

void MasterDeleteForm::deleteFromEmptyTable(storage::Table &) {
  forms::showMessage(masterTable().emptyMessage, kWarningCaption);
}

// ---- RenameDialog -------------------------------------------------------------------------

RenameDialog::RenameDialog(const char *objectName, const QString &caption, Spec spec, QWidget *parent)
    : forms::TFormBase(parent), spec_(std::move(spec)) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowTitle(caption);
  resize(401, 113);
}

void RenameDialog::buildControls() {
  auto *layout = new QVBoxLayout(this);
  auto *row = new QHBoxLayout;
  Edit1 = named(new QLineEdit(this), "Edit1");
  // Typed input is capped at the length given in the spec.
  Edit1->setMaxLength(spec_.nameLength);
  row->addWidget(forms::caption(spec_.label, Edit1, this));
  row->addWidget(Edit1, 1);
  layout->addLayout(row);
  forms::FocusNextOnEnter(Edit1);

  layout->addLayout(forms::keptValueButtonRow(this, {.BitBtn2 = BitBtn2,
                                                     .BitBtn3 = BitBtn3,
                                                     .BitBtn1 = BitBtn1,
                                                     .apply = [this] { BitBtn2Click(); },
                                                     .reset = [this] { BitBtn3Click(); },
                                                     .close = [this] { BitBtn1Click(); },
                                                     .applyHint = spec_.applyHint,
                                                     .resetText = spec_.resetText,
                                                     .resetHint = spec_.resetHint,
                                                     .closeHint = QStringLiteral("Befejezés !")}));
  layout->addStretch(1);
}

void RenameDialog::FormShow() {
  forms::runGuarded(this, [this] {
    storage::Table *t = spec_.table ? spec_.table() : nullptr;
    // keptName_ holds the current record's name when the dialog shows, or is empty when there is
    // no usable record. Pressing BitBtn3 restores it.
    keptName_ = t && t->isActive() && !t->isEmpty() ? t->fieldByName(kKeyField).asString() : QString();
    Edit1->setText(keptName_);
  });
}

void RenameDialog::BitBtn1Click() {
  forms::CloseFormClick(this);
}

void RenameDialog::BitBtn3Click() {
  Edit1->setText(keptName_);
}

void RenameDialog::BitBtn2Click() {
  forms::runGuarded(this, [this] {
    const QString name = Edit1->text();
    if (name.trimmed().isEmpty()) {
      forms::showMessage(spec_.emptyName, refusalCaption(kWarningCaption));
      return;
    }
    storage::Table *t = spec_.table ? spec_.table() : nullptr;
    // A missing or closed table ends the action without a message.
    if (!t || !t->isActive()) return;
    // An edit of an empty table would insert a record under the new name.
    if (t->isEmpty()) {
      forms::showMessage(spec_.emptyTable, kWarningCaption);
      return;
    }
    // Looked up beside the shared cursor, which so stays on the record to rename (its own
    // unchanged name counts as stored).
    const std::optional<bool> taken = storedNameTaken(*t, name, spec_.searchCaption);
    if (!taken) return;
    if (*taken) {
      if (spec_.nameTaken) spec_.nameTaken();
      forms::showMessage(spec_.nameExists, refusalCaption(kErrorCaption));
      return;
    }
    // The hourglass is constructed only when the spec asks for it and lasts until the lambda ends,
    // covering the rename.
    std::optional<forms::HourglassCursor> hourglass;
    if (spec_.hourglass) hourglass.emplace();
    // With keepRenamedName set, BitBtn3 afterwards restores the new name rather than the one shown
    // at open.
    if (rename(*t, name) && spec_.keepRenamedName) keptName_ = name;
  });
}

QString RenameDialog::refusalCaption(const QString &fallback) const {
  return spec_.refusalCaption.isEmpty() ? fallback : spec_.refusalCaption;
}

bool RenameDialog::rename(storage::Table &t, const QString &name) {
  // The old name is read before the edit so that extraStep receives both names.
  const QString oldName = t.fieldByName(kKeyField).asString();
  try {
    storage::Transaction tx(*t.database());
    // extraStep runs inside the transaction's scope, before the record is edited.
    if (spec_.extraStep) spec_.extraStep(oldName, name);
    t.edit();
    t.fieldByName(kKeyField).setAsString(name);
    t.post();
    tx.commit();
    return true;
  } catch (const std::exception &e) {
    // Rolled back by now: the component shows the stored rows again, the old name included.
    dbctrls::reloadFromStorage({&t});
    // With no failure text the exception goes on to the caller. Otherwise the storage error's
    // message, or what() for other exceptions, fills the text's %1.
    if (spec_.failed.isEmpty()) throw;
    const auto *s = dynamic_cast<const storage::StorageError *>(&e);
    forms::showMessage(spec_.failed.arg(s ? s->message() : QString::fromLocal8Bit(e.what())), kErrorCaption);
    return false;
  }
}

}  // namespace masterdata
