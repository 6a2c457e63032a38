#include "queries/export_files.h"

#include "platform/shell/system_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <cerrno>

namespace queries {

namespace {
// Lines gather in memory and reach the file in pieces of about this size.
constexpr qsizetype kFlushSize = 1 << 16;
// Every so many bytes the disk is asked to start writing what was written (without waiting),
// so that the sync before the files replace the old ones has only the last piece left to wait
// for instead of the whole file.
constexpr qint64 kWriteBehind = 4 << 20;
}  // namespace

ExportFileError::ExportFileError(const QString &name, const QString &why)
    : std::runtime_error(exportFileErrorText(name).toStdString()), fileName(name), problem(why) {}

QString ExportFileError::text() const {
  const QString first = exportFileErrorText(fileName);
  return problem.isEmpty() ? first : first + u'\n' + problem;
}

int ExportDisk::write(int fd, const char *data, qint64 size) {
  return shell::writeFully(fd, data, static_cast<size_t>(size));
}

int ExportDisk::sync(int fd) {
  return ::fsync(fd) == 0 ? 0 : errno;
}

namespace {
ExportDisk realDisk;
ExportDisk *installedDisk = nullptr;
}  // namespace

ExportDisk &exportDisk() {
  return installedDisk ? *installedDisk : realDisk;
}

void setExportDisk(ExportDisk *disk) {
  installedDisk = disk;
}

QString exportFileErrorText(const QString &fileName) {
  return QStringLiteral("Az állomány nem hozható létre vagy nem írható: %1 !!!").arg(fileName);
}

QString temporaryFileProblem(const QString &path) {
  const QFileInfo target(path);
  const QString folder = QDir::toNativeSeparators(target.absolutePath());
  // A missing folder or a name taken by a folder is the file's own problem, not the folder's.
  if (!QFileInfo(target.absolutePath()).isDir() || target.isDir()) return {};
  // The same kind of name as the writer's temporary file, made and removed at once.
  QByteArray pattern = QFile::encodeName(target.absoluteFilePath()) + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd >= 0) {
    ::close(fd);
    ::unlink(pattern.constData());
    return {};
  }
  const int error = errno;
  return QStringLiteral("A(z) %1 mappában nem hozható létre ideiglenes állomány: %2.")
      .arg(folder, shell::systemErrorText(error));
}

ExportFiles::ExportFiles(const QStringList &paths) : chosen_(paths.value(0)) {
  outs_.reserve(static_cast<std::size_t>(paths.size()));
  for (const QString &path : paths) {
    Out out{std::make_unique<QSaveFile>(path), {}};
    // Never written in place: without a temporary file the old file stays and the message
    // says why.
    out.file->setDirectWriteFallback(false);
    if (!out.file->open(QIODevice::WriteOnly)) throw ExportFileError(path, temporaryFileProblem(path));
    outs_.push_back(std::move(out));
  }
}

ExportFiles::~ExportFiles() {
  for (Out &out : outs_) out.file->cancelWriting();
}

qsizetype ExportFiles::writeLine(int file, QStringView line) {
  Out &out = outs_.at(static_cast<std::size_t>(file));
  const qsizetype lacking = encoder_.append(out.buffer, line);
  out.buffer += "\r\n";
  if (out.buffer.size() >= kFlushSize) flush(out);
  return lacking;
}

void ExportFiles::flush(Out &out) {
  if (out.buffer.isEmpty()) return;
  // Written past the file's own buffer, so that the reason of a failure is known.
  if (const int error = exportDisk().write(out.file->handle(), out.buffer.constData(), out.buffer.size()))
    throw writeError(out, error);
  out.written += out.buffer.size();
  out.buffer.clear();
  if (out.written - out.sentToDisk >= kWriteBehind) {
    // Only a request: a failure shows in the sync at the end.
    ::sync_file_range(out.file->handle(), out.sentToDisk, out.written - out.sentToDisk,
                      SYNC_FILE_RANGE_WRITE);
    out.sentToDisk = out.written;
  }
}

ExportFileError ExportFiles::writeError(const Out &out, int error) const {
  // A full disk is no fault of the companion that happened to be written when the room ran
  // out: the message names the file the user chose.
  if (error == ENOSPC || error == EDQUOT) return ExportFileError(chosen_, kDiskFullText);
  return ExportFileError(out.file->fileName());
}

void ExportFiles::commit() {
  // Every file reaches the disk before the first one replaces its old file, so that a full
  // disk leaves the whole old set.
  for (Out &out : outs_) {
    flush(out);
    if (const int error = exportDisk().sync(out.file->handle())) throw writeError(out, error);
  }
  for (Out &out : outs_)
    if (!out.file->commit()) {
      const QString name = out.file->fileName();
      throw ExportFileError(name, temporaryFileProblem(name));
    }
  outs_.clear();
}

}  // namespace queries
