// A sample diary damaged as a disk leaves a file (pages zeroed, the file cut short): the
// repair counts what it saved and what it lost, keeps a copy of the damaged file first, and a
// start that cannot open the file offers the repair or a restore instead of ending.
#include "archive_fixture.h"

#include "archive/backup_log.h"
#include "archive/maintenance_forms.h"
#include "sample_diary.h"

#include <QPlainTextEdit>
#include <QRegularExpression>

#include <QDeadlineTimer>

#include <map>
#include <memory>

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
  enum { None, Counted, All, Unknown } loss;
};

// A file cut short after three fifths of its pages.
DamageCase cutShort() {
  return {"CutShort", {}, 0.6, Route::Start, DamageCase::Unknown};
}

class DamagedDiary : public ArchiveTest {
 protected:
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
        "menthető|a nem menthető rekordok száma nem állapítható meg \\(legalább (\\d+)\\))\\."));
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
      EXPECT_GT(saved, 0);
      EXPECT_LT(saved, kTrips);
      expected = QStringLiteral(
                     "%1 rekord megmentve, a nem menthető rekordok száma nem állapítható meg (legalább 0).")
                     .arg(saved);
      errors = 1;
      break;
  }
  EXPECT_TRUE(detail[0].startsWith("A(z) Fogas tábla sérült volt: " + expected + copyText))
      << detail[0].toStdString();
  // A repair that lost rows, or cannot say how many, never reports that it went well.
  const bool lost = c.loss != DamageCase::None;
  EXPECT_EQ(lines.contains("Hiba történt a fogás adattábla helyreállítása közben !"), lost)
      << lines.join('\n').toStdString();
  if (c.route == Route::Window) {
    EXPECT_EQ(lines.contains("Fogás adattábla helyreállítása rendben megtörtént."), !lost);
    EXPECT_EQ(lines.filter("sérült volt").size(), 1) << lines.join('\n').toStdString();
  }
  // Every table's counts match what it held and holds; the final count adds them up.
  const int counted = checkCountedLines(lines);
  EXPECT_EQ(lines.last(), QStringLiteral("Fellépett hibák száma: %1").arg(counted));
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
                      DamageCase{"RootPage", {{"Fogas", kRoot}}, 1, Route::Window, DamageCase::All},
                      cutShort()),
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

// The repair declined, the start offers the restore window: the archive comes back and the
// program starts on it, with the restore in the log; the damaged file was not repaired.
TEST_F(DamagedDiary, AStartOnADamagedFileCanRestoreAnArchiveInstead) {
  const QString archivePath = outside(QStringLiteral("mentés.zip"));
  backUp(archivePath);
  ASSERT_EQ(boxes_.last().text, archive::kBackupDone);
  boxes_.answerNo();   // no repair
  boxes_.answerYes();  // the restore
  bool shown = false;
  damageAndRestart(cutShort(), [&] {
    whenShown(Form123, [&] {
      shown = true;
      dialogs_.choose(archivePath);
      QTest::mouseClick(Form123->SpeedButton1, Qt::LeftButton);
      QTest::mouseClick(Form123->BitBtn2, Qt::LeftButton);
      QTest::mouseClick(Form123->BitBtn1, Qt::LeftButton);
    });
  });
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
  EXPECT_FALSE(QFileInfo::exists(file("Tarkolin_serult.db")));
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

}  // namespace
