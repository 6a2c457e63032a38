// Reads a data set's records by position without moving its cursor, so that a grid or a
// list can show many records while the shared cursor, its after-scroll event and the
// detail tables that follow it stay where they are. A table is read through a twin table
// component with the same index, master link and filter (one per reader, the table's
// child); any other data set is walked with its signals blocked and put back.
#pragma once

#include <QPointer>

#include <cstdint>
#include <vector>

#include "platform/dbctrls/field_text.h"
#include "platform/storage/dataset.h"
#include "platform/storage/table.h"

namespace dbctrls {

class RecordReader {
 public:
  explicit RecordReader(storage::DataSet *dataSet);
  ~RecordReader();
  RecordReader(const RecordReader &) = delete;
  RecordReader &operator=(const RecordReader &) = delete;

  storage::DataSet *dataSet() const { return ds_; }

  // Brings the twin in line with the data set (index, master, filter, stored rows).
  void resync();
  // Records of the data set (0 when inactive).
  int count();
  // Values of a record (0-based) for the given field indexes; empty when out of range.
  std::vector<storage::Value> values(int row, const std::vector<int> &fields);
  // The identity of a record, -1 when out of range.
  std::int64_t rowId(int row);
  // Whether the twin still shows the data set as it stands (same count, the current record
  // at the same place).
  bool inStep();
  // Closes the twin while nobody looks (a detail twin would otherwise follow every move of
  // its master); the next read opens it again.
  void release();
  // Whether the twin still reads the data set's records in its way (index, master link,
  // filter); cheap, reads no record. Stored writes are told by Table::storeChanged.
  bool sameView();

 private:
  storage::Table *twin();
  bool moveTo(storage::DataSet &ds, int row);

  QPointer<storage::DataSet> ds_;
  QPointer<storage::Table> twin_;
  bool synced_ = false;
};

// Text of a stored value as the controls show it: integers in decimal, reals with a decimal
// comma, Booleans "Igen"/"Nem" (or the storage's "True"/"False" when asked), an empty
// Boolean as false, pictures empty.
QString valueText(const storage::Value &v, storage::FieldType type,
                  BooleanWords words = BooleanWords::Hungarian);

}  // namespace dbctrls
