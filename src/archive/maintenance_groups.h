// The groups of the re-index and repair runs: one table each, with what is done to it and
// the lines the run writes about it.
#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace archive {

struct MaintenanceGroup {
  const char *table;
  // Re-index: the indexes rebuilt one after another. Repair: none (the table is repaired).
  QStringList indexes = {};
  const char *startLine;  // ends in "..."
  const char *errorLine;
  // Only where it does not follow from the start line; see successLine().
  const char *ownSuccessLine = nullptr;
};

// The 38 tables that have indexes, with their 50 indexes.
std::span<const MaintenanceGroup> reindexGroups();
// All 40 tables.
std::span<const MaintenanceGroup> repairGroups();

QString startLine(const MaintenanceGroup &g);
QString errorLine(const MaintenanceGroup &g);
// The start line with its closing "..." turned into " rendben megtörtént.", unless the
// group has a line of its own.
QString successLine(const MaintenanceGroup &g);

// The last line of a run.
QString errorCountLine(int errors);

}  // namespace archive
