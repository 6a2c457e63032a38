// The data module with fresh database files in a temporary program folder and the eight export
// windows as the program creates them, with the message boxes and file dialogs scripted;
// helpers that fill the tables, drive a window as a user does and compare files with golden
// ones.
#pragma once

#include "datastore/data_module.h"
#include "platform/forms/file_dialogs.h"
#include "platform/forms/messages.h"
#include "platform/storage/table.h"
#include "program_folder.h"
#include "qstring_print.h"
#include "queries/export_forms.h"
#include "scripted_file_dialogs.h"
#include "unscripted.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class ExportWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    failUnscripted(messages);
    failUnscripted(dialogs);
    dm = std::make_unique<TDataModule2>();
    DataModule2 = dm.get();
    dm->DataModuleCreate();
    dm->ReopenAllTables();
    Form37 = new TForm37;
    Form38 = new TForm38;
    Form39 = new TForm39;
    Form40 = new TForm40;
    Form41 = new TForm41;
    Form42 = new TForm42;
    Form43 = new TForm43;
    Form44 = new TForm44;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("ki")));
  }

  void TearDown() override {
    for (queries::ExportForm *f : forms()) delete f;
    Form37 = nullptr;
    Form38 = nullptr;
    Form39 = nullptr;
    Form40 = nullptr;
    Form41 = nullptr;
    Form42 = nullptr;
    Form43 = nullptr;
    Form44 = nullptr;
    dm->CloseAllTables();
    dm.reset();
    DataModule2 = nullptr;
  }

  static std::vector<queries::ExportForm *> forms() {
    return {Form37, Form38, Form39, Form40, Form41, Form42, Form43, Form44};
  }

  // A path in the output folder.
  QString out(const QString &name) const { return folder.file(QStringLiteral("ki/") + name); }

  static void addRow(storage::Table &t, std::initializer_list<std::pair<const char *, QString>> values) {
    t.insert();
    for (const auto &[name, v] : values) t.fieldByName(QString::fromLatin1(name)).setAsString(v);
    t.post();
  }

  // A detail row, written with the table detached from its master.
  static void addDetail(storage::Table &t, std::initializer_list<std::pair<const char *, QString>> values) {
    storage::Table *master = t.masterSource();
    const QString fields = t.masterFields();
    t.setMasterSource(nullptr);
    addRow(t, values);
    t.setMasterSource(master, fields);
  }

  // Shows the window modally, runs the action while it shows, then closes it with its button.
  static void whileShowing(queries::ExportForm *form, const std::function<void()> &action) {
    bool ran = false;
    QTimer::singleShot(0, form, [&] {
      action();
      ran = true;
      QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    });
    form->showModal();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(form->isVisible());
  }

  static void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

  // The file button with the dialog's answer: a name and the filter index, or a cancel.
  void chooseFile(queries::ExportForm *form, const QString &name, int filterIndex) {
    dialogs.choose(name, filterIndex);
    click(form->SpeedButton1);
  }

  // Chooses the file and starts the writer.
  void exportTo(queries::ExportForm *form, const QString &name, int filterIndex = 1) {
    chooseFile(form, name, filterIndex);
    ASSERT_TRUE(form->BitBtn2->isEnabled());
    click(form->BitBtn2);
  }

  static QByteArray bytes(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return f.readAll();
  }

  static void writeBytes(const QString &path, const QByteArray &b) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
  }

  // The file against tests/fixtures/queries/<golden>, byte for byte. With
  // TARKOLIN_WRITE_GOLDEN set the golden file is written instead (and the test fails, so that
  // a written file is always looked at).
  static void expectGolden(const QString &path, const QString &golden) {
    const QString goldenPath = QStringLiteral(TARKOLIN_FIXTURES "/queries/") + golden;
    const QByteArray actual = bytes(path);
    if (qEnvironmentVariableIsSet("TARKOLIN_WRITE_GOLDEN")) {
      writeBytes(goldenPath, actual);
      ADD_FAILURE() << "golden file written: " << goldenPath.toStdString();
      return;
    }
    EXPECT_EQ(actual, bytes(goldenPath)) << golden.toStdString();
  }

  ProgramFolder folder;
  std::unique_ptr<TDataModule2> dm;
  forms::ScriptedMessages messages;
  forms::ScopedMessages scopedMessages{messages};
  forms::ScriptedFileDialogs dialogs;
  forms::ScopedFileDialogs scopedDialogs{dialogs};
};
