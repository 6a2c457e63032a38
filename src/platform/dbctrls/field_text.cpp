/*
 * Converts between storage fields and the text a control shows or takes. fieldText and
 * fieldDisplayText read a field; setFieldText writes typed text, checking number fields, and uses
 * decimalCommaValue for reals.
 */
#include "platform/dbctrls/field_text.h"

#include <QRegularExpression>

#include "platform/storage/storage_error.h"

namespace dbctrls {

using storage::FieldType;

QString fieldText(const storage::Field &f) {
  if (f.type() == FieldType::Picture) return {};
  // An empty number shows as no text at all, whatever asString would give.
  if (f.isNull() && (f.type() == FieldType::Integer || f.type() == FieldType::Float)) return {};
  return f.asString();
}

QString fieldDisplayText(const storage::Field &f, BooleanWords words) {
  if (f.type() == FieldType::Boolean && words == BooleanWords::Hungarian) return f.asBoolean() ? kYes : kNo;
  return fieldText(f);
}

void setFieldText(const storage::Field &f, const QString &text) {
  const FieldType type = f.type();
  if (type == FieldType::Boolean) {
    const QString t = text.trimmed();
    // "Igen" and "Nem" are matched after trimming and in any letter case; other Boolean text goes
    // to setAsString unchanged.
    if (t.compare(kYes, Qt::CaseInsensitive) == 0) return f.setAsBoolean(true);
    if (t.compare(kNo, Qt::CaseInsensitive) == 0) return f.setAsBoolean(false);
  }
  if (type != FieldType::Integer && type != FieldType::Float) {
    f.setAsString(text);
    return;
  }
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    f.clear();
    return;
  }
  // The pattern and toLongLong are both needed: "99999999999999999999" matches the pattern but
  // overflows, so ok is false and the text is refused.
  static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
  if (type == FieldType::Integer) {
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!integer.match(t).hasMatch() || !ok)
      throw storage::FieldConversionError(QStringLiteral("'%1' nem érvényes egész szám !!!").arg(text),
                                          f.name());
    f.setAsInteger(v);
    return;
  }
  const std::optional<double> v = decimalCommaValue(t);
  if (!v)
    throw storage::FieldConversionError(QStringLiteral("'%1' nem érvényes szám !!!").arg(text), f.name());
  f.setAsFloat(*v);
}

std::optional<double> decimalCommaValue(const QString &text) {
  // The anchors refuse "1,2,3" and "1.5": only digits and at most one comma are allowed.
  static const QRegularExpression real(QStringLiteral("^[+-]?(\\d+(,\\d*)?|,\\d+)$"));
  const QString t = text.trimmed();
  if (!real.match(t).hasMatch()) return std::nullopt;
  QString c = t;
  c.replace(QLatin1Char(','), QLatin1Char('.'));
  // Example: "12," becomes "12." and then "12"; ",5" becomes ".5" and then "0.5"; "-,5" becomes
  // "-0.5".
  if (c.endsWith(QLatin1Char('.'))) c.chop(1);
  if (c.startsWith(QLatin1Char('.')) || c.startsWith(QStringLiteral("-.")) ||
      c.startsWith(QStringLiteral("+.")))
    c.insert(c.indexOf(QLatin1Char('.')), QLatin1Char('0'));
  return c.toDouble();
}

}  // namespace dbctrls
