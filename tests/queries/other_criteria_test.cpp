/*
 * Tests the window-free functions behind the other-criteria filter: validation, the refusal text,
 * the preview, building a detail filter, and the progress percentage. The rows() helper builds a
 * CriteriaRows with the given rows from index 0, leaving the remaining slots empty as untouched
 * form rows are. ValidateOtherCriteria and criteriaRefusal are expected to agree case by case.
 */
#include "queries/other_criteria.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

namespace {

using queries::CriteriaRows;

CriteriaRows rows(std::initializer_list<queries::CriteriaRowText> filled) {
  // Slots not given keep their default, which is empty text in all three boxes.
  CriteriaRows r;
  std::size_t i = 0;
  for (const auto &row : filled) r[i++] = row;
  return r;
}

TEST(OtherCriteria, ValidationRefusesWhatCannotRunAndAcceptsTheRest) {
  struct Case {
    const char *why;
    CriteriaRows rows;
    bool error;
  };
  // The rules shown here: at most one decimal separator, either a point or a comma, with blanks
  // around the number allowed. A numeric criterion needs digits, while a text criterion accepts a
  // value of blanks. An unknown criterion left with no operator or value is ignored beside a good
  // row, but on its own it is an error.
  const Case cases[] = {
      {"an empty form", rows({}), true},
      {"a name", rows({{"Fogott hal neve", "=", "Ponty"}}), false},
      {"blanks around the caption and operator", rows({{" Fogott hal neve ", " = ", "Ponty"}}), false},
      {"a text of blanks is a value", rows({{"Csali", "=", "   "}}), false},
      {"a weight with a comma", rows({{"Fogott hal súlya", ">", "2,5"}}), false},
      {"a weight with blanks around it", rows({{"Halak súlya összesen", ">", " 2,5 "}}), false},
      {"a whole weight", rows({{"Nemes halak súlya összesen", ">=", "3"}}), false},
      {"a weight with a point", rows({{"Fogott hal súlya", ">", "2.5"}}), false},
      {"a weight ending in a comma", rows({{"Fogott hal súlya", ">", "5,"}}), false},
      {"a weight starting with a comma", rows({{"Fogott hal súlya", ">", ",5"}}), false},
      {"commas only", rows({{"Egyéb halak súlya összesen", ">", ",,,"}}), true},
      {"two commas", rows({{"Fogott hal súlya", ">", "1,2,3"}}), true},
      {"a point and a comma", rows({{"Fogott hal súlya", ">", "1.2,3"}}), true},
      {"a weight with its unit", rows({{"Fogott hal súlya", ">", "2,5 kg"}}), true},
      {"a length with a comma", rows({{"Fogott hal hossza", ">", "40,5"}}), false},
      {"a length with a point", rows({{"Fogott hal hossza", ">", "40.5"}}), false},
      {"a count of blanks", rows({{"Halak száma összesen", "=", "  "}}), true},
      {"a count", rows({{"Halak száma összesen", "=", "0"}}), false},
      {"no operator", rows({{"Fogott hal neve", "", "Ponty"}}), true},
      {"an unknown operator", rows({{"Fogott hal neve", "=<", "Ponty"}}), true},
      {"no value", rows({{"Fogott hal neve", "=", ""}}), true},
      {"an unknown criterion with a value", rows({{"Hal", "=", "Ponty"}}), true},
      {"an operator alone", rows({{"", "=", ""}}), true},
      {"an unknown criterion alone beside a good row",
       rows({{"Fogott hal neve", "=", "Ponty"}, {"Valami", "", ""}}), false},
      {"an unknown criterion alone", rows({{"Valami", "", ""}}), true},
      {"a good row and a broken one", rows({{"Csali", "=", "Kukorica"}, {"Fogott hal súlya", ">", "x"}}),
       true},
  };
  for (const Case &c : cases) EXPECT_EQ(queries::ValidateOtherCriteria(c.rows), c.error) << c.why;
}

TEST(OtherCriteria, PreviewListsTheCompleteRowsAsTheyWereTyped) {
  // Only complete rows with a known criterion are listed. The caption is trimmed but the value
  // keeps its blanks, so " 2,5" yields two spaces after ">". The Csali row with no operator,
  // "Valami" and the empty slot are all left out.
  const CriteriaRows r = rows({{" Fogott hal neve", "=", "Ponty"},
                               {"Csali", "", "giliszta"},
                               {"Valami", "=", "x"},
                               {},
                               {"Fogott hal súlya", ">", " 2,5"}});
  EXPECT_EQ(queries::BuildCriteriaPreview(r),
            QStringList({"Fogott hal neve = Ponty", "Fogott hal súlya >  2,5"}));
  // No rows give an empty preview list, not one empty line.
  EXPECT_TRUE(queries::BuildCriteriaPreview(rows({})).isEmpty());
}

// The reason names the row, its criterion and what was expected there.
TEST(OtherCriteria, ARefusalSaysWhyAndWhere) {
  struct Case {
    CriteriaRows rows;
    const char *reason;
  };
  const Case cases[] = {
      {rows({}), "nincs megadott feltétel"},
      {rows({{"Valami", "", ""}}), "ismeretlen feltétel: Valami (1. sor)"},
      {rows({{"Csali", "=", "giliszta"}, {"Hal", "=", "Ponty"}}), "ismeretlen feltétel: Hal (2. sor)"},
      {rows({{"", "=", "5"}}), "hiányzó feltétel (1. sor)"},
      {rows({{"Csali", "=<", "giliszta"}}),
       "hiányzó vagy hibás összehasonlító jel a(z) Csali feltétel után (1. sor)"},
      {rows({{"Csali", "=", "giliszta"}, {"Fogott hal neve", "=", ""}}),
       "hiányzó érték a(z) Fogott hal neve feltétel után (2. sor)"},
      {rows({{"Fogott hal súlya", ">", "2,5 kg"}}),
       "a(z) Fogott hal súlya feltétel számmal hasonlítható össze (pl. 2,5 vagy 2.5), nem ezzel: '2,5 kg' "
       "(1. sor)"},
      {rows({{"Csali", "=", "giliszta"}, {}, {"Halak száma összesen", "=", "  "}}),
       "a(z) Halak száma összesen feltétel számmal hasonlítható össze (pl. 2,5 vagy 2.5), nem ezzel: '  ' "
       "(3. sor)"},
      {rows({{"Fogott hal súlya", ">", "2.5"}, {"Fogott hal hossza", "<=", " 40,5 "}}), ""},
  };
  // Row numbers in a reason are 1-based and count empty slots, so a broken third row after an
  // empty second one is reported as "3. sor". An empty reason must coincide with validation
  // passing.
  for (const Case &c : cases) {
    const QString reason = queries::criteriaRefusal(c.rows);
    EXPECT_EQ(reason, QString::fromUtf8(c.reason));
    EXPECT_EQ(queries::ValidateOtherCriteria(c.rows), !reason.isEmpty()) << reason.toStdString();
  }
}

// Every value is quoted, numbers included, and an apostrophe is doubled. Numbers are not
// converted, so "2,5" and "2.5" go in as typed, while blanks are trimmed (" 3 " becomes '3').
TEST(OtherCriteria, DetailFilterQuotesEveryValue) {
  const auto *name = queries::findOtherCriterion("Fogott hal neve");
  const auto *weight = queries::findOtherCriterion("Fogott hal súlya");
  const auto *total = queries::findOtherCriterion("Egyéb halak száma összesen");
  ASSERT_TRUE(name && weight && total);
  EXPECT_EQ(queries::detailFilterText(*name, "=", "Ponty"), "HAL = 'Ponty'");
  EXPECT_EQ(queries::detailFilterText(*name, "<>", "O'Brien"), "HAL <> 'O''Brien'");
  EXPECT_EQ(queries::detailFilterText(*weight, ">", "2,5"), "SULY > '2,5'");
  EXPECT_EQ(queries::detailFilterText(*weight, ">", "2.5"), "SULY > '2.5'");
  EXPECT_EQ(queries::detailFilterText(*total, "=", " 3 "), "EHSZ = '3'");
  EXPECT_EQ(queries::otherCriterionCaptions().size(), 14);
  // Caption lookup is case-sensitive: a lowercase first letter finds nothing.
  EXPECT_EQ(queries::findOtherCriterion("fogott hal neve"), nullptr);
}

TEST(OtherCriteria, PercentRoundsHalvesToEven) {
  struct Case {
    int walked, total;
    const char *text;
  };
  // Worked halves: 1/8 is 12.5%, which rounds to the even 12; 3/8 is 37.5%, which rounds to 38;
  // 5/8 is 62.5%, which rounds to 62. A total of 0 gives "0%" rather than a division by zero.
  const Case cases[] = {{0, 0, "0%"},  {0, 8, "0%"},  {1, 8, "12%"}, {3, 8, "38%"},
                        {5, 8, "62%"}, {1, 3, "33%"}, {2, 3, "67%"}, {8, 8, "100%"}};
  for (const Case &c : cases)
    EXPECT_EQ(queries::walkedPercent(c.walked, c.total), c.text) << c.walked << "/" << c.total;
}

}  // namespace
