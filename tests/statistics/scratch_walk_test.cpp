// The detail-list distribution windows' texts, the fish-by-habitat window, and the progress
// text of the walks.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

#include "platform/dbctrls/db_grid.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/storage/collation.h"
#include "platform/storage/database.h"
#include "platform/storage/table.h"
#include "qstring_print.h"
#include "statistics/detail_list_distribution_form.h"
#include "statistics/habitat_distribution_form.h"
#include "statistics/scratch_walk.h"

namespace {

// One row per detail-list window, kept in the same order as statistics::kDetailListMembers, since
// the test pairs the two by index. The hint holds two texts split by '|'; only the part after the
// bar is compared, against the grid's status tip.
struct Expected {
  const char *form;
  const char *listTable;
  const char *itemField;
  const char *caption;
  const char *countCaption;
  const char *firstColumn;
  const char *hint;
  const char *pieCaption;
  const char *pieTotal;
  const char *pieTitle;
  const char *barCaption;
  const char *barEnding;
  const char *searchCaption;
};

// clang-format off
const Expected kExpected[] = {
    {"Form118", "Fogas_hmodsz", "HMODSZER", "Fogás eredmény adatok megoszlása /Horgász módszer szerint/:",
     "Fogás eredm. adatokban tárolt horgász módszerek sz.", "Horgász módszer",
     "Dupla click: Horgász módszer az egészhez viszonyítva|"
     "Dupla click: Horgász módszer az egészhez viszonyítva !",
     "Horgász módszer:", "Összes horgász módszer (egész):", "Horgász módszer szerinti megoszlás",
     "Horgász módszer", " - Horgász módszer előfordulása", "Horgász módszer adatok keresése:"},
    {"Form119", "Fogas_felsz", "FELSZ", "Fogás eredmény adatok megoszlása /Felszerelés szerint/:",
     "Fogás eredmény adatokban tárolt felszerelések száma", "Felszerelés neve",
     "Dupla click: Felszerelés az egészhez viszonyítva|Dupla click: Felszerelés az egészhez viszonyítva !",
     "Felszerelés:", "Összes felszerelés (egész):", "Felszerelés szerinti megoszlás", "Felszerelés",
     " - Felszerelés előfordulása", "Felszerelés adatok keresése:"},
    {"Form120", "Fogas_eanyag", "EANYAG", "Fogás eredmény adatok megoszlása /Etetőanyag szerint/:",
     "Fogás eredmény adatokban tárolt etetőanyagok száma", "Etetőanyag neve",
     "Dupla click: Etetőanyag az egészhez viszonyítva|Dupla click: Etetőanyag az egészhez viszonyítva !",
     "Etetőanyag:", "Összes etetőanyag (egész):", "Etetőanyag szerinti megoszlás", "Etetőanyag",
     " - Etetőanyag előfordulása", "Etetőanyag adatok keresése:"},
    {"Form121", "Fogas_csali", "CSALI", "Fogás eredmény adatok megoszlása /Csali szerint/:",
     "Fogás eredmény adatokban tárolt csalik száma", "Csali neve",
     "Dupla click: Csali az egészhez viszonyítva|Dupla click: Csali az egészhez viszonyítva !",
     "Csali:", "Összes csali (egész):", "Csali szerinti megoszlás", "Csali", " - Csali előfordulása",
     "Csali adatok keresése:"},
};
// clang-format on

std::unique_ptr<statistics::DetailListDistributionForm> makeForm(const QString &name) {
  // Builds the form class whose global name matches; any other name yields nullptr, which the
  // ASSERT_NE in the test turns into a failure for that window.
  if (name == "Form118") return std::make_unique<TForm118>();
  if (name == "Form119") return std::make_unique<TForm119>();
  if (name == "Form120") return std::make_unique<TForm120>();
  if (name == "Form121") return std::make_unique<TForm121>();
  return nullptr;
}

TEST(DetailListMembers, EveryWindowHasItsOwnTexts) {
  // Checked first, so indexing kDetailListMembers with an index of kExpected cannot run past its
  // end.
  ASSERT_EQ(std::size(kExpected), statistics::kDetailListMembers.size());
  for (std::size_t i = 0; i < std::size(kExpected); ++i) {
    const Expected &e = kExpected[i];
    SCOPED_TRACE(e.form);
    const statistics::DetailListMember &m = statistics::kDetailListMembers[i];
    // ASSERT leaves the whole test on a mismatch, because every later comparison of this row would
    // be made against the wrong window.
    ASSERT_STREQ(m.globalName, e.form);
    EXPECT_STREQ(m.listTable, e.listTable);
    EXPECT_STREQ(m.itemField, e.itemField);
    EXPECT_EQ(QString::fromUtf8(m.searchCaption), QString::fromUtf8(e.searchCaption));
    // The pie texts come from the member's occurrence data; the slice label is expected to be the
    // same word as the bar caption, e.g. "Csali" for Form121.
    const statistics::ShareTexts share = statistics::shareTextsOf(m.occurrence);
    EXPECT_EQ(share.caption, QString::fromUtf8(e.pieCaption));
    EXPECT_EQ(share.totalCaption, QString::fromUtf8(e.pieTotal));
    EXPECT_EQ(share.title, QString::fromUtf8(e.pieTitle));
    EXPECT_EQ(share.sliceLabel, QString::fromUtf8(e.barCaption));

    const auto form = makeForm(QString::fromLatin1(e.form));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(e.caption));
    EXPECT_EQ(form->width(), 609);
    EXPECT_EQ(form->Label3->text(), QString::fromUtf8(e.countCaption));
    // section('|', 1) keeps the text after the first bar, so for Form119 the expected tip is
    // "Dupla click: Felszerelés az egészhez viszonyítva !".
    EXPECT_EQ(form->DBGrid1->statusTip(), QString::fromUtf8(e.hint).section('|', 1));
    const auto &columns = form->DBGrid1->columns();
    // The four windows share one layout of eight columns; only the first title names the item,
    // which is why the titles are compared from the second one on.
    ASSERT_EQ(columns.size(), 8u);
    EXPECT_EQ(columns[0].title, QString::fromUtf8(e.firstColumn));
    QStringList fields, titles;
    for (const auto &c : columns) {
      fields << c.field;
      titles << c.title;
    }
    EXPECT_EQ(fields,
              QStringList({"SZOV", "TIZED", "EGESZA", "TIZEDA", "EGESZB", "TIZEDB", "EGESZC", "TIZEDC"}));
    EXPECT_EQ(titles.mid(1),
              QStringList({"Tárolva", "Halak száma össz.", "Halak súlya össz.", "Nemes halak sz.",
                           "Nemes halak súlya", "Egyéb halak sz.", "Egyéb halak súlya"}));
    const statistics::DistributionTexts texts = form->distributionTexts();
    // The bar chart's caption and title both use the bar caption word, and its label column is the
    // grid's first field, SZOV.
    EXPECT_EQ(texts.captionWords, QString::fromUtf8(e.barCaption));
    EXPECT_EQ(texts.titleWords, QString::fromUtf8(e.barCaption));
    EXPECT_EQ(texts.labelColumn, "SZOV");
    EXPECT_EQ(texts.occurrenceEnding, QString::fromUtf8(e.barEnding));
    EXPECT_EQ(texts.kind, statistics::SourceKind::DetailList);
    EXPECT_EQ(form->Label2->text(), "0%");
    EXPECT_EQ(form->Label6->text(), "Horgászat dátuma (tól):");
    EXPECT_EQ(form->Label7->text(), "Horgászat dátuma (ig):");
    EXPECT_EQ(form->MaskEdit1->editMask(), "9999.99.99");
  }
}

TEST(HabitatDistribution, WindowTexts) {
  TForm85 form;
  EXPECT_EQ(form.windowTitle(), "Hal adatok megoszlása /Élőhely szerint/:");
  EXPECT_EQ(form.width(), 409);
  EXPECT_EQ(form.Label3->text(), "Hal adatokban tárolt élőhelyek száma");
  EXPECT_EQ(form.Label1->text(), "Elkészült:");
  const auto &columns = form.DBGrid1->columns();
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].title, "Élőhely");
  EXPECT_EQ(columns[1].field, "EGESZA");
  EXPECT_EQ(columns[1].title, "Tárolva");
}

// Traced: 1/3 is 33.3 and reads 33%; 1/8 is 12.5 and goes to the even 12%; 3/8 is 37.5 and goes to
// 38%; 1/200 is 0.5 and goes to 0%. A total of 0 gives "0%" rather than dividing by zero.
TEST(ScratchWalk, ProgressIsRoundedHalfToEven) {
  struct Case {
    int done, total;
    const char *text;
  };
  for (const Case &c : {Case{1, 3, "33%"}, Case{2, 3, "67%"}, Case{3, 3, "100%"}, Case{1, 8, "12%"},
                        Case{3, 8, "38%"}, Case{1, 200, "0%"}, Case{0, 0, "0%"}})
    EXPECT_EQ(statistics::progressPercentText(c.done, c.total), c.text) << c.done << "/" << c.total;
}

// With 1000 records the label changes only when the rounded percentage does, and the bar follows
// it. Traced: 10 still reads 1%, so the bar stays at 9; 15 is 1.5, rounded to 2%, so the bar
// moves; 25 is 2.5, which rounds to the even 2%, so the bar stays at 15. At 1000 the text is still
// 100%, but the bar still goes to its end.
TEST(ScratchWalkProgress, LabelAndBarMoveWhenThePercentageDoesAndTheBarReachesItsEnd) {
  QLabel label;
  QProgressBar bar;
  bar.setRange(0, 1000);
  bar.setValue(0);
  statistics::WalkProgress progress(&label, &bar, 1000);
  struct Step {
    int done;
    int value;  // the bar's value afterwards
    const char *text;
  };
  for (const Step s :
       {Step{4, 4, "0%"}, Step{9, 9, "1%"}, Step{10, 9, "1%"}, Step{15, 15, "2%"}, Step{25, 15, "2%"},
        Step{995, 995, "100%"}, Step{999, 995, "100%"}, Step{1000, 1000, "100%"}}) {
    progress.show(s.done);
    EXPECT_EQ(bar.value(), s.value) << s.done;
    EXPECT_EQ(label.text(), QString::fromLatin1(s.text)) << s.done;
  }
  // Fewer records than percent steps: every one moves both.
  bar.setRange(0, 8);
  // A new WalkProgress over 8 records: each record is 12.5 percent, so each call changes the text,
  // with 1 reading 12% and 2 reading 25%.
  bar.setValue(0);
  statistics::WalkProgress few(&label, &bar, 8);
  for (const Step s : {Step{1, 1, "12%"}, Step{2, 2, "25%"}, Step{8, 8, "100%"}}) {
    few.show(s.done);
    EXPECT_EQ(bar.value(), s.value) << s.done;
    EXPECT_EQ(label.text(), QString::fromLatin1(s.text)) << s.done;
  }
}

// A scratch table of its own, with or without the key index.
class ScratchAdderTest : public ::testing::Test {
 protected:
  // Creates the scratch table through a raw SQLite connection, then reopens the same file through
  // storage::Database; the HU collation is registered on the raw connection before the DDL that
  // names it.
  void open(bool keyIndex) {
    ASSERT_TRUE(dir_.isValid());
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dir_.filePath("Tarkolin.db")).constData(), &raw), SQLITE_OK);
    storage::registerHungarianCollation(raw);
    const char *ddl =
        "CREATE TABLE Stat_tmp (SZOV TEXT COLLATE HU, EGESZA INTEGER, EGESZB INTEGER, EGESZC INTEGER, TIZED "
        "FLOAT, "
        "TIZEDA FLOAT, TIZEDB FLOAT, TIZEDC FLOAT)";
    EXPECT_EQ(sqlite3_exec(raw, ddl, nullptr, nullptr, nullptr), SQLITE_OK);
    // keyIndex decides whether SZOV gets an index; the failing-search test opens without it.
    if (keyIndex)
      EXPECT_EQ(
          sqlite3_exec(raw, "CREATE INDEX Stat_tmp__SZOV ON Stat_tmp (SZOV)", nullptr, nullptr, nullptr),
          SQLITE_OK);
    // The raw connection is closed before db_ opens the file, so later reads and writes go only
    // through the storage layer.
    sqlite3_close(raw);
    db_.open(dir_.path(), "Tarkolin.db");
    scratch_ = std::make_unique<storage::Table>(&db_, "Stat_tmp");
    // scratch_ is the table the adder writes into; rows() reads back through a separate Table on
    // the same name.
    scratch_->setActive(true);
  }
  // Returns each stored row as its cells joined with '|', in the table's declared field order,
  // with "-" for a null cell; floats come back with a decimal comma, e.g. 2,5.
  QStringList rows() {
    storage::Table t(&db_, "Stat_tmp");
    t.setActive(true);
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
      QStringList cells;
      for (int i = 0; i < t.fieldCount(); ++i) cells << (t.field(i).isNull() ? "-" : t.field(i).asString());
      out << cells.join('|');
    }
    return out;
  }

  QTemporaryDir dir_;
  storage::Database db_;
  std::unique_ptr<storage::Table> scratch_;
  forms::ScriptedMessages messages_;
  // scoped_ is declared after messages_, so it is built after it and destroyed before it.
  forms::ScopedMessages scoped_{messages_};
};

// Traced: "úszózás" finds the "Úszózás" row and adds 3 to EGESZA (5), 1 to EGESZB (2), 1 to TIZED
// (2), 1.25 to TIZEDA (2,5) and 0.5 to TIZEDC. For Feeder the count add puts in only its EGESZA,
// 2+4=6, and leaves TIZED at 1. Pergetés starts from the count (EGESZA 4), then a's add brings it
// to 7 along with the other sums.
TEST_F(ScratchAdderTest, AFoundCategoryGetsTheSumsAndANewOneItsRow) {
  open(true);
  statistics::ScratchAdder adder(*scratch_, "Horgász módszer adatok keresése:");
  statistics::ScratchAdd a;
  a.egesza = 2;
  a.egeszb = 1;
  a.tized = 1;
  a.tizeda = 1.25;
  adder.add("Úszózás", a);
  adder.add("Feeder", a);
  a.egesza = 3;
  a.tizedc = 0.5;
  adder.add("úszózás", a);  // the key search ignores letter case
  statistics::ScratchAdd count;
  count.sums = false;
  count.egesza = 4;
  count.tized = 9;  // not written without sums
  adder.add("Feeder", count);
  adder.add("Pergetés", count);
  adder.add("Pergetés", a);  // its empty fields count as 0
  // SZOV, EGESZA, EGESZB, EGESZC, TIZED, TIZEDA, TIZEDB, TIZEDC in storage order
  EXPECT_EQ(rows(), QStringList({"Úszózás|5|2|0|2|2,5|0|0,5", "Feeder|6|1|0|1|1,25|0|0",
                                 "Pergetés|7|1|0|1|1,25|0|0,5"}));
  // No message is shown when the index lets each search run.
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(ScratchAdderTest, AFailingSearchIsShownAndTheCategoryGetsARowOfItsOwn) {
  open(false);  // no key index: the search cannot be made
  // The caption given here is the one each failure message carries.
  statistics::ScratchAdder adder(*scratch_, "Csali adatok keresése:");
  statistics::ScratchAdd a;
  a.egesza = 1;
  a.tized = 1;
  adder.add("Kukorica", a);
  adder.add("Kukorica", a);
  // One message per add: neither search succeeds, and each add writes a new row, so the same item
  // ends up stored twice.
  ASSERT_EQ(messages_.count(), 2u);
  EXPECT_EQ(messages_.last().text, "Hiba történt !!!");
  EXPECT_EQ(messages_.last().caption, "Csali adatok keresése:");
  EXPECT_EQ(rows(), QStringList({"Kukorica|1|0|0|1|0|0|0", "Kukorica|1|0|0|1|0|0|0"}));
}

}  // namespace
