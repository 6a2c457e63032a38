/*
 * Reads a write-ahead log as SQLite would: the header must carry the magic, the version and a
 * power-of-two page size, and its checksum must match. Frames are then taken while their salts and
 * chained checksums hold. Only frames up to the last commit frame count; withCommittedLog lays
 * those pages over the main file's bytes. moveDatabaseLogs renames the journal, log and index
 * files beside a database, one suffix at a time.
 */
#include "platform/storage/write_ahead_log.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace storage {

namespace {

constexpr int kHeaderSize = 32;
constexpr int kFrameHeaderSize = 24;
constexpr std::uint32_t kMagic = 0x377f0682;  // the low bit says the checksums' byte order
constexpr std::uint32_t kVersion = 3007000;

// Four bytes as one unsigned number, most significant byte first.
std::uint32_t be32(const char *p) {
  const auto *b = reinterpret_cast<const unsigned char *>(p);
  return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

// Four bytes as one unsigned number, least significant byte first.
std::uint32_t le32(const char *p) {
  const auto *b = reinterpret_cast<const unsigned char *>(p);
  return (std::uint32_t(b[3]) << 24) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[1]) << 8) | b[0];
}

// SQLite's running checksum over 8-byte steps, its words read in the order the log's magic
// number names.
void checksum(const char *data, qint64 size, bool bigEndian, std::uint32_t sum[2]) {
  // Only whole 8-byte steps are summed. Every size passed here is a multiple of 8: 24 header
  // bytes, 8 frame-header bytes and a power-of-two page size.
  std::uint32_t s1 = sum[0], s2 = sum[1];
  for (qint64 i = 0; i + 8 <= size; i += 8) {
    const std::uint32_t x0 = bigEndian ? be32(data + i) : le32(data + i);
    const std::uint32_t x1 = bigEndian ? be32(data + i + 4) : le32(data + i + 4);
    s1 += x0 + s2;
    s2 += x1 + s1;
  }
  sum[0] = s1;
  sum[1] = s2;
}

QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

std::optional<CommittedLog> committedLog(const QByteArray &log) {
  if (log.size() < kHeaderSize) return std::nullopt;
  const char *h = log.constData();
  const std::uint32_t magic = be32(h);
  if ((magic & ~1u) != kMagic || be32(h + 4) != kVersion) return std::nullopt;
  const std::uint32_t pageSize = be32(h + 8);
  // A power of two has one bit set, so it clears itself when ANDed with one less. For example,
  // 4096 & 4095 is 0, while 3000 & 2999 is not.
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return std::nullopt;
  const bool bigEndian = magic & 1;
  std::uint32_t sum[2] = {0, 0};
  // The sum starts at zero over the header's first 24 bytes. The frames continue from the result,
  // so each frame's checksum also vouches for every frame before it.
  checksum(h, 24, bigEndian, sum);
  if (sum[0] != be32(h + 24) || sum[1] != be32(h + 28)) return std::nullopt;

  CommittedLog out;
  out.pageSize = pageSize;
  std::map<std::uint32_t, qint64> pending;  // frames since the last commit
  const qint64 frameSize = kFrameHeaderSize + qint64(pageSize);
  // Only whole frames are read; trailing bytes shorter than a frame are ignored.
  for (qint64 at = kHeaderSize; at + frameSize <= log.size(); at += frameSize) {
    const char *f = h + at;
    const std::uint32_t page = be32(f);
    // A frame of another generation of the log (its salts differ) or one not written whole
    // ends what SQLite reads.
    if (page == 0 || std::memcmp(f + 8, h + 16, 8) != 0) break;
    checksum(f, 8, bigEndian, sum);
    checksum(f + kFrameHeaderSize, pageSize, bigEndian, sum);
    if (sum[0] != be32(f + 16) || sum[1] != be32(f + 20)) break;
    // The offset points past the frame header, at the page data. A later frame for the same page
    // replaces the earlier one.
    pending[page] = at + kFrameHeaderSize;
    // A non-zero size marks a commit frame: the frames pending since the last commit become
    // believed, and the database size becomes this commit's page count.
    if (const std::uint32_t commitSize = be32(f + 4)) {
      for (const auto &[p, offset] : pending) out.frames[p] = offset;
      pending.clear();
      out.pages = commitSize;
    }
  }
  // Frames with no commit after them are not believed, so a log without any commit yields nothing.
  if (out.pages == 0) return std::nullopt;
  return out;
}

QString logPathOf(const QString &databasePath) {
  return databasePath + QStringLiteral("-wal");
}

QString sharedMemoryPathOf(const QString &databasePath) {
  return databasePath + QStringLiteral("-shm");
}

int moveDatabaseLogs(const QString &from, const QString &to,
                     const std::function<int(const QByteArray &, const QByteArray &)> &rename,
                     const std::function<void()> &before, QString *failed) {
  for (const char *suffix : kDatabaseLogSuffixes) {
    const QByteArray source = QFile::encodeName(from + QLatin1String(suffix));
    struct stat st {};
    // lstat is used, so a symbolic link counts as present in its own right. A missing suffix is
    // skipped without calling before.
    if (::lstat(source.constData(), &st) != 0) continue;
    if (before) before();
    if (rename(source, QFile::encodeName(to + QLatin1String(suffix))) != 0) {
      // When errno is unset, EIO is used instead, so a failed rename never returns 0, which means
      // success.
      const int error = errno ? errno : EIO;
      if (failed) *failed = QLatin1String(suffix);
      return error;
    }
  }
  return 0;
}

std::optional<QByteArray> withCommittedLog(const QByteArray &file, const QByteArray &log) {
  const std::optional<CommittedLog> committed = committedLog(log);
  if (!committed) return std::nullopt;
  const qint64 pageSize = committed->pageSize;
  // Pages past the file's end that the log does not hold read as zeros, as SQLite reads them.
  QByteArray out(qint64(committed->pages) * pageSize, '\0');
  std::memcpy(out.data(), file.constData(), std::min(file.size(), out.size()));
  for (const auto &[page, offset] : committed->frames)
    if (page <= committed->pages)
      std::memcpy(out.data() + qint64(page - 1) * pageSize, log.constData() + offset, pageSize);
  return out;
}

std::optional<QByteArray> readWithCommittedLog(const QString &databasePath) {
  const QString logPath = logPathOf(databasePath);
  // Without a log file, neither file is read.
  if (!QFile::exists(logPath)) return std::nullopt;
  const QByteArray log = readAll(logPath);
  if (!committedLog(log)) return std::nullopt;
  return withCommittedLog(readAll(databasePath), log);
}

}  // namespace storage
