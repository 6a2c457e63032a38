/*
 * Builds the filter preview: each row of typed texts becomes a "field op value logic" line through
 * standardFilterRow or a window's own writer, and the preview lines are joined into the one-line
 * text the table is given.
 */
#include "platform/dbctrls/filter_preview.h"

#include "platform/storage/filter.h"

namespace dbctrls {

namespace {

// Whatever the user typed is a value of the text, never a part of its language.
QString quoted(const QString &text) {
  return storage::filterLiteral(text);
}

}  // namespace

// The first caption that matches exactly wins, so a caption is never quoted even when it reads
// like a value.
QString filterFieldPart(const QString &fieldText, const FilterFields &fields) {
  const QString text = fieldText.trimmed();
  for (const FilterField &f : fields)
    if (f.caption == text) return f.field;
  return text.isEmpty() ? QString() : quoted(text);
}

QString filterValuePart(const FilterRowTexts &row) {
  const QString value = row.value.trimmed();
  if (!value.isEmpty()) return quoted(value);
  // A field and an operator with no value compare against the empty text rather than leaving the
  // line without its value.
  if (!row.field.trimmed().isEmpty() && !row.op.trimmed().isEmpty()) return QStringLiteral("''");
  // Blanks alone stay as typed; the join trims them away.
  return row.value;
}

QString filterLogicPart(const QString &logicText) {
  const QString text = logicText.trimmed();
  if (text.isEmpty() || text == u"And" || text == u"Or" || text == u"Xor") return text;
  return quoted(text);
}

FilterRowParts standardFilterRow(const FilterRowTexts &row, const FilterFields &fields) {
  return {filterFieldPart(row.field, fields), row.op.trimmed(), filterValuePart(row),
          filterLogicPart(row.logic)};
}

QStringList BuildFilterPreview(const std::vector<FilterRowTexts> &rows, const FilterFields &fields,
                               const FilterRowWriter &writer) {
  QStringList lines;
  for (const FilterRowTexts &row : rows) {
    const FilterRowParts p = writer ? writer(row, fields) : standardFilterRow(row, fields);
    // A row whose four parts are all empty leaves no line.
    if ((p.field + p.op + p.value + p.logic).isEmpty()) continue;
    lines << p.field + u' ' + p.op + u' ' + p.value + u' ' + p.logic;
  }
  return lines;
}

QString joinFilterPreview(const QStringList &lines) {
  QString text;
  // Example: lines " a = '1' And " and "b > '2'" join as "a = '1' And b > '2'".
  for (const QString &line : lines) text += line.trimmed() + u' ';
  return text.trimmed();
}

QString joinFilterPreview(const QString &previewText) {
  return joinFilterPreview(previewText.split(u'\n'));
}

}  // namespace dbctrls
