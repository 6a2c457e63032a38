// The fishing-place windows and their map area, driven as a user drives them.
#include "place_fixture.h"

#include "click_field.h"

#include "platform/dbctrls/db_navigator.h"

#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

namespace {

using dbctrls::NavButton;

// These are the map-state text for no page loaded and Label8's two online-state texts. kBlank is
// the URL the browser holds whenever no page is shown.
const QString kNoMap = QStringLiteral("Térkép: NINCS BETÖLTVE.");
const QString kOnline = QStringLiteral("Internet kapcsolat: RENDBEN.");
const QString kOffline = QStringLiteral("Internet kapcsolat: NINCS.");
const QUrl kBlank(QStringLiteral("about:blank"));

// ---- the add window ---------------------------------------------------------------------

class PlaceAdd : public PlaceWindows {};

// Covers one add from typing to storing. Both map pages are made first: the GPS page from the
// coordinates, then, with the latitude emptied, the settlement page from Szolnok. The store must
// delete both pages, blank the map and empty the inputs.
TEST_F(PlaceAdd, StoresTheTextsAsTypedAndTheSecondPictureAndRemovesThePages) {
  addSettlement(QStringLiteral("Szolnok"), QStringLiteral("47.17"), QStringLiteral("20.19"));
  const QString bmp = writePicture(QStringLiteral("p.bmp"), QSize(20, 10), "bmp");
  whileShowing(Form12, [&] {
    // Label2 shows the number of stored places: 0 before the store and 1 after it.
    EXPECT_EQ(Form12->Label2->text(), "0");
    EXPECT_EQ(Form12->MapArea1->Label8->text(), kOnline);
    EXPECT_EQ(Form12->MapArea1->Label9->text(), kNoMap);
    typeInto(Form12->Edit1, QStringLiteral("Holt-Tisza "));
    typeInto(Form12->Edit2, QStringLiteral("Tisza"));
    typeInto(Form12->Edit3, QStringLiteral("Szolnok"));
    typeInto(Form12->Edit4, QStringLiteral("47.2 "));
    typeInto(Form12->Edit5, QStringLiteral("-20.2"));
    typeInto(Form12->Memo1, QStringLiteral("Csendes öböl"));
    dialogs.choose(bmp);
    Form12->PictureSlot2->loadItem()->trigger();
    // Both pages on show once, then the store.
    clickMapLink(Form12->MapArea1);
    EXPECT_EQ(Form12->MapArea1->Label9->text(), "Térkép: GPS.");
    Form12->Edit4->clear();
    clickMapLink(Form12->MapArea1);
    EXPECT_TRUE(pageExists(masterdata::kGpsPage));
    EXPECT_TRUE(pageExists(masterdata::kSettlementPage));
    // The latitude is typed back so the place is stored with both coordinates, trailing space
    // included.
    typeInto(Form12->Edit4, QStringLiteral("47.2 "));
    click(Form12->BitBtn2);

    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(Form12->Label2->text(), "1");
    EXPECT_FALSE(pageExists(masterdata::kGpsPage));
    EXPECT_FALSE(pageExists(masterdata::kSettlementPage));
    EXPECT_EQ(Form12->MapArea1->Label9->text(), kNoMap);
    EXPECT_EQ(Form12->MapArea1->WebBrowser1->url(), kBlank);
    EXPECT_TRUE(Form12->Edit1->text().isEmpty());
    EXPECT_TRUE(Form12->Edit4->text().isEmpty());
    EXPECT_TRUE(Form12->DBImage2->picture().isNull());
  });
  const StoredPlace s = storedPlace(QStringLiteral("Holt-Tisza "));
  ASSERT_TRUE(s.found);
  EXPECT_EQ(s.place.water, "Tisza");
  EXPECT_EQ(s.place.settlement, "Szolnok");
  EXPECT_EQ(s.place.latitude, "47.2 ");
  EXPECT_EQ(s.place.longitude, "-20.2");
  // The memo text is stored with a line end added.
  EXPECT_EQ(s.place.description, "Csendes öböl\r\n");
  EXPECT_TRUE(s.photoA.isNull());
  EXPECT_EQ(s.photoB.size(), QSize(20, 10));
}

// Each case gives a name, latitude and longitude with the message it must raise. The limits
// include their edge: latitude 90 passes in the last range case, while -90.01 and 147.5 fail.
// BALATON clashes with the stored Balaton, so names are compared regardless of case.
TEST_F(PlaceAdd, ARefusedPlaceIsNotStoredAndKeepsItsInputs) {
  addPlace({"Balaton", "", "", "", "", ""});
  const struct {
    const char *name, *latitude, *longitude, *message;
  } cases[] = {
      {"  ", "47.5", "19", "A horgászhely nevének megadása kötelező !!!"},
      {"Tó", "47,5", "19", "Nem megfelelő karakter van a GPS szélesség mezőben !!!"},
      {"Tó", "47.5", "19x", "Nem megfelelő karakter van a GPS hosszúság mezőben !!!"},
      {"Tó", "147.5", "19", "A GPS szélesség -90 és 90 fok között lehet !!!"},
      {"Tó", "-90.01", "19", "A GPS szélesség -90 és 90 fok között lehet !!!"},
      {"Tó", "47.5", "180.5", "A GPS hosszúság -180 és 180 fok között lehet !!!"},
      {"Tó", "90", "-181", "A GPS hosszúság -180 és 180 fok között lehet !!!"},
      {"BALATON", "47.5", "19", "Már szerepel ilyen nevű horgászhely az adatbázisban !!!"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    whileShowing(Form12, [&] {
      // The coordinates are set without moving focus and only the name is typed, so the store
      // click is what checks them.
      Form12->Edit5->setText(QString::fromUtf8(c.longitude));
      Form12->Edit4->setText(QString::fromUtf8(c.latitude));
      typeInto(Form12->Edit1, QString::fromUtf8(c.name));
      click(Form12->BitBtn2);
      // There must be at least one message, since the last one has to be this case's reason.
      ASSERT_GE(messages.count(), 1u);
      EXPECT_EQ(messages.last().text, QString::fromUtf8(c.message));
      EXPECT_EQ(messages.last().caption, "Hiba történt:");
      EXPECT_EQ(Form12->Edit1->text(), QString::fromUtf8(c.name));
      EXPECT_EQ(Form12->Edit4->text(), QString::fromUtf8(c.latitude));
    });
    // After each refusal the stored Balaton is still the only place.
    EXPECT_EQ(storedPlaceNames(), QStringList({"Balaton"}));
  }
}

TEST_F(PlaceAdd, LeavingACoordinateWithABadCharacterSaysSoOnceAndTheFocusMovesOn) {
  whileShowing(Form12, [&] {
    // Focus moves between controls only in the active window.
    QApplication::setActiveWindow(Form12);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form12));
    typeInto(Form12->Edit4, QStringLiteral("47,5"));
    // Return on a refused latitude shows the message and still moves focus on to the longitude
    // field.
    QTest::keyClick(Form12->Edit4, Qt::Key_Return);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Nem megfelelő karakter van a GPS szélesség mezőben !!!");
    EXPECT_EQ(QApplication::focusWidget(), Form12->Edit5.get());
    typeText(Form12->Edit5, QStringLiteral("19a"));
    QTest::keyClick(Form12->Edit5, Qt::Key_Tab);
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().text, "Nem megfelelő karakter van a GPS hosszúság mezőben !!!");
    // Tab also leaves the refused longitude; the focus does not stay behind.
    EXPECT_NE(QApplication::focusWidget(), Form12->Edit5.get());
    // A good text passes without a word.
    Form12->Edit4->clear();
    typeInto(Form12->Edit4, QStringLiteral("-47.5"));
    QTest::keyClick(Form12->Edit4, Qt::Key_Tab);
    EXPECT_EQ(messages.count(), 2u);
    // A latitude off the globe is refused on leaving too.
    Form12->Edit5->clear();
    Form12->Edit4->clear();
    typeInto(Form12->Edit4, QStringLiteral("147.5"));
    QTest::keyClick(Form12->Edit4, Qt::Key_Tab);
    ASSERT_EQ(messages.count(), 3u);
    EXPECT_EQ(messages.last().text, "A GPS szélesség -90 és 90 fok között lehet !!!");
    EXPECT_EQ(messages.last().caption, "Hiba történt:");
  });
}

// ---- the map requests -------------------------------------------------------------------

class PlaceMap : public PlaceWindows {};

const QString kNoMapOffline = QStringLiteral("Térkép nem jeleníthető meg, mert nincs internet kapcsolat.");

// The text painted in the map's place when it shows no page: empty when none is painted.
// A text that shows is whole inside the map's place.
QString paintedBlankText(const web::WebBrowser *browser) {
  const auto *label = browser->findChild<QLabel *>(QStringLiteral("BlankText"));
  if (!label || !label->isVisible()) return {};
  // The label must lie fully inside the browser and be tall enough for its text wrapped at its
  // width, so no line is cut off.
  EXPECT_TRUE(browser->rect().contains(label->geometry()));
  EXPECT_LE(label->heightForWidth(label->width()), label->height());
  return label->text();
}

// Each row sets the settlement, the coordinates and the online answer, then clicks the map link.
// It checks the message, both labels, the number of online tests, which page exists with its exact
// bytes, and the URL shown. Two coordinates win over a settlement. A settlement is found with its
// surrounding spaces ignored and needs no coordinates. A lone coordinate without a settlement is
// refused, and bad coordinates are refused even when a settlement is given.
TEST_F(PlaceMap, EachRequestWritesTheRightPageOrSaysWhyNot) {
  addSettlement(QStringLiteral("Szentendre"), QStringLiteral("47.6696"), QStringLiteral("19.0763"));
  // Rossz has a latitude that is not a number and Messze has one off the globe. Both are refused
  // as bad stored coordinates once looked up.
  addSettlement(QStringLiteral("Rossz"), QStringLiteral("47.5);alert(1"), QStringLiteral("19"));
  addSettlement(QStringLiteral("Messze"), QStringLiteral("147.5"), QStringLiteral("19"));
  const struct {
    const char *settlement, *latitude, *longitude;
    bool online;
    const char *message;  // nullptr: none
    const char *caption;
    const char *mapState;
    const char *page;  // the page written and shown, or nullptr
  } cases[] = {
      {"Szentendre", "47.5", "19.05", false, "Térkép nem jeleníthető meg, mert nincs internet kapcsolat !!!",
       "Figyelem:", "Térkép: NINCS BETÖLTVE.", nullptr},
      {"", "47.5", "", true,
       "Térkép nem jeleníthető meg (legközelebbi települést vagy a GPS koordinátákat meg kell adni) !!!",
       "Figyelem:", "Térkép: NINCS BETÖLTVE.", nullptr},
      {"Sehol", "", "", true, "A település nem található az adatállományban !",
       "Figyelem:", "Térkép: Település.", nullptr},
      {" Szentendre ", "", "19.05", true, nullptr, nullptr, "Térkép: Település.", "TELEP.html"},
      {"Szentendre", "47.5", "19.05", true, nullptr, nullptr, "Térkép: GPS.", "GPS.html"},
      {"", "47.5", "19.05", true, nullptr, nullptr, "Térkép: GPS.", "GPS.html"},
      {"", "1-2", "19", true, "Térkép nem jeleníthető meg (hibás GPS koordináta) !!!",
       "Figyelem:", "Térkép: NINCS BETÖLTVE.", nullptr},
      {"Szentendre", "..", "..", true, "Térkép nem jeleníthető meg (hibás GPS koordináta) !!!",
       "Figyelem:", "Térkép: NINCS BETÖLTVE.", nullptr},
      {"", "47,5", "19", true, "Nem megfelelő karakter van a GPS szélesség mezőben !!!",
       "Hiba történt:", "Térkép: NINCS BETÖLTVE.", nullptr},
      {"Rossz", "", "", true, "Hibás a település koordinátája az adatállományban !!!",
       "Figyelem:", "Térkép: Település.", nullptr},
      {"Messze", "", "", true, "Hibás a település koordinátája az adatállományban !!!",
       "Figyelem:", "Térkép: Település.", nullptr},
      {"", "147.5", "19.05", true, "A GPS szélesség -90 és 90 fok között lehet !!!",
       "Hiba történt:", "Térkép: NINCS BETÖLTVE.", nullptr},
      {"", "47.5", "-190", true, "A GPS hosszúság -180 és 180 fok között lehet !!!",
       "Hiba történt:", "Térkép: NINCS BETÖLTVE.", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.settlement) + "|" + c.latitude + "|" + c.longitude);
    messages.clear();
    probe.online = c.online;
    whileShowing(Form12, [&] {
      Form12->Edit3->setText(QString::fromUtf8(c.settlement));
      Form12->Edit4->setText(QString::fromUtf8(c.latitude));
      Form12->Edit5->setText(QString::fromUtf8(c.longitude));
      // Calls are counted from here, so those made while the window opened are left out.
      const int asked = probe.calls;
      clickMapLink(Form12->MapArea1);
      masterdata::MapArea &map = *Form12->MapArea1;
      if (!c.message) {
        EXPECT_EQ(messages.count(), 0u);
      } else {
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.last().caption, QString::fromUtf8(c.caption));
      }
      EXPECT_EQ(map.Label9->text(), QString::fromUtf8(c.mapState));
      EXPECT_EQ(map.Label8->text(), c.online ? kOnline : kOffline);
      // A refused coordinate ends the request before the online test; the others ask twice,
      // for the tiles' server.
      EXPECT_EQ(probe.calls - asked,
                QString::fromUtf8(c.caption ? c.caption : "") == "Hiba történt:" ? 0 : 2);
      if (probe.calls > asked) EXPECT_EQ(probe.server, "a.tile.openstreetmap.org");
      // Exactly the named page exists, and neither page exists when the row names none.
      for (const QString &page : {masterdata::kGpsPage, masterdata::kSettlementPage})
        EXPECT_EQ(pageExists(page), c.page && page == QLatin1String(c.page)) << page.toStdString();
      if (c.page) {
        // The written page must match the golden file byte for byte.
        EXPECT_EQ(pageBytes(QString::fromLatin1(c.page)), golden(c.page));
        EXPECT_EQ(map.WebBrowser1->url(), pageUrl(QString::fromLatin1(c.page)));
      } else {
        EXPECT_EQ(map.WebBrowser1->url(), kBlank);
      }
      // Offline, the empty map's place says why; online it shows the page or stays white.
      EXPECT_EQ(paintedBlankText(map.WebBrowser1), c.online ? QString() : kNoMapOffline);
    });
  }
}

// The system's own online test on a machine whose platform cannot tell and where the tiles'
// server's name does not resolve (no network).
class NoNetworkProbe : public shell::SystemOnlineProbe {
 public:
  // Every server name the probe tried, in order.
  QStringList lookedUp;

 protected:
  int reachability() override { return -1; }
  bool lookUp(const QString &server, int) override {
    lookedUp << server;
    return false;
  }
};

TEST_F(PlaceMap, WithoutANetworkTheWindowSaysSoAndShowsNoPage) {
  NoNetworkProbe offline;
  shell::ScopedOnlineProbe guard(offline);
  whileShowing(Form12, [&] {
    EXPECT_EQ(Form12->MapArea1->Label8->text(), kOffline);
    EXPECT_EQ(paintedBlankText(Form12->MapArea1->WebBrowser1), kNoMapOffline);
    Form12->Edit4->setText(QStringLiteral("47.5"));
    Form12->Edit5->setText(QStringLiteral("19.05"));
    clickMapLink(Form12->MapArea1);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Térkép nem jeleníthető meg, mert nincs internet kapcsolat !!!");
    EXPECT_EQ(Form12->MapArea1->Label8->text(), kOffline);
    EXPECT_EQ(Form12->MapArea1->WebBrowser1->url(), kBlank);
    EXPECT_FALSE(pageExists(masterdata::kGpsPage));
  });
  // There are three lookups: one for the opening state of the window and two for the map request,
  // as the counting probe found. The first is for the tiles' server.
  EXPECT_EQ(offline.lookedUp.size(), 3);
  EXPECT_EQ(offline.lookedUp.value(0), "a.tile.openstreetmap.org");
}

TEST_F(PlaceMap, AStorageErrorInTheSettlementSearchCountsAsNotFound) {
  addSettlement(QStringLiteral("Szentendre"), QStringLiteral("47.6696"), QStringLiteral("19.0763"));
  whileShowing(Form12, [&] {
    Form12->Edit3->setText(QStringLiteral("Szentendre"));
    {
      // Statements prepared on this handle fail while the guard lives. The guard ends with the
      // block, so the checks after it run against a working database.
      FailingNewStatements failing(dm->TdbDatabase1->handle());
      clickMapLink(Form12->MapArea1);
    }
    // The storage error appears first, and the search then reports the settlement as not found.
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Hiba történt !!!");
    EXPECT_EQ(messages.shown[0].caption, "Térkép állomány:");
    EXPECT_EQ(messages.shown[1].text, "A település nem található az adatállományban !");
    EXPECT_FALSE(pageExists(masterdata::kSettlementPage));
  });
}

TEST_F(PlaceMap, APageFolderThatCannotBeMadeWritesNothingAndSaysSo) {
  // A file where the folder should be: nothing can be made inside it.
  const QString blocker = folder.file(QStringLiteral("blocker"));
  QFile f(blocker);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  qputenv("XDG_DATA_HOME", blocker.toLocal8Bit());
  whileShowing(Form12, [&] {
    Form12->Edit4->setText(QStringLiteral("47.5"));
    Form12->Edit5->setText(QStringLiteral("19.05"));
    clickMapLink(Form12->MapArea1);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_TRUE(messages.last().text.startsWith("A térképoldal nem írható ki: "))
        << messages.last().text.toStdString();
    EXPECT_EQ(messages.last().caption, "Hiba történt:");
    EXPECT_EQ(Form12->MapArea1->WebBrowser1->url(), kBlank);
    // No web view was made, so a failed write started no web engine.
    EXPECT_EQ(Form12->MapArea1->WebBrowser1->view(), nullptr);
  });
}

TEST_F(PlaceMap, ThePageFolderIsTheUsersOwnAndOnlyTheOwnerMayEnterIt) {
  whileShowing(Form12, [&] {
    Form12->Edit4->setText(QStringLiteral("47.5"));
    Form12->Edit5->setText(QStringLiteral("19.05"));
    clickMapLink(Form12->MapArea1);
    // The page lies under the userdata folder the fixture set, not at the root of the temporary
    // folder.
    EXPECT_TRUE(pagePath(masterdata::kGpsPage).startsWith(folder.file(QStringLiteral("userdata/"))));
    EXPECT_TRUE(pageExists(masterdata::kGpsPage));
    EXPECT_FALSE(QFile::exists(folder.file(masterdata::kGpsPage)));
    // For the folder that holds the page, every group and other permission bit must be clear.
    const QFileInfo info(QFileInfo(pagePath(masterdata::kGpsPage)).path());
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
  });
}

TEST_F(PlaceMap, ClosingAPlaceWindowRemovesBothPagesAndAMissingPageIsNoError) {
  addPlace({"Balaton", "", "", "", "", ""});
  // The add, modify and delete windows each remove both pages when they close.
  for (forms::TFormBase *form : std::initializer_list<forms::TFormBase *>{Form12, Form13, Form16}) {
    SCOPED_TRACE(form->objectName().toStdString());
    // Both pages are made empty before each window opens, in the folder the page path names.
    QDir().mkpath(QFileInfo(pagePath(masterdata::kGpsPage)).path());
    for (const QString &page : {masterdata::kGpsPage, masterdata::kSettlementPage}) {
      QFile f(pagePath(page));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    whileShowing(form, [] {});
    EXPECT_FALSE(pageExists(masterdata::kGpsPage));
    EXPECT_FALSE(pageExists(masterdata::kSettlementPage));
    // A second show and close with the pages already gone must add no message, as the final count
    // checks.
    whileShowing(form, [] {});
  }
  EXPECT_EQ(messages.count(), 0u);
}

// What a script gives back in the page the browser shows, waited for.
QVariant runScript(QWebEngineView *view, const QString &script) {
  // The script runs asynchronously while the event loop spins for up to 30 seconds until the
  // callback stores the answer. On time-out the test fails and an empty QVariant is returned.
  QVariant result;
  bool done = false;
  view->page()->runJavaScript(script, [&](const QVariant &v) {
    result = v;
    done = true;
  });
  if (!QTest::qWaitFor([&] { return done; }, 30000)) ADD_FAILURE() << "no answer: " << script.toStdString();
  return result;
}

TEST_F(PlaceMap, TheRealEngineDrawsTheMapWithTheInstalledLibrary) {
  // This test needs the real web engine and the page's library. The web view is created only with
  // the first map request.
  whileShowing(Form12, [&] {
    web::WebBrowser *browser = Form12->MapArea1->WebBrowser1;
    // Showing the window started no web engine.
    EXPECT_EQ(browser->view(), nullptr);
    QSignalSpy loaded(browser, &web::WebBrowser::loadFinished);
    Form12->Edit4->setText(QStringLiteral("47.5"));
    Form12->Edit5->setText(QStringLiteral("19.05"));
    clickMapLink(Form12->MapArea1);
    ASSERT_NE(browser->view(), nullptr);
    // The load may have finished during the click, so an earlier signal counts; otherwise the test
    // waits up to a minute. The signal's first argument tells whether the load succeeded.
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(60000));
    EXPECT_TRUE(loaded.first().first().toBool());
    EXPECT_EQ(browser->view()->url(), pageUrl(masterdata::kGpsPage));
    EXPECT_EQ(browser->view()->title(), "OpenLayers - Ovta - Kavrik");
    // The library ran and the page's init() built the map: its two layers stand in the map
    // element, and the map is centred where the place is.
    EXPECT_EQ(runScript(browser->view(), QStringLiteral("typeof OpenLayers")).toString(), "object");
    EXPECT_EQ(
        runScript(browser->view(), QStringLiteral("map.layers.map(l => l.CLASS_NAME).join()")).toString(),
        "OpenLayers.Layer.OSM,OpenLayers.Layer.Markers");
    EXPECT_EQ(runScript(browser->view(), QStringLiteral("map.layers.filter(l => "
                                                        "document.getElementById('basicMap').contains(l.div))"
                                                        ".length"))
                  .toInt(),
              2);
    EXPECT_EQ(runScript(browser->view(), QStringLiteral("map.layers[1].markers.length")).toInt(), 1);
    // The centre is turned from the map's projection into EPSG:4326 longitude and latitude and
    // rounded to two places. 19.05,47.50 is the typed latitude 47.5 and longitude 19.05.
    const QString centre =
        runScript(browser->view(), QStringLiteral("var c = map.getCenter().transform("
                                                  "map.getProjectionObject(), "
                                                  "new OpenLayers.Projection('EPSG:4326'));"
                                                  "c.lon.toFixed(2) + ',' + c.lat.toFixed(2)"))
            .toString();
    EXPECT_EQ(centre, "19.05,47.50");
  });
}

// The web view arrives with the first map: the window it lies in must not be made again
// (a new native window is placed anew and jumps to a corner of the screen).
TEST_F(PlaceMap, TheWindowStaysWhereItIsWhenTheMapFirstShows) {
  if (QGuiApplication::platformName() == QLatin1String("offscreen"))
    GTEST_SKIP() << "offscreen windows are never made again; the run on an X server checks it";
  // A stored place with coordinates is made current so the modify window can map it; the add
  // window gets the same coordinates typed in.
  addPlace({"Balaton", "", "", "47.5", "19.05", ""});
  places().first();
  for (forms::TFormBase *form : std::initializer_list<forms::TFormBase *>{Form12, Form13}) {
    SCOPED_TRACE(form->objectName().toStdString());
    masterdata::MapArea *map = form == Form12 ? Form12->MapArea1 : Form13->MapArea1;
    whileShowing(form, [&] {
      if (form == Form12) {
        Form12->Edit4->setText(QStringLiteral("47.5"));
        Form12->Edit5->setText(QStringLiteral("19.05"));
      }
      // The window is moved to a known spot and exposed first, so its native window exists and its
      // id, handle and position can be compared after the load.
      form->move(150, 90);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
      const WId id = form->winId();
      const QWindow *handle = form->windowHandle();
      const QPoint at = form->pos();
      QSignalSpy loaded(map->WebBrowser1, &web::WebBrowser::loadFinished);
      clickMapLink(map);
      ASSERT_NE(map->WebBrowser1->view(), nullptr);
      ASSERT_TRUE(loaded.count() > 0 || loaded.wait(60000));
      EXPECT_EQ(form->winId(), id);
      EXPECT_EQ(form->windowHandle(), handle);
      EXPECT_EQ(form->pos(), at);
      EXPECT_TRUE(form->isVisible());
    });
  }
}

// ---- the modify window, its two dialogs ---------------------------------------------------

class PlaceModify : public PlaceWindows {
 protected:
  void SetUp() override {
    // Two places with coordinates are stored and the shared cursor is put on Balaton-part, which
    // the modify window shows when it opens.
    PlaceWindows::SetUp();
    addPlace({"Balaton-part", "Balaton", "Siófok", "46.9", "18.05", ""});
    addPlace({"Tisza-part", "Tisza", "Szeged", "46.25", "20.15", ""});
    places().first();
  }
  void showMap() {
    // Loads the GPS page of the current place and fails the test unless it shows.
    clickMapLink(Form13->MapArea1);
    ASSERT_EQ(Form13->MapArea1->Label9->text(), "Térkép: GPS.");
  }
};

TEST_F(PlaceModify, NavigatorMovesBlankTheMapAndAskTheOnlineStateAgainOtherButtonsDoNot) {
  whileShowing(Form13, [&] {
    EXPECT_EQ(Form13->Label2->text(), "2");
    EXPECT_EQ(Form13->DBEdit4->text(), "46.9");
    EXPECT_TRUE(Form13->DBEdit4->isReadOnly());
    EXPECT_FALSE(Form13->DBEdit2->isReadOnly());
    // Each move blanks the map and asks the online state once. The answer is offline only for
    // Last, and Label8 must show that.
    for (NavButton b : {NavButton::Next, NavButton::Prior, NavButton::Last, NavButton::First}) {
      showMap();
      const int asked = probe.calls;
      probe.online = b != NavButton::Last;
      Form13->DBNavigator1->btnClick(b);
      EXPECT_EQ(probe.calls, asked + 1);
      EXPECT_EQ(Form13->MapArea1->Label9->text(), kNoMap);
      EXPECT_EQ(Form13->MapArea1->Label8->text(), probe.online ? kOnline : kOffline);
      EXPECT_EQ(Form13->MapArea1->WebBrowser1->url(), kBlank);
      probe.online = true;
    }
    // A change posted or cancelled leaves the map as it is.
    showMap();
    // The water field is extended at its end and posted through the navigator. The post makes no
    // online call and leaves the map as it was.
    Form13->DBEdit2->setFocus();
    QTest::keyClick(Form13->DBEdit2, Qt::Key_End);
    typeText(Form13->DBEdit2, QStringLiteral(" (déli)"));
    const int asked = probe.calls;
    Form13->DBNavigator1->btnClick(NavButton::Post);
    EXPECT_EQ(Form13->MapArea1->Label9->text(), "Térkép: GPS.");
    EXPECT_EQ(probe.calls, asked);
  });
  EXPECT_EQ(storedPlace(QStringLiteral("Balaton-part")).place.water, "Balaton (déli)");
}

TEST_F(PlaceModify, ClosingPostsAPendingChangeAndTheSecondSlotIsFotoB) {
  // Slot 2 of the modify window, filled by MenuItem1Click, is stored as FOTOB. Closing with the
  // settlement edit still pending stores that edit.
  whileShowing(Form13, [&] {
    Form13->DBEdit3->setFocus();
    QTest::keyClick(Form13->DBEdit3, Qt::Key_End);
    typeText(Form13->DBEdit3, QStringLiteral("-fürdő"));
    // 100x50 lies within the 361x161 that a JPEG keeps, so the slot holds it unreduced.
    dialogs.choose(writePicture(QStringLiteral("b.jpg"), QSize(100, 50), "jpg"));
    Form13->MenuItem1Click();
    EXPECT_EQ(Form13->DBImage2->picture().size(), QSize(100, 50));
    click(Form13->BitBtn1);
    EXPECT_FALSE(Form13->isVisible());
  });
  const StoredPlace s = storedPlace(QStringLiteral("Balaton-part"));
  EXPECT_EQ(s.place.settlement, "Siófok-fürdő");
  EXPECT_TRUE(s.photoA.isNull());
  EXPECT_EQ(s.photoB.size(), QSize(100, 50));
}

TEST_F(PlaceModify, ARenameClashKeepsBothPlacesComesBackAndBlanksTheMapASuccessLeavesIt) {
  // SpeedButton1 opens the rename dialog Form14 modally. The timer set before the click runs its
  // steps once the dialog's loop starts, and BitBtn1Click closes the dialog so the click can
  // return.
  whileShowing(Form13, [&] {
    showMap();
    bool ran = false;
    QTimer::singleShot(0, Form14, [&] {
      EXPECT_EQ(Form14->Edit1->text(), "Balaton-part");
      Form14->Edit1->clear();
      typeInto(Form14->Edit1, QStringLiteral("Duna-part"));
      click(Form14->BitBtn2);
      EXPECT_EQ(messages.count(), 0u);
      EXPECT_EQ(Form13->MapArea1->Label9->text(), "Térkép: GPS.");

      Form14->Edit1->clear();
      // tisza-PART differs from Tisza-part only in case, so it clashes. The first rename was
      // already stored, which is why the current name is Duna-part.
      typeInto(Form14->Edit1, QStringLiteral("tisza-PART"));
      click(Form14->BitBtn2);
      ASSERT_EQ(messages.count(), 1u);
      EXPECT_EQ(messages.last().text, "Már szerepel ilyen nevű horgászhely az adatállományban !!!");
      EXPECT_EQ(messages.last().caption, "Hiba történt:");
      EXPECT_EQ(currentPlace(), "Duna-part");
      EXPECT_EQ(Form13->MapArea1->Label9->text(), kNoMap);
      EXPECT_EQ(Form13->MapArea1->WebBrowser1->url(), kBlank);
      ran = true;
      Form14->BitBtn1Click();
    });
    click(Form13->SpeedButton1);
    EXPECT_TRUE(ran);
  });
  EXPECT_EQ(storedPlaceNames(), QStringList({"Duna-part", "Tisza-part"}));
}

// On the last place, Tisza-part, SpeedButton2 opens the coordinates dialog Form15. Refused inputs
// change nothing stored, and BitBtn3 restores the stored values. Confirming with both fields empty
// stores both coordinates as empty, blanks the map and shows no message.
TEST_F(PlaceModify, TheCoordinatesDialogRefusesBadCharactersAndRangesPutsBackAndRemovesBothCoordinates) {
  places().last();
  whileShowing(Form13, [&] {
    showMap();
    bool ran = false;
    QTimer::singleShot(0, Form15, [&] {
      EXPECT_EQ(Form15->Edit1->text(), "46.25");
      EXPECT_EQ(Form15->Edit2->text(), "20.15");
      Form15->Edit1->clear();
      typeInto(Form15->Edit1, QStringLiteral("46,3"));
      click(Form15->BitBtn2);
      ASSERT_EQ(messages.count(), 1u);
      EXPECT_EQ(messages.last().text, "Nem megfelelő karakter van a GPS szélesség mezőben !!!");
      EXPECT_EQ(storedPlace(QStringLiteral("Tisza-part")).place.latitude, "46.25");
      EXPECT_EQ(Form13->MapArea1->Label9->text(), "Térkép: GPS.");
      Form15->Edit1->clear();
      typeInto(Form15->Edit1, QStringLiteral("-91"));
      click(Form15->BitBtn2);
      ASSERT_EQ(messages.count(), 2u);
      EXPECT_EQ(messages.last().text, "A GPS szélesség -90 és 90 fok között lehet !!!");
      EXPECT_EQ(storedPlace(QStringLiteral("Tisza-part")).place.latitude, "46.25");

      click(Form15->BitBtn3);
      EXPECT_EQ(Form15->Edit1->text(), "46.25");
      Form15->Edit1->clear();
      Form15->Edit2->clear();
      click(Form15->BitBtn2);
      // Still two messages, because empty coordinates are accepted.
      EXPECT_EQ(messages.count(), 2u);
      EXPECT_EQ(Form13->MapArea1->Label9->text(), kNoMap);
      EXPECT_EQ(Form13->MapArea1->WebBrowser1->url(), kBlank);
      ran = true;
      Form15->BitBtn1Click();
    });
    click(Form13->SpeedButton2);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(Form13->DBEdit4->text().isEmpty());
  });
  const StoredPlace s = storedPlace(QStringLiteral("Tisza-part"));
  EXPECT_EQ(s.place.latitude, "");
  EXPECT_EQ(s.place.longitude, "");
  EXPECT_EQ(places().state(), storage::DataSetState::Browse);
}

// With no stored place, the modify window takes no typing and opens no file dialog, and the rename
// and coordinates dialogs refuse their confirm. That gives four empty-table warnings in all, and
// no row is made.
TEST_F(PlaceWindows, OnAnEmptyTableNoWindowStoresANamelessPlace) {
  const QString kEmpty = QStringLiteral("Üres a horgászhely adattábla !!!");
  whileShowing(Form13, [&] {
    EXPECT_EQ(Form13->Label2->text(), "0");
    typeInto(Form13->DBEdit2, QStringLiteral("x"));
    EXPECT_TRUE(Form13->DBEdit2->text().isEmpty());
    Form13->Betltsfjlbl1Click();
    Form13->MenuItem4Click();
    EXPECT_TRUE(dialogs.requests.empty());
  });
  whileShowing(Form14, [&] {
    typeInto(Form14->Edit1, QStringLiteral("Duna-part"));
    click(Form14->BitBtn2);
  });
  whileShowing(Form15, [&] {
    EXPECT_TRUE(Form15->Edit1->text().isEmpty());
    typeInto(Form15->Edit1, QStringLiteral("47.5"));
    click(Form15->BitBtn2);
  });
  ASSERT_EQ(messages.count(), 4u);
  for (const auto &shown : messages.shown) {
    EXPECT_EQ(shown.text, kEmpty);
    EXPECT_EQ(shown.caption, "Figyelem:");
  }
  EXPECT_TRUE(storedPlaceNames().isEmpty());
  EXPECT_EQ(places().state(), storage::DataSetState::Browse);
}

// ---- the delete window ------------------------------------------------------------------

TEST_F(PlaceWindows, DeleteAsksFirstBlanksTheMapAndAfterTheLastPlaceSaysTheTableIsEmpty) {
  // The delete window shows the current place read-only, with a two-item menu and no Delete button
  // on its navigator. BitBtn2 deletes only after a yes.
  addPlace({"Balaton-part", "Balaton", "Siófok", "46.9", "18.05", ""});
  addPlace({"Tisza-part", "", "", "", "", ""});
  places().first();
  whileShowing(Form16, [&] {
    EXPECT_EQ(Form16->Label2->text(), "2");
    EXPECT_EQ(Form16->DBEdit3->text(), "Siófok");
    EXPECT_TRUE(Form16->DBEdit3->isReadOnly());
    EXPECT_EQ(Form16->PopupMenu2->actions().size(), 2);
    EXPECT_FALSE(Form16->DBNavigator1->isButtonVisible(NavButton::Delete));
    clickMapLink(Form16->MapArea1);
    EXPECT_EQ(Form16->MapArea1->Label9->text(), "Térkép: GPS.");

    messages.answerNo();
    click(Form16->BitBtn2);
    EXPECT_EQ(messages.last().text, "Biztosan törli a horgászhely adatait ?");
    EXPECT_EQ(messages.last().caption, "Figyelem:");
    EXPECT_EQ(Form16->Label2->text(), "2");
    EXPECT_EQ(Form16->MapArea1->Label9->text(), "Térkép: GPS.");

    const int asked = probe.calls;
    messages.answerYes();
    click(Form16->BitBtn2);
    EXPECT_EQ(Form16->Label2->text(), "1");
    EXPECT_EQ(Form16->DBEdit1->text(), "Tisza-part");
    EXPECT_EQ(Form16->MapArea1->Label9->text(), kNoMap);
    // The deletion moves on to the next place, and that move asks the online state once.
    EXPECT_EQ(probe.calls, asked + 1);

    messages.answerYes();
    click(Form16->BitBtn2);
    EXPECT_EQ(Form16->Label2->text(), "0");
    messages.clear();
    // On the empty table the question is still asked, and the empty-table warning follows it.
    messages.answerYes();
    click(Form16->BitBtn2);
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.shown[0].kind, forms::MessageKind::YesNo);
    EXPECT_EQ(messages.shown[1].text, "Üres a horgászhely adattábla !!!");
    EXPECT_EQ(messages.shown[1].caption, "Figyelem:");
  });
  EXPECT_TRUE(storedPlaceNames().isEmpty());
}

// The modify window takes the water and the settlement as long as the add window does.
TEST_F(PlaceModify, WaterAndSettlementTakeAtMostTwentyCharacters) {
  // The 29-character text is typed into both fields, and each keeps only its first 20 characters.
  const QString typed = QStringLiteral("Nagyon hosszú vízterület neve");  // 29 characters
  whileShowing(Form13, [&] {
    for (QLineEdit *e :
         {static_cast<QLineEdit *>(Form13->DBEdit2), static_cast<QLineEdit *>(Form13->DBEdit3)}) {
      // The field is clicked, emptied and typed into as a user would, so the length limit acts on
      // key presses.
      clickField(e, ClickAt::Middle);
      e->selectAll();
      QTest::keyClick(e, Qt::Key_Delete);
      typeText(e, typed);
      EXPECT_EQ(e->text(), typed.left(20));
    }
    Form13->DBNavigator1->btnClick(NavButton::Post);
  });
  const StoredPlace s = storedPlace(QStringLiteral("Balaton-part"));
  EXPECT_EQ(s.place.water, typed.left(20));
  EXPECT_EQ(s.place.settlement, typed.left(20));
  // Both windows take their limits from one table.
  Form12->ensureBuilt();
  // The add window's fields, now built, must carry the same limits.
  EXPECT_EQ(Form13->DBEdit2->maxLength(), Form12->Edit2->maxLength());
  EXPECT_EQ(Form13->DBEdit3->maxLength(), Form12->Edit3->maxLength());
}

}  // namespace
