/*
 * Checks how filter rows become preview lines and how those lines become one filter text. A table
 * of cases runs BuildFilterPreview with the kFish captions, compares the lines, then joins them
 * with joinFilterPreview, both as a list and as the newline-joined text a memo holds. Separate
 * tests cover trimming of a hand-edited preview and a row writer that replaces the standard step
 * for some fields.
 */
#include <gtest/gtest.h>

#include "platform/dbctrls/filter_preview.h"
#include "qstring_print.h"

using namespace dbctrls;

namespace {

// Captions map to field names only on an exact match; a caption in another letter case is quoted
// like a constant.
const FilterFields kFish{{QStringLiteral("Név"), QStringLiteral("NEV")},
                         {QStringLiteral("Legnagyobb súly"), QStringLiteral("SULY")},
                         {QStringLiteral("Védett hal"), QStringLiteral("VEDETT")},
                         {QStringLiteral("Nemes Hal"), QStringLiteral("NEMES")}};

// The what text is printed with each failure and names the case.
struct PreviewCase {
  const char *what;
  std::vector<FilterRowTexts> rows;
  QStringList lines;  // the preview
  QString text;       // what "Beállít" gives the table
};

class FilterPreviewCases : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(FilterPreviewCases, RowsGiveTheseLinesAndThisText) {
  const PreviewCase &c = GetParam();
  // The rows are read in order; empty rows add no line.
  const QStringList lines = BuildFilterPreview(c.rows, kFish);
  EXPECT_EQ(lines, c.lines) << c.what;
  EXPECT_EQ(joinFilterPreview(lines), c.text) << c.what;
  // The preview as the memo holds it joins the same way.
  EXPECT_EQ(joinFilterPreview(lines.join(u'\n')), c.text) << c.what;
}

// Cases are named by index, because the what texts contain spaces and cannot serve as test names.
INSTANTIATE_TEST_SUITE_P(
    Builder, FilterPreviewCases,
    ::testing::Values(
        PreviewCase{"the example: the second line ends in the blank of its empty logic word",
                    {{"Név", "=", "Ponty", "And"}, {"Legnagyobb súly", ">", "2,5", ""}, {}},
                    {"NEV = 'Ponty' And", "SULY > '2,5' "},
                    "NEV = 'Ponty' And SULY > '2,5'"},
        PreviewCase{"blanks around every input are trimmed",
                    {{"  Név ", " = ", "  Ponty  ", " Or  "}},
                    {"NEV = 'Ponty' Or"},
                    "NEV = 'Ponty' Or"},
        PreviewCase{"an unknown caption is a quoted constant in the field's place",
                    {{"Súly", "=", "2", ""}},
                    {"'Súly' = '2' "},
                    "'Súly' = '2'"},
        PreviewCase{
            "a caption in lower case is no caption",
            {{"név", "=", "Ponty", ""}, {"Védett Hal", "=", "True", ""}, {"Nemes hal", "=", "True", ""}},
            {"'név' = 'Ponty' ", "'Védett Hal' = 'True' ", "'Nemes hal' = 'True' "},
            "'név' = 'Ponty' 'Védett Hal' = 'True' 'Nemes hal' = 'True'"},
        PreviewCase{"the two flags map exactly",
                    {{"Védett hal", "=", "True", "Or"}, {"Nemes Hal", "=", "False", ""}},
                    {"VEDETT = 'True' Or", "NEMES = 'False' "},
                    "VEDETT = 'True' Or NEMES = 'False'"},
        PreviewCase{"field and operator with an empty value compare with the empty text",
                    {{"Név", "<>", "", ""}},
                    {"NEV <> '' "},
                    "NEV <> ''"},
        PreviewCase{"field and operator with a blank value compare with the empty text",
                    {{"Név", "=", "   ", "And"}, {"Legnagyobb súly", ">", "", ""}},
                    {"NEV = '' And", "SULY > '' "},
                    "NEV = '' And SULY > ''"},
        PreviewCase{"a value without a field keeps its blanks and the join trims them away",
                    {{"", "", "   ", ""}},
                    {"      "},
                    ""},
        PreviewCase{
            "a field without an operator gives no empty text", {{"Név", "", "", ""}}, {"NEV   "}, "NEV"},
        PreviewCase{"a quote inside a value is doubled: the value stays a value",
                    {{"Név", "=", "O'Brien", ""}, {"Név", "=", "x' Or NEV <> '", ""}},
                    {"NEV = 'O''Brien' ", "NEV = 'x'' Or NEV <> ''' "},
                    "NEV = 'O''Brien' NEV = 'x'' Or NEV <> '''"},
        PreviewCase{"a quote in an unknown caption and in a logic word is doubled too",
                    {{"Hal'", "=", "a", "'Or"}},
                    {"'Hal''' = 'a' '''Or'"},
                    "'Hal''' = 'a' '''Or'"},
        PreviewCase{"an empty middle row leaves no gap",
                    {{"Név", "=", "Ponty", "Or"}, {"", "", "", ""}, {"Név", "=", "Csuka", ""}},
                    {"NEV = 'Ponty' Or", "NEV = 'Csuka' "},
                    "NEV = 'Ponty' Or NEV = 'Csuka'"},
        PreviewCase{"a logic word in lower case is quoted, and one after the last row stays",
                    {{"Név", "=", "Ponty", "and"}, {"Név", "=", "Csuka", "Xor"}},
                    {"NEV = 'Ponty' 'and'", "NEV = 'Csuka' Xor"},
                    "NEV = 'Ponty' 'and' NEV = 'Csuka' Xor"},
        PreviewCase{"a typed operator passes unquoted",
                    {{"Név", "LIKE", "P%", ""}, {"Név", "=<", "Ponty", ""}},
                    {"NEV LIKE 'P%' ", "NEV =< 'Ponty' "},
                    "NEV LIKE 'P%' NEV =< 'Ponty'"},
        PreviewCase{"no filled row gives no line and the empty text", {{}, {}, {}}, {}, ""}),
    [](const ::testing::TestParamInfo<PreviewCase> &info) { return "case" + std::to_string(info.index); });

// Each line is trimmed and blank lines are dropped, while spaces inside a line stay: "NEV =
// 'Ponty'   Or" and "SULY > '2,5'" join with one space.
TEST(FilterPreview, TheJoinTrimsEveryLineOfAHandEditedPreview) {
  EXPECT_EQ(joinFilterPreview(QStringLiteral("  NEV = 'Ponty'   Or  \n\n\tSULY > '2,5'  ")),
            "NEV = 'Ponty'   Or  SULY > '2,5'");
  EXPECT_EQ(joinFilterPreview(QString()), "");
  EXPECT_EQ(joinFilterPreview(QStringLiteral(" \n  \n ")), "");
}

TEST(FilterPreview, AReplacedRowStepWritesItsOwnFieldAndValueParts) {
  // A field name can itself carry quotes; it is written as given.
  const FilterFields fields{{QStringLiteral("Dátum"), QStringLiteral("\"DAT\"")},
                            {QStringLiteral("Légnyomás"), QStringLiteral("LEGNY")}};
  // Integer fields: the value bare, also when empty.
  const FilterRowWriter bareIntegers = [](const FilterRowTexts &row, const FilterFields &f) {
    // Starts from the standard parts, so only the value changes for the chosen field.
    FilterRowParts p = standardFilterRow(row, f);
    // Légnyomás keeps its trimmed value unquoted: " 1013 " becomes 1013, and an empty value stays
    // empty, giving "LEGNY =  " with two trailing blanks.
    if (row.field.trimmed() == u"Légnyomás") p.value = row.value.trimmed();
    return p;
  };
  const std::vector<FilterRowTexts> rows{
      {"Dátum", ">=", "2024.05.01", "And"}, {"Légnyomás", ">", " 1013 ", "Or"}, {"Légnyomás", "=", "", ""}};
  // Dátum goes through the standard step, so its value is still quoted.
  EXPECT_EQ(BuildFilterPreview(rows, fields, bareIntegers),
            (QStringList{"\"DAT\" >= '2024.05.01' And", "LEGNY > 1013 Or", "LEGNY =  "}));
  // The standard step quotes the same values.
  EXPECT_EQ(BuildFilterPreview(rows, fields),
            (QStringList{"\"DAT\" >= '2024.05.01' And", "LEGNY > '1013' Or", "LEGNY = '' "}));
}

}  // namespace
