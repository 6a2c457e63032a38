// The reader of the reference data files: RFC 4180 comma-separated values in UTF-8 with
// CR LF line ends and one header line, read by column name.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace mkdb {

// A data file that cannot be used as it stands: the file, the line (0 when the file as a
// whole is at fault) and the reason, in Hungarian.
class DataFileError : public std::runtime_error {
 public:
  DataFileError(const QString &file, int line, const QString &reason);
  const QString &file() const noexcept { return file_; }
  int line() const noexcept { return line_; }
  const QString &reason() const noexcept { return reason_; }
  // "<file>, <line>. sor: <reason>", or "<file>: <reason>".
  const QString &message() const noexcept { return message_; }

 private:
  QString file_;
  int line_;
  QString reason_;
  QString message_;
};

struct CsvRecord {
  int line = 0;        // the line on which the record starts; the header is line 1
  QStringList values;  // in the order of the columns asked for
};

// Parses the text of a file named `file` (for the messages). The header must name
// exactly `columns`, in any order; every record must have as many fields. Throws
// DataFileError on a wrong header, a wrong field count, a line end other than CR LF, a
// misplaced or unclosed double quote, or text that is not UTF-8.
QList<CsvRecord> parseCsv(const QByteArray &text, const QString &file, const QStringList &columns);

// Reads and parses a file; a missing or unreadable file is a DataFileError too.
QList<CsvRecord> readCsv(const QString &path, const QStringList &columns);

}  // namespace mkdb
