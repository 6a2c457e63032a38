// The shipped reference tables Irsz, Terk_Telep and Zaszlo, read from the data folder
// (irsz.csv, terk_telep.csv, zaszlo.csv and flags/<ISO>.png) and checked row by row
// before anything is written.
#pragma once

#include "csv_reader.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct sqlite3;

namespace mkdb {

struct PostalCode {
  QString irsz, telep, telk;  // TELK is empty where the data gives no area code
};
struct SettlementPoint {
  QString telep, lat, lon;  // coordinates as text with a decimal point, as the map page wants them
};
struct CountryFlag {
  QString orsz;
  QByteArray png;  // the flag file's bytes, unchanged
};

struct ReferenceData {
  QList<PostalCode> postalCodes;
  QList<SettlementPoint> settlements;
  QList<CountryFlag> flags;
};

// The rules one field must meet: an empty text when it does, else the reason.
QString checkPostalCode(const QString &value);   // four digits
QString checkAreaCode(const QString &value);     // digits, or empty
QString checkSettlement(const QString &value);   // 1-20 characters
QString checkCountry(const QString &value);      // 1-35 characters
QString checkCoordinate(const QString &value);   // signed decimal with a point
QString checkLatitude(const QString &value);     // a coordinate within -90..90
QString checkLongitude(const QString &value);    // a coordinate within -180..180
QString checkCountryCode(const QString &value);  // two capital letters A-Z

// Reads and checks the three files and every flag they name, and that every settlement of
// the postal codes has its coordinates. Throws DataFileError naming the file, the line and
// the reason of the first fault.
ReferenceData readReferenceData(const QString &folder);

// Fills Irsz, Terk_Telep and Zaszlo, which must be empty. Throws storage::StorageError.
void fillReferenceTables(sqlite3 *db, const ReferenceData &data);

}  // namespace mkdb
