// The repair of a damaged file judged against the sound file it was made from: which rows a
// damaged page costs, where a page no tree reaches belongs, what the indexes witness, and that
// the mended file is built from the program's own schema. The test finds pages and cells with
// SQLite's page statistics and a few lines of its own, never through the repair's reader.
#include "platform/storage/file_repair.h"
#include "platform/storage/collation.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/write_ahead_log.h"
#include "qstring_print.h"
#include "storage_fixture.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <signal.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <random>
#include <set>

namespace storage::test {
namespace {

// The program's schema in these tests: two tables of four fields told apart by their kinds,
// one without an index, two kept empty.
QStringList plan() {
  return {
      "CREATE TABLE Fogas (DATTOLIG TEXT COLLATE HU, HELY TEXT COLLATE HU, DARAB INTEGER, MEGJ MEMOTEXT "
      "COLLATE "
      "HU)",
      "CREATE TABLE Ossz (DATTOLIG TEXT COLLATE HU, HSZ INTEGER, HS FLOAT, NHSZ INTEGER)",
      "CREATE TABLE Jegyzet (SZOV TEXT COLLATE HU, SZAM INTEGER, VALOS FLOAT)",
      "CREATE TABLE Ures (A TEXT COLLATE HU, B TEXT COLLATE HU)",
      "CREATE TABLE Ossz_tmp (DATTOLIG TEXT COLLATE HU, HSZ INTEGER, HS FLOAT, NHSZ INTEGER)",
      "CREATE INDEX Fogas__DATTOLIG ON Fogas (DATTOLIG)",
      "CREATE INDEX Ossz__DATTOLIG ON Ossz (DATTOLIG)",
      "CREATE INDEX Ossz_tmp__DATTOLIG ON Ossz_tmp (DATTOLIG)",
  };
}
// The same with Ossz_tmp a staging table, as the program's are: it only holds rows until they
// are stored in Ossz.
QStringList stagingPlan() {
  return plan() << "-- staging Ossz_tmp";
}
const QStringList kTables{"Fogas", "Ossz", "Jegyzet", "Ures", "Ossz_tmp"};
// The tables kept empty (Ossz_tmp has Ossz's shape, as a scratch table of the program has).
bool keptEmpty(const QString &table) {
  return table == "Ures" || table == "Ossz_tmp";
}

// A SQLite varint at pos; its length.
int varint(const QByteArray &b, qsizetype pos, std::int64_t *out) {
  std::uint64_t v = 0;
  for (int i = 0; i < 9; ++i) {
    const auto c = std::uint8_t(b[pos + i]);
    if (i == 8) {
      *out = std::int64_t((v << 8) | c);
      return 9;
    }
    v = (v << 7) | (c & 0x7f);
    if (!(c & 0x80)) {
      *out = std::int64_t(v);
      return i + 1;
    }
  }
  return 9;
}

class FileRepairTest : public StorageFixture {
 public:  // the damage of each case works on the fixture
  QString dbPath() const { return dir_.filePath("Tarkolin.db"); }
  QString soundPath() const { return dir_.filePath("ep.db"); }

  // Tarkolin.db with rows rows in each table but Ures (notes of noteLength letters), and
  // the same file as ep.db to judge by.
  void build(int rows, int noteLength) {
    db_.close();
    for (const QString &f : QDir(dir_.path()).entryList(QDir::Files)) QFile::remove(dir_.filePath(f));
    const QString n = numbersUpTo(rows);
    QStringList ddl = plan();
    ddl << n + QStringLiteral(
                   "INSERT INTO Fogas (DATTOLIG, HELY, DARAB, MEGJ) SELECT printf('K%05d', i), 'Hely ' || i, "
                   "i, "
                   "'Megj ' || i || replace(hex(zeroblob(%1)), '0', 'x') FROM n")
                   .arg(noteLength / 2)
        << n + "INSERT INTO Ossz (DATTOLIG, HSZ, HS, NHSZ) SELECT printf('K%05d', i), i, i * 0.5, i % 7 FROM "
               "n"
        << n + "INSERT INTO Jegyzet (SZOV, SZAM, VALOS) SELECT 'Jegyzet ' || i, i, i + 0.25 FROM n";
    soundFrom(ddl);
  }
  // A common table expression n(i) of the numbers 1 to upTo, to put before an INSERT.
  static QString numbersUpTo(int upTo) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
        .arg(upTo);
  }
  // Tarkolin.db made by the statements, the same file as ep.db to judge by, and its bytes to
  // damage.
  void soundFrom(const QStringList &ddl) {
    createFile("Tarkolin.db", ddl);
    db_.open(dir_.path(), "Tarkolin.db");
    pageSize_ = scalar("PRAGMA page_size").toInt();
    db_.close();
    ASSERT_TRUE(keepAsSound());
    bytes_ = read(dbPath());
  }
  // The file as it stands becomes the sound one the mended file is judged by.
  bool keepAsSound() {
    QFile::remove(soundPath());
    return QFile::copy(dbPath(), soundPath());
  }
  // build(rows, noteLength) with the statements run on it before it is kept as the sound file
  // and read to be damaged.
  void buildWith(int rows, int noteLength, const QStringList &statements) {
    build(rows, noteLength);
    db_.open(dir_.path(), "Tarkolin.db");
    for (const QString &sql : statements) exec(sql);
    db_.close();
    ASSERT_TRUE(keepAsSound());
    bytes_ = read(dbPath());
  }
  // A file of 1,000 rows (notes of 40 letters) with the damage done to it; false where the
  // damage could not be done.
  bool buildDamaged(const std::function<void(FileRepairTest &)> &damage) {
    build(1000, 40);
    damage(*this);
    return !HasFatalFailure();
  }
  static QByteArray read(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void write() {
    QFile f(dbPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes_);
  }
  // Pages of an object of the sound file by type ("leaf", "internal", "overflow"), in page order.
  std::vector<int> pages(const QString &name, const QString &type) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(soundPath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = ?2 ORDER BY pageno", -1,
                       &s, nullptr);
    const QByteArray n = name.toUtf8(), t = type.toUtf8();
    sqlite3_bind_text(s, 1, n.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, t.constData(), -1, SQLITE_TRANSIENT);
    std::vector<int> out;
    while (sqlite3_step(s) == SQLITE_ROW) out.push_back(sqlite3_column_int(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
  }
  int root(const QString &name) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(soundPath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = ?1", -1, &s, nullptr);
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(s, 1, n.constData(), -1, SQLITE_TRANSIENT);
    const int page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return page;
  }
  qsizetype at(int page) const { return qsizetype(page - 1) * pageSize_; }
  int u16(qsizetype pos) const { return std::uint8_t(bytes_[pos]) << 8 | std::uint8_t(bytes_[pos + 1]); }
  // Where cell i of a b-tree page starts in the file.
  qsizetype cell(int page, int i) const {
    const qsizetype p = at(page) + (page == 1 ? 100 : 0);
    const bool leaf = bytes_[p] == 0x0D || bytes_[p] == 0x0A;
    return at(page) + u16(p + (leaf ? 8 : 12) + 2 * i);
  }
  int cells(int page) const { return u16(at(page) + (page == 1 ? 100 : 0) + 3); }
  // The row ids of a sound table leaf page's cells whose record lies whole on the page.
  std::vector<std::int64_t> rowIdsOn(const QByteArray &file, int page) const {
    std::vector<std::int64_t> out;
    const qsizetype base = at(page);
    const int n = std::uint8_t(file[base + 3]) << 8 | std::uint8_t(file[base + 4]);
    for (int i = 0; i < n; ++i) {
      const qsizetype c =
          base + (std::uint8_t(file[base + 8 + 2 * i]) << 8 | std::uint8_t(file[base + 9 + 2 * i]));
      std::int64_t size = 0, rowid = 0;
      const int a = varint(file, c, &size);
      varint(file, c + a, &rowid);
      if (size <= pageSize_ - 35) out.push_back(rowid);
    }
    return out;
  }
  // The row ids of the leaves before page cutAt: the rows a cut there leaves whole.
  std::set<std::int64_t> rowIdsBefore(const std::vector<int> &leaves, int cutAt) const {
    std::set<std::int64_t> out;
    for (int leaf : leaves)
      if (leaf < cutAt)
        for (std::int64_t id : rowIdsOn(bytes_, leaf)) out.insert(id);
    return out;
  }
  // The mended file holds the rows of every table but those kept empty, and no row it did not.
  void expectEveryTableHolds(int rows) {
    openMended();
    for (const QString &t : kTables) {
      SCOPED_TRACE(t.toStdString());
      EXPECT_EQ(count(t), keptEmpty(t) ? 0 : rows);
      EXPECT_EQ(strange(t), 0);
    }
    db_.close();
  }
  // A count is true to the rows really lost: exact where it is called exact, else within its
  // bounds.
  static void expectTrueCount(const RepairReport &r, int lost) {
    EXPECT_LE(r.lost, lost);
    if (r.lostKnown) {
      EXPECT_EQ(r.lost, lost);
    } else if (r.lostAtMost >= 0) {
      EXPECT_GE(r.lostAtMost, lost);
    }
  }
  // The cell of a table leaf of `table` holding rowid, and the leaf.
  qsizetype rowCell(const QString &table, std::int64_t rowid, int *leafOut = nullptr) const {
    for (int leaf : const_cast<FileRepairTest *>(this)->pages(table, "leaf"))
      for (int i = 0; i < cells(leaf); ++i) {
        const qsizetype c = cell(leaf, i);
        std::int64_t size = 0, id = 0;
        const int a = varint(bytes_, c, &size);
        varint(bytes_, c + a, &id);
        if (id == rowid) {
          if (leafOut) *leafOut = leaf;
          return c;
        }
      }
    return -1;
  }
  // The row id of a cell set to its neighbour's, on the same page and in as many bytes.
  void rowIdMadeItsNeighbours(const QString &table, std::int64_t rowid, std::int64_t neighbour) {
    int leaf = 0, other = 0;
    const qsizetype changed = rowCell(table, rowid, &leaf);
    ASSERT_GT(rowCell(table, neighbour, &other), 0);
    ASSERT_EQ(leaf, other);
    std::int64_t size = 0, was = 0;
    const int a = varint(bytes_, changed, &size);
    ASSERT_EQ(varint(bytes_, changed + a, &was), 2);
    ASSERT_EQ(neighbour >> 14, 0);
    bytes_[changed + a] = char(0x80 | (neighbour >> 7));
    bytes_[changed + a + 1] = char(neighbour & 0x7f);
  }
  // Where the record of a table cell starts (its header size).
  qsizetype recordOf(qsizetype c) const {
    std::int64_t v = 0;
    const int a = varint(bytes_, c, &v);
    return c + a + varint(bytes_, c + a, &v);
  }
  void zeroPage(int page) { bytes_.replace(at(page), pageSize_, QByteArray(pageSize_, '\0')); }
  void pointTo(qsizetype pos, std::uint32_t page) {
    for (int k = 0; k < 4; ++k) bytes_[pos + k] = char(page >> (24 - 8 * k));
  }
  // Runs SQL on the damaged file as raw SQLite (writable schema), then reads it back in.
  void alterRaw(const char *sql) {
    write();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dbPath()).constData(), &db), SQLITE_OK);
    registerHungarianCollation(db);
    char *err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
    bytes_ = read(dbPath());
  }

  FileRepair repair() {
    write();
    return repairDatabaseFile(dbPath(), plan());
  }
  // Opens the mended file with the sound one beside it.
  void openMended() {
    db_.open(dir_.path(), "Tarkolin.db");
    exec(QStringLiteral("ATTACH '%1' AS s").arg(soundPath()));
  }
  int count(const QString &table) { return scalar("SELECT COUNT(*) FROM main." + table).toInt(); }
  // Rows of the mended table that the sound table does not hold as they are: another table's
  // rows or rows with values they never had.
  int strange(const QString &table) {
    return scalar(QStringLiteral(
                      "SELECT COUNT(*) FROM (SELECT rowid, * FROM main.%1 EXCEPT SELECT rowid, * FROM s.%1)")
                      .arg(table))
        .toInt();
  }
  // Sound rows missing from the mended table, apart from the row ids given.
  int missing(const QString &table, const std::vector<std::int64_t> &except = {}) {
    QStringList ids{"0"};
    for (std::int64_t id : except) ids << QString::number(id);
    return scalar(QStringLiteral("SELECT COUNT(*) FROM s.%1 WHERE rowid NOT IN (%2) AND rowid NOT IN (SELECT "
                                 "rowid FROM main.%1)")
                      .arg(table, ids.join(',')))
        .toInt();
  }

  // A file of 300 rows whose log holds committed rows, inserted, changed and deleted, with a page
  // of Jegyzet the log does not hold damaged in the file (its bytes in bytes_, to be written); the
  // sound file to judge by is the same file with its log played in by SQLite. log_ holds the log,
  // lostIds_ the damaged page's rows.
  void buildWithLog();
  // The file in place holds every row the damaged file and its log held but the damaged page's,
  // the log's own rows among them, and no row it did not.
  void expectEveryCommittedRow();
  // The copy with its log reads as the damaged file did: the rows committed to the log are there.
  static void expectTheLogsRowsIn(const QString &copy);
  // The folder holds only the sound file, and the damaged one with its log as buildWithLog left it.
  void putDamagedWithLog() {
    db_.close();
    for (const QString &f : QDir(dir_.path()).entryList(QDir::Files))
      if (f != "ep.db") QFile::remove(dir_.filePath(f));
    write();
    QFile f(dbPath() + "-wal");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(log_), log_.size());
  }
  // The files of a mend's own beside the file: its mended file, its journal, logs it set aside.
  QStringList mendLeftovers() const {
    return QDir(dir_.path()).entryList(QDir::Files).filter(QRegularExpression("javitas|\\.regi"));
  }

  int pageSize_ = 4096;
  QByteArray bytes_;
  QByteArray log_;
  std::vector<std::int64_t> lostIds_;
};

// A record is a row only when it is well formed; anything else is counted and left out. Two
// cells with one row id that no index tells apart are neither of them a row.
TEST_F(FileRepairTest, AMalformedRecordOrARowIdTwiceOnAPageIsDamagedNeverARow) {
  struct Case {
    const char *name;
    std::function<void(FileRepairTest &)> damage;
    std::vector<std::int64_t> damaged, gone;
    QString table = "Fogas";
  };
  const std::vector<Case> cases = {
      {"a serial type changed so that the fields end early",
       [](FileRepairTest &t) {
         // DATTOLIG, HELY, then DARAB 100 stored in one byte (type 1): type 9 takes no byte.
         const qsizetype header = t.recordOf(t.rowCell("Fogas", 100));
         ASSERT_EQ(t.bytes_[header + 3], char(1));
         t.bytes_[header + 3] = char(9);
       },
       {100},
       {100}},
      {"two cells with one row id on a page of a table without an index",
       [](FileRepairTest &t) { t.rowIdMadeItsNeighbours("Jegyzet", 201, 200); },
       {200},
       {200, 201},
       "Jegyzet"},
      {"a blob in a text column",
       [](FileRepairTest &t) {
         // HELY ("Hely 300", type 29) turned into 8 bytes of a blob (type 28) in a text column.
         const qsizetype header = t.recordOf(t.rowCell("Fogas", 300));
         ASSERT_EQ(t.bytes_[header + 2], char(29));
         t.bytes_[header + 2] = char(28);
       },
       {300},
       {300}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (!buildDamaged(c.damage)) return;
    const FileRepair r = repair();
    const RepairReport &damaged = r.tables.at(c.table);
    EXPECT_TRUE(damaged.mended);
    EXPECT_EQ(damaged.damagedRows, c.damaged);
    EXPECT_EQ(damaged.saved, 1000 - int(c.gone.size()));
    // Exact: the index reads whole, or the leaf's range leaves no room for another row.
    EXPECT_EQ(damaged.lost, int(c.gone.size()));
    EXPECT_TRUE(damaged.lostKnown);
    for (const QString &t : kTables)
      if (t != c.table) EXPECT_FALSE(r.tables.at(t).mended) << t.toStdString();
    openMended();
    EXPECT_EQ(count(c.table), 1000 - int(c.gone.size()));
    EXPECT_EQ(strange(c.table), 0);
    EXPECT_EQ(missing(c.table, c.gone), 0);
    db_.close();
  }
}

// A leaf that no intact tree reaches is found among the file's pages and given to its table
// when its records and the table's index (or, with none, the gaps of its tree) say so.
TEST_F(FileRepairTest, ALeafNoTreeReachesGoesToItsOwnTableAndNoOther) {
  struct Case {
    const char *name;
    QString table;  // the table damaged
    std::function<void(FileRepairTest &)> damage;
  };
  const std::vector<Case> cases = {
      {"an interior page below the root zeroed", "Fogas",
       [](FileRepairTest &t) {
         const std::vector<int> inner = t.pages("Fogas", "internal");
         ASSERT_GT(inner.size(), 2u) << "the tree needs three levels";
         const int top = t.root("Fogas");
         t.zeroPage(inner[0] == top ? inner[1] : inner[0]);
       }},
      {"the root page number in the schema changed by one bit", "Fogas",
       [](FileRepairTest &t) {
         t.alterRaw(
             "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET rootpage = (rootpage | 4) - (rootpage & "
             "4) "
             "WHERE name = 'Fogas'");
       }},
      {"a root's child pointer turned onto a leaf of a table with as many fields", "Ossz",
       [](FileRepairTest &t) {
         t.pointTo(t.cell(t.root("Ossz"), 0), std::uint32_t(t.pages("Fogas", "leaf")[3]));
       }},
      {"a root's child pointer turned onto another table's empty leaf", "Ossz",
       [](FileRepairTest &t) { t.pointTo(t.cell(t.root("Ossz"), 1), std::uint32_t(t.root("Ures"))); }},
      {"a cell pointer of a root aimed past the page's end", "Ossz",
       [](FileRepairTest &t) {
         const qsizetype pointer = t.at(t.root("Ossz")) + 12;
         t.bytes_[pointer] = char(0xFF);
         t.bytes_[pointer + 1] = char(0xF0);
       }},
      {"the root of a table without an index zeroed", "Jegyzet",
       [](FileRepairTest &t) { t.zeroPage(t.root("Jegyzet")); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    build(4000, 700);
    c.damage(*this);
    const FileRepair r = repair();
    EXPECT_TRUE(r.tables.at(c.table).mended);
    EXPECT_EQ(r.tables.at(c.table).saved, 4000);
    EXPECT_EQ(r.tables.at(c.table).lost, 0);
    if (c.table != "Jegyzet") {
      EXPECT_TRUE(r.tables.at(c.table).lostKnown);
    }
    EXPECT_EQ(r.unplacedRows, 0);
    openMended();
    for (const QString &t : kTables) {
      SCOPED_TRACE(t.toStdString());
      EXPECT_EQ(count(t), keptEmpty(t) ? 0 : 4000);
      EXPECT_EQ(strange(t), 0);
      if (t != c.table) {
        EXPECT_FALSE(r.tables.at(t).mended);
      }
    }
    EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
    db_.close();
  }
}

// The indexes witness which rows are missing and which are not what they were; an index that
// is itself damaged throws no intact row away.
TEST_F(FileRepairTest, TheIndexesWitnessButNeverOutweighIntactRows) {
  struct Case {
    const char *name;
    std::function<void(FileRepairTest &, std::vector<std::int64_t> *)> damage;  // fills the rows it costs
    bool exact;
  };
  auto zeroLeaf = [](FileRepairTest &t, std::vector<std::int64_t> *gone) {
    const int leaf = t.pages("Fogas", "leaf")[2];
    *gone = t.rowIdsOn(t.bytes_, leaf);
    t.zeroPage(leaf);
  };
  const std::vector<Case> cases = {
      {"a row's key changed in its body",
       [](FileRepairTest &t, std::vector<std::int64_t> *gone) {
         const qsizetype header = t.recordOf(t.rowCell("Fogas", 500));
         const qsizetype body = header + std::uint8_t(t.bytes_[header]);
         ASSERT_EQ(t.bytes_[body], 'K');
         t.bytes_[body] = 'A';
         *gone = {500};
       },
       true},
      {"a zeroed leaf and an index entry's row id changed",
       [&](FileRepairTest &t, std::vector<std::int64_t> *gone) {
         zeroLeaf(t, gone);
         // The last byte of an entry's record is the low byte of its row id.
         const int leaf = t.pages("Fogas__DATTOLIG", "leaf").back();
         const qsizetype c = t.cell(leaf, 1);
         std::int64_t size = 0;
         const int a = varint(t.bytes_, c, &size);
         t.bytes_[c + a + size - 1] = char(t.bytes_[c + a + size - 1] ^ 1);
       },
       false},
      {"a zeroed leaf and an index leaf overwritten by its neighbour",
       [&](FileRepairTest &t, std::vector<std::int64_t> *gone) {
         zeroLeaf(t, gone);
         const std::vector<int> leaves = t.pages("Fogas__DATTOLIG", "leaf");
         ASSERT_GT(leaves.size(), 4u);
         t.bytes_.replace(t.at(leaves[leaves.size() - 2]), t.pageSize_,
                          t.bytes_.mid(t.at(leaves.back()), t.pageSize_));
       },
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    build(3000, 40);
    std::vector<std::int64_t> gone;
    c.damage(*this, &gone);
    const FileRepair r = repair();
    const RepairReport &fogas = r.tables.at("Fogas");
    EXPECT_TRUE(fogas.mended);
    EXPECT_EQ(fogas.saved, 3000 - int(gone.size()));
    if (c.exact) {
      EXPECT_TRUE(fogas.lostKnown);
      EXPECT_EQ(fogas.lost, int(gone.size()));
      EXPECT_EQ(fogas.damagedRows, gone);
    } else {
      // Bounds, and true ones.
      expectTrueCount(fogas, int(gone.size()));
    }
    openMended();
    EXPECT_EQ(missing("Fogas", gone), 0);
    EXPECT_EQ(strange("Fogas"), 0);
    db_.close();
  }
}

// A long note that lost a page of its overflow chain keeps what reads, cut at a whole letter.
TEST_F(FileRepairTest, ALongFieldThatLostAPageIsKeptCutShort) {
  // 13 kB of two-byte letters: the note runs over four pages.
  ASSERT_NO_FATAL_FAILURE(
      buildWith(50, 20, {"UPDATE Fogas SET MEGJ = replace(hex(zeroblob(3300)), '0', 'ő') WHERE rowid = 7"}));
  const std::vector<int> chain = pages("Fogas", "overflow");
  ASSERT_GE(chain.size(), 3u);
  zeroPage(chain[1]);
  const FileRepair r = repair();
  const RepairReport &fogas = r.tables.at("Fogas");
  EXPECT_TRUE(fogas.mended);
  EXPECT_EQ(fogas.saved, 50);
  EXPECT_EQ(fogas.lost, 0);
  ASSERT_EQ(fogas.cutFields.size(), 1u);
  EXPECT_EQ(fogas.cutFields[0].rowId, 7);
  EXPECT_EQ(fogas.cutFields[0].field, "MEGJ");
  openMended();
  const QString kept = scalar("SELECT MEGJ FROM main.Fogas WHERE rowid = 7");
  // What lies before the lost page, and no letter of it broken.
  EXPECT_GT(kept.size(), 1000);
  EXPECT_LT(kept.size(), 6600);
  EXPECT_EQ(kept, QString(kept.size(), QChar(u'ő')));
  EXPECT_EQ(scalar("SELECT DATTOLIG || '/' || HELY || '/' || DARAB FROM main.Fogas WHERE rowid = 7"),
            "K00007/Hely 7/7");
  EXPECT_EQ(
      scalar("SELECT COUNT(*) FROM main.Fogas f JOIN s.Fogas g ON f.rowid = g.rowid WHERE f.MEGJ = g.MEGJ"),
      "49");
  db_.close();
}

// Where the link from a table cell's own page to its first overflow page lies, and the
// pages of its chain.
struct Chain {
  qsizetype link = -1;
  std::vector<int> pages;
};

// A row SQLite reads is kept, once: a cell offset past the page's end is read modulo the page
// size, as SQLite reads it; a cell that two pointers reach is one row, and the row whose pointer
// was overwritten is the one lost; two cells with one row id are told apart by the index's keys;
// the rows past the bound a damaged divider key gives, on an intact leaf, are kept where nothing
// else holds their row ids.
TEST_F(FileRepairTest, ARowSqliteReadsIsKeptOnce) {
  struct Case {
    const char *name;
    QString table;
    std::function<void(FileRepairTest &, std::vector<std::int64_t> *)> damage;  // fills the rows it costs
  };
  // A divider key of two bytes in the middle of the table's root, changed.
  const auto divider = [](const QString &table, std::function<std::int64_t(std::int64_t)> change) {
    return [table, change](FileRepairTest &t, std::vector<std::int64_t> *) {
      const int root = t.root(table);
      ASSERT_EQ(std::uint8_t(t.bytes_[t.at(root)]), 0x05);
      const qsizetype key = t.cell(root, t.cells(root) / 2) + 4;
      std::int64_t was = 0;
      ASSERT_EQ(varint(t.bytes_, key, &was), 2);
      const std::int64_t now = change(was);
      if (now < 0) {
        t.bytes_[key] = t.bytes_[key + 1] = 0;
        return;
      }
      t.bytes_[key] = char(0x80 | (now >> 7));
      t.bytes_[key + 1] = char(now & 0x7f);
    };
  };
  const std::vector<Case> cases = {
      {"a cell offset past the page's end", "Fogas",
       [](FileRepairTest &t, std::vector<std::int64_t> *) {
         const int leaf = t.pages("Fogas", "leaf")[2];
         const qsizetype pointer = t.at(leaf) + 8 + 2 * 3;
         const int raised = t.u16(pointer) + 8 * t.pageSize_;
         t.bytes_[pointer] = char(raised >> 8);
         t.bytes_[pointer + 1] = char(raised);
       }},
      {"two pointers to one cell", "Fogas",
       [](FileRepairTest &t, std::vector<std::int64_t> *gone) {
         const int leaf = t.pages("Fogas", "leaf")[2];
         const qsizetype pointers = t.at(leaf) + 8;
         *gone = {t.rowIdsOn(t.bytes_, leaf)[5]};
         t.bytes_[pointers + 2 * 5] = t.bytes_[pointers + 2 * 4];
         t.bytes_[pointers + 2 * 5 + 1] = t.bytes_[pointers + 2 * 4 + 1];
       }},
      {"a row id changed to the next cell's", "Fogas",
       [](FileRepairTest &t, std::vector<std::int64_t> *) { t.rowIdMadeItsNeighbours("Fogas", 200, 201); }},
      {"a row id changed to the cell's before it", "Fogas",
       [](FileRepairTest &t, std::vector<std::int64_t> *) { t.rowIdMadeItsNeighbours("Fogas", 201, 200); }},
      {"a row id changed to its neighbour's, the two rows with one key", "Fogas",
       [](FileRepairTest &t, std::vector<std::int64_t> *) {
         // The sound file holds the repeated key too: the keys alone cannot tell the cells
         // apart, their order on the page does.
         t.alterRaw("UPDATE Fogas SET DATTOLIG = 'K00200' WHERE rowid = 201");
         ASSERT_TRUE(t.keepAsSound());
         t.rowIdMadeItsNeighbours("Fogas", 200, 201);
       }},
      {"a divider key raised by 20", "Fogas", divider("Fogas", [](std::int64_t k) { return k + 20; })},
      {"a divider key lowered by 30", "Fogas", divider("Fogas", [](std::int64_t k) { return k - 30; })},
      {"a divider key's two bytes zeroed", "Fogas", divider("Fogas", [](std::int64_t) { return -1; })},
      {"a divider key raised by 30 in a table without an index", "Jegyzet",
       divider("Jegyzet", [](std::int64_t k) { return k + 30; })},
      {"a divider key lowered by 20 in a table without an index", "Jegyzet",
       divider("Jegyzet", [](std::int64_t k) { return k - 20; })},
      {"a divider key's two bytes zeroed in a table without an index", "Jegyzet",
       divider("Jegyzet", [](std::int64_t) { return -1; })},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    build(1000, 40);
    std::vector<std::int64_t> gone;
    c.damage(*this, &gone);
    if (HasFatalFailure()) return;
    const FileRepair r = repair();
    const RepairReport &report = r.tables.at(c.table);
    if (report.mended) {
      EXPECT_EQ(report.saved, 1000 - int(gone.size()));
    }
    EXPECT_EQ(report.lost, int(gone.size()));
    if (c.table == "Fogas") {
      EXPECT_TRUE(report.lostKnown);  // the index reads whole
    }
    if (!gone.empty()) {
      EXPECT_TRUE(report.mended);
    }
    EXPECT_EQ(r.unplacedRows, 0);
    openMended();
    for (const QString &t : kTables) {
      SCOPED_TRACE(t.toStdString());
      EXPECT_EQ(count(t), keptEmpty(t) ? 0 : 1000 - (t == c.table ? int(gone.size()) : 0));
      EXPECT_EQ(strange(t), 0);
      EXPECT_EQ(missing(t, gone), 0);
    }
    db_.close();
  }
}

// Divider keys moved within their neighbours, cell offsets raised by whole page sizes and cell
// pointers overwritten with their neighbour's, at random from a fixed seed: SQLite reads every
// row but those whose pointers were overwritten, and so does the repair, with the loss exact
// where the table has an index.
TEST_F(FileRepairTest, DividersAndPointersDamagedAtRandomCostOnlyTheHiddenCells) {
  build(1500, 40);
  const QByteArray sound = bytes_;
  const QStringList damagedTables{"Fogas", "Ossz", "Jegyzet"};
  std::map<QString, std::vector<int>> leaves;
  for (const QString &t : damagedTables) leaves[t] = pages(t, "leaf");
  for (unsigned seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    bytes_ = sound;
    std::map<QString, std::vector<std::int64_t>> gone;
    std::set<int> overwritten;  // leaves with a pointer overwritten: one each
    for (int k = 0, n = 1 + int(random() % 4); k < n; ++k) {
      const QString table = damagedTables[int(random() % 3)];
      const int leaf = leaves[table][random() % leaves[table].size()];
      const int i = 1 + int(random() % std::uint32_t(cells(leaf) - 1));
      const qsizetype pointer = at(leaf) + 8 + 2 * i;
      switch (random() % 3) {
        case 0: {
          const int r = root(table);
          ASSERT_EQ(std::uint8_t(bytes_[at(r)]), 0x05);
          const int c = 1 + int(random() % std::uint32_t(cells(r) - 2));
          std::int64_t before = 0, key = 0, after = 0;
          varint(bytes_, cell(r, c - 1) + 4, &before);
          const int length = varint(bytes_, cell(r, c) + 4, &key);
          varint(bytes_, cell(r, c + 1) + 4, &after);
          const std::int64_t moved = key + std::int64_t(random() % 81) - 40;
          if (length != 2 || moved <= before || moved >= after || moved < 128) break;
          bytes_[cell(r, c) + 4] = char(0x80 | (moved >> 7));
          bytes_[cell(r, c) + 5] = char(moved & 0x7f);
          break;
        }
        case 1: {
          const int offset = u16(pointer) % pageSize_;
          const int raised = offset + pageSize_ * int(random() % std::uint32_t((65536 - offset) / pageSize_));
          bytes_[pointer] = char(raised >> 8);
          bytes_[pointer + 1] = char(raised);
          break;
        }
        case 2:
          if (!overwritten.insert(leaf).second) break;
          gone[table].push_back(rowIdsOn(sound, leaf)[std::size_t(i)]);
          bytes_[pointer] = bytes_[pointer - 2];
          bytes_[pointer + 1] = bytes_[pointer - 1];
          break;
      }
    }
    if (HasFatalFailure()) return;
    const FileRepair r = repair();
    EXPECT_EQ(r.unplacedRows, 0);
    openMended();
    for (const QString &t : kTables) {
      SCOPED_TRACE(t.toStdString());
      const std::vector<std::int64_t> lost = gone[t];
      const RepairReport &report = r.tables.at(t);
      EXPECT_EQ(count(t), keptEmpty(t) ? 0 : 1500 - int(lost.size()));
      EXPECT_EQ(strange(t), 0);
      EXPECT_EQ(missing(t, lost), 0);
      if (t == "Fogas" || t == "Ossz") {
        EXPECT_TRUE(report.lostKnown);
        EXPECT_EQ(report.lost, int(lost.size()));
      } else {
        expectTrueCount(report, int(lost.size()));
      }
      if (!lost.empty()) {
        EXPECT_TRUE(report.mended);
      }
    }
    db_.close();
  }
}

// An overflow page belongs to one row: a chain turned onto the first page of another row's chain
// of the same length cuts both rows' notes where they meet and names both; turned into its
// middle, the row whose own chain reads whole to its note's length from its first page keeps its
// note whole and only the turned one is cut and named, even where the rest of the chain would
// fit the turned note's length too. Neither keeps the other's text.
TEST_F(FileRepairTest, AChainTurnedIntoAnotherRowsChainCutsOnlyTheRowsItCannotTell) {
  struct Case {
    const char *name;
    int sevenBytes;  // of row 7's note, whose pointer is turned
    int at;          // the page of row 9's chain it is turned to
    bool nineWhole;
  };
  const Case cases[] = {
      {"onto the first page, the same length", 6500, 0, false},
      {"into the last page, too short for the note", 6500, 2, true},
      {"into the second page, whose rest fits the note", 4500, 1, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Notes of their own letter: row 9's 13 kB on three overflow pages.
    ASSERT_NO_FATAL_FAILURE(buildWith(
        50, 20,
        {QStringLiteral("UPDATE Fogas SET MEGJ = replace(hex(zeroblob(%1)), '0', 'a') WHERE rowid = 7")
             .arg(c.sevenBytes),
         "UPDATE Fogas SET MEGJ = replace(hex(zeroblob(6500)), '0', 'b') WHERE rowid = 9"}));
    const auto chainOf = [&](std::int64_t rowid) {
      Chain chain;
      const qsizetype cell = rowCell("Fogas", rowid);
      std::int64_t size = 0;
      varint(bytes_, cell, &size);
      const std::int64_t u = pageSize_, least = (u - 12) * 32 / 255 - 23;
      std::int64_t local = least + (size - least) % (u - 4);
      if (local > u - 35) local = least;
      chain.link = recordOf(cell) + local;
      const auto u32 = [&](qsizetype p) { return std::uint32_t(u16(p)) << 16 | std::uint32_t(u16(p + 2)); };
      for (std::uint32_t next = u32(chain.link); next; next = u32(this->at(int(next))))
        chain.pages.push_back(int(next));
      return chain;
    };
    const Chain seven = chainOf(7), nine = chainOf(9);
    ASSERT_EQ(nine.pages.size(), 3u);
    // Turned onto the first page or into the second, the rest of row 9's chain fits row 7's note.
    ASSERT_EQ(seven.pages.size(), c.at == 1 ? 2u : 3u);
    pointTo(seven.link, std::uint32_t(nine.pages[std::size_t(c.at)]));
    const FileRepair r = repair();
    const RepairReport &fogas = r.tables.at("Fogas");
    EXPECT_TRUE(fogas.mended);
    EXPECT_EQ(fogas.saved, 50);
    EXPECT_EQ(fogas.lost, 0);
    ASSERT_EQ(fogas.cutFields.size(), c.nineWhole ? 1u : 2u);
    EXPECT_EQ(fogas.cutFields[0].rowId, 7);
    if (!c.nineWhole) EXPECT_EQ(fogas.cutFields[1].rowId, 9);
    for (const RepairReport::CutField &f : fogas.cutFields) EXPECT_EQ(f.field, "MEGJ");
    openMended();
    const QString kept7 = scalar("SELECT MEGJ FROM main.Fogas WHERE rowid = 7");
    const QString kept9 = scalar("SELECT MEGJ FROM main.Fogas WHERE rowid = 9");
    EXPECT_EQ(kept7, QString(kept7.size(), 'a'));
    EXPECT_EQ(kept9, QString(kept9.size(), 'b'));
    EXPECT_LT(kept7.size(), 2 * c.sevenBytes);
    if (c.nineWhole) {
      EXPECT_EQ(kept9.size(), 13000);
    } else {
      EXPECT_LT(kept9.size(), 13000);
    }
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM main.Fogas f JOIN s.Fogas g ON f.rowid = g.rowid WHERE f.MEGJ = g.MEGJ"),
        c.nineWhole ? "49" : "48");
    db_.close();
  }
}

// A page size, reserved-bytes value or encoding in the header that the pages contradict, alone or
// two of them at once, with every page intact: the pages tell what they were, and every row is
// kept.
TEST_F(FileRepairTest, AHeaderValueThePagesContradictIsTakenFromThePages) {
  struct Change {
    int offset, value;  // at offset 16, the page size (two bytes); elsewhere one byte
  };
  struct Case {
    const char *name;
    std::vector<Change> changes;
  };
  const std::vector<Case> cases = {
      {"the page size halved", {{16, 2048}}},
      {"the page size doubled", {{16, 8192}}},
      {"the page size no power of two", {{17, 0x35}}},
      {"reserved bytes where there are none", {{20, 64}}},
      {"the encoding UTF-16le", {{59, 2}}},
      {"the encoding UTF-16be", {{59, 3}}},
      {"the page size 1024 and the encoding UTF-16be", {{16, 1024}, {59, 3}}},
      {"the page size 1024 and the encoding UTF-16le", {{16, 1024}, {59, 2}}},
      {"the page size doubled and the encoding UTF-16be", {{16, 8192}, {59, 3}}},
      {"the page size doubled and the encoding UTF-16le", {{16, 8192}, {59, 2}}},
      {"the page size halved and the encoding UTF-16le", {{16, 2048}, {59, 2}}},
      {"the page size 1024 and reserved bytes", {{16, 1024}, {20, 32}}},
      {"reserved bytes and the encoding UTF-16be", {{20, 64}, {59, 3}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    build(600, 40);
    ASSERT_EQ(pageSize_, 4096);
    for (const Change &change : c.changes) {
      if (change.offset == 16) {
        bytes_[16] = char(change.value >> 8);
        bytes_[17] = char(change.value);
      } else {
        bytes_[change.offset] = char(change.value);
      }
    }
    const FileRepair r = repair();
    EXPECT_EQ(r.unplacedRows, 0);
    openMended();
    EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(scalar("PRAGMA page_size").toInt(), pageSize_);
    for (const QString &t : kTables) {
      SCOPED_TRACE(t.toStdString());
      EXPECT_EQ(count(t), keptEmpty(t) ? 0 : 600);
      EXPECT_EQ(strange(t), 0);
      EXPECT_EQ(r.tables.at(t).lost, 0);
    }
    db_.close();
  }
}

// The mended file has the program's tables, columns and indexes whatever the damaged file's
// schema text says; what the damaged file has beyond them is not carried over.
TEST_F(FileRepairTest, TheMendedFileIsBuiltFromTheProgramsSchema) {
  build(300, 20);
  alterRaw(
      "PRAGMA writable_schema = ON;"
      "UPDATE sqlite_schema SET sql = replace(sql, 'TEXT', 'TUXT') WHERE name = 'Fogas';"
      "UPDATE sqlite_schema SET sql = replace(sql, '(DATTOLIG)', '(HSZ)') WHERE name = 'Ossz__DATTOLIG';"
      "PRAGMA writable_schema = OFF;"
      "CREATE TABLE Idegen (X TEXT);"
      "INSERT INTO Idegen (X) VALUES ('nem a programé')");
  zeroPage(pages("Jegyzet", "leaf")[1]);
  const FileRepair r = repair();
  EXPECT_EQ(r.tables.size(), 5u);
  EXPECT_FALSE(r.tables.contains("Idegen"));
  EXPECT_EQ(r.unplacedRows, 0);  // its row is not one the repair lost
  openMended();
  QStringList planned = plan();
  QStringList stored;
  for (const QString &name : QStringList{"Fogas", "Ossz", "Jegyzet", "Ures", "Ossz_tmp", "Fogas__DATTOLIG",
                                         "Ossz__DATTOLIG", "Ossz_tmp__DATTOLIG"})
    stored << scalar(QStringLiteral("SELECT sql FROM main.sqlite_schema WHERE name = '%1'").arg(name));
  EXPECT_EQ(stored, planned);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM main.sqlite_schema"), "8");
  for (const QString &t : QStringList{"Fogas", "Ossz"}) {
    EXPECT_EQ(count(t), 300);
    EXPECT_EQ(strange(t), 0);
  }
  db_.close();
}

// Tables missing from the damaged file's list of tables. Where that list reads whole, a table
// it lacks is made anew (its rows found by their pages). Where it does not, a table that
// nothing in the file shows cannot be told from one lost whole: it is made anew, empty, its
// loss said to be unknown, rather than the whole diary refused.
TEST_F(FileRepairTest, EveryTableOfThePlanIsInTheMendedFile) {
  for (const bool listDamaged : {false, true}) {
    SCOPED_TRACE(listDamaged ? "the list of tables damaged" : "the list of tables whole");
    build(200, 20);
    alterRaw("PRAGMA writable_schema = ON; DELETE FROM sqlite_schema WHERE name IN ('Ures', 'Jegyzet')");
    if (listDamaged) {
      // A cell pointer of page 1 aimed at nothing.
      bytes_[100 + 8] = char(0xFF);
      bytes_[100 + 9] = char(0xFF);
    }
    write();
    const QByteArray damaged = bytes_;
    const FileRepair r = repairDatabaseFile(dbPath(), plan());
    EXPECT_EQ(read(dir_.filePath("Tarkolin_serult.db")), damaged);
    EXPECT_TRUE(r.tables.at("Jegyzet").mended);
    const RepairReport &empty = r.tables.at("Ures");
    EXPECT_EQ(empty.saved, 0);
    if (listDamaged) {
      EXPECT_TRUE(empty.mended);
      EXPECT_TRUE(empty.rebuilt);
      EXPECT_FALSE(empty.lostKnown);
      EXPECT_EQ(empty.lost, 0);
    } else {
      EXPECT_TRUE(empty.lostKnown);
      EXPECT_EQ(empty.lost, 0);
    }
    expectEveryTableHolds(200);
  }
}

// Two tables of one shape lost from a damaged list of tables, with their indexes: the rows on
// their pages could be either's, so the file is not replaced by one where both come back
// empty; the damaged file stays as it was beside its copy, for the restore.
TEST_F(FileRepairTest, RowsThatNoTableOfTheirShapeCanBeToldToHoldKeepTheFile) {
  build(200, 20);
  alterRaw(
      "PRAGMA writable_schema = ON; DELETE FROM sqlite_schema WHERE name IN ('Ossz', 'Ossz_tmp', "
      "'Ossz__DATTOLIG', 'Ossz_tmp__DATTOLIG')");
  bytes_[100 + 8] = char(0xFF);  // a cell pointer of page 1 aimed at nothing
  bytes_[100 + 9] = char(0xFF);
  write();
  const QByteArray damaged = bytes_;
  EXPECT_THROW(repairDatabaseFile(dbPath(), plan()), StorageError);
  EXPECT_EQ(read(dbPath()), damaged);
  EXPECT_EQ(read(dir_.filePath("Tarkolin_serult.db")), damaged);
}

// A root number turned onto another table's empty leaf, in a file cut short: the empty leaf
// is not taken for the whole of a table whose rows lie on pages of their own shape, and the
// table whose root it is keeps it.
TEST_F(FileRepairTest, AnEmptyLeafOfAnotherTableIsNoWholeTreeOfATableThatHeldRows) {
  build(4000, 700);
  const int ures = root("Ures");
  alterRaw(QStringLiteral("PRAGMA writable_schema = ON; UPDATE sqlite_schema SET rootpage = %1 WHERE name = "
                          "'Fogas'")
               .arg(ures)
               .toUtf8()
               .constData());
  // The cut takes Fogas's last leaves and pages of its index with them.
  const std::vector<int> leaves = pages("Fogas", "leaf");
  const int cutAt = leaves[leaves.size() * 6 / 10];
  bytes_.truncate(at(cutAt));
  const std::set<std::int64_t> before = rowIdsBefore(leaves, cutAt);
  ASSERT_GT(before.size(), 1000u);
  ASSERT_LT(before.size(), 4000u);
  const FileRepair r = repair();
  const RepairReport &fogas = r.tables.at("Fogas");
  EXPECT_TRUE(fogas.mended);
  EXPECT_EQ(fogas.saved, int(before.size()));
  // Rows were lost: no count that says otherwise.
  expectTrueCount(fogas, 4000 - fogas.saved);
  // Ures has no index: with pages past the cut, nothing but its tree vouches for it, so it may
  // be called uncountable, with nothing said lost.
  const RepairReport &empty = r.tables.at("Ures");
  if (empty.mended) {
    EXPECT_FALSE(empty.lostKnown);
    EXPECT_EQ(empty.lost, 0);
    EXPECT_EQ(empty.saved, 0);
  }
  openMended();
  EXPECT_EQ(count("Fogas"), int(before.size()));
  EXPECT_EQ(strange("Fogas"), 0);
  EXPECT_EQ(count("Ures"), 0);
  db_.close();
}

// An index whose root was written over with its first leaf reads whole, but names no row of
// the subtrees a cut took from its table: it proves no count.
TEST_F(FileRepairTest, AnIndexRootWrittenOverWithItsLeafProvesNoCount) {
  build(4000, 40);
  const std::vector<int> indexLeaves = pages("Ossz__DATTOLIG", "leaf");
  const std::vector<int> leaves = pages("Ossz", "leaf");
  ASSERT_GT(indexLeaves.size(), 3u);
  ASSERT_GT(leaves.size(), 6u);
  const int indexRoot = root("Ossz__DATTOLIG");
  bytes_.replace(at(indexRoot), pageSize_, bytes_.mid(at(indexLeaves.front()), pageSize_));
  // The cut leaves Ossz its first leaves: rows the copied leaf names.
  const int cutAt = leaves[0] + 1;
  bytes_.truncate(at(cutAt));
  const std::set<std::int64_t> kept = rowIdsBefore(leaves, cutAt);
  const FileRepair r = repair();
  const RepairReport &ossz = r.tables.at("Ossz");
  EXPECT_TRUE(ossz.mended);
  EXPECT_EQ(ossz.saved, int(kept.size()));
  expectTrueCount(ossz, 4000 - ossz.saved);
}

// A table whose entry names a page that is not its root: its root, an interior page no tree
// reaches, still divides its row ids among its leaves. Each leaf lost between two of its keys
// held a row, so the count of the rows lost is at least the number of those leaves.
TEST_F(FileRepairTest, TheDividersOfARootNoEntryNamesBoundTheRowsLost) {
  build(4000, 40);
  const int top = root("Jegyzet");
  ASSERT_EQ(pages("Jegyzet", "internal"), std::vector<int>{top});
  const std::vector<int> leaves = pages("Jegyzet", "leaf");
  ASSERT_GT(leaves.size(), 10u);
  alterRaw(QStringLiteral("PRAGMA writable_schema = ON; UPDATE sqlite_schema SET rootpage = %1 WHERE name = "
                          "'Jegyzet'")
               .arg(pages("Fogas", "leaf").front())
               .toUtf8()
               .constData());
  int gone = 0;
  for (const std::size_t i : {leaves.size() / 4, leaves.size() / 2, leaves.size() * 3 / 4}) {
    gone += int(rowIdsOn(bytes_, leaves[i]).size());
    zeroPage(leaves[i]);
  }
  const FileRepair r = repair();
  const RepairReport &notes = r.tables.at("Jegyzet");
  EXPECT_TRUE(notes.mended);
  EXPECT_EQ(notes.saved, 4000 - gone);
  EXPECT_FALSE(notes.lostKnown);
  EXPECT_GE(notes.lost, 3);
  EXPECT_LE(notes.lost, gone);
  if (notes.lostAtMost >= 0) {
    EXPECT_GE(notes.lostAtMost, gone);
  }
  openMended();
  EXPECT_EQ(count("Jegyzet"), 4000 - gone);
  EXPECT_EQ(strange("Jegyzet"), 0);
  db_.close();
}

// A free list that does not read whole names a live leaf whose parent was lost: the leaf's
// rows, which the whole index names, are kept; the free list does not take the page.
TEST_F(FileRepairTest, AFreeListThatDoesNotReadWholeTakesNoLeafTheIndexNames) {
  build(4000, 700);
  alterRaw("DELETE FROM Jegyzet WHERE rowid > 1000");  // free pages
  const std::uint32_t trunk = std::uint32_t(u16(32)) << 16 | std::uint32_t(u16(34));
  ASSERT_GT(trunk, 0u);
  ASSERT_GT(u16(at(int(trunk)) + 6), 0) << "the trunk names free pages";
  // A leaf of Fogas below an interior page that is not the root, and that page.
  const std::vector<int> inner = pages("Fogas", "internal");
  const int top = root("Fogas");
  const int parent = inner[0] == top ? inner[1] : inner[0];
  const qsizetype head = at(parent);
  const int leaf = int(std::uint32_t(u16(cell(parent, 0))) << 16 | std::uint32_t(u16(cell(parent, 0) + 2)));
  ASSERT_EQ(bytes_[at(leaf)], char(0x0D));
  std::set<std::int64_t> orphaned;
  for (int i = 0; i <= cells(parent); ++i) {
    const qsizetype p = i < cells(parent) ? cell(parent, i) : head + 8;
    const int child = int(std::uint32_t(u16(p)) << 16 | std::uint32_t(u16(p + 2)));
    for (std::int64_t id : rowIdsOn(bytes_, child)) orphaned.insert(id);
  }
  ASSERT_GT(orphaned.size(), std::size_t(cells(parent)));
  zeroPage(parent);
  // The trunk names the leaf, and the header counts one page more than the list names.
  pointTo(at(int(trunk)) + 8, std::uint32_t(leaf));
  pointTo(36, (std::uint32_t(u16(36)) << 16 | std::uint32_t(u16(38))) + 1);
  const FileRepair r = repair();
  const RepairReport &fogas = r.tables.at("Fogas");
  EXPECT_TRUE(fogas.mended);
  EXPECT_EQ(fogas.saved, 4000);
  EXPECT_TRUE(fogas.lostKnown);
  EXPECT_EQ(fogas.lost, 0);
  openMended();
  EXPECT_EQ(count("Fogas"), 4000);
  EXPECT_EQ(strange("Fogas"), 0);
  EXPECT_EQ(missing("Fogas"), 0);
  db_.close();
}

// One bit of a table's name changed in the list of tables: the entry the plan lacks, whose
// pages hold that table's rows, is the table's entry.
TEST_F(FileRepairTest, AnEntryWhoseNameLostABitIsFoundByItsPages) {
  build(300, 20);
  alterRaw(
      "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET name = 'Fogaq', tbl_name = 'Fogaq' WHERE name = "
      "'Fogas'");
  const FileRepair r = repair();
  EXPECT_FALSE(r.tables.contains("Fogaq"));
  const RepairReport &fogas = r.tables.at("Fogas");
  EXPECT_EQ(fogas.lost, 0);
  EXPECT_TRUE(fogas.lostKnown);
  EXPECT_EQ(r.unplacedRows, 0);
  expectEveryTableHolds(300);
}

// Tables of one shape whose rows have the same row ids and keys (a trip's method and its
// tackle), told apart by the lists the program chooses their values from.
class SameShapeRepairTest : public FileRepairTest {
 public:
  static QStringList listPlan() {
    return {
        "CREATE TABLE Modszer (NEV TEXT COLLATE HU)",
        "CREATE TABLE Felsz (NEV TEXT COLLATE HU)",
        "CREATE TABLE Fmodszer (DATTOLIG TEXT COLLATE HU, HMODSZER TEXT COLLATE HU)",
        "CREATE TABLE Ffelsz (DATTOLIG TEXT COLLATE HU, FELSZ TEXT COLLATE HU)",
        "CREATE INDEX Fmodszer__DATTOLIG ON Fmodszer (DATTOLIG)",
        "CREATE INDEX Ffelsz__DATTOLIG ON Ffelsz (DATTOLIG)",
        "-- list Fmodszer.HMODSZER Modszer.NEV",
        "-- list Ffelsz.FELSZ Felsz.NEV",
    };
  }
  static constexpr int kRows = 3000;
  void buildTrips() {
    db_.close();
    for (const QString &f : QDir(dir_.path()).entryList(QDir::Files)) QFile::remove(dir_.filePath(f));
    const QString n = numbersUpTo(kRows);
    QStringList ddl = listPlan().mid(0, 6);
    ddl << "INSERT INTO Modszer (NEV) VALUES ('Úszózás'), ('Fenekezés'), ('Pergetés')"
        << "INSERT INTO Felsz (NEV) VALUES ('Match bot'), ('Feeder bot'), ('Merítőszák')"
        << n + "INSERT INTO Fmodszer (DATTOLIG, HMODSZER) SELECT printf('2015.01.%05d', i), CASE i % 3 WHEN "
               "0 "
               "THEN 'Úszózás' WHEN 1 THEN 'Fenekezés' ELSE 'Pergetés' END FROM n"
        << n + "INSERT INTO Ffelsz (DATTOLIG, FELSZ) SELECT printf('2015.01.%05d', i), CASE i % 3 WHEN 0 "
               "THEN "
               "'Match bot' WHEN 1 THEN 'Feeder bot' ELSE 'Merítőszák' END FROM n";
    soundFrom(ddl);
  }
  FileRepair repairTrips() {
    write();
    return repairDatabaseFile(dbPath(), listPlan());
  }
  void swapPages(int a, int b) {
    const QByteArray first = bytes_.mid(at(a), pageSize_);
    bytes_.replace(at(a), pageSize_, bytes_.mid(at(b), pageSize_));
    bytes_.replace(at(b), pageSize_, first);
  }
};

TEST_F(SameShapeRepairTest, PagesOfTablesOfOneShapeGoToTheTableWhoseListTheirValuesAreFrom) {
  struct Case {
    const char *name;
    std::function<void(SameShapeRepairTest &)> damage;
    bool exact;         // the indexes read whole: the counts are exact
    QStringList whole;  // tables the damage did not touch
  };
  const std::vector<Case> cases = {
      {"a leaf of each swapped",
       [](SameShapeRepairTest &t) {
         const std::vector<int> m = t.pages("Fmodszer", "leaf"), f = t.pages("Ffelsz", "leaf");
         ASSERT_GT(m.size(), 4u);
         ASSERT_GT(f.size(), 4u);
         t.swapPages(m[3], f[3]);
       },
       true,
       {}},
      {"the root number of one turned onto the other's root",
       [](SameShapeRepairTest &t) {
         t.alterRaw(
             QStringLiteral("PRAGMA writable_schema = ON; UPDATE sqlite_schema SET rootpage = %1 WHERE "
                            "name = 'Fmodszer'")
                 .arg(t.root("Ffelsz"))
                 .toUtf8()
                 .constData());
       },
       true,
       {"Ffelsz"}},
      {"both roots and a leaf of both indexes zeroed",
       [](SameShapeRepairTest &t) {
         for (const char *table : {"Fmodszer", "Ffelsz"}) {
           t.zeroPage(t.root(table));
           t.zeroPage(t.pages(QStringLiteral("%1__DATTOLIG").arg(table), "leaf")[1]);
         }
       },
       false,
       {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    buildTrips();
    c.damage(*this);
    const FileRepair r = repairTrips();
    EXPECT_EQ(r.unplacedRows, 0);
    for (const QString &t : QStringList{"Fmodszer", "Ffelsz"}) {
      SCOPED_TRACE(t.toStdString());
      const RepairReport &report = r.tables.at(t);
      EXPECT_EQ(report.mended, !c.whole.contains(t));
      if (report.mended) {
        EXPECT_EQ(report.saved, kRows);
      }
      if (c.exact) {
        EXPECT_TRUE(report.lostKnown);
        EXPECT_EQ(report.lost, 0);
      }
    }
    openMended();
    for (const QString &t : QStringList{"Modszer", "Felsz", "Fmodszer", "Ffelsz"}) {
      SCOPED_TRACE(t.toStdString());
      EXPECT_EQ(strange(t), 0);
      EXPECT_EQ(missing(t), 0);
    }
    db_.close();
  }
}

// Lists emptied, or edited after the rows took their names, tell nothing of the rows' values: a
// leaf of each table swapped is then weighed by what the rows hold, never kept where its values
// misfit, and a leaf whose values fit both tables stays in neither. No row of one table is kept
// in the other, and the counts are true.
TEST_F(SameShapeRepairTest, LeavesSwappedWhereTheListsNoLongerHoldTheRowsValuesKeepNoForeignRow) {
  for (const char *edit : {"DELETE FROM Modszer; DELETE FROM Felsz",
                           "UPDATE Modszer SET NEV = 'Úszó' WHERE NEV = 'Úszózás'; "
                           "UPDATE Felsz SET NEV = 'Match' WHERE NEV = 'Match bot'"}) {
    SCOPED_TRACE(edit);
    buildTrips();
    alterRaw(edit);
    // The edited file is the sound one the mended file is judged by.
    write();
    ASSERT_TRUE(keepAsSound());
    const std::vector<int> m = pages("Fmodszer", "leaf"), f = pages("Ffelsz", "leaf");
    ASSERT_GT(m.size(), 4u);
    ASSERT_GT(f.size(), 4u);
    swapPages(m[3], f[3]);
    const FileRepair r = repairTrips();
    openMended();
    for (const QString &t : QStringList{"Fmodszer", "Ffelsz"}) {
      SCOPED_TRACE(t.toStdString());
      EXPECT_EQ(strange(t), 0);
      expectTrueCount(r.tables.at(t), missing(t));
    }
    db_.close();
  }
}

// Three tables of one shape keyed alike (a trip's method, tackle and bait), each choosing its
// values from a list, with their entries turned in a ring: each entry names the next table's
// tree, every root is named once and every index names every tree's rows with their keys. Only
// the rows' values show whose each tree is: where a value only one table's list holds lies on most
// of a tree's rows, the tree is that table's, whatever entry names it.
class RingRepairTest : public FileRepairTest {
 public:
  static QStringList ringPlan() {
    QStringList plan = {"CREATE TABLE Modszer (NEV TEXT COLLATE HU)",
                        "CREATE TABLE Felsz (NEV TEXT COLLATE HU)",
                        "CREATE TABLE Csali (NEV TEXT COLLATE HU)"};
    for (const char *t : kTrips)
      plan << QStringLiteral("CREATE TABLE %1 (DATTOLIG TEXT COLLATE HU, %2 TEXT COLLATE HU)")
                  .arg(t, column(t));
    for (const char *t : kTrips) plan << QStringLiteral("CREATE INDEX %1__DATTOLIG ON %1 (DATTOLIG)").arg(t);
    plan << "-- list Fmodszer.HMODSZER Modszer.NEV"
         << "-- list Ffelsz.FELSZ Felsz.NEV"
         << "-- list Fcsali.CSALI Csali.NEV";
    return plan;
  }
  static constexpr const char *kTrips[] = {"Fmodszer", "Ffelsz", "Fcsali"};
  static constexpr int kRows = 2000;
  static QString column(const QString &table) {
    return table == "Fmodszer" ? "HMODSZER" : table == "Ffelsz" ? "FELSZ" : "CSALI";
  }
  // The three tables of kRows rows, each row taking the i % 3-th of its names, and the lists as
  // given.
  void buildRing(const std::map<QString, QStringList> &names, const std::map<QString, QStringList> &lists) {
    db_.close();
    for (const QString &f : QDir(dir_.path()).entryList(QDir::Files)) QFile::remove(dir_.filePath(f));
    QStringList ddl;
    for (const QString &sql : ringPlan())
      if (!sql.startsWith("--")) ddl << sql;
    for (const auto &[list, values] : lists)
      for (const QString &v : values)
        ddl << QStringLiteral("INSERT INTO %1 (NEV) VALUES ('%2')").arg(list, v);
    for (const char *t : kTrips) {
      const QStringList &n = names.at(t);
      ddl << numbersUpTo(kRows) + QStringLiteral(
                                      "INSERT INTO %1 (DATTOLIG, %2) SELECT printf('2015.01.%05d', i), "
                                      "CASE i % 3 WHEN 0 THEN '%3' WHEN 1 THEN '%4' ELSE '%5' END FROM n")
                                      .arg(t, column(t), n[0], n[1], n[2]);
    }
    soundFrom(ddl);
  }
  // Each entry names the next table's root.
  void turnRoots() {
    const int modszer = root("Fmodszer"), felsz = root("Ffelsz"), csali = root("Fcsali");
    alterRaw(QStringLiteral("PRAGMA writable_schema = ON; "
                            "UPDATE sqlite_schema SET rootpage = %1 WHERE name = 'Fmodszer'; "
                            "UPDATE sqlite_schema SET rootpage = %2 WHERE name = 'Ffelsz'; "
                            "UPDATE sqlite_schema SET rootpage = %3 WHERE name = 'Fcsali'")
                 .arg(felsz)
                 .arg(csali)
                 .arg(modszer)
                 .toUtf8()
                 .constData());
  }
};

TEST_F(RingRepairTest, RootsTurnedInARingGoToTheTablesTheirListsProve) {
  const std::map<QString, QStringList> names = {{"Fmodszer", {"Úszózás", "Fenekezés", "Pergetés"}},
                                                {"Ffelsz", {"Match bot", "Feeder bot", "Merítőszák"}},
                                                {"Fcsali", {"Kukorica", "Csonti", "Giliszta"}}};
  struct Case {
    const char *name;
    std::map<QString, QStringList> lists;
  };
  const std::vector<Case> cases = {
      {"lists apart",
       {{"Modszer", names.at("Fmodszer")}, {"Felsz", names.at("Ffelsz")}, {"Csali", names.at("Fcsali")}}},
      // A name in two lists proves neither: the other names of the tree do.
      {"a name in two lists",
       {{"Modszer", names.at("Fmodszer") + QStringList{"Feeder bot"}},
        {"Felsz", names.at("Ffelsz")},
        {"Csali", names.at("Fcsali") + QStringList{"Úszózás"}}}},
      // Names edited after the rows took them: those rows' values are in no list.
      {"lists edited",
       {{"Modszer", {"Úszó", "Fenekezés", "Pergetés"}},
        {"Felsz", {"Match", "Feeder bot", "Merítőszák"}},
        {"Csali", {"Kukorica", "Csonti 5 db", "Giliszta"}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    buildRing(names, c.lists);
    turnRoots();
    write();
    const FileRepair r = repairDatabaseFile(dbPath(), ringPlan());
    EXPECT_EQ(r.unplacedRows, 0);
    openMended();
    for (const char *t : kTrips) {
      SCOPED_TRACE(t);
      EXPECT_EQ(strange(t), 0);
      EXPECT_EQ(missing(t), 0);
      const RepairReport &report = r.tables.at(t);
      EXPECT_TRUE(report.mended);
      EXPECT_EQ(report.saved, kRows);
      EXPECT_TRUE(report.lostKnown);
      EXPECT_EQ(report.lost, 0);
    }
    db_.close();
  }
}

// Bytes, pages and ends of a file damaged at random from a fixed seed, each judged against the
// sound file: no row with values it did not have, in any table; every row that lies whole on a
// leaf the damage left as it was is kept; the counts are true; no table that lost a row is
// called whole; the copy equals the damaged file; a repair that gives up leaves the file.
TEST_F(FileRepairTest, FilesDamagedAtRandomAreMendedByTheSameRules) {
  build(600, 60);
  const QByteArray sound = bytes_;
  std::map<QString, std::vector<int>> leaves;
  for (const QString &t : kTables) leaves[t] = pages(t, "leaf");
  const int pageCount = int(sound.size() / pageSize_);
  int mended = 0;
  for (unsigned seed = 1; seed <= 80; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    bytes_ = sound;
    auto page = [&] { return 2 + int(random() % std::uint32_t(pageCount - 1)); };
    bool cut = false;
    for (int k = 0, n = 1 + int(random() % 3); k < n; ++k) {
      switch (random() % 5) {
        case 0:  // bytes changed
          for (int i = 0, m = 1 + int(random() % 30); i < m; ++i)
            bytes_[at(page()) + qsizetype(random() % std::uint32_t(pageSize_))] = char(random());
          break;
        case 1:
          zeroPage(page());
          break;
        case 2: {  // a page written over another
          const int from = page();
          bytes_.replace(at(page()), pageSize_, sound.mid(at(from), pageSize_));
          break;
        }
        case 3:  // a pointer or count in a page header
          bytes_[at(page()) + 1 + qsizetype(random() % 11)] = char(random());
          break;
        case 4:  // cut, once the rest is done
          cut = true;
          break;
      }
    }
    if (random() % 4 == 0) bytes_[100 + 8 + 2 * qsizetype(random() % 6)] = char(random());  // list of tables
    if (cut) bytes_.truncate(at(pageCount / 2 + int(random() % std::uint32_t(pageCount / 2))));
    QFile::remove(dbPath());
    for (const QString &copy : QDir(dir_.path()).entryList({"Tarkolin_serult*"}))
      QFile::remove(dir_.filePath(copy));
    write();
    const QByteArray damaged = bytes_;
    try {
      const FileRepair r = repairDatabaseFile(dbPath(), plan());
      EXPECT_EQ(read(r.damagedCopy), damaged);
      openMended();
      EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
      for (const QString &t : kTables) {
        SCOPED_TRACE(t.toStdString());
        const RepairReport &report = r.tables.at(t);
        const int held = scalar("SELECT COUNT(*) FROM s." + t).toInt();
        const int saved = count(t);
        // A byte changed inside a record's text cannot be seen; a row with other values than it
        // had comes only from a page the damage touched, never in place of an intact one.
        std::set<std::int64_t> intact;
        if (damaged.left(100) == sound.left(100))
          for (int leaf : leaves[t])
            if (at(leaf) + pageSize_ <= damaged.size() &&
                damaged.mid(at(leaf), pageSize_) == sound.mid(at(leaf), pageSize_))
              for (std::int64_t id : rowIdsOn(sound, leaf)) intact.insert(id);
        std::set<std::int64_t> strangeIds;
        {
          sqlite3_stmt *q = nullptr;
          sqlite3_prepare_v2(
              db_.handle(),
              QStringLiteral(
                  "SELECT rowid FROM (SELECT rowid, * FROM main.%1 EXCEPT SELECT rowid, * FROM s.%1)")
                  .arg(t)
                  .toUtf8()
                  .constData(),
              -1, &q, nullptr);
          while (sqlite3_step(q) == SQLITE_ROW) strangeIds.insert(sqlite3_column_int64(q, 0));
          sqlite3_finalize(q);
        }
        for (std::int64_t id : strangeIds)
          EXPECT_FALSE(intact.contains(id)) << "intact row " << id << " altered";
        const int genuine = saved - int(strangeIds.size());
        if (report.mended) {
          EXPECT_EQ(report.saved, saved);
        }
        // A table called whole lost nothing; except where its root page was written over with
        // a copy of one of its own leaves and the file cut short: the file then reads as a sound
        // one with a smaller table, and nothing in it tells otherwise.
        const bool rootOverCut = damaged.size() < sound.size() &&
                                 (at(root(t)) + pageSize_ > damaged.size() ||
                                  damaged.mid(at(root(t)), pageSize_) != sound.mid(at(root(t)), pageSize_));
        if (!report.mended && !rootOverCut) {
          EXPECT_EQ(saved, held);
        }
        EXPECT_LE(report.lost, held - genuine);  // the loss said is at most the real one
        if (report.lostKnown && strangeIds.empty() && !rootOverCut) {
          EXPECT_EQ(saved + report.lost, held);
        }
        if (!report.lostKnown && report.lostAtMost >= 0 && strangeIds.empty() && !rootOverCut) {
          EXPECT_GE(saved + report.lostAtMost, held);
        }
        for (std::int64_t id : report.damagedRows)
          EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM main.%1 WHERE rowid = %2").arg(t).arg(id)),
                    "0");
        // Every row on a leaf the damage did not touch is kept.
        for (std::int64_t id : intact)
          EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM main.%1 WHERE rowid = %2").arg(t).arg(id)),
                    "1")
              << "intact row " << id;
      }
      db_.close();
      ++mended;
    } catch (const StorageError &e) {
      EXPECT_TRUE(e.message().contains("nem javítható")) << e.message().toStdString();
      EXPECT_EQ(read(dbPath()), damaged);
    }
  }
  EXPECT_GT(mended, 60);
}

// Runs SQL on the file at path in write-ahead mode, and leaves what it committed in the log
// (no checkpoint when the connection closes), as a program that left the checkpoint for later.
void commitToLog(const QString &path, const char *sql) {
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
  registerHungarianCollation(db);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  char *err = nullptr;
  EXPECT_EQ(
      sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, &err),
      SQLITE_OK)
      << (err ? err : "");
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

void FileRepairTest::buildWithLog() {
  build(300, 20);
  commitToLog(dbPath(),
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
              "INSERT INTO Fogas (DATTOLIG, HELY, DARAB, MEGJ) SELECT printf('N%05d', i), 'Napló ' || i, i, "
              "'csak a naplóban' FROM n;"
              "UPDATE Ossz SET HSZ = HSZ + 1000 WHERE rowid <= 20;"
              "DELETE FROM Ossz WHERE rowid > 290");
  log_ = read(dbPath() + "-wal");
  ASSERT_GT(log_.size(), 32) << "no log kept";
  ASSERT_TRUE(keepAsSound());
  ASSERT_TRUE(QFile::copy(dbPath() + "-wal", soundPath() + "-wal"));
  {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(soundPath()).constData(), &db), SQLITE_OK);
    registerHungarianCollation(db);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  ASSERT_FALSE(QFile::exists(soundPath() + "-wal"));
  bytes_ = read(dbPath());
  std::set<int> logged;
  for (qsizetype f = 32; f + 24 + pageSize_ <= log_.size(); f += 24 + pageSize_)
    logged.insert(int(std::uint8_t(log_[f]) << 24 | std::uint8_t(log_[f + 1]) << 16 |
                      std::uint8_t(log_[f + 2]) << 8 | std::uint8_t(log_[f + 3])));
  int damaged = 0;
  for (int leaf : pages("Jegyzet", "leaf"))
    if (!logged.contains(leaf)) damaged = leaf;
  ASSERT_GT(damaged, 0);
  lostIds_ = rowIdsOn(bytes_, damaged);
  ASSERT_FALSE(lostIds_.empty());
  zeroPage(damaged);
}

void FileRepairTest::expectEveryCommittedRow() {
  openMended();
  EXPECT_EQ(scalar("PRAGMA main.integrity_check"), "ok");
  for (const QString &t : {QStringLiteral("Fogas"), QStringLiteral("Ossz")}) {
    SCOPED_TRACE(t.toStdString());
    EXPECT_EQ(count(t), scalar("SELECT COUNT(*) FROM s." + t).toInt());
    EXPECT_EQ(strange(t), 0);
    EXPECT_EQ(missing(t), 0);
  }
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM main.Fogas WHERE MEGJ = 'csak a naplóban'"), "60");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM main.Ossz WHERE HSZ > 1000"), "20");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM main.Ossz WHERE rowid > 290"), "0");  // deleted in the log
  // Jegyzet lost the damaged page's rows and no other.
  EXPECT_EQ(strange("Jegyzet"), 0);
  EXPECT_EQ(missing("Jegyzet", lostIds_), 0);
  db_.close();
}

void FileRepairTest::expectTheLogsRowsIn(const QString &copy) {
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  registerHungarianCollation(db);
  sqlite3_stmt *st = nullptr;
  sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Fogas WHERE DATTOLIG LIKE 'N%'", -1, &st, nullptr);
  EXPECT_EQ(sqlite3_step(st), SQLITE_ROW) << sqlite3_errmsg(db);
  EXPECT_EQ(sqlite3_column_int(st, 0), 60);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// A damaged file whose write-ahead log holds committed rows: they are the file's rows as SQLite
// reads them, so the repair keeps them; the log goes with the copy, which SQLite reads whole
// with it, and the mended file stands without it (beside it, the log would be played into it).
TEST_F(FileRepairTest, RowsCommittedToTheLogAreKeptAndTheLogGoesWithTheCopy) {
  ASSERT_NO_FATAL_FAILURE(buildWithLog());
  const FileRepair r = repair();
  // The log went with the copy, as it was, and nothing of it stands beside the mended file.
  EXPECT_FALSE(QFile::exists(dbPath() + "-wal"));
  EXPECT_FALSE(QFile::exists(dbPath() + "-shm"));
  EXPECT_EQ(read(r.damagedCopy + "-wal"), log_);
  expectEveryCommittedRow();
  expectTrueCount(r.tables.at("Jegyzet"), int(lostIds_.size()));
  EXPECT_FALSE(r.tables.at("Fogas").mended);
  expectTheLogsRowsIn(r.damagedCopy);
}

// A run of this test program of its own, started by the test below: the repair of the file
// TARKOLIN_MEND_FILE, killed (so that nothing of its own clean-up runs) before step
// TARKOLIN_MEND_KILL_AT of the mend.
TEST(MendKilled, ChildRepairsUntilKilled) {
  const QString path = qEnvironmentVariable("TARKOLIN_MEND_FILE");
  if (path.isEmpty()) GTEST_SKIP() << "run by FileRepairTest.EveryStepOfTheMendSurvivesAKill";
  const int killAt = qEnvironmentVariableIntValue("TARKOLIN_MEND_KILL_AT");
  const ScopedMendHooks hooks(MendHooks{[killAt](int step) {
    if (step == killAt) ::kill(::getpid(), SIGKILL);
  }});
  repairDatabaseFile(path, plan());
}

// The mend killed before each of its steps, on a file whose log holds committed rows. Then, as the
// next start does, the cut-short mend is settled (or the next repair settles it itself): either
// the damaged file stands with its log as it was, and the next repair keeps every committed row,
// the log's among them, and claims no count it cannot prove; or the mended file stands, whole,
// with every committed row, and the message names the copy that holds the damaged file and its
// log. Nothing of the mend's own (its half-built file, its journal, a log set aside) is left.
TEST_F(FileRepairTest, EveryStepOfTheMendSurvivesAKill) {
  ASSERT_NO_FATAL_FAILURE(buildWithLog());
  const QByteArray damaged = bytes_;
  int undone = 0, finished = 0, killAt = 0;
  for (;; ++killAt) {
    SCOPED_TRACE(killAt);
    ASSERT_NO_FATAL_FAILURE(putDamagedWithLog());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARKOLIN_MEND_FILE", dbPath());
    env.insert("TARKOLIN_MEND_KILL_AT", QString::number(killAt));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=MendKilled.ChildRepairsUntilKilled"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const bool killed = child.exitStatus() == QProcess::CrashExit;
    if (!killed) ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();

    const bool damagedInPlace = read(dbPath()) == damaged;
    if (damagedInPlace && killAt % 2) {
      // The next repair settles what the killed one left by itself.
      const FileRepair r = repairDatabaseFile(dbPath(), plan());
      expectTrueCount(r.tables.at("Jegyzet"), int(lostIds_.size()));
      EXPECT_FALSE(r.tables.at("Fogas").mended);
      expectEveryCommittedRow();
      ++undone;
    } else {
      const InterruptedMendResult settled = recoverInterruptedMend(dbPath());
      if (damagedInPlace) {
        EXPECT_NE(settled.outcome, InterruptedMend::Finished);
        EXPECT_NE(settled.outcome, InterruptedMend::Failed) << settled.reason.toStdString();
        EXPECT_EQ(read(dbPath()), damaged);
        EXPECT_EQ(read(dbPath() + "-wal"), log_);
        const FileRepair r = repairDatabaseFile(dbPath(), plan());
        expectTrueCount(r.tables.at("Jegyzet"), int(lostIds_.size()));
        EXPECT_FALSE(r.tables.at("Fogas").mended);
        ++undone;
      } else {
        EXPECT_EQ(settled.outcome, killed ? InterruptedMend::Finished : InterruptedMend::None);
        if (killed) {
          EXPECT_TRUE(interruptedMendMessage(settled).contains(settled.damagedCopy));
          EXPECT_EQ(read(settled.damagedCopy), damaged);
          EXPECT_EQ(read(settled.damagedCopy + "-wal"), log_);
          expectTheLogsRowsIn(settled.damagedCopy);
        }
        EXPECT_FALSE(QFile::exists(dbPath() + "-wal"));
        ++finished;
      }
      expectEveryCommittedRow();
    }
    EXPECT_EQ(mendLeftovers(), QStringList());
    if (!killed) break;
  }
  // Kills came both before and after the mended file took the damaged one's place.
  EXPECT_GT(undone, 5);
  EXPECT_GT(finished, 1);
}

// A failure at any step of the mend before the mended file takes the damaged one's place (a log
// that cannot be set aside, a full disk) fails the repair with the damaged file and its log as
// they were, and nothing of the mend's own left beside them.
TEST_F(FileRepairTest, AFailureAtAnyStepBeforeTheSwapLeavesTheDamagedFileWithItsLog) {
  ASSERT_NO_FATAL_FAILURE(buildWithLog());
  const QByteArray damaged = bytes_;
  int failAt = 0;
  for (;; ++failAt) {
    SCOPED_TRACE(failAt);
    ASSERT_NO_FATAL_FAILURE(putDamagedWithLog());
    const ScopedMendHooks hooks(MendHooks{[failAt](int step) {
      if (step == failAt) throw StorageError(QStringLiteral("nincs elég hely a lemezen"));
    }});
    QString refusal;
    try {
      repairDatabaseFile(dbPath(), plan());
    } catch (const StorageError &e) {
      refusal = e.message();
    }
    if (read(dbPath()) != damaged) break;  // the failure came once the mended file was in place
    EXPECT_EQ(refusal, "A sérült adatbázis fájl (Tarkolin.db) nem javítható: nincs elég hely a lemezen");
    EXPECT_EQ(read(dbPath() + "-wal"), log_);
    EXPECT_EQ(mendLeftovers(), QStringList());
    EXPECT_EQ(recoverInterruptedMend(dbPath()).outcome, InterruptedMend::None);
  }
  // The steps before the swap: the journal, the tables, the flush, the logs set aside, the rename.
  EXPECT_GT(failAt, 8);
}

// A copy of the damaged file that a kill cut short while it was written holds only part of the
// file: it never has the copy's name, and the next repair removes it before it keeps its own.
TEST_F(FileRepairTest, ACopyCutShortIsNeverTakenForAWholeOne) {
  ASSERT_NO_FATAL_FAILURE(buildWithLog());
  ASSERT_NO_FATAL_FAILURE(putDamagedWithLog());
  for (const char *part : {"Tarkolin_serult.db-wal.resz", "Tarkolin_serult_2.db.resz"}) {
    QFile f(dir_.filePath(part));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes_.left(3 * pageSize_));
  }
  const FileRepair r = repairDatabaseFile(dbPath(), plan());
  EXPECT_EQ(r.damagedCopy, dir_.filePath("Tarkolin_serult.db"));
  EXPECT_EQ(read(r.damagedCopy), bytes_);
  EXPECT_EQ(read(r.damagedCopy + "-wal"), log_);
  EXPECT_EQ(QDir(dir_.path()).entryList({"*.resz"}, QDir::Files), QStringList());
}

// A log is read as SQLite reads it whatever damage it took (its header, a frame's header or page,
// a log cut short): the file with the log laid over it is, byte for byte, what SQLite's own
// checkpoint of the same file and log writes into the file.
TEST_F(FileRepairTest, ALogDamagedAtRandomIsReadAsSqliteReadsIt) {
  build(200, 20);
  commitToLog(dbPath(),
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
              "INSERT INTO Fogas (DATTOLIG, HELY, DARAB, MEGJ) SELECT printf('N%05d', i), 'Napló', i, "
              "replace(hex(zeroblob(300)), '0', 'n') FROM n;"
              "UPDATE Ossz SET HSZ = HSZ + 1 WHERE rowid < 50;"
              "INSERT INTO Jegyzet (SZOV, SZAM, VALOS) VALUES ('új', 1, 1.5);"
              "DELETE FROM Fogas WHERE rowid % 3 = 0;"
              "UPDATE Jegyzet SET SZOV = 'más' WHERE rowid > 150");
  const QByteArray file = read(dbPath()), log = read(dbPath() + "-wal");
  const qsizetype frameSize = 24 + pageSize_;
  const qsizetype frames = (log.size() - 32) / frameSize;
  ASSERT_GT(frames, 10);
  const QString judged = dir_.filePath("biro.db");
  std::mt19937 random(89);
  int withCommits = 0, runs = 0;
  for (int run = 0; run < 80; ++run) {
    QByteArray damaged = log;
    const qsizetype frame = 32 + qsizetype(random() % frames) * frameSize;
    const char bit = char(1 << random() % 8);
    switch (run % 4) {
      case 0:
        damaged[random() % 32] ^= bit;
        break;
      case 1:
        damaged[frame + random() % 24] ^= bit;
        break;
      case 2:
        damaged[frame + 24 + random() % pageSize_] ^= bit;
        break;
      default:
        damaged.truncate(32 + qsizetype(random() % (log.size() - 32)));
    }
    for (const char *suffix : {"", "-wal", "-shm"}) QFile::remove(judged + suffix);
    for (const auto &[path, bytes] : {std::pair{judged, file}, std::pair{judged + "-wal", damaged}}) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_EQ(f.write(bytes), bytes.size());
    }
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(judged).constData(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << "run " << run;
    const std::optional<QByteArray> ours = withCommittedLog(file, damaged);
    EXPECT_TRUE(ours.value_or(file) == read(judged)) << "run " << run;
    withCommits += ours.has_value();
    ++runs;
  }
  // The damage left commits to read in many runs, and none in others.
  EXPECT_GT(withCommits, 20);
  EXPECT_LT(withCommits, runs);
}

// A row that a whole index of its table names with its key fields, lying whole on a page, is
// kept in its table under the row id the index gives it: whatever another entry points at,
// whatever divider key above it changed, whatever its own cell's row id became.
TEST_F(FileRepairTest, ARowAWholeIndexNamesIsKeptInItsTableWhereverItsCellOrAnotherEntryPoints) {
  struct Case {
    const char *name;
    std::function<void(FileRepairTest &)> damage;
  };
  // The row id of a cell rewritten in its two bytes.
  const auto rowIdMade = [](FileRepairTest &t, std::int64_t rowid, std::int64_t to) {
    const qsizetype c = t.rowCell("Fogas", rowid);
    ASSERT_GT(c, 0);
    std::int64_t size = 0, was = 0;
    const int a = varint(t.bytes_, c, &size);
    ASSERT_EQ(varint(t.bytes_, c + a, &was), 2);
    ASSERT_EQ(to >> 14, 0);
    t.bytes_[c + a] = char(0x80 | (to >> 7));
    t.bytes_[c + a + 1] = char(to & 0x7f);
  };
  // Row 300's id with the bit `bit` flipped onto another row's id, on its own leaf or another.
  const auto rowIdFlippedOntoAnother = [&](FileRepairTest &t, std::int64_t bit, bool sameLeaf) {
    int leaf = 0, other = 0;
    t.rowCell("Fogas", 300, &leaf);
    t.rowCell("Fogas", 300 ^ bit, &other);
    ASSERT_EQ(leaf == other, sameLeaf);
    rowIdMade(t, 300, 300 ^ bit);
  };
  const std::vector<Case> cases = {
      {"the scratch table's entry names the root of the table of its shape",
       [](FileRepairTest &t) {
         t.alterRaw(
             "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET rootpage = (SELECT rootpage FROM "
             "sqlite_schema WHERE name = 'Ossz') WHERE name = 'Ossz_tmp'");
       }},
      {"a divider key of the root raised past every row and the free list pointer on page 1",
       [](FileRepairTest &t) {
         const int top = t.root("Fogas");
         ASSERT_EQ(t.pages("Fogas", "internal"), std::vector<int>{top});
         ASSERT_GT(t.cells(top), 4);
         std::int64_t key = 0;
         const qsizetype divider = t.cell(top, t.cells(top) / 2) + 4;
         ASSERT_EQ(varint(t.bytes_, divider, &key), 2);
         t.bytes_[divider] = char(0xff);
         t.bytes_[divider + 1] = char(0x7f);
         t.pointTo(32, 1);
       }},
      {"a row id of a middle leaf with a bit flipped",
       [&](FileRepairTest &t) { rowIdMade(t, 300, 300 ^ 4096); }},
      {"a row id of the last leaf with a bit flipped",
       [&](FileRepairTest &t) { rowIdMade(t, 998, 998 ^ 8192); }},
      {"a row id made that of a far row", [&](FileRepairTest &t) { rowIdMade(t, 300, 900); }},
      {"a row id with a bit flipped onto another row's of its page",
       [&](FileRepairTest &t) { rowIdFlippedOntoAnother(t, 8, true); }},
      {"a row id with a bit flipped onto a row's of another leaf",
       [&](FileRepairTest &t) { rowIdFlippedOntoAnother(t, 256, false); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (!buildDamaged(c.damage)) return;
    const FileRepair r = repair();
    for (const QString &t : {QStringLiteral("Fogas"), QStringLiteral("Ossz")}) {
      const RepairReport &report = r.tables.at(t);
      EXPECT_TRUE(report.lostKnown && report.lost == 0 && report.damagedRows.empty()) << t.toStdString();
      if (report.mended) {
        EXPECT_EQ(report.saved, 1000) << t.toStdString();
      }
    }
    EXPECT_FALSE(r.tables.at("Ossz").mended);
    expectEveryTableHolds(1000);
  }
}

// A page belongs to a row's chain only when it can be an overflow page: where a page of the
// chain was written over with a b-tree page, or in the middle with a page whose link names a
// page past the end of the file, the field ends before it, is kept cut and is named, and holds
// no byte of that page. The last page's link is never followed, as SQLite never follows it: a
// last page whose link alone names a page past the end keeps the field whole.
TEST_F(FileRepairTest, AChainEndsWhereAPageOfItIsNoOverflowPage) {
  struct Case {
    const char *name;
    int at;  // the page of the chain written over; -1 the last
    bool btree;
  };
  const std::vector<Case> cases = {
      {"a b-tree page in the middle", 1, true},
      {"a b-tree page at the end", -1, true},
      {"a page whose link is past the end in the middle", 1, false},
      {"the link past the end at the end", -1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // 13 kB of one letter: four overflow pages.
    ASSERT_NO_FATAL_FAILURE(buildWith(
        50, 20, {"UPDATE Fogas SET MEGJ = replace(hex(zeroblob(6500)), '0', 'a') WHERE rowid = 7"}));
    const std::vector<int> chain = pages("Fogas", "overflow");
    ASSERT_GE(chain.size(), 3u);
    const int over = c.at < 0 ? chain.back() : chain[std::size_t(c.at)];
    const std::uint32_t filePages = std::uint32_t(bytes_.size() / pageSize_);
    if (c.btree) {
      const int leaf = pages("Jegyzet", "leaf").front();
      bytes_.replace(at(over), pageSize_, bytes_.mid(at(leaf), pageSize_));
    } else {
      if (c.at >= 0) bytes_.replace(at(over), pageSize_, QByteArray(pageSize_, 'z'));
      pointTo(at(over), filePages + 1000);
    }
    const FileRepair r = repair();
    const RepairReport &fogas = r.tables.at("Fogas");
    if (c.at < 0 && !c.btree) {
      EXPECT_TRUE(fogas.cutFields.empty());
      openMended();
      EXPECT_EQ(scalar("SELECT MEGJ FROM main.Fogas WHERE rowid = 7"), QString(13000, 'a'));
      EXPECT_EQ(count("Fogas"), 50);
      for (const QString &t : kTables) EXPECT_EQ(strange(t), 0) << t.toStdString();
      db_.close();
      continue;
    }
    EXPECT_TRUE(fogas.mended);
    ASSERT_EQ(fogas.cutFields.size(), 1u);
    EXPECT_EQ(fogas.cutFields[0].rowId, 7);
    EXPECT_EQ(fogas.cutFields[0].field, "MEGJ");
    openMended();
    const QString kept = scalar("SELECT MEGJ FROM main.Fogas WHERE rowid = 7");
    EXPECT_GT(kept.size(), 100);
    EXPECT_LT(kept.size(), 13000);
    EXPECT_EQ(kept, QString(kept.size(), 'a'));
    EXPECT_EQ(count("Fogas"), 50);
    EXPECT_EQ(count("Jegyzet"), 50);
    for (const QString &t : kTables) EXPECT_EQ(strange(t), t == "Fogas" ? 1 : 0) << t.toStdString();
    db_.close();
  }
}

// Rows deleted without secure delete stay on their freed leaves. With the free list's place and
// count in the header damaged and the root of their table zeroed, a leaf no tree holds may be a
// freed one: its rows are kept only where the whole index names them; with no whole index they
// are left in the copy and counted, and no deleted row is ever live again. With both header
// fields zeroed the list's trunk, found by its page, shows which leaves were freed.
TEST_F(FileRepairTest, RowsOnLeavesThatMayBeFreedOnesAreKeptOnlyWhereAWholeIndexNamesThem) {
  struct Case {
    const char *name;
    bool indexWhole;
    // The free list's first trunk and page count in the header: the first past the file's end;
    // both zeroed read as an empty free list that reads whole, though freed pages lie in the file.
    bool zeroed;
    bool trunkZeroed = false;
  };
  for (const Case &c :
       {Case{"index whole", true, false}, Case{"an index leaf zeroed", false, false},
        Case{"index whole, the free list zeroed in the header", true, true},
        Case{"an index leaf zeroed, the free list zeroed in the header", false, true},
        Case{"index whole, the free list zeroed in the header and its trunk zeroed", true, true, true}}) {
    const bool indexWhole = c.indexWhole;
    SCOPED_TRACE(c.name);
    build(4000, 700);
    alterRaw("PRAGMA secure_delete = OFF; DELETE FROM Ossz WHERE rowid BETWEEN 1001 AND 2000");
    const int top = root("Ossz");
    ASSERT_EQ(bytes_[at(top)], char(0x05)) << "the totals' root is an interior page";
    const std::uint32_t trunk = std::uint32_t(u16(32)) << 16 | std::uint32_t(u16(34));
    ASSERT_GT(trunk, 0u);
    zeroPage(top);
    if (!indexWhole) zeroPage(pages("Ossz__DATTOLIG", "leaf").front());
    if (c.trunkZeroed) zeroPage(int(trunk));
    pointTo(32, c.zeroed ? 0 : std::uint32_t(bytes_.size() / pageSize_) + 100);
    pointTo(36, c.zeroed ? 0 : 3);
    const FileRepair r = repair();
    const RepairReport &totals = r.tables.at("Ossz");
    openMended();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM main.Ossz WHERE rowid BETWEEN 1001 AND 2000").toInt(), 0)
        << "deleted rows are live again";
    EXPECT_EQ(strange("Ossz"), 0);
    const int kept = count("Ossz");
    db_.close();
    if (c.zeroed && !c.trunkZeroed) {
      // The trunk names the leaves of the deleted rows: freed, neither kept nor said to be of
      // uncertain standing; every live row is kept. The freed pages of its index, which no free
      // list accounts for now, may make the count a bound.
      EXPECT_EQ(kept, 3000);
      EXPECT_EQ(r.uncertainRows, 0);
      expectTrueCount(totals, 0);
    } else if (indexWhole && c.zeroed) {
      // The deleted rows the index argues against are said, not kept.
      EXPECT_EQ(kept, 3000);
      EXPECT_GT(r.uncertainRows, 0);
      expectTrueCount(totals, 0);
    } else if (indexWhole) {
      EXPECT_EQ(kept, 3000);
      EXPECT_TRUE(totals.lostKnown);
      EXPECT_EQ(totals.lost, 0);
    } else {
      // Live or deleted, the rows no index names cannot be told apart: they are counted, and
      // the loss is bounded by them.
      EXPECT_GE(r.uncertainRows, 3000 - kept);
      EXPECT_GE(totals.uncertain, 3000 - kept);
      EXPECT_FALSE(totals.lostKnown);
      expectTrueCount(totals, 3000 - kept);
    }
  }
}

// A staging table holds rows only until they are stored elsewhere, and the program throws its
// rows away at its start: a repair keeps none there. A twin's leaf found under its entry goes
// back to the twin, whose whole index names its rows; rows of its own stay in the copy, said.
TEST_F(FileRepairTest, AStagingTableComesOutEmptyAndTheRowsUnderItsEntryGoWhereTheyAreProven) {
  struct Case {
    const char *name;
    std::function<void(FileRepairTest &, int *handedOn, int *leftInCopy)> damage;
    bool twinMended;
  };
  // The leaf of Ossz in the middle, copied over the staging table's empty root or swapped with it.
  const auto twinLeafAtStagingRoot = [](FileRepairTest &t, int *handedOn, bool swap) {
    const std::vector<int> leaves = t.pages("Ossz", "leaf");
    const int leaf = leaves[leaves.size() / 2], root = t.root("Ossz_tmp");
    ASSERT_EQ(t.bytes_[t.at(root)], char(0x0D));
    *handedOn = int(t.rowIdsOn(t.bytes_, leaf).size());
    const QByteArray kept = t.bytes_.mid(t.at(root), t.pageSize_);
    t.bytes_.replace(t.at(root), t.pageSize_, t.bytes_.mid(t.at(leaf), t.pageSize_));
    if (swap) t.bytes_.replace(t.at(leaf), t.pageSize_, kept);
  };
  const std::vector<Case> cases = {
      {"its empty root leaf swapped with a leaf of its twin",
       [&](FileRepairTest &t, int *handedOn, int *) { twinLeafAtStagingRoot(t, handedOn, true); }, true},
      {"a leaf of its twin copied over its empty root",
       [&](FileRepairTest &t, int *handedOn, int *) { twinLeafAtStagingRoot(t, handedOn, false); }, false},
      {"rows staged in it, the file sound",
       [](FileRepairTest &t, int *, int *leftInCopy) {
         t.alterRaw(
             "INSERT INTO Ossz_tmp (DATTOLIG, HSZ, HS, NHSZ) VALUES ('U00001', 1, 0.5, 1), ('U00002', 2, "
             "1.5, "
             "2), ('U00003', 3, 2.5, 3)");
         *leftInCopy = 3;
       },
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int handedOn = 0, leftInCopy = 0;
    if (!buildDamaged([&](FileRepairTest &t) { c.damage(t, &handedOn, &leftInCopy); })) return;
    write();
    const FileRepair r = repairDatabaseFile(dbPath(), stagingPlan());
    const RepairReport &staging = r.tables.at("Ossz_tmp");
    EXPECT_TRUE(staging.mended);
    EXPECT_TRUE(staging.staging);
    EXPECT_EQ(staging.handedOn, handedOn);
    EXPECT_EQ(staging.leftInCopy, leftInCopy);
    EXPECT_EQ(r.unplacedRows, leftInCopy);
    const RepairReport &twin = r.tables.at("Ossz");
    EXPECT_EQ(twin.mended, c.twinMended);
    EXPECT_TRUE(twin.lostKnown);
    EXPECT_EQ(twin.lost, 0);
    expectEveryTableHolds(1000);
  }
}

}  // namespace
}  // namespace storage::test
