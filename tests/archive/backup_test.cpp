// The backup window inside the whole program: archives read back with libzip.
#include "archive_fixture.h"
#include "qstring_print.h"

#include "archive/archive_rules.h"
#include "archive/backup_log.h"
#include "datastore/database_files.h"
#include "datastore/main_fields.h"

#include <QListWidget>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <set>

namespace {

using archive::kNotGiven;

// The cases show that an extension is added only when the last path part has no point, and that
// the type text is the last suffix in capitals followed by " állomány.". A trailing point, with or
// without a blank after it, keeps the path as chosen and leaves the type text without a suffix.
TEST(ArchiveNaming, ThePathAndTypeTheWindowsShow) {
  // chosen is what the file dialog returns; path and type are what the window then shows.
  struct Case {
    const char *chosen, *path, *type;
  };
  const Case cases[] = {
      {"/m/mentes", "/m/mentes.zip", "ZIP állomány."},
      {"/m/mentes.zip", "/m/mentes.zip", "ZIP állomány."},
      {"/m/mentes.bak", "/m/mentes.bak", "BAK állomány."},
      {"/m/mentés.Zip", "/m/mentés.Zip", "ZIP állomány."},
      {"/m/mentes.", "/m/mentes.", " állomány."},
      {"/m/a.b/mentes", "/m/a.b/mentes.zip", "ZIP állomány."},  // a point in a folder is no extension
      {"/m/x.tar.gz", "/m/x.tar.gz", "GZ állomány."},
      {"/m/mentes. ", "/m/mentes. ", " állomány."},
  };
  // ASSERT_TRUE ends the whole test at the first case that gives no name; the streamed chosen
  // string names the failing case.
  for (const Case &c : cases) {
    const auto name = archive::nameArchive(QString::fromUtf8(c.chosen));
    ASSERT_TRUE(name.has_value()) << c.chosen;
    EXPECT_EQ(name->path, QString::fromUtf8(c.path)) << c.chosen;
    EXPECT_EQ(name->typeText, QString::fromUtf8(c.type)) << c.chosen;
  }
  // An empty choice and a blank one both give no name, so the window keeps nothing to back up to.
  EXPECT_FALSE(archive::nameArchive(QString()).has_value());
  EXPECT_FALSE(archive::nameArchive(QStringLiteral("  ")).has_value());
}

class Backup : public ArchiveTest {
 protected:
  QString databaseName() const { return datastore::mainDatabaseFile(); }
  QStringList names(const std::vector<ZipEntry> &entries) const {
    QStringList out;
    for (const ZipEntry &e : entries) out << e.name;
    return out;
  }
  // Each finished run adds one row to this table; a failed or refused run adds none, as the tests
  // below count.
  storage::Table &log() { return table("M_naplo"); }
  // Moves to the last row first, then copies its MUC, CFALL, MERET and EREDM fields out through
  // the caller's pointers.
  void lastLog(QString *muc, QString *cfall, qint64 *meret, QString *eredm) {
    log().last();
    *muc = log().fieldByName("MUC").asString();
    *cfall = log().fieldByName("CFALL").asString();
    *meret = log().fieldByName("MERET").asInteger();
    *eredm = log().fieldByName("EREDM").asString();
  }
};

TEST_F(Backup, PhotosWithTheirCopiesThenTheDatabaseAllDeflatedAndListedInTheArchivedArchfoto) {
  photo(QStringLiteral("12345.bmp"), true);
  photo(QStringLiteral("őszi ponty.tif"), false);        // no copy: alone
  photo(QStringLiteral("777.jpg"), true);                // its copy has its own name: one entry
  photo(QStringLiteral(".rejtett"), false);              // hidden: archived like a photo
  writeFile(fotok(QStringLiteral("al/5.bmp")));          // a subfolder is skipped
  writeFile(fotok(databaseName()), "not the database");  // cannot be told from the real one: left out
  writeFile(fotok(datastore::logDatabaseFile()), "not the log");
  writeFile(fotopcsh(QStringLiteral("999.jpg")));  // a copy without its photo is not archived

  // outside() places the archive beyond the data folder, where the window accepts it.
  const QString path = outside(QStringLiteral("mentés.zip"));
  backUp(path);

  // Exactly one box: the run reports its end once and shows no other message.
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().text, "Adatmentés véget ért, az archív állomány elkészült !!!");
  EXPECT_EQ(boxes_.last().caption, "Eljárás:");
  ASSERT_EQ(logRowsAtBox_, std::vector<int>{0});  // the record follows the message

  const std::vector<ZipEntry> entries = readZip(path);
  ASSERT_FALSE(entries.empty());
  // Every entry is deflated and carries a bare name, so the photos and the database all sit at the
  // archive's top level.
  for (const ZipEntry &e : entries) {
    EXPECT_EQ(e.method, ZIP_CM_DEFLATE) << e.name.toStdString();
    EXPECT_FALSE(e.name.contains('/')) << e.name.toStdString();
  }
  // The photos in the listing's order, each followed by its copy; the database last.
  const QStringList got = names(entries);
  // The database comes last and only once; the log's own database file never enters the archive,
  // even though a file of that name sits among the photos.
  EXPECT_EQ(got.back(), databaseName());
  EXPECT_EQ(got.count(databaseName()), 1);
  EXPECT_FALSE(got.contains(datastore::logDatabaseFile()));
  QStringList photos;
  // Stops before the last entry, which is the database; each entry before it holds the bytes the
  // fixture wrote for that photo.
  for (qsizetype i = 0; i + 1 < got.size(); ++i) {
    const QString &n = got.at(i);
    EXPECT_EQ(entries[std::size_t(i)].bytes, "thumb:" + n.toUtf8()) << n.toStdString();
    photos << n;
    // The copy of 12345.bmp must follow it directly; ++i steps over the copy so it is not counted
    // as a photo.
    if (n == QLatin1String("12345.bmp")) {
      ASSERT_EQ(got.value(i + 1), "12345.jpg");
      EXPECT_EQ(entries[std::size_t(i + 1)].bytes, "copy:12345.bmp");
      ++i;
    }
  }
  // The listing order is not fixed, so only the set of photos is compared here; the order itself
  // is checked against the archived Archfoto below.
  EXPECT_EQ(std::set<QString>(photos.begin(), photos.end()),
            (std::set<QString>{"12345.bmp", "őszi ponty.tif", "777.jpg", ".rejtett"}));

  // The archived Archfoto lists the photos in the archive's order; the live one is
  // emptied when the window closes.
  EXPECT_EQ(archfotoOf(entries.back().bytes, dir_.path()), photos);
  EXPECT_EQ(storedRows("Archfoto"), 0);

  ASSERT_EQ(storedRows("M_naplo"), 1);
  QString muc, cfall, eredm;
  qint64 meret = 0;
  lastLog(&muc, &cfall, &meret, &eredm);
  EXPECT_EQ(muc, "Mentés készítése");
  EXPECT_EQ(cfall, path);
  // MERET records the archive's size on disk once it has been written.
  EXPECT_EQ(meret, QFileInfo(path).size());
  EXPECT_EQ(eredm, "5 állomány tömörítve !");
}

TEST_F(Backup, TheWindowDuringAndAfterARun) {
  photo(QStringLiteral("1.bmp"), true);
  photo(QStringLiteral("2.bmp"), false);
  const QString path = outside(QStringLiteral("m"));
  bool checkedMidRun = false;
  inBackupWindow([&] {
    // v_prdir is the data folder with a trailing slash.
    EXPECT_EQ(Form122->v_prdir, folder_ + '/');
    // Before any choice the labels show kNotGiven and the start button stays off, so no run can
    // begin without an archive path.
    EXPECT_EQ(Form122->Label2->text(), kNotGiven);
    EXPECT_EQ(Form122->Label4->text(), kNotGiven);
    EXPECT_EQ(Form122->Label8->text(), "0%");
    EXPECT_FALSE(Form122->BitBtn2->isEnabled());
    // A name without an extension is shown with ".zip" added, and only then does the start button
    // turn on.
    chooseArchive(path);
    EXPECT_EQ(dialogs_.requests.back().title, "Létrehozandó archív állomány:");
    EXPECT_EQ(dialogs_.requests.back().filter, "ZIP állomány|*.zip");
    EXPECT_EQ(dialogs_.requests.back().fileName, QString());
    EXPECT_EQ(Form122->Label2->text(), path + ".zip");
    EXPECT_EQ(Form122->Label4->text(), "ZIP állomány.");
    ASSERT_TRUE(Form122->BitBtn2->isEnabled());

    // Cancelling the dialog changes nothing.
    dialogs_.cancel();
    QTest::mouseClick(Form122->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(Form122->Label2->text(), path + ".zip");
    EXPECT_TRUE(Form122->BitBtn2->isEnabled());

    // Mid-run the controls that would change the run are off and the tables are closed.
    QTimer::singleShot(0, Form122, [&] {
      checkedMidRun = true;
      EXPECT_TRUE(Form122->isRunning());
      EXPECT_FALSE(Form122->BitBtn2->isEnabled());
      EXPECT_FALSE(Form122->BitBtn3->isEnabled());
      EXPECT_FALSE(Form122->SpeedButton1->isEnabled());
      // The database is closed during the run, so the archive reads files that nothing has open.
      EXPECT_FALSE(DataModule2->TdbDatabase1->isOpen());
    });
    QTest::mouseClick(Form122->BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(Form122->isRunning());
    // After the run, Label8 shows the last file archived, which is the database.
    EXPECT_EQ(Form122->Label8->text(), databaseName());
    EXPECT_EQ(Form122->ProgressBar1->maximum(), 3);
    EXPECT_EQ(Form122->ProgressBar1->value(), 3);
    EXPECT_TRUE(Form122->BitBtn2->isEnabled());
    EXPECT_TRUE(Form122->BitBtn3->isEnabled());
    EXPECT_EQ(Form122->ListBox1->count(), 0);
    EXPECT_FALSE(Form122->ListBox1->isVisible());
    // The list of this run stays until the window closes.
    EXPECT_EQ(storedRows("Archfoto"), 2);

    // BitBtn3 puts the window back in its state before any choice: no archive, 0% and the start
    // button off.
    QTest::mouseClick(Form122->BitBtn3, Qt::LeftButton);
    EXPECT_EQ(Form122->Label2->text(), kNotGiven);
    EXPECT_EQ(Form122->Label4->text(), kNotGiven);
    EXPECT_EQ(Form122->Label8->text(), "0%");
    EXPECT_EQ(Form122->ProgressBar1->value(), 0);
    EXPECT_FALSE(Form122->BitBtn2->isEnabled());
  });
  // Once the window has closed, its Archfoto rows are gone but the archive stays on disk.
  EXPECT_TRUE(checkedMidRun);
  EXPECT_EQ(storedRows("Archfoto"), 0);
  EXPECT_TRUE(QFileInfo::exists(path + ".zip"));
}

// Two runs to the same path in one showing rewrite the archive; the second run does not list the
// photo twice, and each run logs its own row.
TEST_F(Backup, ASecondRunInOneShowingListsEveryPhotoOnce) {
  photo(QStringLiteral("1.bmp"), true);
  const QString path = outside(QStringLiteral("ketszer.zip"));
  inBackupWindow([&] {
    chooseArchive(path);
    QTest::mouseClick(Form122->BitBtn2, Qt::LeftButton);
    QTest::mouseClick(Form122->BitBtn2, Qt::LeftButton);
  });
  const std::vector<ZipEntry> entries = readZip(path);
  // Three entries: 1.bmp, its copy 1.jpg and the database.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(archfotoOf(entries.back().bytes, dir_.path()), QStringList{"1.bmp"});
  EXPECT_EQ(storedRows("M_naplo"), 2);
}

// Without a photo folder, the archive holds the database alone and its Archfoto is empty.
TEST_F(Backup, NoPhotoFolderGivesTheDatabaseAlone) {
  const QString path = outside(QStringLiteral("üres.zip"));
  backUp(path);
  const std::vector<ZipEntry> entries = readZip(path);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, databaseName());
  EXPECT_TRUE(archfotoOf(entries[0].bytes, dir_.path()).isEmpty());
  log().last();
  EXPECT_EQ(log().fieldByName("EREDM").asString(), "1 állomány tömörítve !");
}

// A photo whose name is no valid UTF-8 cannot be named in the archive: the backup says
// which it left out, in its message and its log, and does not call itself complete.
TEST_F(Backup, APhotoWhoseNameIsNoValidUtf8IsNamedAsLeftOut) {
  photo(QStringLiteral("1.bmp"), true);
  // The name is built from raw bytes and created with POSIX open, because a QString cannot carry
  // bytes that are not valid UTF-8.
  const QByteArray odd = QFile::encodeName(fotok()) + "/r\xe9gi \xff.bmp";
  const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "x", 1), 1);
  ::close(fd);
  const QString path = outside(QStringLiteral("m.zip"));
  backUp(path);
  ASSERT_EQ(boxes_.count(), 1u);
  // The message and the log show the invalid bytes as \x escapes in capital hex, and the caption
  // is the warning one, not the one for a finished run.
  EXPECT_EQ(boxes_.last().text,
            "Az archív állomány elkészült, de 1 fotó kimaradt belőle, mert a neve nem érvényes UTF-8 szöveg; "
            "nevezze át, és mentsen újra: r\\xE9gi \\xFF.bmp !!!");
  EXPECT_EQ(boxes_.last().caption, "Figyelem:");
  const std::vector<ZipEntry> entries = readZip(path);
  // The other files are still archived in their usual order; only the unnamed photo is missing.
  EXPECT_EQ(names(entries), QStringList({"1.bmp", "1.jpg", databaseName()}));
  QString muc, cfall, eredm;
  qint64 meret = 0;
  lastLog(&muc, &cfall, &meret, &eredm);
  EXPECT_EQ(muc, "Mentés készítése");
  EXPECT_EQ(eredm, "2 állomány tömörítve, 1 kimaradt: r\\xE9gi \\xFF.bmp !");
}

TEST_F(Backup, FiltersAreOffAfterwardsWhileTheCatchFilterFlagAndMarksStay) {
  storage::Table &fish = table("T_Hal");
  addRecord(fish, {{"NEV", "Ponty"}});
  addRecord(fish, {{"NEV", "Csuka"}});
  // The filter leaves one of the two fish rows visible before the backup.
  fish.setFilter(QStringLiteral("NEV = 'Ponty'"));
  fish.setFiltered(true);
  ASSERT_EQ(fish.recordCount(), 1);
  storage::Table &trips = table("Fogas");
  addRecord(trips, {{"DATTOLIG", "2026.04.30 - 06:00 - 10:00"}, {"DAT", "2026.04.30"}, {"SZTMP", "X"}});
  trips.setFilter(QStringLiteral("SZTMP = 'X'"));
  trips.setFiltered(true);
  datastore::mainWindowFields()->v_efilt = true;

  backUp(outside(QStringLiteral("szűrt.zip")));

  // After the run, the filters are cleared and switched off, so all rows show again; v_efilt and
  // the SZTMP value stay as they were.
  EXPECT_FALSE(fish.filtered());
  EXPECT_TRUE(fish.filter().isEmpty());
  EXPECT_EQ(fish.recordCount(), 2);
  EXPECT_FALSE(trips.filtered());
  EXPECT_TRUE(datastore::mainWindowFields()->v_efilt);
  trips.first();
  EXPECT_EQ(trips.fieldByName("SZTMP").asString(), "X");
  // Every table the run closed is open again afterwards.
  for (storage::Table *t : DataModule2->tables()) EXPECT_TRUE(t->isActive()) << t->tableName().toStdString();
}

TEST_F(Backup, AnUnreadablePhotoFailsTheRunAndLeavesTheEarlierArchiveAsItWas) {
  photo(QStringLiteral("1.bmp"), true);
  const QString path = outside(QStringLiteral("mentés.zip"));
  backUp(path);
  ASSERT_EQ(storedRows("M_naplo"), 1);
  const QByteArray earlier = readBytes(path);
  ASSERT_FALSE(earlier.isEmpty());

  // A dangling link cannot be read, whoever runs the program.
  ASSERT_EQ(::symlink("/nincs/ilyen/kép.bmp", QFile::encodeName(fotok(QStringLiteral("2.bmp"))).constData()),
            0);
  boxes_.clear();
  backUp(path);

  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().text, "A tömörítvényhez nem adhatók az állományok !!!");
  EXPECT_EQ(boxes_.last().caption, "Figyelem:");
  // The earlier archive is byte for byte the same, and no other file, hidden ones included, is
  // left beside it.
  EXPECT_EQ(readBytes(path), earlier);
  EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"mentés.zip"});
  // A failed run adds no log row.
  EXPECT_EQ(storedRows("M_naplo"), 1);
  for (storage::Table *t : DataModule2->tables()) EXPECT_TRUE(t->isActive()) << t->tableName().toStdString();
}

TEST_F(Backup, AFileThatVanishesBeforeTheArchiveIsWrittenFailsTheRun) {
  photo(QStringLiteral("1.bmp"), true);
  const QString path = outside(QStringLiteral("eltűnt.zip"));
  inBackupWindow([&] {
    chooseArchive(path);
    // Gone once the tables are closed: libzip only then reads the files.
    QTimer::singleShot(0, Form122, [&] { QFile::remove(fotopcsh(QStringLiteral("1.jpg"))); });
    QTest::mouseClick(Form122->BitBtn2, Qt::LeftButton);
  });
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().text, "A tömörítvényhez nem adhatók az állományok !!!");
  // The archive is not created at all, and the tables are open again after the failure.
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_EQ(storedRows("M_naplo"), 0);
  EXPECT_TRUE(table("Archfoto").isActive());
}

TEST_F(Backup, AnArchiveThatCannotBeCreatedThere) {
  const QString folder = outside(QStringLiteral("mappa.zip"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // One path is taken by a folder; the other lies in folders that do not exist. Both give the same
  // message.
  const struct { QString path; } cases[] = {{folder}, {outside(QStringLiteral("nincs/ilyen/mentés.zip"))}};
  for (const auto &c : cases) {
    boxes_.clear();
    backUp(c.path);
    ASSERT_EQ(boxes_.count(), 1u) << c.path.toStdString();
    EXPECT_EQ(boxes_.last().text, "Tömörítvény nem hozható létre !!!");
    EXPECT_EQ(boxes_.last().caption, "Figyelem:");
  }
  EXPECT_EQ(storedRows("M_naplo"), 0);
}

TEST_F(Backup, PathsThatWouldOverwriteLiveDataAreRefusedWhenChosen) {
  ASSERT_TRUE(QDir().mkpath(fotok()));
  ASSERT_TRUE(QDir().mkpath(fotopcsh()));
  // The link resolves to the live database, so choosing it must be refused like the database
  // itself.
  const QString link = outside(QStringLiteral("hivatkozás.db"));
  ASSERT_EQ(
      ::symlink(QFile::encodeName(file(databaseName())).constData(), QFile::encodeName(link).constData()), 0);
  // The refused paths are the data files and their journal, WAL and SHM files, anything under
  // Fotok or Fotopcsh (a subfolder too), paths that resolve into them through "..", the link, and
  // the restore staging folder.
  const QString refused[] = {
      file(databaseName()),
      file(datastore::logDatabaseFile()),
      file(databaseName() + "-journal"),
      file(datastore::logDatabaseFile() + "-wal"),
      file(databaseName() + "-shm"),
      fotok(QStringLiteral("mentés.zip")),
      fotopcsh(QStringLiteral("al/mentés.zip")),
      fotok(QStringLiteral("../Fotok/x")),  // becomes Fotok/x.zip
      fotok(QStringLiteral("../") + databaseName()),
      link,
      QDir(archive::restoreStagingFolder(folder_ + '/')).filePath(QStringLiteral("mentés.zip")),
  };
  // The accepted paths only resemble data: Fotok.zip merely shares a prefix with the folder, the
  // database name plus ".zip" is another file, and a .db name outside the data folder is allowed.
  const QString accepted[] = {
      file(QStringLiteral("mentés.zip")),
      file(QStringLiteral("Fotok.zip")),
      file(databaseName() + ".zip"),
      outside(QStringLiteral("Tarkolin.db")),
  };
  inBackupWindow([&] {
    for (const QString &p : refused) {
      boxes_.clear();
      chooseArchive(p);
      ASSERT_EQ(boxes_.count(), 1u) << p.toStdString();
      EXPECT_EQ(boxes_.last().text,
                "Az archív állomány nem lehet adatállomány, és nem kerülhet a Fotok vagy a Fotopcsh "
                "könyvtárba !!!");
      EXPECT_EQ(boxes_.last().caption, "Figyelem:");
      // A refused choice shows one box and leaves the window with no archive.
      EXPECT_EQ(Form122->Label2->text(), kNotGiven) << p.toStdString();
      EXPECT_EQ(Form122->Label4->text(), kNotGiven);
      EXPECT_FALSE(Form122->BitBtn2->isEnabled());
    }
    for (const QString &p : accepted) {
      boxes_.clear();
      chooseArchive(p);
      EXPECT_EQ(boxes_.count(), 0u) << p.toStdString();
      // startsWith is used because an extension may be added to the chosen path.
      EXPECT_TRUE(Form122->Label2->text().startsWith(p)) << p.toStdString();
      EXPECT_TRUE(Form122->BitBtn2->isEnabled());
      // BitBtn3 clears the accepted choice, so each path is tried from the same state.
      QTest::mouseClick(Form122->BitBtn3, Qt::LeftButton);
    }
    // A refused choice keeps the archive named before.
    chooseArchive(accepted[0]);
    chooseArchive(refused[0]);
    EXPECT_EQ(Form122->Label2->text(), accepted[0]);
    EXPECT_TRUE(Form122->BitBtn2->isEnabled());
  });
}

// Pressing BitBtn1 mid-run does not stop the run; the window hides only after the run has ended.
TEST_F(Backup, FinishingDuringARunClosesTheWindowAfterIt) {
  photo(QStringLiteral("1.bmp"), true);
  const QString path = outside(QStringLiteral("bezár.zip"));
  bool clicked = false;
  inBackupWindow([&] {
    chooseArchive(path);
    QTimer::singleShot(0, Form122, [&] {
      clicked = true;
      QTest::mouseClick(Form122->BitBtn1, Qt::LeftButton);
      EXPECT_TRUE(Form122->isVisible());  // still running
      EXPECT_TRUE(Form122->isRunning());
    });
    QTest::mouseClick(Form122->BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(Form122->isVisible());
  });
  ASSERT_TRUE(clicked);
  // The run completed, then the closing emptied the list.
  EXPECT_EQ(storedRows("M_naplo"), 1);
  // The run wrote its full archive, and closing the window then emptied Archfoto.
  EXPECT_EQ(readZip(path).size(), 3u);
  EXPECT_EQ(storedRows("Archfoto"), 0);
}

TEST_F(Backup, TheToolbarButtonOpensTheWindowToo) {
  // SpeedButton17 on the main window opens the backup window modally. The zero-delay timer fires
  // inside that modal loop, records that the window is visible and closes it, so the click
  // returns.
  QToolButton *button = Form1->findChild<QToolButton *>(QStringLiteral("SpeedButton17"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled());
  bool shown = false;
  QTimer::singleShot(0, Form122, [&] {
    shown = Form122->isVisible();
    QTest::mouseClick(Form122->BitBtn1, Qt::LeftButton);
  });
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(Form122->isVisible());
}

}  // namespace
