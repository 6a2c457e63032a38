// Disks for the files the program writes whole (platform/shell/whole_file.h): one that fills
// up, one whose folders refuse new files.
#pragma once

#include "platform/shell/whole_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>

namespace shell_test {

// While installed, the files written whole share `room` bytes: a write takes what is left of
// it and then fails with ENOSPC, as write(2) does on a full disk (the bytes that fitted stay
// in the file, as there).
class FullDisk : public shell::WholeFileDisk {
 public:
  explicit FullDisk(qint64 room) : room_(room) {}
  int write(int fd, const char *data, std::size_t size) override {
    const auto fits = static_cast<std::size_t>(std::min<qint64>(room_, static_cast<qint64>(size)));
    if (const int error = WholeFileDisk::write(fd, data, fits)) return error;
    room_ -= static_cast<qint64>(fits);
    return fits < size ? ENOSPC : 0;
  }
  qint64 room() const { return room_; }

 private:
  qint64 room_;
};

// While installed, no folder takes a new file (as one without the right to write into it;
// the tests may run as the superuser, whom the rights do not stop); files already there can
// still be written in place.
class RefusingFolder : public shell::WholeFileDisk {
 public:
  int open(QSaveFile &) override { return EACCES; }
};

// What a troubled write left: the names in a folder (hidden ones too, so a temporary file
// left behind is seen) and a file's bytes (empty when there is none).
inline QStringList filesIn(const QString &folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

inline QByteArray bytesOf(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace shell_test
