// Disks for the files the program writes whole (platform/shell/whole_file.h): one that fills
// up, one whose folders refuse new files.
#pragma once

#include "platform/shell/whole_file.h"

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

}  // namespace shell_test
