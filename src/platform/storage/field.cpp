/*
 * Turns a data set's stored values into the typed reads and writes of a Field, and back. Readers
 * fetch the value through the data set's currentValue and convert it with the free value*
 * functions. Writers convert by the field's declared type and pass the result to setFieldValue.
 * Text uses a decimal comma, and a text that cannot be converted throws FieldConversionError
 * carrying the field's name.
 */
#include "platform/storage/field.h"

#include "platform/storage/dataset.h"
#include "platform/storage/storage_error.h"

#include <QBuffer>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace storage {
namespace {

// The message holds the refused text, the kind of value expected and the field's name; the field
// name also travels on the error itself.
[[noreturn]] void conversionError(const QString &fieldName, const QString &text, const char *what) {
  throw FieldConversionError(
      QStringLiteral("'%1' nem érvényes %2 (%3 mező)").arg(text, QString::fromUtf8(what), fieldName),
      fieldName);
}

[[noreturn]] void conversionError(const Field &f, const QString &text, const char *what) {
  conversionError(f.name(), text, what);
}

// Surrounding blanks are ignored and only a whole number succeeds: " 42 " gives 42, "4,2" fails.
// On failure *out is left as it was.
bool parseInteger(const QString &text, std::int64_t *out) {
  bool ok = false;
  const qlonglong v = text.trimmed().toLongLong(&ok);
  if (ok) *out = v;
  return ok;
}

}  // namespace

// -0.0 also compares equal to 0 and so reads "0" rather than "-0". Example: 2.5 prints as "2.5"
// under %.15g and becomes "2,5"; 1e20 stays "1e+20".
QString formatFloat(double v) {
  if (v == 0) return QStringLiteral("0");
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  QString s = QString::fromLatin1(buf);
  s.replace(QLatin1Char('.'), QLatin1Char(','));
  return s;
}

bool parseFloat(const QString &text, double *out) {
  QString t = text.trimmed();
  if (t.isEmpty()) return false;
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (ok && std::isfinite(v)) {
    *out = v;
    return true;
  }
  return false;
}

const QString &Field::name() const {
  return dataSet_->fieldInfo(index_).name;
}

FieldType Field::type() const {
  return dataSet_->fieldInfo(index_).type;
}

Value Field::value() const {
  return dataSet_->currentValue(index_);
}

bool Field::isNull() const {
  return std::holds_alternative<std::monostate>(value());
}

QString Field::asString() const {
  return valueText(value(), type(), name());
}

std::int64_t Field::asInteger() const {
  return valueInteger(value(), name());
}

double Field::asFloat() const {
  return valueFloat(value(), name());
}

// The Boolean check comes first so that a stored 1 reads "True", not "1"; a NULL Boolean falls
// through to "". Pictures always read "", and bytes of other types are taken as UTF-8.
QString valueText(const Value &v, FieldType type, const QString &fieldName) {
  if (type == FieldType::Boolean && !std::holds_alternative<std::monostate>(v))
    return valueBoolean(v, fieldName) ? QStringLiteral("True") : QStringLiteral("False");
  if (type == FieldType::Picture) return {};
  if (auto i = std::get_if<std::int64_t>(&v)) return QString::number(*i);
  if (auto d = std::get_if<double>(&v)) return formatFloat(*d);
  if (auto s = std::get_if<QString>(&v)) return *s;
  if (auto b = std::get_if<QByteArray>(&v)) return QString::fromUtf8(*b);
  return {};
}

// Reals, and texts that only parse as reals, are rounded with nearbyint under the current rounding
// mode. By default "2,5" gives 2 and "3,5" gives 4. A blank text, NULL or bytes give 0.
std::int64_t valueInteger(const Value &v, const QString &fieldName) {
  if (auto i = std::get_if<std::int64_t>(&v)) return *i;
  if (auto d = std::get_if<double>(&v)) return static_cast<std::int64_t>(std::nearbyint(*d));
  if (auto s = std::get_if<QString>(&v)) {
    if (s->trimmed().isEmpty()) return 0;
    std::int64_t out = 0;
    if (parseInteger(*s, &out)) return out;
    double d = 0;
    if (parseFloat(*s, &d)) return static_cast<std::int64_t>(std::nearbyint(d));
    conversionError(fieldName, *s, "egész szám");
  }
  return 0;
}

double valueFloat(const Value &v, const QString &fieldName) {
  if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (auto d = std::get_if<double>(&v)) return *d;
  if (auto s = std::get_if<QString>(&v)) {
    if (s->trimmed().isEmpty()) return 0;
    double d = 0;
    if (parseFloat(*s, &d)) return d;
    conversionError(fieldName, *s, "szám");
  }
  return 0;
}

bool Field::asBoolean() const {
  return valueBoolean(value(), name());
}

// Only blank, "0" or "False" (any case) read false, and only "1" or "True" read true; any other
// text, e.g. "yes", throws. NULL and bytes read false.
bool valueBoolean(const Value &v, const QString &fieldName) {
  if (auto i = std::get_if<std::int64_t>(&v)) return *i != 0;
  if (auto d = std::get_if<double>(&v)) return *d != 0;
  if (auto s = std::get_if<QString>(&v)) {
    const QString t = s->trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
      return false;
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")) return true;
    conversionError(fieldName, *s, "logikai érték");
  }
  return false;
}

// A text value is handed over as its UTF-8 bytes; integers, reals and NULL give an empty array.
QByteArray Field::asBytes() const {
  const Value v = value();
  if (auto b = std::get_if<QByteArray>(&v)) return *b;
  if (auto s = std::get_if<QString>(&v)) return s->toUtf8();
  return {};
}

QImage Field::asImage() const {
  const QByteArray bytes = asBytes();
  if (bytes.isEmpty()) return {};
  QImage img;
  // The image format is guessed from the bytes; unreadable bytes leave a null image.
  img.loadFromData(bytes);
  return img;
}

void Field::setValue(const Value &v) const {
  dataSet_->setFieldValue(index_, v);
}

void Field::clear() const {
  setValue(std::monostate{});
}

// A blank text clears a number or Boolean field instead of storing 0, and a Boolean is stored as
// the integer 1 or 0. Text and memo keep the text exactly, blanks included.
void Field::setAsString(const QString &v) const {
  switch (type()) {
    case FieldType::Text:
    case FieldType::Memo:
      setValue(v);
      return;
    case FieldType::Integer: {
      if (v.trimmed().isEmpty()) return clear();
      std::int64_t i = 0;
      if (!parseInteger(v, &i)) conversionError(*this, v, "egész szám");
      setValue(i);
      return;
    }
    case FieldType::Float: {
      if (v.trimmed().isEmpty()) return clear();
      double d = 0;
      if (!parseFloat(v, &d)) conversionError(*this, v, "szám");
      setValue(d);
      return;
    }
    case FieldType::Boolean: {
      const QString t = v.trimmed();
      if (t.isEmpty()) return clear();
      if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
        return setValue(std::int64_t{1});
      if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
        return setValue(std::int64_t{0});
      // conversionError never returns, so this case cannot run on into the Picture case.
      conversionError(*this, v, "logikai érték");
    }
    case FieldType::Picture:
      conversionError(*this, v, "kép");
  }
}

void Field::setAsInteger(std::int64_t v) const {
  switch (type()) {
    case FieldType::Text:
    case FieldType::Memo:
      return setValue(QString::number(v));
    case FieldType::Float:
      return setValue(static_cast<double>(v));
    case FieldType::Boolean:
      // Any non-zero integer is stored as 1, e.g. 5 gives 1.
      return setValue(std::int64_t{v != 0});
    case FieldType::Integer:
      return setValue(v);
    case FieldType::Picture:
      conversionError(*this, QString::number(v), "kép");
  }
}

void Field::setAsFloat(double v) const {
  switch (type()) {
    case FieldType::Text:
    case FieldType::Memo:
      return setValue(formatFloat(v));
    case FieldType::Integer:
      // Rounded to the nearest integer, e.g. 2.7 gives 3.
      return setValue(static_cast<std::int64_t>(std::nearbyint(v)));
    case FieldType::Boolean:
      return setValue(std::int64_t{v != 0});
    case FieldType::Float:
      return setValue(v);
    case FieldType::Picture:
      conversionError(*this, formatFloat(v), "kép");
  }
}

void Field::setAsBoolean(bool v) const {
  switch (type()) {
    case FieldType::Text:
    case FieldType::Memo:
      return setValue(v ? QStringLiteral("True") : QStringLiteral("False"));
    case FieldType::Float:
      return setValue(v ? 1.0 : 0.0);
    case FieldType::Integer:
    case FieldType::Boolean:
      return setValue(std::int64_t{v});
    case FieldType::Picture:
      conversionError(*this, v ? QStringLiteral("True") : QStringLiteral("False"), "kép");
  }
}

void Field::setAsBytes(const QByteArray &v) const {
  // Only a null array clears; an empty but non-null array is stored as empty bytes.
  if (v.isNull()) return clear();
  setValue(v);
}

void Field::setAsImage(const QImage &v) const {
  if (v.isNull()) return clear();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A failed encoding throws rather than storing empty bytes, which would read back as no picture.
  if (!v.save(&buffer, "PNG"))
    throw StorageError(QStringLiteral("A kép nem menthető PNG formában (%1 mező)").arg(name()));
  setValue(bytes);
}

}  // namespace storage
