// The date texts the tables store: a day as "yyyy.MM.dd", a day of the year as "MM.dd".
// Built from the date itself, so the stored texts never follow the user's locale.
#pragma once

#include <QDate>
#include <QString>

namespace datastore {

// "yyyy.MM.dd".
QString DateText(const QDate &date);
// "MM.dd", the month-and-day part of DateText.
QString MonthDayText(const QDate &date);

}  // namespace datastore
