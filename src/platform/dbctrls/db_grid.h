// Grid of a data source's records with titled columns. The grid's current row and the data
// set's cursor follow each other; an editable grid writes a changed cell into the current
// record (edit state first) and a move to another row posts a pending change.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/record_reader.h"
#include "platform/storage/storage_error.h"

namespace dbctrls {

struct GridColumn {
  QString field;
  QString title;   // empty: the field's name
  int width = -1;  // pixels; -1: the grid's default
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool readOnly = false;
  QColor color = QColor();     // background of the column's cells; invalid: the grid's own
  QString widest = QString();  // a value as wide as the column's widest: the width is never less
};

class DbGridModel;

class DbGrid : public QTableView, public DataBinding {
  Q_OBJECT
 public:
  explicit DbGrid(QWidget *parent = nullptr);
  ~DbGrid() override;

  // No columns: every field of the data set under its own name.
  void setColumns(std::vector<GridColumn> columns);
  const std::vector<GridColumn> &columns() const;

  bool isReadOnly() const { return readOnly_; }
  void setReadOnly(bool on);

  // Text colours of the column titles and of the cells (invalid: the style's), and bold titles.
  void setTitleColor(const QColor &c);
  void setTitleBold(bool on);
  void setCellColor(const QColor &c);
  const QColor &titleColor() const { return titleColor_; }
  bool titleBold() const { return titleBold_; }
  const QColor &cellColor() const { return cellColor_; }

  // Booleans read "Igen"/"Nem" unless the window shows the storage's own words.
  void setBooleanWords(BooleanWords words);
  BooleanWords booleanWords() const { return booleanWords_; }

  // Text of a shown cell (row 0-based), as the grid shows it.
  QString cellText(int row, int column) const;
  int rowCount() const;

 protected:
  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

 private:
  friend class DbGridModel;
  void followCursor();
  void resetModel();
  void writeCell(int row, int column, const QString &text);
  void applyWidths();

  std::unique_ptr<DbGridModel> model_;
  bool readOnly_ = false;
  QColor titleColor_;
  bool titleBold_ = false;
  QColor cellColor_;
  BooleanWords booleanWords_ = BooleanWords::Hungarian;
  bool moving_ = false;
  int column_ = 0;
  // A cell written just before the record is: its conversion error stops the post.
  bool committingForPost_ = false;
  std::optional<storage::FieldConversionError>
      cellError_;  // the column the user stands in, kept over re-reads
  storage::DataSetState lastState_ = storage::DataSetState::Inactive;
};

class DbGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit DbGridModel(DbGrid *grid) : grid_(grid) {}

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;

 private:
  friend class DbGrid;
  void rebind(storage::DataSet *ds);
  void reset();
  // The row that shows the record being inserted, or -1.
  int insertRow() const;
  bool isCurrentRow(int row) const;
  const std::vector<QString> &rowTexts(int row) const;

  DbGrid *grid_;
  std::vector<GridColumn> columns_;
  std::vector<GridColumn> shown_;  // columns_ or every field
  std::vector<int> fieldIndexes_;
  std::unique_ptr<RecordReader> reader_;
  mutable int count_ = 0;
  mutable std::unordered_map<int, std::vector<QString>> cache_;
};

}  // namespace dbctrls
