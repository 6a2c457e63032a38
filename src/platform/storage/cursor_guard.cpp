/*
 * Saves a data set's index name (tables only), filter text, filter switch and position in a
 * snapshot, and puts them back later. Each guard takes its snapshot when built and restores it
 * when destroyed, swallowing any error there.
 */
#include "platform/storage/cursor_guard.h"

#include "platform/storage/table.h"

namespace storage {

CursorSnapshot CursorSnapshot::capture(DataSet &ds) {
  CursorSnapshot s;
  if (auto *t = qobject_cast<Table *>(&ds)) s.indexName = t->indexName();
  s.filter = ds.filter();
  s.filtered = ds.filtered();
  if (ds.isActive()) s.bookmark = ds.bookmark();
  return s;
}

void CursorSnapshot::restore(DataSet &ds) const {
  if (auto *t = qobject_cast<Table *>(&ds)) t->setIndexName(indexName);
  if (ds.filtered() && !filtered) ds.setFiltered(false);
  ds.setFilter(filter);
  ds.setFiltered(filtered);
  // The position comes back last, once index and filter again decide which rows exist and in what
  // order.
  if (ds.isActive() && bookmark.isValid()) ds.gotoBookmark(bookmark);
}

ScopedPosition::ScopedPosition(DataSet &ds)
    : ds_(ds), bookmark_(ds.isActive() ? ds.bookmark() : Bookmark{}) {}

ScopedPosition::~ScopedPosition() {
  try {
    if (ds_.isActive() && bookmark_.isValid()) ds_.gotoBookmark(bookmark_);
  } catch (...) {
  }
}

ScopedCursorRestore::ScopedCursorRestore(DataSet &ds) : ds_(ds), saved_(CursorSnapshot::capture(ds)) {}

ScopedCursorRestore::~ScopedCursorRestore() {
  try {
    saved_.restore(ds_);
  } catch (...) {
  }
}

ScopedFilter::ScopedFilter(DataSet &ds, const QString &filterText)
    : ds_(ds), saved_(CursorSnapshot::capture(ds)) {
  try {
    // Filtering is switched off while the new text is set, then on again.
    if (ds_.filtered()) ds_.setFiltered(false);
    ds_.setFilter(filterText);
    ds_.setFiltered(true);
  } catch (...) {
    // A failed switch puts the old cursor back and rethrows the first error; a failure of that
    // restore is dropped.
    try {
      saved_.restore(ds_);
    } catch (...) {
    }
    throw;
  }
}

ScopedFilter::~ScopedFilter() {
  try {
    saved_.restore(ds_);
  } catch (...) {
  }
}

}  // namespace storage
