// Field values as the controls show and take them: numbers with a decimal comma.
#pragma once

#include <QString>

#include <optional>

#include "platform/storage/field.h"

namespace dbctrls {

// The text a control shows for the field on the current record.
QString fieldText(const storage::Field &f);

// Writes typed text into the field. Number fields take an optional sign, digits and, for
// reals, one decimal comma, with blanks only around the number; an empty or all-blank text
// empties the field. Anything else throws storage::FieldConversionError naming the text.
void setFieldText(const storage::Field &f, const QString &text);

// A number typed with the decimal comma ("12,5", "12,", ",5", "-3"), blanks around it
// allowed; nullopt for anything else.
std::optional<double> DecimalCommaValue(const QString &text);

}  // namespace dbctrls
