// The map page of a fishing place: a fixed page that loads the OpenLayers 2 script, draws
// OpenStreetMap tiles and sets one marker. Pure rules, apart from any window.
#pragma once

#include <QByteArray>
#include <QString>

namespace masterdata {

// The map library the page loads: OpenLayers 2 as the system's package installs it
// (libjs-openlayers), and its address as the page names it. Only the tiles come from the web.
extern const QString kMapScriptFile;
QString mapScriptAddress();
// The first server of the OpenStreetMap tiles the library's layer requests: the online test
// asks whether it can be reached.
extern const QString kTileServer;

// The page with its marker at this position, as its file holds it: 32 lines, each ended by
// CR LF, in Windows-1250. The two texts must be script numbers (isScriptNumber); they stand
// in the page's script trimmed, longitude first.
QByteArray mapPageBytes(const QString &longitude, const QString &latitude);

// A coordinate text that may stand in the page's script: trimmed, an optional "-", digits,
// and optionally "." followed by digits. Nothing else ever reaches the script.
bool isScriptNumber(const QString &text);

// The range rule of a coordinate: a text that is a number (isScriptNumber) lies within
// -limit..limit (90 for a latitude, 180 for a longitude); any other text passes, as the
// character rule and the map request judge it.
bool gpsTextInRange(const QString &text, double limit);
inline constexpr double kLatitudeLimit = 90;
inline constexpr double kLongitudeLimit = 180;

// The place windows' character rule for a coordinate: trimmed, only digits, "." and "-"
// (in any order and number); an empty text passes.
bool gpsTextValid(const QString &text);

}  // namespace masterdata
