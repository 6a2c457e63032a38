// The steps of the whole-file repair (see repairDatabaseFile), each a unit of its own: the
// plan, reading the damaged copy's pages, finding each table's root, the witnesses (indexes
// held against the rows), placing the leaves no tree holds, choosing each table's rows, the
// count, the memo and writing the mended file.
#pragma once

#include "platform/storage/file_repair.h"
#include "platform/storage/page_reader.h"
#include "platform/storage/sqlite_handle.h"
#include "platform/storage/storage_internal.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace storage::repair {

using pages::Cell;
using pages::Gap;
using pages::Leaf;
using pages::LeafPlace;
using pages::ReadRecord;
using pages::Record;

// ---- the plan ---------------------------------------------------------------------------

// The kinds of value a column holds, as bits by Cell::Kind.
constexpr unsigned bit(Cell::Kind k) {
  return 1u << k;
}
// What the table layer stores in a column of this declared type.
unsigned kindsOf(const QString &declared);

struct PlanIndex {
  QString name;              // as stored: <Table>__<INDEX>
  QString shortName;         // as the memo names it
  std::vector<int> columns;  // the table's columns it holds, in order
};

// A column whose values the program chooses from a column of another table of the plan.
struct PlanList {
  int column = 0;
  std::size_t table = 0;  // the list's table, by the plan's order
  int listColumn = 0;
};

struct PlanTable {
  QString name;
  QStringList columns;
  std::vector<unsigned> kinds;
  std::vector<PlanIndex> indexes;
  std::vector<PlanList> lists;
  // Its rows only wait there until they are stored in another table: a repair makes it anew,
  // empty, and the rows found under its entry go where a whole index or their page proves them.
  bool staging = false;
};

struct Plan {
  QStringList tableSql, indexSql;  // the plan's statements, tables first
  std::vector<PlanTable> tables;
};

// The plan's tables, columns and indexes as SQLite reads its statements, and the lists its
// notes name (see repairDatabaseFile); throws StorageError when a statement does not read.
Plan readPlan(const QStringList &planSql);

// A record is one of the table's rows only with the table's fields, each of a kind the
// program stores in its column; texts are whole UTF-8, as the program writes them.
bool fits(const PlanTable &t, const ReadRecord &r);
// The records of a leaf that are the table's rows; a leaf is the table's when most are.
int fitting(const PlanTable &t, const Leaf &leaf);
bool leafFits(const PlanTable &t, const Leaf &leaf);

// Row id ranges as one sorted list of ranges apart; a row id looked up in them.
std::vector<Gap> merged(std::vector<Gap> gaps);
bool inGap(const std::vector<Gap> &ranges, std::int64_t rowid);
// Rows in (lo, hi].
std::int64_t savedIn(const std::set<std::int64_t> &rows, const Gap &g);
// How many of the ranges lie apart from each other at the most (each is (lo, hi]).
std::int64_t rangesApart(std::vector<Gap> gaps);

// SQLite's order of two index keys (texts in the Hungarian order).
int compareKeys(const Record &a, const Record &b);

// ---- reading pages ------------------------------------------------------------------------

// The damaged copy's pages, read once: each tree walked and each leaf decoded at most once,
// whoever asks for it; the file is mapped, not copied.
class PageSource {
 public:
  // Throws StorageError (the reason alone) when the copy does not open or its header is not a
  // database file's.
  explicit PageSource(const QString &copyPath);
  // Over bytes already in memory (which must outlive it).
  explicit PageSource(const QByteArray &bytes);

  const pages::FileImage &image() const { return *image_; }
  std::uint32_t pageSize() const { return image_->pageSize(); }
  const std::vector<pages::SchemaEntry> &schema() const { return schema_; }
  bool schemaWhole() const { return schemaWhole_; }
  const std::set<std::uint32_t> &freePages() const { return freePages_; }
  bool freeListWhole() const { return freeListWhole_; }
  // The file shows freed pages that the header's free list, read as whole, does not name.
  void doubtFreeList() { freeListWhole_ = false; }

  const pages::TableWalk &table(std::uint32_t root);
  const pages::IndexWalk &index(std::uint32_t root);
  // A table leaf with the row id range its parents give it; nullptr when the page is none.
  const Leaf *leaf(std::uint32_t page, std::int64_t lo = 0, std::int64_t hi = Gap::kOpen);
  // Lets a leaf's rows go once they are written.
  void forget(std::uint32_t page, std::int64_t lo = 0, std::int64_t hi = Gap::kOpen);
  const std::vector<std::uint32_t> &tableLeafPages();
  const std::vector<std::uint32_t> &tableInteriorPages();
  // A page's bytes as the file holds them (fewer where the file is cut short).
  QByteArrayView rawPage(std::uint32_t number) const;
  // A page's bytes as the file holds them (empty past its end).
  QByteArrayView pageBytes(std::uint32_t page) const;

 private:
  void open();
  // A leaf of the page is kept, under some range.
  bool hasLeaf(std::uint32_t page) const;

  QFile file_;
  QByteArray bytes_;
  std::unique_ptr<pages::FileImage> image_;
  std::vector<pages::SchemaEntry> schema_;
  bool schemaWhole_ = false;
  std::set<std::uint32_t> freePages_;
  bool freeListWhole_ = false;
  std::map<std::uint32_t, pages::TableWalk> tables_;
  std::map<std::uint32_t, pages::IndexWalk> indexes_;
  std::map<std::tuple<std::uint32_t, std::int64_t, std::int64_t>, std::unique_ptr<Leaf>> leaves_;
  // By page, for the pages asked for under more than one range; nullptr: no table leaf.
  std::map<std::uint32_t, std::unique_ptr<pages::LeafCells>> cells_;
  std::vector<std::uint32_t> tableLeaves_;
  bool tableLeavesRead_ = false;
  std::vector<std::uint32_t> tableInteriors_;
  bool tableInteriorsRead_ = false;
};

// ---- what the rows hold ------------------------------------------------------------------

// What the values of a table's column are known to be: the list the program chooses them from
// (as the damaged copy holds it), and the kinds of character the rows on its own pages show.
struct ColumnValues {
  bool listed = false;      // the plan names a list for it
  bool listIntact = false;  // its table's tree read whole, every leaf with every cell
  // And the table's own rows mostly hold its values: a value not in it is not this column's.
  bool listWhole = false;
  std::set<QByteArray> list;
  // Of the table's own leaves, how many show each kind of character in this column.
  std::array<int, 4> classLeaves{};
  // Kinds of character (as bits) that only a few of the table's leaves show, each of them a
  // leaf whose values another table of its shape takes, which shows them on more leaves: no
  // evidence of this table's values (two leaves of that table in its tree vouch for nothing).
  unsigned doubted = 0;
};
struct TableValues {
  std::vector<ColumnValues> columns;
  std::set<std::uint32_t> leaves;  // the own leaves counted in classLeaves
  std::int64_t rows = 0;           // the rows on them
  // The kinds of character each own leaf shows, per column, by page.
  std::map<std::uint32_t, std::vector<unsigned>> leafClasses;
};
// The kinds of character in a text, as bits: digits, letters, spaces, anything else.
unsigned characterClasses(const QByteArray &text);
// What a leaf's values say of one table: how many of its records fit the table's shape but
// hold a value its columns never take, and whether the table has any evidence of its values
// at all. An own leaf of the table is held against the table's other leaves only.
struct ValueVerdict {
  int rows = 0;     // records of the table's shape
  int misfits = 0;  // of them, holding a value its columns do not take
  bool evidence = false;
  bool fits() const { return evidence && rows > 0 && misfits == 0; }
  bool misfit() const { return evidence && rows > 0 && 2 * misfits > rows; }
};
// What the lists say of a tree of rows among the tables of its shape that choose a column's
// values from a list (see Survey::listsSay).
struct ListVerdict {
  std::optional<std::size_t> told;  // the one table whose list alone holds most of its rows' values
  bool against = false;             // most of them hold values only other tables' lists hold
};
// Keeps of a table's values only its lists, each telling as far as it reads whole: what its own
// leaves showed is no evidence once its entry is found to name another table's tree.
void keepListsOnly(TableValues &v);

// ---- what the file holds of each table ------------------------------------------------

// An index of the damaged file, held against its table's rows.
struct Witness {
  const PlanIndex *plan = nullptr;
  std::uint32_t root = 0;  // 0: the file's schema does not name it
  const pages::IndexWalk *walk = nullptr;
  bool whole = false;    // every page and entry read, no row id twice, no page another's
  bool trusted = false;  // whole, and it names the rows of the table's own pages
  // Its pages are another tree's too, or the rows it names were found to be another
  // table's: what it names is no evidence of this table's rows.
  bool foreign = false;
  std::unordered_map<std::int64_t, std::size_t> byRow;  // row id: its entry

  const std::vector<std::pair<std::int64_t, Record>> &entries() const;
  Record keyOf(const Record &r) const;
  // The index shows the row is not what it was: it names the row with other key fields, its
  // entry stands in order among its neighbours, and the row's key would not.
  bool contradicts(std::int64_t rowid, const Record &r) const;
  // A key stands in the index's order at the place of entry `at`, between its neighbours.
  bool inOrderAt(std::size_t at, const Record &key) const;
};

// One table of the plan and what the damaged file holds of it.
struct TablePart {
  const PlanTable *plan = nullptr;
  std::vector<std::uint32_t> roots;  // what the file's schema names as its root
  bool believed = false;             // a root whose records are this table's
  std::uint32_t treeRoot = 0;        // the root of the tree believed its own (0: none)
  std::vector<LeafPlace> leaves;     // its tree's leaves whose records are its rows
  // Leaves of its tree whose rows fit it but mostly lie outside the range their parents give:
  // weighed as leaves no tree holds, unless the rows' row ids are what changed (see placePages).
  std::vector<LeafPlace> aside;
  std::vector<Gap> gaps;      // row id ranges of its tree that did not read
  std::vector<Gap> gapIndex;  // the same merged, for look-ups
  std::set<std::uint32_t> treePages;
  std::vector<Witness> witnesses;
  std::set<std::int64_t> ownRows;        // rows on its own pages that read
  std::vector<std::uint32_t> placed;     // leaves no tree of it reaches, found to be its own
  std::set<std::uint32_t> placedInHole;  // of them, those found by a hole among its rows
  bool mended = false;
  bool emptyRoot = false;      // believed on a root that is an empty leaf
  std::int64_t uncertain = 0;  // rows on pages of its shape that could be given to no table
  std::int64_t unplaced = 0;   // of them, those that read whole and whose values it could hold
  bool rootGap = false;        // the whole tree is out of reach: its rows can only be found by their pages
  // Its tree's divider keys read in order: the ranges of what did not read are ranges the tree had.
  bool keysOrdered = true;
  // Row ids changed in their cells: the row id a cell now holds, and the one the indexes that
  // read whole prove the row has (see weighWitnesses).
  std::map<std::int64_t, std::int64_t> renamed;

  // Rows of its shape on pages that may be freed ones, which no whole index names: left out.
  std::int64_t mayBeDeleted = 0;
  // Of a staging table: the rows found under its entry kept in the table they were proven to
  // belong to, and those kept in none.
  std::int64_t handedOn = 0, leftInCopy = 0;

  bool trusted() const;
  // A row found outside its tree is this table's for certain: it fits, and every index that
  // reads whole names it with its key fields, or (with none) its row id lies in a gap of the
  // tree (or, with `anyHole`, anywhere no row of the table was read).
  bool claims(std::int64_t rowid, const ReadRecord &r, bool anyHole = false) const;
  // The rows of a leaf lie in one hole of the rows read from the table's own pages.
  bool holeFor(const Leaf &leaf) const;
};

// The tables and what the steps found out about the file's pages as a whole.
struct Survey {
  const Plan *plan = nullptr;
  std::vector<TablePart> tables;        // by the plan's order
  std::map<std::uint32_t, int> claims;  // page: the trees (and the free list) that reach it
  std::map<std::size_t, std::vector<std::size_t>> byFields;  // field count: tables
  std::vector<std::uint32_t> candidates;                     // table leaves no tree holds, off the free list
  // Of them, those a free list that does not read whole names: they may hold deleted rows, and
  // go only where an index that reads whole names their rows.
  std::set<std::uint32_t> maybeFree;
  // Of them, those a free list found by its trunks names, its count the header's: freed for
  // certain, so that their rows were deleted.
  std::set<std::uint32_t> freedForCertain;
  // The leaves under a staging table's entry: page, that table. Its rows are kept only where
  // another table's whole index or own tree proves them that table's.
  std::map<std::uint32_t, std::size_t> underStaging;
  int unplacedRows = 0;  // rows on candidates that could be given to no table for certain
  // Rows on candidates that may be freed pages and that no index that reads whole names: they
  // may have been deleted, and are left in the copy.
  int uncertainRows = 0;
  // For each candidate left unplaced, the tables whose shape (and values) most of its rows fit.
  std::vector<std::vector<std::size_t>> unplacedShapes;
  std::vector<TableValues> values;  // by table; empty until read

  ValueVerdict judge(std::size_t table, const Leaf &leaf) const;
  // The values of a leaf fit exactly one of these tables' and no other's: that table.
  std::optional<std::size_t> toldByValues(const std::vector<std::size_t> &tables, const Leaf &leaf) const;
  // The leaf's values do not fit the table, and fit another table of its shape.
  bool foreignByValues(std::size_t table, const Leaf &leaf) const;
  // The leaf's values misfit the table, and another table of its shape has evidence of its
  // values that they do not misfit: the leaf may be that table's.
  bool misfitsForAnother(std::size_t table, const Leaf &leaf) const;
  // The leaf's values fit the table and misfit every other table of its shape that has evidence.
  bool toldFor(std::size_t table, const Leaf &leaf) const;
  // A record of the table's shape holds a value its columns do not take.
  bool rowMisfits(std::size_t table, const ReadRecord &r) const;
  // Whose the rows of these leaves (a tree the table's entry names) are by the lists alone,
  // among the tables of the table's shape that take a column's values from a list that reads
  // whole: a row is a table's where only that table's list holds its value. Judged on no value
  // the leaves themselves showed, so that a tree under a turned entry is no evidence of itself.
  ListVerdict listsSay(std::size_t table, const std::vector<const Leaf *> &leaves) const;
};

// Finding roots: each table's root is the one its entry names whose records are its rows; its
// indexes are read; a leaf two trees take is neither's. A leaf whose row ids lie outside the
// range its parents give it, or whose values the evidence shows to be another table's, is not
// taken as the tree's own. `refused`: tables whose empty root leaf the file contradicts.
Survey findRoots(const Plan &plan, PageSource &pages, const std::set<std::size_t> &refused = {},
                 const std::vector<TableValues> *evidence = nullptr);
// What the rows hold: the lists of the plan read from their tables' own leaves, and the kinds
// of character each table's own leaves show.
std::vector<TableValues> readValues(const Survey &s, PageSource &pages);
// The tables whose empty root leaf the file contradicts: rows of theirs found elsewhere, or
// leaves of their shape that no other table could hold.
std::set<std::size_t> contradictedEmptyRoots(const Survey &s);
// The table leaves no tree holds (nor a table of the file the plan lacks, nor the free list).
void findOrphans(Survey &s, PageSource &pages);
// The witnesses: which indexes read whole and agree with the rows on their table's own pages.
void weighWitnesses(Survey &s, PageSource &pages);
// Placing pages: every orphan leaf goes to the one table whose rows it holds for certain, or to
// none (and is counted as unplaced, its tables' loss uncertain).
void placePages(Survey &s, PageSource &pages);
// Throws the reason when a table of the plan cannot be told from one lost whole.
void requireFound(const Survey &s);

// ---- the rows, the count, the memo ----------------------------------------------------

// The rows chosen for one table, pointing into the page source's leaves.
struct TableRows {
  std::vector<std::pair<std::int64_t, const ReadRecord *>> rows;  // in the order they are written
  std::set<std::int64_t> ids;                                     // their row ids
  std::set<std::int64_t> damaged;                                 // row ids read but not kept
  // badCells: rows that cells which did not read surely held; looseCells: at most how many
  // rows the table's leaves that do not account for their space may have lost (-1: no bound).
  std::int64_t badCells = 0, looseCells = 0;
  // Of a table whose root was lost: subtrees below its interior pages that survive, each of
  // which surely held a row, none of them saved or read.
  std::int64_t lostSubtrees = 0;
  std::vector<RepairReport::CutField> cutFields;  // by row id
};
TableRows chooseRows(TablePart &t, PageSource &pages);
// The count: what was saved and lost, exactly or within bounds.
void census(const TablePart &t, const std::set<std::int64_t> &rows, std::int64_t badCells,
            std::int64_t looseCells, std::int64_t lostSubtrees, RepairReport *r);
// The report of one table: its rows' count and what the memo says was mended.
RepairReport reportTable(const TablePart &t, const TableRows &rows, const QString &damagedCopy);

// ---- the proof ------------------------------------------------------------------------

// What the memo may say of each table, held against the whole damaged file by a reading of its
// own, apart from the steps that placed the pages and with rules of its own: a table is whole
// only where its kept rows agree key for key with every index of it that reads whole and its
// tree reads whole from a root proven its own (or, with no index, where that tree reads whole
// and no page of the file is left unaccounted for); a count is exact only where a whole index
// that agrees with the kept rows proves it, and a bound only where the file shows that many
// lost. Each kept row must be shown the table's by the file, or it is withdrawn.
// The first of the pairs, in row id order, whose row id is not below `id`, as std::lower_bound
// finds it; sought from `hint` (where the last search ended) onwards when every pair before it
// lies below `id`, as the proof mostly asks for rows in order, and `hint` set to it.
template <typename Pairs>
std::size_t firstFrom(const Pairs &v, std::int64_t id, std::size_t &hint) {
  const std::size_t n = v.size();
  std::size_t lo = 0, hi = n;
  if (hint <= n && (hint == 0 || v[hint - 1].first < id)) {
    // Steps that double, until a pair not below id or the end.
    lo = hi = hint;
    for (std::size_t step = 1; hi < n && v[hi].first < id; step *= 2) {
      lo = hi + 1;
      hi = std::min(n, hi + step);
    }
  }
  const auto it = std::lower_bound(v.begin() + std::ptrdiff_t(lo), v.begin() + std::ptrdiff_t(hi), id,
                                   [](const auto &e, std::int64_t k) { return e.first < k; });
  return hint = std::size_t(it - v.begin());
}

class Proof {
 public:
  // Reads what the file shows as a whole: which trees claim which pages, which pages interior
  // pages name as children, and the pages no tree, nor the free list, accounts for.
  Proof(const Plan &plan, PageSource &pages);
  // Takes out of the rows chosen for the plan's table `table` every row the file does not show
  // to be that table's: a record of its proven tree's own leaves in its parent's range, one an
  // index of it names with every key field equal, or one on a leaf no other table could hold,
  // that may not be a freed page, and that nothing in the file argues against. A row a whole
  // index of the table names with other key fields is taken out whatever shows it, as a damaged
  // row (rows->damaged). Returns how many others were taken out (they stay in the kept copy).
  std::int64_t withdrawUnproven(std::size_t table, TableRows *rows);
  // The placement read the table's rows from the tree under `root`, not from the tree its entry
  // names: a claim of the root page alone, taken only where the proof's own reading of the
  // lists shows that tree's rows the table's (see listedRoot). Made for every table before any
  // of its rows are weighed.
  void claimRoot(std::size_t table, std::uint32_t root);
  // Weakens what the report of the plan's table `table` claims to what the file proves; rows:
  // the rows kept, still readable.
  void check(std::size_t table, const TableRows &rows, const QString &damagedCopy, RepairReport *report);

 private:
  // An index of the table from a root its entry alone names, on pages no other tree takes;
  // whole or not, each entry it reads names a row the table held.
  struct OwnIndex {
    const PlanIndex *plan = nullptr;
    const pages::IndexWalk *walk = nullptr;
    std::vector<std::pair<std::int64_t, std::size_t>> byRow;  // row id: its entry, by row id
    // A page of it holds entries that are no witness of the table's rows (see foreignPages):
    // left out of byRow, and the index no longer names every row it had.
    bool foreignPage = false;
    mutable std::size_t hint = 0;  // where the last search of byRow ended
    // The first of byRow naming the row id, or the first past it.
    auto from(std::int64_t rowid) const {
      return byRow.begin() + std::ptrdiff_t(firstFrom(byRow, rowid, hint));
    }
  };
  // Of them, one that reads whole, no row id twice.
  struct WholeIndex {
    const PlanIndex *plan = nullptr;
    const pages::IndexWalk *walk = nullptr;
    std::vector<std::pair<std::int64_t, std::size_t>> byRow;  // row id: its entry, by row id
    static constexpr std::size_t kNone = std::size_t(-1);
    mutable std::size_t hint = 0;  // where the last search of byRow ended
    std::size_t entryOf(std::int64_t rowid) const {
      const std::size_t at = firstFrom(byRow, rowid, hint);
      return at < byRow.size() && byRow[at].first == rowid ? byRow[at].second : kNone;
    }
    bool names(std::int64_t rowid) const { return entryOf(rowid) != kNone; }
  };
  // The outlines of an index's key fields among the table's proven rows.
  struct Outlines {
    std::vector<std::set<QByteArray>> seen;
    std::size_t values = 0;
  };
  // What the whole indexes count.
  struct Count {
    std::optional<std::int64_t> exact;
    std::int64_t indexBound = -1;  // at most this many lost, by an index that names every row
    bool agree = false;            // every whole index names exactly the kept rows, key for key
    bool witnessAgainst = false;   // a whole index disagrees with a kept row or holds foreign entries
    bool allAgainst = false;       // every whole index does
    bool treeAlone = false;        // counted by the tree alone
  };
  struct Facts;

  // The steps, one per claim rule (see repair_proof.cpp).
  std::uint32_t listedRoot(std::size_t table);
  void provenRoot(Facts &f);
  void readTree(Facts &f, const TableRows *rows);
  void readWitnesses(Facts &f);
  bool dividerConfirmed(const Facts &f, const TableRows &rows, std::int64_t key) const;
  void foreignPages(std::size_t table, std::vector<OwnIndex> &own);
  std::int64_t lowerBound(const Facts &f, const TableRows &rows);
  std::int64_t upperBound(const Facts &f, const TableRows &rows);
  Count exactCount(const Facts &f, const TableRows &rows, std::int64_t lower);

  std::uint8_t pageType(std::uint32_t page) const;
  void nameChildren(std::uint32_t interiorPage);
  const std::vector<OwnIndex> &ownIndexes(std::size_t table);  // found once for each table
  std::vector<WholeIndex> wholeIndexes(const std::vector<OwnIndex> &own);
  // The plan's table an index of it belongs to.
  std::size_t tableOf(const PlanIndex *index) const;
  // For each index page no tree takes, the tables one of whose indexes, reading whole, holds
  // every entry of it (found once).
  const std::vector<std::set<std::size_t>> &leftOverHeldWhole();
  // Whether a free list found by its trunks, where the header's pointer does not reach it,
  // leaves the page out (found once).
  bool outsideTrunksList(std::uint32_t page);
  // Whether an index page no tree takes is one of an index on the same columns of a table of
  // the same shape whose root no longer reaches it: it holds entries of this one's and others.
  bool twinsPage(std::size_t table, const PlanIndex &index,
                 const std::vector<std::pair<std::int64_t, Record>> &entries);
  // A leaf no tree takes, no freed page, holds rows of the table's shape that the index names
  // none of and that no other table could hold (found once for each index).
  bool unnamedLiveLeaf(std::size_t table, const OwnIndex &index);
  Outlines outlinesOf(const Facts &f, const PlanIndex &index) const;
  // An index key that could be one of the table's rows: of the kinds its columns take, and of
  // the form the table's proven rows show where they show one.
  bool couldBeRow(const PlanIndex &index, const Outlines &outlines, const Record &key) const;
  // The tree under root is in order and no other tree, nor the free list, takes a page of it.
  bool takenAlone(std::uint32_t root) const;
  // Rows lost below the table's interior pages that no tree holds.
  std::int64_t lostSubtrees(std::size_t table, const std::set<std::int64_t> &kept);
  // How many objects of this type in the file's schema name the page as their root.
  int namedAsRoot(std::uint32_t root, const QString &type) const;
  // Another table named on the root shares it: the tree is this table's where every index of
  // it that reads whole names exactly the rows on the tree's leaves, and an index of each other
  // table names rows the tree does not hold; or where it is an empty root leaf and no rows of
  // the table's shape are left over.
  bool sharedRootIsOwn(std::size_t table, std::uint32_t root, const std::vector<std::int64_t> &treeRows);
  // The pages of the table's tree where all its rows lie on it (read whole from a proven root,
  // every whole index naming exactly its rows); nullptr otherwise.
  const std::set<std::uint32_t> *closedTree(std::size_t table);
  // The table leaves of the file holding the record under the row id.
  std::vector<const Leaf *> leavesHolding(std::size_t table, std::int64_t rowid, const ReadRecord &r);

  const Plan &plan_;
  PageSource &pages_;
  std::map<std::uint32_t, std::set<std::pair<QString, QString>>> namers_;  // root: the objects naming it
  std::map<std::uint32_t, int> pageClaims_;  // page: the trees (and the free list) that take it
  std::set<std::uint32_t> childOf_;          // pages some table interior page names as a child
  // A page of the file no tree accounts for that could hold the table's rows: a leaf no tree
  // holds with a row of its shape that no whole index vouches for as some table's, an interior
  // page no tree holds whose subtree does not read whole, or pages the header counts past the end.
  bool unaccountedFor(std::size_t table);
  // The tree under a root the table's own reads whole and holds exactly the kept rows, though
  // another tree reaches a page of it.
  bool sharedTreeHolds(const Facts &f, const TableRows &kept);
  // The values of a list column as its table, read whole from a proven root, holds them;
  // nullptr where the list does not read so.
  const std::set<QByteArray> *listOf(std::size_t table, int column);
  // The proof's rule of a leaf's values: every value of a column the plan says is chosen from a
  // list is in that list, where the list reads whole.
  bool valuesFit(std::size_t table, const Leaf &leaf);
  bool listedValuesFit(std::size_t table, const Leaf &leaf);
  // The table among those of the table's shape whose rows, on the tree under root, the lists
  // show: most rows hold a value only that table's list holds, few one only another's does.
  std::optional<std::size_t> listsShow(std::size_t table, std::uint32_t root);
  std::map<std::size_t, std::uint32_t> claimed_;  // table: the root the placement read it from
  std::map<std::size_t, std::uint32_t> listed_;   // table: that root, once weighed (0: not taken)
  std::set<std::size_t> weighing_;                // claims being weighed now
  bool cut_ = false;                              // the header counts pages past the file's end
  std::vector<std::uint32_t> leftOverLeaves_;     // table leaves no tree takes
  std::vector<std::vector<WholeIndex>> wholeOf_;  // every table's whole indexes, once asked
  // Leaves no tree takes: how many of their records fit each table of the plan.
  std::vector<std::int64_t> leftOverRows_;
  std::vector<std::uint32_t> leftOverInteriors_;  // table interior pages no tree takes
  // Index pages no tree takes: the entries each names.
  std::vector<std::vector<std::pair<std::int64_t, Record>>> leftOverEntries_;
  std::vector<std::set<std::size_t>> leftOverHeld_;
  std::map<const pages::IndexWalk *, bool> unnamedLive_;
  // Index pages no tree takes, each page and table: whether the indexes of a table of its
  // shape on the same fields read the page's entries, key and row id alike (see wholeIndexes).
  std::map<std::pair<std::size_t, std::size_t>, bool> leftOverTwinned_;
  bool leftOverTwinnedBy(std::size_t table, const PlanIndex &index, std::size_t page);
  bool trunksRead_ = false;
  std::set<std::uint32_t> trunksList_;
  std::map<std::size_t, const std::set<std::uint32_t> *> closed_;
  std::map<std::size_t, std::vector<OwnIndex>> ownOf_;
  // The table's own indexes with the entries of pages that are no witness of its rows left out.
  std::map<std::size_t, std::vector<OwnIndex>> witnessesOf_;
  std::map<std::pair<std::size_t, int>, std::optional<std::set<QByteArray>>> lists_;
  // Weighed while one table's rows are (the page source may let leaves go after).
  std::map<std::pair<std::size_t, const Leaf *>, bool> fits_;
  // Row id: the leaves holding it, of those a kept row of table holdersFor_ can come from.
  std::unordered_map<std::int64_t, std::vector<const Leaf *>> holders_;
  std::size_t holdersFor_ = std::size_t(-1);
};

// ---- writing --------------------------------------------------------------------------

// A connection to the database being built.
class Connection {
 public:
  explicit Connection(const QString &path);
  sqlite3 *get() const { return db_.get(); }
  void close() { db_.reset(); }
  // Throws StorageError: the full disk in words of its own, else what failed and why.
  [[noreturn]] void fail(const QString &what) const;
  void exec(const QString &sql);
  StmtPtr prepare(const QString &sql);
  QString text(sqlite3_stmt *s, int column) const;

 private:
  SqliteHandle db_;
};

// The mended file, built under a temporary name from the plan: the tables first, then each
// table's rows, then the indexes from the rows saved; finish() leaves it whole and checked.
// sizeBound: about how large it may grow (the damaged file's size). Throws StorageError; the
// temporary file is gone then.
class MendedFile {
 public:
  MendedFile(const QString &temp, const Plan &plan, std::uint32_t pageSize, qint64 sizeBound);
  ~MendedFile();
  void write(const PlanTable &t, const TableRows &rows);
  void finish();

 private:
  QString temp_;
  const Plan &plan_;
  std::unique_ptr<Connection> db_;
  bool done_ = false;
};

// Flushes a file (or a folder's entries) to the disk; false when that failed.
bool syncFile(const QString &path);

}  // namespace storage::repair
