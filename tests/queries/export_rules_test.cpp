/*
 * Checks the plain rules behind the export windows, each as a table of cases run through one
 * queries function: the extension of a file name, the name and type kept after a file choice, the
 * progress percent, CSV quoting, the names of companion files, and the wrapping of memo text into
 * display lines. Each failing case is reported with its input or its rule. No fixture is built;
 * every call takes values and returns one.
 */
#include "queries/export_rules.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

namespace {

using queries::kCsvType;
using queries::kNotGiven;
using queries::kTextType;

// Only the last part of the path can hold the extension: "/ki.d/napló" has none, because its dot
// lies in a directory. The dot itself is returned, outer blanks are dropped while inner ones stay
// (". txt " gives ". txt"), and a name ending in a dot gives ".".
TEST(ExportRules, FileExtensionStartsAtTheLastDotOfTheFileName) {
  const std::pair<QString, QString> cases[] = {
      {"/ki/napló.csv", ".csv"},
      {"/ki/napló", ""},
      {"/ki.d/napló", ""},
      {"/ki/napló.tar.TXT", ".TXT"},
      {"/ki/napló. txt ", ". txt"},
      {"Nem megadott.", "."},
      {"", ""},
  };
  for (const auto &[name, ext] : cases) EXPECT_EQ(queries::fileExtension(name), ext) << name.toStdString();
}

// An empty or all-blank name, as a cancelled dialog gives, keeps the name already shown. The type
// then follows that shown name: "/ki/a.csv" gives kCsvType, and kNotGiven gives kTextType.
TEST(ExportRules, ABlankOrCancelledNameKeepsTheNameShown) {
  for (const QString &name : {QString(), QStringLiteral("   ")}) {
    const auto c = queries::chooseExportFile(name, 2, QStringLiteral("/ki/a.csv"));
    EXPECT_EQ(c.name, "/ki/a.csv");
    EXPECT_EQ(c.type, kCsvType);
    const auto first = queries::chooseExportFile(name, 2, kNotGiven);
    EXPECT_EQ(first.name, kNotGiven);
    EXPECT_EQ(first.type, kTextType);
  }
  // A name ending in a bare dot is kept exactly as typed; with 2 its type is kTextType, not
  // kCsvType.
  EXPECT_EQ(queries::chooseExportFile(QStringLiteral("/ki/a."), 1, kNotGiven).name, "/ki/a.");
  EXPECT_EQ(queries::chooseExportFile(QStringLiteral("/ki/a."), 2, kNotGiven).type, kTextType);
}

// Worked: 1/8 is 12.5 and gives 12, 3/8 is 37.5 and gives 38, 5/8 is 62.5 and gives 62, and 7/8 is
// 87.5 and gives 88, so each half goes to its even neighbour. Likewise 3/200 is 1.5 and gives 2,
// and 1/200 is 0.5 and gives 0. A count of 0 gives 0 rather than dividing by zero.
TEST(ExportRules, PercentRoundsHalvesToTheEvenNeighbour) {
  struct Case {
    int n, count, percent;
  } cases[] = {{1, 8, 12}, {3, 8, 38}, {5, 8, 62},  {7, 8, 88},  {8, 8, 100},
               {1, 3, 33}, {2, 3, 67}, {1, 200, 0}, {3, 200, 2}, {0, 0, 0}};
  for (const Case &c : cases)
    EXPECT_EQ(queries::progressPercent(c.n, c.count), c.percent) << c.n << "/" << c.count;
}

// Quotes are added only for a semicolon, a double quote, CR or LF, and any inner double quote is
// doubled. Commas and single quotes leave the value bare.
TEST(ExportRules, CsvValuesAreQuotedOnlyWhereTheyWouldBreakTheLine) {
  const std::pair<QString, QString> cases[] = {
      {"Balaton", "Balaton"},
      {"", ""},
      {"Holt-ág; alsó", "\"Holt-ág; alsó\""},
      {"Az \"Öreg\" rész", "\"Az \"\"Öreg\"\" rész\""},
      {"két\r\nsor", "\"két\r\nsor\""},
      {"egy\nsor", "\"egy\nsor\""},
      {"kocsi\rvissza", "\"kocsi\rvissza\""},
      {"'idézett', vesszővel", "'idézett', vesszővel"},
  };
  for (const auto &[value, written] : cases) EXPECT_EQ(queries::csvValue(value), written);
}

// Only the extension of the last path part is replaced by the suffix: "/adat.2024/naplo" keeps its
// directory dot, and "napló.2024.csv" loses only ".csv". A main file with no extension or a
// different one gets the same companion.
TEST(ExportRules, CompanionsLieBesideTheMainFileWithoutItsExtension) {
  const std::pair<QString, QString> cases[] = {
      {"/adat/naplo.csv", "/adat/naplo_Hmodsz.csv"},
      {"/adat/naplo.dat", "/adat/naplo_Hmodsz.csv"},
      {"/adat/naplo", "/adat/naplo_Hmodsz.csv"},
      {"/adat.2024/naplo", "/adat.2024/naplo_Hmodsz.csv"},
      {"/adat/napló.2024.csv", "/adat/napló.2024_Hmodsz.csv"},
  };
  for (const auto &[main, companion] : cases)
    EXPECT_EQ(queries::companionFileName(main, QStringLiteral("_Hmodsz.csv")), companion);
}

// One case per rule of the memo's display lines; Hungarian letters count as one character.
TEST(ExportRules, MemoDisplayLines) {
  // 38 is the width used when none is passed. The size check makes sure that the cases built on
  // full really sit at that edge.
  const QString full = QStringLiteral("Őszi ködben a Duna partján horgásztunk");  // 38 characters
  ASSERT_EQ(full.size(), 38);
  struct Case {
    const char *rule;
    QString text;
    QStringList lines;
  };
  // Worked: for full plus " egész nap…", the 38 characters fit and the blank after them becomes
  // the break. That blank stays at the end of the first line. A run of 45 ő holds no blank, so it
  // is cut after 38, leaving 7 ő and " x".
  const Case cases[] = {
      {"an empty memo gives no line", "", {}},
      {"a short text is one line", "Rövid.", {"Rövid."}},
      {"CR LF, LF and CR each end a line", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"an empty paragraph gives an empty line", "a\r\n\r\nb", {"a", "", "b"}},
      {"a text ending in a line break gets no empty last line", "a\r\n", {"a"}},
      {"a text of 38 characters fits", full, {full}},
      {"a longer paragraph breaks after the last blank that lets its words fit",
       full + " egész nap, amíg be nem sötétedett.",
       {full + " ", "egész nap, amíg be nem sötétedett."}},
      {"a word that would pass the width goes to the next line",
       "Árvíztűrő tükörfúrógép és egy kis pontyhal",
       {"Árvíztűrő tükörfúrógép és egy kis ", "pontyhal"}},
      {"the blanks at the break stay at the end of the line", full + "   vége", {full + "   ", "vége"}},
      {"a word longer than the line is cut at 38",
       QString(45, QChar(u'ő')) + " x",
       {QString(38, QChar(u'ő')), QString(7, QChar(u'ő')) + " x"}},
      {"each paragraph wraps alone", full + " egy\nkettő", {full + " ", "egy", "kettő"}},
  };
  for (const Case &c : cases) EXPECT_EQ(queries::memoDisplayLines(c.text), c.lines) << c.rule;
  // The second argument sets the width: with 4, "abc " fills the first line and "def" starts the
  // next.
  EXPECT_EQ(queries::memoDisplayLines(QStringLiteral("abc def"), 4), QStringList({"abc ", "def"}));
}

// A letter stored as a base letter and its accent ("e" + U+0301), or a character written as
// a surrogate pair, is one letter of the width and never split by a break.
TEST(ExportRules, MemoDisplayLinesCountAndKeepLettersWhole) {
  // The width counts letters as they are seen, not QString code units. The size checks confirm
  // that e and rod each take two code units, so the cases test that difference.
  const QString e = QString::fromUtf16(u"e\u0301");        // é, decomposed
  const QString o = QString::fromUtf16(u"o\u0308\u0301");  // two accents on one letter
  const QString rod = QString::fromUtf16(u"\U0001F3A3");   // fishing pole, a surrogate pair
  ASSERT_EQ(e.size(), 2);
  ASSERT_EQ(rod.size(), 2);
  struct Case {
    const char *rule;
    QString text;
    QStringList lines;
  };
  // Worked: 37 x plus a decomposed é make 38 letters but 39 code units. The cut still falls after
  // the é with its accent, and "yyy" goes to the next line. Thirty é plus " abcdefg" make 38
  // letters and fit on one line.
  const Case cases[] = {
      {"a long decomposed word is cut after 38 letters", e.repeated(45), {e.repeated(38), e.repeated(7)}},
      {"a letter and its accent at the cut stay together",
       QString(37, QLatin1Char('x')) + e + QStringLiteral("yyy"),
       {QString(37, QLatin1Char('x')) + e, QStringLiteral("yyy")}},
      {"two accents on the letter at the cut stay with it",
       QString(37, QLatin1Char('x')) + o + QStringLiteral("yy"),
       {QString(37, QLatin1Char('x')) + o, QStringLiteral("yy")}},
      {"a character of a surrogate pair at the cut stays whole",
       QString(37, QLatin1Char('a')) + rod + QStringLiteral("bc"),
       {QString(37, QLatin1Char('a')) + rod, QStringLiteral("bc")}},
      {"decomposed letters take one place each when words are fitted",
       e.repeated(30) + QStringLiteral(" abcdefg"),
       {e.repeated(30) + QStringLiteral(" abcdefg")}},
      {"a blank after 38 decomposed letters is the break",
       e.repeated(38) + QStringLiteral(" vége"),
       {e.repeated(38) + QStringLiteral(" "), QStringLiteral("vége")}},
  };
  for (const Case &c : cases) EXPECT_EQ(queries::memoDisplayLines(c.text), c.lines) << c.rule;
}

}  // namespace
