// Read-only queries: the statistics statements as the forms write them, parameters,
// result filters and what a query refuses.
#include "platform/storage/query.h"
#include "platform/storage/storage_error.h"
#include "qstring_print.h"
#include "storage_fixture.h"

namespace storage::test {
namespace {

// Each test gets a fresh database with the four tables below, whose text columns compare under the
// HU collation, and a Query bound to that database.
class QueryTest : public StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    // The fifth trip is inserted naming only four columns, so its weather, water level and wind
    // columns are null; its totals row of HSZ 2 and HS 1.5 still joins, making the null group that
    // the result filters hide.
    openWith({
        "CREATE TABLE Fogas (DATTOLIG TEXT COLLATE HU, DAT TEXT COLLATE HU, IDOJAR TEXT COLLATE HU, "
        "VIZALL TEXT COLLATE HU, HHELY TEXT COLLATE HU, SZELIR TEXT COLLATE HU, VIZHOM INTEGER, SZELERO "
        "INTEGER)",
        "CREATE TABLE Fogas_halak (DATTOLIG TEXT COLLATE HU, HAL TEXT COLLATE HU, DARAB INTEGER, SULY FLOAT)",
        "CREATE TABLE Fogas_halak_ossz (DATTOLIG TEXT COLLATE HU, HSZ INTEGER, HS FLOAT, NHSZ INTEGER, NHS "
        "FLOAT, "
        "EHSZ INTEGER, EHS FLOAT)",
        "CREATE TABLE T_Hal (NEV TEXT COLLATE HU, RENDSZT TEXT COLLATE HU, SULY FLOAT, IVARE INTEGER, "
        "TIDOSZK TEXT COLLATE HU, VEDETT BOOLEAN)",
        // Four trips; the third has no fish totals, the fourth lies outside the range used.
        "INSERT INTO Fogas VALUES ('T1', '2024.05.01', 'Napos', 'Magas', 'Tisza', 'É', 14, 3), "
        "('T2', '2024.05.03', 'napos', 'Alacsony', 'Balaton', 'D', 0, 5), "
        "('T3', '2024.05.04', 'Borús', 'Magas', 'Tisza', 'É', 12, 3), "
        "('T4', '2024.06.01', 'Esős', 'Magas', 'Tisza', 'É', 10, 3)",
        "INSERT INTO Fogas_halak_ossz VALUES ('T1', 3, 4.5, 2, 4.0, 1, 0.5), ('T2', 1, 2.25, 0, 0, 1, 2.25), "
        "('T4', 7, 7, 7, 7, 0, 0)",
        "INSERT INTO Fogas (DATTOLIG, DAT, HHELY, VIZHOM) VALUES ('T5', '2024.05.02', 'Duna', NULL)",
        "INSERT INTO Fogas_halak_ossz (DATTOLIG, HSZ, HS) VALUES ('T5', 2, 1.5)",
        "INSERT INTO Fogas_halak VALUES ('T1', 'Ponty', 2, 3.5), ('T1', 'Keszeg', 1, 0.5), ('T2', 'ponty', "
        "1, 2.25), "
        "('T4', 'Csuka', 7, 7)",
        "INSERT INTO T_Hal VALUES ('Ponty', 'Pontyfélék', 40.5, 3, '05.02', 0), ('Csuka', 'Csukafélék', 25, "
        "2, '03.01', 0), "
        "('Kárász', 'Pontyfélék', 3, 2, NULL, 0), ('Kecsege', 'Tokfélék', 16, 5, '03.01', 1), "
        "('Menyhal', NULL, NULL, NULL, NULL, NULL)",
    });
    q = std::make_unique<Query>(&db_);
  }

  // Runs the statement with the parameters by position, as the forms do.
  void run(const QStringList &lines, const QStringList &textParams, const QString &resultFilter = QString()) {
    // The statement is set before the parameters because they are bound by position in its order;
    // a statement without that parameter makes setParamText throw.
    q->setSql(lines);
    for (int i = 0; i < textParams.size(); ++i) q->setParamText(i, textParams[i]);
    // The filter is set before activation: a filter naming no column throws on setActive, and it
    // also throws when turned on while the query is active.
    q->setFilter(resultFilter);
    // An empty filter text leaves the result unfiltered, so a filter from an earlier run does not
    // carry over.
    q->setFiltered(!resultFilter.isEmpty());
    q->execSql();
    q->setActive(true);
  }

  // Joins each record's chosen fields with '|', walking from the first record; asString writes
  // reals with a decimal comma, as in "6,75".
  QStringList rows(const QStringList &cols) {
    QStringList out;
    q->first();
    // Here eof turns true only once next() steps past the last record, so the last row is read;
    // last() sets it directly.
    while (!q->eof()) {
      QStringList r;
      for (const QString &c : cols) r.append(q->fieldByName(c).asString());
      out.append(r.join('|'));
      q->next();
    }
    return out;
  }

  std::unique_ptr<Query> q;
};

const QStringList kWeatherLines = {
    "SELECT Fogas.IDOJAR, COUNT(Fogas.IDOJAR) as CIDOJAR, SUM(Fogas_halak_ossz.HSZ) as SHSZ, "
    "SUM(Fogas_halak_ossz.HS) "
    "as SHS, SUM(Fogas_halak_ossz.NHSZ) as SNHSZ, SUM(Fogas_halak_ossz.NHS) as "
    "SNHS,SUM(Fogas_halak_ossz.EHSZ) as "
    "SEHSZ, SUM(Fogas_halak_ossz.EHS) as SEHS",
    "FROM Fogas, Fogas_halak_ossz",
    "WHERE ((\"DAT\" >= :Kezd) AND (\"DAT\" <= :Zar)) and (Fogas.DATTOLIG = Fogas_halak_ossz.DATTOLIG)",
    "GROUP BY Fogas.IDOJAR",
};

// Worked sums for T1 and T2: HSZ 3+1=4, HS 4.5+2.25=6.75, EHS 0.5+2.25=2.75; T4's June date is
// outside the range.
TEST_F(QueryTest, GroupedTripStatementWithItsResultFilter) {
  run(kWeatherLines, {"2024.05.01", "2024.05.31"}, "IDOJAR <> '' and CIDOJAR > 0");
  EXPECT_EQ(q->paramNames(), QStringList({"Kezd", "Zar"}));
  // T1 and T2 group together ("Napos" = "napos"); T3 has no totals; T5 has no weather.
  EXPECT_EQ(q->recordCount(), 1);
  EXPECT_EQ(rows({"IDOJAR", "CIDOJAR", "SHSZ", "SHS", "SNHSZ", "SNHS", "SEHSZ", "SEHS"}),
            QStringList({"Napos|2|4|6,75|2|4|2|2,75"}));
  // Field names are looked up without regard to case, and a SUM over a FLOAT column reads back as
  // Float.
  EXPECT_EQ(q->fieldByName("shs").type(), FieldType::Float);

  q->setFiltered(false);
  EXPECT_EQ(q->recordCount(), 2);  // the hidden group of trips without weather
  q->setFiltered(true);
  EXPECT_EQ(q->recordCount(), 1);
}

// The place and wind direction are matched without regard to case, and the range to December takes
// in T4. Tisza with totals gives T1 (HSZ 3) and T4 (HSZ 7), so 2 trips and 10 fish; north wind
// gives T1 and T4 at strength 3, with HS 4.5+7=11.5.
TEST_F(QueryTest, ExtraConditionOnPlaceOrWindDirection) {
  QStringList lines = kWeatherLines;
  lines[0].replace("IDOJAR", "VIZALL");
  lines[3] = "GROUP BY Fogas.VIZALL";
  lines[2] += " and (Fogas.HHELY = :Hely)";
  run(lines, {"2024.05.01", "2024.12.31", "tisza"}, "VIZALL <> '' and CVIZALL > 0");
  EXPECT_EQ(rows({"VIZALL", "CVIZALL", "SHSZ"}), QStringList({"Magas|2|10"}));

  lines = kWeatherLines;
  lines[0].replace("IDOJAR", "SZELERO");
  lines[3] = "GROUP BY Fogas.SZELERO";
  lines[2] += " and (Fogas.SZELIR = :Szir)";
  run(lines, {"2024.05.01", "2024.12.31", "é"}, "SZELERO <> 0 and CSZELERO > 0");
  EXPECT_EQ(rows({"SZELERO", "CSZELERO", "SHS"}), QStringList({"3|2|11,5"}));
}

// In May, level 14 (T1) and 0 (T2) form groups, T3 has no totals, and T5's null level counts 0;
// the filter drops the 0 and the null groups, leaving 14|1.
TEST_F(QueryTest, WholeNumberGroupsHideTheNotGivenValue) {
  QStringList lines = kWeatherLines;
  lines[0].replace("IDOJAR", "VIZHOM");
  lines[3] = "GROUP BY Fogas.VIZHOM";
  run(lines, {"2024.05.01", "2024.05.31"}, "VIZHOM <> 0 and CVIZHOM > 0");
  EXPECT_EQ(rows({"VIZHOM", "CVIZHOM"}), QStringList({"14|1"}));
}

// "Ponty" and "ponty" group together: counts 2+1=3 and weights 3.5+2.25=5.75. The totals add T1,
// T2 and T5: HSZ 3+1+2=6 and HS 4.5+2.25+1.5=8.25.
TEST_F(QueryTest, SpeciesAndTotalsStatements) {
  run({"SELECT Fogas_halak.HAL, SUM(Fogas_halak.DARAB) as SDARAB, SUM(Fogas_halak.SULY) as SSULY",
       "FROM Fogas, Fogas_halak",
       "WHERE ((\"DAT\" >= :Kezd) AND (\"DAT\" <= :Zar)) and (Fogas.DATTOLIG = Fogas_halak.DATTOLIG)",
       "GROUP BY Fogas_halak.HAL"},
      {"2024.05.01", "2024.05.31"});
  EXPECT_EQ(rows({"HAL", "SDARAB", "SSULY"}), QStringList({"Keszeg|1|0,5", "Ponty|3|5,75"}));

  const QStringList totals = {
      "SELECT SUM(Fogas_halak_ossz.HSZ) as SHSZ, SUM(Fogas_halak_ossz.HS) as SHS, SUM(Fogas_halak_ossz.NHSZ) "
      "as SNHSZ, "
      "SUM(Fogas_halak_ossz.NHS) as SNHS, SUM(Fogas_halak_ossz.EHSZ) as SEHSZ, SUM(Fogas_halak_ossz.EHS) as "
      "SEHS",
      "FROM Fogas, Fogas_halak_ossz",
      "WHERE ((\"DAT\" >= :Kezd) AND (\"DAT\" <= :Zar)) and (Fogas.DATTOLIG = Fogas_halak_ossz.DATTOLIG)"};
  run(totals, {"2024.05.01", "2024.05.31"});
  EXPECT_EQ(rows({"SHSZ", "SHS", "SNHSZ", "SNHS", "SEHSZ", "SEHS"}), QStringList({"6|8,25|2|4|2|2,75"}));
  // No trip in the range: one row whose sums have no value.
  run(totals, {"2023.01.01", "2023.12.31"});
  // Aggregates without GROUP BY still give one row; the null sum reads as empty text and as 0 for
  // an integer.
  ASSERT_EQ(q->recordCount(), 1);
  EXPECT_TRUE(q->fieldByName("SHS").isNull());
  EXPECT_EQ(q->fieldByName("SHS").asString(), "");
  EXPECT_EQ(q->fieldByName("SHSZ").asInteger(), 0);
}

// Menyhal's null values count 0, so the C-column filter hides their group; the BOOLEAN column
// reads back as False or True.
TEST_F(QueryTest, MasterDataGroupCountsWithBooleanText) {
  q->setObjectName("Query1");
  run({"SELECT RENDSZT, COUNT(RENDSZT) as CRENDSZT", "FROM T_Hal", "GROUP BY RENDSZT"}, {},
      "RENDSZT <> '' and CRENDSZT > 0");
  EXPECT_EQ(rows({"RENDSZT", "CRENDSZT"}), QStringList({"Csukafélék|1", "Pontyfélék|2", "Tokfélék|1"}));

  run({"SELECT VEDETT, COUNT(VEDETT) as CVEDETT", "FROM T_Hal", "GROUP BY VEDETT"}, {}, "CVEDETT > 0");
  EXPECT_EQ(rows({"VEDETT", "CVEDETT"}), QStringList({"False|3", "True|1"}));

  run({"SELECT IVARE, COUNT(IVARE) as CIVARE", "FROM T_Hal", "GROUP BY IVARE"}, {},
      "IVARE <> 0 and CIVARE > 0");
  EXPECT_EQ(rows({"IVARE", "CIVARE"}), QStringList({"2|2", "3|1", "5|1"}));
}

// Real bounds are inclusive: 16, 25 and 40.5 match, while 3 and the null weight do not.
TEST_F(QueryTest, CategoryRangesWithRealAndTextParameters) {
  q->setSql({"SELECT SULY,  COUNT(SULY) as CSULY, SUM(SULY) as SSULY", "FROM T_hal",
             "WHERE (SULY >= :Kezd) AND (SULY <= :Zar)", "GROUP BY SULY"});
  q->setParamFloat(0, 10.0);
  q->setParamFloat(1, 40.5);
  q->execSql();
  q->setActive(true);
  EXPECT_EQ(rows({"SULY", "CSULY", "SSULY"}), QStringList({"16|1|16", "25|1|25", "40,5|1|40,5"}));

  // Replaced while the previous result is open.
  q->setSql({"SELECT TIDOSZK, COUNT(TIDOSZK) as CTIDOSZK", "FROM T_hal",
             "WHERE (TIDOSZK >= :Kezd) AND (TIDOSZK <= :Zar)", "GROUP BY TIDOSZK"});
  // Setting a new statement closes the open result.
  EXPECT_FALSE(q->isActive());
  // Names bind with or without the colon and without regard to case; only the two '03.01' rows
  // fall between the bounds.
  q->setParam(":kezd", "03.01");
  q->setParam("Zar", "04.30");
  q->setActive(true);
  EXPECT_EQ(rows({"TIDOSZK", "CTIDOSZK"}), QStringList({"03.01|2"}));
}

TEST_F(QueryTest, RefusesWhatIsNotOneReadOnlyStatement) {
  struct Case {
    QStringList sql;
    const char *why;
  };
  const Case cases[] = {
      {{"SELECT \"NINCS\" FROM T_Hal"}, "a double-quoted name that is not a column"},
      {{"SELECT NEV FROM T_Hal WHERE \"Ponty\" = NEV"}, "a double-quoted text"},
      {{"DELETE FROM T_Hal"}, "a write"},
      {{"SELECT NEV FROM T_Hal;", "DELETE FROM T_Hal"}, "a second statement"},
      {{"SELECT FROM"}, "garbage"},
      {{}, "nothing"},
  };
  // Every refused statement leaves the query inactive, and the count check afterwards shows that
  // neither DELETE ran.
  for (const Case &c : cases) {
    q->setSql(c.sql);
    EXPECT_THROW(q->setActive(true), StorageError) << c.why;
    EXPECT_FALSE(q->isActive()) << c.why;
  }
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Hal"), "5");
  q->setSql({"SELECT NEV FROM T_Hal"});
  // A statement with no parameters refuses binding by position and by name.
  EXPECT_THROW(q->setParamText(0, "x"), StorageError);
  EXPECT_THROW(q->setParam("Nincs", "x"), StorageError);
  q->setFilter("NINCS = 1");
  q->setFiltered(true);
  EXPECT_THROW(q->setActive(true), StorageError);
  q->setFiltered(false);
  q->setActive(true);
  EXPECT_EQ(q->recordCount(), 5);
  // A filter naming no column throws even while the query is active; the result fields cannot be
  // written.
  EXPECT_THROW(q->setFiltered(true), StorageError);
  EXPECT_THROW(q->fieldByName("NEV").setAsString("x"), StorageError);
}

// In NEV order, Ponty is last, and two steps back from it is Kecsege; moveBy returns the signed
// number of steps taken.
TEST_F(QueryTest, WalkAndPositionOfTheResult) {
  run({"SELECT NEV FROM T_Hal ORDER BY NEV"}, {});
  EXPECT_TRUE(q->bof());
  EXPECT_EQ(q->recNo(), 1);
  q->last();
  EXPECT_TRUE(q->eof());
  EXPECT_EQ(q->fieldByName("nev").asString(), "Ponty");
  EXPECT_EQ(q->moveBy(-2), -2);
  EXPECT_EQ(q->fieldByName("NEV").asString(), "Kecsege");
  EXPECT_EQ(q->recordCount(), 5);
  q->setActive(false);
  // The record count is refused once the query is inactive.
  EXPECT_THROW(q->recordCount(), StorageError);
}

}  // namespace
}  // namespace storage::test
