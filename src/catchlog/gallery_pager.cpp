/*
 * Moves a window of up to four list positions over the photo list; each step recomputes first_ and
 * last_ from the current row count.
 */
#include "catchlog/gallery_pager.h"

#include <algorithm>

namespace catchlog {

void GalleryPager::set(int first, int last) {
  first_ = first;
  last_ = last;
}

void GalleryPager::firstPage(int rowCount) {
  if (rowCount <= 0)
    set(0, 0);
  else
    set(1, std::min(rowCount, kSlots));
}

void GalleryPager::nextPage(int rowCount) {
  if (rowCount <= kSlots) return firstPage(rowCount);
  // With 10 rows: from 1-4 the step gives 5-8; from 5-8, as 8 is not below 7, the page becomes
  // 7-10.
  if (last_ < rowCount - (kSlots - 1))
    set(last_ + 1, last_ + kSlots);
  else
    lastPage(rowCount);  // the last page is aligned to the end of the list
}

void GalleryPager::previousPage(int rowCount) {
  if (rowCount <= kSlots) return firstPage(rowCount);
  // With 10 rows, last 10 gives 3-6; a last below 8 gives 1-4.
  const int first = last_ >= 2 * kSlots ? last_ - (2 * kSlots - 1) : 1;
  set(first, first + kSlots - 1);
}

void GalleryPager::lastPage(int rowCount) {
  if (rowCount <= kSlots) return firstPage(rowCount);
  set(rowCount - (kSlots - 1), rowCount);
}

int GalleryPager::slotPosition(int slot) const {
  if (first_ <= 0 || slot < 0 || slot >= kSlots) return 0;
  const int pos = first_ + slot;
  return pos <= last_ ? pos : 0;
}

QString GalleryPager::rangeText() const {
  return QStringLiteral("%1 - %2").arg(first_).arg(last_);
}

}  // namespace catchlog
