// Field values as the controls show and take them: numbers with a decimal comma.
#pragma once

#include <QString>

#include <optional>

#include "platform/storage/field.h"

namespace dbctrls {

// The text of the field on the current record in the storage's own words (Booleans "True"
// and "False"), as statistics and filters read it.
QString fieldText(const storage::Field &f);

// How a window shows a Boolean: in Hungarian, or in the storage's own words where a window
// shows the storage's text on purpose.
enum class BooleanWords { Hungarian, Storage };
inline const QString kYes = QStringLiteral("Igen");
inline const QString kNo = QStringLiteral("Nem");

// The text a control shows for the field: fieldText, with a Boolean (an empty one reads
// false) as "Igen" or "Nem" unless the storage's words are asked for.
QString fieldDisplayText(const storage::Field &f, BooleanWords words = BooleanWords::Hungarian);

// Writes typed text into the field. A Boolean takes "Igen" and "Nem" as it shows them, and
// the storage's words. Number fields take an optional sign, digits and, for
// reals, one decimal comma, with blanks only around the number; an empty or all-blank text
// empties the field. Anything else throws storage::FieldConversionError naming the text.
void setFieldText(const storage::Field &f, const QString &text);

// A number typed with the decimal comma ("12,5", "12,", ",5", "-3"), blanks around it
// allowed; nullopt for anything else.
std::optional<double> decimalCommaValue(const QString &text);

}  // namespace dbctrls
