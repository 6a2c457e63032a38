// The common face of tables and query results: a cursor over ordered records, typed
// fields by name in any letter case, a filter, the change signals of the data-aware
// controls and the after-scroll event.
#pragma once

#include "platform/storage/database.h"
#include "platform/storage/field.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace storage {

class Database;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// A record's identity for returning to it later; recNo is the fallback position when
// the record is gone.
struct Bookmark {
  std::int64_t rowId = -1;
  int recNo = 0;
  bool isValid() const { return recNo > 0; }
};

class DataSet : public QObject {
  Q_OBJECT

 public:
  using Hook = std::function<void(DataSet &)>;

  explicit DataSet(QObject *parent = nullptr);
  ~DataSet() override;

  Database *database() const { return database_.data(); }
  void setDatabase(Database *db);

  // Opening reads the structure and positions on the first record (after-scroll fires).
  virtual void setActive(bool on) = 0;
  bool isActive() const { return state_ != DataSetState::Inactive; }
  void open() { setActive(true); }
  void close() { setActive(false); }
  DataSetState state() const { return state_; }

  // Cursor. next() on the last record and prior() on the first leave the cursor where it
  // is and set eof()/bof(); on an empty set both are true. recNo() is 1-based (0 when
  // empty); recordCount() honours the filter and, for tables, the master range.
  virtual void first() = 0;
  virtual void last() = 0;
  virtual void next() = 0;
  virtual void prior() = 0;
  virtual int moveBy(int distance) = 0;  // returns how far it moved
  virtual bool eof() = 0;
  virtual bool bof() = 0;
  virtual int recNo() = 0;
  virtual int recordCount() = 0;
  virtual bool isEmpty() { return recordCount() == 0; }
  // Re-reads the records, keeping the current record where it still exists.
  virtual void refresh() = 0;
  virtual Bookmark bookmark() = 0;
  // Back to the bookmarked record, or to its position when it is gone.
  virtual void gotoBookmark(const Bookmark &b) = 0;

  // Fields, by name in any letter case. fieldByName throws StorageError on an unknown name.
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  const FieldInfo &fieldInfo(int index) const { return fields_.at(static_cast<std::size_t>(index)); }
  QStringList fieldNames() const;
  int fieldIndex(const QString &name) const;  // -1 when unknown
  Field fieldByName(const QString &name);
  Field field(int index) { return Field(this, index); }

  // Filter text (see filter.h for the language); takes effect while filtered() is on.
  // An unreadable text throws StorageError when filtering is switched on, or when it is
  // set while filtering is on (the old filter then stays). Changing the filter moves to
  // the first record.
  const QString &filter() const { return filterText_; }
  void setFilter(const QString &text);
  bool filtered() const { return filtered_; }
  void setFiltered(bool on);
  // The text and the switch in one step, as a filter window sets them: a text refused (a
  // FilterError, thrown when it is to be switched on) leaves the filter, its text and its
  // switch as they were.
  void replaceFilter(const QString &text, bool on);

  // Called after every cursor move (also after insert, delete, refresh, opening and, for
  // a detail table, a move of its master).
  void setAfterScroll(Hook hook) { afterScroll_ = std::move(hook); }
  // Counts the scrolled() signals so far: whoever stops listening can tell later whether
  // the cursor moved meanwhile.
  std::uint64_t scrollCount() const { return scrollCount_; }

  // Used by Field; the current record, or the edit buffer while editing or inserting.
  virtual Value currentValue(int index) = 0;
  virtual void setFieldValue(int index, const Value &v);

 signals:
  void activeChanged(bool active);
  void stateChanged(storage::DataSetState state);
  // The cursor stands on another record (or the record set was re-read).
  void scrolled();
  // The values of the current record (or the edit buffer) may have changed.
  void dataChanged();
  void fieldChanged(int index);

 protected:
  // Subclasses apply a new filter (already validated) and move to the first record.
  virtual void applyFilter() = 0;
  // Throws StorageError when the text cannot be read against the current fields.
  virtual void checkFilter(const QString &text) = 0;
  void setState(DataSetState s);
  void fireAfterScroll();
  void emitScrolled();
  void setFields(std::vector<FieldInfo> fields);
  void requireActive() const;
  virtual QString displayName() const = 0;

  QPointer<Database> database_;
  std::vector<FieldInfo> fields_;
  QString filterText_;
  bool filtered_ = false;

 private:
  friend class Database;
  DataSetState state_ = DataSetState::Inactive;
  Hook afterScroll_;
  std::uint64_t scrollCount_ = 0;
  QHash<QString, int> exactLookup_;  // declared name -> index
};

}  // namespace storage

Q_DECLARE_METATYPE(storage::DataSetState)
