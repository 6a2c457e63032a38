// The data module with fresh database files in a temporary program folder, the catch browse,
// search and delete windows and the four catch report templates, as the program creates
// them; helpers that store trips, detail rows and photo files, and drive modal windows.
#pragma once

#include "catchlog/catch_browse_form.h"
#include "catchlog/catch_delete_form.h"
#include "catchlog/catch_reports.h"
#include "catchlog/catch_search_form.h"
#include "datastore/data_module.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/messages.h"
#include "program_folder.h"
#include "qstring_print.h"
#include "unscripted.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class CatchWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    failUnscripted(messages);
    Form64 = new TForm64;
    Form36 = new TForm36;
    Form56 = new TForm56;
    dm = std::make_unique<TDataModule2>();
    DataModule2 = dm.get();
    dm->DataModuleCreate();
    catchlog::connectCatchThumbnails(*dm);
    dm->ReopenAllTables();
    QuickReport72 = new TQuickReport72(*dm);
    QuickReport73 = new TQuickReport73(*dm);
    QuickReport74 = new TQuickReport74(*dm);
    QuickReport75 = new TQuickReport75(*dm);
    QDir(folder.path()).mkpath(QStringLiteral("Fotok"));
    QDir(folder.path()).mkpath(QStringLiteral("Fotopcsh"));
  }

  void TearDown() override {
    for (auto **r :
         {reinterpret_cast<QObject **>(&QuickReport72), reinterpret_cast<QObject **>(&QuickReport73),
          reinterpret_cast<QObject **>(&QuickReport74), reinterpret_cast<QObject **>(&QuickReport75)}) {
      delete *r;
      *r = nullptr;
    }
    delete Form56;
    delete Form36;
    delete Form64;
    Form56 = nullptr;
    Form36 = nullptr;
    Form64 = nullptr;
    dm->CloseAllTables();
    dm.reset();
    DataModule2 = nullptr;
  }

  static QString key(const QString &date, const QString &from = QStringLiteral("05:00"),
                     const QString &to = QStringLiteral("10:00")) {
    return date + " - " + from + " - " + to;
  }

  void addTrip(const QString &tripKey, const QString &place = QString()) {
    storage::Table &f = *dm->tbl_F;
    f.insert();
    f.fieldByName("DATTOLIG").setAsString(tripKey);
    f.fieldByName("DAT").setAsString(tripKey.left(10));
    f.fieldByName("TOL").setAsString(tripKey.mid(13, 5));
    f.fieldByName("IG").setAsString(tripKey.mid(21, 5));
    f.fieldByName("HHELY").setAsString(place);
    f.post();
  }

  void addPlace(const QString &name, const QString &water) {
    storage::Table &p = *dm->tbl_T_Horgaszhely;
    p.insert();
    p.fieldByName("NEV").setAsString(name);
    p.fieldByName("VIZT").setAsString(water);
    p.post();
  }

  // A detail row of the trip, written with the table detached from its master.
  void addDetail(storage::Table &t, const QString &tripKey,
                 std::initializer_list<std::pair<const char *, QString>> values) {
    storage::Table *master = t.masterSource();
    const QString fields = t.masterFields();
    t.setMasterSource(nullptr);
    t.insert();
    t.fieldByName("DATTOLIG").setAsString(tripKey);
    for (const auto &[name, v] : values) t.fieldByName(name).setAsString(v);
    t.post();
    t.setMasterSource(master, fields);
  }

  void addFish(const QString &tripKey, const QString &hal, const QString &prfoto,
               const QString &foto = QString()) {
    addDetail(*dm->tbl_F_Halak, tripKey,
              {{"HAL", hal}, {"DARAB", "1"}, {"SULY", "1,5"}, {"PRFOTO", prfoto}, {"FOTO", foto}});
  }

  // Every detail row of the trip, in all six detail tables.
  void addAllDetails(const QString &tripKey) {
    addDetail(*dm->tbl_F_Hmodsz, tripKey, {{"HMODSZER", "Fenekezés"}});
    addDetail(*dm->tbl_F_Felsz, tripKey, {{"FELSZ", "Bot"}});
    addDetail(*dm->tbl_F_Eanyag, tripKey, {{"EANYAG", "Kukorica"}});
    addDetail(*dm->tbl_F_Csali, tripKey, {{"CSALI", "Giliszta"}});
    addFish(tripKey, "Ponty", QString());
    addDetail(*dm->tbl_F_halak_ossz, tripKey, {{"HSZ", "1"}, {"HS", "1,5"}});
  }

  // Rows of a stored table, counted directly in the file (no filter, no master link).
  int storedRows(const char *table, const QString &tripKey = QString()) {
    sqlite3 *db = dm->TdbDatabase1->handle();
    const QString sql = tripKey.isNull()
                            ? QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)
                            : QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DATTOLIG = ?").arg(table);
    sqlite3_stmt *st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK);
    const QByteArray k = tripKey.toUtf8();
    if (!tripKey.isNull()) sqlite3_bind_text(st, 1, k.constData(), -1, SQLITE_TRANSIENT);
    int n = -1;
    if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
  }

  // A picture file in the program folder; returns its path.
  QString writePicture(const QString &relative, QColor color, const char *format = nullptr) {
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(color);
    const QString path = folder.file(relative);
    EXPECT_TRUE(img.save(path, format));
    return path;
  }

  QString current(storage::Table &t, const char *field = "DATTOLIG") {
    return t.fieldByName(field).asString();
  }

  // Shows the window modally, runs the action while it shows, then closes it.
  static void whileShowing(forms::TFormBase *form, const std::function<void()> &action) {
    bool ran = false;
    QTimer::singleShot(0, form, [&] {
      action();
      ran = true;
      form->close();
    });
    form->showModal();
    EXPECT_TRUE(ran);
  }

  ProgramFolder folder;
  std::unique_ptr<TDataModule2> dm;
  forms::ScriptedMessages messages;
  forms::ScopedMessages scopedMessages{messages};
};
