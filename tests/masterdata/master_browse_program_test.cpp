// The master-data browse and search windows inside the whole program: their commands, the
// one-record print, filters, the searches, the catch browse's double clicks and the map area
// of the place browse.
#include "kavrik_fixture.h"
#include "online_probe.h"
#include "own_pages_program.h"
#include "user_input.h"

#include "catchlog/catch_browse_form.h"
#include "masterdata/map_area.h"
#include "masterdata/master_browse_forms.h"
#include "masterdata/master_reports.h"
#include "masterdata/master_search_forms.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/forms/form_helpers.h"
#include "platform/report/preview.h"
#include "recording_previewer.h"

#include <sqlite3.h>
#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Fixture for the browse and search windows. It adds helpers to open a window through its command,
// run raw SQL and read fields and grid columns, plus an online probe that counts its calls.
class MasterBrowseProgram : public OwnPagesProgram {
 protected:
  // Opens the window through the command and runs the action while it shows; the window
  // is closed afterwards as the user would.
  void open(const char *command, forms::TFormBase *form, const std::function<void()> &action) {
    // The timer is queued before the trigger, so it fires from the event loop running while the
    // command's window is up. ran stays false if the window was not visible then, or if the timer
    // never fired before the trigger returned.
    bool ran = false;
    QTimer::singleShot(0, form, [&] {
      ran = form->isVisible();
      action();
      // The action may already have closed the window itself, so it is closed only if still
      // showing.
      if (form->isVisible()) form->close();
    });
    this->action(command)->trigger();
    EXPECT_TRUE(ran) << command;
  }

  // Runs SQL on the data module's own connection. The ASSERT returns from this helper only, and
  // SQLite's error text is attached to the failure when there is one.
  static void exec(const char *sql) {
    char *err = nullptr;
    ASSERT_EQ(sqlite3_exec(DataModule2->TdbDatabase1->handle(), sql, nullptr, nullptr, &err), SQLITE_OK)
        << (err ? err : "");
  }
  static QString current(const char *tableName) { return table(tableName).fieldByName("NEV").asString(); }
  static QString fieldText(masterdata::MasterBrowseForm *form, const char *field) {
    auto *e = qobject_cast<QLineEdit *>(form->fieldControl(field));
    return e ? e->text() : QStringLiteral("<none>");
  }
  // The single click makes the row current before the double click on the same cell centre.
  static void doubleClickRow(dbctrls::DbGrid *grid, int row) {
    QWidget *viewport = grid->viewport();
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, cell.center());
  }

  // Declared before scopedProbe_, so it is built first and outlives the scope that installs it for
  // the fixture's lifetime.
  CountingOnlineProbe probe_;
  shell::ScopedOnlineProbe scopedProbe_{probe_};
};

// The seven members: command, window, table, report title and one-record title.
struct Member {
  const char *browse, *search;
  // Each form is fetched through a function, so the global form pointer is read when a test runs,
  // after the program has created its windows, rather than when this static table is built.
  masterdata::MasterBrowseForm *(*form)();
  const char *table, *listTitle, *recordTitle, *caption, *report;
};

// The order matters beyond the browse commands: the size test finds each search window as Form49
// plus the member's index.
const Member kMembers[] = {
    {"ttekints1", "lhely3", []() -> masterdata::MasterBrowseForm * { return Form57; }, "T_Elohely",
     "Élőhely Adatok Listája", "Tárolt Élőhely Adatok", "Élőhely adatok áttekintése:", "QuickReport66"},
    {"ttekints2", "Hal3", []() -> masterdata::MasterBrowseForm * { return Form58; }, "T_Hal",
     "Hal adatok listája", "Tárolt Hal Adatok", "Halak adatainak áttekintése:", "QuickReport91"},
    {"ttekints3", "Horgszhely3", []() -> masterdata::MasterBrowseForm * { return Form59; }, "T_Horgaszhely",
     "Horgászhely adatok listája", "Tárolt Horgászhely Adatok",
     "Horgászhely adatok áttekintése:", "QuickReport67"},
    {"ttekints4", "Horgszmdszer3", []() -> masterdata::MasterBrowseForm * { return Form60; }, "T_Hmodszer",
     "Horgászmódszer adatok listája", "Tárolt Horgászmódszer Adatok",
     "Alkalmazható horgászmódszerek áttekintése:", "QuickReport68"},
    {"ttekints5", "Felszerels3", []() -> masterdata::MasterBrowseForm * { return Form61; }, "T_Felsz",
     "Felszerelés adatok listája", "Tárolt Felszerelés Adatok",
     "Alkalmazható felszerelések áttekintése:", "QuickReport69"},
    {"ttekints6", "Etetanyag3", []() -> masterdata::MasterBrowseForm * { return Form62; }, "T_Eanyag",
     "Etetőanyag adatok listája", "Tárolt Etetőanyag Adatok",
     "Alkalmazható etetőanyagok áttekintése:", "QuickReport70"},
    {"ttekints7", "Csali3", []() -> masterdata::MasterBrowseForm * { return Form63; }, "T_Csali",
     "Csali adatok listája", "Tárolt Csali Adatok", "Alkalmazható csalik áttekintése:", "QuickReport71"},
};

TEST_F(MasterBrowseProgram, TheCommandsAreOnAndRefuseAnEmptyTable) {
  for (const Member &m : kMembers) {
    SCOPED_TRACE(m.browse);
    ASSERT_NE(m.form(), nullptr);
    ASSERT_TRUE(action(m.browse)->isEnabled());
    ASSERT_TRUE(action(m.search)->isEnabled());
    messages_.clear();
    action(m.browse)->trigger();
    action(m.search)->trigger();
    // Each member's count is reset above, so exactly two messages mean both the browse and the
    // search command refused the empty table.
    ASSERT_EQ(messages_.count(), 2u);
    EXPECT_TRUE(messages_.last().text.startsWith(QStringLiteral("Üres a")));
  }
  EXPECT_TRUE(Form1->findChild<QToolButton *>("SpeedButton7")->isEnabled());
}

// Printing from every browse window previews the current record alone, even with a quote in
// its name, under the one-record title; then the list title, the record and the filter are
// back.
TEST_F(MasterBrowseProgram, PrintingPreviewsTheCurrentRecordAloneAndPutsEverythingBack) {
  report::RecordingPreviewer previews;
  // Installs the recording previewer for this test's scope, so prints are captured instead of
  // shown.
  report::ScopedPreviewer guard(previews);
  for (const Member &m : kMembers) {
    SCOPED_TRACE(m.browse);
    // The middle name holds a quote, checking that the one-record print is not broken by it.
    for (const char *name : {"Alfa", "B'éta", "Gamma"})
      addRecord(table(m.table), {{"NEV", QString::fromUtf8(name)}});
    open(m.browse, m.form(), [&] {
      masterdata::MasterBrowseForm *f = m.form();
      EXPECT_EQ(f->windowTitle(), QString::fromUtf8(m.caption));
      EXPECT_EQ(f->Label2->text(), "3");
      // First then Next makes the middle record, "B'éta", current.
      click(f->DBNavigator1->button(dbctrls::NavButton::First));
      click(f->DBNavigator1->button(dbctrls::NavButton::Next));
      EXPECT_EQ(fieldText(f, "NEV"), "B'éta");
      // Earlier previews are dropped, so only this print's output is inspected.
      previews.shown.clear();
      click(f->SpeedButton1);
      ASSERT_EQ(previews.shown.size(), 1u);
      EXPECT_EQ(previews.shown[0].title, QString::fromUtf8(m.recordTitle));
      ASSERT_EQ(previews.shown[0].pages.size(), 1u);
      const QStringList texts = previews.shown[0].pages[0].texts();
      EXPECT_TRUE(texts.contains("B'éta"));
      EXPECT_FALSE(texts.contains("Alfa"));
      EXPECT_FALSE(texts.contains("Gamma"));
      // After the print, the record, an unfiltered table with an empty filter and the shown field
      // must all be as before the print.
      EXPECT_EQ(current(m.table), "B'éta");
      EXPECT_FALSE(table(m.table).filtered());
      EXPECT_EQ(table(m.table).filter(), QString());
      EXPECT_EQ(fieldText(f, "NEV"), "B'éta");
    });
    // Closing the window must add no further preview. The report's template is then expected to
    // carry the list title again rather than the one-record title.
    ASSERT_EQ(previews.shown.size(), 1u);
    EXPECT_EQ(previews.shown[0].report, QString::fromLatin1(m.report));
    auto *tpl = qobject_cast<report::ReportTemplate *>(app::createdObject(QString::fromLatin1(m.report)));
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(tpl->title(), QString::fromUtf8(m.listTitle));
  }
}

// The filter is set before the window opens, so the count, the navigator and the print must all
// work on the two matching rows out of four.
TEST_F(MasterBrowseProgram, WithAFilterOnCountNavigatorAndPrintSeeTheMatchingRowsAndTheFilterStays) {
  report::RecordingPreviewer previews;
  report::ScopedPreviewer guard(previews);
  addRecord(table("T_Felsz"), {{"NEV", "Bot 1"}, {"TIP", "Bot"}});
  addRecord(table("T_Felsz"), {{"NEV", "Orsó"}, {"TIP", "Orsó"}});
  addRecord(table("T_Felsz"), {{"NEV", "Bot 2"}, {"TIP", "Bot"}});
  addRecord(table("T_Felsz"), {{"NEV", "Zsinór"}, {"TIP", "Zsinór"}});
  table("T_Felsz").setFilter("TIP = 'Bot'");
  table("T_Felsz").setFiltered(true);
  open("ttekints5", Form61, [&] {
    EXPECT_EQ(Form61->Label2->text(), "2");
    // Last then Prior goes "Bot 2" to "Bot 1", skipping the unmatched "Orsó" that lies between
    // them.
    click(Form61->DBNavigator1->button(dbctrls::NavButton::Last));
    EXPECT_EQ(fieldText(Form61, "NEV"), "Bot 2");
    click(Form61->DBNavigator1->button(dbctrls::NavButton::Prior));
    EXPECT_EQ(fieldText(Form61, "NEV"), "Bot 1");
    EXPECT_EQ(fieldText(Form61, "TIP"), "Bot");
    click(Form61->SpeedButton1);
  });
  ASSERT_EQ(previews.shown.size(), 1u);
  EXPECT_EQ(previews.shown[0].pages.size(), 1u);
  EXPECT_TRUE(table("T_Felsz").filtered());
  EXPECT_EQ(table("T_Felsz").filter(), "TIP = 'Bot'");
  // After closing, the filter, the current record and the count of two matching rows are all left
  // as the window had them.
  EXPECT_EQ(current("T_Felsz"), "Bot 1");
  EXPECT_EQ(table("T_Felsz").recordCount(), 2);
}

TEST_F(MasterBrowseProgram, FilterButtonsWaitForTheirWindowsAndTheOthersHaveNone) {
  addRecord(table("T_Elohely"), {{"NEV", "Nádas"}});
  addRecord(table("T_Csali"), {{"NEV", "Kukorica"}});
  open("ttekints1", Form57, [&] { EXPECT_EQ(Form57->findChild<QToolButton *>("SpeedButton2"), nullptr); });
  open("ttekints7", Form63, [&] {
    ASSERT_NE(Form63->findChild<QToolButton *>("SpeedButton2"), nullptr);
    // Form63's filter button is enabled exactly when Form80 has been created, while Form57 has no
    // such button at all.
    EXPECT_EQ(Form63->SpeedButton2->isEnabled(), forms::createdForm("Form80") != nullptr);
    EXPECT_EQ(Form63->Label1->text(), "Tárolva");
  });
}

// ---- the fish ---------------------------------------------------------------------------------

void addLink(const QString &fish, const QString &habitat) {
  // The link table is detached from its master while the row is written and then reattached with
  // the same fields, so the insert does not depend on which master record is current.
  storage::Table &t = *DataModule2->tbl_Hal_Eloh;
  storage::Table *master = t.masterSource();
  const QString fields = t.masterFields();
  t.setMasterSource(nullptr);
  t.insert();
  t.fieldByName("HALN").setAsString(fish);
  t.fieldByName("ELOHELY").setAsString(habitat);
  t.post();
  t.setMasterSource(master, fields);
}

// Reads one column's display text row by row straight from the grid's model.
QStringList gridColumn(dbctrls::DbGrid *grid, int column = 0) {
  QStringList out;
  for (int r = 0; r < grid->model()->rowCount(); ++r)
    out << grid->model()->index(r, column).data().toString();
  return out;
}

TEST_F(MasterBrowseProgram, ADoubleClickInTheCatchBrowsesFishGridOpensTheFishWithItsOwnHabitats) {
  for (const char *fish : {"Amur", "Csuka", "Ponty"}) addRecord(table("T_Hal"), {{"NEV", fish}});
  addLink("Csuka", "Nádas");
  addLink("Csuka", "Holtág");
  addLink("Ponty", "Tó");
  // The key ties the catch to its fish rows through DATTOLIG.
  const QString key = "2024.05.01 - 05:00 - 10:00";
  addRecord(table("Fogas"), {{"DATTOLIG", key}, {"DAT", "2024.05.01"}, {"HHELY", "Tisza"}});
  storage::Table &catches = table("Fogas_halak");
  storage::Table *master = catches.masterSource();
  const QString fields = catches.masterFields();
  // Detached like in addLink, so both fish rows are stored under the key no matter which catch is
  // current.
  catches.setMasterSource(nullptr);
  addRecord(catches, {{"DATTOLIG", key}, {"HAL", "Csuka"}});
  addRecord(catches, {{"DATTOLIG", key}, {"HAL", "Harcsa"}});  // no such fish any more
  catches.setMasterSource(master, fields);

  QString shownFish;
  QStringList shownHabitats;
  bool gridTakesNoFocus = false;
  open("ttekints8", Form64, [&] {
    Form64->PageControl1->setCurrentIndex(3);
    // Queued from inside the catch browse, so it fires once the fish window opened by the double
    // click is showing. It closes that window so the second double click can run.
    QTimer::singleShot(0, Form58, [&] {
      shownFish = fieldText(Form58, "NEV");
      shownHabitats = gridColumn(Form58->DBGrid1);
      gridTakesNoFocus = Form58->DBGrid1->focusPolicy() == Qt::NoFocus;
      Form58->close();
    });
    // Row 0 is "Csuka", which opens the fish window. Row 1 is "Harcsa", which has no fish record
    // and gives the only message, leaving the fish table on "Csuka".
    doubleClickRow(Form64->PageControl1->DBGrid5, 0);
    doubleClickRow(Form64->PageControl1->DBGrid5, 1);
  });
  EXPECT_EQ(shownFish, "Csuka");
  shownHabitats.sort();
  EXPECT_EQ(shownHabitats, QStringList({"Holtág", "Nádas"}));
  EXPECT_TRUE(gridTakesNoFocus);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.last().text, "Nem találhatók a hal adatai !!!");
  EXPECT_EQ(current("T_Hal"), "Csuka");
}

TEST_F(MasterBrowseProgram, FishSearchMovesToTheFirstSpeciesAtOrAfterTheTextAndOpensItsBrowse) {
  for (const char *fish : {"Amur", "Balin", "Csuka", "Dévérkeszeg", "Ezüstkárász"})
    addRecord(table("T_Hal"), {{"NEV", QString::fromUtf8(fish)}});
  addLink("Dévérkeszeg", "Folyó");
  QString opened;
  QStringList habitats;
  open("Hal3", Form50, [&] {
    EXPECT_EQ(Form50->windowTitle(), "Hal adatok keresése:");
    EXPECT_EQ(Form50->Label2->text(), "5");
    EXPECT_EQ(Form50->Edit1->maxLength(), 25);
    // The search moves to the first name at or after the text. "B" lands on "Balin"; the next
    // keystroke makes the text "Bz", which falls between "Balin" and "Csuka". An empty text goes
    // back to the first name, "Amur".
    typeInto(Form50->Edit1, QStringLiteral("B"));
    EXPECT_EQ(current("T_Hal"), "Balin");
    typeInto(Form50->Edit1, QStringLiteral("z"));  // after "Balin", before "Csuka"
    EXPECT_EQ(current("T_Hal"), "Csuka");
    Form50->Edit1->clear();
    EXPECT_EQ(current("T_Hal"), "Amur");
    typeInto(Form50->Edit1, QStringLiteral("dé"));
    EXPECT_EQ(current("T_Hal"), "Dévérkeszeg");
    // The grid's current row follows the record: "Dévérkeszeg" is the fourth name, row 3 counted
    // from zero.
    const int row = Form50->DBGrid1->currentIndex().row();
    EXPECT_EQ(row, 3);
    QTimer::singleShot(0, Form58, [&] {
      opened = fieldText(Form58, "NEV");
      habitats = gridColumn(Form58->DBGrid1);
      Form58->close();
    });
    doubleClickRow(Form50->DBGrid1, row);
  });
  EXPECT_EQ(opened, "Dévérkeszeg");
  EXPECT_EQ(habitats, QStringList({"Folyó"}));
}

TEST_F(MasterBrowseProgram, ShowingThePlaceSearchMovesPlacesToTheirFirstRowAndLeavesTheFishAlone) {
  for (const char *place : {"Abádszalók", "Kisköre", "Tiszafüred"})
    addRecord(table("T_Horgaszhely"), {{"NEV", place}});
  for (const char *fish : {"Amur", "Csuka"}) addRecord(table("T_Hal"), {{"NEV", fish}});
  // Both tables are put on their last record first. Showing the place search must then move only
  // the places back to the first row.
  table("T_Horgaszhely").last();
  table("T_Hal").last();
  open("Horgszhely3", Form51, [&] {
    EXPECT_EQ(current("T_Horgaszhely"), "Abádszalók");
    EXPECT_EQ(current("T_Hal"), "Csuka");
    EXPECT_EQ(Form51->DBGrid1->model()->headerData(2, Qt::Horizontal).toString(), "Legközelebbi település");
  });
}

TEST_F(MasterBrowseProgram, StorageErrorInTheBaitSearchIsCaptionedAndKeepsThePlace) {
  for (const char *bait : {"Csonti", "Kukorica", "Pellet"}) addRecord(table("T_Csali"), {{"NEV", bait}});
  open("Csali3", Form55, [&] {
    // The name column has no title of its own: the grid shows the field's name.
    EXPECT_EQ(Form55->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "NEV");
    typeInto(Form55->Edit1, QStringLiteral("K"));
    ASSERT_EQ(current("T_Csali"), "Kukorica");
    // Renaming the table makes the next lookup fail with a storage error. It is renamed back
    // before the checks so the rest of the test and the teardown find the table again.
    exec("ALTER TABLE T_Csali RENAME TO T_Csali_elveszett");
    typeInto(Form55->Edit1, QStringLiteral("u"));
    exec("ALTER TABLE T_Csali_elveszett RENAME TO T_Csali");
    ASSERT_EQ(messages_.count(), 1u);
    // The error is captioned with the search window's title, and the record found before the error
    // stays current.
    EXPECT_EQ(messages_.last().text, "Hiba történt !!!");
    EXPECT_EQ(messages_.last().caption, "Csali adatok keresése:");
    EXPECT_EQ(current("T_Csali"), "Kukorica");
  });
}

TEST_F(MasterBrowseProgram, PhotoMenusFitThePicturesAndEveryShowingCentresThemAgain) {
  addRecord(table("T_Hal"), {{"NEV", "Csuka"}});
  bool stretchedByMenu = false, secondStretched = false, centredAgain = false, checkKept = false;
  open("ttekints2", Form58, [&] {
    EXPECT_TRUE(Form58->Igaztskzpre1->isChecked());
    EXPECT_FALSE(Form58->Kitlts1->isChecked());
    // The handlers are called directly. Kitlts1 stretches the first picture and checks its menu
    // item, and the two menu items after it stretch the second picture and turn off its centring.
    Form58->Kitlts1Click();
    stretchedByMenu = Form58->DBImage1->stretch() && Form58->Kitlts1->isChecked();
    Form58->MenuItem7Click();
    Form58->MenuItem6Click();
    secondStretched = Form58->DBImage2->stretch() && !Form58->DBImage2->center();
  });
  // Reopening must centre both pictures again without stretch, while the first menu's check mark
  // stays set.
  open("ttekints2", Form58, [&] {
    centredAgain = !Form58->DBImage1->stretch() && Form58->DBImage1->center() &&
                   !Form58->DBImage2->stretch() && Form58->DBImage2->center();
    checkKept = Form58->Kitlts1->isChecked();  // the menu's marks stay as the user left them
  });
  EXPECT_TRUE(stretchedByMenu);
  EXPECT_TRUE(secondStretched);
  EXPECT_TRUE(centredAgain);
  EXPECT_TRUE(checkKept);
}

// ---- the place browse's map area ----------------------------------------------------------------

TEST_F(MasterBrowseProgram, PlaceBrowseBlanksTheMapOnEveryMoveAndRemovesThePagesOnClosing) {
  // "Sehollakás" is a settlement the map list does not hold, so asking for its map gives the
  // not-found message.
  addRecord(table("T_Horgaszhely"), {{"NEV", "Abádszalók"}, {"TELEP", "Sehollakás"}});
  addRecord(table("T_Horgaszhely"), {{"NEV", "Kisköre"}, {"TELEP", "Kisköre"}});
  probe_.online = true;
  QString pageFolder;
  open("ttekints3", Form59, [&] {
    masterdata::MapArea *map = Form59->MapArea1;
    EXPECT_EQ(map->Label8->text(), "Internet kapcsolat: RENDBEN.");
    EXPECT_EQ(map->Label9->text(), "Térkép: NINCS BETÖLTVE.");
    // A settlement that is not on the map list: the map state says what was asked for.
    click(Form59->DBNavigator1->button(dbctrls::NavButton::First));
    // Clicking Label5 requests the settlement map, and Label9 then names that request even though
    // it was not found.
    QTest::mouseClick(map->Label5, Qt::LeftButton);
    EXPECT_EQ(map->Label9->text(), "Térkép: Település.");
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, "A település nem található az adatállományban !");
    // A move blanks it and asks the online test again.
    probe_.online = false;
    // The probe's call count is taken before the move, so exactly one new online test per move is
    // checked.
    const int asked = probe_.calls;
    click(Form59->DBNavigator1->button(dbctrls::NavButton::Next));
    EXPECT_EQ(fieldText(Form59, "NEV"), "Kisköre");
    EXPECT_EQ(map->Label9->text(), "Térkép: NINCS BETÖLTVE.");
    EXPECT_EQ(map->Label8->text(), "Internet kapcsolat: NINCS.");
    EXPECT_EQ(probe_.calls, asked + 1);
    // Pages left by a map request go when the window closes.
    pageFolder = masterdata::mapPageFolder();
    for (const QString &page : {masterdata::kGpsPage, masterdata::kSettlementPage})
      writeFile(QDir(pageFolder).filePath(page));
  });
  // An empty folder name would mean the action never ran, so this guards the two existence checks
  // below.
  ASSERT_FALSE(pageFolder.isEmpty());
  EXPECT_FALSE(QFile::exists(QDir(pageFolder).filePath(masterdata::kGpsPage)));
  EXPECT_FALSE(QFile::exists(QDir(pageFolder).filePath(masterdata::kSettlementPage)));
}

// ---- how the windows look ---------------------------------------------------------------------

// Every caption and button of the fourteen windows gets the room its text needs. With
// TARKOLIN_SHOT_DIR set, each window is also saved there as a picture to look at.
TEST_F(MasterBrowseProgram, NoCaptionOrButtonIsClipped) {
  QImage photo(300, 140, QImage::Format_RGB32);
  photo.fill(Qt::darkCyan);
  // One record per table, because each command refuses to open on an empty table.
  for (const Member &m : kMembers) addRecord(table(m.table), {{"NEV", QStringLiteral("Őszi példány")}});
  storage::Table &fish = table("T_Hal");
  // T_Hal holds only the record just added, so the photo, flag and weight fill that one fish's
  // controls.
  fish.edit();
  fish.fieldByName("FOTOA").setAsImage(photo);
  fish.fieldByName("VEDETT").setAsBoolean(true);
  fish.fieldByName("SULY").setAsFloat(12.5);
  fish.post();
  addLink("Őszi példány", "Nádas");
  const QString shots = qEnvironmentVariable("TARKOLIN_SHOT_DIR");
  std::vector<std::pair<const char *, forms::TFormBase *>> windows;
  for (const Member &m : kMembers) windows.emplace_back(m.browse, m.form());
  // The search windows are named Form49 plus the member's index. For example, "Hal3" at index 1
  // opens Form50 and "Csali3" at index 6 opens Form55, the same forms used by the search tests.
  for (const Member &m : kMembers)
    windows.emplace_back(m.search, qobject_cast<forms::TFormBase *>(app::createdObject(
                                       QStringLiteral("Form%1").arg(49 + int(&m - kMembers)))));
  for (const auto &[command, form] : windows) {
    ASSERT_NE(form, nullptr) << command;
    // form is taken by an init-capture because a structured binding cannot be named in a lambda
    // capture before C++20.
    open(command, form, [&, form = form] {
      SCOPED_TRACE(form->objectName().toStdString());
      // The short wait lets the freshly shown window finish its layout before sizes are read.
      QTest::qWait(20);
      for (QWidget *w : form->findChildren<QWidget *>()) {
        // Only visible labels and buttons are checked, since their text determines the size they
        // need.
        if (!w->isVisible() || !(qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w))) continue;
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
      }
      // The picture is saved under the window's object name, one file per window.
      if (!shots.isEmpty())
        form->grab().save(QDir(shots).filePath(form->objectName() + QStringLiteral(".png")));
    });
  }
}

}  // namespace
