#include "platform/storage/page_reader.h"

#include <QtEndian>

#include <cstring>
#include <utility>

namespace storage::pages {

namespace {

constexpr std::uint8_t kIndexInterior = 0x02;
constexpr std::uint8_t kTableInterior = 0x05;
constexpr std::uint8_t kIndexLeaf = 0x0A;
constexpr std::uint8_t kTableLeaf = 0x0D;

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

}  // namespace

struct FileImage::Page {
  std::uint32_t number = 0;
  const unsigned char *data = nullptr;
  int avail = 0;   // bytes of the page the file still holds, at most the usable size
  int header = 0;  // where the b-tree header starts: 100 on the first page
  std::uint8_t type = 0;
  int cells = 0;
  std::uint32_t right = 0;  // interior pages: the right-most child
  int cellOffset(int i) const {
    const int at = header + (type == kTableLeaf || type == kIndexLeaf ? 8 : 12) + 2 * i;
    return be16(data + at);
  }
};

FileImage::FileImage(const QByteArray &bytes) : bytes_(bytes) {
  if (bytes_.size() < 100 || std::memcmp(bytes_.constData(), "SQLite format 3\0", 16) != 0) return;
  const auto *h = reinterpret_cast<const unsigned char *>(bytes_.constData());
  const int size = be16(h + 16);
  pageSize_ = size == 1 ? 65536 : std::uint32_t(size);
  if (pageSize_ < 512 || pageSize_ > 65536 || (pageSize_ & (pageSize_ - 1))) return;
  if (h[20] >= pageSize_ - 480) return;
  usable_ = pageSize_ - h[20];
  encoding_ = int(be32(h + 56));
  if (encoding_ < 1 || encoding_ > 3) encoding_ = 1;
  pageCount_ = std::uint32_t((bytes_.size() + pageSize_ - 1) / pageSize_);
  valid_ = true;
}

bool FileImage::page(std::uint32_t number, Page *p) const {
  if (!valid_ || number < 1 || number > pageCount_) return false;
  const qint64 start = qint64(number - 1) * pageSize_;
  p->number = number;
  p->data = reinterpret_cast<const unsigned char *>(bytes_.constData()) + start;
  p->avail = int(std::min<qint64>(usable_, bytes_.size() - start));
  p->header = number == 1 ? 100 : 0;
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
// since a zeroed page reads as zeros.
bool FileImage::payload(const Page &p, int offset, std::int64_t size, bool table,
                        std::set<std::uint32_t> *pages, QByteArray *out, bool *cut) const {
  *cut = false;
  const std::int64_t u = usable_;
  const std::int64_t maxLocal = table ? u - 35 : (u - 12) * 64 / 255 - 23;
  const std::int64_t minLocal = (u - 12) * 32 / 255 - 23;
  if (size < 0 || size > std::int64_t(bytes_.size())) return false;
  std::int64_t local = size;
  if (size > maxLocal) {
    const std::int64_t k = minLocal + (size - minLocal) % (u - 4);
    local = k <= maxLocal ? k : minLocal;
  }
  const bool spills = local < size;
  if (offset + local + (spills ? 4 : 0) > p.avail) return false;
  out->clear();
  out->reserve(int(size));
  out->append(reinterpret_cast<const char *>(p.data + offset), int(local));
  if (!spills) return true;
  std::uint32_t next = be32(p.data + offset + local);
  std::set<std::uint32_t> seen;
  while (out->size() < size) {
    if (next < 1 || next > pageCount_ || !seen.insert(next).second) {
      *cut = true;
      break;
    }
    const qint64 start = qint64(next - 1) * pageSize_;
    const auto *d = reinterpret_cast<const unsigned char *>(bytes_.constData()) + start;
    const std::int64_t avail = std::min<qint64>(usable_, bytes_.size() - start);
    const std::int64_t take = std::min<std::int64_t>(u - 4, size - out->size());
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

}  // namespace

bool FileImage::decode(const QByteArray &payload, std::int64_t size, ReadRecord *out) const {
  const auto *p = reinterpret_cast<const unsigned char *>(payload.constData());
  const auto *end = p + payload.size();
  std::int64_t headerSize = 0;
  const int n = varint(p, end, &headerSize);
  if (!n || headerSize < n || headerSize > payload.size()) return false;
  // Serial types 0-9 have fixed widths (8 and 9 are the constants 0 and 1, stored in none);
  // 10 and 11 are reserved; from 12 on, blobs and texts of (t - 12) / 2 bytes.
  static constexpr std::int64_t kFixedWidth[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
  std::vector<std::int64_t> types;
  std::int64_t bodySize = 0;
  for (const unsigned char *type = p + n; type < p + headerSize;) {
    std::int64_t t = 0;
    const int len = varint(type, p + headerSize, &t);
    if (!len || t < 0 || t == 10 || t == 11) return false;
    type += len;
    types.push_back(t);
    bodySize += t < 10 ? kFixedWidth[t] : (t - 12) / 2;
    if (bodySize > size) return false;
  }
  // Header and body end together, or the record is malformed.
  if (headerSize + bodySize != size) return false;
  out->fields.clear();
  out->cut.clear();
  const unsigned char *body = p + headerSize;
  for (std::size_t i = 0; i < types.size(); ++i) {
    const std::int64_t t = types[i];
    const std::int64_t width = t < 10 ? kFixedWidth[t] : (t - 12) / 2;
    const std::int64_t have = std::max<std::int64_t>(0, std::min<std::int64_t>(width, end - body));
    Cell c;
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
      c.bytes = QByteArray(reinterpret_cast<const char *>(body), int(have));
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
    out->fields.push_back(std::move(c));
  }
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
        const bool reads = off >= p.header + 12 && off + 4 < p.avail && varint(p.data + off + 4, end, &key);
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
  Page p;
  if (!page(number, &p) || p.type != kTableLeaf) return false;
  *out = Leaf{};
  out->page = number;
  out->lo = lo;
  out->hi = hi;
  const auto *end = p.data + p.avail;
  std::set<std::int64_t> onPage;
  std::int64_t previous = std::numeric_limits<std::int64_t>::min();
  // The bytes the cells take, for the page's own account of its space.
  std::int64_t used = 0;
  const std::int64_t u = usable_;
  for (int i = 0; i < p.cells; ++i) {
    const int off = p.cellOffset(i);
    std::int64_t size = 0, rowid = 0;
    int a = 0, b = 0;
    if (off < p.header + 8 || off >= p.avail || !(a = varint(p.data + off, end, &size)) ||
        !(b = varint(p.data + off + a, end, &rowid))) {
      ++out->badCells;
      continue;
    }
    if (size >= 0) {
      const std::int64_t maxLocal = u - 35, minLocal = (u - 12) * 32 / 255 - 23;
      std::int64_t local = size;
      if (size > maxLocal) {
        const std::int64_t k = minLocal + (size - minLocal) % (u - 4);
        local = (k <= maxLocal ? k : minLocal) + 4;
      }
      used += a + b + std::max<std::int64_t>(local, 4 - a - b);
    }
    if (rowid <= lo || rowid > hi) {
      // Not a row id this page can hold: what the cell was cannot be told.
      ++out->badCells;
      continue;
    }
    if (rowid <= previous) out->ordered = false;
    previous = rowid;
    if (!onPage.insert(rowid).second) {
      // Two cells with one row id: which of them is the row cannot be told, and the other
      // was a row of another id.
      if (out->rows.erase(rowid)) out->malformed.push_back(rowid);
      ++out->badCells;
      continue;
    }
    QByteArray body;
    ReadRecord r;
    bool cut = false;
    if (!payload(p, off + a + b, size, true, nullptr, &body, &cut) || !decode(body, size, &r)) {
      out->malformed.push_back(rowid);
      continue;
    }
    out->rows.emplace(rowid, std::move(r));
  }
  // Cells, free blocks and fragments fill the content area exactly on a page as it was
  // written: a page that has bytes no cell accounts for lost cells from its count.
  if (!out->badCells && p.avail == std::int64_t(usable_)) {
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
  auto entry = [&](const Page &p, int off) {
    std::int64_t size = 0;
    const int a = varint(p.data + off, p.data + p.avail, &size);
    QByteArray body;
    ReadRecord r;
    bool cut = false;
    if (!a || !payload(p, off + a, size, false, &walk.pages, &body, &cut) || cut || !decode(body, size, &r) ||
        r.fields.empty() || r.fields.back().kind != Cell::Integer)
      return false;
    const std::int64_t rowid = r.fields.back().integer;
    r.fields.pop_back();
    walk.entries.emplace_back(rowid, std::move(r.fields));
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
      if (off < p.header + (interior ? 12 : 8) || off + (interior ? 4 : 0) >= p.avail) {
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
  return walk;
}

std::vector<std::uint32_t> FileImage::tableLeafPages() const {
  std::vector<std::uint32_t> out;
  Page p;
  for (std::uint32_t n = 2; n <= pageCount_; ++n)
    if (page(n, &p) && p.type == kTableLeaf) out.push_back(n);
  return out;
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

}  // namespace storage::pages
