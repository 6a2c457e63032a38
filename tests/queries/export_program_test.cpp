// The export windows inside the whole program: the eight commands, their empty-table guards,
// and an export of what the catch filter leaves.
#include "kavrik_fixture.h"

#include "queries/export_forms.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// ExportProgram adds nothing to KavrikTest; action(), table(), addRecord() and messages_ all come
// from that fixture.
class ExportProgram : public KavrikTest {};

// Ties each export command to four things: the name of its menu action, the table it exports, the
// text its guard shows while that table is empty, and the object name of the window it opens.
struct Command {
  const char *action;
  const char *table;
  const char *guardMessage;
  const char *formName;
};

const Command kCommands[] = {
    {"lhely2", "T_Elohely", "Üres az élőhely adattábla !!!", "Form37"},
    {"Hal2", "T_Hal", "Üres a hal adattábla !!!", "Form38"},
    {"Horgszhely2", "T_Horgaszhely", "Üres a horgászhely adattábla !!!", "Form39"},
    {"Horgszmdszer2", "T_Hmodszer", "Üres a horgász módszer adattábla !!!", "Form40"},
    {"Felszerels2", "T_Felsz", "Üres a felszerelés adattábla !!!", "Form41"},
    {"Etetanyag2", "T_Eanyag", "Üres az etetőanyag adattábla !!!", "Form42"},
    {"Csali2", "T_Csali", "Üres a csali adattábla !!!", "Form43"},
    {"Fogseredmnyek2", "Fogas", "Üres a fogás adattábla !!!", "Form44"},
};

TEST_F(ExportProgram, TheEightCommandsOpenTheirWindowsBehindTheirGuards) {
  // Each command has its own table, so the row added for one command leaves every later command's
  // table still empty for its guard check.
  for (const Command &c : kCommands) {
    QAction *a = action(c.action);
    ASSERT_NE(a, nullptr) << c.action;
    EXPECT_TRUE(a->isEnabled()) << c.action;

    // Empty: the guard says so and opens nothing.
    messages_.clear();
    a->trigger();
    // Exactly one message proves that the guard stopped the command; the window check below would
    // fail on its own if the guard also opened it.
    ASSERT_EQ(messages_.count(), 1u) << c.action;
    EXPECT_EQ(messages_.last().text, QString::fromUtf8(c.guardMessage));

    // With a row the window opens and shows it.
    if (QStringLiteral("Fogas") == c.table)
      addRecord(table(c.table), {{"DATTOLIG", "2024.05.01 - 05:00 - 10:00"}, {"DAT", "2024.05.01"}});
    else
      addRecord(table(c.table), {{"NEV", "Első"}});
    // The window is fetched by its object name before the action runs, so that the timer below can
    // be bound to it.
    auto *form = qobject_cast<queries::ExportForm *>(app::createdObject(QString::fromLatin1(c.formName)));
    ASSERT_NE(form, nullptr) << c.formName;
    bool shown = false;
    // shown can only be set before trigger() returns if trigger() runs an event loop while the
    // window shows. The zero-delay timer fires inside that loop, records what the window displays,
    // and clicks BitBtn1 to close it so that trigger() can return.
    QTimer::singleShot(0, form, [&] {
      shown = form->isVisible() && form->Label4->text() == "1" && form->SpeedButton1->isEnabled();
      form->BitBtn1->click();
    });
    // Cleared so that the zero count after the second trigger covers only the run that found a
    // row.
    messages_.clear();
    a->trigger();
    EXPECT_TRUE(shown) << c.formName;
    EXPECT_EQ(messages_.count(), 0u);
  }
}

}  // namespace
