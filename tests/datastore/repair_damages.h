// Damages for the repair's judge: the named damages of its cases, the damage made at random from
// a seed, and the diaries built from the sound one for the damages that need them (deleted rows
// on freed leaves, lists that do not tell their rows apart, postal codes with letters).
#pragma once

#include "repair_judge.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace repair_judge {

// ---- the damages -------------------------------------------------------------------------

void zeroPage(QByteArray &b, std::uint32_t page);

void put16(QByteArray &b, qint64 at, std::uint32_t v);

void put32(QByteArray &b, qint64 at, std::uint32_t v);

// Where the cell pointer array of a page begins.
qint64 cellPointers(const Diary &d, std::uint32_t page);

const Page *pageOf(const Tree &t, std::uint32_t number);

// The interior pages right above the leaves.
std::vector<const Page *> leafParents(const Tree &t);

// A cell of a table by its row id.
const Cell &cellOf(const TableFacts &t, std::int64_t id);

// The root page number field of an object's entry in the list of tables.
Field rootField(const Diary &d, const char *name);

// A table leaf with this many rows at least, at `share` of the table's leaves in key order.
const Page *leafAt(const TableFacts &t, double share);

// A divider key of two bytes on an interior page right above the leaves, in some table whose
// leaves leave room for it to move by `change` between its neighbours; where it lies.
qint64 dividerWithRoom(const Diary &d, std::int64_t change);

// The sound diary with some trips deleted without secure delete (SQLite's own default, which
// some builds turn on): the leaves freed by the deletion keep the deleted rows, and only the
// free list says they are free. Built from the sound diary once, for the suites that ask for it.
const Diary &diaryWithDeletedTrips();

// ---- damage at random ----------------------------------------------------------------------

// The pages and cells damage at random aims at.
struct Targets {
  std::vector<const Page *> treePages;
  std::vector<std::pair<const TableFacts *, const Cell *>> cells;
  explicit Targets(const Diary &d) {
    for (const auto &[name, t] : d.tables) {
      for (const Page &p : t.tree.pages) {
        treePages.push_back(&p);
        if (p.leaf)
          for (const Cell &c : p.cells) cells.emplace_back(&t, &c);
      }
      for (const Tree &i : t.indexes)
        for (const Page &p : i.pages) treePages.push_back(&p);
    }
  }
};

// Bit flips, zeroed and swapped pages, a cut, cell pointers and varints made bad: one of
// them, of kind 0 to 5; a cut is made once every other damage is done.
void damageStep(const Diary &d, const Targets &targets, std::uint32_t kind, std::mt19937 &random,
                QByteArray &b, std::optional<qint64> &cut, QStringList &done);

// A damaged file and the rows SQLite still reads whole from it.
struct Damage {
  QByteArray bytes;
  std::vector<StillRead> stillRead;
  QStringList done;  // what was done, for the messages of the random run
};

// A few damages of those kinds in each file, all from the seed.
QByteArray damageAtRandom(const Diary &d, unsigned seed, QString *what);

// ---- damages where one part of the file contradicts another -------------------------------

// Writes v as a varint of `length` bytes where one of that length stood; false when v needs
// another length.
bool putVarint(QByteArray &b, qint64 at, std::int64_t v, int length);

// Picks the first of n (a case of the table) or one at random.
std::size_t choose(std::mt19937 *random, std::size_t n);

inline const char *const kSameShape[][2] = {{"Fogas_hmodsz", "Fogas_felsz"},
                                            {"Fogas_felsz", "Fogas_csali"},
                                            {"Fogas_hmodsz", "Fogas_csali"},
                                            {"Irsz", "Terk_Telep"}};

// The tables that hold rows.
std::vector<const TableFacts *> filledTables(const Diary &d);

void cutAt(const Diary &d, Damage &g, double share);

// A bit of a table's root number flipped so that it names the root of an empty table, a
// single empty leaf.
bool rootOntoEmptyLeaf(const Diary &d, Damage &g, const QString &table, std::mt19937 *random = nullptr);

// The root of a table's first index, an interior page, overwritten by one of its own leaves:
// the index reads whole and names only that leaf's rows.
bool indexRootOverwrittenByItsLeaf(const Diary &d, Damage &g, const QString &table,
                                   std::mt19937 *random = nullptr);

// The root of a table's first index overwritten by the index leaf that lies furthest into the
// file (or by its middle leaf in key order), and the file cut just before that leaf: nothing
// left in the file repeats the root's entries. False unless the index root and some of the
// table's leaves lie before the cut.
bool indexRootOverwrittenByALeafPastTheCut(const Diary &d, Damage &g, const QString &table,
                                           bool furthest = true);

// An object's record in the list of tables blanked to zero bytes, its cell left in place.
void entryBlanked(const Diary &d, Damage &g, const QString &name);

// A divider key of an interior page right above a table's leaves changed by `delta`, or its
// two bytes zeroed (delta 0): SQLite still reads every row of the two leaves beside it.
bool dividerKeyChanged(const Diary &d, Damage &g, const QString &table, int delta,
                       std::mt19937 *random = nullptr);

// A leaf of one table and the leaf of another of the same shape whose row ids overlap its
// most change places: the rows of each lie (mostly) in the range the other's parent gives.
bool leavesSwapped(const Diary &d, Damage &g, const QString &a, const QString &b,
                   std::mt19937 *random = nullptr);
// The same with the leaf of the first table given by its place among its leaves in key order.
bool leavesSwappedAt(const Diary &d, Damage &g, const QString &a, const QString &b, std::size_t leaf);

// One bit of a character of a table's name in its entry in the list of tables.
void nameBitFlipped(const Diary &d, Damage &g, const QString &table, int character, int bit);

// A leaf of a table with a few cells, by share of its leaves in key order.
const Page *fullLeaf(const TableFacts &t, double share);

// A cell pointer of a leaf set to the cell before it: that cell two pointers reach, the
// other no pointer. SQLite reads every row of the leaf but the one left without a pointer.
bool cellPointerDuplicated(const Diary &d, Damage &g, const QString &table, double share);

// A row id of a leaf changed to the next row's: SQLite reads both rows, under one row id; the
// table's whole index names each with its key.
bool rowIdToNeighbours(const Diary &d, Damage &g, const QString &table, double share);

// The first overflow page number of one trip's note set to a page of another trip's chain.
bool overflowIntoAnotherChain(const Diary &d, Damage &g, std::int64_t from, std::int64_t into,
                              std::size_t page);

// The interior page zeroed, and the free list's trunk overwritten so that it names the page's
// children and points on past the end of the file.
void zeroedUnderTrunk(const Diary &d, Damage &g, const QString &table, std::uint32_t trunk,
                      const Page &parent);

// An interior page right above a table's leaves zeroed, and the free list's first trunk
// overwritten so that it names that page's leaves and points on past the end of the file:
// a free list that does not read whole.
bool freeListOverwritten(const Diary &d, Damage &g, const QString &table, std::mt19937 *random = nullptr);

// The row ids (lo, hi] the interior pages above a page give it.
std::pair<std::int64_t, std::int64_t> rangeOf(const Pages &pages, const Tree &t, const Page &p);

// In the diary with deleted trips: the header's pointer to the free list's first trunk broken,
// the trips' interior page whose range holds the deleted trips zeroed, and a leaf of each of
// the trips' indexes zeroed. The free list does not read whole, the live leaves under that page
// hang in no tree, and no index tells a live trip from a deleted one; the freed leaves, which
// still hold the deleted trips, are named by a trunk the header no longer reaches.
bool freeListPointerBroken(const Diary &d, Damage &g, std::mt19937 *random = nullptr);

// A byte of the header's layout: the page size doubled (0) or halved (3), reserved bytes at the
// end of every page (1), or the text encoding UTF-16le (2) or UTF-16be (4).
void headerLayoutChanged(Damage &g, int which);

// Pages appended past the end of the file, as many as it holds and more, each an empty table
// leaf whose content area ends 9 bytes before the page does: by the space they leave, reserved
// bytes the file's own pages do not have. The header's page count is left as it was.
void pagesNineBytesShortAppended(const Diary &d, Damage &g);

// A page of one trip's note, `at` its chain's pages from the first, written over with a table
// leaf of another table, or with a page of letters whose link names a page past the end of the
// file.
bool overflowPageOverwritten(const Diary &d, Damage &g, std::int64_t trip, std::size_t at, bool btree);

// The link of the last page of one trip's note, which no reader follows, aimed `past` pages
// past the end of the file; the page's bytes of the note stay as they were.
bool lastOverflowLinkPastTheEnd(const Diary &d, Damage &g, std::int64_t trip, std::uint32_t past);

// One damage of the kinds above, at random; false when the one picked does not apply.
bool contradictionAtRandom(const Diary &d, std::mt19937 &random, Damage &g);

// The pages whose bytes differ from the sound file's (pages past the end among them).
std::set<std::uint32_t> changedPages(const Diary &d, const QByteArray &b);

// One or two damages of the kinds above, and maybe one of the kinds of the first random run.
// A row counts as one SQLite still reads only where its damage is the only change in its
// table's pages, its indexes, the list of tables and the header.
Damage contradictionsAtRandom(const Diary &d, const Targets &targets, unsigned seed);

// ---- rows a whole part of the file proves ----------------------------------------------------

// A table's root number in the list of tables turned onto another table's root (both numbers of
// one length): the other table's own entry, tree and indexes still agree, and SQLite reads its
// every row under both names.
bool rootOntoAnothersRoot(const Diary &d, Damage &g, const QString &table, const QString &other);

// A divider key of a table's root page, an interior page, made larger than every row id (as
// far as its bytes allow) and the header's free list pointer broken: the pages after the key lie
// outside the ranges the root gives them, and the free list does not read whole. SQLite reads
// every row all the same, and the table's whole indexes name each one.
bool rootDividerRaisedAndFreeListBroken(const Diary &d, Damage &g, const QString &table,
                                        std::uint32_t freeList, std::mt19937 *random = nullptr);

// The row id of a leaf's cell changed to `to` (a varint of its length). The whole index still
// names the row by its own id, with its key fields: the rows of the leaf are kept, the changed
// one under its own id, and the row whose id it took as well.
bool rowIdChanged(const Diary &d, Damage &g, const QString &table, const Page &leaf, std::size_t cell,
                  std::int64_t to);

// One bit of a row id flipped so that it names no row of the table.
bool rowIdBitFlipped(const Diary &d, Damage &g, const QString &table, double share, bool far);

// A row id changed to that of a row on a far leaf of the same table.
bool rowIdMadeAFarRows(const Diary &d, Damage &g, const QString &table, double share);

// The sound diary with postal codes that carry letters, as some countries' do: its values no
// longer tell a postal code from a settlement by the kinds of character alone.
const Diary &diaryWithLetteredCodes();

// ---- deleted rows on freed pages ---------------------------------------------------------

// The trips' detail tables: a trip deleted through the program takes its rows there with it.
inline const char *const kTripDetails[] = {"Fogas_hmodsz", "Fogas_felsz", "Fogas_eanyag",
                                           "Fogas_csali",  "Fogas_halak", "Fogas_halak_ossz"};

// The sound diary with the trips of the diary with deleted trips deleted again, and their
// methods, gear, groundbait, baits, catches and totals with them, without secure delete: the
// freed leaves of every trip table keep the deleted rows.
const Diary &diaryWithDeletedDetails();

// The sound diary's rows of a table deleted from this diary.
const Rows &deletedOf(const Diary &d, const QString &table);

// The interior pages right above a table's leaves whose range holds deleted rows, most first.
std::vector<const Page *> parentsOfDeleted(const Diary &d, const QString &table);

// The interior page whose range held the deleted rows of a table zeroed, and the free list's
// first trunk overwritten so that it names that page's children and points on past the end:
// the freed leaves that held the deleted rows are named by no free list any more.
bool freedTrunkOverwritten(const Diary &d, Damage &g, const QString &table, std::mt19937 *random = nullptr);

// A table's root, an interior page, zeroed: none of its leaves hangs in a tree.
bool rootZeroed(const Diary &d, Damage &g, const QString &table);

// The header's pointer to the free list and its page count changed: past the end, onto a page
// of a tree, or onto page 1; the count halved or made larger than the file.
bool freeListHeaderDamaged(const Diary &d, Damage &g, std::mt19937 *random = nullptr);

// A leaf of each index of a table zeroed: no index of it reads whole.
bool indexLeafZeroed(const Diary &d, Damage &g, const QString &table, std::mt19937 *random = nullptr);

// ---- lists of methods, gear and baits that do not tell their rows apart --------------------

// How the lists the trips' methods, gear and baits are chosen from stand beside the rows.
enum class ListsKind { Empty, Edited, SharingNames };

// The sound diary with each trip's method, gear and bait one of five names (baits with a count,
// as a bait is written down), and the lists: emptied (as the shipped diary has them), edited
// after the trips used them (a name renamed, so that rows hold a name the list no longer has),
// or sharing a name (a method and a gear both called "Feeder").
const Diary &diaryWithLists(ListsKind kind);

// Two pairs of same-shape leaves swapped in one file, four leaves apart: the first pair's
// tables (a, b), then (c, e). False when no four leaves apart were found.
bool twoPairsSwapped(const Diary &d, Damage &g, const char *a, const char *b, const char *c, const char *e,
                     std::mt19937 *random);

// ---- roots turned onto other roots ----------------------------------------------------

// A table's root number in the list of tables set to the root of another object of it (a table
// or an index, empty or not); false when that number does not fit the field's bytes.
bool rootOntoRoot(const Diary &d, Damage &g, const QString &table, const QString &other);

// The objects of the list of tables that have a root, tables and indexes.
QStringList objectsWithRoots(const Diary &d);

// ---- leaves whose row ids lie mostly outside the range their parent gives ----------------

// How many of a page's rows lie in (lo, hi].
std::size_t rowsIn(const Page &p, std::int64_t lo, std::int64_t hi);

// The leaf of `b`, a table of the same shape as `a`, that stands in place of a leaf of `a`
// (swapped with it, or written over it) with about `share` of its row ids in the range the
// leaf's parent gives and the rest outside it: none where `share` is 0, some but fewer than
// half otherwise. False when no leaf of `b` lies so.
bool leafMostlyOutsideItsRange(const Diary &d, Damage &g, const QString &a, const QString &b, double share,
                               bool swap, std::mt19937 *random = nullptr);

// A freed leaf of a table's deleted rows named in place of a live leaf by an interior page above
// the leaves, where about `share` of its row ids (some, fewer than half) lie in the range that
// live leaf had. False when no freed leaf lies so.
bool freedLeafNamedByInterior(const Diary &d, Damage &g, const QString &table, double share,
                              std::mt19937 *random = nullptr);

// The diary whose trips were deleted with their details, and then trips written anew with every
// fifth row id of the middle of the deleted range (copies of early trips on other days): the
// trips' leaf over the deleted range is split among them, so that the divider keys above the
// new leaves fall among the deleted trips that freed leaves still hold.
const Diary &diaryWithTripsInADeletedRange();

const Diary &diaryWithEmptyLists();

// ---- roots aimed at their own tree, dividers no witness proves ------------------------------

// A table's root number aimed at a leaf of its own tree, at `share` of its leaves.
bool rootOntoOwnPage(const Diary &d, Damage &g, const QString &table, double share);
// The leaves of a table other than the one at `share` zeroed, and the roots of its indexes.
void otherLeavesAndIndexRootsZeroed(const Diary &d, Damage &g, const QString &table, double share);
// A leaf of the table zeroed with every index leaf that names one of its rows, and the divider
// key just below it raised by `raise`.
bool leafAndItsIndexLeavesZeroedDividerRaised(const Diary &d, Damage &g, const QString &table, int raise);

// ---- rows a staging twin, a free list zeroed in the header or a row id flipped hides ---------

// The staging twins of the trip tables, each with its twin: their rows are thrown away at every
// start.
inline const char *const kStagingTwins[][2] = {{"Fogas_hmodsz_tmp", "Fogas_hmodsz"},
                                               {"Fogas_felsz_tmp", "Fogas_felsz"},
                                               {"Fogas_csali_tmp", "Fogas_csali"},
                                               {"Fogas_halak_tmp", "Fogas_halak"}};

// A staging table's empty root leaf swapped with a leaf of its twin below an interior page, or
// that leaf copied over it: the twin's whole index names the leaf's rows, and the staging
// table's entry names them too. False when the staging table is not an empty leaf.
bool stagingRootTakesATwinsLeaf(const Diary &d, Damage &g, const QString &staging, const QString &twin,
                                bool swap, std::mt19937 *random = nullptr);

// The header's pointer to the free list and its page count both zeroed: the file reads as one
// with no free list at all, though the freed pages and their trunks still lie in it.
void freeListZeroedInTheHeader(Damage &g);

// One bit of a row id flipped so that it names another row of the table further than its
// neighbours, on the same leaf or on another: SQLite reads both cells, and the whole index names
// each row with its key.
bool rowIdFlippedOntoAnothers(const Diary &d, Damage &g, const QString &table, double share, bool samePage);

// The last character of a row's first key field changed to another digit in its record, on a
// leaf at `share` of the table's leaves: the field keeps its form and its place between its
// neighbours' keys, and the table's index, which reads whole, names the row with the key it had.
// False when that field does not end in a digit on the leaf.
bool keyDigitChangedInARow(const Diary &d, Damage &g, const QString &table, double share);

// ---- aimed damages of the campaign -----------------------------------------------------------

// A table's root number in the list of tables set to `page`; false when it does not fit the
// field's bytes.
bool rootNumberSet(const Diary &d, Damage &g, const QString &table, std::uint32_t page);

// A table's root number aimed at a page of its own tree: its first, middle or last leaf, or an
// interior page right below the root (`where` 0 to 3), of those whose number fits the entry's
// field. False when the root is a leaf or there is no such page.
bool rootOntoOwnPage(const Diary &d, Damage &g, const QString &table, int where);

// The sound diary built with pages taken before its tables: every root number takes two bytes
// in its entry, so that a root can be aimed at any page of the file.
const Diary &diaryWithTwoByteRoots();

// A leaf of each of the three trip detail tables of one shape swapped with one of the next in a
// ring: methods with gear, gear with baits, baits with methods. False when six distinct leaves
// were not found.
bool leavesSwappedInARing(const Diary &d, Damage &g, std::mt19937 *random = nullptr);

// The root numbers of three tables turned in a ring in the list of tables: a takes b's root, b
// takes c's, c takes a's. False when a number does not fit the field's bytes.
bool rootsTurnedInARing(const Diary &d, Damage &g, const QString &a, const QString &b, const QString &c);

// A leaf of an index of `from` written over a leaf of an index of `onto`.
bool indexLeafCopiedOver(const Diary &d, Damage &g, const QString &from, const QString &onto,
                         std::mt19937 *random = nullptr);
// The same with the indexes and leaves chosen: the leaf at share `fromAt` of the index `from`
// (as stored), in key order (0 the first, 1 the last), over the leaf at share `ontoAt` of `onto`.
bool indexLeafCopiedOver(const Diary &d, Damage &g, const QString &from, const QString &onto, double fromAt,
                         double ontoAt);

// A divider key of a table moved by `delta` (a varint of its length): on its root page, or on an
// interior page right above its leaves.
bool dividerMoved(const Diary &d, Damage &g, const QString &table, int delta, bool root,
                  std::mt19937 *random = nullptr);

// A leaf of a table zeroed with every leaf of its indexes that names one of its rows, and the
// divider key before it moved by `delta`: the loss is bounded only by a divider no witness proves.
bool leafZeroedWithItsEntriesAndDividerMoved(const Diary &d, Damage &g, const QString &table, int delta,
                                             std::mt19937 *random = nullptr);

// Both free-list fields of the header, its first trunk and its page count, zeroed: they read as a
// whole, empty free list, though freed pages lie in the file.
bool freeListHeaderZeroed(const Diary &d, Damage &g);

// The staging tables whose root is a single leaf and whose twin holds rows.
QStringList stagingTables(const Diary &d);

// A staging table's root leaf swapped with a leaf of its twin (`how` 0), written over by one (1),
// or its root number aimed at the twin's root (2).
bool stagingRootFromTwin(const Diary &d, Damage &g, const QString &staging, int how,
                         std::mt19937 *random = nullptr);

// The rows whose values spill onto overflow pages, as (table, row id).
std::vector<std::pair<QString, std::int64_t>> rowsWithOverflow(const Diary &d);

// The link of the last page of a row's overflow chain set to `to`: past the end of the file or
// onto any page, a link no reader follows.
bool lastOverflowLinkSet(const Diary &d, Damage &g, const QString &table, std::int64_t id, std::uint32_t to);

// The first overflow pointer of one row aimed at page `page` of another row's chain.
bool overflowPointerIntoChain(const Diary &d, Damage &g, const QString &table, std::int64_t from,
                              const QString &intoTable, std::int64_t into, std::size_t page);

// The row id of a cell of a table turned onto another existing row id of it.
bool rowIdOntoExisting(const Diary &d, Damage &g, const QString &table, std::mt19937 &random);

// Two of the header's layout fields changed at once: the page size, the reserved bytes, the text
// encoding.
void headerFieldsChanged(Damage &g, std::mt19937 &random);

}  // namespace repair_judge
