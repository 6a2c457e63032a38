// The filter language of tables and query results, read by our own parser into a
// parameterised SQL condition:
//   condition := term { (Or | Xor) term }      term := factor { And factor }
//   factor    := "(" condition ")" | field op literal
//   field     := NAME | "NAME"                 op := < > = <= >= <>
//   literal   := 'text' ('' inside is a quote) | integer | decimal with a comma (2,5)
// Keywords in any letter case. Field names are checked against the data set's fields;
// every literal is bound, never spliced. An empty field compares as "", 0 or false.
// A text is refused beyond kMaxFilterConditions comparisons or kMaxFilterDepth nested
// brackets (each Xor counts as a bracket around what stands before it): well inside what
// SQLite parses, and far beyond what a filter window builds.
#pragma once

#include "platform/storage/field.h"

#include <QString>

#include <optional>
#include <vector>

namespace storage {

inline constexpr int kMaxFilterConditions = 100;
inline constexpr int kMaxFilterDepth = 16;

struct FilterColumn {
  QString name;
  // nullopt for query columns whose type is known only from their values.
  std::optional<FieldType> type;
};

struct CompiledFilter {
  QString sql;  // e.g. (("NEV" = ?) OR ...), bracketed, anonymous parameters; empty when no filter
  std::vector<Value> params;  // in the order of the ? marks
  QStringList fields;         // field names used (as declared)
};

// Throws StorageError naming the problem and its place. forScan marks the columns with
// unary "+" so the planner keeps ordering by the current index.
CompiledFilter compileFilter(const QString &text, const std::vector<FilterColumn> &columns,
                             bool forScan = false);

}  // namespace storage
