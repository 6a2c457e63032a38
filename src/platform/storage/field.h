// Field types and the field accessor of a data set's current record.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <variant>

namespace storage {

class DataSet;

// Derived from the declared column type: TEXT, MEMOTEXT, INTEGER, FLOAT, BOOLEAN,
// PICTUREBLOB. Query result columns computed by the statement (COUNT, SUM) take the type
// of their value.
enum class FieldType { Text, Memo, Integer, Float, Boolean, Picture };

struct FieldInfo {
  QString name;  // as declared
  FieldType type = FieldType::Text;
};

// One stored value: NULL, an integer, a real, a text or bytes.
using Value = std::variant<std::monostate, std::int64_t, double, QString, QByteArray>;

// A light handle on one field of a data set: reads the current record (or the edit
// buffer while editing or inserting) and writes the edit buffer. Cheap to copy; stays
// valid while the data set keeps its table. An empty (NULL) field reads as "", 0 or false.
class Field {
 public:
  Field(DataSet *dataSet, int index) : dataSet_(dataSet), index_(index) {}

  int index() const { return index_; }
  const QString &name() const;
  FieldType type() const;

  bool isNull() const;
  // Text in the platform's standard form: integers in decimal, reals with up to 15
  // significant digits and a decimal comma, Booleans "True"/"False", pictures "".
  QString asString() const;
  std::int64_t asInteger() const;  // throws FieldConversionError on a non-numeric text
  double asFloat() const;          // accepts a decimal comma or point in text fields
  bool asBoolean() const;          // "True"/"False" texts, non-zero numbers
  QImage asImage() const;          // a null image when empty
  QByteArray asBytes() const;
  Value value() const;

  // Writes go to the edit buffer; the data set must be in edit or insert state. Text
  // written to a number field is converted (decimal comma accepted), an empty text clears.
  void setAsString(const QString &v) const;
  void setAsInteger(std::int64_t v) const;
  void setAsFloat(double v) const;
  void setAsBoolean(bool v) const;
  void setAsImage(const QImage &v) const;  // stored as PNG; a null image clears
  void setAsBytes(const QByteArray &v) const;
  void setValue(const Value &v) const;
  void clear() const;

 private:
  DataSet *dataSet_;
  int index_;
};

// What Field's readers make of a value read otherwise (of a field of the type and name; the
// name is for the conversion error).
QString valueText(const Value &v, FieldType type, const QString &fieldName);
std::int64_t valueInteger(const Value &v, const QString &fieldName);
double valueFloat(const Value &v, const QString &fieldName);
bool valueBoolean(const Value &v, const QString &fieldName);

// Standard text of a real: up to 15 significant digits, no trailing zeros, decimal comma.
QString formatFloat(double v);
// Reads "2,5", "2.5", " 3 " as a number; false when the text is not a number.
bool parseFloat(const QString &text, double *out);

}  // namespace storage
