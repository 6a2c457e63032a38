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

// A leaf page of a table tree and the rows read from it.
struct Leaf {
  std::uint32_t page = 0;
  std::int64_t lo = 0, hi = Gap::kOpen;  // the row id range its parents give it
  std::map<std::int64_t, Record> rows;
  int badCells = 0;  // cells that could not be read: one row each
};

struct TableWalk {
  std::vector<Leaf> leaves;
  std::vector<Gap> gaps;          // subtrees that could not be read
  std::set<std::uint32_t> pages;  // every page of the tree read as its own (overflow pages too)
  bool whole() const;
};

struct IndexWalk {
  std::set<std::int64_t> rowIds;  // the row ids its entries name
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
  // The file's bytes as they are, cut short or not.
  explicit FileImage(const QByteArray &bytes);
  // False when the header is not a database file's header.
  bool valid() const { return valid_; }
  std::uint32_t pageSize() const { return pageSize_; }

  // The schema table's rows; empty when any of its pages or rows does not read.
  std::vector<SchemaEntry> schema() const;
  TableWalk walkTable(std::uint32_t root) const;
  IndexWalk walkIndex(std::uint32_t root) const;
  // The pages the file's free list names.
  std::set<std::uint32_t> freePages() const;

 private:
  struct Page;
  bool page(std::uint32_t number, Page *out) const;
  bool payload(const Page &p, int offset, std::int64_t size, bool table, std::set<std::uint32_t> *pages,
               QByteArray *out) const;
  bool decode(const QByteArray &payload, Record *out) const;

  QByteArray bytes_;
  bool valid_ = false;
  std::uint32_t pageSize_ = 0;
  std::uint32_t usable_ = 0;
  std::uint32_t pageCount_ = 0;  // pages that begin inside the file
  int encoding_ = 1;             // 1 UTF-8, 2 UTF-16le, 3 UTF-16be
};

}  // namespace storage::pages
