// The update information file that the outside updater reads: eleven key/value lines,
// each UU-encoded on a line of its own.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace app {

inline constexpr const char *kUpdateInfoFileName = "update.nfo";

// The eleven plain lines: the key padded with blanks to 16 characters, ": ", the value.
QStringList updateInfoLines();

// One UU-encoded line (no begin/end markers, no line break): the length character, then
// four characters for every three bytes; the value 0 is written as "`".
QByteArray uuEncodeLine(const QByteArray &bytes);

// The plain text reduced to 7-bit ASCII: every other character becomes "?".
QByteArray toAscii7(const QString &text);

// The whole file: every line encoded and ended with CR LF.
QByteArray updateInfoFileContents();

// Writes the file (replacing an old one as a whole); false when it cannot be written.
bool writeUpdateInfoFile(const QString &path);

}  // namespace app
