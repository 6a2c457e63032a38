#include "catchlog/trip_lookup.h"

#include "platform/dbctrls/table_idioms.h"

namespace catchlog {

bool TripKeyTaken(storage::Database &db, const QString &key) {
  return dbctrls::KeyTaken(db, QStringLiteral("Fogas"), QStringLiteral("DATTOLIG"), key);
}

}  // namespace catchlog
