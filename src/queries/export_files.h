// The files of one export, written all or nothing: each goes to a temporary file beside
// its name and replaces the old file only when the whole set has been written. Lines are
// Windows-1250 with CR LF.
#pragma once

#include "platform/shell/ansi_text.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <stdexcept>
#include <vector>

namespace queries {

// A file of the set could not be created or written; nothing of the set was replaced.
class ExportFileError : public std::runtime_error {
 public:
  explicit ExportFileError(const QString &fileName, const QString &temporaryProblem = {});
  QString fileName;
  // Set when the file's folder takes no temporary file: the folder and why, in Hungarian.
  QString temporaryProblem;
  // The message: ExportFileErrorText, and the temporary file's problem on a line of its own.
  QString text() const;
};

// "Az állomány nem hozható létre vagy nem írható: <name> !!!" and its caption.
QString ExportFileErrorText(const QString &fileName);
inline const QString kExportErrorCaption = QStringLiteral("Hiba történt:");

// Why no temporary file can be made beside the path ("A(z) <folder> mappában nem hozható
// létre ideiglenes állomány: <reason>."), or an empty text when one can. A file is replaced
// only through such a file, so that a failed write never leaves a half-written one.
QString TemporaryFileProblem(const QString &path);

class ExportFiles {
 public:
  // Opens the temporary files in the order given; throws ExportFileError for the first that
  // cannot be opened (a missing folder, a name that is a folder, no access).
  explicit ExportFiles(const QStringList &paths);
  ~ExportFiles();  // without commit() every old file stays as it was
  ExportFiles(const ExportFiles &) = delete;
  ExportFiles &operator=(const ExportFiles &) = delete;

  // Appends the line and CR LF to file i.
  void writeLine(int file, QStringView line);
  // Writes what is buffered, then replaces the files in their order.
  void commit();

 private:
  struct Out {
    std::unique_ptr<QSaveFile> file;
    QByteArray buffer;
    qint64 written = 0;     // bytes handed to the file
    qint64 sentToDisk = 0;  // of those, the bytes whose writing to the disk has been started
  };
  void flush(Out &out);
  std::vector<Out> outs_;
  shell::AnsiEncoder encoder_;
};

}  // namespace queries
