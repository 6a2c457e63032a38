// The address book's views, search, rename, delete, address types and reports inside the
// whole program: driven through the windows, checked in the tables and what was shown.
#include "kavrik_fixture.h"

#include "books/address_delete_form.h"
#include "books/address_rename_form.h"
#include "books/address_reports.h"
#include "books/address_search_form.h"
#include "books/address_table_form.h"
#include "books/address_types_form.h"
#include "books/address_view_form.h"
#include "failing_statements.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/report/preview.h"
#include "print_preview_steps.h"
#include "qstring_print.h"
#include "recording_previewer.h"
#include "unscripted.h"
#include "user_input.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <functional>
#include <stdexcept>

namespace {

using dbctrls::NavButton;

class AddressBook : public KavrikTest {
 protected:
  void SetUp() override {
    failUnscripted(messages_);
    KavrikTest::SetUp();
  }

  // Every test sets up filter, index and position on this one table component, and the forms read
  // its current record.
  static storage::Table &cimtar() { return table("Cimtar"); }
  // The map is taken by value so NEV can be set without touching the caller's map; a NEV passed in
  // fields is overwritten by name.
  static void addAddress(const QString &name, std::map<QString, QString> fields = {}) {
    fields[QStringLiteral("NEV")] = name;
    addRecord(cimtar(), fields);
  }
  // The NEV of the record the component is on, which tells which record a form left current.
  static QString current() { return cimtar().fieldByName("NEV").asString(); }
  // The stored names, whatever filter the component has, sorted as the program sorts them.
  static QStringList storedNames() {
    // A separate query on the same database reads every stored row, so the component's filter and
    // position are untouched; COLLATE HU puts Á next to A and Ö after O, as the list report test
    // expects.
    storage::Query q(DataModule2->TdbDatabase1);
    q.setSql({QStringLiteral("SELECT NEV FROM Cimtar ORDER BY NEV COLLATE HU")});
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) out << q.fieldByName("NEV").asString();
    return out;
  }

  // Only the first preview is read; a test that needs a later one gathers its pages by hand.
  static QStringList reportTexts(const report::RecordingPreviewer &p) {
    QStringList out;
    for (const auto &page : p.shown.at(0).pages) out << page.texts();
    return out;
  }
  // The names of a list report in the order printed.
  static QStringList printedNames(const QStringList &texts, const QStringList &candidates) {
    QStringList out;
    for (const QString &t : texts)
      if (candidates.contains(t)) out << t;
    return out;
  }
};

// ---- the commands ---------------------------------------------------------------------------

TEST_F(AddressBook, TheCommandsRefuseAnEmptyBookAndOpenTheirWindowsAndTheList) {
  // On an empty table each command must still be enabled, yet show exactly one warning box instead
  // of opening its window.
  const char *commands[] = {"rls9", "Norml1", "blzatos1", "Keress2", "Listzs10"};
  for (const char *name : commands) {
    ASSERT_NE(action(name), nullptr) << name;
    EXPECT_TRUE(action(name)->isEnabled()) << name;
    action(name)->trigger();
    ASSERT_EQ(messages_.count(), 1u) << name;
    EXPECT_EQ(messages_.last().text, "Üres a címtár adattábla !!!");
    EXPECT_EQ(messages_.last().caption, "Figyelem:");
    messages_.clear();
  }

  // With one record each window opens; the empty body only needs the trigger to show the form.
  addAddress("Kovács Béla");
  const std::pair<const char *, forms::TFormBase *> windows[] = {
      {"rls9", Form127}, {"Norml1", Form129}, {"blzatos1", Form130}, {"Keress2", Form131}};
  for (const auto &[name, form] : windows) {
    // A structured binding cannot be captured by a lambda in C++17, so the name is copied to a
    // plain local first.
    const char *command = name;
    whileShown(
        form, [] {}, [&] { action(command)->trigger(); });
  }
  // The scoped recording previewer catches the list report instead of showing it, and no box may
  // appear.
  report::RecordingPreviewer previewer;
  report::ScopedPreviewer scoped(previewer);
  action("Listzs10")->trigger();
  ASSERT_EQ(previewer.shown.size(), 1u);
  EXPECT_EQ(previewer.shown[0].report, "QuickReport198");
  EXPECT_TRUE(messages_.shown.empty());
}

// ---- rename ---------------------------------------------------------------------------------

TEST_F(AddressBook, ARenameRefusesABlankTakenOrUncheckableNameAndChangesNothing) {
  addAddress("Kovács Béla");
  addAddress("Nagy Anna");
  addAddress("Szabó Éva");
  // The filter hides Szabó Éva; her name is still taken.
  cimtar().setFilter(QStringLiteral("NEV <> 'Szabó Éva'"));
  cimtar().setFiltered(true);
  ASSERT_TRUE(cimtar().findKey(QStringLiteral("Kovács Béla")));
  // Taken from all stored rows, the hidden one included, so each case can prove nothing changed.
  const QStringList before = storedNames();

  // failingDatabase makes the database statements fail for that click only.
  struct Case {
    const char *typed;
    bool failingDatabase;
    const char *message;
    const char *caption;
  };
  // In order: a name of spaces only, the current name, the same name in other case, a visible
  // name, a filtered-out name, and a free name whose store fails.
  const Case cases[] = {
      {"   ", false, "Név megadása kötelező !!!", "Tárolási hiba:"},
      {"Kovács Béla", false, "Már szerepel ilyen nevű adat az adatbázisban !!!", "Tárolási hiba:"},
      {"kovács béla", false, "Már szerepel ilyen nevű adat az adatbázisban !!!", "Tárolási hiba:"},
      {"Nagy Anna", false, "Már szerepel ilyen nevű adat az adatbázisban !!!", "Tárolási hiba:"},
      {"Szabó Éva", false, "Már szerepel ilyen nevű adat az adatbázisban !!!", "Tárolási hiba:"},
      {"Kiss Péter", true, "Hiba történt !!!", "Címtár adat módosítás:"},
  };
  whileShown(Form135, [&] {
    // The window opens with the current record's name already typed in.
    EXPECT_EQ(Form135->Edit1->text(), "Kovács Béla");
    for (const Case &c : cases) {
      messages_.clear();
      Form135->Edit1->clear();
      typeInto(Form135->Edit1, QString::fromUtf8(c.typed));
      if (c.failingDatabase) {
        // The failing statements last only for this block, so the storedNames query after the
        // click works again.
        FailingNewStatements failing(DataModule2->TdbDatabase1->handle());
        click(Form135->BitBtn2);
      } else {
        click(Form135->BitBtn2);
      }
      // For every case: exactly one box, the same record current and the stored names unchanged.
      ASSERT_EQ(messages_.count(), 1u) << c.typed;
      EXPECT_EQ(messages_.last().text, QString::fromUtf8(c.message)) << c.typed;
      EXPECT_EQ(messages_.last().caption, QString::fromUtf8(c.caption)) << c.typed;
      EXPECT_EQ(current(), "Kovács Béla") << c.typed;
      EXPECT_EQ(storedNames(), before) << c.typed;
    }
  });
  // After the window closes the table is back in Browse, so no rejected or failed rename left an
  // edit open.
  EXPECT_EQ(cimtar().state(), storage::DataSetState::Browse);
}

TEST_F(AddressBook, ARenameKeepsTheRecordCurrentAndAlaphelyzetShowsTheNewName) {
  // The phone number is set to show that a rename changes only NEV.
  addAddress("Kovács Béla", {{"TEL", "(1) - 123"}});
  addAddress("Nagy Anna");
  ASSERT_TRUE(cimtar().findKey(QStringLiteral("Kovács Béla")));
  whileShown(Form135, [&] {
    EXPECT_EQ(Form135->BitBtn3->text(), "Alaphelyzet");
    Form135->Edit1->clear();
    typeInto(Form135->Edit1, QStringLiteral("Kovács Béla Péter"));
    click(Form135->BitBtn2);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(current(), "Kovács Béla Péter");
    EXPECT_EQ(cimtar().fieldByName("TEL").asString(), "(1) - 123");
    Form135->Edit1->clear();
    typeInto(Form135->Edit1, QStringLiteral("Valami más"));
    // Alaphelyzet throws away the typed text and refills the edit from the record, which after the
    // rename carries the new name.
    click(Form135->BitBtn3);
    EXPECT_EQ(Form135->Edit1->text(), "Kovács Béla Péter");
  });
  EXPECT_EQ(storedNames(), QStringList({"Kovács Béla Péter", "Nagy Anna"}));
}

// ---- delete ---------------------------------------------------------------------------------

TEST_F(AddressBook, ADeclinedDeleteKeepsRowAndCountAndAnAcceptedOneCountsAndShowsTheNext) {
  addAddress("Ábel");
  addAddress("Béla");
  addAddress("Cecil");
  ASSERT_TRUE(cimtar().findKey(QStringLiteral("Béla")));
  whileShown(
      Form127,
      [&] {
        EXPECT_EQ(Form127->Label2->text(), "3");
        EXPECT_EQ(Form127->DBEdit1->text(), "Béla");
        // The scripted answer applies to the next confirmation; declining leaves the count label,
        // the stored rows and the current record as they were.
        messages_.answerNo();
        Form127->DBNavigator1->btnClick(NavButton::Delete);
        EXPECT_EQ(Form127->Label2->text(), "3");
        EXPECT_EQ(storedRows("Cimtar"), 3);
        EXPECT_EQ(current(), "Béla");

        // Accepting removes Béla; the label drops to 2 and the next record, Cecil, becomes
        // current.
        messages_.answerYes();
        Form127->DBNavigator1->btnClick(NavButton::Delete);
        EXPECT_EQ(Form127->Label2->text(), "2");
        EXPECT_EQ(current(), "Cecil");
        EXPECT_EQ(Form127->DBEdit1->text(), "Cecil");

        // The last record: the one before it shows, then nothing.
        messages_.answerYes();
        Form127->DBNavigator1->btnClick(NavButton::Delete);
        EXPECT_EQ(Form127->Label2->text(), "1");
        EXPECT_EQ(Form127->DBEdit1->text(), "Ábel");
        messages_.answerYes();
        Form127->DBNavigator1->btnClick(NavButton::Delete);
        EXPECT_EQ(Form127->Label2->text(), "0");
        EXPECT_EQ(Form127->DBEdit1->text(), "");
      },
      [&] { action("rls9")->trigger(); });
  // One confirmation per delete click, the declined one included, so four in all.
  ASSERT_EQ(messages_.count(), 4u);
  EXPECT_EQ(messages_.shown[0].text, "Biztosan törölhető ?");
  EXPECT_EQ(messages_.shown[0].caption, "Törlés jóváhagyás:");
  EXPECT_EQ(storedRows("Cimtar"), 0);
}

// ---- printing -------------------------------------------------------------------------------

// A preview that fails after noting what the print buffer held.
class FailingPreviewer : public report::Previewer {
 public:
  // before_ runs inside preview while the print buffer still holds its rows; the throw then shows
  // how the program copes with a failing preview.
  explicit FailingPreviewer(std::function<void()> before) : before_(std::move(before)) {}
  void preview(report::ReportTemplate &, const QDateTime &) override {
    before_();
    throw std::runtime_error("a nyomtató nem válaszol");
  }

 private:
  std::function<void()> before_;
};

TEST_F(AddressBook, PrintingUnderAFilterPrintsTheShownAddressAndEmptiesTheBuffer) {
  addAddress("Ábel", {{"TELEP", "Pécs"}});
  addAddress("Béla",
             {{"TELEP", "Szeged"}, {"EMAIL", "bela@pelda.hu"}, {"LEIRAS", "Első sor\r\nMásodik sor"}});
  addAddress("Cecil", {{"TELEP", "Szeged"}});
  // A row left behind by an earlier failure goes first.
  addRecord(table("Cimtar_Tmp"), {{"NEV", "Régi"}});
  // The filter leaves Béla and Cecil; first() makes Béla current.
  cimtar().setFilter(QStringLiteral("TELEP = 'Szeged'"));
  cimtar().setFiltered(true);
  cimtar().first();

  report::RecordingPreviewer previewer;
  report::ScopedPreviewer scoped(previewer);
  whileShown(Form129, [&] {
    EXPECT_EQ(Form129->Label2->text(), "2");
    EXPECT_TRUE(Form129->SpeedButton1->isEnabled());  // the filter window
    EXPECT_EQ(Form129->DBEdit1->text(), "Béla");
    // SpeedButton2 prints the shown record through the installed previewer.
    click(Form129->SpeedButton2);
  });
  ASSERT_EQ(previewer.shown.size(), 1u);
  EXPECT_EQ(previewer.shown[0].report, "QuickReport199");
  const QStringList texts = reportTexts(previewer);
  EXPECT_TRUE(texts.contains("Tárolt címtár adat"));
  EXPECT_TRUE(texts.contains("Béla"));
  EXPECT_TRUE(texts.contains("bela@pelda.hu"));
  // The description stored with \r\n line ends comes out with \n.
  EXPECT_TRUE(texts.contains("Első sor\nMásodik sor"));
  // Only the shown record's fields print: not the other records, not the leftover buffer row, not
  // Ábel's town.
  for (const char *other : {"Ábel", "Cecil", "Régi", "Pécs"}) EXPECT_FALSE(texts.contains(other)) << other;
  // After printing, the buffer is empty and the record and filter are kept.
  EXPECT_EQ(storedRows("Cimtar_Tmp"), 0);
  EXPECT_EQ(current(), "Béla");
  EXPECT_TRUE(cimtar().filtered());

  // -1 marks a preview that never ran; 1 proves the buffer held just the shown record while
  // previewing.
  int rowsDuring = -1;
  FailingPreviewer failing([&] { rowsDuring = storedRows("Cimtar_Tmp"); });
  // The test expects the failing previewer to be the one used for the next print.
  report::ScopedPreviewer failingScope(failing);
  whileShown(Form129, [&] { click(Form129->SpeedButton2); });
  EXPECT_EQ(rowsDuring, 1);
  // The buffer is emptied even when the preview throws, and the exception's text reaches a message
  // box.
  EXPECT_EQ(storedRows("Cimtar_Tmp"), 0);
  ASSERT_FALSE(messages_.shown.empty());
  EXPECT_TRUE(messages_.last().text.contains("a nyomtató nem válaszol"))
      << messages_.last().text.toStdString();
}

TEST_F(AddressBook, TheListReportFollowsFilterAndIndex) {
  const QStringList names = {"Cecil", "Ödön", "Ádám", "Zoltán", "Béla"};
  // Béla is the only one outside Szeged, so the filter below drops only him.
  for (const QString &n : names) addAddress(n, {{"TELEP", n == "Béla" ? "Pécs" : "Szeged"}});
  report::RecordingPreviewer previewer;
  report::ScopedPreviewer scoped(previewer);

  action("Listzs10")->trigger();
  ASSERT_EQ(previewer.shown.size(), 1u);
  const QStringList texts = reportTexts(previewer);
  // Under the default name index the list follows the Hungarian collation: Ádám before Béla, Ödön
  // between Cecil and Zoltán; title and footer each print once.
  EXPECT_EQ(printedNames(texts, names), QStringList({"Ádám", "Béla", "Cecil", "Ödön", "Zoltán"}));
  EXPECT_EQ(texts.count("Címtár adatok listája"), 1);
  EXPECT_EQ(texts.count("Tarkolin"), 1);

  cimtar().setFilter(QStringLiteral("TELEP = 'Szeged'"));
  cimtar().setFiltered(true);
  // With no index the rows come in storing order, so the filtered list is the insertion order
  // without Béla.
  cimtar().setIndexName(QString());  // the order of storing
  action("Listzs10")->trigger();
  ASSERT_EQ(previewer.shown.size(), 2u);
  QStringList filtered;
  // The second preview is gathered by hand, since reportTexts reads only the first.
  for (const auto &page : previewer.shown[1].pages) filtered << page.texts();
  EXPECT_EQ(printedNames(filtered, names), QStringList({"Cecil", "Ödön", "Ádám", "Zoltán"}));
}

// An address whose description fills its box on the A4 portrait page, printed from the record
// view's preview on a shorter page: every line of it reaches the paper once, in order, and the
// footer closes the last page; on A4 portrait it stays the one page it was made for.
TEST_F(AddressBook, ALongDescriptionIsPrintedWholeOnEveryPaperTheUserSetsUp) {
  // The printed PDF is read back with pdftotext, so without it the test cannot check the paper.
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext missing";
  // Qt's own texts are shown in Hungarian for the print steps and the translator is removed at the
  // end.
  QTranslator hungarian;
  ASSERT_TRUE(hungarian.load("qtbase_hu", QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
  QCoreApplication::installTranslator(&hungarian);
  QStringList lines;
  // Thirty-six lines with two-digit numbers, 01 to 36, so each line has its own fixed-width text
  // to find.
  for (int i = 1; i <= 36; ++i)
    lines << QString("Leírás %1. sora: a stég a nádas mögött").arg(i, 2, 10, QChar('0'));
  addAddress("Béla", {{"TELEP", "Szeged"}, {"LEIRAS", lines.join("\r\n")}});
  cimtar().first();

  // The print dialog's file name is typed key by key: a folder of plain letters.
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  // One pass per paper from papersToTry; SCOPED_TRACE labels each failure with that paper.
  for (const print_steps::Paper &paper : print_steps::papersToTry()) {
    SCOPED_TRACE(paper.what);
    const QString pdf = QDir(out.path()).filePath("cim.pdf");
    // A file left over from the previous paper is removed so a print that writes nothing cannot
    // pass on old pages.
    QFile::remove(pdf);
    int shownPages = -1;
    whileShown(Form129, [&] {
      EXPECT_EQ(Form129->DBEdit1->text(), "Béla");
      bool shown = false;
      // printFromPreview clicks print, chooses the paper, prints to the file and returns how many
      // pages the preview showed, setting shown when it appeared.
      shownPages =
          print_steps::printFromPreview([&] { click(Form129->SpeedButton2); }, paper.choose, pdf, &shown);
      EXPECT_TRUE(shown);
    });
    const QStringList pages = print_steps::pdfPageTexts(pdf);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(shownPages, pages.size()) << "the preview shows the pages that are printed";
    print_steps::expectPagesOf(paper, pages);
    const QString all = pages.join('\n');
    // Across all pages every description line must appear exactly once and in order, so no line is
    // lost or repeated at a page break.
    print_steps::expectEachOnceInOrder(all, lines);
    EXPECT_EQ(all.count("Tárolt címtár adat"), 1);
    EXPECT_TRUE(pages.first().contains("Béla"));
    EXPECT_TRUE(pages.last().contains("Tarkolin"));
    // The last page carries the page number equal to the page count, e.g. "3. oldal" when three
    // pages were printed.
    EXPECT_TRUE(pages.last().contains(QRegularExpression(QString("\\b%1\\s*\\. oldal").arg(pages.size()))));
  }
  QCoreApplication::removeTranslator(&hungarian);
  // After every print the buffer is empty again.
  EXPECT_EQ(storedRows("Cimtar_Tmp"), 0);
}

TEST_F(AddressBook, AListOfManyAddressesHasItsTitleOnTheFirstPageAndItsFooterOnTheLast) {
  // Twelve names, Név 00 to Név 11, are enough to need at least two pages, as asserted below.
  for (int i = 0; i < 12; ++i) addAddress(QStringLiteral("Név %1").arg(i, 2, 10, QLatin1Char('0')));
  report::RecordingPreviewer previewer;
  report::ScopedPreviewer scoped(previewer);
  action("Listzs10")->trigger();
  ASSERT_EQ(previewer.shown.size(), 1u);
  const auto &pages = previewer.shown[0].pages;
  ASSERT_GE(pages.size(), 2u);
  for (std::size_t n = 0; n < pages.size(); ++n) {
    // The title belongs only to page 0 and the footer only to the last page.
    EXPECT_EQ(pages[n].texts().count("Címtár adatok listája"), n == 0 ? 1 : 0) << n;
    EXPECT_EQ(pages[n].texts().count("- Orvanta - https://www.tarkolin.example -"),
              n + 1 == pages.size() ? 1 : 0)
        << n;
  }
}

// ---- the table view -------------------------------------------------------------------------

TEST_F(AddressBook, HiddenColumnsStayHiddenAndATickedOneReturnsToItsPlace) {
  addAddress("Ábel");
  addAddress("Béla");
  whileShown(
      Form130,
      [&] {
        dbctrls::DbGrid *grid = Form130->DBGrid1;
        // Thirteen columns, from Név at 0 to Egyéb - C at 12; the popup holds one item per column
        // plus five group lines, 18 in all.
        ASSERT_EQ(grid->columns().size(), 13u);
        EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Név");
        EXPECT_EQ(grid->model()->headerData(12, Qt::Horizontal).toString(), "Egyéb - C");
        EXPECT_EQ(Form130->PopupMenu1->actions().size(), 13 + 5);  // five group lines
        // Every column item starts ticked; triggering it unticks it and hides its column.
        for (QAction *item : Form130->ColumnItems) {
          EXPECT_TRUE(item->isChecked());
          item->trigger();
        }
        for (int i = 0; i < 13; ++i) EXPECT_TRUE(grid->isColumnHidden(i)) << i;
        // Rows read again keep the choice.
        cimtar().refresh();
        addAddress("Cecil");
        for (int i = 0; i < 13; ++i) EXPECT_TRUE(grid->isColumnHidden(i)) << i;

        // Ticking item 5 shows column 5 again at visual index 5, its own place, not at the end,
        // while the other twelve stay hidden.
        Form130->ColumnItems.at(5)->trigger();  // "Ház szám"
        EXPECT_FALSE(grid->isColumnHidden(5));
        EXPECT_EQ(grid->horizontalHeader()->visualIndex(5), 5);
        EXPECT_EQ(grid->model()->headerData(5, Qt::Horizontal).toString(), "Ház szám");
        for (int i = 0; i < 13; ++i) {
          if (i != 5) {
            EXPECT_TRUE(grid->isColumnHidden(i)) << i;
          }
        }
      },
      [&] { action("blzatos1")->trigger(); });
}

TEST_F(AddressBook, TheSearchPositionsByNameAndTheTableViewAndSearchOpenTheRecordView) {
  for (const char *n : {"Ábel", "Béla", "Cecil", "Dénes"}) addAddress(QString::fromUtf8(n));
  whileShown(
      Form131,
      [&] {
        // Lowercase "ce" moves the table to Cecil, so the search ignores case and matches the
        // start of the name.
        typeInto(Form131->Edit1, QStringLiteral("ce"));
        EXPECT_EQ(current(), "Cecil");
        bool viewed = false;
        // BitBtn2 of the search window opens the record view on the found record.
        whileShown(
            Form129, [&] { viewed = Form129->DBEdit1->text() == "Cecil"; }, [&] { click(Form131->BitBtn2); });
        EXPECT_TRUE(viewed);
      },
      [&] { action("Keress2")->trigger(); });
  // The search leaves the name index set on the table.
  EXPECT_EQ(cimtar().indexName(), "NEV");
  // No showing handler: the text and the position stay.
  whileShown(Form131, [&] { EXPECT_EQ(Form131->Edit1->text(), "ce"); });
  EXPECT_EQ(current(), "Cecil");

  // The table view's BitBtn2 opens the record view on the current record too.
  whileShown(Form130, [&] {
    bool viewed = false;
    whileShown(
        Form129, [&] { viewed = Form129->DBEdit1->text() == "Cecil"; }, [&] { click(Form130->BitBtn2); });
    EXPECT_TRUE(viewed);
  });
}

// ---- address types --------------------------------------------------------------------------

TEST_F(AddressBook, TypesAreTypedIntoTheGridAndPostedAndDeletedWithoutAQuestion) {
  addRecord(table("T_Ctip"), {{"CIMTTIP", "Barát"}});
  whileShown(Form128, [&] {
    EXPECT_EQ(Form128->Label2->text(), "1");
    // These navigator buttons must be visible on the types window.
    for (NavButton b : {NavButton::First, NavButton::Insert, NavButton::Delete, NavButton::Refresh})
      EXPECT_TRUE(Form128->DBNavigator1->isButtonVisible(b));
    // Insert adds a blank row; F2 opens the grid's cell editor, the name is typed key by key and
    // Post stores it, giving two rows.
    Form128->DBNavigator1->btnClick(NavButton::Insert);
    dbctrls::DbGrid *grid = Form128->DBGrid1;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget *editor = grid->indexWidget(grid->currentIndex());
    ASSERT_NE(editor, nullptr);
    typeText(editor, QStringLiteral("Horgász"));
    Form128->DBNavigator1->btnClick(NavButton::Post);
    EXPECT_EQ(storedRows("T_Ctip"), 2);
    ASSERT_TRUE(table("T_Ctip").findKey(QStringLiteral("Barát")));
    // Deleting Barát asks nothing, as the empty message list shows, and leaves only Horgász.
    Form128->DBNavigator1->btnClick(NavButton::Delete);
  });
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(storedRows("T_Ctip"), 1);
  table("T_Ctip").first();
  EXPECT_EQ(table("T_Ctip").fieldByName("CIMTTIP").asString(), "Horgász");
}

// ---- links ----------------------------------------------------------------------------------

TEST_F(AddressBook, DoubleClicksHandOverOnlyWellFormedMailAndWebAddresses) {
  addAddress("Béla");
  struct Case {
    const char *text;
    const char *mail;  // what the launcher got; "" nothing; "!" refused
    const char *web;
  };
  const Case cases[] = {
      {"", "", ""},
      {"www.pelda.hu", "!", "http://www.pelda.hu"},
      {"https://pelda.hu/a b", "!", "https://pelda.hu/a%20b"},
      {"file:///etc/passwd", "!", "!"},
      {"/home/bela/lap.html", "!", "!"},
      {"a@b.hu", "mailto:a@b.hu", "http://a@b.hu"},
      {"a@b.hu?attach=x", "!", "http://a@b.hu?attach=x"},
      {" kovács@pelda.hu ", "mailto:kov%C3%A1cs@pelda.hu", "http://kov%C3%A1cs@pelda.hu"},
      {"javascript:alert(1)", "!", "!"},
  };
  for (const Case &c : cases) {
    const QString text = QString::fromUtf8(c.text);
    // The text goes into both fields and is posted before the record view opens, so the view shows
    // the stored value.
    cimtar().edit();
    cimtar().fieldByName("EMAIL").setAsString(text);
    cimtar().fieldByName("WWW").setAsString(text);
    cimtar().post();
    launcher_.openedUrls.clear();
    messages_.clear();
    whileShown(Form129, [&] {
      EXPECT_EQ(Form129->DBEdit9->text(), text);
      // DBEdit9 is the mail field and DBEdit10 the web field; the expected refusals list mail
      // first, then web.
      QTest::mouseDClick(Form129->DBEdit9, Qt::LeftButton);
      QTest::mouseDClick(Form129->DBEdit10, Qt::LeftButton);
    });
    QStringList refused;
    // Every refusal box carries the same caption; their texts are kept in the order shown.
    for (const auto &m : messages_.shown) {
      EXPECT_EQ(m.caption, "Figyelem:") << c.text;
      refused << m.text;
    }
    QStringList expectedUrls, expectedRefusals;
    for (const auto &[expected, refusal] : {std::pair{c.mail, "Hibás formátumú e-mail cím !!!"},
                                            std::pair{c.web, "Hibás formátumú internet cím !!!"}}) {
      // "!" expects the field's refusal text, a non-empty value expects that URL, and "" expects
      // nothing.
      if (QByteArray(expected) == "!")
        expectedRefusals << QString::fromUtf8(refusal);
      else if (*expected)
        expectedUrls << QString::fromLatin1(expected);
    }
    QStringList urls;
    // Fully encoded form, so a space shows as %20 and á as %C3%A1.
    for (const QUrl &u : launcher_.openedUrls) urls << u.toString(QUrl::FullyEncoded);
    EXPECT_EQ(urls, expectedUrls) << c.text;
    EXPECT_EQ(refused, expectedRefusals) << c.text;
    // Every link goes through openedUrls; launcher_.opened must stay empty.
    EXPECT_TRUE(launcher_.opened.isEmpty()) << c.text;
  }
}

}  // namespace
