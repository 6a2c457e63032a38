// Data sources by name. The data module registers each of its data sources ("dsr_T_Hal" on
// tbl_T_Hal) when it is created; data-aware controls name their source and bind as soon as
// it is registered, whatever the order of creation (windows come before the data module).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/storage/dataset.h"
#include "platform/storage/table.h"

namespace dbctrls {

class DataLink;

class DataSource : public QObject {
  Q_OBJECT
 public:
  // Lives as long as its data set (it is the data set's child).
  DataSource(const QString &name, storage::DataSet *dataSet);

  storage::DataSet *dataSet() const { return dataSet_; }
  storage::Table *table() const { return qobject_cast<storage::Table *>(dataSet_.data()); }
  bool isEditing() const;

  // Puts the data set into edit state when it browses; false when it cannot be edited.
  bool edit();
  // Makes every bound control write its pending text into the record. A conversion error
  // goes to the application's error handler with the control as sender; false then.
  bool updateRecord();
  // Before a move or another record: a pending change is written and posted, an
  // unchanged new record is dropped. False when the change could not be written.
  bool checkBrowseMode();
  // Writes the pending text of the controls and posts.
  bool post();

  // A field was written since the record went into edit or insert state.
  bool modified() const { return modified_; }

 private:
  friend class DataLink;
  // The data set changed: the links whose window shows are told at once, the others
  // when their window next shows.
  void changed(int fieldIndex = -1);
  // Listens to the cursor's moves only while some link is live: with many windows built
  // and hidden, a walk over the table would otherwise pay for every resting source.
  void liveChanged();
  // Changes so far, the cursor's moves included, so that a link knows whether it missed
  // one while dormant.
  std::uint64_t generation() const;

  QPointer<storage::DataSet> dataSet_;
  std::vector<DataLink *> links_;
  // The links told of every change; a hidden window's links are not among them.
  std::vector<DataLink *> live_;
  // Counts the changes other than the cursor's moves, which the data set counts itself.
  std::uint64_t generation_ = 0;
  QMetaObject::Connection scrolled_;
  bool modified_ = false;
};

// Registers a data source under its name; the controls waiting for it bind now. A later
// registration under the same name replaces the earlier one.
DataSource *registerDataSource(const QString &name, storage::DataSet *dataSet);
// nullptr when no data source of that name exists.
DataSource *findDataSource(const QString &name);

// Tells the links about registrations.
class DataSourceRegistry : public QObject {
  Q_OBJECT
 public:
  static DataSourceRegistry &instance();
  DataSource *find(const QString &name) const;

 signals:
  void registered(dbctrls::DataSource *source);

 private:
  friend class DataSource;
  void add(DataSource *s);
  void remove(DataSource *s);
  std::vector<DataSource *> sources_;
};

// A control's link to a field of a data source, named or given directly.
class DataLink : public QObject {
  Q_OBJECT
 public:
  explicit DataLink(QObject *control);
  ~DataLink() override;

  QObject *control() const { return parent(); }

  // The name followed; empty when bound to a source directly.
  const QString &dataSourceName() const { return sourceName_; }
  // Binds now when the source exists, else as soon as it is registered; a later registration
  // under the name takes over.
  void setDataSourceName(const QString &name);
  // Binds to this source and stays with it, whatever is registered later.
  void setDataSource(DataSource *source);
  DataSource *dataSource() const { return source_; }
  storage::DataSet *dataSet() const;

  const QString &fieldName() const { return fieldName_; }
  void setFieldName(const QString &name);

  // Bound to an active data set that has the field.
  bool hasField() const;
  // The field on the current record; only while hasField().
  storage::Field field() const;
  bool active() const;

  // Puts the data set into edit state (false when it cannot be edited).
  bool edit();

  // The control's writer of its pending text; may throw storage::FieldConversionError.
  std::function<void()> updateData;

  // Shows the record as it stands now if a change was missed while the window was hidden.
  void catchUp();

 signals:
  // The shown values must be read again (another record, changed values, state, activity).
  void recordChanged();
  // Bound to another data set or field.
  void bindingChanged();
  // The control's window was hidden (true) or shown again (false).
  void restingChanged(bool resting);

 private:
  friend class DataSource;
  void bind(DataSource *source);
  void onRegistered(DataSource *source);
  bool eventFilter(QObject *watched, QEvent *e) override;
  // Told by the source of a change (field -1: any field).
  void notify(int fieldIndex);
  // Finds the control's window once its widget tree is complete and follows its showing.
  void watchWindow();
  void setLive(bool live);

  QString sourceName_;
  QPointer<QWidget> window_;
  bool live_ = true;
  std::uint64_t seen_ = 0;
  QString fieldName_;
  QPointer<DataSource> source_;
  std::vector<QMetaObject::Connection> connections_;
};

}  // namespace dbctrls
