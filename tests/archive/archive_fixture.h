// The whole program with photo folders to fill, the backup window driven through its
// menu command, and archives read back with libzip.
#pragma once

#include "kavrik_fixture.h"

#include "archive/archive_rules.h"
#include "archive/backup_form.h"
#include "archive/restore_form.h"
#include "archive/restore_transaction.h"
#include "platform/forms/file_dialogs.h"
#include "platform/storage/collation.h"
#include "scripted_file_dialogs.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <sqlite3.h>
#include <zip.h>

#include <functional>
#include <vector>

struct ZipEntry {
  QString name;  // as stored, read strictly: a UTF-8 name must be marked as one
  int method = 0;
  QByteArray bytes;
};

// Every entry of the archive in its order; fails the test when it cannot be read.
inline std::vector<ZipEntry> readZip(const QString &path) {
  std::vector<ZipEntry> out;
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  EXPECT_NE(z, nullptr) << "not a readable archive: " << path.toStdString();
  if (!z) return out;
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_index(z, zip_uint64_t(i), 0, &st);
    ZipEntry e;
    e.name = QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_STRICT));
    e.method = st.comp_method;
    e.bytes.resize(qsizetype(st.size));
    zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
    EXPECT_NE(f, nullptr);
    if (f) {
      EXPECT_EQ(zip_fread(f, e.bytes.data(), st.size), zip_int64_t(st.size));
      zip_fclose(f);
    }
    out.push_back(std::move(e));
  }
  zip_discard(z);
  return out;
}

inline QByteArray readBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes an archive of the given entries in order, Deflate; names as given, folder parts and
// all. Fails the test when libzip refuses.
inline void writeZip(const QString &path, const std::vector<ZipEntry> &entries) {
  QFile::remove(path);
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr);
  std::vector<QByteArray> keep;  // libzip reads the buffers only when it closes
  for (const ZipEntry &e : entries) {
    keep.push_back(e.bytes);
    zip_source_t *s = zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
    const zip_int64_t i = zip_file_add(z, e.name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(i, 0) << e.name.toStdString() << ": " << zip_strerror(z);
    zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 6);
  }
  ASSERT_EQ(zip_close(z), 0);
}

// Replaces every occurrence of one name by another of the same length in an archive's
// bytes: the way to get two entries of one name, which libzip will not write.
inline void renameInZip(const QString &path, const QByteArray &from, const QByteArray &to) {
  QByteArray bytes = readBytes(path);
  ASSERT_EQ(from.size(), to.size());
  ASSERT_TRUE(bytes.contains(from));
  bytes.replace(from, to);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Runs a restore of the staged files that a crash stops in the photo swap, with the old photos
// set aside and the new ones not yet in place; says whether it stopped there.
inline bool cutShortInThePhotoSwap(const QString &folder, const QString &staging,
                                   const QString &archiveName) {
  struct Crash {};
  archive::RestoreHooks hooks;
  hooks.beforeStep = [](int step) {
    if (step == 3) throw Crash{};
  };
  archive::ScopedRestoreHooks scoped(hooks);
  archive::RestoreTransaction run(folder, staging, archiveName);
  try {
    run.prepare();
    run.commit();
  } catch (const Crash &) {
    return true;
  }
  return false;
}

// Writes bytes to a file of the given name in the scratch folder, replacing any there.
inline QString scratchCopy(const QByteArray &bytes, const QString &scratchFolder, const char *name) {
  const QString path = QDir(scratchFolder).filePath(QString::fromLatin1(name));
  QFile::remove(path);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

// A database file's bytes after `change` has worked on a copy of it opened for writing.
template <typename Change>
QByteArray changedCopy(const QByteArray &databaseBytes, const QString &scratchFolder, const char *name,
                       Change change) {
  const QString path = scratchCopy(databaseBytes, scratchFolder, name);
  sqlite3 *db = nullptr;
  sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  change(db);
  sqlite3_close(db);
  const QByteArray out = readBytes(path);
  QFile::remove(path);
  return out;
}

// Runs statements on a database file of its own (a copy taken out of an archive).
inline QByteArray changedDatabase(const QByteArray &databaseBytes, const QString &scratchFolder,
                                  const char *statements) {
  return changedCopy(databaseBytes, scratchFolder, "changed.db", [&](sqlite3 *db) {
    storage::registerHungarianCollation(db);  // for statements that touch a text index
    char *error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
  });
}

// The FILE values of Archfoto in a database file read on its own.
inline QStringList archfotoOf(const QByteArray &databaseBytes, const QString &scratchFolder) {
  const QString path = scratchCopy(databaseBytes, scratchFolder, "archived.db");
  QStringList names;
  sqlite3 *db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt *st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT FILE FROM Archfoto ORDER BY rowid", -1, &st, nullptr), SQLITE_OK);
  while (st && sqlite3_step(st) == SQLITE_ROW)
    names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  QFile::remove(path);
  return names;
}

// The scripted boxes, with a look at the program's state at the moment each one shows.
class WatchedMessages : public forms::ScriptedMessages {
 public:
  void showMessage(const QString &text, const QString &caption) override {
    if (onShow) onShow(text);
    forms::ScriptedMessages::showMessage(text, caption);
  }
  std::function<void(const QString &text)> onShow;
};

class ArchiveTest : public KavrikTest {
 protected:
  // The log's rows at each box, to see that the record follows the final message.
  void SetUp() override {
    KavrikTest::SetUp();
    boxes_.onShow = [this](const QString &) {
      logRowsAtBox_.push_back(DataModule2->TdbDatabase1->isOpen() ? storedRows("M_naplo") : -1);
    };
  }

  QString fotok(const QString &name = {}) const { return QDir(file(QStringLiteral("Fotok"))).filePath(name); }
  QString fotopcsh(const QString &name = {}) const {
    return QDir(file(QStringLiteral("Fotopcsh"))).filePath(name);
  }
  // A place outside the program folder for archives.
  QString outside(const QString &name) const {
    QDir().mkpath(QDir(dir_.path()).filePath(QStringLiteral("mentések")));
    return QDir(dir_.path()).filePath(QStringLiteral("mentések/") + name);
  }

  // A photo in Fotok and, when asked, its slideshow copy, each with its own bytes.
  void photo(const QString &name, bool withCopy) {
    writeFile(fotok(name), "thumb:" + name.toUtf8());
    if (withCopy) writeFile(fotopcsh(name.chopped(4) + QStringLiteral(".jpg")), "copy:" + name.toUtf8());
  }

  // Opens the backup window by its menu command, runs `whileShown` in it, then closes it
  // with "Befejezés".
  void inBackupWindow(const std::function<void()> &whileShown) {
    QAction *command = action("Biztonsgi1");
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    bool ran = false;
    QTimer::singleShot(0, Form122, [&] {
      ran = true;
      whileShown();
      if (Form122->isVisible()) QTest::mouseClick(Form122->BitBtn1, Qt::LeftButton);
      if (Form122->isVisible()) Form122->hide();  // a failed check must not leave it waiting
    });
    command->trigger();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(Form122->isVisible());
  }

  // Names the archive through the save dialog, as the user does.
  void chooseArchive(const QString &fileName) {
    dialogs_.choose(fileName);
    QTest::mouseClick(Form122->SpeedButton1, Qt::LeftButton);
  }

  // A whole backup to `path` from the window; the messages it showed are in messages_.
  void backUp(const QString &path) {
    inBackupWindow([&] {
      chooseArchive(path);
      QTest::mouseClick(Form122->BitBtn2, Qt::LeftButton);
    });
  }

  // The backup log's last record: its operation and its result.
  QStringList lastLog() {
    storage::Table &log = table("M_naplo");
    log.last();
    return {log.fieldByName("MUC").asString(), log.fieldByName("EREDM").asString()};
  }

  // Nothing of a restore is left in the program folder: no staging folder, nothing hidden.
  void expectNothingLeft() {
    EXPECT_FALSE(QFileInfo::exists(archive::restoreStagingFolder(folder_ + '/')));
    const QStringList names = QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &n : names)
      EXPECT_TRUE(QStringList({"Tarkolin.db", "M_naplo.db", "Fotok", "Fotopcsh"}).contains(n))
          << n.toStdString();
    for (const QString &photos : {fotok(), fotopcsh()})
      EXPECT_FALSE(QFileInfo::exists(QDir(photos).filePath(QStringLiteral(".visszaallitas"))))
          << photos.toStdString();
  }

  WatchedMessages boxes_;
  forms::ScopedMessages scopedBoxes_{boxes_};
  std::vector<int> logRowsAtBox_;
  // Opens the restore window by its menu command, runs `whileShown` in it, then closes it
  // with "Befejezés".
  void inRestoreWindow(const std::function<void()> &whileShown) {
    QAction *command = action("Visszalltva1");
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    bool ran = false;
    QTimer::singleShot(0, Form123, [&] {
      ran = true;
      whileShown();
      if (Form123->isVisible()) QTest::mouseClick(Form123->BitBtn1, Qt::LeftButton);
      if (Form123->isVisible()) Form123->hide();
    });
    command->trigger();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(Form123->isVisible());
  }

  // A whole restore from `path`; the messages it showed are in boxes_.
  void restore(const QString &path) {
    inRestoreWindow([&] {
      dialogs_.choose(path);
      QTest::mouseClick(Form123->SpeedButton1, Qt::LeftButton);
      QTest::mouseClick(Form123->BitBtn2, Qt::LeftButton);
    });
  }

  forms::ScriptedFileDialogs dialogs_;
  forms::ScopedFileDialogs scopedDialogs_{dialogs_};
};
