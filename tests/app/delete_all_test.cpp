// The delete-all commands of the maintenance menus, run from the menu as a user would.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>

#include <sqlite3.h>

#include "app/delete_all.h"
#include "kavrik_fixture.h"
#include "platform/storage/database.h"
#include "platform/storage/storage_error.h"
#include "qstring_print.h"

namespace {

using forms::MessageKind;

// The message after a completed delete.
const QString kDone = QStringLiteral("Összes rekord törölve !!!");
// Tail of the question. The full text is the table's questionStart, then the total row count, then
// this.
const QString kEnding = QStringLiteral(" rekord van.  Biztosan törli az összes adatot ?");

// What panel 0 of the status bar shows while the question is asked.
class PanelWatchingMessages : public forms::ScriptedMessages {
 public:
  // Records panel 0 of the status bar at the moment of the question, before the scripted answer is
  // given. Form1 may be null.
  bool askYesNo(const QString &text, const QString &caption, forms::DefaultAnswer byDefault) override {
    panelAtQuestion = Form1 ? Form1->panelText(0) : QString();
    return ScriptedMessages::askYesNo(text, caption, byDefault);
  }
  QString panelAtQuestion;
};

class DeleteAllTest : public KavrikTest {
 protected:
  // Every dialog in these tests goes through `watching_`, so the panel is captured for each
  // question.
  void SetUp() override {
    KavrikTest::SetUp();
    // Questions are read through the panel-watching double.
    forms::setMessageBoxes(&watching_);
  }
  void TearDown() override {
    // Puts the fixture's own message double back before the base teardown runs.
    forms::setMessageBoxes(&messages_);
    KavrikTest::TearDown();
  }
  // Fails the test if the menu entry is missing or disabled instead of triggering nothing.
  void run(const char *entry) {
    QAction *a = action(entry);
    ASSERT_NE(a, nullptr) << entry;
    ASSERT_TRUE(a->isEnabled()) << entry;
    a->trigger();
  }
  PanelWatchingMessages watching_;
};

// The members on one table each, with their own texts.
struct SingleTableCase {
  // The object name of the menu action.
  const char *entry;
  const char *table;
  const char *status;  // nullptr: the command sets none
  // The only message shown when the table has no rows.
  const char *empty;
  // Text before the row count in the yes/no question.
  const char *questionStart;
  const char *caption;
  // It differs from `caption` only for Cimtar, where it says "adatbázis" instead of "adattábla".
  const char *doneCaption;
};
// Seven tables whose delete-all commands differ only in these texts.
const SingleTableCase kSingleTable[] = {
    {"sszesadattrlse1", "T_Elohely", "Összes élőhely adatainak törlése !", "Üres az élőhely adattábla !!!",
     "Az élőhely adatállományban ",
     "Élőhely adatállomány adatainak törlése:", "Élőhely adatállomány adatainak törlése:"},
    {"sszesadattrlse3", "T_Horgaszhely", "Összes horgászhely adatainak törlése !",
     "Üres a horgászhely adattábla !!!", "A horgászhely adatállományban ",
     "Horgászhely adatállomány adatainak törlése:", "Horgászhely adatállomány adatainak törlése:"},
    {"sszesadattrlse4", "T_Hmodszer", "Összes horgászmódszer adatainak törlése !",
     "Üres a horgászmódszer adattábla !!!", "A horgászmódszer adatállományban ",
     "Horgászmódszer adatállomány adatainak törlése:", "Horgászmódszer adatállomány adatainak törlése:"},
    {"sszesadattrlse5", "T_Felsz", "Összes felszerelés adatainak törlése !",
     "Üres a felszerelés adattábla !!!", "A felszerelés adatállományban ",
     "Felszerelés adatállomány adatainak törlése:", "Felszerelés adatállomány adatainak törlése:"},
    {"sszesadattrlse6", "T_Eanyag", "Összes etetőanyag adatainak törlése !",
     "Üres az etetőanyag adattábla !!!", "Az etetőanyag adatállományban ",
     "Etetőanyag adatállomány adatainak törlése:", "Etetőanyag adatállomány adatainak törlése:"},
    {"sszesadattrlse7", "T_Csali", "Összes csali adatainak törlése !", "Üres a csali adattábla !!!",
     "A csali adatállományban ",
     "Csali adatállomány adatainak törlése:", "Csali adatállomány adatainak törlése:"},
    {"sszesadattrlse9", "Cimtar", nullptr, "Üres a címtár adattábla !!!", "A címtár adattáblában ",
     "Címtár adattábla adatainak törlése:", "Címtár adatbázis adatainak törlése:"},
};

// An empty table gets a single Ok message captioned "Figyelem:": no question, no completion
// message, and an empty panel.
TEST_F(DeleteAllTest, EmptyTableGetsOnlyItsMessage) {
  for (const SingleTableCase &c : kSingleTable) {
    SCOPED_TRACE(c.entry);
    watching_.clear();
    run(c.entry);
    ASSERT_EQ(watching_.count(), 1u);
    EXPECT_EQ(watching_.last().kind, MessageKind::Ok);
    EXPECT_EQ(watching_.last().text, QString::fromUtf8(c.empty));
    EXPECT_EQ(watching_.last().caption, QStringLiteral("Figyelem:"));
    EXPECT_EQ(Form1->panelText(0), QString());
  }
}

// A filter that lets one row through: the question still names every row, since every
// row goes; the filter stays set afterwards.
TEST_F(DeleteAllTest, QuestionCountsEveryRowUnderAFilterAndEveryRowGoes) {
  for (const SingleTableCase &c : kSingleTable) {
    SCOPED_TRACE(c.entry);
    storage::Table &t = table(c.table);
    // Three rows, of which the filter below lets one through.
    for (const char *name : {"Alfa", "Béta", "Gamma"})
      addRecord(t, {{QStringLiteral("NEV"), QString::fromUtf8(name)}});
    t.setFilter(QStringLiteral("NEV = 'Béta'"));
    t.setFiltered(true);
    // The filter is in force: one visible row out of three stored.
    ASSERT_EQ(t.recordCount(), 1);
    // Preset so that a command that sets no status, as for Cimtar, leaves this text visible during
    // its question.
    Form1->setPanelText(0, QStringLiteral("előző"));
    watching_.clear();
    watching_.answerYes();
    run(c.entry);

    ASSERT_EQ(watching_.count(), 2u);
    EXPECT_EQ(watching_.shown[0].kind, MessageKind::YesNo);
    // The question counts the three stored rows, not the one visible row.
    EXPECT_EQ(watching_.shown[0].text, QString::fromUtf8(c.questionStart) + QStringLiteral("3") + kEnding);
    EXPECT_EQ(watching_.shown[0].caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(watching_.panelAtQuestion, c.status ? QString::fromUtf8(c.status) : QStringLiteral("előző"));
    EXPECT_EQ(watching_.shown[1].kind, MessageKind::Ok);
    EXPECT_EQ(watching_.shown[1].text, kDone);
    EXPECT_EQ(watching_.shown[1].caption, QString::fromUtf8(c.doneCaption));

    // All stored rows are gone, yet the table stays open with its filter text and filtered flag
    // intact. The panel is cleared at the end.
    EXPECT_EQ(storedRows(c.table), 0);
    EXPECT_TRUE(t.isActive());
    EXPECT_TRUE(t.filtered());
    EXPECT_EQ(t.filter(), QStringLiteral("NEV = 'Béta'"));
    EXPECT_EQ(Form1->panelText(0), QString());
  }
}

// Answering no skips both the delete and the completion message, but the panel is still cleared.
TEST_F(DeleteAllTest, AnsweringNoChangesNothingAndShowsNothingMore) {
  storage::Table &places = table("T_Horgaszhely");
  addRecord(places, {{QStringLiteral("NEV"), QStringLiteral("Tisza-tó")}});
  watching_.answerNo();
  run("sszesadattrlse3");
  ASSERT_EQ(watching_.count(), 1u);
  EXPECT_EQ(watching_.last().kind, MessageKind::YesNo);
  EXPECT_EQ(storedRows("T_Horgaszhely"), 1);
  EXPECT_EQ(Form1->panelText(0), QString());
}

// Deleting every fish also empties the habitat links of each fish. A catch row that names a fish
// stays, keeping the name as text.
TEST_F(DeleteAllTest, FishGoWithTheirHabitatLinksWhileCaughtFishKeepTheName) {
  storage::Table &fish = table("T_Hal");
  for (const char *name : {"Ponty", "Csuka"})
    addRecord(fish, {{QStringLiteral("NEV"), QString::fromUtf8(name)}});
  storage::Table &links = table("T_Hal_Eloh");
  links.setMasterSource(nullptr);  // add links for both fish, whatever the current fish
  addRecord(links, {{QStringLiteral("HALN"), QStringLiteral("Ponty")},
                    {QStringLiteral("ELOHELY"), QStringLiteral("Tó")}});
  addRecord(links, {{QStringLiteral("HALN"), QStringLiteral("Csuka")},
                    {QStringLiteral("ELOHELY"), QStringLiteral("Folyó")}});
  addRecord(table("Fogas_halak"), {{QStringLiteral("DATTOLIG"), QStringLiteral("2026.05.01 - 06:00 - 09:00")},
                                   {QStringLiteral("HAL"), QStringLiteral("Ponty")}});
  watching_.answerYes();
  // The two fish give the count of 2 in the question.
  run("sszesadattrlse2");
  ASSERT_EQ(watching_.count(), 2u);
  EXPECT_EQ(watching_.shown[0].text,
            QStringLiteral("A hal adatállományban 2 rekord van.  Biztosan törli az összes adatot ?"));
  EXPECT_EQ(watching_.shown[0].caption, QStringLiteral("Hal adatállomány adatainak törlése:"));
  EXPECT_EQ(watching_.panelAtQuestion, QStringLiteral("Összes hal adatainak törlése !"));
  EXPECT_EQ(storedRows("T_Hal"), 0);
  EXPECT_EQ(storedRows("T_Hal_Eloh"), 0);
  EXPECT_EQ(storedRows("Fogas_halak"), 1);
}

// ---- the catch log ---------------------------------------------------------------------

constexpr const char *kCatchTables[] = {"Fogas",       "Fogas_hmodsz", "Fogas_felsz",     "Fogas_eanyag",
                                        "Fogas_csali", "Fogas_halak",  "Fogas_halak_ossz"};

class CatchLogDeleteAllTest : public DeleteAllTest {
 protected:
  // Three trips; the first two with photographed fish, one fish without a photo.
  void addCatchLog() {
    storage::Table &trips = table("Fogas");
    const QString keys[] = {QStringLiteral("2026.04.01 - 06:00 - 10:00"),
                            QStringLiteral("2026.04.12 - 05:30 - 08:00"),
                            QStringLiteral("2026.04.20 - 16:00 - 19:00")};
    for (const QString &key : keys)
      addRecord(trips, {{QStringLiteral("DATTOLIG"), key}, {QStringLiteral("DAT"), key.left(10)}});
    struct Fish {
      int trip;
      const char *photo;
    };
    const Fish fish[] = {{0, "101.bmp"}, {0, "102.jpg"}, {1, "203.tif"}, {1, ""}, {2, "305.bmp"}};
    storage::Table &caught = table("Fogas_halak");
    caught.setMasterSource(nullptr);
    for (const Fish &f : fish) {
      // Every fish's FOTO names the same eredeti.jpg, the original that must survive the delete.
      addRecord(caught, {{QStringLiteral("DATTOLIG"), keys[f.trip]},
                         {QStringLiteral("HAL"), QStringLiteral("Ponty")},
                         {QStringLiteral("FOTO"), file(QStringLiteral("eredeti.jpg"))},
                         {QStringLiteral("PRFOTO"), QString::fromLatin1(f.photo)}});
      const QString photo = QString::fromLatin1(f.photo);
      if (photo.isEmpty()) continue;
      writeFile(file(QStringLiteral("Fotok/") + photo));
      // chopped(4) drops the four-character extension, so 101.bmp gets the copy 101.jpg and
      // 102.jpg maps to itself.
      writeFile(file(QStringLiteral("Fotopcsh/") + photo.chopped(4) + QStringLiteral(".jpg")));
    }
    for (const char *detail :
         {"Fogas_hmodsz", "Fogas_felsz", "Fogas_eanyag", "Fogas_csali", "Fogas_halak_ossz"}) {
      storage::Table &t = table(detail);
      t.setMasterSource(nullptr);
      // One row per trip in each detail table, so three rows each.
      for (const QString &key : keys) addRecord(t, {{QStringLiteral("DATTOLIG"), key}});
    }
    writeFile(file(QStringLiteral("eredeti.jpg")));
    // A staged fish of an unfinished entry, and a file in Fotok that no row names.
    addRecord(table("Fogas_halak_tmp"),
              {{QStringLiteral("DATTOLIG"), keys[0]}, {QStringLiteral("PRFOTO"), QStringLiteral("999.bmp")}});
    writeFile(file(QStringLiteral("Fotok/999.bmp")));
  }
  // Lists the files in Fotok and Fotopcsh under the current folder as "folder/name". QDir::Files
  // leaves out subfolders, so a folder in a copy's place is not listed.
  static QStringList photoFiles() {
    QStringList all;
    for (const char *sub : {"Fotok", "Fotopcsh"})
      for (const QString &n : QDir(QDir::current().filePath(QString::fromLatin1(sub))).entryList(QDir::Files))
        all << QString::fromLatin1(sub) + QLatin1Char('/') + n;
    return all;
  }
};

// With a filter that lets one trip through, every trip, every detail row and the photo
// files of every fish go; the chosen originals, staged rows and other files stay.
TEST_F(CatchLogDeleteAllTest, EmptiesTheWholeCatchLogWithEveryPhotoUnderAFilter) {
  addCatchLog();
  storage::Table &trips = table("Fogas");
  // Only the second trip passes the filter.
  trips.setFilter(QStringLiteral("DAT = '2026.04.12'"));
  trips.setFiltered(true);
  ASSERT_EQ(trips.recordCount(), 1);
  ASSERT_EQ(photoFiles().size(), 9);

  watching_.answerYes();
  run("sszesadattrlse8");
  ASSERT_EQ(watching_.count(), 2u);
  // The question counts all three trips despite the filter.
  EXPECT_EQ(watching_.shown[0].text,
            QStringLiteral("A horgászat adatállományban 3 rekord van.  Biztosan törli az összes adatot ?"));
  EXPECT_EQ(watching_.shown[0].caption, QStringLiteral("Horgászat adatállomány adatainak törlése:"));
  EXPECT_EQ(watching_.panelAtQuestion, QStringLiteral("Összes horgászat adatainak törlése !"));
  EXPECT_EQ(watching_.shown[1].text, kDone);

  for (const char *t : kCatchTables) EXPECT_EQ(storedRows(t), 0) << t;
  // Of the nine photo files only the one that no catch row names remains. The staged row's file
  // stays too.
  EXPECT_EQ(photoFiles(), QStringList{QStringLiteral("Fotok/999.bmp")});
  EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("eredeti.jpg"))));
  EXPECT_EQ(storedRows("Fogas_halak_tmp"), 1);
  EXPECT_TRUE(trips.filtered());
  // The filter stays set over the now empty table.
  EXPECT_EQ(trips.recordCount(), 0);
}

// A slideshow copy that cannot be deleted (a folder stands in its place) is left behind;
// the command still completes.
TEST_F(CatchLogDeleteAllTest, APhotoThatCannotBeDeletedDoesNotStopTheCommand) {
  addCatchLog();
  const QString stuck = file(QStringLiteral("Fotopcsh/102.jpg"));
  // Replaces the copy 102.jpg with a folder of the same name that has a file inside, which an
  // ordinary file removal cannot delete.
  ASSERT_TRUE(QFile::remove(stuck));
  writeFile(stuck + QStringLiteral("/benne.txt"));
  watching_.answerYes();
  run("sszesadattrlse8");
  ASSERT_EQ(watching_.count(), 2u);
  EXPECT_EQ(watching_.last().text, kDone);
  for (const char *t : kCatchTables) EXPECT_EQ(storedRows(t), 0) << t;
  EXPECT_EQ(photoFiles(), QStringList{QStringLiteral("Fotok/999.bmp")});
  // The completion message is still shown, every table is emptied and all other photo files are
  // gone.
  EXPECT_TRUE(QFileInfo(stuck).isDir());
}

// The trips refuse to go: the detail tables emptied before them come back, the table
// components show them again and no photo file is touched.
class LockedCatchLogTest : public CatchLogDeleteAllTest {
 protected:
  // Before the fixture uses the folder, adds a trigger that aborts every delete on Fogas. This
  // makes the last step of the catch-log delete fail.
  void prepareFolder() override {
    storage::Database db;
    // Opens the main database with the log database attached under its schema name, the way the
    // trigger's table is reached.
    db.open(folder_, datastore::mainDatabaseFile(),
            {{datastore::logSchemaName(), datastore::logDatabaseFile()}});
    ASSERT_EQ(sqlite3_exec(db.handle(),
                           "CREATE TRIGGER keep_trips BEFORE DELETE ON Fogas "
                           "BEGIN SELECT RAISE(ABORT, 'a horgászatok zárolva'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    db.close();
  }
};

TEST_F(LockedCatchLogTest, AFailureLeavesEveryTableAndFileAsItWas) {
  addCatchLog();
  watching_.answerYes();
  // The handler is called directly so that its StorageError reaches the test.
  EXPECT_THROW(Form1->sszesadattrlse8Click(), storage::StorageError);
  // All rows come back: five caught fish and three rows in every other catch table.
  for (const char *t : kCatchTables) EXPECT_EQ(storedRows(t), t == std::string("Fogas_halak") ? 5 : 3) << t;
  storage::Table &caught = table("Fogas_halak");
  // The table components are reopened and show the restored rows, not just the stored ones.
  EXPECT_TRUE(caught.isActive());
  EXPECT_EQ(caught.recordCount(), 5);
  EXPECT_EQ(table("Fogas_hmodsz").recordCount(), 3);
  // All nine photo files remain, and the wait cursor is gone even though the command failed.
  EXPECT_EQ(photoFiles().size(), 9);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
