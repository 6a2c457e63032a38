#include "platform/dbctrls/db_lookup_combo_box.h"

#include "platform/forms/app_errors.h"
#include "platform/storage/collation.h"
#include "platform/storage/storage_error.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace dbctrls {

namespace {
// A key that types a character to search by, not a command such as Ctrl+C.
bool searchKey(const QKeyEvent *e) {
  return !e->text().isEmpty() && e->text().at(0).isPrint() &&
         !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}
}  // namespace

int typedListEntry(const QStringList &entries, const QString &typed, int current) {
  using storage::compareHungarian;
  if (typed.isEmpty()) return -1;
  const int n = int(entries.size());
  // The same letter again: the next entry that begins with it. U+FFFF weighs more than any
  // letter, so the entries beginning with the letter lie between it and the letter.
  if (typed.size() > 1 && typed.count(typed.back()) == typed.size()) {
    const QString letter(typed.back());
    const QString past = letter + QChar(0xFFFF);
    for (int step = 1; step <= n; ++step) {
      const int row = (std::max(current, -1) + step) % n;
      if (compareHungarian(entries[row], letter) >= 0 && compareHungarian(entries[row], past) < 0) return row;
    }
  }
  int found = -1;
  for (int row = 0; row < n; ++row)
    if (compareHungarian(entries[row], typed) >= 0 &&
        (found < 0 || compareHungarian(entries[row], entries[found]) < 0))
      found = row;
  return found;
}

DbLookupComboBox::DbLookupComboBox(QWidget *parent) : QComboBox(parent), DataBinding(this) {
  setEditable(false);
  // Letters typed while the list is open search it as they do while it is closed.
  view()->installEventFilter(this);
  connect(listLink_, &DataLink::bindingChanged, this, &DbLookupComboBox::bindList);
  connect(listLink_, &DataLink::recordChanged, this, &DbLookupComboBox::listChanged);
  connect(link_, &DataLink::recordChanged, this, [this] {
    if (!busy_) showField();
  });
  connect(this, &QComboBox::activated, this, &DbLookupComboBox::chosen);
}

void DbLookupComboBox::setListField(const QString &field) {
  listField_ = field;
  if (!keyFieldSet_) keyField_ = field;
  markStale();
}

void DbLookupComboBox::setKeyField(const QString &field) {
  keyField_ = field;
  keyFieldSet_ = true;
  markStale();
}

void DbLookupComboBox::bindList() {
  disconnect(storeWatch_);
  storage::DataSet *ds = listLink_->dataSet();
  reader_ = ds ? std::make_unique<RecordReader>(ds) : nullptr;
  // Writes to the stored table reach every component open on it, whichever window made them.
  if (auto *t = qobject_cast<storage::Table *>(ds))
    storeWatch_ = connect(t, &storage::Table::storeChanged, this, &DbLookupComboBox::markStale);
  markStale();
}

void DbLookupComboBox::listChanged() {
  if (busy_) return;
  // A move of the list table's cursor leaves the list as it is; another set of records
  // (filter, index, master range, reopening) does not.
  bool stale = !reader_;
  try {
    stale = stale || !reader_->inStep();
  } catch (const storage::StorageError &) {
    stale = true;
  }
  if (stale) markStale();
}

void DbLookupComboBox::markStale() {
  dirty_ = true;
  // A hidden list waits until it is shown or read; a shown one is read again once the
  // writes in hand are done.
  if (!isVisible() || refreshQueued_) return;
  refreshQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        refreshQueued_ = false;
        if (dirty_ && isVisible()) refreshList();
      },
      Qt::QueuedConnection);
}

QString DbLookupComboBox::keyValue() const {
  return currentIndex() < 0 ? QString() : itemData(currentIndex()).toString();
}

bool DbLookupComboBox::stale() {
  if (dirty_ || !reader_) return true;
  // A hidden window's list hears of no filter or index change: it looks for itself.
  try {
    return !reader_->sameView();
  } catch (const storage::StorageError &) {
    return true;
  }
}

void DbLookupComboBox::setKeyValue(const QString &key) {
  if (stale()) refreshList();
  const QSignalBlocker block(this);
  setCurrentIndex(key.isEmpty() ? -1 : findData(key));
}

void DbLookupComboBox::refreshList() {
  const QString keep = keyValue();
  {
    const QSignalBlocker block(this);
    clear();
  }
  storage::DataSet *ds = listLink_->dataSet();
  if (!reader_ || !ds || !ds->isActive() || listField_.isEmpty()) {
    dirty_ = !reader_;
    return;
  }
  const int listIdx = ds->fieldIndex(listField_);
  const int keyIdx = ds->fieldIndex(keyField_);
  if (listIdx < 0 || keyIdx < 0) return;
  const std::vector<int> fields{listIdx, keyIdx};
  const auto listType = ds->fieldInfo(listIdx).type;
  const auto keyType = ds->fieldInfo(keyIdx).type;
  {
    const QSignalBlocker block(this);
    try {
      reader_->resync();
      const int n = reader_->count();
      for (int r = 0; r < n; ++r) {
        const auto v = reader_->values(r, fields);
        if (v.size() == 2) addItem(valueText(v[0], listType), valueText(v[1], keyType));
      }
      dirty_ = false;
    } catch (const storage::StorageError &e) {
      forms::handleApplicationError(this, e);
    }
    setCurrentIndex(keep.isEmpty() ? -1 : findData(keep));
  }
  if (link_->hasField()) showField();
}

void DbLookupComboBox::showField() {
  if (!link_->hasField()) {
    // No record to show: the choice goes, the list need not be read for that.
    if (!link_->fieldName().isEmpty()) {
      const QSignalBlocker block(this);
      setCurrentIndex(-1);
    }
    return;
  }
  setKeyValue(link_->field().asString());
}

void DbLookupComboBox::showPopup() {
  refreshList();
  QComboBox::showPopup();
}

void DbLookupComboBox::showEvent(QShowEvent *e) {
  if (stale()) refreshList();
  QComboBox::showEvent(e);
}

void DbLookupComboBox::chosen(int index) {
  const QString key = index < 0 ? QString() : itemData(index).toString();
  busy_ = true;
  try {
    if (auto *t = qobject_cast<storage::Table *>(listLink_->dataSet()); t && t->isActive() && !key.isEmpty())
      t->locate({keyField_}, {key});
    if (link_->hasField()) {
      if (link_->edit())
        link_->field().setAsString(key);
      else
        showField();
    }
  } catch (const storage::StorageError &e) {
    forms::handleApplicationError(this, e);
  }
  busy_ = false;
}

}  // namespace dbctrls

namespace dbctrls {

// Qt's own search matches the typed letters exactly, so "a" would pass over "Ágyas".
int DbLookupComboBox::typedEntry(const QKeyEvent *e, int current) {
  // Letters typed in quick succession make one text, as in every list of the desktop.
  if (!typing()) typed_.clear();
  typed_ += e->text();
  lastTyped_.start();
  if (stale()) refreshList();
  QStringList entries;
  for (int i = 0; i < count(); ++i) entries << itemText(i);
  return typedListEntry(entries, typed_, current);
}

bool DbLookupComboBox::typing() const {
  return lastTyped_.isValid() && lastTyped_.elapsed() <= QApplication::keyboardInputInterval();
}

void DbLookupComboBox::keyPressEvent(QKeyEvent *e) {
  // A space opens the list, as in any drop-down list, unless it is part of a name being typed.
  if (!searchKey(e) || (e->key() == Qt::Key_Space && !typing())) {
    QComboBox::keyPressEvent(e);
    return;
  }
  const int row = typedEntry(e, currentIndex());
  if (row >= 0 && row != currentIndex()) {
    setCurrentIndex(row);
    emit activated(row);
    emit textActivated(itemText(row));
  }
  e->accept();
}

bool DbLookupComboBox::eventFilter(QObject *watched, QEvent *e) {
  if (watched == view() && e->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(e);
    if (searchKey(key)) {
      const int row = typedEntry(key, view()->currentIndex().row());
      if (row >= 0) view()->setCurrentIndex(model()->index(row, modelColumn(), rootModelIndex()));
      return true;
    }
  }
  return QComboBox::eventFilter(watched, e);
}

}  // namespace dbctrls
