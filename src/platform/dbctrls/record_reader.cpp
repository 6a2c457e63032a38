/*
 * Reads a data set's records by position without moving its cursor. For a Table, every read goes
 * through one twin Table made on first need, which resync lines up with the table's database,
 * table name, index, master link and filter; count, values and rowId resync first whenever synced_
 * is false, and release closes the twin and clears synced_ so the next read reopens it. Any other
 * data set is walked directly under a signal blocker and put back on its bookmark. sameView and
 * inStep compare twin and data set so callers know when to resync.
 */
#include "platform/dbctrls/record_reader.h"

#include <QSignalBlocker>

#include "platform/storage/field.h"

namespace dbctrls {

using storage::DataSet;
using storage::Table;
using storage::Value;

namespace {
const char *const kTwinName = "tarkolin_reader_twin";
}

// For Boolean fields a nonzero number, or a string equal to "True" ignoring case, is on; any other
// string, such as "yes", is off.
QString valueText(const Value &v, storage::FieldType type, BooleanWords words) {
  using storage::FieldType;
  const auto boolean = [words](bool on) {
    if (words == BooleanWords::Hungarian) return on ? kYes : kNo;
    return on ? QStringLiteral("True") : QStringLiteral("False");
  };
  if (std::holds_alternative<std::monostate>(v))
    return type == FieldType::Boolean ? boolean(false) : QString();
  if (type == FieldType::Picture) return {};
  if (type == FieldType::Boolean) {
    bool on = false;
    if (auto *i = std::get_if<std::int64_t>(&v)) on = *i != 0;
    if (auto *d = std::get_if<double>(&v)) on = *d != 0;
    if (auto *s = std::get_if<QString>(&v)) on = s->compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    return boolean(on);
  }
  if (auto *i = std::get_if<std::int64_t>(&v)) return QString::number(*i);
  if (auto *d = std::get_if<double>(&v)) return storage::formatFloat(*d);
  if (auto *s = std::get_if<QString>(&v)) return *s;
  if (auto *b = std::get_if<QByteArray>(&v)) return QString::fromUtf8(*b);
  return {};
}

RecordReader::RecordReader(DataSet *dataSet) : ds_(dataSet) {}

// Deleting through the QPointer is a no-op when the twin's parent table has already destroyed it,
// since twin_ then reads as null.
RecordReader::~RecordReader() {
  delete twin_.data();
}

// Gives nullptr for a data set that is not a Table; otherwise the twin is created once and reused.
Table *RecordReader::twin() {
  auto *t = qobject_cast<Table *>(ds_.data());
  if (!t) return nullptr;
  if (!twin_) {
    twin_ = new Table(t);
    twin_->setObjectName(QLatin1String(kTwinName));
  }
  return twin_;
}

void RecordReader::release() {
  synced_ = false;
  if (!twin_) return;
  if (twin_->isActive()) twin_->close();
  // Nor does a resting twin listen to its master: a walk over the master pays nothing for
  // it. The next resync links it again.
  if (twin_->masterSource()) twin_->setMasterSource(nullptr);
}

void RecordReader::resync() {
  synced_ = false;
  if (!ds_ || !ds_->isActive()) return;
  Table *t = qobject_cast<Table *>(ds_.data());
  // A non-table needs no twin, so it counts as synced at once.
  if (!t) {
    synced_ = true;
    return;
  }
  Table *tw = twin();
  // Only a change of database or table name closes and repoints the twin; the rest is adjusted on
  // the open twin below.
  const bool same = tw->isActive() && tw->database() == t->database() && tw->tableName() == t->tableName();
  if (!same) {
    tw->close();
    tw->setDatabase(t->database());
    tw->setTableName(t->tableName());
  }
  if (tw->indexName().compare(t->indexName(), Qt::CaseInsensitive) != 0) tw->setIndexName(t->indexName());
  if (tw->masterSource() != t->masterSource() || tw->masterFields() != t->masterFields())
    tw->setMasterSource(t->masterSource(), t->masterFields());
  // Filtering is switched off before the filter text changes, and switched on only after it, so
  // the twin never filters with a half-updated setting.
  if (tw->filtered() && !t->filtered()) tw->setFiltered(false);
  if (tw->filter() != t->filter()) tw->setFilter(t->filter());
  if (tw->filtered() != t->filtered()) tw->setFiltered(t->filtered());
  // An open twin is refreshed so that it reads stored writes made since the last resync.
  if (tw->isActive())
    tw->refresh();
  else
    tw->open();
  synced_ = true;
}

int RecordReader::count() {
  if (!ds_ || !ds_->isActive()) return 0;
  if (!synced_) resync();
  if (qobject_cast<Table *>(ds_.data())) {
    Table *tw = twin();
    // A twin that failed to open counts 0 records.
    return tw->isActive() ? tw->recordCount() : 0;
  }
  return ds_->recordCount();
}

// recNo is 1-based while row is 0-based: with the cursor on recNo 5, row 1 moves by 2 - 5 = -3;
// false if the cursor could not land there.
bool RecordReader::moveTo(DataSet &ds, int row) {
  if (row < 0 || row >= ds.recordCount()) return false;
  if (ds.recNo() != row + 1) ds.moveBy(row + 1 - ds.recNo());
  return ds.recNo() == row + 1;
}

std::vector<Value> RecordReader::values(int row, const std::vector<int> &fields) {
  std::vector<Value> out;
  if (!ds_ || !ds_->isActive()) return out;
  if (!synced_) resync();
  auto read = [&](DataSet &ds) {
    if (!moveTo(ds, row)) return;
    // A negative field index yields a null Value, so out keeps one entry per requested field.
    for (int f : fields) out.push_back(f >= 0 ? ds.currentValue(f) : Value{});
  };
  if (qobject_cast<Table *>(ds_.data())) {
    read(*twin());
    return out;
  }
  // A query or other result: walk it quietly and put it back.
  const QSignalBlocker block(ds_.data());
  const storage::Bookmark back = ds_->bookmark();
  read(*ds_);
  ds_->gotoBookmark(back);
  return out;
}

std::int64_t RecordReader::rowId(int row) {
  if (!ds_ || !ds_->isActive()) return -1;
  if (!synced_) resync();
  if (qobject_cast<Table *>(ds_.data())) {
    Table *tw = twin();
    return moveTo(*tw, row) ? tw->bookmark().rowId : -1;
  }
  const QSignalBlocker block(ds_.data());
  const storage::Bookmark back = ds_->bookmark();
  const std::int64_t id = moveTo(*ds_, row) ? ds_->bookmark().rowId : -1;
  ds_->gotoBookmark(back);
  return id;
}

bool RecordReader::sameView() {
  if (!ds_ || !ds_->isActive()) return true;
  if (!synced_) return false;
  Table *t = qobject_cast<Table *>(ds_.data());
  if (!t) return true;
  Table *tw = twin();
  return tw->isActive() && tw->indexName().compare(t->indexName(), Qt::CaseInsensitive) == 0 &&
         tw->masterSource() == t->masterSource() && tw->masterFields() == t->masterFields() &&
         tw->filter() == t->filter() && tw->filtered() == t->filtered();
}

bool RecordReader::inStep() {
  // count() gives 0 for an inactive or vanished data set, so the answer here is true.
  if (!ds_ || !ds_->isActive()) return count() == 0;
  if (!synced_ || !sameView()) return false;
  if (!qobject_cast<Table *>(ds_.data())) return true;
  const int n = ds_->recordCount();
  if (count() != n) return false;
  if (n == 0) return true;
  // The twin's row at the data set's position must carry the same row id: with the data set on
  // recNo 3, twin row 2 is compared.
  return rowId(ds_->recNo() - 1) == ds_->bookmark().rowId;
}

}  // namespace dbctrls
