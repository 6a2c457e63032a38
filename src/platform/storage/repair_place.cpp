// Finding each table's pages in the damaged copy: its root, its indexes as witnesses, and the
// leaves no tree holds placed by their records.
#include "platform/storage/repair_steps.h"
#include "platform/storage/storage_error.h"

#include <unordered_set>

namespace storage::repair {

namespace {

const pages::IndexWalk kNoIndex{};

// A leaf most of whose records lie outside the range its parents give it: the page is most
// likely not the one its parent had (another tree's, a freed one, or one written over it), and
// the few records that fall in the range are no sign that it is this tree's. It is weighed as a
// leaf no tree holds, so its rows go to a table only where an index or their values prove them.
// A leaf with fewer of its records past its range is the tree's own under a damaged divider
// key; those records are weighed one by one when the rows are chosen.
bool mostlyOutsideItsRange(PageSource &pages, const Leaf &leaf) {
  if (!leaf.badCells) return false;
  const Leaf *all = pages.leaf(leaf.page);
  if (!all || all->rows.empty()) return false;
  const auto outside = std::count_if(all->rows.begin(), all->rows.end(), [&](const auto &row) {
    return row.first <= leaf.lo || row.first > leaf.hi;
  });
  return 2 * std::size_t(outside) > all->rows.size();
}

// Where the free list does not read whole, a leaf that no tree holds may be a freed one: the
// pages the list no longer names, and the interior pages that named a freed leaf, cannot be told
// from live ones. It may hold deleted rows only where the file's freed pages keep their old rows
// (as a build of SQLite without secure delete leaves them): a page the list still names, or a
// trunk of it no tree holds names, is a leaf with rows, or such a leaf holds rows of a table
// whose index reads whole and names none of them. True when they do.
bool hasRows(PageSource &pages, std::uint32_t page) {
  const Leaf *leaf = pages.leaf(page);
  return leaf && !leaf->rows.empty();
}

// A trunk of a free list the header does not reach: a page no tree holds that reads as one
// (the next trunk, a count, that many pages named, none of them held) and names a leaf with rows.
bool strayTrunkNamesRows(PageSource &pages, const std::set<std::uint32_t> &held) {
  const auto be32 = [](QByteArrayView b, qsizetype at) {
    return std::uint32_t(uchar(b[at])) << 24 | std::uint32_t(uchar(b[at + 1])) << 16 |
           std::uint32_t(uchar(b[at + 2])) << 8 | std::uint32_t(uchar(b[at + 3]));
  };
  const std::uint32_t count = pages.image().pageCount();
  for (std::uint32_t p = 2; p <= count; ++p) {
    if (held.contains(p)) continue;
    const QByteArrayView raw = pages.rawPage(p);
    if (raw.size() < 8) continue;
    const std::uint32_t next = be32(raw, 0), named = be32(raw, 4);
    if (next > count || named == 0 || 8 + 4 * qint64(named) > qint64(pages.image().usableSize()) ||
        8 + 4 * qint64(named) > raw.size())
      continue;
    bool trunk = true;
    for (std::uint32_t i = 0; i < named && trunk; ++i) {
      const std::uint32_t leaf = be32(raw, 8 + 4 * qsizetype(i));
      trunk = leaf >= 2 && leaf <= count && !held.contains(leaf);
    }
    for (std::uint32_t i = 0; i < named && trunk; ++i)
      if (hasRows(pages, be32(raw, 8 + 4 * qsizetype(i)))) return true;
  }
  return false;
}

bool freedKeepRows(const Survey &s, PageSource &pages, const std::vector<std::uint32_t> &orphans,
                   const std::set<std::uint32_t> &held) {
  bool oldRows = std::any_of(pages.freePages().begin(), pages.freePages().end(), [&](std::uint32_t page) {
    return !held.contains(page) && hasRows(pages, page);
  });
  if (!oldRows) oldRows = strayTrunkNamesRows(pages, held);
  // The row ids a whole index names, read once per index, and the least and greatest of them.
  struct Named {
    std::unordered_set<std::int64_t> ids;
    std::int64_t least = 0, greatest = 0;
  };
  std::map<const pages::IndexWalk *, Named> namedRows;
  const auto rowsOf = [&](const pages::IndexWalk *walk) -> const Named & {
    auto it = namedRows.find(walk);
    if (it == namedRows.end()) {
      Named n;
      n.ids.reserve(walk->entries.size());
      n.least = n.greatest = walk->entries.front().first;
      for (const auto &[rowid, key] : walk->entries) {
        n.ids.insert(rowid);
        n.least = std::min(n.least, rowid);
        n.greatest = std::max(n.greatest, rowid);
      }
      it = namedRows.emplace(walk, std::move(n)).first;
    }
    return it->second;
  };
  // Rows deleted from among a table's rows: between the rows its index names, none of them named.
  for (std::size_t i = 0; i < orphans.size() && !oldRows; ++i) {
    const Leaf *leaf = pages.leaf(orphans[i]);
    if (!leaf || leaf->rows.empty()) continue;
    for (const TablePart &t : s.tables) {
      if (!leafFits(*t.plan, *leaf)) continue;
      for (const Witness &w : t.witnesses) {
        if (!w.walk || !w.walk->whole || w.walk->entries.empty()) continue;
        const Named &named = rowsOf(w.walk);
        if (leaf->rows.begin()->first > named.least && leaf->rows.rbegin()->first < named.greatest &&
            std::none_of(leaf->rows.begin(), leaf->rows.end(),
                         [&](const auto &row) { return named.ids.contains(row.first); }))
          oldRows = true;
      }
    }
  }
  return oldRows;
}

}  // namespace

const std::vector<std::pair<std::int64_t, Record>> &Witness::entries() const {
  return (walk ? walk : &kNoIndex)->entries;
}

Record Witness::keyOf(const Record &r) const {
  Record key;
  for (int c : plan->columns) key.push_back(std::size_t(c) < r.size() ? r[std::size_t(c)] : Cell{});
  return key;
}

// Where the row's key could stand at its entry's place as well, nothing shows which of the two
// is damaged.
bool Witness::contradicts(std::int64_t rowid, const Record &r) const {
  const auto it = byRow.find(rowid);
  if (it == byRow.end()) return false;
  const Record &entry = entries()[it->second].second;
  // Mostly they agree: that is told without a copy of the key.
  static const Cell kNone{};
  bool same = entry.size() == plan->columns.size();
  for (std::size_t i = 0; same && i < entry.size(); ++i) {
    const std::size_t c = std::size_t(plan->columns[i]);
    same = entry[i] == (c < r.size() ? r[c] : kNone);
  }
  if (same) return false;
  const Record key = keyOf(r);
  return inOrderAt(it->second, entry) && !inOrderAt(it->second, key);
}

bool Witness::inOrderAt(std::size_t at, const Record &key) const {
  const auto &e = entries();
  return (at == 0 || compareKeys(e[at - 1].second, key) <= 0) &&
         (at + 1 >= e.size() || compareKeys(key, e[at + 1].second) <= 0);
}

bool TablePart::trusted() const {
  return std::any_of(witnesses.begin(), witnesses.end(), [](const Witness &w) { return w.trusted; });
}

bool TablePart::claims(std::int64_t rowid, const ReadRecord &r, bool anyHole) const {
  if (!fits(*plan, r) || ownRows.contains(rowid)) return false;
  if (trusted()) {
    for (const Witness &w : witnesses)
      if (w.trusted && (!w.byRow.contains(rowid) || w.contradicts(rowid, r.fields))) return false;
    return true;
  }
  return anyHole || inGap(gapIndex, rowid);
}

bool TablePart::holeFor(const Leaf &leaf) const {
  if (leaf.rows.empty()) return false;
  const auto first = ownRows.upper_bound(leaf.rows.begin()->first);
  return first == ownRows.end() || *first > leaf.rows.rbegin()->first;
}

namespace {

// A table entry the plan lacks (its name damaged) whose tree holds rows of a plan table that
// has no entry, and of no other such table, is that table's entry: tables are found by their
// pages and values, not by their names alone.
std::optional<std::uint32_t> adoptedRoot(const Survey &s, std::size_t ti, PageSource &pages) {
  const auto &schema = pages.schema();
  const auto inPlan = [&](const QString &name) {
    return std::any_of(s.plan->tables.begin(), s.plan->tables.end(),
                       [&](const PlanTable &p) { return p.name.compare(name, Qt::CaseInsensitive) == 0; });
  };
  const auto hasEntry = [&](const PlanTable &p) {
    return std::any_of(schema.begin(), schema.end(), [&](const pages::SchemaEntry &e) {
      return e.type == QLatin1String("table") && e.name.compare(p.name, Qt::CaseInsensitive) == 0;
    });
  };
  // The tree under a root holds the table's rows: every leaf of it that has rows fits.
  const auto holds = [&](std::size_t table, std::uint32_t root) {
    const pages::TableWalk &walk = pages.table(root);
    int fitting = 0;
    for (const LeafPlace &place : walk.leaves) {
      const Leaf *leaf = pages.leaf(place.page, place.lo, place.hi);
      if (!leaf || leaf->rows.empty()) continue;
      if (!leafFits(s.plan->tables[table], *leaf)) return false;
      ++fitting;
    }
    return fitting > 0;
  };
  std::optional<std::uint32_t> found;
  for (const pages::SchemaEntry &e : schema) {
    if (e.type != QLatin1String("table") || e.rootPage < 1 || inPlan(e.name) || !holds(ti, e.rootPage))
      continue;
    for (std::size_t ui = 0; ui < s.plan->tables.size(); ++ui)
      if (ui != ti && !hasEntry(s.plan->tables[ui]) && holds(ui, e.rootPage)) return std::nullopt;
    if (found && *found != e.rootPage) return std::nullopt;
    found = e.rootPage;
  }
  return found;
}

// The leaves two believed trees take, each given to the one table that proves it: every index
// of the table that reads whole names each row of the leaf with its key fields (its entry, its
// tree and its index agree), and no other taker's does; where the indexes of more than one
// agree, the one whose values alone the leaf's fit. Whatever another entry points at, a table
// keeps what its own parts prove.
std::map<std::uint32_t, std::size_t> provenOwners(const Survey &s, PageSource &pages,
                                                  const std::map<std::uint32_t, int> &owners) {
  std::map<std::uint32_t, std::vector<std::pair<std::size_t, LeafPlace>>> takers;
  for (std::size_t ti = 0; ti < s.tables.size(); ++ti)
    for (const LeafPlace &l : s.tables[ti].leaves)
      if (owners.at(l.page) > 1) takers[l.page].emplace_back(ti, l);
  std::map<std::uint32_t, std::size_t> out;
  if (takers.empty()) return out;
  // Row id: entry, of each index that reads whole with no row id twice; read once.
  std::map<const Witness *, std::optional<std::unordered_map<std::int64_t, std::size_t>>> named;
  const auto namesOf = [&](const Witness &w) -> const std::unordered_map<std::int64_t, std::size_t> * {
    auto [it, fresh] = named.try_emplace(&w);
    if (fresh) {
      std::unordered_map<std::int64_t, std::size_t> byRow;
      const auto &entries = w.entries();
      byRow.reserve(entries.size());
      bool whole = true;
      for (std::size_t e = 0; whole && e < entries.size(); ++e)
        whole =
            entries[e].second.size() == w.plan->columns.size() && byRow.emplace(entries[e].first, e).second;
      if (whole) it->second = std::move(byRow);
    }
    return it->second ? &*it->second : nullptr;
  };
  const auto proves = [&](const TablePart &t, const Leaf &leaf) {
    if (leaf.rows.empty()) return false;
    bool any = false;
    for (const Witness &w : t.witnesses) {
      if (!w.walk || !w.walk->whole || w.plan->columns.empty()) continue;
      const auto *byRow = namesOf(w);
      if (!byRow) continue;
      any = true;
      for (const auto &[rowid, r] : leaf.rows) {
        const auto e = byRow->find(rowid);
        if (e == byRow->end() || !fits(*t.plan, r) || !(w.keyOf(r.fields) == w.entries()[e->second].second))
          return false;
      }
    }
    return any;
  };
  // A whole index of the table names none of the leaf's rows with their key fields: its own
  // witness argues against the leaf being its.
  const auto refutes = [&](const TablePart &t, const Leaf &leaf) {
    if (leaf.rows.empty()) return false;
    for (const Witness &w : t.witnesses) {
      if (!w.walk || !w.walk->whole || w.plan->columns.empty()) continue;
      const auto *byRow = namesOf(w);
      if (byRow && std::none_of(leaf.rows.begin(), leaf.rows.end(), [&](const auto &row) {
            const auto e = byRow->find(row.first);
            return e != byRow->end() && w.keyOf(row.second.fields) == w.entries()[e->second].second;
          }))
        return true;
    }
    return false;
  };
  for (const auto &[page, list] : takers) {
    std::vector<std::size_t> proving, standing;
    const Leaf *shown = nullptr;
    for (const auto &[ti, place] : list) {
      const Leaf *leaf = pages.leaf(place.page, place.lo, place.hi);
      if (leaf && proves(s.tables[ti], *leaf)) {
        proving.push_back(ti);
        shown = leaf;
      }
      if (leaf && !refutes(s.tables[ti], *leaf)) standing.push_back(ti);
    }
    if (proving.size() > 1)
      if (const auto told = s.toldByValues(proving, *shown)) proving = {*told};
    // Where none proves it, a leaf every taker but one is refuted for stands as that one's, as
    // if its entry alone named the tree (an entry aimed at another's root, that table's index
    // lost with a page).
    if (proving.empty() && standing.size() == 1 && list.size() > 1) proving = standing;
    if (proving.size() == 1) out[page] = proving.front();
  }
  return out;
}

// Tables of one shape that take a column's values from lists share row ids and keys (a trip's
// method, tackle and bait): their whole indexes name each other's trees as well as their own,
// and an entry turned onto another's root shows nowhere but in the rows' values. Each tree
// their entries name is weighed by the lists alone: one whose rows mostly hold values only
// another table's list holds is that table's, where no other tree is proven its; one whose
// values argue against its entry's table and prove no other is no table's for certain, and
// its leaves are weighed one by one as leaves no tree holds (left in the copy where they prove
// nothing either). Where the lists say nothing (emptied, sharing the values, or not whole),
// the entry stands. Gives the roots each table weighs where they are not its entry's.
std::map<std::size_t, std::vector<std::uint32_t>> treesByLists(Survey &s, PageSource &pages) {
  std::map<std::size_t, std::vector<std::uint32_t>> out;
  if (s.values.empty()) return out;
  struct Named {
    std::size_t table;
    std::uint32_t root;
    ListVerdict verdict;
  };
  std::vector<Named> named;
  bool turned = false;
  for (std::size_t ti = 0; ti < s.tables.size(); ++ti) {
    const TablePart &t = s.tables[ti];
    if (t.plan->staging || t.plan->lists.empty()) continue;
    for (std::uint32_t root : t.roots) {
      std::vector<const Leaf *> leaves;
      for (const LeafPlace &place : pages.table(root).leaves)
        if (const Leaf *leaf = pages.leaf(place.page, place.lo, place.hi)) leaves.push_back(leaf);
      const ListVerdict v = s.listsSay(ti, leaves);
      turned = turned || v.against || (v.told && *v.told != ti);
      named.push_back({ti, root, v});
    }
  }
  if (!turned) return out;
  std::map<std::size_t, std::set<std::uint32_t>> toldFor;  // table: the trees proven its own
  for (const Named &n : named)
    if (n.verdict.told) toldFor[*n.verdict.told].insert(n.root);
  std::set<std::size_t> tables;
  for (const Named &n : named) tables.insert(n.table);
  for (const auto &[ti, roots] : toldFor) tables.insert(ti);
  for (std::size_t ti : tables) {
    TablePart &t = s.tables[ti];
    std::vector<std::uint32_t> weigh;
    const auto told = toldFor.find(ti);
    if (told != toldFor.end() && told->second.size() == 1) {
      weigh = {*told->second.begin()};
    } else {
      // Trees proven another's, or argued against, are not its own; of several proven its own,
      // those its entry names.
      for (const Named &n : named)
        if (n.table == ti && !n.verdict.against && (!n.verdict.told || *n.verdict.told == ti))
          weigh.push_back(n.root);
    }
    if (weigh == t.roots) continue;
    out[ti] = std::move(weigh);
    t.mended = true;
    // What its entry's tree showed of its values was another table's.
    keepListsOnly(s.values[ti]);
  }
  return out;
}

// At most this many rows of a table are weighed as rows whose row id changed: more than a few
// is damage of another kind.
constexpr std::size_t kMostRenamed = 64;

// A row whose row id changed in its cell (a bit flipped) still lies where it was: where no
// index that reads whole names the row id it now has, and every such index names exactly one
// row id that no cell of the table holds, inside its leaf's range, with the row's key fields,
// that row id is the row's. The indexes then name every row of the table's own pages.
void renamedRows(TablePart &t, const std::vector<std::tuple<std::int64_t, const ReadRecord *, Gap>> &unnamed,
                 std::vector<char> &namesAll) {
  t.renamed.clear();
  std::vector<const Witness *> whole;
  for (const Witness &w : t.witnesses)
    if (w.whole) whole.push_back(&w);
  if (whole.empty()) return;
  // The row ids the first such index names that no cell of the table holds.
  std::set<std::int64_t> unheld;
  for (const auto &[rowid, at] : whole.front()->byRow)
    if (!t.ownRows.contains(rowid)) unheld.insert(rowid);
  std::set<std::int64_t> taken;
  for (const auto &[rowid, r, range] : unnamed) {
    if (std::any_of(whole.begin(), whole.end(), [&](const Witness *w) { return w->byRow.contains(rowid); }))
      continue;
    std::vector<Record> keys;
    for (const Witness *w : whole) keys.push_back(w->keyOf(r->fields));
    std::optional<std::int64_t> to;
    bool many = false;
    for (auto it = unheld.upper_bound(range.lo); it != unheld.end() && *it <= range.hi && !many; ++it) {
      const std::int64_t id = *it;
      bool matches = true;
      for (std::size_t k = 0; k < whole.size() && matches; ++k) {
        const auto e = whole[k]->byRow.find(id);
        matches = e != whole[k]->byRow.end() && keys[k] == whole[k]->entries()[e->second].second;
      }
      if (!matches) continue;
      many = to.has_value();
      to = id;
    }
    if (to && !many && taken.insert(*to).second) t.renamed[rowid] = *to;
  }
  for (std::size_t i = 0; i < t.witnesses.size(); ++i)
    if (t.witnesses[i].whole && !namesAll[i])
      namesAll[i] = std::all_of(unnamed.begin(), unnamed.end(), [&](const auto &u) {
        return t.witnesses[i].byRow.contains(std::get<0>(u)) || t.renamed.contains(std::get<0>(u));
      });
  for (const auto &[from, to] : t.renamed) t.ownRows.insert(to);
}

}  // namespace

// The file's schema only says where each table of the plan begins; a root is believed when
// the records under it are that table's rows.
Survey findRoots(const Plan &plan, PageSource &pages, const std::set<std::size_t> &refused,
                 const std::vector<TableValues> *evidence) {
  Survey s;
  s.plan = &plan;
  s.tables.resize(plan.tables.size());
  for (std::size_t ti = 0; ti < plan.tables.size(); ++ti) {
    s.tables[ti].plan = &plan.tables[ti];
    s.byFields[plan.tables[ti].kinds.size()].push_back(ti);
  }
  if (evidence) s.values = *evidence;
  const auto &schema = pages.schema();
  std::map<std::uint32_t, int> owners;  // leaf: the believed trees that take it as their own
  std::vector<std::pair<std::uint32_t, std::size_t>> refusedByValues;  // leaf, the tree that refused it
  auto &claims = s.claims;
  // A free list that does not read whole is the damaged part: it claims no page.
  if (pages.freeListWhole())
    for (std::uint32_t p : pages.freePages()) ++claims[p];
  for (std::uint32_t p : pages.table(1).pages) ++claims[p];
  std::vector<char> namedInSchema(s.tables.size(), 0);
  for (std::size_t ti = 0; ti < s.tables.size(); ++ti) {
    TablePart &t = s.tables[ti];
    bool named = false;
    for (const pages::SchemaEntry &e : schema) {
      if (e.type == QLatin1String("table") && e.name.compare(t.plan->name, Qt::CaseInsensitive) == 0) {
        named = true;
        // An entry twice names its root once.
        if (e.rootPage >= 1 && std::find(t.roots.begin(), t.roots.end(), e.rootPage) == t.roots.end())
          t.roots.push_back(e.rootPage);
      }
    }
    if (!named && !t.plan->staging)
      if (const auto root = adoptedRoot(s, ti, pages)) {
        named = true;
        t.roots.push_back(*root);
      }
    namedInSchema[ti] = named;
  }
  const std::map<std::size_t, std::vector<std::uint32_t>> turned = treesByLists(s, pages);
  for (std::size_t ti = 0; ti < s.tables.size(); ++ti) {
    TablePart &t = s.tables[ti];
    const bool named = namedInSchema[ti];
    const auto moved = turned.find(ti);
    for (const PlanIndex &i : t.plan->indexes) {
      Witness w;
      w.plan = &i;
      for (const pages::SchemaEntry &e : schema)
        if (e.type == QLatin1String("index") && e.name.compare(i.name, Qt::CaseInsensitive) == 0 &&
            e.rootPage >= 1)
          w.root = e.rootPage;
      if (w.root) w.walk = &pages.index(w.root);
      if (w.walk)
        for (std::uint32_t p : w.walk->pages) ++claims[p];
      t.witnesses.push_back(std::move(w));
    }
    for (std::uint32_t root : moved != turned.end() ? moved->second : t.roots) {
      const pages::TableWalk &walk = pages.table(root);
      // A staging table holds rows only until they are stored elsewhere: a tree of rows under
      // its entry is weighed leaf by leaf, as leaves no tree holds (see placePages).
      if (t.plan->staging) {
        const bool rows =
            !walk.rootIsLeaf || std::any_of(walk.leaves.begin(), walk.leaves.end(), [&](const LeafPlace &l) {
              const Leaf *leaf = pages.leaf(l.page, l.lo, l.hi);
              return leaf && (!leaf->rows.empty() || !leaf->malformed.empty() || leaf->badCells);
            });
        if (rows) {
          for (const LeafPlace &l : walk.leaves) s.underStaging.emplace(l.page, ti);
          t.mended = true;
          continue;
        }
      }
      std::vector<LeafPlace> own, aside;
      std::vector<Gap> gaps = walk.gaps;
      bool empty = walk.rootIsLeaf;
      for (const LeafPlace &place : walk.leaves) {
        const Leaf *leaf = pages.leaf(place.page, place.lo, place.hi);
        if (!leaf) continue;
        if (leaf->rows.empty() && leaf->malformed.empty() && !leaf->badCells) {
          // A page below the root is never empty: an empty leaf there stands where a page of
          // the tree was (another table's empty root swapped in), and its range did not read.
          if (!walk.rootIsLeaf) gaps.push_back({place.lo, place.hi});
          continue;
        }
        empty = false;
        // A leaf whose values misfit the table while another table's take them is weighed as an
        // orphan, not kept by the count of its neighbours.
        const bool misfit = s.misfitsForAnother(ti, *leaf);
        if (leafFits(*t.plan, *leaf) && !mostlyOutsideItsRange(pages, *leaf) && !misfit) {
          own.push_back(place);
        } else {
          gaps.push_back({place.lo, place.hi});  // another table's page, or one that no longer reads
          if (misfit)
            refusedByValues.emplace_back(place.page, ti);
          else if (const Leaf *all = pages.leaf(place.page);
                   all && leafFits(*t.plan, *all) && mostlyOutsideItsRange(pages, *leaf))
            aside.push_back(place);
        }
      }
      if (own.empty() && !empty) continue;
      // An empty root leaf the rest of the file contradicts is not this table's.
      if (empty && refused.contains(ti)) continue;
      t.emptyRoot = empty;
      t.believed = true;
      t.treeRoot = root;
      t.leaves = std::move(own);
      t.aside = std::move(aside);
      t.gaps = std::move(gaps);
      t.treePages = walk.pages;
      if (!walk.ordered) t.mended = true;
      t.keysOrdered = walk.ordered;
      break;
    }
    if (!t.believed && t.plan->staging) {
      // Made anew, empty: none of its rows are looked for.
      if (!named) t.mended = !pages.schemaWhole();
    } else if (!t.believed) {
      t.rootGap = true;
      t.gaps = {{0, Gap::kOpen}};
      // A table the schema does not name at all, in a schema that reads whole, was never in
      // the file: it is made anew, empty, and nothing of it is lost.
      if (!named && pages.schemaWhole()) t.gaps.clear();
      // Otherwise, where neither its pages nor an index that reads whole show it and no page
      // that no table could take may hold its rows, it is made anew, empty (a state every table
      // of the program may be in), its loss unknown; where such pages exist, see placePages.
      t.mended = true;
    }
    for (std::uint32_t p : t.treePages) ++claims[p];
    for (const LeafPlace &l : t.leaves) ++owners[l.page];
  }

  // A leaf refused by its tree for its values may be another table's that holds a leaf of its
  // own with the same rows: which of the two is that table's, the values of the one it holds
  // tell only where they fit that table and misfit every other; else it is no longer believed.
  for (const auto &[page, from] : refusedByValues) {
    const Leaf *refused = pages.leaf(page);
    if (!refused || refused->rows.empty()) continue;
    for (std::size_t ui : s.byFields[plan.tables[from].kinds.size()]) {
      TablePart &u = s.tables[ui];
      if (ui == from || !u.believed || !leafFits(*u.plan, *refused)) continue;
      const ValueVerdict v = s.judge(ui, *refused);
      if (!v.evidence || v.misfit()) continue;
      std::erase_if(u.leaves, [&](const LeafPlace &l) {
        const Leaf *held = pages.leaf(l.page, l.lo, l.hi);
        if (!held || std::none_of(held->rows.begin(), held->rows.end(),
                                  [&](const auto &row) { return refused->rows.contains(row.first); }))
          return false;
        if (s.toldFor(ui, *held)) return false;
        --owners[l.page];
        u.gaps.push_back({l.lo, l.hi});
        u.mended = true;
        return true;
      });
    }
  }

  // A leaf that two trees take as their own goes to the one that proves it (see provenOwners);
  // else it is neither's until its records tell.
  const std::map<std::uint32_t, std::size_t> proven = provenOwners(s, pages, owners);
  std::vector<int> givenAway(s.tables.size());
  for (std::size_t ti = 0; ti < s.tables.size(); ++ti) {
    TablePart &t = s.tables[ti];
    std::erase_if(t.leaves, [&](const LeafPlace &l) {
      const auto given = proven.find(l.page);
      if (owners[l.page] == 1 || (given != proven.end() && given->second == ti)) {
        if (owners[l.page] == 1 && pages.freeListWhole() && pages.freePages().contains(l.page))
          t.mended = true;  // the free list names a page in use
        return false;
      }
      if (given != proven.end()) ++givenAway[ti];
      t.gaps.push_back({l.lo, l.hi});
      t.mended = true;
      return true;
    });
  }
  // A root whose every leaf another table proves its own is that table's tree: the entry that
  // names it here is what is damaged, and this table's rows can only be found by their pages.
  for (std::size_t ti = 0; ti < s.tables.size(); ++ti) {
    TablePart &t = s.tables[ti];
    if (!t.believed || !t.leaves.empty() || givenAway[ti] == 0) continue;
    for (std::uint32_t p : t.treePages) --claims[p];
    t.treePages.clear();
    t.believed = false;
    t.treeRoot = 0;
    t.emptyRoot = false;
    t.rootGap = true;
    t.gaps = {{0, Gap::kOpen}};
    t.mended = true;
  }

  for (TablePart &t : s.tables) t.gapIndex = merged(t.gaps);
  return s;
}

// A table of the file that the plan does not have (one SQLite keeps, or one left from
// elsewhere) holds its leaves too: its rows are not lost. A page the free list names held rows
// that were deleted: it goes to no table.
void findOrphans(Survey &s, PageSource &pages) {
  std::set<std::uint32_t> held = pages.table(1).pages;
  for (const TablePart &t : s.tables)
    for (const LeafPlace &l : t.leaves) held.insert(l.page);
  std::set<std::uint32_t> foreignRoots, inTrees;
  for (const pages::SchemaEntry &e : pages.schema())
    if (e.type == QLatin1String("table") && e.rootPage >= 1 &&
        std::none_of(s.plan->tables.begin(), s.plan->tables.end(),
                     [&](const PlanTable &p) { return p.name.compare(e.name, Qt::CaseInsensitive) == 0; }) &&
        foreignRoots.insert(e.rootPage).second) {
      const pages::TableWalk &walk = pages.table(e.rootPage);
      for (const LeafPlace &l : walk.leaves) held.insert(l.page);
      inTrees.insert(walk.pages.begin(), walk.pages.end());
    }
  // Where the header's pointer to the free list is what broke, its trunks still name the
  // freed pages: those leaves may hold deleted rows as well. A header that counts no free page
  // and names none reads as a whole, empty list, which is also what both fields zeroed read as:
  // a trunk no tree holds that names a leaf with rows shows that list is not whole.
  std::set<std::uint32_t> unreached;
  const bool noneListed = pages.freeListWhole() && pages.freePages().empty();
  if (!pages.freeListWhole() || noneListed) {
    inTrees.insert(held.begin(), held.end());
    for (const auto &[page, trees] : s.claims) inTrees.insert(page);
    unreached = pages.image().unreachedFreePages(inTrees);
    if (noneListed) {
      if (std::any_of(unreached.begin(), unreached.end(),
                      [&](std::uint32_t p) { return hasRows(pages, p); }) ||
          strayTrunkNamesRows(pages, inTrees))
        pages.doubtFreeList();
      else
        unreached.clear();
    }
  }
  // Leaves under a staging table's entry that another table's own tree holds: their rows are
  // kept there.
  for (const auto &[page, ti] : s.underStaging)
    if (held.contains(page))
      if (const Leaf *leaf = pages.leaf(page)) s.tables[ti].handedOn += std::int64_t(leaf->rows.size());
  s.candidates.clear();
  s.maybeFree.clear();
  s.freedForCertain.clear();
  std::vector<std::uint32_t> orphans;  // candidates no free list names
  for (std::uint32_t page : pages.tableLeafPages()) {
    if (held.contains(page)) continue;
    if (pages.freePages().contains(page) || unreached.contains(page)) {
      if (pages.freeListWhole()) continue;
      s.maybeFree.insert(page);
      if (unreached.contains(page)) s.freedForCertain.insert(page);
    } else {
      orphans.push_back(page);
    }
    s.candidates.push_back(page);
  }
  // A free list found whole by its trunks names every freed page; else any orphan may be one.
  if (!pages.freeListWhole() && unreached.empty() && !orphans.empty() &&
      freedKeepRows(s, pages, orphans, inTrees))
    s.maybeFree.insert(orphans.begin(), orphans.end());
}

// Which indexes are witnesses: those that read whole and agree with the rows on the table's
// own pages. An index that disagrees with many of them is itself the damaged part.
void weighWitnesses(Survey &s, PageSource &pages) {
  auto &tables = s.tables;
  std::vector<std::size_t> rootless;  // tables with a whole index but no rows of their own pages
  for (std::size_t ti = 0; ti < tables.size(); ++ti) {
    TablePart &t = tables[ti];
    for (Witness &w : t.witnesses) {
      w.whole = w.root && w.walk->whole && !w.plan->columns.empty();
      if (w.walk)
        for (std::uint32_t p : w.walk->pages)
          if (s.claims[p] > 1) {
            w.whole = false;
            w.foreign = true;
          }
      const auto &entries = w.entries();
      if (w.whole) w.byRow.reserve(entries.size());
      for (std::size_t e = 0; w.whole && e < entries.size(); ++e)
        if (entries[e].second.size() != w.plan->columns.size() ||
            !w.byRow.emplace(entries[e].first, e).second)
          w.whole = false;
      // Every subtree of the table's tree held a row (a page below a root is never empty): an
      // index that names no row where a subtree was lost does not name every row. So an
      // index root written over with one of its own leaves reads as a whole, smaller index.
      // A tree whose divider keys are out of order gives no true ranges to hold it against.
      if (w.whole && !t.rootGap && t.keysOrdered) {
        std::vector<std::int64_t> ids;
        ids.reserve(w.byRow.size());
        for (const auto &[rowid, at] : w.byRow) ids.push_back(rowid);
        std::sort(ids.begin(), ids.end());
        for (const Gap &g : t.gaps) {  // each apart: a lost subtree each
          const auto first = std::upper_bound(ids.begin(), ids.end(), g.lo);
          if (first == ids.end() || (g.hi != Gap::kOpen && *first > g.hi)) {
            w.whole = false;
            break;
          }
        }
      }
      if (!w.whole) w.byRow.clear();
    }
    // Where an entry and a row disagree, the one out of the index's order is the damaged
    // one; when the row could stand there as well, nothing shows the row is wrong, and the
    // index is not believed over it. An index that does not name a row of the table's own
    // pages is not whole.
    std::vector<std::size_t> disagree(t.witnesses.size());
    std::vector<char> namesAll(t.witnesses.size(), 1);
    // Rows some index that reads whole does not name, with their leaf's range: a few of them
    // may be rows whose row id changed in the cell (see renamedRows).
    std::vector<std::tuple<std::int64_t, const ReadRecord *, Gap>> unnamed;
    for (const LeafPlace &place : t.leaves) {
      const Leaf *leaf = pages.leaf(place.page, place.lo, place.hi);
      if (!leaf) continue;
      for (const auto &[rowid, r] : leaf->rows) {
        if (!fits(*t.plan, r)) continue;
        // Leaves come in key order, their rows too: most go in at the end.
        t.ownRows.insert(t.ownRows.end(), rowid);
        bool named = true;
        for (std::size_t i = 0; i < t.witnesses.size(); ++i) {
          const Witness &w = t.witnesses[i];
          if (!w.whole) continue;
          if (!w.byRow.contains(rowid)) {
            namesAll[i] = 0;
            named = false;
          } else if (namesAll[i] && w.contradicts(rowid, r.fields)) {
            ++disagree[i];
          }
        }
        // Only a page whose cells stand out of row id order shows that a row id changed; on
        // a page in order it is the index that is wrong.
        if (named) continue;
        if (!leaf->ordered && unnamed.size() < kMostRenamed)
          unnamed.emplace_back(rowid, &r, Gap{leaf->lo, leaf->hi});
        else
          unnamed.resize(kMostRenamed + 1);
      }
    }
    if (!unnamed.empty() && unnamed.size() <= kMostRenamed) renamedRows(t, unnamed, namesAll);
    for (std::size_t i = 0; i < t.witnesses.size(); ++i)
      t.witnesses[i].trusted =
          t.witnesses[i].whole && namesAll[i] && disagree[i] <= 1 + t.ownRows.size() / 10;
    // A table whose own pages gave no row while its index names some (or whose root was
    // lost) has nothing of its own to hold the index against.
    if (t.ownRows.empty() && t.trusted() && !t.plan->staging &&
        (t.rootGap || std::any_of(t.witnesses.begin(), t.witnesses.end(),
                                  [](const Witness &w) { return w.trusted && !w.byRow.empty(); })))
      rootless.push_back(ti);
  }
  if (rootless.empty()) return;
  // An index of a table whose own pages gave nothing is held against the rows of its shape on
  // the leaves no tree holds: it witnesses only when it names them (nearly) all as they are.
  // A row another table's index witnesses, that index held against that table's own rows,
  // is that table's.
  // A table's trusted indexes all name the row with its very key fields.
  const auto namesExactly = [&](const TablePart &t, std::int64_t rowid, const ReadRecord &r) {
    return std::all_of(t.witnesses.begin(), t.witnesses.end(), [&](const Witness &w) {
      const auto e = w.byRow.find(rowid);
      return !w.trusted || (e != w.byRow.end() && w.keyOf(r.fields) == w.entries()[e->second].second);
    });
  };
  // Where this table's index names the row with its very key fields and the other's only does
  // not contradict it, the row is not the other's.
  const auto witnessedElsewhere = [&](std::size_t ti, std::int64_t rowid, const ReadRecord &r) {
    const bool exactHere = namesExactly(tables[ti], rowid, r);
    for (std::size_t ui : s.byFields[tables[ti].plan->kinds.size()]) {
      const TablePart &u = tables[ui];
      if (ui == ti || u.ownRows.empty() || !u.trusted() || !fits(*u.plan, r)) continue;
      if (s.rowMisfits(ui, r) && !s.rowMisfits(ti, r)) continue;  // its values are not that table's
      if (std::all_of(u.witnesses.begin(), u.witnesses.end(),
                      [&](const Witness &w) {
                        return !w.trusted || (w.byRow.contains(rowid) && !w.contradicts(rowid, r.fields));
                      }) &&
          (!exactHere || namesExactly(u, rowid, r)))
        return true;
    }
    return false;
  };
  // By table: rows, rows not witnessed, and of them those whose row id no index of it names
  // though it lies between row ids each names.
  struct Tally {
    std::int64_t rows = 0, unwitnessed = 0, unnamed = 0;
  };
  std::map<std::size_t, Tally> tally;
  // The least and greatest row id each whole index of a table names.
  std::map<const Witness *, std::pair<std::int64_t, std::int64_t>> spans;
  for (std::size_t ti : rootless)
    for (const Witness &w : tables[ti].witnesses)
      if (w.trusted && !w.byRow.empty()) {
        auto span = std::pair(w.byRow.begin()->first, w.byRow.begin()->first);
        for (const auto &[rowid, at] : w.byRow)
          span = {std::min(span.first, rowid), std::max(span.second, rowid)};
        spans[&w] = span;
      }
  for (std::uint32_t page : s.candidates) {
    // A page that may be a freed one may keep deleted rows, which no index names: only the rows
    // the index names as they are count there, for it.
    const bool mayBeFreed = s.maybeFree.contains(page);
    const Leaf *leaf = pages.leaf(page);
    if (!leaf) continue;
    // A leaf of which a table's index names no row with its key fields, whose rows another table of their
    // shape that lost part of its tree could hold, is that table's as well as this one's: it shows nothing of
    // this table's index.
    const auto namesNone = [&](std::size_t ti) {
      return std::none_of(leaf->rows.begin(), leaf->rows.end(), [&](const auto &row) {
        return std::any_of(tables[ti].witnesses.begin(), tables[ti].witnesses.end(), [&](const Witness &w) {
          const auto e = w.byRow.find(row.first);
          return w.trusted && e != w.byRow.end() &&
                 w.keyOf(row.second.fields) == w.entries()[e->second].second;
        });
      });
    };
    const auto heldElsewhere = [&](std::size_t ti, const ReadRecord &r) {
      for (std::size_t ui : s.byFields[tables[ti].plan->kinds.size()]) {
        const TablePart &u = tables[ui];
        if (ui != ti && (u.rootGap || !u.gaps.empty()) && fits(*u.plan, r) && !s.rowMisfits(ui, r))
          return true;
      }
      return false;
    };
    for (const auto &[rowid, r] : leaf->rows) {
      // The tables whose index names the row as it is; a row two of them name is neither's
      // for certain, unless only one names it with its very key fields.
      std::vector<std::size_t> fitting, naming, exactly;
      for (std::size_t ti : rootless) {
        const TablePart &t = tables[ti];
        if (!fits(*t.plan, r)) continue;
        fitting.push_back(ti);
        if (std::all_of(t.witnesses.begin(), t.witnesses.end(), [&](const Witness &w) {
              return !w.trusted || (w.byRow.contains(rowid) && !w.contradicts(rowid, r.fields));
            }))
          naming.push_back(ti);
        if (namesExactly(t, rowid, r)) exactly.push_back(ti);
      }
      if (exactly.size() == 1) naming = exactly;
      for (std::size_t ti : fitting) {
        // A row another of these tables' whole index names as it is, and this one's does not,
        // is that table's: no evidence against this one's index.
        if (naming.size() == 1 && naming.front() != ti) continue;
        if (naming.empty() && namesNone(ti) && heldElsewhere(ti, r)) continue;
        const bool witnessed =
            naming.size() == 1 && naming.front() == ti && !witnessedElsewhere(ti, rowid, r);
        if (mayBeFreed && !witnessed) continue;
        Tally &n = tally[ti];
        ++n.rows;
        if (witnessed) continue;
        ++n.unwitnessed;
        if (std::all_of(tables[ti].witnesses.begin(), tables[ti].witnesses.end(), [&](const Witness &w) {
              const auto span = spans.find(&w);
              return !w.trusted || (span != spans.end() && !w.byRow.contains(rowid) &&
                                    rowid > span->second.first && rowid < span->second.second);
            }))
          ++n.unnamed;
      }
    }
  }
  // An index that names rows while the table's own tree reads whole and empty, and none
  // of these pages holds them, is not believed either. A row whose row id an index that names
  // most of these rows as they are does not name at all, between row ids it names, is a row the
  // index argues against (one deleted, whose freed leaf kept it), no sign that the index is
  // another's; rows past either end of what it names may be what an index cut short lost.
  for (std::size_t ti : rootless) {
    const Tally n = tally[ti];
    if ((n.rows == 0 && !tables[ti].rootGap) ||
        (n.unwitnessed > 1 + n.rows / 100 &&
         (n.unwitnessed - n.unnamed > 1 + n.rows / 100 || 2 * n.unwitnessed >= n.rows)))
      for (Witness &w : tables[ti].witnesses)
        if (!w.byRow.empty()) {
          w.trusted = false;
          w.foreign = true;
        }
  }
}

namespace {

// A leaf of a table's tree whose rows lie outside the range its parents give it may be the
// tree's own all the same, each row's row id changed in its cell (a leaf that holds one large
// row lies wholly outside then): where every index of the table that reads whole names exactly
// one row id of the leaf's range that no cell of the table holds with the row's key fields, and
// none names the row id it now has with them. Its rows then take those row ids (see chooseRows).
void takeBackRenamedLeaves(Survey &s, PageSource &pages) {
  for (TablePart &t : s.tables) {
    if (t.aside.empty() || !t.trusted()) continue;
    std::vector<const Witness *> whole;
    for (const Witness &w : t.witnesses)
      if (w.trusted) whole.push_back(&w);
    // The row ids the indexes name that no cell of the table holds, in order.
    std::vector<std::int64_t> unheld;
    for (const auto &[rowid, at] : whole.front()->byRow)
      if (!t.ownRows.contains(rowid)) unheld.push_back(rowid);
    std::sort(unheld.begin(), unheld.end());
    const auto named = [&](std::int64_t rowid, const ReadRecord &r) {
      return std::all_of(whole.begin(), whole.end(), [&](const Witness *w) {
        const auto e = w->byRow.find(rowid);
        return e != w->byRow.end() && w->keyOf(r.fields) == w->entries()[e->second].second;
      });
    };
    bool taken = false;
    for (const LeafPlace &place : t.aside) {
      const Leaf *leaf = pages.leaf(place.page, place.lo, place.hi);
      if (!leaf || leaf->outOfRange.empty()) continue;
      std::set<std::int64_t> given;
      const bool renamed =
          std::all_of(leaf->outOfRange.begin(), leaf->outOfRange.end(), [&](const auto &row) {
            const auto &[rowid, r] = row;
            if (!fits(*t.plan, r) || named(rowid, r)) return false;
            int matches = 0;
            for (auto it = std::upper_bound(unheld.begin(), unheld.end(), place.lo);
                 it != unheld.end() && (place.hi == Gap::kOpen || *it <= place.hi) && matches < 2; ++it)
              if (named(*it, r)) {
                ++matches;
                if (!given.insert(*it).second) return false;
              }
            return matches == 1;
          });
      if (!renamed) continue;
      t.leaves.insert(std::upper_bound(t.leaves.begin(), t.leaves.end(), place,
                                       [](const LeafPlace &a, const LeafPlace &b) { return a.lo < b.lo; }),
                      place);
      std::erase_if(t.gaps, [&](const Gap &g) { return g.lo == place.lo && g.hi == place.hi; });
      std::erase(s.candidates, place.page);
      t.mended = true;
      taken = true;
    }
    if (taken) t.gapIndex = merged(t.gaps);
  }
}

}  // namespace

// Every leaf of the file that no tree holds as its own is given to the one table whose rows
// it holds for certain.
void placePages(Survey &s, PageSource &pages) {
  takeBackRenamedLeaves(s, pages);
  auto &tables = s.tables;
  // The table's whole indexes name every row of the leaf with its key fields.
  const auto namedWhole = [](const TablePart &t, const Leaf &leaf) {
    return t.trusted() && !leaf.rows.empty() &&
           std::all_of(leaf.rows.begin(), leaf.rows.end(), [&](const auto &row) {
             return std::all_of(t.witnesses.begin(), t.witnesses.end(), [&](const Witness &w) {
               const auto e = w.byRow.find(row.first);
               return !w.trusted ||
                      (e != w.byRow.end() && w.keyOf(row.second.fields) == w.entries()[e->second].second);
             });
           });
  };
  // The candidates' row id spans, by their least row id, each with the greatest row id of
  // those up to it: read once, when first asked for.
  struct Span {
    std::int64_t lo, hi;
    const Leaf *leaf;
    std::int64_t reach;
  };
  std::vector<Span> spans;
  bool spansRead = false;
  // Another leaf no tree holds offers rows of the same row ids that the table's indexes name as
  // well: the indexes name a row and its key fields, not which of the two leaves holds it (tables
  // of one shape keyed alike hold rows of one row id and key), so they prove neither.
  const auto namedOnAnother = [&](std::size_t ti, std::uint32_t page, const Leaf &leaf) {
    if (!spansRead) {
      spansRead = true;
      for (std::uint32_t other : s.candidates)
        if (const Leaf *o = s.maybeFree.contains(other) ? nullptr : pages.leaf(other); o && !o->rows.empty())
          spans.push_back({o->rows.begin()->first, o->rows.rbegin()->first, o, 0});
      std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.lo < b.lo; });
      for (std::size_t i = 0; i < spans.size(); ++i)
        spans[i].reach = std::max(spans[i].hi, i ? spans[i - 1].reach : spans[i].hi);
    }
    const std::int64_t lo = leaf.rows.begin()->first, hi = leaf.rows.rbegin()->first;
    auto i = std::upper_bound(spans.begin(), spans.end(), hi,
                              [](std::int64_t v, const Span &sp) { return v < sp.lo; });
    while (i != spans.begin()) {
      --i;
      if (i->reach < lo) break;
      const Leaf &o = *i->leaf;
      if (o.page == page || i->hi < lo) continue;
      const bool shared = std::any_of(o.rows.begin(), o.rows.end(),
                                      [&](const auto &row) { return leaf.rows.contains(row.first); });
      if (shared && namedWhole(tables[ti], o)) return true;
    }
    return false;
  };
  // Every row of the leaf lies on a leaf of another table's own tree under its row id, with
  // the same values: the leaf is a copy of rows kept there.
  const auto heldAsTheyStand = [&](const Leaf &leaf) {
    return !leaf.rows.empty() && leaf.malformed.empty() && !leaf.badCells &&
           std::all_of(leaf.rows.begin(), leaf.rows.end(), [&](const auto &row) {
             return std::any_of(tables.begin(), tables.end(), [&](const TablePart &t) {
               if (t.plan->staging || !t.ownRows.contains(row.first)) return false;
               for (const LeafPlace &l : t.leaves) {
                 if (row.first <= l.lo || (l.hi != Gap::kOpen && row.first > l.hi)) continue;
                 const Leaf *own = pages.leaf(l.page, l.lo, l.hi);
                 if (!own) continue;
                 const auto r = own->rows.find(row.first);
                 if (r != own->rows.end() && r->second.fields == row.second.fields) return true;
               }
               return false;
             });
           });
  };
  // Every table of the leaf's shape that lost part of its tree has a whole index, and none of
  // them names any of the leaf's row ids.
  const auto arguedAgainst = [&](const Leaf &leaf, const std::vector<std::size_t> &shape) {
    bool any = false;
    for (std::size_t ti : shape) {
      const TablePart &t = tables[ti];
      if (t.gaps.empty() && !t.rootGap) continue;
      if (!t.trusted()) return false;
      any = true;
      for (const Witness &w : t.witnesses)
        if (w.trusted && std::any_of(leaf.rows.begin(), leaf.rows.end(),
                                     [&](const auto &row) { return w.byRow.contains(row.first); }))
          return false;
    }
    return any && !leaf.rows.empty();
  };
  for (std::uint32_t page : s.candidates) {
    const Leaf *leaf = pages.leaf(page);
    if (!leaf) continue;
    const int cells = int(leaf->rows.size() + leaf->malformed.size()) + leaf->badCells;
    if (cells == 0) continue;
    std::map<std::size_t, int> shapes;
    for (const auto &row : leaf->rows) ++shapes[row.second.fields.size()];
    // The tables whose rows the page holds for certain: first by the indexes or the gaps of
    // the trees; else, when the free list reads whole (so the page is not a freed one), by a
    // hole among the rows a table's own pages gave.
    std::vector<std::size_t> fit, hole, shape;
    for (const auto &[fields, n] : shapes) {
      const auto it = s.byFields.find(fields);
      if (it == s.byFields.end()) continue;
      for (std::size_t ti : it->second) {
        const TablePart &t = tables[ti];
        if (t.plan->staging) continue;  // never where rows land
        int claimed = 0, holed = 0, shaped = 0;
        for (const auto &[rowid, r] : leaf->rows) {
          if (t.claims(rowid, r)) ++claimed;
          if (t.claims(rowid, r, true)) ++holed;
          if (fits(*t.plan, r)) ++shaped;
        }
        const auto most = [&](int k) { return k > 0 && 2 * k > int(leaf->rows.size()); };
        if (most(claimed)) fit.push_back(ti);
        if (most(holed) && !t.trusted() && t.holeFor(*leaf)) hole.push_back(ti);
        if (most(shaped)) shape.push_back(ti);
      }
    }
    // Tables of one shape, row ids and keys are told apart by what the rows hold; a page whose
    // values another table's columns take and this one's do not is not this one's.
    const auto byValues = [&](std::vector<std::size_t> &tablesOf) {
      if (tablesOf.size() > 1)
        if (const auto told = s.toldByValues(tablesOf, *leaf)) tablesOf = {*told};
      if (tablesOf.size() == 1 && s.foreignByValues(tablesOf.front(), *leaf)) tablesOf.clear();
    };
    byValues(fit);
    // A table whose whole indexes name every row of the page with its key fields holds it over
    // tables that claim it only by a range their trees lost.
    if (fit.size() > 1) {
      std::vector<std::size_t> proven;
      for (std::size_t ti : fit)
        if (namedWhole(tables[ti], *leaf) && !namedOnAnother(ti, page, *leaf)) proven.push_back(ti);
      if (proven.size() == 1 &&
          std::count_if(fit.begin(), fit.end(), [&](std::size_t ti) { return tables[ti].trusted(); }) == 1)
        fit = proven;
    }
    // Rows that may be deleted ones: left in the copy, counted, and each table of their shape
    // that lost rows cannot say its loss exactly.
    const auto leftAsUncertain = [&] {
      s.uncertainRows += cells;
      for (std::size_t ti : shape) {
        TablePart &t = tables[ti];
        if (t.gaps.empty() && !t.rootGap) continue;
        t.uncertain += cells;
        t.mayBeDeleted += std::count_if(leaf->rows.begin(), leaf->rows.end(),
                                        [&](const auto &row) { return fits(*t.plan, row.second); });
        t.mended = true;
      }
    };
    // Rows under a staging table's entry go only to a table whose whole indexes name every one
    // with its key fields; a copy of rows another table's own tree holds as they are is kept
    // there already. The rest stay in the copy.
    const auto staged = s.underStaging.find(page);
    if (staged != s.underStaging.end()) {
      TablePart &staging = tables[staged->second];
      std::erase_if(fit, [&](std::size_t ti) { return !namedWhole(tables[ti], *leaf); });
      if (fit.size() == 1) {
        tables[fit.front()].placed.push_back(page);
        tables[fit.front()].mended = true;
        staging.handedOn += std::int64_t(leaf->rows.size());
        staging.leftInCopy += cells - std::int64_t(leaf->rows.size());
        continue;
      }
      fit.clear();
      if (heldAsTheyStand(*leaf)) {
        staging.handedOn += std::int64_t(leaf->rows.size());
        continue;
      }
      staging.leftInCopy += cells;
    } else if (s.maybeFree.contains(page)) {
      // A page a damaged free list names, or one it may have named, is a table's only by an
      // index that reads whole. Unless the list found by its trunks shows it freed, its rows
      // may be live ones: they are counted, and each table whose rows they could be cannot
      // say its loss exactly.
      if (fit.size() != 1 || !tables[fit.front()].trusted()) {
        if (s.freedForCertain.contains(page)) continue;
        leftAsUncertain();
        continue;
      }
    }
    const bool byHole = fit.empty() && pages.freeListWhole() && staged == s.underStaging.end();
    if (byHole) {
      fit = hole;
      byValues(fit);
    }
    if (fit.size() == 1) {
      TablePart &t = tables[fit.front()];
      t.placed.push_back(page);
      // A live page of the table, found by the range its tree lost, whose rows lie in one hole
      // of the rows its own pages gave: the rows past that range are the table's as well (a
      // divider key lowered gives the tree a range narrower than what the page holds).
      if (byHole || (!t.trusted() && pages.freeListWhole() && staged == s.underStaging.end() &&
                     !s.maybeFree.contains(page) && t.holeFor(*leaf)))
        t.placedInHole.insert(page);
      t.mended = true;
    } else if (staged == s.underStaging.end() && arguedAgainst(*leaf, shape)) {
      // Whole indexes of the tables that lost rows of this shape name none of these row ids:
      // rows deleted whose freed leaf kept them, as far as the file shows, whatever the free
      // list says. Live or not cannot be proven: they are left in the copy and said.
      leftAsUncertain();
    } else {
      s.unplacedRows += cells;
      std::vector<std::size_t> holders;
      for (std::size_t ti : shape)
        if (!s.judge(ti, *leaf).misfit()) {
          holders.push_back(ti);
          TablePart &t = tables[ti];
          if (t.gaps.empty() && !t.rootGap) continue;
          t.unplaced += std::count_if(leaf->rows.begin(), leaf->rows.end(),
                                      [&](const auto &row) { return fits(*t.plan, row.second); });
        }
      s.unplacedShapes.push_back(std::move(holders));
      // Each table whose rows these could be cannot say its loss exactly; a table whose own
      // tree read whole, with no range missing, has every leaf of its own and none of these.
      for (std::size_t ti : shape) {
        if (tables[ti].gaps.empty() && !tables[ti].rootGap) continue;
        tables[ti].uncertain += cells;
        tables[ti].mended = true;
      }
    }
  }
}

std::set<std::size_t> contradictedEmptyRoots(const Survey &s) {
  std::set<std::size_t> out;
  for (std::size_t ti = 0; ti < s.tables.size(); ++ti)
    if (s.tables[ti].emptyRoot && !s.tables[ti].placed.empty()) out.insert(ti);  // its rows are elsewhere
  // Leaves of its shape that no table could take: where a table of that shape lacks part of
  // its tree, they may be its; else the empty roots are what is wrong, those of tables whose
  // index names rows first.
  for (const std::vector<std::size_t> &holders : s.unplacedShapes) {
    std::vector<std::size_t> empty, named;
    bool held = false;
    for (std::size_t ti : holders) {
      const TablePart &t = s.tables[ti];
      if (!t.emptyRoot) {
        held = held || t.rootGap || !t.gaps.empty();
        continue;
      }
      empty.push_back(ti);
      if (std::any_of(t.witnesses.begin(), t.witnesses.end(),
                      [](const Witness &w) { return w.walk && w.walk->whole && !w.walk->entries.empty(); }))
        named.push_back(ti);
    }
    if (held) continue;
    for (std::size_t ti : named.empty() ? empty : named) out.insert(ti);
  }
  return out;
}

// A table of the plan whose entry the damaged schema lost, that neither its pages nor an
// index that reads whole show, and whose rows may be among the pages no table could take,
// cannot be told from one that was lost whole: the damaged file stays, and its restore is
// offered. With no such rows in the file it is made anew, empty.
void requireFound(const Survey &s) {
  for (const TablePart &t : s.tables) {
    if (!t.rootGap || !t.roots.empty() || !t.placed.empty() || t.gaps.empty() || t.trusted() ||
        t.uncertain == 0)
      continue;
    throw StorageError(QStringLiteral("a(z) %1 tábla nem található a sérült fájlban.").arg(t.plan->name));
  }
}

}  // namespace storage::repair
