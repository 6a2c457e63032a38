// The Hungarian order: digraphs and double letters as a dictionary files them, accents
// after their base letter, foreign letters beside theirs, no letter case.
#include "platform/storage/collation.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/storage_internal.h"
#include "qstring_print.h"
#include "storage_fixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace storage::test {
namespace {

int sign(int v) {
  return (v > 0) - (v < 0);
}

int keyOrder(const QString &a, const QString &b) {
  const QByteArray ka = hungarianSortKey(a), kb = hungarianSortKey(b);
  return sign(std::memcmp(ka.constData(), kb.constData(), std::size_t(std::min(ka.size(), kb.size())))
                  ?: int(ka.size() > kb.size()) - int(ka.size() < kb.size()));
}

struct Pair {
  const char *a;
  const char *b;
  int expected;
};

// Both ways, through the comparison and through the sort keys.
void expectOrder(const Pair &p) {
  const QString a = QString::fromUtf8(p.a), b = QString::fromUtf8(p.b);
  EXPECT_EQ(sign(compareHungarian(a, b)), p.expected) << p.a << " vs " << p.b;
  EXPECT_EQ(sign(compareHungarian(b, a)), -p.expected) << p.b << " vs " << p.a;
  EXPECT_EQ(keyOrder(a, b), p.expected) << p.a << " vs " << p.b << " (sort keys)";
}

// Pairs in the order a Hungarian dictionary files them.
const Pair kDictionaryPairs[] = {
    // c < cs: cs is a letter of its own, after every c word (cz too).
    {"Cukorkeszeg", "Csuka", -1},
    {"cukor", "csuka", -1},
    {"cérna", "csak", -1},
    {"Czuczor", "Csokonai", -1},
    {"cz", "cs", -1},
    {"Compó", "Cukor", -1},
    // Double letters are spelled short: ccs = cs+cs, ssz = sz+sz, ggy = gy+gy.
    {"kacsa", "kaccsan", -1},
    {"aszal", "asszony", -1},
    {"asszony", "aszú", -1},
    {"kaszál", "kasszír", -1},
    {"megyek", "meggy", -1},
    {"hosszú", "hoszt", -1},
    {"könnyű", "könyv", -1},
    {"pattog", "patyolat", -1},
    {"hattyú", "hatyu", -1},
    // z < zs, d < dz < dzs, and the other digraphs after their first letter.
    {"Zúgókeszeg", "Zsivány", -1},
    {"Zander", "Zsilip", -1},
    {"zúz", "zsák", -1},
    {"dűne", "dzéta", -1},
    {"Dzurkó", "Dzsida", -1},
    {"dzéta", "dzsem", -1},
    {"Balzac", "Balya", -1},
    {"lúd", "lyuk", -1},
    {"gúzs", "gyár", -1},
    {"nutria", "nyúl", -1},
    {"tüske", "tyúk", -1},
    {"sün", "szél", -1},
    // Accented vowels after their base letter on a tie; ö and ü are letters of their own.
    {"a", "á", -1},
    {"ár", "az", -1},
    {"ar", "ár", -1},
    {"é", "z", -1},
    {"o", "ó", -1},
    {"ó", "ö", -1},
    {"ö", "ő", -1},
    {"oz", "öa", -1},
    {"őa", "öz", -1},
    {"ökör", "őr", -1},
    {"Ökle", "Őn", -1},
    {"uz", "üa", -1},
    {"ü", "ű", -1},
    {"űz", "v", -1},
    {"e", "é", -1},
    {"é", "f", -1},
    {"ív", "ja", -1},
    {"Zsuzsa", "zsúzsa", -1},
    // Foreign letters beside their base letter.
    {"Celik", "Çelik", -1},
    {"Çelik", "Csuka", -1},
    {"čaj", "csak", -1},
    {"Ñandú", "nyúl", -1},
    {"Nandu", "Ñandú", -1},
    {"ok", "Øresund", -1},
    {"Øresund", "Ödön", -1},
    {"Lodz", "Łódź", -1},
    {"Łódź", "m", -1},
    {"strasse", "straße", -1},
    {"straße", "strb", -1},
    {"Ærø", "b", -1},
    {"Apfel", "Äpfel", -1},
    {"Äpfel", "b", -1},
    // Letter case makes no difference before the letters do.
    {"Alma", "banán", -1},
    {"ALMA", "alma", 0},
    {"", "a", -1},
    {"9", "a", -1},
    {"a b", "ab", -1},
};

TEST(HungarianCollation, OrdersLikeAHungarianDictionary) {
  for (const Pair &p : kDictionaryPairs) expectOrder(p);
}

TEST(HungarianCollation, ZeroMeansEqualApartFromLetterCase) {
  const Pair pairs[] = {
      // Letter case, digraphs in any case too (typed with the caps lock on).
      {"alma", "ALMA", 0},
      {"Őz", "őZ", 0},
      {"ÁRVA", "árva", 0},
      {"cSUKA", "Csuka", 0},
      {"CSUKA", "csuka", 0},
      {"DZsungel", "dzsungel", 0},
      {"dzSUNGEL", "Dzsungel", 0},
      {"aSSzony", "asszony", 0},
      {"kaCCs", "kaccs", 0},
      {"McSorley", "MCSORLEY", 0},
      // Texts that weigh alike for ICU but are not the same text stay apart.
      {"kaccs", "kacscs", -1},
      {"asszony", "aszszony", -1},
      {"ss", "ß", -1},
      {"fi", "ﬁ", -1},
      {"A", "Ａ", -1},
      {"ab", "a\u200Bb", -1},
  };
  for (const Pair &p : pairs) expectOrder(p);
}

// A dictionary page: each word files before the next.
const char *const kDictionaryPage[] = {
    "",      "9",           "Ág",      "alma",       "árva",    "aszal",  "asszony", "aszú",   "Balzac",
    "Balya", "Cukorkeszeg", "Czuczor", "Csuka",      "dűne",    "Dzurkó", "Dzsida",  "éj",     "gúzs",
    "gyár",  "kacsa",       "kaccsan", "lúd",        "lyuk",    "megyek", "meggy",   "Ñandú",  "nyúl",
    "Ócska", "ok",          "Øresund", "Ödön",       "ökör",    "őr",     "Öt",      "straße", "strb",
    "szél",  "utca",        "ÜT",      "Zúgókeszeg", "Zsivány",
};

TEST(HungarianCollation, AnIndexReadsInDictionaryOrderAndFindsEveryWord) {
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  registerHungarianCollation(db);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (n TEXT COLLATE HU, i INTEGER); CREATE INDEX t__N ON t (n)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  QStringList expected;
  for (const char *w : kDictionaryPage) expected.append(QString::fromUtf8(w));
  for (qsizetype i = 1; i < expected.size(); ++i)
    EXPECT_LT(compareHungarian(expected[i - 1], expected[i]), 0)
        << expected[i - 1].toStdString() << " < " << expected[i].toStdString();

  std::vector<int> order(std::size(kDictionaryPage));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  std::shuffle(order.begin(), order.end(), std::mt19937(59));
  sqlite3_stmt *s = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?1, ?2)", -1, &s, nullptr);
  for (int i : order) {
    sqlite3_bind_text(s, 1, kDictionaryPage[i], -1, SQLITE_STATIC);
    sqlite3_bind_int(s, 2, i);
    ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);

  QStringList viaIndex;
  sqlite3_prepare_v2(db, "SELECT n FROM t INDEXED BY t__N ORDER BY n", -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    viaIndex.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))));
  sqlite3_finalize(s);
  EXPECT_EQ(viaIndex, expected);

  // Every word found through the index, typed with the caps lock on.
  sqlite3_prepare_v2(db, "SELECT i FROM t INDEXED BY t__N WHERE n = ?1", -1, &s, nullptr);
  for (qsizetype i = 0; i < expected.size(); ++i) {
    QString inverted = expected[i];
    for (QChar &c : inverted) c = c.isUpper() ? c.toLower() : c.toUpper();
    const QByteArray typed = inverted.toUtf8();
    sqlite3_bind_text(s, 1, typed.constData(), int(typed.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW) << typed.constData();
    EXPECT_EQ(sqlite3_column_int(s, 0), i) << typed.constData();
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << typed.constData();
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)), "ok");
  sqlite3_finalize(s);
  sqlite3_close(db);
}

// The comparison takes short cuts (digits, mixed letter case) that the sort keys do not:
// on texts made of the letters that matter, SQLite, the comparison and the keys agree.
TEST(HungarianCollation, ComparisonSortKeysAndSqliteAgree) {
  const QStringList pieces = {"0", "1", "9", ".", " ", "-", ":", "c", "C", "s", "S", "z", "Z", "d",
                              "y", "g", "l", "n", "t", "a", "á", "Á", "o", "ö", "ő", "Ő", "ß", "ø"};
  std::mt19937 rng(7);
  auto text = [&] {
    QString t;
    const int n = int(rng() % 7);
    for (int i = 0; i < n; ++i) t += pieces[int(rng() % pieces.size())];
    return t;
  };
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  registerHungarianCollation(db);
  sqlite3_stmt *s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT (?1 COLLATE HU > ?2) - (?1 COLLATE HU < ?2)", -1, &s, nullptr),
            SQLITE_OK);
  for (int i = 0; i < 3000; ++i) {
    QString a = text(), b = text();
    if (i % 3 == 0) b = a.left(int(rng() % (a.size() + 1))) + text();  // a common beginning
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    sqlite3_bind_text(s, 1, ua.constData(), int(ua.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 2, ub.constData(), int(ub.size()), SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    const int viaSqlite = sqlite3_column_int(s, 0);
    sqlite3_reset(s);
    const int viaCompare = sign(compareHungarian(a, b));
    EXPECT_EQ(viaCompare, keyOrder(a, b)) << a.toStdString() << " vs " << b.toStdString();
    EXPECT_EQ(viaCompare, viaSqlite) << a.toStdString() << " vs " << b.toStdString();
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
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

TEST(HungarianCollation, OtherAccentedLettersSortWithTheirBaseLetter) {
  const Pair pairs[] = {
      {"Äpfel", "b", -1},   {"Apfel", "Äpfel", -1},  {"Äpfel", "Ázsia", -1}, {"Øresund", "p", -1},
      {"Øresund", "ok", 1}, {"Øresund", "Ödön", -1}, {"Çelik", "d", -1},     {"Ñandú", "o", -1},
      {"Łódź", "m", -1},    {"Ÿ", "z", -1},          {"ô", "ö", -1},         {"straße", "strb", -1},
      {"Ærø", "b", -1},     {"Ĳssel", "ij", 1},      {"Ĳssel", "j", -1},     {"Äpfel", "äPFEL", 0},
      {"ä", "á", 1},
  };
  for (const Pair &p : pairs) expectOrder(p);
}

TEST(HungarianCollation, TheVersionIsKnownAndNeverTheOldOrdersZero) {
  EXPECT_GT(hungarianOrderVersion(), 0);
  EXPECT_EQ(hungarianOrderVersion(), hungarianOrderVersion());
}

// The statements that cannot bind a text (pragmas) quote it: SQLite must read back the very
// text, whatever quotes, accents or placeholders it holds.
TEST(SqlLiteral, ReadsBackAsTheTextItQuotes) {
  struct Case {
    QString text;
    QString literal;
  };
  const Case cases[] = {
      {"", "''"},
      {"'", "''''"},
      {"''", "''''''"},
      {"T_Hal", "'T_Hal'"},
      {"Hal'ak", "'Hal''ak'"},
      {"'Őn és ő'", "'''Őn és ő'''"},
      {"%1 %2", "'%1 %2'"},
      {"\"naplo\"", "'\"naplo\"'"},
      {"sor\nsor", "'sor\nsor'"},
      {"\\'", "'\\'''"},
      {QString::fromUtf16(u"a\0'b", 4), QString::fromUtf16(u"'a\0''b'", 7)},
  };
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const QString literal = quoteLiteral(c.text);
    EXPECT_EQ(literal, c.literal);
    if (c.text.contains(QChar(0))) continue;  // SQLite reads a statement up to its first NUL
    sqlite3_stmt *s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, ("SELECT " + literal).toUtf8().constData(), -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))), c.text);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
}

}  // namespace
}  // namespace storage::test
