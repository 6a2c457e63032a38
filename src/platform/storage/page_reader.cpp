#include "platform/storage/page_reader.h"

#include <QByteArrayView>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace storage::pages {

namespace {

constexpr std::uint8_t kIndexInterior = 0x02;
constexpr std::uint8_t kTableInterior = 0x05;
constexpr std::uint8_t kIndexLeaf = 0x0A;
constexpr std::uint8_t kTableLeaf = 0x0D;
// An overflow page that more than one row's chain reaches.
constexpr std::uint32_t kSharedChain = std::numeric_limits<std::uint32_t>::max();

std::uint32_t be32(const unsigned char *p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
int be16(const unsigned char *p) {
  return p[0] << 8 | p[1];
}

// A varint at p, no further than end; its length, or 0 when it runs past end.
int varint(const unsigned char *p, const unsigned char *end, std::int64_t *out) {
  std::uint64_t v = 0;
  for (int i = 0; i < 9; ++i) {
    if (p + i >= end) return 0;
    if (i == 8) {
      v = (v << 8) | p[i];
      *out = static_cast<std::int64_t>(v);
      return 9;
    }
    v = (v << 7) | (p[i] & 0x7f);
    if (!(p[i] & 0x80)) {
      *out = static_cast<std::int64_t>(v);
      return i + 1;
    }
  }
  return 0;
}

// How much of a payload of `size` bytes lies on its cell's own page; the rest is on overflow
// pages. u is the usable page size.
std::int64_t localSize(std::int64_t size, bool table, std::int64_t u) {
  const std::int64_t maxLocal = table ? u - 35 : (u - 12) * 64 / 255 - 23;
  if (size <= maxLocal) return size;
  const std::int64_t minLocal = (u - 12) * 32 / 255 - 23;
  const std::int64_t k = minLocal + (size - minLocal) % (u - 4);
  return k <= maxLocal ? k : minLocal;
}

// The widths of a record's fields by serial type 0-9 (8 and 9 are the constants 0 and 1, stored
// in none); 10 and 11 are reserved; from 12 on, blobs and texts of (t - 12) / 2 bytes.
constexpr std::int64_t kFixedWidth[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};

// Whether the start of a record (the `have` bytes at p) gives a record of `size` bytes, its
// header and body ending together; Unknown when its header runs past those bytes.
enum class RecordStart { Fits, Misfit, Unknown };
RecordStart recordStart(const unsigned char *p, std::int64_t have, std::int64_t size) {
  std::int64_t headerSize = 0;
  const int n = varint(p, p + have, &headerSize);
  if (!n) return RecordStart::Unknown;
  if (headerSize < n || headerSize > size) return RecordStart::Misfit;
  if (headerSize > have) return RecordStart::Unknown;
  std::int64_t body = 0;
  for (const unsigned char *type = p + n; type < p + headerSize;) {
    std::int64_t t = 0;
    const int len = varint(type, p + headerSize, &t);
    if (!len || t < 0 || t == 10 || t == 11) return RecordStart::Misfit;
    type += len;
    body += t < 10 ? kFixedWidth[t] : (t - 12) / 2;
    if (body > size) return RecordStart::Misfit;
  }
  return headerSize + body == size ? RecordStart::Fits : RecordStart::Misfit;
}

bool isBtreeKind(std::uint8_t type) {
  return type == kTableLeaf || type == kTableInterior || type == kIndexLeaf || type == kIndexInterior;
}

// A whole page at `offset` of the file read under a page size, as SQLite writes one: a b-tree
// page whose pointer array ends before its content area and whose cells all lie in that area.
// contentOut, when given, receives where the content area starts.
bool btreePageAt(const QByteArray &file, qint64 offset, std::int64_t size, int header,
                 std::int64_t *contentOut = nullptr) {
  if (offset + size > file.size()) return false;
  const auto *d = reinterpret_cast<const unsigned char *>(file.constData()) + offset;
  const std::uint8_t type = d[header];
  if (!isBtreeKind(type)) return false;
  const int headerSize = type == kTableLeaf || type == kIndexLeaf ? 8 : 12;
  const int cells = be16(d + header + 3);
  const std::int64_t pointersEnd = header + headerSize + 2 * cells;
  std::int64_t content = be16(d + header + 5);
  if (content == 0) content = 65536;
  if (pointersEnd > content || content > size) return false;
  for (int i = 0; i < cells; ++i) {
    const int at = be16(d + header + headerSize + 2 * i);
    if (at < content || at >= size) return false;
  }
  const int block = be16(d + header + 1);
  if (block != 0 && (block < content || block + 4 > size)) return false;
  if (contentOut) *contentOut = content;
  return true;
}

// The reserved bytes a whole b-tree page of the given size implies: the bytes after its
// content area's cells, free blocks and fragments (computed with u as the usable size, which
// only matters for cells that spill); -1 when its cells or free blocks do not read.
int reservedByLayout(const QByteArray &file, qint64 offset, std::int64_t size, int header, std::int64_t u) {
  std::int64_t content = 0;
  if (!btreePageAt(file, offset, size, header, &content)) return -1;
  const auto *d = reinterpret_cast<const unsigned char *>(file.constData()) + offset;
  const auto *end = d + size;
  const std::uint8_t type = d[header];
  const bool interior = type == kTableInterior || type == kIndexInterior;
  const int cells = be16(d + header + 3);
  std::int64_t used = 0;
  for (int i = 0; i < cells; ++i) {
    const int at = be16(d + header + (interior ? 12 : 8) + 2 * i);
    const int skip = interior ? 4 : 0;
    std::int64_t length = 0, rowid = 0;
    const int a = varint(d + at + skip, end, &length);
    if (!a) return -1;
    if (type == kTableInterior) {
      used += 4 + a;
      continue;
    }
    int b = 0;
    if (type == kTableLeaf && !(b = varint(d + at + a, end, &rowid))) return -1;
    if (length < 0) return -1;
    const std::int64_t local = localSize(length, type == kTableLeaf, u);
    used += std::max<std::int64_t>(4, skip + a + b + local + (local < length ? 4 : 0));
  }
  std::int64_t free = d[header + 7];
  std::int64_t previous = 0;
  for (int block = be16(d + header + 1); block != 0; block = be16(d + block)) {
    if (block <= previous || block + 4 > size) return -1;
    free += be16(d + block + 2);
    previous = block;
  }
  const std::int64_t reserved = size - content - used - free;
  return reserved >= 0 && reserved <= 255 ? int(reserved) : -1;
}

}  // namespace

struct FileImage::Page {
  std::uint32_t number = 0;
  const unsigned char *data = nullptr;
  int avail = 0;   // bytes of the page the file still holds, at most the usable size
  int header = 0;  // where the b-tree header starts: 100 on the first page
  std::uint8_t type = 0;
  int cells = 0;
  std::uint32_t right = 0;  // interior pages: the right-most child
  int mask = 0xffff;        // a cell offset is read modulo the page size, as SQLite reads it
  int headerSize() const { return type == kTableLeaf || type == kIndexLeaf ? 8 : 12; }
  // Where the pointer array ends: no cell begins before it.
  int pointersEnd() const { return header + headerSize() + 2 * cells; }
  int cellOffset(int i) const { return be16(data + header + headerSize() + 2 * i) & mask; }
};

bool FileImage::headerContradictedIn(const QByteArray &bytes) {
  FileImage image;
  image.bytes_ = bytes;
  return image.bytes_.size() >= 100 && image.readLayout() && image.headerContradicted_;
}

FileImage::FileImage(const QByteArray &bytes, bool textsInPlace) : bytes_(bytes), inPlace_(textsInPlace) {
  if (bytes_.size() < 100) return;
  if (!readLayout()) return;
  // The signature is one more field of the header: a damaged one does not refuse a file whose
  // list of tables reads, but another kind of file has none.
  if (std::memcmp(bytes_.constData(), "SQLite format 3\0", 16) != 0) {
    const std::vector<SchemaEntry> entries = schema();
    if (std::none_of(entries.begin(), entries.end(),
                     [](const SchemaEntry &e) { return knownKind(e.type); })) {
      valid_ = false;
      return;
    }
  }
  markSharedChains();
}

bool FileImage::readLayout() {
  const auto *h = reinterpret_cast<const unsigned char *>(bytes_.constData());
  // Each of the header's values is evidence, not a vote of the pages: a page size, reserved
  // bytes or encoding that the pages show is taken only where the list of tables and the trees
  // it names read better under it than under the header's. Pages that are in no tree (appended,
  // or freed) show what they like and change nothing.
  const auto setLayout = [&](std::uint32_t size, int reserved, int encoding) {
    pageSize_ = size;
    usable_ = size - std::uint32_t(reserved);
    pageCount_ = std::uint32_t((bytes_.size() + size - 1) / size);
    pagesSaid_ = std::max(pageCount_, be32(h + 28));
    encoding_ = encoding;
    valid_ = true;
  };
  // The page size the pages show: another than the header's where the pages read as b-tree
  // pages under it plainly more often (under a smaller size a page's cells lie past its end,
  // under a larger one every other page is not where a page begins) and the first page reads
  // under it.
  const auto pagesUnder = [&](std::uint32_t size) {
    int n = 0;
    for (qint64 at = 0; at + size <= bytes_.size(); at += size)
      if (btreePageAt(bytes_, at, size, at == 0 ? 100 : 0)) ++n;
    return n;
  };
  const std::uint32_t said = be16(h + 16) == 1 ? 65536 : std::uint32_t(be16(h + 16));
  const bool saidReads = said >= 512 && said <= 65536 && !(said & (said - 1));
  const int saidReserved = h[20];
  const auto fits = [](std::uint32_t size, int reserved) {
    return reserved >= 0 && std::int64_t(size) - reserved >= 480;
  };
  // The header's page size and reserved bytes shown by the pages read so far, in one pass
  // under them, stopping as soon as the rest of the file cannot change the outcome of the
  // weighing below: no other page size can then read on plainly more pages than the header's
  // (each reads on no more pages than the file has places for them), and no other reserved
  // value can reach as many pages as the header's. That weighing would keep the header's page
  // size and reserved bytes, so it is spared; where the pages do not show it, it is done whole.
  // Every opening of the diary asks this of a sound file.
  const auto saidLayoutShownEarly = [&] {
    if (!saidReads || !fits(said, saidReserved)) return false;
    qint64 otherMost = 0;  // the most pages another page size could read on
    for (std::uint32_t candidate = 512; candidate <= 65536; candidate *= 2)
      if (candidate != said && btreePageAt(bytes_, 0, candidate, 100))
        otherMost = std::max(otherMost, bytes_.size() / candidate);
    const qint64 places = bytes_.size() / said;
    std::array<qint64, 256> votes{};
    qint64 reading = 0, otherVotes = 0;  // pages read whole under the header's layout; the most
                                         // pages another reserved value has
    for (qint64 k = 0;; ++k) {
      if (reading + 1 >= otherMost && votes[std::size_t(saidReserved)] >= otherVotes + (places - k))
        return true;
      if (k == places) return false;
      const int r = reservedByLayout(bytes_, k * said, said, k == 0 ? 100 : 0, said - saidReserved);
      if (r < 0) continue;
      ++reading;  // a page whose cells read is a b-tree page under this size
      if (!fits(said, r)) continue;
      ++votes[std::size_t(r)];
      if (r != saidReserved) otherVotes = std::max(otherVotes, votes[std::size_t(r)]);
    }
  };
  const bool saidShownEarly = saidLayoutShownEarly();
  std::uint32_t shown = 0;
  if (!saidShownEarly) {
    int best = saidReads ? pagesUnder(said) : -1;
    for (std::uint32_t candidate = 512; candidate <= 65536; candidate *= 2) {
      if (candidate == said || !btreePageAt(bytes_, 0, candidate, 100)) continue;
      const int n = pagesUnder(candidate);
      if (n > best + std::max(1, n / 4) || (!saidReads && n > best)) {
        best = n;
        shown = candidate;
      }
    }
  }
  if (!saidReads && shown == 0) {
    // Not one whole page reads: what the header says is all there is.
    return false;
  }

  // The reserved bytes the pages show under a page size: what the content areas of the pages
  // leave at their ends, the values more pages show than the header's, most first (a few of
  // them: pages in no tree may outvote the trees' own).
  const auto reservedShown = [&](std::uint32_t size) {
    const std::int64_t guess = std::int64_t(size) - (fits(size, saidReserved) ? saidReserved : 0);
    std::map<int, int> votes;
    for (qint64 at = 0; at + size <= bytes_.size(); at += size) {
      const int r = reservedByLayout(bytes_, at, size, at == 0 ? 100 : 0, guess);
      if (fits(size, r)) ++votes[r];
    }
    const int saidVotes = fits(size, saidReserved) && votes.contains(saidReserved) ? votes[saidReserved] : 0;
    std::vector<std::pair<int, int>> byVotes;  // votes, value
    for (const auto &[r, n] : votes)
      if (n > saidVotes) byVotes.emplace_back(-n, r);
    std::sort(byVotes.begin(), byVotes.end());
    std::vector<int> out;
    for (std::size_t i = 0; i < byVotes.size() && i < 3; ++i) out.push_back(byVotes[i].second);
    if (out.empty()) out.push_back(fits(size, saidReserved) ? saidReserved : 0);
    return out;
  };
  const int saidEncoding = int(be32(h + 56));
  const bool saidEncodingReads = saidEncoding >= 1 && saidEncoding <= 3;
  const int encoding = saidEncodingReads ? saidEncoding : 1;
  // Of two layouts, the second only where the trees read better under it.
  const auto scoreOf = [&](std::uint32_t size, int reserved, int enc) {
    setLayout(size, reserved, enc);
    return readingScore();
  };
  const auto better = [&](std::uint32_t size, int reserved, int enc, std::uint32_t size2, int reserved2,
                          int enc2) {
    return scoreOf(size2, reserved2, enc2) > scoreOf(size, reserved, enc);
  };
  // The reserved bytes under a page size: the header's, unless the pages show another value
  // under which the trees read better.
  const auto reservedUnder = [&](std::uint32_t size) {
    std::vector<int> candidates = reservedShown(size);
    if (fits(size, saidReserved)) {
      std::erase(candidates, saidReserved);
      candidates.insert(candidates.begin(), saidReserved);
    }
    if (candidates.size() == 1) return candidates.front();
    int best = candidates.front();
    std::int64_t bestScore = scoreOf(size, best, encoding);
    for (std::size_t i = 1; i < candidates.size(); ++i)
      if (const std::int64_t score = scoreOf(size, candidates[i], encoding); score > bestScore) {
        best = candidates[i];
        bestScore = score;
      }
    return best;
  };
  std::uint32_t size = saidReads ? said : shown;
  int reserved = 0;
  if (saidShownEarly) {
    reserved = saidReserved;
  } else if (saidReads && shown != 0) {
    // Each page size with the reserved bytes that read best under it.
    const int saidSizeReserved = reservedUnder(said), shownSizeReserved = reservedUnder(shown);
    if (better(said, saidSizeReserved, encoding, shown, shownSizeReserved, encoding)) {
      size = shown;
      reserved = shownSizeReserved;
    } else {
      reserved = saidSizeReserved;
    }
  } else {
    reserved = reservedUnder(size);
  }
  setLayout(size, reserved, encoding);

  // The encoding the list of tables shows: the one under which most of its entries read as
  // such; the header's first.
  std::vector<int> encodings{1, 2, 3};
  std::erase(encodings, encoding);
  encodings.insert(encodings.begin(), encoding);
  int shownEncoding = encoding, bestEntries = -1;
  for (int e : encodings) {
    encoding_ = e;
    int entries = 0;
    for (const SchemaEntry &entry : schema())
      if (knownKind(entry.type)) ++entries;
    if (entries > bestEntries) {
      bestEntries = entries;
      shownEncoding = e;
    }
  }
  int chosenEncoding = encoding;
  if (shownEncoding != encoding &&
      (!saidEncodingReads || better(size, reserved, encoding, size, reserved, shownEncoding)))
    chosenEncoding = shownEncoding;
  setLayout(size, reserved, chosenEncoding);

  // Taken one by one, a wrong value hides what another shows: under a wrong encoding no tree
  // reads under any page size, and under a wrong page size the list of tables shows no
  // encoding. Where the list of tables does not read whole under the values taken one by one,
  // the values the header and the pages show are weighed together: of the combinations under
  // which the list reads the most entries, the one whose trees read best is taken, and only
  // where they read strictly better than under the values taken one by one.
  const auto entriesKnown = [&](bool *whole) {
    int n = 0;
    for (const SchemaEntry &entry : schema(whole))
      if (knownKind(entry.type))
        ++n;
      else if (whole)
        *whole = false;
    return n;
  };
  bool listWhole = false;
  const int known = entriesKnown(&listWhole);
  if (!listWhole) {
    struct Layout {
      std::uint32_t size;
      int reserved, encoding;
    };
    std::vector<Layout> most;
    int mostKnown = known;
    for (const std::uint32_t s : {said, shown}) {
      if (s == 0 || (s == said && !saidReads)) continue;
      std::vector<int> reserveds = reservedShown(s);
      for (const int r : {saidReserved, 0, s == size ? reserved : 0})
        if (fits(s, r) && std::find(reserveds.begin(), reserveds.end(), r) == reserveds.end())
          reserveds.push_back(r);
      for (const int r : reserveds)
        for (const int e : {1, 2, 3}) {
          if (s == size && r == reserved && e == chosenEncoding) continue;
          setLayout(s, r, e);
          const int n = entriesKnown(nullptr);
          if (n > mostKnown) {
            mostKnown = n;
            most.clear();
          }
          if (n == mostKnown && n > known) most.push_back({s, r, e});
        }
    }
    if (!most.empty()) {
      Layout taken{size, reserved, chosenEncoding};
      std::int64_t takenScore = scoreOf(size, reserved, chosenEncoding);
      for (const Layout &l : most)
        if (const std::int64_t score = scoreOf(l.size, l.reserved, l.encoding); score > takenScore) {
          taken = l;
          takenScore = score;
        }
      size = taken.size;
      reserved = taken.reserved;
      chosenEncoding = taken.encoding;
    }
    setLayout(size, reserved, chosenEncoding);
  }
  headerContradicted_ = size != said || reserved != saidReserved || encoding_ != saidEncoding;
  return true;
}

bool FileImage::knownKind(const QString &type) {
  static const QStringList kKinds{QStringLiteral("table"), QStringLiteral("index"), QStringLiteral("view"),
                                  QStringLiteral("trigger")};
  return kKinds.contains(type);
}

std::int64_t FileImage::readingScore() const {
  // A table tree's score: the records it gives, less its subtrees that do not read, cells that
  // do not, records malformed or cut short and leaves whose space does not add up.
  const auto tableScore = [&](std::uint32_t root) {
    const TableWalk walk = walkTable(root);
    std::int64_t n = -std::int64_t(walk.gaps.size());
    Leaf leaf;
    for (const LeafPlace &place : walk.leaves) {
      if (!readLeaf(place.page, place.lo, place.hi, &leaf)) {
        --n;
        continue;
      }
      n += std::int64_t(leaf.rows.size() + leaf.outOfRange.size());
      n -= leaf.badCells + std::int64_t(leaf.malformed.size()) + (leaf.accounted ? 0 : 1);
      for (const auto &[rowid, r] : leaf.rows)
        if (!r.cut.empty()) n -= 2;
    }
    return n;
  };
  std::int64_t n = tableScore(1);
  std::set<std::uint32_t> tables, indexes;
  for (const SchemaEntry &entry : schema()) {
    if (!knownKind(entry.type)) n -= 2;
    // A tree is walked as its root page says, whatever the entry's texts read as.
    Page p;
    if (entry.rootPage < 2 || !page(entry.rootPage, &p)) continue;
    if (p.type == kTableInterior || p.type == kTableLeaf) tables.insert(entry.rootPage);
    if (p.type == kIndexInterior || p.type == kIndexLeaf) indexes.insert(entry.rootPage);
  }
  for (std::uint32_t root : tables) n += tableScore(root);
  for (std::uint32_t root : indexes) {
    const IndexWalk walk = walkIndex(root);
    n += std::int64_t(walk.entries.size()) - (walk.whole ? 0 : 1);
  }
  return n;
}

void FileImage::markSharedChains() {
  chainOf_.assign(std::size_t(pageCount_) + 1, 0);
  // A page the free list names keeps what it held when it was freed: its cells' chains may
  // since be other rows' pages.
  bool freeWhole = false;
  const std::set<std::uint32_t> freed = freePages(&freeWhole);
  // A chain's first page: the cell that leads there first, and how many copies of it did.
  std::unordered_map<std::uint32_t, std::pair<QByteArrayView, int>> firstOf;
  // By chain: its first page, and whether it plainly disagrees with its payload's size (a page
  // ends it before the payload does, or the payload's last page names a further one).
  std::vector<std::uint32_t> firstPage{0};
  std::vector<char> misfit{0};
  // By chain: its payload's size and the overflow pages that size takes.
  std::vector<std::int64_t> sizeOf{0};
  std::vector<std::int64_t> needed{0};
  // Where two chains met: the page and each chain that reached it.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> meets;
  // Chains that read to their payload's size and whose last page names a page: that page, its link.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> endsOn;
  const std::int64_t u = usable_;
  std::uint32_t chain = 0;
  Page p;
  for (std::uint32_t n = 1; n <= pageCount_; ++n) {
    if (freed.contains(n) || !page(n, &p) || p.type == kTableInterior) continue;
    const bool table = p.type == kTableLeaf;
    const int skip = p.type == kIndexInterior ? 4 : 0;
    const auto *end = p.data + p.avail;
    std::set<int> offsets;
    for (int i = 0; i < p.cells; ++i) {
      const int off = p.cellOffset(i);
      std::int64_t size = 0, rowid = 0;
      int a = 0, b = 0;
      if (!offsets.insert(off).second || off < p.pointersEnd() || off + skip >= p.avail ||
          !(a = varint(p.data + off + skip, end, &size)) ||
          (table && !(b = varint(p.data + off + skip + a, end, &rowid))))
        continue;
      const int start = off + skip + a + b;
      if (size <= 0 || size > bytes_.size()) continue;
      const std::int64_t local = localSize(size, table, u);
      // Only a cell that may begin a record of its size leads to a chain: bytes that merely
      // look like a cell name no page.
      if (local == size || start + local + 4 > p.avail ||
          recordStart(p.data + start, local, size) == RecordStart::Misfit)
        continue;
      std::uint32_t next = be32(p.data + start + local);
      // A byte-for-byte copy of the cell that led to the same chain (a page written over
      // another) is that row again, not a second one; once: more copies would have the chain
      // read again for each.
      const QByteArrayView cell(p.data + off, start + local + 4 - off);
      const auto [known, fresh] = firstOf.try_emplace(next, cell, 1);
      if (!fresh && known->second.first == cell && known->second.second++ < 2) continue;
      ++chain;
      firstPage.push_back(next);
      misfit.push_back(0);
      sizeOf.push_back(size);
      needed.push_back((size - local + u - 5) / (u - 4));
      std::int64_t left = size - local;
      std::uint32_t lastPage = 0;
      for (bool first = true; left > 0; left -= u - 4, first = false) {
        if (next < 1 || next > pageCount_) {
          misfit.back() = !first && next == 0;
          break;
        }
        std::uint32_t &owner = chainOf_[next];
        if (owner == chain) break;
        if (owner == kSharedChain) {
          meets.emplace_back(next, chain);
          break;
        }
        if (owner != 0) {
          meets.emplace_back(next, owner);
          meets.emplace_back(next, chain);
          owner = kSharedChain;
          break;
        }
        owner = chain;
        const qint64 at = qint64(next - 1) * pageSize_;
        if (at + 4 > bytes_.size()) break;
        lastPage = next;
        next = be32(reinterpret_cast<const unsigned char *>(bytes_.constData()) + at);
      }
      if (left <= 0 && next != 0) {
        misfit.back() = 1;
        if (lastPage) endsOn.emplace_back(lastPage, next);
      }
    }
  }
  // A chain's last page names no page. One whose link names the rest of a chain that no cell
  // leads to (pages no chain reaches, neither b-tree pages nor freed ones, up to one that names
  // no page) is no last page but the middle of that other chain, put where this chain's own page
  // was: the value is cut before it rather than given another row's bytes. A link aimed at a
  // page of the file's trees or chains, or past its end, shows nothing of the kind.
  if (freeWhole)
    for (const auto &[last, link] : endsOn) {
      bool rest = false;
      std::set<std::uint32_t> seen;
      for (std::uint32_t n = link; n >= 1 && n <= pageCount_ && chainOf_[n] == 0 && !freed.contains(n) &&
                                   !page(n, &p) && seen.insert(n).second;) {
        const qint64 at = qint64(n - 1) * pageSize_;
        if (at + qint64(usable_) > bytes_.size()) break;
        n = be32(reinterpret_cast<const unsigned char *>(bytes_.constData()) + at);
        if (n == 0) {
          rest = true;
          break;
        }
      }
      if (rest && chainOf_[last] != kSharedChain) chainOf_[last] = kSharedChain;
    }
  // Only a cell names a chain's first page. A page that no chain reaches, not a b-tree page nor
  // on the free list, whose next field names it as well is the rest of another row's chain: the
  // cell was turned into it, and its own pages lie elsewhere (two chains turned into each other
  // share no page). A freed page the free list no longer names reads the same once the page it
  // named was used again: where the free list does not read whole, the chain must also disagree
  // with its payload's size before it is taken for another row's.
  bool turned = false;
  std::set<std::uint32_t> turnedFirst;  // first pages of chains taken for turned cells'
  for (std::uint32_t n = 2; n <= pageCount_; ++n) {
    const qint64 at = qint64(n - 1) * pageSize_;
    if (at + 4 > bytes_.size()) break;
    if (chainOf_[n] != 0 || freed.contains(n) || page(n, &p)) continue;
    const std::uint32_t next = be32(reinterpret_cast<const unsigned char *>(bytes_.constData()) + at);
    if (next < 1 || next > pageCount_) continue;
    const std::uint32_t c = chainOf_[next];
    if (c == 0 || c == kSharedChain || firstPage[c] != next || !(freeWhole || misfit[c])) continue;
    chainOf_[next] = kSharedChain;
    turnedFirst.insert(next);
    turned = true;
  }
  // A cell turned onto the first page of the chain of a row that was turned in its turn reads
  // that row's whole chain, which no page names; where the file shows a turned cell, a chain that
  // disagrees with its payload's size is not taken for its row's either.
  if (turned)
    for (std::uint32_t c = 1; c <= chain; ++c)
      if (misfit[c] && firstPage[c] >= 1 && firstPage[c] <= pageCount_ && chainOf_[firstPage[c]] == c) {
        chainOf_[firstPage[c]] = kSharedChain;
        turnedFirst.insert(firstPage[c]);
      }
  if (!meets.empty()) keepWholeChains(meets, firstPage, sizeOf, needed, turnedFirst, freed);
}

// Where chains meet, the page is each one's only when one of them alone reads whole to its
// payload's size: exactly as many pages as the size takes, the last naming no page of the file
// (a last page that names one says the chain goes on, for a longer payload). A cell aimed
// into another row's chain reaches its pages as well; the row whose chain reads whole from its
// own first page through the page they meet at keeps its value whole, and the other is cut
// there, even where the rest of the chain would fit its size too. Where two cells name the same
// first page and both read whole from it, which of them the pages were written for cannot be
// told.
void FileImage::keepWholeChains(std::vector<std::pair<std::uint32_t, std::uint32_t>> &meets,
                                const std::vector<std::uint32_t> &firstPage,
                                const std::vector<std::int64_t> &sizeOf,
                                const std::vector<std::int64_t> &needed,
                                const std::set<std::uint32_t> &turnedFirst,
                                const std::set<std::uint32_t> &freed) {
  const auto *file = reinterpret_cast<const unsigned char *>(bytes_.constData());
  const auto linkOf = [&](std::uint32_t n) { return be32(file + qint64(n - 1) * pageSize_); };
  // By page: how many pages the chain from it holds up to a last page that names no page of the
  // file; -1 where it meets a page that is no overflow page, or runs into a loop. Each page is
  // followed once.
  constexpr std::int64_t kUnknown = -2, kOnPath = -3;
  std::vector<std::int64_t> toEnd(std::size_t(pageCount_) + 1, kUnknown);
  std::vector<std::uint32_t> path;
  const auto pagesToEnd = [&](std::uint32_t from) {
    std::int64_t known = -1;
    Page p;
    for (std::uint32_t n = from;;) {
      if (n < 1 || n > pageCount_ || freed.contains(n) || page(n, &p) ||
          qint64(n - 1) * pageSize_ + qint64(usable_) > bytes_.size())
        break;
      if (toEnd[n] != kUnknown) {
        if (toEnd[n] != kOnPath) known = toEnd[n];
        break;
      }
      toEnd[n] = kOnPath;
      path.push_back(n);
      n = linkOf(n);
      if (n == 0 || n > pageCount_) {
        known = 0;
        break;
      }
    }
    for (auto n = path.rbegin(); n != path.rend(); ++n) toEnd[*n] = known = known < 0 ? -1 : known + 1;
    path.clear();
    return from >= 1 && from <= pageCount_ && toEnd[from] >= 0 ? toEnd[from] : -1;
  };
  const auto readsWhole = [&](std::uint32_t c) {
    return !turnedFirst.contains(firstPage[c]) && pagesToEnd(firstPage[c]) == needed[c];
  };
  std::sort(meets.begin(), meets.end());
  meets.erase(std::unique(meets.begin(), meets.end()), meets.end());
  std::map<std::uint32_t, bool> kept;  // by chain that reads whole: the only such one where it meets
  std::set<std::pair<std::uint32_t, std::uint32_t>> beaten;  // a chain kept, and one it met there
  for (auto group = meets.begin(); group != meets.end();) {
    const auto end = std::find_if(group, meets.end(), [&](const auto &m) { return m.first != group->first; });
    std::vector<std::uint32_t> reading;
    for (auto m = group; m != end; ++m)
      if (readsWhole(m->second)) reading.push_back(m->second);
    // A chain that reads whole from a first page of its own and reaches this page through the
    // link of the page before it holds it in its middle: a chain that begins here is a cell's
    // pointer turned into it, however well the rest of that chain would fit its own size.
    const std::uint32_t at = group->first;
    if (std::any_of(reading.begin(), reading.end(), [&](std::uint32_t c) { return firstPage[c] != at; }))
      std::erase_if(reading, [&](std::uint32_t c) {
        if (firstPage[c] != at) return false;
        kept.insert_or_assign(c, false);
        return true;
      });
    for (std::uint32_t c : reading) {
      const auto [it, fresh] = kept.try_emplace(c, true);
      if (reading.size() > 1) it->second = false;
    }
    if (reading.size() == 1)
      for (auto m = group; m != end; ++m) beaten.emplace(reading.front(), m->second);
    group = end;
  }
  // A chain kept whole runs over its own pages and those of the chains it met, never over
  // another row's (a chain turned into another's that ends where a third row's does reads
  // whole too); and two chains kept whole never share a page, whichever pages they met at.
  std::unordered_map<std::uint32_t, std::uint32_t> keptBy;
  for (auto &[c, keep] : kept) {
    if (!keep) continue;
    std::uint32_t next = firstPage[c];
    for (std::int64_t i = 0; i < needed[c] && keep; ++i, next = linkOf(next)) {
      const std::uint32_t owner = chainOf_[next];
      if (owner != c && owner != kSharedChain && owner != 0 && !beaten.contains({c, owner})) keep = false;
      if (const auto [it, fresh] = keptBy.try_emplace(next, c); !fresh) {
        keep = false;
        kept[it->second] = false;
      }
    }
  }
  for (const auto &[c, keep] : kept)
    if (keep) wholeChains_.emplace(firstPage[c], sizeOf[c]);
}

bool FileImage::page(std::uint32_t number, Page *p) const {
  if (!valid_ || number < 1 || number > pageCount_) return false;
  const qint64 start = qint64(number - 1) * pageSize_;
  p->number = number;
  p->data = reinterpret_cast<const unsigned char *>(bytes_.constData()) + start;
  p->avail = int(std::min<qint64>(usable_, bytes_.size() - start));
  p->header = number == 1 ? 100 : 0;
  p->mask = int(pageSize_ - 1);
  if (p->avail < p->header + 8) return false;
  p->type = p->data[p->header];
  const bool interior = p->type == kTableInterior || p->type == kIndexInterior;
  if (!interior && p->type != kTableLeaf && p->type != kIndexLeaf) return false;
  const int headerSize = interior ? 12 : 8;
  if (p->avail < p->header + headerSize) return false;
  p->cells = be16(p->data + p->header + 3);
  if (p->header + headerSize + 2 * p->cells > p->avail) return false;
  p->right = interior ? be32(p->data + p->header + 8) : 0;
  return true;
}

// The payload of a cell whose local part starts at offset, with its overflow chain. A chain
// that breaks (a link to no page, to a page already read, or past the file's end) ends the
// payload there: a page whose own link is broken while more is needed is not believed either,
// since a zeroed page reads as zeros. The last page's link is never followed, as SQLite never
// follows it: the page is the payload's while it is no b-tree page, whatever its link names.
bool FileImage::payload(const Page &p, int offset, std::int64_t size, bool table,
                        std::set<std::uint32_t> *pages, QByteArray *out, bool *cut) const {
  *cut = false;
  const std::int64_t u = usable_;
  if (size < 0 || size > std::int64_t(bytes_.size())) return false;
  const std::int64_t local = localSize(size, table, u);
  const bool spills = local < size;
  if (offset + local + (spills ? 4 : 0) > p.avail) return false;
  if (!spills && inPlace_) {
    *out = QByteArray::fromRawData(reinterpret_cast<const char *>(p.data + offset), qsizetype(local));
    return true;
  }
  out->clear();
  out->append(reinterpret_cast<const char *>(p.data + offset), int(local));
  if (!spills) return true;
  // A record whose header already shows it is malformed is not worth its chain.
  if (recordStart(p.data + offset, local, size) == RecordStart::Misfit) return false;
  std::uint32_t next = be32(p.data + offset + local);
  const auto whole = wholeChains_.find(next);
  const bool readsWhole = whole != wholeChains_.end() && whole->second == size;
  std::set<std::uint32_t> seen;
  while (out->size() < size) {
    if (next < 1 || next > pageCount_ || !seen.insert(next).second ||
        (!readsWhole && !chainOf_.empty() && chainOf_[next] == kSharedChain)) {
      *cut = true;
      break;
    }
    const qint64 start = qint64(next - 1) * pageSize_;
    const auto *d = reinterpret_cast<const unsigned char *>(bytes_.constData()) + start;
    const std::int64_t avail = std::min<qint64>(usable_, bytes_.size() - start);
    const std::int64_t take = std::min<std::int64_t>(u - 4, size - out->size());
    const bool last = take == size - out->size();
    Page btree;
    if (avail >= 4 && (last ? page(next, &btree) : !overflowPage(next))) {
      *cut = true;
      break;
    }
    if (avail < 4 + take) {
      // The file ends inside this page: what it still holds is the field's.
      if (avail > 4) out->append(reinterpret_cast<const char *>(d + 4), int(avail - 4));
      *cut = true;
      break;
    }
    const std::uint32_t after = be32(d);
    if (take < size - out->size() && (after < 1 || seen.contains(after))) {
      *cut = true;
      break;
    }
    out->append(reinterpret_cast<const char *>(d + 4), int(take));
    next = after;
  }
  if (pages) pages->insert(seen.begin(), seen.end());
  return true;
}

bool FileImage::overflowPage(std::uint32_t number) const {
  const auto *d =
      reinterpret_cast<const unsigned char *>(bytes_.constData()) + qint64(number - 1) * pageSize_;
  const std::uint32_t link = be32(d);
  if (link <= pageCount_) return true;
  // A b-tree page's type byte stands where the link's highest byte does, which makes the link
  // name a page far past the end of any file the program writes.
  Page p;
  return link <= pagesSaid_ && !page(number, &p);
}

namespace {

// The length of the longest start of text that ends on a whole UTF-8 character.
qsizetype wholeCharacters(const QByteArray &text) {
  qsizetype n = text.size();
  qsizetype i = n;
  while (i > 0 && (uchar(text[i - 1]) & 0xC0) == 0x80 && n - i < 3) --i;
  if (i == 0) return 0;
  const uchar lead = uchar(text[i - 1]);
  const qsizetype need = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
  return n - (i - 1) >= need ? n : i - 1;
}

// Whole UTF-8; a text of ASCII alone (most of them) is, without the full check.
bool wholeUtf8(const QByteArray &text) {
  const auto *p = reinterpret_cast<const unsigned char *>(text.constData());
  const auto *end = p + text.size();
  for (; end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (word & 0x8080808080808080ull) return QByteArrayView(text).isValidUtf8();
  }
  for (; p < end; ++p)
    if (*p & 0x80) return QByteArrayView(text).isValidUtf8();
  return true;
}

}  // namespace

bool FileImage::decode(const QByteArray &payload, std::int64_t size, ReadRecord *out) const {
  const auto *p = reinterpret_cast<const unsigned char *>(payload.constData());
  const auto *end = p + payload.size();
  std::int64_t headerSize = 0;
  const int n = varint(p, end, &headerSize);
  if (!n || headerSize < n || headerSize > payload.size()) return false;
  // The header is read twice, to check it and then to take the fields: every record of the
  // file passes here, and nothing is allocated for its types.
  std::size_t fields = 0;
  std::int64_t bodySize = 0;
  for (const unsigned char *type = p + n; type < p + headerSize; ++fields) {
    std::int64_t t = 0;
    const int len = varint(type, p + headerSize, &t);
    if (!len || t < 0 || t == 10 || t == 11) return false;
    type += len;
    bodySize += t < 10 ? kFixedWidth[t] : (t - 12) / 2;
    if (bodySize > size) return false;
  }
  // Header and body end together, or the record is malformed.
  if (headerSize + bodySize != size) return false;
  // A payload that lies whole on its page gives its texts in place (see textsInPlace).
  const bool inPlace = inPlace_ && payload.constData() >= bytes_.constData() &&
                       payload.constData() < bytes_.constData() + bytes_.size();
  out->fields.clear();
  out->fields.reserve(fields);
  out->cut.clear();
  const unsigned char *body = p + headerSize;
  const unsigned char *type = p + n;
  for (std::size_t i = 0; i < fields; ++i) {
    std::int64_t t = 0;
    type += varint(type, p + headerSize, &t);
    const std::int64_t width = t < 10 ? kFixedWidth[t] : (t - 12) / 2;
    const std::int64_t have = std::max<std::int64_t>(0, std::min<std::int64_t>(width, end - body));
    Cell &c = out->fields.emplace_back();
    if (have < width) out->cut.push_back(int(i));
    if (t == 8 || t == 9) {
      c.kind = Cell::Integer;
      c.integer = t - 8;
    } else if (t >= 1 && t <= 6 && have == width) {
      std::uint64_t v = (body[0] & 0x80) ? ~std::uint64_t(0) : 0;
      for (std::int64_t k = 0; k < width; ++k) v = (v << 8) | body[k];
      c.kind = Cell::Integer;
      c.integer = static_cast<std::int64_t>(v);
    } else if (t == 7 && have == width) {
      std::uint64_t v = 0;
      for (int k = 0; k < 8; ++k) v = (v << 8) | body[k];
      c.kind = Cell::Real;
      std::memcpy(&c.real, &v, sizeof v);
    } else if (t >= 12) {
      c.kind = t % 2 ? Cell::Text : Cell::Blob;
      c.bytes = inPlace ? QByteArray::fromRawData(reinterpret_cast<const char *>(body), qsizetype(have))
                        : QByteArray(reinterpret_cast<const char *>(body), int(have));
      if (c.kind == Cell::Text && encoding_ != 1) {
        if (width % 2) return false;
        QByteArray swapped = c.bytes.left(c.bytes.size() & ~qsizetype(1));
        if (encoding_ == 3)
          for (int k = 0; k + 1 < swapped.size(); k += 2) std::swap(swapped[k], swapped[k + 1]);
        c.bytes =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(swapped.constData()), swapped.size() / 2)
                .toUtf8();
      }
      if (c.kind == Cell::Text && have < width) c.bytes.truncate(wholeCharacters(c.bytes));
    }
    // A number cut off reads as nothing: its value is not known.
    body += have;
  }
  out->wholeTexts = std::all_of(out->fields.begin(), out->fields.end(),
                                [](const Cell &c) { return c.kind != Cell::Text || wholeUtf8(c.bytes); });
  return true;
}

TableWalk FileImage::walkTable(std::uint32_t root) const {
  TableWalk walk;
  struct Todo {
    std::uint32_t page;
    std::int64_t lo, hi;
  };
  // Row ids are handed out from 1 up: a subtree with no lower bound starts above 0.
  std::vector<Todo> todo{{root, 0, Gap::kOpen}};
  std::set<std::uint32_t> seen;
  while (!todo.empty()) {
    const Todo t = todo.back();
    todo.pop_back();
    Page p;
    if (!seen.insert(t.page).second || !page(t.page, &p) ||
        (p.type != kTableInterior && p.type != kTableLeaf) ||
        (p.type == kTableInterior && p.cells == 0 && p.right == 0)) {
      walk.gaps.push_back({t.lo, t.hi});
      continue;
    }
    walk.pages.insert(t.page);
    const auto *end = p.data + p.avail;
    if (p.type == kTableInterior) {
      // Children are taken in key order: pushed from the right. A cell that does not read
      // loses its child: the range up to the next key that reads is a gap.
      std::vector<Todo> children;
      std::int64_t lo = t.lo;
      bool lost = false;
      for (int i = 0; i < p.cells; ++i) {
        const int off = p.cellOffset(i);
        std::int64_t key = 0;
        const bool reads = off >= p.pointersEnd() && off + 4 < p.avail && varint(p.data + off + 4, end, &key);
        if (!reads || key <= lo || key > t.hi) {
          if (reads) walk.ordered = false;
          lost = true;
          continue;
        }
        if (lost) walk.gaps.push_back({lo, key});
        lost = false;
        children.push_back({be32(p.data + off), lo, key});
        lo = key;
      }
      if (lost) walk.gaps.push_back({lo, t.hi});
      children.push_back({p.right, lo, t.hi});
      for (auto it = children.rbegin(); it != children.rend(); ++it) todo.push_back(*it);
      continue;
    }
    if (t.page == root) {
      walk.rootIsLeaf = true;
    } else if (p.cells == 0) {
      // A leaf below a root is never empty: this is not the page its parent had.
      walk.gaps.push_back({t.lo, t.hi});
      continue;
    }
    walk.leaves.push_back({t.page, t.lo, t.hi});
  }
  return walk;
}

bool FileImage::readLeaf(std::uint32_t number, std::int64_t lo, std::int64_t hi, Leaf *out) const {
  LeafCells cells;
  if (!readLeafCells(number, &cells)) return false;
  leafIn(std::move(cells), lo, hi, out);
  return true;
}

bool FileImage::readLeafCells(std::uint32_t number, LeafCells *out) const {
  Page p;
  if (!page(number, &p) || p.type != kTableLeaf) return false;
  *out = LeafCells{};
  out->page = number;
  const auto *end = p.data + p.avail;
  // The offsets cells already took, a flag each byte of the page: asked once per cell.
  std::vector<bool> offsets(std::size_t(std::max(p.avail, 0)));
  // The bytes the cells take, for the page's own account of its space.
  std::int64_t used = 0;
  int unread = 0;
  const std::int64_t u = usable_;
  out->cells.reserve(std::size_t(p.cells));
  for (int i = 0; i < p.cells; ++i) {
    LeafCells::One &cell = out->cells.emplace_back();
    const int off = p.cellOffset(i);
    std::int64_t size = 0;
    int a = 0, b = 0;
    if (off < p.pointersEnd() || off >= p.avail || !(a = varint(p.data + off, end, &size)) ||
        !(b = varint(p.data + off + a, end, &cell.rowid))) {
      cell.state = LeafCells::Unread;
      ++unread;
      continue;
    }
    if (offsets[std::size_t(off)]) {
      cell.state = LeafCells::Again;
      continue;
    }
    offsets[std::size_t(off)] = true;
    if (size >= 0) {
      const std::int64_t local = localSize(size, true, u);
      used += a + b + std::max<std::int64_t>(local + (local < size ? 4 : 0), 4 - a - b);
    }
    QByteArray body;
    bool cut = false;
    cell.state = payload(p, off + a + b, size, true, nullptr, &body, &cut) && decode(body, size, &cell.record)
                     ? LeafCells::Read
                     : LeafCells::Malformed;
  }
  // Cells, free blocks and fragments fill the content area exactly on a page as it was
  // written: a page that has bytes no cell accounts for lost cells from its count.
  if (!unread && p.avail == std::int64_t(usable_)) {
    std::int64_t start = be16(p.data + p.header + 5);
    if (start == 0) start = 65536;
    std::int64_t free = p.data[p.header + 7];
    std::set<int> seen;
    for (int block = be16(p.data + p.header + 1); block != 0;) {
      if (block + 4 > p.avail || !seen.insert(block).second) {
        free = -1;
        break;
      }
      free += be16(p.data + block + 2);
      block = be16(p.data + block);
    }
    out->accounted = free >= 0 && used + free == u - start;
  }
  return true;
}

namespace {

// A leaf's rows from its page's cells. Cells read for this leaf alone give up their records;
// cells other leaves share keep theirs, and the leaf's copies share their texts and blobs.
template <typename Cells>
void fillLeaf(Cells &&cells, std::int64_t lo, std::int64_t hi, Leaf *out) {
  constexpr bool owned = std::is_same_v<Cells, LeafCells>;
  *out = Leaf{};
  out->page = cells.page;
  out->lo = lo;
  out->hi = hi;
  out->accounted = cells.accounted;
  std::set<std::int64_t> onPage, outside;
  std::int64_t previous = std::numeric_limits<std::int64_t>::min();
  for (auto &cell : cells.cells) {
    if (cell.state == LeafCells::Unread || cell.state == LeafCells::Again) {
      // A second pointer to a cell: the cell is one row, read once; the pointer stood for
      // another cell, whose row is lost.
      ++out->badCells;
      continue;
    }
    const std::int64_t rowid = cell.rowid;
    const bool inRange = rowid > lo && rowid <= hi;
    if (!inRange) {
      // Not a row id this page can hold: its bound or the cell is damaged. The record is
      // kept apart, for the caller to weigh.
      ++out->badCells;
    } else {
      if (rowid <= previous) out->ordered = false;
      previous = rowid;
    }
    bool twin = false;
    if (!(inRange ? onPage : outside).insert(rowid).second) {
      // Two cells with one row id: which of them is the row the page cannot tell, and the
      // other was a row of another id. The records are kept apart, for an index to tell.
      if (!inRange) {
        out->outOfRange.erase(rowid);
        continue;
      }
      ++out->badCells;
      if (const auto first = out->rows.find(rowid); first != out->rows.end()) {
        out->twins[rowid].push_back(std::move(first->second));
        out->rows.erase(first);
        out->malformed.push_back(rowid);
      }
      if (!out->twins.contains(rowid)) continue;  // one of the group did not read
      twin = true;
    }
    if (cell.state == LeafCells::Malformed) {
      if (twin)
        out->twins.erase(rowid);
      else if (inRange)
        out->malformed.push_back(rowid);
      continue;
    }
    if constexpr (owned) {
      if (twin)
        out->twins[rowid].push_back(std::move(cell.record));
      else
        (inRange ? out->rows : out->outOfRange).emplace(rowid, std::move(cell.record));
    } else {
      // A copy shares the record's texts and blobs with the cells read once.
      if (twin)
        out->twins[rowid].push_back(cell.record);
      else
        (inRange ? out->rows : out->outOfRange).emplace(rowid, cell.record);
    }
  }
}

}  // namespace

void FileImage::leafIn(const LeafCells &cells, std::int64_t lo, std::int64_t hi, Leaf *out) {
  fillLeaf(cells, lo, hi, out);
}

void FileImage::leafIn(LeafCells &&cells, std::int64_t lo, std::int64_t hi, Leaf *out) {
  fillLeaf(std::move(cells), lo, hi, out);
}

IndexWalk FileImage::walkIndex(std::uint32_t root) const {
  IndexWalk walk;
  // Pages and interior entries are taken in key order: a child, then the entry after it.
  struct Todo {
    std::uint32_t page;
    int entry;  // -1: the page itself; else the offset of an interior page's entry
    int depth = 0;
  };
  std::vector<Todo> todo{{root, -1, 0}};
  // Every leaf of a b-tree lies as deep as every other: a leaf met at another depth stands
  // where a page of another level was.
  int leafDepth = -1;
  std::set<std::uint32_t> seen;
  // Each entry is read into one record used over and over, and kept as its key fields alone:
  // an index holds as many entries as its table has rows.
  QByteArray body;
  ReadRecord r;
  auto entry = [&](const Page &p, int off) {
    std::int64_t size = 0;
    const int a = varint(p.data + off, p.data + p.avail, &size);
    bool cut = false;
    if (!a || !payload(p, off + a, size, false, &walk.pages, &body, &cut) || cut || !decode(body, size, &r) ||
        r.fields.empty() || r.fields.back().kind != Cell::Integer)
      return false;
    const std::int64_t rowid = r.fields.back().integer;
    walk.entries.emplace_back(rowid, Record(std::make_move_iterator(r.fields.begin()),
                                            std::make_move_iterator(r.fields.end() - 1)));
    return true;
  };
  while (!todo.empty()) {
    const Todo t = todo.back();
    todo.pop_back();
    Page p;
    if (t.entry >= 0) {
      page(t.page, &p);
      if (!entry(p, t.entry)) walk.whole = false;
      continue;
    }
    if (!seen.insert(t.page).second || !page(t.page, &p) ||
        (p.type != kIndexInterior && p.type != kIndexLeaf)) {
      walk.whole = false;
      continue;
    }
    walk.pages.insert(t.page);
    const bool interior = p.type == kIndexInterior;
    if (!interior) {
      if (leafDepth >= 0 && leafDepth != t.depth) walk.whole = false;
      leafDepth = t.depth;
    }
    if (interior) todo.push_back({p.right, -1, t.depth + 1});
    for (int i = p.cells - 1; i >= 0; --i) {
      const int off = p.cellOffset(i);
      if (off < p.pointersEnd() || off + (interior ? 4 : 0) >= p.avail) {
        walk.whole = false;
        continue;
      }
      if (!interior) {
        todo.push_back({t.page, off, t.depth});
        continue;
      }
      todo.push_back({t.page, off + 4, t.depth});
      todo.push_back({be32(p.data + off), -1, t.depth + 1});
    }
  }
  walk.entries.shrink_to_fit();
  return walk;
}

std::vector<std::uint32_t> FileImage::pagesOfType(std::uint8_t type) const {
  std::vector<std::uint32_t> out;
  Page p;
  for (std::uint32_t n = 2; n <= pageCount_; ++n)
    if (page(n, &p) && p.type == type) out.push_back(n);
  return out;
}

std::vector<std::uint32_t> FileImage::tableLeafPages() const {
  return pagesOfType(kTableLeaf);
}

std::vector<std::uint32_t> FileImage::tableInteriorPages() const {
  return pagesOfType(kTableInterior);
}

std::vector<SchemaEntry> FileImage::schema(bool *whole) const {
  std::vector<SchemaEntry> out;
  const TableWalk walk = walkTable(1);
  bool all = walk.gaps.empty();
  auto text = [](const Cell &c) { return c.kind == Cell::Text ? QString::fromUtf8(c.bytes) : QString(); };
  for (const LeafPlace &place : walk.leaves) {
    Leaf leaf;
    if (!readLeaf(place.page, place.lo, place.hi, &leaf)) {
      all = false;
      continue;
    }
    if (leaf.badCells || !leaf.malformed.empty()) all = false;
    for (const auto &[rowid, read] : leaf.rows) {
      const Record &r = read.fields;
      if (!read.cut.empty() || r.size() != 5 || r[0].kind != Cell::Text || r[1].kind != Cell::Text ||
          r[3].kind != Cell::Integer || r[3].integer < 0 ||
          r[3].integer > std::numeric_limits<std::uint32_t>::max()) {
        all = false;
        continue;
      }
      out.push_back({.type = text(r[0]),
                     .name = text(r[1]),
                     .tableName = text(r[2]),
                     .sql = text(r[4]),
                     .rootPage = std::uint32_t(r[3].integer)});
    }
  }
  if (whole) *whole = all;
  return out;
}

std::set<std::uint32_t> FileImage::freePages(bool *whole) const {
  std::set<std::uint32_t> out;
  bool all = valid_;
  if (!valid_) {
    if (whole) *whole = false;
    return out;
  }
  const auto *h = reinterpret_cast<const unsigned char *>(bytes_.constData());
  std::uint32_t trunk = be32(h + 32);
  std::set<std::uint32_t> seen;
  while (trunk != 0) {
    if (trunk > pageCount_ || !seen.insert(trunk).second) {
      all = false;
      break;
    }
    out.insert(trunk);
    const qint64 start = qint64(trunk - 1) * pageSize_;
    const auto *d = reinterpret_cast<const unsigned char *>(bytes_.constData()) + start;
    const qint64 avail = std::min<qint64>(usable_, bytes_.size() - start);
    if (avail < 8) {
      all = false;
      break;
    }
    const std::uint32_t count = be32(d + 4);
    if (8 + 4 * qint64(count) > avail) all = false;
    for (std::uint32_t i = 0; i < count && 8 + 4 * qint64(i) + 4 <= avail; ++i) {
      const std::uint32_t leaf = be32(d + 8 + 4 * i);
      if (leaf >= 1 && leaf <= pageCount_ && out.insert(leaf).second) continue;
      all = false;
    }
    trunk = be32(d);
  }
  // The header counts the free pages: a list that names another number is not whole.
  if (out.size() != be32(h + 36)) all = false;
  if (whole) *whole = all;
  return out;
}

std::set<std::uint32_t> FileImage::unreachedFreePages(const std::set<std::uint32_t> &inTrees) const {
  if (!valid_) return {};
  const auto *b = reinterpret_cast<const unsigned char *>(bytes_.constData());
  const std::uint32_t counted = be32(b + 36);
  if (counted > pageCount_) return {};
  struct Trunk {
    std::uint32_t next = 0, count = 0;
    std::uint64_t pages = 0;  // of the list from this trunk on; 0 while unknown or when it does not end
    bool done = false;
  };
  std::map<std::uint32_t, Trunk> trunks;
  for (std::uint32_t p = 2; p <= pageCount_; ++p) {
    if (inTrees.contains(p)) continue;
    const qint64 start = qint64(p - 1) * pageSize_;
    const qint64 avail = std::min<qint64>(usable_, bytes_.size() - start);
    if (avail < 8) continue;
    const unsigned char *d = b + start;
    const std::uint32_t next = be32(d), count = be32(d + 4);
    if (next == 1 || next == p || next > pageCount_ || 8 + 4 * qint64(count) > avail) continue;
    bool named = true;
    for (std::uint32_t i = 0; i < count && named; ++i) {
      const std::uint32_t page = be32(d + 8 + 4 * i);
      named = page >= 2 && page <= pageCount_ && page != p && !inTrees.contains(page);
    }
    if (named) trunks[p] = {next, count};
  }
  // How many pages the list holds from each trunk on, each trunk followed once; a list that
  // runs into a page that is no trunk, or into itself, does not end.
  for (const auto &[first, known] : trunks) {
    if (known.done) continue;
    std::vector<std::uint32_t> path;
    std::set<std::uint32_t> onPath;
    std::uint32_t p = first;
    std::uint64_t tail = 0;
    bool ends = true;
    while (p != 0) {
      const auto it = trunks.find(p);
      if (it == trunks.end() || onPath.contains(p)) {
        ends = false;
        break;
      }
      if (it->second.done) {
        tail = it->second.pages;
        ends = tail != 0;
        break;
      }
      path.push_back(p);
      onPath.insert(p);
      p = it->second.next;
    }
    for (auto t = path.rbegin(); t != path.rend(); ++t) {
      Trunk &trunk = trunks[*t];
      if (ends) tail += 1 + trunk.count;
      trunk.pages = ends ? tail : 0;
      trunk.done = true;
    }
  }
  std::optional<std::uint32_t> head;
  if (counted != 0) {
    for (const auto &[p, t] : trunks) {
      if (t.pages != counted) continue;
      if (head) return {};  // two lists fit the count: neither is believed
      head = p;
    }
  } else {
    // The header counts no free page, which a zeroed count says as well: the list is the one
    // chain that begins where no trunk leads, ends, and names a page besides its trunks (a
    // zeroed page reads as a trunk naming nothing).
    std::set<std::uint32_t> led;
    for (const auto &[p, t] : trunks) led.insert(t.next);
    for (const auto &[p, t] : trunks) {
      if (led.contains(p) || t.pages == 0) continue;
      std::uint64_t trunksOnIt = 0;  // the chain ends (its count is known): each trunk is there
      for (std::uint32_t q = p; q != 0; q = trunks.at(q).next) ++trunksOnIt;
      if (t.pages <= trunksOnIt) continue;
      if (head) return {};  // two lists: neither is believed
      head = p;
    }
  }
  if (!head) return {};
  // The header's count and the trunks' agree; every page of the list is named once.
  std::set<std::uint32_t> out;
  for (std::uint32_t p = *head; p != 0; p = trunks[p].next) {
    if (!out.insert(p).second) return {};
    const unsigned char *d = b + qint64(p - 1) * pageSize_;
    for (std::uint32_t i = 0; i < trunks[p].count; ++i)
      if (!out.insert(be32(d + 8 + 4 * i)).second) return {};
  }
  return out;
}

}  // namespace storage::pages
