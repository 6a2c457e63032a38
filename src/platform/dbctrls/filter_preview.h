// The filter text builder of the filter windows: rows of field, operator, value and logic
// word become the lines of a filter text in the table's filter language (filter.h), and the
// lines of the preview become the one-line text that the table is given.
//
// The builder only writes text; it checks nothing. What the rows say is read, and refused
// where it makes no sense, by the storage's own parser, which binds every literal.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace dbctrls {

// What the user typed or chose in one row, untouched.
struct FilterRowTexts {
  QString field;
  QString op;
  QString value;
  QString logic;
};

// A caption offered in the field boxes and the field it stands for, as written into the
// text (bare, or inside double quotes where a window writes it so).
struct FilterField {
  QString caption;
  QString field;
};
using FilterFields = std::vector<FilterField>;

// The four parts of one row's line.
struct FilterRowParts {
  QString field;
  QString op;
  QString value;
  QString logic;
};

// The step that turns one row into its parts. A window whose fields need other writing
// (integer values bare, say) gives its own, usually by adjusting standardFilterRow's parts.
using FilterRowWriter = std::function<FilterRowParts(const FilterRowTexts &row, const FilterFields &fields)>;

// The standard parts (comparisons are exact: same characters, case and accents):
// - field: the trimmed text; a caption of the list gives its field, an empty text nothing,
//   any other text stands quoted as a text constant (a quote inside doubled);
// - operator: the trimmed text, whatever it is, unquoted;
// - value: the trimmed text in single quotes (a quote inside doubled); an empty
//   value after a field and an operator is '' (the empty text); otherwise the untrimmed text;
// - logic: "And", "Or" and "Xor" as they are, empty as empty, anything else quoted (a quote
//   inside doubled).
QString filterFieldPart(const QString &fieldText, const FilterFields &fields);
QString filterValuePart(const FilterRowTexts &row);
QString filterLogicPart(const QString &logicText);
FilterRowParts standardFilterRow(const FilterRowTexts &row, const FilterFields &fields);

// The preview lines: one per row whose parts are not all empty, "field op value logic" with
// single blanks between the parts, in row order. An empty row leaves no gap.
QStringList BuildFilterPreview(const std::vector<FilterRowTexts> &rows, const FilterFields &fields,
                               const FilterRowWriter &writer = {});

// The text that "Beállít" gives the table: each line of the preview trimmed and followed by
// one blank, in order, and the whole trimmed.
QString joinFilterPreview(const QStringList &lines);
QString joinFilterPreview(const QString &previewText);

}  // namespace dbctrls
