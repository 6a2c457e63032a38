// The whole program with photo folders to fill, the backup window driven through its
// menu command, and archives read back with libzip.
#pragma once

#include "kavrik_fixture.h"

#include "archive/backup_form.h"
#include "platform/forms/file_dialogs.h"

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

// The FILE values of Archfoto in a database file read on its own.
inline QStringList archfotoOf(const QByteArray &databaseBytes, const QString &scratchFolder) {
  const QString path = QDir(scratchFolder).filePath(QStringLiteral("archived.db"));
  QFile::remove(path);
  {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(databaseBytes);
  }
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

  WatchedMessages boxes_;
  forms::ScopedMessages scopedBoxes_{boxes_};
  std::vector<int> logRowsAtBox_;
  forms::ScriptedFileDialogs dialogs_;
  forms::ScopedFileDialogs scopedDialogs_{dialogs_};
};
