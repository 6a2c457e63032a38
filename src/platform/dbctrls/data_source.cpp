/*
 * Keeps data sources by name and links controls to them. A DataSource wraps one data set: it turns
 * the set's signals into a change counter and into notices to its bound DataLinks, and it tracks
 * whether a field was written since edit or insert began. The registry lists the sources and
 * announces each new one, so a link that names a source binds whenever that source appears. A link
 * follows its control's dialog or main window: while the window is hidden the link leaves the
 * source's live list, and on showing it compares generations and re-reads if it missed a change.
 */
#include "platform/dbctrls/data_source.h"

#include <QEvent>

#include <algorithm>

#include "platform/forms/app_errors.h"
#include "platform/storage/storage_error.h"

namespace dbctrls {

using storage::DataSetState;

namespace {
bool editState(DataSetState s) {
  return s == DataSetState::Edit || s == DataSetState::Insert;
}

// The link field that a detail table fills in from its master on insert: no change of the user's.
bool isMasterKeyField(storage::DataSet *ds, int index) {
  auto *t = qobject_cast<storage::Table *>(ds);
  // Only a table with a master source and master fields has such a link field; its first index
  // field is taken as the link, matched by name without case.
  if (!t || !t->masterSource() || t->masterFields().isEmpty()) return false;
  const QStringList keys = t->indexFieldNames();
  return !keys.isEmpty() && keys.first().compare(ds->fieldInfo(index).name, Qt::CaseInsensitive) == 0;
}
}  // namespace

// ---- DataSource -------------------------------------------------------------------------

DataSource::DataSource(const QString &name, storage::DataSet *dataSet) : QObject(dataSet), dataSet_(dataSet) {
  setObjectName(name);
  connect(dataSet, &storage::DataSet::stateChanged, this, [this](DataSetState) { modified_ = false; });
  connect(dataSet, &storage::DataSet::fieldChanged, this, [this](int index) {
    // The master key filled in on insert does not count, so checkBrowseMode can still drop a new
    // record the user never touched.
    if (dataSet_ && editState(dataSet_->state()) &&
        !(dataSet_->state() == DataSetState::Insert && isMasterKeyField(dataSet_, index)))
      modified_ = true;
  });
  connect(dataSet, &storage::DataSet::dataChanged, this, [this] { changed(); });
  connect(dataSet, &storage::DataSet::activeChanged, this, [this] { changed(); });
  connect(dataSet, &storage::DataSet::stateChanged, this, [this] { changed(); });
  connect(dataSet, &storage::DataSet::fieldChanged, this, [this](int index) { changed(index); });
  DataSourceRegistry::instance().add(this);
}

void DataSource::changed(int fieldIndex) {
  // Counted even with no live link, so a resting link finds on showing that it missed this change.
  ++generation_;
  if (live_.empty()) return;
  // A copy: a told control may show or hide a window.
  const std::vector<DataLink *> live(live_);
  // A link unbound or laid to rest by an earlier link's handler is skipped.
  for (DataLink *link : live)
    if (std::find(live_.begin(), live_.end(), link) != live_.end()) link->notify(fieldIndex);
}

void DataSource::liveChanged() {
  // A set connection means the source is already listening to cursor moves.
  const bool listening = static_cast<bool>(scrolled_);
  if (live_.empty() && listening) {
    disconnect(scrolled_);
    scrolled_ = {};
  } else if (!live_.empty() && !listening && dataSet_) {
    scrolled_ = connect(dataSet_, &storage::DataSet::scrolled, this, [this] { changed(); });
  }
}

std::uint64_t DataSource::generation() const {
  // The data set counts cursor moves itself, so moves made while scrolled_ is off still count. For
  // example, 5 own changes and 3 moves give 8; a link that saw 8 and now finds 9 re-reads.
  return generation_ + (dataSet_ ? dataSet_->scrollCount() : 0);
}

bool DataSource::isEditing() const {
  return dataSet_ && editState(dataSet_->state());
}

bool DataSource::edit() {
  if (!dataSet_ || !dataSet_->isActive()) return false;
  if (isEditing()) return true;
  auto *t = table();
  // Only a Table can be put into edit state; any other data set gives false.
  if (!t) return false;
  t->edit();
  return isEditing();
}

bool DataSource::updateRecord() {
  if (!isEditing()) return true;
  // A copy, because a writer's side effects may bind or unbind links.
  for (DataLink *link : std::vector<DataLink *>(links_)) {
    if (!link->updateData) continue;
    try {
      link->updateData();
    } catch (const storage::StorageError &e) {
      // The first failing control stops the walk; the links after it are not written.
      forms::handleApplicationError(link->control(), e);
      return false;
    }
  }
  return true;
}

bool DataSource::post() {
  auto *t = table();
  if (!t || !isEditing()) return true;
  if (!updateRecord()) return false;
  t->post();
  return true;
}

bool DataSource::checkBrowseMode() {
  auto *t = table();
  if (!t || !isEditing()) return true;
  if (!updateRecord()) return false;
  // Without a written field, cancel drops a new record or leaves an edit unchanged.
  if (modified_)
    t->post();
  else
    t->cancel();
  return true;
}

// ---- registry ---------------------------------------------------------------------------

DataSourceRegistry &DataSourceRegistry::instance() {
  static DataSourceRegistry r;
  return r;
}

DataSource *DataSourceRegistry::find(const QString &name) const {
  // Searched from the newest, so the latest registration under a name wins.
  for (auto it = sources_.rbegin(); it != sources_.rend(); ++it)
    if ((*it)->objectName() == name) return *it;
  return nullptr;
}

void DataSourceRegistry::add(DataSource *s) {
  sources_.push_back(s);
  // Removed on destruction, so find never returns a dead source.
  connect(s, &QObject::destroyed, this, [this, s] { remove(s); });
  emit registered(s);
}

void DataSourceRegistry::remove(DataSource *s) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

DataSource *registerDataSource(const QString &name, storage::DataSet *dataSet) {
  return new DataSource(name, dataSet);
}

DataSource *findDataSource(const QString &name) {
  return DataSourceRegistry::instance().find(name);
}

// ---- DataLink ---------------------------------------------------------------------------

DataLink::DataLink(QObject *control) : QObject(control) {
  connect(&DataSourceRegistry::instance(), &DataSourceRegistry::registered, this, &DataLink::onRegistered);
}

DataLink::~DataLink() {
  // Blocked so that unbinding during destruction emits nothing.
  blockSignals(true);
  bind(nullptr);
}

void DataLink::setDataSourceName(const QString &name) {
  sourceName_ = name;
  bind(name.isEmpty() ? nullptr : findDataSource(name));
}

void DataLink::setDataSource(DataSource *source) {
  // Bound to this very source: another registered later under the same name (every window's
  // own "DataSource1") is someone else's.
  sourceName_.clear();
  bind(source);
}

void DataLink::onRegistered(DataSource *source) {
  // Only links that follow a name rebind; a link bound with setDataSource has an empty name.
  if (!sourceName_.isEmpty() && source->objectName() == sourceName_) bind(source);
}

storage::DataSet *DataLink::dataSet() const {
  return source_ ? source_->dataSet() : nullptr;
}

void DataLink::setFieldName(const QString &name) {
  fieldName_ = name;
  emit bindingChanged();
  emit recordChanged();
}

bool DataLink::active() const {
  auto *ds = dataSet();
  return ds && ds->isActive();
}

bool DataLink::hasField() const {
  return active() && !fieldName_.isEmpty() && dataSet()->fieldIndex(fieldName_) >= 0;
}

storage::Field DataLink::field() const {
  // Valid only while hasField() holds; dataSet() is not checked here.
  return dataSet()->fieldByName(fieldName_);
}

bool DataLink::edit() {
  return source_ && source_->edit();
}

void DataLink::bind(DataSource *source) {
  for (auto &c : connections_) disconnect(c);
  connections_.clear();
  if (source_) {
    auto &links = source_->links_;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
    auto &live = source_->live_;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    source_->liveChanged();
  }
  source_ = source;
  if (source) {
    source->links_.push_back(this);
    // The link's resting state carries over to the new source.
    if (live_) source->live_.push_back(this);
    source->liveChanged();
    // Marks the current generation as seen, so the next catchUp fires only on a later change.
    seen_ = source->generation();
    connections_ = {
        connect(source, &QObject::destroyed, this,
                [this] {
                  // The sender is gone, so the connections are dropped without disconnecting.
                  source_ = nullptr;
                  connections_.clear();
                  emit bindingChanged();
                  emit recordChanged();
                }),
    };
    watchWindow();
  }
  if (!signalsBlocked()) {
    emit bindingChanged();
    emit recordChanged();
  }
}

void DataLink::notify(int fieldIndex) {
  seen_ = source_->generation();
  // The window may not have been final at bind time; it is sought again on each notice.
  if (!window_) watchWindow();
  auto *ds = source_->dataSet();
  // A change to one field that this link does not show is ignored; -1 or a link without a field
  // always re-reads.
  if (fieldIndex >= 0 && !fieldName_.isEmpty() && ds && ds->fieldIndex(fieldName_) != fieldIndex) return;
  emit recordChanged();
}

void DataLink::catchUp() {
  if (source_ && seen_ != source_->generation()) {
    seen_ = source_->generation();
    emit recordChanged();
  }
}

// A control is built inside its window's widget tree, sometimes on a page that joins the
// window later; once its top is a dialog or main window, the tree is final and the link
// follows that window. A window that was never shown is only being set up (or read by
// whoever built it), so its links stay told of every change; once it has been shown, its
// links rest while it is hidden and catch up when it shows again.
void DataLink::watchWindow() {
  if (window_) return;
  auto *w = qobject_cast<QWidget *>(control());
  if (!w) return;
  QWidget *top = w->window();
  // Any other top means the page has not yet joined its window; notify tries again later.
  if (!top->inherits("QDialog") && !top->inherits("QMainWindow")) return;
  window_ = top;
  top->installEventFilter(this);
  // Found after the window was shown and hidden again: it rests from now on.
  setLive(top->isVisible() || !top->testAttribute(Qt::WA_WState_ExplicitShowHide));
}

void DataLink::setLive(bool live) {
  if (live == live_) return;
  live_ = live;
  if (source_) {
    auto &list = source_->live_;
    if (live)
      list.push_back(this);
    else
      list.erase(std::remove(list.begin(), list.end(), this), list.end());
    source_->liveChanged();
  }
  // The signal carries resting, the inverse of live.
  emit restingChanged(!live);
}

bool DataLink::eventFilter(QObject *watched, QEvent *e) {
  if (watched == window_) {
    if (e->type() == QEvent::Show) {
      setLive(true);
      catchUp();
    } else if (e->type() == QEvent::Hide) {
      setLive(false);
    }
  }
  // Only observes; the window still gets every event.
  return false;
}

}  // namespace dbctrls
