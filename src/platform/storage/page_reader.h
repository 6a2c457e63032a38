// A read-only reader of a database file's own pages, without SQLite: the repair reads a
// damaged file through it, so that a damaged page costs only its own rows and nothing is
// ever written to the file. Every offset is checked against the page and the file; every
// tree is walked once, forward, with the pages it has seen remembered, so a walk ends in
// time proportional to the pages however the pages point at each other.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace storage::pages {

// One value of a record as the file stores it; texts keep their stored bytes (UTF-8).
struct Cell {
  enum Kind { Null, Integer, Real, Text, Blob } kind = Null;
  std::int64_t integer = 0;
  double real = 0;
  QByteArray bytes;  // text (UTF-8) or blob
  bool operator==(const Cell &) const = default;
};
using Record = std::vector<Cell>;

// A row id range that could not be read: the rows in it, if any, are lost. hi is
// kOpen when nothing in the file bounds it from above.
struct Gap {
  static constexpr std::int64_t kOpen = std::numeric_limits<std::int64_t>::max();
  std::int64_t lo;  // exclusive
  std::int64_t hi;  // inclusive
};

// A record as its cell gives it. A record whose header and body do not end together is
// malformed and none of its fields is believed. A record whose payload lost a page past its
// local part (overflow chain broken) keeps the fields that read: the fields in `cut` are cut
// short (texts back to a whole character, numbers empty) or, past the cut, empty.
struct ReadRecord {
  Record fields;
  std::vector<int> cut;     // the fields not read whole, in order
  bool wholeTexts = false;  // every text field is whole UTF-8 (checked once, when read)
};

// A table leaf page and what its cells gave.
struct Leaf {
  std::uint32_t page = 0;
  std::int64_t lo = 0, hi = Gap::kOpen;  // the row id range its parents give it
  std::map<std::int64_t, ReadRecord> rows;
  // Records whose row id lies outside (lo, hi]: either the bound is wrong (a parent's divider
  // key damaged) or the cell is not this tree's. They are among badCells too; the caller keeps
  // one only where nothing else in the file holds its row id.
  std::map<std::int64_t, ReadRecord> outOfRange;
  std::vector<std::int64_t> malformed;  // row ids whose records are malformed or twice on the page
  // Where cells share a row id (one of them changed to another's), every record of the group,
  // in the page's order: SQLite reads each, so each was a row, but which one is the row of that
  // id, and what the others' ids were, only an index can tell. Their row id is among malformed,
  // and all but one of them among badCells. A group with a record that did not read is not here.
  std::map<std::int64_t, std::vector<ReadRecord>> twins;
  // Cells whose row id did not read or lies outside the page's range, and pointers that reach a
  // cell another pointer reached (the cell such a pointer stood for is lost): a row each at most.
  int badCells = 0;
  bool ordered = true;  // the cells are in row id order, as written
  // The page's cells, free blocks and fragments fill its content area as on a page written
  // whole: false when cells may be missing from its count, a cell did not read (or the page is
  // cut short).
  bool accounted = false;
};

// A table leaf page's cells as they read, once, whatever row id range its parents give it.
struct LeafCells {
  // Unread: its row id did not read; Again: a pointer reaching a cell another pointer reached;
  // Malformed: its record did not read.
  enum State { Unread, Again, Malformed, Read };
  struct One {
    State state = Unread;
    std::int64_t rowid = 0;
    ReadRecord record;
  };
  std::uint32_t page = 0;
  std::vector<One> cells;  // in the page's order
  bool accounted = false;  // see Leaf
};

// Where a tree's leaves are, without their rows.
struct LeafPlace {
  std::uint32_t page = 0;
  std::int64_t lo = 0, hi = Gap::kOpen;
};

struct TableWalk {
  std::vector<LeafPlace> leaves;
  std::vector<Gap> gaps;          // subtrees (or interior cells) that could not be read
  std::set<std::uint32_t> pages;  // every page of the tree read as its own
  bool rootIsLeaf = false;
  bool ordered = true;  // every interior page's cells in key order
};

struct IndexWalk {
  // Each entry, in the index's order: its row id and key fields (the record without its
  // trailing row id).
  std::vector<std::pair<std::int64_t, Record>> entries;
  std::set<std::uint32_t> pages;
  bool whole = true;  // every page and entry read
};

// One row of the file's schema table.
struct SchemaEntry {
  QString type, name, tableName, sql;
  std::uint32_t rootPage = 0;
};

class FileImage {
 public:
  // The file's bytes as they are, cut short or not. The page size, the reserved bytes at the
  // end of each page and the text encoding are the header's unless the pages contradict them;
  // then they are what the pages show. With textsInPlace, texts and blobs that lie whole on
  // their page are not copied but refer to the file's bytes, which must then outlive whatever
  // was read from them.
  explicit FileImage(const QByteArray &bytes, bool textsInPlace = false);
  // The header's page size, reserved bytes or encoding is contradicted by the pages of a
  // database file (see headerContradicted), read no further than that takes.
  static bool headerContradictedIn(const QByteArray &bytes);
  // False when the file is not a database file, or no page size reads it.
  bool valid() const { return valid_; }
  std::uint32_t pageSize() const { return pageSize_; }
  std::uint32_t usableSize() const { return usable_; }
  int encoding() const { return encoding_; }  // 1 UTF-8, 2 UTF-16le, 3 UTF-16be
  // The header's page size, reserved bytes or encoding was contradicted by the pages.
  bool headerContradicted() const { return headerContradicted_; }

  std::uint32_t pageCount() const { return pageCount_; }

  // The schema table's rows that read; whole is set false when any of its pages or rows
  // does not.
  std::vector<SchemaEntry> schema(bool *whole = nullptr) const;
  // The tree under root: where its leaves are and which ranges did not read.
  TableWalk walkTable(std::uint32_t root) const;
  // The cells of a table leaf page; a cell whose row id falls outside (lo, hi] is a bad cell.
  // False when the page is not a table leaf.
  bool readLeaf(std::uint32_t page, std::int64_t lo, std::int64_t hi, Leaf *out) const;
  // The same in two steps: the page's cells read once, then the leaf they make under a range
  // (its records share their texts and blobs with the cells).
  bool readLeafCells(std::uint32_t page, LeafCells *out) const;
  static void leafIn(const LeafCells &cells, std::int64_t lo, std::int64_t hi, Leaf *out);
  // Cells read for this leaf alone, whose records the leaf takes over.
  static void leafIn(LeafCells &&cells, std::int64_t lo, std::int64_t hi, Leaf *out);
  IndexWalk walkIndex(std::uint32_t root) const;
  // Every page whose header says it is a table leaf (page 1 aside).
  std::vector<std::uint32_t> tableLeafPages() const;
  // Every page whose header says it is a table's interior page.
  std::vector<std::uint32_t> tableInteriorPages() const;
  // The pages the file's free list names; whole is set false when the list does not read
  // whole or names another number of pages than the header counts.
  std::set<std::uint32_t> freePages(bool *whole = nullptr) const;
  // A free list the header's pointer no longer reaches, found by its pages: a chain of pages
  // outside `inTrees` that read as trunks (the next trunk, a count, that many pages named, none
  // in a tree), from a trunk to the last, holding as many pages as the header counts free (where
  // it counts none, the one such chain that names a page besides its trunks). Its pages, trunks
  // among them; empty unless exactly one chain fits.
  std::set<std::uint32_t> unreachedFreePages(const std::set<std::uint32_t> &inTrees) const;

 private:
  FileImage() = default;
  struct Page;
  bool page(std::uint32_t number, Page *out) const;
  // The pages past the first whose header says they are of this b-tree type.
  std::vector<std::uint32_t> pagesOfType(std::uint8_t type) const;
  // The page size, reserved bytes and encoding, the header's against the pages'.
  bool readLayout();
  // How well the list of tables and the trees it names read under the layout set now: the
  // records and index entries they give, less the subtrees, cells and entries that do not
  // read, the records cut short, the leaves whose space does not add up and the indexes that
  // do not read whole.
  std::int64_t readingScore() const;
  static bool knownKind(const QString &type);
  // Which overflow pages more than one row's chain reaches, or a row's cell and another
  // chain's page both name.
  void markSharedChains();
  // Of the chains that met (each page with the chains that reached it), the ones a row keeps
  // whole though other rows reach their pages: into wholeChains_.
  void keepWholeChains(std::vector<std::pair<std::uint32_t, std::uint32_t>> &meets,
                       const std::vector<std::uint32_t> &firstPage, const std::vector<std::int64_t> &sizeOf,
                       const std::vector<std::int64_t> &needed, const std::set<std::uint32_t> &turnedFirst,
                       const std::set<std::uint32_t> &freed);
  // The payload of a cell; *cut is set when the overflow chain broke before its end (out
  // then holds what read); false when even the local part does not read. A chain ends, cut,
  // at a page another row's chain reaches as well: which of the rows the page was written for
  // cannot be told, unless the chain of one of them alone reads whole to its payload's size from a
  // first page of its own.
  bool payload(const Page &p, int offset, std::int64_t size, bool table, std::set<std::uint32_t> *pages,
               QByteArray *out, bool *cut) const;
  // The page can be a page of an overflow chain: its link names a page of the file, or none,
  // and it is no b-tree page. A page whose link lies past the file's end is believed only while
  // the header counts that far (the file was cut short).
  bool overflowPage(std::uint32_t number) const;
  // False when the record is malformed; size is the payload's full size.
  bool decode(const QByteArray &payload, std::int64_t size, ReadRecord *out) const;

  QByteArray bytes_;
  bool inPlace_ = false;
  bool valid_ = false;
  std::uint32_t pageSize_ = 0;
  std::uint32_t usable_ = 0;
  std::uint32_t pageCount_ = 0;  // pages that begin inside the file
  std::uint32_t pagesSaid_ = 0;  // the header's page count, or the file's pages when it says fewer
  int encoding_ = 1;             // 1 UTF-8, 2 UTF-16le, 3 UTF-16be
  bool headerContradicted_ = false;
  // By page number: 0 no chain reaches it, kShared two or more, else the chain that does.
  std::vector<std::uint32_t> chainOf_;
  // Chains read whole through pages other rows reach as well: by first page, the size of the
  // payload they were written for.
  std::map<std::uint32_t, std::int64_t> wholeChains_;
};

}  // namespace storage::pages
