// The program folder of a heavy user, shared by the benchmarks: the full moon tables, a few
// hundred master rows and 10,000 trips with one row in each of the five detail tables and
// their fish totals.
#pragma once

#include <QString>

namespace bench {

inline constexpr int kHeavyTrips = 10000;

// The key of trip i ("yyyy.MM.dd - HH:mm - HH:mm"), in key order.
QString heavyTripKey(int i);

// Made once per process in a temporary folder that lives until the process ends.
const QString &heavyDiaryFolder();

}  // namespace bench
