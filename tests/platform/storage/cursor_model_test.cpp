// The cursor against a plain model of the same records: random walks, searches, inserts,
// edits and deletes must leave both on the same record with the same position and flags.
#include "platform/storage/collation.h"
#include "platform/storage/table.h"
#include "qstring_print.h"
#include "storage_fixture.h"

#include <algorithm>
#include <random>

namespace storage::test {
namespace {

// One record as the model expects it; rowid is the number SQLite assigns, 1 to 25 for the rows
// inserted into the fresh table.
struct Row {
  std::int64_t rowid;
  QString name;
  int age;
};

// Expected state of the cursor: rows are kept in the table's order, pos indexes rows (-1 when
// empty), and eof and bof are the flags the cursor must report.
class Model {
 public:
  std::vector<Row> rows;
  int pos = -1;
  bool eof = true, bof = true;

  // The index on NEV orders equal keys by rowid, so ties here fall back to rowid. Both orders must
  // be identical for recNo to match.
  void sort() {
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
      const int c = compareHungarian(a.name, b.name);
      return c != 0 ? c < 0 : a.rowid < b.rowid;
    });
  }
  // Returns -1 when the id is not among rows.
  int indexOf(std::int64_t rowid) const {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].rowid == rowid) return static_cast<int>(i);
    return -1;
  }
  int n() const { return static_cast<int>(rows.size()); }
};

// Unfiltered, or filtered on "IVARE < 1000": then every inserted record and every record
// whose IVARE is rewritten falls out of the set.
class CursorModelTest : public StorageFixture, public ::testing::WithParamInterface<bool> {};

// false runs the unfiltered cursor and true runs the filtered one.
INSTANTIATE_TEST_SUITE_P(Filter, CursorModelTest, ::testing::Bool());

TEST_P(CursorModelTest, RandomOperationsAgreeWithTheModel) {
  const bool filtered = GetParam();
  openWith(fishSchema());
  const QStringList names = {"a", "Á", "ab", "ár", "o",  "ö", "Ő", "ok",
                             "u", "ü", "Ű",  "z",  "zs", "é", "E", "cs"};
  // A fixed seed makes a failing step reproducible; the step and op are printed with each
  // assertion.
  std::mt19937 rng(20261213);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  Model m;
  exec("BEGIN");
  for (int i = 0; i < 25; ++i) {
    const QString name = names[pick(names.size())];
    // The names contain no quotes, so they can be placed in the SQL literal directly.
    exec(QStringLiteral("INSERT INTO T_Hal (NEV, IVARE) VALUES ('%1', %2)").arg(name).arg(i));
    m.rows.push_back({i + 1, name, i});
  }
  exec("COMMIT");
  m.sort();
  auto t = table("T_Hal", "NEV");
  if (filtered) {
    t->setFilter("IVARE < 1000");
    t->setFiltered(true);
  }
  // A freshly opened cursor stands on the first record with bof set and eof clear. All initial
  // IVARE values (0 to 24) are below 1000, so the filter keeps every row.
  m.pos = 0;
  m.bof = true;
  m.eof = false;
  // Ages start at 1000, so every inserted or rewritten IVARE fails the filter "IVARE < 1000".
  int nextAge = 1000;

  for (int step = 0; step < 1500; ++step) {
    const int op = pick(11);
    switch (op) {
      case 0:
        t->first();
        m.pos = m.n() ? 0 : -1;
        m.bof = true;
        m.eof = m.n() == 0;
        break;
      case 1:
        t->last();
        m.pos = m.n() - 1;
        m.eof = true;
        m.bof = m.n() == 0;
        break;
      case 2:
      case 3: {
        // d is 1 to 3 forward or -1 to -3 backward.
        const int d = op == 2 ? 1 + pick(3) : -(1 + pick(3));
        t->moveBy(d);
        if (m.n() == 0) {
          m.eof = m.bof = true;
        } else if (d > 0) {
          m.bof = false;
          // Overshooting clamps to the last record and sets eof: with pos 23 of 25 rows and d = 3,
          // pos becomes 24 and eof is set.
          if (m.pos + d > m.n() - 1) m.eof = true;
          m.pos = std::min(m.pos + d, m.n() - 1);
        } else {
          m.eof = false;
          if (m.pos + d < 0) m.bof = true;
          m.pos = std::max(m.pos + d, 0);
        }
        break;
      }
      case 4: {
        if (m.n() == 0) break;
        t->deleteRecord();
        // After a delete the same index holds the next record; if the last record was deleted, the
        // cursor moves to the new last one.
        m.rows.erase(m.rows.begin() + m.pos);
        if (m.pos >= m.n()) m.pos = m.n() - 1;
        m.eof = m.bof = m.n() == 0;
        break;
      }
      case 5:
      case 6: {
        const QString name = names[pick(names.size())];
        t->insert();
        t->fieldByName("NEV").setAsString(name);
        t->fieldByName("IVARE").setAsInteger(nextAge);
        t->post();
        // When filtered, the posted record is outside the set, so the model keeps its rows and
        // pos; both flags are set only when the set is empty.
        if (filtered) {
          ++nextAge;
          m.eof = m.bof = m.n() == 0;
          break;
        }
        // The new row's id is read from the cursor's bookmark so that the model can find it after
        // sorting.
        const std::int64_t id = t->bookmark().rowId;
        m.rows.push_back({id, name, nextAge++});
        m.sort();
        m.pos = m.indexOf(id);
        m.eof = m.bof = false;
        break;
      }
      case 7: {
        if (m.n() == 0) break;
        const bool rename = pick(2) == 0;
        t->edit();
        Row &r = m.rows[static_cast<std::size_t>(m.pos)];
        if (rename) {
          r.name = names[pick(names.size())];
          t->fieldByName("NEV").setAsString(r.name);
        } else {
          r.age = nextAge++;
          t->fieldByName("IVARE").setAsInteger(r.age);
        }
        t->post();
        // Rewriting IVARE while filtered drops the record from the set, which is handled exactly
        // like a delete.
        if (filtered && !rename) {
          m.rows.erase(m.rows.begin() + m.pos);
          if (m.pos >= m.n()) m.pos = m.n() - 1;
          m.eof = m.bof = m.n() == 0;
          break;
        }
        const std::int64_t id = r.rowid;
        // A rename can move the record, so the model re-sorts and follows it by rowid.
        m.sort();
        m.pos = m.indexOf(id);
        m.eof = m.bof = false;
        break;
      }
      case 8: {
        const QString key = names[pick(names.size())];
        // The model expects the first row, in table order, whose name is equal in the Hungarian
        // order.
        const bool found = t->findKey(key);
        int hit = -1;
        for (int i = 0; i < m.n() && hit < 0; ++i)
          if (compareHungarian(m.rows[static_cast<std::size_t>(i)].name, key) == 0) hit = i;
        ASSERT_EQ(found, hit >= 0) << "step " << step << " key " << key.toStdString();
        if (found) {
          m.pos = hit;
          m.eof = m.bof = false;
        }
        break;
      }
      case 9: {
        const QString key = names[pick(names.size())];
        if (m.n() == 0) break;
        // The model expects the first row at or after the key, or else the last row with eof set.
        t->findNearest(key);
        int hit = -1;
        for (int i = 0; i < m.n() && hit < 0; ++i)
          if (compareHungarian(m.rows[static_cast<std::size_t>(i)].name, key) >= 0) hit = i;
        if (hit >= 0) {
          m.pos = hit;
          m.eof = m.bof = false;
        } else {
          m.pos = m.n() - 1;
          m.eof = true;
          m.bof = false;
        }
        break;
      }
      case 10: {
        t->refresh();
        // Refresh keeps the record and clears both flags, unless the set is empty.
        m.eof = m.bof = m.n() == 0;
        break;
      }
    }
    // Every operation is followed by a comparison of the count, the position, both fields and both
    // flags.
    ASSERT_EQ(t->recordCount(), m.n()) << "step " << step << " op " << op;
    ASSERT_EQ(t->recNo(), m.pos + 1) << "step " << step << " op " << op;
    if (m.n() > 0) {
      const Row &r = m.rows[static_cast<std::size_t>(m.pos)];
      ASSERT_EQ(t->fieldByName("IVARE").asInteger(), r.age) << "step " << step << " op " << op;
      ASSERT_EQ(t->fieldByName("NEV").asString(), r.name) << "step " << step << " op " << op;
    }
    ASSERT_EQ(t->eof(), m.eof) << "step " << step << " op " << op;
    ASSERT_EQ(t->bof(), m.bof) << "step " << step << " op " << op;
  }
}

}  // namespace
}  // namespace storage::test
