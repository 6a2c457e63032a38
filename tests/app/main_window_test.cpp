// The whole program in a temporary program folder: creation order, start-up, the main
// window's menu, toolbar, guards, clock, filter-off command, printer set-up and exits.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include "platform/forms/deferred_icon_style.h"
#include "platform/forms/image_view.h"

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <map>
#include <set>
#include <stdexcept>

#include "app/create_forms.h"
#include "app/kavrik_application.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/printer_setup.h"
#include "app/reindex_progress.h"
#include "datastore/data_module.h"
#include "datastore/database_files.h"
#include "datastore/schema.h"
#include "platform/forms/file_dialogs.h"
#include "platform/forms/form_base.h"
#include "platform/forms/messages.h"
#include "platform/report/preview.h"
#include "platform/shell/hungarian.h"
#include "platform/shell/seams.h"
#include "platform/storage/collation.h"
#include "platform/storage/database.h"
#include "platform/storage/file_repair.h"
#include "platform/storage/sqlite_handle.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"
#include "qstring_print.h"
#include "recording_printer_setup.h"

namespace {

using forms::MessageKind;

// The exact wording of the yes/no question that every exit path asks. The close-box and
// menu/toolbar exit tests compare the last message with it, so a change in the program's wording
// must be made here as well.
const QString kExitQuestion = QStringLiteral("Biztosan be kívánja fejezni a program használatát ?");

// A temporary program folder made current, with the messages and the clock scripted.
class ProgramTest : public ::testing::Test {
 protected:
  // Runs before each test and makes a fresh temporary folder the current one, because the program
  // takes its program folder from the current path. Form1->v_prdir and the stored PRDIR row are
  // compared with folder_.
  void SetUp() override {
    // Fails the test here when the temporary folder could not be made, before the current path is
    // touched.
    ASSERT_TRUE(dir_.isValid());
    // Keeps the resolved path because the current path the program reads back is also resolved.
    // The comparisons then hold even when the temporary path passes through a symbolic link.
    folder_ = QDir(dir_.path()).canonicalPath();
    // Kept so that TearDown can put the current folder back. Otherwise later tests would run
    // inside a temporary folder that has already been removed.
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder_));
  }
  // Frees every created object first, while folder_ is still current and its files still exist,
  // and only then restores the previous folder. dir_ is destroyed after this and removes the
  // files.
  void TearDown() override {
    app::FreeForms();
    QDir::setCurrent(previous_);
  }

  // Writes fresh database files into folder_ with the default options. Tests that need an altered
  // or damaged file change it after this call and before start().
  void makeDatabase() { datastore::createDatabaseFiles(folder_); }

  // Creates every object and shows the main window, as the program entry does.
  void start() {
    // Builds the objects of app::creationOrder(). Form1 must be set afterwards even when the start
    // fails, because startFailed() is asked of it next.
    app::CreateForms();
    ASSERT_NE(Form1, nullptr);
    Form1->show();
    // A failed start may leave the window never exposed, so the wait for exposure happens only on
    // success. Tests of failed starts check startFailed() themselves.
    if (!Form1->startFailed()) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
    }
  }
  // A start that must succeed. When it does not, the last scripted message holds the reason, and
  // it is printed with the failure.
  void startWithDatabase() {
    makeDatabase();
    start();
    ASSERT_FALSE(Form1->startFailed()) << messages_.last().text.toStdString();
  }

  // Finds a menu action by object name anywhere under Form1 and returns null when none has that
  // name; callers either assert on it or use it directly.
  QAction *action(const char *name) { return Form1->findChild<QAction *>(QString::fromLatin1(name)); }
  // The same lookup for the toolbar's tool buttons, by object name.
  QToolButton *button(const char *name) { return Form1->findChild<QToolButton *>(QString::fromLatin1(name)); }

  // Counts the data module's tables that are open. A successful start opens 40 of them and a
  // confirmed exit closes them all, and the exit tests read both facts from this count.
  int activeTables() {
    int n = 0;
    for (storage::Table *t : DataModule2->tables()) n += t->isActive() ? 1 : 0;
    return n;
  }

  // Adds one record with the given text fields to an open table.
  static void addRecord(storage::Table &t, const std::map<QString, QString> &fields) {
    // Appends one record, sets each named field from its text and posts it. The table must be
    // open, and every name must be one of its fields.
    t.insert();
    for (const auto &[name, value] : fields) t.fieldByName(name).setAsString(value);
    t.post();
  }

  // Destroyed with the fixture after TearDown has freed the forms and restored the previous
  // current folder, and it removes the program folder's files.
  QTemporaryDir dir_;
  QString folder_;
  QString previous_;
  // Records every message the program shows and answers its questions from the queued
  // answerYes/answerNo calls, so no test waits on a real dialog.
  forms::ScriptedMessages messages_;
  // Installs messages_ for the fixture's lifetime. It is declared after messages_ so it is
  // destroyed first and never points at a destroyed recorder.
  forms::ScopedMessages scopedMessages_{messages_};
  // The clock the program reads, fixed at 2026.05.01 6:30:15 until a test sets it. The status-bar
  // clock test expects exactly this moment on start.
  shell::FixedClock clock_{QDateTime(QDate(2026, 5, 1), QTime(6, 30, 15))};
  // Installs clock_ for the fixture's lifetime and is declared after it for the same reason of
  // destruction order.
  shell::ScopedClock scopedClock_{clock_};
};

// ---- creation order and start-up --------------------------------------------------------

TEST(CreationOrder, ListsEveryObjectOnceMainWindowFirstDataModuleSixth) {
  // The list holds 153 classes: the main window first, TDataModule2 at index 5 (the sixth), and
  // TForm202 last at index 152.
  const auto order = app::creationOrder();
  ASSERT_EQ(order.size(), 153u);
  EXPECT_STREQ(order[0].className, "TForm1");
  EXPECT_STREQ(order[5].className, "TDataModule2");
  // A set drops duplicates, so a class listed twice would leave fewer than 153 names.
  std::set<std::string> names;
  for (const app::Creation &c : order) names.insert(c.className);
  EXPECT_EQ(names.size(), 153u);
  EXPECT_STREQ(order[152].className, "TForm202");
}

TEST_F(ProgramTest, StartOpensEveryTableAndRecordsTheProgramFolder) {
  // A start on fresh files opens the database and all 40 tables, records folder_ as v_prdir,
  // leaves the filter flag and the catch-log filter off, and shows no message.
  startWithDatabase();
  EXPECT_EQ(app::createdObject(QStringLiteral("Form1")), Form1);
  EXPECT_EQ(app::createdObject(QStringLiteral("DataModule2")), DataModule2);
  EXPECT_TRUE(DataModule2->TdbDatabase1->isOpen());
  EXPECT_EQ(activeTables(), 40);
  EXPECT_EQ(Form1->v_prdir, folder_);
  EXPECT_TRUE(Form1->v_jogsz.isEmpty());
  EXPECT_FALSE(Form1->v_efilt);
  EXPECT_FALSE(DataModule2->tbl_F->filtered());

  storage::Table &config = *DataModule2->tbl_Config;
  // Config must hold exactly one row, the PRDIR entry, whose value is the program folder just
  // recorded.
  ASSERT_EQ(config.recordCount(), 1);
  config.first();
  EXPECT_EQ(config.fieldByName(QStringLiteral("A")).asString(), QStringLiteral("PRDIR"));
  EXPECT_EQ(config.fieldByName(QStringLiteral("b")).asString(), folder_);
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(ProgramTest, EveryStartRewritesTheStoredProgramFolder) {
  // Writes a PRDIR row pointing elsewhere before the start. The start must replace it rather than
  // keep it or add a second row, so recordCount stays at 1.
  makeDatabase();
  {
    // A folder stored by an earlier run elsewhere.
    storage::Database db;
    // Opens the main file with the log file attached under its schema name, the way the program
    // opens them. The block ends db's life before start() opens the same files.
    db.open(folder_, datastore::mainDatabaseFile(),
            {{datastore::logSchemaName(), datastore::logDatabaseFile()}});
    storage::Table config(&db, QStringLiteral("Config"));
    config.open();
    addRecord(config, {{QStringLiteral("A"), QStringLiteral("PRDIR")},
                       {QStringLiteral("B"), QStringLiteral("/régi")}});
  }
  start();
  storage::Table &config = *DataModule2->tbl_Config;
  ASSERT_EQ(config.recordCount(), 1);
  config.first();
  EXPECT_EQ(config.fieldByName(QStringLiteral("B")).asString(), folder_);

  // The same files started from another folder record that folder.
  app::FreeForms();
  // After the first run is freed, both database files are copied to a second folder and the
  // program is started there. The start must record that folder, again in a single row.
  QTemporaryDir other;
  const QString otherFolder = QDir(other.path()).canonicalPath();
  // Both the main file and the log file are copied, since a start that finds the log missing
  // fails, as the missing-log case further down shows.
  for (const QString &f : {datastore::mainDatabaseFile(), datastore::logDatabaseFile()})
    ASSERT_TRUE(QFile::copy(folder_ + u'/' + f, otherFolder + u'/' + f));
  ASSERT_TRUE(QDir::setCurrent(otherFolder));
  start();
  EXPECT_EQ(Form1->v_prdir, otherFolder);
  storage::Table &again = *DataModule2->tbl_Config;
  ASSERT_EQ(again.recordCount(), 1);
  again.first();
  EXPECT_EQ(again.fieldByName(QStringLiteral("B")).asString(), otherFolder);
  app::FreeForms();
}

namespace {

// Stands in for the order of another version: every "HU" index built backwards.
int reverseOrder(void *, int na, const void *a, int nb, const void *b) {
  // Returns compareHungarian's result with its sign turned, so every index built under this "HU"
  // collation holds its keys in the reverse of the current order. SQLite passes the texts as UTF-8
  // bytes with their lengths and no terminating zero, so each one is decoded using its length.
  return -storage::compareHungarian(QString::fromUtf8(static_cast<const char *>(a), na),
                                    QString::fromUtf8(static_cast<const char *>(b), nb));
}

}  // namespace

// A database from before the current text order: its indexes are rebuilt as the program
// starts, before any window reads them, and only once.
TEST_F(ProgramTest, ADatabaseOfTheOldOrderIsReindexedOnceAtStart) {
  // The main file is altered outside the program: the fish rows are inserted, every HU index is
  // rebuilt with the reversed order, and user_version is set to 0. start() must take the file as
  // being of an old order.
  makeDatabase();
  // The names exercise the order. The expected list puts Cukorkeszeg before Csuka, Ökle and Őn
  // before Ponty, and Zúgókeszeg before Zsivány, which is neither code-point order nor its
  // reverse.
  const QStringList fish = {"Ponty", "Csuka", "Cukorkeszeg", "Zsivány", "Zúgókeszeg", "Compó", "Őn", "Ökle"};
  {
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open(QFile::encodeName(datastore::mainDatabaseFile()).constData(), &raw);
    // owned closes the connection when the block ends, including when the assertion below returns
    // early, so the handle is given to it before the result is checked.
    const storage::SqliteHandle owned(raw);
    ASSERT_EQ(opened, SQLITE_OK);
    // The collation is registered on this connection only, so the REINDEX in the batch builds
    // every HU index backwards.
    sqlite3_create_collation(raw, "HU", SQLITE_UTF8, nullptr, &reverseOrder);
    QString sql = QStringLiteral("BEGIN;");
    for (qsizetype i = 0; i < fish.size(); ++i)
      sql += QStringLiteral("INSERT INTO T_Hal (NEV, IVARE) VALUES ('%1', %2);").arg(fish[i]).arg(i);
    sql += QStringLiteral("REINDEX \"HU\"; PRAGMA user_version = 0; COMMIT;");
    ASSERT_EQ(sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
  start();
  ASSERT_FALSE(Form1->startFailed());
  EXPECT_EQ(messages_.count(), 0u);
  sqlite3 *db = DataModule2->TdbDatabase1->handle();
  // After the start the file records the current order's version, which is what lets the next
  // start skip the rebuild.
  EXPECT_EQ(storage::recordedOrderVersion(db), storage::hungarianOrderVersion());

  storage::Table &hal = *DataModule2->tbl_T_Hal;
  QStringList names;
  // Walking from first() to eof() reads the names in the table's index order, which must now be
  // the current Hungarian order.
  for (hal.first(); !hal.eof(); hal.next()) names << hal.fieldByName(QStringLiteral("NEV")).asString();
  EXPECT_EQ(names,
            QStringList({"Compó", "Cukorkeszeg", "Csuka", "Ökle", "Őn", "Ponty", "Zúgókeszeg", "Zsivány"}));
  for (qsizetype i = 0; i < fish.size(); ++i) {
    // Looks each name up in lower case and expects its own row. The rebuilt index must therefore
    // match keys regardless of case, and IVARE confirms it is the right row.
    ASSERT_TRUE(hal.findKey(fish[i].toLower())) << fish[i].toStdString();
    EXPECT_EQ(hal.fieldByName(QStringLiteral("IVARE")).asInteger(), i);
  }
  // Rebuilding eight rows ends within a moment, so no progress window was ever created under
  // Form1.
  EXPECT_FALSE(Form1->findChild<QWidget *>(QStringLiteral("ReindexProgress")));

  // The next start finds the file in the current order: nothing to rebuild, nothing written.
  app::FreeForms();
  // The file's bytes are read after the forms are freed, so nothing of the program has it open
  // when it is compared.
  const QByteArray before = [] {
    QFile f(datastore::mainDatabaseFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  start();
  ASSERT_FALSE(Form1->startFailed());
  app::FreeForms();
  QFile after(datastore::mainDatabaseFile());
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  // Only the first 100 bytes may differ. That is the SQLite file header, which holds the change
  // counter; a rebuild on the second start would change pages beyond it too.
  EXPECT_TRUE(after.readAll().mid(100) == before.mid(100));  // the header's change counter aside
}

TEST(ReindexProgress, ShowsOnlyWhenTheWorkLastsLongerThanAMoment) {
  // The progress window exists from the start but stays hidden while the work ends within
  // kMomentMs of the first report. Only work still running after that moment shows it.
  QWidget parent;
  {
    app::ReindexProgressWindow quick(&parent);
    // Ten of ten reported straight after the start ends the work before the moment has passed.
    quick.report(0, 10);
    quick.report(10, 10);
    ASSERT_TRUE(quick.window());
    EXPECT_FALSE(quick.window()->isVisible());
  }
  app::ReindexProgressWindow slow(&parent);
  slow.report(0, 100);
  // Waits 100 ms past the moment. The next report then shows the window, even though it carries no
  // new value.
  QTest::qWait(app::ReindexProgressWindow::kMomentMs + 100);
  slow.report(0, 100);  // one large index: no new value yet
  ASSERT_TRUE(slow.window()->isVisible());
  slow.report(40, 100);
  // The bar's value is not the raw count: 40 done of 100 reads as 400.
  EXPECT_EQ(slow.window()->value(), 400);
  EXPECT_EQ(slow.window()->windowTitle(), "Adatbázis frissítése:");
  // The label is not cut short.
  const auto *label = slow.window()->findChild<QLabel *>();
  ASSERT_TRUE(label);
  // The label is at least as wide as its size hint, so its text shows in full and is not clipped.
  EXPECT_GE(label->width(), label->sizeHint().width());
  // Reporting the whole amount done hides the window again.
  slow.report(100, 100);
  EXPECT_FALSE(slow.window()->isVisible());
}

TEST_F(ProgramTest, MissingOrDamagedDatabaseIsNamedAndTheProgramEndsWithAFailure) {
  // Each case leaves a folder unfit to start in a different way. runKavrik must return 1 and leave
  // Form1 null, and after any declined offers one error must name the folder and the file.
  struct Case {
    const char *what;
    bool makeFiles;
    QString removed;
    QString damaged;
    QString named;
    std::size_t declinedOffers;  // a damaged file is first offered the repair, then a restore
  };
  // A missing main file and a missing log file are each named with no offer first. A main file
  // overwritten with bytes is damaged, so the repair and then the restore are offered before the
  // error.
  const Case cases[] = {
      {"no database at all", false, {}, {}, datastore::mainDatabaseFile(), 0},
      {"backup log missing", true, datastore::logDatabaseFile(), {}, datastore::logDatabaseFile(), 0},
      {"main file damaged", true, {}, datastore::mainDatabaseFile(), datastore::mainDatabaseFile(), 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own folder, apart from the fixture's, so one case's files cannot affect
    // the next.
    QTemporaryDir d;
    const QString folder = QDir(d.path()).canonicalPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    if (c.makeFiles) datastore::createDatabaseFiles(folder);
    if (!c.removed.isEmpty()) {
      ASSERT_TRUE(QFile::remove(folder + u'/' + c.removed));
    }
    if (!c.damaged.isEmpty()) {
      QFile f(folder + u'/' + c.damaged);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      // 4096 bytes of 'x' replace the whole file, leaving it without a valid SQLite header.
      f.write(QByteArray(4096, 'x'));
    }
    messages_.clear();
    // Queues one No for each offer. unusedAnswers() later proves that every queued answer was
    // actually asked for.
    for (std::size_t i = 0; i < c.declinedOffers; ++i) messages_.answerNo();
    EXPECT_EQ(app::runKavrik(*qApp), 1);
    EXPECT_EQ(Form1, nullptr);
    // The declined offers come first and the final error last, so the count is the number of
    // offers plus one.
    ASSERT_EQ(messages_.count(), 1u + c.declinedOffers);
    EXPECT_EQ(messages_.unusedAnswers(), 0u);
    EXPECT_EQ(messages_.last().caption, QStringLiteral("Hiba történt:"));
    EXPECT_TRUE(messages_.last().text.contains(folder)) << messages_.last().text.toStdString();
    EXPECT_TRUE(messages_.last().text.contains(c.named)) << messages_.last().text.toStdString();
    // The error text ends with " !!!", either at its very end or at the end of one of its lines
    // with more text following.
    EXPECT_TRUE(messages_.last().text.endsWith(QStringLiteral(" !!!")) ||
                messages_.last().text.contains(QStringLiteral(" !!!\n")));
  }
}

// Runs statements on the program folder's database before the program starts.
void execOnFile(const QString &folder, const char *sql) {
  // Opens the existing main file for reading and writing without the create flag, so a wrong
  // folder fails the open instead of creating an empty file.
  sqlite3 *db = nullptr;
  const int opened =
      sqlite3_open_v2(QFile::encodeName(folder + u'/' + datastore::mainDatabaseFile()).constData(), &db,
                      SQLITE_OPEN_READWRITE, nullptr);
  // Takes ownership before the result is checked, because SQLite can hand back a handle even when
  // the open fails, and that handle must still be closed.
  const storage::SqliteHandle owned(db);
  ASSERT_EQ(opened, SQLITE_OK);
  // The HU collation must be known before any statement touches a text index; without it SQLite
  // refuses those statements.
  storage::registerHungarianCollation(db);  // the text indexes' order
  char *error = nullptr;
  // Runs the whole text as one batch. SQLite's error text is printed when it fails and is freed
  // afterwards, since sqlite3_free accepts a null pointer.
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
}

// A small file under the program folder, with its folder made as needed.
void writeFileIn(const QString &folder, const QString &relative) {
  // Writes a one-byte file, since the clean-up tests care only whether the file exists.
  const QString path = folder + u'/' + relative;
  // Makes the file's folder, and any folder above it, when they do not exist yet.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

// An index the file has lost is built again at the start, which says so in the backup log;
// the program then finds by it as ever.
TEST_F(ProgramTest, AnIndexTheFileLacksIsCreatedAgainAtTheStartAndLogged) {
  makeDatabase();
  // Two indexes are dropped, and two baits are inserted while T_Csali has no NEV index. The index
  // built again must therefore take in rows that were written without it.
  execOnFile(folder_,
             "DROP INDEX T_Csali__NEV; INSERT INTO T_Csali(NEV) VALUES ('kukorica'), ('Giliszta'); "
             "DROP INDEX Fogas__DATTOLIG");
  start();
  ASSERT_FALSE(Form1->startFailed()) << messages_.last().text.toStdString();
  // Building a lost index again shows no message, and every table still opens.
  EXPECT_EQ(messages_.count(), 0u);
  EXPECT_EQ(activeTables(), 40);
  storage::Table &log = *DataModule2->tbl_M_naplo;
  QStringList lines;
  for (log.first(); !log.eof(); log.next())
    lines << log.fieldByName(QStringLiteral("MUC")).asString() + " / " +
                 log.fieldByName(QStringLiteral("EREDM")).asString();
  // The log rows are sorted before the comparison, because this test does not fix the order in
  // which the two indexes are rebuilt.
  lines.sort();
  EXPECT_EQ(lines,
            QStringList({"Index helyreállítása / Hiányzó index újra létrehozva: DATTOLIG (Fogas tábla)",
                         "Index helyreállítása / Hiányzó index újra létrehozva: NEV (T_Csali tábla)"}));
  storage::Table &baits = *DataModule2->tableByName(QStringLiteral("T_Csali"));
  // Under the rebuilt NEV index "Giliszta" comes before "kukorica", and the upper-case key finds
  // "kukorica", so the index sorts and matches regardless of case.
  baits.setIndexName(QStringLiteral("NEV"));
  baits.first();
  EXPECT_EQ(baits.fieldByName(QStringLiteral("NEV")).asString(), "Giliszta");
  ASSERT_TRUE(baits.findKey(QStringLiteral("KUKORICA")));
  // The next start finds nothing to mend.
  app::FreeForms();
  // A second start adds no log row; the count stays at the first start's two.
  start();
  EXPECT_EQ(DataModule2->tbl_M_naplo->recordCount(), 2);
}

// Rows a crash left in the staging tables, and the photo files of the staged fish, are gone
// after the start; stored trips, their photos and files of no staged row stay.
TEST_F(ProgramTest, StartClearsStagedLeftoversAndThePhotosOfStagedFish) {
  makeDatabase();
  // Rows keyed 'k' go into each staging table. One staged fish names 7.tif, and one stored catch
  // names 8.jpg, whose photo files must survive.
  execOnFile(
      folder_,
      "INSERT INTO Fogas_hmodsz_tmp(DATTOLIG, HMODSZER) VALUES ('k', 'Úszózás');"
      "INSERT INTO Fogas_felsz_tmp(DATTOLIG, FELSZ) VALUES ('k', 'Bot');"
      "INSERT INTO Fogas_eanyag_tmp(DATTOLIG, EANYAG) VALUES ('k', 'Etető');"
      "INSERT INTO Fogas_csali_tmp(DATTOLIG, CSALI) VALUES ('k', 'Csonti');"
      "INSERT INTO Fogas_halak_tmp(DATTOLIG, HAL, PRFOTO) VALUES ('k', 'Ponty', '7.tif'), ('k', 'Keszeg', "
      "'');"
      "INSERT INTO Fogas_halak_ossz_tmp(DATTOLIG, HSZ) VALUES ('k', 2);"
      "INSERT INTO T_Hal_Eloh_Tmp(ELOHELY) VALUES ('Duna');"
      "INSERT INTO Recept_hv_tmp(NEV, HV_NEV) VALUES ('Régi', 'Hagyma');"
      "INSERT INTO Stat_tmp(SZOV, EGESZA) VALUES ('Ponty', 3);"
      "INSERT INTO Fogas_halak(DATTOLIG, HAL, PRFOTO) VALUES ('2026.04.01 06:00-10:00', 'Csuka', '8.jpg');");
  // The stored catch's thumbnail and slideshow copy, plus a file that no row names at all. The
  // staged fish's 7.tif and its 7.jpg copy are the files that must go.
  const QStringList kept = {"Fotok/8.jpg", "Fotopcsh/8.jpg", "Fotok/9.jpg"};
  for (const char *f : {"Fotok/7.tif", "Fotopcsh/7.jpg"}) writeFileIn(folder_, QString::fromLatin1(f));
  for (const QString &f : kept) writeFileIn(folder_, f);
  start();
  ASSERT_FALSE(Form1->startFailed());
  for (const char *t :
       {"Fogas_hmodsz_tmp", "Fogas_felsz_tmp", "Fogas_eanyag_tmp", "Fogas_csali_tmp", "Fogas_halak_tmp",
        "Fogas_halak_ossz_tmp", "T_Hal_Eloh_Tmp", "Recept_hv_tmp", "Stat_tmp"})
    EXPECT_EQ(DataModule2->tableByName(QString::fromLatin1(t))->recordCount(), 0) << t;
  // A separate Table on the program's database confirms that Fogas_halak keeps its one stored row
  // after the staging tables are cleared.
  storage::Table storedFish(DataModule2->TdbDatabase1, QStringLiteral("Fogas_halak"));
  storedFish.setActive(true);
  EXPECT_EQ(storedFish.recordCount(), 1);
  EXPECT_FALSE(QFile::exists(folder_ + QStringLiteral("/Fotok/7.tif")));
  EXPECT_FALSE(QFile::exists(folder_ + QStringLiteral("/Fotopcsh/7.jpg")));
  for (const QString &f : kept) EXPECT_TRUE(QFile::exists(folder_ + u'/' + f)) << f.toStdString();
  EXPECT_EQ(messages_.count(), 0u);
}

// A run of this test program of its own, started by the test below: the program folder's
// database mended, and the mend killed once the file's log is set aside (so that nothing of
// its own clean-up runs).
TEST(MendKilledBeforeTheStart, ChildMendsUntilTheLogIsSetAside) {
  // Without the variable the test is skipped, so an ordinary run of the suite mends nothing.
  const QString folder = qEnvironmentVariable("TARKOLIN_MEND_FOLDER");
  if (folder.isEmpty()) GTEST_SKIP() << "run by ProgramTest.TheStartSettlesAMendKilledWithTheLogSetAside";
  const QString path = folder + u'/' + datastore::mainDatabaseFile();
  // The hook is called during the mend. As soon as the database's -wal file is no longer under its
  // own name, the process kills itself with SIGKILL, which cannot be caught, so none of the mend's
  // own clean-up runs.
  const storage::ScopedMendHooks hooks(storage::MendHooks{[path](int) {
    if (!QFile::exists(path + QStringLiteral("-wal"))) ::kill(::getpid(), SIGKILL);
  }});
  storage::repairDatabaseFile(path, datastore::schemaPlan(datastore::DbFile::Main));
  // Reached only if the mend finished while the -wal file was still in place at every hook call.
  ADD_FAILURE() << "the mend ended without setting the log aside";
}

// A mend killed after it set the database's write-ahead log aside and before the mended file took
// the file's place: the next start gives the file its log back before anything reads it, so the
// trip committed only to the log is there, says that the mend was undone, and leaves nothing of
// the mend behind.
TEST_F(ProgramTest, TheStartSettlesAMendKilledWithTheLogSetAside) {
  makeDatabase();
  // A trip is written in WAL mode with automatic checkpoints off and no checkpoint on close. The
  // row therefore lives only in the -wal file when the block ends.
  const QString path = folder_ + u'/' + datastore::mainDatabaseFile();
  {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const storage::SqliteHandle owned(db);
    storage::registerHungarianCollation(db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                           "INSERT INTO Fogas(DATTOLIG) VALUES ('2026.05.01 06:00-10:00')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  // Confirms the log holding the row exists before the child is started.
  ASSERT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
  // The child is this same test binary, filtered to the mending test, and it finds the folder
  // through the environment variable.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TARKOLIN_MEND_FOLDER"), folder_);
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=MendKilledBeforeTheStart.ChildMendsUntilTheLogIsSetAside")});
  // Waits up to two minutes; a child still running by then fails the test.
  ASSERT_TRUE(child.waitForFinished(120000));
  // A crash exit shows the SIGKILL was reached. A normal exit means the hook never fired, and the
  // child's merged output is printed.
  ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();
  // The mend had set the log aside: no -wal file is left under its own name.
  ASSERT_FALSE(QFile::exists(path + QStringLiteral("-wal")));

  start();
  ASSERT_FALSE(Form1->startFailed());
  // The start shows exactly one message, the one saying the broken mend was undone.
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_TRUE(messages_.last().text.contains(QStringLiteral("javítása félbeszakadt; most visszavonva")))
      << messages_.last().text.toStdString();
  // The trip that lived only in the set-aside log is back in the catch table.
  EXPECT_EQ(DataModule2->tbl_F->recordCount(), 1);
  QStringList left = QDir(folder_).entryList(QDir::Files);
  // No file whose name holds "javitas" or ".regi" remains in the program folder.
  left = left.filter(QRegularExpression(QStringLiteral("javitas|\\.regi")));
  EXPECT_EQ(left, QStringList());
}

// Staged fish rows that name a stored catch's photo (a repair can leave copies of stored rows in
// the staging table): the start clears the rows, but a photo file a stored catch names, by the
// store's own rule for the files of a name, stays; the files no stored catch names go.
TEST_F(ProgramTest, StartKeepsThePhotoFilesOfStoredCatchesWhenItClearsStagedFish) {
  makeDatabase();
  // The stored catches name 8.bmp and 9.jpg. The staging table holds a copy of the stored Csuka
  // row and two staged fish of its own, naming 7.tif and 9.bmp.
  execOnFile(folder_,
             "INSERT INTO Fogas_halak(DATTOLIG, HAL, PRFOTO) VALUES ('2026.04.01 06:00-10:00', 'Csuka', "
             "'8.bmp'), ('2026.04.01 06:00-10:00', 'Ponty', '9.jpg');"
             "INSERT INTO Fogas_halak_tmp(DATTOLIG, HAL, PRFOTO) VALUES "
             "('2026.04.01 06:00-10:00', 'Csuka', '8.bmp'), ('k', 'Keszeg', '7.tif'), ('k', 'Kárász', "
             "'9.bmp');");
  const struct {
    const char *file;
    bool stays;
  } files[] = {
      {"Fotok/8.bmp", true},      // a stored catch's thumbnail, named by a staged copy of its row
      {"Fotopcsh/8.jpg", true},   // its slideshow copy
      {"Fotok/7.tif", false},     // a staged fish's own thumbnail
      {"Fotopcsh/7.jpg", false},  // and slideshow copy
      {"Fotok/9.bmp", false},     // a staged fish's thumbnail no stored catch names
      {"Fotopcsh/9.jpg", true},   // the slideshow copy that stored 9.jpg names as well
      {"Fotok/9.jpg", true},
  };
  // Every listed file is made before the start, whatever its expected fate.
  for (const auto &f : files) writeFileIn(folder_, QString::fromLatin1(f.file));
  start();
  ASSERT_FALSE(Form1->startFailed());
  EXPECT_EQ(DataModule2->tableByName(QStringLiteral("Fogas_halak_tmp"))->recordCount(), 0);
  // Each file is checked against its expected fate and named when it differs.
  for (const auto &f : files)
    EXPECT_EQ(QFile::exists(folder_ + u'/' + QString::fromLatin1(f.file)), f.stays) << f.file;
  EXPECT_EQ(messages_.count(), 0u);
}

// A file that re-creating an index cannot mend (its table is gone) is damaged for the start: the
// repair and the restore are offered, and with both declined the start ends, saying why.
TEST_F(ProgramTest, AFileLackingATableIsOfferedTheWayOutAndEndsTheStartWhenItIsDeclined) {
  makeDatabase();
  // Dropping a whole table is more than building an index again can mend, so the start must treat
  // the file as damaged.
  execOnFile(folder_, "DROP TABLE T_Csali");
  messages_.clear();
  messages_.answerNo();  // the repair
  messages_.answerNo();  // the restore
  EXPECT_EQ(app::runKavrik(*qApp), 1);
  // Two declined offers followed by the final error make three messages.
  ASSERT_EQ(messages_.count(), 3u) << messages_.last().text.toStdString();
  EXPECT_TRUE(messages_.shown[0].text.startsWith("Az adatbázis fájl sérült (Tarkolin.db)"))
      << messages_.shown[0].text.toStdString();
  EXPECT_TRUE(messages_.last().text.startsWith("Nem nyitható meg az adatbázis"))
      << messages_.last().text.toStdString();
  // The final error names the table that is gone.
  EXPECT_TRUE(messages_.last().text.contains("T_Csali")) << messages_.last().text.toStdString();
}

// ---- window, menu, toolbar, status bar ---------------------------------------------------

TEST_F(ProgramTest, WindowHasItsFixedSizeCaptionAndParts) {
  startWithDatabase();
  EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Tarkolin V2.1.0.0"));
  // Equal minimum and maximum sizes make the window's size fixed: 862 wide, with a client height
  // of 616 below the menu bar.
  EXPECT_EQ(Form1->minimumSize(), Form1->maximumSize());
  EXPECT_EQ(Form1->width(), 862);
  EXPECT_EQ(Form1->height() - Form1->menuBar()->height(), 616);
  EXPECT_FALSE(Form1->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(Form1->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(Form1->ToolBar1->height(), 29);
  // The picture is scaled to the image control's own size.
  EXPECT_EQ(Form1->Image1->picture().size(), Form1->Image1->size());
  EXPECT_TRUE(Form1->Image1->stretch());
  EXPECT_GE(Form1->findChild<QLabel *>(QStringLiteral("StatusPanel0"))->width(), 700);
  EXPECT_GE(Form1->findChild<QLabel *>(QStringLiteral("StatusPanel1"))->width(), 100);

  // The link label opens the maker's address.
  shell::RecordingLauncher launcher;
  // Routes opening a link to the recording launcher for as long as scoped lives, so the click
  // opens nothing outside the test.
  shell::ScopedLauncher scoped(launcher);
  QTest::mouseClick(Form1->Label1, Qt::LeftButton);
  ASSERT_EQ(launcher.opened.size(), 1);
  // What gets opened is the label's own text.
  EXPECT_EQ(launcher.opened.front(), Form1->Label1->text());
}

TEST_F(ProgramTest, MenuHoldsEveryCommandWithItsStatusText) {
  startWithDatabase();
  const QList<QAction *> top = Form1->menuBar()->actions();
  QStringList captions;
  for (QAction *a : top) captions << a->text();
  // The top-level captions are compared as an ordered list, so a moved menu fails as well as a
  // missing one.
  EXPECT_EQ(captions,
            (QStringList{"Adatbázis karbantartás", "Keresés", "Listázás", "Beállítások", "Statisztika",
                         "Címtár", "Archiválás", "Ismeret-Tár", "Információ", "Program vége"}));
  EXPECT_EQ(top.front()->statusTip(), QStringLiteral("Adatok karbantartása !"));

  int commands = 0;
  // Every named row of menuRows needs an action with the same caption and status tip. Unnamed rows
  // are skipped, and exactly 136 rows have a name.
  for (const app::MenuRow &row : app::menuRows()) {
    if (!row.name) continue;
    ++commands;
    QAction *a = action(row.name);
    ASSERT_NE(a, nullptr) << row.name;
    EXPECT_EQ(a->text(), QString::fromUtf8(row.caption));
    EXPECT_EQ(a->statusTip(), QString::fromUtf8(row.hint)) << row.name;
  }
  EXPECT_EQ(commands, 136);

  // Spot checks of where entries and separators stand.
  QAction *exit = action("Befejezs1");
  EXPECT_EQ(exit->statusTip(), QStringLiteral("Program használatának befejezése !"));
  // The ninth top-level menu, at index 8. Separators are written as "-" so that their positions
  // are checked too.
  const QList<QAction *> info = top.at(8)->menu()->actions();
  QStringList infoItems;
  for (QAction *a : info) infoItems << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(infoItems, (QStringList{"Segítség", "Frissítés", "-", "Törvény", "-", "Névjegy"}));
  // The parent of Kikapcsol1 is the submenu that holds it. That submenu has two entries, with the
  // other entry first.
  auto *otherFilter = qobject_cast<QMenu *>(action("Kikapcsol1")->parent());
  ASSERT_NE(otherFilter, nullptr);
  const QList<QAction *> filterOff = otherFilter->actions();
  ASSERT_EQ(filterOff.size(), 2);
  EXPECT_EQ(filterOff.at(0)->text(), QStringLiteral("Beállít"));
  EXPECT_EQ(action("Kikapcsol1")->statusTip(), QStringLiteral("Szürés törlése !"));
}

TEST_F(ProgramTest, HintsOfEntriesAndButtonsShowInTheFirstPanel) {
  startWithDatabase();
  QAction *a = action("Rendszertanibesorols1");
  // Showing the action's status text puts its status tip into panel 0.
  a->showStatusText(Form1->menuBar());
  EXPECT_EQ(Form1->panelText(0), QStringLiteral("Hal adatok megoszlása rendszertani besorolás szerint !"));

  QToolButton *b = button("SpeedButton10");
  EXPECT_EQ(b->toolTip(), QStringLiteral("Fogás eredmények (általános adatok) nyomtatása"));
  // An enter event on the button puts its text into panel 0: the tooltip followed by " !". The
  // leave event empties the panel again.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(b, &enter);
  EXPECT_EQ(Form1->panelText(0), QStringLiteral("Fogás eredmények (általános adatok) nyomtatása !"));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(b, &leave);
  EXPECT_EQ(Form1->panelText(0), QString());
}

TEST_F(ProgramTest, ToolbarButtonsInOrderWithLettersAndWidths) {
  startWithDatabase();
  QStringList order;
  // Walks the toolbar's direct children in creation order and keeps only the SpeedButton tool
  // buttons. The expected list has no 4 or 5.
  for (QObject *o : Form1->ToolBar1->children())
    if (auto *b = qobject_cast<QToolButton *>(o);
        b && b->objectName().startsWith(QStringLiteral("SpeedButton")))
      order << b->objectName();
  QStringList expected;
  for (int i : {1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21})
    expected << QStringLiteral("SpeedButton%1").arg(i);
  EXPECT_EQ(order, expected);
  // The buttons that carry a letter show it and are 42 pixels wide; all the others are 23. Every
  // button needs a status tip.
  const std::map<QString, QString> letters = {{"SpeedButton10", "Á"}, {"SpeedButton11", "H"},
                                              {"SpeedButton12", "E"}, {"SpeedButton13", "F"},
                                              {"SpeedButton15", "Á"}, {"SpeedButton16", "E"}};
  for (const QString &name : order) {
    auto *b = Form1->findChild<QToolButton *>(name);
    const auto it = letters.find(name);
    if (it != letters.end()) {
      EXPECT_EQ(b->text(), it->second) << name.toStdString();
      EXPECT_EQ(b->width(), 42) << name.toStdString();
    } else {
      EXPECT_EQ(b->width(), 23) << name.toStdString();
    }
    EXPECT_FALSE(b->statusTip().isEmpty());
  }
  EXPECT_EQ(button("SpeedButton21")->toolTip(), QStringLiteral("Kilépés"));
  EXPECT_EQ(button("SpeedButton21")->statusTip(), QStringLiteral("Program használatának befejezése !"));
}

TEST_F(ProgramTest, CommandsWhoseWindowIsNotBuiltStayDisabled) {
  startWithDatabase();
  for (const app::MenuRow &row : app::menuRows()) {
    if (!row.name) continue;
    // An action is enabled exactly when its target can run: a command with a handler, or a form or
    // report whose object was created.
    const bool exists = (row.target.kind == app::Target::Command && row.target.handler) ||
                        ((row.target.kind == app::Target::Form || row.target.kind == app::Target::Report) &&
                         app::createdObject(QString::fromLatin1(row.target.object)));
    EXPECT_EQ(action(row.name)->isEnabled(), exists) << row.name;
  }
  // These four entries stay enabled regardless of their targets.
  EXPECT_TRUE(action("Befejezs1")->isEnabled());
  EXPECT_TRUE(action("Kikapcsol1")->isEnabled());
  EXPECT_TRUE(action("Nyomtat1")->isEnabled());
  EXPECT_TRUE(button("SpeedButton21")->isEnabled());
  // The toolbar follows the menu entry it stands for.
  EXPECT_EQ(button("SpeedButton7")->isEnabled(), action("Hal3")->isEnabled());
}

// ---- clock --------------------------------------------------------------------------------

TEST(ClockText, DateAndTimeWithABlankBetween) {
  // The hour has no leading zero while minutes and seconds keep theirs, and the date is dotted
  // with a zero-padded month and day.
  EXPECT_EQ(app::clockText(QDateTime(QDate(2026, 5, 1), QTime(6, 30, 15))),
            QStringLiteral("2026.05.01 6:30:15"));
  EXPECT_EQ(app::clockText(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 9))),
            QStringLiteral("1999.12.31 23:59:09"));
}

TEST_F(ProgramTest, StatusBarClockStartsAtShowingAndTicksEverySecond) {
  startWithDatabase();
  // Panel 1 shows the fixed clock from the moment the window shows. A later clock value reaches
  // the panel within three seconds through the one-second timer.
  EXPECT_EQ(Form1->panelText(1), QStringLiteral("2026.05.01 6:30:15"));
  EXPECT_TRUE(Form1->Timer1->isActive());
  EXPECT_EQ(Form1->Timer1->interval(), 1000);
  clock_.set(QDateTime(QDate(2026, 5, 1), QTime(6, 31, 0)));
  QTRY_COMPARE_WITH_TIMEOUT(Form1->panelText(1), QStringLiteral("2026.05.01 6:31:00"), 3000);
}

// The clock panel as painted: its frame whole inside the window, its right edge drawn on the
// status bar and not on the window's border, and the widest time of day whole inside it; a
// long hint in the action panel takes nothing from it.
TEST_F(ProgramTest, TheClockPanelReadsWholeInsideTheWindow) {
  // In the program's own style, as the program sets it.
  if (!dynamic_cast<forms::DeferredIconStyle *>(QApplication::style()))
    QApplication::setStyle(new forms::DeferredIconStyle);
  startWithDatabase();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
  auto *clock = Form1->findChild<QLabel *>(QStringLiteral("StatusPanel1"));
  ASSERT_NE(clock, nullptr);
  // Runs once with an empty action panel and once with a hint repeated four times, to show that a
  // long hint does not squeeze the clock.
  for (const QString &action :
       {QString(), QStringLiteral("Program használatának befejezése ! ").repeated(4)}) {
    SCOPED_TRACE(action.size());
    clock_.set(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)));
    // Calling the tick handler directly puts the new time into the panel without waiting for the
    // timer.
    Form1->Timer1Timer();
    Form1->setPanelText(0, action);
    QApplication::processEvents();
    // The clock label's rectangle in Form1's coordinates, which must end at least 3 pixels inside
    // the window's width.
    const QRect frame(clock->mapTo(Form1, QPoint(0, 0)), clock->size());
    ASSERT_LE(frame.right(), Form1->width() - 3);
    EXPECT_LE(clock->fontMetrics().horizontalAdvance(clock->text()), clock->contentsRect().width());
    // The frame's right edge differs from the bar beside it.
    const QImage shot = Form1->grab().toImage();
    const int middle = frame.center().y();
    // Compares the pixel on the frame's right edge with the one just beyond it at mid-height.
    // Equal colours would mean no edge was drawn there.
    EXPECT_NE(shot.pixel(frame.right(), middle), shot.pixel(frame.right() + 1, middle));
  }
}

// ---- guards ---------------------------------------------------------------------------------

TEST_F(ProgramTest, GuardsRefuseEmptyTablesWithTheirMessage) {
  startWithDatabase();
  struct Expected {
    const char *table;
    const char *message;
  };
  // The table and message for each guard. M1 and M2 both read T_Hmodszer and K1 to K3 all read
  // Fogas, but each has its own wording.
  const std::map<app::Guard, Expected> expected = {
      {app::Guard::E, {"T_Elohely", "Üres az élőhely adattábla !!!"}},
      {app::Guard::H, {"T_Hal", "Üres a hal adattábla !!!"}},
      {app::Guard::P, {"T_Horgaszhely", "Üres a horgászhely adattábla !!!"}},
      {app::Guard::M1, {"T_Hmodszer", "Üres a horgászmódszer adattábla !!!"}},
      {app::Guard::M2, {"T_Hmodszer", "Üres a horgász módszer adattábla !!!"}},
      {app::Guard::F, {"T_Felsz", "Üres a felszerelés adattábla !!!"}},
      {app::Guard::A, {"T_Eanyag", "Üres az etetőanyag adattábla !!!"}},
      {app::Guard::C, {"T_Csali", "Üres a csali adattábla !!!"}},
      {app::Guard::K1, {"Fogas", "Üres a fogás eredmények adattábla !!!"}},
      {app::Guard::K2, {"Fogas", "Üres a fogás adattábla !!!"}},
      {app::Guard::K3, {"Fogas", "Üres a fogás eredmény adattábla !!!"}},
      {app::Guard::D, {"Cimtar", "Üres a címtár adattábla !!!"}},
      {app::Guard::I, {"Irsz", "Üres az irányítószám adattábla !!!"}},
  };
  // Every guarded command of the menu, on empty tables: its message, nothing opened.
  int guarded = 0;
  // On the fresh, empty tables each of the 96 guarded rows shows one warning and opens nothing.
  // expected.at throws for a guard missing from the map, so the map must list every guard the menu
  // uses.
  for (const app::MenuRow &row : app::menuRows()) {
    if (row.guard == app::Guard::None) continue;
    ++guarded;
    messages_.clear();
    Form1->OpenFormIfTableNotEmpty(row.guard, row.target);
    ASSERT_EQ(messages_.count(), 1u) << row.name;
    EXPECT_EQ(messages_.last().text, QString::fromUtf8(expected.at(row.guard).message)) << row.name;
    EXPECT_EQ(messages_.last().caption, QStringLiteral("Figyelem:"));
  }
  EXPECT_EQ(guarded, 96);

  // With a record in its table a guard lets the command through; the others still refuse.
  shell::RecordingLauncher launcher;
  // Printer set-up is recorded, and the command let through is Nyomtat1Click, so a guard that
  // passes shows as one more recorded run.
  app::RecordingPrinterSetup printer;
  app::ScopedPrinterSetup scopedPrinter(printer);
  const app::Target through = app::command(&TForm1::Nyomtat1Click);
  for (const auto &[guard, e] : expected) {
    storage::Table &t = *DataModule2->tableByName(QString::fromLatin1(e.table));
    // One record with its first field set is enough for the guard to let the command through.
    addRecord(t, {{t.fieldInfo(0).name, QStringLiteral("Ponty")}});
    messages_.clear();
    const int runs = printer.runs;
    Form1->OpenFormIfTableNotEmpty(guard, through);
    EXPECT_EQ(messages_.count(), 0u) << e.table;
    EXPECT_EQ(printer.runs, runs + 1) << e.table;
    // The table is emptied again so the next guard in the loop starts from empty tables.
    t.emptyTable();
    t.refresh();
  }

  // A filter that lets no record through counts as empty.
  storage::Table &fish = *DataModule2->tbl_T_Hal;
  // The record exists, but the filter lets it through to no one, so the H guard still refuses.
  addRecord(fish, {{QStringLiteral("NEV"), QStringLiteral("Ponty")}});
  fish.setFilter(QStringLiteral("NEV = 'Csuka'"));
  fish.setFiltered(true);
  messages_.clear();
  Form1->OpenFormIfTableNotEmpty(app::Guard::H, through);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.last().text, QStringLiteral("Üres a hal adattábla !!!"));
}

// ---- filter-off command ---------------------------------------------------------------------

class FilterOffTest : public ProgramTest {
 protected:
  void addTrip(const QString &key, const QString &mark) {
    // DAT takes the first ten characters of the key, the date part: "2026.04.01 - 06:00 - 10:00"
    // gives "2026.04.01".
    addRecord(*DataModule2->tbl_F, {{QStringLiteral("DATTOLIG"), key},
                                    {QStringLiteral("DAT"), key.left(10)},
                                    {QStringLiteral("SZTMP"), mark}});
  }
  int marks() {
    // Counts the trips whose SZTMP is not empty, walking the table as it currently stands. It is
    // read after the filter is off, so every trip is counted.
    storage::Table &f = *DataModule2->tbl_F;
    int n = 0;
    for (f.first(); !f.eof(); f.next())
      n += f.fieldByName(QStringLiteral("SZTMP")).asString().isEmpty() ? 0 : 1;
    return n;
  }
  void runFilterOff() {
    // Clears the recorded messages first, so each run's message is the only one checked.
    messages_.clear();
    action("Kikapcsol1")->trigger();
  }
};

TEST_F(FilterOffTest, WithoutFilterOrMarksItSaysSoAndChangesNothing) {
  // With no filter and no marks the command shows its warning and leaves the one trip untouched.
  startWithDatabase();
  addTrip(QStringLiteral("2026.04.01 - 06:00 - 10:00"), QString());
  runFilterOff();
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.last().text, QStringLiteral("Nincs beállított szűrési feltétel !!!"));
  EXPECT_EQ(messages_.last().caption, QStringLiteral("Figyelem:"));
  EXPECT_EQ(DataModule2->tbl_F->recordCount(), 1);
}

TEST_F(FilterOffTest, ClearsMarksFilterAndFlag) {
  struct Case {
    const char *what;
    QString filter;  // empty: the catch log is not filtered
    bool efilt;
    bool withMarks;
  };
  const Case cases[] = {
      {"other-criteria filter on", QStringLiteral("SZTMP = 'X'"), true, true},
      {"general filter on", QStringLiteral("DAT >= '2026.04.02'"), false, false},
      // After a backup the filter is off while the marks and the flag remain.
      {"marks and flag without filter", QString(), true, true},
      // Marks left from an earlier run: the flag starts false.
      {"marks of an earlier run", QString(), false, true},
  };
  startWithDatabase();
  storage::Table &f = *DataModule2->tbl_F;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an unfiltered, empty table so that no trip or filter carries over from
    // the case before.
    f.setFiltered(false);
    f.emptyTable();
    f.refresh();
    addTrip(QStringLiteral("2026.04.01 - 06:00 - 10:00"), c.withMarks ? QStringLiteral("X") : QString());
    addTrip(QStringLiteral("2026.04.02 - 06:00 - 10:00"), QString());
    addTrip(QStringLiteral("2026.04.03 - 06:00 - 10:00"), c.withMarks ? QStringLiteral("X") : QString());
    if (!c.filter.isEmpty()) {
      f.setFilter(c.filter);
      f.setFiltered(true);
    }
    // The flag is set by hand as each case needs, independently of the table's filter.
    Form1->v_efilt = c.efilt;

    runFilterOff();
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, QStringLiteral("Beállított szűrési feltétel törölve !!!"));
    EXPECT_EQ(messages_.last().caption, QStringLiteral("Figyelem:"));
    EXPECT_FALSE(f.filtered());
    EXPECT_TRUE(f.filter().isEmpty());
    EXPECT_FALSE(Form1->v_efilt);
    // All three trips are visible again, and no mark is left on any of them.
    EXPECT_EQ(f.recordCount(), 3);
    EXPECT_EQ(marks(), 0);

    runFilterOff();  // nothing left to clear
    EXPECT_EQ(messages_.last().text, QStringLiteral("Nincs beállított szűrési feltétel !!!"));
  }
}

// ---- printer set-up ---------------------------------------------------------------------------

TEST_F(ProgramTest, PrinterSetUpRunsOnTheSharedPrinter) {
  startWithDatabase();
  app::RecordingPrinterSetup printer;
  app::ScopedPrinterSetup scoped(printer);
  // Two triggers give two runs, and both use report::sharedPrinter() rather than a printer of
  // their own.
  action("Nyomtat1")->trigger();
  action("Nyomtat1")->trigger();
  EXPECT_EQ(printer.runs, 2);
  EXPECT_EQ(printer.lastPrinter, &report::sharedPrinter());
  EXPECT_EQ(messages_.count(), 0u);
}

// ---- exits ----------------------------------------------------------------------------------

TEST_F(ProgramTest, CloseBoxAnsweredNoKeepsEverythingOpen) {
  startWithDatabase();
  // Answered No, close() returns false, and the window, all 40 tables and the empty action panel
  // stay; the program is not marked terminated.
  messages_.answerNo();
  EXPECT_FALSE(Form1->close());
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.last().kind, MessageKind::YesNo);
  EXPECT_EQ(messages_.last().text, kExitQuestion);
  EXPECT_EQ(messages_.last().caption, QStringLiteral("Figyelem:"));
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_EQ(activeTables(), 40);
  EXPECT_EQ(Form1->panelText(0), QString());
  EXPECT_FALSE(Form1->terminated());
}

TEST_F(ProgramTest, CloseBoxAnsweredYesClosesTablesAndDatabase) {
  startWithDatabase();
  // Answered Yes, the close shuts every table and the database, marks the program terminated and
  // leaves the exit hint in panel 0.
  messages_.answerYes();
  EXPECT_TRUE(Form1->close());
  EXPECT_EQ(messages_.count(), 1u);
  EXPECT_EQ(activeTables(), 0);
  EXPECT_FALSE(DataModule2->TdbDatabase1->isOpen());
  EXPECT_TRUE(Form1->terminated());
  EXPECT_EQ(Form1->panelText(0), QStringLiteral("Program használatának befejezése !"));
}

TEST_F(ProgramTest, MenuAndToolbarExitAskOnceAndCloseCleanly) {
  makeDatabase();
  // Each exit path gets a fresh start from the same files, and the objects are freed at the end of
  // each round.
  for (const char *how : {"menu", "toolbar"}) {
    SCOPED_TRACE(how);
    start();
    auto exit = [&] {
      if (std::string(how) == "menu")
        action("Befejezs1")->trigger();
      else
        QTest::mouseClick(button("SpeedButton21"), Qt::LeftButton);
    };
    messages_.clear();
    // The first exit is declined and must leave everything open. The second, answered Yes, asks
    // the same question once more and then closes everything.
    messages_.answerNo();
    exit();
    EXPECT_EQ(messages_.count(), 1u);
    EXPECT_EQ(Form1->panelText(0), QString());
    EXPECT_EQ(activeTables(), 40);
    EXPECT_FALSE(Form1->terminated());

    messages_.answerYes();
    exit();
    ASSERT_EQ(messages_.count(), 2u);
    EXPECT_EQ(messages_.last().text, kExitQuestion);
    EXPECT_EQ(activeTables(), 0);
    EXPECT_FALSE(DataModule2->TdbDatabase1->isOpen());
    EXPECT_TRUE(Form1->terminated());
    // The window closing as the program ends asks nothing more.
    EXPECT_TRUE(Form1->close());
    EXPECT_EQ(messages_.count(), 2u);
    app::FreeForms();
  }
}

TEST_F(ProgramTest, MenuExitEndsTheEventLoopWithStatusZero) {
  makeDatabase();
  messages_.answerYes();
  // The exit is queued with a zero-delay timer so that it runs inside runKavrik's event loop.
  // Answered Yes, the loop ends with status 0 and Form1 is freed.
  QTimer::singleShot(0, [] { Form1->Befejezs1Click(); });
  EXPECT_EQ(app::runKavrik(*qApp), 0);
  EXPECT_EQ(Form1, nullptr);
  EXPECT_EQ(messages_.count(), 1u);
}

// ---- application-wide error handler --------------------------------------------------------------

TEST_F(ProgramTest, UncaughtErrorsReachTheHandlerAndTheProgramGoesOn) {
  startWithDatabase();
  struct Case {
    std::function<void()> raise;
    bool shown;
    QString text;
  };
  const Case cases[] = {
      {[] { throw std::runtime_error("Unknown picture file extension (.tif)"); }, false, {}},
      {[] { throw storage::StorageError(QStringLiteral("A(z) Fogas tábla nem nyitható meg !!!")); }, true,
       QStringLiteral("A(z) Fogas tábla nem nyitható meg !!!")},
      {[] { throw std::runtime_error("Hibás érték: 12a"); }, true, QStringLiteral("Hibás érték: 12a")},
  };
  for (const Case &c : cases) {
    messages_.clear();
    // The work would return true, so a false result shows that the throw reached the handler
    // instead.
    const bool handled = app::deliverGuarded(Form1->ToolBar1, [&] {
      c.raise();
      return true;
    });
    EXPECT_FALSE(handled);
    // The picture-extension error is handled silently. A storage error and any other error show
    // their own text as a plain message.
    if (!c.shown) {
      EXPECT_EQ(messages_.count(), 0u);
      continue;
    }
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().kind, MessageKind::Plain);
    EXPECT_EQ(messages_.last().text, c.text);
  }
  // The window still works afterwards.
  messages_.clear();
  // After the errors a guarded command still works: Form8 behind the H guard shows the empty-table
  // warning.
  Form1->OpenFormIfTableNotEmpty(app::Guard::H, app::form("Form8"));
  EXPECT_EQ(messages_.last().text, QStringLiteral("Üres a hal adattábla !!!"));
}

TEST_F(ProgramTest, ConversionErrorsOfTheCatchModifyNumberFieldsGetTheirFormatMessage) {
  startWithDatabase();
  auto *catchModify = qobject_cast<forms::TFormBase *>(app::createdObject(QStringLiteral("Form34")));
  ASSERT_NE(catchModify, nullptr);
  // Builds the window so that its controls can be found by name.
  catchModify->ensureBuilt();
  // One conversion error, naming VIZHOM, is passed with each control. DBEdit9 still gets its own
  // wind-strength message, so the message follows the control and not the field the error names.
  const storage::FieldConversionError error(QStringLiteral("'12a' is not a valid integer value"),
                                            QStringLiteral("VIZHOM"));
  struct Case {
    const char *control;
    QString message;
  };
  const Case cases[] = {
      {"DBEdit6", QStringLiteral("Hibás formátumú a vízhőmérséklet adat (helyes formátum: 999) !!!")},
      {"DBEdit9", QStringLiteral("Hibás formátumú a szélerősség adat (helyes formátum: 999) !!!")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.control);
    auto *control = catchModify->findChild<QWidget *>(QString::fromLatin1(c.control));
    ASSERT_NE(control, nullptr);
    messages_.clear();
    Form1->MyExceptionHandler(control, error);
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().kind, MessageKind::Ok);
    EXPECT_EQ(messages_.last().text, c.message);
    EXPECT_EQ(messages_.last().caption, QStringLiteral("Hiba történt:"));
  }
  // Another control of the same window gets the error's own text.
  auto *other = catchModify->findChild<QWidget *>(QStringLiteral("DBEdit4"));
  ASSERT_NE(other, nullptr);
  messages_.clear();
  // DBEdit4 has no format message of its own, so the error's own text is shown as a plain message.
  Form1->MyExceptionHandler(other, error);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.last().kind, MessageKind::Plain);
  EXPECT_EQ(messages_.last().text, error.message());
}

// ---- Hungarian platform texts -------------------------------------------------------------------

TEST(Hungarian, LocaleAndQtTranslationsAreInstalled) {
  ASSERT_TRUE(shell::installHungarian(*qApp));
  // The default locale becomes Hungarian, with a comma as the decimal point, and Qt's own texts
  // are translated.
  EXPECT_EQ(QLocale().language(), QLocale::Hungarian);
  EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Mégse"));
}

// The buttons Qt names itself, read off the real boxes as they show.
TEST(Hungarian, TheMessageBoxsStandardButtonsReadInHungarian) {
  ASSERT_TRUE(shell::installHungarian(*qApp));
  QMessageBox box(
      QMessageBox::Question, QStringLiteral("Kérdés"), QStringLiteral("Mentsük?"),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Save | QMessageBox::Cancel | QMessageBox::Close);
  // Each standard button Qt names itself, with the text it must show once the translations are
  // installed.
  const std::map<QMessageBox::StandardButton, QString> expected = {
      {QMessageBox::Yes, QStringLiteral("Igen")},
      {QMessageBox::No, QStringLiteral("Nem")},
      {QMessageBox::Save, QStringLiteral("Mentés")},
      {QMessageBox::Cancel, QStringLiteral("Mégse")},
      {QMessageBox::Close, QStringLiteral("Bezárás")}};
  // "&" marks the mnemonic.
  for (const auto &[button, text] : expected)
    EXPECT_EQ(box.button(button)->text().remove(QLatin1Char('&')), text);
}

TEST(Hungarian, TheFileDialogReadsInHungarianWithHungarianDatesAndSizes) {
  ASSERT_TRUE(shell::installHungarian(*qApp));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Fotók")));
  // The modification time both files are given, which the dialog must list in the locale's short
  // form.
  const QDateTime written(QDate(2026, 12, 14), QTime(10, 5));
  for (const auto &[name, size] : {std::pair{"napló.txt", 14}, std::pair{"nagy.txt", 60123456}}) {
    QFile f(QDir(dir.path()).filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size));
    // Setting the time on the open file fixes the date the dialog lists for it.
    f.setFileTime(written, QFileDevice::FileModificationTime);
  }
  QStringList buttons;
  std::map<QString, QStringList> rows;  // name -> size, type, date as listed
  QTimer poll;
  poll.setInterval(10);
  // The dialog's execute blocks, so a timer polls for it as the active modal widget and reads the
  // dialog from inside.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog) return;
    auto *list = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    QAbstractItemModel *m = list ? list->model() : nullptr;
    // The folder is read on a thread of its own: wait for every entry.
    if (!m || m->rowCount(list->rootIndex()) < 3) return;
    poll.stop();
    // The button texts are kept without their mnemonic ampersand.
    for (QAbstractButton *b : dialog->findChild<QDialogButtonBox *>()->buttons())
      buttons << b->text().remove(QLatin1Char('&'));
    // Columns 1 to 3 of each row are kept under the entry's name from column 0.
    for (int r = 0; r < m->rowCount(list->rootIndex()); ++r) {
      QStringList &row = rows[m->index(r, 0, list->rootIndex()).data().toString()];
      for (int c = 1; c <= 3; ++c) row << m->index(r, c, list->rootIndex()).data().toString();
    }
    // Rejecting ends the dialog, so execute returns false.
    dialog->reject();
  });
  poll.start();
  forms::FileDialog open(forms::FileDialogKind::Open, QStringLiteral("Szöveg|*.txt"),
                         QStringLiteral("Megnyitás"));
  open.folder = dir.path();
  EXPECT_FALSE(open.execute(nullptr));
  // Sorted, because the order of buttons in a button box follows the platform's layout.
  buttons.sort();
  EXPECT_EQ(buttons, QStringList({QStringLiteral("Megnyitás"), QStringLiteral("Mégse")}));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[QStringLiteral("Fotók")].value(1), QStringLiteral("Mappa"));
  // Year, month, day and the time, as the locale writes them short.
  EXPECT_EQ(rows[QStringLiteral("napló.txt")].value(2), QStringLiteral("2026. 12. 14. 10:05"));
  EXPECT_EQ(rows[QStringLiteral("napló.txt")].value(0), QStringLiteral("14 bájt"));
  // 60123456 bytes divided by 1024 twice is about 57.338, shown with two decimals, the locale's
  // comma and a binary unit.
  EXPECT_EQ(rows[QStringLiteral("nagy.txt")].value(0), QStringLiteral("57,34 MiB"));
}

}  // namespace
