/*
 * Reads the three reference data files and their flag images, checks them, and inserts them into
 * the Irsz, Terk_Telep and Zaszlo tables. Each DataFile names a file and its columns, with one
 * check per field; readChecked reads the file through readCsv and runs those checks.
 * readReferenceData adds the rules that span files: settlement names need distinct Hungarian sort
 * keys, and every settlement of the postal codes needs a point. Everything is checked into a
 * ReferenceData before fillReferenceTables writes anything, binding the values as text and the
 * flags as PNG blobs.
 */
#include "reference_data.h"

#include "platform/storage/collation.h"
#include "sqlite_statement.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <map>
#include <set>

namespace mkdb {

namespace {

// The widths the forms give these texts: a settlement is looked up from the 20
// characters of a fishing place's settlement, a country searched with 35 characters.
constexpr int kSettlementWidth = 20;
constexpr int kCountryWidth = 35;

// Only ASCII 0 to 9 count as digits; an empty string passes, since no character fails.
bool allDigits(const QString &value) {
  for (QChar c : value)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// Width is counted in QString characters (UTF-16 units). An empty return means the value is
// accepted.
QString checkLength(const QString &value, int width) {
  if (value.isEmpty()) return QStringLiteral("üres");
  if (value.size() > width) return QStringLiteral("hosszabb %1 karakternél").arg(width);
  return {};
}

using Check = QString (*)(const QString &);
struct Column {
  const char *name;
  Check check;
};
struct DataFile {
  const char *name;
  QList<Column> columns;
};

// The column order here is the order of CsvRecord::values, so values[0] is the first column named
// here, whatever the order in the file.
const DataFile kPostalCodes{"irsz.csv",
                            {{"IRSZ", checkPostalCode}, {"TELEP", checkSettlement}, {"TELK", checkAreaCode}}};
const DataFile kSettlements{"terk_telep.csv",
                            {{"TELEP", checkSettlement}, {"LAT", checkLatitude}, {"LON", checkLongitude}}};
const DataFile kCountries{"zaszlo.csv", {{"ORSZ", checkCountry}, {"ISO", checkCountryCode}}};

QString dataPath(const QDir &folder, const DataFile &dataFile) {
  return folder.filePath(QString::fromLatin1(dataFile.name));
}

// Reads one file by its column names and checks every field of every record.
QList<CsvRecord> readChecked(const QDir &folder, const DataFile &dataFile) {
  QStringList names;
  for (const Column &c : dataFile.columns) names << QString::fromLatin1(c.name);
  const QString path = dataPath(folder, dataFile);
  const QList<CsvRecord> records = readCsv(path, names);
  for (const CsvRecord &r : records)
    for (qsizetype i = 0; i < dataFile.columns.size(); ++i) {
      // values[i] belongs to columns[i] because readCsv returns the values in the asked order. The
      // first failing field stops the read, with its column, reason and value in the message.
      const QString reason = dataFile.columns[i].check(r.values[i]);
      if (!reason.isEmpty())
        throw DataFileError(path, r.line, QStringLiteral("%1 %2: „%3”").arg(names[i], reason, r.values[i]));
    }
  return records;
}

// Settlements are looked up by key in Hungarian order, letter case ignored, so a second
// row that compares equal could never be found. Each name is weighed once, into its sort
// key, rather than at every comparison of the search tree.
void checkUniqueSettlements(const QDir &folder, const QList<CsvRecord> &records) {
  std::map<QByteArray, int> seen;
  for (const CsvRecord &r : records) {
    // The map keeps the line of the first occurrence, so a duplicate names both its own line and
    // that earlier line.
    const auto [it, added] = seen.emplace(storage::hungarianSortKey(r.values[0]), r.line);
    if (!added)
      throw DataFileError(dataPath(folder, kSettlements), r.line,
                          QStringLiteral("a(z) „%1” település már szerepel a(z) %2. sorban")
                              .arg(r.values[0], QString::number(it->second)));
  }
}

// A settlement of the postal codes without a point could never be shown on a map: its
// first line is named.
void checkEverySettlementHasAPoint(const QDir &folder, const QList<CsvRecord> &postalCodes,
                                   const QList<CsvRecord> &settlements) {
  const auto less = [](const QString &a, const QString &b) { return storage::compareHungarian(a, b) < 0; };
  // The set orders names with compareHungarian, so a lookup succeeds when that comparison calls
  // two names equal, not only when the strings are identical.
  std::set<QString, decltype(less)> points(less);
  for (const CsvRecord &r : settlements) points.insert(r.values[0]);
  // Postal-code rows are scanned in file order, and their TELEP is values[1].
  for (const CsvRecord &r : postalCodes)
    if (!points.contains(r.values[1]))
      throw DataFileError(dataPath(folder, kPostalCodes), r.line,
                          QStringLiteral("a(z) „%1” településnek nincs sora a(z) %2 fájlban")
                              .arg(r.values[1], QString::fromLatin1(kSettlements.name)));
}

QString checkRange(const QString &value, double limit) {
  const QString reason = checkCoordinate(value);
  if (!reason.isEmpty()) return reason;
  const double v = value.toDouble();
  // Both bounds are inclusive: a latitude of 90.0 passes and 90.5 fails. A value of 47 fails
  // earlier, as the decimal point is required.
  return v >= -limit && v <= limit ? QString()
                                   : QStringLiteral("kívül esik a -%1..%1 fokos tartományon").arg(limit);
}

QByteArray flagOf(const QDir &folder, const CsvRecord &r) {
  // The checked code fills the name, so HU gives flags/HU.png, relative to the data folder.
  const QString relative = QStringLiteral("flags/%1.png").arg(r.values[1]);
  const auto fault = [&](const QString &reason) {
    // Every fault text takes the country name as %1 and the flag path as %2 and is reported at the
    // country's line of zaszlo.csv.
    return DataFileError(dataPath(folder, kCountries), r.line, reason.arg(r.values[0], relative));
  };
  QFile f(folder.filePath(relative));
  if (!f.exists()) throw fault(QStringLiteral("a(z) „%1” zászlóképe hiányzik: %2"));
  if (!f.open(QIODevice::ReadOnly)) throw fault(QStringLiteral("a(z) „%1” zászlóképe nem olvasható: %2"));
  const QByteArray png = f.readAll();
  static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
  // Both the eight-byte PNG signature and a full decode are required, so a truncated or merely
  // renamed file is refused.
  if (!png.startsWith(signature) || QImage::fromData(png, "PNG").isNull())
    throw fault(QStringLiteral("a(z) „%1” zászlóképe nem PNG kép: %2"));
  return png;
}

void bindText(sqlite3_stmt *stmt, int index, const QString &value) {
  const QByteArray utf8 = value.toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the UTF-8 bytes before the local array goes away.
  sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

}  // namespace

QString checkPostalCode(const QString &value) {
  // Exactly four ASCII digits are needed, and the code stays text, so leading zeros are kept.
  return value.size() == 4 && allDigits(value) ? QString() : QStringLiteral("nem négy számjegy");
}

QString checkAreaCode(const QString &value) {
  // Any number of digits is accepted, none included.
  return allDigits(value) ? QString() : QStringLiteral("nem csak számjegyekből áll");
}

QString checkSettlement(const QString &value) {
  return checkLength(value, kSettlementWidth);
}

QString checkCountry(const QString &value) {
  return checkLength(value, kCountryWidth);
}

QString checkCoordinate(const QString &value) {
  // A dot with digits on both sides and an optional sign is required: -0.5 passes, while .5, 1.
  // and 1,5 fail.
  static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+\\.[0-9]+$"));
  return decimal.match(value).hasMatch() ? QString()
                                         : QStringLiteral("nem előjeles tizedes szám tizedesponttal");
}

QString checkLatitude(const QString &value) {
  return checkRange(value, 90);
}

QString checkLongitude(const QString &value) {
  return checkRange(value, 180);
}

// The code names a file in the flags folder, so nothing but two letters may reach the path.
QString checkCountryCode(const QString &value) {
  static const QRegularExpression code(QStringLiteral("^[A-Z]{2}$"));
  return code.match(value).hasMatch() ? QString() : QStringLiteral("nem két nagybetű");
}

// Postal codes are read before settlements because the point check needs both, and the countries
// come last. Each flag file is read as its row is taken. Any fault throws, so no partial result is
// returned.
ReferenceData readReferenceData(const QString &folderPath) {
  const QDir folder(folderPath);
  ReferenceData data;
  const QList<CsvRecord> postalCodes = readChecked(folder, kPostalCodes);
  for (const CsvRecord &r : postalCodes)
    data.postalCodes << PostalCode{r.values[0], r.values[1], r.values[2]};

  const QList<CsvRecord> settlements = readChecked(folder, kSettlements);
  checkUniqueSettlements(folder, settlements);
  checkEverySettlementHasAPoint(folder, postalCodes, settlements);
  for (const CsvRecord &r : settlements)
    data.settlements << SettlementPoint{r.values[0], r.values[1], r.values[2]};

  for (const CsvRecord &r : readChecked(folder, kCountries))
    data.flags << CountryFlag{r.values[0], flagOf(folder, r)};
  return data;
}

// Each statement is prepared once and reused for every row of its table; coordinates go in as the
// text read from the file.
void fillReferenceTables(sqlite3 *db, const ReferenceData &data) {
  Statement irsz = prepare(db, "INSERT INTO Irsz (IRSZ, TELEP, TELK) VALUES (?1, ?2, ?3)");
  for (const PostalCode &p : data.postalCodes) {
    bindText(irsz.get(), 1, p.irsz);
    bindText(irsz.get(), 2, p.telep);
    bindText(irsz.get(), 3, p.telk);
    stepDone(db, irsz.get(), "Irsz");
  }
  Statement point = prepare(db, "INSERT INTO Terk_Telep (TELEP, LAT, LON) VALUES (?1, ?2, ?3)");
  for (const SettlementPoint &s : data.settlements) {
    bindText(point.get(), 1, s.telep);
    bindText(point.get(), 2, s.lat);
    bindText(point.get(), 3, s.lon);
    stepDone(db, point.get(), "Terk_Telep");
  }
  Statement flag = prepare(db, "INSERT INTO Zaszlo (ORSZ, LOBOGO) VALUES (?1, ?2)");
  for (const CountryFlag &f : data.flags) {
    bindText(flag.get(), 1, f.orsz);
    sqlite3_bind_blob(flag.get(), 2, f.png.constData(), int(f.png.size()), SQLITE_TRANSIENT);
    stepDone(db, flag.get(), "Zaszlo");
  }
}

}  // namespace mkdb
