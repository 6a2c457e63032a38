// The data module with fresh database files in a temporary program folder and the four
// habitat windows, wired as the program wires them, with the message boxes and the file
// dialogs scripted; helpers that store habitats, write picture files and drive windows.
#pragma once

#include "datastore/data_module.h"
#include "failing_statements.h"
#include "master_window_steps.h"
#include "masterdata/habitat_add_form.h"
#include "masterdata/habitat_delete_form.h"
#include "masterdata/habitat_forms.h"
#include "masterdata/habitat_modify_form.h"
#include "masterdata/habitat_rename_form.h"
#include "masterdata/picture_slot.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/forms/file_dialogs.h"
#include "platform/forms/messages.h"
#include "platform/storage/query.h"
#include "platform/storage/table.h"
#include "program_folder.h"
#include "qstring_print.h"
#include "scripted_file_dialogs.h"
#include "test_pictures.h"
#include "unscripted.h"
#include "user_input.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

class HabitatWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    failUnscripted(messages);
    failUnscripted(dialogs);
    Form6 = new TForm6;
    dm = std::make_unique<TDataModule2>();
    DataModule2 = dm.get();
    dm->DataModuleCreate();
    dm->messageHook = [](const QString &text, const QString &caption) { forms::showMessage(text, caption); };
    dm->confirmHook = [](const QString &q, const QString &caption) { return forms::askYesNo(q, caption); };
    masterdata::connectHabitatCount(*dm);
    Form3 = new TForm3;
    Form4 = new TForm4;
    Form5 = new TForm5;
    dm->ReopenAllTables();
  }

  void TearDown() override {
    delete Form5;
    delete Form4;
    delete Form3;
    Form5 = nullptr;
    Form4 = nullptr;
    Form3 = nullptr;
    dm->CloseAllTables();
    dm.reset();
    DataModule2 = nullptr;
    delete Form6;
    Form6 = nullptr;
  }

  storage::Table &habitats() { return *dm->tbl_T_Elohely; }

  void addHabitat(const QString &name, const QString &description = QString(),
                  const QImage &photo = QImage()) {
    storage::Table &t = habitats();
    t.insert();
    t.fieldByName("NEV").setAsString(name);
    t.fieldByName("LEIR").setAsString(description);
    if (!photo.isNull()) t.fieldByName("FOTO").setAsImage(photo);
    t.post();
  }

  // The stored habitats' names in key order, whatever filter the component has.
  QStringList storedNames() {
    storage::Query q(dm->TdbDatabase1);
    q.setSql({QStringLiteral("SELECT NEV FROM T_Elohely ORDER BY NEV")});
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next()) names << q.fieldByName("NEV").asString();
    return names;
  }

  // The stored record of that name, read through a private cursor.
  struct Stored {
    bool found = false;
    QString description;
    QImage photo;
  };
  Stored stored(const QString &name) {
    storage::Table t(dm->TdbDatabase1, QStringLiteral("T_Elohely"));
    t.setIndexName(QStringLiteral("NEV"));
    t.setActive(true);
    Stored s;
    if (!t.findKey(name)) return s;
    s.found = true;
    s.description = t.fieldByName("LEIR").asString();
    s.photo = t.fieldByName("FOTO").asImage();
    return s;
  }

  QString current() { return habitats().fieldByName("NEV").asString(); }

  // A picture file of the given size in the program folder.
  QString writePicture(const QString &name, QSize size, const char *format, QColor color = Qt::red) {
    return writePlainPicture(folder.file(name), size, format, color);
  }

  ProgramFolder folder;
  std::unique_ptr<TDataModule2> dm;
  forms::ScriptedMessages messages;
  forms::ScopedMessages scopedMessages{messages};
  forms::ScriptedFileDialogs dialogs;
  forms::ScopedFileDialogs scopedDialogs{dialogs};
};
