/*
 * Keeps row ids in order in a vector of owned blocks: home_ maps each id to its block, and starts_
 * caches each block's first position as a running total. rank and at read the totals through
 * refreshTotals, which recomputes only from totalsValidTo_ on. Each write marks where totals go
 * stale: totalsChanged when sizes change, renumberFrom when blocks are added or dropped.
 */
#include "platform/storage/order_index.h"

#include <algorithm>
#include <cassert>

namespace storage {
namespace {

// A block is split when it grows past twice this; small enough that finding an id inside a
// block is a short scan, large enough that the totals stay a short walk.
constexpr std::size_t kBlock = 512;

}  // namespace

// Cuts the ids into blocks of kBlock, e.g. 1100 ids give blocks of 512, 512 and 76; starts_ is
// built on the first read.
OrderIndex::OrderIndex(const std::vector<std::int64_t> &idsInOrder) {
  home_.reserve(idsInOrder.size());
  for (std::size_t from = 0; from < idsInOrder.size(); from += kBlock) {
    auto b = std::make_unique<Block>();
    const std::size_t to = std::min(idsInOrder.size(), from + kBlock);
    b->ids.reserve(2 * kBlock);
    b->ids.assign(idsInOrder.begin() + static_cast<std::ptrdiff_t>(from),
                  idsInOrder.begin() + static_cast<std::ptrdiff_t>(to));
    b->ordinal = static_cast<int>(blocks_.size());
    for (std::int64_t id : b->ids) home_.emplace(id, b.get());
    blocks_.push_back(std::move(b));
  }
  size_ = static_cast<int>(idsInOrder.size());
  totalsValidTo_ = 0;
}

void OrderIndex::refreshTotals() const {
  // The size check also catches starts_ being out of step with blocks_.
  if (totalsValidTo_ >= blocks_.size() && starts_.size() == blocks_.size()) return;
  starts_.resize(blocks_.size());
  std::size_t i = std::min(totalsValidTo_, blocks_.size());
  // Resumes the running sum after the last valid start, e.g. starts 0 and 512 with a block of 300
  // give 812 for block 2.
  int at = i == 0 ? 0 : starts_[i - 1] + static_cast<int>(blocks_[i - 1]->ids.size());
  for (; i < blocks_.size(); ++i) {
    starts_[i] = at;
    at += static_cast<int>(blocks_[i]->ids.size());
  }
  totalsValidTo_ = blocks_.size();
}

void OrderIndex::totalsChanged(std::size_t fromBlock) {
  // The block's own start stays; those after it move.
  totalsValidTo_ = std::min(totalsValidTo_, fromBlock + 1);
}

void OrderIndex::renumberFrom(std::size_t ordinal) {
  for (std::size_t i = ordinal; i < blocks_.size(); ++i) blocks_[i]->ordinal = static_cast<int>(i);
  totalsValidTo_ = std::min(totalsValidTo_, ordinal);
}

std::optional<int> OrderIndex::rank(std::int64_t id) const {
  const auto it = home_.find(id);
  if (it == home_.end()) return std::nullopt;
  const Block *b = it->second;
  // The map gives the block; finding the id inside it scans at most 1024 ids, since larger blocks
  // split.
  const auto in = std::find(b->ids.begin(), b->ids.end(), id);
  assert(in != b->ids.end());
  refreshTotals();
  return starts_[static_cast<std::size_t>(b->ordinal)] + static_cast<int>(in - b->ids.begin());
}

std::int64_t OrderIndex::at(int position) const {
  assert(position >= 0 && position < size_);
  refreshTotals();
  // upper_bound finds the first block starting past the position, so the one before it holds it:
  // starts 0, 512, 812 and position 600 give block 1, index 88.
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
  std::size_t i = static_cast<std::size_t>(after - starts_.begin()) - 1;
  // Empty blocks do not stay, so the block found holds the position.
  return blocks_[i]->ids[static_cast<std::size_t>(position - starts_[i])];
}

void OrderIndex::insertInto(Block *b, std::size_t at, std::int64_t id) {
  b->ids.insert(b->ids.begin() + static_cast<std::ptrdiff_t>(at), id);
  home_[id] = b;
  ++size_;
  totalsChanged(static_cast<std::size_t>(b->ordinal));
  // Past 1024 ids, b keeps the first 512 and the other 513 go to a new block right after it.
  if (b->ids.size() <= 2 * kBlock) return;
  // Split: the second half moves to a new block right after this one.
  auto tail = std::make_unique<Block>();
  tail->ids.reserve(2 * kBlock);
  tail->ids.assign(b->ids.begin() + static_cast<std::ptrdiff_t>(kBlock), b->ids.end());
  b->ids.resize(kBlock);
  for (std::int64_t moved : tail->ids) home_[moved] = tail.get();
  const std::size_t place = static_cast<std::size_t>(b->ordinal) + 1;
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(place), std::move(tail));
  renumberFrom(place);
}

void OrderIndex::insertBefore(std::optional<std::int64_t> next, std::int64_t id) {
  // Erasing first moves an id already held instead of holding it twice; when next equals id, next
  // is then gone and the id goes to the end.
  erase(id);
  const auto it = next ? home_.find(*next) : home_.end();
  if (it != home_.end()) {
    Block *b = it->second;
    const auto in = std::find(b->ids.begin(), b->ids.end(), *next);
    insertInto(b, static_cast<std::size_t>(in - b->ids.begin()), id);
    return;
  }
  if (blocks_.empty()) {
    blocks_.push_back(std::make_unique<Block>());
    renumberFrom(0);
  }
  Block *last = blocks_.back().get();
  insertInto(last, last->ids.size(), id);
}

bool OrderIndex::erase(std::int64_t id) {
  const auto it = home_.find(id);
  if (it == home_.end()) return false;
  Block *b = it->second;
  home_.erase(it);
  b->ids.erase(std::find(b->ids.begin(), b->ids.end(), id));
  --size_;
  const std::size_t ordinal = static_cast<std::size_t>(b->ordinal);
  if (b->ids.empty()) {
    // An emptied block is dropped at once, so at() never lands on one, and later blocks shift down
    // an ordinal.
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(ordinal));
    renumberFrom(ordinal);
  } else {
    totalsChanged(ordinal);
  }
  return true;
}

}  // namespace storage
