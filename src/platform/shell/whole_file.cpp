#include "platform/shell/whole_file.h"

#include "platform/shell/system_errors.h"

#include <QSaveFile>

#include <cerrno>

#include <unistd.h>

namespace shell {

int WholeFileDisk::open(QSaveFile &file) {
  errno = 0;
  if (file.open(QIODevice::WriteOnly)) return 0;
  return errno ? errno : EIO;
}

int WholeFileDisk::write(int fd, const char *data, std::size_t size) {
  return writeFully(fd, data, size);
}

int WholeFileDisk::sync(int fd) {
  return ::fsync(fd) == 0 ? 0 : errno;
}

namespace {
WholeFileDisk realDisk;
WholeFileDisk *installedDisk = nullptr;
}  // namespace

WholeFileDisk &wholeFileDisk() {
  return installedDisk ? *installedDisk : realDisk;
}

void setWholeFileDisk(WholeFileDisk *disk) {
  installedDisk = disk;
}

int writeWholeFile(const QString &path, const QByteArray &bytes) {
  QSaveFile file(path);
  // Never written in place: without a temporary file the old file stays as it was.
  file.setDirectWriteFallback(false);
  WholeFileDisk &disk = wholeFileDisk();
  if (const int error = disk.open(file)) return error;
  // Past the file's own buffer, so that the reason of a failure is known; the destructor of
  // an uncommitted file removes the temporary one.
  if (const int error = disk.write(file.handle(), bytes.constData(), static_cast<std::size_t>(bytes.size())))
    return error;
  if (const int error = disk.sync(file.handle())) return error;
  errno = 0;
  if (!file.commit()) return errno ? errno : EIO;
  return 0;
}

}  // namespace shell
