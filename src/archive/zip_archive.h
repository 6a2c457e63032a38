// libzip under RAII for the backup and the restore. An archive being written replaces the
// file at its path only when it is closed complete (libzip writes a temporary file beside
// it and renames it); anything else leaves that file as it was.
#pragma once

#include "archive/archive_rules.h"

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

struct zip;

namespace archive {

// A failed archive operation; what() holds libzip's reason.
class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kDeflateLevel = 6;  // the zip tool's default

struct ZipDiscard {
  void operator()(zip *z) const;
};
using ZipHandle = std::unique_ptr<zip, ZipDiscard>;

class ZipWriter {
 public:
  // Starts a new, empty archive for `path`; false when libzip cannot.
  bool open(const QString &path);
  // Adds a file under the entry's name, Deflate. The file is read only by close(); a
  // source that is not a plain file (a dangling link, a pipe) is refused now.
  void add(const ArchiveEntry &entry);
  // Reads every source and writes the archive; `progress` gets the share done (0 to 1).
  // On failure nothing is written and the archive is discarded.
  void close(const std::function<void(double)> &progress = {});
  // Drops the archive unwritten.
  void discard() { zip_.reset(); }
  bool isOpen() const { return bool(zip_); }

 private:
  ZipHandle zip_;
};

}  // namespace archive
