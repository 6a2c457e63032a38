// The re-index and repair windows inside the whole program, and their group lists.
#include "full_sqlite_disk.h"
#include "kavrik_fixture.h"

#include "archive/maintenance_forms.h"
#include "datastore/schema.h"
#include "platform/storage/query.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

using archive::MaintenanceGroup;

// Table and indexes of every group, in order, as the windows must work them.
const char *const kReindexPlan =
    "Config:A Csiga:NEV,LNEV Madar:NEV,LNEV Noveny:NEV,LNEV Zaszlo:ORSZ Cimtar:NEV Fogas:DATTOLIG "
    "Fogas_csali:DATTOLIG Fogas_eanyag:DATTOLIG Fogas_felsz:DATTOLIG Fogas_halak:DATTOLIG "
    "Fogas_halak_ossz:DATTOLIG Fogas_hmodsz:DATTOLIG Irsz:IRSZ,TELEP M_naplo:DAT Recept:JHAL,NEV "
    "Recept_hv:NEV,HV_NEV T_Ctip:CIMTTIP T_Csali:NEV T_Eanyag:NEV T_Elohely:NEV T_Felsz:NEV T_Hal:NEV,LNEV "
    "T_Hal_Eloh:ELOHELY,NEV T_Hmodszer:NEV T_Holdf:DAT T_Holdfk:PHASE T_Horgaszhely:NEV,TELEP,VIZT "
    "Stat_tmp:SZOV T_Hal_Eloh_Tmp:HALN,ELOHELY Fogas_halak_ossz_tmp:DATTOLIG Recept_hv_tmp:NEV,HV_NEV "
    "Fogas_hmodsz_tmp:DATTOLIG Fogas_felsz_tmp:DATTOLIG Fogas_eanyag_tmp:DATTOLIG Fogas_csali_tmp:DATTOLIG "
    "Fogas_halak_tmp:DATTOLIG Terk_Telep:TELEP";
const char *const kRepairPlan =
    "T_Elohely T_Hal T_Csali T_Eanyag T_Felsz T_Holdf T_Holdfk T_Ctip Irsz T_Hmodszer T_Horgaszhely "
    "T_Hal_Eloh Fogas Fogas_hmodsz Fogas_felsz Fogas_eanyag Fogas_csali Fogas_halak Fogas_halak_ossz Config "
    "Cimtar M_naplo Zaszlo Noveny Madar Csiga Recept Recept_hv Archfoto Stat_tmp T_Hal_Eloh_Tmp "
    "Fogas_halak_ossz_tmp Fogas_hmodsz_tmp Fogas_felsz_tmp Fogas_eanyag_tmp Fogas_csali_tmp Cimtar_Tmp "
    "Fogas_halak_tmp Recept_hv_tmp Terk_Telep";

QString plan(std::span<const MaintenanceGroup> groups) {
  QStringList out;
  for (const MaintenanceGroup &g : groups) {
    const QString t = QString::fromLatin1(g.table);
    out << (g.indexes.isEmpty() ? t : t + ':' + g.indexes.join(','));
  }
  return out.join(' ');
}

TEST(MaintenanceGroups, TablesAndIndexesInTheirOrder) {
  EXPECT_EQ(plan(archive::reindexGroups()), QString::fromLatin1(kReindexPlan));
  EXPECT_EQ(plan(archive::repairGroups()), QString::fromLatin1(kRepairPlan));
  int indexes = 0;
  for (const MaintenanceGroup &g : archive::reindexGroups()) indexes += g.indexes.size();
  EXPECT_EQ(archive::reindexGroups().size(), 38u);
  EXPECT_EQ(indexes, 50);
  EXPECT_EQ(archive::repairGroups().size(), 40u);

  // Every table of the database is repaired once; every index is rebuilt once.
  std::set<QString> repaired, rebuilt, known;
  for (const MaintenanceGroup &g : archive::repairGroups()) repaired.insert(QString::fromLatin1(g.table));
  for (const MaintenanceGroup &g : archive::reindexGroups())
    for (const QString &i : g.indexes) rebuilt.insert(QString::fromLatin1(g.table) + '.' + i);
  std::set<QString> tables, indexNames;
  for (const datastore::TableDef &t : datastore::tableSchema()) {
    tables.insert(t.name);
    for (const datastore::IndexDef &i : t.indexes) indexNames.insert(t.name + '.' + i.name);
  }
  EXPECT_EQ(repaired, tables);
  EXPECT_EQ(rebuilt, indexNames);
}

TEST(MaintenanceGroups, LinesAsTheyStandTyposIncluded) {
  using archive::errorLine;
  using archive::startLine;
  using archive::successLine;
  struct Case {
    const MaintenanceGroup &group;
    const char *start, *error, *success;
  };
  const auto re = archive::reindexGroups();
  const auto rep = archive::repairGroups();
  const Case cases[] = {
      {re[0], "Konfigurációs adatok újraindexelése...",
       "Hiba történt a konfigurációs adatok újraindexelése közben !",
       "Konfigurációs adatok újraindexelése rendben megtörtént."},
      {re[7], "Fogás / csali adatok újraindexelése...",
       "Hiba történt a fogás /csali adatok újraindexelése közben !",
       "Fogás / csali adatok újraindexelése rendben megtörtént."},
      {re[15], "Recept adatok újraindexelése...", "Hiba történt a recept adatok újraindexelése közben !",
       "Recept adatok újraindexelése rendben megtörtént."},
      {re[37], "Segéd adattábla 10 újraindexelése...",
       "Hiba történt a segéd adattábla 10 újraindexelése közben !",
       "Segéd adattábla 10 újraindexelése rendben megtörtént."},
      {rep[3], "Etetőanyg törzs helyreállítása...",
       "Hiba történt az etetőanyag törzs helyreállítása közben !",
       "Etetőanyag törzs helyreállítása rendben megtörtént."},
      {rep[15], "Fogás / etetőaynag adattábla helyreállítása...",
       "Hiba történt a fogás / etetőanyag adattábla helyreállítása közben !",
       "Fogás / etetőanyag adattábla helyreállítása rendben megtörtént."},
      {rep[29], "2. segéd adattábla helyreállítása...",
       "Hiba történt a 2. segéd adattábla helyreállítása közben !",
       "2. segéd adattábla helyreállítása rendben megtörtént."},
      {rep[32], "5. segéd adattábla helyreállítása...",
       "Hiba történt az 5. segéd adattábla helyreállítása közben !",
       "5. segéd adattábla helyreállítása rendben megtörtént."},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(startLine(c.group), QString::fromUtf8(c.start));
    EXPECT_EQ(errorLine(c.group), QString::fromUtf8(c.error));
    EXPECT_EQ(successLine(c.group), QString::fromUtf8(c.success));
  }
  // Every other line keeps the shape: "...", "Hiba történt a(z) ... közben !", and only groups 4
  // and 16 of the repair have a success line of their own.
  for (auto groups : {re, rep}) {
    for (const MaintenanceGroup &g : groups) {
      const QString start = startLine(g);
      EXPECT_TRUE(start.endsWith(QStringLiteral("ása...")) || start.endsWith(QStringLiteral("ése...")))
          << g.table;
      EXPECT_TRUE(errorLine(g).startsWith(QStringLiteral("Hiba történt a")) &&
                  errorLine(g).endsWith(QStringLiteral(" közben !")))
          << g.table;
      EXPECT_TRUE(successLine(g).endsWith(QStringLiteral("a rendben megtörtént.")) ||
                  successLine(g).endsWith(QStringLiteral("e rendben megtörtént.")))
          << g.table;
    }
  }
  int own = 0;
  for (const MaintenanceGroup &g : rep) own += g.ownSuccessLine != nullptr;
  for (const MaintenanceGroup &g : re) own += g.ownSuccessLine != nullptr;
  EXPECT_EQ(own, 2);
}

class Maintenance : public KavrikTest {
 protected:
  // Opens the window through its menu command and runs `whileShown` in it; closes it
  // afterwards unless the test did.
  void open(const char *command, archive::MaintenanceForm *form, const std::function<void()> &whileShown) {
    QAction *a = action(command);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled());
    bool ran = false;
    QTimer::singleShot(0, form, [&] {
      ran = true;
      whileShown();
      if (form->isVisible()) QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
      if (form->isVisible()) form->hide();  // a failed check must not leave it waiting
    });
    a->trigger();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(form->isVisible());
  }

  static QStringList memo(archive::MaintenanceForm *form) { return form->Memo1->toPlainText().split('\n'); }

  // The lines of a run in which the given groups (by table) fail, the others succeed.
  static QStringList expectedLines(std::span<const MaintenanceGroup> groups,
                                   const std::set<QString> &failing) {
    QStringList lines;
    for (const MaintenanceGroup &g : groups) {
      lines << archive::startLine(g);
      lines << (failing.count(QString::fromLatin1(g.table)) ? archive::errorLine(g)
                                                            : archive::successLine(g));
    }
    lines << QString() << QString() << archive::errorCountLine(int(failing.size()));
    return lines;
  }

  static void exec(const char *sql) {
    char *err = nullptr;
    ASSERT_EQ(sqlite3_exec(DataModule2->TdbDatabase1->handle(), sql, nullptr, nullptr, &err), SQLITE_OK)
        << (err ? err : "");
  }
};

TEST_F(Maintenance, ReindexOnACleanDatabaseReportsEveryGroupAndNoError) {
  addRecord(table("Recept"), {{"NEV", "Halászlé"}, {"JHAL", "Ponty"}});
  table("Recept").first();
  open("jraindexels1", Form201, [&] {
    EXPECT_EQ(Form201->Label1->text(), "Adattáblák száma");
    EXPECT_EQ(Form201->Label2->text(), "40");
    EXPECT_TRUE(Form201->BitBtn2->isEnabled());
    EXPECT_TRUE(Form201->Memo1->toPlainText().isEmpty());
    QTest::mouseClick(Form201->BitBtn2, Qt::LeftButton);
    EXPECT_EQ(memo(Form201), expectedLines(archive::reindexGroups(), {}));
    EXPECT_EQ(memo(Form201).last(), "Fellépett hibák száma: 0");
    EXPECT_FALSE(Form201->BitBtn2->isEnabled());
  });
  EXPECT_TRUE(messages_.shown.empty());
  // The tables stay open where they stood.
  EXPECT_EQ(table("Recept").fieldByName("NEV").asString(), "Halászlé");
}

TEST_F(Maintenance, AMissingIndexFailsOnlyItsGroup) {
  // The second index of Recept is gone.
  exec("DROP INDEX Recept__NEV");
  open("jraindexels1", Form201, [&] {
    QTest::mouseClick(Form201->BitBtn2, Qt::LeftButton);
    const QStringList lines = memo(Form201);
    EXPECT_EQ(lines, expectedLines(archive::reindexGroups(), {"Recept"}));
    EXPECT_TRUE(lines.contains("Hiba történt a recept adatok újraindexelése közben !"));
    EXPECT_FALSE(lines.contains("Recept adatok újraindexelése rendben megtörtént."));
    EXPECT_EQ(lines.last(), "Fellépett hibák száma: 1");
  });
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(Maintenance, RepairOnACleanDatabaseReportsFortySuccesses) {
  open("Helyrellts1", Form202, [&] {
    EXPECT_EQ(Form202->Label2->text(), "40");
    QTest::mouseClick(Form202->BitBtn2, Qt::LeftButton);
    const QStringList lines = memo(Form202);
    EXPECT_EQ(lines, expectedLines(archive::repairGroups(), {}));
    EXPECT_EQ(lines.filter(" rendben megtörtént.").size(), 40);
    EXPECT_EQ(lines[7], "Etetőanyag törzs helyreállítása rendben megtörtént.");
    EXPECT_EQ(lines[31], "Fogás / etetőanyag adattábla helyreállítása rendben megtörtént.");
  });
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(Maintenance, ARepairThatFailsAndARefreshThatRaisesEndTheRunWithTheRefreshsOwnText) {
  // Stat_tmp is gone from the file, as when its component could not be opened at start: its
  // repair fails, then re-reading the closed component raises.
  table("Stat_tmp").setActive(false);
  exec("DROP TABLE Stat_tmp");
  open("Helyrellts1", Form202, [&] {
    QTest::mouseClick(Form202->BitBtn2, Qt::LeftButton);
    const QStringList lines = memo(Form202);
    // Everything before Stat_tmp, its start and error lines and why it failed, and nothing after.
    QStringList expected;
    for (const MaintenanceGroup &g : archive::repairGroups()) {
      expected << archive::startLine(g);
      if (QString::fromLatin1(g.table) == "Stat_tmp") {
        expected << archive::errorLine(g);
        break;
      }
      expected << archive::successLine(g);
    }
    ASSERT_EQ(lines.size(), expected.size() + 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.mid(0, expected.size()) == expected) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.last(), "A tábla vagy az index nem található az adatbázis fájlban.");
    EXPECT_FALSE(Form202->Memo1->toPlainText().contains("Fellépett hibák száma"));
    EXPECT_FALSE(Form202->BitBtn2->isEnabled());
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().kind, forms::MessageKind::Plain);
    // The storage's own text, naming the table.
    EXPECT_TRUE(messages_.last().text.contains("Stat_tmp")) << messages_.last().text.toStdString();
  });
}

// Damaged pages of Fogas, as a disk leaves them: the repair keeps a copy of the file first,
// then says what it saved and what it could not, and counts what it could not.
class DamagedRepair : public Maintenance {
 protected:
  static QString scalar(const char *sql) {
    storage::Query q(DataModule2->TdbDatabase1);
    q.setSql({QString::fromUtf8(sql)});
    q.open();
    return q.fieldByName(QStringLiteral("V")).asString();
  }
  // Fills Fogas with trips and zeroes pages of `object` (a table or an index) at the given
  // shares of its leaf pages; the program's connection is closed meanwhile.
  void damage(const char *object, std::initializer_list<double> at) {
    exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5002) "
        "INSERT INTO Fogas(DATTOLIG, HHELY) SELECT printf('2020.01.01 %05d', i), printf('hely %05d', i) FROM "
        "n");
    const QStringList leaves =
        scalar(QStringLiteral(
                   "SELECT group_concat(pageno) AS V FROM (SELECT pageno FROM dbstat WHERE name = '%1' "
                   "AND pagetype = 'leaf' ORDER BY pageno)")
                   .arg(QString::fromLatin1(object))
                   .toUtf8()
                   .constData())
            .split(',');
    ASSERT_GT(leaves.size(), 4);
    const int pageSize = scalar("SELECT page_size AS V FROM pragma_page_size").toInt();
    DataModule2->CloseAllTables();
    {
      QFile f(file(datastore::mainDatabaseFile()));
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      for (double share : at) {
        const qint64 offset = qint64(leaves[int(share * leaves.size())].toInt() - 1) * pageSize;
        ASSERT_TRUE(f.seek(offset));
        f.write(QByteArray(pageSize, '\0'));
        zeroed_.push_back({offset, pageSize});
      }
    }
    DataModule2->ReopenAllTables();
  }
  static QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The memo says once what the mended file shows of the 5,002 trips (those kept, the rest
  // lost, the damaged file's copy) and ends with as many errors as were lost; the trips kept.
  int expectTripsMemoAsStored(const QStringList &lines) {
    const int saved = storedRows("Fogas");
    EXPECT_EQ(lines
                  .filter(QStringLiteral("A(z) Fogas tábla sérült volt: %1 rekord megmentve, %2 rekord nem "
                                         "menthető. A sérült állomány másolata: %3")
                              .arg(saved)
                              .arg(5002 - saved)
                              .arg(file("Tarkolin_serult.db")))
                  .size(),
              1)
        << lines.join('\n').toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("Fellépett hibák száma: %1").arg(5002 - saved));
    return saved;
  }
  std::vector<std::pair<qint64, int>> zeroed_;  // offset and size of each damaged page
  // Stands until the program's connection through it has been closed.
  std::unique_ptr<FullSqliteDisk> fullDisk_;
};

// The memo tells every damage a table's repair met and nothing of a table that was whole.
TEST(RepairMemo, LinesTellEveryDamageAndOnlyDamage) {
  using Report = storage::Table::RepairReport;
  const QString copy = QStringLiteral("/p/Tarkolin_serult.db");
  struct Case {
    const char *name;
    Report report;
    QStringList lines;
  };
  Report whole;
  whole.damagedCopy = copy;  // the file was mended, this table was not
  Report reordered;
  reordered.mended = reordered.rebuilt = true;
  reordered.saved = 12;
  reordered.damagedCopy = copy;
  Report damaged = reordered;
  damaged.saved = 10;
  damaged.lost = 2;
  damaged.damagedRows = {5, 9};
  Report cut = reordered;
  cut.cutFields = {{7, QStringLiteral("EGYEBFOGAS")}};
  Report unreadable = reordered;
  unreadable.saved = 0;
  unreadable.lost = 3;
  unreadable.lostKnown = false;
  Report unplaced = unreadable;
  unplaced.unplaced = 40;
  Report uncountable = reordered;
  uncountable.lostKnown = false;
  Report boundedAbove = uncountable;
  boundedAbove.lostAtMost = 4;
  const std::vector<Case> cases = {
      {"a whole table", whole, {}},
      {"mended with nothing lost",
       reordered,
       {"A(z) Fogas tábla sérült volt: 12 rekord megmentve, 0 rekord nem menthető. A sérült állomány "
        "másolata: /p/Tarkolin_serult.db"}},
      {"damaged rows",
       damaged,
       {"A(z) Fogas tábla sérült volt: 10 rekord megmentve, 2 rekord nem menthető. A sérült állomány "
        "másolata: /p/Tarkolin_serult.db",
        "A(z) Fogas tábla 2 sérült rekordja (azonosító: 5, 9) nem került a javított táblába, a sérült "
        "állomány másolatában maradt."}},
      {"a field cut short",
       cut,
       {"A(z) Fogas tábla sérült volt: 12 rekord megmentve, 0 rekord nem menthető. A sérült állomány "
        "másolata: /p/Tarkolin_serult.db",
        "A(z) Fogas tábla 7 azonosítójú rekordjának EGYEBFOGAS mezője csak részben volt olvasható: a rekord "
        "az olvasható részével megmentve."}},
      {"no record read",
       unreadable,
       {"A(z) Fogas tábla sérült volt: egyetlen rekordja sem volt olvasható, a tábla üresen újra létrehozva, "
        "0 rekord megmentve, a nem menthető rekordok száma nem állapítható meg (legalább 3). A sérült "
        "állomány másolata: /p/Tarkolin_serult.db"}},
      {"records read that could be another table's",
       unplaced,
       {"A(z) Fogas tábla sérült volt: rekordjai nem voltak biztosan megkülönböztethetők más tábla "
        "rekordjaitól, a szerkezetéhez illő 40 olvasható rekord a sérült állomány másolatában maradt, a "
        "tábla "
        "üresen újra létrehozva, 0 rekord megmentve, a nem menthető rekordok száma nem állapítható meg "
        "(legalább 3). A sérült állomány másolata: /p/Tarkolin_serult.db"}},
      {"nothing in the file shows a row lost, nor proves that none was",
       uncountable,
       {"A(z) Fogas tábla sérült volt: 12 rekord megmentve, a nem menthető rekordok száma nem állapítható "
        "meg. A sérült állomány másolata: /p/Tarkolin_serult.db"}},
      {"nothing shows a row lost, the tree bounds the loss",
       boundedAbove,
       {"A(z) Fogas tábla sérült volt: 12 rekord megmentve, a nem menthető rekordok száma nem állapítható "
        "meg (legfeljebb 4). A sérült állomány másolata: /p/Tarkolin_serult.db"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QStringList lines;
    if (const QString detail = archive::repairDetailLine("Fogas", c.report); !detail.isEmpty())
      lines << detail;
    lines << archive::repairDamageLines("Fogas", c.report);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(DamagedRepair, LostRowsAreNamedAndCountedAndTheDamagedFileIsKept) {
  damage("Fogas", {0.3, 0.6});
  open("Helyrellts1", Form202, [&] {
    QTest::mouseClick(Form202->BitBtn2, Qt::LeftButton);
    const QStringList lines = memo(Form202);
    const QStringList detail = lines.filter("A(z) Fogas tábla sérült volt: ");
    ASSERT_EQ(detail.size(), 1) << lines.join('\n').toStdString();
    const int saved = storedRows("Fogas");
    const int lost = 5002 - saved;
    ASSERT_GT(lost, 0);
    const QString copy = file("Tarkolin_serult.db");
    EXPECT_EQ(detail[0],
              QStringLiteral("A(z) Fogas tábla sérült volt: %1 rekord megmentve, %2 rekord nem menthető. "
                             "A sérült állomány másolata: %3")
                  .arg(saved)
                  .arg(lost)
                  .arg(copy));
    EXPECT_TRUE(lines.contains("Hiba történt a fogás adattábla helyreállítása közben !"))
        << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.contains("Fogás adattábla helyreállítása rendben megtörtént."));
    EXPECT_EQ(lines.last(), QStringLiteral("Fellépett hibák száma: %1").arg(lost));
    // The copy holds the damage as it was found.
    const QByteArray kept = readFile(copy);
    for (const auto &[offset, size] : zeroed_) EXPECT_EQ(kept.mid(offset, size), QByteArray(size, '\0'));
    EXPECT_TRUE(kept.startsWith("SQLite format 3"));
  });
}

// A free list that no longer adds up costs no row: the memo names no table, but tells of the
// copy kept of the damaged file.
TEST_F(DamagedRepair, ADamagedFreeListNamesNoTableButTheCopyKept) {
  exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5002) "
      "INSERT INTO Fogas(DATTOLIG, HHELY) SELECT printf('2020.01.01 %05d', i), printf('hely %05d', i) FROM "
      "n");
  exec("DELETE FROM Fogas WHERE rowid > 2000");
  const int freePages = scalar("SELECT freelist_count AS V FROM pragma_freelist_count").toInt();
  ASSERT_GT(freePages, 10);
  DataModule2->CloseAllTables();
  {
    // The header counts one free page more than the list names.
    QFile f(file(datastore::mainDatabaseFile()));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(36));
    const int count = freePages + 1;
    const char bytes[4] = {char(count >> 24), char(count >> 16), char(count >> 8), char(count)};
    f.write(bytes, 4);
  }
  DataModule2->ReopenAllTables();
  open("Helyrellts1", Form202, [&] {
    QTest::mouseClick(Form202->BitBtn2, Qt::LeftButton);
    const QStringList lines = memo(Form202);
    EXPECT_TRUE(lines.filter("sérült volt").isEmpty()) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("A sérült állomány másolata: " + file("Tarkolin_serult.db")))
        << lines.join('\n').toStdString();
    EXPECT_EQ(lines.last(), "Fellépett hibák száma: 0");
  });
  EXPECT_EQ(storedRows("Fogas"), 2000);
  EXPECT_EQ(scalar("SELECT integrity_check AS V FROM pragma_integrity_check"), "ok");
}

TEST_F(DamagedRepair, AnIndexWithADamagedPageIsBuiltAnewAndNoRowIsLost) {
  damage("Fogas__DATTOLIG", {0.5});
  open("Helyrellts1", Form202, [&] {
    QTest::mouseClick(Form202->BitBtn2, Qt::LeftButton);
    const QStringList lines = memo(Form202);
    EXPECT_EQ(
        lines.filter("A(z) Fogas tábla sérült volt: az index újraépítve (DATTOLIG), minden rekord megmaradt.")
            .size(),
        1)
        << lines.join('\n').toStdString();
    EXPECT_EQ(lines.last(), "Fellépett hibák száma: 0");
  });
  EXPECT_EQ(storedRows("Fogas"), 5002);
  EXPECT_EQ(scalar("SELECT integrity_check AS V FROM pragma_integrity_check"), "ok");
  storage::Table &trips = table("Fogas");
  trips.setIndexName("DATTOLIG");
  ASSERT_TRUE(trips.findKey("2020.01.01 02501"));
  EXPECT_EQ(trips.fieldByName("HHELY").asString(), "hely 02501");
}

// Postal codes and settlements have one shape: with both their roots and a leaf of each of
// their indexes lost, nothing tells whose their intact leaves are. Those rows are said to be
// left in the copy, not to be unreadable.
TEST_F(DamagedRepair, RowsNoTableCouldSurelyTakeAreNotCalledUnreadable) {
  exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
      "INSERT INTO Irsz(IRSZ, TELEP, TELK) SELECT printf('%d', 1000 + i), printf('Falu %04d', i), "
      "printf('%d', i % 23) FROM n");
  exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
      "INSERT INTO Terk_Telep(TELEP, LAT, LON) SELECT printf('Falu %04d', i), printf('%.5f', 46 + i / 1e4), "
      "printf('%.5f', 18 + i / 1e4) FROM n");
  const int held = storedRows("Irsz") + storedRows("Terk_Telep");
  std::vector<int> pages;
  for (const char *table : {"Irsz", "Terk_Telep"}) {
    const int root = scalar(QStringLiteral("SELECT rootpage AS V FROM sqlite_schema WHERE name = '%1'")
                                .arg(table)
                                .toUtf8()
                                .constData())
                         .toInt();
    ASSERT_EQ(scalar(QStringLiteral("SELECT pagetype AS V FROM dbstat WHERE pageno = %1")
                         .arg(root)
                         .toUtf8()
                         .constData()),
              "internal")
        << table;
    pages.push_back(root);
  }
  for (const char *index : {"Irsz__IRSZ", "Irsz__TELEP", "Terk_Telep__TELEP"}) {
    const int leaf = scalar(QStringLiteral("SELECT min(pageno) AS V FROM dbstat WHERE name = '%1' AND "
                                           "pagetype = 'leaf'")
                                .arg(index)
                                .toUtf8()
                                .constData())
                         .toInt();
    ASSERT_GT(leaf, 0) << index;
    pages.push_back(leaf);
  }
  const int pageSize = scalar("SELECT page_size AS V FROM pragma_page_size").toInt();
  DataModule2->CloseAllTables();
  {
    QFile f(file(datastore::mainDatabaseFile()));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    for (int page : pages) {
      ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize));
      f.write(QByteArray(pageSize, '\0'));
    }
  }
  DataModule2->ReopenAllTables();
  open("Helyrellts1", Form202, [&] {
    QTest::mouseClick(Form202->BitBtn2, Qt::LeftButton);
    const QStringList lines = memo(Form202);
    const QString copy = file("Tarkolin_serult.db");
    for (const char *table : {"Irsz", "Terk_Telep"}) {
      const QStringList detail = lines.filter(QStringLiteral("A(z) %1 tábla sérült volt: ").arg(table));
      ASSERT_EQ(detail.size(), 1) << lines.join('\n').toStdString();
      EXPECT_TRUE(detail[0].startsWith(
          QStringLiteral("A(z) %1 tábla sérült volt: rekordjai nem voltak biztosan megkülönböztethetők más "
                         "tábla rekordjaitól, a szerkezetéhez illő %2 olvasható rekord a sérült állomány "
                         "másolatában maradt, a tábla üresen újra létrehozva, 0 rekord megmentve, ")
              .arg(table)
              .arg(held)))
          << detail[0].toStdString();
      EXPECT_TRUE(detail[0].endsWith(" A sérült állomány másolata: " + copy)) << detail[0].toStdString();
    }
    EXPECT_TRUE(lines.filter("egyetlen rekordja sem volt olvasható").isEmpty())
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(
        QStringLiteral("%1 rekord egyik táblához sem volt biztosan köthető: a sérült állomány másolatában "
                       "maradt (%2).")
            .arg(held)
            .arg(copy)))
        << lines.join('\n').toStdString();
    EXPECT_NE(lines.last(), "Fellépett hibák száma: 0");
  });
  EXPECT_EQ(storedRows("Irsz"), 0);
  EXPECT_EQ(storedRows("Terk_Telep"), 0);
}

// Watches the window that says a file is being mended: what it says, and what is the active
// modal window while the repair window's run goes on.
class MendWatch : public QObject {
 public:
  MendWatch() {
    poll_.setInterval(2);
    connect(&poll_, &QTimer::timeout, this, [this] {
      ++ticks;
      auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
      if (dialog && dialog->objectName() == "RepairProgress") ++ticksUnderProgress;
    });
    qApp->installEventFilter(this);
    poll_.start();
  }
  ~MendWatch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject *object, QEvent *event) override {
    auto *dialog = qobject_cast<QProgressDialog *>(object);
    if (dialog && dialog->objectName() == "RepairProgress" && event->type() == QEvent::Show) {
      ++shows;
      title = dialog->windowTitle();
      label = dialog->labelText();
      busy = dialog->minimum() == 0 && dialog->maximum() == 0;
      modal = dialog->windowModality() == Qt::ApplicationModal;
    }
    return false;
  }
  int ticks = 0, ticksUnderProgress = 0, shows = 0;
  QString title, label;
  bool busy = false, modal = false;

 private:
  QTimer poll_;
};

// The damaged file is mended on a thread of its own under the window that says so, as at
// start: that window is the active one while the work goes on, and this one's events go on.
TEST_F(DamagedRepair, TheFileIsMendedUnderTheRepairWindowWhileEventsGoOn) {
  damage("Fogas", {0.3, 0.6});
  open("Helyrellts1", Form202, [&] {
    QStringList lines;
    {
      MendWatch watch;
      QTest::mouseClick(Form202->BitBtn2, Qt::LeftButton);
      lines = memo(Form202);
      EXPECT_EQ(watch.shows, 1);
      EXPECT_EQ(watch.title, "Adatbázis javítása:");
      EXPECT_TRUE(watch.label.startsWith("Az adatbázis javítása folyamatban (Tarkolin.db)..."))
          << watch.label.toStdString();
      EXPECT_TRUE(watch.busy);
      EXPECT_TRUE(watch.modal);
      EXPECT_GT(watch.ticksUnderProgress, 0) << watch.ticks << " ticks in all";
    }
    // Gone once the work is done; the memo tells what it did, as before.
    EXPECT_EQ(QApplication::activeModalWidget(), Form202);
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->objectName() == "RepairProgress") EXPECT_FALSE(w->isVisible());
    expectTripsMemoAsStored(lines);
  });
}

// Words of SQLite's own, which a user is never shown.
bool speaksSqlite(const QString &text) {
  for (const char *word : {"malformed", "database or disk", "disk image", "INSERT", "CREATE", "REINDEX",
                           "SELECT", "sqlite", "constraint"})
    if (text.contains(QLatin1String(word), Qt::CaseInsensitive)) return true;
  return false;
}

struct FullDiskCase {
  const char *name;
  double firstDamage;  // share of Fogas's leaves
  bool refreshMeetsDamage;
};

class FullDiskRepair : public DamagedRepair, public ::testing::WithParamInterface<FullDiskCase> {};

// A disk without room for the mended file: every table that could not be repaired says why
// under its error line, in Hungarian (for the damaged file the start's words), and nothing
// quotes a statement or SQLite's own words, not even the refresh that meets the damage left and
// ends the run; the damaged file and its copy stay as they were.
TEST_P(FullDiskRepair, EachFailedTableSaysWhyInHungarian) {
  const FullDiskCase &c = GetParam();
  damage("Fogas", {c.firstDamage, 0.6});
  const QByteArray damaged = readFile(file(datastore::mainDatabaseFile()));
  fullDisk_ = std::make_unique<FullSqliteDisk>();
  QStringList lines;
  open("Helyrellts1", Form202, [&] {
    QTest::mouseClick(Form202->BitBtn2, Qt::LeftButton);
    lines = memo(Form202);
  });
  EXPECT_GT(fullDisk_->refusedWrites, 0);
  fullDisk_->full = false;  // room again, for the program's end

  QStringList expected;
  for (const MaintenanceGroup &g : archive::repairGroups()) {
    const QString table = QString::fromLatin1(g.table);
    expected << archive::startLine(g) << archive::errorLine(g)
             << (table == "M_naplo"
                     ? QStringLiteral("Megtelt a lemez, az adatok nem menthetők.")
                     : QStringLiteral(
                           "A sérült adatbázis fájl (Tarkolin.db) nem javítható: nincs elég hely a lemezen"));
    if (c.refreshMeetsDamage && table == "Fogas") break;
  }
  if (c.refreshMeetsDamage) {
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text,
              "A(z) Fogas tábla nem olvasható: Az adatbázis fájl sérült, a táblák javítása vagy egy mentés "
              "visszatöltése segíthet.");
  } else {
    expected << QString() << QString() << archive::errorCountLine(40);
    EXPECT_EQ(messages_.count(), 0u);
  }
  EXPECT_TRUE(lines == expected) << lines.join('\n').toStdString();
  for (const QString &line : lines) EXPECT_FALSE(speaksSqlite(line)) << line.toStdString();
  for (const auto &box : messages_.shown) EXPECT_FALSE(speaksSqlite(box.text)) << box.text.toStdString();
  EXPECT_EQ(readFile(file(datastore::mainDatabaseFile())), damaged);
  EXPECT_EQ(readFile(file("Tarkolin_serult.db")), damaged);
}

INSTANTIATE_TEST_SUITE_P(Damages, FullDiskRepair,
                         ::testing::Values(FullDiskCase{"PagesTheRefreshDoesNotRead", 0.3, false},
                                           FullDiskCase{"TheFirstPageTheRefreshReads", 0.0, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Maintenance, AnotherShowingStartsAfreshAndOneRunPerShowing) {
  open("Helyrellts1", Form202, [&] {
    QTest::mouseClick(Form202->BitBtn2, Qt::LeftButton);
    ASSERT_EQ(memo(Form202).last(), "Fellépett hibák száma: 0");
    // A second click finds "Indul" disabled and adds nothing.
    QTest::mouseClick(Form202->BitBtn2, Qt::LeftButton);
    EXPECT_EQ(memo(Form202).size(), 83);
  });
  open("Helyrellts1", Form202, [&] {
    EXPECT_TRUE(Form202->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(Form202->BitBtn2->isEnabled());
    EXPECT_EQ(Form202->Label2->text(), "40");
  });
}

TEST_F(Maintenance, FinishingDuringARunClosesTheWindowOnlyAfterIt) {
  bool clicked = false;
  bool visibleAfterClick = false;
  bool runningAtClick = false;
  bool indulEnabledDuringRun = true;
  int linesAtClick = 0;
  open("jraindexels1", Form201, [&] {
    // Pressed while the run lets the window's events through.
    QTimer::singleShot(0, Form201, [&] {
      clicked = true;
      runningAtClick = Form201->isRunning();
      indulEnabledDuringRun = Form201->BitBtn2->isEnabled();
      QTest::mouseClick(Form201->BitBtn1, Qt::LeftButton);
      // The close box waits as well.
      Form201->close();
      visibleAfterClick = Form201->isVisible();
      linesAtClick = int(memo(Form201).size());
    });
    QTest::mouseClick(Form201->BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(Form201->isVisible());
  });
  ASSERT_TRUE(clicked);
  EXPECT_TRUE(runningAtClick);
  EXPECT_FALSE(indulEnabledDuringRun);
  EXPECT_TRUE(visibleAfterClick);
  EXPECT_LT(linesAtClick, 79);
  // The run went on to its end.
  EXPECT_EQ(memo(Form201), expectedLines(archive::reindexGroups(), {}));
}

// A repair may replace the diary: its window cannot be closed while it runs ("Befejezés" is
// off and the close box does nothing), so that the memo it ends with tells what was mended and
// what was lost; afterwards it closes as ever.
TEST_F(DamagedRepair, TheRepairWindowStaysUntilItsMemoTellsTheOutcome) {
  damage("Fogas", {0.3, 0.6});
  bool clicked = false, runningAtClick = false, finishEnabledDuringRun = true, visibleAfterClick = false;
  QStringList lines;
  bool visibleAfterRun = false;
  open("Helyrellts1", Form202, [&] {
    QTimer::singleShot(0, Form202, [&] {
      clicked = true;
      runningAtClick = Form202->isRunning();
      finishEnabledDuringRun = Form202->BitBtn1->isEnabled();
      QTest::mouseClick(Form202->BitBtn1, Qt::LeftButton);
      Form202->close();
      visibleAfterClick = Form202->isVisible();
    });
    QTest::mouseClick(Form202->BitBtn2, Qt::LeftButton);
    visibleAfterRun = Form202->isVisible();
    lines = memo(Form202);
    EXPECT_TRUE(Form202->BitBtn1->isEnabled());
  });
  ASSERT_TRUE(clicked);
  EXPECT_TRUE(runningAtClick);
  EXPECT_FALSE(finishEnabledDuringRun);
  EXPECT_TRUE(visibleAfterClick);
  EXPECT_TRUE(visibleAfterRun);
  EXPECT_LT(expectTripsMemoAsStored(lines), 5002);
}

// The program folder on a small disk of its own (tmpfs), which the test fills up to the room it
// wants; skipped where the machine does not let it mount one.
class RepairOnASmallDisk : public DamagedRepair {
 protected:
  void prepareFolder() override {
    // The files made already move onto the new disk, which hides the folder's own contents.
    std::map<QString, QByteArray> files;
    for (const QString &name : QDir(folder_).entryList(QDir::Files)) files[name] = readFile(file(name));
    mounted_ = ::mount("tarkolin-test", QFile::encodeName(folder_).constData(), "tmpfs", 0, "size=64m") == 0;
    if (!mounted_) return;
    ASSERT_TRUE(QDir::setCurrent(folder_));
    for (const auto &[name, bytes] : files) writeFile(file(name), bytes);
  }
  void TearDown() override {
    DamagedRepair::TearDown();
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
  }
  // Fills the disk up to `room` bytes left.
  void leaveRoom(qint64 room) {
    struct statvfs s {};
    ASSERT_EQ(::statvfs(QFile::encodeName(folder_).constData(), &s), 0);
    const qint64 fill = qint64(s.f_bavail) * qint64(s.f_frsize) - room;
    ASSERT_GT(fill, 0);
    QFile f(file("kitolto"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray block(1 << 16, 'x');
    for (qint64 left = fill; left > 0; left -= block.size())
      ASSERT_EQ(f.write(block.constData(), std::min<qint64>(left, block.size())),
                std::min<qint64>(left, block.size()));
    ASSERT_TRUE(f.flush());
  }
  bool mounted_ = false;
};

// With room on the disk for half the diary no copy of it can be kept: the repair window says the
// disk is full, in Hungarian, under each table the repair could not begin, and the diary stays as
// it was, with no part of a copy beside it.
TEST_F(RepairOnASmallDisk, ACopyThatDoesNotFitSaysTheDiskIsFull) {
  if (!mounted_) GTEST_SKIP() << "no tmpfs mount allowed here";
  damage("Fogas", {0.3, 0.6});
  DataModule2->CloseAllTables();
  const QByteArray damaged = readFile(file(datastore::mainDatabaseFile()));
  DataModule2->ReopenAllTables();
  leaveRoom(damaged.size() / 2);
  QStringList lines;
  open("Helyrellts1", Form202, [&] {
    QTest::mouseClick(Form202->BitBtn2, Qt::LeftButton);
    lines = memo(Form202);
  });
  const QString full = QStringLiteral(
      "A sérült adatbázis fájlról (Tarkolin.db) nem készíthető másolat, mert nincs elég hely a lemezen, "
      "ezért a "
      "javítás nem kezdhető el. Szabadítson fel helyet a lemezen, és próbálja újra.");
  const auto fogas =
      std::find_if(archive::repairGroups().begin(), archive::repairGroups().end(),
                   [](const MaintenanceGroup &g) { return QLatin1String(g.table) == "Fogas"; });
  const qsizetype at = lines.indexOf(archive::startLine(*fogas));
  ASSERT_GE(at, 0) << lines.join('\n').toStdString();
  ASSERT_LT(at + 2, lines.size());
  EXPECT_EQ(lines[at + 1], archive::errorLine(*fogas));
  EXPECT_EQ(lines[at + 2], full) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.filter("nem készíthető másolat").size() == lines.filter(full).size())
      << lines.join('\n').toStdString();
  EXPECT_EQ(readFile(file(datastore::mainDatabaseFile())), damaged);
  EXPECT_TRUE(QDir(folder_).entryList({"Tarkolin_serult*"}).isEmpty());
}

// Rows left in the copy because they lay on pages that may hold deleted rows are counted as
// such: the table is not said to have had no readable record.
TEST(RepairMemo, RowsThatMayHaveBeenDeletedAreCountedNotCalledUnreadable) {
  storage::Table::RepairReport report;
  report.mended = report.rebuilt = true;
  report.saved = 0;
  report.lost = 0;
  report.lostKnown = false;
  report.lostAtMost = 25;
  report.uncertain = 25;
  report.damagedCopy = QStringLiteral("/p/Tarkolin_serult.db");
  EXPECT_EQ(archive::repairDetailLine("Fogas", report),
            "A(z) Fogas tábla sérült volt: egyetlen rekordja sem volt biztosan élő: a szerkezetéhez illő 25 "
            "olvasható rekord olyan lapon volt, amely törölt rekordokat is őrizhet, ezért a sérült állomány "
            "másolatában maradt, a tábla üresen újra létrehozva, 0 rekord megmentve, a nem menthető rekordok "
            "száma nem állapítható meg (legfeljebb 25). A sérült állomány másolata: "
            "/p/Tarkolin_serult.db");
}

}  // namespace
