// The data module with fresh database files in a temporary program folder and the five fish
// windows, with the message boxes and file dialogs scripted and a fixed clock; helpers that
// store fish, habitats and links, read them back and make the storage fail on purpose.
#pragma once

#include "datastore/data_module.h"
#include "master_window_steps.h"
#include "masterdata/fish_add_form.h"
#include "masterdata/fish_delete_form.h"
#include "masterdata/fish_forms.h"
#include "masterdata/fish_modify_form.h"
#include "masterdata/fish_rename_form.h"
#include "masterdata/fish_taxonomy_form.h"
#include "masterdata/picture_slot.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/forms/file_dialogs.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/shell/seams.h"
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
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

class FishWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    failUnscripted(messages);
    failUnscripted(dialogs);
    shell::setClock(&clock);
    dm = std::make_unique<TDataModule2>();
    DataModule2 = dm.get();
    dm->DataModuleCreate();
    Form7 = new TForm7;
    Form8 = new TForm8;
    Form9 = new TForm9;
    Form10 = new TForm10;
    Form11 = new TForm11;
    dm->ReopenAllTables();
  }

  void TearDown() override {
    delete Form11;
    delete Form10;
    delete Form9;
    delete Form8;
    delete Form7;
    Form7 = nullptr;
    Form8 = nullptr;
    Form9 = nullptr;
    Form10 = nullptr;
    Form11 = nullptr;
    dm->CloseAllTables();
    dm.reset();
    DataModule2 = nullptr;
    shell::setClock(nullptr);
  }

  storage::Table &fish() { return *dm->tbl_T_Hal; }

  void addHabitat(const QString &name) {
    storage::Table &t = *dm->tbl_T_Elohely;
    t.insert();
    t.fieldByName("NEV").setAsString(name);
    t.post();
  }
  void addFish(const QString &name, const QString &taxonomy = QString()) {
    storage::Table &t = fish();
    t.insert();
    t.fieldByName("NEV").setAsString(name);
    t.fieldByName("RENDSZT").setAsString(taxonomy);
    t.post();
  }
  void addLink(const QString &fishName, const QString &habitat) {
    storage::Table t(dm->TdbDatabase1, QStringLiteral("T_Hal_Eloh"));
    t.setActive(true);
    t.insert();
    t.fieldByName("HALN").setAsString(fishName);
    t.fieldByName("ELOHELY").setAsString(habitat);
    t.post();
  }

  // One column of a query's rows, as text, "|"-joined per row when several are asked for.
  QStringList rows(const QString &sql) {
    storage::Query q(dm->TdbDatabase1);
    q.setSql({sql});
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
      QStringList cells;
      for (int i = 0; i < q.fieldCount(); ++i) cells << q.field(i).asString();
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }
  QStringList links() {
    return rows(QStringLiteral("SELECT HALN, ELOHELY FROM T_Hal_Eloh ORDER BY HALN, ELOHELY"));
  }
  QStringList staged() { return rows(QStringLiteral("SELECT ELOHELY FROM T_Hal_Eloh_Tmp ORDER BY ELOHELY")); }
  QStringList fishNames() { return rows(QStringLiteral("SELECT NEV FROM T_Hal ORDER BY NEV")); }

  // Runs SQL on the connection behind the program's back (a trigger that fails a write).
  void exec(const char *sql) {
    char *error = nullptr;
    ASSERT_EQ(sqlite3_exec(dm->TdbDatabase1->handle(), sql, nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
  }

  // Picks a habitat in a window's choice and presses its "Hozzáad".
  template <class Form>
  static void link(Form *form, const QString &habitat) {
    choose(form->DBLookupComboBox1, habitat);
    click(form->BitBtn4);
  }

  QString writePicture(const QString &name, QSize size, const char *format, QColor color = Qt::red) {
    return writePlainPicture(folder.file(name), size, format, color);
  }

  ProgramFolder folder;
  shell::FixedClock clock{QDateTime(QDate(2024, 5, 3), QTime(10, 0))};
  std::unique_ptr<TDataModule2> dm;
  forms::ScriptedMessages messages;
  forms::ScopedMessages scopedMessages{messages};
  forms::ScriptedFileDialogs dialogs;
  forms::ScopedFileDialogs scopedDialogs{dialogs};
};
