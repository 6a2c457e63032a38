// A picture folder on a disk that is (nearly) full, for the picture files the program writes.
#pragma once

#include "photos/picture_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <unistd.h>

namespace photos_test {

// While it lives, the files written into the folder share `room` bytes: a write takes what is
// left of it and the next one fails with ENOSPC, as write(2) does on a full disk. Files
// elsewhere are written as usual.
class FullPictureDisk {
 public:
  FullPictureDisk(const QString &folder, qint64 room)
      : state_(std::make_shared<State>(State{QFileInfo(folder).canonicalFilePath(), room})),
        seam_([state = state_](int fd, const void *data, size_t size) -> ssize_t {
          if (!state->holds(fd)) return ::write(fd, data, size);
          const qint64 n = std::min<qint64>(static_cast<qint64>(size), state->room);
          if (n == 0) {
            errno = ENOSPC;
            return -1;
          }
          const ssize_t written = ::write(fd, data, static_cast<size_t>(n));
          if (written > 0) state->room -= written;
          return written;
        }) {}

  // What is left of the room.
  qint64 room() const { return state_->room; }

 private:
  struct State {
    QString folder;
    qint64 room;
    // Whether the open file lies in the folder, as the process's file table names it.
    bool holds(int fd) const {
      const QString path = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
      return !path.isEmpty() && QFileInfo(path).absolutePath() == folder;
    }
  };
  std::shared_ptr<State> state_;
  photos::ScopedPictureFileWrite seam_;
};

// Noise: a picture that no format compresses much, so that its files are large.
inline QImage noiseImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  quint32 x = 12345;
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < w; ++i) {
      x = x * 1103515245u + 12345u;
      image.setPixel(i, y, x >> 8);
    }
  return image;
}

}  // namespace photos_test
