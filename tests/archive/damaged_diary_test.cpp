// A sample diary damaged as a disk leaves a file (pages zeroed, the file cut short): the
// repair counts what it saved and what it lost, keeps a copy of the damaged file first, and a
// start that cannot open the file offers the repair or a restore instead of ending.
#include "archive_fixture.h"
#include "watchdog.h"

#include "archive/backup_log.h"
#include "archive/maintenance_forms.h"
#include "sample_diary.h"

#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QRegularExpression>

#include <QDeadlineTimer>
#include <QDir>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kTrips = 2000;
// A share of the object's leaf pages, or its root page.
constexpr double kRoot = -1;

struct Zeroed {
  const char *object;  // a table or an index
  double at;           // share of its leaf pages, or kRoot
};

// How a case is reached: the repair window of a program that started, or the start itself,
// which could not open the file and offers the repair.
enum class Route { Window, Start };

struct DamageCase {
  const char *name;
  std::vector<Zeroed> zeroed;
  double keptShare = 1;  // the share of the file left when it is cut short
  Route route;
  // Rows lost: none, a counted number, every trip, or a number that cannot be known.
  // Found: a page above the rows was lost, and its leaves were found among the file's pages.
  enum { None, Counted, All, Unknown, Found } loss;
};

// A file cut short after three fifths of its pages.
DamageCase cutShort() {
  return {"CutShort", {}, 0.6, Route::Start, DamageCase::Unknown};
}

class DamagedDiary : public ArchiveTest {
 protected:
  // Once the start opens the restore window, chooses the archive in it and restores it;
  // `shown` says the window came, `first` runs before anything is chosen.
  void restoreWhenShown(const QString &archivePath, bool *shown, std::function<void()> first = {});
  void prepareFolder() override {
    datastore::createDatabaseFiles(folder_, {.overwrite = true, .fill = [](sqlite3 *db) {
                                               sample::fillDiary(db, {.trips = kTrips, .listRows = 12});
                                             }});
  }

  static QString scalar(const QString &sql) {
    storage::Query q(DataModule2->TdbDatabase1);
    q.setSql({sql});
    q.open();
    return q.fieldByName(QStringLiteral("V")).asString();
  }
  static int pageOf(const Zeroed &z) {
    const QString object = QString::fromLatin1(z.object);
    if (z.at == kRoot)
      return scalar(QStringLiteral("SELECT rootpage AS V FROM sqlite_schema WHERE name = '%1'").arg(object))
          .toInt();
    const QStringList leaves =
        scalar(QStringLiteral("SELECT group_concat(pageno) AS V FROM (SELECT pageno FROM "
                              "dbstat WHERE name = '%1' AND pagetype = 'leaf' ORDER BY pageno)")
                   .arg(object))
            .split(',');
    EXPECT_GT(leaves.size(), 4) << z.object;
    return leaves[int(z.at * leaves.size())].toInt();
  }

  // Ends the program, damages its database file as the case says, and starts it again; the
  // answers to the start's questions are scripted by the caller, and `beforeStart` runs once
  // the new windows exist.
  void damageAndRestart(const DamageCase &c, const std::function<void()> &beforeStart = {}) {
    for (storage::Table *t : DataModule2->tables()) before_[t->tableName()] = rows(t->tableName());
    const int pageSize = scalar(QStringLiteral("SELECT page_size AS V FROM pragma_page_size")).toInt();
    std::vector<int> pages;
    for (const Zeroed &z : c.zeroed) pages.push_back(pageOf(z));
    app::FreeForms();
    {
      QFile f(file(datastore::mainDatabaseFile()));
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      for (int page : pages) {
        const qint64 offset = qint64(page - 1) * pageSize;
        ASSERT_TRUE(f.seek(offset));
        f.write(QByteArray(pageSize, '\0'));
        zeroed_.push_back({offset, pageSize});
      }
      if (c.keptShare < 1) {
        ASSERT_TRUE(f.resize(qint64(f.size() / pageSize * c.keptShare) * pageSize));
      }
    }
    damaged_ = readBytes(file(datastore::mainDatabaseFile()));
    boxes_.clear();
    app::CreateForms();
    if (beforeStart) beforeStart();
    Form1->show();
  }

  // Ends the program, lets `change` work on the files of its folder, and starts it again, as
  // damageAndRestart does.
  void changeAndRestart(const std::function<void()> &change, const std::function<void()> &beforeStart = {}) {
    for (storage::Table *t : DataModule2->tables()) before_[t->tableName()] = rows(t->tableName());
    app::FreeForms();
    change();
    damaged_ = readBytes(file(datastore::mainDatabaseFile()));
    boxes_.clear();
    app::CreateForms();
    if (beforeStart) beforeStart();
    Form1->show();
  }

  // The repair window's run, as the user starts it from the menu; the memo's lines.
  QStringList repairInWindow() {
    QStringList lines;
    QAction *command = action("Helyrellts1");
    EXPECT_NE(command, nullptr);
    if (!command) return lines;
    QTimer::singleShot(0, Form202, [&] {
      QTest::mouseClick(Form202->BitBtn2, Qt::LeftButton);
      lines = Form202->Memo1->toPlainText().split('\n');
      QTest::mouseClick(Form202->BitBtn1, Qt::LeftButton);
    });
    command->trigger();
    return lines;
  }

  // The copy of the damaged file holds the damage as it was found.
  void expectDamagedCopyKept(const DamageCase &c) {
    const QByteArray kept = readBytes(file("Tarkolin_serult.db"));
    ASSERT_FALSE(kept.isEmpty()) << "no copy of the damaged file";
    for (const auto &[offset, size] : zeroed_) EXPECT_EQ(kept.mid(offset, size), QByteArray(size, '\0'));
    if (c.keptShare < 1) {
      EXPECT_EQ(kept, damaged_);
    }
  }

  static int rows(const QString &table) {
    return scalar(QStringLiteral("SELECT COUNT(*) AS V FROM \"%1\"").arg(table)).toInt();
  }

  // Checks each table's line of what the repair saved and lost against the rows the table
  // held before the damage and holds now; the errors those lines add up to.
  int checkCountedLines(const QStringList &lines) {
    static const QRegularExpression counted(QStringLiteral(
        "^A\\(z\\) (\\w+) tábla sérült volt: .*?(\\d+) rekord megmentve, (?:(\\d+) rekord nem "
        "menthető|a nem menthető rekordok száma nem állapítható meg(?: \\((?:legalább (\\d+))?(?:, )?"
        "(?:legfeljebb (\\d+))?\\))?)\\."));
    int errors = 0;
    for (const QString &line : lines) {
      const QRegularExpressionMatch m = counted.match(line);
      if (!m.hasMatch()) continue;
      const QString table = m.captured(1);
      const int saved = m.captured(2).toInt();
      EXPECT_EQ(saved, rows(table)) << line.toStdString();
      const int gone = before_.at(table) - saved;
      if (m.capturedLength(3)) {
        EXPECT_EQ(m.captured(3).toInt(), gone) << line.toStdString();
        errors += gone;
      } else {
        EXPECT_LE(m.captured(4).toInt(), gone) << line.toStdString();
        if (m.capturedLength(5)) {
          EXPECT_GE(m.captured(5).toInt(), gone) << line.toStdString();
        }
        errors += std::max(1, m.captured(4).toInt());
      }
    }
    return errors;
  }

  std::vector<std::pair<qint64, int>> zeroed_;
  QByteArray damaged_;
  std::map<QString, int> before_;  // every table's rows before the damage
};

class DamagedDiaryCases : public DamagedDiary, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedDiaryCases, RepairKeepsWhatReadsCountsWhatItLostAndKeepsTheDamagedFile) {
  const DamageCase &c = GetParam();
  if (c.route == Route::Start) boxes_.answerYes();  // the repair the start offers
  damageAndRestart(c);
  ASSERT_FALSE(Form1->startFailed()) << boxes_.last().text.toStdString();
  QStringList lines;
  if (c.route == Route::Window) {
    ASSERT_EQ(boxes_.count(), 0u) << boxes_.last().text.toStdString();
    lines = repairInWindow();
  } else {
    ASSERT_EQ(boxes_.count(), 2u);
    EXPECT_EQ(boxes_.shown[0].kind, forms::MessageKind::YesNo);
    EXPECT_TRUE(boxes_.shown[0].text.startsWith("Az adatbázis fájl sérült (Tarkolin.db)"))
        << boxes_.shown[0].text.toStdString();
    EXPECT_EQ(boxes_.last().caption, "Figyelem:");
    lines = boxes_.last().text.split('\n');
    EXPECT_EQ(lines.first(),
              "A sérült adatbázis helyreállítása véget ért, a program a javított adatbázissal indul.");
    EXPECT_EQ(lines[2], "A sérült állomány másolata: " + file("Tarkolin_serult.db"));
  }
  expectDamagedCopyKept(c);

  // Every trip kept reads whole and the key search finds it.
  const int saved = storedRows("Fogas");
  EXPECT_EQ(scalar("SELECT integrity_check AS V FROM pragma_integrity_check"), "ok");
  EXPECT_EQ(scalar("SELECT COUNT(*) AS V FROM Fogas INDEXED BY Fogas__DATTOLIG WHERE DATTOLIG > ''"),
            QString::number(saved));
  const QStringList detail = lines.filter("A(z) Fogas tábla sérült volt: ");
  ASSERT_EQ(detail.size(), 1) << lines.join('\n').toStdString();
  const QString copyText = " A sérült állomány másolata: ";
  QString expected;
  int errors = 0;
  switch (c.loss) {
    case DamageCase::None:
      EXPECT_EQ(saved, kTrips);
      expected = "az index újraépítve (DATTOLIG), minden rekord megmaradt.";
      break;
    case DamageCase::Counted:
      EXPECT_GT(saved, 0);
      EXPECT_LT(saved, kTrips);
      expected =
          QStringLiteral("%1 rekord megmentve, %2 rekord nem menthető.").arg(saved).arg(kTrips - saved);
      errors = kTrips - saved;
      break;
    case DamageCase::Found:
      EXPECT_EQ(saved, kTrips);
      expected = QStringLiteral("%1 rekord megmentve, 0 rekord nem menthető.").arg(kTrips);
      break;
    case DamageCase::All:
      EXPECT_EQ(saved, 0);
      expected =
          QStringLiteral(
              "egyetlen rekordja sem volt olvasható, a tábla üresen újra létrehozva, 0 rekord megmentve, "
              "%1 rekord nem menthető.")
              .arg(kTrips);
      errors = kTrips;
      break;
    case DamageCase::Unknown:
      // No index names the rows, but the row ids around the page that did not read bound
      // them; that page held one row at least.
      EXPECT_GT(saved, 0);
      EXPECT_LT(saved, kTrips);
      expected = QStringLiteral(
                     "%1 rekord megmentve, a nem menthető rekordok száma nem állapítható meg (legalább 1, "
                     "legfeljebb %2).")
                     .arg(saved)
                     .arg(kTrips - saved);
      errors = 1;
      break;
  }
  EXPECT_TRUE(detail[0].startsWith("A(z) Fogas tábla sérült volt: " + expected + copyText))
      << detail[0].toStdString();
  // A repair that lost rows, or cannot say how many, never reports that it went well.
  const bool lost = c.loss != DamageCase::None && c.loss != DamageCase::Found;
  EXPECT_EQ(lines.contains("Hiba történt a fogás adattábla helyreállítása közben !"), lost)
      << lines.join('\n').toStdString();
  if (c.route == Route::Window) {
    EXPECT_EQ(lines.contains("Fogás adattábla helyreállítása rendben megtörtént."), !lost);
    EXPECT_EQ(lines.filter("sérült volt").size(), 1) << lines.join('\n').toStdString();
  }
  // Every table's counts match what it held and holds; the final count adds them up.
  const int counted = checkCountedLines(lines);
  EXPECT_EQ(lines.last(), QStringLiteral("Fellépett hibák száma: %1").arg(counted))
      << lines.join('\n').toStdString();
  if (c.route == Route::Window) {
    EXPECT_EQ(counted, errors);
  }
  // One damage, one account of it: no error box besides, then or while the program goes on.
  QTest::qWait(300);
  for (const auto &shown : boxes_.shown)
    EXPECT_NE(shown.kind, forms::MessageKind::Plain) << shown.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedDiaryCases,
    ::testing::Values(DamageCase{"DataPage", {{"Fogas", 0.3}}, 1, Route::Window, DamageCase::Counted},
                      DamageCase{"IndexLeaf", {{"Fogas__DATTOLIG", 0.5}}, 1, Route::Window, DamageCase::None},
                      DamageCase{"DataPageAndIndexLeaf",
                                 {{"Fogas", 0.3}, {"Fogas__DATTOLIG", 0.7}},
                                 1,
                                 Route::Window,
                                 DamageCase::Counted},
                      DamageCase{"DataPageAndIndexRoot",
                                 {{"Fogas", 0.3}, {"Fogas__DATTOLIG", kRoot}},
                                 1,
                                 Route::Window,
                                 DamageCase::Unknown},
                      DamageCase{"RootPage", {{"Fogas", kRoot}}, 1, Route::Window, DamageCase::Found}),
    [](const auto &info) { return std::string(info.param.name); });

// Runs `body` once the window shows (it is opened from inside the start, which shows no other
// window first); gives up after a few seconds so that a window that never shows fails the test.
void whenShown(forms::TFormBase *form, std::function<void()> body) {
  auto *poll = new QTimer(form);
  auto deadline = std::make_shared<QDeadlineTimer>(5000);
  QObject::connect(poll, &QTimer::timeout, form, [=] {
    if (!form->isVisible() && !deadline->hasExpired()) return;
    poll->deleteLater();
    if (form->isVisible()) body();
  });
  poll->start(10);
}

void DamagedDiary::restoreWhenShown(const QString &archivePath, bool *shown, std::function<void()> first) {
  whenShown(Form123, [=, this] {
    *shown = true;
    if (first) first();
    dialogs_.choose(archivePath);
    QTest::mouseClick(Form123->SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(Form123->BitBtn2, Qt::LeftButton);
    QTest::mouseClick(Form123->BitBtn1, Qt::LeftButton);
  });
}

// The repair declined, the start offers the restore window: the damaged file is copied aside,
// the archive comes back and the program starts on it, with the restore in the log.
TEST_F(DamagedDiary, AStartOnADamagedFileCanRestoreAnArchiveInstead) {
  const QString archivePath = outside(QStringLiteral("mentés.zip"));
  backUp(archivePath);
  ASSERT_EQ(boxes_.last().text, archive::kBackupDone);
  boxes_.answerNo();   // no repair
  boxes_.answerYes();  // the restore
  bool shown = false;
  damageAndRestart(cutShort(), [&] { restoreWhenShown(archivePath, &shown); });
  EXPECT_TRUE(shown);
  ASSERT_FALSE(Form1->startFailed()) << boxes_.last().text.toStdString();
  ASSERT_EQ(boxes_.count(), 3u);
  EXPECT_EQ(boxes_.shown[0].kind, forms::MessageKind::YesNo);
  EXPECT_FALSE(boxes_.shown[0].answer);
  EXPECT_EQ(boxes_.shown[1].text, "Visszatölt egy korábbi mentést (archívumot) a sérült adatbázis helyére?");
  EXPECT_EQ(boxes_.shown[1].caption, "Figyelem:");
  EXPECT_EQ(boxes_.last().text, "Adatvisszaállítás véget ért !!!");
  EXPECT_EQ(storedRows("Fogas"), kTrips);
  EXPECT_EQ(scalar("SELECT integrity_check AS V FROM pragma_integrity_check"), "ok");
  EXPECT_EQ(scalar("SELECT MUC AS V FROM M_naplo ORDER BY rowid DESC LIMIT 1"), archive::kRestoreOperation);
  EXPECT_EQ(DataModule2->tbl_M_naplo->recordCount(), 2);  // the backup and the restore
  // The trips newer than the archive stay in the copy of the damaged file.
  EXPECT_EQ(readBytes(file("Tarkolin_serult.db")), damaged_);
  EXPECT_EQ(QDir(folder_).entryList({"Tarkolin_serult*"}), QStringList{"Tarkolin_serult.db"});
}

// Both ways out declined: the start ends with its message, and the damaged file is left as it
// was, without a copy.
TEST_F(DamagedDiary, AStartOnADamagedFileLeftAsItIsEndsAndSaysWhy) {
  boxes_.answerNo();
  boxes_.answerNo();
  damageAndRestart(cutShort());
  EXPECT_TRUE(Form1->startFailed());
  ASSERT_EQ(boxes_.count(), 3u);
  EXPECT_EQ(boxes_.last().caption, "Hiba történt:");
  EXPECT_TRUE(boxes_.last().text.startsWith("Nem nyitható meg az adatbázis"))
      << boxes_.last().text.toStdString();
  EXPECT_EQ(readBytes(file(datastore::mainDatabaseFile())), damaged_);
  EXPECT_FALSE(QFileInfo::exists(file("Tarkolin_serult.db")));
  // The failed start asked the application to quit, which would end every modal loop of the
  // tests that follow: one run of the application's loop takes that back.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

// Drops one table from a database file of the closed program.
void dropTable(const QString &path, const char *table) {
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  storage::registerHungarianCollation(db);
  const QByteArray sql = QByteArray("DROP TABLE \"") + table + '"';
  EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The start's first question: the file named is damaged, the repair is offered.
void expectRepairOffered(const forms::ScriptedMessages &boxes, const QString &file, const QString &problem) {
  ASSERT_GE(boxes.count(), 1u);
  EXPECT_EQ(boxes.shown[0].kind, forms::MessageKind::YesNo);
  EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Az adatbázis fájl sérült (%1)").arg(file)))
      << boxes.shown[0].text.toStdString();
  EXPECT_TRUE(boxes.shown[0].text.contains(problem)) << boxes.shown[0].text.toStdString();
  EXPECT_TRUE(boxes.shown[0].text.contains("Megkísérli a sérült adatbázis helyreállítását?"));
}

struct MissingTable {
  const char *name;
  const char *file;
  const char *table;
};

class DiaryLackingATable : public DamagedDiary, public ::testing::WithParamInterface<MissingTable> {};

// A file without a table of the program keeps the start from opening it as damage does: the
// start offers the repair and the restore as for a damaged file instead of ending at every start.
// Both declined, it ends with its message, the file left as it was and no copy made.
TEST_P(DiaryLackingATable, IsOfferedTheRepairAndTheRestoreAsADamagedOne) {
  const MissingTable &c = GetParam();
  const QString path = file(QString::fromLatin1(c.file));
  QByteArray lacking;
  boxes_.answerNo();
  boxes_.answerNo();
  changeAndRestart([&] {
    dropTable(path, c.table);
    lacking = readBytes(path);
  });
  EXPECT_TRUE(Form1->startFailed());
  ASSERT_EQ(boxes_.count(), 3u) << boxes_.last().text.toStdString();
  expectRepairOffered(boxes_, QString::fromLatin1(c.file),
                      QStringLiteral("Az adattábla nem található: %1").arg(c.table));
  EXPECT_EQ(boxes_.shown[1].text, "Visszatölt egy korábbi mentést (archívumot) a sérült adatbázis helyére?");
  EXPECT_EQ(boxes_.last().caption, "Hiba történt:");
  EXPECT_TRUE(boxes_.last().text.startsWith("Nem nyitható meg az adatbázis"))
      << boxes_.last().text.toStdString();
  EXPECT_EQ(readBytes(path), lacking);
  EXPECT_TRUE(QDir(folder_).entryList({"*_serult*"}).isEmpty());
  // The failed start asked the application to quit: one run of its loop takes that back.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

INSTANTIATE_TEST_SUITE_P(Tables, DiaryLackingATable,
                         ::testing::Values(MissingTable{"Config", "Tarkolin.db", "Config"},
                                           MissingTable{"Fogas", "Tarkolin.db", "Fogas"},
                                           MissingTable{"Log", "M_naplo.db", "M_naplo"}),
                         [](const auto &info) { return std::string(info.param.name); });

struct WayOut {
  const char *name;
  bool repair;  // the repair taken, else declined
};

class DiaryLackingATableWayOut : public DamagedDiary, public ::testing::WithParamInterface<WayOut> {};

// Whichever way out the user takes, a diary without its Config table is not the end of the
// program: the repair mends it, or (when it cannot) the restore brings the archive back; the
// file as it was stays in its copy.
TEST_P(DiaryLackingATableWayOut, StartsAgainByTheRepairOrTheRestore) {
  const bool repair = GetParam().repair;
  const QString archivePath = outside(QStringLiteral("mentés.zip"));
  backUp(archivePath);
  ASSERT_EQ(boxes_.last().text, archive::kBackupDone);
  if (repair)
    boxes_.answerYes();
  else
    boxes_.answerNo();
  boxes_.answerYes();  // the restore, when it comes to that
  bool restored = false;
  changeAndRestart([&] { dropTable(file(datastore::mainDatabaseFile()), "Config"); },
                   [&] { restoreWhenShown(archivePath, &restored); });
  ASSERT_FALSE(Form1->startFailed()) << boxes_.last().text.toStdString();
  expectRepairOffered(boxes_, datastore::mainDatabaseFile(), "Az adattábla nem található: Config");
  if (!repair) EXPECT_TRUE(restored);
  if (restored) {
    EXPECT_EQ(boxes_.last().text, "Adatvisszaállítás véget ért !!!");
    EXPECT_EQ(rows("Config"), before_.at("Config"));
  }
  EXPECT_EQ(scalar("SELECT integrity_check AS V FROM pragma_integrity_check"), "ok");
  EXPECT_EQ(QDir(folder_).entryList({"Tarkolin_serult*"}), QStringList{"Tarkolin_serult.db"});
  EXPECT_EQ(readBytes(file("Tarkolin_serult.db")), damaged_);
}

INSTANTIATE_TEST_SUITE_P(Ways, DiaryLackingATableWayOut,
                         ::testing::Values(WayOut{"Repair", true}, WayOut{"Restore", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A file of which nothing reads cannot be mended: the repair says so, leaves the file as it
// was, and the restore is offered instead of the program's end.
TEST_F(DamagedDiary, ARepairThatCannotMendTheFileLeavesItAndOffersTheRestore) {
  const QString archivePath = outside(QStringLiteral("mentés.zip"));
  backUp(archivePath);
  boxes_.answerYes();  // the repair
  boxes_.answerYes();  // the restore
  bool shown = false;
  QByteArray atRestore;
  changeAndRestart(
      [&] {
        QFile f(file(datastore::mainDatabaseFile()));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray zeroes(f.size(), '\0');
        f.write(zeroes);
      },
      [&] {
        restoreWhenShown(archivePath, &shown,
                         [&] { atRestore = readBytes(file(datastore::mainDatabaseFile())); });
      });
  ASSERT_FALSE(Form1->startFailed()) << boxes_.last().text.toStdString();
  EXPECT_TRUE(shown);
  ASSERT_EQ(boxes_.count(), 4u) << boxes_.last().text.toStdString();
  EXPECT_EQ(boxes_.shown[0].kind, forms::MessageKind::YesNo);
  EXPECT_TRUE(boxes_.shown[0].text.startsWith("Az adatbázis fájl sérült (Tarkolin.db)"));
  EXPECT_TRUE(boxes_.shown[1].text.startsWith("A program nem tudta helyreállítani a sérült adatbázist."))
      << boxes_.shown[1].text.toStdString();
  EXPECT_EQ(boxes_.shown[2].text, "Visszatölt egy korábbi mentést (archívumot) a sérült adatbázis helyére?");
  EXPECT_EQ(boxes_.last().text, "Adatvisszaállítás véget ért !!!");
  EXPECT_EQ(atRestore, damaged_);
  EXPECT_EQ(QDir(folder_).entryList({"Tarkolin_serult*"}), QStringList{"Tarkolin_serult.db"});
  EXPECT_EQ(readBytes(file("Tarkolin_serult.db")), damaged_);
  EXPECT_EQ(storedRows("Fogas"), kTrips);
}

// Watches the repair's window at start: what it says, and what the database file is while it
// shows and paints.
class RepairWindowWatch : public QObject {
 public:
  RepairWindowWatch(QString path, QByteArray damaged)
      : path_(std::move(path)), damaged_(std::move(damaged)) {}
  bool eventFilter(QObject *object, QEvent *event) override {
    auto *window = qobject_cast<QWidget *>(object);
    auto *dialog = window ? qobject_cast<QProgressDialog *>(window->window()) : nullptr;
    if (!dialog || dialog->objectName() != "RepairProgress") return false;
    const bool ownEvent = window == dialog;
    if (ownEvent && event->type() == QEvent::Show) {
      ++shows;
      label = dialog->labelText();
      title = dialog->windowTitle();
      busy = dialog->minimum() == 0 && dialog->maximum() == 0;
      modal = dialog->windowModality() == Qt::ApplicationModal;
      damagedAtShow = readBytes(path_) == damaged_;
    } else if (ownEvent && event->type() == QEvent::Hide) {
      ++hides;
      mendedAtHide = readBytes(path_) != damaged_;
    } else if (event->type() == QEvent::Paint && readBytes(path_) == damaged_) {
      ++paintsBeforeMended;
    }
    return false;
  }
  int shows = 0, hides = 0, paintsBeforeMended = 0;
  QString label, title;
  bool busy = false, modal = false, damagedAtShow = false, mendedAtHide = false;

 private:
  QString path_;
  QByteArray damaged_;
};

// The repair at start shows its window from before the damaged file is touched until the
// mended one is in place, and the window paints while the repair runs.
TEST_F(DamagedDiary, ARepairAtStartShowsItsWindowWhileItRuns) {
  boxes_.answerYes();
  std::unique_ptr<RepairWindowWatch> watch;
  damageAndRestart(cutShort(), [&] {
    watch = std::make_unique<RepairWindowWatch>(file(datastore::mainDatabaseFile()), damaged_);
    qApp->installEventFilter(watch.get());
  });
  qApp->removeEventFilter(watch.get());
  ASSERT_FALSE(Form1->startFailed()) << boxes_.last().text.toStdString();
  ASSERT_EQ(boxes_.count(), 2u);
  EXPECT_TRUE(boxes_.last().text.startsWith("A sérült adatbázis helyreállítása véget ért"));
  EXPECT_EQ(watch->shows, 1);
  EXPECT_EQ(watch->hides, 1);
  EXPECT_EQ(watch->title, "Adatbázis javítása:");
  EXPECT_TRUE(watch->label.startsWith("Az adatbázis javítása folyamatban (Tarkolin.db)"))
      << watch->label.toStdString();
  EXPECT_TRUE(watch->busy);
  EXPECT_TRUE(watch->modal);
  EXPECT_TRUE(watch->damagedAtShow);
  EXPECT_TRUE(watch->mendedAtHide);
  EXPECT_GT(watch->paintsBeforeMended, 0);
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->objectName() == "RepairProgress") EXPECT_FALSE(w->isVisible());
}

// ---- larger damage: several pages, or a file cut short ---------------------------------

// Every row of a table, by row id: each field as its stored type and text.
using Rows = std::map<std::int64_t, QStringList>;
using Snapshot = std::map<QString, Rows>;

QStringList rowFields(sqlite3_stmt *s, int from) {
  QStringList out;
  for (int c = from; c < sqlite3_column_count(s); ++c) {
    const int type = sqlite3_column_type(s, c);
    const QByteArray bytes(static_cast<const char *>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c));
    out << QString::number(type) + ':' +
               (type == SQLITE_BLOB ? QString::fromLatin1(bytes.toHex()) : QString::fromUtf8(bytes));
  }
  return out;
}

QStringList mainTables(sqlite3 *db) {
  QStringList out;
  sqlite3_stmt *s = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM main.sqlite_schema WHERE type = 'table' ORDER BY name", -1, &s,
                     nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  return out;
}

Snapshot snapshot(sqlite3 *db) {
  Snapshot out;
  for (const QString &table : mainTables(db)) {
    sqlite3_stmt *s = nullptr;
    const QByteArray sql = "SELECT rowid, * FROM main.\"" + table.toUtf8() + "\"";
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr), SQLITE_OK) << sql.constData();
    Rows &rows = out[table];
    while (sqlite3_step(s) == SQLITE_ROW) rows[sqlite3_column_int64(s, 0)] = rowFields(s, 1);
    sqlite3_finalize(s);
  }
  return out;
}

// The rows SQLite itself still reads by row id from a damaged file (a copy of it, opened
// read-only), each as it was before the damage.
Snapshot readableById(const QString &path, const Snapshot &before) {
  Snapshot out;
  sqlite3 *db = nullptr;
  const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?mode=ro&immutable=1";
  sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  storage::registerHungarianCollation(db);
  // A file cut short opens only so.
  sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
  for (const auto &[table, rows] : before) {
    sqlite3_stmt *s = nullptr;
    const QByteArray sql = "SELECT * FROM main.\"" + table.toUtf8() + "\" WHERE rowid = ?";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK) continue;
    for (const auto &[id, fields] : rows) {
      sqlite3_bind_int64(s, 1, id);
      if (sqlite3_step(s) == SQLITE_ROW && rowFields(s, 0) == fields) out[table][id] = fields;
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
  }
  sqlite3_close_v2(db);
  return out;
}

// The last leaf of many rows before the leaves of few (where the notes grow long).
constexpr double kBeforeShortLeaves = -2;

struct LeafOfTree {
  const char *object;  // a table or an index
  double at;           // share of its leaf pages in key order, or kBeforeShortLeaves
  int step = 0;        // leaves further on
};

struct LargerDamage {
  const char *name;
  std::vector<LeafOfTree> zeroed;
  double keptShare = 1;  // of the pages, when the file is cut short
  int lessBytes = 0;     // cut off besides
  int lessPages = 0;
  bool longNotes = false;  // notes that put three trips on a leaf, from the 901st trip on
  Route route = Route::Window;
};

class LargerDamageCases : public DamagedDiary, public ::testing::WithParamInterface<LargerDamage> {
 protected:
  void prepareFolder() override {
    // The moon tables hold many rows on many pages, as the shipped file does.
    datastore::createDatabaseFiles(folder_, {.overwrite = true, .fill = [](sqlite3 *db) {
                                               sample::fillDiary(db, {.trips = kTrips,
                                                                      .listRows = 12,
                                                                      .firstMoonDay = QDate(1970, 1, 1),
                                                                      .lastMoonDay = QDate(2030, 12, 31)});
                                             }});
  }
  static int leafPage(const LeafOfTree &l) {
    const QString object = QString::fromLatin1(l.object);
    auto list = [&](const char *column) {
      return scalar(QStringLiteral("SELECT group_concat(%1) AS V FROM (SELECT %1 FROM dbstat WHERE name = "
                                   "'%2' AND pagetype = 'leaf' ORDER BY path)")
                        .arg(QLatin1String(column), object))
          .split(',');
    };
    const QStringList leaves = list("pageno");
    EXPECT_GT(leaves.size(), 4) << l.object;
    int at = int(l.at * leaves.size());
    if (l.at == kBeforeShortLeaves) {
      const QStringList cells = list("ncell");
      at = -1;
      for (int i = 0; i + 2 < cells.size() && at < 0; ++i)
        if (cells[i].toInt() > 10 && cells[i + 1].toInt() < 10 && cells[i + 2].toInt() < 10) at = i;
      EXPECT_GE(at, 0) << "no short leaves after a long one";
    }
    return leaves.value(at + l.step).toInt();
  }
};

TEST_P(LargerDamageCases, EveryReadableRowIsKeptInItsOwnTableAndCountedOnce) {
  const LargerDamage &c = GetParam();
  sqlite3 *live = DataModule2->TdbDatabase1->handle();
  if (c.longNotes) {
    ASSERT_EQ(
        sqlite3_exec(live, "UPDATE Fogas SET EGYEBALT = printf('%.1200c', 'j') || rowid WHERE rowid > 900",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
  }
  const Snapshot before = snapshot(live);
  for (const auto &[table, rows] : before) before_[table] = int(rows.size());
  const int pageSize = scalar(QStringLiteral("SELECT page_size AS V FROM pragma_page_size")).toInt();
  std::vector<int> pages;
  for (const LeafOfTree &l : c.zeroed) pages.push_back(leafPage(l));
  app::FreeForms();
  {
    QFile f(file(datastore::mainDatabaseFile()));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    for (int page : pages) {
      ASSERT_GT(page, 0);
      ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize));
      f.write(QByteArray(pageSize, '\0'));
    }
    if (c.keptShare < 1 || c.lessBytes || c.lessPages) {
      ASSERT_TRUE(f.resize(qint64(f.size() / pageSize * c.keptShare) * pageSize - c.lessBytes -
                           qint64(c.lessPages) * pageSize));
    }
  }
  damaged_ = readBytes(file(datastore::mainDatabaseFile()));
  const QString damagedCopy = outside(QStringLiteral("sérült.db"));
  {
    QFile out(damagedCopy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(damaged_);
  }
  const Snapshot readable = readableById(damagedCopy, before);

  boxes_.clear();
  if (c.route == Route::Start) boxes_.answerYes();
  QStringList lines;
  {
    const Watchdog watchdog(300, c.name);
    app::CreateForms();
    Form1->show();
    ASSERT_FALSE(Form1->startFailed()) << boxes_.last().text.toStdString();
    if (c.route == Route::Window) {
      ASSERT_EQ(boxes_.count(), 0u) << boxes_.last().text.toStdString();
      lines = repairInWindow();
    } else {
      ASSERT_EQ(boxes_.count(), 2u) << boxes_.last().text.toStdString();
      lines = boxes_.last().text.split('\n');
      EXPECT_EQ(lines.first(),
                "A sérült adatbázis helyreállítása véget ért, a program a javított adatbázissal indul.");
    }
  }

  // One copy, the damaged file as it was found.
  EXPECT_EQ(QDir(folder_).entryList({"Tarkolin_serult*"}), QStringList{"Tarkolin_serult.db"});
  EXPECT_EQ(readBytes(file("Tarkolin_serult.db")), damaged_);
  for (const QString &line : lines.filter("_serult"))
    EXPECT_TRUE(line.endsWith(file("Tarkolin_serult.db"))) << line.toStdString();
  EXPECT_EQ(scalar("SELECT integrity_check AS V FROM pragma_integrity_check"), "ok");

  const Snapshot after = snapshot(DataModule2->TdbDatabase1->handle());
  int lostRows = 0;
  for (const auto &[table, rows] : before) {
    SCOPED_TRACE(table.toStdString());
    const Rows &now = after.at(table);
    // Every row kept is one the table held, under its own row id.
    for (const auto &[id, fields] : now) {
      const auto was = rows.find(id);
      ASSERT_TRUE(was != rows.end()) << "row " << id << " is not one the table held";
      EXPECT_EQ(fields, was->second) << "row " << id;
    }
    // Every row SQLite still reads by its row id is kept.
    if (readable.contains(table)) {
      for (const auto &[id, fields] : readable.at(table))
        EXPECT_TRUE(now.contains(id)) << "row " << id << " dropped";
    }
    const QStringList detail = lines.filter(QStringLiteral("A(z) %1 tábla sérült volt: ").arg(table));
    if (now.size() < rows.size()) {
      EXPECT_EQ(detail.size(), 1) << "rows lost without a word";
      lostRows += int(rows.size() - now.size());
    }
  }
  // The memo's counts are the real ones.
  const int counted = checkCountedLines(lines);
  EXPECT_EQ(lines.last(), QStringLiteral("Fellépett hibák száma: %1").arg(counted))
      << lines.join('\n').toStdString();
  EXPECT_EQ(lostRows > 0, counted > 0);
  QFile::remove(damagedCopy);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, LargerDamageCases,
    ::testing::Values(
        LargerDamage{.name = "CutAtHalf", .zeroed = {}, .keptShare = 0.5, .route = Route::Start},
        LargerDamage{.name = "CutAtSeventyPercentLessSevenBytes",
                     .zeroed = {},
                     .keptShare = 0.7,
                     .lessBytes = 7,
                     .route = Route::Start},
        LargerDamage{.name = "CutAtFortyPercent", .zeroed = {}, .keptShare = 0.4, .route = Route::Start},
        LargerDamage{.name = "CutAtEightyPercent", .zeroed = {}, .keptShare = 0.8, .route = Route::Start},
        LargerDamage{.name = "FirstLeafAndAnother", .zeroed = {{"Fogas", 0}, {"Fogas", 0.6}}},
        LargerDamage{.name = "FirstLeafAndAnotherCutByThreePages",
                     .zeroed = {{"Fogas", 0}, {"Fogas", 0.6}},
                     .lessPages = 3,
                     .route = Route::Start},
        LargerDamage{.name = "TwoLeavesAroundAShortIntactOne",
                     .zeroed = {{"Fogas", kBeforeShortLeaves}, {"Fogas", kBeforeShortLeaves, 2}},
                     .longNotes = true},
        LargerDamage{.name = "ALeafAndItsIndexLeaf", .zeroed = {{"Fogas", 0.5}, {"Fogas__DATTOLIG", 0.5}}}),
    [](const auto &info) { return std::string(info.param.name); });

// The backup log's own file damaged: it is mended the same way from a copy of its own; the
// diary's file needs none, and the log keeps the rows its own pages still give.
TEST_F(DamagedDiary, ADamagedBackupLogIsMendedFromItsOwnCopy) {
  sqlite3 *live = DataModule2->TdbDatabase1->handle();
  ASSERT_EQ(sqlite3_exec(
                live,
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                "INSERT INTO naplo.M_naplo (DAT, MUC, CFALL, MERET) SELECT printf('2020.01.%02d', i % 28 + "
                "1), 'Mentés', printf('%.80c', 'x') || i, i FROM n",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
  const QStringList leaves =
      scalar(
          "SELECT group_concat(pageno) AS V FROM (SELECT pageno FROM dbstat('naplo') WHERE name = 'M_naplo' "
          "AND pagetype = 'leaf' ORDER BY path)")
          .split(',');
  ASSERT_GT(leaves.size(), 4);
  const int pageSize = scalar("SELECT pgsize AS V FROM dbstat('naplo') LIMIT 1").toInt();
  app::FreeForms();
  {
    QFile f(file(datastore::logDatabaseFile()));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(leaves[leaves.size() / 2].toInt() - 1) * pageSize));
    f.write(QByteArray(pageSize, '\0'));
  }
  const QByteArray damaged = readBytes(file(datastore::logDatabaseFile()));
  boxes_.clear();
  app::CreateForms();
  Form1->show();
  ASSERT_FALSE(Form1->startFailed()) << boxes_.last().text.toStdString();
  const QStringList lines = repairInWindow();
  const QStringList detail = lines.filter("A(z) M_naplo tábla sérült volt: ");
  ASSERT_EQ(detail.size(), 1) << lines.join('\n').toStdString();
  const int saved = storedRows("M_naplo");
  EXPECT_GT(saved, 0);
  EXPECT_LT(saved, 600);
  EXPECT_TRUE(detail[0].contains(
      QStringLiteral("%1 rekord megmentve, %2 rekord nem menthető.").arg(saved).arg(600 - saved)))
      << detail[0].toStdString();
  EXPECT_TRUE(detail[0].endsWith("A sérült állomány másolata: " + file("M_naplo_serult.db")));
  EXPECT_EQ(readBytes(file("M_naplo_serult.db")), damaged);
  EXPECT_FALSE(QFileInfo::exists(file("Tarkolin_serult.db")));
  EXPECT_EQ(scalar("SELECT integrity_check AS V FROM naplo.pragma_integrity_check"), "ok");
  EXPECT_EQ(DataModule2->tbl_M_naplo->recordCount(), saved);
}

// ---- a header whose page count leaves pages of the file out ------------------------------

struct ShortCount {
  const char *name;
  bool repair;  // the repair taken, else declined for the restore
};

class DiaryWithAShortPageCount : public DamagedDiary, public ::testing::WithParamInterface<ShortCount> {};

// The header gives fewer pages than the file holds, in the form SQLite believes (its
// "version-valid-for" number equal to the change counter): the start takes the file for damaged
// before anything writes to it and offers the repair and the restore; whichever way out is
// taken, no page past the count is written over: every trip is there and stays there while new
// ones are added.
TEST_P(DiaryWithAShortPageCount, IsOfferedTheRepairAndNoLivePageIsOverwritten) {
  const bool repair = GetParam().repair;
  const QString archivePath = outside(QStringLiteral("mentés.zip"));
  if (!repair) {
    backUp(archivePath);
    ASSERT_EQ(boxes_.last().text, archive::kBackupDone);
    boxes_.clear();
  }
  const Snapshot before = snapshot(DataModule2->TdbDatabase1->handle());
  ASSERT_EQ(before.at("Fogas").size(), std::size_t(kTrips));
  if (repair) {
    boxes_.answerYes();
  } else {
    boxes_.answerNo();
    boxes_.answerYes();
  }
  bool restored = false;
  changeAndRestart(
      [&] {
        QFile f(file(datastore::mainDatabaseFile()));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray head = f.read(100);
        ASSERT_EQ(head.mid(24, 4), head.mid(92, 4)) << "SQLite would not believe the count";
        const int pageSize = (std::uint8_t(head[16]) << 8) | std::uint8_t(head[17]);
        const auto pages = std::uint32_t(f.size() / pageSize);
        ASSERT_GT(pages, 20u);
        const std::uint32_t count = pages - 4;
        const char bytes[4] = {char(count >> 24), char(count >> 16), char(count >> 8), char(count)};
        ASSERT_TRUE(f.seek(28));
        ASSERT_EQ(f.write(bytes, 4), 4);
      },
      [&] {
        if (!repair) restoreWhenShown(archivePath, &restored);
      });
  ASSERT_FALSE(Form1->startFailed()) << boxes_.last().text.toStdString();
  expectRepairOffered(boxes_, datastore::mainDatabaseFile(), QStringLiteral("Az adatbázis fájl sérült"));
  ASSERT_GE(boxes_.count(), 2u);
  if (repair) {
    EXPECT_TRUE(boxes_.last().text.startsWith("A sérült adatbázis helyreállítása véget ért"))
        << boxes_.last().text.toStdString();
  } else {
    EXPECT_TRUE(restored);
    EXPECT_EQ(boxes_.last().text, "Adatvisszaállítás véget ért !!!");
  }
  // The file as it was found is kept, once.
  EXPECT_EQ(QDir(folder_).entryList({"Tarkolin_serult*"}), QStringList{"Tarkolin_serult.db"});
  EXPECT_EQ(readBytes(file("Tarkolin_serult.db")), damaged_);

  sqlite3 *live = DataModule2->TdbDatabase1->handle();
  const Snapshot now = snapshot(live);
  for (const auto &[table, rows] : before) {
    // The start empties the scratch tables.
    if (table.endsWith("_tmp", Qt::CaseInsensitive)) continue;
    ASSERT_TRUE(now.contains(table)) << table.toStdString();
    EXPECT_TRUE(now.at(table) == rows)
        << table.toStdString() << ": " << now.at(table).size() << " rows of " << rows.size();
  }
  // New trips go to new pages, not over the ones in use.
  ASSERT_EQ(sqlite3_exec(live,
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                         "INSERT INTO Fogas (DATTOLIG, HHELY) SELECT printf('2031.01.01 %05d', i), "
                         "printf('új hely %05d', i) FROM n",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(live);
  EXPECT_EQ(scalar("SELECT integrity_check AS V FROM pragma_integrity_check"), "ok");
  const Snapshot after = snapshot(live);
  for (const auto &[id, fields] : before.at("Fogas")) {
    const auto now = after.at("Fogas").find(id);
    ASSERT_TRUE(now != after.at("Fogas").end()) << "trip " << id << " lost";
    EXPECT_EQ(now->second, fields) << "trip " << id;
  }
  EXPECT_EQ(after.at("Fogas").size(), std::size_t(kTrips + 300));
}

INSTANTIATE_TEST_SUITE_P(Ways, DiaryWithAShortPageCount,
                         ::testing::Values(ShortCount{"Repair", true}, ShortCount{"Restore", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- a diary in write-ahead mode ---------------------------------------------------------

// A sound diary in write-ahead mode whose checkpoint was held back: trips were committed to its
// log, and a checkpoint wrote the new pages past the file's end into the file but not yet its
// first page, whose page count is still the old one. SQLite reads the file with its log (the first
// page and the file's size from the last commit) and finds nothing wrong; nor does the start,
// which opens it with every trip, and takes the log into the file.
TEST_F(DamagedDiary, AWriteAheadDiaryWithACheckpointHeldBackStartsWithoutAlarm) {
  const QString path = file(datastore::mainDatabaseFile());
  std::uint32_t headerPages = 0, filePages = 0;
  changeAndRestart([&] {
    {
      sqlite3 *db = nullptr;
      ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
      storage::registerHungarianCollation(db);
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      EXPECT_EQ(sqlite3_exec(db,
                             "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                             "INSERT INTO Fogas (DATTOLIG, HHELY) SELECT printf('2031.02.01 %05d', i), "
                             "printf('napló hely %05d', i) FROM n",
                             nullptr, nullptr, nullptr),
                SQLITE_OK)
          << sqlite3_errmsg(db);
      sqlite3_close(db);
    }
    const QByteArray log = readBytes(path + "-wal");
    ASSERT_GT(log.size(), 32) << "no log kept";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray head = f.read(100);
    const int pageSize = (std::uint8_t(head[16]) << 8) | std::uint8_t(head[17]);
    auto be32 = [](const char *p) {
      return std::uint32_t(std::uint8_t(p[0])) << 24 | std::uint32_t(std::uint8_t(p[1])) << 16 |
             std::uint32_t(std::uint8_t(p[2])) << 8 | std::uint8_t(p[3]);
    };
    headerPages = be32(head.constData() + 28);
    // The log's frames in order, the last of a page its newest: those past the file's count
    // written into the file, the first page left in the log.
    for (qsizetype at = 32; at + 24 + pageSize <= log.size(); at += 24 + pageSize) {
      const std::uint32_t page = be32(log.constData() + at);
      if (page <= headerPages) continue;
      ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize));
      ASSERT_EQ(f.write(log.mid(at + 24, pageSize)), pageSize);
    }
    filePages = std::uint32_t(f.size() / pageSize);
  });
  ASSERT_GT(filePages, headerPages) << "the file holds no page past its header's count";
  ASSERT_FALSE(Form1->startFailed()) << (boxes_.count() ? boxes_.last().text.toStdString() : "");
  for (const auto &box : boxes_.shown) EXPECT_FALSE(box.text.contains("sérült")) << box.text.toStdString();
  EXPECT_EQ(storedRows("Fogas"), kTrips + 400);
  EXPECT_EQ(scalar("SELECT COUNT(*) AS V FROM Fogas WHERE HHELY LIKE 'napló hely %'"), "400");
  EXPECT_EQ(scalar("SELECT integrity_check AS V FROM pragma_integrity_check"), "ok");
  EXPECT_TRUE(QDir(folder_).entryList({"Tarkolin_serult*"}).isEmpty());
}

// ---- a header value the pages contradict -----------------------------------------------

struct HeaderValue {
  const char *name;
  std::vector<std::pair<int, int>> bytes;  // each byte of the header changed: its offset, its value
};

class DiaryWithAChangedHeaderValue : public DamagedDiary,
                                     public ::testing::WithParamInterface<HeaderValue> {};

// One value of the header of a sound diary changed (a letter of its signature among them), or two
// at once, every page as it was: the start takes the file for damaged, offers the repair in words
// of its own, none of SQLite's, and the repair keeps every row of every table as SQLite read it
// from the sound file; the file as it was found stays in its copy.
TEST_P(DiaryWithAChangedHeaderValue, IsOfferedTheRepairAtStartAndKeepsEveryRow) {
  const HeaderValue &c = GetParam();
  const Snapshot before = snapshot(DataModule2->TdbDatabase1->handle());
  ASSERT_EQ(before.at("Fogas").size(), std::size_t(kTrips));
  boxes_.answerYes();
  changeAndRestart([&] {
    QFile f(file(datastore::mainDatabaseFile()));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    for (const auto &[offset, value] : c.bytes) {
      ASSERT_TRUE(f.seek(offset));
      const char byte = char(value);
      ASSERT_EQ(f.write(&byte, 1), 1);
    }
  });
  ASSERT_FALSE(Form1->startFailed()) << boxes_.last().text.toStdString();
  ASSERT_EQ(boxes_.count(), 2u) << "the start went on as on a sound file";
  expectRepairOffered(boxes_, datastore::mainDatabaseFile(), QStringLiteral("Az adatbázis fájl sérült"));
  // SQLite's own words, English, are never the user's.
  for (const char *word : {"malformed", "disk image", "not a database", "database", "sqlite"})
    EXPECT_FALSE(boxes_.shown[0].text.contains(QLatin1String(word), Qt::CaseInsensitive))
        << boxes_.shown[0].text.toStdString();
  EXPECT_TRUE(boxes_.last().text.startsWith("A sérült adatbázis helyreállítása véget ért"))
      << boxes_.last().text.toStdString();
  EXPECT_EQ(QDir(folder_).entryList({"Tarkolin_serult*"}), QStringList{"Tarkolin_serult.db"});
  EXPECT_EQ(readBytes(file("Tarkolin_serult.db")), damaged_);
  EXPECT_EQ(scalar("SELECT integrity_check AS V FROM pragma_integrity_check"), "ok");
  const Snapshot now = snapshot(DataModule2->TdbDatabase1->handle());
  for (const auto &[table, rows] : before) {
    // The start empties the scratch tables.
    if (table.endsWith("_tmp", Qt::CaseInsensitive)) continue;
    ASSERT_TRUE(now.contains(table)) << table.toStdString();
    EXPECT_TRUE(now.at(table) == rows)
        << table.toStdString() << ": " << now.at(table).size() << " rows of " << rows.size();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, DiaryWithAChangedHeaderValue,
    ::testing::Values(HeaderValue{"ReservedBytes8", {{20, 8}}}, HeaderValue{"ReservedBytes64", {{20, 64}}},
                      HeaderValue{"PageSizeDoubled", {{16, 0x20}}}, HeaderValue{"EncodingUtf16le", {{59, 2}}},
                      HeaderValue{"SignatureLetterChanged", {{3, 'j'}}},
                      HeaderValue{"PageSize1024AndEncodingUtf16be", {{16, 0x04}, {59, 3}}},
                      HeaderValue{"PageSizeDoubledAndReservedBytes32", {{16, 0x20}, {20, 32}}},
                      HeaderValue{"ReservedBytes8AndEncodingUtf16le", {{20, 8}, {59, 2}}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
