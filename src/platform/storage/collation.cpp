#include "platform/storage/collation.h"

#include "platform/storage/storage_error.h"

#include <sqlite3.h>

#include <QChar>
#include <QString>

#include <array>

namespace storage {
namespace {

// One letter's place in the order: primary weight (the letter), secondary (the accent).
struct Weight {
  std::uint32_t primary;
  std::uint32_t secondary;
};

constexpr std::uint32_t kLetterBase = 0x200;

constexpr std::uint32_t letterWeight(char c, std::uint32_t after = 0) {
  return kLetterBase + static_cast<std::uint32_t>(c - 'a') * 4 + after;
}

// The base letter of a lower-case Latin letter with an accent, through its canonical
// decomposition; 0 when it has none.
char decomposedBase(char32_t c) {
  // Letters of their own in Unicode that readers still file under a base letter.
  switch (c) {
    case U'ø':
      return 'o';
    case U'đ':
    case U'ð':
      return 'd';
    case U'ł':
    case U'ŀ':
      return 'l';
    case U'ħ':
      return 'h';
    case U'ı':
      return 'i';
    case U'ŧ':
      return 't';
    case U'æ':
      return 'a';
    case U'œ':
      return 'o';
    case U'ß':
      return 's';
    default:
      break;
  }
  char32_t base = c;
  while (QChar::decompositionTag(base) == QChar::Canonical) {
    const QString d = QChar::decomposition(base);
    if (d.isEmpty()) break;
    base = d.at(0).unicode();
  }
  if (base != c && base >= 'a' && base <= 'z') return static_cast<char>(base);
  if (base != c && base >= 'A' && base <= 'Z') return static_cast<char>(base + 0x20);
  return 0;
}

// Looked up in tables built once: the Latin blocks hold every accented Latin letter.
char baseLetter(char32_t lower) {
  struct Block {
    char32_t from;
    std::array<char, 0x200> base;
  };
  static const auto blocks = [] {
    std::array<Block, 2> b{Block{0x80, {}}, Block{0x1E00, {}}};
    for (Block &block : b)
      for (std::size_t i = 0; i < block.base.size(); ++i)
        block.base[i] = decomposedBase(block.from + static_cast<char32_t>(i));
    return b;
  }();
  for (const Block &block : blocks)
    if (lower >= block.from && lower < block.from + block.base.size()) return block.base[lower - block.from];
  return 0;
}

Weight weightOf(char32_t c) {
  if (c < 0x80) {
    if (c >= 'A' && c <= 'Z') c += 0x20;
    if (c >= 'a' && c <= 'z') return {letterWeight(static_cast<char>(c)), 0};
    return {static_cast<std::uint32_t>(c), 0};
  }
  const char32_t lower = QChar::toLower(c);
  switch (lower) {
    case U'á':
      return {letterWeight('a'), 1};
    case U'é':
      return {letterWeight('e'), 1};
    case U'í':
      return {letterWeight('i'), 1};
    case U'ó':
      return {letterWeight('o'), 1};
    case U'ö':
      return {letterWeight('o', 2), 0};
    case U'ő':
      return {letterWeight('o', 2), 1};
    case U'ú':
      return {letterWeight('u'), 1};
    case U'ü':
      return {letterWeight('u', 2), 0};
    case U'ű':
      return {letterWeight('u', 2), 1};
    default:
      break;
  }
  // Other accented Latin letters with their base letter, after its Hungarian forms.
  if (const char base = baseLetter(lower))
    return {letterWeight(base), 0x100 + static_cast<std::uint32_t>(lower)};
  // Every other character after the Latin letters, by its lower-case code point.
  return {0x10000 + static_cast<std::uint32_t>(lower), 0};
}

// Decodes UTF-8 or UTF-16 into code points on the fly.
class Utf8Reader {
 public:
  Utf8Reader(const unsigned char *p, int n) : p_(p), end_(p + n) {}
  bool atEnd() const { return p_ >= end_; }
  char32_t next() {
    const unsigned char c = *p_++;
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = c & (0x3F >> extra);
    while (extra-- > 0 && p_ < end_) cp = (cp << 6) | (*p_++ & 0x3F);
    return cp;
  }

 private:
  const unsigned char *p_;
  const unsigned char *end_;
};

class Utf16Reader {
 public:
  explicit Utf16Reader(QStringView s) : s_(s) {}
  bool atEnd() const { return i_ >= s_.size(); }
  char32_t next() {
    const QChar c = s_[i_++];
    if (c.isHighSurrogate() && i_ < s_.size() && s_[i_].isLowSurrogate())
      return QChar::surrogateToUcs4(c, s_[i_++]);
    return c.unicode();
  }

 private:
  QStringView s_;
  qsizetype i_ = 0;
};

template <typename Reader>
int compareWith(Reader a0, Reader b0) {
  // Primary pass decides on letters; a tie is then broken by the accents.
  Reader a = a0, b = b0;
  int secondary = 0;
  while (!a.atEnd() && !b.atEnd()) {
    const char32_t ca = a.next(), cb = b.next();
    if (ca == cb) continue;
    const Weight wa = weightOf(ca), wb = weightOf(cb);
    if (wa.primary != wb.primary) return wa.primary < wb.primary ? -1 : 1;
    if (secondary == 0 && wa.secondary != wb.secondary) secondary = wa.secondary < wb.secondary ? -1 : 1;
  }
  if (!a.atEnd()) return 1;
  if (!b.atEnd()) return -1;
  return secondary;
}

int sqliteCompare(void *, int na, const void *a, int nb, const void *b) {
  return compareWith(Utf8Reader(static_cast<const unsigned char *>(a), na),
                     Utf8Reader(static_cast<const unsigned char *>(b), nb));
}

}  // namespace

int compareHungarian(QStringView a, QStringView b) {
  return compareWith(Utf16Reader(a), Utf16Reader(b));
}

void registerHungarianCollation(sqlite3 *db) {
  const int rc = sqlite3_create_collation_v2(db, "HU", SQLITE_UTF8, nullptr, &sqliteCompare, nullptr);
  if (rc != SQLITE_OK)
    throw StorageError(QStringLiteral("A magyar rendezési sorrend nem állítható be: %1")
                           .arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

}  // namespace storage
