/*
 * Parses RFC 4180-style CSV into records read by column name and turns every fault into a
 * DataFileError carrying the file and line. parseCsv drives CsvParser: the first record is the
 * header, and columnPositions maps the asked columns onto it. Each later record is checked for its
 * field count and reordered into the asked column order. CsvParser splits on bytes and decodes
 * each field as UTF-8 on its own, and readCsv only adds opening the file.
 */
#include "csv_reader.h"

#include <QFile>
#include <QStringDecoder>

namespace mkdb {

namespace {

// A line of 0 or less drops the line part; it is used for faults of the file as a whole.
QString messageOf(const QString &file, int line, const QString &reason) {
  return line > 0 ? QStringLiteral("%1, %2. sor: %3").arg(file, QString::number(line), reason)
                  : QStringLiteral("%1: %2").arg(file, reason);
}

// Walks the bytes of the file record by record. The separators are ASCII, so the
// splitting is done on bytes and every field is decoded on its own.
class CsvParser {
 public:
  CsvParser(const QByteArray &text, const QString &file) : text_(text), file_(file) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  int line() const { return line_; }

  // Reads fields until CR LF or the end of the text, so the last record may lack its CR LF.
  // Example: a,"b""c" followed by CR LF gives the fields a and b"c, and the line count rises by
  // one.
  QStringList record() {
    QStringList fields;
    for (;;) {
      // Two commas in a row give an empty field from plainField.
      fields << decoded(atQuote() ? quotedField() : plainField());
      if (atEnd()) return fields;
      const char c = text_.at(pos_++);
      if (c == ',') continue;
      if (c == '\r' && pos_ < text_.size() && text_.at(pos_) == '\n') {
        ++pos_;
        ++line_;
        return fields;
      }
      // A lone CR or LF after a field ends up here.
      fail(QStringLiteral("a sor vége nem CR LF"));
    }
  }

  [[noreturn]] void fail(const QString &reason) const { throw DataFileError(file_, line_, reason); }

 private:
  bool atQuote() const { return !atEnd() && text_.at(pos_) == '"'; }

  QByteArray plainField() {
    const qsizetype start = pos_;
    while (!atEnd()) {
      const char c = text_.at(pos_);
      if (c == ',' || c == '\r' || c == '\n') break;
      // A quote inside an unquoted field is refused instead of being kept as text.
      if (c == '"') fail(QStringLiteral("idézőjel egy idézőjel nélküli mezőben"));
      ++pos_;
    }
    return text_.mid(start, pos_ - start);
  }

  // A field in double quotes may hold commas, line ends and doubled quotes.
  QByteArray quotedField() {
    const int startLine = line_;
    QByteArray field;
    ++pos_;
    for (;;) {
      if (atEnd()) {
        // An unclosed quote is reported at the line where the field began, not at the end of the
        // file.
        line_ = startLine;
        fail(QStringLiteral("lezáratlan idézőjel"));
      }
      const char c = text_.at(pos_++);
      if (c == '"') {
        // A quote followed by another quote is an escaped quote: the second is skipped and one is
        // kept. Any other quote closes the field.
        if (!atQuote()) break;
        ++pos_;
      } else if (c == '\n') {
        // Counting LF inside quoted text keeps the later records on their true line numbers.
        ++line_;
      }
      field += c;
    }
    if (!atEnd() && text_.at(pos_) != ',' && text_.at(pos_) != '\r' && text_.at(pos_) != '\n')
      fail(QStringLiteral("a záró idézőjel után nem vessző vagy sorvég áll"));
    return field;
  }

  QString decoded(const QByteArray &bytes) const {
    // A byte order mark stays in the text, so that it shows up as a wrong value.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Stateless decoding keeps each field independent of the ones before it; an empty field gives
    // an empty string.
    QString s = utf8(bytes);
    if (utf8.hasError()) fail(QStringLiteral("a szöveg nem érvényes UTF-8"));
    return s;
  }

  const QByteArray &text_;
  QString file_;
  qsizetype pos_ = 0;
  int line_ = 1;
};

// The position of every asked column in the header, or empty when the header does not
// name exactly those columns.
QList<int> columnPositions(const QStringList &header, const QStringList &columns) {
  // Each asked name must appear exactly once and the sizes must match, so an extra, missing or
  // doubled header name gives an empty list. Example: the header TELEP,IRSZ,TELK asked for
  // IRSZ,TELEP,TELK gives 1,0,2.
  if (header.size() != columns.size()) return {};
  QList<int> positions;
  for (const QString &c : columns) {
    if (header.count(c) != 1) return {};
    positions << int(header.indexOf(c));
  }
  return positions;
}

}  // namespace

DataFileError::DataFileError(const QString &file, int line, const QString &reason)
    : std::runtime_error(messageOf(file, line, reason).toStdString()),
      file_(file),
      line_(line),
      reason_(reason),
      message_(messageOf(file, line, reason)) {}

QList<CsvRecord> parseCsv(const QByteArray &text, const QString &file, const QStringList &columns) {
  CsvParser parser(text, file);
  // An empty text has no header, so it fails the header check just as a wrong header does.
  const QStringList header = parser.atEnd() ? QStringList() : parser.record();
  const QList<int> positions = columnPositions(header, columns);
  if (positions.isEmpty())
    throw DataFileError(file, 1,
                        QStringLiteral("hibás fejléc: „%1”; a várt oszlopok: %2")
                            .arg(header.join(QLatin1Char(',')), columns.join(QLatin1Char(','))));
  QList<CsvRecord> records;
  while (!parser.atEnd()) {
    CsvRecord r;
    // The line is taken before the record is read, so it stays the record's first line even when a
    // quoted field spans lines.
    r.line = parser.line();
    const QStringList fields = parser.record();
    if (fields.size() != header.size())
      throw DataFileError(
          file, r.line,
          QStringLiteral("%1 mező áll a sorban %2 helyett").arg(fields.size()).arg(header.size()));
    for (int p : positions) r.values << fields.at(p);
    records << std::move(r);
  }
  return records;
}

QList<CsvRecord> readCsv(const QString &path, const QStringList &columns) {
  QFile f(path);
  if (!f.exists()) throw DataFileError(path, 0, QStringLiteral("az állomány nem található"));
  if (!f.open(QIODevice::ReadOnly))
    throw DataFileError(path, 0, QStringLiteral("az állomány nem olvasható (%1)").arg(f.errorString()));
  return parseCsv(f.readAll(), path, columns);
}

}  // namespace mkdb
