/*
 * Zero-pads year, month and day; a four-digit year gives ten characters with the month-day part
 * starting at offset five.
 */
#include "datastore/date_texts.h"

namespace datastore {

QString DateText(const QDate &date) {
  return QString::asprintf("%04d.%02d.%02d", date.year(), date.month(), date.day());
}

QString MonthDayText(const QDate &date) {
  return DateText(date).mid(5, 5);
}

}  // namespace datastore
