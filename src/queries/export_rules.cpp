/*
 * Carries out the export rules with functions that share no state. The file-choice pair decides
 * the target path and its CSV or text type. Field values are turned into export text, then quoted
 * for CSV where needed. memoDisplayLines splits a memo at its stored breaks and hands each
 * paragraph to wrapParagraph, which appends wrapped lines to the list both share. The rest builds
 * the percentage, the companion file names, the report titles and the messages for characters the
 * code page lacks.
 */
#include "queries/export_rules.h"

#include "platform/storage/field.h"

#include <QTextBoundaryFinder>

#include <cmath>
#include <vector>

namespace queries {

QString fileExtension(const QString &name) {
  // The later of the two separators counts, so both '/' and '\\' paths work; it is -1 when the
  // name has neither.
  const qsizetype sep = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A dot before the last separator belongs to a folder, e.g. "a.b/c" has dot 1 and sep 3, so
  // there is no extension; "x/.csv" still gives ".csv".
  if (dot < 0 || dot < sep) return {};
  // mid keeps the dot; trimming drops trailing blanks, so "x.csv " gives ".csv".
  return name.mid(dot).trimmed();
}

ExportFileChoice chooseExportFile(const QString &dialogName, int filterIndex, const QString &shownName) {
  // Starts from the shown name, so a cancelled or blank dialog name keeps the previous choice,
  // while the type is still decided below.
  ExportFileChoice c{shownName, {}};
  // A name with its own extension is taken as typed; a bare name gets ".txt" for filter 2 and
  // ".csv" for any other index, e.g. "fogas" with filter 1 becomes "fogas.csv".
  if (!fileExtension(dialogName).isEmpty())
    c.name = dialogName;
  else if (!dialogName.trimmed().isEmpty())
    c.name = dialogName + (filterIndex == 2 ? QStringLiteral(".txt") : QStringLiteral(".csv"));
  // Upper-cased so ".csv" and ".Csv" match alike; kNotGiven ends in a dot, so its extension is "."
  // and the filter index decides its type.
  const QString ext = fileExtension(c.name).toUpper();
  if (ext == QStringLiteral(".CSV"))
    c.type = kCsvType;
  else if (ext == QStringLiteral(".TXT"))
    c.type = kTextType;
  else
    c.type = filterIndex == 2 ? kTextType : kCsvType;
  return c;
}

int progressPercent(int n, int count) {
  // A count of zero or less gives 0 instead of dividing by zero.
  if (count <= 0) return 0;
  // Under the default rounding mode an exact half goes to the even neighbour: 1 of 8 is 12.5,
  // giving 12; 3 of 8 is 37.5, giving 38.
  return static_cast<int>(std::nearbyint(n * 100.0 / count));
}

QString exportValue(const storage::Field &field) {
  switch (field.type()) {
    case storage::FieldType::Integer:
    case storage::FieldType::Float: {
      QString s = field.asString();
      // An empty number, e.g. a field with no value, is written as "0".
      return s.isEmpty() ? QStringLiteral("0") : s;
    }
    case storage::FieldType::Boolean:
      return field.asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case storage::FieldType::Picture:
      // Pictures have no text form and export as an empty value.
      return {};
    default:
      return field.asString();
  }
}

QString csvValue(const QString &value) {
  for (const QChar c : value) {
    // The scan returns at the first character that needs quoting; ';' is the separator, so a bare
    // one would split the value into two columns.
    if (c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      QString quoted = value;
      // Inner quotes are doubled before wrapping, e.g. a"b;c becomes "a""b;c".
      quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
      return QLatin1Char('"') + quoted + QLatin1Char('"');
    }
  }
  return value;
}

QString companionFileName(const QString &mainFile, const QString &suffix) {
  const qsizetype sep =
      std::max(mainFile.lastIndexOf(QLatin1Char('/')), mainFile.lastIndexOf(QLatin1Char('\\')));
  // With no separator sep is -1, so the folder is empty and the whole name is the base.
  const QString folder = mainFile.left(sep + 1);
  QString base = mainFile.mid(sep + 1);
  const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
  // Only the last dot is cut, e.g. "C:\\x\\fogas.csv" with suffix "_m.txt" gives
  // "C:\\x\\fogas_m.txt".
  if (dot >= 0) base.truncate(dot);
  return folder + base + suffix;
}

namespace {

// Appends the lines of one paragraph, which holds no line break, to lines; pos and brk count
// letters, not code units.
void wrapParagraph(QStringView p, int width, QStringList &lines) {
  // An empty paragraph still yields one line, which keeps the memo's blank lines.
  if (p.isEmpty()) {
    lines << QString();
    return;
  }
  // The width counts letters as the reader sees them: a base letter with its accents, or a
  // character written as a surrogate pair, is one, and no line ends inside it.
  const QString text = p.toString();
  std::vector<qsizetype> starts;  // where each letter begins, and the end of the text
  QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
  // toNextBoundary gives -1 past the end, which stops the loop; the final push leaves n+1 offsets,
  // so starts[i + 1] exists for every letter i.
  for (qsizetype at = 0; at >= 0 && at < text.size(); at = letters.toNextBoundary()) starts.push_back(at);
  starts.push_back(text.size());
  const qsizetype n = qsizetype(starts.size()) - 1;
  // A letter is blank only when it is a single space code unit.
  const auto blank = [&](qsizetype i) {
    return starts[i + 1] - starts[i] == 1 && text.at(starts[i]) == QLatin1Char(' ');
  };
  const auto line = [&](qsizetype from, qsizetype to) {
    return text.mid(starts[from], starts[to] - starts[from]);
  };
  qsizetype pos = 0;
  while (pos < n) {
    // The rest fits in one line.
    if (n - pos <= width) {
      lines << line(pos, n);
      return;
    }
    // The last blank that still lets the words before it fit.
    qsizetype brk = pos + width;
    while (brk > pos && !blank(brk)) --brk;
    // No blank among the letters pos+1 to pos+width: the word is cut after exactly width letters,
    // e.g. a 45-letter word at width 38 gives 38 letters, then 7.
    if (brk == pos) {
      lines << line(pos, pos + width);
      pos += width;
      continue;
    }
    while (brk < n && blank(brk)) ++brk;
    // brk has moved past the blanks, so they end this line and the next one starts at a letter:
    // "ab cd" at width 3 gives "ab " and "cd".
    lines << line(pos, brk);
    pos = brk;
  }
}

}  // namespace

QStringList memoDisplayLines(const QString &text, int width) {
  QStringList lines;
  const QStringView t(text);
  qsizetype start = 0;
  // An empty text never enters the loop and gives no lines.
  while (start < t.size()) {
    qsizetype end = start;
    while (end < t.size() && t.at(end) != QLatin1Char('\r') && t.at(end) != QLatin1Char('\n')) ++end;
    wrapParagraph(t.mid(start, end - start), width, lines);
    // A text ending in a break leaves start at its size after this step, so the loop ends without
    // an empty last line.
    if (end == t.size()) break;
    // CR LF is one break.
    start =
        end + ((t.at(end) == QLatin1Char('\r') && end + 1 < t.size() && t.at(end + 1) == QLatin1Char('\n'))
                   ? 2
                   : 1);
  }
  return lines;
}

QString lostCharactersText(const LostCharacters &lost) {
  // The arguments fill %1, %2 and %3 in order: count, record, field.
  return QStringLiteral(
             "Az exportált adatokban %1 karakter helyett \"?\" áll, mivel a Windows-1250 kódlapban nincs "
             "ilyen karakter.\nAz első a(z) %2. rekord '%3' mezőjében található.")
      .arg(lost.count)
      .arg(lost.record)
      .arg(lost.field);
}

QString lostCharactersResult(const LostCharacters &lost) {
  return QStringLiteral("100 %, %1 karakter helyett \"?\"").arg(lost.count);
}

QString reportLineTitle(const QString &prefix) {
  QString title = prefix.trimmed();
  // Trimming comes before the chop so the colon is found behind trailing blanks, and after it so
  // "Title :" gives "Title".
  if (title.endsWith(QLatin1Char(':'))) title.chop(1);
  return title.trimmed();
}

}  // namespace queries
