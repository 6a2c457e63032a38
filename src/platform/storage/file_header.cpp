#include "platform/storage/file_header.h"

#include "platform/storage/page_reader.h"
#include "platform/storage/write_ahead_log.h"

#include <QFile>

#include <sys/mman.h>

#include <cstring>

namespace storage {

namespace {

#ifdef MAP_POPULATE
constexpr int kFilledMapping = MAP_POPULATE;
#else
constexpr int kFilledMapping = 0;
#endif

std::uint32_t be32(const QByteArray &b, int at) {
  const auto *p = reinterpret_cast<const unsigned char *>(b.constData()) + at;
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

std::optional<ShortPageCount> pageCountShortOfFile(const QByteArray &header, std::int64_t fileSize) {
  if (header.size() < 100 || std::memcmp(header.constData(), "SQLite format 3\0", 16) != 0)
    return std::nullopt;
  const auto *h = reinterpret_cast<const unsigned char *>(header.constData());
  std::int64_t pageSize = (std::int64_t(h[16]) << 8) | h[17];
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return std::nullopt;
  const std::uint32_t pages = be32(header, 28);
  if (pages == 0 || be32(header, 24) != be32(header, 92)) return std::nullopt;
  if (std::int64_t(pages) * pageSize >= fileSize) return std::nullopt;
  return ShortPageCount{pages, (fileSize + pageSize - 1) / pageSize};
}

std::optional<ShortPageCount> pageCountShortOfFile(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const std::int64_t size = f.size();
  QByteArray header = f.read(100);
  // With a log that holds commits SQLite takes the file's size from the last commit and its
  // first page from the log where the log holds it: the file alone may lag behind both.
  QFile logFile(logPathOf(path));
  if (logFile.open(QIODevice::ReadOnly)) {
    const QByteArray log = logFile.readAll();
    if (const std::optional<CommittedLog> committed = committedLog(log)) {
      if (const auto first = committed->frames.find(1); first != committed->frames.end())
        header = log.mid(first->second, 100);
      return pageCountShortOfFile(header, std::int64_t(committed->pages) * committed->pageSize);
    }
  }
  return pageCountShortOfFile(header, size);
}

bool headerLayoutContradicted(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const qint64 size = f.size();
  // Mapped, not copied: the pages are read where the file lies. The mapping is filled in one
  // step rather than a page at a time as the check reaches the pages, which at every start
  // costs several times what the check itself does.
  void *mapped =
      size > 0 ? ::mmap(nullptr, std::size_t(size), PROT_READ, MAP_PRIVATE | kFilledMapping, f.handle(), 0)
               : MAP_FAILED;
  if (mapped == MAP_FAILED) return pages::FileImage::headerContradictedIn(f.readAll());
  const bool contradicted = pages::FileImage::headerContradictedIn(
      QByteArray::fromRawData(static_cast<const char *>(mapped), size));
  ::munmap(mapped, std::size_t(size));
  return contradicted;
}

}  // namespace storage
