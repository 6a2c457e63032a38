// Rebuilding an index, repairing and emptying a table.
#include "platform/storage/collation.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"
#include "qstring_print.h"
#include "storage_fixture.h"

#include <sqlite3.h>

#include <QFile>

namespace storage::test {
namespace {

int reverseOrder(void *, int na, const void *a, int nb, const void *b) {
  return -compareHungarian(QString::fromUtf8(static_cast<const char *>(a), na),
                           QString::fromUtf8(static_cast<const char *>(b), nb));
}

class MaintenanceTest : public StorageFixture {
 protected:
  // A file of the current order whose NEV index was built in the wrong order, as a
  // damaged index file would be.
  void createWithMisorderedIndex() {
    const QByteArray path = QFile::encodeName(dir_.filePath("Tarkolin.db"));
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.constData(), &raw), SQLITE_OK);
    sqlite3_create_collation(raw, "HU", SQLITE_UTF8, nullptr, &reverseOrder);
    QString ddl = "BEGIN;\n" + fishSchema().join(";\n") + ";\n";
    for (int i = 0; i < 200; ++i)
      ddl += QStringLiteral("INSERT INTO T_Hal (NEV, IVARE) VALUES ('Hal %1', %2);\n")
                 .arg(i, 3, 10, QLatin1Char('0'))
                 .arg(i);
    ddl += QStringLiteral("PRAGMA user_version = %1;\n").arg(hungarianOrderVersion());
    ddl += "COMMIT;";
    ASSERT_EQ(sqlite3_exec(raw, ddl.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
  }
};

TEST_F(MaintenanceTest, RebuildingOneIndexRestoresKeySearches) {
  createWithMisorderedIndex();
  db_.open(dir_.path(), "Tarkolin.db");
  auto t = table("T_Hal", "NEV");
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Hal 199");  // the damaged order
  t->updateIndex("nev");
  t->refresh();
  t->first();
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Hal 000");
  ASSERT_TRUE(t->findKey("hal 123"));
  EXPECT_EQ(t->fieldByName("IVARE").asInteger(), 123);
  EXPECT_EQ(t->recNo(), 124);
  EXPECT_THROW(t->updateIndex("NINCS"), StorageError);
}

TEST_F(MaintenanceTest, RepairFindsAndFixesADamagedIndex) {
  createWithMisorderedIndex();
  db_.open(dir_.path(), "Tarkolin.db");
  EXPECT_NE(scalar("PRAGMA integrity_check('T_Hal')"), "ok");
  db_.setRepairPlan("main", fishSchema());
  Table t(&db_, "T_Hal");
  t.repairTable();  // works on an inactive table too
  EXPECT_EQ(scalar("PRAGMA integrity_check('T_Hal')"), "ok");
  t.setIndexName("NEV");
  t.setActive(true);
  EXPECT_EQ(t.fieldByName("NEV").asString(), "Hal 000");
}

// A table whose only page is scribbled over reads not at all: it is made anew, empty, and its
// index, which reads whole, tells how many rows were lost.
TEST_F(MaintenanceTest, RepairRebuildsATableOfWhichNothingReadsEmptyAndCountsEveryRowLost) {
  openWith(fishSchema());
  exec("BEGIN");
  for (int i = 0; i < 20; ++i) exec(QStringLiteral("INSERT INTO T_Hal (NEV) VALUES ('Hal %1')").arg(i));
  exec("COMMIT");
  const int root = scalar("SELECT rootpage FROM sqlite_schema WHERE name = 'T_Hal'").toInt();
  const int pageSize = scalar("PRAGMA page_size").toInt();
  db_.close();
  {
    // Scribble over the cell pointers of the table's page.
    QFile f(dir_.filePath("Tarkolin.db"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(root - 1) * pageSize + 8));
    f.write(QByteArray(40, '\xff'));
  }
  db_.open(dir_.path(), "Tarkolin.db");
  db_.setRepairPlan("main", fishSchema());
  Table t(&db_, "T_Hal");
  const Table::RepairReport report = t.repairTable();
  EXPECT_TRUE(report.rebuilt);
  EXPECT_EQ(report.saved, 0);
  EXPECT_EQ(report.lost, 20);
  EXPECT_TRUE(report.lostKnown);
  EXPECT_EQ(report.damagedCopy, dir_.filePath("Tarkolin_serult.db"));
  EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
  t.setIndexName("NEV");
  t.setActive(true);
  EXPECT_TRUE(t.isEmpty());
  // The table takes new rows as before.
  t.insert();
  t.fieldByName("NEV").setAsString("Ponty");
  t.post();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Hal INDEXED BY T_Hal__NEV WHERE NEV = 'Ponty'"), "1");
}

TEST_F(MaintenanceTest, EmptyingWorksOpenOrClosedAndTouchesOnlyThatTable) {
  QStringList ddl = fishSchema();
  ddl << "CREATE TABLE Cimtar (NEV TEXT COLLATE HU)"
      << "INSERT INTO Cimtar VALUES ('Kiss')"
      << "INSERT INTO T_Hal (NEV) VALUES ('Ponty'), ('Csuka')";
  openWith(ddl);
  auto t = table("T_Hal", "NEV");
  auto other = table("T_Hal", "NEV");  // a live cursor on the same table must not block it
  other->next();
  t->emptyTable();
  EXPECT_EQ(t->recordCount(), 0);
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(other->recordCount(), 0);
  Table closed(&db_, "Cimtar");
  closed.emptyTable();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Cimtar"), "0");
  Table missing(&db_, "Nincs");
  EXPECT_THROW(missing.emptyTable(), StorageError);
}

}  // namespace
}  // namespace storage::test
