/*
 * Checks a fishing place's coordinate texts, tests whether the tile server can be reached and
 * drives the map area widget. WriteMapPage checks both coordinates and tests the connection. It
 * then picks the GPS page when both coordinates are given, or else the settlement's coordinates
 * from the data module's map table. showPage writes the page into the user's data folder and
 * points the browser at it. ResetMapView and showOnlineState keep Label8 and Label9 in step with
 * the browser, and DeleteMapPages removes the written pages.
 */
#include "masterdata/map_area.h"

#include "datastore/data_module.h"
#include "masterdata/map_page.h"
#include "masterdata/master_forms.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/messages.h"
#include "platform/shell/seams.h"
#include "platform/storage/table.h"
#include "platform/web/web_browser.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace masterdata {

const QString kGpsPage = QStringLiteral("GPS.html");
const QString kSettlementPage = QStringLiteral("TELEP.html");

using forms::named;

namespace {

constexpr int kBrowserWidth = 507;
constexpr int kBrowserHeight = 233;

const QString kMapNone = QStringLiteral("Térkép: NINCS BETÖLTVE.");
const QString kOnlineText = QStringLiteral("Internet kapcsolat: RENDBEN.");
const QString kOfflineText = QStringLiteral("Internet kapcsolat: NINCS.");
const QString kMapGps = QStringLiteral("Térkép: GPS.");
const QString kMapSettlement = QStringLiteral("Térkép: Település.");
const QString kNoMapOffline = QStringLiteral("Térkép nem jeleníthető meg, mert nincs internet kapcsolat.");

}  // namespace

// The check runs in two steps, characters first and then range. gpsTextInRange passes any text
// that is not a plain number, so "1-2" clears both steps here and is only caught by isScriptNumber
// later in WriteMapPage.
bool CheckGpsText(const QString &text, Coordinate which) {
  const bool latitude = which == Coordinate::Latitude;
  if (!gpsTextValid(text)) {
    forms::showMessage(latitude ? QStringLiteral("Nem megfelelő karakter van a GPS szélesség mezőben !!!")
                                : QStringLiteral("Nem megfelelő karakter van a GPS hosszúság mezőben !!!"),
                       kErrorCaption);
    return false;
  }
  // A position off the globe would be stored and drawn somewhere else.
  if (!gpsTextInRange(text, latitude ? kLatitudeLimit : kLongitudeLimit)) {
    forms::showMessage(latitude ? QStringLiteral("A GPS szélesség -90 és 90 fok között lehet !!!")
                                : QStringLiteral("A GPS hosszúság -180 és 180 fok között lehet !!!"),
                       kErrorCaption);
    return false;
  }
  return true;
}

void tightenBesideMap(QGridLayout *fields, QBoxLayout *photos) {
  fields->setContentsMargins(6, 4, 6, 4);
  fields->setVerticalSpacing(4);
  photos->setSpacing(3);
}

bool IsInternetConnected() {
  // Any exception from the probe counts as offline, so a failing probe never aborts a window's
  // showing.
  try {
    return shell::onlineProbe().isOnline(kTileServer);
  } catch (...) {
    return false;
  }
}

// An existing folder is returned as it is; only a newly made folder gets owner-only permissions.
QString mapPageFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // Empty when Qt knows no writable location; showPage then reports the bare page name as
  // unwritable.
  if (folder.isEmpty()) return {};
  if (QDir(folder).exists()) return folder;
  if (!QDir().mkpath(folder)) return {};
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return folder;
}

// Uses the writable location directly and never creates it. QFile::remove on a missing file only
// returns false, which is ignored.
void DeleteMapPages() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (folder.isEmpty()) return;
  for (const QString &page : {kGpsPage, kSettlementPage}) QFile::remove(folder + QLatin1Char('/') + page);
}

MapArea::MapArea(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MapArea1"));
  Label5 = named(new QLabel(QStringLiteral("Térkép -> klikk ide"), this), "Label5");
  Label5->setCursor(Qt::PointingHandCursor);
  Label5->setFocusPolicy(Qt::StrongFocus);
  forms::setHint(Label5, QStringLiteral("Horgászhely megjelenítése térképen !"));
  Label5->installEventFilter(this);
  Label8 = named(new QLabel(this), "Label8");
  // Room for the longer state from the start: a window laid out while the label was empty
  // or offline must not cut the online text.
  Label8->setMinimumWidth(Label8->fontMetrics().horizontalAdvance(kOnlineText) + 2);
  Label9 = named(new QLabel(kMapNone, this), "Label9");
  WebBrowser1 = named(new web::WebBrowser(this), "WebBrowser1");
  // The same fixed size that ResetMapView restores.
  WebBrowser1->setFixedSize(kBrowserWidth, kBrowserHeight);
  WebBrowser1->setAccessibleName(QStringLiteral("Térkép"));
  // The browser may read local files only from the folder of the map library script, which each
  // written page loads.
  WebBrowser1->setReadableFolders({QFileInfo(kMapScriptFile).path()});

  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  auto *labels = new QVBoxLayout;
  labels->addWidget(Label5);
  labels->addSpacing(8);
  labels->addWidget(Label8);
  labels->addWidget(Label9);
  labels->addStretch(1);
  row->addLayout(labels);
  row->addStretch(1);
  row->addWidget(WebBrowser1, 0, Qt::AlignRight | Qt::AlignTop);
}

bool MapArea::eventFilter(QObject *watched, QEvent *e) {
  if (watched == Label5) {
    if (e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton &&
        Label5->rect().contains(static_cast<QMouseEvent *>(e)->position().toPoint())) {
      emit linkClicked();
      return true;
    }
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Space) {
      emit linkClicked();
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

void MapArea::showOnlineState() {
  const bool online = IsInternetConnected();
  Label8->setText(online ? kOnlineText : kOfflineText);
  // Offline, the map's place says why it stays empty.
  WebBrowser1->setBlankText(online ? QString() : kNoMapOffline);
}

void MapArea::ResetMapView(bool onlineTest) {
  // With onlineTest false, no network probe runs and Label8 keeps its text.
  if (onlineTest) showOnlineState();
  Label9->setText(kMapNone);
  WebBrowser1->setFixedSize(kBrowserWidth, kBrowserHeight);
  WebBrowser1->navigate(web::blankPage());
}

void MapArea::WriteMapPage(const QString &settlement, const QString &latitude, const QString &longitude) {
  forms::runGuarded(this, [&] {
    // Both texts are checked before any network test, so a bad character is reported even when
    // offline.
    if (!CheckGpsText(latitude, Coordinate::Latitude) || !CheckGpsText(longitude, Coordinate::Longitude))
      return;
    // Offline, the browser is blanked too, so an earlier map never stays beside the warning.
    if (!IsInternetConnected()) {
      showOnlineState();
      WebBrowser1->navigate(web::blankPage());
      forms::showMessage(QStringLiteral("Térkép nem jeleníthető meg, mert nincs internet kapcsolat !!!"),
                         kWarningCaption);
      return;
    }
    showOnlineState();
    // A blank or whitespace-only text means not given. GPS is used only when both coordinates are
    // given; for example, latitude "47.5" with an empty longitude falls through to the settlement.
    const bool bothCoordinates = !latitude.trimmed().isEmpty() && !longitude.trimmed().isEmpty();
    if (bothCoordinates) {
      // A text that passes the character check can still be no number ("1-2"): it would
      // be script code on the page.
      if (!isScriptNumber(latitude) || !isScriptNumber(longitude)) {
        forms::showMessage(QStringLiteral("Térkép nem jeleníthető meg (hibás GPS koordináta) !!!"),
                           kWarningCaption);
        return;
      }
      Label9->setText(kMapGps);
      // showPage takes the longitude first, matching the page's LonLat order.
      showPage(kGpsPage, longitude, latitude);
    } else if (!settlement.trimmed().isEmpty()) {
      showSettlementPage(settlement.trimmed());
    } else {
      // With neither coordinates nor a settlement, the map state returns to none and the browser
      // to blank.
      Label9->setText(kMapNone);
      WebBrowser1->navigate(web::blankPage());
      forms::showMessage(QStringLiteral("Térkép nem jeleníthető meg (legközelebbi települést vagy a GPS "
                                        "koordinátákat meg kell adni) !!!"),
                         kWarningCaption);
    }
  });
}

void MapArea::showSettlementPage(const QString &settlement) {
  // Label9 already reads Settlement, even if the lookup or its coordinates fail below.
  Label9->setText(kMapSettlement);
  storage::Table *settlements = DataModule2 ? DataModule2->tbl_Terkep : nullptr;
  // A missing data module, a closed table or a failed TELEP lookup all count as not found;
  // findKeyReported is only reached on an active table.
  const bool found = settlements && settlements->isActive() &&
                     dbctrls::findKeyReported(*settlements, QStringLiteral("TELEP"), {settlement},
                                              QStringLiteral("Térkép állomány:"));
  if (!found) {
    forms::showMessage(QStringLiteral("A település nem található az adatállományban !"), kWarningCaption);
    return;
  }
  const QString longitude = settlements->fieldByName(QStringLiteral("LON")).asString();
  const QString latitude = settlements->fieldByName(QStringLiteral("LAT")).asString();
  // The table may come from anywhere (a restored archive): only numbers reach the script.
  if (!isScriptNumber(longitude) || !isScriptNumber(latitude) || !gpsTextInRange(latitude, kLatitudeLimit) ||
      !gpsTextInRange(longitude, kLongitudeLimit)) {
    forms::showMessage(QStringLiteral("Hibás a település koordinátája az adatállományban !!!"),
                       kWarningCaption);
    return;
  }
  showPage(kSettlementPage, longitude, latitude);
}

void MapArea::showPage(const QString &pageName, const QString &longitude, const QString &latitude) {
  const QString folder = mapPageFolder();
  // With no folder, the bare page name only serves the error message. Nothing is written, because
  // the empty-folder test below fails first.
  const QString path = folder.isEmpty() ? pageName : folder + QLatin1Char('/') + pageName;
  // QSaveFile writes to a temporary file and replaces the page only on commit, so a failed write
  // never leaves half a page for the browser.
  QSaveFile file(path);
  const QByteArray page = mapPageBytes(longitude, latitude);
  // A short write counts as failure; for example, 900 of 1000 bytes written fails before commit.
  if (folder.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(page) != page.size() ||
      !file.commit()) {
    forms::showMessage(
        QStringLiteral("A térképoldal nem írható ki: %1 !!!").arg(QDir::toNativeSeparators(path)),
        kErrorCaption);
    return;
  }
  // Navigation starts only after the page has been committed.
  WebBrowser1->navigate(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

}  // namespace masterdata
