// The proof step of the repair on its own: rows chosen wrong on purpose (rows dropped, a row
// of another table added, a row under another id, every row left out), each with a report that
// claims too much, must come out claiming only what the file proves, never something false.
#include "platform/storage/repair_steps.h"
#include "storage_fixture.h"

#include <QFile>

#include <functional>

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

// The claims a report can make of a table.
struct Claim {
  const char *name;
  std::function<void(RepairReport &, int rows)> make;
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
  const Claim claims[] = {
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
      {"at least 50 lost",
       [](RepairReport &r, int rows) {
         r.mended = r.rebuilt = true;
         r.saved = rows;
         r.lost = 50;
         r.lostKnown = false;
       }},
  };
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
      if (report.lostKnown) {
        EXPECT_EQ(report.lost, lost);
      } else {
        EXPECT_LE(report.lost, lost);
        if (report.lostAtMost >= 0) {
          EXPECT_GE(report.lostAtMost, lost);
        }
      }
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

}  // namespace
}  // namespace storage::test
