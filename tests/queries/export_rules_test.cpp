#include "queries/export_rules.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

namespace {

using queries::kCsvType;
using queries::kNotGiven;
using queries::kTextType;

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
  for (const auto &[name, ext] : cases) EXPECT_EQ(queries::FileExtension(name), ext) << name.toStdString();
}

TEST(ExportRules, ABlankOrCancelledNameKeepsTheNameShown) {
  for (const QString &name : {QString(), QStringLiteral("   ")}) {
    const auto c = queries::ChooseExportFile(name, 2, QStringLiteral("/ki/a.csv"));
    EXPECT_EQ(c.name, "/ki/a.csv");
    EXPECT_EQ(c.type, kCsvType);
    const auto first = queries::ChooseExportFile(name, 2, kNotGiven);
    EXPECT_EQ(first.name, kNotGiven);
    EXPECT_EQ(first.type, kTextType);
  }
  EXPECT_EQ(queries::ChooseExportFile(QStringLiteral("/ki/a."), 1, kNotGiven).name, "/ki/a.");
  EXPECT_EQ(queries::ChooseExportFile(QStringLiteral("/ki/a."), 2, kNotGiven).type, kTextType);
}

TEST(ExportRules, PercentRoundsHalvesToTheEvenNeighbour) {
  struct Case {
    int n, count, percent;
  } cases[] = {{1, 8, 12}, {3, 8, 38}, {5, 8, 62},  {7, 8, 88},  {8, 8, 100},
               {1, 3, 33}, {2, 3, 67}, {1, 200, 0}, {3, 200, 2}, {0, 0, 0}};
  for (const Case &c : cases)
    EXPECT_EQ(queries::ProgressPercent(c.n, c.count), c.percent) << c.n << "/" << c.count;
}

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
  for (const auto &[value, written] : cases) EXPECT_EQ(queries::CsvValue(value), written);
}

TEST(ExportRules, CompanionsLieBesideTheMainFileWithoutItsExtension) {
  const std::pair<QString, QString> cases[] = {
      {"/adat/naplo.csv", "/adat/naplo_Hmodsz.csv"},
      {"/adat/naplo.dat", "/adat/naplo_Hmodsz.csv"},
      {"/adat/naplo", "/adat/naplo_Hmodsz.csv"},
      {"/adat.2024/naplo", "/adat.2024/naplo_Hmodsz.csv"},
      {"/adat/napló.2024.csv", "/adat/napló.2024_Hmodsz.csv"},
  };
  for (const auto &[main, companion] : cases)
    EXPECT_EQ(queries::CompanionFileName(main, QStringLiteral("_Hmodsz.csv")), companion);
}

}  // namespace
