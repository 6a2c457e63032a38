// The proof step of the repair on its own: rows chosen wrong on purpose (rows dropped, a row
// of another table added, a row under another id, every row left out), each with a report that
// claims too much, must come out claiming only what the file proves, never something false.
#include "platform/storage/repair_steps.h"
#include "storage_fixture.h"

#include <QFile>

#include <functional>
#include <vector>

namespace storage::test {
namespace {

using repair::TableRows;

// A table with an index, one without, and an empty one with an index.
QStringList proofPlan() {
  return {
      "CREATE TABLE Fogas (DATTOLIG TEXT, HELY TEXT)",
      "CREATE TABLE Jegyzet (SZOV TEXT, SZAM INTEGER)",
      "CREATE TABLE Ures (A TEXT, B TEXT)",
      "CREATE INDEX Fogas__DATTOLIG ON Fogas (DATTOLIG)",
      "CREATE INDEX Ures__A ON Ures (A)",
  };
}

constexpr int kRows = 600;

// A placement of one table's rows: the table, and what is done to the rows its tree holds.
struct Placement {
  const char *name;
  const char *table;
  // The rows as read, the rows of another table to take from; returns how many of the table's
  // own rows are no longer kept as they were.
  std::function<int(std::vector<std::pair<std::int64_t, const pages::ReadRecord *>> &,
                    const std::vector<std::pair<std::int64_t, const pages::ReadRecord *>> &)>
      change;
};

// A count the report gives exactly is the true one; a bound holds the true one.
void expectTrueCount(const RepairReport &report, int lost) {
  if (report.lostKnown) {
    EXPECT_EQ(report.lost, lost);
  } else {
    EXPECT_LE(report.lost, lost);
    if (report.lostAtMost >= 0) {
      EXPECT_GE(report.lostAtMost, lost);
    }
  }
}

// The claims a report can make of a table.
struct Claim {
  const char *name;
  std::function<void(RepairReport &, int rows)> make;
};

// Claims that say more than a damaged file may prove.
const Claim kOverclaims[] = {
    {"untouched", [](RepairReport &, int) {}},
    {"every record kept, the index rebuilt",
     [](RepairReport &r, int) {
       r.mended = true;
       r.rebuiltIndexes << QStringLiteral("DATTOLIG");
     }},
    {"none lost",
     [](RepairReport &r, int rows) {
       r.mended = r.rebuilt = true;
       r.saved = rows;
     }},
};

class RepairProofTest : public StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    const QString n =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
            .arg(kRows);
    QStringList ddl = proofPlan();
    ddl << n + "INSERT INTO Fogas (DATTOLIG, HELY) SELECT printf('K%05d', i), 'Hely ' || i FROM n"
        << n + "INSERT INTO Jegyzet (SZOV, SZAM) SELECT 'Jegyzet ' || i, i FROM n";
    createFile("Tarkolin.db", ddl);
    QFile f(dir_.filePath("Tarkolin.db"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    bytes_ = f.readAll();
  }
  QByteArray bytes_;
};

// The rows a table's own tree holds, as the page source reads them.
std::vector<std::pair<std::int64_t, const pages::ReadRecord *>> rowsOf(repair::PageSource &pages,
                                                                       const QString &table) {
  std::vector<std::pair<std::int64_t, const pages::ReadRecord *>> out;
  for (const pages::SchemaEntry &e : pages.schema())
    if (e.type == QLatin1String("table") && e.name == table)
      for (const pages::LeafPlace &l : pages.table(e.rootPage).leaves)
        if (const pages::Leaf *leaf = pages.leaf(l.page, l.lo, l.hi))
          for (const auto &[rowid, r] : leaf->rows) out.emplace_back(rowid, &r);
  return out;
}

TEST_F(RepairProofTest, APlacementWrongOnPurposeComesOutAsAWeakerClaimNeverAFalseOne) {
  using Rows = std::vector<std::pair<std::int64_t, const pages::ReadRecord *>>;
  const Placement placements[] = {
      {"rows dropped", "Fogas",
       [](Rows &rows, const Rows &) {
         rows.erase(rows.begin() + 100, rows.begin() + 105);
         return 5;
       }},
      {"a row of another table added", "Fogas",
       [](Rows &rows, const Rows &other) {
         rows.emplace_back(kRows + 50, other.front().second);
         return 0;
       }},
      {"a row under another id", "Fogas",
       [](Rows &rows, const Rows &) {
         rows[200].first += 100000;
         return 1;
       }},
      {"every row left out", "Fogas",
       [](Rows &rows, const Rows &) {
         const int n = int(rows.size());
         rows.clear();
         return n;
       }},
      {"rows dropped from a table without an index", "Jegyzet",
       [](Rows &rows, const Rows &) {
         rows.erase(rows.begin() + 10, rows.begin() + 13);
         return 3;
       }},
      {"a row of another table added to an empty table", "Ures",
       [](Rows &rows, const Rows &other) {
         rows.emplace_back(7, other.front().second);
         return 0;
       }},
  };
  std::vector<Claim> claims(std::begin(kOverclaims), std::end(kOverclaims));
  claims.push_back({"at least 50 lost", [](RepairReport &r, int rows) {
                      r.mended = r.rebuilt = true;
                      r.saved = rows;
                      r.lost = 50;
                      r.lostKnown = false;
                    }});
  const repair::Plan plan = repair::readPlan(proofPlan());
  for (const Placement &p : placements) {
    for (const Claim &c : claims) {
      SCOPED_TRACE(std::string(p.name) + ", claimed " + c.name);
      repair::PageSource pages(bytes_);
      repair::Proof proof(plan, pages);
      const std::size_t ti =
          std::size_t(std::find_if(plan.tables.begin(), plan.tables.end(),
                                   [&](const repair::PlanTable &t) { return t.name == p.table; }) -
                      plan.tables.begin());
      Rows rows = rowsOf(pages, QString::fromLatin1(p.table));
      const int lost = p.change(rows, rowsOf(pages, QStringLiteral("Jegyzet")));
      TableRows chosen;
      for (const auto &[rowid, r] : rows)
        if (chosen.ids.insert(rowid).second) chosen.rows.emplace_back(rowid, r);
      RepairReport report;
      c.make(report, int(chosen.ids.size()));
      proof.check(ti, chosen, QStringLiteral("/p/Tarkolin_serult.db"), &report);
      // The table is named as mended, with the rows kept, and no claim the file contradicts.
      EXPECT_TRUE(report.mended);
      EXPECT_TRUE(report.rebuilt);
      EXPECT_EQ(report.saved, int(chosen.ids.size()));
      EXPECT_EQ(report.damagedCopy, QStringLiteral("/p/Tarkolin_serult.db"));
      expectTrueCount(report, lost);
      // Where an index reads whole, it counts the rows it names that were not kept.
      if (QString::fromLatin1(p.table) == QLatin1String("Fogas")) {
        EXPECT_TRUE(report.lostKnown);
      }
    }
  }
}

// Rows chosen as the file holds them keep what the report rightly claims: a whole table stays
// unnamed, and a report that called it damaged is corrected.
TEST_F(RepairProofTest, RowsChosenAsTheFileHoldsThemAreAWholeTable) {
  const repair::Plan plan = repair::readPlan(proofPlan());
  for (std::size_t ti = 0; ti < plan.tables.size(); ++ti) {
    for (const bool calledDamaged : {false, true}) {
      SCOPED_TRACE(plan.tables[ti].name.toStdString() + (calledDamaged ? ", called damaged" : ""));
      repair::PageSource pages(bytes_);
      repair::Proof proof(plan, pages);
      TableRows chosen;
      for (const auto &[rowid, r] : rowsOf(pages, plan.tables[ti].name))
        if (chosen.ids.insert(rowid).second) chosen.rows.emplace_back(rowid, r);
      RepairReport report;
      if (calledDamaged) {
        report.mended = report.rebuilt = true;
        report.lostKnown = false;
        report.damagedCopy = QStringLiteral("/p/Tarkolin_serult.db");
      }
      proof.check(ti, chosen, QStringLiteral("/p/Tarkolin_serult.db"), &report);
      EXPECT_FALSE(report.mended);
      EXPECT_EQ(report.lost, 0);
      EXPECT_TRUE(report.lostKnown);
    }
  }
}

// ---- same-shape tables, placements of another table's rows --------------------------------

// Three tables of one shape that share row ids and key values (each trip's details), and two
// more of one shape with row ids of their own.
QStringList sameShapePlan() {
  return {
      "CREATE TABLE Fogas (DATTOLIG TEXT, HELY TEXT)",    "CREATE TABLE Felsz (DATTOLIG TEXT, FELSZ TEXT)",
      "CREATE TABLE Csali (DATTOLIG TEXT, CSALI TEXT)",   "CREATE TABLE Irsz (IRSZ TEXT, TELEP TEXT)",
      "CREATE TABLE Telep (TELEP TEXT, MEGYE TEXT)",      "CREATE INDEX Fogas__DATTOLIG ON Fogas (DATTOLIG)",
      "CREATE INDEX Felsz__DATTOLIG ON Felsz (DATTOLIG)", "CREATE INDEX Csali__DATTOLIG ON Csali (DATTOLIG)",
      "CREATE INDEX Irsz__IRSZ ON Irsz (IRSZ)",           "CREATE INDEX Irsz__TELEP ON Irsz (TELEP)",
      "CREATE INDEX Telep__TELEP ON Telep (TELEP)",
  };
}

using Rows = std::vector<std::pair<std::int64_t, const pages::ReadRecord *>>;

// A diary of the plan above, its bytes, and changes made to it through SQLite's own schema.
class SameShapeProofTest : public StorageFixture {
 protected:
  // The numbers 1..%1 as the rows of `n`, and the trip key of number i, to fill tables with.
  static inline const QString n =
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
  static inline const QString trip = QStringLiteral(
      "printf('2021.%02d.%02d %02d:00-%02d:00', 1 + i / 28 % 12, 1 + i % 28, "
      "6 + i % 5, 12 + i % 7) || printf(' %04d', i)");

  void SetUp() override {
    StorageFixture::SetUp();
    QStringList ddl = sameShapePlan();
    ddl << n.arg(900) + "INSERT INTO Fogas (DATTOLIG, HELY) SELECT " + trip + ", 'Tó ' || i FROM n"
        << n.arg(900) + "INSERT INTO Felsz (DATTOLIG, FELSZ) SELECT " + trip + ", 'Bot ' || i FROM n"
        << n.arg(900) + "INSERT INTO Csali (DATTOLIG, CSALI) SELECT " + trip + ", 'Kukorica ' || i FROM n"
        << n.arg(3000) +
               "INSERT INTO Irsz (IRSZ, TELEP) SELECT printf('%04d', 1000 + i), 'Település ' || i FROM n"
        << n.arg(700) + "INSERT INTO Telep (TELEP, MEGYE) SELECT 'Falu ' || i, 'Megye ' || (i % 19) FROM n";
    createFile(QStringLiteral("Tarkolin.db"), ddl);
    sound_ = bytesOf();
  }
  QByteArray bytesOf() {
    QFile f(dir_.filePath(QStringLiteral("Tarkolin.db")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Runs statements on the file with its schema writable, and gives the file's bytes after.
  QByteArray changed(const QStringList &sql) {
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(dir_.filePath(QStringLiteral("Tarkolin.db"))).constData(), &db),
              SQLITE_OK);
    for (const QString &s : QStringList{QStringLiteral("PRAGMA writable_schema = ON")} + sql)
      EXPECT_EQ(sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
          << s.toStdString();
    sqlite3_close(db);
    return bytesOf();
  }
  QByteArray sound_;
};

std::size_t tableIndex(const repair::Plan &plan, const QString &name) {
  return std::size_t(std::find_if(plan.tables.begin(), plan.tables.end(),
                                  [&](const repair::PlanTable &t) { return t.name == name; }) -
                     plan.tables.begin());
}

// The rows a table holds, by row id, as the sound file has them.
std::map<std::int64_t, pages::Record> realRows(const QByteArray &sound, const QString &table) {
  repair::PageSource pages(sound);
  std::map<std::int64_t, pages::Record> out;
  for (const auto &[rowid, r] : rowsOf(pages, table)) out[rowid] = r->fields;
  return out;
}

// What every claim must come to: the rows left kept are the table's own, and the report says
// the loss as it is, exactly or within bounds, and never calls the table whole with a loss.
void expectNoFalseClaim(const std::map<std::int64_t, pages::Record> &real, const TableRows &kept,
                        const RepairReport &report) {
  int foreign = 0, own = 0;
  for (const auto &[rowid, r] : kept.rows) {
    const auto it = real.find(rowid);
    if (it != real.end() && it->second == r->fields)
      ++own;
    else
      ++foreign;
  }
  EXPECT_EQ(foreign, 0) << "rows kept that are not the table's";
  const int lost = int(real.size()) - own;
  ASSERT_GT(lost, 0);
  EXPECT_TRUE(report.mended);
  EXPECT_TRUE(report.rebuilt);
  EXPECT_EQ(report.saved, int(kept.ids.size()));
  expectTrueCount(report, lost);
}

// Runs the proof on rows chosen for a table, and holds the outcome against the real rows.
void proveChosen(const repair::Plan &plan, const QByteArray &file, const QString &table,
                 const std::function<Rows(repair::PageSource &)> &choose,
                 const std::map<std::int64_t, pages::Record> &real) {
  for (const Claim &c : kOverclaims) {
    SCOPED_TRACE(std::string("claimed ") + c.name);
    repair::PageSource pages(file);
    repair::Proof proof(plan, pages);
    TableRows chosen;
    for (const auto &[rowid, r] : choose(pages))
      if (chosen.ids.insert(rowid).second) chosen.rows.emplace_back(rowid, r);
    const std::size_t ti = tableIndex(plan, table);
    proof.withdrawUnproven(ti, &chosen);
    RepairReport report;
    c.make(report, int(chosen.ids.size()));
    proof.check(ti, chosen, QStringLiteral("/p/Tarkolin_serult.db"), &report);
    expectNoFalseClaim(real, chosen, report);
  }
}

TEST_F(SameShapeProofTest, AnotherTablesRowsPlacedOnPurposeAreNeitherKeptNorCalledWhole) {
  const repair::Plan plan = repair::readPlan(sameShapePlan());
  struct Wrong {
    const char *name;
    const char *table;
    const char *from;
    bool everyOther;  // only every other row replaced
  };
  const Wrong cases[] = {
      {"every Fogas row replaced by the Felsz row of the same id", "Fogas", "Felsz", false},
      {"half the Fogas rows replaced by the Felsz rows of the same id", "Fogas", "Felsz", true},
      {"Felsz holding Csali's rows", "Felsz", "Csali", false},
      {"Irsz given Telep's rows", "Irsz", "Telep", false},
  };
  for (const Wrong &w : cases) {
    SCOPED_TRACE(w.name);
    const QString table = QString::fromLatin1(w.table), from = QString::fromLatin1(w.from);
    proveChosen(
        plan, sound_, table,
        [&](repair::PageSource &pages) {
          Rows own = rowsOf(pages, table), other = rowsOf(pages, from);
          if (!w.everyOther) return other;
          std::map<std::int64_t, const pages::ReadRecord *> theirs(other.begin(), other.end());
          for (auto &[rowid, r] : own)
            if (rowid % 2 == 0 && theirs.contains(rowid)) r = theirs.at(rowid);
          return own;
        },
        realRows(sound_, table));
  }
}

TEST_F(SameShapeProofTest, ARootAimedAtAnotherTablesWholeTreeProvesNothingOfIt) {
  const repair::Plan plan = repair::readPlan(sameShapePlan());
  const auto real = realRows(sound_, QStringLiteral("Felsz"));
  const QByteArray file =
      changed({QStringLiteral("UPDATE sqlite_schema SET rootpage = (SELECT rootpage FROM sqlite_schema WHERE "
                              "name = 'Fogas') WHERE name = 'Felsz'")});
  // The placement takes the rows of the tree the entry names.
  proveChosen(
      plan, file, QStringLiteral("Felsz"),
      [](repair::PageSource &pages) { return rowsOf(pages, QStringLiteral("Felsz")); }, real);
}

// A table's root number aimed at a page of its own tree: the old root still names that page as
// a child, so the tree below it is no proof of the table's rows, however whole it reads; the
// file's other leaves, indexes and pages past a cut tell what was lost.
TEST_F(SameShapeProofTest, ARootAimedAtAPageOfItsOwnTreeIsNoProofOfTheWholeTable) {
  const repair::Plan plan = repair::readPlan(sameShapePlan());
  const auto real = realRows(sound_, QStringLiteral("Irsz"));
  std::vector<std::uint32_t> leaves, indexRoots;
  {
    repair::PageSource pages(sound_);
    for (const pages::SchemaEntry &e : pages.schema()) {
      if (e.name == QLatin1String("Irsz"))
        for (const pages::LeafPlace &l : pages.table(e.rootPage).leaves) leaves.push_back(l.page);
      if (e.name.startsWith(QLatin1String("Irsz__"))) indexRoots.push_back(e.rootPage);
    }
  }
  ASSERT_GT(leaves.size(), 6u);
  const std::uint32_t pageSize = repair::PageSource(sound_).pageSize();
  struct Aim {
    const char *name;
    std::size_t leaf;
    double cut;         // share of the file kept; 1: whole
    bool othersZeroed;  // the other leaves and the index roots zeroed
  };
  const Aim aims[] = {
      {"its first leaf, the file cut at 45 %", 0, 0.45, false},
      {"its middle leaf, the file cut at 47 %", leaves.size() / 2, 0.47, false},
      {"its last leaf", leaves.size() - 1, 1.0, false},
      {"its first leaf, its other leaves and both index roots zeroed", 0, 1.0, true},
      {"its middle leaf, its other leaves and both index roots zeroed", leaves.size() / 2, 1.0, true},
  };
  for (const Aim &a : aims) {
    SCOPED_TRACE(a.name);
    QFile::remove(dir_.filePath(QStringLiteral("Tarkolin.db")));
    {
      QFile f(dir_.filePath(QStringLiteral("Tarkolin.db")));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(sound_);
    }
    QByteArray file = changed(
        {QStringLiteral("UPDATE sqlite_schema SET rootpage = %1 WHERE name = 'Irsz'").arg(leaves[a.leaf])});
    if (a.othersZeroed) {
      std::vector<std::uint32_t> zeroed = indexRoots;
      for (std::size_t i = 0; i < leaves.size(); ++i)
        if (i != a.leaf) zeroed.push_back(leaves[i]);
      for (std::uint32_t p : zeroed)
        file.replace(qsizetype(p - 1) * pageSize, pageSize, QByteArray(pageSize, '\0'));
    }
    if (a.cut < 1) file.truncate(qsizetype(file.size() * a.cut));
    proveChosen(
        plan, file, QStringLiteral("Irsz"),
        [](repair::PageSource &pages) { return rowsOf(pages, QStringLiteral("Irsz")); }, real);
  }
}

// ---- a tree read from where the entry names another -----------------------------------------

// Three tables of one shape that share row ids and keys, each taking its second column's values
// from a list of its own.
QStringList listedPlan() {
  return {
      "CREATE TABLE Hmod (DATTOLIG TEXT, HMODSZER TEXT)",
      "CREATE TABLE Felsz (DATTOLIG TEXT, FELSZ TEXT)",
      "CREATE TABLE Csali (DATTOLIG TEXT, CSALI TEXT)",
      "CREATE TABLE T_Hmod (NEV TEXT)",
      "CREATE TABLE T_Felsz (NEV TEXT)",
      "CREATE TABLE T_Csali (NEV TEXT)",
      "CREATE INDEX Hmod__DATTOLIG ON Hmod (DATTOLIG)",
      "CREATE INDEX Felsz__DATTOLIG ON Felsz (DATTOLIG)",
      "CREATE INDEX Csali__DATTOLIG ON Csali (DATTOLIG)",
      "-- list Hmod.HMODSZER T_Hmod.NEV",
      "-- list Felsz.FELSZ T_Felsz.NEV",
      "-- list Csali.CSALI T_Csali.NEV",
  };
}

// The diary of the plan above, with the three tables' roots turned in a ring: each entry names
// the next table's tree.
class ListedRootProofTest : public SameShapeProofTest {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    QStringList ddl = listedPlan();
    // The lists share a name, and the methods' list gained a gear's name after the rows took theirs.
    ddl << "INSERT INTO T_Hmod (NEV) VALUES ('Fenekezés'), ('Úszózás'), ('Pergetés'), ('Feeder'), "
           "('Legyezés')"
        << "INSERT INTO T_Felsz (NEV) VALUES ('Feeder bot'), ('Match bot'), ('Pergető bot'), ('Feeder'), "
           "('Merítő szák')"
        << "INSERT INTO T_Csali (NEV) VALUES ('Kukorica'), ('Csonti'), ('Giliszta'), ('Bojli'), ('Gumihal')";
    for (const char *t : {"Hmod", "Felsz", "Csali"})
      ddl << n.arg(900) +
                 QStringLiteral(
                     "INSERT INTO %1 SELECT %2, (SELECT NEV FROM T_%1 WHERE rowid = 1 + i % 5) FROM n")
                     .arg(QString::fromLatin1(t), trip);
    ddl << "INSERT INTO T_Hmod (NEV) VALUES ('Match bot')";
    createFile(QStringLiteral("Tarkolin.db"), ddl);
    sound_ = bytesOf();
    repair::PageSource pages(sound_);
    for (const pages::SchemaEntry &e : pages.schema()) roots_[e.name] = e.rootPage;
    turned_ =
        changed({QStringLiteral("UPDATE sqlite_schema SET rootpage = CASE name WHEN 'Hmod' THEN %1 "
                                "WHEN 'Felsz' THEN %2 ELSE %3 END WHERE name IN ('Hmod', 'Felsz', 'Csali')")
                     .arg(roots_["Felsz"])
                     .arg(roots_["Csali"])
                     .arg(roots_["Hmod"])});
  }
  // The file with a page zeroed: an index's middle leaf, or a table's root.
  QByteArray pageZeroed(QByteArray file, const QString &object) const {
    repair::PageSource pages(sound_);
    std::vector<std::uint32_t> leaves;
    if (object.contains(QLatin1String("__"))) {
      for (std::uint32_t p : pages.index(roots_.at(object)).pages)
        if (p != roots_.at(object) && pages.pageBytes(p).size() > 0 &&
            std::uint8_t(pages.pageBytes(p)[0]) == 0x0A)
          leaves.push_back(p);
      EXPECT_GT(leaves.size(), 2u);
    } else {
      leaves.push_back(roots_.at(object));
    }
    if (leaves.empty()) return file;
    const std::uint32_t p = leaves[leaves.size() / 2];
    file.replace(qsizetype(p - 1) * pages.pageSize(), pages.pageSize(), QByteArray(pages.pageSize(), '\0'));
    return file;
  }
  std::map<QString, std::uint32_t> roots_;
  QByteArray turned_;
};

// The placement reads each table from the tree its rows lie on and claims that tree's root. The
// proof takes the claim only where its own reading of the lists shows the tree's rows the
// table's: then every row is kept, and the table is called mended (its entry was wrong) with
// none lost; a tree the lists show another table's keeps none of its rows in this one.
TEST_F(ListedRootProofTest, AClaimedRootIsTakenOnlyWhereTheListsShowItsRowsTheTables) {
  const repair::Plan plan = repair::readPlan(listedPlan());
  struct Case {
    const char *name;
    const char *table;
    const char *tree;    // the table whose rows lie on the tree claimed
    const char *zeroed;  // an index whose middle leaf, or a table whose root, is zeroed, if any
    bool turned;         // the roots turned in the ring, each table claiming its own tree
  };
  const Case cases[] = {
      {"Hmod claims its tree", "Hmod", "Hmod", nullptr, true},
      {"Hmod claims its tree, a leaf of its index zeroed", "Hmod", "Hmod", "Hmod__DATTOLIG", true},
      {"Csali claims its tree, a leaf of its index zeroed", "Csali", "Csali", "Csali__DATTOLIG", true},
      {"Felsz claims its tree, a leaf of Hmod's index zeroed", "Felsz", "Felsz", "Hmod__DATTOLIG", true},
      {"in the sound file, Felsz claims the tree of Hmod's rows", "Felsz", "Hmod", nullptr, false},
      {"in the sound file, Felsz's root zeroed, Felsz claims the tree of Hmod's rows", "Felsz", "Hmod",
       "Felsz", false},
      {"in the sound file, Felsz claims the tree of Csali's rows, a leaf of its index zeroed", "Felsz",
       "Csali", "Felsz__DATTOLIG", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString table = QString::fromLatin1(c.table), tree = QString::fromLatin1(c.tree);
    const QByteArray &from = c.turned ? turned_ : sound_;
    const QByteArray file = c.zeroed ? pageZeroed(from, QString::fromLatin1(c.zeroed)) : from;
    const auto real = realRows(sound_, table);
    for (const Claim &claim : kOverclaims) {
      SCOPED_TRACE(std::string("claimed ") + claim.name);
      repair::PageSource pages(file);
      repair::Proof proof(plan, pages);
      if (c.turned) {
        for (const char *t : {"Hmod", "Felsz", "Csali"})
          proof.claimRoot(tableIndex(plan, QString::fromLatin1(t)), roots_.at(QString::fromLatin1(t)));
      } else {
        proof.claimRoot(tableIndex(plan, table), roots_.at(tree));
      }
      TableRows chosen;
      for (const pages::LeafPlace &l : pages.table(roots_.at(tree)).leaves)
        if (const pages::Leaf *leaf = pages.leaf(l.page, l.lo, l.hi))
          for (const auto &[rowid, r] : leaf->rows)
            if (chosen.ids.insert(rowid).second) chosen.rows.emplace_back(rowid, &r);
      const std::size_t ti = tableIndex(plan, table);
      proof.withdrawUnproven(ti, &chosen);
      RepairReport report;
      claim.make(report, int(chosen.ids.size()));
      proof.check(ti, chosen, QStringLiteral("/p/Tarkolin_serult.db"), &report);
      if (table != tree) {
        expectNoFalseClaim(real, chosen, report);
        continue;
      }
      std::size_t own = 0;
      for (const auto &[rowid, r] : chosen.rows) own += real.contains(rowid) && real.at(rowid) == r->fields;
      EXPECT_EQ(own, real.size());
      EXPECT_EQ(chosen.rows.size(), real.size());
      EXPECT_TRUE(report.mended);
      EXPECT_EQ(report.saved, int(real.size()));
      EXPECT_EQ(report.lost, 0);
    }
  }
}

}  // namespace
}  // namespace storage::test
