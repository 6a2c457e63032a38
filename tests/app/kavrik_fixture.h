// The whole program started in a temporary program folder whose path has blanks and
// accents, with the message boxes, the clock and the program starts scripted.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <map>

#include "app/create_forms.h"
#include "app/main_window.h"
#include "datastore/data_module.h"
#include "datastore/database_files.h"
#include "platform/forms/form_base.h"
#include "platform/forms/messages.h"
#include "platform/shell/seams.h"
#include "platform/storage/query.h"
#include "platform/storage/table.h"

class KavrikTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const QString path = QDir(dir_.path()).filePath(QStringLiteral("Horgász napló 2"));
    ASSERT_TRUE(QDir().mkpath(path));
    folder_ = QDir(path).canonicalPath();
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder_));
    datastore::createDatabaseFiles(folder_);
    prepareFolder();
    app::CreateForms();
    ASSERT_NE(Form1, nullptr);
    Form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
    ASSERT_FALSE(Form1->startFailed());
    ASSERT_EQ(Form1->v_prdir, folder_);
  }
  void TearDown() override {
    app::FreeForms();
    QDir::setCurrent(previous_);
  }

  // Runs before the program starts (database files are there already).
  virtual void prepareFolder() {}

#ifdef TARKOLIN_SHIPPED_DB
  // Puts the shipped database files (built with the tests) in place of the empty ones; for
  // a prepareFolder() of tests that need the shipped rows.
  void useShippedDatabase(std::initializer_list<QString> names = {datastore::mainDatabaseFile()}) {
    for (const QString &name : names) {
      const QString db = file(name);
      ASSERT_TRUE(QFile::remove(db));
      ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(TARKOLIN_SHIPPED_DB)).filePath(name), db));
      QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    }
  }
#endif

  // Shows the window modally (or lets `open` show it), runs the body while it shows
  // (after making it active when asked), then closes it; fails when it never showed.
  static void whileShown(forms::TFormBase *form, const std::function<void()> &body,
                         const std::function<void()> &open = {}, bool active = false) {
    bool ran = false;
    QTimer::singleShot(0, form, [&] {
      ran = form->isVisible();
      if (ran) {
        if (active) {
          // Focus moves between controls only in the active window.
          QApplication::setActiveWindow(form);
          EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        }
        body();
      }
      form->close();
    });
    if (open)
      open();
    else
      form->showModal();
    EXPECT_TRUE(ran) << form->objectName().toStdString() << " did not show";
  }
  static void whileShownActive(forms::TFormBase *form, const std::function<void()> &body,
                               const std::function<void()> &open = {}) {
    whileShown(form, body, open, true);
  }

  QString file(const QString &name) const {
    return QDir(folder_).filePath(name);
  }

  static void writeFile(const QString &path, const QByteArray &bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  static void writeProgram(const QString &path) {
    writeFile(path, "#!/bin/sh\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
  }

  static storage::Table &table(const char *name) {
    return *DataModule2->tableByName(QString::fromLatin1(name));
  }
  static void addRecord(storage::Table &t, const std::map<QString, QString> &fields) {
    t.insert();
    for (const auto &[name, value] : fields) t.fieldByName(name).setAsString(value);
    t.post();
  }
  // Every stored row, whatever filter the component has.
  static int storedRows(const char *tableName) {
    storage::Query q(DataModule2->TdbDatabase1);
    q.setSql({QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(QString::fromLatin1(tableName))});
    q.open();
    return static_cast<int>(q.fieldByName(QStringLiteral("N")).asInteger());
  }

  QAction *action(const char *name) {
    return Form1->findChild<QAction *>(QString::fromLatin1(name));
  }

  QTemporaryDir dir_;
  QString folder_;
  QString previous_;
  forms::ScriptedMessages messages_;
  forms::ScopedMessages scopedMessages_{messages_};
  shell::FixedClock clock_{QDateTime(QDate(2026, 5, 1), QTime(6, 30, 15))};
  shell::ScopedClock scopedClock_{clock_};
  shell::RecordingLauncher launcher_;
  shell::ScopedLauncher scopedLauncher_{launcher_};
};
