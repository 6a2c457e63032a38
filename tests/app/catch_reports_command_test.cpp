// The catch log's list commands preview their report templates, made in the creation order.
#include "catchlog/catch_reports.h"
#include "kavrik_fixture.h"
#include "platform/report/preview.h"
#include "recording_previewer.h"

namespace {

class CatchListCommands : public KavrikTest {};

TEST_F(CatchListCommands, EachListCommandPreviewsItsTemplateOfEveryTrip) {
  // Both reports must exist before their commands can preview them.
  ASSERT_NE(QuickReport72, nullptr);
  ASSERT_NE(QuickReport75, nullptr);
  // Two trips on different days, so every report gets two pages.
  addRecord(table("Fogas"),
            {{"DATTOLIG", "2024.05.01 - 05:00 - 10:00"}, {"DAT", "2024.05.01"}, {"HHELY", "Tisza"}});
  addRecord(table("Fogas"),
            {{"DATTOLIG", "2024.05.02 - 06:00 - 09:00"}, {"DAT", "2024.05.02"}, {"HHELY", "Duna"}});
  report::RecordingPreviewer previews;
  // While `guard` lives, previews are recorded into `previews` instead of being shown.
  report::ScopedPreviewer guard(previews);
  const struct {
    const char *action, *report, *subtitle;
  } commands[] = {
      {"ltalnosadatok1", "QuickReport72", "/Általános adatok/"},
      {"Horgszmdszersfelszerels1", "QuickReport73", "/Alkalmazott horgász módszerek és felszerelések/"},
      {"Etetanyagscsali1", "QuickReport74", "/Etetőanyag és csali/"},
      {"Fogseredmnyek5", "QuickReport75", "/Fogás eredmények - fogott halak/"},
  };
  for (const auto &c : commands) {
    QAction *a = action(c.action);
    ASSERT_NE(a, nullptr) << c.action;
    ASSERT_TRUE(a->isEnabled()) << c.action;
    a->trigger();
    ASSERT_FALSE(previews.shown.empty()) << c.action;
    // Each command adds one preview, so its own is the last one recorded.
    const auto &shown = previews.shown.back();
    EXPECT_EQ(shown.report, QString::fromLatin1(c.report));
    ASSERT_EQ(shown.pages.size(), 2u) << c.action;  // one trip a page
    EXPECT_TRUE(shown.pages[0].texts().contains(QString::fromUtf8(c.subtitle)));
    // The second page holds the later trip, so pages follow the trips in date order.
    EXPECT_TRUE(shown.pages[1].texts().contains(QStringLiteral("2024.05.02")));
  }
  // Exactly one preview for each of the four commands.
  EXPECT_EQ(previews.shown.size(), 4u);
}

}  // namespace
