// The general catch filter's row step: fields as the catch log's filter writes them, the
// integer fields' values bare, everything else as every filter window writes it.
#include "queries/general_catch_filter.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

using dbctrls::FilterRowTexts;

namespace {

// Checks, without any window, how the general catch filter turns typed rows into filter lines.
// preview feeds rows through dbctrls::BuildFilterPreview, using the filter's caption-to-field list
// and queries::generalCatchFilterRow as the writer for each row. Each test therefore sees the
// lines the window's preview would hold. The field list itself is then checked for its size, its
// order, its uniqueness and its three bare fields.
QStringList preview(const std::vector<FilterRowTexts> &rows) {
  return dbctrls::BuildFilterPreview(rows, queries::generalCatchFilterFields(),
                                     &queries::generalCatchFilterRow);
}

TEST(GeneralCatchFilterRow, WritesEachRowAsTheCatchLogsFilterReadsIt) {
  struct Case {
    const char *why;
    FilterRowTexts row;
    const char *line;
  };
  // Each line is field, operator, value and connector joined by single spaces, so an empty
  // connector leaves a trailing blank and an empty bare value leaves two, as in "LEGNY =  ".
  // Captions match after trimming but keep their case, and an unmatched caption is quoted like a
  // value.
  const Case cases[] = {
      {"a text field: its value quoted", {"Horgászhely", "=", "Duna", "And"}, "HHELY = 'Duna' And"},
      {"the date inside double quotes", {"Dátum", ">=", "2024.05.02", "And"}, "\"DAT\" >= '2024.05.02' And"},
      {"an integer bare, trimmed", {"Vízhőmérséklet", ">", " 18 ", ""}, "VIZHOM > 18 "},
      {"wind strength bare, with a comma as typed", {"Szélerősség", "<=", "2,5", "Or"}, "SZELERO <= 2,5 Or"},
      {"air pressure with no value: nothing after the operator", {"Légnyomás", "=", "", ""}, "LEGNY =  "},
      {"air pressure with blanks only: trimmed to nothing", {"Légnyomás", "=", "   ", ""}, "LEGNY =  "},
      {"a caption with blanks around it is still the caption",
       {"  Légnyomás ", "<", "1000", ""},
       "LEGNY < 1000 "},
      {"a text field with no value compares with ''", {"Időjárás", "=", "", ""}, "IDOJAR = '' "},
      {"the Boolean field quoted", {"Ellenőrzés / Halőr volt", "=", "True", ""}, "ELL = 'True' "},
      {"a caption in lower case is no caption: quoted, its value too",
       {"légnyomás", "=", "5", ""},
       "'légnyomás' = '5' "},
      {"an unknown caption is quoted", {"Hőmérséklet", ">", "5", ""}, "'Hőmérséklet' > '5' "},
      {"a quote inside a value is doubled", {"Egyéb", "=", "O'Brien", ""}, "EGYEB = 'O''Brien' "},
      {"an integer value that is not a number stays bare for the storage to refuse",
       {"Vízhőmérséklet", "=", "meleg", ""},
       "VIZHOM = meleg "},
      {"the last of the other-data captions",
       {"Egyéb - B (Fogás eredmények)", "<>", "x", ""},
       "EBFOGAS <> 'x' "},
  };
  for (const Case &c : cases) {
    // Names the case in any failure reported during this pass.
    SCOPED_TRACE(c.why);
    EXPECT_EQ(preview({c.row}), QStringList{QString::fromUtf8(c.line)});
  }
}

TEST(GeneralCatchFilterRow, ThePartsExampleAndEmptyRowsBetween) {
  // Empty rows give no line wherever they sit, and joining the lines with spaces drops the last
  // line's trailing blank.
  const std::vector<FilterRowTexts> rows = {
      {"Horgászhely", "=", "Duna", "And"}, {}, {"Vízhőmérséklet", ">", "18", ""}, {}, {}};
  const QStringList lines = preview(rows);
  EXPECT_EQ(lines, QStringList({"HHELY = 'Duna' And", "VIZHOM > 18 "}));
  EXPECT_EQ(dbctrls::joinFilterPreview(lines), "HHELY = 'Duna' And VIZHOM > 18");
}

TEST(GeneralCatchFilterFields, TwentyOneCaptionsInTheirOrderEachOnce) {
  const dbctrls::FilterFields fields = queries::generalCatchFilterFields();
  ASSERT_EQ(fields.size(), 21u);
  EXPECT_EQ(fields.front().caption, "Dátum");
  EXPECT_EQ(fields.front().field, "\"DAT\"");
  EXPECT_EQ(fields[14].caption, "Ellenőrzés / Halőr volt");
  EXPECT_EQ(fields.back().caption, "Egyéb - B (Fogás eredmények)");
  QStringList captions;
  QStringList names;
  for (const auto &f : fields) {
    captions << f.caption;
    names << f.field;
  }
  // removeDuplicates returns how many entries it removed, so 0 means each caption and each field
  // name occurs once.
  EXPECT_EQ(captions.removeDuplicates(), 0);
  EXPECT_EQ(names.removeDuplicates(), 0);
  QStringList bare;
  for (const auto &f : queries::kGeneralCatchFields)
    if (f.bare) bare << QString::fromUtf8(f.field);
  // The bare fields must be exactly these, in the order kGeneralCatchFields lists them.
  EXPECT_EQ(bare, QStringList({"VIZHOM", "LEGNY", "SZELERO"}));
}

}  // namespace
