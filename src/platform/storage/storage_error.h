// Errors of the table layer: every failure of the database, a table, a field, a filter
// or a query raises one of these, with a Hungarian message that names what failed.
#pragma once

#include <QString>

#include <stdexcept>

namespace storage {

class StorageError : public std::runtime_error {
 public:
  explicit StorageError(const QString &message, const QString &cause = {})
      : std::runtime_error(message.toStdString()), message_(message), cause_(cause) {}
  // The message as the user should read it.
  const QString &message() const noexcept { return message_; }
  // Why it failed, in Hungarian and without the statement or the database's own English words,
  // for a line that already says what failed; the message where none shorter was given.
  const QString &cause() const noexcept { return cause_.isEmpty() ? message_ : cause_; }

 private:
  QString message_;
  QString cause_;
};

// A value that cannot be converted to a field's type (for example "12a" into an integer
// field); the application's error handler turns these into format messages.
class FieldConversionError : public StorageError {
 public:
  FieldConversionError(const QString &message, const QString &fieldName)
      : StorageError(message), fieldName_(fieldName) {}
  const QString &fieldName() const noexcept { return fieldName_; }

 private:
  QString fieldName_;
};

}  // namespace storage
