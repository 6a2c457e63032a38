// Tables: opening, typed fields, the cursor, editing and deleting, key searches.
#include "platform/storage/table.h"
#include "platform/storage/collation.h"
#include "platform/storage/cursor_guard.h"
#include "platform/storage/query.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/transaction.h"
#include "qstring_print.h"
#include "storage_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>

#include <sqlite3.h>

namespace storage::test {
namespace {

// Every test starts from the same five fish opened through Tarkolin.db. In NEV order they are
// Amur, Csuka, Ökle, Őn, Ponty, and the record numbers and orders checked below depend on these
// rows.
class TableTest : public StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    QStringList ddl = fishSchema();
    // NEMES, LEIR and FOTOA are never written here, so they stay NULL, and the empty-value reads
    // below rely on that.
    ddl << "INSERT INTO T_Hal (NEV, LNEV, SULY, IVARE, VEDETT) VALUES "
           "('Ponty', 'Cyprinus carpio', 2.5, 3, 0), ('Csuka', 'Esox lucius', 4.25, 2, 0), "
           "('Őn', 'Aspius aspius', 1.5, 4, 1), ('Amur', 'Ctenopharyngodon idella', 10, 5, 0), "
           "('Ökle', 'Rhodeus amarus', 0.01, 1, 1)";
    openWith(ddl);
  }
};

TEST_F(TableTest, OpeningReportsMissingOrDamagedFilesAndTablesAndCreatesNothing) {
  storage::Database other;
  try {
    other.open(dir_.path(), "Nincs.db");
    FAIL() << "no error";
  } catch (const StorageError &e) {
    EXPECT_TRUE(e.message().contains("Nincs.db")) << e.message().toStdString();
  }
  // Opening a missing file must not create it, which is what a plain sqlite3_open call would do.
  EXPECT_FALSE(QFile::exists(dir_.filePath("Nincs.db")));

  // A missing attached file also fails the whole open and leaves the database closed.
  EXPECT_THROW(other.open(dir_.path(), "Tarkolin.db", {{"naplo", "M_naplo.db"}}), StorageError);
  EXPECT_FALSE(QFile::exists(dir_.filePath("M_naplo.db")));
  EXPECT_FALSE(other.isOpen());

  QFile junk(dir_.filePath("Serult.db"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // Eight kilobytes of the letter x are not a valid database file, so the open must fail and name
  // the file.
  junk.write(QByteArray(8192, 'x'));
  junk.close();
  try {
    other.open(dir_.path(), "Serult.db");
    FAIL() << "no error";
  } catch (const StorageError &e) {
    EXPECT_TRUE(e.message().contains("Serult.db")) << e.message().toStdString();
  }

  // A missing table is only noticed on activation, not when the component is constructed.
  storage::Table missing(&db_, "Nincs_ilyen");
  try {
    missing.setActive(true);
    FAIL() << "no error";
  } catch (const StorageError &e) {
    EXPECT_TRUE(e.message().contains("Nincs_ilyen")) << e.message().toStdString();
  }
  EXPECT_FALSE(missing.isActive());

  storage::Table badIndex(&db_, "T_Hal");
  badIndex.setIndexName("NINCS");
  EXPECT_THROW(badIndex.setActive(true), StorageError);
  EXPECT_FALSE(badIndex.isActive());
}

TEST_F(TableTest, AttachedFilesAreSearchedByTableName) {
  db_.close();
  createFile("M_naplo.db", {"CREATE TABLE M_naplo (DAT TEXT COLLATE HU, MUC TEXT COLLATE HU, MERET INTEGER)",
                            "CREATE INDEX M_naplo__DAT ON M_naplo (DAT)",
                            "INSERT INTO M_naplo VALUES ('2024.01.02 10:00', 'Mentés', 100)"});
  db_.open(dir_.path(), "Tarkolin.db", {{"naplo", "M_naplo.db"}});
  // Table, index and field names match in any case across attached schemas: m_NAPLO finds
  // naplo.M_naplo, and dat selects M_naplo__DAT.
  auto log = table("m_NAPLO", "dat");
  EXPECT_EQ(log->recordCount(), 1);
  EXPECT_EQ(log->fieldByName("muc").asString(), "Mentés");
  log->append();
  log->fieldByName("MUC").setAsString("Visszatöltés");
  log->post();
  // The appended row must land in the attached file, so it is counted through the schema-qualified
  // name.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM naplo.M_naplo"), "2");
  auto fish = table("T_Hal", "NEV");
  EXPECT_EQ(fish->recordCount(), 5);
}

TEST_F(TableTest, AnAttachedFileNeedsAPlainSchemaName) {
  db_.close();
  createFile("M_naplo.db", {"CREATE TABLE M_naplo (DAT TEXT COLLATE HU)"});
  struct Case {
    const char *schema;
    bool accepted;
  };
  // Accepted names start with a letter or underscore and continue with ASCII letters, digits or
  // underscores. Empty names, a leading digit, a space, a hyphen, an accented letter, a trailing
  // newline and the names main and TEMP are refused.
  const Case cases[] = {{"naplo", true},    {"_x9", true},     {"N_2", true},     {"", false},
                        {"9x", false},      {"nap lo", false}, {"nap-lo", false}, {"napló", false},
                        {"naplo\n", false}, {"main", false},   {"TEMP", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.schema);
    storage::Database other;
    if (c.accepted) {
      EXPECT_NO_THROW(other.open(dir_.path(), "Tarkolin.db", {{QString::fromUtf8(c.schema), "M_naplo.db"}}));
      EXPECT_TRUE(other.isOpen());
    } else {
      try {
        other.open(dir_.path(), "Tarkolin.db", {{QString::fromUtf8(c.schema), "M_naplo.db"}});
        FAIL() << "accepted";
      } catch (const StorageError &e) {
        // The message prefix shows the refusal comes from the name check itself, not from a later
        // SQLite error.
        EXPECT_TRUE(e.message().startsWith("Érvénytelen adatbázis név")) << e.message().toStdString();
      }
      EXPECT_FALSE(other.isOpen());
    }
  }
}

TEST_F(TableTest, FieldsByNameInAnyCaseWithTypesAndEmptyValues) {
  auto t = table("T_Hal", "Nev");
  // Names come back upper-case in declaration order. Types follow the declared column types:
  // FLOAT, INTEGER, BOOLEAN, MEMOTEXT and PICTUREBLOB.
  EXPECT_EQ(t->fieldNames(),
            QStringList({"NEV", "LNEV", "SULY", "IVARE", "VEDETT", "NEMES", "LEIR", "FOTOA"}));
  EXPECT_EQ(t->fieldByName("suly").type(), FieldType::Float);
  EXPECT_EQ(t->fieldByName("IVARE").type(), FieldType::Integer);
  EXPECT_EQ(t->fieldByName("Vedett").type(), FieldType::Boolean);
  EXPECT_EQ(t->fieldByName("LEIR").type(), FieldType::Memo);
  EXPECT_EQ(t->fieldByName("FOTOA").type(), FieldType::Picture);
  EXPECT_THROW(t->fieldByName("NINCS"), StorageError);

  ASSERT_TRUE(t->findKey("csuka"));
  EXPECT_EQ(t->fieldByName("nev").asString(), "Csuka");
  EXPECT_DOUBLE_EQ(t->fieldByName("SULY").asFloat(), 4.25);
  // Float text uses a decimal comma, so 4.25 reads as 4,25.
  EXPECT_EQ(t->fieldByName("SULY").asString(), "4,25");
  EXPECT_EQ(t->fieldByName("IVARE").asInteger(), 2);
  EXPECT_EQ(t->fieldByName("VEDETT").asString(), "False");
  // Never written: NULL in storage, "", 0, false through the layer.
  EXPECT_TRUE(t->fieldByName("NEMES").isNull());
  EXPECT_EQ(t->fieldByName("NEMES").asString(), "");
  EXPECT_FALSE(t->fieldByName("NEMES").asBoolean());
  EXPECT_EQ(t->fieldByName("LEIR").asString(), "");
  EXPECT_EQ(t->fieldByName("LEIR").asInteger(), 0);
  EXPECT_TRUE(t->fieldByName("FOTOA").asImage().isNull());
  // This checks the storage side: the reads above turn NULL into defaults without writing anything
  // back.
  EXPECT_EQ(scalar("SELECT NEMES IS NULL FROM T_Hal WHERE NEV = 'Csuka'"), "1");
}

TEST_F(TableTest, WritesConvertTextAndStorePicturesAsPng) {
  auto t = table("T_Hal", "NEV");
  ASSERT_TRUE(t->findKey("Ponty"));
  // Any write before edit() throws.
  EXPECT_THROW(t->fieldByName("SULY").setAsString("3"), StorageError);  // not in edit state
  t->edit();
  EXPECT_EQ(t->state(), DataSetState::Edit);
  t->fieldByName("SULY").setAsString("3,75");
  // Surrounding spaces are accepted, so " 7 " stores the integer 7.
  t->fieldByName("IVARE").setAsString(" 7 ");
  t->fieldByName("NEMES").setAsBoolean(true);
  t->fieldByName("LEIR").setAsString(QString(5000, QChar(u'ő')));
  // A failed conversion throws and keeps the field's earlier value: IVARE still posts as 7.
  EXPECT_THROW(t->fieldByName("IVARE").setAsString("12a"), FieldConversionError);
  EXPECT_THROW(t->fieldByName("SULY").setAsString("1,2,3"), FieldConversionError);
  QImage img(7, 5, QImage::Format_RGB32);
  img.fill(Qt::red);
  t->fieldByName("FOTOA").setAsImage(img);
  t->post();
  EXPECT_EQ(t->state(), DataSetState::Browse);

  // The comma text 3,75 is stored as the real 3.75.
  EXPECT_EQ(scalar("SELECT SULY FROM T_Hal WHERE NEV = 'Ponty'"), "3.75");
  EXPECT_EQ(scalar("SELECT typeof(IVARE) || IVARE FROM T_Hal WHERE NEV = 'Ponty'"), "integer7");
  EXPECT_EQ(scalar("SELECT NEMES FROM T_Hal WHERE NEV = 'Ponty'"), "1");
  EXPECT_EQ(scalar("SELECT length(LEIR) FROM T_Hal WHERE NEV = 'Ponty'"), "5000");
  // The first four bytes are the PNG signature, which shows the image was stored PNG-encoded.
  EXPECT_EQ(scalar("SELECT hex(substr(FOTOA, 1, 4)) FROM T_Hal WHERE NEV = 'Ponty'"), "89504E47");
  const QImage back = t->fieldByName("FOTOA").asImage();
  EXPECT_EQ(back.size(), QSize(7, 5));
  EXPECT_EQ(back.pixelColor(3, 3), QColor(Qt::red));

  // An emptied number field is empty again, not zero text.
  t->edit();
  // Empty text on a number field stores NULL.
  t->fieldByName("SULY").setAsString("");
  t->post();
  EXPECT_EQ(scalar("SELECT SULY IS NULL FROM T_Hal WHERE NEV = 'Ponty'"), "1");
}

TEST_F(TableTest, CursorWalksInIndexOrderWithHungarianCollation) {
  auto t = table("T_Hal", "NEV");
  // A freshly opened table sits on record 1 with bof set.
  EXPECT_TRUE(t->bof());
  EXPECT_EQ(t->recNo(), 1);
  EXPECT_EQ(t->recordCount(), 5);
  // Under HU collation Ökle and Őn sort before Ponty. Plain code-point order would put Ponty ahead
  // of both, since Ö and Ő lie above P.
  EXPECT_EQ(walk(*t, "NEV"), QStringList({"Amur", "Csuka", "Ökle", "Őn", "Ponty"}));
  EXPECT_TRUE(t->eof());
  // Running past the end sets eof, but the cursor stays on Ponty, record 5.
  EXPECT_EQ(t->recNo(), 5);  // stays on the last record
  t->prior();
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Őn");
  EXPECT_FALSE(t->eof());
  // From record 4, moving by -10 stops at record 1 and returns the 3 steps actually taken.
  EXPECT_EQ(t->moveBy(-10), -3);
  EXPECT_TRUE(t->bof());
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Amur");
  // From Amur, moveBy(2) reaches record 3, which is Ökle.
  EXPECT_EQ(t->moveBy(2), 2);
  EXPECT_EQ(t->recNo(), 3);
  t->last();
  // last() sets eof at once, without a further next().
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Ponty");
  t->first();
  EXPECT_TRUE(t->bof());
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Amur");

  // Switching the index keeps the current record and changes the order.
  t->next();
  // Index names match in any case. In LNEV order Csuka (Esox lucius) comes fourth, after Aspius,
  // Ctenopharyngodon and Cyprinus.
  t->setIndexName("lnev");
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Csuka");
  EXPECT_EQ(t->recNo(), 4);
  t->first();
  EXPECT_EQ(walk(*t, "LNEV"), QStringList({"Aspius aspius", "Ctenopharyngodon idella", "Cyprinus carpio",
                                           "Esox lucius", "Rhodeus amarus"}));
  // A failed switch keeps the earlier index name exactly as it was given.
  EXPECT_THROW(t->setIndexName("NINCS"), StorageError);
  EXPECT_EQ(t->indexName(), "lnev");
}

TEST_F(TableTest, DeleteLeavesTheCursorOnTheNextOrTheNewLastRecord) {
  auto t = table("T_Hal", "NEV");
  // From Amur, two steps reach Ökle, record 3.
  t->moveBy(2);  // Ökle
  t->deleteRecord();
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Őn");
  EXPECT_EQ(t->recNo(), 3);
  EXPECT_EQ(t->recordCount(), 4);
  EXPECT_FALSE(t->eof());
  t->last();
  // When the last record is deleted, the cursor moves back to the new last one, Őn, and eof is not
  // set.
  t->deleteRecord();  // Ponty was the last one
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Őn");
  EXPECT_EQ(t->recNo(), 3);
  EXPECT_FALSE(t->eof());
  // The copy loop: read and delete from the front until nothing is left.
  t->first();
  QStringList seen;
  // Each delete shows the following record, so the loop reads every record once and ends only when
  // the table is empty.
  while (!t->eof()) {
    seen.append(t->fieldByName("NEV").asString());
    t->deleteRecord();
  }
  EXPECT_EQ(seen, QStringList({"Amur", "Csuka", "Őn"}));
  EXPECT_EQ(t->recordCount(), 0);
  // On an empty table recNo is 0, bof holds, fields read as empty, and a further delete throws.
  EXPECT_EQ(t->recNo(), 0);
  EXPECT_TRUE(t->bof());
  EXPECT_EQ(t->fieldByName("NEV").asString(), "");
  EXPECT_THROW(t->deleteRecord(), StorageError);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Hal"), "0");
}

TEST_F(TableTest, DeleteWhileWalkingAnotherIndexAndAfterASearch) {
  auto t = table("T_Hal", "LNEV");
  // The locate is case-insensitive on both fields and finds Ponty. Ponty's Cyprinus carpio was
  // third in LNEV order, so Esox lucius takes record 3 once it is gone.
  ASSERT_TRUE(t->locate({"NEV", "IVARE"}, {"ponty", 3}));
  t->deleteRecord();
  EXPECT_EQ(t->fieldByName("LNEV").asString(), "Esox lucius");
  EXPECT_EQ(t->recNo(), 3);
  t->next();
  t->next();
  // The first next() reaches Rhodeus amarus, the last record. The second next() sets eof and stays
  // there.
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Ökle");
}

TEST_F(TableTest, BeforeDeleteMayAbandonAndAfterDeleteRuns) {
  auto t = table("T_Hal", "NEV");
  bool answer = false;
  int asked = 0, after = 0, countAfter = -1;
  t->setBeforeDelete([&](Table &) {
    ++asked;
    return answer;
  });
  t->setAfterDelete([&](Table &tt) {
    ++after;
    countAfter = tt.recordCount();
  });
  // The hook returns false, so the delete is abandoned: afterDelete does not run, and both the
  // count and the cursor are unchanged.
  t->deleteRecord();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(t->recordCount(), 5);
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Amur");
  answer = true;
  // With the hook answering true the delete goes ahead, and afterDelete already sees 4 records.
  t->deleteRecord();
  EXPECT_EQ(after, 1);
  EXPECT_EQ(countAfter, 4);
  // Emptying the table asks nothing.
  t->emptyTable();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(t->recordCount(), 0);
  EXPECT_TRUE(t->eof());
}

TEST_F(TableTest, InsertEditCancelAndPostPlaceTheCursor) {
  auto t = table("T_Hal", "NEV");
  // stateChanged fires once on entering Insert and once on returning to Browse at post, hence the
  // count of 2.
  QSignalSpy states(t.get(), &DataSet::stateChanged);
  t->insert();
  EXPECT_EQ(t->state(), DataSetState::Insert);
  EXPECT_EQ(t->fieldByName("NEV").asString(), "");
  t->fieldByName("NEV").setAsString("Balin");
  t->post();
  EXPECT_EQ(states.count(), 2);
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Balin");
  // Posting moves the cursor to the new record's sorted place: Balin follows Amur, so it is record
  // 2.
  EXPECT_EQ(t->recNo(), 2);
  EXPECT_EQ(t->recordCount(), 6);
  t->next();
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Csuka");

  t->edit();
  t->fieldByName("NEV").setAsString("Zsugor");
  // cancel brings back the stored values and writes nothing.
  t->cancel();
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Csuka");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Hal WHERE NEV = 'Zsugor'"), "0");

  // Renaming moves the record to its new place in the order.
  t->edit();
  t->fieldByName("NEV").setAsString("Zsugor");
  t->post();
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Zsugor");
  // Csuka renamed to Zsugor now sorts last of the six records.
  EXPECT_EQ(t->recNo(), 6);
  t->first();
  EXPECT_EQ(walk(*t, "NEV"), QStringList({"Amur", "Balin", "Ökle", "Őn", "Ponty", "Zsugor"}));

  // Navigating while inserting stores the record first, like the platform does.
  t->append();
  t->fieldByName("NEV").setAsString("Kecsege");
  // Moving while in Insert posts the pending record first, so Kecsege is stored and the count
  // becomes 7.
  t->first();
  EXPECT_EQ(t->state(), DataSetState::Browse);
  EXPECT_EQ(t->recordCount(), 7);
}

TEST_F(TableTest, EditingWhileWalkingKeepsTheWalk) {
  auto t = table("T_Hal", "NEV");
  int n = 0;
  while (!t->eof()) {
    t->edit();
    t->fieldByName("IVARE").setAsInteger(100 + n++);
    // post() keeps the cursor on the edited record, so next() continues the walk and each of the
    // five records gets one number in NEV order.
    t->post();
    t->next();
  }
  EXPECT_EQ(n, 5);
  // The check sorts with the same HU collation, so 100 to 104 line up with the walk order.
  EXPECT_EQ(scalar("SELECT group_concat(IVARE, ',') FROM (SELECT IVARE FROM T_Hal ORDER BY NEV COLLATE HU)"),
            "100,101,102,103,104");
}

TEST_F(TableTest, KeySearchesUseTheCurrentIndex) {
  auto t = table("T_Hal", "NEV");
  // findKey compares without regard to case under the current index, so ŐN finds Őn at record 4.
  EXPECT_TRUE(t->findKey("ŐN"));
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Őn");
  EXPECT_EQ(t->recNo(), 4);
  // A failed findKey leaves the cursor where it was.
  EXPECT_FALSE(t->findKey("On"));  // ő is not o
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Őn");

  struct Case {
    const char *key;
    const char *expected;
  };
  // findNearest goes to the first record whose key is not below the given one, or to the last
  // record when every key is below it. Cz lands on Csuka because the cs digraph sorts after other
  // c words, Zzz lands on Ponty, and the empty key lands on Amur.
  const Case cases[] = {{"B", "Csuka"}, {"csuka", "Csuka"}, {"Cz", "Csuka"},  {"Öz", "Ponty"}, {"Ön", "Őn"},
                        {"O", "Ökle"},  {"Ő", "Ökle"},      {"Zzz", "Ponty"}, {"", "Amur"}};
  for (const Case &c : cases) {
    t->findNearest(QString::fromUtf8(c.key));
    EXPECT_EQ(t->fieldByName("NEV").asString(), QString::fromUtf8(c.expected)) << c.key;
  }
  // After findNearest the cursor walks normally, so next() from Ökle gives Őn.
  t->findNearest("Ökle");
  t->next();
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Őn");

  // locate matches field names and text in any case, and works on fields other than the current
  // index.
  EXPECT_TRUE(t->locate({"lnev", "ivare"}, {"esox LUCIUS", 2}));
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Csuka");
  EXPECT_FALSE(t->locate({"LNEV", "IVARE"}, {"Esox lucius", 3}));
  EXPECT_THROW(t->locate({"NINCS", "IVARE"}, {"x", 1}), StorageError);

  storage::Table noIndex(&db_, "T_Hal");
  noIndex.setActive(true);
  // Key searches need an index, so a table opened without one throws.
  EXPECT_THROW(noIndex.findKey("Ponty"), StorageError);
}

// A name pasted with its accents as combining marks is the name typed with them composed:
// it is stored composed, and every search given it in either form finds the stored name.
TEST_F(TableTest, TextIsStoredAndLookedForComposed) {
  const QString composed = QStringLiteral("\u00DAsz\u00F3z\u00E1s");       // Úszózás
  const QString decomposed = QStringLiteral("U\u0301szo\u0301za\u0301s");  // the same, pasted
  // This makes sure the two literals really differ as strings, so the loop below compares two
  // distinct inputs.
  ASSERT_NE(composed, decomposed);
  auto t = table("T_Hal", "NEV");
  t->insert();
  t->fieldByName("NEV").setAsString(decomposed);
  t->fieldByName("LNEV").setAsString(decomposed);
  t->post();
  // The stored text is the composed form in both fields, which is why LNEV = NEV holds.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Hal WHERE NEV = '\u00DAsz\u00F3z\u00E1s' AND LNEV = NEV"), "1");

  // Every lookup path is tried with both forms: findKey, locate, a filter string and a bound query
  // parameter.
  for (const QString &key : {composed, decomposed}) {
    t->first();
    EXPECT_TRUE(t->findKey(key));
    EXPECT_TRUE(t->locate({"LNEV"}, {key}));
    storage::Table filtered(&db_, "T_Hal");
    filtered.setFilter(QStringLiteral("NEV = '%1'").arg(key));
    filtered.setFiltered(true);
    filtered.setActive(true);
    EXPECT_EQ(filtered.recordCount(), 1);
    Query q(&db_);
    q.setSql({"SELECT COUNT(*) AS N FROM T_Hal WHERE NEV = :NEV"});
    q.setParam("NEV", key);
    q.open();
    EXPECT_EQ(q.fieldByName("N").asInteger(), 1);
  }
}

TEST_F(TableTest, FindKeyMatchesAnEmptyKeyAgainstNeverWrittenFields) {
  // Inserting a row without NEV leaves NULL there, and findKey with an empty key must still match
  // that row.
  exec("INSERT INTO T_Hal (LNEV) VALUES ('Nevtelen')");
  auto t = table("T_Hal", "NEV");
  ASSERT_TRUE(t->findKey(""));
  EXPECT_EQ(t->fieldByName("LNEV").asString(), "Nevtelen");
}

// The row id search finds the record findKey finds (index, collation, empty keys, filter),
// and leaves the cursor where it stood.
TEST_F(TableTest, KeyRowIdFindsWhatFindKeyFindsWithoutMoving) {
  // The NULL-NEV row sorts first in NEV order, which pushes Ponty to record 6.
  exec("INSERT INTO T_Hal (LNEV) VALUES ('Nevtelen')");
  auto t = table("T_Hal", "NEV");
  auto other = table("T_Hal", "NEV");
  ASSERT_TRUE(t->findKey("Ponty"));
  int fired = 0;
  t->setAfterScroll([&](DataSet &) { ++fired; });
  for (const char *key : {"ŐN", "csuka", "On", "", "Amur", "Nincs"}) {
    const QString k = QString::fromUtf8(key);
    // findKeyRowId returns a rowid or -1. It must neither move t nor fire afterScroll, so a second
    // component that does move supplies the expected rowid.
    const std::int64_t id = t->findKeyRowId({k});
    if (other->findKey(k))
      EXPECT_EQ(id, other->bookmark().rowId) << key;
    else
      EXPECT_EQ(id, -1) << key;
    EXPECT_EQ(t->fieldByName("NEV").asString(), "Ponty") << key;
    EXPECT_EQ(t->recNo(), 6) << key;
  }
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(t->findKeyRowId({"Csuka"}), scalar("SELECT rowid FROM T_Hal WHERE NEV = 'Csuka'").toLongLong());
  // Only records of the set are found.
  t->setFilter("IVARE > 2");
  t->setFiltered(true);
  // With the filter on, Csuka (IVARE 2) is outside the set and is not found, while Ponty (IVARE 3)
  // is.
  EXPECT_EQ(t->findKeyRowId({"Csuka"}), -1);
  EXPECT_EQ(t->findKeyRowId({"Ponty"}), scalar("SELECT rowid FROM T_Hal WHERE NEV = 'Ponty'").toLongLong());
  storage::Table noIndex(&db_, "T_Hal");
  noIndex.setActive(true);
  EXPECT_THROW(noIndex.findKeyRowId({"Ponty"}), StorageError);
  // An empty key list throws.
  EXPECT_THROW(t->findKeyRowId({}), StorageError);
}

TEST_F(TableTest, AddToFieldsSumsInTheStoreAndEveryComponentReadsTheSums) {
  // Bodorka gets only NEV and LEIR, so its number fields start as NULL.
  exec("INSERT INTO T_Hal (NEV, LEIR) VALUES ('Bodorka', 'leírás')");
  auto t = table("T_Hal", "NEV");
  auto b = table("T_Hal", "LNEV");
  ASSERT_TRUE(b->findKey("Esox lucius"));
  const int bAt = b->recNo();
  QSignalSpy heardT(t.get(), &Table::storeChanged);
  QSignalSpy heardB(b.get(), &Table::storeChanged);
  // addToFields takes field positions, not names.
  const int suly = t->fieldByName("SULY").index(), ivare = t->fieldByName("IVARE").index();
  const auto row = [&](const char *name) {
    return scalar(QString("SELECT quote(SULY) || '|' || quote(IVARE) || '|' || quote(LEIR) FROM T_Hal "
                          "WHERE NEV = '%1'")
                      .arg(QString::fromUtf8(name)));
  };

  const std::int64_t csuka = t->findKeyRowId({"Csuka"});
  // Index and amount lists pair up by position, not in table order. Csuka's IVARE 2 plus 3 gives
  // 5, its SULY 4.25 plus 0.5 gives 4.75, and LEIR stays NULL.
  t->addToFields(csuka, {ivare, suly}, {Value(std::int64_t{3}), Value(0.5)});
  EXPECT_EQ(row("Csuka"), "4.75|5|NULL");
  // A single write raises one storeChanged on each component of the table, including the one that
  // wrote.
  EXPECT_EQ(heardT.count(), 1);
  EXPECT_EQ(heardB.count(), 1);
  // The other component stays on its record and reads the sums.
  EXPECT_EQ(b->recNo(), bAt);
  EXPECT_EQ(b->fieldByName("NEV").asString(), "Csuka");
  EXPECT_DOUBLE_EQ(b->fieldByName("SULY").asFloat(), 4.75);
  EXPECT_EQ(b->fieldByName("IVARE").asInteger(), 5);

  // Empty fields count as 0; a text amount is read as the field's number; no other field changes.
  const std::int64_t bodorka = t->findKeyRowId({"Bodorka"});
  // The text 1,25 is read with the decimal comma and the NULL SULY counts as 0, giving 1.25. IVARE
  // is not named, so it stays NULL.
  t->addToFields(bodorka, {suly}, {Value(QString("1,25"))});
  EXPECT_EQ(row("Bodorka"), "1.25|NULL|'leírás'");
  t->addToFields(bodorka, {suly, ivare}, {Value(0.25), Value(std::int64_t{2})});
  EXPECT_EQ(row("Bodorka"), "1.5|2|'leírás'");

  // An edit under way is stored first.
  ASSERT_TRUE(t->findKey("Ponty"));
  t->edit();
  t->fieldByName("LNEV").setAsString("Ponty (tükrös)");
  // The pending LNEV edit is posted before the addition, so both changes land: IVARE 3 + 1 = 4,
  // and the cursor stays on Ponty.
  t->addToFields(t->findKeyRowId({"Ponty"}), {ivare}, {Value(std::int64_t{1})});
  EXPECT_EQ(t->state(), DataSetState::Browse);
  EXPECT_EQ(scalar("SELECT LNEV || '|' || IVARE FROM T_Hal WHERE NEV = 'Ponty'"), "Ponty (tükrös)|4");
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Ponty");

  // Refused, and nothing written: a field that is not a number, a field twice, amounts that do
  // not match the fields, a row that is not stored; a rolled back transaction keeps nothing.
  const QString before = scalar("SELECT group_concat(quote(SULY) || quote(IVARE), ',') FROM T_Hal");
  EXPECT_THROW(t->addToFields(csuka, {t->fieldByName("NEV").index()}, {Value(std::int64_t{1})}),
               StorageError);
  EXPECT_THROW(t->addToFields(csuka, {suly, suly}, {Value(1.0), Value(1.0)}), StorageError);
  EXPECT_THROW(t->addToFields(csuka, {suly, ivare}, {Value(1.0)}), StorageError);
  // Text that is not a number raises a conversion error rather than a storage error.
  EXPECT_THROW(t->addToFields(csuka, {suly}, {Value(QString("sok"))}), FieldConversionError);
  // csuka + 1000 names no stored row in this table.
  EXPECT_THROW(t->addToFields(csuka + 1000, {suly}, {Value(1.0)}), StorageError);
  {
    // The Transaction leaves scope without commit(), so its addition is rolled back and b reads
    // the restored 4.75.
    Transaction tx(db_);
    t->addToFields(csuka, {suly}, {Value(1.0)});
    EXPECT_EQ(row("Csuka"), "5.75|5|NULL");
  }
  EXPECT_EQ(scalar("SELECT group_concat(quote(SULY) || quote(IVARE), ',') FROM T_Hal"), before);
  EXPECT_DOUBLE_EQ(b->fieldByName("SULY").asFloat(), 4.75);
}

TEST_F(TableTest, AfterScrollFiresOnMovesInsertsDeletesAndRefresh) {
  auto t = table("T_Hal", "NEV");
  int fired = 0;
  t->setAfterScroll([&](DataSet &) { ++fired; });
  t->next();
  t->prior();
  t->first();
  t->last();
  // Each of the four moves fires afterScroll once.
  EXPECT_EQ(fired, 4);
  t->insert();
  EXPECT_EQ(fired, 5);
  t->cancel();
  t->deleteRecord();
  EXPECT_EQ(fired, 6);
  t->refresh();
  EXPECT_EQ(fired, 7);
  t->findKey("Csuka");
  EXPECT_EQ(fired, 8);
  t->findKey("Nincs");
  // A failed findKey does not move the cursor, so nothing fires.
  EXPECT_EQ(fired, 8);
}

TEST_F(TableTest, ChangesByAnotherComponentAreSeen) {
  auto a = table("T_Hal", "NEV");
  auto b = table("T_Hal", "NEV");
  b->findKey("Őn");
  a->findKey("Csuka");
  // The delete through a shows in b: b keeps Őn, whose position drops from 4 to 3.
  a->deleteRecord();
  EXPECT_EQ(b->recordCount(), 4);
  EXPECT_EQ(b->fieldByName("NEV").asString(), "Őn");
  EXPECT_EQ(b->recNo(), 3);
  a->insert();
  a->fieldByName("NEV").setAsString("Bodorka");
  a->post();
  // a's insert appears in b's walk once b starts again from first().
  b->first();
  EXPECT_EQ(walk(*b, "NEV"), QStringList({"Amur", "Bodorka", "Ökle", "Őn", "Ponty"}));
}

TEST_F(TableTest, EveryComponentOfATableHearsOfEveryWrite) {
  auto a = table("T_Hal", "NEV");
  auto b = table("T_Hal", "LNEV");
  QSignalSpy heardA(a.get(), &Table::storeChanged);
  QSignalSpy heardB(b.get(), &Table::storeChanged);
  // When b hears of the write, the write is done and b reads the stored table as it stands.
  QStringList seenByB;
  // The handler moves b and records its count on every notification. This shows each write is
  // complete by the time the signal arrives.
  QObject::connect(b.get(), &Table::storeChanged, [&] {
    b->first();
    seenByB << QString::number(b->recordCount());
  });
  const auto heard = [&] { return std::pair(int(heardA.count()), int(heardB.count())); };

  a->insert();
  a->fieldByName("NEV").setAsString("Bodorka");
  EXPECT_EQ(heard(), std::pair(0, 0));  // nothing stored yet
  a->post();
  EXPECT_EQ(heard(), std::pair(1, 1));
  a->edit();
  a->post();  // nothing changed, nothing written
  EXPECT_EQ(heard(), std::pair(1, 1));
  b->findKey("Esox lucius");
  b->edit();
  // Renaming through the LNEV component also notifies a.
  b->fieldByName("NEV").setAsString("Csukafélék");  // a rename through the other component
  b->post();
  EXPECT_EQ(heard(), std::pair(2, 2));
  a->findKey("Ponty");
  a->deleteRecord();
  EXPECT_EQ(heard(), std::pair(3, 3));
  {
    Transaction tx(db_);
    a->first();
    a->deleteRecord();
  }  // rolled back: the row is there again
  // The delete inside the transaction and its rollback each send one notification.
  EXPECT_EQ(heard(), std::pair(5, 5));
  b->emptyTable();
  EXPECT_EQ(heard(), std::pair(6, 6));
  // The counts come from the insert (6), the rename (6), deleting Ponty (5), the delete in the
  // transaction (4), the rollback (5) and emptying the table (0).
  EXPECT_EQ(seenByB, QStringList({"6", "6", "5", "4", "5", "0"}));
}

TEST_F(TableTest, BookmarksAndGuardsRestoreThePosition) {
  auto t = table("T_Hal", "NEV");
  t->findKey("Őn");
  const Bookmark b = t->bookmark();
  t->first();
  t->gotoBookmark(b);
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Őn");
  {
    // ScopedCursorRestore undoes the index switch, the filter and the move when the block ends.
    ScopedCursorRestore keep(*t);
    t->setIndexName("LNEV");
    t->setFilter("IVARE > 2");
    t->setFiltered(true);
    t->last();
    // IVARE > 2 keeps Ponty (3), Őn (4) and Amur (5).
    EXPECT_EQ(t->recordCount(), 3);
  }
  EXPECT_EQ(t->indexName(), "NEV");
  EXPECT_FALSE(t->filtered());
  EXPECT_EQ(t->recordCount(), 5);
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Őn");
  {
    // ScopedFilter applies the filter for the block and puts the cursor on the only match.
    // Afterwards the cursor returns to Őn.
    ScopedFilter only(*t, "NEV = 'Csuka'");
    EXPECT_EQ(t->recordCount(), 1);
    EXPECT_EQ(t->fieldByName("NEV").asString(), "Csuka");
  }
  EXPECT_EQ(t->recordCount(), 5);
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Őn");
  // A filter that does not parse throws from the constructor and leaves the table unfiltered.
  EXPECT_THROW(ScopedFilter bad(*t, "NEV = "), StorageError);
  EXPECT_FALSE(t->filtered());
  EXPECT_EQ(t->recordCount(), 5);
  // A bookmark of a deleted record falls back to its position.
  const Bookmark gone = t->bookmark();
  t->deleteRecord();
  t->first();
  // Őn's bookmark now falls back to the record at Őn's old position, which is Ponty.
  t->gotoBookmark(gone);
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Ponty");
}

TEST_F(TableTest, SignalsTellTheControlsWhatChanged) {
  auto t = table("T_Hal", "NEV");
  QSignalSpy scrolled(t.get(), &DataSet::scrolled);
  QSignalSpy data(t.get(), &DataSet::dataChanged);
  QSignalSpy fields(t.get(), &DataSet::fieldChanged);
  QSignalSpy active(t.get(), &DataSet::activeChanged);
  t->next();
  EXPECT_EQ(scrolled.count(), 1);
  t->edit();
  t->fieldByName("LNEV").setAsString("x");
  ASSERT_EQ(fields.count(), 1);
  // fieldChanged carries the field index, and LNEV is column 1.
  EXPECT_EQ(fields.at(0).at(0).toInt(), 1);
  t->post();
  EXPECT_GE(data.count(), 1);
  t->setActive(false);
  ASSERT_EQ(active.count(), 1);
  // setActive(false) sends activeChanged(false), and any move afterwards throws.
  EXPECT_FALSE(active.at(0).at(0).toBool());
  EXPECT_THROW(t->next(), StorageError);
}

TEST_F(TableTest, TransactionsAreAllOrNothing) {
  auto t = table("T_Hal", "NEV");
  try {
    // Throwing out of the block destroys the uncommitted Transaction, which rolls back the insert
    // and the delete together. Inside, the count is 6 after the insert and 5 after the delete.
    Transaction tx(db_);
    t->insert();
    t->fieldByName("NEV").setAsString("Bodorka");
    t->post();
    t->first();
    t->deleteRecord();
    EXPECT_EQ(t->recordCount(), 5);
    throw std::runtime_error("megszakítva");
  } catch (const std::runtime_error &) {
  }
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Hal"), "5");
  // The component re-reads after the rollback and shows the original five records.
  EXPECT_EQ(t->recordCount(), 5);
  t->first();
  EXPECT_EQ(walk(*t, "NEV"), QStringList({"Amur", "Csuka", "Ökle", "Őn", "Ponty"}));
  {
    Transaction outer(db_);
    {
      // Rolling back the inner Transaction undoes only its own delete of Amur. The outer commit
      // keeps the Csuka delete, so of the two only Amur remains.
      Transaction inner(db_);
      t->first();
      t->deleteRecord();
    }  // inner rolled back
    t->findKey("Csuka");
    t->deleteRecord();
    outer.commit();
  }
  EXPECT_EQ(scalar("SELECT group_concat(NEV) FROM T_Hal WHERE NEV IN ('Amur', 'Csuka')"), "Amur");
  // After the outer commit, no transaction is left open.
  EXPECT_FALSE(db_.inTransaction());
}

TEST_F(TableTest, ClosingTheDatabaseDeactivatesItsTables) {
  auto t = table("T_Hal", "NEV");
  t->next();
  // A list that reads its table again when another one closes opens a component meanwhile.
  auto late = std::make_unique<Table>(&db_, "T_Hal");
  // The handler tries to reactivate late while the database is closing, and the close must still
  // leave late inactive.
  QObject::connect(t.get(), &DataSet::activeChanged, late.get(), [&](bool on) {
    if (!on) late->setActive(true);
  });
  db_.close();
  EXPECT_FALSE(t->isActive());
  EXPECT_FALSE(late->isActive());
  // The files can now be replaced; reopening finds the tables again.
  ASSERT_TRUE(QFile::copy(dir_.filePath("Tarkolin.db"), dir_.filePath("Masolat.db")));
  db_.open(dir_.path(), "Masolat.db");
  t->setActive(true);
  EXPECT_EQ(t->recordCount(), 5);
}

TEST_F(TableTest, ReopeningSeesTheStructureTheFilesHoldNow) {
  createFile("M_naplo.db", {"CREATE TABLE M_naplo (DAT TEXT COLLATE HU, MUC TEXT COLLATE HU)"});
  db_.close();
  db_.open(dir_.path(), "Tarkolin.db", {{"naplo", "M_naplo.db"}});
  auto fish = table("T_Hal", "LNEV");
  EXPECT_EQ(fish->fieldCount(), 8);
  // log is built while naplo is attached and is reused after the same file is attached as masik.
  auto log = table("M_naplo");
  db_.close();

  // The same log file under another name: its table is reached through the new one.
  db_.open(dir_.path(), "Tarkolin.db", {{"masik", "M_naplo.db"}});
  log->setActive(true);
  log->append();
  log->fieldByName("MUC").setAsString("Mentés");
  log->post();
  // The row lands in the file attached under the new name.
  EXPECT_EQ(scalar("SELECT MUC FROM masik.M_naplo"), "Mentés");
  db_.close();

  // Changed while closed, by another program: a column and an index added, one dropped.
  sqlite3 *other = nullptr;
  // This connection is opened with plain sqlite3, outside the layer. The HU collation is
  // registered on it before it touches the columns declared COLLATE HU.
  ASSERT_EQ(sqlite3_open(QFile::encodeName(dir_.filePath("Tarkolin.db")).constData(), &other), SQLITE_OK);
  registerHungarianCollation(other);
  for (const char *sql :
       {"ALTER TABLE T_Hal ADD COLUMN HOSSZ INTEGER", "CREATE INDEX T_Hal__HOSSZ ON T_Hal (HOSSZ)",
        "DROP INDEX T_Hal__LNEV", "UPDATE T_Hal SET HOSSZ = length(NEV)"})
    EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(other);

  db_.open(dir_.path(), "Tarkolin.db");
  // fish still names the dropped LNEV index, so activation throws until an index that exists is
  // chosen.
  EXPECT_THROW(fish->setActive(true), StorageError);
  fish->setIndexName("HOSSZ");
  fish->setActive(true);
  EXPECT_EQ(fish->fieldCount(), 9);
  // HOSSZ holds length(NEV) in characters: Őn 2, Amur and Ökle 4, Csuka and Ponty 5.
  EXPECT_EQ(walk(*fish, "HOSSZ"), QStringList({"2", "4", "4", "5", "5"}));
}

}  // namespace
}  // namespace storage::test

namespace storage::test {
namespace {

TEST_F(TableTest, APostedRecordOutsideTheFilterLeavesTheCursorInPlace) {
  auto t = table("T_Hal", "NEV");
  // IVARE >= 3 keeps Amur (5), Őn (4) and Ponty (3), so one step from Amur reaches Őn.
  t->setFilter("IVARE >= 3");
  t->setFiltered(true);
  t->next();  // Őn
  t->insert();
  t->fieldByName("NEV").setAsString("Bodorka");
  t->fieldByName("IVARE").setAsInteger(1);
  t->post();
  // Bodorka (IVARE 1) is stored but lies outside the filter, so the count stays 3 and the cursor
  // stays on Őn.
  EXPECT_EQ(t->recordCount(), 3);
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Őn");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Hal"), "6");
  t->insert();
  t->fieldByName("NEV").setAsString("Balin");
  t->fieldByName("IVARE").setAsInteger(6);
  t->post();
  EXPECT_EQ(t->recordCount(), 4);
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Balin");
  // Balin (IVARE 6) enters the set right after Amur, and the cursor moves to it as record 2.
  EXPECT_EQ(t->recNo(), 2);
}

TEST_F(TableTest, WalkingBackAndForthAfterAFullWalk) {
  auto t = table("T_Hal", "NEV");
  t->last();
  QStringList back;
  // prior() onto Amur does not set bof; only the next prior() does. That is why Amur is read
  // before the loop ends.
  while (!t->bof()) {
    back.append(t->fieldByName("NEV").asString());
    t->prior();
  }
  EXPECT_EQ(back, QStringList({"Ponty", "Őn", "Ökle", "Csuka", "Amur"}));
  // From Amur, three steps reach Őn, record 4.
  EXPECT_EQ(t->moveBy(3), 3);
  EXPECT_EQ(t->fieldByName("NEV").asString(), "Őn");
  EXPECT_EQ(t->recNo(), 4);
  // Multi-field keys search on the leading index fields.
  exec("CREATE INDEX T_Hal__NEVIV ON T_Hal (NEV, IVARE)");
  db_.close();
  db_.open(dir_.path(), "Tarkolin.db");
  auto u = table("T_Hal", "neviv");
  EXPECT_EQ(u->indexFieldNames(), QStringList({"NEV", "IVARE"}));
  // Each key value matches the index field in the same position, NEV in any case and IVARE
  // exactly. Giving more values than the index has fields throws.
  EXPECT_TRUE(u->findKey(QVariantList{"csuka", 2}));
  EXPECT_FALSE(u->findKey(QVariantList{"csuka", 3}));
  EXPECT_THROW(u->findKey(QVariantList{"a", 1, 2}), StorageError);
}

}  // namespace
}  // namespace storage::test

namespace storage::test {
namespace {

TEST_F(TableTest, RawValuesAreStoredAsTheFieldsType) {
  auto t = table("T_Hal", "NEV");
  t->edit();
  // setValue converts by field type: "12" becomes an integer, "1,5" a real, "True" is stored as 1,
  // and the integer 7 becomes text in LNEV.
  t->fieldByName("IVARE").setValue(QStringLiteral("12"));
  t->fieldByName("SULY").setValue(QStringLiteral("1,5"));
  t->fieldByName("VEDETT").setValue(QStringLiteral("True"));
  t->fieldByName("LNEV").setValue(std::int64_t{7});
  EXPECT_THROW(t->fieldByName("IVARE").setValue(QStringLiteral("tizenkettő")), FieldConversionError);
  t->post();
  // The concatenation reads integer12, then real1.5, then VEDETT 1 and LNEV 7.
  EXPECT_EQ(scalar("SELECT typeof(IVARE) || IVARE || typeof(SULY) || SULY || VEDETT || LNEV FROM T_Hal WHERE "
                   "NEV = 'Amur'"),
            "integer12real1.517");
}

}  // namespace
}  // namespace storage::test
