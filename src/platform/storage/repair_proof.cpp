// The proof of what the memo says of each table: the report the count made is held against
// the whole damaged file, read here on its own terms (which objects name which roots, which
// trees take which pages, which pages no tree accounts for), apart from the steps that placed
// the pages, and every claim it cannot prove is weakened to what it can.
#include "platform/storage/repair_steps.h"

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
std::int64_t countIn(const std::vector<std::int64_t> &ids, const Gap &g) {
  return std::upper_bound(ids.begin(), ids.end(), g.hi) - std::upper_bound(ids.begin(), ids.end(), g.lo);
}

// A row's key fields in an index.
Record keyOf(const PlanIndex &index, const Record &row) {
  Record key;
  key.reserve(index.columns.size());
  for (int c : index.columns) key.push_back(std::size_t(c) < row.size() ? row[std::size_t(c)] : Cell{});
  return key;
}

}  // namespace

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
    const QByteArrayView bytes = pages.pageBytes(root);
    const auto type = bytes.size() > 100 ? std::uint8_t(bytes[root == 1 ? 100 : 0]) : std::uint8_t(0);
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
    if (pageClaims_.contains(p)) continue;
    const QByteArrayView bytes = pages.pageBytes(p);
    if (bytes.isEmpty()) continue;
    const auto type = std::uint8_t(bytes[0]);
    if (type == kTableLeaf) {
      const Leaf *leaf = pages.leaf(p);
      if (!leaf) continue;
      for (std::size_t ti = 0; ti < plan.tables.size(); ++ti)
        for (const auto &[rowid, r] : leaf->rows)
          if (fits(plan.tables[ti], r)) ++leftOverRows_[ti];
    } else if (type == kTableInterior) {
      leftOverInteriors_.push_back(p);
    } else if (type == kIndexLeaf || type == kIndexInterior) {
      pages::IndexWalk walk = pages.image().walkIndex(p);
      if (!walk.entries.empty()) leftOverEntries_.push_back(std::move(walk.entries));
    }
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

std::vector<const pages::IndexWalk *> Proof::ownIndexes(std::size_t table) {
  std::vector<const pages::IndexWalk *> out;
  for (const PlanIndex &i : plan_.tables[table].indexes) {
    const std::set<std::uint32_t> roots = rootsOf(pages_.schema(), QStringLiteral("index"), i.name);
    if (roots.size() != 1 || namedAsRoot(*roots.begin(), QStringLiteral("index")) != 1) continue;
    const pages::IndexWalk &walk = pages_.index(*roots.begin());
    if (std::all_of(walk.pages.begin(), walk.pages.end(), [&](std::uint32_t p) {
          const auto it = pageClaims_.find(p);
          return it != pageClaims_.end() && it->second == 1;
        }))
      out.push_back(&walk);
  }
  return out;
}

int Proof::namedAsRoot(std::uint32_t root, const QString &type) const {
  const auto it = namers_.find(root);
  return it == namers_.end() ? 0
                             : int(std::count_if(it->second.begin(), it->second.end(),
                                                 [&](const auto &o) { return o.first == type; }));
}

std::vector<Proof::WholeIndex> Proof::wholeIndexes(std::size_t table) {
  std::vector<WholeIndex> out;
  for (const PlanIndex &i : plan_.tables[table].indexes) {
    const std::set<std::uint32_t> roots = rootsOf(pages_.schema(), QStringLiteral("index"), i.name);
    if (roots.size() != 1 || namedAsRoot(*roots.begin(), QStringLiteral("index")) != 1 || i.columns.empty())
      continue;
    const pages::IndexWalk &walk = pages_.index(*roots.begin());
    if (!walk.whole || std::any_of(walk.pages.begin(), walk.pages.end(),
                                   [&](std::uint32_t p) { return pageClaims_[p] != 1; }))
      continue;
    WholeIndex w{&i, &walk, {}};
    bool whole = true;
    w.byRow.reserve(walk.entries.size());
    for (std::size_t e = 0; whole && e < walk.entries.size(); ++e) {
      whole = walk.entries[e].second.size() == i.columns.size();
      w.byRow.emplace_back(walk.entries[e].first, e);
    }
    std::sort(w.byRow.begin(), w.byRow.end());
    for (std::size_t e = 1; whole && e < w.byRow.size(); ++e)
      whole = w.byRow[e - 1].first != w.byRow[e].first;
    if (whole) out.push_back(std::move(w));
  }
  return out;
}

bool Proof::sharedRootIsOwn(std::size_t table, std::uint32_t root,
                            const std::vector<std::int64_t> &treeRows) {
  const auto namesExactly = [&](const WholeIndex &w) {
    return w.byRow.size() == treeRows.size() &&
           std::all_of(treeRows.begin(), treeRows.end(), [&](std::int64_t id) { return w.names(id); });
  };
  // A table with no index is held against the others' indexes alone.
  const std::vector<WholeIndex> own = wholeIndexes(table);
  if ((own.empty() && !plan_.tables[table].indexes.empty()) ||
      !std::all_of(own.begin(), own.end(), namesExactly))
    return false;
  // An empty root leaf, with no rows of the table's shape anywhere else, is no loss whoever
  // else claims it.
  const pages::TableWalk &walk = pages_.table(root);
  if (treeRows.empty() && walk.rootIsLeaf && walk.gaps.empty() && leftOverRows_[table] == 0) return true;
  // Rows another table names where a subtree did not read may lie there: only a tree read
  // whole is weighed.
  if (!walk.gaps.empty()) return false;
  for (const auto &[type, name] : namers_.at(root)) {
    if (type != QLatin1String("table") || sameName(name, plan_.tables[table].name)) continue;
    const auto other = std::find_if(plan_.tables.begin(), plan_.tables.end(),
                                    [&](const PlanTable &t) { return sameName(t.name, name); });
    if (other == plan_.tables.end()) return false;
    // Refuted by an index of its own that names a row the tree does not hold, or that reads
    // whole and names other rows.
    const std::size_t ui = std::size_t(other - plan_.tables.begin());
    const std::vector<WholeIndex> theirs = wholeIndexes(ui);
    bool refuted =
        std::any_of(theirs.begin(), theirs.end(), [&](const WholeIndex &w) { return !namesExactly(w); });
    for (const pages::IndexWalk *walk : ownIndexes(ui))
      refuted = refuted || std::any_of(walk->entries.begin(), walk->entries.end(),
                                       [&](const auto &e) { return !has(treeRows, e.first); });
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
                        [&](const auto &row) { return kept.contains(row.first) && fits(pt, row.second); });
      if (!own) break;
      between = between || (l.lo > 0 && l.hi != Gap::kOpen);
    }
    if (!own || !between) continue;
    for (const Gap &g : walk.gaps)
      if (g.hi != Gap::kOpen && savedIn(kept, g) == 0) lost.push_back(g);
  }
  return rangesApart(std::move(lost));
}

void Proof::check(std::size_t table, const TableRows &rows, const QString &damagedCopy,
                  RepairReport *report) {
  const PlanTable &pt = plan_.tables[table];
  const auto &schema = pages_.schema();
  // A table the whole schema does not name, nor any index of it, was never in the file: made
  // anew, empty, it lost nothing.
  if (pages_.schemaWhole() && !named(schema, QStringLiteral("table"), pt.name) &&
      std::none_of(pt.indexes.begin(), pt.indexes.end(),
                   [&](const PlanIndex &i) { return named(schema, QStringLiteral("index"), i.name); }))
    return;
  const std::set<std::int64_t> &kept = rows.ids;
  // The same ids in a sorted array: asked of every row of the tree and of every index entry.
  const std::vector<std::int64_t> keptIds(kept.begin(), kept.end());
  const auto isKept = [&](std::int64_t rowid) { return has(keptIds, rowid); };
  const auto keptIn = [&](const Gap &g) { return savedIn(kept, g) > 0; };

  // Its tree, where the root its entry names is its own: no other tree takes a page of it, and
  // no other object names it, or the indexes show the tree is this table's and not the other's.
  const std::set<std::uint32_t> roots = rootsOf(schema, QStringLiteral("table"), pt.name);
  bool proven = roots.size() == 1 && takenAlone(*roots.begin());
  bool treeWhole = false;
  std::vector<std::int64_t> treeRows;  // sorted
  std::vector<Gap> gaps;
  std::int64_t treeLoss = 0;   // rows the tree shows lost: a row each lost subtree, cell or record
  std::int64_t badCells = 0;   // cells of its leaves that did not read: a row at most each
  std::int64_t cellLoss = 0;   // of them, those whose leaf's range has room for a row
  std::int64_t gapLoss = 0;    // subtrees lost whose range holds no row read
  std::int64_t looseRoom = 0;  // rows leaves that do not account for their space may have lost
  if (proven) {
    const pages::TableWalk &walk = pages_.table(*roots.begin());
    gaps = walk.gaps;
    treeWhole = gaps.empty();
    std::vector<std::int64_t> onTree;  // every row on its leaves, of whatever shape
    std::size_t own = 0, foreignLeaves = 0;
    // The rows kept, by row id, to tell whether a row of the tree was kept as it stands there.
    std::vector<std::pair<std::int64_t, const ReadRecord *>> keptRows(rows.rows.begin(), rows.rows.end());
    std::sort(keptRows.begin(), keptRows.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    const auto keptAsItStands = [&](std::int64_t rowid, const ReadRecord &r) {
      const auto it = std::lower_bound(keptRows.begin(), keptRows.end(), rowid,
                                       [](const auto &k, std::int64_t id) { return k.first < id; });
      return it != keptRows.end() && it->first == rowid &&
             (it->second == &r || it->second->fields == r.fields);
    };
    // A leaf most of whose rows of its shape were neither kept as they stand nor left out as
    // damaged is one the rows were not taken from (its values or indexes showed it another
    // table's; a row of the same values kept from elsewhere shows nothing): what its range held
    // is not known, as where a page did not read.
    const auto refused = [&](const Leaf &leaf) {
      std::int64_t shaped = 0, notTaken = 0;
      for (const auto &[rowid, r] : leaf.rows) {
        if (!fits(pt, r)) continue;
        ++shaped;
        if (!keptAsItStands(rowid, r) && !rows.damaged.contains(rowid)) ++notTaken;
      }
      return 2 * notTaken > shaped;
    };
    for (const LeafPlace &place : walk.leaves) {
      const Leaf *leaf = pages_.leaf(place.page, place.lo, place.hi);
      const bool foreign = leaf && !leaf->rows.empty() && !leafFits(pt, *leaf);
      if (leaf)
        for (const auto &row : leaf->rows) onTree.push_back(row.first);
      if (foreign)
        ++foreignLeaves;
      else if (leaf && !leaf->rows.empty())
        ++own;
      // A page most of whose records lie outside its range is not the one its parent had.
      const bool displaced = leaf && leaf->outOfRange.size() > leaf->rows.size();
      if (!leaf || foreign || displaced || refused(*leaf)) {
        gaps.push_back({place.lo, place.hi});
        treeWhole = false;
        continue;
      }
      if (leaf->badCells || !leaf->malformed.empty() || !leaf->accounted || !leaf->ordered) treeWhole = false;
      // A malformed record, or a row id twice, is a row lost each.
      for (std::int64_t rowid : leaf->malformed)
        if (!isKept(rowid)) ++treeLoss;
      badCells += leaf->badCells;
      std::int64_t inRange = 0;
      for (const auto &[rowid, r] : leaf->rows) {
        ++inRange;
        if (fits(pt, r)) {
          treeRows.push_back(rowid);
        } else {
          treeWhole = false;
          if (!isKept(rowid)) ++treeLoss;
        }
      }
      // A leaf whose cells do not fill its space may have lost as many rows as its range has
      // room for.
      if (!leaf->accounted)
        looseRoom = place.hi == Gap::kOpen || looseRoom < 0
                        ? -1
                        : looseRoom + std::max<std::int64_t>(0, place.hi - place.lo - inRange);
      // A cell that did not read held a row where its range has room for one.
      if (leaf->badCells > 0 && place.hi != Gap::kOpen)
        cellLoss +=
            std::min<std::int64_t>(leaf->badCells, std::max<std::int64_t>(0, place.hi - place.lo - inRange));
    }
    for (std::vector<std::int64_t> *ids : {&treeRows, &onTree}) {
      std::sort(ids->begin(), ids->end());
      ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
    }
    for (std::int64_t rowid : treeRows)
      if (!isKept(rowid)) ++treeLoss;
    // A subtree below the root is never empty: each lost one held a row, unless rows of its
    // range were found elsewhere.
    for (const Gap &g : gaps)
      if (!(g.lo == 0 && g.hi == Gap::kOpen) && !keptIn(g) && countIn(treeRows, g) == 0) ++gapLoss;
    treeLoss += cellLoss + gapLoss;
    // A tree most of whose leaves hold another table's rows is not this table's.
    proven = own >= foreignLeaves && (namedAsRoot(*roots.begin(), QStringLiteral("table")) == 1 ||
                                      sharedRootIsOwn(table, *roots.begin(), onTree));
    if (!proven) {
      treeWhole = false;
      treeRows.clear();
      gaps.clear();
      treeLoss = cellLoss = gapLoss = 0;
    }
  }

  // At most as many lost as its tree's ranges that did not read leave room for, and the cells
  // and records of its leaves that did not read: where every range is bounded.
  std::int64_t atMost = -1;
  if (proven && looseRoom >= 0 &&
      std::none_of(gaps.begin(), gaps.end(), [](const Gap &g) { return g.hi == Gap::kOpen; })) {
    atMost = treeLoss - cellLoss - gapLoss + badCells + looseRoom;
    for (const Gap &g : merged(gaps)) atMost += g.hi - g.lo - savedIn(kept, g);
  }
  // Every entry its own indexes still read names a row it held.
  std::int64_t lower = proven ? treeLoss : 0;
  {
    std::set<std::int64_t> named;
    for (const pages::IndexWalk *walk : ownIndexes(table))
      for (const auto &[rowid, key] : walk->entries)
        if (!isKept(rowid)) named.insert(rowid);
    lower = std::max(lower, std::int64_t(named.size()));
  }
  lower = std::max(lower, lostSubtrees(table, kept));

  // Its indexes that read whole: each names rows the table held; it names every row only
  // where nothing else in the file shows more (the rest of it left over, a lost subtree of the
  // table's tree whose range it names no row in, many kept rows it does not name).
  std::unordered_map<std::int64_t, const ReadRecord *> byRow;  // read only for pages left over
  if (!leftOverEntries_.empty()) {
    byRow.reserve(rows.rows.size());
    for (const auto &[rowid, r] : rows.rows) byRow.emplace(rowid, r);
  }
  std::vector<WholeIndex> indexes = wholeIndexes(table);
  std::optional<std::int64_t> exact;
  std::int64_t indexBound = -1;  // at most this many lost, by an index that names every row
  bool agree = !indexes.empty(), conflict = false;
  for (const WholeIndex &w : indexes) {
    std::int64_t notKept = 0, notNamed = 0;
    for (const auto &[rowid, at] : w.byRow)
      if (!isKept(rowid)) ++notKept;
    bool keysAgree = true;
    for (const auto &[rowid, r] : rows.rows) {
      const std::size_t at = w.entryOf(rowid);
      if (at == WholeIndex::kNone) {
        ++notNamed;
        continue;
      }
      // Compared in place: most rows agree.
      const Record &entry = w.walk->entries[at].second;
      for (std::size_t k = 0; keysAgree && k < entry.size(); ++k) {
        const std::size_t c = std::size_t(w.plan->columns[k]);
        keysAgree = c < r->fields.size() ? r->fields[c] == entry[k] : entry[k] == Cell{};
      }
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
    lower = std::max(lower, notKept - renamed);
    agree = agree && notKept == 0 && notNamed == 0 && keysAgree;
    // Many rows of its own tree that it does not name show an index that lost part of itself.
    const std::int64_t unnamedOwn =
        std::count_if(treeRows.begin(), treeRows.end(), [&](std::int64_t id) { return !w.names(id); });
    bool complete = unnamedOwn <= 1 + std::int64_t(treeRows.size()) / 10;
    // An index page no tree takes is the rest of this index where it names a kept row with
    // that row's key fields, and a row this index does not name. Where the free list does not
    // read whole, such a page may be a freed one, whose stale entries name live rows and
    // deleted ones alike: it shows nothing then.
    for (const auto &entries : leftOverEntries_) {
      if (!pages_.freeListWhole()) break;
      if (!complete) break;
      bool ours = false, more = false;
      for (const auto &[rowid, key] : entries) {
        const auto row = byRow.find(rowid);
        ours = ours || (row != byRow.end() && keyOf(*w.plan, row->second->fields) == key);
        more = more || !w.names(rowid);
      }
      complete = !(ours && more);
    }
    for (const Gap &g : gaps) {
      if (!complete || (g.lo == 0 && g.hi == Gap::kOpen)) continue;
      complete = std::any_of(w.byRow.begin(), w.byRow.end(),
                             [&](const auto &e) { return e.first > g.lo && e.first <= g.hi; });
    }
    if (!complete) continue;
    if (renamed > 0) {
      indexBound = std::min(indexBound < 0 ? notKept : indexBound, notKept);
      continue;
    }
    if (exact && *exact != notKept) conflict = true;
    exact = std::max(exact.value_or(0), notKept);
  }
  if (conflict) exact.reset();
  // With no index that reads whole, the tree alone: read whole, and no leaf left over that
  // could hold its rows.
  const bool treeAlone = indexes.empty() && treeWhole && leftOverRows_[table] == 0 &&
                         std::includes(treeRows.begin(), treeRows.end(), kept.begin(), kept.end());
  if (!exact && treeAlone) exact = treeLoss;
  if (indexBound >= 0) atMost = atMost < 0 ? indexBound : std::min(atMost, indexBound);
  // Bounds that cross show the tree is not what it seems: it bounds nothing then.
  if (atMost >= 0 && atMost < lower) atMost = -1;
  if (!exact && atMost >= 0 && atMost == lower) exact = lower;
  const bool whole = (agree || treeAlone) && exact == 0;

  const auto rebuilt = [&] {
    report->rebuilt = true;
    report->mended = true;
    report->rebuiltIndexes.clear();
    report->saved = int(kept.size());
    report->damagedCopy = damagedCopy;
  };

  // Not named at all only where its tree and every index of it read whole, are its own and
  // name the rows kept.
  const bool untouched = proven && treeWhole && treeRows.size() == kept.size() &&
                         std::equal(treeRows.begin(), treeRows.end(), kept.begin()) &&
                         indexes.size() == pt.indexes.size() && (pt.indexes.empty() ? treeAlone : agree) &&
                         rows.damaged.empty() && rows.cutFields.empty();
  if (untouched) {
    if (report->mended) *report = RepairReport{};
    return;
  }
  if (exact) {
    report->lost = int(std::min<std::int64_t>(*exact, INT32_MAX));
    report->lostKnown = true;
    report->lostAtMost = -1;
    if (!whole) rebuilt();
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
    for (std::uint32_t root : roots)
      for (const LeafPlace &place : pages_.table(root).leaves) {
        Leaf leaf;
        if (!seen.insert(place.page).second ||
            !pages_.image().readLeaf(place.page, place.lo, place.hi, &leaf))
          continue;
        for (const auto &[rowid, r] : leaf.rows)
          if (fits(pt, r)) ++readable;
      }
    report->unplaced = int(std::min<std::int64_t>(readable, INT32_MAX));
  }
}

}  // namespace storage::repair
