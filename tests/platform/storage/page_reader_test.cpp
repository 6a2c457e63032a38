// The reader of a file's own pages judged against SQLite: each file is made by SQLite, its rows
// read through SQLite before the damage, and the damage made with a few lines of the test's own
// that know where SQLite put the bytes; the reader then has to give every row SQLite would.
#include "platform/storage/page_reader.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <random>
#include <set>

namespace storage::pages {
namespace {

struct Options {
  int pageSize = 1024;
  int rows = 400;
  int reserved = 0;
  const char *encoding = "UTF-8";
  int longEvery = 0;   // every so many rows has a text that spills onto overflow pages
  int longLength = 0;  // of that many letters
  // Rows past this one deleted again, their pages left on the free list as they were.
  int deleteAbove = 0;
};

// A file of one table T made by SQLite, with what SQLite reads of it.
struct Made {
  QByteArray bytes;
  int pageSize = 0;
  std::uint32_t root = 0;
  std::map<std::int64_t, Record> rows;
  std::vector<int> leaves, interiors, overflow;     // T's pages in key order
  std::map<std::int64_t, std::vector<int>> chains;  // a long row's overflow pages, in order

  qsizetype at(int page) const { return qsizetype(page - 1) * pageSize; }
  int u16(qsizetype pos) const { return std::uint8_t(bytes[pos]) << 8 | std::uint8_t(bytes[pos + 1]); }
  void put16(qsizetype pos, int v) {
    bytes[pos] = char(v >> 8);
    bytes[pos + 1] = char(v);
  }
  void put32(qsizetype pos, std::uint32_t v) {
    put16(pos, int(v >> 16));
    put16(pos + 2, int(v & 0xffff));
  }
  // Where cell pointer i of a page lies.
  qsizetype pointer(int page, int i) const {
    const qsizetype head = at(page) + (page == 1 ? 100 : 0);
    const bool leaf = bytes[head] == 0x0D || bytes[head] == 0x0A;
    return head + (leaf ? 8 : 12) + 2 * i;
  }
  int cells(int page) const { return u16(at(page) + (page == 1 ? 100 : 0) + 3); }
};

std::int64_t readVarint(const QByteArray &b, qsizetype pos, int *length) {
  std::uint64_t v = 0;
  for (int i = 0; i < 9; ++i) {
    const auto c = std::uint8_t(b[pos + i]);
    if (i == 8) {
      *length = 9;
      return std::int64_t((v << 8) | c);
    }
    v = (v << 7) | (c & 0x7f);
    if (!(c & 0x80)) {
      *length = i + 1;
      return std::int64_t(v);
    }
  }
  return 0;
}

void check(int rc, sqlite3 *db) {
  ASSERT_TRUE(rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) << sqlite3_errmsg(db);
}

// Cell i of a leaf: its row id, its payload size and, for a row too long for its page, where
// the cell names its first overflow page (-1 for a row that fits).
struct CellLink {
  std::int64_t rowid = 0, size = 0, local = 0;
  qsizetype link = -1;
};
CellLink cellLink(const Made &m, int leaf, int i, int usable) {
  CellLink out;
  qsizetype c = m.at(leaf) + m.u16(m.pointer(leaf, i));
  int n = 0;
  out.size = readVarint(m.bytes, c, &n);
  c += n;
  out.rowid = readVarint(m.bytes, c, &n);
  c += n;
  if (out.size <= usable - 35) return out;
  const std::int64_t least = (usable - 12) * 32 / 255 - 23;
  out.local = least + (out.size - least) % (usable - 4);
  if (out.local > usable - 35) out.local = least;
  out.link = c + out.local;
  return out;
}

Made make(const QTemporaryDir &dir, const Options &o) {
  Made m;
  m.pageSize = o.pageSize;
  const QString path = dir.filePath(QStringLiteral("t%1.db").arg(QDir(dir.path()).count()));
  sqlite3 *db = nullptr;
  sqlite3_open(QFile::encodeName(path).constData(), &db);
  auto exec = [&](const QString &sql) {
    check(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), db);
  };
  exec(QStringLiteral("PRAGMA page_size = %1").arg(o.pageSize));
  exec(QStringLiteral("PRAGMA encoding = '%1'").arg(QString::fromLatin1(o.encoding)));
  if (o.reserved) {
    int n = o.reserved;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &n);
  }
  // The text last, so that a text cut short leaves the numbers before it whole.
  exec(QStringLiteral("CREATE TABLE T (B INTEGER, C REAL, A TEXT)"));
  exec(QStringLiteral(
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
           "INSERT INTO T (rowid, B, C, A) SELECT i, i * 3, i + 0.5, CASE WHEN %2 > 0 AND i % %2 = 0 "
           "THEN i || ':' || replace(hex(zeroblob(%3)), '00', char(97 + i % 26, 0x151)) "
           "ELSE 'sor ' || i END FROM n")
           .arg(o.rows)
           .arg(o.longEvery)
           .arg(o.longLength / 3));
  if (o.deleteAbove > 0) {
    exec(QStringLiteral("PRAGMA secure_delete = OFF"));
    exec(QStringLiteral("DELETE FROM T WHERE rowid > %1").arg(o.deleteAbove));
  }
  sqlite3_stmt *s = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'T'", -1, &s, nullptr);
  sqlite3_step(s);
  m.root = std::uint32_t(sqlite3_column_int(s, 0));
  sqlite3_finalize(s);
  sqlite3_prepare_v2(db, "SELECT rowid, B, C, A FROM T", -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    Record r;
    for (int c = 1; c <= 3; ++c) {
      Cell cell;
      switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER:
          cell.kind = Cell::Integer;
          cell.integer = sqlite3_column_int64(s, c);
          break;
        case SQLITE_FLOAT:
          cell.kind = Cell::Real;
          cell.real = sqlite3_column_double(s, c);
          break;
        case SQLITE_TEXT:
          cell.kind = Cell::Text;
          cell.bytes = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                  sqlite3_column_bytes(s, c));
          break;
        default:
          break;
      }
      r.push_back(cell);
    }
    m.rows[sqlite3_column_int64(s, 0)] = r;
  }
  sqlite3_finalize(s);
  sqlite3_prepare_v2(db, "SELECT pageno, pagetype FROM dbstat WHERE name = 'T' ORDER BY path", -1, &s,
                     nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    const QByteArray type(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)));
    (type == "leaf"       ? m.leaves
     : type == "internal" ? m.interiors
                          : m.overflow)
        .push_back(sqlite3_column_int(s, 0));
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  m.bytes = f.readAll();
  // The overflow chains of the long rows, followed from their cells.
  const int usable = o.pageSize - o.reserved;
  for (int leaf : m.leaves)
    for (int i = 0; i < m.cells(leaf); ++i) {
      const CellLink l = cellLink(m, leaf, i, usable);
      if (l.link < 0) continue;
      std::uint32_t next = std::uint32_t(m.u16(l.link)) << 16 | std::uint32_t(m.u16(l.link + 2));
      for (std::int64_t left = l.size - l.local; left > 0 && next; left -= usable - 4) {
        m.chains[l.rowid].push_back(int(next));
        next = std::uint32_t(m.u16(m.at(int(next)))) << 16 | std::uint32_t(m.u16(m.at(int(next)) + 2));
      }
    }
  return m;
}

// Every row of the tree under root that the reader gives, in range or apart.
struct Reading {
  std::map<std::int64_t, ReadRecord> rows, outOfRange;
  std::multiset<std::int64_t> all;  // every row id given, as often as given
  int badCells = 0;
  bool accounted = true;
  std::vector<Gap> gaps;
};

Reading readTable(const FileImage &image, std::uint32_t root) {
  Reading out;
  const TableWalk walk = image.walkTable(root);
  out.gaps = walk.gaps;
  for (const LeafPlace &place : walk.leaves) {
    Leaf leaf;
    if (!image.readLeaf(place.page, place.lo, place.hi, &leaf)) continue;
    out.badCells += leaf.badCells;
    out.accounted = out.accounted && leaf.accounted;
    for (auto &[id, r] : leaf.rows) {
      out.all.insert(id);
      out.rows[id] = r;
    }
    for (auto &[id, r] : leaf.outOfRange) {
      out.all.insert(id);
      out.outOfRange[id] = r;
    }
  }
  return out;
}

// The rows read equal SQLite's, but for the ones given; each row id given once.
void expectRowsAsSqliteReadsThem(const Made &m, const Reading &r,
                                 const std::set<std::int64_t> &missing = {}) {
  for (const auto &[id, values] : m.rows) {
    SCOPED_TRACE(id);
    EXPECT_EQ(r.all.count(id), missing.contains(id) ? 0u : 1u);
    const auto it = r.rows.contains(id) ? r.rows.find(id) : r.outOfRange.find(id);
    if (it == r.outOfRange.end()) continue;
    EXPECT_TRUE(it->second.cut.empty());
    EXPECT_EQ(it->second.fields, values);
  }
  for (std::int64_t id : r.all) EXPECT_TRUE(m.rows.contains(id)) << "row id " << id << " never written";
}

// A cell offset is read as SQLite reads it, modulo the page size; a second pointer to a cell
// reads it once and counts the cell it stood for as lost.
TEST(PageReaderTest, CellPointersAreReadAsSqliteReadsThem) {
  struct Case {
    const char *name;
    std::function<void(Made &, int leaf)> damage;
    std::set<std::int64_t> missing;
    int badCells;
    bool accounted;
  };
  const std::vector<Case> cases = {
      {"a pointer past the page's end by one page size",
       [](Made &m, int leaf) { m.put16(m.pointer(leaf, 2), m.u16(m.pointer(leaf, 2)) + m.pageSize); },
       {},
       0,
       true},
      {"a pointer past the page's end by many page sizes",
       [](Made &m, int leaf) { m.put16(m.pointer(leaf, 4), m.u16(m.pointer(leaf, 4)) + 60 * m.pageSize); },
       {},
       0,
       true},
      {"two pointers to one cell",
       [](Made &m, int leaf) { m.put16(m.pointer(leaf, 3), m.u16(m.pointer(leaf, 1))); },
       {4},
       1,
       false},
      {"a pointer into the page's own header",
       [](Made &m, int leaf) { m.put16(m.pointer(leaf, 2), m.pageSize + 6); },
       {3},
       1,
       false},
  };
  QTemporaryDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // One leaf of twelve rows: row id i + 1 is cell i.
    Made m = make(dir, {.rows = 12});
    ASSERT_TRUE(m.interiors.empty());
    c.damage(m, int(m.root));
    const FileImage image(m.bytes);
    ASSERT_TRUE(image.valid());
    const Reading r = readTable(image, m.root);
    expectRowsAsSqliteReadsThem(m, r, c.missing);
    EXPECT_EQ(r.badCells, c.badCells);
    EXPECT_EQ(r.accounted, c.accounted);
    EXPECT_TRUE(r.outOfRange.empty());
  }
}

// A record says whether its texts are whole UTF-8, whatever their length and wherever a bad
// byte stands; texts read in place are the same bytes as texts copied.
TEST(PageReaderTest, TextsAreJudgedWholeUtf8AndReadTheSameInPlace) {
  const QByteArray ascii16("0123456789abcdef"), longText(3000, 'x');
  struct Case {
    QByteArray a, b;
    bool whole;
  };
  const std::vector<Case> cases = {
      {"", "", true},
      {"abc", ascii16, true},
      {ascii16 + ascii16 + "z", "sor", true},
      {QByteArray("a\0b", 3), "sor", true},
      {"\xC3\x9Asz\xC3\xB3z\xC3\xA1s", "Match bot", true},
      {"0123456789a\xC3\xA1", "sor", true},
      {"0123456789\xC3", "sor", false},
      {"sor", "\xFF", false},
      {"\xC0\xAF", "sor", false},
      {ascii16 + "abcd\xE2\x82", "sor", false},
      {"\xED\xA0\x80", "sor", false},
      {"sor", ascii16 + "\xF4\x90\x80\x80", false},
      {longText + "\xC3\xA9", "sor", true},
      {longText + "\xC3", "sor", false},
      {"sor", longText.left(17) + "\x80" + longText.left(9), false},
      {"0123456\x80sor", "sor", false},
      {ascii16.left(15) + "\xFF" + ascii16, "sor", false},
      {ascii16.left(7) + "\xC3\xA1" + ascii16, "sor", true},
  };
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("texts.db"));
  sqlite3 *db = nullptr;
  sqlite3_open(QFile::encodeName(path).constData(), &db);
  check(
      sqlite3_exec(db, "PRAGMA page_size = 1024; CREATE TABLE T (A TEXT, B TEXT)", nullptr, nullptr, nullptr),
      db);
  sqlite3_stmt *insert = nullptr;
  check(sqlite3_prepare_v2(db, "INSERT INTO T (rowid, A, B) VALUES (?1, ?2, ?3)", -1, &insert, nullptr), db);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The bytes as they are: SQLite stores a text without judging it.
    sqlite3_bind_int64(insert, 1, std::int64_t(i) + 1);
    sqlite3_bind_text(insert, 2, cases[i].a.constData(), int(cases[i].a.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, cases[i].b.constData(), int(cases[i].b.size()), SQLITE_TRANSIENT);
    check(sqlite3_step(insert), db);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_stmt *root = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'T'", -1, &root, nullptr);
  sqlite3_step(root);
  const auto rootPage = std::uint32_t(sqlite3_column_int(root, 0));
  sqlite3_finalize(root);
  sqlite3_close(db);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "copied");
    const FileImage image(bytes, inPlace);
    ASSERT_TRUE(image.valid());
    const TableWalk walk = image.walkTable(rootPage);
    ASSERT_TRUE(walk.gaps.empty());
    std::map<std::int64_t, ReadRecord> rows;
    for (const LeafPlace &place : walk.leaves) {
      Leaf leaf;
      ASSERT_TRUE(image.readLeaf(place.page, place.lo, place.hi, &leaf));
      rows.insert(leaf.rows.begin(), leaf.rows.end());
    }
    ASSERT_EQ(rows.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(i);
      const ReadRecord &r = rows.at(std::int64_t(i) + 1);
      ASSERT_EQ(r.fields.size(), 2u);
      EXPECT_TRUE(r.cut.empty());
      EXPECT_EQ(r.fields[0].kind, Cell::Text);
      EXPECT_EQ(r.fields[0].bytes, cases[i].a);
      EXPECT_EQ(r.fields[1].bytes, cases[i].b);
      EXPECT_EQ(r.wholeTexts, cases[i].whole);
    }
  }
}

// A divider key of an interior page changed (still in order) moves its leaves' bounds: the
// rows past a bound are given apart, never dropped, and the bounds hold the rest.
TEST(PageReaderTest, RowsPastABoundADamagedDividerGivesAreGivenApart) {
  QTemporaryDir dir;
  for (const int change : {20, -20, 30, -30}) {
    SCOPED_TRACE(change);
    Made m = make(dir, {.rows = 900});
    ASSERT_EQ(m.interiors.size(), 1u) << "the table needs a root above its leaves";
    ASSERT_GT(m.leaves.size(), 8u);
    // A divider key of two bytes in the middle of the root, moved within its neighbours.
    const int root = int(m.root), cell = m.cells(root) / 2;
    const qsizetype at = m.at(root) + m.u16(m.pointer(root, cell)) + 4;
    int length = 0;
    const std::int64_t key = readVarint(m.bytes, at, &length);
    ASSERT_EQ(length, 2);
    const std::int64_t moved = key + change;
    m.bytes[at] = char(0x80 | (moved >> 7));
    m.bytes[at + 1] = char(moved & 0x7f);
    const FileImage image(m.bytes);
    const Reading r = readTable(image, m.root);
    expectRowsAsSqliteReadsThem(m, r);
    EXPECT_TRUE(r.gaps.empty());
    std::set<std::int64_t> apart, expected;
    for (const auto &[id, record] : r.outOfRange) apart.insert(id);
    for (std::int64_t id = std::min(key, moved) + 1; id <= std::max(key, moved); ++id) expected.insert(id);
    EXPECT_EQ(apart, expected);
    EXPECT_EQ(r.badCells, std::abs(change));
    EXPECT_TRUE(r.accounted);  // every cell is there: only the bound moved
  }
}

// Where a long row's cell names its first overflow page; -1 when no cell of a leaf does.
qsizetype firstLink(const Made &m, std::int64_t row) {
  for (int leaf : m.leaves)
    for (int i = 0; i < m.cells(leaf); ++i) {
      const CellLink l = cellLink(m, leaf, i, m.pageSize);
      if (l.rowid == row && l.link >= 0) return l.link;
    }
  return -1;
}

// The row is read with its long text cut short to the start of its own, its other fields whole.
void expectCutToItsOwnStart(const Made &m, const Reading &r, std::int64_t id) {
  SCOPED_TRACE(id);
  ASSERT_TRUE(r.rows.contains(id));
  const ReadRecord &got = r.rows.at(id);
  EXPECT_EQ(got.cut, std::vector<int>{2});
  EXPECT_TRUE(m.rows.at(id)[2].bytes.startsWith(got.fields[2].bytes));
  EXPECT_EQ(got.fields[0], m.rows.at(id)[0]);
  EXPECT_EQ(got.fields[1], m.rows.at(id)[1]);
}
// Every row but these reads whole.
void expectEveryOtherRowWhole(const Made &m, const Reading &r, const std::set<std::int64_t> &but) {
  for (const auto &[id, values] : m.rows)
    if (!but.contains(id)) {
      EXPECT_TRUE(r.rows.contains(id) && r.rows.at(id).fields == values && r.rows.at(id).cut.empty()) << id;
    }
}

// An overflow page that two rows' chains reach belongs to the row whose own chain reads whole to
// its payload's size, from its cell to a last page that names no page of the file; the other
// row is cut before it and holds none of that row's text. Where both chains read whole, or
// neither does, the page is neither's and both are cut before it.
TEST(PageReaderTest, AnOverflowPageBelongsToOneRow) {
  struct Case {
    const char *name;
    std::int64_t from, into;  // from's chain is turned into into's
    int page;                 // at into's chain page
    bool intoWhole;           // into keeps its value whole
    std::function<void(Made &)> more = {};
  };
  const std::vector<Case> cases = {
      {"a chain turned onto the first page of a later row's chain", 20, 30, 0, false},
      {"a chain turned into the middle of a later row's chain", 20, 30, 2, true},
      {"a chain turned into the middle of an earlier row's chain", 30, 10, 1, true},
      {"the same where the earlier row's last page names a page past the file's end", 30, 10, 1, true,
       [](Made &m) {
         m.put32(m.at(m.chains.at(10).back()), std::uint32_t(m.bytes.size() / m.pageSize + 9));
       }},
      {"the same where the earlier row's last page names a page of the file", 30, 10, 1, false,
       [](Made &m) { m.put32(m.at(m.chains.at(10).back()), std::uint32_t(m.chains.at(40).back())); }},
      {"the same where the earlier row's chain ends a page short", 30, 10, 1, false,
       [](Made &m) { m.put32(m.at(m.chains.at(10).end()[-2]), 0); }},
  };
  QTemporaryDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Made m = make(dir, {.rows = 40, .longEvery = 10, .longLength = 5000});
    ASSERT_GE(m.chains[c.into].size(), 4u);
    // The link from the cell's local part to its first overflow page.
    const qsizetype link = firstLink(m, c.from);
    ASSERT_GT(link, 0);
    m.put32(link, std::uint32_t(m.chains[c.into][std::size_t(c.page)]));
    if (c.more) c.more(m);
    const FileImage image(m.bytes);
    const Reading r = readTable(image, m.root);
    expectCutToItsOwnStart(m, r, c.from);
    if (c.intoWhole) {
      ASSERT_TRUE(r.rows.contains(c.into));
      EXPECT_TRUE(r.rows.at(c.into).cut.empty());
      EXPECT_EQ(r.rows.at(c.into).fields, m.rows.at(c.into));
      continue;
    }
    expectCutToItsOwnStart(m, r, c.into);
    // The row whose chain ran before the shared page keeps that much of its own.
    if (c.page > 0) {
      EXPECT_GT(r.rows.at(c.into).fields[2].bytes.size(), c.page * (m.pageSize - 4));
    }
    expectEveryOtherRowWhole(m, r, {c.from, c.into});
  }
}

// SQLite never follows the link of a payload's last overflow page: whatever it names, the value
// reads whole. A last page that is a b-tree page is no page of the chain, and the value is cut.
TEST(PageReaderTest, TheLastOverflowPagesLinkIsNotFollowed) {
  struct Case {
    const char *name;
    std::function<void(Made &, int last)> damage;
    bool whole;
  };
  const std::vector<Case> cases = {
      {"a link to the page after the file's end",
       [](Made &m, int last) { m.put32(m.at(last), std::uint32_t(m.bytes.size() / m.pageSize + 1)); }, true},
      {"a link far past the file's end", [](Made &m, int last) { m.put32(m.at(last), 0x7fffffffu); }, true},
      {"a link of all ones", [](Made &m, int last) { m.put32(m.at(last), 0xffffffffu); }, true},
      {"a link to the page itself", [](Made &m, int last) { m.put32(m.at(last), std::uint32_t(last)); },
       true},
      {"the last page written over with a leaf",
       [](Made &m, int last) {
         m.bytes.replace(m.at(last), m.pageSize, m.bytes.mid(m.at(m.leaves[0]), m.pageSize));
       },
       false},
  };
  QTemporaryDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Made m = make(dir, {.rows = 40, .longEvery = 10, .longLength = 5000});
    ASSERT_GE(m.chains[20].size(), 2u);
    c.damage(m, m.chains.at(20).back());
    const Reading r = readTable(FileImage(m.bytes), m.root);
    if (c.whole) {
      expectRowsAsSqliteReadsThem(m, r);
    } else {
      expectCutToItsOwnStart(m, r, 20);
      expectEveryOtherRowWhole(m, r, {20});
    }
  }
}

// Many cells that lead into one chain: each of them is cut where it meets the chain, and the
// chain's own row is cut there too.
TEST(PageReaderTest, ManyCellsLeadingIntoOneChainAreAllCutThere) {
  QTemporaryDir dir;
  Made m = make(dir, {.rows = 200, .longEvery = 5, .longLength = 2500});
  const std::vector<int> target = m.chains.at(5);
  ASSERT_GE(target.size(), 2u);
  // Every long row's link aimed at row 5's first overflow page.
  int aimed = 0;
  for (int leaf : m.leaves)
    for (int i = 0; i < m.cells(leaf); ++i) {
      const CellLink l = cellLink(m, leaf, i, m.pageSize);
      if (l.link < 0 || l.rowid == 5) continue;
      m.put32(l.link, std::uint32_t(target[0]));
      ++aimed;
    }
  ASSERT_GT(aimed, 30);
  const FileImage image(m.bytes);
  const Reading r = readTable(image, m.root);
  for (const auto &[id, values] : m.rows) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(r.rows.contains(id));
    const ReadRecord &got = r.rows.at(id);
    EXPECT_TRUE(values[2].bytes.startsWith(got.fields[2].bytes));
    EXPECT_EQ(got.cut, id % 5 == 0 ? std::vector<int>{2} : std::vector<int>{});
  }
}

// Two rows' chains turned into each other, each cell onto a later page of the other's chain:
// no page is reached twice, and the pages before each turn are reached by no cell while the
// last of them names the other cell's first page. Both fields are cut there, whether or not
// the free list reads whole, and neither row keeps the other's text.
TEST(PageReaderTest, TwoChainsTurnedIntoEachOtherAreBothCutAtTheirFirstPages) {
  struct Case {
    const char *name;
    std::int64_t a, b;
    int intoB, intoA;  // a's cell turned onto b's chain page intoB, b's onto a's page intoA
    bool freeListWhole;
  };
  const std::vector<Case> cases = {
      {"an earlier row turned into a later one's chain and back", 20, 30, 2, 1, true},
      {"a later row turned into an earlier one's chain and back", 40, 10, 1, 3, true},
      {"the same where the free list does not read whole", 20, 30, 3, 2, false},
  };
  QTemporaryDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Made m = make(dir, {.rows = 60, .longEvery = 10, .longLength = 5000, .deleteAbove = 50});
    ASSERT_GE(m.chains[c.a].size(), 4u);
    ASSERT_GE(m.chains[c.b].size(), 4u);
    const qsizetype linkA = firstLink(m, c.a), linkB = firstLink(m, c.b);
    ASSERT_GT(linkA, 0);
    ASSERT_GT(linkB, 0);
    m.put32(linkA, std::uint32_t(m.chains[c.b][std::size_t(c.intoB)]));
    m.put32(linkB, std::uint32_t(m.chains[c.a][std::size_t(c.intoA)]));
    ASSERT_NE(m.u16(32) | m.u16(34), 0) << "no free list";
    if (!c.freeListWhole) m.put32(36, std::uint32_t(m.u16(36) << 16 | m.u16(38)) + 1);
    const Reading r = readTable(FileImage(m.bytes), m.root);
    for (const std::int64_t id : {c.a, c.b}) expectCutToItsOwnStart(m, r, id);
    expectEveryOtherRowWhole(m, r, {c.a, c.b});
  }
}

// Pages that name a live row's first overflow page as a turned chain's would, though no cell
// was turned. A freed overflow page keeps naming the page after it, which may since begin a live
// row's chain: on a free list that reads whole it is known for what it is; off a list that does
// not, it reads like the rest of a chain the row was turned into, but the row's chain ends where
// its payload does. A row's last page may name a further page; with no cell turned, its chain is
// still its own. Every row reads whole.
TEST(PageReaderTest, PagesThatOnlyLookLikeATurnedChainCutNothing) {
  struct Case {
    const char *name;
    std::function<void(Made &)> damage;
  };
  // The first trunk's count of leaf pages and its last leaf, named at row 30's first page.
  const auto freedNamingRow30 = [](Made &m, bool keptOnTheList) {
    const std::uint32_t trunk = std::uint32_t(m.u16(32) << 16 | m.u16(34));
    ASSERT_NE(trunk, 0u);
    const qsizetype countAt = m.at(int(trunk)) + 4;
    const int count = m.u16(countAt + 2);
    ASSERT_GE(count, 1);
    const int freed = m.u16(countAt + 4 * count) << 16 | m.u16(countAt + 4 * count + 2);
    m.put32(m.at(freed), std::uint32_t(m.chains.at(30).front()));
    if (!keptOnTheList) m.put32(countAt, std::uint32_t(count - 1));
  };
  const std::vector<Case> cases = {
      {"a freed page on a whole free list", [&](Made &m) { freedNamingRow30(m, true); }},
      {"a freed page left off a free list that does not read whole",
       [&](Made &m) { freedNamingRow30(m, false); }},
      {"a row's last overflow page naming another row's first",
       [](Made &m) { m.put32(m.at(m.chains.at(30).back()), std::uint32_t(m.chains.at(40).front())); }},
  };
  QTemporaryDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Made m = make(dir, {.rows = 60, .longEvery = 10, .longLength = 5000, .deleteAbove = 50});
    c.damage(m);
    if (HasFatalFailure()) return;
    expectRowsAsSqliteReadsThem(m, readTable(FileImage(m.bytes), m.root));
  }
}

// A page written over another with a copy of a leaf holds its rows again, and their chains
// with them: one copy is the same row twice, its chain read whole; with more copies each would
// have the chain read again, and the chain is taken as shared.
TEST(PageReaderTest, OneCopyOfALeafKeepsItsChainsAndMoreShareThem) {
  QTemporaryDir dir;
  Made m = make(dir, {.rows = 200, .longEvery = 50, .longLength = 3000});
  const auto holds = [&](int leaf, std::int64_t rowid) {
    for (int i = 0; i < m.cells(leaf); ++i) {
      const qsizetype c = m.at(leaf) + m.u16(m.pointer(leaf, i));
      int n = 0;
      readVarint(m.bytes, c, &n);
      if (readVarint(m.bytes, c + n, &n) == rowid) return true;
    }
    return false;
  };
  // The leaf of row 50, and leaves without a long row to write it over.
  int own = 0;
  std::vector<int> others;
  for (int leaf : m.leaves) {
    if (holds(leaf, 50)) own = leaf;
    if (!holds(leaf, 50) && !holds(leaf, 100) && !holds(leaf, 150) && !holds(leaf, 200))
      others.push_back(leaf);
  }
  ASSERT_GT(own, 0);
  ASSERT_GE(others.size(), 2u);
  const QByteArray page = m.bytes.mid(m.at(own), m.pageSize);
  const auto readOwn = [&] {
    const FileImage image(m.bytes);
    Leaf leaf;
    EXPECT_TRUE(image.readLeaf(std::uint32_t(own), 0, Gap::kOpen, &leaf));
    return leaf.rows.contains(50) ? leaf.rows.at(50) : ReadRecord{};
  };
  m.bytes.replace(m.at(others[0]), m.pageSize, page);
  const ReadRecord once = readOwn();
  EXPECT_TRUE(once.cut.empty());
  EXPECT_EQ(once.fields, m.rows.at(50));
  m.bytes.replace(m.at(others[1]), m.pageSize, page);
  const ReadRecord twice = readOwn();
  EXPECT_EQ(twice.cut, std::vector<int>{2});
  EXPECT_TRUE(m.rows.at(50)[2].bytes.startsWith(twice.fields[2].bytes));
}

// The header's page size, reserved bytes and encoding, each changed while every page is intact:
// what the pages show is taken, and every row reads as SQLite reads it.
TEST(PageReaderTest, HeaderValuesThePagesContradictAreTakenFromThePages) {
  struct Case {
    const char *name;
    Options made;
    std::function<void(QByteArray &)> damage;
  };
  const auto pageSizeField = [](int v) {
    return [v](QByteArray &b) {
      b[16] = char(v >> 8);
      b[17] = char(v);
    };
  };
  const std::vector<Case> cases = {
      {"page size 1024 said to be 4096", {.pageSize = 1024}, pageSizeField(4096)},
      {"page size 1024 said to be 512", {.pageSize = 1024}, pageSizeField(512)},
      {"page size 4096 said to be 8192", {.pageSize = 4096}, pageSizeField(8192)},
      {"page size 4096 said to be 65536", {.pageSize = 4096}, pageSizeField(1)},
      {"page size 4096 said to be 4000", {.pageSize = 4096}, pageSizeField(4000)},
      {"page size 65536 said to be 0", {.pageSize = 65536, .rows = 4000}, pageSizeField(0)},
      {"no reserved bytes said to be 40", {.pageSize = 1024}, [](QByteArray &b) { b[20] = char(40); }},
      {"no reserved bytes said to be 255", {.pageSize = 1024}, [](QByteArray &b) { b[20] = char(255); }},
      {"16 reserved bytes said to be none",
       {.pageSize = 1024, .reserved = 16},
       [](QByteArray &b) { b[20] = 0; }},
      {"UTF-8 said to be UTF-16le", {}, [](QByteArray &b) { b[59] = char(2); }},
      {"UTF-8 said to be UTF-16be", {}, [](QByteArray &b) { b[59] = char(3); }},
      {"UTF-8 said to be nothing known", {}, [](QByteArray &b) { b[59] = char(0x47); }},
      {"UTF-16le said to be UTF-8", {.encoding = "UTF-16le"}, [](QByteArray &b) { b[59] = char(1); }},
      {"UTF-16be said to be UTF-16le", {.encoding = "UTF-16be"}, [](QByteArray &b) { b[59] = char(2); }},
  };
  QTemporaryDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Made m = make(dir, c.made);
    {
      const FileImage sound(m.bytes);
      EXPECT_FALSE(sound.headerContradicted());
    }
    c.damage(m.bytes);
    const FileImage image(m.bytes);
    ASSERT_TRUE(image.valid());
    EXPECT_TRUE(image.headerContradicted());
    EXPECT_EQ(image.pageSize(), std::uint32_t(c.made.pageSize));
    EXPECT_EQ(image.usableSize(), std::uint32_t(c.made.pageSize - c.made.reserved));
    bool whole = false;
    const std::vector<SchemaEntry> schema = image.schema(&whole);
    EXPECT_TRUE(whole);
    ASSERT_EQ(schema.size(), 1u);
    EXPECT_EQ(schema[0].name, "T");
    EXPECT_EQ(schema[0].rootPage, m.root);
    expectRowsAsSqliteReadsThem(m, readTable(image, m.root));
  }
}

// A free list whose first trunk the header no longer reaches is found by its pages: trunks in
// no tree, each naming pages in no tree, from one trunk to the last, as many pages as the
// header counts free (with the count zeroed as well, the one such chain that names pages). Where
// one of those facts does not hold, or two lists fit, none is found.
TEST(PageReaderTest, AFreeListTheHeaderNoLongerReachesIsFoundByItsTrunks) {
  QTemporaryDir dir;
  Made m = make(dir, {.pageSize = 1024, .rows = 3000, .longEvery = 20, .longLength = 3000});
  ASSERT_TRUE(m.chains.contains(20));
  // Rows deleted without secure delete: their leaves and overflow pages go to the free list.
  const QString path = dir.filePath(QStringLiteral("freed.db"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(m.bytes);
  }
  {
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    check(sqlite3_exec(db, "PRAGMA secure_delete = OFF; DELETE FROM T WHERE rowid BETWEEN 300 AND 2700",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_close(db);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    m.bytes = f.readAll();
  }
  const auto u32 = [&](qsizetype pos) {
    return std::uint32_t(m.u16(pos)) << 16 | std::uint32_t(m.u16(pos + 2));
  };
  std::vector<int> trunks;
  for (std::uint32_t t = u32(32); t != 0; t = u32(m.at(int(t)))) trunks.push_back(int(t));
  ASSERT_GE(trunks.size(), 2u);
  const FileImage sound(m.bytes);
  bool whole = false;
  const std::set<std::uint32_t> freed = sound.freePages(&whole);
  ASSERT_TRUE(whole);
  std::set<std::uint32_t> inTrees = sound.walkTable(m.root).pages;
  inTrees.insert(1);
  const std::uint32_t pages = std::uint32_t(m.bytes.size() / m.pageSize);
  const std::uint32_t treePage = *inTrees.rbegin();
  const int overflowPage = m.chains.at(20).front();  // a live row's: in no tree, and no trunk

  const auto bothZeroed = [](Made &b) {
    b.put32(32, 0);
    b.put32(36, 0);
  };
  struct Case {
    const char *name;
    std::function<void(Made &)> damage;
    bool found;
    bool readsWhole = false;  // both header fields zeroed read as a whole, empty list
  };
  const std::vector<Case> cases = {
      {"pointer and count zeroed", bothZeroed, true, true},
      {"pointer and count zeroed and a page in no tree zeroed",
       [&](Made &b) {
         bothZeroed(b);
         b.bytes.replace(b.at(overflowPage), m.pageSize, QByteArray(m.pageSize, '\0'));
       },
       true, true},
      {"pointer and count zeroed and a copy of the first trunk on a page in no tree",
       [&](Made &b) {
         bothZeroed(b);
         b.bytes.replace(b.at(overflowPage), m.pageSize, b.bytes.mid(b.at(trunks[0]), m.pageSize));
       },
       false, true},
      {"pointer and count zeroed and the last trunk pointing back to the first",
       [&](Made &b) {
         bothZeroed(b);
         b.put32(b.at(trunks.back()), std::uint32_t(trunks[0]));
       },
       false, true},
      {"pointer past the end", [&](Made &b) { b.put32(32, pages + 1000); }, true},
      {"pointer zeroed", [&](Made &b) { b.put32(32, 0); }, true},
      {"pointer onto the second trunk", [&](Made &b) { b.put32(32, std::uint32_t(trunks[1])); }, true},
      {"pointer onto a page of the tree", [&](Made &b) { b.put32(32, treePage); }, true},
      {"pointer zeroed and the count one more",
       [&](Made &b) {
         b.put32(32, 0);
         b.put32(36, std::uint32_t(freed.size() + 1));
       },
       false},
      {"pointer zeroed and a trunk naming a page of the tree",
       [&](Made &b) {
         b.put32(32, 0);
         b.put32(b.at(trunks[0]) + 8, treePage);
       },
       false},
      {"pointer zeroed and the last trunk pointing back to the first",
       [&](Made &b) {
         b.put32(32, 0);
         b.put32(b.at(trunks.back()), std::uint32_t(trunks[0]));
       },
       false},
      {"pointer zeroed and a trunk's count past its page",
       [&](Made &b) {
         b.put32(32, 0);
         b.put32(b.at(trunks[0]) + 4, std::uint32_t(m.pageSize));
       },
       false},
      {"pointer zeroed and a copy of the first trunk on a page in no tree",
       [&](Made &b) {
         b.put32(32, 0);
         b.bytes.replace(b.at(overflowPage), m.pageSize, b.bytes.mid(b.at(trunks[0]), m.pageSize));
       },
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Made damaged = m;
    c.damage(damaged);
    const FileImage image(damaged.bytes);
    image.freePages(&whole);
    EXPECT_EQ(whole, c.readsWhole);
    const std::set<std::uint32_t> found = image.unreachedFreePages(inTrees);
    if (c.found)
      EXPECT_EQ(found, freed);
    else
      EXPECT_TRUE(found.empty()) << found.size() << " pages";
  }
}

// Damage that leaves every row readable by SQLite's own rules, at random from a fixed seed: a
// header value changed, cell pointers raised by whole page sizes, a divider key moved within its
// neighbours. Every row the sound file held is given once, as SQLite read it.
TEST(PageReaderTest, DamageSqliteReadsThroughIsReadThroughAtRandom) {
  QTemporaryDir dir;
  for (const int pageSize : {1024, 4096}) {
    const Made sound = make(dir, {.pageSize = pageSize, .rows = pageSize == 1024 ? 3000 : 12000});
    ASSERT_FALSE(sound.interiors.empty());
    for (unsigned seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(seed);
      std::mt19937 random(seed);
      Made m = sound;
      const auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
      for (int k = 0, n = 1 + int(pick(4)); k < n; ++k) {
        switch (pick(4)) {
          case 0: {
            const int v = pick(2) ? 512 << pick(8) : int(random() & 0xffff);
            m.bytes[16] = char(v >> 8);
            m.bytes[17] = char(v);
            break;
          }
          case 1:
            m.bytes[pick(2) ? 20 : 59] = char(random());
            break;
          case 2: {
            const int leaf = sound.leaves[pick(sound.leaves.size())];
            const qsizetype p = m.pointer(leaf, int(pick(std::size_t(m.cells(leaf)))));
            const int offset = m.u16(p) % pageSize + pageSize * int(pick(std::size_t(65536 / pageSize)));
            m.put16(p, offset);
            break;
          }
          case 3: {
            const int inner = sound.interiors[pick(sound.interiors.size())];
            const int cells = m.cells(inner);
            if (cells < 3) break;
            const int cell = 1 + int(pick(std::size_t(cells - 2)));
            const auto keyAt = [&](int i) { return m.at(inner) + m.u16(m.pointer(inner, i)) + 4; };
            int length = 0, l2 = 0, l3 = 0;
            const std::int64_t key = readVarint(m.bytes, keyAt(cell), &length);
            const std::int64_t before = readVarint(m.bytes, keyAt(cell - 1), &l2);
            const std::int64_t after = readVarint(m.bytes, keyAt(cell + 1), &l3);
            const std::int64_t moved = key + std::int64_t(pick(81)) - 40;
            if (length != 2 || moved <= before || moved >= after || moved < 128 || moved >= 16384) break;
            m.bytes[keyAt(cell)] = char(0x80 | (moved >> 7));
            m.bytes[keyAt(cell) + 1] = char(moved & 0x7f);
            break;
          }
        }
      }
      const FileImage image(m.bytes);
      ASSERT_TRUE(image.valid());
      EXPECT_EQ(image.pageSize(), std::uint32_t(pageSize));
      expectRowsAsSqliteReadsThem(sound, readTable(image, sound.root));
    }
  }
}

// Pages appended to a sound file, each a leaf whose content area ends 9 bytes short of its end,
// outvote the file's own pages but are in no tree: the header's reserved bytes, under which the
// list of tables and the trees read whole, stand, and every row reads as SQLite reads it. A
// damaged signature does not refuse a file whose pages read; a file of another kind stays one.
TEST(PageReaderTest, TheHeaderStandsWhereTheTreesReadWholeUnderIt) {
  QTemporaryDir dir;
  const auto appendShortPages = [](Made &m, int count) {
    const int reserved = std::uint8_t(m.bytes[20]);
    for (int i = 0; i < count; ++i) {
      QByteArray page(m.pageSize, '\0');
      // One cell of 20 bytes (payload 18, row id i + 1) that ends 9 bytes before the page's
      // usable end would have it.
      const int cell = m.pageSize - reserved - 9 - 20;
      page[0] = char(0x0D);
      page[3] = 0;
      page[4] = 1;
      page[5] = char(cell >> 8);
      page[6] = char(cell);
      page[8] = char(cell >> 8);
      page[9] = char(cell);
      page[cell] = char(18);
      page[cell + 1] = char(1 + i % 100);
      page[cell + 2] = char(2);   // header of two bytes
      page[cell + 3] = char(45);  // a text of 16 bytes
      for (int k = 0; k < 16; ++k) page[cell + 4 + k] = char('a' + k);
      m.bytes += page;
    }
  };
  for (const int reserved : {0, 16}) {
    SCOPED_TRACE(reserved);
    Made m = make(
        dir, {.pageSize = 1024, .rows = 1500, .reserved = reserved, .longEvery = 40, .longLength = 3000});
    ASSERT_FALSE(m.chains.empty());
    const qsizetype soundPages = m.bytes.size() / m.pageSize;
    ASSERT_LT(soundPages, 1500);
    appendShortPages(m, 1500);
    const FileImage image(m.bytes);
    ASSERT_TRUE(image.valid());
    EXPECT_FALSE(image.headerContradicted());
    EXPECT_EQ(image.usableSize(), std::uint32_t(1024 - reserved));
    expectRowsAsSqliteReadsThem(m, readTable(image, m.root));
    // The same pages with the header's value changed: the trees read whole only under the
    // pages' own value, which is taken.
    m.bytes[20] = char(reserved + 8);
    const FileImage changed(m.bytes);
    ASSERT_TRUE(changed.valid());
    EXPECT_TRUE(changed.headerContradicted());
    EXPECT_EQ(changed.usableSize(), std::uint32_t(1024 - reserved));
    expectRowsAsSqliteReadsThem(m, readTable(changed, m.root));
  }

  const Made sound = make(dir, {.pageSize = 1024, .rows = 1500, .longEvery = 40, .longLength = 3000});
  for (const int at : {0, 3, 7, 14, 15}) {
    SCOPED_TRACE(at);
    Made m = sound;
    m.bytes[at] = char(m.bytes[at] ^ 0x04);
    const FileImage image(m.bytes);
    ASSERT_TRUE(image.valid());
    bool whole = false;
    ASSERT_EQ(image.schema(&whole).size(), 1u);
    EXPECT_TRUE(whole);
    expectRowsAsSqliteReadsThem(m, readTable(image, m.root));
  }
  QByteArray text;
  while (text.size() < 64 * 1024) text += "Ez egy szöveg, nem adatbázis.\n";
  std::mt19937 random(7);
  QByteArray noise(64 * 1024, '\0');
  for (char &c : noise) c = char(random());
  QByteArray signedNoise = noise;
  signedNoise.replace(0, 16, QByteArray("SQLite format 3\0", 16));
  for (const QByteArray &other : {text, noise, signedNoise}) EXPECT_FALSE(FileImage(other).valid());
}

}  // namespace
}  // namespace storage::pages
