// The filter language: what it reads, what it refuses, and that nothing reaches SQL unbound.
#include "platform/storage/filter.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"
#include "qstring_print.h"
#include "storage_fixture.h"

#include <QRegularExpression>

#include <random>

namespace storage::test {
namespace {

class FilterTest : public StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    openWith({
        "CREATE TABLE Fogas (DATTOLIG TEXT COLLATE HU, DAT TEXT COLLATE HU, HHELY TEXT COLLATE HU, "
        "VIZHOM INTEGER, SULY FLOAT, ELL BOOLEAN, SZTMP TEXT COLLATE HU)",
        "CREATE INDEX Fogas__DATTOLIG ON Fogas (DATTOLIG)",
        "INSERT INTO Fogas VALUES ('2024.05.01 06:00-10:00', '2024.05.01', 'Tisza', 14, 2.5, 1, 'X')",
        "INSERT INTO Fogas VALUES ('2024.05.02 06:00-10:00', '2024.05.02', 'tisza', 0, 0.75, 0, '')",
        "INSERT INTO Fogas VALUES ('2024.06.10 05:00-09:00', '2024.06.10', 'Balaton', 18, 12, 0, NULL)",
        "INSERT INTO Fogas VALUES ('2024.07.01 05:00-09:00', '2024.07.01', 'Öreg-tó', NULL, NULL, NULL, "
        "NULL)",
        "INSERT INTO Fogas VALUES ('2024.07.02 05:00-09:00', '2024.07.02', 'O''Brien tava', 21, 3, 1, 'X')",
    });
    fogas = table("Fogas", "DATTOLIG");
  }

  std::unique_ptr<Table> fogas;
};

TEST_F(FilterTest, ReadsTheFilterLanguage) {
  struct Case {
    const char *filter;
    QStringList days;  // DAT of the records that pass, in index order
  };
  const Case cases[] = {
      {"HHELY = 'Tisza'", {"2024.05.01", "2024.05.02"}},
      {"\"DAT\" >= '2024.06.01' and \"DAT\" <= '2024.07.01'", {"2024.06.10", "2024.07.01"}},
      {"dat>='2024.07.01'", {"2024.07.01", "2024.07.02"}},
      {"SZTMP = 'X'", {"2024.05.01", "2024.07.02"}},
      {"SZTMP <> 'X'", {"2024.05.02", "2024.06.10", "2024.07.01"}},
      {"SZTMP = ''", {"2024.05.02", "2024.06.10", "2024.07.01"}},
      {"VIZHOM = 0", {"2024.05.02", "2024.07.01"}},
      {"VIZHOM > 15", {"2024.06.10", "2024.07.02"}},
      {"VIZHOM < 15", {"2024.05.01", "2024.05.02", "2024.07.01"}},
      {"SULY >= 2,5", {"2024.05.01", "2024.06.10", "2024.07.02"}},
      {"SULY < 0,8", {"2024.05.02", "2024.07.01"}},
      {"ELL = 1", {"2024.05.01", "2024.07.02"}},
      {"ELL = 0", {"2024.05.02", "2024.06.10", "2024.07.01"}},
      {"HHELY = 'O''Brien tava'", {"2024.07.02"}},
      {"HHELY < 'P'", {"2024.06.10", "2024.07.01", "2024.07.02"}},
      {"HHELY = 'TISZA' Or VIZHOM = 18", {"2024.05.01", "2024.05.02", "2024.06.10"}},
      {"HHELY = 'Tisza' XOR ELL = 1", {"2024.05.02", "2024.07.02"}},
      {"VIZHOM > 10 AND (HHELY = 'Balaton' OR SZTMP = 'X')", {"2024.05.01", "2024.06.10", "2024.07.02"}},
      {"VIZHOM > 10 AND HHELY = 'Balaton' OR SZTMP = 'X'", {"2024.05.01", "2024.06.10", "2024.07.02"}},
      {"  ", {"2024.05.01", "2024.05.02", "2024.06.10", "2024.07.01", "2024.07.02"}},
  };
  for (const Case &c : cases) {
    fogas->setFiltered(false);
    fogas->setFilter(QString::fromUtf8(c.filter));
    fogas->setFiltered(true);
    EXPECT_EQ(fogas->recordCount(), c.days.size()) << c.filter;
    EXPECT_EQ(walk(*fogas, "DAT"), c.days) << c.filter;
  }
}

TEST_F(FilterTest, RefusesWhatItCannotReadWithoutTouchingAnyRow) {
  const char *bad[] = {
      "HHELY = 'Tisza",                   // unbalanced quote
      "HHELY = Tisza",                    // bare word is not a value
      "NINCS = 'a'",                      // unknown field
      "\"NINCS\" = 1",                    //
      "HHELY 'Tisza'",                    // no operator
      "HHELY == 'Tisza'",                 //
      "HHELY = 'a' AND",                  // dangling keyword
      "(HHELY = 'a'",                     // unbalanced parenthesis
      "HHELY = 'a')",                     //
      "HHELY = 'a'; DROP TABLE Fogas",    // smuggled statement
      "HHELY = 'a' OR 1=1 --",            // smuggled condition and comment
      "HHELY = 'a' /* x */",              //
      "1 = 1",                            // no field
      "VIZHOM = 'sok'",                   // text into a number field
      "VIZHOM = 12abc",                   //
      "HHELY LIKE 'T%'",                  // not part of the language
      "\"HHELY",                          // unbalanced quoted name
      "\"\" = 'a'",                       //
      "HHELY = 'a' AND NOT SZTMP = 'X'",  //
      "AND = 'a'",                        //
  };
  for (const char *text : bad) {
    fogas->setFiltered(false);
    fogas->setFilter(QString::fromUtf8(text));
    try {
      fogas->setFiltered(true);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const StorageError &e) {
      EXPECT_TRUE(e.message().startsWith("Hibás szűrőfeltétel")) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains("Fogas")) << e.message().toStdString();
    }
    EXPECT_FALSE(fogas->filtered()) << text;
    EXPECT_EQ(fogas->recordCount(), 5) << text;
  }
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Fogas"), "5");
}

TEST_F(FilterTest, ABadTextSetOnAFilteredTableKeepsTheOldFilter) {
  fogas->setFilter("HHELY = 'Tisza'");
  fogas->setFiltered(true);
  EXPECT_THROW(fogas->setFilter("HHELY = 'Balaton"), StorageError);
  EXPECT_EQ(fogas->filter(), "HHELY = 'Tisza'");
  EXPECT_EQ(fogas->recordCount(), 2);
  // Set while off: checked only when switched on.
  fogas->setFiltered(false);
  fogas->setFilter("HHELY = 'Balaton");
  EXPECT_EQ(fogas->recordCount(), 5);
  EXPECT_THROW(fogas->setFiltered(true), StorageError);
  // And on an inactive table when it is opened.
  Table closed(&db_, "Fogas");
  closed.setFilter("nincs = 1");
  closed.setFiltered(true);
  EXPECT_THROW(closed.setActive(true), StorageError);
  EXPECT_FALSE(closed.isActive());
}

TEST_F(FilterTest, EveryLiteralIsBound) {
  const std::vector<FilterColumn> cols = {{"HHELY", FieldType::Text}, {"VIZHOM", FieldType::Integer}};
  const CompiledFilter f = compileFilter("HHELY = 'x'' OR ''1''=''1' or VIZHOM >= 2,5", cols);
  EXPECT_FALSE(f.sql.contains("OR '1'"));
  EXPECT_FALSE(f.sql.contains('\''));
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(std::get<QString>(f.params[0]), "x' OR '1'='1");
  EXPECT_DOUBLE_EQ(std::get<double>(f.params[1]), 2.5);
  EXPECT_EQ(f.fields, QStringList({"HHELY", "VIZHOM"}));
  fogas->setFilter("HHELY = 'x'' OR ''1''=''1'");
  fogas->setFiltered(true);
  EXPECT_EQ(fogas->recordCount(), 0);
}

TEST_F(FilterTest, EditingAFilteredFieldDropsTheRecordFromTheSet) {
  fogas->setFilter("SZTMP = 'X'");
  fogas->setFiltered(true);
  ASSERT_EQ(fogas->recordCount(), 2);
  fogas->edit();
  fogas->fieldByName("SZTMP").setAsString("");
  fogas->post();
  EXPECT_EQ(fogas->recordCount(), 1);
  EXPECT_EQ(fogas->fieldByName("DAT").asString(), "2024.07.02");
  // Marking records through a filter on another field.
  fogas->setFilter("VIZHOM > 15");
  int marked = 0;
  while (!fogas->eof()) {
    fogas->edit();
    fogas->fieldByName("SZTMP").setAsString("X");
    fogas->post();
    fogas->next();
    ++marked;
  }
  EXPECT_EQ(marked, 2);
  EXPECT_EQ(scalar("SELECT group_concat(DAT) FROM Fogas WHERE SZTMP = 'X'"), "2024.06.10,2024.07.02");
}

TEST_F(FilterTest, AssigningAFieldWritesTheRowsOfItsOwnFilterAndEveryComponentSeesIt) {
  // The component's own filter does not narrow the assignment; the given one does.
  fogas->setFilter("SZTMP = 'X'");
  fogas->setFiltered(true);
  auto other = table("Fogas", "DATTOLIG");
  other->findKey(QString("2024.06.10 05:00-09:00"));
  fogas->assignField("SZTMP", Value(QString("X")), "VIZHOM > 15");
  EXPECT_EQ(scalar("SELECT group_concat(DAT) FROM Fogas WHERE SZTMP = 'X'"),
            "2024.05.01,2024.06.10,2024.07.02");
  EXPECT_EQ(fogas->recordCount(), 3);
  EXPECT_EQ(other->fieldByName("SZTMP").asString(), "X");
  EXPECT_EQ(other->fieldByName("DAT").asString(), "2024.06.10");
  // No filter: every row, the ones the component shows dropping out of its set.
  fogas->assignField("SZTMP", Value(QString()), QString());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Fogas WHERE SZTMP <> ''"), "0");
  EXPECT_EQ(fogas->recordCount(), 0);
  EXPECT_EQ(other->fieldByName("SZTMP").asString(), "");
  // A bad field or filter writes nothing.
  EXPECT_THROW(fogas->assignField("NINCS", Value(QString("X"))), StorageError);
  EXPECT_THROW(fogas->assignField("SZTMP", Value(QString("X")), "VIZHOM >"), StorageError);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Fogas WHERE SZTMP = 'X'"), "0");
  // By a list of keys: only those records, a key that is not there changes nothing.
  fogas->assignField("SZTMP", Value(QString("X")), "DATTOLIG",
                     {Value(QString("2024.05.02 06:00-10:00")), Value(QString("2024.07.01 05:00-09:00")),
                      Value(QString("nincs ilyen"))});
  EXPECT_EQ(scalar("SELECT group_concat(DAT) FROM Fogas WHERE SZTMP = 'X'"), "2024.05.02,2024.07.01");
  EXPECT_EQ(fogas->recordCount(), 2);
  EXPECT_THROW(fogas->assignField("SZTMP", Value(QString("X")), "NINCS", {}), StorageError);
}

}  // namespace
}  // namespace storage::test

namespace storage::test {
namespace {

QString repeated(const QString &part, int n, const QString &separator = QString()) {
  QStringList parts;
  for (int i = 0; i < n; ++i) parts.append(part);
  return parts.join(separator);
}

QString nested(const QString &inner, int depth) {
  return QString(depth, QLatin1Char('(')) + inner + QString(depth, QLatin1Char(')'));
}

// Texts a user could type or paste: each is refused with the ordinary filter error, or
// read as a harmless condition; the stored table never changes.
TEST_F(FilterTest, HostileTextsAreRefusedOrHarmless) {
  const QString schemaBefore = scalar("SELECT group_concat(sql, ';') FROM sqlite_schema");
  const QString one = "HHELY = 'Tisza'";
  struct Case {
    QString filter;
    int count;  // -1: refused
  };
  const Case cases[] = {
      {nested(one, 7000), -1},  // used to overflow the stack
      {nested(one, kMaxFilterDepth + 1), -1},
      {nested(one, kMaxFilterDepth), 2},
      {repeated(one, 40000, " Or "), -1},  // used to take minutes, then fail every read
      {repeated(one, kMaxFilterConditions + 1, " Or "), -1},
      {repeated(one, kMaxFilterConditions, " Or "), 2},
      {repeated("VIZHOM > 15", kMaxFilterConditions, " And "), 2},
      {repeated(one, kMaxFilterDepth + 2, " Xor "), -1},
      {repeated(one, kMaxFilterDepth + 2, " Xor ") + " Or VIZHOM = 18", -1},
      {repeated(one, kMaxFilterDepth + 1, " Xor "), 2},  // an odd number of the same condition
      {repeated(one, kMaxFilterDepth, " Xor "), 0},
      {nested(repeated(one, 6, " Or ") + " And " + nested("VIZHOM > 15", 5), kMaxFilterDepth - 6), 2},
      {"VIZHOM > 99999999999999999999", 0},  // was read as > 0
      {"VIZHOM < 99999999999999999999", 5},
      {"VIZHOM > -99999999999999999999", 5},
      {"VIZHOM > " + QString(400, '9'), -1},  // beyond a real
      {"SULY < 1" + QString(30, '0') + ",5", 5},
      {QStringLiteral("HHELY = 'Tisza") + QChar(0) + "'", 0},
      {QStringLiteral("HHELY = 'Tisza'") + QChar(0), -1},
      {QString::fromUtf8("HHELY = '\xff\xfe\xc3'"), 0},
      {QString::fromUtf8("\xff\xfe = 'a'"), -1},
      {"HHELY = 'a'); DROP TABLE Fogas; --", -1},
      {"HHELY = '' OR 1=1", -1},
      {"\"HHELY\"\" OR 1=1 --\" = 'a'", -1},
      {"HHELY = 'x'' OR ''1''=''1' Or HHELY = '''); DELETE FROM Fogas; --'", 0},
      {"HHELY = 'a' UNION SELECT * FROM Fogas", -1},
      {"VIZHOM = 0x10", -1},
      {"VIZHOM = 1e3", -1},
  };
  for (const Case &c : cases) {
    const std::string shown = c.filter.left(60).toStdString();
    fogas->setFiltered(false);
    fogas->setFilter(c.filter);
    if (c.count < 0) {
      try {
        fogas->setFiltered(true);
        ADD_FAILURE() << "accepted: " << shown;
      } catch (const StorageError &e) {
        EXPECT_TRUE(e.message().startsWith("Hibás szűrőfeltétel")) << e.message().toStdString();
        EXPECT_LT(e.message().size(), 300) << shown;
      }
      EXPECT_FALSE(fogas->filtered()) << shown;
      continue;
    }
    fogas->setFiltered(true);
    EXPECT_EQ(fogas->recordCount(), c.count) << shown;
    fogas->first();
    EXPECT_EQ(fogas->eof(), c.count == 0) << shown;
    EXPECT_EQ(walk(*fogas, "DAT").size(), c.count) << shown;
    fogas->last();
    EXPECT_EQ(fogas->recNo(), c.count) << shown;
  }
  fogas->setFiltered(false);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Fogas"), "5");
  EXPECT_EQ(scalar("SELECT group_concat(sql, ';') FROM sqlite_schema"), schemaBefore);
}

TEST_F(FilterTest, JoinedConditionsBecomeFlatSql) {
  const std::vector<FilterColumn> cols = {{"HHELY", FieldType::Text}, {"VIZHOM", FieldType::Integer}};
  const CompiledFilter f = compileFilter(repeated("VIZHOM > 1", kMaxFilterConditions, " Or "), cols);
  // One bracket around the whole and one around each comparison: nothing nests.
  EXPECT_TRUE(f.sql.startsWith("((")) << f.sql.left(40).toStdString();
  EXPECT_FALSE(f.sql.startsWith("(((")) << f.sql.left(40).toStdString();
  EXPECT_EQ(f.sql.count('('), kMaxFilterConditions + 1);
  EXPECT_EQ(f.params.size(), std::size_t(kMaxFilterConditions));
  const CompiledFilter g = compileFilter("VIZHOM = 1 Or HHELY = 'a' And VIZHOM = 2 Xor (HHELY = 'b')", cols);
  ASSERT_EQ(g.params.size(), 4u);
  EXPECT_EQ(std::get<std::int64_t>(g.params[2]), 2);
  EXPECT_EQ(std::get<QString>(g.params[3]), "b");
}

// A rule of the test's own for the DAT field: a day given as eight digits or as stored.
std::shared_ptr<const ValueForm> eightDigitDays() {
  return std::make_shared<const ValueForm>(
      ValueForm{[](const QString &typed) -> std::optional<QString> {
                  const QString t = typed.trimmed();
                  static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
                  static const QRegularExpression stored(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$"));
                  if (const auto m = digits.match(t); m.hasMatch())
                    return m.captured(1) + '.' + m.captured(2) + '.' + m.captured(3);
                  if (stored.match(t).hasMatch()) return t;
                  return std::nullopt;
                },
                [](const QString &typed) { return QStringLiteral("nem nap: %1").arg(typed); }});
}

// A field with a value form is compared with a literal in the form it stores; the empty text
// stays the empty text; a literal that gives no value is refused with the form's message.
TEST_F(FilterTest, ALiteralIsComparedInTheFormItsFieldStores) {
  db_.setValueForm("fogas", "dat", eightDigitDays());
  struct Case {
    const char *filter;
    QStringList days;  // empty with a reason: refused
    const char *reason = nullptr;
  };
  const Case cases[] = {
      {"DAT >= '20240610'", {"2024.06.10", "2024.07.01", "2024.07.02"}},
      {"\"DAT\" = 20240502", {"2024.05.02"}},
      {"DAT > '2024.05.01' And DAT < ' 20240701 '", {"2024.05.02", "2024.06.10"}},
      {"DAT <> ''", {"2024.05.01", "2024.05.02", "2024.06.10", "2024.07.01", "2024.07.02"}},
      {"HHELY = 'Tisza' Or DAT = '20240701'", {"2024.05.01", "2024.05.02", "2024.07.01"}},
      {"DAT = 'tegnap'", {}, "nem nap: tegnap"},
      {"HHELY = 'Tisza' Or DAT > 2024", {}, "nem nap: 2024"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.filter);
    fogas->setFiltered(false);
    fogas->setFilter(QString::fromUtf8(c.filter));
    if (c.reason) {
      try {
        fogas->setFiltered(true);
        ADD_FAILURE() << "accepted";
      } catch (const FilterError &e) {
        EXPECT_EQ(e.reason(), QString::fromUtf8(c.reason));
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
      }
      EXPECT_FALSE(fogas->filtered());
      continue;
    }
    fogas->setFiltered(true);
    EXPECT_EQ(fogas->recordCount(), c.days.size());
    EXPECT_EQ(walk(*fogas, "DAT"), c.days);
  }
  // The same texts on another database, where the field has no form, compare as written.
  const std::vector<FilterColumn> plain = {{"DAT", FieldType::Text}};
  EXPECT_EQ(std::get<QString>(compileFilter("DAT = '20240502'", plain).params.at(0)), "20240502");
}

// The text and the switch set in one step: a refused text leaves both as they were and the
// records with them.
TEST_F(FilterTest, ReplacingTheFilterLeavesTheOldOneWhenTheNewIsRefused) {
  fogas->replaceFilter("HHELY = 'Tisza'", true);
  ASSERT_EQ(fogas->recordCount(), 2);
  struct Case {
    const char *text;
    bool on;
    bool refused;
    int count;
  } cases[] = {
      {"HHELY = 'Tisza' And", true, true, 2},
      {"NINCS = 1", true, true, 2},
      {"VIZHOM > 15", true, false, 2},
      {"VIZHOM >", false, false, 5},
      {"VIZHOM >", true, true, 5},
      {"HHELY = 'Balaton'", true, false, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const QString textBefore = fogas->filter();
    const bool onBefore = fogas->filtered();
    if (c.refused) {
      EXPECT_THROW(fogas->replaceFilter(QString::fromUtf8(c.text), c.on), FilterError);
      EXPECT_EQ(fogas->filter(), textBefore);
      EXPECT_EQ(fogas->filtered(), onBefore);
    } else {
      fogas->replaceFilter(QString::fromUtf8(c.text), c.on);
      EXPECT_EQ(fogas->filter(), QString::fromUtf8(c.text));
      EXPECT_EQ(fogas->filtered(), c.on);
    }
    EXPECT_EQ(fogas->recordCount(), c.count);
  }
}

// Any text quoted as a literal is read back as that very text, one bound value, whatever it
// holds: quotes, filter words, brackets, SQL. Texts drawn from a fixed seed.
TEST_F(FilterTest, AQuotedLiteralIsReadBackAsTheVeryText) {
  const std::vector<FilterColumn> cols = {{"HHELY", FieldType::Text}, {"VIZHOM", FieldType::Integer}};
  const QStringList pieces = {"'",
                              "''",
                              "\"",
                              " Or ",
                              " And ",
                              "Xor",
                              "(",
                              ")",
                              "=",
                              "<>",
                              "--",
                              ";",
                              "DROP TABLE Fogas",
                              "VIZHOM > 1",
                              "O'Brien",
                              "ő",
                              "é",
                              " ",
                              "\\",
                              "%"};
  std::mt19937 random(81);
  for (int i = 0; i < 500; ++i) {
    QString text;
    const int n = int(random() % 8);
    for (int k = 0; k < n; ++k) text += pieces[int(random() % pieces.size())];
    SCOPED_TRACE(text.toStdString());
    const CompiledFilter f = compileFilter("HHELY = " + filterLiteral(text) + " Or VIZHOM = 3", cols);
    ASSERT_EQ(f.params.size(), 2u);
    EXPECT_EQ(std::get<QString>(f.params[0]), text);
    EXPECT_EQ(std::get<std::int64_t>(f.params[1]), 3);
    EXPECT_EQ(f.fields, (QStringList{"HHELY", "VIZHOM"}));
  }
}

}  // namespace
}  // namespace storage::test
