// The row ids of a table's current set in the current order, kept so that a record's position
// and the record at a position are found without counting the rows before it.
//
// The ids are held in blocks of a few hundred, in order; a map from id to block finds a
// record's block, and the blocks' running totals its place. Inserting and erasing touch one
// block (and the totals), so the set can follow single writes without being read again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace storage {

class OrderIndex {
 public:
  OrderIndex() = default;
  explicit OrderIndex(const std::vector<std::int64_t> &idsInOrder);
  OrderIndex(OrderIndex &&) noexcept = default;
  OrderIndex &operator=(OrderIndex &&) noexcept = default;

  int size() const { return size_; }
  bool contains(std::int64_t id) const { return home_.count(id) != 0; }
  // 0-based position of the id; none when it is not held.
  std::optional<int> rank(std::int64_t id) const;
  // The id at a 0-based position (which must lie in 0 .. size() - 1).
  std::int64_t at(int position) const;
  // Puts the id before `next`, or at the end when `next` is none or not held.
  void insertBefore(std::optional<std::int64_t> next, std::int64_t id);
  // Returns false when the id was not held.
  bool erase(std::int64_t id);

 private:
  struct Block {
    std::vector<std::int64_t> ids;
    int ordinal = 0;  // place among the blocks
  };
  void insertInto(Block *b, std::size_t at, std::int64_t id);
  void renumberFrom(std::size_t ordinal);
  void totalsChanged(std::size_t fromBlock);
  void refreshTotals() const;

  std::vector<std::unique_ptr<Block>> blocks_;
  std::unordered_map<std::int64_t, Block *> home_;
  // starts_[i]: position of the first id of block i; valid below totalsValidTo_.
  mutable std::vector<int> starts_;
  mutable std::size_t totalsValidTo_ = 0;
  int size_ = 0;
};

}  // namespace storage
