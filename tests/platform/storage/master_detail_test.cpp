// Master/detail links: the range, following the master, inserting with the master's key,
// changing the link at run time.
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"
#include "qstring_print.h"
#include "storage_fixture.h"

#include <QSignalSpy>

#include <tuple>

namespace storage::test {
namespace {

class MasterDetailTest : public StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    openWith({
        "CREATE TABLE Fogas (DATTOLIG TEXT COLLATE HU, DAT TEXT COLLATE HU)",
        "CREATE INDEX Fogas__DATTOLIG ON Fogas (DATTOLIG)",
        "CREATE TABLE Fogas_halak (DATTOLIG TEXT COLLATE HU, HAL TEXT COLLATE HU, DARAB INTEGER, SULY FLOAT)",
        "CREATE INDEX Fogas_halak__DATTOLIG ON Fogas_halak (DATTOLIG)",
        "CREATE TABLE Fogas_halak_ossz (DATTOLIG TEXT COLLATE HU, HSZ INTEGER, HS FLOAT)",
        "CREATE INDEX Fogas_halak_ossz__DATTOLIG ON Fogas_halak_ossz (DATTOLIG)",
        "INSERT INTO Fogas VALUES ('A', '2024.01.01'), ('B', '2024.01.02'), ('C', '2024.01.03')",
        "INSERT INTO Fogas_halak VALUES ('A', 'Ponty', 1, 2.0), ('B', 'Csuka', 2, 3.5), ('a', 'Keszeg', 5, "
        "0.5), "
        "('C', 'Amur', 1, 6.0), ('B', 'Süllő', 1, 1.25)",
    });
    master = table("Fogas", "DATTOLIG");
    detail = std::make_unique<Table>(&db_, "Fogas_halak");
    detail->setIndexName("DATTOLIG");
    detail->setMasterSource(master.get(), "DATTOLIG");
    detail->setActive(true);
  }

  std::unique_ptr<Table> master;
  std::unique_ptr<Table> detail;
};

TEST_F(MasterDetailTest, DetailShowsOnlyTheMastersRowsAndFollowsItsCursor) {
  EXPECT_EQ(detail->recordCount(), 2);  // "a" equals "A" in the Hungarian collation
  EXPECT_EQ(walk(*detail, "HAL"), QStringList({"Ponty", "Keszeg"}));
  master->next();
  EXPECT_EQ(detail->recordCount(), 2);
  EXPECT_EQ(detail->recNo(), 1);
  EXPECT_EQ(walk(*detail, "HAL"), QStringList({"Csuka", "Süllő"}));
  master->findKey("C");
  EXPECT_EQ(walk(*detail, "HAL"), QStringList({"Amur"}));
  master->next();  // stays on C at the end
  EXPECT_EQ(detail->recordCount(), 1);
}

TEST_F(MasterDetailTest, EmptinessAndTheFirstRowFollowTheMasterAndEveryWrite) {
  // A walk over the trips as the statistics make it: emptiness first, then the rows.
  QStringList seen;
  for (master->first(); !master->eof(); master->next()) {
    if (detail->isEmpty()) continue;
    for (detail->first(); !detail->eof(); detail->next()) seen.append(detail->fieldByName("HAL").asString());
  }
  EXPECT_EQ(seen, QStringList({"Ponty", "Keszeg", "Csuka", "Süllő", "Amur"}));

  // On "C", with one row: deleted by another component, added again, filtered away.
  auto other = table("Fogas_halak", "DATTOLIG");
  ASSERT_TRUE(other->findKey("C"));
  EXPECT_FALSE(detail->isEmpty());
  other->deleteRecord();
  EXPECT_TRUE(detail->isEmpty());
  EXPECT_TRUE(detail->eof());
  other->insert();
  other->fieldByName("DATTOLIG").setAsString("C");
  other->fieldByName("HAL").setAsString("Kárász");
  other->post();
  EXPECT_FALSE(detail->isEmpty());
  detail->first();
  EXPECT_EQ(detail->fieldByName("HAL").asString(), "Kárász");
  detail->setFilter("HAL = 'Ponty'");
  detail->setFiltered(true);
  EXPECT_TRUE(detail->isEmpty());
  detail->setFiltered(false);
  // Its own delete of the last row, then the first record of the next master.
  detail->deleteRecord();
  EXPECT_TRUE(detail->isEmpty());
  master->first();
  EXPECT_FALSE(detail->isEmpty());
  detail->next();
  detail->first();
  EXPECT_EQ(detail->fieldByName("HAL").asString(), "Ponty");
  EXPECT_EQ(detail->recNo(), 1);
  detail->next();
  EXPECT_EQ(detail->fieldByName("HAL").asString(), "Keszeg");
}

// A field read for the first time in the middle of a walk is read right on that row, and
// the walk goes on from that row in order, on the master as on the detail.
TEST_F(MasterDetailTest, AFieldFirstReadInTheMiddleOfAWalkKeepsTheWalkInStep) {
  for (int firstRead : {0, 1, 2}) {
    SCOPED_TRACE(firstRead);
    auto trips = table("Fogas", "DATTOLIG");
    auto fish = std::make_unique<Table>(&db_, "Fogas_halak");
    fish->setIndexName("DATTOLIG");
    fish->setMasterSource(trips.get(), "DATTOLIG");
    fish->setActive(true);
    QStringList days, rows;
    int row = 0, fishRow = 0;
    for (trips->first(); !trips->eof(); trips->next(), ++row) {
      if (row >= firstRead) days.append(trips->fieldByName("DAT").asString());
      EXPECT_EQ(trips->recNo(), row + 1);
      for (fish->first(); !fish->eof(); fish->next(), ++fishRow) {
        // The weight is first read on a later row than the name.
        QString text = fish->fieldByName("HAL").asString();
        if (fishRow >= firstRead)
          text += QLatin1Char(' ') + QString::number(fish->fieldByName("SULY").asFloat());
        rows.append(text);
      }
    }
    QStringList wantDays{"2024.01.01", "2024.01.02", "2024.01.03"};
    QStringList wantRows{"Ponty 2", "Keszeg 0.5", "Csuka 3.5", "Süllő 1.25", "Amur 6"};
    for (int i = 0; i < firstRead; ++i) wantDays.removeFirst();
    const QStringList plain{"Ponty", "Keszeg", "Csuka"};
    for (int i = 0; i < firstRead; ++i) wantRows[i] = plain[i];
    EXPECT_EQ(days, wantDays);
    EXPECT_EQ(rows, wantRows);
  }
}

TEST_F(MasterDetailTest, ReadRowsGivesTheMastersRowsWithoutMovingAnything) {
  const std::vector<int> fields{detail->fieldIndex("SULY"), detail->fieldIndex("HAL")};
  auto text = [](const std::vector<Value> &values) {
    QStringList out;
    for (const Value &v : values) out << valueText(v, FieldType::Text, QString());
    return out;
  };
  // The detail stands on its second row of "A"; reading "B"'s rows leaves it there, unheard.
  detail->next();
  int scrolled = 0;
  QObject::connect(detail.get(), &DataSet::scrolled, [&] { ++scrolled; });
  std::vector<Value> values{QStringLiteral("left over")};
  EXPECT_EQ(detail->readRows(fields, values), 2);
  EXPECT_EQ(text(values), QStringList({"2", "Ponty", "0,5", "Keszeg"}));  // "a" equals "A"
  EXPECT_EQ(detail->fieldByName("HAL").asString(), "Keszeg");
  EXPECT_EQ(scrolled, 0);

  // Following the master, limited, filtered; a master on no record gives none.
  master->next();
  EXPECT_EQ(detail->readRows(fields, values, 1), 1);
  EXPECT_EQ(text(values), QStringList({"3,5", "Csuka"}));
  detail->setFilter("DARAB = 1");
  detail->setFiltered(true);
  EXPECT_EQ(detail->readRows({detail->fieldIndex("HAL")}, values), 1);
  EXPECT_EQ(text(values), QStringList({"Süllő"}));
  detail->setFiltered(false);
  // Another master key than the master's, compared as the link compares it.
  const Value otherKey = QStringLiteral("a");
  EXPECT_EQ(detail->readRows(fields, values, -1, &otherKey), 2);
  EXPECT_EQ(text(values), QStringList({"2", "Ponty", "0,5", "Keszeg"}));
  EXPECT_EQ(master->fieldByName("DATTOLIG").asString(), "B");
  master->setActive(false);
  EXPECT_EQ(detail->readRows(fields, values), 0);
  EXPECT_TRUE(values.empty());
  master->setActive(true);

  // A pending edit is stored first; an unknown field is refused.
  detail->edit();
  detail->fieldByName("HAL").setAsString("Dévér");
  EXPECT_EQ(detail->readRows({detail->fieldIndex("HAL")}, values), 2);
  EXPECT_EQ(text(values), QStringList({"Dévér", "Keszeg"}));
  EXPECT_EQ(detail->state(), DataSetState::Browse);
  EXPECT_THROW(detail->readRows({99}, values), StorageError);
}

TEST_F(MasterDetailTest, AWriteIsHeardByTheComponentsOfItsTableOnly) {
  auto totals = table("Fogas_halak_ossz", "DATTOLIG");
  auto fish = table("Fogas_halak", "DATTOLIG");
  // One closed and opened again hears as before.
  fish->setActive(false);
  fish->setActive(true);
  QSignalSpy heardTotals(totals.get(), &Table::storeChanged);
  QSignalSpy heardDetail(detail.get(), &Table::storeChanged);
  QSignalSpy heardFish(fish.get(), &Table::storeChanged);
  const auto heard = [&] { return std::tuple(int(heardTotals.count()), int(heardDetail.count()), int(heardFish.count())); };

  ASSERT_TRUE(fish->findKey("C"));
  fish->edit();
  fish->fieldByName("HAL").setAsString("Busa");
  fish->post();
  EXPECT_EQ(heard(), std::tuple(0, 1, 1));
  master->findKey("C");
  EXPECT_EQ(walk(*detail, "HAL"), QStringList({"Busa"}));

  totals->insert();
  totals->fieldByName("DATTOLIG").setAsString("A");
  totals->fieldByName("HSZ").setAsInteger(3);
  totals->post();
  EXPECT_EQ(heard(), std::tuple(1, 1, 1));
  fish->setActive(false);
  detail->first();
  detail->edit();
  detail->fieldByName("DARAB").setAsInteger(4);
  detail->post();
  EXPECT_EQ(heard(), std::tuple(1, 2, 1));
}

TEST_F(MasterDetailTest, AfterScrollFiresWhenTheMasterMoves) {
  QStringList seen;
  detail->setAfterScroll([&](DataSet &d) { seen.append(d.fieldByName("HAL").asString()); });
  master->next();
  master->next();
  master->first();
  EXPECT_EQ(seen, QStringList({"Csuka", "Amur", "Ponty"}));
  detail->setAfterScroll({});
}

TEST_F(MasterDetailTest, DetailInsertTakesTheMastersKey) {
  master->findKey("B");
  auto totals = std::make_unique<Table>(&db_, "Fogas_halak_ossz");
  totals->setIndexName("DATTOLIG");
  totals->setMasterSource(master.get(), "DATTOLIG");
  totals->setActive(true);
  EXPECT_TRUE(totals->eof());
  totals->insert();
  totals->fieldByName("HSZ").setAsInteger(3);
  totals->fieldByName("HS").setAsFloat(4.75);
  totals->post();
  EXPECT_EQ(scalar("SELECT DATTOLIG || ':' || HSZ FROM Fogas_halak_ossz"), "B:3");
  EXPECT_EQ(totals->recordCount(), 1);
  EXPECT_FALSE(totals->eof());
  master->first();
  EXPECT_TRUE(totals->eof());
  EXPECT_EQ(totals->recordCount(), 0);
}

TEST_F(MasterDetailTest, AppendingManyDetailRowsInOneTransaction) {
  master->findKey("C");
  {
    Transaction tx(db_);
    for (int i = 0; i < 300; ++i) {
      detail->append();
      detail->fieldByName("HAL").setAsString(QStringLiteral("Hal %1").arg(i));
      detail->fieldByName("DARAB").setAsInteger(i);
      detail->post();
      EXPECT_EQ(detail->fieldByName("DARAB").asInteger(), i);
    }
    tx.commit();
  }
  EXPECT_EQ(detail->recordCount(), 301);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Fogas_halak WHERE DATTOLIG = 'C'"), "301");
  detail->last();
  EXPECT_EQ(detail->fieldByName("HAL").asString(), "Hal 299");
  EXPECT_EQ(detail->recNo(), 301);
}

TEST_F(MasterDetailTest, DeletingAllDetailRowsOfATrip) {
  master->findKey("B");
  while (!detail->eof()) detail->deleteRecord();
  EXPECT_EQ(detail->recordCount(), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Fogas_halak"), "3");
  master->first();
  EXPECT_EQ(detail->recordCount(), 2);
}

TEST_F(MasterDetailTest, TheLinkCanBeRemovedAndRestoredAtRunTime) {
  master->findKey("B");
  detail->setMasterSource(nullptr);
  EXPECT_EQ(detail->recordCount(), 5);
  master->first();
  EXPECT_EQ(detail->recordCount(), 5);
  detail->setMasterSource(master.get(), "DATTOLIG");
  EXPECT_EQ(detail->recordCount(), 2);
  EXPECT_EQ(detail->fieldByName("HAL").asString(), "Ponty");
  detail->setMasterFields("DAT");  // the master's date never equals a trip key here
  EXPECT_EQ(detail->recordCount(), 0);
  detail->setMasterFields("DATTOLIG");
  EXPECT_EQ(detail->recordCount(), 2);
  // Re-dating the master's key moves the detail along with it.
  master->edit();
  master->fieldByName("DATTOLIG").setAsString("Z");
  master->post();
  EXPECT_EQ(detail->recordCount(), 0);
}

TEST_F(MasterDetailTest, AnInactiveMasterLeavesTheDetailEmpty) {
  master->setActive(false);
  EXPECT_EQ(detail->recordCount(), 0);
  EXPECT_TRUE(detail->eof());
  master->setActive(true);
  EXPECT_EQ(detail->recordCount(), 2);
}

}  // namespace
}  // namespace storage::test
