/*
 * Shows a data set's records in a table view and keeps the view's current row and the data set's
 * cursor in step. DbGridModel reads browsed rows through a RecordReader and caches each row's
 * texts, while the row in edit or insert state is read live from the data set's fields. DbGrid
 * reacts to its DataLink: a binding change rebinds the model, and a record change runs
 * followCursor, which picks a full reset, a re-read of the texts or a repaint of one row, then
 * moves the current index to the cursor. A move by the user goes back to the data set through
 * currentChanged, and an edited cell goes through setData to writeCell. The moving_ flag keeps the
 * grid's own index changes from being taken as moves by the user.
 */
#include "platform/dbctrls/db_grid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include <algorithm>
#include <optional>

#include "platform/dbctrls/field_text.h"
#include "platform/forms/app_errors.h"
#include "platform/storage/storage_error.h"

namespace dbctrls {

using storage::DataSetState;

// ---- model ------------------------------------------------------------------------------

void DbGridModel::rebind(storage::DataSet *ds) {
  // Without a data set there is no reader, and reset then shows columns_ with no field behind any
  // of them.
  reader_ = ds ? std::make_unique<RecordReader>(ds) : nullptr;
  reset();
}

void DbGridModel::reset() {
  // Everything is cleared between beginResetModel and endResetModel, so the view drops every index
  // it held.
  beginResetModel();
  cache_.clear();
  shown_.clear();
  fieldIndexes_.clear();
  count_ = 0;
  storage::DataSet *ds = reader_ ? reader_->dataSet() : nullptr;
  if (ds && ds->isActive()) {
    // No columns given: one column per field, with an empty title so the field's name is shown.
    if (columns_.empty()) {
      for (int i = 0; i < ds->fieldCount(); ++i) {
        GridColumn c;
        c.field = ds->fieldInfo(i).name;
        shown_.push_back(c);
      }
    } else {
      shown_ = columns_;
    }
    // A name the data set does not know keeps its negative index; such a column shows empty cells
    // and is never editable.
    for (const auto &c : shown_) fieldIndexes_.push_back(ds->fieldIndex(c.field));
    try {
      reader_->resync();
      count_ = reader_->count();
    } catch (const storage::StorageError &e) {
      count_ = 0;
      forms::handleApplicationError(grid_, e);
    }
  } else {
    // An inactive data set shows the given columns, possibly none, all without a field.
    shown_ = columns_;
    fieldIndexes_.assign(shown_.size(), -1);
  }
  endResetModel();
}

int DbGridModel::insertRow() const {
  storage::DataSet *ds = reader_ ? reader_->dataSet() : nullptr;
  // The insert row comes after the rows read, e.g. 10 rows read puts it at row 10 and rowCount at
  // 11.
  return ds && ds->state() == DataSetState::Insert ? count_ : -1;
}

bool DbGridModel::isCurrentRow(int row) const {
  storage::DataSet *ds = reader_ ? reader_->dataSet() : nullptr;
  if (!ds) return false;
  if (ds->state() == DataSetState::Insert) return row == insertRow();
  // recNo counts from 1, so record 3 in edit state is row 2.
  return ds->state() == DataSetState::Edit && row == ds->recNo() - 1;
}

int DbGridModel::rowCount(const QModelIndex &parent) const {
  if (parent.isValid()) return 0;
  return count_ + (insertRow() >= 0 ? 1 : 0);
}

int DbGridModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(shown_.size());
}

// One reader call fetches every shown field of the row; the texts are cached by row until the
// cache is cleared.
const std::vector<QString> &DbGridModel::rowTexts(int row) const {
  auto it = cache_.find(row);
  if (it != cache_.end()) return it->second;
  std::vector<QString> texts(shown_.size());
  storage::DataSet *ds = reader_->dataSet();
  std::vector<storage::Value> values;
  try {
    // On a failed read the empty row is still cached, so it stays empty until the cache is
    // cleared.
    values = reader_->values(row, fieldIndexes_);
  } catch (const storage::StorageError &) {
    // Painting goes on with an empty row; the next re-read reports what is wrong.
  }
  // Fewer values than columns leave the rest empty, as does a column with no field.
  for (std::size_t c = 0; c < values.size() && c < texts.size(); ++c)
    if (fieldIndexes_[c] >= 0)
      texts[c] = valueText(values[c], ds->fieldInfo(fieldIndexes_[c]).type, grid_->booleanWords_);
  return cache_.emplace(row, std::move(texts)).first->second;
}

QVariant DbGridModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || !reader_) return {};
  const auto col = std::size_t(index.column());
  if (col >= shown_.size()) return {};
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(shown_[col].alignment);
  if (role == Qt::BackgroundRole)
    return shown_[col].color.isValid() ? QVariant(shown_[col].color) : QVariant();
  if (role == Qt::ForegroundRole)
    return grid_->cellColor_.isValid() ? QVariant(grid_->cellColor_) : QVariant();
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  storage::DataSet *ds = reader_->dataSet();
  if (!ds || !ds->isActive() || fieldIndexes_[col] < 0) return {};
  // The row in edit or insert state shows the field's live text, so a change not yet posted is
  // visible.
  if (isCurrentRow(index.row())) return fieldDisplayText(ds->field(fieldIndexes_[col]), grid_->booleanWords_);
  // Any other row past the rows read shows nothing.
  if (index.row() >= count_) return {};
  return rowTexts(index.row())[col];
}

QVariant DbGridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || section < 0 || std::size_t(section) >= shown_.size()) return {};
  if (role == Qt::DisplayRole) {
    const auto &c = shown_[std::size_t(section)];
    return c.title.isEmpty() ? c.field : c.title;
  }
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(shown_[std::size_t(section)].alignment);
  if (role == Qt::ForegroundRole && grid_->titleColor_.isValid()) return grid_->titleColor_;
  if (role == Qt::FontRole && grid_->titleBold_) {
    QFont f = grid_->horizontalHeader()->font();
    f.setBold(true);
    return f;
  }
  return {};
}

Qt::ItemFlags DbGridModel::flags(const QModelIndex &index) const {
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (!index.isValid()) return f;
  storage::DataSet *ds = reader_ ? reader_->dataSet() : nullptr;
  // A cell is editable only when the grid is not read-only, the data set is a storage::Table, the
  // column is not read-only and its field exists.
  const bool editable = !grid_->readOnly_ && qobject_cast<storage::Table *>(ds) &&
                        !shown_[std::size_t(index.column())].readOnly &&
                        fieldIndexes_[std::size_t(index.column())] >= 0;
  return editable ? f | Qt::ItemIsEditable : f;
}

bool DbGridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  // writeCell writes only when the row is the cursor's; the cell is repainted either way.
  grid_->writeCell(index.row(), index.column(), value.toString());
  emit dataChanged(index, index);
  return true;
}

// ---- grid -------------------------------------------------------------------------------

namespace {
// Opening a cell editor puts the record into edit state first, as typing into a bound edit
// does; a record that cannot be edited gets no editor.
class GridDelegate : public QStyledItemDelegate {
 public:
  GridDelegate(DbGrid *grid, std::function<bool()> startEditing)
      : QStyledItemDelegate(grid), startEditing_(std::move(startEditing)) {}
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override {
    // No editor is created when the record cannot be put into edit state.
    if (!startEditing_()) return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
  }

 private:
  std::function<bool()> startEditing_;
};
}  // namespace

DbGrid::DbGrid(QWidget *parent)
    : QTableView(parent), DataBinding(this), model_(std::make_unique<DbGridModel>(this)) {
  setModel(model_.get());
  // Edit state is asked of the data source; a storage error is reported and refuses the editor.
  setItemDelegate(new GridDelegate(this, [this] {
    DataSource *src = link_->dataSource();
    try {
      return src && src->edit();
    } catch (const storage::StorageError &e) {
      forms::handleApplicationError(this, e);
      return false;
    }
  }));
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->hide();
  connect(link_, &DataLink::bindingChanged, this, [this] {
    model_->rebind(link_->dataSet());
    applyWidths();
    followCursor();
  });
  connect(link_, &DataLink::recordChanged, this, &DbGrid::followCursor);
  connect(link_, &DataLink::restingChanged, this, [this](bool resting) {
    // On resting the reader's release is called.
    if (resting && model_->reader_) model_->reader_->release();
  });
  // Runs before the record is written. With committingForPost_ set, writeCell keeps a conversion
  // error instead of reporting it; rethrowing it stops the post and leaves the editor open, since
  // closeEditor is reached only without an error.
  link_->updateData = [this] {
    // A cell being typed into is written before the record is.
    if (state() != QAbstractItemView::EditingState) return;
    QWidget *editor = indexWidget(currentIndex());
    if (!editor) return;
    cellError_.reset();
    committingForPost_ = true;
    commitData(editor);
    committingForPost_ = false;
    if (cellError_) {
      const auto e = *cellError_;
      cellError_.reset();
      throw e;
    }
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  };
}

DbGrid::~DbGrid() {
  // Detaches the view before model_'s unique_ptr destroys the model, so the view never holds a
  // destroyed model.
  setModel(nullptr);
}

void DbGrid::setColumns(std::vector<GridColumn> columns) {
  model_->columns_ = std::move(columns);
  resetModel();
}

const std::vector<GridColumn> &DbGrid::columns() const {
  // Returns shown_, so with no columns set it lists every field of an active data set.
  return model_->shown_;
}

void DbGrid::setReadOnly(bool on) {
  readOnly_ = on;
  // Read-only turns every edit trigger off; otherwise double click, the edit key or any key opens
  // an editor.
  setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
}

void DbGrid::setTitleColor(const QColor &c) {
  titleColor_ = c;
  // std::max keeps the range valid with no columns, giving 0..0.
  emit model_->headerDataChanged(Qt::Horizontal, 0, std::max(0, model_->columnCount() - 1));
}

void DbGrid::setTitleBold(bool on) {
  titleBold_ = on;
  emit model_->headerDataChanged(Qt::Horizontal, 0, std::max(0, model_->columnCount() - 1));
  applyWidths();  // bold titles are wider
}

void DbGrid::setCellColor(const QColor &c) {
  cellColor_ = c;
  viewport()->update();
}

void DbGrid::setBooleanWords(BooleanWords words) {
  if (booleanWords_ == words) return;
  booleanWords_ = words;
  resetModel();
}

QString DbGrid::cellText(int row, int column) const {
  return model_->data(model_->index(row, column), Qt::DisplayRole).toString();
}

int DbGrid::rowCount() const {
  return model_->rowCount();
}

void DbGrid::applyWidths() {
  QFont titleFont = horizontalHeader()->font();
  titleFont.setBold(titleBold_);
  const QFontMetrics titles(titleFont);
  for (std::size_t i = 0; i < model_->shown_.size(); ++i) {
    const GridColumn &c = model_->shown_[i];
    // Neither a given width nor the grid's default cuts the column's title, nor its widest
    // value where one is named.
    const int width = c.width >= 0 ? c.width : horizontalHeader()->defaultSectionSize();
    // E.g. width -1, default 100, a title 120 px wide: 134; a widest value wider than that wins in
    // turn.
    setColumnWidth(int(i),
                   std::max({width, titles.horizontalAdvance(c.title.isEmpty() ? c.field : c.title) + 14,
                             c.widest.isEmpty() ? 0 : fontMetrics().horizontalAdvance(c.widest) + 14}));
  }
}

void DbGrid::resetModel() {
  // Set during the reset so index changes it causes are not taken as moves by the user.
  moving_ = true;
  model_->reset();
  applyWidths();
  moving_ = false;
}

// The grid follows the data set's cursor and changes.
void DbGrid::followCursor() {
  storage::DataSet *ds = link_->dataSet();
  if (!ds || !ds->isActive()) {
    // Reset only when something is still shown or the columns differ from the given ones.
    if (model_->rowCount() || model_->columnCount() != int(model_->columns_.size())) resetModel();
    return;
  }
  const bool editing = ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert;
  // Leaving edit or insert state may have changed any row: read them again.
  const bool stateLeft = ds->state() != lastState_ && ds->state() == DataSetState::Browse;
  const bool editLeft = stateLeft && lastState_ == DataSetState::Edit;
  lastState_ = ds->state();
  // The shape holds when the rows shown are the rows read plus the insert row, and in browse state
  // the rows read match the record count.
  const bool shapeOk = model_->reader_ && model_->columnCount() > 0 &&
                       model_->rowCount() == model_->count_ + (ds->state() == DataSetState::Insert ? 1 : 0) &&
                       (editing || model_->count_ == ds->recordCount());
  if (stateLeft && state() == QAbstractItemView::EditingState) {
    // Posted (the cell was written before) or cancelled: the editor has nothing more to give.
    if (QWidget *editor = indexWidget(currentIndex())) closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
  bool inStep = true;
  try {
    // In edit or insert state the reader is taken to be in step; a failure to tell counts as out
    // of step.
    inStep = editing || (model_->reader_ && model_->reader_->inStep());
  } catch (const storage::StorageError &) {
    inStep = false;
  }
  if (!shapeOk || !inStep || (stateLeft && !editLeft)) {
    resetModel();
  } else if (editLeft) {
    // An edit was posted or cancelled and the rows are as many as before, the current one
    // where the reader finds it: the reader's twin heard of the write itself, so only the
    // texts are read again. Re-reading the twin would count the rows and the position anew.
    model_->cache_.clear();
    if (model_->count_ > 0)
      emit model_->dataChanged(model_->index(0, 0),
                               model_->index(model_->count_ - 1, model_->columnCount() - 1));
  } else if (editing) {
    // In edit state the cursor's row is repainted, in insert state the insert row.
    const int r = model_->isCurrentRow(ds->recNo() - 1) ? ds->recNo() - 1 : model_->insertRow();
    if (r >= 0) emit model_->dataChanged(model_->index(r, 0), model_->index(r, model_->columnCount() - 1));
  } else if (ds->recNo() > 0) {
    // In browse state only the cursor's row is read again, as a record change may have altered it.
    model_->cache_.erase(ds->recNo() - 1);
    emit model_->dataChanged(model_->index(ds->recNo() - 1, 0),
                             model_->index(ds->recNo() - 1, model_->columnCount() - 1));
  }
  const int row = ds->state() == DataSetState::Insert ? model_->insertRow() : ds->recNo() - 1;
  if (row < 0 || model_->columnCount() == 0) return;
  const int col = qBound(0, column_, model_->columnCount() - 1);
  // Already there: no setCurrentIndex, which would come back through currentChanged.
  if (currentIndex().row() == row && currentIndex().column() == col) return;
  moving_ = true;
  setCurrentIndex(model_->index(row, col));
  scrollTo(currentIndex());
  moving_ = false;
}

void DbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
  QTableView::currentChanged(current, previous);
  // The grid's own moves are ignored; the column is remembered so followCursor keeps it.
  if (moving_ || !current.isValid()) return;
  column_ = current.column();
  storage::DataSet *ds = link_->dataSet();
  DataSource *src = link_->dataSource();
  if (!ds || !src || !ds->isActive()) return;
  const int cursorRow = ds->state() == DataSetState::Insert ? model_->insertRow() : ds->recNo() - 1;
  if (current.row() == cursorRow) return;
  try {
    const bool inserting = ds->state() == DataSetState::Insert;
    // When checkBrowseMode refuses, the grid goes back to the cursor's row.
    if (!src->checkBrowseMode()) {
      followCursor();
      return;
    }
    // moveBy is relative: cursor at record 3, row 6 clicked gives moveBy(4), reaching record 7,
    // which is row 6.
    if (!inserting && current.row() < ds->recordCount()) ds->moveBy(current.row() + 1 - ds->recNo());
  } catch (const storage::StorageError &e) {
    forms::handleApplicationError(this, e);
  }
  // Whatever happened, the current index follows where the cursor ended.
  followCursor();
}

void DbGrid::writeCell(int row, int column, const QString &text) {
  storage::DataSet *ds = link_->dataSet();
  DataSource *src = link_->dataSource();
  const int fieldIndex = model_->fieldIndexes_.at(std::size_t(column));
  if (!ds || !src || fieldIndex < 0) return;
  const int cursorRow = ds->state() == DataSetState::Insert ? model_->insertRow() : ds->recNo() - 1;
  // Only the cursor's row, or the insert row in insert state, is written.
  if (row != cursorRow) return;
  try {
    if (!src->edit()) return;
    setFieldText(ds->field(fieldIndex), text);
  } catch (const storage::FieldConversionError &e) {
    // During a commit for a post the error is kept for updateData to rethrow; otherwise it is
    // reported here.
    if (committingForPost_)
      cellError_ = e;
    else
      forms::handleApplicationError(this, e);
  } catch (const storage::StorageError &e) {
    forms::handleApplicationError(this, e);
  }
}

}  // namespace dbctrls
