// The catch modification window and its re-dating dialog, driven as a user would.
#include "catch_windows_fixture.h"
#include "click_date.h"

#include <QCalendarWidget>

#include "catchlog/catch_entry_form.h"
#include "catchlog/catch_modify_form.h"
#include "catchlog/catch_redate_form.h"
#include "photos/photo_store.h"

#include <QBuffer>
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/forms/file_dialogs.h"
#include "platform/forms/mask_edit.h"
#include "scripted_file_dialogs.h"
#include "user_input.h"

#include <QBuffer>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

class CatchModify : public CatchWindows {
 protected:
  void SetUp() override {
    CatchWindows::SetUp();
    Form34 = new TForm34;
    Form35 = new TForm35;
  }
  void TearDown() override {
    delete Form35;
    delete Form34;
    CatchWindows::TearDown();
  }

  void addFishSpecies(const QString &name, bool nemes) {
    storage::Table &t = *dm->tbl_T_Hal;
    t.insert();
    t.fieldByName("NEV").setAsString(name);
    t.fieldByName("NEMES").setAsBoolean(nemes);
    t.post();
  }
  void addMoonPhase(const QString &date, int phase, bool waxing) {
    storage::Table &t = *dm->tbl_T_Holdf;
    t.insert();
    t.fieldByName("DAT").setAsString(date);
    t.fieldByName("PHASE").setAsInteger(phase);
    t.fieldByName("NOV").setAsBoolean(waxing);
    t.post();
  }
  // One field of the stored trip, read from the file.
  QString storedTripField(const QString &tripKey, const char *field) {
    sqlite3 *db = dm->TdbDatabase1->handle();
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = QStringLiteral("SELECT %1 FROM Fogas WHERE DATTOLIG = ?").arg(field).toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK);
    const QByteArray k = tripKey.toUtf8();
    sqlite3_bind_text(st, 1, k.constData(), -1, SQLITE_TRANSIENT);
    QString out = QStringLiteral("<none>");
    if (sqlite3_step(st) == SQLITE_ROW) {
      const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
      out = text ? QString::fromUtf8(text) : QStringLiteral("<null>");
    }
    sqlite3_finalize(st);
    return out;
  }

  // Shows the modification window with the re-dating dialog opened by its "D" button; the
  // action runs while both show.
  void whileRedating(const std::function<void()> &action) {
    whileShowing(Form34, [&] {
      bool ran = false;
      QTimer::singleShot(0, Form35, [&] {
        action();
        ran = true;
        Form35->close();
      });
      click(Form34->SpeedButton7);
      EXPECT_TRUE(ran);
    });
  }
  void setTimes(const QString &from, const QString &to) {
    Form35->MaskEdit1->setText(QString());
    Form35->MaskEdit2->setText(QString());
    typeAt(Form35->MaskEdit1, 0, from);
    typeAt(Form35->MaskEdit2, 0, to);
  }

  const char *const details[6] = {"Fogas_hmodsz", "Fogas_felsz", "Fogas_eanyag",
                                  "Fogas_csali",  "Fogas_halak", "Fogas_halak_ossz"};
  const QString k1 = key("2024.05.01", "05:00", "18:00");
  const QString k2 = key("2024.05.02", "06:00", "12:00");

  // The trip stands under its new key alone, with every detail set.
  void expectMoved(const QString &from, const QString &to) {
    EXPECT_EQ(storedRows("Fogas", from), 0);
    EXPECT_EQ(storedRows("Fogas", to), 1);
    for (const char *t : details) EXPECT_EQ(storedRows(t, to), 1) << t;
  }

  // Two pikes of 2,5 kg on the fish page, their photo chosen through the open dialog.
  void pickPikesWithPhoto(forms::ScriptedFileDialogs &dialogs, const QString &photo) {
    Form34->PageControl1->setCurrentIndex(3);
    choose(Form34->DBLookupComboBox6, "Csuka");
    typeAt(Form34->MaskEdit4, 2, "2,5");
    typeAt(Form34->MaskEdit5, 0, "2");
    dialogs.choose(photo);
    click(Form34->SpeedButton6);
  }
};

TEST_F(CatchModify, RedatingMovesExactlyTheTripsSixDetailSetsAndPostsTheNewMoonPhase) {
  for (const QString &k : {k1, k2}) {
    addTrip(k);
    addAllDetails(k);
  }
  addMoonPhase("2024.05.01", 10, true);
  addMoonPhase("2024.05.03", 37, false);
  const QString moved = key("2024.05.03", "05:00", "19:30");
  ASSERT_TRUE(dm->tbl_F->findKey(k1));

  whileRedating([&] {
    EXPECT_EQ(Form35->DateTimePicker1->date(), QDate(2024, 5, 1));
    EXPECT_EQ(Form35->MaskEdit1->text(), "05:00");
    EXPECT_EQ(Form35->MaskEdit2->text(), "18:00");
    EXPECT_EQ(Form35->oldKey(), k1);

    Form35->DateTimePicker1->setDate(QDate(2024, 5, 3));
    setTimes("0500", "1930");
    click(Form35->BitBtn2);
    EXPECT_EQ(messages.count(), 0u) << messages.last().text.toStdString();

    // Every detail set of the trip moved, nothing of the other trip did.
    for (const char *t : details) {
      EXPECT_EQ(storedRows(t, k1), 0) << t;
      EXPECT_EQ(storedRows(t, moved), 1) << t;
      EXPECT_EQ(storedRows(t, k2), 1) << t;
      EXPECT_EQ(storedRows(t), 2) << t;
    }
    EXPECT_EQ(storedRows("Fogas", k1), 0);
    EXPECT_EQ(storedTripField(moved, "DAT"), "2024.05.03");
    EXPECT_EQ(storedTripField(moved, "TOL"), "05:00");
    EXPECT_EQ(storedTripField(moved, "IG"), "19:30");
    // The new phase is stored with the new key: no edit is left open on the trip.
    EXPECT_EQ(storedTripField(moved, "HOLDF"), "37% - Csökkenő");
    EXPECT_EQ(dm->tbl_F->state(), storage::DataSetState::Browse);

    // The modification window shows the same trip with its detail rows under the new key.
    EXPECT_EQ(Form34->DBEdit1->text(), "2024.05.03");
    EXPECT_EQ(Form34->DBEdit3->text(), "19:30");
    EXPECT_EQ(Form34->DBEdit7->text(), "37% - Csökkenő");
    EXPECT_EQ(dm->tbl_F_Csali->recordCount(), 1);
    EXPECT_EQ(current(*dm->tbl_F_Csali), moved);

    // The dialog now stands for the new key: "Elvet" shows the new values, and pressing
    // "Beállít" again finds the trip's own key.
    EXPECT_EQ(Form35->oldKey(), moved);
    Form35->DateTimePicker1->setDate(QDate(2024, 1, 1));
    click(Form35->BitBtn3);
    EXPECT_EQ(Form35->DateTimePicker1->date(), QDate(2024, 5, 3));
    EXPECT_EQ(Form35->MaskEdit2->text(), "19:30");
    click(Form35->BitBtn2);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Már szerepel ilyen időpontra horgászat az adatállományban !!!");
    EXPECT_EQ(current(*dm->tbl_F), moved);
  });
}

// The re-dating takes a date typed whole wherever its picker was clicked, and times typed
// with their colon; the trip and its details move under that key.
TEST_F(CatchModify, RedatingTakesADateTypedWholeAndTimesWithTheirColon) {
  addTrip(k1);
  addAllDetails(k1);
  struct Case {
    DateClickAt at;
    const char *date, *from, *to;
    QString moved;
  } cases[] = {
      {DateClickAt::Start, "2024.05.03", "5:00", "19:30", key("2024.05.03", "05:00", "19:30")},
      {DateClickAt::Year, "20240504", "05:00", "9:30", key("2024.05.04", "05:00", "09:30")},
      {DateClickAt::Month, "2024.5.5", "0500", "19:30", key("2024.05.05", "05:00", "19:30")},
      {DateClickAt::Day, "20240506", "6:15", "19:30", key("2024.05.06", "06:15", "19:30")},
      {DateClickAt::Middle, "2024.05.07", "6:15", "20:00", key("2024.05.07", "06:15", "20:00")},
      {DateClickAt::PastText, "2024.05.08", "6:15", "21:00", key("2024.05.08", "06:15", "21:00")},
  };
  QString current = k1;
  for (const auto &c : cases) {
    SCOPED_TRACE(dateClickAtName(c.at));
    ASSERT_TRUE(dm->tbl_F->findKey(current));
    whileRedating([&] {
      QApplication::setActiveWindow(Form35);
      ASSERT_TRUE(QTest::qWaitForWindowActive(Form35));
      clickDate(Form35->DateTimePicker1, c.at);
      typeText(Form35->DateTimePicker1, QString::fromLatin1(c.date));
      Form35->MaskEdit1->setText(QString());
      Form35->MaskEdit2->setText(QString());
      clickAndType(Form35->MaskEdit1, ClickAt::Middle, QString::fromLatin1(c.from));
      clickAndType(Form35->MaskEdit2, ClickAt::Middle, QString::fromLatin1(c.to));
      click(Form35->BitBtn2);
      EXPECT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
    });
    expectMoved(current, c.moved);
    current = c.moved;
  }
  EXPECT_EQ(storedTripField(current, "DAT"), "2024.05.08");
}

// With the calendar opened by a click on the arrow (right behind the date in this narrow
// picker), a date typed key by key is the trip's new date, set with Enter or with a click
// on "Beállít".
TEST_F(CatchModify, RedatingTakesADateTypedWithTheCalendarOpen) {
  addTrip(k1);
  addAllDetails(k1);
  struct Case {
    const char *date;
    bool enter;  // else "Beállít" is clicked with the date field still focused
    QString moved;
  } cases[] = {
      {"2024.05.13", true, key("2024.05.13", "05:00", "18:00")},
      {"20240514", true, key("2024.05.14", "05:00", "18:00")},
      {"2024.5.15", false, key("2024.05.15", "05:00", "18:00")},
      {"2024.5.6.", true, key("2024.05.06", "05:00", "18:00")},
      {"2024. 05. 16.", true, key("2024.05.16", "05:00", "18:00")},
      {"2024.5.7", false, key("2024.05.07", "05:00", "18:00")},
  };
  QString current = k1;
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.date) + (c.enter ? " / Enter" : " / Beállít"));
    ASSERT_TRUE(dm->tbl_F->findKey(current));
    whileRedating([&] {
      QApplication::setActiveWindow(Form35);
      ASSERT_TRUE(QTest::qWaitForWindowActive(Form35));
      clickArrow(Form35->DateTimePicker1);
      QCalendarWidget *calendar = Form35->DateTimePicker1->calendarWidget();
      ASSERT_TRUE(calendar->isVisible());
      ASSERT_TRUE(calendar->isAncestorOf(QApplication::focusWidget()));
      typeToFocus(QString::fromLatin1(c.date));
      EXPECT_FALSE(calendar->isVisible());
      if (c.enter) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), Form35->MaskEdit1);
      }
      click(Form35->BitBtn2);
      EXPECT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
    });
    expectMoved(current, c.moved);
    current = c.moved;
  }
  EXPECT_EQ(storedTripField(current, "DAT"), "2024.05.07");
}

TEST_F(CatchModify, RedatingIsRefusedForAKeyThatAFilterHidesAndForBadTimes) {
  for (const QString &k : {k1, k2}) {
    addTrip(k);
    addAllDetails(k);
  }
  // The catch filter shows only the first trip; the second still exists.
  dm->tbl_F->setFilter(QStringLiteral("DAT = '2024.05.01'"));
  dm->tbl_F->setFiltered(true);
  ASSERT_EQ(dm->tbl_F->recordCount(), 1);

  struct Case {
    const char *from;
    const char *to;
    QDate date;
    const char *message;
  };
  const Case cases[] = {
      {"0600", "1200", QDate(2024, 5, 2), "Már szerepel ilyen időpontra horgászat az adatállományban !!!"},
      {"0500", "1800", QDate(2024, 5, 1), "Már szerepel ilyen időpontra horgászat az adatállományban !!!"},
      {"", "1200", QDate(2024, 5, 2), "A horgászat kezdő és záró időpontját kötelező megadni !!!"},
      {"12", "1200", QDate(2024, 5, 2),
       "A horgászat kezdő és záró időpontjának öt karakter hosszúnak kell lenni !!!"},
  };
  whileRedating([&] {
    for (const Case &c : cases) {
      messages.clear();
      Form35->DateTimePicker1->setDate(c.date);
      setTimes(QString::fromLatin1(c.from), QString::fromLatin1(c.to));
      click(Form35->BitBtn2);
      ASSERT_EQ(messages.count(), 1u) << c.from;
      EXPECT_EQ(messages.last().text, QString::fromUtf8(c.message));
      EXPECT_EQ(messages.last().caption, "Hiba történt:");
      for (const char *t : details) {
        EXPECT_EQ(storedRows(t, k1), 1) << t;
        EXPECT_EQ(storedRows(t, k2), 1) << t;
      }
      EXPECT_EQ(current(*dm->tbl_F), k1);
    }
  });
  EXPECT_EQ(storedRows("Fogas"), 2);
}

TEST_F(CatchModify, ARedatingThatFailsHalfwayChangesNothing) {
  for (const QString &k : {k1, k2}) {
    addTrip(k);
    addAllDetails(k);
  }
  // The last detail table refuses the new key, after five tables have taken it.
  char *error = nullptr;
  ASSERT_EQ(sqlite3_exec(dm->TdbDatabase1->handle(),
                         "CREATE TRIGGER refuse BEFORE UPDATE ON Fogas_halak_ossz "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                         nullptr, nullptr, &error),
            SQLITE_OK);
  std::vector<QString> errors;
  forms::ScopedApplicationErrorHandler handler(
      [&](QObject *, const std::exception &e) { errors.push_back(QString::fromUtf8(e.what())); });
  ASSERT_TRUE(dm->tbl_F->findKey(k1));

  whileRedating([&] {
    setTimes("0500", "1930");
    click(Form35->BitBtn2);
    EXPECT_EQ(errors.size(), 1u);
    for (const char *t : details) {
      EXPECT_EQ(storedRows(t, k1), 1) << t;
      EXPECT_EQ(storedRows(t, k2), 1) << t;
      EXPECT_EQ(storedRows(t), 2) << t;
    }
    EXPECT_EQ(storedTripField(k1, "IG"), "18:00");
    EXPECT_EQ(dm->tbl_F->state(), storage::DataSetState::Browse);
    EXPECT_EQ(current(*dm->tbl_F), k1);
    EXPECT_EQ(dm->tbl_F_Hmodsz->recordCount(), 1);
    // The dialog still stands for the old key.
    EXPECT_EQ(Form35->oldKey(), k1);
  });
}

// A photo cut short is refused before the fish is stored: the trip keeps its fish and
// totals, and the inputs stay for another photo.
TEST_F(CatchModify, APhotoCutShortIsRefusedAndTheTripKeepsWhatItHad) {
  addFishSpecies("Csuka", true);
  addFishSpecies("Ponty", false);
  addTrip(k1);
  addFish(k1, "Ponty", QString());
  QTemporaryDir pictures;
  QImage big(1600, 1200, QImage::Format_RGB32);
  for (int y = 0; y < big.height(); ++y)
    for (int x = 0; x < big.width(); ++x) big.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
  QByteArray whole;
  {
    QBuffer buffer(&whole);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(big.save(&buffer, "JPG"));
  }
  const QString photo = QDir(pictures.path()).filePath("felig.jpg");
  {
    QFile f(photo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(whole.left(whole.size() / 2));
  }
  forms::ScriptedFileDialogs dialogs;
  forms::ScopedFileDialogs scopedDialogs{dialogs};
  ASSERT_TRUE(dm->tbl_F->findKey(k1));

  whileShowing(Form34, [&] {
    pickPikesWithPhoto(dialogs, photo);
    click(Form34->BitBtn4);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text,
              QStringLiteral("A(z) '%1' kép nem olvasható be !!!\n%2").arg(photo, photos::kPictureDamaged));
    EXPECT_EQ(messages.last().caption, "Hiba történt:");
    EXPECT_EQ(storedRows("Fogas_halak", k1), 1);
    EXPECT_EQ(storedRows("Fogas_halak_ossz", k1), 0);
    EXPECT_EQ(Form34->Edit12->text(), photo);
    EXPECT_EQ(Form34->DBLookupComboBox6->currentText(), "Csuka");
  });
  EXPECT_TRUE(QDir(folder.file("Fotok")).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(QDir(folder.file("Fotopcsh")).entryList(QDir::Files).isEmpty());
}

TEST_F(CatchModify, AFishAddedWithAPhotoGetsItsFilesAndTheTotalsAreRecomputed) {
  addFishSpecies("Csuka", true);
  addFishSpecies("Ponty", false);
  addTrip(k1);
  addFish(k1, "Ponty", QString());  // 1 fish, 1,5 kg; the trip has no totals row yet
  ASSERT_EQ(storedRows("Fogas_halak_ossz", k1), 0);
  QTemporaryDir pictures;
  QImage big(400, 300, QImage::Format_RGB32);
  big.fill(Qt::darkGreen);
  const QString photo = QDir(pictures.path()).filePath("csuka.jpg");
  ASSERT_TRUE(big.save(photo, "JPG"));
  forms::ScriptedFileDialogs dialogs;
  forms::ScopedFileDialogs scopedDialogs{dialogs};
  ASSERT_TRUE(dm->tbl_F->findKey(k1));

  whileShowing(Form34, [&] {
    pickPikesWithPhoto(dialogs, photo);
    EXPECT_EQ(Form34->Edit12->text(), photo);
    click(Form34->BitBtn4);
    EXPECT_EQ(messages.count(), 0u) << messages.last().text.toStdString();

    // The row went straight into the trip's fish, its photo files were made.
    EXPECT_EQ(storedRows("Fogas_halak", k1), 2);
    storage::Table &fish = *dm->tbl_F_Halak;
    ASSERT_TRUE(fish.locate({"HAL"}, {"Csuka"}));
    const QString prfoto = fish.fieldByName("PRFOTO").asString();
    EXPECT_TRUE(photos::isCatchPhotoName(prfoto)) << prfoto.toStdString();
    EXPECT_EQ(fish.fieldByName("FOTO").asString(), photo);
    EXPECT_EQ(fish.fieldByName("DATTOLIG").asString(), k1);
    EXPECT_TRUE(QFile::exists(folder.file("Fotok/" + prfoto)));
    EXPECT_TRUE(QFile::exists(folder.file("Fotopcsh/" + photos::slideshowCopyName(prfoto))));
    EXPECT_EQ(Form34->Edit12->text(), "");

    // The totals row was made for the trip and counts both rows.
    EXPECT_EQ(storedRows("Fogas_halak_ossz", k1), 1);
    storage::Table &totals = *dm->tbl_F_halak_ossz;
    EXPECT_EQ(totals.fieldByName("HSZ").asInteger(), 3);
    EXPECT_DOUBLE_EQ(totals.fieldByName("HS").asFloat(), 4.0);
    EXPECT_EQ(totals.fieldByName("NHSZ").asInteger(), 2);
    EXPECT_DOUBLE_EQ(totals.fieldByName("NHS").asFloat(), 2.5);
    EXPECT_EQ(totals.fieldByName("EHSZ").asInteger(), 1);
    EXPECT_DOUBLE_EQ(totals.fieldByName("EHS").asFloat(), 1.5);
    EXPECT_EQ(Form34->DBText_HSZ->text(), "3");

    // Removing it takes its files and its share of the totals.
    ASSERT_TRUE(fish.locate({"HAL"}, {"Csuka"}));
    Form34->rls5->trigger();
    EXPECT_EQ(storedRows("Fogas_halak", k1), 1);
    EXPECT_FALSE(QFile::exists(folder.file("Fotok/" + prfoto)));
    EXPECT_FALSE(QFile::exists(folder.file("Fotopcsh/" + photos::slideshowCopyName(prfoto))));
    EXPECT_EQ(totals.fieldByName("HSZ").asInteger(), 1);
    EXPECT_EQ(totals.fieldByName("NHSZ").asInteger(), 0);
  });
  // A length that was not given stays empty, where the entry window writes 0.
  sqlite3_stmt *st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(dm->TdbDatabase1->handle(),
                               "SELECT COUNT(*) FROM Fogas_halak WHERE HOSSZ IS NULL", -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 1);  // the Ponty row of the fixture has no length either
  sqlite3_finalize(st);
}

TEST_F(CatchModify, ABaitAddedGoesIntoTheTripsDetailsAndClosingPostsAPendingEdit) {
  storage::Table &bait = *dm->tbl_T_Csali;
  bait.insert();
  bait.fieldByName("NEV").setAsString("Giliszta");
  bait.post();
  addTrip(k1);
  addTrip(k2);
  ASSERT_TRUE(dm->tbl_F->findKey(k1));

  whileShowing(Form34, [&] {
    EXPECT_EQ(Form34->Label2->text(), "2");
    Form34->PageControl1->setCurrentIndex(2);
    choose(Form34->DBLookupComboBox5, "Giliszta");
    click(Form34->SpeedButton5);
    EXPECT_EQ(storedRows("Fogas_csali", k1), 1);
    EXPECT_EQ(dm->tbl_F_Csali->recordCount(), 1);
    EXPECT_EQ(Form34->DBLookupComboBox5->currentText(), "");

    // An edit of the trip's own field, left open.
    Form34->PageControl1->setCurrentIndex(0);
    typeAt(Form34->DBEdit4, 0, "Napos");
    EXPECT_EQ(dm->tbl_F->state(), storage::DataSetState::Edit);
  });
  // Closing stored it.
  EXPECT_EQ(dm->tbl_F->state(), storage::DataSetState::Browse);
  EXPECT_EQ(storedTripField(k1, "IDOJAR"), "Napos");
}

TEST_F(CatchModify, APlaceAddedOrRenamedWhileTheProgramRunsIsOfferedAndShown) {
  addPlace("Balaton", "Balaton");
  addTrip(k1, "Balaton");
  addTrip(k2);
  ASSERT_TRUE(dm->tbl_F->findKey(k1));
  const auto listed = [] {
    QStringList out;
    for (int i = 0; i < Form34->DBLookupComboBox1->count(); ++i)
      out << Form34->DBLookupComboBox1->itemText(i);
    return out;
  };
  // A component of its own on the place table, as another window has.
  storage::Table places(dm->TdbDatabase1, "T_Horgaszhely");
  places.setActive(true);

  whileShowing(Form34, [&] {
    EXPECT_EQ(Form34->DBLookupComboBox1->currentText(), "Balaton");
    places.insert();
    places.fieldByName("NEV").setAsString("Tisza-tó");
    places.fieldByName("VIZT").setAsString("Tisza");
    places.post();
    QCoreApplication::processEvents();  // the list is read again once the write is done
    EXPECT_EQ(listed(), QStringList({"Balaton", "Tisza-tó"}));
    EXPECT_EQ(Form34->DBLookupComboBox1->currentText(), "Balaton");
    choose(Form34->DBLookupComboBox1, "Tisza-tó");
  });
  EXPECT_EQ(storedTripField(k1, "HHELY"), "Tisza-tó");

  // Added and renamed while the window is hidden: the next showing offers them and shows
  // the trip's place.
  addPlace("Holtág", "Körös");
  ASSERT_TRUE(places.locate({"NEV"}, {"Balaton"}));
  places.edit();
  places.fieldByName("NEV").setAsString("Balaton-felvidék");
  places.post();
  dm->tbl_F->findKey(k2);
  dm->tbl_F->edit();
  dm->tbl_F->fieldByName("HHELY").setAsString("Holtág");
  dm->tbl_F->post();
  whileShowing(Form34, [&] {
    EXPECT_EQ(listed(), QStringList({"Balaton-felvidék", "Holtág", "Tisza-tó"}));
    EXPECT_EQ(Form34->DBLookupComboBox1->currentText(), "Holtág");
  });
}

}  // namespace

// The masked fields of the fish and groundbait rows, clicked where a user clicks and typed
// into, store what was typed.
TEST_F(CatchModify, MaskedFieldsStoreWhatIsTypedWhereverTheyAreClicked) {
  addFishSpecies("Csuka", true);
  storage::Table &groundbait = *dm->tbl_T_Eanyag;
  groundbait.insert();
  groundbait.fieldByName("NEV").setAsString("Kukoricás etető");
  groundbait.post();
  addTrip(k1);
  ASSERT_TRUE(dm->tbl_F->findKey(k1));
  struct Case {
    ClickAt at;
    const char *weight, *count, *length, *amount;
    double storedWeight;
    int storedCount, storedLength;
    double storedAmount;
  } cases[] = {
      {ClickAt::LeftEdge, "2,5", "1", "45", "1,5", 2.5, 1, 45, 1.5},
      {ClickAt::ThreePixelsIn, "40", "12", "120", "2", 40, 12, 120, 2},
      {ClickAt::SixPixelsIn, "0,5", "2", "45", "0,5", 0.5, 2, 45, 0.5},
      {ClickAt::TenPixelsIn, "12,5", "3", "9999", "12", 12.5, 3, 9999, 12},
      {ClickAt::Middle, "999,9", "100", "60", "40,5", 999.9, 100, 60, 40.5},
      {ClickAt::PastText, "3", "4", "30", "7,5", 3, 4, 30, 7.5},
      // A point typed into a decimal is its comma.
      {ClickAt::LeftEdge, "2.5", "1", "45", "40.5", 2.5, 1, 45, 40.5},
      {ClickAt::ThreePixelsIn, "40.5", "1", "45", ",5", 40.5, 1, 45, 0.5},
      {ClickAt::SixPixelsIn, ",5", "1", "45", ".5", 0.5, 1, 45, 0.5},
      {ClickAt::TenPixelsIn, ".5", "1", "45", "2.5", 0.5, 1, 45, 2.5},
      {ClickAt::Middle, "2.5", "1", "45", "2,5", 2.5, 1, 45, 2.5},
      {ClickAt::PastText, "40.5", "1", "45", "40.5", 40.5, 1, 45, 40.5},
  };
  whileShowing(Form34, [&] {
    QApplication::setActiveWindow(Form34);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form34));
    for (const auto &c : cases) {
      SCOPED_TRACE(clickAtName(c.at));
      Form34->PageControl1->setCurrentIndex(3);
      choose(Form34->DBLookupComboBox6, "Csuka");
      clickAndType(Form34->MaskEdit4, c.at, QString::fromLatin1(c.weight));
      clickAndType(Form34->MaskEdit5, c.at, QString::fromLatin1(c.count));
      clickAndType(Form34->MaskEdit6, c.at, QString::fromLatin1(c.length));
      click(Form34->BitBtn4);
      Form34->PageControl1->setCurrentIndex(2);
      choose(Form34->DBLookupComboBox4, "Kukoricás etető");
      clickAndType(Form34->MaskEdit3, c.at, QString::fromLatin1(c.amount));
      click(Form34->SpeedButton4);
      ASSERT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
      EXPECT_EQ(messages.beeps, 0);
    }
  });

  // The rows in the order they were added, read from the file.
  const auto stored = [&](const char *sql) {
    std::vector<std::vector<double>> out;
    sqlite3_stmt *st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(dm->TdbDatabase1->handle(), sql, -1, &st, nullptr), SQLITE_OK);
    const QByteArray k = k1.toUtf8();
    sqlite3_bind_text(st, 1, k.constData(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<double> row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) row.push_back(sqlite3_column_double(st, i));
      out.push_back(row);
    }
    sqlite3_finalize(st);
    return out;
  };
  const auto fish = stored("SELECT SULY, DARAB, HOSSZ FROM Fogas_halak WHERE DATTOLIG = ? ORDER BY rowid");
  const auto amounts = stored("SELECT MENNY FROM Fogas_eanyag WHERE DATTOLIG = ? ORDER BY rowid");
  ASSERT_EQ(fish.size(), std::size(cases));
  ASSERT_EQ(amounts.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto &c = cases[i];
    SCOPED_TRACE(clickAtName(c.at));
    EXPECT_DOUBLE_EQ(fish[i][0], c.storedWeight);
    EXPECT_EQ(fish[i][1], c.storedCount);
    EXPECT_EQ(fish[i][2], c.storedLength);
    EXPECT_DOUBLE_EQ(amounts[i][0], c.storedAmount);
  }
}
