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

// The characters of an export that the Windows-1250 code page lacks, each written as "?":
// how many, and where the first of them lies.
struct LostCharacters {
  qsizetype count = 0;
  int record = 0;   // the first one's record, counted from 1 in the order written
  QString field;    // the title of its column or line
  int current = 0;  // the record being written now
  // Counts what a line of the current record lost; where() names the field, asked only for
  // the first loss so that an export without one pays nothing for it.
  template <class Where>
  void note(qsizetype lacking, Where &&where) {
    if (lacking <= 0) return;
    if (count == 0) {
      record = current;
      field = where();
    }
    count += lacking;
  }
};

// What the window says after an export that lost characters: the message and its caption,
// and the result in place of the bare percentage.
QString lostCharactersText(const LostCharacters &lost);
inline const QString kLostCharactersCaption = QStringLiteral("Figyelem:");
QString lostCharactersResult(const LostCharacters &lost);

// A text report line's title: its prefix without the colon and the blanks around it.
QString reportLineTitle(const QString &prefix);

// A companion of the main file: in its folder, its name without the extension, the suffix.
QString companionFileName(const QString &mainFile, const QString &suffix);

// The width, in characters, of a memo's display lines in a text report: about what the
// hidden 201-pixel memo control shows in 8-point type. A fixed width keeps the reports
// independent of the installed fonts.
inline constexpr int kMemoLineWidth = 38;

// The lines a memo shows at that width: a stored line break (CR LF, LF or CR) ends a line, an
// empty paragraph gives an empty line, a text ending in a line break gets no empty last line,
// an empty text no line at all. The width counts letters as the reader sees them (a base
// letter with its accents, a character of a surrogate pair, is one). A longer paragraph breaks
// after the last blank that lets its words fit; the blanks at the break stay at the end of the
// line. A word longer than the width is cut between two letters.
QStringList memoDisplayLines(const QString &text, int width = kMemoLineWidth);

}  // namespace queries
