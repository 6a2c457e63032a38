// The paging arithmetic of the photo gallery: which positions of the photo list (counted
// from 1) are on show, four at a time, and which step buttons make sense.
#pragma once

#include <QString>

#include <array>

namespace catchlog {

class GalleryPager {
 public:
  static constexpr int kSlots = 4;

  // Each step takes the number of rows the list has now.
  void firstPage(int rowCount);
  void nextPage(int rowCount);
  void previousPage(int rowCount);
  void lastPage(int rowCount);

  int pageFirst() const { return first_; }
  int pageLast() const { return last_; }
  // The list position shown in slot k (0-based), 0 for an empty slot.
  int slotPosition(int slot) const;
  // "first - last"; an empty list reads "0 - 0".
  QString rangeText() const;
  bool canGoBack() const { return first_ >= 2; }
  bool canGoForward(int rowCount) const { return last_ < rowCount; }

 private:
  void set(int first, int last);
  int first_ = 0;
  int last_ = 0;
};

}  // namespace catchlog
