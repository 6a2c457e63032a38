// A file written whole or not at all: its bytes go to a temporary file beside it, reach the
// disk, and only then take the file's name, so that a full disk or a folder that refuses the
// file leaves no temporary file behind and the old file (or none) under the name.
#pragma once

#include "platform/shell/scoped_seam.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

class QSaveFile;

namespace shell {

// Where the bytes of such a file meet the disk; a test puts a full disk or a folder that
// refuses new files in its place.
class WholeFileDisk {
 public:
  virtual ~WholeFileDisk() = default;
  // Opens the temporary file beside the file's name: 0, or the errno of the failure.
  virtual int open(QSaveFile &file);
  // Writes every byte to the open file: 0, or the errno of the failure.
  virtual int write(int fd, const char *data, std::size_t size);
  // Makes what was written durable: 0, or the errno of the failure.
  virtual int sync(int fd);
};
WholeFileDisk &wholeFileDisk();
void setWholeFileDisk(WholeFileDisk *disk);  // nullptr restores the real one
using ScopedWholeFileDisk = ScopedSeam<WholeFileDisk, setWholeFileDisk>;

// Writes the bytes as the whole content of the file at path: 0, or the errno of the failure,
// after which the file under the name is as it was and no temporary file is left.
int writeWholeFile(const QString &path, const QByteArray &bytes);

}  // namespace shell
