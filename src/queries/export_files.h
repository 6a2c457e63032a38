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
  explicit ExportFileError(const QString &fileName, const QString &problem = {});
  QString fileName;
  // Why, in Hungarian, where the file's name alone does not tell: the file's folder takes no
  // temporary file, or the disk is full.
  QString problem;
  // The message: exportFileErrorText, and the problem on a line of its own.
  QString text() const;
};

// "Az állomány nem hozható létre vagy nem írható: <name> !!!" and its caption.
QString exportFileErrorText(const QString &fileName);
inline const QString kExportErrorCaption = QStringLiteral("Hiba történt:");
// The problem of a write that found the disk full.
inline const QString kDiskFullText =
    QStringLiteral("A lemez megtelt: nincs elég hely az exportált adatoknak.");

// Where the bytes of an export meet the disk: the real one writes to and syncs the open
// file; a test puts a full disk in its place.
class ExportDisk {
 public:
  virtual ~ExportDisk() = default;
  // Writes all the bytes to the open file: 0, or the error number of the failure.
  virtual int write(int fd, const char *data, qint64 size);
  // Makes what was written to the file durable: 0, or the error number of the failure.
  virtual int sync(int fd);
};
ExportDisk &exportDisk();
void setExportDisk(ExportDisk *disk);  // nullptr restores the real one

// Why no temporary file can be made beside the path ("A(z) <folder> mappában nem hozható
// létre ideiglenes állomány: <reason>."), or an empty text when one can. A file is replaced
// only through such a file, so that a failed write never leaves a half-written one.
QString temporaryFileProblem(const QString &path);

class ExportFiles {
 public:
  // Opens the temporary files in the order given, the file the user chose first and its
  // companions after it; throws ExportFileError for the first that cannot be opened (a
  // missing folder, a name that is a folder, no access).
  explicit ExportFiles(const QStringList &paths);
  ~ExportFiles();  // without commit() every old file stays as it was
  ExportFiles(const ExportFiles &) = delete;
  ExportFiles &operator=(const ExportFiles &) = delete;

  // Appends the line and CR LF to file i; returns how many of its characters the code page
  // lacks, each written as "?".
  qsizetype writeLine(int file, QStringView line);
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
  // The error of a failed write or sync of the file.
  ExportFileError writeError(const Out &out, int error) const;
  QString chosen_;
  std::vector<Out> outs_;
  shell::AnsiEncoder encoder_;
};

}  // namespace queries
