#include "catchlog/trip_lookup.h"

#include "platform/storage/table.h"

namespace catchlog {

bool TripKeyTaken(storage::Database &db, const QString &key) {
  storage::Table probe(&db, QStringLiteral("Fogas"));
  probe.setIndexName(QStringLiteral("DATTOLIG"));
  probe.setActive(true);
  return probe.findKey(key);
}

}  // namespace catchlog
