// Why a file operation failed, in the program's language: the C library's reasons are English.
#pragma once

#include <QString>

#include <sys/types.h>

#include <functional>

namespace shell {

// The write(2) a file's bytes go through; a test puts a full disk in its place.
using WriteCall = std::function<ssize_t(int fd, const void *data, size_t size)>;

// Writes every byte to fd through `write` (write(2) when empty), again after an interruption:
// 0, or the errno of the failure (EIO for a write that took nothing).
int writeFully(int fd, const char *data, size_t size, const WriteCall &write = {});

// The Hungarian reason for an errno value ("nincs elég hely a lemezen"); an unusual one is
// named by its number.
QString systemErrorText(int error);

}  // namespace shell
