// The proof of what the memo says of each table: the report the count made is held against
// the whole damaged file, read here on its own terms (which objects name which roots, which
// pages name which children, which trees take which pages, which pages no tree accounts for),
// apart from the steps that placed the pages, and every claim it cannot prove is weakened to
// what it can. The rules that decide whether a record is a table's row are the proof's own:
// none of the placing steps' value rules is asked.
//
// Each claim has a step of its own:
//   listedRoot     a tree the placement read a table from where its entry names another is
//                  taken for its own only where the lists, read here, show its rows the table's
//                  and do not show so the tree its entry names;
//   provenRoot     the root is the table's own: named by its entry alone (or its listed root),
//                  a table page, the child of no interior page of the file, no page of its tree
//                  another's, and no tree the lists show another table's;
//   readTree       what the tree under a proven root shows kept and lost, range by range;
//   readWitnesses  the indexes read by the proof, whole or not, and what they say of the rows;
//   foreignPages   an index page is no witness of the table's rows (nor is its index whole)
//                  where the proven tree, weighed only by the leaves its indexes do not mostly
//                  argue against, argues against more of its entries than it confirms, and its
//                  keys could mostly not be the table's rows or all repeat another index's;
//   lowerBound     rows the file shows lost: index entries that could be the table's rows,
//                  subtrees lost where no row of their neighbourhood was found elsewhere;
//   upperBound     room in the tree's lost ranges: between dividers a witness confirms, or else
//                  between the rows read on either side;
//   exactCount     a whole index agreeing key for key with the kept rows, or, with none, a tree
//                  read whole from a proven root with no page of the file unaccounted;
//   provenRows     each kept row shown the table's by its tree, an index entry, or a leaf that
//                  could be no other table's (those not shown are withdrawn before the write).
#include "platform/storage/repair_steps.h"

#include <cctype>
#include <span>
#include <unordered_set>

namespace storage::repair {

namespace {

constexpr std::uint8_t kIndexInterior = 0x02, kTableInterior = 0x05, kIndexLeaf = 0x0A, kTableLeaf = 0x0D;

bool sameName(const QString &a, const QString &b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The roots the file's schema gives objects of this type and name.
std::set<std::uint32_t> rootsOf(const std::vector<pages::SchemaEntry> &schema, const QString &type,
                                const QString &name) {
  std::set<std::uint32_t> out;
  for (const pages::SchemaEntry &e : schema)
    if (e.type == type && sameName(e.name, name) && e.rootPage >= 1) out.insert(e.rootPage);
  return out;
}

bool named(const std::vector<pages::SchemaEntry> &schema, const QString &type, const QString &name) {
  return std::any_of(schema.begin(), schema.end(),
                     [&](const pages::SchemaEntry &e) { return e.type == type && sameName(e.name, name); });
}

// Row ids, sorted: as many as a table has rows, without a node each.
bool has(const std::vector<std::int64_t> &ids, std::int64_t id) {
  return std::binary_search(ids.begin(), ids.end(), id);
}

// Ranges that overlap or touch made one, in order.
std::vector<Gap> joined(std::vector<Gap> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const Gap &a, const Gap &b) { return a.lo < b.lo; });
  std::vector<Gap> out;
  for (const Gap &g : ranges)
    if (!out.empty() && g.lo <= out.back().hi)
      out.back().hi = std::max(out.back().hi, g.hi);
    else
      out.push_back(g);
  return out;
}

// Pairs of a row id and what lies under it, looked up by the row id.
struct RowOrder {
  template <typename T>
  bool operator()(const std::pair<std::int64_t, T> &a, std::int64_t id) const {
    return a.first < id;
  }
  template <typename T>
  bool operator()(std::int64_t id, const std::pair<std::int64_t, T> &a) const {
    return id < a.first;
  }
};

// A row's key fields in an index.
Record keyOf(const PlanIndex &index, const Record &row) {
  Record key;
  key.reserve(index.columns.size());
  for (int c : index.columns) key.push_back(std::size_t(c) < row.size() ? row[std::size_t(c)] : Cell{});
  return key;
}
bool keyEquals(const PlanIndex &index, const Record &row, const Record &key) {
  if (key.size() != index.columns.size()) return false;
  for (std::size_t k = 0; k < key.size(); ++k) {
    const std::size_t c = std::size_t(index.columns[k]);
    if (!(c < row.size() ? row[c] == key[k] : key[k] == Cell{})) return false;
  }
  return true;
}

// The proof's rule of a table's shape: a record is one of its rows only with as many fields as
// it has columns, each of a kind the column's declared type stores, and texts whole.
bool ofShape(const PlanTable &t, const ReadRecord &r) {
  if (!r.wholeTexts || r.fields.size() != t.columns.size() || t.kinds.size() != t.columns.size())
    return false;
  for (std::size_t i = 0; i < r.fields.size(); ++i)
    if (!((t.kinds[i] >> unsigned(r.fields[i].kind)) & 1u)) return false;
  return true;
}
bool mostlyOfShape(const PlanTable &t, const Leaf &leaf) {
  const auto n = std::count_if(leaf.rows.begin(), leaf.rows.end(),
                               [&](const auto &row) { return ofShape(t, row.second); });
  return n > 0 && 2 * n > std::int64_t(leaf.rows.size());
}

// The proof's rule of a value's outline: its kind, and for a short text the classes of its
// characters, a run of one class as one (digits, letters, anything else as itself). A date, a
// time or a code keeps one outline; free texts take many.
QByteArray outline(const Cell &c) {
  QByteArray o(1, char('0' + c.kind));
  if (c.kind != Cell::Text) return o;
  if (c.bytes.size() > 40) return o + "~";
  for (const char ch : c.bytes) {
    const auto u = static_cast<unsigned char>(ch);
    const char cls = u >= '0' && u <= '9' ? '9' : (u >= 0x80 || std::isalpha(u)) ? 'a' : ch;
    if (o.size() == 1 || o.back() != cls || (cls != '9' && cls != 'a')) o += cls;
  }
  return o;
}

// A column whose proven values take at most this many outlines, over at least kEvidence
// values, has a form: a value of another outline is no value of it.
constexpr std::size_t kFormOutlines = 4;
constexpr std::size_t kEvidence = 8;

}  // namespace

// ---- what the proof found of one table ------------------------------------------------

struct Proof::Facts {
  std::size_t table = 0;
  // provenRoot
  std::set<std::uint32_t> roots;
  std::uint32_t root = 0;
  bool rootProven = false;
  bool listed = false;  // the root is the listed one, not the one its entry names
  // readTree: the records of its proven tree's own leaves, in range and of its shape, by row id.
  std::vector<std::pair<std::int64_t, const ReadRecord *>> treeRecords;
  std::vector<std::int64_t> treeRows;  // their ids, sorted
  std::vector<std::int64_t> onTree;    // every row id on its leaves, of whatever shape, sorted
  std::vector<Gap> gaps;               // ranges of the tree that did not read as its own
  bool treeWhole = false;
  std::int64_t treeLoss = 0;     // malformed records and rows of its tree not kept
  std::int64_t badCells = 0;     // cells of its leaves that did not read: a row at most each
  std::int64_t cellLoss = 0;     // of them, those whose leaf's range has room for a row
  std::int64_t looseRoom = 0;    // rows leaves that do not account for their space may have lost
  std::vector<Gap> looseRanges;  // the ranges of those leaves
  // Of the ranges that did not read as its own, those of a leaf whose rows lie outside its range
  // (a divider key moved): the rows on it kept as they stand, by the range.
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::int64_t>> keptOffRange;
  // readWitnesses
  std::vector<WholeIndex> whole;
  std::vector<OwnIndex> own;
  // An empty tree read whole from a proven root, with nothing kept, and an index naming rows:
  // neither names a row of the other, so nothing ties them together, and nothing in the file
  // says which of the two pages stands where the other table's or index's was.
  bool treeDisputed = false;
};

Proof::Proof(const Plan &plan, PageSource &pages)
    : plan_(plan), pages_(pages), leftOverRows_(plan.tables.size(), 0) {
  // The objects that name each root; an object named twice names it once.
  for (const pages::SchemaEntry &e : pages.schema())
    if ((e.type == QLatin1String("table") || e.type == QLatin1String("index")) && e.rootPage >= 1)
      namers_[e.rootPage].insert({e.type, e.name.toLower()});
  const auto take = [&](const std::set<std::uint32_t> &taken) {
    for (std::uint32_t p : taken) ++pageClaims_[p];
  };
  take(pages.table(1).pages);
  // A free list that reads whole accounts for its pages; one that does not accounts for none.
  if (pages.freeListWhole()) take(pages.freePages());
  // Each tree once, however many objects name its root; an object of the other kind names a
  // page that is not its own.
  for (const auto &[root, objects] : namers_) {
    const std::uint8_t type = pageType(root);
    const bool asTable = std::any_of(objects.begin(), objects.end(),
                                     [](const auto &o) { return o.first == QLatin1String("table"); });
    const bool asIndex = std::any_of(objects.begin(), objects.end(),
                                     [](const auto &o) { return o.first == QLatin1String("index"); });
    if (asTable && type != kIndexLeaf && type != kIndexInterior) take(pages.table(root).pages);
    if (asIndex && (type == kIndexLeaf || type == kIndexInterior)) take(pages.index(root).pages);
  }
  // The pages left over: table leaves whose records may be any table's of their shape, and
  // index pages that may be the rest of an index whose root no longer reaches them.
  for (std::uint32_t p = 2; p <= pages.image().pageCount(); ++p) {
    const std::uint8_t type = pageType(p);
    // Every interior page of the file, its tree's or left over, names its children: a page
    // named so is no root (a free list that reads whole shows a freed one names nothing).
    if (type == kTableInterior && !(pages.freeListWhole() && pages.freePages().contains(p))) nameChildren(p);
    if (pageClaims_.contains(p)) continue;
    if (type == kTableLeaf) {
      const Leaf *leaf = pages.leaf(p);
      if (!leaf) continue;
      leftOverLeaves_.push_back(p);
      for (std::size_t ti = 0; ti < plan.tables.size(); ++ti)
        for (const auto &[rowid, r] : leaf->rows)
          if (ofShape(plan.tables[ti], r)) ++leftOverRows_[ti];
    } else if (type == kTableInterior) {
      leftOverInteriors_.push_back(p);
    } else if (type == kIndexLeaf || type == kIndexInterior) {
      pages::IndexWalk walk = pages.image().walkIndex(p);
      if (!walk.entries.empty()) leftOverEntries_.push_back(std::move(walk.entries));
    }
  }
  // Pages the header counts that the file no longer holds: cut short.
  const QByteArrayView header = pages.pageBytes(1);
  if (header.size() >= 32) {
    const auto at = [&](int i) { return std::uint32_t(std::uint8_t(header[i])); };
    const std::uint32_t said = at(28) << 24 | at(29) << 16 | at(30) << 8 | at(31);
    cut_ = said > pages.image().pageCount();
  }
}

std::uint8_t Proof::pageType(std::uint32_t page) const {
  const QByteArrayView bytes = pages_.pageBytes(page);
  const qsizetype at = page == 1 ? 100 : 0;
  return bytes.size() > at + 8 ? std::uint8_t(bytes[at]) : std::uint8_t(0);
}

void Proof::nameChildren(std::uint32_t page) {
  const QByteArrayView b = pages_.pageBytes(page);
  if (b.size() < 12) return;
  const auto u8 = [&](qsizetype i) { return std::uint32_t(std::uint8_t(b[i])); };
  const auto u32 = [&](qsizetype i) { return u8(i) << 24 | u8(i + 1) << 16 | u8(i + 2) << 8 | u8(i + 3); };
  const std::uint32_t cells = u8(3) << 8 | u8(4);
  childOf_.insert(u32(8));
  for (std::uint32_t i = 0; i < cells && 12 + 2 * i + 1 < std::uint32_t(b.size()); ++i) {
    const std::uint32_t off = u8(12 + 2 * i) << 8 | u8(13 + 2 * i);
    if (off + 4 <= std::uint32_t(b.size())) childOf_.insert(u32(off));
  }
}

bool Proof::takenAlone(std::uint32_t root) const {
  const pages::TableWalk &walk = pages_.table(root);
  // A leaf below an interior page is never empty: another tree that reaches an empty root leaf
  // does not take it (the free list, reading whole, does).
  const auto emptyRoot = [&] {
    if (!walk.rootIsLeaf || (pages_.freeListWhole() && pages_.freePages().contains(root))) return false;
    const Leaf *leaf = pages_.leaf(root);
    return leaf && leaf->rows.empty() && leaf->malformed.empty() && !leaf->badCells;
  };
  return walk.ordered && std::all_of(walk.pages.begin(), walk.pages.end(), [&](std::uint32_t p) {
           const auto it = pageClaims_.find(p);
           return it != pageClaims_.end() && (it->second == 1 || (p == root && emptyRoot()));
         });
}

int Proof::namedAsRoot(std::uint32_t root, const QString &type) const {
  const auto it = namers_.find(root);
  return it == namers_.end() ? 0
                             : int(std::count_if(it->second.begin(), it->second.end(),
                                                 [&](const auto &o) { return o.first == type; }));
}

const std::vector<Proof::OwnIndex> &Proof::ownIndexes(std::size_t table) {
  const auto known = ownOf_.find(table);
  if (known != ownOf_.end()) return known->second;
  std::vector<OwnIndex> &out = ownOf_[table];
  for (const PlanIndex &i : plan_.tables[table].indexes) {
    const std::set<std::uint32_t> roots = rootsOf(pages_.schema(), QStringLiteral("index"), i.name);
    if (roots.size() != 1 || namedAsRoot(*roots.begin(), QStringLiteral("index")) != 1 || i.columns.empty())
      continue;
    const pages::IndexWalk &walk = pages_.index(*roots.begin());
    if (!std::all_of(walk.pages.begin(), walk.pages.end(), [&](std::uint32_t p) {
          const auto it = pageClaims_.find(p);
          return it != pageClaims_.end() && it->second == 1;
        }))
      continue;
    OwnIndex o{&i, &walk, {}};
    o.byRow.reserve(walk.entries.size());
    for (std::size_t e = 0; e < walk.entries.size(); ++e) o.byRow.emplace_back(walk.entries[e].first, e);
    std::sort(o.byRow.begin(), o.byRow.end());
    out.push_back(std::move(o));
  }
  return out;
}

// Whether an index holds every entry of a page, key and row id alike, or some of them.
namespace {
enum class Holds { None, Some, All };
template <typename Index>
Holds holds(const Index &o, const std::vector<std::pair<std::int64_t, Record>> &entries) {
  std::size_t n = 0;
  for (const auto &e : entries) {
    auto it =
        std::lower_bound(o.byRow.begin(), o.byRow.end(), std::pair<std::int64_t, std::size_t>(e.first, 0));
    for (; it != o.byRow.end() && it->first == e.first; ++it)
      if (o.walk->entries[it->second].second == e.second) {
        ++n;
        break;
      }
  }
  return n == 0 ? Holds::None : n == entries.size() ? Holds::All : Holds::Some;
}
}  // namespace

std::size_t Proof::tableOf(const PlanIndex *index) const {
  for (std::size_t ti = 0; ti < plan_.tables.size(); ++ti) {
    const std::vector<PlanIndex> &all = plan_.tables[ti].indexes;
    if (!all.empty() && index >= &all.front() && index <= &all.back()) return ti;
  }
  return plan_.tables.size();
}

const std::vector<std::set<std::size_t>> &Proof::leftOverHeldWhole() {
  if (leftOverHeld_.size() == leftOverEntries_.size()) return leftOverHeld_;
  leftOverHeld_.assign(leftOverEntries_.size(), {});
  for (std::size_t ti = 0; ti < plan_.tables.size(); ++ti)
    for (const OwnIndex &o : ownIndexes(ti)) {
      if (!o.walk->whole) continue;
      for (std::size_t p = 0; p < leftOverEntries_.size(); ++p)
        if (holds(o, leftOverEntries_[p]) == Holds::All) leftOverHeld_[p].insert(ti);
    }
  return leftOverHeld_;
}

bool Proof::twinsPage(std::size_t table, const PlanIndex &index,
                      const std::vector<std::pair<std::int64_t, Record>> &entries) {
  const PlanTable &pt = plan_.tables[table];
  for (std::size_t ti = 0; ti < plan_.tables.size(); ++ti) {
    const PlanTable &other = plan_.tables[ti];
    if (ti == table || other.kinds != pt.kinds) continue;
    const auto twin = std::find_if(other.indexes.begin(), other.indexes.end(),
                                   [&](const PlanIndex &i) { return i.columns == index.columns; });
    if (twin == other.indexes.end()) continue;
    // Its index must not read from its root: one that does holds its own pages.
    const std::set<std::uint32_t> roots = rootsOf(pages_.schema(), QStringLiteral("index"), twin->name);
    if (roots.size() == 1) {
      const std::uint8_t type = pageType(*roots.begin());
      if ((type == kIndexLeaf || type == kIndexInterior) && pages_.index(*roots.begin()).whole) continue;
    }
    // Entries this table's index does not hold beside ones it does: the twin's entries, which
    // repeat ours only where the two tables hold the same rows.
    const std::vector<OwnIndex> &own = ownIndexes(table);
    const auto ours =
        std::find_if(own.begin(), own.end(), [&](const OwnIndex &o) { return o.plan == &index; });
    if (ours != own.end() && holds(*ours, entries) == Holds::Some) return true;
  }
  return false;
}

bool Proof::leftOverTwinnedBy(std::size_t table, const PlanIndex &index, std::size_t page) {
  const auto known = leftOverTwinned_.find({table, page});
  if (known != leftOverTwinned_.end()) return known->second;
  bool twinned = false;
  for (std::size_t ti = 0; ti < plan_.tables.size() && !twinned; ++ti) {
    if (ti == table || plan_.tables[ti].kinds != plan_.tables[table].kinds) continue;
    for (const OwnIndex &other : ownIndexes(ti))
      if (other.plan->columns == index.columns && holds(other, leftOverEntries_[page]) == Holds::All) {
        twinned = true;
        break;
      }
  }
  leftOverTwinned_[{table, page}] = twinned;
  return twinned;
}

std::vector<Proof::WholeIndex> Proof::wholeIndexes(const std::vector<OwnIndex> &own) {
  std::vector<WholeIndex> out;
  for (const OwnIndex &o : own) {
    if (!o.walk->whole || o.foreignPage) continue;
    bool whole = std::all_of(o.walk->entries.begin(), o.walk->entries.end(),
                             [&](const auto &e) { return e.second.size() == o.plan->columns.size(); });
    for (std::size_t e = 1; whole && e < o.byRow.size(); ++e)
      whole = o.byRow[e - 1].first != o.byRow[e].first;
    // A page no tree takes that holds one of its entries, key and row id alike, is a page of
    // it its root no longer reaches (a root overwritten by one of its own leaves reads whole).
    // Where the free list does not read whole, such a page may be a freed one: it shows nothing.
    // Nor does a page all of whose entries a whole index of another table holds as well (tables
    // that follow the trips share row ids and keys): it may be that index's page.
    // Nor does a page of an index of a table of the same shape whose root no longer reaches
    // it, shown by an entry that names that table's row, not ours: its entries repeat ours.
    // But a page that holds every entry of the index, its root a single leaf, is the page that
    // root was copied from, whoever else holds its entries: the index is one page of itself.
    // A root that is a single leaf holding entries may be one of the index's own leaves copied
    // over its root, the page it came from cut off or overwritten: the rest of the index then
    // lies on pages no tree takes. Tables of one shape that follow the trips give the same rows
    // the same ids and keys, so a page of entries none of which it holds, and all of which an
    // index of the same fields of such a table reads (whole or cut short), may be the rest of
    // it: no index leaves a page of itself behind while its root reaches it. (An empty root
    // leaf is never a copy of a leaf: those below a root are never empty.)
    const std::size_t table = tableOf(o.plan);
    const bool oneLeaf = o.walk->pages.size() == 1 && !o.walk->entries.empty() &&
                         pageType(*o.walk->pages.begin()) == kIndexLeaf;
    // Its keys and the page's take the same outlines: a list's names are no trip's keys, though
    // both are texts of a table of two texts.
    std::vector<std::set<QByteArray>> rootOutlines(o.plan->columns.size());
    for (std::size_t e = 0; oneLeaf && e < o.walk->entries.size(); ++e)
      for (std::size_t k = 0; k < rootOutlines.size() && k < o.walk->entries[e].second.size(); ++k)
        rootOutlines[k].insert(outline(o.walk->entries[e].second[k]));
    const auto sameOutlines = [&](const std::vector<std::pair<std::int64_t, Record>> &entries) {
      return std::all_of(entries.begin(), entries.end(), [&](const auto &e) {
        if (e.second.size() != rootOutlines.size()) return false;
        for (std::size_t k = 0; k < rootOutlines.size(); ++k)
          if (!rootOutlines[k].contains(outline(e.second[k]))) return false;
        return true;
      });
    };
    for (std::size_t p = 0; whole && pages_.freeListWhole() && p < leftOverEntries_.size(); ++p) {
      const Holds h = holds(o, leftOverEntries_[p]);
      if (h == Holds::None) {
        whole = !oneLeaf || !sameOutlines(leftOverEntries_[p]) || !leftOverTwinnedBy(table, *o.plan, p);
        continue;
      }
      const bool rootsCopy = h == Holds::All && o.walk->pages.size() == 1 &&
                             leftOverEntries_[p].size() == o.walk->entries.size();
      const std::set<std::size_t> &heldBy = leftOverHeldWhole()[p];
      whole = !rootsCopy && ((h == Holds::All && std::any_of(heldBy.begin(), heldBy.end(),
                                                             [&](std::size_t ti) { return ti != table; })) ||
                             twinsPage(table, *o.plan, leftOverEntries_[p]));
    }
    // A leaf of the table's rows that no tree takes and that is no freed page holds live rows: an
    // index that names none of them lost pages of its own while reading whole (its root written
    // over by one of its leaves, the page it was copied from gone past a cut).
    whole = whole && !unnamedLiveLeaf(table, o);
    if (whole) out.push_back(WholeIndex{o.plan, o.walk, o.byRow});
  }
  return out;
}

bool Proof::unnamedLiveLeaf(std::size_t table, const OwnIndex &index) {
  const auto known = unnamedLive_.find(index.walk);
  if (known != unnamedLive_.end()) return known->second;
  bool found = false;
  const auto namesAny = [](const auto &byRow, const Leaf &leaf) {
    return std::any_of(leaf.rows.begin(), leaf.rows.end(), [&](const auto &row) {
      const auto it =
          std::lower_bound(byRow.begin(), byRow.end(), std::pair<std::int64_t, std::size_t>(row.first, 0));
      return it != byRow.end() && it->first == row.first;
    });
  };
  // Only a free list that reads whole shows which leaves were freed (and may keep deleted rows).
  for (std::size_t i = 0; !found && pages_.freeListWhole() && i < leftOverLeaves_.size(); ++i) {
    const Leaf *leaf = pages_.leaf(leftOverLeaves_[i]);
    if (!leaf || !mostlyOfShape(plan_.tables[table], *leaf) || namesAny(index.byRow, *leaf)) continue;
    // Every other table that could hold the rows has an index read whole from its root that
    // names none of them: they can be no other table's.
    found = true;
    for (std::size_t ui = 0; found && ui < plan_.tables.size(); ++ui) {
      if (ui == table || !mostlyOfShape(plan_.tables[ui], *leaf)) continue;
      const std::vector<OwnIndex> &theirs = ownIndexes(ui);
      found = std::any_of(theirs.begin(), theirs.end(),
                          [&](const OwnIndex &w) { return w.walk->whole && !namesAny(w.byRow, *leaf); });
    }
  }
  return unnamedLive_[index.walk] = found;
}

bool Proof::sharedRootIsOwn(std::size_t table, std::uint32_t root,
                            const std::vector<std::int64_t> &treeRows) {
  const pages::TableWalk &walk = pages_.table(root);
  // The records on the tree's leaves: tables of one shape may give their rows the same ids, so
  // only an index whose keys equal the values on the tree tells whose rows they are.
  std::vector<std::pair<std::int64_t, const ReadRecord *>> onLeaves;
  for (const LeafPlace &place : walk.leaves)
    if (const Leaf *leaf = pages_.leaf(place.page, place.lo, place.hi))
      for (const auto &[rowid, r] : leaf->rows) onLeaves.emplace_back(rowid, &r);
  const auto namesExactly = [&](const WholeIndex &w) {
    if (w.byRow.size() != treeRows.size() ||
        !std::all_of(treeRows.begin(), treeRows.end(), [&](std::int64_t id) { return w.names(id); }))
      return false;
    return std::all_of(onLeaves.begin(), onLeaves.end(), [&](const auto &row) {
      const std::size_t at = w.entryOf(row.first);
      return at != WholeIndex::kNone && keyEquals(*w.plan, row.second->fields, w.walk->entries[at].second);
    });
  };
  // A table with no index is held against the others' indexes alone.
  const std::vector<WholeIndex> own = wholeIndexes(ownIndexes(table));
  // An empty root leaf, and every index of the table read whole and naming no row: two
  // witnesses agree that it held none, whatever other entry names the page (another empty
  // table's aimed at it). Rows of its shape elsewhere are another table's then.
  const PlanTable &pt = plan_.tables[table];
  if (walk.rootIsLeaf && walk.gaps.empty() && onLeaves.empty() && !pt.indexes.empty() &&
      own.size() == pt.indexes.size() &&
      std::all_of(own.begin(), own.end(), [](const WholeIndex &w) { return w.walk->entries.empty(); }))
    return true;
  // A whole index that names none of the tree's rows with their key fields.
  const auto namesNone = [&](const WholeIndex &w) {
    return !onLeaves.empty() && std::none_of(onLeaves.begin(), onLeaves.end(), [&](const auto &row) {
      const std::size_t at = w.entryOf(row.first);
      return at != WholeIndex::kNone && keyEquals(*w.plan, row.second->fields, w.walk->entries[at].second);
    });
  };
  // Every other table whose entry names the root is argued out of the tree by its rows (their
  // shape is this table's and not that one's, or a whole index of that one names none of them
  // with their keys), while they fit this one: the root is this table's as if its entry alone
  // named it, though the tree lost pages (cut short) and its own index names rows it no longer
  // reaches,
  const auto arguedOut = [&](std::size_t ui) {
    bool shaped = true, any = false;
    for (const LeafPlace &place : walk.leaves) {
      const Leaf *leaf = pages_.leaf(place.page, place.lo, place.hi);
      if (!leaf || leaf->rows.empty()) continue;
      if (!mostlyOfShape(pt, *leaf)) return false;
      shaped = shaped && !mostlyOfShape(plan_.tables[ui], *leaf);
      any = true;
    }
    if (!any) return false;
    if (shaped) return true;
    const std::vector<WholeIndex> theirs = wholeIndexes(ownIndexes(ui));
    return std::any_of(theirs.begin(), theirs.end(), namesNone);
  };
  const bool othersArguedOut =
      std::all_of(namers_.at(root).begin(), namers_.at(root).end(), [&](const auto &o) {
        if (o.first != QLatin1String("table") || sameName(o.second, pt.name)) return true;
        const auto other = std::find_if(plan_.tables.begin(), plan_.tables.end(),
                                        [&](const PlanTable &t) { return sameName(t.name, o.second); });
        return other != plan_.tables.end() && arguedOut(std::size_t(other - plan_.tables.begin()));
      });
  // Unless its own whole index argues against the tree as much.
  if (othersArguedOut && std::none_of(own.begin(), own.end(), namesNone)) return true;
  if (!std::all_of(own.begin(), own.end(), namesExactly)) return false;
  // With indexes none of which reads whole, those it has, as far as they read, name rows of the
  // tree, each with its key fields; and only a whole index of another named on the root that
  // names none of the tree's rows refutes that one.
  const bool partly = own.empty() && !plan_.tables[table].indexes.empty();
  if (partly) {
    std::unordered_map<std::int64_t, const ReadRecord *> byRow;
    for (const auto &[rowid, r] : onLeaves) byRow.emplace(rowid, r);
    std::size_t agreeing = 0;
    for (const OwnIndex &o : ownIndexes(table))
      for (const auto &[rowid, key] : o.walk->entries) {
        const auto row = byRow.find(rowid);
        if (row == byRow.end()) continue;
        if (!keyEquals(*o.plan, row->second->fields, key)) return false;
        ++agreeing;
      }
    if (agreeing == 0) return false;
  }
  // An empty root leaf, with no rows of the table's shape anywhere else, is no loss whoever
  // else claims it.
  if (!partly && treeRows.empty() && walk.rootIsLeaf && walk.gaps.empty() && leftOverRows_[table] == 0)
    return true;
  // Rows another table names where a subtree did not read may lie there: only a tree read
  // whole is weighed, but for a whole index that names none of the rows it holds.
  const bool weighed = walk.gaps.empty() && !partly;
  for (const auto &[type, name] : namers_.at(root)) {
    if (type != QLatin1String("table") || sameName(name, plan_.tables[table].name)) continue;
    const auto other = std::find_if(plan_.tables.begin(), plan_.tables.end(),
                                    [&](const PlanTable &t) { return sameName(t.name, name); });
    if (other == plan_.tables.end()) return false;
    const std::size_t ui = std::size_t(other - plan_.tables.begin());
    const std::vector<OwnIndex> &theirs = ownIndexes(ui);
    bool refuted = false;
    for (const WholeIndex &w : wholeIndexes(theirs)) refuted = refuted || namesNone(w);
    if (!weighed) {
      if (!refuted) return false;
      continue;
    }
    // Refuted by an index of its own that names a row the tree does not hold, or that reads
    // whole and names other rows, or the same ids with other keys.
    for (const WholeIndex &w : wholeIndexes(theirs)) refuted = refuted || !namesExactly(w);
    for (const OwnIndex &o : theirs)
      refuted = refuted || std::any_of(o.walk->entries.begin(), o.walk->entries.end(),
                                       [&](const auto &e) { return !has(treeRows, e.first); });
    // Or by the rows on the tree's leaves: of this table's shape and not the other's (tables
    // that follow the trips share their ids and keys), or with values in this table's lists,
    // not in the other's.
    for (const LeafPlace &place : walk.leaves) {
      if (refuted) break;
      const Leaf *leaf = pages_.leaf(place.page, place.lo, place.hi);
      if (!leaf || leaf->rows.empty()) continue;
      refuted = (mostlyOfShape(plan_.tables[table], *leaf) && !mostlyOfShape(plan_.tables[ui], *leaf)) ||
                (valuesFit(table, *leaf) && !valuesFit(ui, *leaf));
    }
    if (!refuted) return false;
  }
  return true;
}

std::int64_t Proof::lostSubtrees(std::size_t table, const std::set<std::int64_t> &kept) {
  // A page left over whose every leaf holds rows kept in this table, each in the range the page
  // gives it, one of them at least between two keys: it divided this table's rows, and each
  // child of it that no longer reads held a row. The ranges counted lie apart.
  const PlanTable &pt = plan_.tables[table];
  std::vector<Gap> lost;
  for (std::uint32_t page : leftOverInteriors_) {
    const pages::TableWalk &walk = pages_.table(page);
    if (!walk.ordered || walk.leaves.empty()) continue;
    bool own = true, between = false;
    for (const LeafPlace &l : walk.leaves) {
      const Leaf *leaf = pages_.leaf(l.page);
      own = leaf && !leaf->rows.empty() && leaf->rows.begin()->first > l.lo &&
            leaf->rows.rbegin()->first <= l.hi &&
            std::all_of(leaf->rows.begin(), leaf->rows.end(),
                        [&](const auto &row) { return kept.contains(row.first) && ofShape(pt, row.second); });
      if (!own) break;
      between = between || (l.lo > 0 && l.hi != Gap::kOpen);
    }
    if (!own || !between) continue;
    for (const Gap &g : walk.gaps)
      if (g.hi != Gap::kOpen && std::distance(kept.upper_bound(g.lo), kept.upper_bound(g.hi)) == 0)
        lost.push_back(g);
  }
  // The ranges that lie apart: the earliest ending first.
  std::sort(lost.begin(), lost.end(), [](const Gap &a, const Gap &b) { return a.hi < b.hi; });
  std::int64_t count = 0, end = std::numeric_limits<std::int64_t>::min();
  for (const Gap &g : lost)
    if (g.lo >= end) {
      ++count;
      end = g.hi;
    }
  return count;
}

bool Proof::unaccountedFor(std::size_t table) {
  if (cut_) return true;
  const PlanTable &pt = plan_.tables[table];
  if (wholeOf_.empty())
    for (std::size_t ti = 0; ti < plan_.tables.size(); ++ti) wholeOf_.push_back(wholeIndexes(ownIndexes(ti)));
  // A row a whole index of a table of its shape names with its key fields is that table's.
  const auto vouched = [&](std::int64_t rowid, const ReadRecord &r) {
    for (std::size_t ti = 0; ti < plan_.tables.size(); ++ti) {
      if (!ofShape(plan_.tables[ti], r)) continue;
      for (const WholeIndex &w : wholeOf_[ti]) {
        const std::size_t at = w.entryOf(rowid);
        if (at != WholeIndex::kNone && keyEquals(*w.plan, r.fields, w.walk->entries[at].second)) return true;
      }
    }
    return false;
  };
  // A leaf no tree holds that could hold the table's rows, unless every row on it is vouched
  // for as another's (or its own, found elsewhere).
  const auto open = [&](std::uint32_t page) {
    const Leaf *leaf = pages_.leaf(page);
    if (!leaf) return false;
    if (leaf->badCells || !leaf->malformed.empty()) return true;
    return std::any_of(leaf->rows.begin(), leaf->rows.end(), [&](const auto &row) {
      return ofShape(pt, row.second) && !vouched(row.first, row.second);
    });
  };
  if (std::any_of(leftOverLeaves_.begin(), leftOverLeaves_.end(), open)) return true;
  // An interior page no tree holds whose subtree does not read whole may have held any rows.
  return std::any_of(leftOverInteriors_.begin(), leftOverInteriors_.end(), [&](std::uint32_t page) {
    const pages::TableWalk &walk = pages_.table(page);
    return !walk.gaps.empty() || std::any_of(walk.leaves.begin(), walk.leaves.end(),
                                             [&](const LeafPlace &l) { return open(l.page); });
  });
}

bool Proof::sharedTreeHolds(const Facts &f, const TableRows &kept) {
  // The root is the table's own (a table page, named by its entry alone and by no interior
  // page, taken by no other tree), though another tree reaches a page below it: the tree still
  // proves the table's rows where it reads whole and holds exactly the rows kept.
  if (f.roots.size() != 1 || namedAsRoot(f.root, QStringLiteral("table")) != 1 || childOf_.contains(f.root))
    return false;
  const std::uint8_t type = pageType(f.root);
  const auto claims = pageClaims_.find(f.root);
  if ((type != kTableLeaf && type != kTableInterior) || claims == pageClaims_.end() || claims->second != 1)
    return false;
  const pages::TableWalk &walk = pages_.table(f.root);
  if (!walk.gaps.empty() || !walk.ordered) return false;
  const PlanTable &pt = plan_.tables[f.table];
  // Each record on it the row kept as it stands: tables of one shape may give their rows the
  // same ids, and rows taken from another tree under those ids are not this tree's.
  std::unordered_map<std::int64_t, const ReadRecord *> byRow;
  byRow.reserve(kept.rows.size());
  for (const auto &[rowid, r] : kept.rows) byRow.emplace(rowid, r);
  std::size_t rows = 0;
  for (const LeafPlace &place : walk.leaves) {
    const Leaf *leaf = pages_.leaf(place.page, place.lo, place.hi);
    if (!leaf || leaf->badCells || !leaf->malformed.empty() || !leaf->accounted) return false;
    for (const auto &[rowid, r] : leaf->rows) {
      const auto row = byRow.find(rowid);
      if (!ofShape(pt, r) || !kept.ids.contains(rowid) || row == byRow.end() ||
          (row->second != &r && row->second->fields != r.fields))
        return false;
    }
    rows += leaf->rows.size();
  }
  return rows == kept.ids.size();
}

const std::set<QByteArray> *Proof::listOf(std::size_t table, int column) {
  const auto key = std::make_pair(table, column);
  const auto known = lists_.find(key);
  if (known != lists_.end()) return known->second ? &*known->second : nullptr;
  Facts f;
  f.table = table;
  provenRoot(f);
  readTree(f, nullptr);
  std::optional<std::set<QByteArray>> &list = lists_[key];
  // Only a list read whole from its proven root tells which values are not in it.
  if (!f.rootProven || !f.treeWhole) return nullptr;
  list.emplace();
  for (const auto &[rowid, r] : f.treeRecords)
    if (std::size_t(column) < r->fields.size() && r->fields[std::size_t(column)].kind == Cell::Text)
      list->insert(r->fields[std::size_t(column)].bytes);
  return &*list;
}

bool Proof::valuesFit(std::size_t table, const Leaf &leaf) {
  const PlanTable &t = plan_.tables[table];
  if (t.lists.empty()) return true;
  const auto known = fits_.find({table, &leaf});
  if (known != fits_.end()) return known->second;
  return fits_[{table, &leaf}] = listedValuesFit(table, leaf);
}

bool Proof::listedValuesFit(std::size_t table, const Leaf &leaf) {
  const PlanTable &t = plan_.tables[table];
  for (const PlanList &l : t.lists) {
    const std::set<QByteArray> *list = listOf(l.table, l.listColumn);
    if (!list) continue;
    for (const auto &[rowid, r] : leaf.rows) {
      if (!ofShape(t, r) || std::size_t(l.column) >= r.fields.size()) continue;
      const Cell &c = r.fields[std::size_t(l.column)];
      if (c.kind == Cell::Text && !c.bytes.isEmpty() && !list->contains(c.bytes)) return false;
    }
  }
  return true;
}

// ---- the steps ------------------------------------------------------------------------

void Proof::claimRoot(std::size_t table, std::uint32_t root) {
  claimed_[table] = root;
  listed_.clear();
}

std::optional<std::size_t> Proof::listsShow(std::size_t table, std::uint32_t root) {
  const PlanTable &pt = plan_.tables[table];
  // By column the table takes from a list: the tables of its shape that take that column from
  // a list too, each list as read whole from its own proven tree. A column whose lists do not
  // all read so shows nothing: a value missing from one may be in it.
  std::vector<std::pair<std::size_t, std::vector<std::pair<std::size_t, const std::set<QByteArray> *>>>>
      columns;
  for (const PlanList &l : pt.lists) {
    std::vector<std::pair<std::size_t, const std::set<QByteArray> *>> members;
    bool read = true;
    for (std::size_t ui = 0; ui < plan_.tables.size() && read; ++ui) {
      const PlanTable &u = plan_.tables[ui];
      if (u.staging || u.kinds != pt.kinds) continue;
      for (const PlanList &m : u.lists)
        if (m.column == l.column) {
          const std::set<QByteArray> *list = listOf(m.table, m.listColumn);
          read = read && list;
          members.emplace_back(ui, list);
          break;
        }
    }
    if (read && members.size() > 1) columns.emplace_back(std::size_t(l.column), std::move(members));
  }
  if (columns.empty()) return std::nullopt;
  // Each row of the shape speaks for the one table whose list alone holds its value, where its
  // columns do not speak for different tables.
  std::map<std::size_t, std::int64_t> spoken;
  std::int64_t rows = 0;
  for (const LeafPlace &place : pages_.table(root).leaves) {
    const Leaf *leaf = pages_.leaf(place.page, place.lo, place.hi);
    if (!leaf) continue;
    for (const auto &[rowid, r] : leaf->rows) {
      if (!ofShape(pt, r)) continue;
      ++rows;
      std::optional<std::size_t> speaksFor;
      bool split = false;
      for (const auto &[column, members] : columns) {
        const Cell &c = r.fields[column];
        if (c.kind != Cell::Text || c.bytes.isEmpty()) continue;
        std::optional<std::size_t> holder;
        int holders = 0;
        for (const auto &[ui, list] : members)
          if (list->contains(c.bytes)) {
            ++holders;
            holder = ui;
          }
        if (holders != 1) continue;
        split = split || (speaksFor && *speaksFor != *holder);
        speaksFor = holder;
      }
      if (speaksFor && !split) ++spoken[*speaksFor];
    }
  }
  std::int64_t all = 0;
  for (const auto &[ui, n] : spoken) all += n;
  // Most of the tree's rows, and those that speak for any other table are few beside them (a
  // leaf of another's swapped in).
  for (const auto &[ui, n] : spoken)
    if (2 * n > rows && 10 * (all - n) <= n) return ui;
  return std::nullopt;
}

std::uint32_t Proof::listedRoot(std::size_t table) {
  const auto claim = claimed_.find(table);
  if (claim == claimed_.end() || weighing_.contains(table)) return 0;
  const auto known = listed_.find(table);
  if (known != listed_.end()) return known->second;
  weighing_.insert(table);
  const std::uint32_t root = claim->second;
  const std::uint8_t type = pageType(root);
  bool taken = (type == kTableLeaf || type == kTableInterior) && listsShow(table, root) == table;
  // The tree its entry names shows the table's rows just as well: nothing tells which is its.
  for (std::uint32_t entry : rootsOf(pages_.schema(), QStringLiteral("table"), plan_.tables[table].name))
    taken = taken && entry != root &&
            !((pageType(entry) == kTableLeaf || pageType(entry) == kTableInterior) &&
              listsShow(table, entry) == table);
  // Nor is a tree two tables claim either's.
  for (const auto &[ui, other] : claimed_) taken = taken && (ui == table || other != root);
  weighing_.erase(table);
  return listed_[table] = taken ? root : 0;
}

void Proof::provenRoot(Facts &f) {
  const PlanTable &pt = plan_.tables[f.table];
  f.roots = rootsOf(pages_.schema(), QStringLiteral("table"), pt.name);
  if (const std::uint32_t listed = listedRoot(f.table)) {
    f.roots = {listed};
    f.listed = true;
  } else {
    // A tree the lists show another table's, which that table's rows were read from, is not
    // this one's, whatever its entry names.
    for (const auto &[ui, root] : claimed_)
      if (ui != f.table && f.roots.contains(root) && listedRoot(ui) == root) return;
  }
  if (f.roots.size() != 1) return;
  f.root = *f.roots.begin();
  const std::uint8_t type = pageType(f.root);
  // A root some interior page of the file names as its child is a page of a tree, not the top
  // of one: the entry was aimed at it.
  // A leaf below an interior page is never empty: a pointer to an empty root leaf is the
  // pointer's fault, not the root's.
  const auto emptyLeaf = [&] {
    const Leaf *leaf = type == kTableLeaf ? pages_.leaf(f.root) : nullptr;
    return leaf && leaf->rows.empty() && leaf->malformed.empty() && !leaf->badCells;
  };
  f.rootProven = (type == kTableLeaf || type == kTableInterior) &&
                 (!childOf_.contains(f.root) || emptyLeaf()) && takenAlone(f.root);
}

void Proof::readTree(Facts &f, const TableRows *rows) {
  if (!f.rootProven) return;
  const PlanTable &pt = plan_.tables[f.table];
  const pages::TableWalk &walk = pages_.table(f.root);
  f.gaps = walk.gaps;
  f.treeWhole = f.gaps.empty();
  std::size_t own = 0, foreignLeaves = 0;
  // The rows kept, by row id, to tell whether a row of the tree was kept as it stands there
  // (they are written in row id order: copied and sorted only where they are not).
  std::vector<std::pair<std::int64_t, const ReadRecord *>> sortedRows;
  std::span<const std::pair<std::int64_t, const ReadRecord *>> keptRows;
  if (rows) {
    const auto byId = [](const auto &a, const auto &b) { return a.first < b.first; };
    if (std::is_sorted(rows->rows.begin(), rows->rows.end(), byId)) {
      keptRows = rows->rows;
    } else {
      sortedRows.assign(rows->rows.begin(), rows->rows.end());
      std::sort(sortedRows.begin(), sortedRows.end(), byId);
      keptRows = sortedRows;
    }
  }
  std::size_t keptHint = 0;
  const auto keptAsItStands = [&](std::int64_t rowid, const ReadRecord &r) {
    const auto it = keptRows.begin() + std::ptrdiff_t(firstFrom(keptRows, rowid, keptHint));
    return it != keptRows.end() && it->first == rowid && (it->second == &r || it->second->fields == r.fields);
  };
  const auto isKept = [&](std::int64_t rowid) { return rows && rows->ids.contains(rowid); };
  // The records kept, whatever id they are kept under (a row id the index showed changed), only
  // under an id one of its indexes gives it with the record's key fields. Asked only of records
  // whose own id was not kept, which most trees have none of: found at the first question.
  std::optional<std::unordered_set<const ReadRecord *>> keptRecordSet;
  const auto keptRecord = [&](const ReadRecord *record) {
    if (!rows) return false;
    if (!keptRecordSet) {
      const auto namedSo = [&](std::int64_t rowid, const ReadRecord *r) {
        for (const OwnIndex &o : f.own) {
          auto it = o.from(rowid);
          for (; it != o.byRow.end() && it->first == rowid; ++it)
            if (keyEquals(*o.plan, r->fields, o.walk->entries[it->second].second)) return true;
        }
        return false;
      };
      keptRecordSet.emplace();
      keptRecordSet->reserve(rows->rows.size());
      for (const auto &[rowid, r] : rows->rows)
        if (namedSo(rowid, r)) keptRecordSet->insert(r);
    }
    return keptRecordSet->contains(record);
  };
  // A leaf most of whose rows of its shape were neither kept as they stand nor left out as
  // damaged is one the rows were not taken from: what its range held is not known, as where a
  // page did not read.
  const auto refused = [&](const Leaf &leaf) {
    if (!rows) return false;
    std::int64_t shaped = 0, notTaken = 0;
    for (const auto &[rowid, r] : leaf.rows) {
      if (!ofShape(pt, r)) continue;
      ++shaped;
      if (!keptAsItStands(rowid, r) && !rows->damaged.contains(rowid)) ++notTaken;
    }
    return 2 * notTaken > shaped;
  };
  for (const LeafPlace &place : walk.leaves) {
    const Leaf *leaf = pages_.leaf(place.page, place.lo, place.hi);
    const bool foreign = leaf && !leaf->rows.empty() && !mostlyOfShape(pt, *leaf);
    if (leaf)
      for (const auto &row : leaf->rows) f.onTree.push_back(row.first);
    if (foreign)
      ++foreignLeaves;
    else if (leaf && !leaf->rows.empty())
      ++own;
    // A page most of whose records lie outside its range is not the one its parent had.
    const bool displaced = leaf && leaf->outOfRange.size() > leaf->rows.size();
    if (!leaf || foreign || displaced || refused(*leaf)) {
      f.gaps.push_back({place.lo, place.hi});
      f.treeWhole = false;
      if (displaced && !foreign)
        for (const auto *m : {&leaf->rows, &leaf->outOfRange})
          for (const auto &[rowid, r] : *m)
            if (keptAsItStands(rowid, r)) f.keptOffRange[{place.lo, place.hi}].push_back(rowid);
      continue;
    }
    if (leaf->badCells || !leaf->malformed.empty() || !leaf->accounted || !leaf->ordered) f.treeWhole = false;
    // A malformed record, or a row id twice, is a row lost each.
    for (std::int64_t rowid : leaf->malformed)
      if (!isKept(rowid)) ++f.treeLoss;
    f.badCells += leaf->badCells;
    std::int64_t inRange = 0;
    for (const auto &[rowid, r] : leaf->rows) {
      ++inRange;
      if (ofShape(pt, r)) {
        f.treeRecords.emplace_back(rowid, &r);
      } else {
        f.treeWhole = false;
        if (!isKept(rowid)) ++f.treeLoss;
      }
    }
    // A leaf whose cells do not fill its space may have lost as many rows as its range has
    // room for.
    if (!leaf->accounted) {
      f.looseRoom = place.hi == Gap::kOpen || f.looseRoom < 0
                        ? -1
                        : f.looseRoom + std::max<std::int64_t>(0, place.hi - place.lo - inRange);
      f.looseRanges.push_back({place.lo, place.hi});
    }
    // A cell that did not read held a row where its range has room for one; a record outside
    // the range kept elsewhere is no row lost.
    std::int64_t outKept =
        std::count_if(leaf->outOfRange.begin(), leaf->outOfRange.end(),
                      [&](const auto &row) { return isKept(row.first) || keptRecord(&row.second); });
    // Nor is a record of cells that share a row id, kept under the id its index gives it.
    if (!leaf->twins.empty() && rows) {
      for (const auto &[rowid, group] : leaf->twins)
        for (const ReadRecord &r : group)
          if (keptRecord(&r)) ++outKept;
    }
    const std::int64_t bad = std::max<std::int64_t>(0, leaf->badCells - outKept);
    if (bad > 0 && place.hi != Gap::kOpen)
      f.cellLoss += std::min<std::int64_t>(bad, std::max<std::int64_t>(0, place.hi - place.lo - inRange));
  }
  std::sort(f.treeRecords.begin(), f.treeRecords.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
  for (const auto &[rowid, r] : f.treeRecords)
    if (f.treeRows.empty() || f.treeRows.back() != rowid) f.treeRows.push_back(rowid);
  std::sort(f.onTree.begin(), f.onTree.end());
  f.onTree.erase(std::unique(f.onTree.begin(), f.onTree.end()), f.onTree.end());
  for (const auto &[rowid, r] : f.treeRecords)
    if (!isKept(rowid) && !keptRecord(r)) ++f.treeLoss;
  f.treeLoss += f.cellLoss;
  // A tree most of whose leaves hold another table's rows is not this table's; nor one whose
  // root another table's entry names too, unless the witnesses show it is this one's.
  const bool ownTree = own >= foreignLeaves && (namedAsRoot(f.root, QStringLiteral("table")) == 1 ||
                                                sharedRootIsOwn(f.table, f.root, f.onTree));
  if (!ownTree) {
    Facts none;
    none.table = f.table;
    none.roots = f.roots;
    none.root = f.root;
    none.listed = f.listed;
    none.own = std::move(f.own);
    none.whole = std::move(f.whole);
    f = std::move(none);
  }
}

void Proof::readWitnesses(Facts &f) {
  auto known = witnessesOf_.find(f.table);
  if (known == witnessesOf_.end()) {
    std::vector<OwnIndex> own = ownIndexes(f.table);
    foreignPages(f.table, own);
    known = witnessesOf_.emplace(f.table, std::move(own)).first;
  }
  f.own = known->second;
  f.whole = wholeIndexes(f.own);
}

void Proof::foreignPages(std::size_t table, std::vector<OwnIndex> &own) {
  if (own.empty()) return;
  // Only the table's proven tree tells what its rows are.
  Facts tree;
  tree.table = table;
  provenRoot(tree);
  readTree(tree, nullptr);
  if (tree.treeRecords.empty()) return;
  // Only leaves the table's own indexes do not mostly argue against weigh against an entry: a
  // leaf of a table of the same shape put in the tree's place (which the indexes name under the
  // same row ids with other keys) is no evidence against the entries of the table's own pages.
  // A row is confirmed by an entry of its row id with its key fields, argued against by entries
  // of its row id none of which has them.
  const auto byIndexes = [&](std::int64_t rowid, const ReadRecord &r) {
    int named = 0;
    for (const OwnIndex &o : own)
      for (auto it = o.from(rowid); it != o.byRow.end() && it->first == rowid; ++it) {
        if (keyEquals(*o.plan, r.fields, o.walk->entries[it->second].second)) return 1;
        named = -1;
      }
    return named;
  };
  std::unordered_set<const ReadRecord *> unweighed;
  for (const LeafPlace &place : pages_.table(tree.root).leaves) {
    const Leaf *leaf = pages_.leaf(place.page, place.lo, place.hi);
    if (!leaf) continue;
    std::int64_t shaped = 0, argued = 0;
    for (const auto &[rowid, r] : leaf->rows) {
      if (!ofShape(plan_.tables[table], r)) continue;
      ++shaped;
      argued += byIndexes(rowid, r) < 0;
    }
    if (2 * argued > shaped)
      for (const auto &[rowid, r] : leaf->rows) unweighed.insert(&r);
  }
  if (!unweighed.empty()) {
    std::erase_if(tree.treeRecords, [&](const auto &row) { return unweighed.contains(row.second); });
    tree.treeRows.clear();
    for (const auto &[rowid, r] : tree.treeRecords)
      if (tree.treeRows.empty() || tree.treeRows.back() != rowid) tree.treeRows.push_back(rowid);
    if (tree.treeRecords.empty()) return;
  }
  std::size_t treeHint = 0;
  const auto onTree = [&](std::int64_t rowid) {
    const auto from = tree.treeRecords.begin() + std::ptrdiff_t(firstFrom(tree.treeRecords, rowid, treeHint));
    auto to = from;
    while (to != tree.treeRecords.end() && to->first == rowid) ++to;
    return std::make_pair(from, to);
  };
  const auto holdsWithKeys = [&](const PlanIndex &index, std::int64_t rowid, const Record &key) {
    const auto [from, to] = onTree(rowid);
    return std::any_of(from, to, [&](const auto &row) { return keyEquals(index, row.second->fields, key); });
  };
  for (OwnIndex &o : own) {
    // An index each of whose entries names a row of the tree with its keys says nothing against
    // the tree, whatever page is whose.
    if (std::all_of(o.walk->entries.begin(), o.walk->entries.end(),
                    [&](const auto &e) { return holdsWithKeys(*o.plan, e.first, e.second); }))
      continue;
    // The outlines of the tree's keys matter only for a page the tree argues against: most
    // pages are confirmed entry by entry and never need them.
    std::optional<Outlines> outlines;
    // Every entry of the page is one another index holds, key and row id alike: a copy of a
    // page of that index.
    const auto repeated = [&](const std::vector<std::pair<std::int64_t, Record>> &entries) {
      for (std::size_t ui = 0; ui < plan_.tables.size(); ++ui)
        for (const OwnIndex &other : ownIndexes(ui))
          if (other.plan != o.plan && (ui != table || other.plan->columns != o.plan->columns) &&
              holds(other, entries) == Holds::All)
            return true;
      return false;
    };
    std::set<std::size_t> dropped;
    for (std::uint32_t page : o.walk->pages) {
      if (pageType(page) != kIndexLeaf) continue;
      const std::vector<std::pair<std::int64_t, Record>> entries = pages_.image().walkIndex(page).entries;
      // A page is another's where the tree argues against more of its entries than it confirms,
      // and its keys could mostly not be the table's rows or all repeat another index's entries.
      // Against an entry: the tree holds its row id with other keys, or, read whole, does not
      // hold it; against the page: a row of the tree whose keys lie among the page's that it
      // does not name. A page of the table's own names the rows it holds, each with its keys,
      // but for a few the damage changed.
      std::size_t confirmed = 0, against = 0, misfits = 0;
      for (const auto &[rowid, key] : entries) {
        if (holdsWithKeys(*o.plan, rowid, key))
          ++confirmed;
        else if (has(tree.treeRows, rowid) || (tree.treeWhole && !has(tree.onTree, rowid)))
          ++against;
      }
      if (against == 0) continue;
      if (!outlines) outlines = outlinesOf(tree, *o.plan);
      for (const auto &[rowid, key] : entries)
        if (!couldBeRow(*o.plan, *outlines, key)) ++misfits;
      if (2 * misfits <= entries.size() && !repeated(entries)) continue;
      if (against <= confirmed) {
        const auto [first, last] = std::minmax_element(
            entries.begin(), entries.end(),
            [](const auto &a, const auto &b) { return compareKeys(a.second, b.second) < 0; });
        std::vector<std::pair<std::int64_t, const Record *>> named;
        for (const auto &[rowid, key] : entries) named.emplace_back(rowid, &key);
        std::sort(named.begin(), named.end());
        for (const auto &[rowid, r] : tree.treeRecords) {
          const Record key = keyOf(*o.plan, r->fields);
          if (compareKeys(first->second, key) > 0 || compareKeys(key, last->second) > 0) continue;
          const auto [from, to] = std::equal_range(named.begin(), named.end(), rowid, RowOrder{});
          if (std::none_of(from, to, [&](const auto &e) { return *e.second == key; })) ++against;
        }
        if (against <= confirmed) continue;
      }
      o.foreignPage = true;
      for (const auto &[rowid, key] : entries)
        for (auto it = o.from(rowid); it != o.byRow.end() && it->first == rowid; ++it)
          if (o.walk->entries[it->second].second == key) dropped.insert(it->second);
    }
    std::erase_if(o.byRow, [&](const auto &e) { return dropped.contains(e.second); });
  }
}

Proof::Outlines Proof::outlinesOf(const Facts &f, const PlanIndex &index) const {
  Outlines out;
  out.seen.resize(index.columns.size());
  out.values = f.treeRecords.size();
  for (const auto &[rowid, r] : f.treeRecords)
    for (std::size_t k = 0; k < index.columns.size(); ++k) {
      const std::size_t c = std::size_t(index.columns[k]);
      if (out.seen[k].size() > kFormOutlines || c >= r->fields.size()) continue;
      out.seen[k].insert(outline(r->fields[c]));
    }
  return out;
}

bool Proof::couldBeRow(const PlanIndex &index, const Outlines &outlines, const Record &key) const {
  if (key.size() != index.columns.size()) return false;
  const PlanTable *t = nullptr;
  for (const PlanTable &pt : plan_.tables)
    for (const PlanIndex &i : pt.indexes)
      if (&i == &index) t = &pt;
  for (std::size_t k = 0; k < key.size(); ++k) {
    const std::size_t c = std::size_t(index.columns[k]);
    if (t && c < t->kinds.size() && !((t->kinds[c] >> unsigned(key[k].kind)) & 1u)) return false;
    // Where the table's own rows show the field a form, a key of another form is no row of it.
    const std::set<QByteArray> &seen = outlines.seen[k];
    if (outlines.values >= kEvidence && !seen.empty() && seen.size() <= kFormOutlines &&
        !seen.contains(outline(key[k])))
      return false;
  }
  return true;
}

std::int64_t Proof::lowerBound(const Facts &f, const TableRows &rows) {
  const std::set<std::int64_t> &kept = rows.ids;
  std::int64_t lower = f.treeLoss;
  // A subtree below the root is never empty: each lost one held a row, unless a row was found
  // elsewhere between the rows read on either side of it (a divider key that moved shifts the
  // range, never past a row read).
  std::set<std::pair<std::int64_t, std::int64_t>> windows;
  for (const Gap &g : f.gaps) {
    if (g.lo == 0 && g.hi == Gap::kOpen) continue;
    const auto below = std::upper_bound(f.treeRows.begin(), f.treeRows.end(), g.lo);
    const std::int64_t a = below == f.treeRows.begin() ? 0 : *std::prev(below);
    const auto above =
        g.hi == Gap::kOpen ? f.treeRows.end() : std::upper_bound(f.treeRows.begin(), f.treeRows.end(), g.hi);
    const std::int64_t b = above == f.treeRows.end() ? Gap::kOpen : *above;
    bool found = false;
    for (auto it = kept.upper_bound(a); it != kept.end() && *it < b && !found; ++it)
      found = !has(f.treeRows, *it);
    if (!found) windows.insert({a, b});
  }
  lower += std::int64_t(windows.size());
  // Every entry its own indexes still read names a row it held, where its key could be one of
  // the table's rows.
  std::set<std::int64_t> named;
  for (const OwnIndex &o : f.own) {
    std::optional<Outlines> outlines;
    // Its entries on pages that are no witness of the table's rows are left out (see foreignPages).
    for (const auto &[rowid, at] : o.byRow) {
      const Record &key = o.walk->entries[at].second;
      if (kept.contains(rowid) || named.contains(rowid)) continue;
      if (!outlines) outlines = outlinesOf(f, *o.plan);
      if (couldBeRow(*o.plan, *outlines, key)) named.insert(rowid);
    }
  }
  lower = std::max(lower, std::int64_t(named.size()));
  return std::max(lower, lostSubtrees(f.table, kept));
}

bool Proof::dividerConfirmed(const Facts &f, const TableRows &rows, std::int64_t key) const {
  // A divider key bounds a range only where a witness confirms it: a row of that id read on the
  // tree, kept, or named by one of its indexes.
  if (key == 0 || has(f.onTree, key) || rows.ids.contains(key)) return true;
  return std::any_of(f.own.begin(), f.own.end(), [&](const OwnIndex &o) {
    const auto it = o.from(key);
    return it != o.byRow.end() && it->first == key;
  });
}

std::int64_t Proof::upperBound(const Facts &f, const TableRows &rows) {
  if (!f.rootProven || f.looseRoom < 0 || f.treeDisputed) return -1;
  // With no whole index, the tree bounds the rows only where no page of the file could hold
  // rows it lost track of.
  if (f.whole.empty() && unaccountedFor(f.table)) return -1;
  if (std::any_of(f.gaps.begin(), f.gaps.end(), [](const Gap &g) { return g.hi == Gap::kOpen; })) return -1;
  for (const Gap &g : f.looseRanges)
    if (!dividerConfirmed(f, rows, g.lo) || !dividerConfirmed(f, rows, g.hi)) return -1;
  // A lost part of the tree held rows between those read on either side of it, whatever its
  // dividers say: an end no witness confirms is moved out to the row read beyond it.
  std::vector<Gap> spans;
  spans.reserve(f.gaps.size());
  for (Gap g : f.gaps) {
    if (!dividerConfirmed(f, rows, g.lo)) {
      const auto below = std::upper_bound(f.treeRows.begin(), f.treeRows.end(), g.lo);
      g.lo = below == f.treeRows.begin() ? 0 : *std::prev(below);
    }
    if (!dividerConfirmed(f, rows, g.hi)) {
      const auto above = std::upper_bound(f.treeRows.begin(), f.treeRows.end(), g.hi);
      if (above == f.treeRows.end()) return -1;
      g.hi = *above - 1;
    }
    spans.push_back(g);
  }
  std::int64_t atMost = f.treeLoss - f.cellLoss + f.badCells + f.looseRoom;
  for (const Gap &g : joined(std::move(spans)))
    atMost += g.hi - g.lo - std::distance(rows.ids.upper_bound(g.lo), rows.ids.upper_bound(g.hi));
  return atMost;
}

Proof::Count Proof::exactCount(const Facts &f, const TableRows &rows, std::int64_t lower) {
  const std::set<std::int64_t> &kept = rows.ids;
  const auto isKept = [&](std::int64_t rowid) { return kept.contains(rowid); };
  Count out;
  if (f.treeDisputed) {
    out.witnessAgainst = true;
    return out;
  }
  std::unordered_map<std::int64_t, const ReadRecord *> byRow;  // read only for pages left over
  if (!leftOverEntries_.empty()) {
    byRow.reserve(rows.rows.size());
    for (const auto &[rowid, r] : rows.rows) byRow.emplace(rowid, r);
  }
  out.agree = !f.whole.empty();
  out.allAgainst = !f.whole.empty();
  bool conflict = false;
  for (const WholeIndex &w : f.whole) {
    std::int64_t notKept = 0, notNamed = 0;
    for (const auto &[rowid, at] : w.byRow)
      if (!isKept(rowid)) ++notKept;
    // Every kept row it names agrees with its entry key for key.
    bool keysAgree = true;
    for (const auto &[rowid, r] : rows.rows) {
      const std::size_t at = w.entryOf(rowid);
      if (at == WholeIndex::kNone) {
        ++notNamed;
        continue;
      }
      keysAgree = keysAgree && keyEquals(*w.plan, r->fields, w.walk->entries[at].second);
    }
    // A kept row it does not name, whose key an entry naming a row not kept holds, is that
    // row under another id: the row's id or the entry's changed, and nothing tells which.
    std::int64_t renamed = 0;
    if (notNamed > 0 && notKept > 0) {
      std::vector<const Record *> unkept;
      for (const auto &[rowid, at] : w.byRow)
        if (!isKept(rowid)) unkept.push_back(&w.walk->entries[at].second);
      for (const auto &[rowid, r] : rows.rows) {
        if (w.names(rowid)) continue;
        const Record key = keyOf(*w.plan, r->fields);
        const auto same =
            std::find_if(unkept.begin(), unkept.end(), [&](const Record *e) { return e && *e == key; });
        if (same == unkept.end()) continue;
        *same = nullptr;
        ++renamed;
      }
    }
    out.agree = out.agree && notKept == 0 && notNamed == 0 && keysAgree;
    if (!keysAgree) {
      out.witnessAgainst = true;
      continue;
    }
    out.allAgainst = false;
    // Many rows of its own tree that it does not name show an index that lost part of itself.
    const std::int64_t unnamedOwn =
        std::count_if(f.treeRows.begin(), f.treeRows.end(), [&](std::int64_t id) { return !w.names(id); });
    bool complete = unnamedOwn <= 1 + std::int64_t(f.treeRows.size()) / 10;
    // An index page no tree takes is the rest of this index where it names a kept row with
    // that row's key fields, and a row this index does not name. Where the free list does not
    // read whole, such a page may be a freed one, whose stale entries name live rows and
    // deleted ones alike: it shows nothing then.
    for (const auto &entries : leftOverEntries_) {
      if (!pages_.freeListWhole() || !complete) break;
      bool ours = false, more = false;
      for (const auto &[rowid, key] : entries) {
        const auto row = byRow.find(rowid);
        ours = ours || (row != byRow.end() && keyEquals(*w.plan, row->second->fields, key));
        more = more || !w.names(rowid);
      }
      complete = !(ours && more);
    }
    // A lost part of the tree held a row: an index naming none in its range, nor any row kept
    // from its leaf where the leaf's rows lie outside that range, lost some itself.
    for (const Gap &g : f.gaps) {
      if (!complete || (g.lo == 0 && g.hi == Gap::kOpen)) continue;
      const auto off = f.keptOffRange.find({g.lo, g.hi});
      complete = std::any_of(w.byRow.begin(), w.byRow.end(),
                             [&](const auto &e) { return e.first > g.lo && e.first <= g.hi; }) ||
                 (off != f.keptOffRange.end() && std::any_of(off->second.begin(), off->second.end(),
                                                             [&](std::int64_t id) { return w.names(id); }));
    }
    if (!complete) continue;
    if (renamed > 0) {
      out.indexBound = std::min(out.indexBound < 0 ? notKept : out.indexBound, notKept);
      continue;
    }
    if (out.exact && *out.exact != notKept) conflict = true;
    out.exact = std::max(out.exact.value_or(0), notKept);
  }
  if (conflict || out.witnessAgainst) out.exact.reset();
  if (out.witnessAgainst) out.agree = false;
  // With no index that reads whole, the tree alone: read whole from a proven root, every kept
  // row on it, no page of the file unaccounted for, and nothing the file shows lost beyond what
  // the tree shows.
  out.treeAlone = (f.whole.empty() || out.allAgainst) && f.rootProven && f.treeWhole &&
                  !unaccountedFor(f.table) && lower <= f.treeLoss &&
                  std::includes(f.treeRows.begin(), f.treeRows.end(), kept.begin(), kept.end());
  if (!out.exact && out.treeAlone) out.exact = f.treeLoss;
  return out;
}

std::vector<const Leaf *> Proof::leavesHolding(std::size_t table, std::int64_t rowid, const ReadRecord &r) {
  // The leaves a kept record can come from: those no tree holds, and those of the trees the
  // schema names for any table of as many columns. Found once for each table, while its rows
  // are weighed (the page source may let leaves go once a table is written).
  if (holdersFor_ != table) {
    holdersFor_ = table;
    holders_.clear();
    const auto add = [&](const Leaf *leaf) {
      if (!leaf) return;
      for (const auto &row : leaf->rows) holders_[row.first].push_back(leaf);
      for (const auto &row : leaf->outOfRange) holders_[row.first].push_back(leaf);
      for (const auto &twins : leaf->twins) holders_[twins.first].push_back(leaf);
    };
    for (std::uint32_t page : leftOverLeaves_) add(pages_.leaf(page));
    for (const PlanTable &u : plan_.tables) {
      if (u.columns.size() != plan_.tables[table].columns.size()) continue;
      for (std::uint32_t root : rootsOf(pages_.schema(), QStringLiteral("table"), u.name))
        for (const LeafPlace &place : pages_.table(root).leaves)
          add(pages_.leaf(place.page, place.lo, place.hi));
    }
    // And the trees of entries whose name is no table's of the plan (a name that lost a bit).
    for (const pages::SchemaEntry &e : pages_.schema()) {
      if (e.type != QLatin1String("table") || e.rootPage < 2 ||
          std::any_of(plan_.tables.begin(), plan_.tables.end(),
                      [&](const PlanTable &u) { return sameName(u.name, e.name); }))
        continue;
      for (const LeafPlace &place : pages_.table(e.rootPage).leaves)
        add(pages_.leaf(place.page, place.lo, place.hi));
    }
  }
  std::vector<const Leaf *> out;
  const auto it = holders_.find(rowid);
  if (it == holders_.end()) return out;
  for (const Leaf *leaf : it->second) {
    const auto same = [&](const std::map<std::int64_t, ReadRecord> &m) {
      const auto at = m.find(rowid);
      return at != m.end() && (&at->second == &r || at->second.fields == r.fields);
    };
    const auto twins = leaf->twins.find(rowid);
    if (same(leaf->rows) || same(leaf->outOfRange) ||
        (twins != leaf->twins.end() &&
         std::any_of(twins->second.begin(), twins->second.end(),
                     [&](const ReadRecord &t) { return t.fields == r.fields; })))
      out.push_back(leaf);
  }
  return out;
}

const std::set<std::uint32_t> *Proof::closedTree(std::size_t table) {
  const auto known = closed_.find(table);
  if (known != closed_.end()) return known->second;
  Facts f;
  f.table = table;
  provenRoot(f);
  readWitnesses(f);
  readTree(f, nullptr);
  // Its tree read whole from its own root, and every index that reads whole names exactly the
  // rows on it: no row of it can lie anywhere else.
  bool whole = f.rootProven && f.treeWhole;
  for (const WholeIndex &w : f.whole)
    whole = whole && w.byRow.size() == f.treeRows.size() &&
            std::all_of(f.treeRows.begin(), f.treeRows.end(), [&](std::int64_t id) { return w.names(id); });
  return closed_[table] = whole ? &pages_.table(f.root).pages : nullptr;
}

bool Proof::outsideTrunksList(std::uint32_t page) {
  // A free list the header no longer reaches, found by its trunks, names every freed page: a
  // leaf it does not name was not freed.
  if (!trunksRead_) {
    trunksRead_ = true;
    std::set<std::uint32_t> inTrees;
    for (const auto &[p, claims] : pageClaims_) inTrees.insert(p);
    trunksList_ = pages_.image().unreachedFreePages(inTrees);
  }
  return !trunksList_.empty() && !trunksList_.contains(page) && !pages_.freePages().contains(page);
}

std::int64_t Proof::withdrawUnproven(std::size_t table, TableRows *rows) {
  holdersFor_ = std::size_t(-1);
  holders_.clear();
  fits_.clear();
  if (rows->rows.empty()) return 0;
  Facts f;
  f.table = table;
  provenRoot(f);
  // A leaf of the tree most of whose rows the placement did not take as they stand is not
  // taken for the tree's (a leaf of another table's put in its place).
  readWitnesses(f);
  readTree(f, rows);
  const PlanTable &pt = plan_.tables[table];
  // (a) a record of its proven tree's own leaves, in its parent's range.
  std::size_t treeHint = 0;
  const auto onProvenTree = [&](std::int64_t rowid, const ReadRecord *r) {
    auto it = f.treeRecords.begin() + std::ptrdiff_t(firstFrom(f.treeRecords, rowid, treeHint));
    for (; it != f.treeRecords.end() && it->first == rowid; ++it)
      if (it->second == r || it->second->fields == r->fields) return true;
    return false;
  };
  // Another record of its shape lies under the row id on a leaf of the file, which the index
  // entry names just as well: the entry cannot tell which of them is the row. A record on a
  // leaf of another table's tree that holds all that table's rows is that table's.
  const auto rivalled = [&](std::int64_t rowid, const ReadRecord *r, const OwnIndex &o, const Record &key) {
    leavesHolding(table, rowid, *r);
    const auto it = holders_.find(rowid);
    if (it == holders_.end()) return false;
    const auto rival = [&](const ReadRecord &other) {
      return other.fields != r->fields && ofShape(pt, other) && keyEquals(*o.plan, other.fields, key);
    };
    for (const Leaf *leaf : it->second) {
      if (!valuesFit(table, *leaf)) continue;
      bool onAnothersTree = false;
      for (std::size_t ui = 0; ui < plan_.tables.size() && !onAnothersTree; ++ui) {
        const std::set<std::uint32_t> *tree =
            ui == table || plan_.tables[ui].columns.size() != pt.columns.size() ? nullptr : closedTree(ui);
        onAnothersTree = tree && tree->contains(leaf->page);
      }
      if (onAnothersTree) continue;
      for (const auto *m : {&leaf->rows, &leaf->outOfRange}) {
        const auto at = m->find(rowid);
        if (at != m->end() && rival(at->second)) return true;
      }
    }
    return false;
  };
  // (b) an entry of one of its indexes naming it with every key field equal, and no other record.
  const auto namedWithItsKeys = [&](std::int64_t rowid, const ReadRecord *r) {
    for (const OwnIndex &o : f.own) {
      auto it = o.from(rowid);
      for (; it != o.byRow.end() && it->first == rowid; ++it) {
        const Record &key = o.walk->entries[it->second].second;
        if (keyEquals(*o.plan, r->fields, key) && !rivalled(rowid, r, o, key)) return true;
      }
    }
    return false;
  };
  // The rows chosen, by row id, to weigh what an index entry's neighbours say of theirs.
  // Most tables' rows come in row id order already: those are taken as they stand.
  const auto byId = [](const auto &a, const auto &b) { return a.first < b.first; };
  std::vector<std::pair<std::int64_t, const ReadRecord *>> sorted;
  std::span<const std::pair<std::int64_t, const ReadRecord *>> chosen = rows->rows;
  if (!std::is_sorted(rows->rows.begin(), rows->rows.end(), byId)) {
    sorted.assign(rows->rows.begin(), rows->rows.end());
    std::sort(sorted.begin(), sorted.end(), byId);
    chosen = sorted;
  }
  std::size_t chosenHint = 0;
  const auto chosenAs = [&](std::int64_t rowid) -> const ReadRecord * {
    const auto it = chosen.begin() + std::ptrdiff_t(firstFrom(chosen, rowid, chosenHint));
    return it != chosen.end() && it->first == rowid ? it->second : nullptr;
  };
  std::map<const PlanIndex *, Outlines> outlines;
  // How many of an index's entries show each outline, per key field.
  std::map<const pages::IndexWalk *, std::vector<std::map<QByteArray, std::size_t>>> entryForms;
  // Where an index's entries show a key field in few outlines, each held by more than one, an
  // entry whose outline no other entry holds is one whose own bytes changed.
  const auto lone = [&](const PlanIndex &index, const pages::IndexWalk &walk, const Record &key) {
    if (walk.entries.size() < kEvidence) return false;
    std::vector<std::map<QByteArray, std::size_t>> &forms = entryForms[&walk];
    if (forms.empty()) {
      forms.resize(index.columns.size());
      for (const auto &[id, k] : walk.entries)
        for (std::size_t i = 0; i < k.size() && i < forms.size(); ++i) ++forms[i][outline(k[i])];
    }
    for (std::size_t i = 0; i < key.size() && i < forms.size(); ++i) {
      const auto held =
          std::count_if(forms[i].begin(), forms[i].end(), [](const auto &o) { return o.second > 1; });
      if (held == 0 || std::size_t(held) > kFormOutlines) continue;
      const auto it = forms[i].find(outline(key[i]));
      if (it == forms[i].end() || it->second < 2) return true;
    }
    return false;
  };
  // An entry that gives the row other key fields argues against it only where the file backs
  // the entry rather than the row: its key has the form the table's proven rows show, it stands
  // in order between its neighbours, and they name rows chosen with those rows' keys (none
  // other). A bit changed in the entry itself, or a leaf of another index, shows nothing.
  const auto entryArgues = [&](const PlanIndex &index, const pages::IndexWalk &walk, std::size_t e,
                               const ReadRecord &r) {
    const Record &key = walk.entries[e].second;
    if (keyEquals(index, r.fields, key)) return false;
    auto known = outlines.find(&index);
    if (known == outlines.end()) known = outlines.emplace(&index, outlinesOf(f, index)).first;
    if (!couldBeRow(index, known->second, key) || lone(index, walk, key)) return false;
    bool confirmed = false;
    for (const std::size_t n : {e - 1, e + 1}) {
      if (n >= walk.entries.size()) continue;
      const auto &[id, theirs] = walk.entries[n];
      if (n < e ? compareKeys(theirs, key) > 0 : compareKeys(key, theirs) > 0) return false;
      const ReadRecord *row = chosenAs(id);
      if (!row) continue;
      if (!keyEquals(index, row->fields, theirs)) return false;
      confirmed = true;
    }
    return confirmed;
  };
  const auto entriesArgue = [&](const PlanIndex &index, const pages::IndexWalk &walk,
                                const std::vector<std::pair<std::int64_t, std::size_t>> &byRow,
                                std::size_t &hint, std::int64_t rowid, const ReadRecord &r) {
    auto it = byRow.begin() + std::ptrdiff_t(firstFrom(byRow, rowid, hint));
    for (; it != byRow.end() && it->first == rowid; ++it)
      if (entryArgues(index, walk, it->second, r)) return true;
    return false;
  };
  // A whole index of the table names the row with other key fields: the row is not what the
  // table held, wherever it lies.
  const auto keysGivenOtherwise = [&](std::int64_t rowid, const ReadRecord *r) {
    return std::any_of(f.whole.begin(), f.whole.end(), [&](const WholeIndex &w) {
      return entriesArgue(*w.plan, *w.walk, w.byRow, w.hint, rowid, *r);
    });
  };
  // Something in the file argues against the row: an index that reads whole does not name it,
  // or one of its indexes names it with other keys.
  const auto arguedAgainst = [&](std::int64_t rowid, const ReadRecord *r) {
    if (std::any_of(f.whole.begin(), f.whole.end(), [&](const WholeIndex &w) { return !w.names(rowid); }))
      return true;
    return std::any_of(f.own.begin(), f.own.end(), [&](const OwnIndex &o) {
      return entriesArgue(*o.plan, *o.walk, o.byRow, o.hint, rowid, *r);
    });
  };
  // (c) on a leaf that may not be a freed page and that no other table could hold: every other
  // table of the plan that takes most of its records by shape has all its rows on a tree of its
  // own, read whole, which this leaf is no page of.
  std::map<const Leaf *, bool> leafProven;
  const auto leafOfItsOwn = [&](const Leaf *leaf) {
    const auto known = leafProven.find(leaf);
    if (known != leafProven.end()) return known->second;
    bool proven = pages_.freeListWhole() ? !pages_.freePages().contains(leaf->page)
                                         : pageClaims_.contains(leaf->page) || outsideTrunksList(leaf->page);
    proven = proven && valuesFit(table, *leaf);
    for (std::size_t ui = 0; proven && ui < plan_.tables.size(); ++ui)
      if (ui != table && mostlyOfShape(plan_.tables[ui], *leaf) && valuesFit(ui, *leaf)) {
        const std::set<std::uint32_t> *tree = closedTree(ui);
        proven = tree && !tree->contains(leaf->page);
      }
    return leafProven[leaf] = proven;
  };
  // The same record may lie on more than one leaf (tables of one shape can hold a row of equal
  // values under one id): any leaf of its own that holds it shows it the table's.
  const auto onALeafOfItsOwn = [&](std::int64_t rowid, const ReadRecord *r) {
    const std::vector<const Leaf *> leaves = leavesHolding(table, rowid, *r);
    return std::any_of(leaves.begin(), leaves.end(), leafOfItsOwn);
  };
  // The file shows the record another's: its proven tree holds other fields under the row id.
  const auto anothers = [&](std::int64_t rowid, const ReadRecord *) {
    return std::binary_search(f.treeRows.begin(), f.treeRows.end(), rowid);
  };
  std::vector<std::pair<std::int64_t, const ReadRecord *>> keep;
  keep.reserve(rows->rows.size());
  std::int64_t withdrawn = 0, unproven = 0;
  for (const auto &[rowid, r] : rows->rows) {
    const bool against = keysGivenOtherwise(rowid, r);
    const bool proven =
        !against && (onProvenTree(rowid, r) ||
                     (!anothers(rowid, r) &&
                      (namedWithItsKeys(rowid, r) ||
                       (ofShape(pt, *r) && !arguedAgainst(rowid, r) && onALeafOfItsOwn(rowid, r)))));
    if (proven) {
      keep.emplace_back(rowid, r);
      continue;
    }
    ++withdrawn;
    // A row its whole index gives other keys is a damaged one, named so; any other is one the
    // file does not show to be the table's.
    if (against)
      rows->damaged.insert(rowid);
    else
      ++unproven;
    rows->ids.erase(rowid);
    rows->cutFields.erase(std::remove_if(rows->cutFields.begin(), rows->cutFields.end(),
                                         [&](const RepairReport::CutField &c) { return c.rowId == rowid; }),
                          rows->cutFields.end());
  }
  if (withdrawn > 0) rows->rows = std::move(keep);
  return unproven;
}

void Proof::check(std::size_t table, const TableRows &rows, const QString &damagedCopy,
                  RepairReport *report) {
  // Leaves weighed for another table may have been let go and their memory reused since.
  fits_.clear();
  const PlanTable &pt = plan_.tables[table];
  const auto &schema = pages_.schema();
  // A table the whole schema does not name, nor any index of it, was never in the file: made
  // anew, empty, it lost nothing.
  if (pages_.schemaWhole() && !named(schema, QStringLiteral("table"), pt.name) &&
      std::none_of(pt.indexes.begin(), pt.indexes.end(),
                   [&](const PlanIndex &i) { return named(schema, QStringLiteral("index"), i.name); }))
    return;
  // A staging table comes out empty whatever its entry held, and its line counts nothing: what
  // was found under it is counted where it went.
  if (pt.staging) return;
  const std::set<std::int64_t> &kept = rows.ids;

  Facts f;
  f.table = table;
  provenRoot(f);
  readWitnesses(f);
  readTree(f, &rows);
  f.treeDisputed =
      f.rootProven && f.treeWhole && f.onTree.empty() && kept.empty() &&
      std::any_of(f.own.begin(), f.own.end(), [](const OwnIndex &o) { return !o.byRow.empty(); });
  const std::int64_t lower = lowerBound(f, rows);
  std::int64_t atMost = upperBound(f, rows);
  Count count = exactCount(f, rows, lower);
  if (count.indexBound >= 0) atMost = atMost < 0 ? count.indexBound : std::min(atMost, count.indexBound);
  // Bounds that cross show the tree is not what it seems: it bounds nothing then.
  if (atMost >= 0 && atMost < lower) atMost = -1;
  if (!count.exact && atMost >= 0 && atMost == lower) count.exact = lower;
  // Whole: every index that reads whole names exactly the kept rows, key for key, and its tree
  // reads whole from a root proven its own; or, with no witness but the tree, the tree alone.
  const bool treeHoldsKept = (f.rootProven && f.treeWhole && f.treeRows.size() == kept.size() &&
                              std::equal(f.treeRows.begin(), f.treeRows.end(), kept.begin())) ||
                             (count.agree && sharedTreeHolds(f, rows));
  const bool whole = ((count.agree && treeHoldsKept) || count.treeAlone) && count.exact == 0;

  const auto rebuilt = [&] {
    report->rebuilt = true;
    report->mended = true;
    report->rebuiltIndexes.clear();
    report->saved = int(kept.size());
    report->damagedCopy = damagedCopy;
  };

  // Not named at all only where its tree and every index of it read whole, are its own and
  // name the rows kept, and its entry names that tree.
  const bool untouched = !f.listed && treeHoldsKept && f.whole.size() == pt.indexes.size() &&
                         (pt.indexes.empty() ? count.treeAlone : count.agree) && rows.damaged.empty() &&
                         rows.cutFields.empty();
  if (untouched && whole) {
    if (report->mended) *report = RepairReport{};
    return;
  }
  if (count.exact) {
    report->lost = int(std::min<std::int64_t>(*count.exact, INT32_MAX));
    report->lostKnown = true;
    report->lostAtMost = -1;
    // Rows read from a tree its entry does not name are a table rebuilt, whatever they number.
    if (!whole || f.listed) rebuilt();
  } else {
    // A bound only as far as the file shows rows lost; at most as many as its tree's ranges
    // leave room for, where that tree is the table's own.
    const std::int64_t atLeast = std::min<std::int64_t>(report->lost, lower);
    report->lostAtMost = atMost >= 0 ? int(std::min<std::int64_t>(atMost, INT32_MAX)) : -1;
    report->lost = int(atLeast);
    report->lostKnown = false;
    rebuilt();
  }
  // Records are called unreadable only where none of its shape read: on its own tree's leaves,
  // or on leaves no tree holds.
  if (report->rebuilt && report->saved == 0 && report->unplaced == 0) {
    std::int64_t readable = leftOverRows_[table];
    std::set<std::uint32_t> seen;  // each page once, however many entries reach it
    for (std::uint32_t root : f.roots)
      for (const LeafPlace &place : pages_.table(root).leaves) {
        Leaf leaf;
        if (!seen.insert(place.page).second ||
            !pages_.image().readLeaf(place.page, place.lo, place.hi, &leaf))
          continue;
        for (const auto &[rowid, r] : leaf.rows)
          if (ofShape(pt, r)) ++readable;
      }
    report->unplaced = int(std::min<std::int64_t>(readable, INT32_MAX));
  }
}

}  // namespace storage::repair
