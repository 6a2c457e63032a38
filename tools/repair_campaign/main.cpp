// repair_campaign: runs seeded damaged diaries, made at random or aimed at one kind of damage,
// through the whole-file repair and the repair's judge, and prints per kind how many files broke
// which rule. Each file is repaired in a process of its own, so that a crash or a hang is counted
// and the run goes on.
#include "repair_damages.h"
#include "repair_judge.h"

#include "archive/maintenance_forms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace repair_judge;

namespace {

// One kind of damage: the diary it is made on and how one file of it is made from the seed's
// random numbers; false when the damage picked does not apply to the diary.
struct Kind {
  // Matched against the `--kinds`, `--kind` and `--one` arguments, printed in the counts, and used
  // with the seed to name the memo file.
  const char *name;
  const char *what;
  bool strict;  // every change made on purpose: the judge's rules of the named cases
  // Called before `damage` with the same generator, so any numbers it draws shift what `damage`
  // sees; one seed always gives the same diary and damage.
  std::function<const Diary &(std::mt19937 &)> diary;
  std::function<bool(const Diary &, std::mt19937 &, Damage &)> damage;
};

// The vector must not be empty, since the pick is the random number modulo its size.
template <typename T>
const T &pickOf(const std::vector<T> &v, std::mt19937 &random) {
  return v[std::size_t(random() % v.size())];
}

QString pickTable(const std::vector<const TableFacts *> &tables, std::mt19937 &random) {
  // Returns the name of the table's definition, which is the key the damage helpers and `d.tables`
  // use.
  return pickOf(tables, random)->def->name;
}

// The filled tables whose root is an interior page.
std::vector<const TableFacts *> deepTables(const Diary &d) {
  std::vector<const TableFacts *> out;
  // The front page of a tree is taken as its root, so a non-leaf front means the table has at
  // least two levels.
  for (const TableFacts *t : filledTables(d))
    if (!t->tree.pages.front().leaf) out.push_back(t);
  return out;
}

std::vector<const TableFacts *> indexedTables(const Diary &d) {
  std::vector<const TableFacts *> out;
  for (const TableFacts *t : filledTables(d))
    if (!t->indexes.empty()) out.push_back(t);
  return out;
}

const Diary &listsDiary(std::mt19937 &random) {
  const ListsKind kinds[] = {ListsKind::Empty, ListsKind::Edited, ListsKind::SharingNames};
  // Draws one number, so the three list diaries are equally likely.
  return diaryWithLists(kinds[random() % 3]);
}

const Diary &sound(std::mt19937 &) {
  return soundDiary();
}

std::vector<Kind> kinds() {
  return {
      {"root-own-page",
       "a table's root aimed at its own first, middle or last leaf or a second-level page, "
       "with a cut, other leaves or index pages zeroed",
       true, [](std::mt19937 &) -> const Diary & { return diaryWithTwoByteRoots(); },
       [](const Diary &d, std::mt19937 &random, Damage &g) {
         // A table with at least two levels is needed, because the root is turned onto one of its
         // own lower pages.
         const QString table = pickTable(deepTables(d), random);
         // A number from 0 to 3 is handed on as the choice of target page; if that damage
         // declines, the seed counts as skipped.
         if (!rootOntoOwnPage(d, g, table, int(random() % 4))) return false;
         const TableFacts &t = d.tables.at(table);
         // The root damage is always made; cases 0 to 2 add a cut, zeroed leaves and index roots,
         // or a zeroed index leaf, and the default adds nothing.
         switch (random() % 4) {
           case 0: {
             // One of four fixed fractions is passed to `cutAt` for the cut.
             const double cuts[] = {0.45, 0.47, 0.6, 0.8};
             cutAt(d, g, cuts[random() % 4]);
             break;
           }
           case 1: {
             // Its other leaves but one, and every index root.
             const std::vector<const Page *> leaves = t.tree.leaves();
             // One leaf, chosen at random, is always spared; every other leaf is zeroed on a coin
             // flip.
             const std::size_t kept = random() % leaves.size();
             for (std::size_t i = 0; i < leaves.size(); ++i)
               if (i != kept && random() % 2) zeroPage(g.bytes, leaves[i]->number);
             // Zeroes the root page of every index of the table.
             for (const Tree &index : t.indexes) zeroPage(g.bytes, index.pages.front().number);
             g.done << QStringLiteral("leaves of %1 and its index roots zeroed").arg(table);
             break;
           }
           case 2:
             indexLeafZeroed(d, g, table, &random);
             break;
           default:
             break;
         }
         return true;
       }},
      {"ring-swaps",
       "leaves of the three same-shape trip details swapped in a ring (or their roots turned), "
       "the lists empty, edited or sharing names",
       true, listsDiary,
       [](const Diary &d, std::mt19937 &random, Damage &g) {
         // One draw in four turns the three roots in a ring; otherwise leaves are swapped in a
         // ring.
         const bool done = random() % 4 == 0 ? rootsTurnedInARing(d, g, QStringLiteral("Fogas_hmodsz"),
                                                                  QStringLiteral("Fogas_felsz"),
                                                                  QStringLiteral("Fogas_csali"))
                                             : leavesSwappedInARing(d, g, &random);
         // Only when the ring damage applied, one time in three, an index leaf of one of the three
         // tables is also zeroed.
         if (done && random() % 3 == 0) {
           const char *const ring[] = {"Fogas_hmodsz", "Fogas_felsz", "Fogas_csali"};
           indexLeafZeroed(d, g, QString::fromLatin1(ring[random() % 3]), &random);
         }
         return done;
       }},
      {"index-leaf-over", "an index leaf of one table copied over an index leaf of another", true, sound,
       [](const Diary &d, std::mt19937 &random, Damage &g) {
         const std::vector<const TableFacts *> indexed = indexedTables(d);
         // The two tables are picked independently and may be the same; whether the copy applies
         // is left to `indexLeafCopiedOver`.
         return indexLeafCopiedOver(d, g, pickTable(indexed, random), pickTable(indexed, random), &random);
       }},
      {"dividers",
       "divider keys moved up or down, with index leaves zeroed, or a leaf zeroed with the index "
       "leaves naming its rows",
       true,
       [](std::mt19937 &random) -> const Diary & {
         // One time in three the diary with deleted trips, else the sound one.
         return random() % 3 == 0 ? diaryWithDeletedTrips() : soundDiary();
       },
       [](const Diary &d, std::mt19937 &random, Damage &g) {
         const QString table = pickTable(deepTables(d), random);
         // The size is 1..1200 and the sign is a coin flip; a draw of 499 then an odd draw gives
         // +500.
         const int delta = int(1 + random() % 1200) * (random() % 2 ? 1 : -1);
         switch (random() % 3) {
           case 0:
             // This case returns at once, so it never gets the extra index-leaf damage below; a
             // delta of +500 gives 500 % 100 + 1 = 1.
             return leafZeroedWithItsEntriesAndDividerMoved(d, g, table, std::abs(delta) % 100 + 1, &random);
           case 1:
             // Case 1 moves the divider by the full delta with the flag set to true.
             if (!dividerMoved(d, g, table, delta, true, &random)) return false;
             break;
           default:
             // Keeps the sign and stays within -89..89; a delta of 180 gives 0.
             if (!dividerMoved(d, g, table, delta % 90, false, &random)) return false;
             break;
         }
         // Reached only from cases 1 and 2, where half the files also get an index leaf zeroed.
         if (random() % 2) indexLeafZeroed(d, g, table, &random);
         return true;
       }},
      {"free-list-zeroed",
       "both free-list header fields zeroed in a diary with deleted rows on freed pages, "
       "with a table's root or the interior page over its deleted rows zeroed",
       true,
       [](std::mt19937 &random) -> const Diary & {
         // A coin flip between the two diaries with deleted rows.
         return random() % 2 ? diaryWithDeletedTrips() : diaryWithDeletedDetails();
       },
       [](const Diary &d, std::mt19937 &random, Damage &g) {
         std::vector<QString> tables;
         for (const auto &[name, rows] : d.deletedRows) tables.push_back(name);
         // Skipped when no table has deleted rows or the free-list header damage does not apply.
         if (tables.empty() || !freeListHeaderZeroed(d, g)) return false;
         const QString table = pickOf(tables, random);
         const std::vector<const Page *> over = parentsOfDeleted(d, table);
         // One time in three, and only when parent pages of the deleted rows exist, such a page is
         // zeroed instead of the root.
         if (random() % 3 == 0 && !over.empty()) {
           const Page *p = pickOf(over, random);
           zeroPage(g.bytes, p->number);
           g.done << QStringLiteral("%1 page %2 over its deleted rows zeroed").arg(table).arg(p->number);
         } else if (!rootZeroed(d, g, table)) {
           zeroPage(g.bytes, d.tables.at(table).root);
           g.done << QStringLiteral("root leaf of %1 zeroed").arg(table);
         }
         // One file in four also loses an index leaf of the same table.
         if (random() % 4 == 0) indexLeafZeroed(d, g, table, &random);
         return true;
       }},
      {"staging",
       "a staging table's root swapped with, or written over by, a leaf of its twin, or aimed at "
       "the twin's root",
       true,
       [](std::mt19937 &random) -> const Diary & {
         return random() % 2 ? soundDiary() : diaryWithEmptyLists();
       },
       [](const Diary &d, std::mt19937 &random, Damage &g) {
         const QStringList staging = stagingTables(d);
         // Diaries without staging tables give no file for this kind.
         if (staging.isEmpty()) return false;
         // A number from 0 to 2 is handed on as the choice among the three ways of damage the kind
         // describes.
         return stagingRootFromTwin(d, g, staging[int(random() % staging.size())], int(random() % 3),
                                    &random);
       }},
      {"overflow-link", "the link of a value's last overflow page aimed past the end or at another page",
       true, sound,
       [](const Diary &d, std::mt19937 &random, Damage &g) {
         const auto rows = rowsWithOverflow(d);
         if (rows.empty()) return false;
         const auto &[table, id] = pickOf(rows, random);
         // Half past the end (with 100 pages, 101..5100), half at a page from 2 to the page count
         // (2 + r % 99 gives 2..100).
         const std::uint32_t to = random() % 2 ? d.pageCount() + 1 + std::uint32_t(random() % 5000)
                                               : 2 + std::uint32_t(random() % (d.pageCount() - 1));
         return lastOverflowLinkSet(d, g, table, id, to);
       }},
      {"overflow-into-chain", "a value's first overflow pointer aimed into another value's chain", true,
       sound,
       [](const Diary &d, std::mt19937 &random, Damage &g) {
         const auto rows = rowsWithOverflow(d);
         // Two rows are needed, though both picks are independent and may name the same row.
         if (rows.size() < 2) return false;
         const auto &[table, from] = pickOf(rows, random);
         const auto &[intoTable, into] = pickOf(rows, random);
         const std::size_t length = d.tables.at(intoTable).place.at(into).overflow.size();
         // The offset into the target chain is drawn below that chain's length.
         return overflowPointerIntoChain(d, g, table, from, intoTable, into, std::size_t(random() % length));
       }},
      {"rowid-onto-existing", "a row id turned onto an existing row id of its table", true, sound,
       [](const Diary &d, std::mt19937 &random, Damage &g) {
         return rowIdOntoExisting(d, g, pickTable(indexedTables(d), random), random);
       }},
      {"header-two-fields", "two of the header's page size, reserved bytes and text encoding changed", true,
       sound,
       [](const Diary &, std::mt19937 &random, Damage &g) {
         // The header damage draws its own numbers and applies to any diary, so it never skips.
         headerFieldsChanged(g, random);
         return true;
       }},
      {"roots-onto-roots", "a table's root aimed at another object's root, with a cut or not", true, sound,
       [](const Diary &d, std::mt19937 &random, Damage &g) {
         std::vector<QString> tables;
         for (const auto &[name, t] : d.tables) tables.push_back(name);
         const QStringList objects = objectsWithRoots(d);
         // The table comes from `d.tables` and the other object from every object with a root;
         // naming the same one skips the file.
         const QString table = pickOf(tables, random), other = objects[int(random() % objects.size())];
         if (table == other || !rootOntoRoot(d, g, table, other)) return false;
         const double cuts[] = {0, 0.36, 0.55, 0.75, 0.9};
         // A fraction of 0 means no cut, so one file in five keeps its full length.
         if (const double cut = cuts[random() % 5]; cut > 0) cutAt(d, g, cut);
         return true;
       }},
      {"random", "1-3 bit flips, zeroed or swapped pages, cuts, bad cell pointers or varints", false, sound,
       [](const Diary &d, std::mt19937 &random, Damage &g) {
         QString what;
         // The generator hands one number on as the seed of `damageAtRandom`, which reports what
         // it did through `what`.
         g.bytes = damageAtRandom(d, unsigned(random()), &what);
         g.done << what;
         return true;
       }},
      {"contradictions", "1-3 damages where one part of the file contradicts another, at random", false,
       sound,
       [](const Diary &d, std::mt19937 &random, Damage &g) {
         // Static, so the targets are built on first use in a process; each worker runs one file,
         // so each builds them once from the sound diary.
         static const Targets targets(d);
         g = contradictionsAtRandom(d, targets, unsigned(random()));
         return true;
       }},
  };
}

// The columns of the counts: a judge's line falls in the first whose test it meets.
struct Column {
  const char *name;
  bool (*meets)(const QString &line);
};

// The order matters, since a line counts only under the first column it meets: an "f) the repair
// gave up" line lands in `refused`, not `file`, and a "c)" line saying "cut short" lands in `cut`,
// not `changed`.
const Column kColumns[] = {
    {"claims",
     [](const QString &l) { return l.startsWith("d)") || l.startsWith("e)") || l.startsWith("j)"); }},
    {"foreign", [](const QString &l) { return l.startsWith("b)"); }},
    {"deleted", [](const QString &l) { return l.startsWith("k)") || l.startsWith("m)"); }},
    {"cut",
     [](const QString &l) { return l.startsWith("i)") || l.startsWith("n)") || l.contains("cut short"); }},
    {"changed", [](const QString &l) { return l.startsWith("c)"); }},
    {"dropped", [](const QString &l) { return l.startsWith("a)") || l.startsWith("h)"); }},
    {"staged", [](const QString &l) { return l.startsWith("l)"); }},
    {"refused", [](const QString &l) { return l.startsWith("f) the repair gave up"); }},
    {"file", [](const QString &l) { return l.startsWith("f)") || l.startsWith("g)"); }},
};
// Sizes the per-kind column counters and the per-file `seen` flags.
constexpr int kColumnCount = int(std::size(kColumns));

// What one file came to, as its worker process writes it.
struct Result {
  bool made = false;           // the damage applied and changed the file
  bool exception = false;      // the repair threw something that is not the storage's error
  std::vector<QString> lines;  // the judge's
  QString done;
};

void writeResult(const QString &path, const Result &r) {
  QFile f(path);
  // If the file cannot be opened nothing is written, and the parent's read then fails, so the file
  // is counted as a crash.
  if (!f.open(QIODevice::WriteOnly)) return;
  // The first three lines are fixed: made or skipped, exception or "-", then what was done; the
  // judge's lines follow one per line.
  QStringList out{r.made ? QStringLiteral("made") : QStringLiteral("skipped"),
                  r.exception ? QStringLiteral("exception") : QStringLiteral("-"), r.done};
  for (const QString &l : r.lines) out << l;
  // Newlines inside any field become spaces so that `readResult` can split on newlines and keep
  // fields apart.
  for (QString &l : out) l.replace('\n', ' ');
  f.write(out.join('\n').toUtf8());
}

bool readResult(const QString &path, Result &r) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QStringList in = QString::fromUtf8(f.readAll()).split('\n');
  // A result with fewer than the three fixed lines is treated as unreadable.
  if (in.size() < 3) return false;
  r.made = in[0] == QLatin1String("made");
  r.exception = in[1] == QLatin1String("exception");
  r.done = in[2];
  // Every line after the third is one of the judge's lines; with no judge lines the file has
  // exactly three.
  for (qsizetype i = 3; i < in.size(); ++i) r.lines.push_back(in[i]);
  return true;
}

// Where a file run alone keeps its damaged diary and the repair's folder (empty: nowhere).
QString keepIn;
bool alone = false;  // one file run in this process: its memo is printed
// Where each file's whole report is written, one file each (empty: nowhere): two builds of the
// repair run on the same seeds are told apart, claim for claim, by a diff of two such folders.
QString memosIn;

// Every figure the repair reports of each table, and its memo's line.
void writeMemo(const QString &path, const Outcome &o) {
  QStringList out;
  // An error from the repair comes first, when there is one.
  if (!o.error.isEmpty()) out << QStringLiteral("threw: %1").arg(o.error);
  if (o.repair) {
    out << QStringLiteral("unplaced %1, uncertain %2")
               .arg(o.repair->unplacedRows)
               .arg(o.repair->uncertainRows);
    // One line per table of the repair's report, in the order its map gives.
    for (const auto &[name, r] : o.repair->tables) {
      QStringList damaged, cut;
      for (std::int64_t id : r.damagedRows) damaged << QString::number(id);
      for (const auto &c : r.cutFields) cut << QStringLiteral("%1:%2").arg(c.rowId).arg(c.field);
      out << QStringLiteral(
                 "%1: saved %2 lost %3 known %4 atMost %5 rebuilt %6 mended %7 unplaced %8 "
                 "uncertain %9 staging %10 handedOn %11 leftInCopy %12 indexes [%13] damaged [%14] "
                 "cut [%15]")
                 .arg(name)
                 .arg(r.saved)
                 .arg(r.lost)
                 .arg(r.lostKnown)
                 .arg(r.lostAtMost)
                 .arg(r.rebuilt)
                 .arg(r.mended)
                 .arg(r.unplaced)
                 .arg(r.uncertain)
                 .arg(r.staging)
                 .arg(r.handedOn)
                 .arg(r.leftInCopy)
                 .arg(r.rebuiltIndexes.join(','), damaged.join(','), cut.join(','));
      // The detail line is added, indented by two spaces, only when it is not empty.
      if (const QString line = archive::repairDetailLine(name, r); !line.isEmpty())
        out << QStringLiteral("  ") + line;
    }
  }
  QFile f(path);
  // A trailing newline is added so memo files from two runs compare cleanly line by line.
  if (f.open(QIODevice::WriteOnly)) f.write(out.join('\n').toUtf8() + '\n');
}

// Makes, repairs and judges one file; runs in a worker process.
Result runFile(const Kind &kind, unsigned seed) {
  Result r;
  // The seed is the only source of randomness, so the same kind and seed make the same damaged
  // file again.
  std::mt19937 random(seed);
  const Diary &d = kind.diary(random);
  // The damage starts from a copy of the diary's bytes and edits that copy.
  Damage g{d.bytes, {}, {}};
  // A damage that declines, or one that leaves the bytes as they were, returns with `made` false,
  // and the file is counted as skipped.
  if (!kind.damage(d, random, g) || g.bytes == d.bytes) return r;
  r.made = true;
  r.done = g.done.join(QStringLiteral(", "));
  QTemporaryDir temp;
  // With `--keep` the repair works in that folder and it is left behind; otherwise the temporary
  // folder goes away when this function returns.
  const QString dir = keepIn.isEmpty() ? temp.path() : keepIn;
  if (!keepIn.isEmpty()) {
    QDir().mkpath(keepIn);
    QFile f(QDir(keepIn).filePath(QStringLiteral("damaged.db")));
    if (f.open(QIODevice::WriteOnly)) f.write(g.bytes);
  }
  // The kind's name and the seed are passed to the repair as the label of this run.
  const Outcome o = runRepair(dir, g.bytes, std::string(kind.name) + " " + std::to_string(seed));
  // Only an error whose text starts this way counts as an exception; a `StorageError` does not.
  r.exception = o.error.startsWith(QLatin1String("not a StorageError"));
  if (!memosIn.isEmpty())
    writeMemo(QDir(memosIn).filePath(QStringLiteral("%1 %2.txt").arg(kind.name).arg(seed)), o);
  if (alone) {
    // Alone: what the memo says of each table, for the one reading it.
    if (!o.error.isEmpty()) std::printf("the repair threw: %s\n", qPrintable(o.error));
    if (o.repair) {
      std::printf("unplaced %d, uncertain %d\n", o.repair->unplacedRows, o.repair->uncertainRows);
      for (const auto &[name, report] : o.repair->tables)
        if (const QString line = archive::repairDetailLine(name, report); !line.isEmpty())
          std::printf("  %s\n", qPrintable(line));
    }
  }
  // Every rule is checked; strict kinds are judged by the rules of the named cases, the others as
  // at random.
  for (const QString &l : judge(d, o, kind.strict, g.stillRead, Rules::All)) r.lines.push_back(l);
  return r;
}

struct Tally {
  // `files` counts made files and crashes, `skipped` the seeds whose damage did not apply, and
  // `broke` the files with a judge line or a crash.
  int files = 0, skipped = 0, broke = 0, crashes = 0, exceptions = 0;
  int columns[kColumnCount] = {};
  // Keyed by the first two characters of a file's first judge line, such as "c)", or by "crash".
  std::map<QString, int> firstRule;
  // At most `show` entries per kind, in the order the workers finish.
  std::vector<QString> examples;
};

void usage() {
  std::fprintf(stderr,
               "usage: repair_campaign [--seed N] [--files N] [--kinds all|NAME,NAME...] [--kind NAME] "
               "[--jobs N] [--show N] [--minutes M] [--list] [--one FILE [--keep DIR]] [--memos DIR]\n");
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  // With no arguments, 100 files are run from seed 1, one at a time, and two examples per kind are
  // shown.
  unsigned seed = 1, files = 100, jobs = 1, show = 2;
  double minutes = 0;  // when given, no file is begun after that long
  QStringList chosen;
  bool list = false;
  long one = -1;  // a file's number as the counts print it: that file alone, every rule it breaks
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the option; a missing one prints the usage and exits with code 2.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--seed")
      seed = unsigned(std::stoul(value()));
    else if (a == "--files")
      files = unsigned(std::stoul(value()));
    else if (a == "--jobs")
      jobs = std::max(1u, unsigned(std::stoul(value())));
    else if (a == "--show")
      show = unsigned(std::stoul(value()));
    else if (a == "--minutes")
      minutes = std::stod(value());
    else if (a == "--kinds" || a == "--kind")
      chosen << QString::fromStdString(value()).split(',');
    else if (a == "--list")
      list = true;
    else if (a == "--one")
      one = std::stol(value());
    else if (a == "--keep")
      keepIn = QString::fromStdString(value());
    else if (a == "--memos")
      memosIn = QString::fromStdString(value());
    else {
      usage();
      return 2;
    }
  }
  const std::vector<Kind> all = kinds();
  if (list) {
    for (const Kind &k : all)
      std::printf("%-20s %s%s\n", k.name, k.what, k.strict ? "" : " (judged as at random)");
    return 0;
  }
  std::vector<const Kind *> run;
  // No names, or "all" among them, runs every kind in the order `kinds` lists them.
  for (const Kind &k : all)
    if (chosen.isEmpty() || chosen.contains(QStringLiteral("all")) || chosen.contains(QLatin1String(k.name)))
      run.push_back(&k);
  // Unknown names are rejected only after `run` is built, but before any file is made.
  for (const QString &c : chosen)
    if (c != QLatin1String("all") &&
        std::none_of(all.begin(), all.end(), [&](const Kind &k) { return c == QLatin1String(k.name); })) {
      std::fprintf(stderr, "no kind %s (--list names them)\n", qPrintable(c));
      return 2;
    }
  if (one >= 0) {
    if (run.size() != 1) {
      std::fprintf(stderr, "--one needs one kind\n");
      return 2;
    }
    alone = true;
    // The number given is used as the seed itself, so a seed printed in the examples can be passed
    // straight back.
    const Result r = runFile(*run.front(), unsigned(one));
    std::printf("%s file %ld: %s\n", run.front()->name, one,
                r.made ? qPrintable(r.done) : "no damage that applied");
    for (const QString &l : r.lines) std::printf("  %s\n", qPrintable(l));
    // Exits 1 when the file broke any rule, else 0, including when the damage did not apply.
    return r.lines.empty() ? 0 : 1;
  }
  // Every diary is built here once, before any worker starts, so that each worker shares it.
  std::fprintf(stderr, "building the diaries...\n");
  // Each of these call the builders once so the diaries exist before the first fork.
  soundDiary();
  diaryWithDeletedTrips();
  diaryWithDeletedDetails();
  diaryWithTwoByteRoots();
  for (const ListsKind k : {ListsKind::Empty, ListsKind::Edited, ListsKind::SharingNames}) diaryWithLists(k);

  QTemporaryDir results;
  std::map<pid_t, unsigned> running;  // worker: file
  std::vector<Tally> tallies(run.size());
  unsigned next = 0, finished = 0;
  // The run's seed spaced by 1000003 plus the file's number; seed 1, file 5 gives 1000008.
  const auto fileSeed = [&](unsigned file) { return seed * 1000003u + file; };
  const auto collect = [&](pid_t pid, int status) {
    const unsigned file = running.at(pid);
    running.erase(pid);
    // Files are dealt to kinds in turn, matching the kind a worker picks: with three kinds, files
    // 0, 3 and 6 go to the first.
    Tally &t = tallies[file % run.size()];
    ++finished;
    Result r;
    const QString path = results.filePath(QString::number(file));
    // Only a worker that exited with status 0 and left a readable result counts; a signal, another
    // exit code or a missing file is a crash.
    const bool read = WIFEXITED(status) && WEXITSTATUS(status) == 0 && readResult(path, r);
    QFile::remove(path);
    if (!read) {
      ++t.files;
      ++t.crashes;
      ++t.broke;
      // A crash also counts as breaking a rule, under the name "crash".
      ++t.firstRule[QStringLiteral("crash")];
      if (t.examples.size() < show)
        t.examples.push_back(
            QStringLiteral("file %1: the worker %2 %3")
                .arg(fileSeed(file))
                .arg(WIFSIGNALED(status) ? QStringLiteral("died of signal") : QStringLiteral("ended with"))
                .arg(WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status)));
      return;
    }
    // Skipped seeds are not counted among the files.
    if (!r.made) {
      ++t.skipped;
      return;
    }
    ++t.files;
    // Exceptions are counted even for files that broke no rule.
    t.exceptions += r.exception;
    if (r.lines.empty()) return;
    ++t.broke;
    ++t.firstRule[r.lines.front().left(2)];
    // Each column counts a file at most once, however many of its lines fall there; lines that
    // meet no column are not counted.
    bool seen[kColumnCount] = {};
    for (const QString &l : r.lines)
      for (int c = 0; c < kColumnCount; ++c)
        if (kColumns[c].meets(l)) {
          seen[c] = true;
          break;
        }
    for (int c = 0; c < kColumnCount; ++c) t.columns[c] += seen[c];
    if (t.examples.size() < show)
      t.examples.push_back(
          QStringLiteral("file %1 (%2): %3").arg(fileSeed(file)).arg(r.done, r.lines.front().left(300)));
  };
  const auto start = std::chrono::steady_clock::now();
  // A time limit of 0 or less means none; the limit is measured in minutes from the start.
  const auto overTime = [&] {
    return minutes > 0 &&
           std::chrono::steady_clock::now() - start > std::chrono::duration<double, std::ratio<60>>(minutes);
  };
  // After the time limit no new file is begun, but the loop keeps waiting until every running
  // worker is collected.
  while (!running.empty() || (next < files && !overTime())) {
    while (next < files && running.size() < jobs && !overTime()) {
      const unsigned file = next++;
      // Buffered output is flushed before forking so the parent's pending text is not written a
      // second time by the child.
      std::fflush(nullptr);
      const pid_t pid = fork();
      if (pid == 0) {
        const Kind &kind = *run[file % run.size()];
        // The child runs one file and writes its result where `collect` will read it under the
        // file's number.
        writeResult(results.filePath(QString::number(file)), runFile(kind, fileSeed(file)));
        std::fflush(nullptr);
        // `_exit` ends the worker without running exit handlers or flushing stdio, which is why
        // the flush comes just before.
        _exit(0);
      }
      if (pid < 0) {
        std::perror("fork");
        return 1;
      }
      running[pid] = file;
    }
    int status = 0;
    // Blocks until any child ends; a pid not among the running workers is ignored.
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid > 0 && running.contains(pid)) collect(pid, status);
    // Progress goes to stderr after each 50 collected files.
    if (finished % 50 == 0 && finished > 0) std::fprintf(stderr, "%u of %u files\n", finished, files);
  }
  // From here `files` is how many actually finished, fewer than asked when the time limit cut the
  // run short.
  files = finished;

  std::printf("seed %u, %u files, %u jobs\n\n", seed, files, jobs);
  std::printf("%-20s %6s %6s %6s", "kind", "files", "broke", "crash");
  std::printf(" %6s", "except");
  for (const Column &c : kColumns) std::printf(" %8s", c.name);
  std::printf("  first rule broken\n");
  // Only the counts are summed into the total; the first rules and examples stay per kind.
  Tally total;
  for (std::size_t k = 0; k < run.size(); ++k) {
    const Tally &t = tallies[k];
    QStringList first;
    for (const auto &[rule, n] : t.firstRule) first << QStringLiteral("%1 %2").arg(rule).arg(n);
    std::printf("%-20s %6d %6d %6d %6d", run[k]->name, t.files, t.broke, t.crashes, t.exceptions);
    for (int c = 0; c < kColumnCount; ++c) std::printf(" %8d", t.columns[c]);
    std::printf("  %s\n", qPrintable(first.join(QStringLiteral(", "))));
    total.files += t.files;
    total.broke += t.broke;
    total.crashes += t.crashes;
    total.exceptions += t.exceptions;
    total.skipped += t.skipped;
    for (int c = 0; c < kColumnCount; ++c) total.columns[c] += t.columns[c];
  }
  std::printf("%-20s %6d %6d %6d %6d", "all", total.files, total.broke, total.crashes, total.exceptions);
  for (int c = 0; c < kColumnCount; ++c) std::printf(" %8d", total.columns[c]);
  std::printf("\n(%d seeds made no damage that applied)\n", total.skipped);
  if (show > 0) {
    std::printf("\nthe first files that broke a rule, per kind:\n");
    for (std::size_t k = 0; k < run.size(); ++k)
      for (const QString &e : tallies[k].examples) std::printf("  %s: %s\n", run[k]->name, qPrintable(e));
  }
  // Exits 1 when any file broke a rule or crashed, so scripts can tell a clean run.
  return total.broke > 0 ? 1 : 0;
}
