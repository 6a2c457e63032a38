/*
 * Checks a trip key against field DATTOLIG of table Fogas through the shared key-taken helper.
 */
#include "catchlog/trip_lookup.h"

#include "platform/dbctrls/table_idioms.h"

namespace catchlog {

bool tripKeyTaken(storage::Database &db, const QString &key) {
  return dbctrls::keyTaken(db, QStringLiteral("Fogas"), QStringLiteral("DATTOLIG"), key);
}

}  // namespace catchlog
