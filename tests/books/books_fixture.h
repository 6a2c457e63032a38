// The data module in a temporary program folder with the moon-phase and law-text windows, as
// the program creates them, the main window's shared fields, and the message boxes and link
// opener scripted. A folder can start from the shipped database files with the full moon tables.
#pragma once

#include "books/law_text_form.h"
#include "books/moon_search_form.h"
#include "books/moon_view_form.h"
#include "datastore/data_module.h"
#include "datastore/database_files.h"
#include "datastore/main_fields.h"
#include "modal_steps.h"
#include "platform/forms/messages.h"
#include "platform/shell/seams.h"
#include "program_folder.h"
#include "qstring_print.h"
#include "unscripted.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

class BooksWindows : public ::testing::Test {
 protected:
  // Whether the folder holds the shipped moon tables (else every table is empty).
  virtual bool shippedMoonTables() const { return false; }

  void SetUp() override {
    failUnscripted(messages);
    folder = std::make_unique<ProgramFolder>(!shippedMoonTables());
    if (shippedMoonTables()) {
      for (const QString &name : {datastore::mainDatabaseFile(), datastore::logDatabaseFile()})
        ASSERT_TRUE(QFile::copy(QDir(shippedFolder()).filePath(name), folder->file(name)));
    }
    Form139 = new TForm139;
    Form140 = new TForm140;
    Form200 = new TForm200;
    dm = std::make_unique<TDataModule2>();
    DataModule2 = dm.get();
    dm->DataModuleCreate();
    dm->ReopenAllTables();
    fields.v_prdir = folder->path();
    datastore::setMainWindowFields(&fields);
  }

  void TearDown() override {
    datastore::setMainWindowFields(nullptr);
    delete Form200;
    delete Form140;
    delete Form139;
    Form200 = nullptr;
    Form140 = nullptr;
    Form139 = nullptr;
    dm->CloseAllTables();
    dm.reset();
    DataModule2 = nullptr;
    folder.reset();
  }

  static void whileShown(forms::TFormBase *form, const std::function<void()> &open,
                         const std::function<void()> &action) {
    whileModal(form, open, action);
  }
  static void whileShowing(forms::TFormBase *form, const std::function<void()> &action) {
    whileShown(
        form, [form] { form->showModal(); }, action);
  }

  // The shipped database files, made by mkdb with the build.
  static QString shippedFolder() { return QStringLiteral(TARKOLIN_SHIPPED_DB); }

  std::unique_ptr<ProgramFolder> folder;
  std::unique_ptr<TDataModule2> dm;
  datastore::MainWindowFields fields;
  forms::ScriptedMessages messages;
  forms::ScopedMessages scopedMessages{messages};
  shell::RecordingLauncher launcher;
  shell::ScopedLauncher scopedLauncher{launcher};
};
