// Drop-down list of one field of a list table, in the table's order and honouring its
// filter. Bound (data source and field set) it shows and writes that field of the current
// record; unbound it just holds a choice. Choosing an entry also moves the list table to it.
// The list follows its table: a write through any component of the stored table, or another
// filter, index or master range, marks the list stale; it is read again when it is shown,
// opened or asked for a key (at once, while it shows).
#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QStringList>

#include <memory>

#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/record_reader.h"

namespace dbctrls {

// The entry that typed letters find in a list, in the program's text order as the search
// windows find a key: the first entry at or after the typed text, so that accents and letter
// case do not matter at the first letter ("a" finds "Ágyas" before "Ajka") and "cs" is a
// letter of its own. The same letter typed again goes on to the next entry beginning with it
// after `current`, round to the first. -1 when no entry comes at or after the typed text.
int typedListEntry(const QStringList &entries, const QString &typed, int current);

class DbLookupComboBox : public QComboBox, public DataBinding {
  Q_OBJECT
 public:
  explicit DbLookupComboBox(QWidget *parent = nullptr);
  ~DbLookupComboBox() override { listLink_->blockSignals(true); }

  // The list table's data source, by name like every binding.
  void setListSource(const QString &name) { listLink_->setDataSourceName(name); }
  void setListSource(DataSource *source) { listLink_->setDataSource(source); }
  // The field listed; the key field (written into the bound field) defaults to it.
  void setListField(const QString &field);
  void setKeyField(const QString &field);
  const QString &keyField() const { return keyField_; }

  // The chosen key; empty with no choice.
  QString keyValue() const;
  // Chooses the entry with this key (no choice when the list lacks it).
  void setKeyValue(const QString &key);
  // No entry chosen.
  void clearChoice() { setKeyValue(QString()); }

  // Reads the list again from the list table.
  void refreshList();

  void showPopup() override;

 protected:
  void showEvent(QShowEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;

 private:
  void listChanged();
  void markStale();
  bool stale();
  void bindList();
  void showField();
  void chosen(int index);
  // The entry that the letters typed so far, this key's included, find; -1 for none.
  int typedEntry(const QKeyEvent *e, int current);
  bool typing() const;  // a letter came within the desktop's typing interval

  DataLink *listLink_ = new DataLink(this);
  std::unique_ptr<RecordReader> reader_;
  QString listField_;
  QString keyField_;
  bool keyFieldSet_ = false;
  QMetaObject::Connection storeWatch_;
  bool dirty_ = true;
  bool refreshQueued_ = false;
  bool busy_ = false;
  QString typed_;
  QElapsedTimer lastTyped_;
};

}  // namespace dbctrls
