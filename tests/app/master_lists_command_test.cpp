// The master tables' list commands preview their report templates, made in the creation order.
#include "kavrik_fixture.h"
#include "masterdata/master_reports.h"
#include "platform/report/preview.h"
#include "recording_previewer.h"

namespace {

// Each pass of the test below drives one of these commands, first on an empty table and then on
// one with two rows.
class MasterListCommands : public KavrikTest {};

// One row per list command: the menu action's name, the table it lists, the name of the report
// object it previews, the preview title and the message for an empty table.
struct ListCommand {
  const char *action, *table, *report, *title, *emptyMessage;
};

const ListCommand kCommands[] = {
    {"Listzs2", "T_Elohely", "QuickReport66", "Élőhely Adatok Listája", "Üres az élőhely adattábla !!!"},
    {"Listzs3", "T_Hal", "QuickReport91", "Hal adatok listája", "Üres a hal adattábla !!!"},
    {"Listzs4", "T_Horgaszhely", "QuickReport67", "Horgászhely adatok listája",
     "Üres a horgászhely adattábla !!!"},
    {"Listzs5", "T_Hmodszer", "QuickReport68", "Horgászmódszer adatok listája",
     "Üres a horgászmódszer adattábla !!!"},
    {"Listzs6", "T_Felsz", "QuickReport69", "Felszerelés adatok listája", "Üres a felszerelés adattábla !!!"},
    {"Listzs7", "T_Eanyag", "QuickReport70", "Etetőanyag adatok listája", "Üres az etetőanyag adattábla !!!"},
    {"Listzs8", "T_Csali", "QuickReport71", "Csali adatok listája", "Üres a csali adattábla !!!"},
};

TEST_F(MasterListCommands, EachListCommandPreviewsItsTemplateOfEveryRecordAndRefusesAnEmptyTable) {
  // Previews are recorded here instead of shown while the guard is alive, so each trigger that
  // reaches the report adds one entry to previews.shown.
  report::RecordingPreviewer previews;
  report::ScopedPreviewer guard(previews);
  for (const ListCommand &c : kCommands) {
    SCOPED_TRACE(c.action);
    QAction *a = action(c.action);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled());
    // The report template must already exist as a created object before its command is run.
    ASSERT_NE(app::createdObject(QString::fromLatin1(c.report)), nullptr);

    // Empty: the guard answers and nothing is previewed.
    messages_.shown.clear();
    // The table starts with no rows, so this first trigger meets only the empty-table message.
    a->trigger();
    EXPECT_TRUE(previews.shown.empty());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, QString::fromUtf8(c.emptyMessage));

    // The later name is added first, so the page order shows the rows are sorted and not taken in
    // insertion order.
    addRecord(table(c.table), {{"NEV", QStringLiteral("Második")}});
    addRecord(table(c.table), {{"NEV", QStringLiteral("Első")}});
    a->trigger();
    ASSERT_EQ(previews.shown.size(), 1u);
    const auto &shown = previews.shown.back();
    EXPECT_EQ(shown.report, QString::fromLatin1(c.report));
    EXPECT_EQ(shown.title, QString::fromUtf8(c.title));
    ASSERT_EQ(shown.pages.size(), 2u);  // one record a page, by name
    EXPECT_TRUE(shown.pages[0].texts().contains(QStringLiteral("Első")));
    EXPECT_TRUE(shown.pages[1].texts().contains(QStringLiteral("Második")));
    // Cleared so the next command's size check starts from zero again.
    previews.shown.clear();
  }
}

}  // namespace
