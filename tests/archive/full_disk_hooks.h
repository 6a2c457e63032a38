// Restore hooks that play a disk found full once a file is to be copied onto it.
#pragma once

#include "archive/restore_transaction.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <functional>

#include <unistd.h>

// A rename that `crossesDisks` says goes to another disk fails as such a rename does, and from
// then on (or from the start, where `full` already holds) every write finds the disk full.
inline archive::RestoreHooks diskFoundFull(
    std::function<bool(const QString &from, const QString &to)> crossesDisks, bool &full) {
  archive::RestoreHooks hooks;
  hooks.rename = [crossesDisks, &full](const char *from, const char *to) {
    if (crossesDisks(QFile::decodeName(from), QFile::decodeName(to))) {
      full = true;
      errno = EXDEV;
      return -1;
    }
    return ::rename(from, to);
  };
  hooks.write = [&full](int fd, const void *data, size_t size) -> ssize_t {
    if (!full) return ::write(fd, data, size);
    errno = ENOSPC;
    return -1;
  };
  return hooks;
}
