// The rules the export windows follow, apart from any window: the file choice, the progress
// percentage, the values of the export files and the names of the companion files.
#pragma once

#include <QString>
#include <QStringList>

namespace storage {
class Field;
}

namespace queries {

inline const QString kNotGiven = QStringLiteral("Nem megadott.");
inline const QString kCsvType = QStringLiteral("CSV állomány.");
inline const QString kTextType = QStringLiteral("TEXT állomány.");

// The extension of a file name: from the last "." after the last path separator, the dot
// included, trimmed of blanks; empty when the name has none.
QString fileExtension(const QString &name);

// What the name and type labels show after a file choice.
struct ExportFileChoice {
  QString name;  // the target's full path, or "Nem megadott."
  QString type;  // kCsvType or kTextType
};

// The dialog's name (empty when cancelled) and filter index (1 = CSV, 2 = text) against the
// name shown so far: a bare name takes the filter's extension, an explicit ".csv" or ".txt"
// decides the type, any other extension stays and the filter decides the type.
ExportFileChoice chooseExportFile(const QString &dialogName, int filterIndex, const QString &shownName);

// The whole percentage of n rows of count, an exact half to the even neighbour.
int progressPercent(int n, int count);

// A field's value in an export file: text as stored, integers in decimal, floats in the
// general number format, Booleans "True"/"False"; an empty number is "0", an empty Boolean
// "False".
QString exportValue(const storage::Field &field);

// A CSV value: as it stands, unless it holds ";", a double quote, CR or LF, which would
// shift or break its line; such a value goes between double quotes, inner ones doubled.
QString csvValue(const QString &value);

// A companion of the main file: in its folder, its name without the extension, the suffix.
QString companionFileName(const QString &mainFile, const QString &suffix);

// The width, in characters, of a memo's display lines in a text report: about what the
// hidden 201-pixel memo control shows in 8-point type. A fixed width keeps the reports
// independent of the installed fonts.
inline constexpr int kMemoLineWidth = 38;

// The lines a memo shows at that width: a stored line break (CR LF, LF or CR) ends a line, an
// empty paragraph gives an empty line, a text ending in a line break gets no empty last line,
// an empty text no line at all. A longer paragraph breaks after the last blank that lets its
// words fit; the blanks at the break stay at the end of the line. A word longer than the
// width is cut.
QStringList memoDisplayLines(const QString &text, int width = kMemoLineWidth);

}  // namespace queries
