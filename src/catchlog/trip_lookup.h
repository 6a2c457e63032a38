// Looks a trip key up in the stored trips, whatever filter or position the shared Fogas
// component has.
#pragma once

#include <QString>

namespace storage {
class Database;
}

namespace catchlog {

// True when a stored trip has this key, filtered out or not. A private cursor is used, so
// the shared component stays as it is. A storage error passes to the caller.
bool tripKeyTaken(storage::Database &db, const QString &key);

}  // namespace catchlog
