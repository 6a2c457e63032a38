// The rules the export windows follow, apart from any window: the file choice, the progress
// percentage, the values of the export files and the names of the companion files.
#pragma once

#include <QString>

namespace storage {
class Field;
}

namespace queries {

inline const QString kNotGiven = QStringLiteral("Nem megadott.");
inline const QString kCsvType = QStringLiteral("CSV állomány.");
inline const QString kTextType = QStringLiteral("TEXT állomány.");

// The extension of a file name: from the last "." after the last path separator, the dot
// included, trimmed of blanks; empty when the name has none.
QString FileExtension(const QString &name);

// What the name and type labels show after a file choice.
struct ExportFileChoice {
  QString name;  // the target's full path, or "Nem megadott."
  QString type;  // kCsvType or kTextType
};

// The dialog's name (empty when cancelled) and filter index (1 = CSV, 2 = text) against the
// name shown so far: a bare name takes the filter's extension, an explicit ".csv" or ".txt"
// decides the type, any other extension stays and the filter decides the type.
ExportFileChoice ChooseExportFile(const QString &dialogName, int filterIndex, const QString &shownName);

// The whole percentage of n rows of count, an exact half to the even neighbour.
int ProgressPercent(int n, int count);

// A field's value in an export file: text as stored, integers in decimal, floats in the
// general number format, Booleans "True"/"False"; an empty number is "0", an empty Boolean
// "False".
QString ExportValue(const storage::Field &field);

// A CSV value: as it stands, unless it holds ";", a double quote, CR or LF, which would
// shift or break its line; such a value goes between double quotes, inner ones doubled.
QString CsvValue(const QString &value);

// A companion of the main file: in its folder, its name without the extension, the suffix.
QString CompanionFileName(const QString &mainFile, const QString &suffix);

}  // namespace queries
