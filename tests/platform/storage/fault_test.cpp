// The table layer on real files in trouble: another program holding a lock, a read-only
// file, a full disk, damaged pages, and a repair that saves what can still be read.
#include "platform/storage/collation.h"
#include "platform/storage/file_repair.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/storage_internal.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"
#include "qstring_print.h"
#include "storage_fixture.h"

#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <random>

// While set, fsync fails (EIO, as a disk that could not write the file back) for files whose
// name ends with it; every other file is flushed as ever.
static std::atomic<const char *> failingSyncOf{nullptr};

extern "C" int fsync(int fd) {
  if (const char *suffix = failingSyncOf.load()) {
    char target[4096];
    const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), target,
                                 sizeof target - 1);
    if (n > 0 && QByteArray(target, int(n)).endsWith(suffix)) {
      errno = EIO;
      return -1;
    }
  }
  return int(::syscall(SYS_fsync, fd));
}

namespace storage::test {
namespace {

// A second connection to the same file, as another program instance would hold it.
class OtherProgram {
 public:
  explicit OtherProgram(const QString &path) {
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db_, 100);
    registerHungarianCollation(db_);
  }
  ~OtherProgram() { sqlite3_close_v2(db_); }
  int exec(const char *sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

 private:
  sqlite3 *db_ = nullptr;
};

// A small file system of its own (tmpfs), for a disk that fills up or turns read-only.
// Skips the test where the machine does not let it mount one.
class SmallDisk {
 public:
  explicit SmallDisk(const QString &path, int kilobytes) : path_(QFile::encodeName(path)) {
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    mounted_ = ::mount("tarkolin-test", path_.constData(), "tmpfs", 0, options.constData()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.constData(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool makeReadOnly() {
    return ::mount(nullptr, path_.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // Fills what is left with one file.
  void fill() {
    QFile f(QString::fromLocal8Bit(path_) + "/filler");
    if (!f.open(QIODevice::WriteOnly)) return;
    const QByteArray block(4096, 'x');
    while (f.write(block) == block.size() && f.flush()) {
    }
  }

 private:
  QByteArray path_;
  bool mounted_ = false;
};

QStringList fishRows(int n) {
  QStringList ddl = fishSchema();
  QString insert = "INSERT INTO T_Hal (NEV, IVARE) VALUES ";
  for (int i = 0; i < n; ++i)
    insert += QStringLiteral("%1('Hal %2', %3)").arg(i ? ", " : "").arg(i, 5, 10, QLatin1Char('0')).arg(i);
  ddl << insert;
  return ddl;
}

// The whole of a file; empty where it does not read.
QByteArray fileBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes as the whole file; false where they did not all go.
bool writeFileBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

class FaultTest : public StorageFixture {
 protected:
  QString dbPath() const { return dir_.filePath("Tarkolin.db"); }
  // Makes a sound file of 3,000 fish under the name; its bytes with the eleventh page zeroed,
  // a damage the repair mends when it has room.
  QByteArray damagedFishFile(const QString &name) {
    createFile(name, fishRows(3000));
    QByteArray bytes = fileBytes(dir_.filePath(name));
    bytes.replace(10 * 4096, 4096, QByteArray(4096, '\0'));
    return bytes;
  }
  // What a repair of the file that must fail says; empty where it mended the file.
  static QString repairRefusal(const QString &path) {
    try {
      repairDatabaseFile(path, fishSchema());
      return {};
    } catch (const StorageError &e) {
      return e.message();
    }
  }
  // The program's own schema for the file, which a repair builds anew: the CREATE statements.
  void planFrom(const QStringList &ddl) {
    db_.setRepairPlan("main", ddl.filter(QRegularExpression("^CREATE ")));
  }
};

TEST_F(FaultTest, ALockHeldByAnotherProgramIsNotCalledDamage) {
  createFile("Tarkolin.db", fishRows(3));
  OtherProgram other(dbPath());
  ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  try {
    db_.open(dir_.path(), "Tarkolin.db");
    FAIL() << "opened a locked file";
  } catch (const StorageError &e) {
    EXPECT_TRUE(e.message().contains("másik program használja")) << e.message().toStdString();
    EXPECT_FALSE(e.message().contains("sérült")) << e.message().toStdString();
  }
  EXPECT_FALSE(db_.isOpen());
  other.exec("ROLLBACK");
  db_.open(dir_.path(), "Tarkolin.db");
  EXPECT_EQ(table("T_Hal", "NEV")->recordCount(), 3);
}

TEST_F(FaultTest, AReadOnlyFileIsRefusedWhenOpened) {
  const QString folder = dir_.filePath("ro");
  ASSERT_TRUE(QDir().mkpath(folder));
  SmallDisk disk(folder, 1024);
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs mount allowed here";
  Database::createFile(folder + "/Tarkolin.db", fishRows(3));
  ASSERT_TRUE(disk.makeReadOnly());
  Database db;
  try {
    db.open(folder, "Tarkolin.db");
    FAIL() << "opened a read-only file";
  } catch (const StorageError &e) {
    EXPECT_TRUE(e.message().contains("csak olvasható")) << e.message().toStdString();
    EXPECT_FALSE(e.message().contains("readonly")) << e.message().toStdString();
  }
  EXPECT_FALSE(db.isOpen());
}

TEST_F(FaultTest, AFullDiskIsReportedInPlainWordsAndLosesNothing) {
  const QString folder = dir_.filePath("full");
  ASSERT_TRUE(QDir().mkpath(folder));
  SmallDisk disk(folder, 256);
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs mount allowed here";
  Database::createFile(folder + "/Tarkolin.db", fishRows(20));
  Database db;
  db.open(folder, "Tarkolin.db");
  Table t(&db, "T_Hal");
  t.setIndexName("NEV");
  t.open();
  disk.fill();
  const QString big(200000, QLatin1Char('x'));
  for (bool inTransaction : {false, true}) {
    try {
      std::optional<Transaction> tx;
      if (inTransaction) tx.emplace(db);
      t.insert();
      t.fieldByName("NEV").setAsString("Óriás");
      t.fieldByName("LEIR").setAsString(big);
      t.post();
      if (tx) tx->commit();
      FAIL() << "stored on a full disk";
    } catch (const StorageError &e) {
      EXPECT_TRUE(e.message().startsWith("Megtelt a lemez")) << e.message().toStdString();
      EXPECT_LT(e.message().size(), 500);
    }
    t.cancel();
    EXPECT_EQ(t.recordCount(), 20);
    t.first();
    EXPECT_EQ(t.fieldByName("NEV").asString(), "Hal 00000");
  }
}

// A disk that fills up while the mended file is written: the repair says so in plain words,
// quotes no statement, and leaves the damaged file as it was.
TEST_F(FaultTest, ARepairOnAFullDiskSaysSoAndChangesNothing) {
  const QByteArray bytes = damagedFishFile("Vazlat.db");
  ASSERT_GT(bytes.size(), 100 * 1024);
  const QString folder = dir_.filePath("full");
  ASSERT_TRUE(QDir().mkpath(folder));
  // Room for the damaged file and its copy, not for the mended file besides.
  SmallDisk disk(folder, int(bytes.size() * 5 / 2 / 1024));
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs mount allowed here";
  const QString path = folder + "/Tarkolin.db";
  ASSERT_TRUE(writeFileBytes(path, bytes));
  EXPECT_EQ(repairRefusal(path),
            "A sérült adatbázis fájl (Tarkolin.db) nem javítható: nincs elég hely a lemezen");
  EXPECT_EQ(fileBytes(path), bytes);
  EXPECT_FALSE(QFileInfo::exists(folder + "/Tarkolin_javitas.db"));
  EXPECT_FALSE(QFileInfo::exists(folder + "/Tarkolin_javitas.naplo"));
  EXPECT_TRUE(QFileInfo::exists(folder + "/Tarkolin_serult.db"));
}

TEST_F(FaultTest, DamagedPagesAreReportedAsDamage) {
  openWith(fishRows(3000));
  const QString leaf = scalar(
      "SELECT pageno FROM dbstat WHERE name = 'T_Hal' AND pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET "
      "5");
  ASSERT_FALSE(leaf.isEmpty());
  const int pageSize = scalar("PRAGMA page_size").toInt();
  db_.close();
  {
    QFile f(dbPath());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(leaf.toInt() - 1) * pageSize));
    f.write(QByteArray(pageSize, '\0'));
  }
  db_.open(dir_.path(), "Tarkolin.db");
  Table t(&db_, "T_Hal");
  t.open();  // storage order: the walk meets the damaged page
  try {
    while (!t.eof()) t.next();
    FAIL() << "walked over a damaged page";
  } catch (const StorageError &e) {
    EXPECT_TRUE(e.message().startsWith("Az adatbázis fájl sérült")) << e.message().toStdString();
  }
}

TEST_F(FaultTest, MessagesQuoteAtMostAShortPieceOfAStatement) {
  openWith(fishSchema());
  const QString longSql = "SELECT " + QString(5000, 'x') + " FROM nincs";
  try {
    db_.impl().prepare(longSql);
    FAIL() << "prepared";
  } catch (const StorageError &e) {
    EXPECT_LT(e.message().size(), 400);
    EXPECT_TRUE(e.message().contains("SELECT xxx")) << e.message().toStdString();
  }
  EXPECT_EQ(shortStatement("SELECT\n  1").toStdString(), "SELECT 1");
}

TEST_F(FaultTest, RepairSavesTheReadableRowsAroundADamagedPage) {
  openWith(fishRows(3000));
  const QStringList leaves =
      scalar(
          "SELECT group_concat(pageno) FROM (SELECT pageno FROM dbstat WHERE name = 'T_Hal' "
          "AND pagetype = 'leaf' ORDER BY pageno)")
          .split(',');
  ASSERT_GT(leaves.size(), 10);
  const int pageSize = scalar("PRAGMA page_size").toInt();
  db_.close();
  {
    QFile f(dbPath());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    for (int i : {leaves.size() / 3, 2 * leaves.size() / 3}) {
      ASSERT_TRUE(f.seek(qint64(leaves[i].toInt() - 1) * pageSize));
      f.write(QByteArray(pageSize, '\0'));
    }
  }
  const qint64 damagedSize = QFile(dbPath()).size();
  db_.open(dir_.path(), "Tarkolin.db");
  planFrom(fishSchema());
  auto other = table("T_Hal", "NEV");  // an open component on the same table
  Table t(&db_, "T_Hal");
  const Table::RepairReport report = t.repairTable();
  EXPECT_TRUE(report.rebuilt);
  EXPECT_GT(report.saved, 2500);  // two pages of about 160 rows each are gone
  EXPECT_GT(report.lost, 0);
  EXPECT_EQ(report.saved + report.lost, 3000);
  EXPECT_TRUE(report.lostKnown);  // the indexes read whole
  EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Hal"), QString::number(report.saved));
  // Every saved row is the row it was, and the index finds it.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Hal WHERE NEV <> 'Hal ' || substr('0000' || IVARE, -5)"), "0");
  t.setIndexName("NEV");
  t.open();
  EXPECT_EQ(t.recordCount(), report.saved);
  t.last();
  EXPECT_EQ(t.fieldByName("NEV").asString(), "Hal 02999");
  other->first();
  EXPECT_EQ(other->fieldByName("NEV").asString(), "Hal 00000");
  // The damaged file was kept beside the database before anything changed.
  ASSERT_EQ(report.damagedCopy, dir_.filePath("Tarkolin_serult.db"));
  EXPECT_EQ(QFile(report.damagedCopy).size(), damagedSize);
  // Repairing again finds nothing to mend and keeps no copy.
  const Table::RepairReport again = t.repairTable();
  EXPECT_FALSE(again.rebuilt);
  EXPECT_EQ(again.lost, 0);
  EXPECT_TRUE(again.damagedCopy.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("Tarkolin_serult_2.db")));
}

// A data page and a leaf of every index zeroed: no index names every row, but what each still
// reads, the rows around the damage and the highest row id together count the rows the table
// held, as long as no row id is missing in the range that did not read. When some are (rows
// deleted before the damage), a missing id may be a row lost or one deleted: the count is only
// bounded from both sides, and the report says so.
TEST_F(FaultTest, RepairCountsLostRowsFromEverySourceOrSaysItCannot) {
  for (const bool deletedBefore : {false, true}) {
    SCOPED_TRACE(deletedBefore ? "rows deleted before the damage" : "no row deleted");
    QFile::remove(dbPath());
    for (const QString &copy : QDir(dir_.path()).entryList({"Tarkolin_serult*"}))
      QFile::remove(dir_.filePath(copy));
    openWith(fishRows(3000));
    if (deletedBefore) exec("DELETE FROM T_Hal WHERE IVARE % 7 = 3");
    const int held = scalar("SELECT COUNT(*) FROM T_Hal").toInt();
    const int pageSize = scalar("PRAGMA page_size").toInt();
    std::vector<int> pages;
    for (const auto &[object, share] : {std::pair{"T_Hal", 0.3}, {"T_Hal__NEV", 0.5}, {"T_Hal__LNEV", 0.7}}) {
      const QStringList leaves =
          scalar(QStringLiteral("SELECT group_concat(pageno) FROM (SELECT pageno FROM dbstat "
                                "WHERE name = '%1' AND pagetype = 'leaf' ORDER BY pageno)")
                     .arg(object))
              .split(',');
      ASSERT_GT(leaves.size(), 3) << object;
      pages.push_back(leaves[int(share * leaves.size())].toInt());
    }
    db_.close();
    {
      QFile f(dbPath());
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      for (int page : pages) {
        ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize));
        f.write(QByteArray(pageSize, '\0'));
      }
    }
    db_.open(dir_.path(), "Tarkolin.db");
    planFrom(fishSchema());
    Table t(&db_, "T_Hal");
    const Table::RepairReport report = t.repairTable();
    EXPECT_TRUE(report.rebuilt);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Hal"), QString::number(report.saved));
    EXPECT_GT(report.saved, held - 500);  // one page of about 160 rows is gone
    EXPECT_LT(report.saved, held);
    EXPECT_EQ(report.lostKnown, !deletedBefore);
    EXPECT_GT(report.lost, 0);  // the rows of the zeroed data page that the indexes still name
    if (deletedBefore) {
      EXPECT_LE(report.lost, held - report.saved);  // only what is known to be gone
      // The row ids around the unreadable page bound the loss from above.
      EXPECT_GE(report.lostAtMost, held - report.saved);
    } else {
      EXPECT_EQ(report.lost, held - report.saved);
    }
    EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
    db_.close();
  }
}

// Child pointers that lead where they should not: back to the table's own root (a loop), or
// to a leaf of another table. The repair ends, never takes the other table's rows as its own
// (the other table keeps them), and finds the leaf the pointer lost among the file's pages:
// its records are the table's and the table's indexes name them, so no row is lost.
TEST_F(FaultTest, RepairFollowsNoPageTwiceAndTakesNoOtherTablesPage) {
  for (const bool toOtherTable : {false, true}) {
    SCOPED_TRACE(toOtherTable ? "a leaf of another table" : "the table's own root");
    QFile::remove(dbPath());
    for (const QString &copy : QDir(dir_.path()).entryList({"Tarkolin_serult*"}))
      QFile::remove(dir_.filePath(copy));
    QStringList ddl = fishRows(3000);
    ddl << "CREATE TABLE T_Csali (NEV TEXT COLLATE HU, IVARE INTEGER)"
        << "INSERT INTO T_Csali (NEV, IVARE) VALUES ('Giliszta', 1), ('Kukorica', 2), ('Csonti', 3)";
    openWith(ddl);
    const int pageSize = scalar("PRAGMA page_size").toInt();
    const int root = scalar("SELECT rootpage FROM sqlite_schema WHERE name = 'T_Hal'").toInt();
    const int target =
        toOtherTable ? scalar("SELECT rootpage FROM sqlite_schema WHERE name = 'T_Csali'").toInt() : root;
    ASSERT_EQ(scalar(QStringLiteral("SELECT pagetype FROM dbstat WHERE pageno = %1").arg(root)), "internal");
    db_.close();
    {
      QFile f(dbPath());
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      const qint64 page = qint64(root - 1) * pageSize;
      ASSERT_TRUE(f.seek(page + 12));
      const QByteArray pointer = f.read(2);
      const int cell = (uchar(pointer[0]) << 8) | uchar(pointer[1]);
      ASSERT_TRUE(f.seek(page + cell));
      const char child[4] = {char(target >> 24), char(target >> 16), char(target >> 8), char(target)};
      f.write(child, 4);
    }
    db_.open(dir_.path(), "Tarkolin.db");
    planFrom(ddl);
    Table t(&db_, "T_Hal");
    const Table::RepairReport report = t.repairTable();
    EXPECT_TRUE(report.rebuilt);
    EXPECT_TRUE(report.mended);
    EXPECT_EQ(report.saved, 3000);  // the first leaf, out of the tree's reach, is found by its page
    EXPECT_TRUE(report.lostKnown);  // the indexes read whole
    EXPECT_EQ(report.lost, 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Hal"), QString::number(report.saved));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Hal WHERE NEV IS NOT 'Hal ' || substr('0000' || IVARE, -5)"),
              "0");
    EXPECT_EQ(scalar("SELECT group_concat(NEV) FROM T_Csali"), "Giliszta,Kukorica,Csonti");
    EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
    db_.close();
  }
}

// Bytes changed at random all over a file (headers, pointers, cell offsets, records): every
// offset the repair reads is checked, so it never reads outside the file, always ends, and
// either mends the file into a sound one that holds no more rows than before or says it cannot.
TEST_F(FaultTest, RepairOfAFileScrambledAtRandomEndsSoundOrSaysWhy) {
  createFile("Vazlat.db", fishRows(3000));
  const QByteArray sound = fileBytes(dir_.filePath("Vazlat.db"));
  ASSERT_FALSE(sound.isEmpty());
  int mended = 0;
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    QByteArray bytes = sound;
    // The first page (the file's header and its list of tables) is left alone in most runs.
    const qsizetype from = seed % 5 ? 4096 : 0;
    for (int i = 0; i < 60; ++i)
      bytes[from + qsizetype(random() % std::uint32_t(bytes.size() - from))] = char(random());
    QFile::remove(dbPath());
    for (const QString &copy : QDir(dir_.path()).entryList({"Tarkolin_serult*"}))
      QFile::remove(dir_.filePath(copy));
    {
      QFile f(dbPath());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    try {
      const FileRepair repair = repairDatabaseFile(dbPath(), fishSchema());
      EXPECT_EQ(repair.damagedCopy, dir_.filePath("Tarkolin_serult.db"));
      db_.open(dir_.path(), "Tarkolin.db");
      EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
      EXPECT_LE(scalar("SELECT COUNT(*) FROM T_Hal").toInt(), 3000);
      db_.close();
      ++mended;
    } catch (const StorageError &e) {
      EXPECT_TRUE(e.message().contains("nem javítható")) << e.message().toStdString();
      // The damaged file stays as it was.
      QFile f(dbPath());
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), bytes);
    }
  }
  EXPECT_GT(mended, 20);
}

// One zeroed page of an index: the index cannot be re-indexed (that reads its old pages),
// so it is built anew from the rows, which all read fine.
TEST_F(FaultTest, RepairBuildsAnIndexWithADamagedPageAnew) {
  openWith(fishRows(3000));
  const QStringList leaves =
      scalar(
          "SELECT group_concat(pageno) FROM (SELECT pageno FROM dbstat WHERE name = 'T_Hal__NEV' "
          "AND pagetype = 'leaf' ORDER BY pageno)")
          .split(',');
  ASSERT_GT(leaves.size(), 3);
  const int pageSize = scalar("PRAGMA page_size").toInt();
  db_.close();
  {
    QFile f(dbPath());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(leaves[leaves.size() / 2].toInt() - 1) * pageSize));
    f.write(QByteArray(pageSize, '\0'));
  }
  db_.open(dir_.path(), "Tarkolin.db");
  planFrom(fishSchema());
  Table t(&db_, "T_Hal");
  const Table::RepairReport report = t.repairTable();
  EXPECT_FALSE(report.rebuilt);
  EXPECT_EQ(report.lost, 0);
  EXPECT_EQ(report.rebuiltIndexes, QStringList{"NEV"});
  EXPECT_TRUE(QFileInfo::exists(report.damagedCopy));
  EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Hal INDEXED BY T_Hal__NEV WHERE NEV > ''"), "3000");
  t.setIndexName("NEV");
  t.open();
  EXPECT_EQ(t.recordCount(), 3000);
  ASSERT_TRUE(t.findKey("Hal 01500"));
  EXPECT_EQ(t.fieldByName("IVARE").asInteger(), 1500);
}

}  // namespace
}  // namespace storage::test

namespace storage::test {
namespace {

TEST_F(FaultTest, ASecondWriterCanSaveWhileAListIsOpen) {
  createFile("Tarkolin.db", fishRows(500));
  db_.open(dir_.path(), "Tarkolin.db");
  auto list = table("T_Hal", "NEV");
  auto other = table("T_Hal", "LNEV");
  for (int i = 0; i < 20; ++i) list->next();
  other->last();
  ASSERT_EQ(list->fieldByName("NEV").asString(), "Hal 00020");
  // Back in the event loop, waiting for the user: nothing may stay locked.
  QCoreApplication::processEvents();
  OtherProgram second(dbPath());
  EXPECT_EQ(second.exec("INSERT INTO T_Hal (NEV) VALUES ('Hal 00020a'); "
                        "UPDATE T_Hal SET IVARE = 7 WHERE NEV = 'Hal 00021'"),
            SQLITE_OK);
  // The list goes on from where it stood and sees what the other program stored.
  list->next();
  EXPECT_EQ(list->fieldByName("NEV").asString(), "Hal 00020a");
  list->next();
  EXPECT_EQ(list->fieldByName("IVARE").asInteger(), 7);
  EXPECT_EQ(list->recNo(), 23);
  EXPECT_EQ(scalar("PRAGMA journal_mode"), "delete");
}

TEST_F(FaultTest, AComponentNeverReadFollowsItsRecordLikeOneThatWasRead) {
  openWith(fishRows(5));
  auto writer = table("T_Hal", "NEV");
  auto read = table("T_Hal", "NEV");
  ASSERT_EQ(read->fieldByName("NEV").asString(), "Hal 00000");
  auto unread = table("T_Hal", "NEV");  // opened on the first record, never looked at
  writer->edit();
  writer->fieldByName("NEV").setAsString("Zsiga");  // the first record moves to the end
  writer->post();
  for (Table *t : {read.get(), unread.get()}) {
    EXPECT_EQ(t->fieldByName("NEV").asString(), "Zsiga");
    EXPECT_EQ(t->recNo(), 5);
  }
  // The same for a detail whose master moved before the write.
  writer->first();
  writer->deleteRecord();  // "Hal 00001" goes; an unread cursor on it takes the next one
  EXPECT_EQ(unread->fieldByName("NEV").asString(), "Zsiga");
  auto fresh = table("T_Hal", "NEV");
  writer->findKey("Hal 00002");
  writer->deleteRecord();
  EXPECT_EQ(fresh->fieldByName("NEV").asString(), "Hal 00003");
  EXPECT_EQ(fresh->recNo(), 1);
}

// A mended file that did not reach the disk (its fsync failed) never takes the damaged file's
// place: the repair says so and the damaged file stays as it was, with its copy.
TEST_F(FaultTest, AMendedFileWhoseFlushFailedLeavesTheDamagedFileAsItWas) {
  const QByteArray bytes = damagedFishFile("Tarkolin.db");
  ASSERT_GT(bytes.size(), 100 * 1024);
  ASSERT_TRUE(writeFileBytes(dbPath(), bytes));
  failingSyncOf = "/Tarkolin_javitas.db";
  const QString refusal = repairRefusal(dbPath());
  failingSyncOf = nullptr;
  EXPECT_EQ(refusal,
            "A sérült adatbázis fájl (Tarkolin.db) nem javítható: a javított fájl nem írható ki a lemezre.");
  EXPECT_EQ(fileBytes(dbPath()), bytes);
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("Tarkolin_javitas.db")));
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("Tarkolin_javitas.naplo")));
  EXPECT_EQ(fileBytes(dir_.filePath("Tarkolin_serult.db")), bytes);
}

// A disk with room for half the damaged file: no copy can be kept, and the repair says that the
// disk is full, in plain words; nothing is left of the part of the copy that fitted.
TEST_F(FaultTest, ACopyThatDoesNotFitSaysTheDiskIsFull) {
  const QByteArray bytes = damagedFishFile("Vazlat.db");
  const QString folder = dir_.filePath("full");
  ASSERT_TRUE(QDir().mkpath(folder));
  SmallDisk disk(folder, int(bytes.size() * 3 / 2 / 1024));
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs mount allowed here";
  const QString path = folder + "/Tarkolin.db";
  ASSERT_TRUE(writeFileBytes(path, bytes));
  EXPECT_EQ(repairRefusal(path),
            "A sérült adatbázis fájlról (Tarkolin.db) nem készíthető másolat, mert nincs elég hely a "
            "lemezen, ezért a javítás nem kezdhető el. Szabadítson fel helyet a lemezen, és próbálja újra.");
  EXPECT_EQ(fileBytes(path), bytes);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"Tarkolin.db"});
}

}  // namespace
}  // namespace storage::test
