// The restore window inside the whole program: archives made by the backup window, and
// hostile ones made by hand.
#include "archive_fixture.h"
#include "full_disk_hooks.h"
#include "qstring_print.h"

#include "archive/archive_rules.h"
#include "archive/restore_staging.h"
#include "archive/restore_transaction.h"
#include "archive/zip_archive.h"
#include "datastore/database_files.h"
#include "platform/forms/app_errors.h"
#include "platform/storage/collation.h"

#include <QDirIterator>

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <map>

namespace {

using archive::kNotGiven;

const QString kInvalid = QStringLiteral("Nem elérhető, vagy hibás a megadott fájl !!!");
const QString kExtraction = QStringLiteral("Hiba az állományok kicsomagolásakor !!!");
const QString kFailed = QStringLiteral("Hiba történt adatvisszaállítás közben !!!");

TEST(RestoreRules, BareEntryNames) {
  for (const char *name : {"1.bmp", "Tarkolin.db", ".rejtett", "őszi ponty.tif", "a..b"})
    EXPECT_TRUE(archive::isBareEntryName(QString::fromUtf8(name))) << name;
  for (const char *name : {"", ".", "..", "../x", "/x", "sub/x", "a\\b",
                           "a\x01"
                           "b",
                           "x\n"})
    EXPECT_FALSE(archive::isBareEntryName(QString::fromUtf8(name))) << name;
}

class Restore : public ArchiveTest {
 protected:
  QString db() const { return file(datastore::mainDatabaseFile()); }

  // Every file under the program folder with its bytes (the backup log aside, which a
  // restore adds to).
  std::map<QString, QByteArray> liveFiles() const {
    std::map<QString, QByteArray> out;
    QDirIterator it(folder_, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString p = it.next();
      if (!p.endsWith(datastore::logDatabaseFile())) out[QDir(folder_).relativeFilePath(p)] = readBytes(p);
    }
    return out;
  }

  // Every row of every table of a database file, as text.
  static QStringList dump(const QString &path) {
    QStringList out;
    sqlite3 *d = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &d, SQLITE_OPEN_READONLY, nullptr);
    for (const datastore::TableDef &t : datastore::tableSchema()) {
      if (t.file != datastore::DbFile::Main) continue;
      sqlite3_stmt *st = nullptr;
      const QByteArray sql = "SELECT * FROM \"" + t.name.toUtf8() + "\" ORDER BY rowid";
      EXPECT_EQ(sqlite3_prepare_v2(d, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sql.constData();
      while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList row{t.name};
        for (int i = 0; i < sqlite3_column_count(st); ++i)
          row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
        out << row.join('|');
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(d);
    return out;
  }

  // The backed-up photo and its copy are back, the log says the restore is done, and nothing
  // of the restore is left over.
  void expectTheOnePhotoRestored() {
    EXPECT_EQ(readBytes(fotok("1.bmp")), "thumb:1.bmp");
    EXPECT_EQ(readBytes(fotopcsh("1.jpg")), "copy:1.bmp");
    EXPECT_EQ(lastLog().last(), "Adatállományok visszaállítva !");
    expectNothingLeft();
  }

  // A backup of one photo with its copy and one fish, to start the hostile archives from.
  std::vector<ZipEntry> goodEntries(const QString &path) {
    photo(QStringLiteral("1.bmp"), true);
    addRecord(table("T_Hal"), {{"NEV", "Ponty"}});
    backUp(path);
    boxes_.clear();
    logRowsAtBox_.clear();
    return readZip(path);
  }
};

TEST_F(Restore, RoundTripBringsBackTheTablesAndThePhotosAndLogsTheRestore) {
  photo(QStringLiteral("1.bmp"), true);
  photo(QStringLiteral("2.tif"), false);
  addRecord(table("T_Hal"), {{"NEV", "Ponty"}});
  addRecord(table("T_Elohely"), {{"NEV", "Tó"}});
  const QString path = outside(QStringLiteral("mentés.zip"));
  backUp(path);
  const std::vector<ZipEntry> archived = readZip(path);
  ASSERT_FALSE(archived.empty());
  const std::map<QString, QByteArray> backedUp = liveFiles();

  // Changes after the backup: rows, photos replaced and removed, an unlisted photo added.
  addRecord(table("T_Hal"), {{"NEV", "Csuka"}});
  table("T_Elohely").first();
  boxes_.answerYes();  // the delete is confirmed as the user would
  table("T_Elohely").deleteRecord();
  writeFile(fotok(QStringLiteral("1.bmp")), "changed");
  QFile::remove(fotopcsh(QStringLiteral("1.jpg")));
  writeFile(fotok(QStringLiteral("3.bmp")), "unlisted");
  writeFile(fotopcsh(QStringLiteral("3.jpg")), "unlisted copy");
  boxes_.clear();
  logRowsAtBox_.clear();

  restore(path);

  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().text, "Adatvisszaállítás véget ért !!!");
  EXPECT_EQ(boxes_.last().caption, "Eljárás:");
  EXPECT_EQ(logRowsAtBox_, std::vector<int>{1});
  // Every table as it was archived, Config too; Archfoto emptied.
  QByteArray expected = archived.back().bytes;
  expected = changedDatabase(expected, dir_.path(), "DELETE FROM Archfoto");
  QFile scratch(QDir(dir_.path()).filePath("expected.db"));
  ASSERT_TRUE(scratch.open(QIODevice::WriteOnly));
  scratch.write(expected);
  scratch.close();
  EXPECT_EQ(dump(db()), dump(scratch.fileName()));
  EXPECT_EQ(table("T_Hal").recordCount(), 1);
  EXPECT_EQ(storedRows("Archfoto"), 0);
  EXPECT_EQ(table("Config").recordCount(), 1);

  // Listed photos and copies back, unlisted ones kept.
  for (const char *f : {"Fotok/1.bmp", "Fotopcsh/1.jpg", "Fotok/2.tif"})
    EXPECT_EQ(readBytes(file(f)), backedUp.at(f)) << f;
  EXPECT_EQ(readBytes(fotok("3.bmp")), "unlisted");
  EXPECT_EQ(readBytes(fotopcsh("3.jpg")), "unlisted copy");

  ASSERT_EQ(storedRows("M_naplo"), 2);
  EXPECT_EQ(lastLog(), (QStringList{"Mentés visszaállítása", "Adatállományok visszaállítva !"}));
  table("M_naplo").last();
  EXPECT_EQ(table("M_naplo").fieldByName("CFALL").asString(), path);
  EXPECT_EQ(table("M_naplo").fieldByName("MERET").asInteger(), QFileInfo(path).size());
  expectNothingLeft();
  for (storage::Table *t : DataModule2->tables()) EXPECT_TRUE(t->isActive()) << t->tableName().toStdString();
}

TEST_F(Restore, MissingPhotoFoldersAreCreatedThenFilled) {
  photo(QStringLiteral("1.bmp"), true);
  const QString path = outside(QStringLiteral("m.zip"));
  backUp(path);
  ASSERT_TRUE(QDir(fotok()).removeRecursively());
  ASSERT_TRUE(QDir(fotopcsh()).removeRecursively());
  restore(path);
  expectTheOnePhotoRestored();
}

TEST_F(Restore, TwoEntriesOfOneNameAreThePhotoThenItsCopy) {
  const QString path = outside(QStringLiteral("kettős.zip"));
  std::vector<ZipEntry> entries = goodEntries(path);
  const QByteArray database = changedDatabase(
      entries.back().bytes, dir_.path(), "DELETE FROM Archfoto; INSERT INTO Archfoto(FILE) VALUES('7.jpg')");
  writeZip(path, {{"7.jpg", 0, "photo 7"}, {"7.jpX", 0, "copy 7"}, {"Tarkolin.db", 0, database}});
  renameInZip(path, "7.jpX", "7.jpg");
  restore(path);
  EXPECT_EQ(boxes_.last().text, "Adatvisszaállítás véget ért !!!");
  EXPECT_EQ(readBytes(fotok("7.jpg")), "photo 7");
  EXPECT_EQ(readBytes(fotopcsh("7.jpg")), "copy 7");
}

TEST_F(Restore, HostileOrBrokenArchivesChangeNothingLiveAndAreLogged) {
  const QString good = outside(QStringLiteral("jó.zip"));
  const std::vector<ZipEntry> entries = goodEntries(good);
  ASSERT_EQ(entries.size(), 3u);
  const QByteArray database = entries.back().bytes;
  auto with = [&](std::vector<ZipEntry> extra) {
    std::vector<ZipEntry> out = entries;
    out.insert(out.begin() + 2, extra.begin(), extra.end());
    return out;
  };
  auto withDatabase = [&](const char *sql) {
    std::vector<ZipEntry> out = entries;
    out.back().bytes = changedDatabase(database, dir_.path(), sql);
    return out;
  };
  const QByteArray goodBytes = readBytes(good);

  struct Case {
    const char *what;
    std::function<void(const QString &)> make;
    QString message;
  };
  const Case cases[] = {
      {"not a zip", [](const QString &p) { writeFile(p, "PK nem tömörítvény"); }, kInvalid},
      {"truncated", [&](const QString &p) { writeFile(p, goodBytes.left(goodBytes.size() / 2)); }, kInvalid},
      {"../x",
       [&](const QString &p) {
         writeZip(p, with({{"../x", 0, "x"}}));
       },
       kInvalid},
      {"/x",
       [&](const QString &p) {
         writeZip(p, with({{"/x", 0, "x"}}));
       },
       kInvalid},
      {"sub/x",
       [&](const QString &p) {
         writeZip(p, with({{"sub/x", 0, "x"}}));
       },
       kInvalid},
      {"veltrin",
       [&](const QString &p) {
         writeZip(p, with({{"veltrin", 0, "#!/bin/sh\n"}}));
       },
       kInvalid},
      {"M_naplo.db",
       [&](const QString &p) {
         writeZip(p, with({{"M_naplo.db", 0, "x"}}));
       },
       kInvalid},
      {"no Tarkolin.db",
       [&](const QString &p) { writeZip(p, std::vector<ZipEntry>(entries.begin(), entries.end() - 1)); },
       kInvalid},
      {"two Tarkolin.db",
       [&](const QString &p) {
         writeZip(p, with({{"Tarkolin.dX", 0, database}}));
         renameInZip(p, "Tarkolin.dX", "Tarkolin.db");
       },
       kInvalid},
      {"Archfoto ../x",
       [&](const QString &p) { writeZip(p, withDatabase("UPDATE Archfoto SET FILE = '../x'")); }, kInvalid},
      {"Archfoto names the database",
       [&](const QString &p) {
         writeZip(p, withDatabase("INSERT INTO Archfoto(FILE) VALUES('Tarkolin.db')"));
       },
       kInvalid},
      {"a trigger",
       [&](const QString &p) {
         writeZip(p, withDatabase("CREATE TRIGGER t AFTER INSERT ON Config BEGIN DELETE FROM T_Hal; END"));
       },
       kInvalid},
      {"a table missing", [&](const QString &p) { writeZip(p, withDatabase("DROP TABLE Stat_tmp")); },
       kInvalid},
      {"not a database",
       [&](const QString &p) {
         std::vector<ZipEntry> e = entries;
         e.back().bytes = "SQLite format 3 nem az";
         writeZip(p, e);
       },
       kInvalid},
      {"a header of neither journal mode",
       [&](const QString &p) {
         std::vector<ZipEntry> e = entries;
         e.back().bytes[18] = 2;  // written by write-ahead, read as rollback
         writeZip(p, e);
       },
       kInvalid},
      {"a bad checksum",
       [&](const QString &p) {
         writeZip(p, entries);
         // The copy's stored bytes changed in place: the archive reads, the entry does not.
         QByteArray bytes = readBytes(p);
         const qsizetype at = bytes.indexOf("1.jpg") + 5 + 2;
         bytes[at] = char(bytes[at] ^ 0x55);
         QFile f(p);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write(bytes);
       },
       kExtraction},
  };

  int logged = storedRows("M_naplo");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = outside(QStringLiteral("rossz.zip"));
    QFile::remove(path);
    c.make(path);
    const std::map<QString, QByteArray> before = liveFiles();
    boxes_.clear();
    restore(path);
    ASSERT_EQ(boxes_.count(), 2u);
    EXPECT_EQ(boxes_.shown[0].text, c.message);
    EXPECT_EQ(boxes_.shown[0].caption, "Figyelem:");
    EXPECT_EQ(boxes_.shown[1].text, kFailed);
    EXPECT_EQ(boxes_.shown[1].caption, "Eljárás:");
    EXPECT_TRUE(liveFiles() == before);
    EXPECT_EQ(storedRows("M_naplo"), ++logged);
    EXPECT_EQ(lastLog(), (QStringList{"Mentés visszaállítása", kFailed}));
    EXPECT_EQ(table("T_Hal").recordCount(), 1);
    expectNothingLeft();
  }
}

// Stands in for the order of another version: every "HU" index built backwards.
int reverseOrder(void *, int na, const void *a, int nb, const void *b) {
  return -storage::compareHungarian(QString::fromUtf8(static_cast<const char *>(a), na),
                                    QString::fromUtf8(static_cast<const char *>(b), nb));
}

// A copy of a database file as a program of the old text order left it: its fish added,
// every "HU" index in that order, no version recorded.
QByteArray inOldOrder(const QByteArray &databaseBytes, const QString &scratchFolder,
                      const QStringList &fish) {
  return changedCopy(databaseBytes, scratchFolder, "old.db", [&](sqlite3 *db) {
    sqlite3_create_collation(db, "HU", SQLITE_UTF8, nullptr, &reverseOrder);
    QString sql = QStringLiteral("BEGIN;");
    for (const QString &name : fish)
      sql += QStringLiteral("INSERT INTO T_Hal (NEV) VALUES ('%1');").arg(name);
    sql += QStringLiteral("REINDEX \"HU\"; PRAGMA user_version = 0; COMMIT;");
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
  });
}

// An archive backed up before the text order changed: its index order differs from
// today's, which the integrity check would take for damage; the restore re-indexes the
// staged copy first. A copy damaged in its rows is still refused.
TEST_F(Restore, AnArchiveOfTheOldTextOrderIsRestoredInTheCurrentOne) {
  const QString good = outside(QStringLiteral("régi.zip"));
  std::vector<ZipEntry> entries = goodEntries(good);
  const QStringList fish = {"Csuka", "Cukorkeszeg", "Zsivány", "Zúgókeszeg", "Compó"};
  const QByteArray old = inOldOrder(entries.back().bytes, dir_.path(), fish);

  entries.back().bytes = old;
  const QString path = outside(QStringLiteral("régi rend.zip"));
  writeZip(path, entries);
  restore(path);
  ASSERT_EQ(boxes_.count(), 1u) << boxes_.shown[0].text.toStdString();
  EXPECT_EQ(boxes_.last().text, "Adatvisszaállítás véget ért !!!");
  EXPECT_EQ(storage::recordedOrderVersion(DataModule2->TdbDatabase1->handle()),
            storage::hungarianOrderVersion());
  storage::Table &hal = table("T_Hal");
  QStringList names;
  for (hal.first(); !hal.eof(); hal.next()) names << hal.fieldByName("NEV").asString();
  EXPECT_EQ(names, QStringList({"Compó", "Cukorkeszeg", "Csuka", "Ponty", "Zúgókeszeg", "Zsivány"}));
  for (const QString &name : fish) EXPECT_TRUE(hal.findKey(name.toUpper())) << name.toStdString();
  EXPECT_EQ(lastLog().last(), "Adatállományok visszaállítva !");

  // The same archive with the first page of T_Hal zeroed.
  const QByteArray pageSizeBytes = old.mid(16, 2);
  const int pageSize = (quint8(pageSizeBytes[0]) << 8 | quint8(pageSizeBytes[1])) == 1
                           ? 65536
                           : (quint8(pageSizeBytes[0]) << 8 | quint8(pageSizeBytes[1]));
  const QString probe = QDir(dir_.path()).filePath(QStringLiteral("probe.db"));
  writeFile(probe, old);
  int root = 0;
  {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(probe).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'T_Hal'", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) root = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  ASSERT_GT(root, 0);
  QByteArray damaged = old;
  damaged.replace(qsizetype(root - 1) * pageSize, pageSize, QByteArray(pageSize, '\0'));
  entries.back().bytes = damaged;
  const QString broken = outside(QStringLiteral("sérült.zip"));
  writeZip(broken, entries);
  const std::map<QString, QByteArray> before = liveFiles();
  boxes_.clear();
  restore(broken);
  ASSERT_EQ(boxes_.count(), 2u);
  EXPECT_EQ(boxes_.shown[0].text, kInvalid);
  EXPECT_TRUE(liveFiles() == before);
}

TEST_F(Restore, AStaleJournalBesideTheDatabaseIsRefused) {
  const QString path = outside(QStringLiteral("m.zip"));
  goodEntries(path);
  addRecord(table("T_Hal"), {{"NEV", "Csuka"}});
  writeFile(db() + "-journal", "");
  restore(path);
  ASSERT_EQ(boxes_.count(), 2u);
  EXPECT_EQ(boxes_.shown[0].text, kExtraction);
  EXPECT_EQ(boxes_.shown[1].text, kFailed);
  EXPECT_EQ(table("T_Hal").recordCount(), 2);
  EXPECT_EQ(lastLog().last(), kFailed);
}

TEST_F(Restore, APhotoFolderThatIsAFileStopsTheRunWithoutALogRecord) {
  const QString path = outside(QStringLiteral("m.zip"));
  goodEntries(path);
  ASSERT_TRUE(QDir(fotok()).removeRecursively());
  writeFile(file("Fotok"), "not a folder");
  const int logged = storedRows("M_naplo");
  restore(path);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().text, "A Fotok könyvvtár nem hozható létre !!!");
  EXPECT_EQ(boxes_.last().caption, "Figyelem:");
  EXPECT_EQ(storedRows("M_naplo"), logged);
  EXPECT_FALSE(QFileInfo::exists(archive::restoreStagingFolder(folder_ + '/')));
  for (storage::Table *t : DataModule2->tables()) EXPECT_TRUE(t->isActive()) << t->tableName().toStdString();
}

// A failure while the live files are replaced (a folder where a photo belongs, a full disk
// under Fotok, an error after the new database took the old one's place): the old files come
// back, and the user is told why, in Hungarian, with the archive's name and no inner path,
// that the data stayed as they were; the run is logged like any failed restore.
TEST_F(Restore, AFailureWhileTheFilesAreReplacedIsSaidAndLoggedWithTheOldFilesBack) {
  const QString path = outside(QStringLiteral("m.zip"));
  goodEntries(path);
  addRecord(table("T_Hal"), {{"NEV", "Csuka"}});
  const QString staging = archive::restoreStagingFolder(folder_);
  struct Case {
    const char *what;
    std::function<void()> setUp;
    std::function<archive::RestoreHooks()> hooks;
    QString reason;
  };
  bool full = false;
  const Case cases[] = {
      {"a folder where the photo belongs", [&] { writeFile(fotok("1.bmp/benne.txt"), "megmarad"); },
       [] { return archive::RestoreHooks{}; },
       QStringLiteral("Az állomány nem helyezhető át: a helyén egy mappa áll")},
      {"Fotok on another disk that is full",
       [&] {
         writeFile(fotok("1.bmp"), "changed");
         full = false;
       },
       [&] {
         return diskFoundFull(
             [&](const QString &from, const QString &to) {
               return from.startsWith(staging) && to.startsWith(fotok());  // a photo copied onto it
             },
             full);
       },
       QStringLiteral("Az állomány nem másolható: nincs elég hely a lemezen")},
      {"an error after the database swap", [&] { writeFile(fotok("1.bmp"), "changed"); },
       [&] {
         archive::RestoreHooks hooks;
         hooks.beforeStep = [&](int) {
           if (!QFileInfo::exists(QDir(staging).filePath("Tarkolin.db"))) {
             throw archive::ArchiveError("a lemez megtelt");
           }
         };
         return hooks;
       },
       QStringLiteral("a lemez megtelt")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QDir(fotok("1.bmp")).removeRecursively();
    QFile::remove(fotok("1.bmp"));
    c.setUp();
    const std::map<QString, QByteArray> before = liveFiles();
    const int logged = storedRows("M_naplo");
    QStringList errors;
    forms::ScopedApplicationErrorHandler handler(
        [&](QObject *, const std::exception &e) { errors << QString::fromLocal8Bit(e.what()); });
    boxes_.clear();
    {
      archive::ScopedRestoreHooks scoped(c.hooks());
      restore(path);
    }
    EXPECT_EQ(errors, QStringList());
    ASSERT_EQ(boxes_.count(), 2u);
    EXPECT_EQ(boxes_.shown[0].caption, "Figyelem:");
    EXPECT_EQ(boxes_.shown[0].text, "Az adatvisszaállítás (" + path + ") nem sikerült.\n" + c.reason +
                                        ".\nAz adatok a visszaállítás előtti állapotukban maradtak !!!");
    EXPECT_FALSE(boxes_.shown[0].text.contains(staging));
    EXPECT_EQ(boxes_.shown[1].text, kFailed);
    EXPECT_EQ(boxes_.shown[1].caption, "Eljárás:");
    // The database and every photo as before the run: a photo placed first went back.
    EXPECT_TRUE(liveFiles() == before);
    EXPECT_EQ(table("T_Hal").recordCount(), 2);
    EXPECT_EQ(storedRows("M_naplo"), logged + 1);
    EXPECT_EQ(lastLog(), (QStringList{"Mentés visszaállítása", kFailed}));
    expectNothingLeft();
    for (storage::Table *t : DataModule2->tables())
      EXPECT_TRUE(t->isActive()) << t->tableName().toStdString();
  }
}

// The program folder's disk found full while the archive is unpacked into the staging folder:
// the user is told why, with the archive's name, and that the diary stayed as it was, which it
// did to the byte; the run is logged like any failed restore.
TEST_F(Restore, AFullDiskWhileTheArchiveIsUnpackedIsSaidAndChangesNothing) {
  const QString path = outside(QStringLiteral("m.zip"));
  goodEntries(path);
  addRecord(table("T_Hal"), {{"NEV", "Csuka"}});
  const QString full = QStringLiteral("nincs elég hely a lemezen");
  const struct {
    const char *what;
    QString file;  // how the path of the file found full ends
    QString reason;
  } cases[] = {
      {"the journal", QStringLiteral("/visszaallitas.naplo.uj"),
       "A visszaállítás naplója nem írható: " + full},
      {"the database", QStringLiteral("/Tarkolin.db"), "Az állomány nem csomagolható ki: " + full},
      {"a photo", QStringLiteral("/Fotok/1.bmp"), "Az állomány nem csomagolható ki: " + full},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::map<QString, QByteArray> before = liveFiles();
    const int logged = storedRows("M_naplo");
    int refused = 0;
    archive::RestoreHooks hooks;
    hooks.write = [&](int fd, const void *data, size_t size) -> ssize_t {
      if (QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)).endsWith(c.file)) {
        ++refused;
        errno = ENOSPC;
        return -1;
      }
      return ::write(fd, data, size);
    };
    boxes_.clear();
    {
      archive::ScopedRestoreHooks scoped(hooks);
      restore(path);
    }
    EXPECT_GT(refused, 0);
    ASSERT_EQ(boxes_.count(), 2u);
    EXPECT_EQ(boxes_.shown[0].caption, "Figyelem:");
    EXPECT_EQ(boxes_.shown[0].text, "Az adatvisszaállítás (" + path + ") nem sikerült.\n" + c.reason +
                                        ".\nAz adatok a visszaállítás előtti állapotukban maradtak !!!");
    EXPECT_EQ(boxes_.shown[1].text, kFailed);
    EXPECT_EQ(boxes_.shown[1].caption, "Eljárás:");
    EXPECT_TRUE(liveFiles() == before);
    EXPECT_EQ(table("T_Hal").recordCount(), 2);
    EXPECT_EQ(storedRows("M_naplo"), logged + 1);
    EXPECT_EQ(lastLog(), (QStringList{"Mentés visszaállítása", kFailed}));
    expectNothingLeft();
  }
}

// An undo that the window could not finish (the photos' disk failing after the new database
// was swapped in) puts the old database back and is left to the next start: the run is logged
// once, by the window, and what is typed before that start stays.
TEST_F(Restore, AnUndoLeftToTheNextStartIsLoggedOnceAndKeepsWhatIsTypedMeanwhile) {
  const QString path = outside(QStringLiteral("m.zip"));
  goodEntries(path);
  addRecord(table("T_Hal"), {{"NEV", "Csuka"}});
  writeFile(fotok("1.bmp"), "changed");
  const QString staging = archive::restoreStagingFolder(folder_);
  const int logged = storedRows("M_naplo");
  bool failing = false;
  archive::RestoreHooks hooks;
  hooks.beforeStep = [&](int) {
    if (!failing && !QFileInfo::exists(QDir(staging).filePath("Tarkolin.db"))) {
      failing = true;
      throw archive::ArchiveError("a lemez megtelt");
    }
  };
  hooks.rename = [&](const char *from, const char *to) {
    if (failing && QFile::decodeName(to).startsWith(fotok())) {
      errno = EIO;
      return -1;
    }
    return ::rename(from, to);
  };
  {
    archive::ScopedRestoreHooks scoped(hooks);
    restore(path);
  }
  ASSERT_EQ(boxes_.count(), 2u);
  EXPECT_TRUE(boxes_.shown[0].text.contains("a program a következő indításkor ismét megpróbálja"))
      << boxes_.shown[0].text.toStdString();
  EXPECT_EQ(boxes_.shown[1].text, kFailed);
  EXPECT_EQ(storedRows("M_naplo"), logged + 1);
  EXPECT_EQ(table("T_Hal").recordCount(), 2);
  const QString trip = QStringLiteral("2024.05.01 - 05:00 - 10:00");
  addRecord(table("Fogas"), {{"DATTOLIG", trip}, {"DAT", "2024.05.01"}, {"TOL", "05:00"}, {"IG", "10:00"}});

  app::FreeForms();
  boxes_.clear();
  app::CreateForms();
  Form1->show();
  ASSERT_FALSE(Form1->startFailed());
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_TRUE(boxes_.last().text.contains("visszavonva")) << boxes_.last().text.toStdString();
  EXPECT_EQ(table("T_Hal").recordCount(), 2);
  ASSERT_EQ(table("Fogas").recordCount(), 1);
  table("Fogas").first();
  EXPECT_EQ(table("Fogas").fieldByName("DATTOLIG").asString(), trip);
  EXPECT_EQ(readBytes(fotok("1.bmp")), "changed");
  EXPECT_EQ(storedRows("M_naplo"), logged + 1);
  EXPECT_EQ(lastLog(), (QStringList{"Mentés visszaállítása", kFailed}));
  expectNothingLeft();
}

// Killed while the closing message showed: the program folder as it was then is started
// again, and that start settles the run and writes its log record.
TEST_F(Restore, ARunKilledWhileItsClosingMessageShowsIsLoggedAtTheNextStart) {
  const QString path = outside(QStringLiteral("m.zip"));
  goodEntries(path);
  addRecord(table("T_Hal"), {{"NEV", "Csuka"}});
  const QString snapshot = QDir(dir_.path()).filePath(QStringLiteral("megszakítva"));
  boxes_.onShow = [&](const QString &text) {
    if (text != "Adatvisszaállítás véget ért !!!") return;
    QDirIterator it(folder_, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString from = it.next();
      const QString to = QDir(snapshot).filePath(QDir(folder_).relativeFilePath(from));
      if (it.fileInfo().isDir())
        QDir().mkpath(to);
      else
        EXPECT_TRUE(QDir().mkpath(QFileInfo(to).path()) && QFile::copy(from, to)) << to.toStdString();
    }
  };
  restore(path);
  ASSERT_TRUE(
      QFileInfo::exists(QDir(archive::restoreStagingFolder(snapshot)).filePath("visszaallitas.naplo")));
  boxes_.onShow = {};
  boxes_.clear();

  app::FreeForms();
  folder_ = snapshot;
  ASSERT_TRUE(QDir::setCurrent(folder_));
  app::CreateForms();
  Form1->show();
  ASSERT_FALSE(Form1->startFailed());
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().caption, "Figyelem:");
  EXPECT_TRUE(boxes_.last().text.contains("befejeződött")) << boxes_.last().text.toStdString();
  EXPECT_EQ(table("T_Hal").recordCount(), 1);
  EXPECT_EQ(storedRows("M_naplo"), 2);  // the backup's and the restore's
  EXPECT_EQ(lastLog(), (QStringList{"Mentés visszaállítása", "Adatállományok visszaállítva !"}));
  EXPECT_EQ(readBytes(fotok("1.bmp")), "thumb:1.bmp");
  expectNothingLeft();
}

// A backup from another installation names its folder in Config: the restore writes this
// one's, so that the update hands over to this program's updater, never to that folder's.
TEST_F(Restore, TheProgramFolderInConfigIsThisInstallationsAfterARestore) {
  const QString path = outside(QStringLiteral("máshonnan.zip"));
  std::vector<ZipEntry> entries = goodEntries(path);
  const QString other = QDir(dir_.path()).filePath(QStringLiteral("régi telepítés"));
  // Only the other folder has an updater: an update that went there would start it (and
  // end the program); this installation's has none, which the update says.
  writeProgram(QDir(other).filePath("Update"));
  const QByteArray sql = "UPDATE Config SET B = '" + other.toUtf8() +
                         "' WHERE A = 'PRDIR'; INSERT INTO Config(A, B) VALUES('prdir', '/máshol')";
  entries.back().bytes = changedDatabase(entries.back().bytes, dir_.path(), sql.constData());
  writeZip(path, entries);
  restore(path);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().text, "Adatvisszaállítás véget ért !!!");
  storage::Query q(DataModule2->TdbDatabase1);
  q.setSql({QStringLiteral("SELECT B FROM Config ORDER BY rowid")});
  q.open();
  QStringList values;
  for (q.first(); !q.eof(); q.next()) values << q.fieldByName(QStringLiteral("B")).asString();
  EXPECT_EQ(values, QStringList({folder_, folder_}));

  QAction *update = action("Frissts1");
  ASSERT_NE(update, nullptr);
  boxes_.clear();
  update->trigger();
  EXPECT_TRUE(launcher_.started.empty());
  EXPECT_FALSE(Form1->terminated());
  EXPECT_FALSE(QFileInfo::exists(QDir(other).filePath("update.nfo")));
  EXPECT_TRUE(QFileInfo::exists(file("update.nfo")));
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().text, "Az Update program nem indítható el !!!");
}

// Fotok on another file system: the staged photos cannot be renamed into it and are copied.
TEST_F(Restore, PhotosOnAnotherFileSystemAreRestoredByCopying) {
  const QString path = outside(QStringLiteral("m.zip"));
  goodEntries(path);
  writeFile(fotok("1.bmp"), "changed");
  const QString staging = archive::restoreStagingFolder(folder_ + '/');
  int crossings = 0;
  archive::RestoreHooks hooks;
  hooks.rename = [&](const char *from, const char *to) {
    const QString source = QFile::decodeName(from);
    const QString target = QFile::decodeName(to);
    if (source.startsWith(staging) && (target.startsWith(fotok()) || target.startsWith(fotopcsh()))) {
      ++crossings;
      errno = EXDEV;
      return -1;
    }
    return ::rename(from, to);
  };
  archive::ScopedRestoreHooks scoped(hooks);
  restore(path);
  EXPECT_EQ(crossings, 2);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().text, "Adatvisszaállítás véget ért !!!");
  expectTheOnePhotoRestored();
}

TEST_F(Restore, ChoosingTheArchive) {
  const QString path = outside(QStringLiteral("m.zip"));
  goodEntries(path);
  const QString bare = outside(QStringLiteral("kiterjesztés nélkül"));
  writeFile(bare, "x");
  inRestoreWindow([&] {
    EXPECT_EQ(Form123->v_prdir, folder_ + '/');
    EXPECT_EQ(Form123->Label2->text(), kNotGiven);
    EXPECT_FALSE(Form123->BitBtn2->isEnabled());
    dialogs_.cancel();
    QTest::mouseClick(Form123->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(dialogs_.requests.back().title, "Tömörítvény kiválasztása:");
    EXPECT_EQ(dialogs_.requests.back().filter, "ZIP állomány|*.zip");
    ASSERT_EQ(boxes_.count(), 1u);
    EXPECT_EQ(boxes_.last().text, "A megadott állomány nem található !!!");
    EXPECT_EQ(boxes_.last().caption, "Hiba:");
    EXPECT_EQ(Form123->Label2->text(), kNotGiven);

    dialogs_.choose(path);
    QTest::mouseClick(Form123->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(Form123->Label2->text(), path);
    EXPECT_EQ(Form123->Label4->text(), "ZIP állomány.");
    EXPECT_TRUE(Form123->BitBtn2->isEnabled());
    QTest::mouseClick(Form123->BitBtn3, Qt::LeftButton);
    EXPECT_EQ(Form123->Label2->text(), kNotGiven);
    EXPECT_EQ(Form123->Label4->text(), kNotGiven);
    EXPECT_FALSE(Form123->BitBtn2->isEnabled());

    // A name without extension is shown with ".zip"; the run then tests that longer name.
    boxes_.clear();
    dialogs_.choose(bare);
    QTest::mouseClick(Form123->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(Form123->Label2->text(), bare + ".zip");
    QTest::mouseClick(Form123->BitBtn2, Qt::LeftButton);
    ASSERT_EQ(boxes_.count(), 2u);
    EXPECT_EQ(boxes_.shown[0].text, kInvalid);
  });
}

TEST_F(Restore, FinishingDuringARunClosesTheWindowAfterIt) {
  const QString path = outside(QStringLiteral("m.zip"));
  goodEntries(path);
  bool clicked = false;
  inRestoreWindow([&] {
    dialogs_.choose(path);
    QTest::mouseClick(Form123->SpeedButton1, Qt::LeftButton);
    QTimer::singleShot(0, Form123, [&] {
      clicked = true;
      EXPECT_TRUE(Form123->isRunning());
      EXPECT_FALSE(Form123->BitBtn2->isEnabled());
      EXPECT_FALSE(Form123->BitBtn3->isEnabled());
      EXPECT_FALSE(Form123->SpeedButton1->isEnabled());
      QTest::mouseClick(Form123->BitBtn1, Qt::LeftButton);
      EXPECT_TRUE(Form123->isVisible());
    });
    QTest::mouseClick(Form123->BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(Form123->isVisible());
  });
  ASSERT_TRUE(clicked);
  EXPECT_EQ(lastLog().last(), "Adatállományok visszaállítva !");
}

TEST_F(Restore, TheToolbarButtonOpensTheWindowToo) {
  QToolButton *button = Form1->findChild<QToolButton *>(QStringLiteral("SpeedButton18"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled());
  bool shown = false;
  QTimer::singleShot(0, Form123, [&] {
    shown = Form123->isVisible();
    QTest::mouseClick(Form123->BitBtn1, Qt::LeftButton);
  });
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(shown);
}

}  // namespace

namespace {

// A restore that a crash cut short (before or after the new database took the old one's
// place) is settled by the next start, which says how.
class RestoreCutShort : public ArchiveTest, public ::testing::WithParamInterface<bool> {
 protected:
  struct Crash {};
  void prepareFolder() override {
    writeFile(fotok("1.bmp"), "régi");
    const QString live = file(datastore::mainDatabaseFile());
    const QString staging = archive::restoreStagingFolder(folder_);
    writeFile(QDir(staging).filePath("Tarkolin.db"),
              changedDatabase(readBytes(live), dir_.path(), "INSERT INTO T_Hal(NEV) VALUES('Ponty')"));
    writeFile(QDir(staging).filePath("Fotok/1.bmp"), "új");
    const bool afterSwap = GetParam();
    archive::RestoreHooks hooks;
    hooks.beforeStep = [&](int step) {
      const bool swapped = !QFileInfo::exists(QDir(staging).filePath("Tarkolin.db"));
      if (afterSwap ? swapped : step == 2) throw Crash{};
    };
    archive::ScopedRestoreHooks scoped(hooks);
    archive::RestoreTransaction run(folder_, staging, QStringLiteral("/mentések/m.zip"));
    try {
      run.prepare();
      run.commit();
      FAIL() << "not cut short";
    } catch (const Crash &) {
    }
  }
};

TEST_P(RestoreCutShort, TheNextStartFinishesOrUndoesItAndSaysWhich) {
  const bool finished = GetParam();
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().caption, "Figyelem:");
  EXPECT_TRUE(boxes_.last().text.contains(finished ? "befejeződött" : "visszavonva"))
      << boxes_.last().text.toStdString();
  EXPECT_TRUE(boxes_.last().text.contains("/mentések/m.zip"));
  EXPECT_EQ(table("T_Hal").recordCount(), finished ? 1 : 0);
  EXPECT_EQ(readBytes(fotok("1.bmp")), finished ? "új" : "régi");
  EXPECT_EQ(QDir(fotok()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"1.bmp"});
  EXPECT_FALSE(QFileInfo::exists(archive::restoreStagingFolder(folder_)));
  storage::Table &log = table("M_naplo");
  ASSERT_EQ(log.recordCount(), 1);
  log.last();
  EXPECT_EQ(log.fieldByName("MUC").asString(), "Mentés visszaállítása");
  EXPECT_EQ(log.fieldByName("EREDM").asString(),
            finished ? "Adatállományok visszaállítva !" : "Hiba történt adatvisszaállítás közben !!!");
}

INSTANTIATE_TEST_SUITE_P(BeforeAndAfterTheDatabaseSwap, RestoreCutShort, ::testing::Bool());

}  // namespace

namespace {

// Counts the paintings of a widget while the restore window runs.
class PaintsWhileRunning : public QObject {
 public:
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Paint && Form123->isRunning()) {
      ++paints;
      values << Form123->ProgressBar1->value();
    }
    return false;
  }
  int paints = 0;
  QList<int> values;
};

TEST_F(Restore, TheWindowRepaintsAndShowsItsProgressWhileItUnpacks) {
  const QString path = outside(QStringLiteral("m.zip"));
  goodEntries(path);
  PaintsWhileRunning watch;
  bool unpacking = false;
  inRestoreWindow([&] {
    EXPECT_EQ(Form123->ProgressBar1->value(), 0);
    dialogs_.choose(path);
    QTest::mouseClick(Form123->SpeedButton1, Qt::LeftButton);
    Form123->ProgressBar1->installEventFilter(&watch);
    Form123->ProgressBar1->update();
    QTimer::singleShot(0, Form123, [&] {
      // The first events let through by the run come while the archive is being unpacked,
      // before the photos are moved beside their folders.
      unpacking = QFileInfo::exists(archive::restoreStagingFolder(folder_)) &&
                  !QFileInfo::exists(fotok(QStringLiteral(".visszaallitas")));
    });
    QTest::mouseClick(Form123->BitBtn2, Qt::LeftButton);
    EXPECT_EQ(Form123->ProgressBar1->value(), 100);
  });
  EXPECT_TRUE(unpacking);
  EXPECT_GT(watch.paints, 0);
  EXPECT_EQ(lastLog().last(), "Adatállományok visszaállítva !");
}

}  // namespace

namespace {

// A run cut short earlier and not yet settled (the program kept running): the next restore
// settles it first, so that emptying the staging folder never takes the old database with it.
TEST_F(Restore, ARestoreSettlesARunCutShortBeforeItEmptiesTheStagingFolder) {
  const QString path = outside(QStringLiteral("m.zip"));
  goodEntries(path);
  writeFile(fotok("1.bmp"), "régi");
  DataModule2->CloseAllTables(TableSequence::Archiving);
  {
    const QString staging = archive::restoreStagingFolder(folder_);
    writeFile(QDir(staging).filePath("Tarkolin.db"), "félbehagyott");
    writeFile(QDir(staging).filePath("Fotok/1.bmp"), "félbehagyott");
    ASSERT_TRUE(cutShortInThePhotoSwap(folder_, staging, QStringLiteral("korábbi.zip")));
  }
  ASSERT_FALSE(QFileInfo::exists(fotok("1.bmp")));
  DataModule2->ReopenAllTables(TableSequence::Archiving);
  restore(path);
  ASSERT_EQ(boxes_.count(), 2u);
  EXPECT_TRUE(boxes_.shown[0].text.contains("korábbi.zip"));
  EXPECT_TRUE(boxes_.shown[0].text.contains("visszavonva"));
  EXPECT_EQ(boxes_.shown[1].text, "Adatvisszaállítás véget ért !!!");
  EXPECT_EQ(readBytes(fotok("1.bmp")), "thumb:1.bmp");
  EXPECT_EQ(table("T_Hal").recordCount(), 1);
  expectNothingLeft();
}

}  // namespace

namespace {

// A restore that a crash stopped while the photo swap was under way, in a program folder
// whose Fotok lies on a disk of its own.
class RestoreCutShortWithFotokElsewhere : public ArchiveTest {
 protected:
  void prepareFolder() override {
    writeFile(fotok("1.bmp"), "régi");
    const QString staging = archive::restoreStagingFolder(folder_);
    writeFile(QDir(staging).filePath("Tarkolin.db"),
              changedDatabase(readBytes(file(datastore::mainDatabaseFile())), dir_.path(),
                              "INSERT INTO T_Hal(NEV) VALUES('Ponty')"));
    writeFile(QDir(staging).filePath("Fotok/1.bmp"), "új");
    ASSERT_TRUE(cutShortInThePhotoSwap(folder_, staging, QStringLiteral("/mentések/m.zip")));
    // That disk is not mounted at the next start: its mount point is an empty folder.
    ASSERT_TRUE(QDir().rename(fotok(), QDir(disk_.path()).filePath("Fotok")));
    ASSERT_TRUE(QDir().mkdir(fotok()));
  }
  QTemporaryDir disk_;
};

TEST_F(RestoreCutShortWithFotokElsewhere, TheStartWaitsForTheFolderAndSettlesTheRunOnceItIsBack) {
  const QString journal = QDir(archive::restoreStagingFolder(folder_)).filePath("visszaallitas.naplo");
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().caption, "Figyelem:");
  EXPECT_EQ(boxes_.last().text,
            "A legutóbbi adatvisszaállítás (/mentések/m.zip) félbeszakadt, de most sem befejezni, sem "
            "visszavonni nem lehet, mert nem érhető el: " +
                file("Fotok") +
                ". Ha a könyvtár másik lemezen van, csatlakoztassa azt. Az adatokon semmi nem változott; a "
                "program a következő indításkor újra megpróbálja !!!");
  EXPECT_TRUE(QFileInfo::exists(journal));
  EXPECT_EQ(table("T_Hal").recordCount(), 0);
  EXPECT_EQ(storedRows("M_naplo"), 0);
  EXPECT_TRUE(QDir(fotok()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

  // The disk back: the next start undoes the run.
  app::FreeForms();
  boxes_.clear();
  ASSERT_TRUE(QDir(fotok()).removeRecursively());
  ASSERT_TRUE(QDir().rename(QDir(disk_.path()).filePath("Fotok"), fotok()));
  app::CreateForms();
  Form1->show();
  ASSERT_FALSE(Form1->startFailed());
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_TRUE(boxes_.last().text.contains("visszavonva")) << boxes_.last().text.toStdString();
  EXPECT_EQ(table("T_Hal").recordCount(), 0);
  EXPECT_EQ(readBytes(fotok("1.bmp")), "régi");
  EXPECT_EQ(QDir(fotok()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"1.bmp"});
  EXPECT_FALSE(QFileInfo::exists(archive::restoreStagingFolder(folder_)));
  EXPECT_EQ(lastLog(), (QStringList{"Mentés visszaállítása", kFailed}));
}

// A restore whose undo (of an error met after the new database took the old one's place) a
// crash stopped in its first moment, in a program folder whose Fotok lies on a disk of its own
// that is not mounted at the next start.
class RestoreUndoCutShortWithFotokElsewhere : public ArchiveTest {
 protected:
  struct Crash {};
  void prepareFolder() override {
    writeFile(fotok("1.bmp"), "régi");
    const QString staging = archive::restoreStagingFolder(folder_);
    writeFile(QDir(staging).filePath("Tarkolin.db"),
              changedDatabase(readBytes(file(datastore::mainDatabaseFile())), dir_.path(),
                              "INSERT INTO T_Hal(NEV) VALUES('Ponty')"));
    writeFile(QDir(staging).filePath("Fotok/1.bmp"), "új");
    archive::RestoreTransaction run(folder_, staging, QStringLiteral("/mentések/m.zip"));
    run.prepare();
    run.commit();
    archive::RestoreHooks hooks;
    hooks.rename = [](const char *, const char *) -> int { throw Crash{}; };
    try {
      archive::ScopedRestoreHooks scoped(hooks);
      run.undo();
      FAIL() << "not cut short";
    } catch (const Crash &) {
    }
    ASSERT_FALSE(QFileInfo::exists(QDir(staging).filePath("Tarkolin.db")));  // the new one is live
    ASSERT_TRUE(QDir().rename(fotok(), QDir(disk_.path()).filePath("Fotok")));
    ASSERT_TRUE(QDir().mkdir(fotok()));
  }
  void restart() {
    app::FreeForms();
    boxes_.clear();
    app::CreateForms();
    Form1->show();
    ASSERT_FALSE(Form1->startFailed());
  }
  QTemporaryDir disk_;
};

TEST_F(RestoreUndoCutShortWithFotokElsewhere, TheOldDiaryIsBackAtOnceAndWhatIsTypedInItStays) {
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().caption, "Figyelem:");
  EXPECT_EQ(boxes_.last().text,
            "A legutóbbi adatvisszaállítás (/mentések/m.zip) félbeszakadt. Az adatbázis a visszaállítás "
            "előtti állapotában van, és használható; a fotók visszavonása azonban most nem fejezhető be, "
            "mert nem érhető el: " +
                file("Fotok") +
                ". Ha a könyvtár másik lemezen van, csatlakoztassa azt; a program a következő indításkor "
                "befejezi a visszavonást !!!");
  EXPECT_EQ(table("T_Hal").recordCount(), 0);
  EXPECT_EQ(storedRows("M_naplo"), 0);
  const QString trip = QStringLiteral("2024.05.01 - 05:00 - 10:00");
  addRecord(table("Fogas"), {{"DATTOLIG", trip}, {"DAT", "2024.05.01"}, {"TOL", "05:00"}, {"IG", "10:00"}});

  // Another start before the disk is back changes nothing.
  restart();
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_TRUE(boxes_.last().text.contains("nem érhető el")) << boxes_.last().text.toStdString();
  EXPECT_EQ(table("Fogas").recordCount(), 1);
  EXPECT_EQ(storedRows("M_naplo"), 0);

  // The disk back: the undo ends, the trip stays, one record is logged.
  ASSERT_TRUE(QDir(fotok()).removeRecursively());
  ASSERT_TRUE(QDir().rename(QDir(disk_.path()).filePath("Fotok"), fotok()));
  restart();
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_TRUE(boxes_.last().text.contains("visszavonva")) << boxes_.last().text.toStdString();
  ASSERT_EQ(table("Fogas").recordCount(), 1);
  table("Fogas").first();
  EXPECT_EQ(table("Fogas").fieldByName("DATTOLIG").asString(), trip);
  EXPECT_EQ(table("T_Hal").recordCount(), 0);
  EXPECT_EQ(readBytes(fotok("1.bmp")), "régi");
  EXPECT_FALSE(QFileInfo::exists(archive::restoreStagingFolder(folder_)));
  EXPECT_EQ(storedRows("M_naplo"), 1);
  EXPECT_EQ(lastLog(), (QStringList{"Mentés visszaállítása", kFailed}));
  expectNothingLeft();
}

// A start that finds a restore's undo cut short before the old database was back, and whose
// folder refuses to put it back: the database in place is the restored one, which the undo
// still to come would replace, so the diary is not opened for work and the program ends.
TEST_F(Restore, AStartThatCannotPutTheOldDatabaseBackDoesNotOpenTheDiary) {
  writeFile(fotok("1.bmp"), "régi");
  app::FreeForms();
  const QString staging = archive::restoreStagingFolder(folder_);
  writeFile(QDir(staging).filePath("Tarkolin.db"),
            changedDatabase(readBytes(file(datastore::mainDatabaseFile())), dir_.path(),
                            "INSERT INTO T_Hal(NEV) VALUES('Ponty')"));
  writeFile(QDir(staging).filePath("Fotok/1.bmp"), "új");
  archive::RestoreTransaction run(folder_, staging, QStringLiteral("/mentések/m.zip"));
  run.prepare();
  run.commit();
  struct Crash {};
  {
    archive::RestoreHooks crashing;
    crashing.rename = [](const char *, const char *) -> int { throw Crash{}; };
    archive::ScopedRestoreHooks scoped(crashing);
    EXPECT_THROW(run.undo(), Crash);
  }
  const QByteArray restored = readBytes(file(datastore::mainDatabaseFile()));
  archive::RestoreHooks refusing;
  refusing.rename = [](const char *, const char *) {
    errno = EACCES;
    return -1;
  };
  {
    archive::ScopedRestoreHooks scoped(refusing);
    boxes_.clear();
    app::CreateForms();
    Form1->show();
  }
  EXPECT_TRUE(Form1->startFailed());
  EXPECT_TRUE(Form1->terminated());
  EXPECT_FALSE(DataModule2->TdbDatabase1->isOpen());
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().caption, "Figyelem:");
  const QString text = boxes_.last().text;
  EXPECT_TRUE(text.contains("/mentések/m.zip")) << text.toStdString();
  EXPECT_TRUE(text.contains("sem befejezni, sem visszavonni nem sikerült")) << text.toStdString();
  EXPECT_TRUE(
      text.endsWith("Az adatbázis addig nem használható: a visszavonás a benne végzett munkát "
                    "elvetné.\nA program ezért most kilép."))
      << text.toStdString();
  EXPECT_EQ(readBytes(file(datastore::mainDatabaseFile())), restored);
  EXPECT_TRUE(QFileInfo::exists(QDir(staging).filePath("visszaallitas.naplo")));
  // The failed start asked the application to quit, which would end every modal loop of the
  // tests that follow: one run of the application's loop takes that back.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

// A restore that a crash stopped while it unpacked the archive: the start clears the
// unpacked files away, says so and logs the restore as failed.
class RestoreCutShortWhileUnpacking : public ArchiveTest {
 protected:
  struct Crash {};
  void prepareFolder() override {
    path_ = outside(QStringLiteral("nagy mentés.zip"));
    const QByteArray database =
        changedDatabase(readBytes(file(datastore::mainDatabaseFile())), dir_.path(),
                        "INSERT INTO Archfoto(FILE) VALUES('1.bmp'); INSERT INTO T_Hal(NEV) VALUES('Ponty')");
    writeZip(path_, {{"1.bmp", 0, "új"}, {"1.jpg", 0, "új másolat"}, {"Tarkolin.db", 0, database}});
    const QString staging = archive::restoreStagingFolder(folder_);
    try {
      archive::stageArchive(path_, staging, [](double) { throw Crash{}; });
      FAIL() << "not cut short";
    } catch (const Crash &) {
    }
    ASSERT_TRUE(QFileInfo::exists(QDir(staging).filePath("Tarkolin.db")));
  }
  QString path_;
};

TEST_F(RestoreCutShortWhileUnpacking, TheStartClearsItAwayAndLogsIt) {
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().caption, "Figyelem:");
  EXPECT_TRUE(boxes_.last().text.contains("visszavonva")) << boxes_.last().text.toStdString();
  EXPECT_TRUE(boxes_.last().text.contains(path_));
  EXPECT_EQ(table("T_Hal").recordCount(), 0);
  expectNothingLeft();
  ASSERT_EQ(storedRows("M_naplo"), 1);
  EXPECT_EQ(lastLog(), (QStringList{"Mentés visszaállítása", kFailed}));
  table("M_naplo").last();
  EXPECT_EQ(table("M_naplo").fieldByName("CFALL").asString(), path_);
}

// A diary left in write-ahead mode by another program that was cut short: its log holds a trip
// the file itself does not. The restore sets the log aside with the old diary, so that the
// restored one is opened alone and holds exactly the backup's rows; until the swap is sure the
// old diary and its log are kept together, and a run undone after the swap brings both back.
class RestoreBesideALog : public Restore {
 protected:
  static constexpr const char *kTrip = "2031.05.01 - 06:00 - 10:00";

  // The trips of a diary whose files are copied first (a log is played back when it opens).
  int tripsIn(const QString &path, const QStringList &suffixes, const char *copyName) {
    const QString copy = QDir(dir_.path()).filePath(QString::fromLatin1(copyName));
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
      QFile::remove(copy + suffix);
      if (suffixes.contains(suffix) && QFileInfo::exists(path + suffix))
        writeFile(copy + suffix, readBytes(path + suffix));
    }
    sqlite3 *d = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(copy).constData(), &d, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    storage::registerHungarianCollation(d);
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = QByteArray("SELECT COUNT(*) FROM Fogas WHERE DATTOLIG = '") + kTrip + "'";
    int n = -1;
    EXPECT_EQ(sqlite3_prepare_v2(d, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(d);
    if (st && sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(d);
    return n;
  }

  // The live diary made into one that another program put in write-ahead mode and left with a
  // trip committed in its log only: the file, its log and the log's index as they were when
  // that program stopped, put in place of the diary the running program reads.
  void leaveATripInALog() {
    const QString scratch = QDir(dir_.path()).filePath(QStringLiteral("wal/Tarkolin.db"));
    writeFile(scratch, readBytes(db()));
    sqlite3 *d = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(scratch).constData(), &d, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    storage::registerHungarianCollation(d);
    const QByteArray sql = QByteArray(
                               "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                               "INSERT INTO Fogas (DATTOLIG, DAT, HHELY) VALUES ('") +
                           kTrip + "', '2031.05.01', 'csak a naplóban')";
    ASSERT_EQ(sqlite3_exec(d, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(d);
    std::map<QString, QByteArray> left;
    for (const char *suffix : {"", "-wal", "-shm"})
      left[QString::fromLatin1(suffix)] = readBytes(scratch + suffix);
    sqlite3_close(d);
    ASSERT_FALSE(left.at(QStringLiteral("-wal")).isEmpty());
    // Under a new name, then over the diary: the running program's open file stays as it was.
    writeFile(db() + ".uj", left.at(QString()));
    ASSERT_EQ(::rename(QFile::encodeName(db() + ".uj").constData(), QFile::encodeName(db()).constData()), 0);
    writeFile(db() + "-wal", left.at(QStringLiteral("-wal")));
    writeFile(db() + "-shm", left.at(QStringLiteral("-shm")));
    // The trip lies in the log alone.
    ASSERT_EQ(tripsIn(db(), {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}, "with-log.db"), 1);
    ASSERT_EQ(tripsIn(db(), {QString()}, "without-log.db"), 0);
  }
};

TEST_F(RestoreBesideALog, TheLogGoesAsideWithTheOldDiaryAndTheRestoredOneIsOpenedAlone) {
  const QString path = outside(QStringLiteral("m.zip"));
  const std::vector<ZipEntry> archived = goodEntries(path);
  const QString expected = QDir(dir_.path()).filePath("expected.db");
  writeFile(expected, changedDatabase(archived.back().bytes, dir_.path(), "DELETE FROM Archfoto"));
  leaveATripInALog();
  const QString staging = archive::restoreStagingFolder(folder_);
  const QString kept = QDir(staging).filePath("Tarkolin.db.regi");
  // Once the restored diary is in place: the old one and its log, together where the restore
  // keeps the old diary, and no log beside the restored one.
  int keptTrips = -1;
  bool logBesideTheRestored = true;
  archive::RestoreHooks hooks;
  hooks.beforeStep = [&](int) {
    if (keptTrips < 0 && !QFileInfo::exists(QDir(staging).filePath("Tarkolin.db"))) {
      keptTrips = tripsIn(kept, {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}, "kept.db");
      logBesideTheRestored = QFileInfo::exists(db() + "-wal") || QFileInfo::exists(db() + "-shm");
    }
  };
  {
    archive::ScopedRestoreHooks scoped(hooks);
    restore(path);
  }
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().text, "Adatvisszaállítás véget ért !!!");
  EXPECT_EQ(keptTrips, 1);
  EXPECT_FALSE(logBesideTheRestored);
  EXPECT_FALSE(QFileInfo::exists(db() + "-wal"));
  EXPECT_FALSE(QFileInfo::exists(db() + "-shm"));
  EXPECT_EQ(dump(db()), dump(expected));
  EXPECT_EQ(tripsIn(db(), {QString()}, "restored.db"), 0);
  int backedUpTrips = 0;
  for (const QString &row : dump(expected)) backedUpTrips += row.startsWith("Fogas|") ? 1 : 0;
  EXPECT_EQ(storedRows("Fogas"), backedUpTrips);
  EXPECT_EQ(lastLog().last(), "Adatállományok visszaállítva !");
  expectNothingLeft();
}

TEST_F(RestoreBesideALog, ARunUndoneAfterTheSwapBringsTheOldDiaryBackWithItsLog) {
  const QString path = outside(QStringLiteral("m.zip"));
  goodEntries(path);
  const int trips = storedRows("Fogas");
  leaveATripInALog();
  const QString staging = archive::restoreStagingFolder(folder_);
  archive::RestoreHooks hooks;
  hooks.beforeStep = [&](int) {
    if (!QFileInfo::exists(QDir(staging).filePath("Tarkolin.db")))
      throw archive::ArchiveError("a lemez megtelt");
  };
  {
    archive::ScopedRestoreHooks scoped(hooks);
    restore(path);
  }
  ASSERT_EQ(boxes_.count(), 2u);
  EXPECT_EQ(boxes_.shown[0].text, "Az adatvisszaállítás (" + path +
                                      ") nem sikerült.\na lemez megtelt.\nAz adatok a visszaállítás előtti "
                                      "állapotukban maradtak !!!");
  EXPECT_EQ(boxes_.shown[1].text, kFailed);
  // The program opened the old diary again and played its log back into it: the trip is there.
  EXPECT_EQ(storedRows("Fogas"), trips + 1);
  EXPECT_EQ(tripsIn(db(), {QString()}, "undone.db"), 1);
  expectNothingLeft();
}

// The diary as another program leaves it while the program runs: turned to write-ahead mode, a
// trip committed in its log alone. The backup made then is one the restore takes, whole.
class WriteAheadDiary : public RestoreBesideALog {
 protected:
  // Bytes 18 and 19 of a database file's header: 1 and 1 journalled by rollback, 2 and 2 in
  // write-ahead mode.
  static std::pair<int, int> journalMarks(const QByteArray &bytes) {
    return bytes.size() < 100 ? std::pair{-1, -1} : std::pair{int(bytes.at(18)), int(bytes.at(19))};
  }

  void turnToWriteAheadWithATripInTheLog() {
    sqlite3 *d = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(db()).constData(), &d, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    storage::registerHungarianCollation(d);
    // Its log stays when it closes, as when the program's own connection still reads it.
    sqlite3_db_config(d, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const QByteArray sql = QByteArray(
                               "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                               "INSERT INTO Fogas (DATTOLIG, DAT, HHELY) VALUES ('") +
                           kTrip + "', '2031.05.01', 'csak a naplóban')";
    ASSERT_EQ(sqlite3_exec(d, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(d);
    sqlite3_close(d);
    ASSERT_EQ(journalMarks(readBytes(db())), std::pair(2, 2));
    ASSERT_EQ(tripsIn(db(), {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}, "with-log.db"), 1);
    ASSERT_EQ(tripsIn(db(), {QString()}, "without-log.db"), 0);
  }
};

TEST_F(WriteAheadDiary, IsBackedUpJournalledByRollbackAndRestoredWithEveryRow) {
  addRecord(table("T_Hal"), {{"NEV", "Ponty"}});
  turnToWriteAheadWithATripInTheLog();
  const QStringList before = dump(db());
  ASSERT_EQ(before.filter(QString::fromLatin1(kTrip)).size(), 1);

  const QString path = outside(QStringLiteral("wal.zip"));
  backUp(path);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().text, "Adatmentés véget ért, az archív állomány elkészült !!!");
  const std::vector<ZipEntry> archived = readZip(path);
  ASSERT_FALSE(archived.empty());
  EXPECT_EQ(archived.back().name, "Tarkolin.db");
  EXPECT_EQ(journalMarks(archived.back().bytes), std::pair(1, 1));
  // The live diary keeps every row, the trip among them.
  EXPECT_EQ(dump(db()), before);

  // Something typed after the backup, which the restore takes away again.
  addRecord(table("T_Hal"), {{"NEV", "Keszeg"}});
  boxes_.clear();
  restore(path);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().text, "Adatvisszaállítás véget ért !!!");
  EXPECT_EQ(dump(db()), before);
  EXPECT_EQ(journalMarks(readBytes(db())), std::pair(1, 1));
  EXPECT_FALSE(QFileInfo::exists(db() + "-wal"));
  EXPECT_FALSE(QFileInfo::exists(db() + "-shm"));
  EXPECT_EQ(storedRows("Fogas"), before.filter(QStringLiteral("Fogas|")).size());
  EXPECT_EQ(lastLog().last(), "Adatállományok visszaállítva !");
  expectNothingLeft();
}

// An archive made by an earlier build from such a diary: its file in write-ahead mode, whole.
TEST_F(WriteAheadDiary, AnArchivedDiaryLeftInWriteAheadModeIsRestoredJournalledByRollback) {
  const QString path = outside(QStringLiteral("m.zip"));
  std::vector<ZipEntry> entries = goodEntries(path);
  entries.back().bytes = changedDatabase(entries.back().bytes, dir_.path(),
                                         "PRAGMA journal_mode=WAL; INSERT INTO Fogas (DATTOLIG, DAT, HHELY) "
                                         "VALUES ('2031.05.01 - 06:00 - 10:00', "
                                         "'2031.05.01', 'írásnaplós')");
  ASSERT_EQ(journalMarks(entries.back().bytes), std::pair(2, 2));
  writeZip(path, entries);
  const QString expected = QDir(dir_.path()).filePath("expected.db");
  writeFile(expected, changedDatabase(entries.back().bytes, dir_.path(),
                                      "PRAGMA journal_mode=DELETE; DELETE FROM Archfoto"));
  ASSERT_EQ(tripsIn(expected, {QString()}, "expected-trips.db"), 1);
  restore(path);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().text, "Adatvisszaállítás véget ért !!!");
  EXPECT_EQ(dump(db()), dump(expected));
  EXPECT_EQ(journalMarks(readBytes(db())), std::pair(1, 1));
  EXPECT_FALSE(QFileInfo::exists(db() + "-wal"));
  EXPECT_FALSE(QFileInfo::exists(db() + "-shm"));
  expectTheOnePhotoRestored();
}

}  // namespace
