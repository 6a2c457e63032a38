// The restore's replacement of live files on its own: a restore stopped at any step, by a
// failure or by a crash, ends with the live files as they were or as the archive has them.
#include "full_disk_hooks.h"
#include "qstring_print.h"

#include "archive/archive_rules.h"
#include "archive/restore_transaction.h"
#include "archive/zip_archive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>
#include <cerrno>
#include <functional>
#include <map>

namespace {

using archive::InterruptedRestore;
using archive::recoverInterruptedRestore;
using archive::RestoreHooks;
using archive::RestoreTransaction;
using archive::ScopedRestoreHooks;

using Files = std::map<QString, QByteArray>;

// What a crash does to a run: it stops where it is, and nothing of the run's own clean-up
// happens (this is no std::exception, which the run would catch and undo).
struct Crash {};

class RestoreTransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    base_ = dir_.path();
    staging_ = archive::restoreStagingFolder(base_);
    write(old_, "Tarkolin.db", "régi adatbázis");
    write(old_, "Fotok/1.bmp", "régi 1");
    write(old_, "Fotok/2.bmp", "régi 2, az archívumban nincs");
    write(old_, "Fotopcsh/1.jpg", "régi másolat 1");
    new_ = old_;
    write(new_, "Tarkolin.db", "új adatbázis");
    write(new_, "Fotok/1.bmp", "új 1");
    write(new_, "Fotok/3 ő.bmp", "új 3");
    write(new_, "Fotopcsh/1.jpg", "új másolat 1");
    write(new_, "Fotopcsh/3 ő.jpg", "új másolat 3");
    for (const auto &[name, bytes] : old_) put(QDir(base_).filePath(name), bytes);
    stage();
  }

  static void write(Files &files, const char *name, const char *bytes) {
    files[QString::fromUtf8(name)] = QByteArray(bytes);
  }
  static void put(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // What the unpacking leaves in the staging folder: the new database and the archive's photos.
  void stage() {
    put(QDir(staging_).filePath("Tarkolin.db"), new_.at("Tarkolin.db"));
    for (const char *name : {"Fotok/1.bmp", "Fotok/3 ő.bmp", "Fotopcsh/1.jpg", "Fotopcsh/3 ő.jpg"})
      put(QDir(staging_).filePath(QString::fromUtf8(name)), new_.at(QString::fromUtf8(name)));
  }

  // The live files: the database and the files of the photo folders.
  Files live() const {
    Files out;
    const QString db = QDir(base_).filePath("Tarkolin.db");
    if (QFileInfo::exists(db)) out["Tarkolin.db"] = read(db);
    for (const char *folder : {"Fotok", "Fotopcsh"}) {
      QDirIterator it(QDir(base_).filePath(folder), QDir::Files | QDir::Hidden | QDir::System);
      while (it.hasNext()) {
        const QString p = it.next();
        out[QDir(base_).relativeFilePath(p)] = read(p);
      }
    }
    return out;
  }
  static QByteArray read(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<olvashatatlan>");
  }

  // Nothing of the run is left: no staging folder, no side folders beside the photos.
  void expectNothingLeft() const {
    EXPECT_FALSE(QFileInfo::exists(staging_));
    for (const char *folder : {"Fotok", "Fotopcsh"})
      EXPECT_FALSE(QFileInfo::exists(QDir(base_).filePath(QString::fromLatin1(folder) + "/.visszaallitas")))
          << folder;
  }

  void runAll() {
    RestoreTransaction t(base_, staging_, QStringLiteral("/mentések/m.zip"));
    t.prepare();
    t.commit();
    t.finish();
  }

  // A run that a full disk stops at step `failAt`: the restore reports it.
  void runFailingAt(int failAt) {
    RestoreHooks failing;
    failing.beforeStep = [&](int step) {
      if (step == failAt) throw archive::ArchiveError("lemez megtelt");
    };
    ScopedRestoreHooks scoped(failing);
    EXPECT_THROW(runAll(), archive::ArchiveError);
  }

  // A fresh program folder (with what `besides` puts into it) and a run on it that a crash
  // stops before the given step; false when the run has fewer steps.
  bool runCutShortAt(int crashAt, const std::function<void()> &besides = {}) {
    QDir(base_).removeRecursively();
    SetUp();
    if (besides) besides();
    bool crashed = false;
    RestoreHooks hooks;
    hooks.beforeStep = [&](int step) {
      if (step == crashAt) {
        crashed = true;
        throw Crash{};
      }
    };
    ScopedRestoreHooks scoped(hooks);
    try {
      runAll();
    } catch (const Crash &) {
    }
    return crashed;
  }

  // Every file under the program folder with its bytes, hidden ones and the staging folder's
  // included: what a recovery that must not act has to leave alone.
  Files everything() const {
    Files out;
    QDirIterator it(base_, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString p = it.next();
      out[QDir(base_).relativeFilePath(p)] = read(p);
    }
    return out;
  }

  // The photo folder's disk taken away, its mount point left empty; and brought back.
  void unmount(const QString &folder) {
    const QString live = QDir(base_).filePath(folder);
    ASSERT_TRUE(QDir().rename(live, QDir(disk_.path()).filePath(folder)));
    ASSERT_TRUE(QDir().mkdir(live));
  }
  void mount(const QString &folder) {
    const QString live = QDir(base_).filePath(folder);
    ASSERT_TRUE(QDir(live).removeRecursively());
    ASSERT_TRUE(QDir().rename(QDir(disk_.path()).filePath(folder), live));
  }

  QTemporaryDir dir_;
  QTemporaryDir disk_;  // where an unmounted photo folder's files are
  QString base_, staging_;
  Files old_, new_;
};

TEST_F(RestoreTransactionTest, ACompleteRunLeavesTheNewFilesAndNothingElse) {
  runAll();
  EXPECT_EQ(live(), new_);
  expectNothingLeft();
  EXPECT_EQ(recoverInterruptedRestore(base_).outcome, InterruptedRestore::None);
}

// The photo folders on another file system: every rename out of the staging folder fails
// as rename(2) does there, and the photos are copied and deleted instead.
TEST_F(RestoreTransactionTest, PhotosOnAnotherFileSystemAreCopiedAndDeleted) {
  int crossings = 0;
  RestoreHooks hooks;
  hooks.rename = [&](const char *from, const char *to) {
    const bool fromStaging = QFile::decodeName(from).startsWith(staging_ + '/');
    const bool toStaging = QFile::decodeName(to).startsWith(staging_ + '/');
    const bool toPhotos = !QFile::decodeName(to).startsWith(QDir(base_).filePath("Tarkolin.db"));
    if (fromStaging != toStaging && toPhotos) {
      ++crossings;
      errno = EXDEV;
      return -1;
    }
    return ::rename(from, to);
  };
  ScopedRestoreHooks scoped(hooks);
  runAll();
  EXPECT_EQ(crossings, 4);
  EXPECT_EQ(live(), new_);
  expectNothingLeft();
}

// A failure at any step (a photo that cannot be placed, a full disk, an error after the
// database was swapped) puts the old database and photos back before it is reported.
TEST_F(RestoreTransactionTest, AFailureAtAnyStepPutsTheOldFilesBack) {
  int steps = 0;
  {
    RestoreHooks counting;
    counting.beforeStep = [&](int step) { steps = std::max(steps, step + 1); };
    ScopedRestoreHooks scoped(counting);
    runAll();
  }
  ASSERT_GE(steps, 10);  // four photos in, two old ones out, the database, the ends of phases
  for (int failAt = 0; failAt < steps; ++failAt) {
    SCOPED_TRACE(failAt);
    SetUp();  // the old files again, and the archive staged anew
    for (const auto &[name, bytes] : old_) put(QDir(base_).filePath(name), bytes);
    QFile::remove(QDir(base_).filePath("Fotok/3 ő.bmp"));
    QFile::remove(QDir(base_).filePath("Fotopcsh/3 ő.jpg"));
    ASSERT_EQ(live(), old_);
    runFailingAt(failAt);
    EXPECT_EQ(live(), old_);
    expectNothingLeft();
    EXPECT_EQ(recoverInterruptedRestore(base_).outcome, InterruptedRestore::None);
  }
}

// A crash at any step: the next start finishes the restore once the new database is in
// place and undoes it before that; either way the live files are one whole state.
TEST_F(RestoreTransactionTest, ARunCutShortAtAnyStepIsFinishedOrUndoneAtTheNextStart) {
  int finished = 0, undone = 0;
  for (int crashAt = 0;; ++crashAt) {
    SCOPED_TRACE(crashAt);
    if (!runCutShortAt(crashAt)) break;
    const archive::InterruptedRestoreResult result = recoverInterruptedRestore(base_);
    EXPECT_EQ(result.archivePath, "/mentések/m.zip");
    if (result.outcome == InterruptedRestore::Finished) {
      ++finished;
      EXPECT_EQ(live(), new_);
    } else {
      EXPECT_EQ(result.outcome, InterruptedRestore::Undone);
      ++undone;
      EXPECT_EQ(live(), old_);
    }
    EXPECT_FALSE(archive::interruptedRestoreMessage(result).isEmpty());
    expectNothingLeft();
    // Settled once: a second start finds nothing to do.
    EXPECT_EQ(recoverInterruptedRestore(base_).outcome, InterruptedRestore::None);
    EXPECT_EQ(live(), result.outcome == InterruptedRestore::Finished ? new_ : old_);
  }
  EXPECT_GE(undone, 8);
  EXPECT_GE(finished, 1);
}

// A start cut short while it undid a run: the next one carries on and ends with the old files.
TEST_F(RestoreTransactionTest, AnUndoCutShortIsCarriedOnByTheNextStart) {
  RestoreTransaction t(base_, staging_, QStringLiteral("m.zip"));
  t.prepare();
  t.commit();
  // The new files are in place; an error met now (the database does not open) is undone,
  // and that undo is cut short half way: one photo back, the rest not.
  int renames = 0;
  RestoreHooks hooks;
  hooks.rename = [&](const char *from, const char *to) {
    if (++renames == 3) throw Crash{};
    return ::rename(from, to);
  };
  {
    ScopedRestoreHooks scoped(hooks);
    EXPECT_THROW(t.undo(), Crash);
  }
  EXPECT_NE(live(), old_);
  EXPECT_EQ(recoverInterruptedRestore(base_).outcome, InterruptedRestore::Undone);
  EXPECT_EQ(live(), old_);
  expectNothingLeft();
}

TEST_F(RestoreTransactionTest, AJournalThatCannotBeReadIsLeftAloneAndSaid) {
  put(QDir(staging_).filePath("visszaallitas.naplo"), "valami más\n");
  const archive::InterruptedRestoreResult result = recoverInterruptedRestore(base_);
  EXPECT_EQ(result.outcome, InterruptedRestore::Failed);
  EXPECT_TRUE(archive::interruptedRestoreMessage(result).contains("sem befejezni, sem visszavonni"));
  EXPECT_TRUE(QFileInfo::exists(QDir(staging_).filePath("Tarkolin.db")));
  EXPECT_EQ(live(), old_);
}

// A photo folder on a disk that is not mounted at the next start: the recovery touches
// nothing, keeps its journal and says what it misses; with the disk back it settles the run
// as it would have.
TEST_F(RestoreTransactionTest, ARunCutShortWaitsForAPhotoFolderItCannotSee) {
  int waited = 0;
  for (int crashAt = 0;; ++crashAt) {
    SCOPED_TRACE(crashAt);
    if (!runCutShortAt(crashAt)) break;
    const QString folder = crashAt % 2 ? QStringLiteral("Fotopcsh") : QStringLiteral("Fotok");
    unmount(folder);
    const Files before = everything();
    for (int start = 0; start < 2; ++start) {
      const archive::InterruptedRestoreResult result = recoverInterruptedRestore(base_);
      ASSERT_EQ(result.outcome, InterruptedRestore::Waiting);
      EXPECT_EQ(result.reason, QDir(base_).filePath(folder));
      const QString message = archive::interruptedRestoreMessage(result);
      EXPECT_TRUE(message.contains("nem érhető el: " + QDir(base_).filePath(folder)))
          << message.toStdString();
      EXPECT_TRUE(message.contains("Az adatokon semmi nem változott")) << message.toStdString();
      EXPECT_TRUE(message.contains("/mentések/m.zip"));
      EXPECT_TRUE(archive::interruptedRestorePending(result));
      EXPECT_EQ(everything(), before);
    }
    ++waited;
    mount(folder);
    const archive::InterruptedRestoreResult result = recoverInterruptedRestore(base_);
    ASSERT_NE(result.outcome, InterruptedRestore::Waiting);
    EXPECT_EQ(live(), result.outcome == InterruptedRestore::Finished ? new_ : old_);
    expectNothingLeft();
  }
  EXPECT_GE(waited, 10);
}

// Runs `run` with a crash before its `k`-th rename (counted from 1); true when it came.
bool cutShortAtRename(int k, const std::function<void()> &run) {
  int renames = 0;
  RestoreHooks hooks;
  hooks.rename = [&](const char *from, const char *to) {
    if (++renames == k) throw Crash{};
    return ::rename(from, to);
  };
  ScopedRestoreHooks scoped(hooks);
  try {
    run();
  } catch (const Crash &) {
    return true;
  }
  return false;
}

// An undo (of an error met after the new database took the old one's place) cut short at any
// step, then starts without a photo folder's disk, the first of them cut short too in its own
// steps: the old database is back in place at once, since that needs no photo folder; what is
// typed into the diary before the disk comes back is what the undo keeps once it can finish.
TEST_F(RestoreTransactionTest, AnUndoWaitingForAPhotoFolderPutsTheOldDatabaseBackAtOnce) {
  const QString db = QDir(base_).filePath("Tarkolin.db");
  const QByteArray typed = "régi adatbázis, és egy fogás, amelyet várakozás közben írtak be";
  int settled = 0;
  for (int undoCrash = 1;; ++undoCrash) {
    bool undoCut = false;
    for (int startCrash = 0; startCrash <= 2; ++startCrash) {
      SCOPED_TRACE(testing::Message()
                   << "undo cut short at rename " << undoCrash << ", start at " << startCrash);
      QDir(base_).removeRecursively();
      SetUp();
      RestoreTransaction t(base_, staging_, QStringLiteral("/mentések/m.zip"));
      t.prepare();
      t.commit();
      undoCut = cutShortAtRename(undoCrash, [&] { t.undo(); });
      if (!undoCut) break;
      unmount(QStringLiteral("Fotok"));
      if (startCrash > 0 && !cutShortAtRename(startCrash, [&] { recoverInterruptedRestore(base_); })) {
        QDir(QDir(disk_.path()).filePath("Fotok")).removeRecursively();
        continue;  // the start had fewer steps to take
      }
      const archive::InterruptedRestoreResult waiting = recoverInterruptedRestore(base_);
      ASSERT_EQ(waiting.outcome, InterruptedRestore::Waiting);
      EXPECT_TRUE(waiting.databaseUndone);
      EXPECT_TRUE(archive::interruptedRestorePending(waiting));
      EXPECT_EQ(read(db), old_.at("Tarkolin.db"));
      const QString message = archive::interruptedRestoreMessage(waiting);
      EXPECT_TRUE(message.contains("előtti állapotában van, és használható")) << message.toStdString();
      EXPECT_TRUE(message.contains("nem érhető el: " + QDir(base_).filePath("Fotok")))
          << message.toStdString();

      put(db, typed);
      EXPECT_EQ(recoverInterruptedRestore(base_).outcome, InterruptedRestore::Waiting);
      EXPECT_EQ(read(db), typed);
      mount(QStringLiteral("Fotok"));
      EXPECT_EQ(recoverInterruptedRestore(base_).outcome, InterruptedRestore::Undone);
      Files expected = old_;
      expected["Tarkolin.db"] = typed;
      EXPECT_EQ(live(), expected);
      expectNothingLeft();
      ++settled;
    }
    if (!undoCut) break;
  }
  EXPECT_GE(settled, 8);
}

// The number of log records a run noted before it logged itself reaches the start that
// settles it, also when that start's own undo was cut short and rewrote the journal.
TEST_F(RestoreTransactionTest, ARunThatLoggedItselfSaysSoToTheStartThatSettlesIt) {
  {
    RestoreTransaction t(base_, staging_, QStringLiteral("m.zip"));
    t.prepare();
    t.commit();
    t.markLogging(3);
  }
  archive::InterruptedRestoreResult result = recoverInterruptedRestore(base_);
  EXPECT_EQ(result.outcome, InterruptedRestore::Finished);
  EXPECT_EQ(result.restoreRecordsBeforeLogging, 3);

  QDir(base_).removeRecursively();
  SetUp();
  RestoreTransaction t(base_, staging_, QStringLiteral("m.zip"));
  t.prepare();
  t.commit();
  t.markLogging(0);
  ASSERT_TRUE(cutShortAtRename(3, [&] { t.undo(); }));
  ASSERT_TRUE(cutShortAtRename(1, [&] { recoverInterruptedRestore(base_); }));
  result = recoverInterruptedRestore(base_);
  EXPECT_EQ(result.outcome, InterruptedRestore::Undone);
  EXPECT_EQ(result.restoreRecordsBeforeLogging, 0);
  EXPECT_EQ(live(), old_);

  // A run that got no further than its unpacking never logged itself.
  ASSERT_TRUE(QDir().mkpath(staging_));
  archive::beginUnpacking(staging_, QStringLiteral("m.zip"));
  EXPECT_EQ(recoverInterruptedRestore(base_).restoreRecordsBeforeLogging, -1);
}

// Left behind by a run that settled (a crash after its journal was removed, or an unpacking
// from before unpackings were journalled): the next start removes it and says nothing.
TEST_F(RestoreTransactionTest, WhatASettledRunLeftBehindIsRemovedAtTheNextStart) {
  RestoreTransaction t(base_, staging_, QStringLiteral("m.zip"));
  t.prepare();
  t.commit();
  ASSERT_TRUE(QFile::remove(QDir(staging_).filePath("visszaallitas.naplo")));
  ASSERT_TRUE(QFileInfo::exists(QDir(staging_).filePath("Tarkolin.db.regi")));
  ASSERT_TRUE(QFileInfo::exists(QDir(base_).filePath("Fotok/.visszaallitas/regi/1.bmp")));
  EXPECT_EQ(recoverInterruptedRestore(base_).outcome, InterruptedRestore::None);
  EXPECT_EQ(live(), new_);
  expectNothingLeft();
}

// An unpacking that a crash stopped: only the staging folder was written, and it goes.
TEST_F(RestoreTransactionTest, AnUnpackingCutShortIsClearedAwayAsUndone) {
  archive::beginUnpacking(staging_, QStringLiteral("/mentések/m.zip"));
  const archive::InterruptedRestoreResult result = recoverInterruptedRestore(base_);
  EXPECT_EQ(result.outcome, InterruptedRestore::Undone);
  EXPECT_EQ(result.archivePath, "/mentések/m.zip");
  EXPECT_EQ(live(), old_);
  expectNothingLeft();
}

// A full disk, where the staging folder is or where a photo folder on another file system
// is: the run fails with a Hungarian reason and no path in it, and nothing live changed.
TEST_F(RestoreTransactionTest, AFullDiskFailsTheRunWithAReasonAndTheOldFilesBack) {
  const struct {
    const char *where;
    bool photosElsewhere;
    QString reason;
  } cases[] = {
      {"the program folder's disk", false,
       QStringLiteral("A visszaállítás naplója nem írható: nincs elég hely a lemezen")},
      {"the photos' disk", true, QStringLiteral("Az állomány nem másolható: nincs elég hely a lemezen")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.where);
    QDir(base_).removeRecursively();
    SetUp();
    // The photos' disk is found full once a photo is to be copied onto it.
    bool full = !c.photosElsewhere;
    const RestoreHooks hooks = diskFoundFull(
        [&](const QString &from, const QString &to) {
          return c.photosElsewhere && from.startsWith(staging_ + '/') && !to.startsWith(staging_ + '/');
        },
        full);
    ScopedRestoreHooks scoped(hooks);
    try {
      runAll();
      ADD_FAILURE() << "no failure";
    } catch (const archive::RestoreError &e) {
      EXPECT_EQ(e.reason, c.reason);
      EXPECT_TRUE(e.undone);
      EXPECT_FALSE(e.reason.contains(staging_));
    }
    EXPECT_EQ(live(), old_);
    expectNothingLeft();
  }
}

// An undo that fails too is said as such, and its journal lets the next start carry it on.
TEST_F(RestoreTransactionTest, AFailedUndoIsSaidAndLeftToTheNextStart) {
  bool failing = false;
  RestoreHooks hooks;
  hooks.beforeStep = [&](int step) {
    if (step == 7) {  // the first new photo in place
      failing = true;
      throw archive::ArchiveError("lemezhiba");
    }
  };
  hooks.rename = [&](const char *from, const char *to) {
    if (failing) {
      errno = EIO;
      return -1;
    }
    return ::rename(from, to);
  };
  {
    ScopedRestoreHooks scoped(hooks);
    try {
      runAll();
      ADD_FAILURE() << "no failure";
    } catch (const std::exception &e) {
      EXPECT_FALSE(archive::restoreFailureUndone(e));
      EXPECT_EQ(archive::restoreFailureReason(e), "lemezhiba");
    }
  }
  EXPECT_NE(live(), old_);
  EXPECT_EQ(recoverInterruptedRestore(base_).outcome, InterruptedRestore::Undone);
  EXPECT_EQ(live(), old_);
  expectNothingLeft();
}

TEST(RestoreFailedMessage, SaysWhyAndWhatBecameOfTheData) {
  EXPECT_EQ(
      archive::restoreFailedMessage(QStringLiteral("/mentések/m.zip"),
                                    QStringLiteral("Az állomány nem másolható: nincs elég hely a lemezen"),
                                    true),
      "Az adatvisszaállítás (/mentések/m.zip) nem sikerült.\nAz állomány nem másolható: nincs elég hely a "
      "lemezen.\nAz adatok a visszaállítás előtti állapotukban maradtak !!!");
  EXPECT_TRUE(archive::restoreFailedMessage(QStringLiteral("m.zip"), QStringLiteral("x"), false)
                  .contains("a program a következő indításkor ismét megpróbálja"));
}

// The old database with a write-ahead log and its index beside it: the log goes aside with the
// old database and comes back with it. A run that completes leaves the new database alone; one
// that fails or is cut short at any step ends with the new one alone or the old one with its
// log, never one beside the other's log.
TEST_F(RestoreTransactionTest, TheOldDatabasesLogGoesAsideWithItAndComesBackWithIt) {
  const QString db = QDir(base_).filePath("Tarkolin.db");
  const Files logs{{"Tarkolin.db-wal", "régi napló"}, {"Tarkolin.db-shm", "régi napló indexe"}};
  // A fresh program folder with the old database's log beside it.
  const auto putLogs = [&] {
    for (const auto &[name, bytes] : logs) put(QDir(base_).filePath(name), bytes);
  };
  const auto freshWithLogs = [&] {
    QDir(base_).removeRecursively();
    SetUp();
    putLogs();
  };
  // The live files and any log beside the database.
  const auto liveWithLogs = [&] {
    Files out = live();
    for (const char *suffix : {"-wal", "-shm", "-journal"})
      if (QFileInfo::exists(db + suffix))
        out["Tarkolin.db" + QString::fromLatin1(suffix)] = read(db + suffix);
    return out;
  };
  Files oldWithLogs = old_;
  oldWithLogs.insert(logs.begin(), logs.end());

  freshWithLogs();
  int steps = 0;
  bool logsAsideAtTheSwap = false;
  {
    RestoreHooks counting;
    counting.beforeStep = [&](int step) {
      steps = std::max(steps, step + 1);
      // Once the new database is in place, the old one and its log are together in the
      // staging folder.
      if (!QFileInfo::exists(QDir(staging_).filePath("Tarkolin.db")))
        logsAsideAtTheSwap =
            read(QDir(staging_).filePath("Tarkolin.db.regi")) == old_.at("Tarkolin.db") &&
            read(QDir(staging_).filePath("Tarkolin.db.regi-wal")) == logs.at("Tarkolin.db-wal") &&
            read(QDir(staging_).filePath("Tarkolin.db.regi-shm")) == logs.at("Tarkolin.db-shm");
    };
    ScopedRestoreHooks scoped(counting);
    runAll();
  }
  EXPECT_TRUE(logsAsideAtTheSwap);
  EXPECT_EQ(liveWithLogs(), new_);
  expectNothingLeft();

  for (int failAt = 0; failAt < steps; ++failAt) {
    SCOPED_TRACE(failAt);
    freshWithLogs();
    runFailingAt(failAt);
    EXPECT_EQ(liveWithLogs(), oldWithLogs);
    expectNothingLeft();
  }

  int finished = 0, undone = 0;
  for (int crashAt = 0; crashAt < steps; ++crashAt) {
    SCOPED_TRACE(crashAt);
    EXPECT_TRUE(runCutShortAt(crashAt, putLogs));
    const archive::InterruptedRestoreResult result = recoverInterruptedRestore(base_);
    if (result.outcome == InterruptedRestore::Finished) {
      ++finished;
      EXPECT_EQ(liveWithLogs(), new_);
    } else {
      EXPECT_EQ(result.outcome, InterruptedRestore::Undone);
      ++undone;
      EXPECT_EQ(liveWithLogs(), oldWithLogs);
    }
    expectNothingLeft();
  }
  EXPECT_GE(finished, 1);
  EXPECT_GE(undone, 10);

  // An undo cut short once the old database was back but before its log was: the next start
  // brings the log back.
  freshWithLogs();
  RestoreTransaction t(base_, staging_, QStringLiteral("m.zip"));
  t.prepare();
  t.commit();
  {
    RestoreHooks hooks;
    hooks.rename = [&](const char *from, const char *to) {
      if (QFile::decodeName(from).endsWith("-wal")) throw Crash{};
      return ::rename(from, to);
    };
    ScopedRestoreHooks scoped(hooks);
    EXPECT_THROW(t.undo(), Crash);
  }
  EXPECT_FALSE(QFileInfo::exists(db + "-wal"));
  EXPECT_EQ(recoverInterruptedRestore(base_).outcome, InterruptedRestore::Undone);
  EXPECT_EQ(liveWithLogs(), oldWithLogs);
  expectNothingLeft();
}

}  // namespace
