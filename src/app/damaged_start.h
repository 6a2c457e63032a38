// The way out of a start that found its database damaged: the program's own repair, which
// keeps a copy of the damaged file before it changes anything, or the restore of an archive;
// the start then goes on with the mended file.
#pragma once

#include <QString>

namespace app {

// For a start whose database in `folder` could not be opened (`problem` says why), with every
// table closed. When a database file is damaged (or lacks a table of the program's schema,
// which keeps it from opening just as well), says so and offers the repair, then (when
// that is declined or cannot mend it) the restore window; either way a copy of each damaged
// file is kept first, once. True when the database then opens with every table; false, with
// the tables closed, when no file is damaged or nothing mended it.
bool offerWayOutOfDamagedDatabase(const QString &folder, const QString &problem);

}  // namespace app
