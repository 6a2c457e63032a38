// Positions without counting: the order index alone against a plain list, and a table's
// record numbers and records at positions against the order SQL gives, after each kind of
// change the index must follow or drop.
#include "platform/storage/order_index.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"
#include "qstring_print.h"
#include "storage_fixture.h"

#include <sqlite3.h>

#include <optional>
#include <random>

namespace storage::test {
namespace {

TEST(OrderIndexTest, AgreesWithAPlainListThroughSplitsAndErasures) {
  std::mt19937 rng(61);
  std::vector<std::int64_t> list;
  for (std::int64_t i = 1; i <= 3000; ++i) list.push_back(i * 3);
  OrderIndex index(list);
  std::int64_t nextId = 100000;
  auto check = [&](int step) {
    ASSERT_EQ(index.size(), static_cast<int>(list.size())) << "step " << step;
    for (std::size_t i = 0; i < list.size(); ++i) {
      ASSERT_EQ(index.at(static_cast<int>(i)), list[i]) << "step " << step << " at " << i;
      ASSERT_EQ(index.rank(list[i]), std::optional<int>(static_cast<int>(i))) << "step " << step;
    }
  };
  for (int step = 0; step < 6000; ++step) {
    const std::size_t n = list.size();
    const std::size_t p = n ? rng() % (n + 1) : 0;
    switch (rng() % 4) {
      case 0:
      case 1: {  // a new id before a held one, or at the end; many land in one place to split it
        const std::size_t at = step % 3 == 0 ? std::min<std::size_t>(n, 1500) : p;
        const std::optional<std::int64_t> next = at < n ? std::optional(list[at]) : std::nullopt;
        index.insertBefore(next, nextId);
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), nextId++);
        break;
      }
      case 2:  // erased
        if (p < n) {
          EXPECT_TRUE(index.erase(list[p]));
          list.erase(list.begin() + static_cast<std::ptrdiff_t>(p));
        }
        break;
      case 3:  // moved to another place
        if (p < n && n > 1) {
          const std::int64_t id = list[p];
          list.erase(list.begin() + static_cast<std::ptrdiff_t>(p));
          const std::size_t to = rng() % (list.size() + 1);
          index.insertBefore(to < list.size() ? std::optional(list[to]) : std::nullopt, id);
          list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), id);
        }
        break;
    }
    if (step % 500 == 0) check(step);
  }
  check(6000);
  EXPECT_FALSE(index.rank(1));
  EXPECT_FALSE(index.erase(1));
  // Emptied and filled again.
  while (!list.empty()) {
    ASSERT_TRUE(index.erase(list.back()));
    list.pop_back();
  }
  EXPECT_EQ(index.size(), 0);
  index.insertBefore(std::nullopt, 7);
  index.insertBefore(7, 5);
  EXPECT_EQ(index.at(0), 5);
  EXPECT_EQ(index.rank(7), std::optional<int>(1));
}

// A table of 400 fish under two indexes: record numbers asked after every change, each
// checked against the row ids in the order SQL gives for the same index and filter.
class PositionsTest : public StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    openWith(fishSchema());
    exec("BEGIN");
    for (int i = 0; i < 400; ++i)
      exec(QStringLiteral("INSERT INTO T_Hal (NEV, LNEV, IVARE) VALUES ('%1', '%2', %3)")
               .arg(names[i % names.size()] + QString::number(i % 37), names[(i * 7) % names.size()])
               .arg(i));
    exec("COMMIT");
    t = table("T_Hal", "NEV");
  }

  // Row ids of the set in the table's order, by SQL.
  std::vector<std::int64_t> expected() {
    const QString index = t->indexName().isEmpty() ? QStringLiteral("rowid") : t->indexName() + ", rowid";
    const QString where = t->filtered() && !t->filter().isEmpty() ? " WHERE " + t->filter() : QString();
    std::vector<std::int64_t> ids;
    sqlite3_stmt *s = nullptr;
    const QString sql = "SELECT rowid FROM T_Hal" + where + " ORDER BY " + index;
    EXPECT_EQ(sqlite3_prepare_v2(db_.handle(), sql.toUtf8().constData(), -1, &s, nullptr), SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    return ids;
  }

  // Every 11th record and the last: its number when gone to by row id; and the record a long
  // jump reaches from the first one.
  void expectPositions(const char *after) {
    const std::vector<std::int64_t> ids = expected();
    ASSERT_EQ(t->recordCount(), static_cast<int>(ids.size())) << after;
    std::vector<std::size_t> checked;
    for (std::size_t i = 0; i < ids.size(); i += 11) checked.push_back(i);
    if (!ids.empty()) checked.push_back(ids.size() - 1);
    for (std::size_t i : checked) {
      t->gotoBookmark({ids[i], 1});
      ASSERT_EQ(t->bookmark().rowId, ids[i]) << after;
      ASSERT_EQ(t->recNo(), static_cast<int>(i) + 1) << after << ": row " << ids[i];
    }
    if (ids.size() > 250) {
      t->first();
      t->moveBy(230);
      EXPECT_EQ(t->bookmark().rowId, ids[230]) << after;
      EXPECT_EQ(t->recNo(), 231) << after;
    }
  }

  const QStringList names = {"ponty", "Ő", "csuka", "sügér", "amur", "ár", "zs", "keszeg", "harcsa", "éti"};
  std::unique_ptr<Table> t;
};

TEST_F(PositionsTest, FollowInsertsEditsDeletesFiltersAndIndexes) {
  expectPositions("opening");
  // Inserts land in the middle and at both ends.
  for (const char *name : {"kecske", "a", "zzz", "kecske"}) {
    t->insert();
    t->fieldByName("NEV").setAsString(QString::fromUtf8(name));
    t->fieldByName("IVARE").setAsInteger(7);
    t->post();
    expectPositions(name);
  }
  // A key rewritten moves the record; another field leaves it.
  t->first();
  t->moveBy(120);
  t->edit();
  t->fieldByName("NEV").setAsString("zsiráf");
  t->post();
  expectPositions("key edit");
  t->moveBy(-150);
  t->edit();
  t->fieldByName("IVARE").setAsInteger(1);
  t->post();
  expectPositions("other field edit");
  // Deletes in the middle and at the end.
  t->moveBy(40);
  t->deleteRecord();
  expectPositions("delete");
  t->last();
  t->deleteRecord();
  expectPositions("delete last");
  // A filter, a write leaving it, the other index, and no filter again.
  t->setFilter("IVARE < 300");
  t->setFiltered(true);
  expectPositions("filter");
  t->first();
  t->moveBy(10);
  t->edit();
  t->fieldByName("IVARE").setAsInteger(900);
  t->post();
  expectPositions("leaving the filter");
  t->setIndexName("LNEV");
  expectPositions("other index");
  t->setFiltered(false);
  expectPositions("no filter");
}

TEST_F(PositionsTest, FollowAnotherComponentsWrites) {
  expectPositions("opening");
  auto other = table("T_Hal", "LNEV");
  for (int i = 0; i < 3; ++i) {
    other->insert();
    other->fieldByName("NEV").setAsString(QStringLiteral("harcsa%1").arg(i));
    other->post();
  }
  expectPositions("inserts by another component");
  other->first();
  other->edit();
  other->fieldByName("NEV").setAsString("a");
  other->post();
  expectPositions("edit by another component");
  other->deleteRecord();
  expectPositions("delete by another component");
}

TEST_F(PositionsTest, AreReadAgainAfterAnotherConnectionsWrite) {
  expectPositions("opening");
  Database second;
  second.open(dir_.path(), "Tarkolin.db");
  Table theirs(&second, "T_Hal");
  theirs.open();
  for (int i = 0; i < 5; ++i) {
    theirs.insert();
    theirs.fieldByName("NEV").setAsString(QStringLiteral("csuka%1").arg(i));
    theirs.post();
  }
  theirs.first();
  theirs.deleteRecord();
  theirs.close();
  second.close();
  t->refresh();  // the count is the cursor's own; the positions must not need this
  expectPositions("another connection's writes");
}

TEST_F(PositionsTest, AreReadAgainAfterARollback) {
  expectPositions("opening");
  {
    Transaction tx(db_);
    t->insert();
    t->fieldByName("NEV").setAsString("b");
    t->post();
    t->first();
    t->moveBy(30);
    t->deleteRecord();
    expectPositions("inside the transaction");
  }
  expectPositions("rolled back");
}

}  // namespace
}  // namespace storage::test
