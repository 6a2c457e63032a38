// Each table's rows as the repair keeps them, what it saved and lost, and what its memo says.
#include "platform/storage/repair_steps.h"

namespace storage::repair {

namespace {

// A table whose root was lost may still have interior pages of its tree: pages no tree reaches
// (nor the free list names) whose every leaf is one of the table's placed leaves with all its
// rows in the range the page gives it, one of them at least below a key on each side. Each child
// of such a page that no longer reads held a row (a page below a root is never empty); where
// no row of its range was read, that row is lost. The ranges counted lie apart, so that each
// stands for a row of its own even where two pages name the same children.
std::int64_t lostSubtrees(const TablePart &t, PageSource &pages, const TableRows &rows) {
  if (!t.rootGap || t.gaps.empty() || t.placed.empty()) return 0;
  const std::set<std::uint32_t> placed(t.placed.begin(), t.placed.end());
  std::vector<std::uint32_t> accepted;
  std::set<std::uint32_t> below;  // interior pages under an accepted one
  for (std::uint32_t page : pages.tableInteriorPages()) {
    if (pages.freePages().contains(page)) continue;
    const pages::TableWalk &walk = pages.table(page);
    if (!walk.ordered || walk.leaves.empty()) continue;
    bool own = true, between = false;
    for (const LeafPlace &l : walk.leaves) {
      // Read as it was placed (no parent bounding it), so that it is decoded once.
      const Leaf *leaf = placed.contains(l.page) ? pages.leaf(l.page) : nullptr;
      if (!leaf || leaf->rows.empty() || leaf->badCells || !leaf->malformed.empty() || !leaf->ordered ||
          leaf->rows.begin()->first <= l.lo || leaf->rows.rbegin()->first > l.hi) {
        own = false;
        break;
      }
      between = between || (l.lo > 0 && l.hi != Gap::kOpen);
    }
    if (!own || !between) continue;
    accepted.push_back(page);
    for (std::uint32_t p : walk.pages)
      if (p != page) below.insert(p);
  }
  std::vector<Gap> lost;
  for (std::uint32_t page : accepted) {
    if (below.contains(page)) continue;
    for (const Gap &g : pages.table(page).gaps)
      if (savedIn(rows.ids, g) == 0 && savedIn(rows.damaged, g) == 0) lost.push_back(g);
  }
  // As many ranges as lie apart from each other.
  return rangesApart(std::move(lost));
}

}  // namespace

TableRows chooseRows(TablePart &t, PageSource &pages) {
  const PlanTable &pt = *t.plan;
  TableRows out;
  // Own leaves that lost cells, or may have: their range and the cells that did not read.
  struct Loose {
    Gap range;
    int bad;
    bool accounted;
  };
  std::vector<Loose> looseLeaves;
  // Records of own leaves whose row ids lie past the bounds their parents give: by row id, the
  // record and its leaf's entry in looseLeaves.
  std::map<std::int64_t, std::vector<std::pair<const ReadRecord *, std::size_t>>> apart;
  // Leaves with cells that share a row id, and their entry in looseLeaves (none: not own).
  std::vector<std::pair<const Leaf *, std::optional<std::size_t>>> withTwins;
  auto take = [&](const Leaf &leaf, bool own, bool inHole) {
    if (own && (leaf.badCells || !leaf.accounted)) {
      looseLeaves.push_back({{leaf.lo, leaf.hi}, leaf.badCells, leaf.accounted});
      t.mended = true;
      for (const auto &[rowid, r] : leaf.outOfRange) apart[rowid].emplace_back(&r, looseLeaves.size() - 1);
    }
    if (!leaf.twins.empty())
      withTwins.emplace_back(&leaf, own && (leaf.badCells || !leaf.accounted)
                                        ? std::optional<std::size_t>(looseLeaves.size() - 1)
                                        : std::nullopt);
    if (!leaf.ordered) t.mended = true;
    // A page found by its records has no parent to bound its row ids: a malformed cell
    // names a row of its own only inside the range its rows span.
    for (std::int64_t id : leaf.malformed)
      if (own || (!leaf.rows.empty() && id > leaf.rows.begin()->first && id < leaf.rows.rbegin()->first))
        out.damaged.insert(id);
    for (const auto &[cellId, r] : leaf.rows) {
      // A row whose row id changed in its cell keeps the one the whole indexes prove.
      const auto renamed = own ? t.renamed.find(cellId) : t.renamed.end();
      const std::int64_t rowid = renamed != t.renamed.end() ? renamed->second : cellId;
      bool good = own ? fits(pt, r) : t.claims(rowid, r, inHole);
      for (const Witness &w : t.witnesses)
        if (good && w.trusted && w.contradicts(rowid, r.fields)) good = false;
      if (!good) {
        out.damaged.insert(rowid);
        continue;
      }
      // Rows come in key order, leaf by leaf: most go in at the end.
      const std::size_t before = out.ids.size();
      out.ids.insert(out.ids.end(), rowid);
      if (out.ids.size() > before) {
        out.rows.emplace_back(rowid, &r);
        for (int i : r.cut) out.cutFields.push_back({rowid, pt.columns.value(i)});
      }
    }
  };
  for (const LeafPlace &place : t.leaves)
    if (const Leaf *leaf = pages.leaf(place.page, place.lo, place.hi)) take(*leaf, true, false);
  for (std::uint32_t page : t.placed)
    if (const Leaf *leaf = pages.leaf(page)) take(*leaf, false, t.placedInHole.contains(page));
  // A row past its leaf's bounds (a divider key above it damaged) is one SQLite reads: it is
  // kept where it fits, no other cell holds its row id, and every index that reads whole names
  // it as it is; its cell is then no loss of its leaf. Else its row id may be what changed: see
  // the strays below.
  std::vector<std::pair<const ReadRecord *, std::size_t>> strays;
  for (const auto &[rowid, found] : apart) {
    if (found.size() != 1 || out.damaged.contains(rowid)) continue;
    const ReadRecord &r = *found.front().first;
    bool good = fits(pt, r) && !out.ids.contains(rowid);
    for (const Witness &w : t.witnesses)
      if (good && w.trusted && (!w.byRow.contains(rowid) || w.contradicts(rowid, r.fields))) good = false;
    if (!good) {
      if (fits(pt, r)) strays.push_back(found.front());
      continue;
    }
    out.ids.insert(rowid);
    out.rows.emplace_back(rowid, &r);
    for (int i : r.cut) out.cutFields.push_back({rowid, pt.columns.value(i)});
    --looseLeaves[found.front().second].bad;
  }
  // Cells that share a row id (one of them changed to its neighbour's) are rows SQLite reads:
  // they are told apart only by the indexes that read whole. The record whose key fields every
  // such index gives that row id keeps it; another takes the row id the indexes give its key
  // fields, that lies between its neighbours on the page and that no cell of the table holds.
  const Witness *namer = nullptr;
  for (const Witness &w : t.witnesses)
    if (w.trusted && !namer) namer = &w;
  std::set<std::int64_t> unheld;  // the row ids a trusted index names that no cell holds
  if (namer && (!withTwins.empty() || !strays.empty()))
    for (const auto &[rowid, at] : namer->byRow)
      if (!out.ids.contains(rowid) && !out.damaged.contains(rowid) && !apart.contains(rowid))
        unheld.insert(rowid);
  const auto keysMatch = [&](std::int64_t rowid, const ReadRecord &r) {
    for (const Witness &w : t.witnesses) {
      if (!w.trusted) continue;
      const auto it = w.byRow.find(rowid);
      if (it == w.byRow.end()) return false;
      const Record &entry = w.entries()[it->second].second;
      if (!(w.keyOf(r.fields) == entry) || !w.inOrderAt(it->second, entry)) return false;
    }
    return true;
  };
  for (const auto &[leaf, loose] : withTwins) {
    if (!namer) break;
    // The row ids the page's cells hold, about each group.
    std::set<std::int64_t> onPage(leaf->malformed.begin(), leaf->malformed.end());
    for (const auto &[rowid, r] : leaf->rows) onPage.insert(rowid);
    for (const auto &[rowid, group] : leaf->twins) {
      if (out.ids.contains(rowid) || group.size() > 16) continue;
      // The row ids the group may hold between lo and hi: its own, and those the index names that
      // no cell holds. Each record takes the one row id whose entries its key fields match; with
      // byOrder, where keys repeat, the group's row ids in the page's order, as cells stand on a
      // page (the pool then holds exactly the ids the group needs).
      const auto tell = [&](std::int64_t lo, std::int64_t hi,
                            bool byOrder) -> std::optional<std::vector<std::int64_t>> {
        std::vector<std::int64_t> pool{rowid};
        for (auto it = unheld.upper_bound(lo);
             it != unheld.end() && (hi == Gap::kOpen || *it <= hi) && pool.size() <= 64; ++it)
          if (*it != rowid) pool.push_back(*it);
        std::sort(pool.begin(), pool.end());
        if (pool.size() < group.size() || pool.size() > 64) return std::nullopt;
        std::vector<std::int64_t> ids(group.size());
        bool told = true;
        for (std::size_t i = 0; i < group.size() && told; ++i) {
          int matches = 0;
          for (std::int64_t id : pool)
            if (keysMatch(id, group[i])) {
              ids[i] = id;
              ++matches;
            }
          told = matches == 1;
        }
        if (told) {
          std::set<std::int64_t> distinct(ids.begin(), ids.end());
          told = distinct.size() == ids.size() && distinct.contains(rowid);
        }
        if (!told && byOrder && pool.size() == group.size()) {
          ids = pool;
          told = true;
          for (std::size_t i = 0; i < group.size() && told; ++i) told = keysMatch(ids[i], group[i]);
        }
        if (!told) return std::nullopt;
        return ids;
      };
      // First among the ids between its neighbours on the page (a row id changed to its
      // neighbour's); else anywhere in the leaf's range (a bit flipped onto another row's id
      // further along the page), by the keys alone.
      const auto before = onPage.lower_bound(rowid);
      const auto after = onPage.upper_bound(rowid);
      std::optional<std::vector<std::int64_t>> found =
          tell(before == onPage.begin() ? leaf->lo : *std::prev(before),
               after == onPage.end() ? leaf->hi : *after - 1, true);
      if (!found && !onPage.empty())
        found = loose || leaf->hi != Gap::kOpen ? tell(leaf->lo, leaf->hi, false)
                                                : tell(*onPage.begin() - 1, *onPage.rbegin(), false);
      if (!found) continue;
      const std::vector<std::int64_t> &ids = *found;
      bool told = true;
      for (std::size_t i = 0; i < group.size() && told; ++i) told = fits(pt, group[i]);
      if (!told) continue;
      for (std::size_t i = 0; i < group.size(); ++i) {
        out.ids.insert(ids[i]);
        unheld.erase(ids[i]);
        out.rows.emplace_back(ids[i], &group[i]);
        for (int c : group[i].cut) out.cutFields.push_back({ids[i], pt.columns.value(c)});
      }
      if (loose) looseLeaves[*loose].bad -= int(group.size()) - 1;
    }
  }
  // A row past its leaf's bounds whose row id no index that reads whole names as it is (a bit
  // of it flipped, or it made another row's) is the row every such index names by exactly one
  // row id of the leaf's range that no cell holds, with its key fields.
  for (const auto &[r, loose] : strays) {
    if (!namer) break;
    const Gap &range = looseLeaves[loose].range;
    std::optional<std::int64_t> to;
    bool many = false;
    for (auto it = unheld.upper_bound(range.lo); it != unheld.end() && *it <= range.hi && !many; ++it)
      if (keysMatch(*it, *r)) {
        many = to.has_value();
        to = *it;
      }
    if (!to || many) continue;
    out.ids.insert(*to);
    unheld.erase(*to);
    out.rows.emplace_back(*to, r);
    for (int i : r->cut) out.cutFields.push_back({*to, pt.columns.value(i)});
    --looseLeaves[loose].bad;
  }
  std::erase_if(looseLeaves, [](const Loose &l) { return l.bad <= 0 && l.accounted; });
  for (std::int64_t rowid : out.ids) out.damaged.erase(rowid);
  // A cell that did not read held a row only where its leaf's range has room for one (a
  // cell count damaged upward shows cells that never were); a leaf whose cells do not fill
  // its space may have lost as many as its range has room for.
  for (const auto &[g, bad, accounted] : looseLeaves) {
    if (g.hi == Gap::kOpen) {
      out.badCells += bad;
      out.looseCells = -1;
      continue;
    }
    const std::int64_t taken =
        savedIn(out.ids, g) + std::distance(out.damaged.upper_bound(g.lo), out.damaged.upper_bound(g.hi));
    const std::int64_t room = std::max<std::int64_t>(0, g.hi - g.lo - taken);
    out.badCells += std::min<std::int64_t>(bad, room);
    if (out.looseCells >= 0) out.looseCells += room;
  }
  std::sort(
      out.cutFields.begin(), out.cutFields.end(),
      [](const RepairReport::CutField &a, const RepairReport::CutField &b) { return a.rowId < b.rowId; });
  out.lostSubtrees = lostSubtrees(t, pages, out);
  return out;
}

// An index that reads whole names every row the table held; otherwise the rows lost lie in
// the ranges that did not read (a subtree lost held at least one row, as a b-tree page below
// the root is never empty), in the cells that did not read (one row each) and among the
// damaged rows, and the index entries still name some of them. Of a table whose root was
// lost, the subtrees its surviving interior pages lost held a row each.
void census(const TablePart &t, const std::set<std::int64_t> &rows, std::int64_t badCells,
            std::int64_t looseCells, std::int64_t lostSubtrees, RepairReport *r) {
  r->saved = int(rows.size());
  for (const Witness &w : t.witnesses)
    if (w.trusted &&
        std::all_of(rows.begin(), rows.end(), [&](std::int64_t id) { return w.byRow.contains(id); })) {
      int lost = 0;
      for (const auto &[rowid, at] : w.byRow)
        if (!rows.contains(rowid)) ++lost;
      r->lost = lost;
      r->lostKnown = true;
      return;
    }
  const auto isDamaged = [&](std::int64_t rowid) {
    return std::binary_search(r->damagedRows.begin(), r->damagedRows.end(), rowid);
  };
  std::set<std::int64_t> named;
  for (const Witness &w : t.witnesses)
    if (!w.foreign)
      for (const auto &[rowid, key] : w.entries())
        if (!rows.contains(rowid) && !isDamaged(rowid) && inGap(t.gapIndex, rowid)) named.insert(rowid);
  std::int64_t emptyGaps = 0;
  for (const Gap &g : t.gaps)
    if (!(g.lo == 0 && g.hi == Gap::kOpen) && savedIn(rows, g) == 0 &&
        std::upper_bound(r->damagedRows.begin(), r->damagedRows.end(), g.lo) ==
            std::upper_bound(r->damagedRows.begin(), r->damagedRows.end(), g.hi))
      ++emptyGaps;
  const std::int64_t damaged = qsizetype(r->damagedRows.size());
  const std::int64_t known = badCells + damaged;
  const std::int64_t lower =
      std::max<std::int64_t>(qsizetype(named.size()) + damaged, known + emptyGaps + lostSubtrees);
  std::int64_t upper = looseCells < 0 ? -1 : damaged + looseCells;
  for (const Gap &g : t.gapIndex) {
    if (upper < 0) break;
    if (g.hi == Gap::kOpen) {
      upper = -1;
      break;
    }
    upper += g.hi - g.lo - savedIn(rows, g);
  }
  if (upper >= 0) upper = std::max(upper + t.uncertain, lower);
  r->lost = int(std::min<std::int64_t>(lower, INT32_MAX));
  r->lostKnown = upper == lower;
  r->lostAtMost = !r->lostKnown && upper >= 0 ? int(std::min<std::int64_t>(upper, INT32_MAX)) : -1;
}

RepairReport reportTable(const TablePart &t, const TableRows &rows, const QString &damagedCopy) {
  RepairReport report;
  report.damagedRows.assign(rows.damaged.begin(), rows.damaged.end());
  report.cutFields = rows.cutFields;
  report.unplaced = int(std::min<std::int64_t>(t.unplaced, INT32_MAX));
  report.uncertain = int(std::min<std::int64_t>(t.mayBeDeleted, INT32_MAX));
  if (t.plan->staging) {
    // Made anew, empty, whatever was found under its entry: said only where something was.
    report.staging = true;
    report.handedOn = int(std::min<std::int64_t>(t.handedOn, INT32_MAX));
    report.leftInCopy = int(std::min<std::int64_t>(t.leftInCopy, INT32_MAX));
    report.mended = t.mended;
    if (report.mended) report.damagedCopy = damagedCopy;
    return report;
  }
  census(t, rows.ids, rows.badCells, rows.looseCells, rows.lostSubtrees, &report);
  // An index is built anew unless it reads whole and names exactly the rows saved.
  for (const Witness &w : t.witnesses) {
    const bool same = w.trusted && w.byRow.size() == rows.ids.size();
    if (!same) report.rebuiltIndexes << w.plan->shortName;
  }
  report.rebuilt = t.mended || !t.gaps.empty() || !rows.damaged.empty() || !report.cutFields.empty() ||
                   report.lost > 0 || !report.lostKnown;
  report.mended = report.rebuilt || !report.rebuiltIndexes.isEmpty();
  if (report.rebuilt) report.rebuiltIndexes.clear();
  if (report.mended)
    report.damagedCopy = damagedCopy;
  else
    report.saved = 0;
  return report;
}

}  // namespace storage::repair
