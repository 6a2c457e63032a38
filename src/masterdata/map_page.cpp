#include "masterdata/map_page.h"

#include "platform/shell/ansi_text.h"

#include <QRegularExpression>
#include <QUrl>

namespace masterdata {

const QString kMapScriptFile = QStringLiteral("/usr/share/javascript/openlayers/OpenLayers.js");

const QString kTileServer = QStringLiteral("a.tile.openstreetmap.org");

QString mapScriptAddress() {
  // A local file: the map draws without any script server, and no script is fetched from
  // the web to run on the user's computer. The library finds its marker images beside it.
  return QUrl::fromLocalFile(kMapScriptFile).toString(QUrl::FullyEncoded);
}

namespace {

// The page's lines; the position line (index 18) is made from the coordinates. In the
// assignments every "=" stands in the 28th column.
const char *const kPageLines[] = {
    "<!DOCTYPE HTML>",
    "<html>",
    "  <head>",
    "    <title>OpenLayers - Ovta - Kavrik</title>",
    "    <style type=\"text/css\">",
    "      html, body, #basicMap {",
    "          width: 486px;",
    "          height: 230px;",
    "          margin: 0;",
    "      }",
    "    </style>",
    nullptr,  // the script line
    "    <script>",
    "      function init() {",
    "        map = new OpenLayers.Map(\"basicMap\");",
    "        var mapnik         = new OpenLayers.Layer.OSM();",
    "        var fromProjection = new OpenLayers.Projection(\"EPSG:4326\");   // Transform from WGS 1984",
    "        var toProjection   = new OpenLayers.Projection(\"EPSG:900913\"); // to Spherical Mercator "
    "Projection",
    nullptr,  // the position line
    "        var zoom           = 13; ",
    "        map.addLayer(mapnik);",
    "\t\tvar markers = new OpenLayers.Layer.Markers( \"Markers\" );",
    "\t\tmap.addLayer(markers);",
    "\t\tmarkers.addMarker(new OpenLayers.Marker(position));\t\t",
    "        map.setCenter(position, zoom );",
    "      }",
    "    </script>",
    "  </head>",
    "  <body onload=\"init();\">",
    "    <div id=\"basicMap\"></div>",
    "  </body>",
    "</html>",
};
constexpr int kScriptLine = 11;
constexpr int kPositionLine = 18;

}  // namespace

QByteArray mapPageBytes(const QString &longitude, const QString &latitude) {
  QString page;
  int i = 0;
  for (const char *line : kPageLines) {
    if (i == kScriptLine)
      page += QStringLiteral("    <script src=\"") + mapScriptAddress() + QStringLiteral("\"></script>");
    else if (i == kPositionLine)
      page += QStringLiteral("        var position       = new OpenLayers.LonLat(") + longitude.trimmed() +
              QLatin1Char(',') + latitude.trimmed() +
              QStringLiteral(").transform( fromProjection, toProjection);");
    else
      page += QLatin1String(line);
    page += QLatin1String("\r\n");
    ++i;
  }
  return shell::toAnsi(page);
}

bool isScriptNumber(const QString &text) {
  static const QRegularExpression number(
      QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+(\\.[0-9]+)?")));
  return number.match(text.trimmed()).hasMatch();
}

bool gpsTextInRange(const QString &text, double limit) {
  if (!isScriptNumber(text)) return true;
  const double value = text.trimmed().toDouble();
  return value >= -limit && value <= limit;
}

bool gpsTextValid(const QString &text) {
  for (const QChar c : text.trimmed())
    if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('.') && c != QLatin1Char('-'))
      return false;
  return true;
}

}  // namespace masterdata
