// The five fishing-place windows on the habitat fixture's data module, with a scripted
// online test and the map pages' folder inside the temporary program folder; helpers that
// store places and settlements, read them back and click the map link.
#pragma once

#include "habitat_fixture.h"
#include "online_probe.h"

#include "masterdata/map_area.h"
#include "masterdata/place_add_form.h"
#include "masterdata/place_coordinates_form.h"
#include "masterdata/place_delete_form.h"
#include "masterdata/place_modify_form.h"
#include "masterdata/place_rename_form.h"
#include "platform/shell/seams.h"
#include "platform/web/web_browser.h"

#include <QFile>
#include <QLabel>
#include <QStandardPaths>

// The five place windows, Form12 to Form16, are added to the habitat fixture. They are made after
// the base set-up, so its data module exists when they are built, and they are deleted before the
// base tear-down.
class PlaceWindows : public HabitatWindows {
 protected:
  void SetUp() override {
    previousDataHome_ = qgetenv("XDG_DATA_HOME");
    // The data home is moved into the test's folder before the base set-up. Every path resolved
    // from it during the test, the map pages among them, lies there, and the old value is put back
    // after the base tear-down.
    qputenv("XDG_DATA_HOME", folder.file(QStringLiteral("userdata")).toLocal8Bit());
    HabitatWindows::SetUp();
    Form12 = new TForm12;
    Form13 = new TForm13;
    Form14 = new TForm14;
    Form15 = new TForm15;
    Form16 = new TForm16;
  }

  void TearDown() override {
    for (forms::TFormBase *f :
         std::initializer_list<forms::TFormBase *>{Form12, Form13, Form14, Form15, Form16})
      delete f;
    Form12 = nullptr;
    Form13 = nullptr;
    Form14 = nullptr;
    Form15 = nullptr;
    Form16 = nullptr;
    HabitatWindows::TearDown();
    qputenv("XDG_DATA_HOME", previousDataHome_);
  }

  // This is the data module's own cursor on the place table, the record the windows show.
  storage::Table &places() { return *dm->tbl_T_Horgaszhely; }

  struct Place {
    QString name, water, settlement, latitude, longitude, description;
  };
  // Inserts and posts one row directly, without going through any window's checks.
  void addPlace(const Place &p) {
    storage::Table &t = places();
    t.insert();
    t.fieldByName("NEV").setAsString(p.name);
    t.fieldByName("VIZT").setAsString(p.water);
    t.fieldByName("TELEP").setAsString(p.settlement);
    t.fieldByName("GPSSZ").setAsString(p.latitude);
    t.fieldByName("GPSH").setAsString(p.longitude);
    t.fieldByName("LEIR").setAsString(p.description);
    t.post();
  }
  void addSettlement(const QString &name, const QString &latitude, const QString &longitude) {
    storage::Table &t = *dm->tbl_Terkep;
    t.insert();
    t.fieldByName("TELEP").setAsString(name);
    t.fieldByName("LAT").setAsString(latitude);
    t.fieldByName("LON").setAsString(longitude);
    t.post();
  }

  // The stored place of that name, read through a private cursor.
  struct StoredPlace {
    bool found = false;
    Place place;
    QImage photoA, photoB;
  };
  // A separate cursor on the same database is searched by the NEV index, so the shared cursor
  // keeps its position. found stays false when no row has that name.
  StoredPlace storedPlace(const QString &name) {
    storage::Table t(dm->TdbDatabase1, QStringLiteral("T_Horgaszhely"));
    t.setIndexName(QStringLiteral("NEV"));
    t.setActive(true);
    StoredPlace s;
    if (!t.findKey(name)) return s;
    s.found = true;
    s.place = {t.fieldByName("NEV").asString(),   t.fieldByName("VIZT").asString(),
               t.fieldByName("TELEP").asString(), t.fieldByName("GPSSZ").asString(),
               t.fieldByName("GPSH").asString(),  t.fieldByName("LEIR").asString()};
    s.photoA = t.fieldByName("FOTOA").asImage();
    s.photoB = t.fieldByName("FOTOB").asImage();
    return s;
  }
  QStringList storedPlaceNames() {
    storage::Query q(dm->TdbDatabase1);
    // Names are sorted by NEV, so comparing them with a QStringList does not depend on the order
    // of insertion.
    q.setSql({QStringLiteral("SELECT NEV FROM T_Horgaszhely ORDER BY NEV")});
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next()) names << q.fieldByName("NEV").asString();
    return names;
  }
  QString currentPlace() { return places().fieldByName("NEV").asString(); }

  static QString pagePath(const QString &page) {
    // On Linux the app data location lies under XDG_DATA_HOME, which the set-up points into the
    // test's folder.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') + page;
  }
  static QByteArray pageBytes(const QString &page) {
    QFile f(pagePath(page));
    // Returns an empty array when the page is missing or cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Reads the expected page bytes from the fixtures folder. A file that cannot be opened fails the
  // test and yields an empty array.
  static QByteArray golden(const char *name) {
    QFile f(QStringLiteral(TARKOLIN_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
  }
  static bool pageExists(const QString &page) { return QFile::exists(pagePath(page)); }
  static QUrl pageUrl(const QString &page) { return QUrl::fromLocalFile(pagePath(page)); }

  static void clickMapLink(masterdata::MapArea *map) { QTest::mouseClick(map->Label5, Qt::LeftButton); }

  // The probe is declared before the scope that installs it. Members are destroyed in reverse
  // order, so the probe outlives its installation.
  CountingOnlineProbe probe;
  shell::ScopedOnlineProbe scopedProbe{probe};

 private:
  QByteArray previousDataHome_;
};
