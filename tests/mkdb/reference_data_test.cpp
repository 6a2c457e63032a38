// The reader of the reference data: the CSV format, the rules every field must meet, and
// the flags, checked before anything is written.
#include "reference_data.h"
#include "csv_reader.h"
#include "data_copy.h"
#include "qstring_print.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

using mkdb::CsvRecord;
using mkdb::DataFileError;

// Drops the line numbers so the values and the lines can be compared separately.
QList<QStringList> valuesOf(const QList<CsvRecord> &records) {
  QList<QStringList> out;
  for (const CsvRecord &r : records) out << r.values;
  return out;
}

TEST(CsvReader, ReadsFieldsByColumnNameWithQuotesWhereNeeded) {
  struct Case {
    const char *name;
    QByteArray text;
    QList<QStringList> values;
    QList<int> lines;
  };
  // The reader finds columns by header name, so a file with "B,A" still gives values in the order
  // A, B.
  const QStringList columns{"A", "B"};
  const QList<Case> cases{
      {"plain", "A,B\r\n1,x\r\n2,y\r\n", {{"1", "x"}, {"2", "y"}}, {2, 3}},
      {"columns in another order", "B,A\r\nx,1\r\n", {{"1", "x"}}, {2}},
      {"no line end after the last record", "A,B\r\n1,x", {{"1", "x"}}, {2}},
      {"empty fields", "A,B\r\n,\r\n1,\r\n", {{"", ""}, {"1", ""}}, {2, 3}},
      {"comma and doubled quote in quotes",
       "A,B\r\n\"1,5\",\"say \"\"hi\"\"\"\r\n",
       {{"1,5", "say \"hi\""}},
       {2}},
      {"line end in quotes",
       "A,B\r\n\"two\r\nlines\",x\r\n3,y\r\n",
       {{"two\r\nlines", "x"}, {"3", "y"}},
       {2, 4}},
      {"accented UTF-8", "A,B\r\nŐrség,Ű\r\n", {{"Őrség", "Ű"}}, {2}},
      {"header only", "A,B\r\n", {}, {}},
  };
  for (const Case &c : cases) {
    const QList<CsvRecord> records = mkdb::parseCsv(c.text, "t.csv", columns);
    EXPECT_EQ(valuesOf(records), c.values) << c.name;
    QList<int> lines;
    for (const CsvRecord &r : records) lines << r.line;
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST(CsvReader, RefusesMalformedTextNamingTheLine) {
  struct Case {
    QByteArray text;
    int line;
    const char *reason;
  };
  const QList<Case> cases{
      {"", 1, "hibás fejléc"},
      {"A\r\n1\r\n", 1, "hibás fejléc"},
      {"A,C\r\n1,2\r\n", 1, "hibás fejléc"},
      {"A,B,C\r\n1,2,3\r\n", 1, "hibás fejléc"},
      {"A,A\r\n1,2\r\n", 1, "hibás fejléc"},
      {"\xEF\xBB\xBF"
       "A,B\r\n1,2\r\n",
       1, "hibás fejléc"},
      {"A,B\r\n1,2\r\n3\r\n", 3, "1 mező áll a sorban 2 helyett"},
      {"A,B\r\n1,2,3\r\n", 2, "3 mező"},
      {"A,B\r\n1,2\r\n\r\n4,5\r\n", 3, "1 mező"},
      {"A,B\r\n1,2\n3,4\r\n", 2, "a sor vége nem CR LF"},
      {"A,B\r\n1,2\r3,4\r\n", 2, "a sor vége nem CR LF"},
      {"A,B\n1,2\n", 1, "a sor vége nem CR LF"},
      {"A,B\r\n1,x\"y\r\n", 2, "idézőjel egy idézőjel nélküli mezőben"},
      {"A,B\r\n1,2\r\n3,\"open\r\nstill\r\n", 3, "lezáratlan idézőjel"},
      {"A,B\r\n1,\"x\"y\r\n", 2, "a záró idézőjel után"},
      {"A,B\r\n1,\xC3\x28\r\n", 2, "nem érvényes UTF-8"},
  };
  for (const Case &c : cases) {
    try {
      mkdb::parseCsv(c.text, "t.csv", {"A", "B"});
      ADD_FAILURE() << "accepted: " << c.text.toStdString();
    } catch (const DataFileError &e) {
      EXPECT_EQ(e.file(), "t.csv");
      EXPECT_EQ(e.line(), c.line) << c.text.toStdString();
      // The reason is checked by substring, and the message must start with the file name and the
      // line prefix built from them.
      EXPECT_TRUE(e.reason().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
      EXPECT_TRUE(e.message().startsWith(QStringLiteral("t.csv, %1. sor: ").arg(c.line)))
          << e.message().toStdString();
    }
  }
}

TEST(CsvReader, NamesAMissingFile) {
  try {
    // A missing file gives a message with the file name and no line part.
    mkdb::readCsv("/nonexistent/irsz.csv", {"IRSZ"});
    FAIL();
  } catch (const DataFileError &e) {
    EXPECT_EQ(e.message(), "/nonexistent/irsz.csv: az állomány nem található");
  }
}

TEST(CsvReader, MessagesQuoteNamesAsTheyAre) {
  EXPECT_EQ(DataFileError("a%2.csv", 3, "„x%1” hibás").message(), "a%2.csv, 3. sor: „x%1” hibás");
  DataCopy copy;
  copy.replace("terk_telep.csv", "Aba,", "%1%2,");
  copy.replace("terk_telep.csv", "Abaliget,", "%1%2,");
  try {
    mkdb::readReferenceData(copy.path());
    FAIL();
  } catch (const DataFileError &e) {
    EXPECT_EQ(e.reason(), "a(z) „%1%2” település már szerepel a(z) 2. sorban");
  }
}

TEST(ReferenceData, ReadsTheShippedFolderWhole) {
  // The counts and the first flag are pinned to the shipped folder. The first flag's PNG must
  // decode to 320 by 240.
  const mkdb::ReferenceData data = mkdb::readReferenceData(TARKOLIN_REFDATA_DIR);
  EXPECT_EQ(data.postalCodes.size(), 3571);
  EXPECT_EQ(data.settlements.size(), 3155);
  ASSERT_EQ(data.flags.size(), 46);
  EXPECT_EQ(data.flags.first().orsz, "Albánia");
  EXPECT_EQ(QImage::fromData(data.flags.first().png, "PNG").size(), QSize(320, 240));
}

TEST(ReferenceData, FieldRules) {
  struct Case {
    // Each check returns an empty string for a good value and a reason otherwise.
    QString (*check)(const QString &);
    const char *value;
    bool good;
  };
  // Cases shown here: postal codes are exactly four ASCII digits, so other digit scripts fail.
  // Settlement names may have up to 20 characters; the long name has exactly 20. Coordinates need
  // a sign-optional decimal with a dot and digits on both sides. Latitude lies in -90..90,
  // longitude in -180..180, and a country code is two capital ASCII letters.
  const QList<Case> cases{
      {mkdb::checkPostalCode, "1011", true},
      {mkdb::checkPostalCode, "101", false},
      {mkdb::checkPostalCode, "10111", false},
      {mkdb::checkPostalCode, "10a1", false},
      {mkdb::checkPostalCode, "١٠١١", false},
      {mkdb::checkAreaCode, "", true},
      {mkdb::checkAreaCode, "22", true},
      {mkdb::checkAreaCode, "2-2", false},
      {mkdb::checkSettlement, "Jászfelsőszentgyörgy", true},
      {mkdb::checkSettlement, "Jászfelsőszentgyörgyx", false},
      {mkdb::checkSettlement, "", false},
      {mkdb::checkCountry, "", false},
      {mkdb::checkCountry, "Bosznia-Hercegovina", true},
      {mkdb::checkCountry, "Ország nevű hosszú, hosszú országnév!", false},
      {mkdb::checkCoordinate, "47.4984", true},
      {mkdb::checkCoordinate, "-0.5", true},
      {mkdb::checkCoordinate, "+19.0404", true},
      {mkdb::checkCoordinate, "47,4984", false},
      {mkdb::checkCoordinate, "47", false},
      {mkdb::checkCoordinate, ".5", false},
      {mkdb::checkCoordinate, "47.5;alert(1)", false},
      {mkdb::checkCoordinate, "", false},
      {mkdb::checkLatitude, "90.0", true},
      {mkdb::checkLatitude, "-90.0000", true},
      {mkdb::checkLatitude, "90.0001", false},
      {mkdb::checkLatitude, "147.5", false},
      {mkdb::checkLatitude, "-147.5", false},
      {mkdb::checkLatitude, "47,5", false},
      {mkdb::checkLongitude, "147.5", true},
      {mkdb::checkLongitude, "-180.0", true},
      {mkdb::checkLongitude, "180.5", false},
      {mkdb::checkLongitude, "19", false},
      {mkdb::checkCountryCode, "HU", true},
      {mkdb::checkCountryCode, "hu", false},
      {mkdb::checkCountryCode, "HUN", false},
      {mkdb::checkCountryCode, "..", false},
  };
  for (const Case &c : cases) EXPECT_EQ(c.check(QString::fromUtf8(c.value)).isEmpty(), c.good) << c.value;
}

// One broken copy per case: the whole folder is refused with the file, line and reason.
TEST(ReferenceData, RefusesABrokenCopyNamingFileLineAndReason) {
  struct Case {
    const char *file;
    QByteArray from, to;
    const char *reason;
    const char *lineStart;  // the line the fault is reported on; null for the header
  };
  const QList<Case> cases{
      {"irsz.csv", "1011,Budapest,1\r\n", "1011,,1\r\n", "TELEP üres", "1011,"},
      {"irsz.csv", "2094,Nagykovácsi,\r\n", "2094,Nagykovácsi,06\r\n", nullptr, nullptr},  // digits are fine
      {"irsz.csv", "2094,Nagykovácsi,\r\n", "2094,Nagykovácsi,2a\r\n", "TELK nem csak számjegyekből áll",
       "2094,"},
      {"irsz.csv", "1011,Budapest,1\r\n", "1011,Budapest-Belváros-Lipótváros,1\r\n",
       "hosszabb 20 karakternél", "1011,"},
      {"irsz.csv", "1011,Budapest,1\r\n", "1011,Budapest,1,x\r\n", "4 mező", "1011,"},
      {"terk_telep.csv", "TELEP,LAT,LON\r\n", "TELEP,LON,LAT,X\r\n", "hibás fejléc", "TELEP,"},
      {"terk_telep.csv", "Budapest,47.4984,19.0404\r\n", "Budapest,47,4984,19.0404\r\n", "4 mező",
       "Budapest,"},
      {"terk_telep.csv", "Budapest,47.4984,19.0404\r\n", "Budapest,47.4984,19\r\n",
       "LON nem előjeles tizedes", "Budapest,"},
      {"terk_telep.csv", "Abaliget,", "ABA,", "„ABA” település már szerepel a(z) 2. sorban", "ABA,"},
      {"terk_telep.csv", "Budapest,47.4984,19.0404\r\n", "Budapest,147.4984,19.0404\r\n",
       "LAT kívül esik a -90..90 fokos tartományon: „147.4984”", "Budapest,"},
      {"terk_telep.csv", "Budapest,47.4984,19.0404\r\n", "Budapest,47.4984,-190.0404\r\n",
       "LON kívül esik a -180..180 fokos tartományon: „-190.0404”", "Budapest,"},
      {"zaszlo.csv", "Magyarország,HU\r\n", ",HU\r\n", "ORSZ üres", ",HU"},
      {"zaszlo.csv", "Magyarország,HU\r\n", "Magyarország,../HU\r\n", "ISO nem két nagybetű",
       "Magyarország,"},
      {"zaszlo.csv", "Magyarország,HU\r\n", "Magyarország,XX\r\n", "zászlóképe hiányzik: flags/XX.png",
       "Magyarország,"},
  };
  for (const Case &c : cases) {
    DataCopy copy;
    // Each case works on a fresh copy of the shipped folder with one span of bytes replaced.
    copy.replace(c.file, c.from, c.to);
    // A null reason marks a change the reader must accept.
    if (!c.reason) {
      EXPECT_NO_THROW(mkdb::readReferenceData(copy.path())) << c.to.toStdString();
      continue;
    }
    // The expected line is found in the changed copy, wherever the edited row now stands.
    const int line = copy.lineOf(c.file, c.lineStart);
    try {
      mkdb::readReferenceData(copy.path());
      ADD_FAILURE() << "accepted: " << c.to.toStdString();
    } catch (const DataFileError &e) {
      // The error names the full path of the file inside the copy, not just its base name.
      EXPECT_EQ(e.file(), copy.file(c.file));
      EXPECT_EQ(e.line(), line) << e.message().toStdString();
      EXPECT_TRUE(e.reason().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
    }
  }
}

// A settlement of the postal codes whose coordinate row is gone: named where it first stands.
TEST(ReferenceData, RefusesASettlementWithoutCoordinatesNamingItsFirstPostalCodeLine) {
  DataCopy copy;
  copy.replace("terk_telep.csv", "Abaliget,46.1426,18.1168\r\n", "");
  const int line = copy.lineOf("irsz.csv", "7678,Abaliget,");
  ASSERT_GT(line, 1);
  try {
    mkdb::readReferenceData(copy.path());
    ADD_FAILURE() << "accepted";
  } catch (const DataFileError &e) {
    EXPECT_EQ(e.file(), copy.file("irsz.csv"));
    EXPECT_EQ(e.line(), line);
    EXPECT_EQ(e.reason(), "a(z) „Abaliget” településnek nincs sora a(z) terk_telep.csv fájlban");
  }
}

TEST(ReferenceData, RefusesAFlagThatIsNotAPngAndAMissingFile) {
  DataCopy notPng;
  // JPEG bytes are written under the .png name, so the check must look at the content, not the
  // extension.
  QImage(320, 240, QImage::Format_RGB32).save(notPng.file("flags/HU.png"), "JPG");
  DataCopy missing;
  QFile::remove(missing.file("terk_telep.csv"));
  struct Case {
    const DataCopy &copy;
    QString file;
    int line;
    const char *reason;
  };
  // Case holds the copies by reference; both copies outlive the loop.
  for (const Case &c : {Case{notPng, "zaszlo.csv", notPng.lineOf("zaszlo.csv", "Magyarország,"),
                             "a(z) „Magyarország” zászlóképe nem PNG kép: flags/HU.png"},
                        Case{missing, "terk_telep.csv", 0, "az állomány nem található"}}) {
    try {
      mkdb::readReferenceData(c.copy.path());
      ADD_FAILURE() << c.reason;
    } catch (const DataFileError &e) {
      EXPECT_EQ(e.file(), c.copy.file(c.file));
      EXPECT_EQ(e.line(), c.line);
      EXPECT_EQ(e.reason(), QString::fromUtf8(c.reason));
    }
  }
}

}  // namespace
