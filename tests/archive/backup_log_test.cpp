// The backup log record and its view, inside the whole program.
#include "kavrik_fixture.h"

#include "archive/backup_log.h"
#include "archive/backup_log_form.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/storage/storage_error.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

#include <sqlite3.h>

#include <functional>

namespace {

using archive::appendBackupLogRecord;

// A fixture over the log table M_naplo. It makes archive files of a known size to log, opens the
// log view through its menu command, and reads the log's current row as one value.
class BackupLog : public KavrikTest {
 protected:
  storage::Table &log() { return table("M_naplo"); }

  // Writes a file of exactly `size` bytes in the test folder, so that MERET can be checked against
  // a known number; its content is never read.
  QString archive(const QString &name, qint64 size) {
    const QString path = QDir(dir_.path()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_TRUE(f.resize(size));  // sparse: no disk is spent on a large size
    return path;
  }

  // Opens the view through its menu command, runs `whileShown` in it, then closes it with
  // "Befejezés".
  void openView(const std::function<void()> &whileShown) {
    QAction *command = action("Mentsinapl1");
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    bool ran = false;
    // Queued before the trigger so that it runs while the window is up; `ran` shows afterwards
    // that it did run.
    QTimer::singleShot(0, Form124, [&] {
      ran = true;
      whileShown();
      QTest::mouseClick(Form124->BitBtn1, Qt::LeftButton);
      if (Form124->isVisible()) Form124->hide();  // a failed check must not leave it waiting
    });
    command->trigger();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(Form124->isVisible());
  }

  // The six fields in the order the view shows them as columns. MERET is 64-bit, so sizes past 4
  // GiB fit.
  struct Row {
    QString DAT, MUC, CFALL;
    qint64 MERET;
    bool VEDELEM;
    QString EREDM;
  };
  Row current() {
    storage::Table &t = log();
    return {t.fieldByName("DAT").asString(),      t.fieldByName("MUC").asString(),
            t.fieldByName("CFALL").asString(),    t.fieldByName("MERET").asInteger(),
            t.fieldByName("VEDELEM").asBoolean(), t.fieldByName("EREDM").asString()};
  }
};

TEST(BackupLogDate, DateAndTimeOrTheDateAloneAtMidnight) {
  struct Case {
    QDateTime moment;
    const char *text;
  };
  // At exactly midnight the time is dropped, and one second later it is kept; the hour is not
  // zero-padded, as in 9:05:03.
  const Case cases[] = {
      {QDateTime(QDate(2025, 3, 7), QTime(9, 5, 3)), "2025.03.07 9:05:03"},
      {QDateTime(QDate(2025, 3, 7), QTime(0, 0, 0)), "2025.03.07"},
      {QDateTime(QDate(2025, 3, 7), QTime(0, 0, 1)), "2025.03.07 0:00:01"},
      {QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)), "2025.12.31 23:59:59"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(archive::backupLogDateText(c.moment), QString::fromUtf8(c.text)) << c.text;
}

TEST_F(BackupLog, ABackupIsLoggedWithItsMomentPathSizeAndFileCount) {
  clock_.set(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 3)));
  const QString path = archive(QStringLiteral("mentés 1.zip"), 12345);
  // The size in the record comes from the file on disk (12345), and the count of 113 ends up in
  // the result text.
  appendBackupLogRecord(log(), archive::backupRecord(path, 113));

  ASSERT_EQ(storedRows("M_naplo"), 1);
  EXPECT_EQ(log().state(), storage::DataSetState::Browse);
  const Row r = current();
  EXPECT_EQ(r.DAT, "2025.03.07 9:05:03");
  EXPECT_EQ(r.MUC, "Mentés készítése");
  EXPECT_EQ(r.CFALL, path);
  EXPECT_EQ(r.MERET, 12345);
  EXPECT_FALSE(r.VEDELEM);
  EXPECT_EQ(r.EREDM, "113 állomány tömörítve !");
  // VEDELEM is written, not left empty.
  storage::Query q(DataModule2->TdbDatabase1);
  // Checked in SQL rather than through the field, to see that the stored value itself is not NULL.
  q.setSql({QStringLiteral("SELECT COUNT(*) AS N FROM M_naplo WHERE VEDELEM IS NOT NULL")});
  q.open();
  EXPECT_EQ(q.fieldByName("N").asInteger(), 1);
}

TEST_F(BackupLog, ARestoreAtMidnightFromAnArchiveOfThreeGibibytesKeepsItsTrueSize) {
  clock_.set(QDateTime(QDate(2025, 3, 7), QTime(0, 0, 0)));
  // 3 GiB is 3221225472 bytes, past the 32-bit range, so MERET must keep the whole 64-bit value.
  const qint64 size = 3LL * 1024 * 1024 * 1024;
  const QString path = archive(QStringLiteral("nagy.zip"), size);
  // Read-only archives are logged like any other.
  QFile::setPermissions(path, QFileDevice::ReadOwner);
  // The false record gets the error text and the true one the success text; first() finds the
  // false one because it was appended first.
  appendBackupLogRecord(log(), archive::restoreRecord(path, false));
  appendBackupLogRecord(log(), archive::restoreRecord(path, true));

  ASSERT_EQ(storedRows("M_naplo"), 2);
  log().first();
  Row r = current();
  EXPECT_EQ(r.DAT, "2025.03.07");
  EXPECT_EQ(r.MUC, "Mentés visszaállítása");
  EXPECT_EQ(r.MERET, size);
  EXPECT_EQ(r.EREDM, "Hiba történt adatvisszaállítás közben !!!");
  log().next();
  EXPECT_EQ(current().EREDM, "Adatállományok visszaállítva !");
}

TEST_F(BackupLog, AFailedPostLeavesNoHalfRecord) {
  sqlite3 *db = DataModule2->TdbDatabase1->handle();
  char *err = nullptr;
  // A temporary trigger aborts every insert into M_naplo, so the post fails inside the database;
  // the table must still return to Browse and hold no row.
  ASSERT_EQ(
      sqlite3_exec(db,
                   "CREATE TEMP TRIGGER no_log BEFORE INSERT ON M_naplo BEGIN SELECT RAISE(ABORT, 'tele'); "
                   "END",
                   nullptr, nullptr, &err),
      SQLITE_OK)
      << err;
  EXPECT_THROW(appendBackupLogRecord(log(), archive::restoreRecord(QStringLiteral("x.zip"), true)),
               storage::StorageError);
  EXPECT_EQ(log().state(), storage::DataSetState::Browse);
  EXPECT_EQ(storedRows("M_naplo"), 0);
}

TEST_F(BackupLog, TheViewShowsEveryFieldInItsColumnAndTheCountWithoutMovingTheCursor) {
  clock_.set(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 3)));
  appendBackupLogRecord(log(), {QStringLiteral("Mentés készítése"), QStringLiteral("/mentés/a.zip"), 4096,
                                QStringLiteral("5 állomány tömörítve !")});
  clock_.set(QDateTime(QDate(2025, 3, 8), QTime(0, 0, 0)));
  // Five billion bytes is past the 32-bit range; the grid must show it as plain digits. The second
  // moment is midnight, so its date shows alone.
  appendBackupLogRecord(log(), {QStringLiteral("Mentés visszaállítása"), QStringLiteral("/mentés/b.zip"),
                                5'000'000'000LL, QStringLiteral("Adatállományok visszaállítva !")});
  log().first();
  // Kept so that it can be shown that counting rows for the label does not move the log's cursor.
  const int before = log().recNo();

  openView([&] {
    EXPECT_EQ(Form124->Label1->text(), "Napló sorainak száma");
    EXPECT_EQ(Form124->Label2->text(), "2");
    dbctrls::DbGrid *grid = Form124->DBGrid1;
    ASSERT_EQ(grid->rowCount(), 2);
    const QStringList first = {"2025.03.07 9:05:03",    "Mentés készítése", "/mentés/a.zip", "4096", "Nem",
                               "5 állomány tömörítve !"};
    // VEDELEM false is shown as "Nem" in both rows.
    const QStringList second = {"2025.03.08", "Mentés visszaállítása",         "/mentés/b.zip", "5000000000",
                                "Nem",        "Adatállományok visszaállítva !"};
    for (int c = 0; c < 6; ++c) {
      EXPECT_EQ(grid->cellText(0, c), first[c]) << c;
      EXPECT_EQ(grid->cellText(1, c), second[c]) << c;
    }
    EXPECT_TRUE(grid->isReadOnly());
    EXPECT_EQ(log().recNo(), before);
    const QString shot = qEnvironmentVariable("TARKOLIN_SCREENSHOTS");
    // A picture of the window is saved only when TARKOLIN_SCREENSHOTS names a folder.
    if (!shot.isEmpty()) Form124->grab().save(shot + "/Form124.png");
  });
  EXPECT_EQ(log().recNo(), before);
  EXPECT_EQ(storedRows("M_naplo"), 2);
}

TEST_F(BackupLog, TheViewsColumnsHaveTheirTitlesWidthsAlignmentsAndBackgrounds) {
  // An invalid colour, used below to mean that the cell must have no background at all.
  const QColor none;
  struct Column {
    const char *title;
    int width;
    Qt::Alignment alignment;
    QColor background;
  };
  const Column expected[] = {
      {"Dátum", 110, Qt::AlignCenter, QApplication::palette().color(QPalette::ToolTipBase)},
      {"Művelet", 120, Qt::AlignCenter, QColor(192, 220, 192)},
      {"Cél / Forrás állomány", 414, Qt::AlignLeft | Qt::AlignVCenter, none},
      {"Méret [byte]", 95, Qt::AlignCenter, none},
      {"Védelem", 60, Qt::AlignCenter, none},
      {"Eredmény", 378, Qt::AlignLeft | Qt::AlignVCenter, QColor(166, 202, 240)},
  };
  appendBackupLogRecord(log(), archive::restoreRecord(QStringLiteral("x.zip"), true));
  openView([&] {
    dbctrls::DbGrid *grid = Form124->DBGrid1;
    QAbstractItemModel *m = grid->model();
    ASSERT_EQ(m->columnCount(), 6);
    for (int c = 0; c < 6; ++c) {
      const Column &e = expected[c];
      EXPECT_EQ(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8(e.title));
      // Widths are lower bounds, since a column may be widened to fit its title.
      EXPECT_GE(grid->columnWidth(c), e.width) << e.title;  // wider only where the title needs it
      const auto cellAlign = m->data(m->index(0, c), Qt::TextAlignmentRole).value<Qt::Alignment>();
      const auto titleAlign = m->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
      EXPECT_EQ(cellAlign, e.alignment) << e.title;
      EXPECT_EQ(titleAlign, e.alignment) << e.title;
      const QVariant bg = m->data(m->index(0, c), Qt::BackgroundRole);
      // Colored columns must return that exact color, and the others must return no background
      // value.
      if (e.background.isValid())
        EXPECT_EQ(bg.value<QColor>(), e.background) << e.title;
      else
        EXPECT_FALSE(bg.isValid()) << e.title;
    }
  });
}

TEST_F(BackupLog, AnEmptyLogShowsZeroAndTheCountIsTakenAtEachShowing) {
  openView([&] {
    EXPECT_EQ(Form124->Label2->text(), "0");
    EXPECT_EQ(Form124->DBGrid1->rowCount(), 0);
  });
  // One row added between the two showings: the label must go from 0 to 1, so the count is read
  // again each time the view opens.
  appendBackupLogRecord(log(), archive::restoreRecord(QStringLiteral("x.zip"), true));
  openView([&] {
    EXPECT_EQ(Form124->Label2->text(), "1");
    EXPECT_EQ(Form124->DBGrid1->rowCount(), 1);
  });
}

}  // namespace
