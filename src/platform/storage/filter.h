// The filter language of tables and query results, read by our own parser into a
// parameterised SQL condition:
//   condition := term { (Or | Xor) term }      term := factor { And factor }
//   factor    := "(" condition ")" | field op literal
//   field     := NAME | "NAME"                 op := < > = <= >= <>
//   literal   := 'text' ('' inside is a quote) | integer | decimal with a comma (2,5)
// Keywords in any letter case. Field names are checked against the data set's fields;
// every literal is bound, never spliced. An empty field compares as "", 0 or false.
// A text field with a value form (a date, a time) is compared with the literal in the
// form the field stores; a literal that gives no such value refuses the text.
// A text is refused beyond kMaxFilterConditions comparisons or kMaxFilterDepth nested
// brackets (each Xor counts as a bracket around what stands before it): well inside what
// SQLite parses, and far beyond what a filter window builds.
#pragma once

#include "platform/storage/field.h"
#include "platform/storage/storage_error.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace storage {

inline constexpr int kMaxFilterConditions = 100;
inline constexpr int kMaxFilterDepth = 16;

// The one written form the values of a text field keep (a day as "yyyy.MM.dd", a time as
// "HH:mm"): stored texts compare in the order of what they stand for only in that form, so a
// literal compared with the field is turned into it first.
struct ValueForm {
  // The stored form of a literal as typed; nothing when it gives no value of the kind.
  std::function<std::optional<QString>(const QString &typed)> stored;
  // The message that names a literal giving none.
  std::function<QString(const QString &typed)> refusal;
};

struct FilterColumn {
  QString name;
  // nullopt for query columns whose type is known only from their values.
  std::optional<FieldType> type;
  // Set for text fields whose values keep one form.
  std::shared_ptr<const ValueForm> form{};
};

// A refused filter text: the message names the problem and its place, reason() the problem
// alone, as a window shows it under its own words.
class FilterError : public StorageError {
 public:
  // The part of a reason that names a field: the words before and after its name.
  struct FieldMention {
    QString field;  // as declared
    QString before;
    QString after;
  };

  FilterError(const QString &message, const QString &reason, FieldMention mention = {})
      : StorageError(message), reason_(reason), mention_(std::move(mention)) {}
  const QString &reason() const noexcept { return reason_; }
  // The field the reason names; empty when it names none.
  const QString &field() const noexcept { return mention_.field; }
  const FieldMention &mention() const noexcept { return mention_; }
  // The reason with the field called by the given name, as a window that shows the field
  // under a caption of its own says it.
  QString reasonNaming(const QString &name) const {
    return mention_.field.isEmpty() ? reason_ : mention_.before + name + mention_.after;
  }

 private:
  QString reason_;
  FieldMention mention_;
};

// A text as a literal of the language: in single quotes, a quote inside doubled, so that the
// parser reads back the very text, whatever it holds.
QString filterLiteral(const QString &text);

struct CompiledFilter {
  QString sql;  // e.g. (("NEV" = ?) OR ...), bracketed, anonymous parameters; empty when no filter
  std::vector<Value> params;  // in the order of the ? marks
  QStringList fields;         // field names used (as declared)
};

// Throws FilterError naming the problem and its place. forScan marks the columns with
// unary "+" so the planner keeps ordering by the current index.
CompiledFilter compileFilter(const QString &text, const std::vector<FilterColumn> &columns,
                             bool forScan = false);

}  // namespace storage
