// The header's page count held against the file's size, judged by SQLite itself: the count it
// believes (PRAGMA page_count on the file opened read-only) against the pages the file holds.
#include "platform/storage/file_header.h"
#include "platform/storage/storage_error.h"
#include "storage_fixture.h"

#include <sqlite3.h>

#include <QFile>
#include <QUrl>

#include <cstring>
#include <random>

namespace storage::test {
namespace {

void put32(QByteArray &b, int at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (24 - 8 * i));
}

class FileHeaderTest : public StorageFixture {
 protected:
  QString path() const { return dir_.filePath("Tarkolin.db"); }
  void writeBytes(const QByteArray &bytes) {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  static QByteArray readBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The file as it stands (these bytes) counts as damaged, is not opened, and nothing writes
  // to it.
  void expectDamagedAndNotOpened(const QByteArray &bytes) {
    EXPECT_TRUE(Database::fileIsDamaged(path()));
    try {
      db_.open(dir_.path(), "Tarkolin.db");
      ADD_FAILURE() << "opened";
    } catch (const StorageError &e) {
      EXPECT_TRUE(e.message().startsWith("Az adatbázis fájl sérült")) << e.message().toStdString();
      EXPECT_FALSE(db_.isOpen());
    }
    EXPECT_EQ(readBytes(path()), bytes);
  }
  // The page count SQLite works with on the file as it stands; -1 when it refuses the file.
  int sqlitePageCount() {
    sqlite3 *db = nullptr;
    const QByteArray uri = QUrl::fromLocalFile(path()).toEncoded() + "?mode=ro";
    int count = -1;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
      sqlite3_stmt *s = nullptr;
      if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &s, nullptr) == SQLITE_OK &&
          sqlite3_step(s) == SQLITE_ROW)
        count = sqlite3_column_int(s, 0);
      sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return count;
  }
};

// Files made by SQLite, their header's count, change counter and "version-valid-for" number
// and their length changed at random: a disagreement is found exactly where SQLite believes
// fewer pages than the file holds.
TEST_F(FileHeaderTest, FindsExactlyTheCountsSQLiteBelievesShortOfTheFile) {
  for (int pageSize : {512, 4096, 65536}) {
    QFile::remove(path());
    createFile("Tarkolin.db",
               {QStringLiteral("PRAGMA page_size = %1").arg(pageSize), "CREATE TABLE T (A TEXT, B INTEGER)",
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 800) INSERT INTO T "
                "SELECT printf('%.200c', 'x') || i, i FROM n"});
    const QByteArray sound = readBytes(path());
    ASSERT_EQ(sound.size() % pageSize, 0);
    const auto pages = std::uint32_t(sound.size() / pageSize);
    ASSERT_GT(pages, 4u) << pageSize;
    std::mt19937 rng(20261215u + unsigned(pageSize));
    int found = 0, notFound = 0, refused = 0;
    for (int i = 0; i < 120; ++i) {
      QByteArray bytes = sound;
      const std::uint32_t counter = rng();
      put32(bytes, 24, counter);
      // Mostly valid for the counter, sometimes not (SQLite then takes the file's size).
      put32(bytes, 92, rng() % 4 ? counter : counter + 1 + rng() % 5);
      // Zero, short of the file (but holding the list of tables, which SQLite reads first), the
      // file's own, or beyond it.
      const std::uint32_t count = rng() % 6 == 0 ? 0 : std::uint32_t(3 + rng() % (pages));
      put32(bytes, 28, count);
      // Cut short, lengthened by whole pages or by a part of one, or left.
      switch (rng() % 4) {
        case 0:
          bytes.truncate(bytes.size() - qsizetype(rng() % (pageSize * 2)));
          break;
        case 1:
          bytes.append(QByteArray(qsizetype(rng() % 3 + 1) * pageSize, '\0'));
          break;
        case 2:
          bytes.append(QByteArray(qsizetype(rng() % (pageSize - 1) + 1), 'z'));
          break;
        default:
          break;
      }
      writeBytes(bytes);
      SCOPED_TRACE(testing::Message() << "page size " << pageSize << ", case " << i << ", count " << count
                                      << ", bytes " << bytes.size());
      const int believed = sqlitePageCount();
      const std::int64_t held = (bytes.size() + pageSize - 1) / pageSize;
      const std::optional<ShortPageCount> fromBytes = pageCountShortOfFile(bytes.left(100), bytes.size());
      const std::optional<ShortPageCount> fromFile = pageCountShortOfFile(path());
      // A file SQLite refuses outright (a count beyond the file, say) is not opened to be
      // written over; where it reads the file, the count it works with decides.
      if (believed < 0) {
        ++refused;
        if (count > held) EXPECT_FALSE(fromBytes.has_value());
        continue;
      }
      const bool shortOfFile = believed < held;
      EXPECT_EQ(fromBytes.has_value(), shortOfFile) << "SQLite believes " << believed << " of " << held;
      EXPECT_EQ(fromFile.has_value(), shortOfFile);
      if (fromBytes) {
        EXPECT_EQ(std::int64_t(fromBytes->headerPages), believed);
        EXPECT_EQ(fromBytes->filePages, held);
        ++found;
      } else {
        ++notFound;
      }
    }
    // The cases reach both answers.
    EXPECT_GT(found, 10);
    EXPECT_GT(notFound, 10);
    EXPECT_LT(refused, 60);
  }
}

TEST_F(FileHeaderTest, ANonSQLiteHeaderOrABadPageSizeSaysNothing) {
  QByteArray header(100, '\0');
  std::memcpy(header.data(), "SQLite format 3\0", 16);
  put32(header, 28, 2);
  auto withPageSize = [&](int size) {
    QByteArray h = header;
    h[16] = char(size >> 8);
    h[17] = char(size);
    return h;
  };
  EXPECT_TRUE(pageCountShortOfFile(withPageSize(1024), 4 * 1024).has_value());
  EXPECT_TRUE(pageCountShortOfFile(withPageSize(1), 3 * 65536).has_value());  // 1 stands for 65536
  EXPECT_FALSE(pageCountShortOfFile(withPageSize(1024), 2 * 1024).has_value());
  for (int bad : {0, 256, 1000, 3072}) EXPECT_FALSE(pageCountShortOfFile(withPageSize(bad), 1 << 20)) << bad;
  QByteArray other = withPageSize(1024);
  other[0] = 'X';
  EXPECT_FALSE(pageCountShortOfFile(other, 1 << 20));
  EXPECT_FALSE(pageCountShortOfFile(withPageSize(1024).left(60), 1 << 20));
}

// The layer's own checks: such a file counts as damaged, and it is not opened (nothing writes
// to it); the same file with its count mended opens.
TEST_F(FileHeaderTest, AFileWithAShortCountIsDamagedAndNotOpened) {
  db_.close();
  createFile("Tarkolin.db", {"CREATE TABLE T (A TEXT, B INTEGER)",
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                             "INSERT INTO T SELECT printf('%.300c', 'x') || i, i FROM n"});
  const QByteArray sound = readBytes(path());
  QByteArray bytes = sound;
  const auto pages = std::uint32_t(bytes.size() / 4096);
  ASSERT_EQ(bytes.mid(24, 4), bytes.mid(92, 4));
  put32(bytes, 28, pages - 3);
  writeBytes(bytes);
  expectDamagedAndNotOpened(bytes);
  writeBytes(sound);
  EXPECT_FALSE(Database::fileIsDamaged(path()));
  db_.open(dir_.path(), "Tarkolin.db");
  EXPECT_TRUE(db_.isOpen());
}

// A reserved-bytes value in the header that the pages contradict: the file counts as damaged
// and is not opened. Pages appended past the trees that show another value (each ending 9
// bytes short) are no evidence against a header under which every tree reads whole.
TEST_F(FileHeaderTest, AHeaderLayoutThePagesContradictIsDamagedAndNotOpened) {
  db_.close();
  createFile("Tarkolin.db", {"CREATE TABLE T (A TEXT, B INTEGER)", "CREATE INDEX T__B ON T (B)",
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                             "INSERT INTO T SELECT printf('%.300c', 'x') || i, i FROM n"});
  const QByteArray sound = readBytes(path());
  EXPECT_FALSE(headerLayoutContradicted(path()));
  QByteArray bytes = sound;
  bytes[20] = char(8);
  writeBytes(bytes);
  EXPECT_TRUE(headerLayoutContradicted(path()));
  expectDamagedAndNotOpened(bytes);

  bytes = sound;
  const int pages = int(bytes.size() / 4096);
  for (int i = 0; i < 3 * pages; ++i) {
    QByteArray page(4096, '\0');
    const int cell = 4096 - 9 - 5;
    page[0] = char(0x0D);
    page[4] = char(1);
    page[5] = char(cell >> 8);
    page[6] = char(cell);
    page[8] = char(cell >> 8);
    page[9] = char(cell);
    page[cell] = char(3);  // payload of 3 bytes, row id 1: a header of 2 and one byte's integer
    page[cell + 1] = char(1);
    page[cell + 2] = char(2);
    page[cell + 3] = char(1);
    page[cell + 4] = char(7);
    bytes += page;
  }
  put32(bytes, 28, std::uint32_t(bytes.size() / 4096));
  writeBytes(bytes);
  EXPECT_FALSE(headerLayoutContradicted(path()));
  db_.open(dir_.path(), "Tarkolin.db");
  EXPECT_TRUE(db_.isOpen());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM T"), "500");
}

}  // namespace
}  // namespace storage::test
