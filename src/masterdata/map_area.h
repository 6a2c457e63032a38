// The map area of the fishing-place windows: the map link Label5, the online state Label8,
// the map state Label9 and the browser WebBrowser1. A click on the link writes the place's
// map page (from its own coordinates, or else from its nearest settlement's) and shows it,
// only while the computer is online. The pages go to the user's own data folder, never the
// program folder, and only numbers checked as such reach their script.
#pragma once

#include <QString>
#include <QWidget>

class QBoxLayout;
class QGridLayout;
class QLabel;

namespace web {
class WebBrowser;
}

namespace masterdata {

enum class Coordinate { Latitude, Longitude };

// The character check of a coordinate text (gpsTextValid), then its range check
// (gpsTextInRange), each with its message, caption "Hiba történt:"; false when the text is
// refused.
bool CheckGpsText(const QString &text, Coordinate which);

// Whether the computer can reach the map tiles' server, asked afresh each time; false on
// any failure.
bool IsInternetConnected();

// Tighter than the pattern's spacing, for the fields and the photo column of a window with
// the map: the two photos over the map fit a 768-pixel screen.
void tightenBesideMap(QGridLayout *fields, QBoxLayout *photos);

// The folder of the map pages: the application's data folder of the user, made (owner
// only) when missing. Empty when there is none and it cannot be made.
QString mapPageFolder();

// Deletes GPS.html, then TELEP.html, from the page folder; a missing page is no error.
void DeleteMapPages();

extern const QString kGpsPage;         // "GPS.html"
extern const QString kSettlementPage;  // "TELEP.html"

class MapArea : public QWidget {
  Q_OBJECT

 public:
  explicit MapArea(QWidget *parent = nullptr);

  // Label8 from a fresh online test when asked for; then the map blank: Label9 "Térkép:
  // NINCS BETÖLTVE.", the browser at 507 x 233 on "about:blank".
  void ResetMapView(bool onlineTest);
  // The map request of Label5 with the place's settlement, latitude and longitude texts.
  void WriteMapPage(const QString &settlement, const QString &latitude, const QString &longitude);

  QLabel *Label5 = nullptr;  // "Térkép -> klikk ide"
  QLabel *Label8 = nullptr;  // online state
  QLabel *Label9 = nullptr;  // map state
  web::WebBrowser *WebBrowser1 = nullptr;

 signals:
  // Label5 was clicked (or, having the focus, got the space key).
  void linkClicked();

 protected:
  bool eventFilter(QObject *watched, QEvent *e) override;

 private:
  void showOnlineState();
  void showSettlementPage(const QString &settlement);
  void showPage(const QString &pageName, const QString &longitude, const QString &latitude);
};

}  // namespace masterdata
