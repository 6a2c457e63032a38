// Damaged diaries mended by the whole-file repair, each judged by the rules of the repair's judge
// (repair_judge.h), which do not reuse the code under test; the damages come from
// repair_damages.h. The repair has to keep every row that still lies whole on an intact page,
// in its own table and with its own values, state every loss, call no damaged table whole and no
// whole table damaged, give a file with the program's tables or leave the damaged one as it was,
// and keep one copy of it.
#include "qstring_print.h"
#include "repair_damages.h"
#include "repair_judge.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace {

using namespace repair_judge;

struct RepairCase {
  const char *name;
  std::function<void(const Diary &, QByteArray &)> damage;
};

const RepairCase kCases[] = {
    {"InteriorPageOfTripsZeroed",
     [](const Diary &d, QByteArray &b) {
       // An interior page below the root: every leaf under it lies intact.
       const std::vector<const Page *> parents = leafParents(d.table("Fogas").tree);
       ASSERT_GE(parents.size(), 3u) << "the trips have no interior pages below their root";
       zeroPage(b, parents[parents.size() / 2]->number);
     }},
    {"RootNumberOfTripsFlippedInTheListOfTables",
     [](const Diary &d, QByteArray &b) {
       const Field f = rootField(d, "Fogas");
       b[f.valueAt + f.valueLength - 1] = char(b[f.valueAt + f.valueLength - 1] ^ 0x01);
     }},
    {"CellPointerOfTripsRootPastThePageEnd",
     [](const Diary &d, QByteArray &b) {
       const Page &root = d.table("Fogas").tree.pages.front();
       ASSERT_FALSE(root.leaf);
       put16(b, cellPointers(d, root.number) + 2 * qint64(root.children.size() / 2), kPageSize + 40);
     }},
    {"ChildPointerOfTripsRootOntoAnEmptyLeafOfAnotherTable",
     [](const Diary &d, QByteArray &b) {
       const TableFacts &empty = d.table("Fogas_halak_ossz_tmp");
       ASSERT_TRUE(empty.rows.empty());
       ASSERT_TRUE(empty.tree.pages.front().leaf);
       const Page &root = d.table("Fogas").tree.pages.front();
       put32(b, root.childAt[root.children.size() / 2], empty.root);
     }},
    {"ChildPointerOfFishOntoALeafOfTotals",
     [](const Diary &d, QByteArray &b) {
       // Both tables have seven fields.
       const std::vector<const Page *> parents = leafParents(d.table("Fogas_halak").tree);
       ASSERT_FALSE(parents.empty());
       const Page *parent = parents.front();
       put32(b, parent->childAt[parent->children.size() / 2],
             leafAt(d.table("Fogas_halak_ossz"), 0.5)->number);
     }},
    {"BitFlippedInATripsRecordHeader",
     [](const Diary &d, QByteArray &b) {
       const Cell &c = cellOf(d.table("Fogas"), kTrips / 3);
       const std::vector<Field> f = d.pages().fields(c.payload);
       ASSERT_EQ(f[0].serial, 13 + 2 * 26);           // the key, 26 letters of text
       b[f[0].typeAt] = char(b[f[0].typeAt] ^ 0x01);  // 26 bytes of blob
     }},
    {"OverflowPageInTheMiddleOfALongNoteZeroed",
     [](const Diary &d, QByteArray &b) {
       const std::vector<std::uint32_t> &chain = d.table("Fogas").place.at(kLongNoteTrip).overflow;
       ASSERT_GE(chain.size(), 10u);
       zeroPage(b, chain[chain.size() / 2]);
     }},
    {"CutAtHalfBelowTheDetailTablesInteriorPages",
     [](const Diary &d, QByteArray &b) {
       const std::uint32_t kept = d.pageCount() / 2;
       // Some detail table has an interior page past the cut above a leaf before it.
       int orphans = 0;
       for (const char *detail :
            {"Fogas_hmodsz", "Fogas_felsz", "Fogas_eanyag", "Fogas_csali", "Fogas_halak", "Fogas_halak_ossz"})
         for (const Page *leaf : d.table(detail).tree.leaves())
           if (leaf->number <= kept &&
               std::any_of(leaf->path.begin(), leaf->path.end(), [&](std::uint32_t p) { return p > kept; }))
             ++orphans;
       ASSERT_GT(orphans, 0) << "no detail leaf before the cut hangs under an interior page after it";
       b.resize(qint64(kept) * kPageSize);
     }},
    {"CellPointerOfPageOneDamaged",
     [](const Diary &d, QByteArray &b) {
       const int cells = int(d.pages().u16(100 + 3));
       ASSERT_GT(cells, 1);
       put16(b, cellPointers(d, 1) + 2 * (cells / 2), 0xfff3);
     }},
    {"RootsOfFishAndMoonPhasesSwappedInTheListOfTables",
     [](const Diary &d, QByteArray &b) {
       const Field fish = rootField(d, "Fogas_halak"), moon = rootField(d, "T_Holdf");
       ASSERT_EQ(fish.valueLength, moon.valueLength);
       const QByteArray fishRoot = d.bytes.mid(fish.valueAt, fish.valueLength);
       b.replace(fish.valueAt, fish.valueLength, d.bytes.mid(moon.valueAt, moon.valueLength));
       b.replace(moon.valueAt, moon.valueLength, fishRoot);
     }},
    {"TripLeafZeroedAndARowIdOfItsIndexChanged",
     [](const Diary &d, QByteArray &b) {
       const TableFacts &trips = d.table("Fogas");
       zeroPage(b, leafAt(trips, 0.3)->number);
       // An entry naming a trip on another, intact leaf now names a row id nobody has.
       const std::int64_t named = leafAt(trips, 0.7)->cells.front().rowId;
       const Pages pages = d.pages();
       for (const Page *leaf : trips.indexes.front().leaves())
         for (const Cell &c : leaf->cells)
           if (c.rowId == named) {
             const Field id = pages.fields(c.payload).back();
             ASSERT_EQ(id.valueLength, 2);
             b[id.valueAt] = char(b[id.valueAt] ^ 0x40);
             return;
           }
       FAIL() << "no index entry names trip " << named;
     }},
    {"TripLeafZeroedAndAnIndexLeafOverwrittenByItsNeighbour",
     [](const Diary &d, QByteArray &b) {
       const TableFacts &trips = d.table("Fogas");
       zeroPage(b, leafAt(trips, 0.3)->number);
       const std::vector<const Page *> leaves = trips.indexes.front().leaves();
       const std::size_t i = leaves.size() * 6 / 10;
       b.replace(qint64(leaves[i]->number - 1) * kPageSize, kPageSize,
                 d.bytes.mid(qint64(leaves[i + 1]->number - 1) * kPageSize, kPageSize));
     }},
    {"SerialTypeChangedSoThatTheFieldsEndBeforeTheRecord",
     [](const Diary &d, QByteArray &b) {
       const Cell &c = cellOf(d.table("Fogas"), 2 * kTrips / 3);
       const std::vector<Field> f = d.pages().fields(c.payload);
       const int vizhom = 7;
       ASSERT_EQ(d.table("Fogas").def->fields[vizhom].name, "VIZHOM");
       ASSERT_EQ(f[vizhom].serial, 1);  // one byte, 8 to 24
       b[f[vizhom].typeAt] = char(9);   // the constant 1: no byte
     }},
};

void moveDivider(const Diary &d, QByteArray &b, std::int64_t change) {
  const qint64 at = dividerWithRoom(d, change);
  ASSERT_GT(at, 0) << "no divider key with room for " << change;
  int n = 0;
  const std::int64_t moved = d.pages().varint(at, &n) + change;
  b[at] = char(0x80 | (moved >> 7));
  b[at + 1] = char(moved & 0x7f);
}

const RepairCase kRowsSqliteReads[] = {
    {"DividerKeyRaisedBy20", [](const Diary &d, QByteArray &b) { moveDivider(d, b, 20); }},
    {"DividerKeyLoweredBy20", [](const Diary &d, QByteArray &b) { moveDivider(d, b, -20); }},
    {"DividerKeysTwoBytesZeroed",
     [](const Diary &d, QByteArray &b) {
       const qint64 at = dividerWithRoom(d, 0);
       ASSERT_GT(at, 0);
       b[at] = b[at + 1] = 0;
     }},
    {"TwoPointersOfATripLeafToOneCell",
     [](const Diary &d, QByteArray &b) {
       const Page *leaf = leafAt(d.table("Fogas"), 0.5);
       ASSERT_GT(leaf->cells.size(), 3u);
       const qint64 pointers = cellPointers(d, leaf->number);
       put16(b, pointers + 2 * 3, d.pages().u16(pointers + 2 * 2));
     }},
    {"CellPointerOfATripLeafPastThePageEnd",
     [](const Diary &d, QByteArray &b) {
       const Page *leaf = leafAt(d.table("Fogas"), 0.4);
       const qint64 pointer = cellPointers(d, leaf->number) + 2;
       put16(b, pointer, d.pages().u16(pointer) + 5 * kPageSize);
     }},
    {"PageSizeInTheHeaderDoubled", [](const Diary &, QByteArray &b) { put16(b, 16, 2 * kPageSize); }},
    {"PageSizeInTheHeaderNoPowerOfTwo", [](const Diary &, QByteArray &b) { put16(b, 16, kPageSize + 24); }},
    {"ReservedBytesInTheHeaderWhereThereAreNone", [](const Diary &, QByteArray &b) { b[20] = char(32); }},
    {"EncodingInTheHeaderUtf16", [](const Diary &, QByteArray &b) { b[59] = char(2); }},
};

// The sound diary, built and read once for every suite of the file.
const Diary *diary = nullptr;

void makeDiary() {
  if (!diary) diary = &soundDiary();
}

// A case of any table is printed by its name.
template <typename Case>
requires requires(const Case &c, std::ostream &os) {
  os << c.name;
}
void PrintTo(const Case &c, std::ostream *os) {
  *os << c.name;
}

// A table of cases on the sound diary, each case with a folder of its own.
template <typename Case>
class OnTheSoundDiary : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { makeDiary(); }
  QTemporaryDir dir_;
};

class RepairCases : public OnTheSoundDiary<RepairCase> {};

// The sound diary holds what the rules need: three levels in the trip tables, every row on a
// leaf the parser found, every value of a kind its column takes; and mended as it is, nothing
// changes and nothing is reported.
TEST_F(RepairCases, TheSoundDiaryIsWhatTheRulesExpect) {
  const Diary &d = *diary;
  for (const char *deep : {"Fogas", "Fogas_halak", "Fogas_halak_ossz"})
    EXPECT_FALSE(leafParents(d.table(deep).tree).empty()) << deep;
  for (const auto &[name, t] : d.tables) {
    EXPECT_EQ(t.place.size(), t.rows.size()) << name.toStdString();
    for (const auto &[id, values] : t.rows)
      for (int f = 0; f < t.def->fields.size(); ++f)
        ASSERT_TRUE(fitsColumn(values[std::size_t(f)], t.def->fields[f].type))
            << name.toStdString() << " " << id << " " << t.def->fields[f].name.toStdString();
  }
  EXPECT_EQ(d.table("Fogas").rows.size(), std::size_t(kTrips));
  const Outcome o = runRepair(dir_.path(), d.bytes, "the sound diary");
  const QStringList v = judge(d, o, true);
  EXPECT_TRUE(v.isEmpty()) << v.join('\n').toStdString();
}

TEST_P(RepairCases, EveryIntactRowIsKeptInItsOwnTableAndEveryLossIsSaid) {
  const Diary &d = *diary;
  QByteArray damaged = d.bytes;
  GetParam().damage(d, damaged);
  if (HasFatalFailure()) return;
  ASSERT_NE(damaged, d.bytes);
  const Outcome o = runRepair(dir_.path(), damaged, GetParam().name);
  const QStringList v = judge(d, o, true);
  EXPECT_TRUE(v.isEmpty()) << v.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Damages, RepairCases, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(RowsSqliteReads, RepairCases, ::testing::ValuesIn(kRowsSqliteReads),
                         [](const auto &info) { return std::string(info.param.name); });

// Repairs the file each seed's damage makes (a file the damage left sound is passed over) and
// judges it, by the named cases' rules if strict: every file must keep every rule.
void expectSeededFilesKeepTheRules(const Diary &d, unsigned files, bool strict,
                                   const std::function<Damage(unsigned seed)> &damage) {
  QStringList failures;
  std::map<QString, int> byRule;
  int mended = 0;
  for (unsigned seed = 1; seed <= files; ++seed) {
    const Damage g = damage(seed);
    if (g.bytes == d.bytes) continue;
    QTemporaryDir dir;
    const Outcome o = runRepair(dir.path(), g.bytes, "file " + std::to_string(seed));
    if (o.repair) ++mended;
    const QStringList v = judge(d, o, strict, g.stillRead);
    for (const QString &line : v) ++byRule[line.left(1)];
    if (!v.isEmpty())
      failures << QStringLiteral("file %1 (%2):\n  %3")
                      .arg(seed)
                      .arg(g.done.join(QStringLiteral(", ")), v.join(QStringLiteral("\n  ")));
  }
  QStringList tally;
  for (const auto &[rule, n] : byRule) tally << QStringLiteral("%1) %2").arg(rule).arg(n);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << files << " files broke a rule ("
                                  << tally.join(QStringLiteral(", ")).toStdString() << "); " << mended
                                  << " mended; the first ones:\n"
                                  << failures.mid(0, 12).join('\n').toStdString();
}

TEST_F(RepairCases, FilesDamagedAtRandomAreJudgedByTheSameRules) {
  const Diary &d = *diary;
  expectSeededFilesKeepTheRules(d, 150, false, [&](unsigned seed) {
    QString what;
    Damage g{damageAtRandom(d, seed, &what), {}, {}};
    g.done << what;
    return g;
  });
}

struct ContradictionCase {
  const char *name;
  std::function<void(const Diary &, Damage &)> damage;
  bool deletedTrips = false;  // made on the diary with deleted trips on freed leaves
};

const ContradictionCase kContradictions[] = {
    {"RootOfTripsFlippedOntoAnEmptyLeafAndTheFileCut",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(rootOntoEmptyLeaf(d, g, "Fogas")) << "no bit of the trips' root names an empty leaf";
       cutAt(d, g, 0.6);
     }},
    {"RootOfMethodsFlippedOntoAnEmptyLeafAndTheFileCut",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(rootOntoEmptyLeaf(d, g, "Fogas_hmodsz"))
           << "no bit of the methods' root names an empty leaf";
       cutAt(d, g, 0.6);
     }},
    // With the free list not whole, every leaf no tree holds may be a freed one: the table's
    // whole index names every row on them, and is the only witness they can have.
    {"RootOfMoonPhasesFlippedOntoAnEmptyLeafAndTheFreeListOverwritten",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(rootOntoEmptyLeaf(d, g, "T_Holdf")) << "no bit of the moon phases' root names an empty leaf";
       ASSERT_TRUE(freeListOverwritten(d, g, "Fogas_eanyag"));
     }},
    {"RootOfFishingPlacesFlippedOntoAnEmptyLeafAndTheFreeListOverwritten",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(rootOntoEmptyLeaf(d, g, "T_Horgaszhely"))
           << "no bit of the fishing places' root names an empty leaf";
       ASSERT_TRUE(freeListOverwritten(d, g, "Fogas"));
     }},
    {"IndexRootOfMethodsOverwrittenByItsLeafAndTheFileCut",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(indexRootOverwrittenByItsLeaf(d, g, "Fogas_hmodsz"));
       cutAt(d, g, 0.75);
     }},
    {"IndexRootOfTripsOverwrittenByItsLeafTheFileCutAndTheEntryBlanked",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(indexRootOverwrittenByItsLeaf(d, g, "Fogas"));
       cutAt(d, g, 0.75);
       entryBlanked(d, g, "Fogas");
     }},
    // The leaf the index root was copied from is gone with the cut: the root reads as a whole
    // index of one page, though the table's rows lie on live leaves no tree takes that it names
    // none of, and no other table could hold.
    {"IndexRootOfTripsOverwrittenByALeafPastTheCutAndTheEntryBlanked",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(indexRootOverwrittenByALeafPastTheCut(d, g, "Fogas"));
       entryBlanked(d, g, "Fogas");
     }},
    {"IndexRootOfCatchesOverwrittenByALeafPastTheCutAndTheEntryBlanked",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(indexRootOverwrittenByALeafPastTheCut(d, g, "Fogas_halak"));
       entryBlanked(d, g, "Fogas_halak");
     }},
    {"IndexRootOfMethodsOverwrittenByItsLeafTheFileCutAndTheEntryBlanked",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(indexRootOverwrittenByItsLeaf(d, g, "Fogas_hmodsz"));
       cutAt(d, g, 0.75);
       entryBlanked(d, g, "Fogas_hmodsz");
     }},
    // The leaf the baits' index root was copied from lies past the cut: the root reads whole as
    // one page, and only the index's other leaves, which no tree takes and whose entries the
    // methods' and tackle's indexes repeat, show that it held more.
    {"IndexRootOfBaitsOverwrittenByItsLeafTheEntryBlankedAndTheFileCutBeforeThatLeaf",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(indexRootOverwrittenByALeafPastTheCut(d, g, "Fogas_csali", false));
       entryBlanked(d, g, "Fogas_csali");
     }},
    {"IndexRootOfMoonPhasesOverwrittenByItsLeafTheFileCutAndTheEntryBlanked",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(indexRootOverwrittenByItsLeaf(d, g, "T_Holdf"));
       cutAt(d, g, 0.75);
       entryBlanked(d, g, "T_Holdf");
     }},
    {"DividerKeyOfGroundbaitChangedBy7AndAnIndexLeafZeroed",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(dividerKeyChanged(d, g, "Fogas_eanyag", 7));
       const std::vector<const Page *> leaves = d.table("Fogas_eanyag").indexes.front().leaves();
       zeroPage(g.bytes, leaves[leaves.size() / 3]->number);
     }},
    {"DividerKeyOfGroundbaitChangedBy20",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(dividerKeyChanged(d, g, "Fogas_eanyag", 20)); }},
    {"DividerKeyOfGroundbaitChangedBy30",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(dividerKeyChanged(d, g, "Fogas_eanyag", 30)); }},
    {"DividerKeyOfGroundbaitZeroed",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(dividerKeyChanged(d, g, "Fogas_eanyag", 0)); }},
    {"LeavesOfMethodsAndTackleSwapped",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(leavesSwapped(d, g, "Fogas_hmodsz", "Fogas_felsz")); }},
    {"LeavesOfTackleAndBaitsSwapped",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(leavesSwapped(d, g, "Fogas_felsz", "Fogas_csali")); }},
    {"LeafOfPostalCodesWhereOneOfSettlementsWas",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(leavesSwapped(d, g, "Irsz", "Terk_Telep")); }},
    {"LeafOfPostalCodesWhereOneOfSettlementsWasAndAnIndexLeafOfEachZeroed",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(leavesSwapped(d, g, "Irsz", "Terk_Telep"));
       // No index reads whole: the keys no longer tell a postal code from a settlement.
       for (const char *table : {"Irsz", "Terk_Telep"})
         for (const Tree &index : d.table(table).indexes) {
           const std::vector<const Page *> leaves = index.leaves();
           ASSERT_GE(leaves.size(), 2u) << table;
           zeroPage(g.bytes, leaves.front()->number);
         }
     }},
    // The settlements' index root holds one of its own leaves' entries; the postal codes'
    // whole index on the settlement names holds the same entries, row id for row id.
    {"IndexRootOfSettlementsOverwrittenByItsLeafAndTheEntryBlanked",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(indexRootOverwrittenByItsLeaf(d, g, "Terk_Telep"));
       entryBlanked(d, g, "Terk_Telep");
     }},
    {"IndexRootOfSettlementsOverwrittenByItsLeafTheEntryBlankedAndThePageSizeHalved",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(indexRootOverwrittenByItsLeaf(d, g, "Terk_Telep", nullptr));
       entryBlanked(d, g, "Terk_Telep");
       headerLayoutChanged(g, 3);
     }},
    // The settlements' tree holds a leaf of postal codes under its row ids, and the
    // settlements' index pages name those ids with the same settlement names the postal
    // codes' index holds: the swapped-in leaf shows nothing against them.
    {"FirstLeafOfPostalCodesWhereOneOfSettlementsWas",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(leavesSwappedAt(d, g, "Irsz", "Terk_Telep", 0)); }},
    {"SecondLeafOfPostalCodesWhereOneOfSettlementsWasAndTheFileCut",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(leavesSwappedAt(d, g, "Irsz", "Terk_Telep", 1));
       // The cut takes pages of other tables only.
       for (const char *table : {"Irsz", "Terk_Telep"}) {
         std::set<std::uint32_t> pages = d.table(table).tree.all;
         for (const Tree &index : d.table(table).indexes) pages.insert(index.all.begin(), index.all.end());
         ASSERT_LT(*pages.rbegin(), std::uint32_t(0.19 * d.pageCount())) << table;
       }
       cutAt(d, g, 0.19);
     }},
    {"RootsOfPostalCodesAndSettlementsAndAnIndexLeafOfEachZeroed",
     [](const Diary &d, Damage &g) {
       // Nothing tells the two tables' leaves apart: no tree, no index that reads whole, no
       // own leaf to show what their values look like.
       for (const char *table : {"Irsz", "Terk_Telep"}) {
         const TableFacts &t = d.table(table);
         ASSERT_FALSE(t.tree.pages.front().leaf) << table;
         zeroPage(g.bytes, t.root);
         for (const Tree &index : t.indexes) zeroPage(g.bytes, index.leaves().front()->number);
       }
       g.done << QStringLiteral("roots of Irsz and Terk_Telep and an index leaf of each zeroed");
     }},
    {"RootOfTripsTwoLeavesAndAnIndexLeafZeroed",
     [](const Diary &d, Damage &g) {
       // The interior pages below the root are all that divides the row ids; no index names
       // every row.
       const TableFacts &trips = d.table("Fogas");
       ASSERT_FALSE(leafParents(trips.tree).empty());
       zeroPage(g.bytes, trips.root);
       zeroPage(g.bytes, leafAt(trips, 0.3)->number);
       zeroPage(g.bytes, leafAt(trips, 0.6)->number);
       for (const Tree &index : trips.indexes)
         zeroPage(g.bytes, index.leaves()[index.leaves().size() / 2]->number);
       g.done << QStringLiteral("root of Fogas, two of its leaves and a leaf of each index zeroed");
     }},
    {"NameOfTripsFlippedInTheListOfTables",
     [](const Diary &d, Damage &g) {
       nameBitFlipped(d, g, "Fogas", -1, 1);
       ASSERT_TRUE(g.done.back().endsWith(QStringLiteral("\"Fogaq\"")));
     }},
    {"CellOfATripLeafReachedByTwoPointers",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(cellPointerDuplicated(d, g, "Fogas", 0.4)); }},
    {"RowIdOfATripChangedToItsNeighbours",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rowIdToNeighbours(d, g, "Fogas", 0.6)); }},
    {"NoteOverflowPointerIntoAnotherNotesChain",
     [](const Diary &d, Damage &g) {
       ASSERT_LT(kNote, kOtherNote);  // the other chain from its third page is long enough
       ASSERT_TRUE(overflowIntoAnotherChain(d, g, kNoteTrip, kOtherNoteTrip, 2));
     }},
    {"NoteOverflowPointersCrossedIntoEachOthersChains",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(overflowIntoAnotherChain(d, g, kNoteTrip, kOtherNoteTrip, 3));
       ASSERT_TRUE(overflowIntoAnotherChain(d, g, kOtherNoteTrip, kNoteTrip, 2));
     }},
    {"NoteOverflowPointersCrossedOneOntoTheOthersFirstPage",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(overflowIntoAnotherChain(d, g, kNoteTrip, kOtherNoteTrip, 4));
       ASSERT_TRUE(overflowIntoAnotherChain(d, g, kOtherNoteTrip, kNoteTrip, 0));
     }},
    {"FreeListTrunkOverwrittenAndAnInteriorPageOfTripsZeroed",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(freeListOverwritten(d, g, "Fogas")); }},
    {"FreeListPointerBrokenAnInteriorPageOfTripsAndAnIndexLeafZeroedWithDeletedTripsOnFreedLeaves",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(freeListPointerBroken(d, g)); }, true},
    {"PageSizeInTheHeaderDoubled", [](const Diary &, Damage &g) { headerLayoutChanged(g, 0); }},
    {"ReservedBytesInTheHeaderSet", [](const Diary &, Damage &g) { headerLayoutChanged(g, 1); }},
    {"TextEncodingInTheHeaderChanged", [](const Diary &, Damage &g) { headerLayoutChanged(g, 2); }},
    {"PagesEndingNineBytesShortAppended",
     [](const Diary &d, Damage &g) { pagesNineBytesShortAppended(d, g); }},
    {"ReservedBytesInTheHeaderSetAndPagesEndingNineBytesShortAppended",
     [](const Diary &d, Damage &g) {
       headerLayoutChanged(g, 1);
       pagesNineBytesShortAppended(d, g);
     }},
    {"PageSizeInTheHeaderDoubledAndPagesEndingNineBytesShortAppended",
     [](const Diary &d, Damage &g) {
       headerLayoutChanged(g, 0);
       pagesNineBytesShortAppended(d, g);
     }},
    {"SignatureBitFlipped",
     [](const Diary &, Damage &g) {
       g.bytes[3] = char(g.bytes[3] ^ 0x10);
       g.done << QStringLiteral("a bit of the signature flipped");
     }},
    {"SignatureAndReservedBytesChanged",
     [](const Diary &, Damage &g) {
       g.bytes[14] = char(g.bytes[14] ^ 0x01);
       headerLayoutChanged(g, 1);
     }},
    {"NotePageOverwrittenByALeafOfAnotherTable",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(overflowPageOverwritten(d, g, kNoteTrip, 2, true)); }},
    {"LastNotePageOverwrittenByALeafOfAnotherTable",
     [](const Diary &d, Damage &g) {
       const std::size_t last = d.table("Fogas").place.at(kOtherNoteTrip).overflow.size() - 1;
       ASSERT_TRUE(overflowPageOverwritten(d, g, kOtherNoteTrip, last, true));
     }},
    {"NotePageLinkingPastTheEnd",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(overflowPageOverwritten(d, g, kLongNoteTrip, 3, false)); }},
    {"LastNotePagesLinkAimedPastTheEnd",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(lastOverflowLinkPastTheEnd(d, g, kOtherNoteTrip, 1000)); }},
    {"LastLongNotePagesLinkAimedJustPastTheEnd",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(lastOverflowLinkPastTheEnd(d, g, kLongNoteTrip, 1)); }},
    {"NoteOverflowPointerOntoTheFirstPageOfALongerNotesChain",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(overflowIntoAnotherChain(d, g, kNoteTrip, kOtherNoteTrip, 0)); }},
    {"NoteOverflowPointerIntoTheMiddleOfALongerNotesChain",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(overflowIntoAnotherChain(d, g, kOtherNoteTrip, kLongNoteTrip, 3)); }},
    {"PageSizeHalvedAndUtf16beInTheHeader",
     [](const Diary &, Damage &g) {
       headerLayoutChanged(g, 3);
       headerLayoutChanged(g, 4);
     }},
    {"PageSizeDoubledAndUtf16leInTheHeader",
     [](const Diary &, Damage &g) {
       headerLayoutChanged(g, 0);
       headerLayoutChanged(g, 2);
     }},
    {"PageSizeHalvedAndReservedBytesInTheHeader",
     [](const Diary &, Damage &g) {
       headerLayoutChanged(g, 3);
       headerLayoutChanged(g, 1);
     }},
    {"ReservedBytesAndUtf16beInTheHeader",
     [](const Diary &, Damage &g) {
       headerLayoutChanged(g, 1);
       headerLayoutChanged(g, 4);
     }},
};

class RepairCasesNew : public OnTheSoundDiary<ContradictionCase> {};

// The diary holds what these damages need: a free list, long notes on overflow chains, filled
// tables of one shape, and the rows an index root's leaf does not name.
TEST_F(RepairCasesNew, TheSoundDiaryHoldsWhatTheDamagesNeed) {
  const Diary &d = *diary;
  EXPECT_NE(d.pages().u32(32), 0u) << "no free list";
  EXPECT_GE(d.pages().u32(36), std::uint32_t(kFreedPages));
  for (std::int64_t trip : {kNoteTrip, kOtherNoteTrip, kLongNoteTrip})
    EXPECT_GE(d.table("Fogas").place.at(trip).overflow.size(), 5u) << trip;
  for (const char *table : {"Irsz", "Terk_Telep", "Fogas_hmodsz", "Fogas_felsz", "Fogas_csali"})
    EXPECT_GE(d.table(table).tree.leaves().size(), 4u) << table;
  EXPECT_EQ(d.table("Irsz").rows.size(), std::size_t(kPostalCodes));
  EXPECT_EQ(d.table("Terk_Telep").rows.size(), std::size_t(kSettlements));
  // The three detail tables hold the same row ids with other values.
  const Rows &methods = d.table("Fogas_hmodsz").rows, &tackle = d.table("Fogas_felsz").rows;
  ASSERT_EQ(methods.size(), tackle.size());
  EXPECT_NE(methods.begin()->second, tackle.begin()->second);
  EXPECT_EQ(methods.rbegin()->first, tackle.rbegin()->first);
}

// The deleted trips lie on freed leaves that the free list names, and the trips' tree no
// longer reaches them.
TEST_F(RepairCasesNew, TheDiaryWithDeletedTripsKeepsThemOnFreedLeaves) {
  const Diary &d = diaryWithDeletedTrips();
  ASSERT_FALSE(d.deletedTrips.empty());
  EXPECT_EQ(d.table("Fogas").rows.size() + d.deletedTrips.size(), std::size_t(kTrips));
  const Pages pages = d.pages();
  std::set<std::int64_t> onFreedLeaves;
  for (std::uint32_t p : freeListPages(pages)) {
    if (pages.byte(pages.at(p)) != 0x0D) continue;
    const Tree leaf = pages.walk(p, true);
    for (const Cell &c : leaf.pages.front().cells)
      if (d.deletedTrips.contains(c.rowId)) onFreedLeaves.insert(c.rowId);
  }
  EXPECT_GT(2 * onFreedLeaves.size(), d.deletedTrips.size())
      << "the deleted trips were not kept on freed leaves";
  for (const auto &[id, place] : d.table("Fogas").place) EXPECT_FALSE(d.deletedTrips.contains(id)) << id;
}

// One named damage of the diary, repaired and judged by every rule.
void expectNamedDamageKeepsTheRules(const Diary &d, const QString &dir, const char *name,
                                    const std::function<void(const Diary &, Damage &)> &damage) {
  Damage g{d.bytes, {}, {}};
  damage(d, g);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_NE(g.bytes, d.bytes);
  const Outcome o = runRepair(dir, g.bytes, name);
  const QStringList v = judge(d, o, true, g.stillRead);
  EXPECT_TRUE(v.isEmpty()) << g.done.join(QStringLiteral(", ")).toStdString() << ":\n"
                           << v.join('\n').toStdString();
}

TEST_P(RepairCasesNew, EveryRowSQLiteReadsIsKeptAndNoPartIsBelievedOverTheOthers) {
  const Diary &d = GetParam().deletedTrips ? diaryWithDeletedTrips() : *diary;
  expectNamedDamageKeepsTheRules(d, dir_.path(), GetParam().name, GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(Damages, RepairCasesNew, ::testing::ValuesIn(kContradictions),
                         [](const auto &info) { return std::string(info.param.name); });

// The free list's pointer broken with deleted trips on freed leaves, at random interior and
// index pages and with the pointer broken in each way: every change is made on purpose, so the
// rules are those of the named cases.
TEST_F(RepairCasesNew, FreedLeavesOfDeletedTripsAtRandomAreJudgedByTheSameRules) {
  const Diary &d = diaryWithDeletedTrips();
  expectSeededFilesKeepTheRules(d, 9, true, [&](unsigned seed) {
    std::mt19937 random(seed);
    Damage g{d.bytes, {}, {}};
    EXPECT_TRUE(freeListPointerBroken(d, g, &random)) << "file " << seed;
    return g;
  });
}

TEST_F(RepairCasesNew, FilesWithContradictionsAtRandomAreJudgedByTheSameRules) {
  const Diary &d = *diary;
  const Targets targets(d);
  expectSeededFilesKeepTheRules(d, 40, false,
                                [&](unsigned seed) { return contradictionsAtRandom(d, targets, seed); });
}

const ContradictionCase kProvenRows[] = {
    {"RootOfListOfMethodsOntoTheRootOfTripBaits",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rootOntoAnothersRoot(d, g, "T_Hmodszer", "Fogas_csali")); }},
    {"RootOfTripBaitsOntoTheRootOfListOfMethods",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rootOntoAnothersRoot(d, g, "Fogas_csali", "T_Hmodszer")); }},
    {"RootOfTripMethodsOntoTheRootOfTripBaits",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(rootOntoAnothersRoot(d, g, "Fogas_hmodsz", "Fogas_csali"));
     }},
    {"RootOfPostalCodesOntoTheRootOfSettlements",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rootOntoAnothersRoot(d, g, "Irsz", "Terk_Telep")); }},
    {"RootOfListOfTackleOntoTheRootOfListOfBaits",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rootOntoAnothersRoot(d, g, "T_Felsz", "T_Csali")); }},
    // The baits' index loses a page with the cut and proves nothing; the settings' own index,
    // whole and empty, names none of the tree's rows.
    {"RootOfEmptySettingsOntoTheRootOfTripBaitsAndTheFileCut",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(d.table("Config").rows.empty());
       ASSERT_TRUE(rootOntoRoot(d, g, "Config", "Fogas_csali"));
       cutAt(d, g, 0.9);
     }},
    {"DividerKeyOfTripsRootRaisedAndTheFreeListPointerOnPageOne",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rootDividerRaisedAndFreeListBroken(d, g, "Fogas", 1)); }},
    {"RowIdOfATripFlippedNear",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rowIdBitFlipped(d, g, "Fogas", 0.4, false)); }},
    {"RowIdOfATripFlippedFar",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rowIdBitFlipped(d, g, "Fogas", 0.4, true)); }},
    {"RowIdOfATripOnTheLastLeafFlippedFar",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rowIdBitFlipped(d, g, "Fogas", 0.999, true)); }},
    {"RowIdOfACatchMadeAFarRows",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rowIdMadeAFarRows(d, g, "Fogas_halak", 0.3)); }},
};

class RepairProvenRows : public OnTheSoundDiary<ContradictionCase> {};

TEST_P(RepairProvenRows, EveryRowAWholeIndexNamesIsKeptInItsTable) {
  const Diary &d = *diary;
  expectNamedDamageKeepsTheRules(d, dir_.path(), GetParam().name, GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(Damages, RepairProvenRows, ::testing::ValuesIn(kProvenRows),
                         [](const auto &info) { return std::string(info.param.name); });

// Damages where the file holds a witness against what a tree alone seems to show: a root aimed
// at a page of its own tree (the old root still names that page as a child), a divider key no
// row or entry confirms.
const ContradictionCase kWitnessCases[] = {
    {"PostalCodesRootOntoItsFirstLeafItsOtherLeavesAndIndexRootsZeroed",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(rootOntoOwnPage(d, g, "Irsz", 0.0));
       otherLeavesAndIndexRootsZeroed(d, g, "Irsz", 0);
     }},
    {"SettlementsRootOntoItsMiddleLeafItsOtherLeavesAndIndexRootsZeroed",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(rootOntoOwnPage(d, g, "Terk_Telep", 0.5));
       otherLeavesAndIndexRootsZeroed(d, g, "Terk_Telep", 0.5);
     }},
    {"CatchLeafAndItsIndexLeavesZeroedAndTheDividerBelowRaised",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(leafAndItsIndexLeavesZeroedDividerRaised(d, g, "Fogas_halak", 6));
     }},
    // The last divider raised past the rows of the leaf after it, which then holds them outside
    // its range: the whole indexes, naming each row kept, still count the loss exactly.
    {"LastDividerOfSettlementsRootRaisedPastEveryRow",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(dividerMoved(d, g, "Terk_Telep", 883, true)); }},
    {"LastDividerOfPostalCodesRootRaisedPastEveryRow",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(dividerMoved(d, g, "Irsz", 900, true)); }},
    {"LastDividerOverALeafOfCatchesRaisedPastTheRowsOfTheLeafAfterIt",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(dividerMoved(d, g, "Fogas_halak", 700, false)); }},
};

class RepairWitnesses : public OnTheSoundDiary<ContradictionCase> {};

TEST_P(RepairWitnesses, NoClaimStandsThatAWitnessOfTheFileContradicts) {
  const Diary &d = GetParam().deletedTrips ? diaryWithDeletedTrips() : *diary;
  expectNamedDamageKeepsTheRules(d, dir_.path(), GetParam().name, GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(Damages, RepairWitnesses, ::testing::ValuesIn(kWitnessCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RepairProvenRows, PostalCodesWithLettersAndBothRootsZeroedAreKeptByTheirWholeIndexes) {
  const Diary &d = diaryWithLetteredCodes();
  Damage g{d.bytes, {}, {}};
  for (const char *table : {"Irsz", "Terk_Telep"}) {
    const TableFacts &t = d.table(table);
    ASSERT_FALSE(t.tree.pages.front().leaf) << table;
    zeroPage(g.bytes, t.root);
  }
  const Outcome o = runRepair(dir_.path(), g.bytes, "roots of Irsz and Terk_Telep zeroed");
  const QStringList v = judge(d, o, true);
  EXPECT_TRUE(v.isEmpty()) << v.join('\n').toStdString();
  ASSERT_TRUE(o.repair);
  for (const char *table : {"Irsz", "Terk_Telep"}) {
    const storage::RepairReport &r = o.repair->tables.at(QString::fromLatin1(table));
    EXPECT_EQ(r.saved, int(d.table(table).rows.size())) << table;
    EXPECT_TRUE(r.lostKnown && r.lost == 0) << table;
  }
}

// Every table's root number turned onto every other filled table's root, one pair a file.
TEST_F(RepairProvenRows, RootsTurnedOntoAnotherFilledTablesRootAtRandomAreJudgedByTheSameRules) {
  const Diary &d = *diary;
  std::vector<std::pair<QString, QString>> pairs;
  for (const auto &[name, t] : d.tables)
    for (const TableFacts *u : filledTables(d)) {
      Damage probe{d.bytes, {}, {}};
      if (rootOntoAnothersRoot(d, probe, name, u->def->name)) pairs.emplace_back(name, u->def->name);
    }
  ASSERT_GT(pairs.size(), 20u);
  expectSeededFilesKeepTheRules(d, 24, true, [&](unsigned seed) {
    std::mt19937 random(seed);
    const auto &[table, other] = pairs[choose(&random, pairs.size())];
    Damage g{d.bytes, {}, {}};
    rootOntoAnothersRoot(d, g, table, other);
    return g;
  });
}

// A divider key of a root page raised past every row id, with the free list's pointer broken in
// each way, in the tables whose root is an interior page.
TEST_F(RepairProvenRows, DividerKeysWithFreeListDamageAtRandomAreJudgedByTheSameRules) {
  const Diary &d = *diary;
  std::vector<QString> deep;
  for (const TableFacts *t : filledTables(d)) {
    Damage probe{d.bytes, {}, {}};
    if (rootDividerRaisedAndFreeListBroken(d, probe, t->def->name, 1)) deep.push_back(t->def->name);
  }
  ASSERT_GE(deep.size(), 2u);
  expectSeededFilesKeepTheRules(d, 12, true, [&](unsigned seed) {
    std::mt19937 random(seed);
    const QString &table = deep[choose(&random, deep.size())];
    const std::uint32_t pointers[] = {1, d.pageCount() + 1000, d.tables.at(table).root};
    Damage g{d.bytes, {}, {}};
    EXPECT_TRUE(rootDividerRaisedAndFreeListBroken(d, g, table,
                                                   pointers[choose(&random, std::size(pointers))], &random));
    return g;
  });
}

// A row id flipped by a bit near or far, or changed to a far row's, in the tables a whole index
// names by key fields of their own.
TEST_F(RepairProvenRows, RowIdsFlippedNearAndFarAtRandomAreJudgedByTheSameRules) {
  const Diary &d = *diary;
  std::vector<QString> indexed;
  for (const TableFacts *t : filledTables(d))
    if (!t->indexes.empty() && fullLeaf(*t, 0) && t->tree.leaves().size() >= 2)
      indexed.push_back(t->def->name);
  ASSERT_GE(indexed.size(), 4u);
  expectSeededFilesKeepTheRules(d, 24, true, [&](unsigned seed) {
    std::mt19937 random(seed);
    const QString &table = indexed[choose(&random, indexed.size())];
    const double share = double(choose(&random, 100)) / 100;
    Damage g{d.bytes, {}, {}};
    switch (choose(&random, 3)) {
      case 0:
        rowIdBitFlipped(d, g, table, share, false);
        break;
      case 1:
        rowIdBitFlipped(d, g, table, share, true);
        break;
      default:
        rowIdMadeAFarRows(d, g, table, share);
        break;
    }
    return g;
  });
}

struct FreedCase {
  const char *name;
  std::function<void(const Diary &, Damage &)> damage;
  bool details = false;  // made on the diary whose trips' details were deleted too
};

const FreedCase kFreedCases[] = {
    {"FreeListPointerAndCountInTheHeaderDamagedAndRootOfTripsZeroed",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(freeListHeaderDamaged(d, g));
       ASSERT_TRUE(rootZeroed(d, g, "Fogas"));
     }},
    {"FreeListTrunkOverwrittenAndTheCatchesInteriorPageOverTheDeletedOnesZeroed",
     [](const Diary &d, Damage &g) { ASSERT_TRUE(freedTrunkOverwritten(d, g, "Fogas_halak")); }, true},
    {"FreeListPointerAndCountInTheHeaderDamagedAndRootOfTripsAndALeafOfItsIndexZeroed",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(freeListHeaderDamaged(d, g));
       ASSERT_TRUE(rootZeroed(d, g, "Fogas"));
       ASSERT_TRUE(indexLeafZeroed(d, g, "Fogas"));
     },
     true},
    {"FreeListTrunkOverwrittenAndTheCatchesInteriorPageOverTheDeletedOnesAndALeafOfTheirIndexZeroed",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(freedTrunkOverwritten(d, g, "Fogas_halak"));
       ASSERT_TRUE(indexLeafZeroed(d, g, "Fogas_halak"));
     },
     true},
};

class FreedPages : public OnTheSoundDiary<FreedCase> {};

// The diary whose trips were deleted with their details keeps the deleted rows of every trip
// table on freed leaves, and the deleted trips are those of the diary with deleted trips.
TEST_F(FreedPages, TheDiaryWithDeletedDetailsKeepsThemOnFreedLeaves) {
  const Diary &d = diaryWithDeletedDetails();
  EXPECT_EQ(d.deletedTrips, diaryWithDeletedTrips().deletedTrips);
  const Pages pages = d.pages();
  std::set<std::uint32_t> freed = freeListPages(pages);
  for (const char *table : {"Fogas", "Fogas_halak", "Fogas_halak_ossz", "Fogas_hmodsz"}) {
    const bool deep = !leafParents(d.table(table).tree).empty();
    const Rows &gone = deletedOf(d, QString::fromLatin1(table));
    EXPECT_GE(gone.size(), d.deletedTrips.size()) << table;
    std::size_t onFreed = 0;
    for (std::uint32_t p : freed) {
      if (pages.byte(pages.at(p)) != 0x0D) continue;
      const Tree leaf = pages.walk(p, true);
      for (const Cell &c : leaf.pages.front().cells) onFreed += gone.contains(c.rowId);
    }
    EXPECT_GT(2 * onFreed, gone.size()) << table << ": the deleted rows were not kept on freed leaves";
    if (deep) {
      EXPECT_FALSE(parentsOfDeleted(d, QString::fromLatin1(table)).empty()) << table;
    }
  }
}

TEST_P(FreedPages, NoDeletedRowIsLiveAndEveryRowSQLiteReadsIsKept) {
  const Diary &d = GetParam().details ? diaryWithDeletedDetails() : diaryWithDeletedTrips();
  expectNamedDamageKeepsTheRules(d, dir_.path(), GetParam().name, GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(Damages, FreedPages, ::testing::ValuesIn(kFreedCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The diary whose trips were deleted with their details, its free list and one or two trip
// tables' roots or interior pages over the deleted rows damaged at random: every change is
// made on purpose, so the rules are those of the named cases.
TEST_F(FreedPages, FreedLeavesOfDeletedRowsAtRandomAreJudgedByTheSameRules) {
  const Diary &d = diaryWithDeletedDetails();
  std::vector<QString> tables{QStringLiteral("Fogas")};
  for (const char *detail : kTripDetails) tables.push_back(QString::fromLatin1(detail));
  expectSeededFilesKeepTheRules(d, 12, true, [&](unsigned seed) {
    std::mt19937 random(seed);
    Damage g{d.bytes, {}, {}};
    const int steps = 1 + int(random() % 2);
    bool trunk = false;
    for (int s = 0; s < steps; ++s) {
      const QString table = tables[choose(&random, tables.size())];
      if (random() % 3 == 0) indexLeafZeroed(d, g, table, &random);
      switch (random() % 3) {
        case 0:
          // The trunk once: a second would undo the first one's leaves.
          if (!trunk) trunk = freedTrunkOverwritten(d, g, table, &random);
          break;
        case 1:
          rootZeroed(d, g, table);
          break;
        default:
          freeListHeaderDamaged(d, g, &random);
          break;
      }
    }
    if (g.bytes == d.bytes) rootZeroed(d, g, QStringLiteral("Fogas"));
    return g;
  });
}

struct ListsCase {
  const char *name;
  ListsKind kind;
  const char *first, *second;  // the tables whose leaves are swapped
  // A second pair swapped in the same file, its leaves chosen by the seed.
  const char *third = nullptr, *fourth = nullptr;
  unsigned seed = 0;
};

const ListsCase kListsCases[] = {
    {"ListsEmptyLeavesOfMethodsAndGearSwapped", ListsKind::Empty, "Fogas_hmodsz", "Fogas_felsz"},
    {"ListsEmptyLeavesOfGearAndBaitsSwapped", ListsKind::Empty, "Fogas_felsz", "Fogas_csali"},
    {"ListsEmptyLeavesOfMethodsAndBaitsSwapped", ListsKind::Empty, "Fogas_hmodsz", "Fogas_csali"},
    {"ListsEditedLeavesOfMethodsAndGearSwapped", ListsKind::Edited, "Fogas_hmodsz", "Fogas_felsz"},
    {"ListsEditedLeavesOfGearAndBaitsSwapped", ListsKind::Edited, "Fogas_felsz", "Fogas_csali"},
    {"ListsEditedLeavesOfMethodsAndBaitsSwapped", ListsKind::Edited, "Fogas_hmodsz", "Fogas_csali"},
    {"ListsEmptyTwoPairsOfLeavesOfMethodsAndGearSwapped", ListsKind::Empty, "Fogas_hmodsz", "Fogas_felsz",
     "Fogas_hmodsz", "Fogas_felsz", 8},
    {"ListsEmptyLeavesOfGearAndBaitsAndOfBaitsAndMethodsSwapped", ListsKind::Empty, "Fogas_felsz",
     "Fogas_csali", "Fogas_csali", "Fogas_hmodsz", 1},
};

class ListsThatDoNotTell : public OnTheSoundDiary<ListsCase> {};

// The lists are as each kind says, and the rows of the three detail tables hold the same row
// ids with values of their own.
TEST_F(ListsThatDoNotTell, TheDiariesHoldWhatTheDamagesNeed) {
  const Diary &empty = diaryWithLists(ListsKind::Empty);
  for (const char *list : {"T_Hmodszer", "T_Felsz", "T_Csali"})
    EXPECT_TRUE(empty.table(list).rows.empty()) << list;
  const Diary &edited = diaryWithLists(ListsKind::Edited);
  for (const auto &[table, list] :
       {std::pair{"Fogas_hmodsz", "T_Hmodszer"}, std::pair{"Fogas_felsz", "T_Felsz"},
        std::pair{"Fogas_csali", "T_Csali"}}) {
    std::set<QByteArray> names;
    for (const auto &[id, values] : edited.table(list).rows) names.insert(values[0].bytes);
    std::size_t unlisted = 0;
    for (const auto &[id, values] : edited.table(table).rows) unlisted += !names.contains(values[1].bytes);
    EXPECT_GT(unlisted, 0u) << table;
    EXPECT_LT(2 * unlisted, edited.table(table).rows.size()) << table;
  }
  for (const ListsKind kind : {ListsKind::Empty, ListsKind::Edited, ListsKind::SharingNames}) {
    const Diary &d = diaryWithLists(kind);
    const Rows &methods = d.table("Fogas_hmodsz").rows, &gear = d.table("Fogas_felsz").rows;
    ASSERT_EQ(methods.size(), gear.size());
    EXPECT_EQ(methods.begin()->first, gear.begin()->first);
    EXPECT_NE(methods.begin()->second, gear.begin()->second);
  }
}

TEST_P(ListsThatDoNotTell, NoForeignRowIsKeptAndNoLossIsCalledExactWhereTheFileCannotProveIt) {
  const Diary &d = diaryWithLists(GetParam().kind);
  Damage g{d.bytes, {}, {}};
  if (GetParam().third) {
    std::mt19937 random(GetParam().seed);
    ASSERT_TRUE(twoPairsSwapped(d, g, GetParam().first, GetParam().second, GetParam().third,
                                GetParam().fourth, &random));
  } else {
    ASSERT_TRUE(
        leavesSwapped(d, g, QString::fromLatin1(GetParam().first), QString::fromLatin1(GetParam().second)));
  }
  const Outcome o = runRepair(dir_.path(), g.bytes, GetParam().name);
  const QStringList v = judge(d, o, true, g.stillRead);
  EXPECT_TRUE(v.isEmpty()) << g.done.join(QStringLiteral(", ")).toStdString() << ":\n"
                           << v.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Swaps, ListsThatDoNotTell, ::testing::ValuesIn(kListsCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A pair of same-shape leaves swapped at random in the diaries of each kind of list.
TEST_F(ListsThatDoNotTell, SwapsAtRandomAreJudgedByTheSameRules) {
  for (const ListsKind kind : {ListsKind::Empty, ListsKind::Edited, ListsKind::SharingNames}) {
    SCOPED_TRACE(int(kind));
    const Diary &d = diaryWithLists(kind);
    expectSeededFilesKeepTheRules(d, 6, true, [&](unsigned seed) {
      std::mt19937 random(seed);
      Damage g{d.bytes, {}, {}};
      const auto &pair = kSameShape[choose(&random, 3)];
      leavesSwapped(d, g, QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]), &random);
      return g;
    });
  }
}

// Two pairs swapped at once, in the diaries of each kind of list: across the three tables (a
// leaf of the first with one of the second, another of the second with one of the third) or
// twice between the same two tables, with their indexes whole or a leaf of one table's index
// zeroed. A second foreign leaf must not make the first table's own leaves look foreign.
TEST_F(ListsThatDoNotTell, TwoPairsSwappedAtRandomAreJudgedByTheSameRules) {
  for (const ListsKind kind : {ListsKind::Empty, ListsKind::Edited, ListsKind::SharingNames}) {
    SCOPED_TRACE(int(kind));
    const Diary &d = diaryWithLists(kind);
    expectSeededFilesKeepTheRules(d, 8, true, [&](unsigned seed) {
      std::mt19937 random(seed);
      Damage g{d.bytes, {}, {}};
      const auto &pair = kSameShape[choose(&random, 3)];
      const char *third = nullptr;
      for (const char *table : {"Fogas_hmodsz", "Fogas_felsz", "Fogas_csali"})
        if (QLatin1String(table) != QLatin1String(pair[0]) && QLatin1String(table) != QLatin1String(pair[1]))
          third = table;
      if (seed % 2)
        twoPairsSwapped(d, g, pair[0], pair[1], pair[1], third, &random);
      else
        twoPairsSwapped(d, g, pair[0], pair[1], pair[0], pair[1], &random);
      if (seed % 4 >= 2) indexLeafZeroed(d, g, QString::fromLatin1(pair[choose(&random, 2)]), &random);
      return g;
    });
  }
}

// The roots of the three same-shape trip details turned in a ring, each entry naming the next
// table's tree, with an index leaf of one of them zeroed or not. Their whole indexes name each
// other's trees as well as their own; where a value only one table's list holds lies on most
// rows of a tree (lists sharing a name, or edited after some rows took theirs), the tree is that
// table's, whatever entry names it, and every row is kept in its own table.
struct RingCase {
  const char *name;
  ListsKind kind;
  const char *indexZeroed = nullptr;
};

const RingCase kRingCases[] = {
    {"ListsSharingNames", ListsKind::SharingNames},
    {"ListsEdited", ListsKind::Edited},
    {"ListsSharingNamesAndAnIndexLeafOfMethodsZeroed", ListsKind::SharingNames, "Fogas_hmodsz"},
    {"ListsSharingNamesAndAnIndexLeafOfGearZeroed", ListsKind::SharingNames, "Fogas_felsz"},
    {"ListsEditedAndAnIndexLeafOfBaitsZeroed", ListsKind::Edited, "Fogas_csali"},
};

class RootsTurnedInARing : public OnTheSoundDiary<RingCase> {};

TEST_P(RootsTurnedInARing, EveryTreeGoesToTheTableItsListsProve) {
  const Diary &d = diaryWithLists(GetParam().kind);
  Damage g{d.bytes, {}, {}};
  ASSERT_TRUE(rootsTurnedInARing(d, g, QStringLiteral("Fogas_hmodsz"), QStringLiteral("Fogas_felsz"),
                                 QStringLiteral("Fogas_csali")));
  if (GetParam().indexZeroed) {
    ASSERT_TRUE(indexLeafZeroed(d, g, QString::fromLatin1(GetParam().indexZeroed)));
  }
  const Outcome o = runRepair(dir_.path(), g.bytes, GetParam().name);
  const QStringList v = judge(d, o, true, g.stillRead);
  EXPECT_TRUE(v.isEmpty()) << g.done.join(QStringLiteral(", ")).toStdString() << ":\n"
                           << v.join('\n').toStdString();
  ASSERT_TRUE(o.repair);
  EXPECT_EQ(o.repair->unplacedRows, 0);
  for (const char *table : {"Fogas_hmodsz", "Fogas_felsz", "Fogas_csali"})
    EXPECT_EQ(o.repair->tables.at(QString::fromLatin1(table)).saved, int(d.table(table).rows.size()))
        << table;
}

INSTANTIATE_TEST_SUITE_P(Lists, RootsTurnedInARing, ::testing::ValuesIn(kRingCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Entries turned onto each other's trees where nothing else in the file tells the trees apart:
// with the lists empty, the three trip details hold the same row ids and keys, so their indexes
// name each tree's rows as they name their own, and no page but the trees holds a value they
// differ in. The damaged file reads to SQLite as a sound diary with its trees so named: the
// repair keeps each tree under the entry that names it, and the judge holds it to that. Where
// a list holds the values, or the tables' row ids and keys differ, the file tells the trees
// apart, and a repair that keeps each tree where its entry points keeps foreign rows.
struct UntoldRingCase {
  const char *name;
  const Diary &(*diary)();
  std::function<bool(const Diary &, Damage &)> turn;
  const char *indexZeroed = nullptr;
  // The outcome judged is the damaged file kept as it stands, as a repair that trusted every
  // entry would keep it, instead of the repair's.
  bool keptAsItStands = false;
  bool foreignRowsFlagged = false;  // the judge finds rows of another table kept
};

const Diary &emptyLists() {
  return diaryWithLists(ListsKind::Empty);
}
const Diary &editedLists() {
  return diaryWithLists(ListsKind::Edited);
}
const Diary &listsSharingNames() {
  return diaryWithLists(ListsKind::SharingNames);
}
const Diary &theSoundDiary() {
  return soundDiary();
}

bool detailsTurned(const Diary &d, Damage &g) {
  return rootsTurnedInARing(d, g, QStringLiteral("Fogas_hmodsz"), QStringLiteral("Fogas_felsz"),
                            QStringLiteral("Fogas_csali"));
}

const UntoldRingCase kUntoldRings[] = {
    {"ListsEmpty", emptyLists, detailsTurned},
    {"ListsEmptyAndAnIndexLeafOfGearZeroed", emptyLists, detailsTurned, "Fogas_felsz"},
    {"ListsEmptyAndAnIndexLeafOfBaitsZeroed", emptyLists, detailsTurned, "Fogas_csali"},
    {"ListsEmptyKeptAsItStands", emptyLists, detailsTurned, nullptr, true},
    {"ListsEditedKeptAsItStands", editedLists, detailsTurned, nullptr, true, true},
    {"ListsSharingNamesKeptAsItStands", listsSharingNames, detailsTurned, nullptr, true, true},
    {"PostalCodesAndSettlementsTurnedKeptAsItStands", theSoundDiary,
     [](const Diary &d, Damage &g) {
       return rootOntoRoot(d, g, QStringLiteral("Irsz"), QStringLiteral("Terk_Telep")) &&
              rootOntoRoot(d, g, QStringLiteral("Terk_Telep"), QStringLiteral("Irsz"));
     },
     nullptr, true, true},
};

class UntoldRings : public OnTheSoundDiary<UntoldRingCase> {};

TEST_P(UntoldRings, EachTableIsHeldToTheTreeItsEntryNamesOnlyWhereNothingTellsThemApart) {
  const UntoldRingCase &c = GetParam();
  const Diary &d = c.diary();
  Damage g{d.bytes, {}, {}};
  ASSERT_TRUE(c.turn(d, g));
  if (c.indexZeroed) {
    ASSERT_TRUE(indexLeafZeroed(d, g, QString::fromLatin1(c.indexZeroed)));
  }
  Outcome o;
  if (c.keptAsItStands) {
    for (const QString &name : {QStringLiteral("Tarkolin.db"), QStringLiteral("Tarkolin_serult.db")}) {
      QFile f(dir_.filePath(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_EQ(f.write(g.bytes), g.bytes.size());
    }
    o.dir = dir_.path();
    o.damaged = g.bytes;
    o.repair.emplace();
    o.repair->damagedCopy = dir_.filePath(QStringLiteral("Tarkolin_serult.db"));
    for (const auto &[name, t] : d.tables) o.repair->tables[name] = storage::RepairReport{};
  } else {
    o = runRepair(dir_.path(), g.bytes, c.name);
  }
  const QStringList v = judge(d, o, true, g.stillRead, Rules::All);
  const QStringList foreign =
      v.filter(QRegularExpression(QStringLiteral("^b\\) .* holds rows of another table")));
  if (c.foreignRowsFlagged) {
    EXPECT_FALSE(foreign.isEmpty()) << g.done.join(QStringLiteral(", ")).toStdString() << ":\n"
                                    << v.join('\n').toStdString();
  } else {
    EXPECT_TRUE(v.isEmpty()) << g.done.join(QStringLiteral(", ")).toStdString() << ":\n"
                             << v.join('\n').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Rings, UntoldRings, ::testing::ValuesIn(kUntoldRings),
                         [](const auto &info) { return std::string(info.param.name); });

// Every table's root number turned onto another object's root, with the file cut after it or
// not, judged by every rule: the rows a table's own pages and whole indexes prove are kept in it
// whatever its entry points at, no row goes to another table, and the memo says of no table
// that it is whole, or counts or bounds its loss, where the sound file shows otherwise.
TEST_F(RepairCasesNew, RootsTurnedOntoOtherRootsClaimOnlyWhatTheFileProves) {
  const Diary &d = *diary;
  std::vector<QString> tables;
  for (const auto &[name, t] : d.tables) tables.push_back(name);
  const QStringList objects = objectsWithRoots(d);
  const double cuts[] = {0, 0.36, 0.55, 0.75, 0.9};
  QStringList failures;
  int runs = 0;
  for (unsigned seed = 1; runs < 48 && seed < 400; ++seed) {
    std::mt19937 random(seed);
    // Filled tables first, half the time, so that most files have rows to lose.
    const std::vector<const TableFacts *> filled = filledTables(d);
    const QString table =
        seed % 2 ? filled[random() % filled.size()]->def->name : tables[random() % tables.size()];
    const QString other = objects[int(random() % std::uint32_t(objects.size()))];
    if (other == table) continue;
    Damage g{d.bytes, {}, {}};
    if (!rootOntoRoot(d, g, table, other)) continue;
    const double cut = cuts[random() % std::size(cuts)];
    if (cut > 0) cutAt(d, g, cut);
    ++runs;
    QTemporaryDir dir;
    const Outcome o = runRepair(dir.path(), g.bytes, g.done.join(QStringLiteral(", ")).toStdString());
    const QStringList v = judge(d, o, true);
    if (!v.isEmpty())
      failures << QStringLiteral("file %1 (%2):\n  %3")
                      .arg(seed)
                      .arg(g.done.join(QStringLiteral(", ")), v.join(QStringLiteral("\n  ")));
  }
  EXPECT_GE(runs, 40);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << runs << " files broke a rule:\n"
                                  << failures.mid(0, 12).join('\n').toStdString();
}

// A root aimed at another table's root, the file cut after it: where the tree is an empty leaf
// that two empty tables' entries name (a staging table's or the settings'), each table's empty
// whole index agrees with it, and rows of its shape elsewhere are its twin's; where the other
// entry's table is argued out of the tree (its whole index names none of the rows), the tree's
// own table keeps the rows on it though its index names rows past the cut.
// A table's root number aimed at another's root, then the file cut at `share` of its length.
std::function<void(const Diary &, Damage &)> rootOntoRootThenCut(const char *from, const char *onto,
                                                                 double share) {
  return [=](const Diary &d, Damage &g) {
    ASSERT_TRUE(rootOntoRoot(d, g, from, onto));
    cutAt(d, g, share);
  };
}

const ContradictionCase kRootsOntoRoots[] = {
    {"RootOfFlagsOntoTheStagedGroundbaitsRootAndTheFileCut",
     rootOntoRootThenCut("Zaszlo", "Fogas_eanyag_tmp", 0.75)},
    {"RootOfRecipesOntoTheStagedCatchesRootAndTheFileCut",
     rootOntoRootThenCut("Recept", "Fogas_halak_tmp", 0.75)},
    {"RootOfStagedTotalsOntoTheStagedGroundbaitsRootAndTheFileCut",
     rootOntoRootThenCut("Fogas_halak_ossz_tmp", "Fogas_eanyag_tmp", 0.36)},
    {"RootOfFlagsOntoTheStagedTotalsRootAndTheFileCut",
     rootOntoRootThenCut("Zaszlo", "Fogas_halak_ossz_tmp", 0.36)},
    {"RootOfRecipesOntoTheEmptySettingsRootAndTheFileCut",
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(d.table("Config").rows.empty());
       ASSERT_TRUE(rootOntoRoot(d, g, "Recept", "Config"));
       cutAt(d, g, 0.55);
     }},
    {"RootOfStagedGroundbaitsOntoTheEmptySettingsRootAndTheFileCut",
     rootOntoRootThenCut("Fogas_eanyag_tmp", "Config", 0.36)},
    {"RootOfListOfMethodsOntoTheRootOfTripBaitsAndTheFileCut",
     rootOntoRootThenCut("T_Hmodszer", "Fogas_csali", 0.36)},
};

class RootsOntoRoots : public OnTheSoundDiary<ContradictionCase> {};

TEST_P(RootsOntoRoots, EachTableKeepsWhatItsOwnPagesAndWholeIndexesProve) {
  expectNamedDamageKeepsTheRules(*diary, dir_.path(), GetParam().name, GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(Damages, RootsOntoRoots, ::testing::ValuesIn(kRootsOntoRoots),
                         [](const auto &info) { return std::string(info.param.name); });

struct OutsideCase {
  const char *name;
  const Diary &(*diary)();
  std::function<void(const Diary &, Damage &)> damage;
};

// Where the tables' indexes read whole they tell the foreign rows, so the leaves go in with an
// index leaf of each table zeroed (or of the one whose leaf was written over).
void indexesZeroed(const Diary &d, Damage &g, std::initializer_list<const char *> tables) {
  for (const char *table : tables) ASSERT_TRUE(indexLeafZeroed(d, g, QString::fromLatin1(table)));
}

const OutsideCase kOutsideCases[] = {
    {"ListsEmptyGearLeafMostlyOutsideItsRangeSwappedWithAMethodsLeaf", diaryWithEmptyLists,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(leafMostlyOutsideItsRange(d, g, "Fogas_hmodsz", "Fogas_felsz", 0.15, true));
       indexesZeroed(d, g, {"Fogas_hmodsz", "Fogas_felsz"});
     }},
    {"ListsEmptyBaitsLeafMostlyOutsideItsRangeSwappedWithAGearLeaf", diaryWithEmptyLists,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(leafMostlyOutsideItsRange(d, g, "Fogas_felsz", "Fogas_csali", 0.15, true));
       indexesZeroed(d, g, {"Fogas_felsz", "Fogas_csali"});
     }},
    {"ListsEmptyMethodsLeafMostlyOutsideItsRangeSwappedWithABaitsLeaf", diaryWithEmptyLists,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(leafMostlyOutsideItsRange(d, g, "Fogas_csali", "Fogas_hmodsz", 0.15, true));
       indexesZeroed(d, g, {"Fogas_hmodsz", "Fogas_csali"});
     }},
    {"ListsEmptyGearLeafMostlyOutsideItsRangeWrittenOverAMethodsLeaf", diaryWithEmptyLists,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(leafMostlyOutsideItsRange(d, g, "Fogas_hmodsz", "Fogas_felsz", 0.15, false));
       indexesZeroed(d, g, {"Fogas_hmodsz"});
     }},
    {"ListsEmptyMethodsLeafMostlyOutsideItsRangeWrittenOverABaitsLeaf", diaryWithEmptyLists,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(leafMostlyOutsideItsRange(d, g, "Fogas_csali", "Fogas_hmodsz", 0.3, false));
       indexesZeroed(d, g, {"Fogas_csali"});
     }},
    {"FreedLeafOfDeletedTripsMostlyOutsideItsRangeNamedByAnInteriorPage", diaryWithTripsInADeletedRange,
     [](const Diary &d, Damage &g) { ASSERT_TRUE(freedLeafNamedByInterior(d, g, "Fogas", 0.2)); }},
};

class LeavesOutsideTheirRange : public OnTheSoundDiary<OutsideCase> {};

TEST_P(LeavesOutsideTheirRange, NoForeignOrDeletedRowIsKeptAndEveryRowAWholeIndexNamesIs) {
  expectNamedDamageKeepsTheRules(GetParam().diary(), dir_.path(), GetParam().name, GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(Damages, LeavesOutsideTheirRange, ::testing::ValuesIn(kOutsideCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Same-shape leaves in place of each other with none to nearly half of their row ids in the
// range their parent gives, swapped or written over, with and without the tables' indexes
// whole; and freed leaves of deleted trips named by an interior page.
TEST_F(LeavesOutsideTheirRange, LeavesOutsideTheirRangeAtRandomAreJudgedByTheSameRules) {
  const double shares[] = {0, 0.1, 0.25, 0.45};
  const Diary &lists = diaryWithEmptyLists();
  expectSeededFilesKeepTheRules(lists, 10, true, [&](unsigned seed) {
    std::mt19937 random(seed);
    Damage g{lists.bytes, {}, {}};
    const auto &pair = kSameShape[choose(&random, 3)];
    const bool flip = random() % 2, swap = random() % 2, noIndex = random() % 3 == 0;
    const QString a = QString::fromLatin1(pair[flip ? 1 : 0]), b = QString::fromLatin1(pair[flip ? 0 : 1]);
    const double share = shares[choose(&random, std::size(shares))];
    EXPECT_TRUE(leafMostlyOutsideItsRange(lists, g, a, b, share, swap, &random)) << "file " << seed;
    if (noIndex) {
      indexLeafZeroed(lists, g, a, &random);
      indexLeafZeroed(lists, g, b, &random);
    }
    return g;
  });
  const Diary &deleted = diaryWithTripsInADeletedRange();
  expectSeededFilesKeepTheRules(deleted, 6, true, [&](unsigned seed) {
    std::mt19937 random(seed);
    Damage g{deleted.bytes, {}, {}};
    EXPECT_TRUE(freedLeafNamedByInterior(deleted, g, QStringLiteral("Fogas"), shares[1 + choose(&random, 3)],
                                         &random))
        << "file " << seed;
    return g;
  });
}

// ---- rows a staging twin, a free list zeroed in the header or a row id flipped hides ---------

struct HiddenRowsCase {
  const char *name;
  const Diary &(*diary)();
  std::function<void(const Diary &, Damage &)> damage;
};

const HiddenRowsCase kHiddenRows[] = {
    {"ListsEmptyRootOfStagedMethodsOntoTheRootOfMethods", diaryWithEmptyLists,
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rootOntoRoot(d, g, "Fogas_hmodsz_tmp", "Fogas_hmodsz")); }},
    {"StagedMethodsEmptyRootSwappedWithALeafOfMethods", soundDiary,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(stagingRootTakesATwinsLeaf(d, g, "Fogas_hmodsz_tmp", "Fogas_hmodsz", true));
     }},
    {"ListsEmptyStagedGearEmptyRootSwappedWithALeafOfGear", diaryWithEmptyLists,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(stagingRootTakesATwinsLeaf(d, g, "Fogas_felsz_tmp", "Fogas_felsz", true));
     }},
    {"ACatchLeafWrittenOverTheStagedCatchesEmptyRoot", soundDiary,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(stagingRootTakesATwinsLeaf(d, g, "Fogas_halak_tmp", "Fogas_halak", false));
     }},
    {"FreeListZeroedInTheHeaderAndRootOfMethodsZeroed", diaryWithDeletedDetails,
     [](const Diary &d, Damage &g) {
       freeListZeroedInTheHeader(g);
       ASSERT_TRUE(rootZeroed(d, g, "Fogas_hmodsz"));
     }},
    {"FreeListZeroedInTheHeaderAndRootOfCatchesZeroed", diaryWithDeletedDetails,
     [](const Diary &d, Damage &g) {
       freeListZeroedInTheHeader(g);
       ASSERT_TRUE(rootZeroed(d, g, "Fogas_halak"));
     }},
    // No index reads whole either: the trunks of the list, found by their pages, show which
    // leaves were freed.
    {"FreeListZeroedInTheHeaderRootOfTripsAndALeafOfItsIndexZeroed", diaryWithDeletedTrips,
     [](const Diary &d, Damage &g) {
       freeListZeroedInTheHeader(g);
       ASSERT_TRUE(rootZeroed(d, g, "Fogas"));
       ASSERT_TRUE(indexLeafZeroed(d, g, "Fogas"));
     }},
    {"FreeListZeroedInTheHeaderRootOfGearAndALeafOfItsIndexZeroed", diaryWithDeletedDetails,
     [](const Diary &d, Damage &g) {
       freeListZeroedInTheHeader(g);
       ASSERT_TRUE(rootZeroed(d, g, "Fogas_felsz"));
       ASSERT_TRUE(indexLeafZeroed(d, g, "Fogas_felsz"));
     }},
    {"FreeListZeroedInTheHeaderPageOverDeletedCatchesAndALeafOfItsIndexZeroed", diaryWithDeletedDetails,
     [](const Diary &d, Damage &g) {
       freeListZeroedInTheHeader(g);
       const std::vector<const Page *> over = parentsOfDeleted(d, "Fogas_halak");
       ASSERT_FALSE(over.empty());
       zeroPage(g.bytes, over.front()->number);
       g.done << QStringLiteral("page %1 over deleted catches zeroed").arg(over.front()->number);
       ASSERT_TRUE(indexLeafZeroed(d, g, "Fogas_halak"));
     }},
    {"RowIdOfATripFlippedOntoAnotherOfItsLeaf", soundDiary,
     [](const Diary &d, Damage &g) { ASSERT_TRUE(rowIdFlippedOntoAnothers(d, g, "Fogas", 0.4, true)); }},
    {"RowIdOfACatchFlippedOntoAnotherOfItsLeaf", soundDiary,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(rowIdFlippedOntoAnothers(d, g, "Fogas_halak", 0.6, true));
     }},
    // A key field changed in the record alone, still in order and of its form: the whole index
    // gives the row other keys, so it is a damaged row, not one kept as it now reads.
    {"DateOfATripChangedInItsRecord", soundDiary,
     [](const Diary &d, Damage &g) { ASSERT_TRUE(keyDigitChangedInARow(d, g, "Fogas", 0.4)); }},
    {"DateOfACatchChangedInItsRecord", soundDiary,
     [](const Diary &d, Damage &g) { ASSERT_TRUE(keyDigitChangedInARow(d, g, "Fogas_halak", 0.7)); }},
    {"PostalCodeChangedInItsRecord", soundDiary,
     [](const Diary &d, Damage &g) { ASSERT_TRUE(keyDigitChangedInARow(d, g, "Irsz", 0.5)); }},
    // A moon picture fills a leaf of its own: the one row on it lies outside the leaf's range.
    {"RowIdOfAMoonPictureMadeTheIdOfAnotherOnItsOwnLeaf", soundDiary,
     [](const Diary &d, Damage &g) {
       const std::vector<const Page *> leaves = d.tables.at("T_Holdfk").tree.leaves();
       ASSERT_GE(leaves.size(), 4u);
       const Page &leaf = *leaves[leaves.size() / 2];
       ASSERT_EQ(leaf.cells.size(), 1u);
       ASSERT_TRUE(rowIdChanged(d, g, "T_Holdfk", leaf, 0, leaves[leaves.size() / 4]->cells.front().rowId));
     }},
};

class HiddenRows : public OnTheSoundDiary<HiddenRowsCase> {};

TEST_P(HiddenRows, EveryRowAWholeIndexNamesIsKeptInItsOwnTableAndNoneItArguesAgainst) {
  expectNamedDamageKeepsTheRules(GetParam().diary(), dir_.path(), GetParam().name, GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(Damages, HiddenRows, ::testing::ValuesIn(kHiddenRows),
                         [](const auto &info) { return std::string(info.param.name); });

// Each staging twin's empty root swapped with or written over by a leaf of its twin, at random,
// in the sound diary and in the one whose lists are empty.
TEST_F(HiddenRows, StagingRootsTakingTheirTwinsLeavesAtRandomAreJudgedByTheSameRules) {
  for (const Diary *d : {&soundDiary(), &diaryWithEmptyLists()}) {
    expectSeededFilesKeepTheRules(*d, 8, true, [&](unsigned seed) {
      std::mt19937 random(seed);
      Damage g{d->bytes, {}, {}};
      const auto &twins = kStagingTwins[choose(&random, std::size(kStagingTwins))];
      stagingRootTakesATwinsLeaf(*d, g, QString::fromLatin1(twins[0]), QString::fromLatin1(twins[1]),
                                 random() % 2, &random);
      return g;
    });
  }
}

// ---- values whose own chain reads whole, with another row's first overflow pointer in it ------

// A row of a table whose value takes `pages` overflow pages, the `nth` such row (in row id
// order); -1 when there is none.
std::int64_t rowWithChainOf(const Diary &d, const char *table, std::size_t pages, int nth = 0) {
  for (const auto &[id, p] : d.table(table).place)
    if (p.overflow.size() == pages && nth-- == 0) return id;
  return -1;
}

// The first overflow pointer of the `nth` row whose value takes `fromPages` pages aimed at the
// page of another row's chain from which the chain holds as many pages as the turned
// row's value takes, so the rest of the chain fits its size too.
void aimedWhereItFits(const Diary &d, Damage &g, const char *table, std::size_t fromPages,
                      const char *intoTable, std::int64_t into, int nth = 0) {
  const std::int64_t from = rowWithChainOf(d, table, fromPages, nth);
  ASSERT_GE(from, 0) << "no row of " << table << " takes " << fromPages << " overflow pages";
  const std::size_t length = d.table(intoTable).place.at(into).overflow.size();
  ASSERT_GT(length, fromPages);
  ASSERT_TRUE(overflowPointerIntoChain(d, g, QString::fromLatin1(table), from, QString::fromLatin1(intoTable),
                                       into, length - fromPages));
}

struct ChainCase {
  const char *name;
  std::function<void(const Diary &, Damage &)> damage;
};

const ChainCase kChainCases[] = {
    {"APicturesPointerIntoTheSecondPageOfAnotherPicturesChain",
     [](const Diary &d, Damage &g) {
       const std::int64_t into = rowWithChainOf(d, "T_Holdfk", 2);
       ASSERT_GE(into, 0);
       aimedWhereItFits(d, g, "T_Holdfk", 1, "T_Holdfk", into);
     }},
    {"ANotesPointerIntoALongerNotesChainWhereItsRestFitsTheShorterNote",
     [](const Diary &d, Damage &g) {
       const std::size_t pages = d.table("Fogas").place.at(kNoteTrip).overflow.size();
       ASSERT_LT(pages, d.table("Fogas").place.at(kOtherNoteTrip).overflow.size());
       const std::size_t length = d.table("Fogas").place.at(kOtherNoteTrip).overflow.size();
       ASSERT_TRUE(overflowIntoAnotherChain(d, g, kNoteTrip, kOtherNoteTrip, length - pages));
     }},
    {"APicturesPointerIntoTheLastPageOfTheLongNote",
     [](const Diary &d, Damage &g) { aimedWhereItFits(d, g, "T_Holdfk", 1, "Fogas", kLongNoteTrip); }},
    {"TwoPicturesPointersIntoTheLastPagesOfTheLongNote",
     [](const Diary &d, Damage &g) {
       aimedWhereItFits(d, g, "T_Holdfk", 2, "Fogas", kLongNoteTrip);
       aimedWhereItFits(d, g, "T_Holdfk", 1, "Fogas", kLongNoteTrip);
     }},
    {"TwoPicturesPointersIntoTheLastPageOfTheLongNote",
     [](const Diary &d, Damage &g) {
       aimedWhereItFits(d, g, "T_Holdfk", 1, "Fogas", kLongNoteTrip, 0);
       aimedWhereItFits(d, g, "T_Holdfk", 1, "Fogas", kLongNoteTrip, 1);
     }},
    // The picture whose last page now holds the other's first reads to its size, but that page's
    // link names the other's last page, which no cell leads to any more.
    {"TheLastPageOfAPicturesChainSwappedWithTheFirstPageOfAnothers",
     [](const Diary &d, Damage &g) {
       const std::int64_t a = rowWithChainOf(d, "T_Holdfk", 2, 0), b = rowWithChainOf(d, "T_Holdfk", 2, 3);
       ASSERT_GE(a, 0);
       ASSERT_GE(b, 0);
       const std::uint32_t p = d.table("T_Holdfk").place.at(a).overflow.back(),
                           q = d.table("T_Holdfk").place.at(b).overflow.front();
       const QByteArray first = g.bytes.mid(qint64(p - 1) * kPageSize, kPageSize);
       g.bytes.replace(qint64(p - 1) * kPageSize, kPageSize,
                       g.bytes.mid(qint64(q - 1) * kPageSize, kPageSize));
       g.bytes.replace(qint64(q - 1) * kPageSize, kPageSize, first);
       g.done << QStringLiteral("pages %1 and %2 of pictures %3 and %4 swapped").arg(p).arg(q).arg(a).arg(b);
     }},
};

class ValuesOnTheirOwnChains : public OnTheSoundDiary<ChainCase> {};

// The row whose own chain reads whole from its first page keeps its value whole; the row whose
// pointer was turned into it is cut and said, and holds none of the other's value.
TEST_P(ValuesOnTheirOwnChains, AValueWhoseOwnChainReadsWholeIsKeptWholeAndNoRowTakesAnothersValue) {
  const Diary &d = *diary;
  Damage g{d.bytes, {}, {}};
  GetParam().damage(d, g);
  if (HasFatalFailure()) return;
  ASSERT_NE(g.bytes, d.bytes);
  const Outcome o = runRepair(dir_.path(), g.bytes, GetParam().name);
  const QStringList v = judge(d, o, true, g.stillRead, Rules::All);
  EXPECT_TRUE(v.isEmpty()) << g.done.join(QStringLiteral(", ")).toStdString() << ":\n"
                           << v.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Damages, ValuesOnTheirOwnChains, ::testing::ValuesIn(kChainCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- the judge: a value whose chain took a page of another value -----------------------------

// A page of a value's chain written over by a page of another value. Where it is the value's
// last page, its cell, its length and every link a reader follows are as they were, and SQLite
// reads the other's bytes as this value's: at random no repair can tell, so a value kept as
// SQLite reads it is judged as a changed cell. Kept otherwise (cut, lengthened, with bytes SQLite
// does not read there), with the links changed, or with every change made on purpose, it is
// still another row's value.
enum class Kept { AsSqliteReads, Cut, Lengthened, WithAnotherValuesBytes };

struct UnseenChainCase {
  const char *name;
  bool lastPage;  // a picture's last page written over; otherwise a middle page of the long note
  Kept kept;
  bool strict;
  bool borrowedFlagged;  // the judge finds the row holding another row's value
};

const UnseenChainCase kUnseenChains[] = {
    {"LastPageKeptAsSqliteReads", true, Kept::AsSqliteReads, false, false},
    {"LastPageKeptAsSqliteReadsWhereEveryChangeWasOnPurpose", true, Kept::AsSqliteReads, true, true},
    {"LastPageKeptCut", true, Kept::Cut, false, true},
    {"LastPageKeptLengthened", true, Kept::Lengthened, false, true},
    {"LastPageKeptWithAnotherValuesBytes", true, Kept::WithAnotherValuesBytes, false, true},
    {"MiddlePageKeptAsSqliteReads", false, Kept::AsSqliteReads, false, true},
};

class UnseenChains : public OnTheSoundDiary<UnseenChainCase> {};

int fieldOf(const TableFacts &t, const char *name) {
  for (int f = 0; f < t.def->fields.size(); ++f)
    if (t.def->fields[f].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return f;
  return -1;
}

// The value of a row's field as SQLite reads it from the file at `path`; a null value when the
// row does not read.
Value readByRowId(const QString &path, const char *table, const char *field, std::int64_t id) {
  Value out;
  sqlite3 *db = nullptr;
  sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt *s = nullptr;
  const QByteArray sql = QByteArray("SELECT \"") + field + "\" FROM main.\"" + table + "\" WHERE rowid = ?";
  if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK) {
    sqlite3_bind_int64(s, 1, id);
    if (sqlite3_step(s) == SQLITE_ROW) {
      out.type = sqlite3_column_type(s, 0);
      out.bytes =
          QByteArray(static_cast<const char *>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
    }
  }
  sqlite3_finalize(s);
  sqlite3_close_v2(db);
  return out;
}

TEST_P(UnseenChains, AValueKeptAsSQLiteReadsItsChainIsJudgedByItsRowIdOnlyWhereNoLinkChanged) {
  const UnseenChainCase &c = GetParam();
  const Diary &d = *diary;
  const qint64 u = d.usable;
  const char *table = c.lastPage ? "T_Holdfk" : "Fogas";
  const char *field = c.lastPage ? "KEP" : "EGYEBALT";
  const TableFacts &t = d.table(table);
  const TableFacts &trips = d.table("Fogas");
  // The row: a picture on two overflow pages whose last one holds enough of it to tell whose
  // bytes they are, or the long note.
  std::int64_t id = c.lastPage ? -1 : kLongNoteTrip;
  for (const auto &[row, p] : t.place) {
    if (!c.lastPage || p.overflow.size() != 2) continue;
    const Cell &cell = cellOf(t, row);
    if (cell.size - (cell.end - 4 - cell.payload) - (u - 4) >= 64) {
      id = row;
      break;
    }
  }
  ASSERT_GE(id, 0) << "no picture whose second overflow page holds 64 bytes";
  const std::vector<std::uint32_t> &chain = t.place.at(id).overflow;
  const std::vector<std::uint32_t> &note = trips.place.at(kLongNoteTrip).overflow,
                                   &other = trips.place.at(kOtherNoteTrip).overflow;
  ASSERT_GE(note.size(), 3u);
  ASSERT_GE(other.size(), 3u);
  // The picture's last page takes a middle page of the long note; the long note's last page but
  // one takes a page of the other note whose chain then goes on far enough for the note's length.
  const std::uint32_t onto = c.lastPage ? chain.back() : chain[chain.size() - 2];
  const std::uint32_t from = c.lastPage ? note[note.size() / 2] : other[other.size() - 3];
  QByteArray damaged = d.bytes;
  damaged.replace(qint64(onto - 1) * kPageSize, kPageSize,
                  d.bytes.mid(qint64(from - 1) * kPageSize, kPageSize));

  const QString copy = dir_.filePath(QStringLiteral("Tarkolin_serult.db"));
  {
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(damaged), damaged.size());
  }
  const int fi = fieldOf(t, field);
  ASSERT_GE(fi, 0);
  const Value real = t.rows.at(id)[std::size_t(fi)];
  const Value read = readByRowId(copy, table, field, id);
  ASSERT_EQ(read.type, real.type);
  ASSERT_EQ(read.bytes.size(), real.bytes.size());
  ASSERT_NE(read.bytes, real.bytes);
  qsizetype same = 0;
  while (read.bytes[same] == real.bytes[same]) ++same;
  ASSERT_GE(read.bytes.size() - same, 64);

  Value kept = read;
  switch (c.kept) {
    case Kept::AsSqliteReads:
      break;
    case Kept::Cut:
      kept.bytes.chop(16);
      break;
    case Kept::Lengthened:
      kept.bytes += read.bytes.right(64);
      break;
    case Kept::WithAnotherValuesBytes: {
      const QByteArray others = trips.rows.at(kOtherNoteTrip)[std::size_t(fieldOf(trips, "EGYEBALT"))].bytes;
      ASSERT_GE(others.size(), read.bytes.size());
      kept.bytes = read.bytes.left(same) + others.left(read.bytes.size() - same);
      break;
    }
  }
  // The mended file: the sound diary with the row's value as kept.
  const QString path = soundDiaryCopy(dir_);
  {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    storage::registerHungarianCollation(db);
    sqlite3_stmt *s = nullptr;
    const QByteArray sql =
        QByteArray("UPDATE main.\"") + table + "\" SET \"" + field + "\" = ? WHERE rowid = ?";
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    if (kept.type == SQLITE_TEXT)
      sqlite3_bind_text(s, 1, kept.bytes.constData(), int(kept.bytes.size()), SQLITE_TRANSIENT);
    else
      sqlite3_bind_blob(s, 1, kept.bytes.constData(), int(kept.bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, id);
    const int rc = sqlite3_step(s);
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    ASSERT_EQ(rc, SQLITE_DONE);
  }
  Outcome o;
  o.dir = dir_.path();
  o.damaged = damaged;
  o.repair.emplace();
  o.repair->damagedCopy = copy;
  for (const auto &[name, facts] : d.tables) o.repair->tables[name] = storage::RepairReport{};

  const QStringList v = judge(d, o, c.strict, {}, Rules::All);
  const QStringList borrowed = v.filter(
      QRegularExpression(QStringLiteral("^i\\) %1 holds rows with another row's value: .*\\b%2\\.%3 ")
                             .arg(QLatin1String(table))
                             .arg(id)
                             .arg(QLatin1String(field))));
  EXPECT_EQ(!borrowed.isEmpty(), c.borrowedFlagged)
      << "page " << onto << " written over by page " << from << ", row " << id << ":\n"
      << v.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Judge, UnseenChains, ::testing::ValuesIn(kUnseenChains),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- a divider key lowered past rows of the leaves before it --------------------------------

// The tree then gives the leaf that held the divider's row a range narrower than its rows, and
// the leaves after it none; with a leaf of the index zeroed, no index names the rows either.
const HiddenRowsCase kLoweredDividers[] = {
    {"LastDividerOfMethodsRootLoweredByAThousandAndALeafOfItsIndexZeroed", soundDiary,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(dividerMoved(d, g, "Fogas_hmodsz", -997, true));
       ASSERT_TRUE(indexLeafZeroed(d, g, "Fogas_hmodsz"));
     }},
    {"LastDividerOfGearRootLoweredByThreeHundredAndALeafOfItsIndexZeroed", soundDiary,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(dividerMoved(d, g, "Fogas_felsz", -356, true));
       ASSERT_TRUE(indexLeafZeroed(d, g, "Fogas_felsz"));
     }},
};

class LoweredDividers : public OnTheSoundDiary<HiddenRowsCase> {};

TEST_P(LoweredDividers, EveryRowSqliteReadsPastTheDividerIsKept) {
  expectNamedDamageKeepsTheRules(GetParam().diary(), dir_.path(), GetParam().name, GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(Damages, LoweredDividers, ::testing::ValuesIn(kLoweredDividers),
                         [](const auto &info) { return std::string(info.param.name); });

// An index leaf of one table written over an index leaf of another: the entries of the foreign
// leaf name row ids the table may never have had, under keys its rows do not hold.
const HiddenRowsCase kForeignIndexLeaves[] = {
    {"LastLeafOfCatchesIndexOverALeafOfMoonPhasesIndex", soundDiary,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(indexLeafCopiedOver(d, g, "Fogas_halak__DATTOLIG", "T_Holdf__DAT", 1, 0.6));
     }},
    {"LastLeafOfTripsIndexOverTheFirstLeafOfMoonPhasesIndex", soundDiary,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(indexLeafCopiedOver(d, g, "Fogas__DATTOLIG", "T_Holdf__DAT", 1, 0));
     }},
    {"LeafOfHabitatsOfFishOverTheLeafOfHabitatsIndex", soundDiary,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(indexLeafCopiedOver(d, g, "T_Hal_Eloh__ELOHELY", "T_Elohely__NEV", 0, 0));
     }},
    // The empty list's tree reads whole from its own root, and its index, one page, names rows
    // that tree never held: neither tells which of the two is the list's.
    {"LeafOfBaitsIndexOverTheEmptyIndexOfAddressTypes", soundDiary,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(d.table("T_Ctip").rows.empty());
       ASSERT_TRUE(indexLeafCopiedOver(d, g, "Fogas_csali__DATTOLIG", "T_Ctip__CIMTTIP", 0.5, 0));
     }},
    {"LeafOfMoonPhasesIndexOverTheEmptyIndexOfAddressTypes", soundDiary,
     [](const Diary &d, Damage &g) {
       ASSERT_TRUE(indexLeafCopiedOver(d, g, "T_Holdf__DAT", "T_Ctip__CIMTTIP", 0, 0));
     }},
};

class ForeignIndexLeaves : public OnTheSoundDiary<HiddenRowsCase> {};

TEST_P(ForeignIndexLeaves, EntriesThatCannotBeTheTablesRowsNeitherCountALossNorLeaveARowOut) {
  expectNamedDamageKeepsTheRules(GetParam().diary(), dir_.path(), GetParam().name, GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(Damages, ForeignIndexLeaves, ::testing::ValuesIn(kForeignIndexLeaves),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- rows of equal values in two tables of one shape ------------------------------------------

// With the lists sharing a name, a method and a gear row of one trip can hold the same values:
// a leaf of `a` swapped with one of `b` leaves each such row on both leaves, one in each tree.
// Every leaf of the index of each table of `zeroed` that names a row of the swapped leaf of `a`
// is zeroed, so that only the leaves tell the rows' table.
void leavesOfEqualRowsSwapped(const Diary &d, Damage &g, const char *a, const char *b,
                              std::vector<const char *> zeroed) {
  ASSERT_TRUE(leavesSwapped(d, g, QString::fromLatin1(a), QString::fromLatin1(b)));
  const std::vector<const Page *> leaves = d.table(a).tree.leaves();
  const Page &swapped = *leaves[leaves.size() / 2];
  std::set<std::int64_t> rows, equal;
  for (const Cell &c : swapped.cells) {
    rows.insert(c.rowId);
    if (d.table(b).rows.contains(c.rowId) && d.table(b).rows.at(c.rowId) == d.table(a).rows.at(c.rowId))
      equal.insert(c.rowId);
  }
  ASSERT_FALSE(equal.empty()) << "no row of " << a << " equals " << b << "'s of its id";
  for (const char *table : zeroed)
    for (const Tree &index : d.table(table).indexes)
      for (const Page *leaf : index.leaves())
        if (std::any_of(leaf->cells.begin(), leaf->cells.end(),
                        [&](const Cell &c) { return rows.contains(c.rowId); })) {
          zeroPage(g.bytes, leaf->number);
          g.done << QStringLiteral("index leaf %1 of %2 zeroed").arg(leaf->number).arg(table);
        }
}

const Diary &sharingNames() {
  return diaryWithLists(ListsKind::SharingNames);
}

const HiddenRowsCase kEqualRows[] = {
    {"MethodsAndGearLeavesSwappedAndTheMethodsIndexLeavesNamingThemZeroed", sharingNames,
     [](const Diary &d, Damage &g) {
       leavesOfEqualRowsSwapped(d, g, "Fogas_hmodsz", "Fogas_felsz", {"Fogas_hmodsz"});
     }},
    {"MethodsAndGearLeavesSwappedAndBothIndexesLeavesNamingThemZeroed", sharingNames,
     [](const Diary &d, Damage &g) {
       leavesOfEqualRowsSwapped(d, g, "Fogas_hmodsz", "Fogas_felsz", {"Fogas_hmodsz", "Fogas_felsz"});
     }},
    {"GearAndMethodsLeavesSwappedAndTheMethodsIndexLeavesNamingThemZeroed", sharingNames,
     [](const Diary &d, Damage &g) {
       leavesOfEqualRowsSwapped(d, g, "Fogas_felsz", "Fogas_hmodsz", {"Fogas_hmodsz"});
     }},
};

class EqualRows : public OnTheSoundDiary<HiddenRowsCase> {};

// A row whose record lies on a leaf its values prove the table's is kept, though a record equal
// to it lies on a leaf of another table's that its values argue against.
TEST_P(EqualRows, ARowIsKeptWhereAnyLeafHoldingItProvesIt) {
  expectNamedDamageKeepsTheRules(GetParam().diary(), dir_.path(), GetParam().name, GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(Damages, EqualRows, ::testing::ValuesIn(kEqualRows),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
