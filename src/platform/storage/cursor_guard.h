// Save and restore a data set's cursor: position, filter and index. Guards restore in
// their destructor and never throw from it.
#pragma once

#include "platform/storage/dataset.h"

#include <QString>

namespace storage {

class Table;

// Everything a reader may change on a shared table component.
struct CursorSnapshot {
  QString indexName;  // tables only
  QString filter;
  bool filtered = false;
  Bookmark bookmark;

  static CursorSnapshot capture(DataSet &ds);
  void restore(DataSet &ds) const;
};

// Restores the position (only) on leaving the scope.
class ScopedPosition {
 public:
  explicit ScopedPosition(DataSet &ds);
  ~ScopedPosition();
  ScopedPosition(const ScopedPosition &) = delete;
  ScopedPosition &operator=(const ScopedPosition &) = delete;

 private:
  DataSet &ds_;
  Bookmark bookmark_;
};

// Restores index, filter and position on leaving the scope.
class ScopedCursorRestore {
 public:
  explicit ScopedCursorRestore(DataSet &ds);
  ~ScopedCursorRestore();
  ScopedCursorRestore(const ScopedCursorRestore &) = delete;
  ScopedCursorRestore &operator=(const ScopedCursorRestore &) = delete;

 private:
  DataSet &ds_;
  CursorSnapshot saved_;
};

// Switches a temporary filter on and puts the old filter, its switch and the position
// back on leaving the scope.
class ScopedFilter {
 public:
  ScopedFilter(DataSet &ds, const QString &filterText);
  ~ScopedFilter();
  ScopedFilter(const ScopedFilter &) = delete;
  ScopedFilter &operator=(const ScopedFilter &) = delete;

 private:
  DataSet &ds_;
  CursorSnapshot saved_;
};

}  // namespace storage
