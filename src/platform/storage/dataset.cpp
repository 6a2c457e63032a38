/*
 * Base of the data sets: it keeps the field list with a name lookup, the filter text and switch,
 * the state and the scroll notifications. Filter changes are checked and applied only while the
 * set is active; an inactive set just stores them for later. Its database can be changed only
 * while it is not active.
 */
#include "platform/storage/dataset.h"

#include "platform/storage/storage_error.h"

namespace storage {

DataSet::DataSet(QObject *parent) : QObject(parent) {
  qRegisterMetaType<storage::DataSetState>();
}

DataSet::~DataSet() = default;

void DataSet::setDatabase(Database *db) {
  if (isActive())
    throw StorageError(
        QStringLiteral("Nyitott adathalmaz adatbázisa nem változtatható: %1").arg(displayName()));
  database_ = db;
}

QStringList DataSet::fieldNames() const {
  QStringList out;
  out.reserve(static_cast<qsizetype>(fields_.size()));
  for (const FieldInfo &f : fields_) out.append(f.name);
  return out;
}

// An exact match in the map comes first, then a case-insensitive scan. With fields "Nev" and
// "nev", "NEV" gives 0 and "nev" gives 1; an unknown name gives -1.
int DataSet::fieldIndex(const QString &name) const {
  auto it = exactLookup_.constFind(name);
  if (it != exactLookup_.constEnd()) return it.value();
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

Field DataSet::fieldByName(const QString &name) {
  const int i = fieldIndex(name);
  if (i < 0) {
    // On an inactive set this throws the not-open error in place of the missing-field one.
    if (!isActive()) requireActive();
    throw StorageError(QStringLiteral("A(z) %1 adathalmazban nincs %2 nevű mező.").arg(displayName(), name));
  }
  return Field(this, i);
}

void DataSet::setFilter(const QString &text) {
  if (text == filterText_) return;
  if (filtered_ && isActive()) {
    // The text is checked before it is stored, so a rejected filter leaves the old text in force.
    checkFilter(text);
    filterText_ = text;
    applyFilter();
  } else {
    filterText_ = text;
  }
}

void DataSet::setFiltered(bool on) {
  if (on == filtered_) return;
  if (on && isActive()) checkFilter(filterText_);
  filtered_ = on;
  if (isActive()) applyFilter();
}

void DataSet::replaceFilter(const QString &text, bool on) {
  if (on && isActive()) checkFilter(text);
  const bool wasOn = filtered_;
  filterText_ = text;
  filtered_ = on;
  // Re-applies when a filter was or becomes on; off to off changes no rows.
  if (isActive() && (wasOn || on)) applyFilter();
}

// The base class is read-only; each write is refused.
void DataSet::setFieldValue(int, const Value &) {
  throw StorageError(QStringLiteral("Csak olvasható adathalmaz: %1").arg(displayName()));
}

void DataSet::setState(DataSetState s) {
  if (s == state_) return;
  state_ = s;
  emit stateChanged(s);
}

void DataSet::fireAfterScroll() {
  emitScrolled();
  if (afterScroll_) afterScroll_(*this);
}

void DataSet::emitScrolled() {
  ++scrollCount_;
  emit scrolled();
}

void DataSet::setFields(std::vector<FieldInfo> fields) {
  fields_ = std::move(fields);
  exactLookup_.clear();
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (!exactLookup_.contains(fields_[i].name)) exactLookup_.insert(fields_[i].name, static_cast<int>(i));
}

void DataSet::requireActive() const {
  if (state_ == DataSetState::Inactive)
    throw StorageError(QStringLiteral("Az adathalmaz nincs megnyitva: %1").arg(displayName()));
}

}  // namespace storage
