// The Hungarian order: accents with their base letter, ö/ü as letters of their own, no case.
#include "platform/storage/collation.h"
#include "platform/storage/storage_error.h"
#include "qstring_print.h"
#include "storage_fixture.h"

#include <sqlite3.h>

#include <algorithm>

namespace storage::test {
namespace {

int sign(int v) {
  return (v > 0) - (v < 0);
}

TEST(HungarianCollation, OrdersLikeAHungarianDictionary) {
  struct Case {
    const char *a;
    const char *b;
    int expected;
  };
  const Case cases[] = {
      {"alma", "ALMA", 0}, {"Őz", "őZ", 0},     {"ár", "az", -1}, {"a", "á", -1},
      {"ár", "ar", 1},     {"oz", "öa", -1},    {"öz", "őa", 1},  {"ö", "ő", -1},
      {"uz", "üa", -1},    {"üz", "űa", 1},     {"űz", "v", -1},  {"é", "f", -1},
      {"ív", "ja", -1},    {"", "a", -1},       {"9", "a", -1},   {"a b", "ab", -1},
      {"Ökle", "Őn", -1},  {"ÁRVA", "árva", 0}, {"z", "é", 1},    {"Zsuzsa", "zsúzsa", -1},
  };
  for (const Case &c : cases) {
    const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
    EXPECT_EQ(sign(compareHungarian(a, b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(compareHungarian(b, a)), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(HungarianCollation, SqliteUsesTheSameOrderForIndexesAndComparisons) {
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  registerHungarianCollation(db);
  ASSERT_EQ(sqlite3_exec(
                db,
                "CREATE TABLE t (n TEXT COLLATE HU); CREATE INDEX t__N ON t (n);"
                "INSERT INTO t VALUES ('őr'), ('Ócska'), ('ok'), ('Öt'), ('alma'), ('Ág'), ('ÜT'), ('utca')",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
  QStringList viaIndex;
  sqlite3_stmt *s = nullptr;
  sqlite3_prepare_v2(db, "SELECT n FROM t ORDER BY n", -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    viaIndex.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))));
  sqlite3_finalize(s);
  QStringList viaCpp = viaIndex;
  std::sort(viaCpp.begin(), viaCpp.end(),
            [](const QString &a, const QString &b) { return compareHungarian(a, b) < 0; });
  EXPECT_EQ(viaIndex, viaCpp);
  EXPECT_EQ(viaIndex, QStringList({"Ág", "alma", "Ócska", "ok", "őr", "Öt", "utca", "ÜT"}));
  sqlite3_prepare_v2(db, "SELECT count(*) FROM t WHERE n = 'ÖT'", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 1);
  sqlite3_finalize(s);
  sqlite3_close(db);
}

}  // namespace
}  // namespace storage::test

namespace storage::test {
namespace {

TEST(HungarianCollation, OtherAccentedLettersSortWithTheirBaseLetter) {
  struct Case {
    const char *a;
    const char *b;
    int expected;
  };
  const Case cases[] = {
      {"Äpfel", "b", -1},   {"Apfel", "Äpfel", -1},  {"Äpfel", "Ázsia", -1}, {"Øresund", "p", -1},
      {"Øresund", "ok", 1}, {"Øresund", "Ödön", -1}, {"Çelik", "d", -1},     {"Ñandú", "o", -1},
      {"Łódź", "m", -1},    {"Ÿ", "z", -1},          {"ô", "ö", -1},         {"straße", "strb", -1},
      {"Ærø", "b", -1},     {"Ĳssel", "z", 1},       {"Äpfel", "äPFEL", 0},  {"ä", "á", 1},
  };
  for (const Case &c : cases) {
    const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
    EXPECT_EQ(sign(compareHungarian(a, b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(compareHungarian(b, a)), -c.expected) << c.b << " vs " << c.a;
  }
}

}  // namespace
}  // namespace storage::test
