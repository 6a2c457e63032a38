// The master-data group counts driven from their main-window commands, and the nine members'
// statements, filters and texts.
#include <QAction>
#include <QHeaderView>

#include "platform/storage/query.h"
#include "statistics/group_count_forms.h"
#include "statistics/share_of_whole_form.h"
#include "statistics_program.h"

namespace {

// Fixture for the master-data group counts. Rows are written with write, and each form is opened
// by its main-window command, so the form's own query runs as it does in the program.
class GroupCounts : public StatisticsProgram {
 protected:
  // Fish rows: name, class, age of maturity, protected, noble.
  static void addFish(const QString &name, const QString &cls, int age, bool protectedFish, bool noble) {
    // Builds one INSERT with the name and class quoted and the three numbers bare, the booleans
    // written as 1 or 0.
    write({QStringLiteral(
               "INSERT INTO T_Hal (NEV, RENDSZT, IVARE, VEDETT, NEMES) VALUES ('%1', '%2', %3, %4, %5)")
               .arg(name, cls)
               .arg(age)
               .arg(protectedFish ? 1 : 0)
               .arg(noble ? 1 : 0)});
  }
  // Triggers the command's main-window action and runs the steps while the form it opens is shown.
  void inForm(statistics::GroupCountForm *form, const char *command, const std::function<void()> &action) {
    inWindowOpenedBy(
        form, [this, command] { this->action(command)->trigger(); }, action);
  }
};

// Eight fish, the first three protected, give the groups False 5 and True 3. Label2 shows the two
// groups and keptTotal the 8 fish. Double-clicking True opens the share window, where 3 of 8 is
// 37.5 %, shown as 38.
TEST_F(GroupCounts, ProtectedAndUnprotectedFishAreTwoGroupsWithTheirShareOfTheWhole) {
  for (int i = 0; i < 8; ++i) addFish(QStringLiteral("Hal %1").arg(i), QString(), 0, i < 3, false);
  inForm(Form98, "Vdetthal1", [] {
    EXPECT_EQ(Form98->windowTitle(), "Hal adatok megoszlása /Védettség szerint/:");
    EXPECT_EQ(Form98->Label2->text(), "2");
    EXPECT_EQ(gridRows(Form98->DBGrid1), QStringList({"False|5", "True|3"}));
    EXPECT_EQ(Form98->keptTotal(), 8);
    inWindowOpenedBy(
        Form83, [] { doubleClickRow(Form98->DBGrid1, "True"); },
        [] {
          EXPECT_EQ(Form83->Label1->text(), "Védettség:");
          EXPECT_EQ(Form83->Label4->text(), "True");
          EXPECT_TRUE(Form83->Label5->isVisibleTo(Form83));
          EXPECT_EQ(Form83->Label5->text(), "3");
          EXPECT_EQ(Form83->Label6->text(), "38");
          EXPECT_EQ(Form83->Label11->text(), "8");
          EXPECT_EQ(Form83->Label14->text(), "Összes védettség (egész):");
          EXPECT_EQ(Form83->chartTitle(), "Védettség szerinti megoszlás");
        });
  });
  EXPECT_FALSE(Form98->Query1->isActive()) << "closing closes the result";
}

// The result filter drops rows with an empty class or an age of 0, so Csuka leaves the age count
// and Menyhal leaves the class count. The classes give Csukafélék 1 and Pontyfélék 2, both
// spellings together, for a total of 3. The T_Hal filter that shows only Ponty does not reach the
// form's own query.
TEST_F(GroupCounts, FishWithoutAValueAreLeftOutAndAFilterOnTheTableChangesNoCount) {
  addFish("Ponty", "Pontyfélék", 3, false, true);
  addFish("Kárász", "pontyfélék", 3, false, false);
  addFish("Csuka", "Csukafélék", 0, false, true);
  addFish("Menyhal", "", 2, false, false);
  storage::Table &fish = table("T_Hal");
  fish.setFilter(QStringLiteral("NEV = 'Ponty'"));
  fish.setFiltered(true);
  // Under its filter the table shows a single row, yet the counts below cover all four fish.
  ASSERT_EQ(fish.recordCount(), 1);

  inForm(Form84, "Rendszertanibesorols1", [] {
    EXPECT_EQ(gridRows(Form84->DBGrid1), QStringList({"Csukafélék|1", "Pontyfélék|2"}));
    EXPECT_EQ(Form84->Label2->text(), "2");
    EXPECT_EQ(Form84->keptTotal(), 3);
  });
  // The ages are 2 for Menyhal and 3 for Ponty and Kárász, with Csuka's 0 dropped. Age 3's share
  // is 2 of 3, rounded to 67.
  inForm(Form97, "Ivarrettsgkora1", [] {
    EXPECT_EQ(gridRows(Form97->DBGrid1), QStringList({"2|1", "3|2"}));
    EXPECT_EQ(Form97->keptTotal(), 3);
    inWindowOpenedBy(
        Form83, [] { doubleClickRow(Form97->DBGrid1, "3"); },
        [] {
          EXPECT_EQ(Form83->Label4->text(), "3");
          EXPECT_EQ(Form83->Label6->text(), "67");
        });
  });

  // A fish added between two showings is counted at the next.
  addFish("Süllő", "Sügérfélék", 4, false, true);
  // Reopening runs the statement again, so the new Sügérfélék group appears and the total rises to
  // 4.
  inForm(Form84, "Rendszertanibesorols1", [] {
    EXPECT_EQ(gridRows(Form84->DBGrid1), QStringList({"Csukafélék|1", "Pontyfélék|2", "Sügérfélék|1"}));
    EXPECT_EQ(Form84->keptTotal(), 4);
  });
}

// A place row with no water area gives no group: Label2 reads 0, the grid is empty, and a double
// click on it gets the refusal under the share caption, with no share window. The same row's town
// gives one group, Szeged, which is 100 % of 1.
TEST_F(GroupCounts, AFieldGivenNowhereListsNothingAndTheDoubleClickRefuses) {
  write({"INSERT INTO T_Horgaszhely (NEV, TELEP) VALUES ('Holt-Tisza', 'Szeged')"});
  inForm(Form104, "Vzterlet1", [this] {
    EXPECT_EQ(Form104->Label2->text(), "0");
    EXPECT_EQ(Form104->DBGrid1->rowCount(), 0);
    // Double-clicks the empty viewport, since there is no row to aim at.
    QTest::mouseDClick(Form104->DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, "Az eljárás nem hajtható végre !!!");
    EXPECT_EQ(messages_.last().caption, "Egészhez viszonyítás:");
    EXPECT_FALSE(Form83->isVisible());
  });
  inForm(Form105, "Legkzelebbitelepls1", [] {
    EXPECT_EQ(gridRows(Form105->DBGrid1), QStringList({"Szeged|1"}));
    inWindowOpenedBy(
        Form83, [] { doubleClickRow(Form105->DBGrid1, "Szeged"); },
        [] {
          EXPECT_EQ(Form83->Label6->text(), "100");
          EXPECT_EQ(Form83->Label11->text(), "1");
        });
  });
}

// Each of six commands meets an empty table, shows one warning naming that table and opens
// nothing. Once three baits are written, the bait-type command works and groups them as Állati 2
// and Növényi 1.
TEST_F(GroupCounts, TheCommandsRefuseAnEmptyTable) {
  const struct {
    const char *command;
    const char *message;
  } cases[] = {
      {"Rendszertanibesorols1", "Üres a hal adattábla !!!"}, {"Vdetthal1", "Üres a hal adattábla !!!"},
      {"Vzterlet1", "Üres a horgászhely adattábla !!!"},     {"pus1", "Üres a felszerelés adattábla !!!"},
      {"pus2", "Üres az etetőanyag adattábla !!!"},          {"pus3", "Üres a csali adattábla !!!"}};
  for (const auto &c : cases) {
    // Cleared for each case, so each count of 1 belongs to this command.
    messages_.clear();
    // The command stays enabled on an empty table; the refusal comes only from running it.
    ASSERT_TRUE(action(c.command)->isEnabled()) << c.command;
    action(c.command)->trigger();
    ASSERT_EQ(messages_.count(), 1u) << c.command;
    EXPECT_EQ(messages_.last().text, QString::fromUtf8(c.message));
    EXPECT_EQ(messages_.last().caption, "Figyelem:");
  }
  write(
      {"INSERT INTO T_Csali (NEV, TIP) VALUES ('Kukorica', 'Növényi'), ('Csonti', 'Állati'), ('Giliszta', "
       "'Állati')"});
  inForm(Form108, "pus3", [] {
    EXPECT_EQ(gridRows(Form108->DBGrid1), QStringList({"Állati|2", "Növényi|1"}));
  });
}

// Every member's statement, result filter and texts, and the statement runs on the tables as
// they are made.
TEST_F(GroupCounts, TheNineMembers) {
  // One entry per form: its statement lines, result filter, caption, count caption, first column
  // title, tooltip word and share window texts.
  struct Member {
    statistics::GroupCountForm *form;
    QStringList statement;
    const char *filter;
    const char *caption;
    const char *countCaption;
    const char *columnTitle;
    const char *hint;
    statistics::ShareTexts pie;
  };
  // Only Form98 and Form99 filter on the count alone; the other seven also drop an empty or zero
  // group value.
  const Member members[] = {
      {Form84,
       {"SELECT RENDSZT, COUNT(RENDSZT) as CRENDSZT", "FROM T_Hal", "GROUP BY RENDSZT"},
       "RENDSZT <> '' and CRENDSZT > 0",
       "Hal adatok megoszlása /Rendsz. t.-i besorolás szerint/:",
       "Hal adatokban tárolt rendszertani besorolások száma",
       "Rendszertani besorolás",
       "Rendszertani besorolás",
       {"Rendszt.-i besorolás:", "Összes r.t.-i bes. (egész):", "Rendszertani besorolás szerinti megoszlás",
        "R. bes."}},
      {Form97,
       {"SELECT IVARE, COUNT(IVARE) as CIVARE", "FROM T_Hal", "GROUP BY IVARE"},
       "IVARE <> 0 and CIVARE > 0",
       "Hal adatok megoszlása /Ivarérettség kora szerint/:",
       "Hal adatokban tárolt ivarérettségi korok száma",
       "Ivarérettség kora [év]",
       "Ivarérettségi kor",
       {"Ivarérettség kora:", "Összes iv. ér. k. (egész):", "Ivarérettség kora szerinti megoszlás",
        "Ivarér. k."}},
      {Form98,
       {"SELECT VEDETT, COUNT(VEDETT) as CVEDETT", "FROM T_Hal", "GROUP BY VEDETT"},
       "CVEDETT > 0",
       "Hal adatok megoszlása /Védettség szerint/:",
       "Hal adatokban tárolt védettség típusok száma",
       "Védett",
       "Védettség",
       {"Védettség:", "Összes védettség (egész):", "Védettség szerinti megoszlás", "Védettség"}},
      {Form99,
       {"SELECT NEMES, COUNT(NEMES) as CNEMES", "FROM T_Hal", "GROUP BY NEMES"},
       "CNEMES > 0",
       "Hal adatok megoszlása /Család szerint/:",
       "Hal adatokban tárolt család típusok száma",
       "Család",
       "Család",
       {"Család:", "Összes család (egész):", "Család szerinti megoszlás", "Család"}},
      {Form104,
       {"SELECT VIZT, COUNT(VIZT) as CVIZT", "FROM T_Horgaszhely", "GROUP BY VIZT"},
       "VIZT <> '' and CVIZT > 0",
       "Horgászhely adatok megoszlása /Vízterület szerint/:",
       "Horgászhely adatokban tárolt vízterületek száma",
       "Vízterület",
       "Vízterület",
       {"Vízterület:", "Összes vízterület (egész):", "Vízterület szerinti megoszlás", "Vízterület"}},
      {Form105,
       {"SELECT TELEP, COUNT(TELEP) as CTELEP", "FROM T_Horgaszhely", "GROUP BY TELEP"},
       "TELEP <> '' and CTELEP > 0",
       "Horgászhely adatok megoszlása /Legk. település szerint/:",
       "Horgászhely adatokban tárolt legközelebbi települések száma",
       "Legközelebbi település",
       "Legközelebbi település",
       {"Legk. település:", "Összes település (egész):", "Legközelebbi szerinti megoszlás", "Legk. telep."}},
      {Form106,
       {"SELECT TIP, COUNT(TIP) as CTIP", "FROM T_Felsz", "GROUP BY TIP"},
       "TIP <> '' and CTIP > 0",
       "Felszerelés adatok megoszlása /Típus szerint/:",
       "Felszerelés adatokban tárolt típusok száma",
       "Felszerelés típus",
       "Típus",
       {"Típus:", "Összes típus (egész):", "Típus szerinti megoszlás", "Típus"}},
      {Form107,
       {"SELECT TIP, COUNT(TIP) as CTIP", "FROM T_Eanyag", "GROUP BY TIP"},
       "TIP <> '' and CTIP > 0",
       "Etetőanyag adatok megoszlása /Típus szerint/:",
       "Etetőanyag adatokban tárolt típusok száma",
       "Etetőanyag típus",
       "Típus",
       {"Típus:", "Összes típus (egész):", "Típus szerinti megoszlás", "Típus"}},
      {Form108,
       {"SELECT TIP, COUNT(TIP) as CTIP", "FROM T_Csali", "GROUP BY TIP"},
       "TIP <> '' and CTIP > 0",
       "Csali adatok megoszlása /Típus szerint/:",
       "Csali adatokban tárolt típusok száma",
       "Csali típus",
       "Típus",
       {"Típus:", "Összes típus (egész):", "Típus szerinti megoszlás", "Típus"}},
  };
  for (const Member &m : members) {
    ASSERT_NE(m.form, nullptr);
    const std::string name = m.form->objectName().toStdString();
    m.form->ensureBuilt();
    // The statement is compared line by line, as a QStringList.
    EXPECT_EQ(m.form->Query1->sql(), m.statement) << name;
    EXPECT_EQ(m.form->Query1->filter(), QString::fromUtf8(m.filter)) << name;
    EXPECT_TRUE(m.form->Query1->filtered()) << name;
    EXPECT_EQ(m.form->windowTitle(), QString::fromUtf8(m.caption)) << name;
    EXPECT_EQ(m.form->Label1->text(), QString::fromUtf8(m.countCaption)) << name;
    EXPECT_EQ(m.form->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(),
              QString::fromUtf8(m.columnTitle))
        << name;
    EXPECT_EQ(m.form->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), "Tárolva") << name;
    // The tooltip and the status tip share this text, and the status tip adds " !".
    const QString hint = QStringLiteral("Dupla click: ") + QString::fromUtf8(m.hint) +
                         QStringLiteral(" az egészhez viszonyítva");
    EXPECT_EQ(m.form->DBGrid1->toolTip(), hint) << name;
    EXPECT_EQ(m.form->DBGrid1->statusTip(), hint + QStringLiteral(" !")) << name;
    const statistics::ShareTexts &pie = m.form->member().pie;
    EXPECT_EQ(pie.caption, m.pie.caption) << name;
    EXPECT_EQ(pie.totalCaption, m.pie.totalCaption) << name;
    EXPECT_EQ(pie.title, m.pie.title) << name;
    EXPECT_EQ(pie.sliceLabel, m.pie.sliceLabel) << name;
    // Opening the query on the freshly made tables proves the statement runs; closing it again
    // lets the next member start from a closed query.
    EXPECT_NO_THROW(m.form->Query1->open()) << name;
    m.form->Query1->close();
  }
}

}  // namespace
