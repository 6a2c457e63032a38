/*
 * Tests the table helpers and the search window idiom against the fixture's fish table. Label
 * counts, table clearing, key searches with their error messages and SearchForm are each checked
 * through what the table's current record and the captured messages show afterwards.
 * ScriptedMessages, installed by ScopedMessages for the test's lifetime, collects every message
 * instead of showing it. Tests that use SearchForm first call registerSources, so the name
 * "dsr_T_Hal" given to the form and the grid refers to the fixture's table.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_base.h"
#include "platform/forms/messages.h"
#include "qstring_print.h"
#include "tiny_db.h"

using namespace dbctrls;

namespace {

// The NEV value of the table's current record; the tests read it to see where the cursor stands.
QString current(storage::Table &t) {
  return t.fieldByName(QStringLiteral("NEV")).asString();
}

// A fish search window in miniature.
class FishSearch : public forms::TFormBase {
 public:
  // Starts at "0" so the test can see that showing the form writes the record count into it.
  QLabel *Label2 = new QLabel(QStringLiteral("0"), this);
  QLineEdit *Edit1 = new QLineEdit(this);
  DbGrid *DBGrid1 = new DbGrid(this);
  int viewsOpened = 0;
  // Members initialise in declaration order, so the three widgets already exist when their
  // pointers are handed to SearchForm. The callback runs when a grid row is double-clicked, and
  // here it only counts those openings.
  SearchForm search{{QStringLiteral("dsr_T_Hal"), QStringLiteral("NEV"), QStringLiteral("Hal keresés:"),
                     Label2, Edit1, DBGrid1, [this] { ++viewsOpened; }}};

  FishSearch() {
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label2);
    lay->addWidget(Edit1);
    lay->addWidget(DBGrid1);
    // The grid uses the same source name as the search, so a search that moves the table is seen
    // in the grid's current row.
    DBGrid1->setDataSource(QStringLiteral("dsr_T_Hal"));
  }

 protected:
  // Showing the window hands over to the search, which empties the field and moves to the first
  // record.
  void FormShow() override { search.FormShow(); }
};

}  // namespace

// The filter VEDETT = 1 keeps two of the four fish (Amur and Őn), so the label drops from 4 to 2.
TEST(TableIdioms, RecordCountHonoursTheFilterAndClearTableIgnoresIt) {
  TinyDb db;
  db.openAll();
  QLabel label(QStringLiteral("0"));
  ShowRecordCount(&label, db.tbl_T_Hal);
  EXPECT_EQ(label.text(), QStringLiteral("4"));
  db.tbl_T_Hal.setFilter(QStringLiteral("VEDETT = 1"));
  db.tbl_T_Hal.setFiltered(true);
  ShowRecordCount(&label, db.tbl_T_Hal);
  EXPECT_EQ(label.text(), QStringLiteral("2"));

  // Counts calls to the per-record delete hook, which ClearTable never calls here.
  int deletes = 0;
  db.tbl_T_Hal.setBeforeDelete([&](storage::Table &) {
    ++deletes;
    return true;
  });
  // ClearTable leaves the table open and also empties the rows the filter hides: after the filter
  // is switched off, the count is 0.
  ClearTable(db.tbl_T_Hal);
  EXPECT_TRUE(db.tbl_T_Hal.isActive());
  EXPECT_EQ(deletes, 0);
  db.tbl_T_Hal.setFiltered(false);
  EXPECT_EQ(db.tbl_T_Hal.recordCount(), 0);
}

// "nev" finds the field NEV and "ponty" finds Ponty. A key that is not there ("Keszeg") gives
// false without a message. Only an unknown field ("NINCS") brings one OK message under the
// caller's caption, and the position stays where it was.
TEST(TableIdioms, KeySearchErrorIsReportedWithItsCaptionAndCountsAsNotFound) {
  TinyDb db;
  db.openAll();
  forms::ScriptedMessages msgs;
  forms::ScopedMessages guard(msgs);
  EXPECT_TRUE(findKeyReported(db.tbl_T_Hal, QStringLiteral("nev"), {QStringLiteral("ponty")},
                              QStringLiteral("Config állomány:")));
  EXPECT_EQ(current(db.tbl_T_Hal), QStringLiteral("Ponty"));
  EXPECT_FALSE(findKeyReported(db.tbl_T_Hal, QStringLiteral("NEV"), {QStringLiteral("Keszeg")},
                               QStringLiteral("Config állomány:")));
  EXPECT_EQ(msgs.count(), 0u);

  EXPECT_FALSE(findKeyReported(db.tbl_T_Hal, QStringLiteral("NINCS"), {QStringLiteral("Ponty")},
                               QStringLiteral("Config állomány:")));
  ASSERT_EQ(msgs.count(), 1u);
  EXPECT_EQ(msgs.last().text, QStringLiteral("Hiba történt !!!"));
  EXPECT_EQ(msgs.last().caption, QStringLiteral("Config állomány:"));
  EXPECT_EQ(msgs.last().kind, forms::MessageKind::Ok);
  EXPECT_EQ(current(db.tbl_T_Hal), QStringLiteral("Ponty"));
}

TEST(TableIdioms, SearchFormFindsTheNearestKeyWhileTyping) {
  FishSearch f;
  TinyDb db;
  db.registerSources();
  db.openAll();
  // An empty index name leaves the table in storage order (Ponty, Csuka, Amur, Őn), so the test
  // can see that typing switches it to the NEV index.
  db.tbl_T_Hal.setIndexName(QString());
  db.tbl_T_Hal.last();
  f.show();
  EXPECT_EQ(f.Label2->text(), QStringLiteral("4"));
  // Showing moves to the first record in the order the table stands in (here storage order).
  EXPECT_EQ(current(db.tbl_T_Hal), QStringLiteral("Ponty"));

  f.Edit1->setFocus();
  QTest::keyClicks(f.Edit1, "cs");
  EXPECT_EQ(db.tbl_T_Hal.indexName().toUpper(), QStringLiteral("NEV"));
  EXPECT_EQ(current(db.tbl_T_Hal), QStringLiteral("Csuka"));
  // In the NEV order under HU collation the rows are Amur, Csuka, Őn, Ponty, so Csuka stands in
  // grid row 1.
  EXPECT_EQ(f.DBGrid1->currentIndex().row(), 1);
  QTest::keyClick(f.Edit1, Qt::Key_Backspace);
  QTest::keyClick(f.Edit1, Qt::Key_Backspace);
  // No Qt key code stands for "ő", so it is sent as the text of an unknown key.
  QTest::sendKeyEvent(QTest::Click, f.Edit1, Qt::Key_unknown, QStringLiteral("ő"), Qt::NoModifier);
  EXPECT_EQ(current(db.tbl_T_Hal), QStringLiteral("Őn"));
  QTest::keyClick(f.Edit1, Qt::Key_Backspace);  // empty: the first record
  EXPECT_EQ(current(db.tbl_T_Hal), QStringLiteral("Amur"));

  // A double click starts with a press, as the user's does.
  const QPoint row4 = f.DBGrid1->visualRect(f.DBGrid1->model()->index(3, 0)).center();
  // The single click comes first, as a real double click starts with a press. Row 3 is Ponty in
  // NEV order.
  QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, row4);
  QTest::mouseDClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, row4);
  EXPECT_EQ(f.viewsOpened, 1);
  EXPECT_EQ(current(db.tbl_T_Hal), QStringLiteral("Ponty"));
}

// A search window may show no count: the showing still empties the field and starts on the
// first record.
TEST(TableIdioms, SearchFormWithoutCountLabel) {
  TinyDb db;
  db.registerSources();
  db.openAll();
  QLineEdit edit;
  DbGrid grid;
  grid.setDataSource(QStringLiteral("dsr_T_Hal"));
  SearchForm search{{QStringLiteral("dsr_T_Hal"),
                     QStringLiteral("NEV"),
                     QStringLiteral("Hal keresés:"),
                     nullptr,
                     &edit,
                     &grid,
                     {}}};
  // Typing searches even before the form is shown: "po" lands on Ponty.
  edit.setText(QStringLiteral("po"));
  EXPECT_EQ(current(db.tbl_T_Hal), QStringLiteral("Ponty"));
  search.FormShow();
  EXPECT_EQ(edit.text(), QString());
  EXPECT_EQ(current(db.tbl_T_Hal), QStringLiteral("Amur"));
}

TEST(TableIdioms, IncrementalSearchErrorKeepsThePosition) {
  TinyDb db;
  db.openAll();
  forms::ScriptedMessages msgs;
  forms::ScopedMessages guard(msgs);
  db.tbl_T_Hal.last();
  // LNEV is no field of T_Hal, so the search fails with one message under its caption. The
  // position stays on the last record in NEV order, Ponty.
  IncrementalSearch(db.tbl_T_Hal, QStringLiteral("LNEV"), QStringLiteral("A"),
                    QStringLiteral("Hal keresés:"));
  ASSERT_EQ(msgs.count(), 1u);
  EXPECT_EQ(msgs.last().caption, QStringLiteral("Hal keresés:"));
  EXPECT_EQ(current(db.tbl_T_Hal), QStringLiteral("Ponty"));
}
