// The steps the statistics window families share: a window's row is found by any of its names,
// and a name no table holds is refused rather than read as some other window.
#include <gtest/gtest.h>

#include "qstring_print.h"
#include "statistics/category_forms.h"
#include "statistics/detail_list_distribution_form.h"
#include "statistics/group_count_forms.h"
#include "statistics/habitat_distribution_form.h"
#include "statistics/statistics_window.h"
#include "statistics/trip_field_distribution_form.h"

namespace {

TEST(StatisticsWindowFamilies, ARowIsFoundByEachOfItsNames) {
  // A category dialog and its view share one row.
  EXPECT_EQ(&statistics::categoryMemberOf("Form86"), &statistics::categoryMemberOf("Form87"));
  EXPECT_EQ(statistics::categoryMemberOf("Form103").field, "TIDOSZV");
  EXPECT_EQ(statistics::groupCountMemberOf("Form105").field, "TELEP");
  EXPECT_STREQ(statistics::tripFieldMemberOf("Form138").field, "LEGNY");
  EXPECT_STREQ(statistics::detailListMemberOf("Form121").itemField, "CSALI");
}

TEST(StatisticsWindowFamilies, ANameNoTableHoldsIsRefused) {
  const struct {
    const char *family;
    void (*find)(const char *);
  } families[] = {
      {"category", [](const char *n) { statistics::categoryMemberOf(n); }},
      {"group count", [](const char *n) { statistics::groupCountMemberOf(n); }},
      {"trip field", [](const char *n) { statistics::tripFieldMemberOf(n); }},
      {"detail list", [](const char *n) { statistics::detailListMemberOf(n); }},
  };
  for (const auto &f : families) {
    // A window of another family, and no window at all.
    for (const char *name : {"Form83", "Form1090", ""})
      EXPECT_THROW(f.find(name), std::out_of_range) << f.family;
  }
}

TEST(StatisticsWindowFamilies, SharedTexts) {
  EXPECT_EQ(TForm85().windowTitle(), "Hal adatok megoszlása /Élőhely szerint/:");
  EXPECT_EQ(statistics::groupCountMemberOf("Form108").countCaption, "Csali adatokban tárolt típusok száma");
  EXPECT_EQ(statistics::doubleClickHint(QStringLiteral("Típus")),
            "Dupla click: Típus az egészhez viszonyítva|Dupla click: Típus az egészhez viszonyítva !");
}

}  // namespace
