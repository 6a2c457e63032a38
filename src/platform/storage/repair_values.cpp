// What the rows hold, as evidence of which table a page is: the lists the program chooses a
// column's values from, and the kinds of character a table's own rows show in each column.
#include "platform/storage/repair_steps.h"

namespace storage::repair {

namespace {

constexpr unsigned kDigit = 1, kLetter = 2, kSpace = 4, kOther = 8;
constexpr int kClasses = 4;

// A table's own leaves, those of them not counted, and what the rest show per column.
struct Profile {
  std::vector<unsigned> classes;  // per column; meaningful where known
  bool known = false;
};

Profile profileOf(const PlanTable &t, const TableValues &v, const Leaf *except) {
  Profile p;
  p.classes.assign(v.columns.size(), 0);
  std::vector<unsigned> mine(v.columns.size(), 0);
  const bool self = except && v.leaves.contains(except->page);
  if (self)
    for (const auto &[rowid, r] : except->rows)
      if (fits(t, r))
        for (std::size_t c = 0; c < r.fields.size() && c < mine.size(); ++c)
          if (r.fields[c].kind == Cell::Text) mine[c] |= characterClasses(r.fields[c].bytes);
  p.known = v.leaves.size() > (self ? 1u : 0u);
  for (std::size_t c = 0; c < v.columns.size(); ++c)
    for (int b = 0; b < kClasses; ++b)
      if (!(v.columns[c].doubted & (1u << b)) && v.columns[c].classLeaves[b] - ((mine[c] >> b) & 1) > 0)
        p.classes[c] |= 1u << b;
  return p;
}

// Leaves of another table in a tree show that table's kinds of character, and each vouches for
// the others when a leaf is held against the rest of its tree: a kind that fewer than half of a
// table's leaves show, each of them a leaf whose every value a table of the same shape takes,
// and that table shows it on more leaves, is that table's, not this one's.
void doubtClasses(const Survey &s, std::vector<TableValues> &values) {
  for (std::size_t ti = 0; ti < s.tables.size(); ++ti) {
    TableValues &v = values[ti];
    const PlanTable &t = *s.tables[ti].plan;
    const auto same = s.byFields.find(t.kinds.size());
    if (same == s.byFields.end()) continue;
    for (std::size_t c = 0; c < v.columns.size(); ++c)
      for (int b = 0; b < kClasses; ++b) {
        const int showing = v.columns[c].classLeaves[b];
        if (showing == 0 || 2 * std::size_t(showing) >= v.leaves.size()) continue;
        for (std::size_t ui : same->second) {
          const TableValues &u = values[ui];
          if (ui == ti || s.tables[ui].plan->kinds != t.kinds || u.columns.size() != v.columns.size() ||
              u.columns[c].classLeaves[b] <= showing)
            continue;
          // Every leaf of this table that shows the kind holds only kinds that table shows.
          const bool taken = std::all_of(v.leafClasses.begin(), v.leafClasses.end(), [&](const auto &leaf) {
            if (!(leaf.second[c] & (1u << b))) return true;
            for (std::size_t k = 0; k < leaf.second.size(); ++k)
              for (int e = 0; e < kClasses; ++e)
                if ((leaf.second[k] & (1u << e)) && u.columns[k].classLeaves[e] == 0) return false;
            return true;
          });
          if (taken) {
            v.columns[c].doubted |= 1u << b;
            break;
          }
        }
      }
  }
}

// A record of the table's shape holds a value the table's columns do not take.
bool misfits(const TableValues &v, const Profile &p, const ReadRecord &r) {
  for (std::size_t c = 0; c < r.fields.size() && c < v.columns.size(); ++c) {
    const Cell &cell = r.fields[c];
    if (cell.kind != Cell::Text) continue;
    const ColumnValues &cv = v.columns[c];
    if (cv.listWhole && !cv.list.contains(cell.bytes)) return true;
    if (p.known && (characterClasses(cell.bytes) & ~p.classes[c])) return true;
  }
  return false;
}

bool hasEvidence(const TableValues &v, const Profile &p) {
  return p.known ||
         std::any_of(v.columns.begin(), v.columns.end(), [](const ColumnValues &c) { return c.listWhole; });
}

}  // namespace

unsigned characterClasses(const QByteArray &text) {
  // Asked of every text of every row several times over: a table by byte.
  static const std::array<unsigned char, 256> kClassOf = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
      unsigned char k = kOther;
      if (c >= '0' && c <= '9')
        k = kDigit;
      else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80)
        k = kLetter;
      else if (c == ' ')
        k = kSpace;
      classes[std::size_t(c)] = k;
    }
    return classes;
  }();
  unsigned out = 0;
  for (const char ch : text) out |= kClassOf[uchar(ch)];
  return out;
}

std::vector<TableValues> readValues(const Survey &s, PageSource &pages) {
  std::vector<TableValues> out(s.tables.size());
  for (std::size_t ti = 0; ti < s.tables.size(); ++ti) {
    const TablePart &t = s.tables[ti];
    TableValues &v = out[ti];
    v.columns.resize(std::size_t(t.plan->columns.size()));
    for (const LeafPlace &place : t.leaves) {
      const Leaf *leaf = pages.leaf(place.page, place.lo, place.hi);
      if (!leaf) continue;
      std::vector<unsigned> shown(v.columns.size(), 0);
      bool any = false;
      for (const auto &[rowid, r] : leaf->rows) {
        if (!fits(*t.plan, r)) continue;
        any = true;
        ++v.rows;
        for (std::size_t c = 0; c < r.fields.size(); ++c)
          if (r.fields[c].kind == Cell::Text) shown[c] |= characterClasses(r.fields[c].bytes);
      }
      if (!any) continue;
      v.leaves.insert(place.page);
      v.leafClasses[place.page] = shown;
      for (std::size_t c = 0; c < shown.size(); ++c)
        for (int b = 0; b < kClasses; ++b)
          if (shown[c] & (1u << b)) ++v.columns[c].classLeaves[b];
    }
  }
  doubtClasses(s, out);
  // A list is whole when its table's tree read whole, every leaf of it with every cell.
  for (std::size_t ti = 0; ti < s.tables.size(); ++ti)
    for (const PlanList &l : s.tables[ti].plan->lists) {
      ColumnValues &cv = out[ti].columns[std::size_t(l.column)];
      const TablePart &list = s.tables[l.table];
      cv.listed = true;
      cv.listWhole = list.believed && !list.rootGap && list.gaps.empty();
      for (const LeafPlace &place : list.leaves) {
        const Leaf *leaf = pages.leaf(place.page, place.lo, place.hi);
        if (!leaf || leaf->badCells || !leaf->malformed.empty() || !leaf->accounted) {
          cv.listWhole = false;
          if (!leaf) continue;
        }
        for (const auto &[rowid, r] : leaf->rows) {
          if (!fits(*list.plan, r)) {
            cv.listWhole = false;
            continue;
          }
          const Cell &value = r.fields[std::size_t(l.listColumn)];
          if (value.kind == Cell::Text) cv.list.insert(value.bytes);
        }
      }
      cv.listIntact = cv.listWhole;
      // A list tells which values are the column's only where the table's own rows mostly hold
      // its values: a list emptied, or edited after most rows took their values, tells nothing.
      if (!cv.listWhole) continue;
      std::int64_t listed = 0, unlisted = 0;
      for (const LeafPlace &place : s.tables[ti].leaves) {
        const Leaf *leaf = pages.leaf(place.page, place.lo, place.hi);
        if (!leaf) continue;
        for (const auto &[rowid, r] : leaf->rows) {
          if (!fits(*s.tables[ti].plan, r)) continue;
          const Cell &value = r.fields[std::size_t(l.column)];
          if (value.kind != Cell::Text) continue;
          ++(cv.list.contains(value.bytes) ? listed : unlisted);
        }
      }
      if (unlisted >= listed && unlisted > 0) cv.listWhole = false;
    }
  return out;
}

ValueVerdict Survey::judge(std::size_t table, const Leaf &leaf) const {
  ValueVerdict verdict;
  if (table >= values.size()) return verdict;
  const PlanTable &t = *tables[table].plan;
  const TableValues &v = values[table];
  const Profile p = profileOf(t, v, &leaf);
  verdict.evidence = hasEvidence(v, p);
  if (!verdict.evidence) return verdict;
  for (const auto &[rowid, r] : leaf.rows) {
    if (!fits(t, r)) continue;
    ++verdict.rows;
    if (misfits(v, p, r)) ++verdict.misfits;
  }
  return verdict;
}

bool Survey::rowMisfits(std::size_t table, const ReadRecord &r) const {
  if (table >= values.size() || !fits(*tables[table].plan, r)) return false;
  const Profile p = profileOf(*tables[table].plan, values[table], nullptr);
  return misfits(values[table], p, r);
}

std::optional<std::size_t> Survey::toldByValues(const std::vector<std::size_t> &among,
                                                const Leaf &leaf) const {
  std::optional<std::size_t> told;
  for (std::size_t ti : among) {
    const ValueVerdict v = judge(ti, leaf);
    if (v.fits()) {
      if (told) return std::nullopt;
      told = ti;
    } else if (!v.misfit()) {
      return std::nullopt;  // nothing shows the page is not this table's
    }
  }
  return told;
}

void keepListsOnly(TableValues &v) {
  for (ColumnValues &c : v.columns) {
    c.listWhole = c.listIntact;
    c.classLeaves = {};
    c.doubted = 0;
  }
  v.leaves.clear();
  v.leafClasses.clear();
  v.rows = 0;
}

ListVerdict Survey::listsSay(std::size_t table, const std::vector<const Leaf *> &leaves) const {
  ListVerdict verdict;
  if (table >= values.size() || tables[table].plan->staging) return verdict;
  const PlanTable &t = *tables[table].plan;
  // By column the table takes from a list: the tables of its shape that do as well, each with
  // its list. A column tells only where every such list reads whole: a value missing from a list
  // that did not read may be in it.
  std::vector<std::pair<int, std::vector<std::size_t>>> columns;
  const auto same = byFields.find(t.kinds.size());
  if (same == byFields.end()) return verdict;
  for (const PlanList &l : t.lists) {
    std::vector<std::size_t> members;
    bool intact = true;
    for (std::size_t ui : same->second) {
      const PlanTable &u = *tables[ui].plan;
      if (u.staging || u.kinds != t.kinds ||
          std::none_of(u.lists.begin(), u.lists.end(),
                       [&](const PlanList &m) { return m.column == l.column; }))
        continue;
      members.push_back(ui);
      intact = intact && ui < values.size() && values[ui].columns[std::size_t(l.column)].listIntact;
    }
    if (intact && members.size() > 1) columns.emplace_back(l.column, std::move(members));
  }
  if (columns.empty()) return verdict;
  std::map<std::size_t, std::int64_t> only;  // table: rows whose value only its list holds
  std::int64_t rows = 0;
  for (const Leaf *leaf : leaves)
    for (const auto &[rowid, r] : leaf->rows) {
      if (!fits(t, r)) continue;
      ++rows;
      std::optional<std::size_t> proven;
      bool many = false;
      for (const auto &[column, members] : columns) {
        const Cell &cell = r.fields[std::size_t(column)];
        if (cell.kind != Cell::Text) continue;
        std::optional<std::size_t> holder;
        int holders = 0;
        for (std::size_t ui : members)
          if (values[ui].columns[std::size_t(column)].list.contains(cell.bytes)) {
            ++holders;
            holder = ui;
          }
        if (holders != 1) continue;
        many = many || (proven && *proven != *holder);
        proven = holder;
      }
      if (proven && !many) ++only[*proven];
    }
  std::int64_t all = 0;
  for (const auto &[ui, n] : only) all += n;
  const std::int64_t own = only.contains(table) ? only.at(table) : 0;
  for (const auto &[ui, n] : only)
    // Most rows, and the rows another list proves are few (a leaf or two swapped in).
    if (2 * n > rows && 10 * (all - n) <= n) verdict.told = ui;
  verdict.against = !verdict.told && 2 * (all - own) > rows && 10 * own <= all - own;
  return verdict;
}

bool Survey::foreignByValues(std::size_t table, const Leaf &leaf) const {
  if (!judge(table, leaf).misfit()) return false;
  const std::size_t fields = tables[table].plan->kinds.size();
  const auto it = byFields.find(fields);
  if (it == byFields.end()) return false;
  for (std::size_t ui : it->second)
    if (ui != table && leafFits(*tables[ui].plan, leaf) && judge(ui, leaf).fits()) return true;
  return false;
}

namespace {

// Another table of the table's shape whose columns could hold the leaf judges its values so
// that `accepts` holds.
template <class Accepts>
bool anotherOfItsShape(const Survey &s, std::size_t table, const Leaf &leaf, Accepts accepts) {
  const auto it = s.byFields.find(s.tables[table].plan->kinds.size());
  if (it == s.byFields.end()) return false;
  for (std::size_t ui : it->second)
    if (ui != table && leafFits(*s.tables[ui].plan, leaf) && accepts(s.judge(ui, leaf))) return true;
  return false;
}

}  // namespace

bool Survey::misfitsForAnother(std::size_t table, const Leaf &leaf) const {
  return judge(table, leaf).misfit() && anotherOfItsShape(*this, table, leaf, [](const ValueVerdict &v) {
           return v.evidence && v.rows > 0 && !v.misfit();
         });
}

bool Survey::toldFor(std::size_t table, const Leaf &leaf) const {
  return judge(table, leaf).fits() && !anotherOfItsShape(*this, table, leaf, [](const ValueVerdict &v) {
           return v.evidence && !v.misfit();
         });
}

}  // namespace storage::repair
