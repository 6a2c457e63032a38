// The five filter commands: they open their window whenever the table holds stored rows, so
// a filter that lets nothing through can still be switched off; every other command keeps
// counting the rows that pass.
#include "kavrik_fixture.h"

#include "masterdata/master_filter_forms.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace {

class MasterFilterCommands : public KavrikTest {};

struct FilterCommand {
  const char *action;
  const char *table;
  dbctrls::FilterWindow *(*form)();
  const char *browse;  // a command that keeps the filtered count
  const char *emptyMessage;
};

const FilterCommand kCommands[] = {
    {"Hal5", "T_Hal", []() -> dbctrls::FilterWindow * { return Form76; }, "ttekints2",
     "Üres a hal adattábla !!!"},
    {"Horgszhely5", "T_Horgaszhely", []() -> dbctrls::FilterWindow * { return Form77; }, "ttekints3",
     "Üres a horgászhely adattábla !!!"},
    {"Felszerels5", "T_Felsz", []() -> dbctrls::FilterWindow * { return Form78; }, "ttekints5",
     "Üres a felszerelés adattábla !!!"},
    {"Etetanyag5", "T_Eanyag", []() -> dbctrls::FilterWindow * { return Form79; }, "ttekints6",
     "Üres az etetőanyag adattábla !!!"},
    {"Csali5", "T_Csali", []() -> dbctrls::FilterWindow * { return Form80; }, "ttekints7",
     "Üres a csali adattábla !!!"},
};

TEST_F(MasterFilterCommands, AFilterThatLetsNothingThroughCanBeSwitchedOffFromTheMenu) {
  for (const FilterCommand &c : kCommands) {
    SCOPED_TRACE(c.action);
    dbctrls::FilterWindow *form = c.form();
    ASSERT_NE(form, nullptr);
    QAction *command = action(c.action);
    ASSERT_TRUE(command->isEnabled());

    // An empty table is refused.
    messages_.clear();
    command->trigger();
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, QString::fromUtf8(c.emptyMessage));
    EXPECT_EQ(messages_.last().caption, "Figyelem:");

    addRecord(table(c.table), {{"NEV", "Egyetlen"}});
    table(c.table).setFilter(QStringLiteral("NEV = 'Senki'"));
    table(c.table).setFiltered(true);
    ASSERT_EQ(table(c.table).recordCount(), 0);

    // The browse window still counts what passes, and refuses.
    messages_.clear();
    action(c.browse)->trigger();
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, QString::fromUtf8(c.emptyMessage));

    // The filter command opens its window, which switches the filter off.
    messages_.clear();
    bool shown = false;
    QTimer::singleShot(0, form, [&] {
      shown = form->isVisible();
      EXPECT_EQ(form->Label2->text(), "Bekapcsolva");
      QTest::mouseClick(form->BitBtn3, Qt::LeftButton);  // "Alaphelyzet": empty and off
      QTest::mouseClick(form->BitBtn2, Qt::LeftButton);  // "Beállít"
      EXPECT_EQ(form->Label2->text(), "Kikapcsolva");
      QTest::mouseClick(form->BitBtn1, Qt::LeftButton);  // "Befejezés"
    });
    command->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(messages_.count(), 0u);
    EXPECT_FALSE(table(c.table).filtered());
    EXPECT_EQ(table(c.table).filter(), "");
    EXPECT_EQ(table(c.table).recordCount(), 1);
  }
}

}  // namespace
