// The map page as bytes, and the two rules that decide which coordinate texts pass.
#include "masterdata/map_page.h"
#include "qstring_print.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

// Reads a fixture file from the TARKOLIN_FIXTURES folder. A failed open is only a non-fatal
// expectation, so the test goes on with an empty array and the page comparison that follows fails
// as well.
QByteArray golden(const char *name) {
  QFile f(QStringLiteral(TARKOLIN_FIXTURES "/") + QLatin1String(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

// The whole-page byte comparison comes first. The structural checks after it point at the part of
// the layout that differs when the golden file and the page drift apart.
TEST(MapPage, IsTheGoldenPageLineForLine) {
  const QByteArray page = masterdata::mapPageBytes(QStringLiteral("19.05"), QStringLiteral("47.5"));
  EXPECT_EQ(page, golden("GPS.html"));

  // Its layout, read off the bytes: 32 lines each ended by CR LF.
  ASSERT_TRUE(page.startsWith("<!DOCTYPE HTML>\r\n"));
  ASSERT_TRUE(page.endsWith("</html>\r\n"));
  // Splitting on LF alone leaves the CR on every piece, so the loop below can prove that each line
  // ends in CR LF rather than a bare LF.
  QList<QByteArray> lines = page.split('\n');
  ASSERT_EQ(lines.size(), 33);  // the last CR LF leaves an empty rest
  EXPECT_TRUE(lines.last().isEmpty());
  lines.removeLast();
  for (QByteArray &line : lines) {
    ASSERT_TRUE(line.endsWith('\r'));
    line.chop(1);
  }
  // Indices here are zero-based: lines[19] is the page's 20th line. The failure message on the
  // loop below adds one to print the page's own line number.
  EXPECT_TRUE(lines[19].endsWith("13; "));
  EXPECT_TRUE(lines[23].endsWith(");\t\t"));
  EXPECT_TRUE(lines[21].startsWith("\t\tvar markers"));
  for (int i = 15; i <= 19; ++i) EXPECT_EQ(lines[i].indexOf('='), 27) << "line " << i + 1;
  EXPECT_EQ(lines[11], "    <script src=\"file:///usr/share/javascript/openlayers/OpenLayers.js\"></script>");
  EXPECT_EQ(lines[18],
            "        var position       = new OpenLayers.LonLat(19.05,47.5).transform( fromProjection, "
            "toProjection);");
}

// Leading and trailing blanks are dropped before the coordinates reach the script, so " 19.05" and
// "47.5 " give exactly the golden page.
TEST(MapPage, TheScriptGetsTheNumbersWithoutTheirBlanks) {
  EXPECT_EQ(masterdata::mapPageBytes(QStringLiteral(" 19.05"), QStringLiteral("47.5 ")), golden("GPS.html"));
}

// The character check only looks at which characters occur, so "", "1-2" and ".." pass it. Whether
// the text has the shape of a number is the second, separate rule.
TEST(MapPage, WhichTextsPassTheCharacterCheckAndWhichAreNumbers) {
  const struct {
    const char *text;
    bool characters;  // gpsTextValid
    bool number;      // isScriptNumber
  } cases[] = {
      {"47.5", true, true},
      {"-19.05", true, true},
      {" 47 ", true, true},
      {"47", true, true},
      {"", true, false},
      {"   ", true, false},
      {"1-2", true, false},
      {"..", true, false},
      {"-", true, false},
      {"47.", true, false},
      {".5", true, false},
      {"--1", true, false},
      {"47,5", false, false},
      {"47.5a", false, false},
      {"47.5);alert(1", false, false},
      {"4\n7", false, false},
      {"47.5\n", true, true},              // trimmed like any blank
      {"\xd9\xa4\xd9\xa7", false, false},  // Arabic-Indic digits are no digits here
  };
  for (const auto &c : cases) {
    // Decoding as UTF-8 turns the multi-byte case into real non-ASCII characters rather than
    // Latin-1 bytes.
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(masterdata::gpsTextValid(text), c.characters) << c.text;
    EXPECT_EQ(masterdata::isScriptNumber(text), c.number) << c.text;
  }
}

// The range rule rejects only numbers off the globe. Non-numbers such as "", "1-2" and "47,5" pass
// and are left to the other rules. " 147.5 " shows that blanks are trimmed before comparing, and
// "00000000091" is read as 91, above the limit of 90.
TEST(MapPage, ANumberMustLieOnTheGlobeOtherTextsAreLeftToTheOtherRules) {
  const struct {
    const char *text;
    double limit;
    bool inRange;
  } cases[] = {
      {"90", 90, true},           {"-90", 90, true},    {"90.0001", 90, false}, {"-90.5", 90, false},
      {" 147.5 ", 90, false},     {"147.5", 180, true}, {"180", 180, true},     {"-180.01", 180, false},
      {"00000000091", 90, false}, {"", 90, true},       {"1-2", 90, true},      {"47,5", 90, true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(masterdata::gpsTextInRange(QString::fromLatin1(c.text), c.limit), c.inRange) << c.text;
}

}  // namespace
