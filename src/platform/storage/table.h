// A table component: a cursor over one stored table in the order of its current index,
// narrowed by an optional master link and filter, with editing, key searches and the
// maintenance operations.
#pragma once

#include "platform/storage/dataset.h"
#include "platform/storage/file_repair.h"

#include <QPointer>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

namespace storage {

class Table : public DataSet {
  Q_OBJECT

 public:
  using BeforeDeleteHook = std::function<bool(Table &)>;  // false abandons the delete
  using TableHook = std::function<void(Table &)>;

  explicit Table(QObject *parent = nullptr);
  Table(Database *db, const QString &tableName, QObject *parent = nullptr);
  ~Table() override;

  const QString &tableName() const { return tableName_; }
  void setTableName(const QString &name);  // only while inactive

  // Throws StorageError when the database is closed, the table does not exist or the
  // index or filter is unknown.
  void setActive(bool on) override;

  void first() override;
  void last() override;
  void next() override;
  void prior() override;
  int moveBy(int distance) override;
  bool eof() override;
  bool bof() override;
  int recNo() override;
  int recordCount() override;
  bool isEmpty() override;
  void refresh() override;
  Bookmark bookmark() override;
  void gotoBookmark(const Bookmark &b) override;

  // Indexes, named by the part after "<Table>__", in any letter case. An empty name is
  // the storage order. Changing the index keeps the current record.
  const QString &indexName() const { return indexName_; }
  void setIndexName(const QString &name);
  QStringList indexNames() const;       // active table only
  QStringList indexFieldNames() const;  // fields of the current index, in order

  // Exact search on the first fields of the current index; positions on the first
  // matching record and returns true, or leaves the cursor alone and returns false.
  bool findKey(const QVariantList &values);
  bool findKey(const QVariant &value) { return findKey(QVariantList{value}); }
  // Positions on the first record whose first index field is at least the text (HU
  // order); on the last record when none is.
  void findNearest(const QVariant &value);
  // First record in the current order whose fields equal the values (text in HU).
  bool locate(const QStringList &fieldNames, const QVariantList &values);
  // The row id of the record findKey would find, or -1; the cursor stays and no field of the
  // record is read. For a caller that writes the found record by row id (addToFields).
  std::int64_t findKeyRowId(const QVariantList &values);
  // The stored rows this component shows (its master's current record, its filter, its
  // order), read by one statement without moving the cursor or telling anyone: for a walk
  // that reads each master record's rows once. Empties values and fills it with the fields'
  // values, in the order given, row after row; reads at most limit rows (all when negative).
  // A detail table given a master key reads the rows it would show were its master on a
  // record with that key. A pending edit is posted first. Returns the number of rows read.
  int readRows(const std::vector<int> &fields, std::vector<Value> &values, int limit = -1,
               const Value *masterKey = nullptr);

  // Editing. insert()/append() start an empty record (a detail table fills in its
  // master's key); post() stores it and leaves the cursor on it in index order (or where
  // it stood, when the record does not pass the filter or range); cancel() drops it.
  // edit() on an empty table starts an insert. Setting a field outside edit or insert
  // state throws; moving or searching while editing posts first, like the platform.
  // Other components open on the same table see every write at once.
  void insert();
  void append() { insert(); }
  void edit();
  void post();
  void cancel();
  // Deletes the current record after asking the before-delete hook; the cursor then
  // stands on the next record, or on the new last one; eof() only when none is left.
  void deleteRecord();

  // Deletes every record of the stored table (ignores filter and master range; asks no
  // hook).
  void emptyTable();
  // Sets one field of every stored record that passes the filter text (every record when it
  // is empty) to the value, in one statement; ignores this component's own filter and master
  // range and asks no hook. A pending edit is posted first. Other components re-read.
  void assignField(const QString &fieldName, const Value &value, const QString &filterText = QString());
  // The same for the records whose key field holds one of the keys, in one prepared statement.
  void assignField(const QString &fieldName, const Value &value, const QString &keyField,
                   const std::vector<Value> &keys);
  // Adds the amounts to the number fields of the stored record with the row id, in one
  // statement with the sums made by the database (an empty field counts as 0): what an edit
  // adding to each field and a post would store, without reading the record. Ignores this
  // component's own filter and master range and asks no hook. A pending edit is posted first;
  // every component re-reads (this one stays on its record). Throws StorageError when the row
  // is not stored.
  void addToFields(std::int64_t rowId, const std::vector<int> &fields, const std::vector<Value> &amounts);
  // Rebuilds one named index.
  void updateIndex(const QString &indexName);
  // Checks the integrity of the table's file and rebuilds the table's indexes. When the file
  // is damaged, it is mended as a whole (see repairDatabaseFile, Database::mendFile): a copy
  // of it is kept first, and every table gets the rows that read from its own pages. The
  // report says what that did to this table; the other tables' reports wait for their own
  // calls in the same run. Throws StorageError when the file cannot be mended. Not inside a
  // transaction.
  using RepairReport = storage::RepairReport;
  RepairReport repairTable();

  // Master link: only the records whose first current-index field equals the master's
  // field (by name) on its current record; follows the master's cursor. Changeable at
  // run time; a null master or an empty field name removes the link.
  Table *masterSource() const { return master_.data(); }
  void setMasterSource(Table *master, const QString &masterFields);
  void setMasterSource(Table *master);
  const QString &masterFields() const { return masterFields_; }
  void setMasterFields(const QString &fields);

  void setBeforeDelete(BeforeDeleteHook hook) { beforeDelete_ = std::move(hook); }
  void setAfterDelete(TableHook hook) { afterDelete_ = std::move(hook); }

  Value currentValue(int index) override;
  void setFieldValue(int index, const Value &v) override;

 signals:
  // The stored table was written (a post or delete through this or any other component
  // open on it, emptied, or rolled back), so whatever was read from it before may be out of
  // date. Emitted once the write is done; a list that shows the table notes it and reads
  // again when it is next shown or read.
  void storeChanged();

 public:
  // Layer internals.
  struct Impl;
  Impl &impl() const { return *d_; }

 protected:
  void applyFilter() override;
  void checkFilter(const QString &text) override;
  QString displayName() const override { return tableName_; }

 private:
  // Checks the field and runs write (given the "UPDATE <table> SET <field> = ?" head) between
  // the layer's notices to the other components.
  using AssignWriter = std::function<void(Database::Impl &, const TableSchema &, const QString &update)>;
  void assignWith(const QString &fieldName, const AssignWriter &write);
  void masterMoved();
  Database::Impl &requireDatabase() const;
  std::shared_ptr<const TableSchema> maintainedSchema(Database::Impl &db) const;

  std::unique_ptr<Impl> d_;
  QString tableName_;
  QString indexName_;
  QString masterFields_;
  QPointer<Table> master_;
  QMetaObject::Connection masterConnections_[3];
  BeforeDeleteHook beforeDelete_;
  TableHook afterDelete_;
};

}  // namespace storage
