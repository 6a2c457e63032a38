// Files made in another version of the text order: re-indexed once when opened, in one
// transaction, so that no key search misses.
#include "platform/storage/collation.h"
#include "platform/storage/storage_error.h"
#include "qstring_print.h"
#include "storage_fixture.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include <algorithm>

namespace storage::test {
namespace {

// Stands in for an order of another version: every "HU" index built backwards.
int reverseOrder(void *, int na, const void *a, int nb, const void *b) {
  // Negating compareHungarian turns the current order around, so an index built under this
  // collation holds its keys in the reverse of what the current order expects.
  return -compareHungarian(QString::fromUtf8(static_cast<const char *>(a), na),
                           QString::fromUtf8(static_cast<const char *>(b), nb));
}

// 22 names, which with the 100 numbered rows gives the 122 rows counted in the progress check.
// Cukorkeszeg and Csuka test that Cs sorts after Cu.
const char *const kFish[] = {"Ponty",       "Csuka",        "Cukorkeszeg", "Zsivány", "Zúgókeszeg",
                             "Őn",          "Ökle",         "Amur",        "Compó",   "Kárász",
                             "Ezüstkárász", "Harcsa",       "Menyhal",     "Sügér",   "Szélhajtó küsz",
                             "Dévérkeszeg", "Lapos keszeg", "Dzsungelhal", "Dzéta",   "Gyöngyhal",
                             "Lyukas",      "Nyúldomolykó"};

class OrderVersion : public StorageFixture {
 protected:
  // Tarkolin.db with the fish (IVARE = their place in kFish, and a hundred numbered ones)
  // and M_naplo.db with a log row, both in another order recording `version`.
  void createInOtherOrder(int version) {
    QStringList main = fishSchema();
    // IVARE is the name's index in kFish, so each row found by key can be checked against the
    // position it came from.
    for (std::size_t i = 0; i < std::size(kFish); ++i)
      main << QStringLiteral("INSERT INTO T_Hal (NEV, LNEV, IVARE) VALUES ('%1', 'l%1', %2)")
                  .arg(QString::fromUtf8(kFish[i]))
                  .arg(i);
    // Zero-padded numbers give keys "Hal 000" to "Hal 099", with IVARE 1000 to 1099 so they never
    // clash with the fish values.
    for (int i = 0; i < 100; ++i)
      main << QStringLiteral("INSERT INTO T_Hal (NEV, IVARE) VALUES ('Hal %1', %2)")
                  .arg(i, 3, 10, QLatin1Char('0'))
                  .arg(1000 + i);
    create("Tarkolin.db", main, version);
    create(
        "M_naplo.db",
        {"CREATE TABLE M_naplo (DAT TEXT COLLATE HU, MUC TEXT COLLATE HU)",
         "CREATE INDEX M_naplo__DAT ON M_naplo (DAT)", "INSERT INTO M_naplo VALUES ('2024.01.02', 'Mentés')",
         "INSERT INTO M_naplo VALUES ('2024.03.04', 'Visszatöltés')"},
        version);
  }

  void create(const QString &file, const QStringList &statements, int version) {
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dir_.filePath(file)).constData(), &raw), SQLITE_OK);
    // The reversed HU collation must be registered before the statements run, so CREATE INDEX
    // builds every HU index in the other order.
    sqlite3_create_collation(raw, "HU", SQLITE_UTF8, nullptr, &reverseOrder);
    // All statements and the user_version stamp go in one transaction. The stamp is what the
    // opener reads to decide whether to re-index.
    const QString sql = QStringLiteral("BEGIN;\n%1;\nPRAGMA user_version = %2;\nCOMMIT;")
                            .arg(statements.join(QStringLiteral(";\n")))
                            .arg(version);
    ASSERT_EQ(sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
  }

  void open() {
    // Each progress report is recorded, so a test can check that a re-index ran (non-empty), where
    // it started and its final done and total.
    db_.setReindexProgress([this](qint64 done, qint64 total) { calls_.emplace_back(done, total); });
    db_.open(dir_.path(), "Tarkolin.db", {{"naplo", "M_naplo.db"}});
  }

  std::vector<std::pair<qint64, qint64>> calls_;
};

TEST_F(OrderVersion, AFileOfAnotherOrderIsReindexedOnceAndEveryKeyIsFound) {
  // XOR with 0x100 always yields a non-zero version different from the current one, alongside 0
  // for "none recorded".
  const int otherVersions[] = {0, hungarianOrderVersion() ^ 0x100};  // none recorded: the old order
  for (int version : otherVersions) {
    SCOPED_TRACE(version);
    // The files from the previous iteration may still be open, so they are closed before being
    // removed and recreated.
    db_.close();
    for (const char *f : {"Tarkolin.db", "M_naplo.db"}) QFile::remove(dir_.filePath(f));
    createInOtherOrder(version);
    calls_.clear();
    open();

    EXPECT_TRUE(db_.reindexProblem().isEmpty()) << db_.reindexProblem().toStdString();
    ASSERT_FALSE(calls_.empty());
    EXPECT_EQ(calls_.front().first, 0);
    // NEV and LNEV of every fish, DAT of both log rows.
    EXPECT_EQ(calls_.back(), std::make_pair(qint64(2 * 122 + 2), qint64(2 * 122 + 2)));
    EXPECT_EQ(scalar("PRAGMA main.user_version").toInt(), hungarianOrderVersion());
    EXPECT_EQ(scalar("PRAGMA naplo.user_version").toInt(), hungarianOrderVersion());
    EXPECT_EQ(scalar("PRAGMA main.integrity_check"), "ok");
    EXPECT_EQ(scalar("PRAGMA naplo.integrity_check"), "ok");

    auto fish = table("T_Hal", "NEV");
    // walk reads NEV in index order. The test compares it with a compareHungarian sort, so it only
    // passes if the index was rebuilt in the current order.
    QStringList names = walk(*fish, "NEV");
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return compareHungarian(a, b) < 0; });
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(names.indexOf("Cukorkeszeg") + 1, names.indexOf("Csuka"));
    for (std::size_t i = 0; i < std::size(kFish); ++i) {
      const QString name = QString::fromUtf8(kFish[i]);
      // The upper-cased name must still find the row, so the key search has to ignore case. A
      // stale reversed index would make it miss.
      ASSERT_TRUE(fish->findKey(name.toUpper())) << name.toStdString();
      EXPECT_EQ(fish->fieldByName("IVARE").asInteger(), qint64(i)) << name.toStdString();
    }
    for (int i = 0; i < 100; ++i) {
      // A lower-case "hal" must find the stored "Hal" rows the same way.
      ASSERT_TRUE(fish->findKey(QStringLiteral("hal %1").arg(i, 3, 10, QLatin1Char('0')))) << i;
      EXPECT_EQ(fish->fieldByName("IVARE").asInteger(), 1000 + i);
    }
    auto log = table("M_naplo", "DAT");
    ASSERT_TRUE(log->findKey("2024.03.04"));
    EXPECT_EQ(log->fieldByName("MUC").asString(), "Visszatöltés");
    // The table cursors are released before db_.close() below.
    fish.reset();
    log.reset();

    // Once: the next opening finds the current version and leaves the file alone.
    db_.close();
    calls_.clear();
    open();
    // No progress call on the second open means nothing was re-indexed, since the version now
    // matches.
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(scalar("PRAGMA main.integrity_check"), "ok");
  }
}

// createFile stamps the current version, as the user_version check below confirms.
TEST_F(OrderVersion, AFileMadeInThisOrderIsNotReindexed) {
  createFile("Tarkolin.db", fishSchema());
  createFile("M_naplo.db",
             {"CREATE TABLE M_naplo (DAT TEXT COLLATE HU)", "CREATE INDEX M_naplo__DAT ON M_naplo (DAT)"});
  // The file's bytes are captured before opening, so the comparison after close can show that
  // opening wrote nothing at all.
  const QByteArray before = [&] {
    QFile f(dir_.filePath("Tarkolin.db"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  open();
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(scalar("PRAGMA main.user_version").toInt(), hungarianOrderVersion());
  db_.close();
  QFile f(dir_.filePath("Tarkolin.db"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll() == before);
}

// A file too damaged to re-index still opens (so the repair can reach it), with nothing
// changed: the transaction is rolled back in both files and the old version stays.
TEST_F(OrderVersion, AFileThatCannotBeReindexedOpensUnchangedAndSaysWhy) {
  createInOtherOrder(0);
  {
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dir_.filePath("Tarkolin.db")).constData(), &raw), SQLITE_OK);
    sqlite3_stmt *s = nullptr;
    // One query fetches both the table's root page and the page size needed to locate it in the
    // file.
    sqlite3_prepare_v2(raw,
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema "
                       "WHERE name = 'T_Hal'",
                       -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    const qint64 root = sqlite3_column_int64(s, 0), pageSize = sqlite3_column_int64(s, 1);
    sqlite3_finalize(s);
    sqlite3_close(raw);
    // The table's first page zeroed.
    QFile f(dir_.filePath("Tarkolin.db"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Pages are numbered from 1, so page n starts at byte (n - 1) * pageSize.
    ASSERT_TRUE(f.seek((root - 1) * pageSize));
    ASSERT_EQ(f.write(QByteArray(pageSize, '\0')), pageSize);
  }
  ASSERT_NO_THROW(open());
  EXPECT_TRUE(db_.isOpen());
  EXPECT_TRUE(db_.reindexProblem().startsWith("Az adatbázis indexei nem rendezhetők át"))
      << db_.reindexProblem().toStdString();
  // Both files still say 0, so the failed re-index changed neither file's version.
  EXPECT_EQ(scalar("PRAGMA main.user_version"), "0");
  EXPECT_EQ(scalar("PRAGMA naplo.user_version"), "0");
  // The rollback must leave no transaction open behind the opened database.
  EXPECT_FALSE(db_.inTransaction());
}

}  // namespace
}  // namespace storage::test
