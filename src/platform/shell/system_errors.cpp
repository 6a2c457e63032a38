/*
 * Writes a buffer fully, looping over partial writes, and turns errno values into short Hungarian
 * reasons; writeFully's nonzero result is an errno value ready for systemErrorText.
 */
#include "platform/shell/system_errors.h"

#include <cerrno>

#include <unistd.h>

namespace shell {

int writeFully(int fd, const char *data, size_t size, const WriteCall &write) {
  while (size > 0) {
    const ssize_t n = write ? write(fd, data, size) : ::write(fd, data, size);
    // An interrupted call wrote nothing and is retried with the same data and size.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // A zero return made no progress, and looping on it could spin forever, so it is reported as
    // EIO.
    if (n == 0) return EIO;
    // A short write moves on by n: 10 bytes with n = 4 leave 6 for the next call.
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

QString systemErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return QStringLiteral("nincs írási jog a mappához");
    case EROFS:
      return QStringLiteral("a mappa csak olvasható");
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("nincs elég hely a lemezen");
    case ENAMETOOLONG:
      return QStringLiteral("az állomány neve túl hosszú");
    case ENOENT:
      return QStringLiteral("az állomány vagy a mappa nem található");
    case EISDIR:
      return QStringLiteral("a helyén egy mappa áll");
    case ENOTDIR:
      return QStringLiteral("az útvonal egy tagja nem mappa");
    case EIO:
      return QStringLiteral("a lemez nem olvasható vagy nem írható");
    case EBUSY:
      return QStringLiteral("az állomány használatban van");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("túl sok a megnyitott állomány");
    case ENOMEM:
      return QStringLiteral("nincs elég memória");
    case EFBIG:
      return QStringLiteral("az állomány túl nagy");
    // Any code not listed above, ETIMEDOUT for one, is shown by its number.
    default:
      return QStringLiteral("rendszerhiba (hibakód: %1)").arg(error);
  }
}

}  // namespace shell
