/*
 * Tests the data-bound grid against the small test database: each test builds a `GridWindow`,
 * registers the database's data sources, opens the tables, shows the window and drives it with
 * simulated mouse and key input. It then checks the grid's model, the shared table cursor
 * (`recNo`, the current field values, the data-set state) and the text in storage. The master grid
 * shows `dsr_T_Hal` and the detail grid shows `dsr_Hal_Eloh`, whose rows follow the master's
 * current record. The grids are bound to their sources by name before `registerSources` runs, and
 * the tests expect this to work.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QVBoxLayout>
#include <QtTest>

#include <sqlite3.h>

#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/form_base.h"
#include "platform/storage/query.h"
#include "qstring_print.h"
#include "tiny_db.h"

using namespace dbctrls;
using storage::DataSetState;

namespace {

// A 400×400 form with the navigator above the master grid and the detail grid; the form owns the
// three widgets as their Qt parent.
struct GridWindow {
  forms::TFormBase form;
  DbNavigator *DBNavigator1 = new DbNavigator(&form);
  DbGrid *DBGrid1 = new DbGrid(&form);
  DbGrid *DBGrid2 = new DbGrid(&form);  // habitats of the current fish

  GridWindow() {
    auto *lay = new QVBoxLayout(&form);
    lay->addWidget(DBNavigator1);
    lay->addWidget(DBGrid1);
    lay->addWidget(DBGrid2);
    DBNavigator1->setDataSource(QStringLiteral("dsr_T_Hal"));
    DBGrid1->setDataSource(QStringLiteral("dsr_T_Hal"));
    // Each column gives the field, the title, the width and, optionally, an alignment; only the
    // weight column is centred, which the first test reads back.
    DBGrid1->setColumns({{QStringLiteral("NEV"), QStringLiteral("Név"), 120},
                         {QStringLiteral("SULY"), QStringLiteral("Súly"), 60, Qt::AlignCenter},
                         {QStringLiteral("VEDETT"), QStringLiteral("Védett"), 50}});
    DBGrid2->setDataSource(QStringLiteral("dsr_Hal_Eloh"));
    DBGrid2->setColumns({{QStringLiteral("ELOHELY"), QStringLiteral("Élőhely")}});
    DBGrid2->setReadOnly(true);
    form.resize(400, 400);
  }
  // Waits for exposure so that clicks computed from `visualRect` hit real cells; if the window is
  // not exposed, the failure is recorded but the test carries on.
  void show() {
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowExposed(&form)) ADD_FAILURE() << "window not exposed";
  }
  // `visualRect` is in viewport coordinates, so the click goes to the viewport; the row must be
  // visible in the window for this to hit it.
  void clickRow(DbGrid *g, int row, int col = 0) {
    const QRect r = g->visualRect(g->model()->index(row, col));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
  }
  // Reads every row through `cellText`, which the first test shows does not move the table's
  // cursor.
  QStringList column(DbGrid *g, int col) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << g->cellText(r, col);
    return out;
  }
};

}  // namespace

TEST(Grid, ShowsTitledColumnsWithoutMovingTheCursor) {
  GridWindow w;
  TinyDb db;
  int afterScrolls = 0;
  db.tbl_T_Hal.setAfterScroll([&](storage::DataSet &) { ++afterScrolls; });
  db.registerSources();
  db.openAll();
  // The baseline is taken after opening, so only scrolls caused by showing and reading the grid
  // are counted.
  const int opened = afterScrolls;
  w.show();
  EXPECT_EQ(w.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Súly"));
  EXPECT_EQ(w.DBGrid1->columnWidth(0), 120);
  EXPECT_EQ(w.column(w.DBGrid1, 0), (QStringList{QStringLiteral("Amur"), QStringLiteral("Csuka"),
                                                 QStringLiteral("Őn"), QStringLiteral("Ponty")}));
  EXPECT_EQ(w.column(w.DBGrid1, 1), (QStringList{QStringLiteral("20"), QStringLiteral("8,25"),
                                                 QStringLiteral("1,5"), QStringLiteral("12,5")}));
  EXPECT_EQ(w.DBGrid1->cellText(0, 2), QStringLiteral("Igen"));
  EXPECT_EQ(
      w.DBGrid1->model()->data(w.DBGrid1->model()->index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
      Qt::AlignCenter);
  EXPECT_EQ(afterScrolls, opened) << "reading the rows must not move the shared cursor";
  // `recNo` counts from 1, so grid row 0 is record 1.
  EXPECT_EQ(db.tbl_T_Hal.recNo(), 1);
}

// A Boolean reads "Igen"/"Nem" in the current row and the others alike (an empty one as
// "Nem"); a grid that shows the storage's own words reads "True"/"False".
TEST(Grid, BooleansReadIgenOrNemUnlessTheStoragesWordsAreAsked) {
  GridWindow w;
  TinyDb db;
  db.registerSources();
  db.openAll();
  // The new fish gets only a name, so its Boolean stays empty; by name it sorts second, between
  // Amur and Csuka.
  db.tbl_T_Hal.insert();
  db.tbl_T_Hal.fieldByName(QStringLiteral("NEV")).setAsString(QStringLiteral("Bodorka"));
  db.tbl_T_Hal.post();
  // Puts the cursor back on Amur, so the current row is row 0 and the empty row is not current.
  db.tbl_T_Hal.first();
  w.show();
  // Amur (the current row), Bodorka (never written), Csuka, Őn, Ponty.
  EXPECT_EQ(w.column(w.DBGrid1, 2), (QStringList{"Igen", "Nem", "Nem", "Igen", "Nem"}));
  // Making Őn (row 3) current must not change how any row's Boolean reads.
  w.clickRow(w.DBGrid1, 3);
  EXPECT_EQ(db.tbl_T_Hal.fieldByName(QStringLiteral("NEV")).asString(), QStringLiteral("Őn"));
  EXPECT_EQ(w.column(w.DBGrid1, 2), (QStringList{"Igen", "Nem", "Nem", "Igen", "Nem"}));
  w.DBGrid1->setBooleanWords(BooleanWords::Storage);
  EXPECT_EQ(w.column(w.DBGrid1, 2), (QStringList{"True", "False", "False", "True", "False"}));
  // `stored` reads the raw text from storage, which holds the storage's own word.
  EXPECT_EQ(db.stored("T_Hal", "NEV", "Amur", "VEDETT"), QStringLiteral("True"));
}

TEST(Grid, ColumnBackgroundsTitleAndCellColours) {
  GridWindow w;
  TinyDb db;
  db.registerSources();
  db.openAll();
  const QColor yellow(0xFF, 0xFF, 0xC0), navy(0x00, 0x00, 0x80), blue(0x00, 0x00, 0xFF);
  // The NEV column gets a yellow background; the SULY column is given a width of 10, narrower than
  // its long title.
  w.DBGrid1->setColumns({{QStringLiteral("NEV"), QStringLiteral("Név"), 120, Qt::AlignLeft, false, yellow},
                         {QStringLiteral("SULY"), QStringLiteral("Nemes halak súlya"), 10}});
  w.DBGrid1->setTitleColor(navy);
  w.DBGrid1->setTitleBold(true);
  w.DBGrid1->setCellColor(blue);
  w.show();
  QAbstractItemModel *m = w.DBGrid1->model();
  EXPECT_EQ(m->data(m->index(2, 0), Qt::BackgroundRole).value<QColor>(), yellow);
  EXPECT_FALSE(m->data(m->index(2, 1), Qt::BackgroundRole).isValid())
      << "a column without a colour keeps the grid's";
  EXPECT_EQ(m->data(m->index(2, 1), Qt::ForegroundRole).value<QColor>(), blue);
  EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), navy);
  EXPECT_TRUE(m->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
  // A bold title is wider, and the given width still does not cut it.
  QFont bold = w.DBGrid1->horizontalHeader()->font();
  bold.setBold(true);
  // The bold title's text advance plus 14 is the lower bound: the grid must widen the column
  // beyond the 10 it was given.
  EXPECT_GE(w.DBGrid1->columnWidth(1),
            QFontMetrics(bold).horizontalAdvance(QStringLiteral("Nemes halak súlya")) + 14);
  // The colour is painted: the empty right end of a cell that is not current.
  const QRect cell = w.DBGrid1->visualRect(m->index(2, 0));
  const QImage shot = w.DBGrid1->viewport()->grab().toImage();
  // Samples a pixel four pixels inside the right edge of row 2, which is not current (row 0 is),
  // so no selection highlight covers it.
  EXPECT_EQ(QColor(shot.pixel(cell.right() - 4, cell.center().y())), yellow);
}

TEST(Grid, FollowsTheCursorBothWaysAndDetailsFollowTheMaster) {
  GridWindow w;
  TinyDb db;
  db.registerSources();
  db.openAll();
  w.show();
  EXPECT_EQ(w.DBGrid1->currentIndex().row(), 0);
  EXPECT_TRUE(w.column(w.DBGrid2, 0).isEmpty());  // Amur has no habitat

  // Last moves the cursor to Ponty (row 3), whose two habitats the detail grid then shows.
  QTest::mouseClick(w.DBNavigator1->button(NavButton::Last), Qt::LeftButton);
  EXPECT_EQ(w.DBGrid1->currentIndex().row(), 3);
  EXPECT_EQ(w.column(w.DBGrid2, 0), (QStringList{QStringLiteral("Tó"), QStringLiteral("Folyó")}));

  w.clickRow(w.DBGrid1, 1);
  // Clicking grid row 1 moves the cursor to record 2, and the detail grid follows it to Csuka's
  // habitat.
  EXPECT_EQ(db.tbl_T_Hal.recNo(), 2);
  EXPECT_EQ(db.tbl_T_Hal.fieldByName(QStringLiteral("NEV")).asString(), QStringLiteral("Csuka"));
  EXPECT_EQ(w.column(w.DBGrid2, 0), QStringList{QStringLiteral("Nádas")});

  // A key move in the grid also moves the table: from Csuka down to Őn.
  QTest::keyClick(w.DBGrid1, Qt::Key_Down);
  EXPECT_EQ(db.tbl_T_Hal.fieldByName(QStringLiteral("NEV")).asString(), QStringLiteral("Őn"));

  // A filter set elsewhere narrows the grid.
  db.tbl_T_Hal.setFilter(QStringLiteral("VEDETT = 1"));
  db.tbl_T_Hal.setFiltered(true);
  // Only Amur and Őn pass the filter, and the grid's current row becomes 0.
  EXPECT_EQ(w.column(w.DBGrid1, 0), (QStringList{QStringLiteral("Amur"), QStringLiteral("Őn")}));
  EXPECT_EQ(w.DBGrid1->currentIndex().row(), 0);
}

// While their window is hidden the grids follow neither the table nor, for the detail
// grid, the master; moves alone (no edit) are still caught up on showing, and both follow
// again afterwards.
TEST(Grid, AHiddenWindowsGridsRestAndShowTheCurrentRowsWhenShownAgain) {
  GridWindow w;
  TinyDb db;
  db.registerSources();
  db.openAll();
  w.show();
  QTest::mouseClick(w.DBNavigator1->button(NavButton::Last), Qt::LeftButton);
  ASSERT_EQ(w.column(w.DBGrid2, 0), (QStringList{QStringLiteral("Tó"), QStringLiteral("Folyó")}));
  // Closing hides the form; the grids stay alive because the form is a member of `w`.
  w.form.close();

  int told = 0;
  // Every `recordChanged` from either grid's data link is counted; while hidden, moving the table
  // must send none.
  QObject::connect(&w.DBGrid1->dataLink(), &DataLink::recordChanged, [&] { ++told; });
  QObject::connect(&w.DBGrid2->dataLink(), &DataLink::recordChanged, [&] { ++told; });
  // After first then next, the cursor sits on Csuka (record 2), which the grids must show once the
  // window is visible again.
  db.tbl_T_Hal.first();
  db.tbl_T_Hal.next();
  EXPECT_EQ(told, 0);

  w.show();
  EXPECT_EQ(w.DBGrid1->currentIndex().row(), 1);
  EXPECT_EQ(w.column(w.DBGrid2, 0), QStringList{QStringLiteral("Nádas")});
  // After showing, clicks drive the detail grid again: row 3 is Ponty with Tó and Folyó.
  w.clickRow(w.DBGrid1, 3);
  EXPECT_EQ(w.column(w.DBGrid2, 0), (QStringList{QStringLiteral("Tó"), QStringLiteral("Folyó")}));
  db.tbl_T_Hal.first();
  EXPECT_EQ(w.DBGrid1->currentIndex().row(), 0);
  EXPECT_TRUE(w.column(w.DBGrid2, 0).isEmpty());
}

TEST(Grid, EditedCellIsPostedWhenMovingToAnotherRow) {
  GridWindow w;
  TinyDb db;
  db.registerSources();
  db.openAll();
  w.show();
  // Row 1, column 1 is Csuka's weight, 8,25.
  w.clickRow(w.DBGrid1, 1, 1);
  QTest::keyClick(w.DBGrid1, Qt::Key_F2);
  QWidget *editor = QApplication::focusWidget();
  ASSERT_NE(editor, w.DBGrid1);
  // Ctrl+A selects the editor's text, so the typed characters replace it.
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "9,5");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the delegate commits on Return through a queued call
  // Return writes the value into the field only: the record stays in Edit, and storage still holds
  // 8,25.
  EXPECT_EQ(db.tbl_T_Hal.state(), DataSetState::Edit);
  EXPECT_EQ(w.DBGrid1->cellText(1, 1), QStringLiteral("9,5"));
  EXPECT_EQ(db.stored("T_Hal", "NEV", "Csuka", "SULY"), QStringLiteral("8,25"));

  // Moving to another row posts the pending edit and then lands on Ponty.
  w.clickRow(w.DBGrid1, 3, 1);
  EXPECT_EQ(db.tbl_T_Hal.state(), DataSetState::Browse);
  EXPECT_EQ(db.stored("T_Hal", "NEV", "Csuka", "SULY"), QStringLiteral("9,5"));
  EXPECT_EQ(db.tbl_T_Hal.fieldByName(QStringLiteral("NEV")).asString(), QStringLiteral("Ponty"));

  // Letters in a number cell go to the error handler with the grid as sender.
  std::vector<QObject *> senders;
  // The scoped handler collects the sender of each reported error for the rest of the test.
  forms::ScopedApplicationErrorHandler h([&](QObject *s, const std::exception &) { senders.push_back(s); });
  QTest::keyClick(w.DBGrid1, Qt::Key_F2);
  editor = QApplication::focusWidget();
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "sok");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the delegate commits on Return through a queued call
  ASSERT_EQ(senders.size(), 1u);
  EXPECT_EQ(senders[0], w.DBGrid1);
  // The text "sok" cannot become a weight, so Ponty's stored value is unchanged.
  EXPECT_EQ(db.stored("T_Hal", "NEV", "Ponty", "SULY"), QStringLiteral("12,5"));
}

TEST(Grid, PostWithACellOpenWritesTheCellOrRefuses) {
  GridWindow w;
  TinyDb db;
  db.registerSources();
  db.openAll();
  w.show();
  std::vector<QObject *> senders;
  forms::ScopedApplicationErrorHandler h([&](QObject *s, const std::exception &) { senders.push_back(s); });
  w.clickRow(w.DBGrid1, 0, 1);
  QTest::keyClick(w.DBGrid1, Qt::Key_F2);
  // F2 alone puts the table into Edit, before anything is typed.
  EXPECT_EQ(db.tbl_T_Hal.state(), DataSetState::Edit);  // opening the cell starts the edit
  QWidget *editor = QApplication::focusWidget();
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "x");
  // The navigator's buttons take no focus: the cell is still open when Post is pressed.
  QTest::mouseClick(w.DBNavigator1->button(NavButton::Post), Qt::LeftButton);
  // "x" is refused: one error is reported with the grid as sender, and the record stays in Edit.
  ASSERT_EQ(senders.size(), 1u);
  EXPECT_EQ(senders[0], w.DBGrid1);
  EXPECT_EQ(db.tbl_T_Hal.state(), DataSetState::Edit);

  // The editor is fetched again because focus remains in the still-open cell.
  editor = QApplication::focusWidget();
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "21,5");
  QTest::mouseClick(w.DBNavigator1->button(NavButton::Post), Qt::LeftButton);
  // The count stays at 1, so the valid value was posted without a new error.
  EXPECT_EQ(senders.size(), 1u);
  EXPECT_EQ(db.tbl_T_Hal.state(), DataSetState::Browse);
  EXPECT_EQ(db.stored("T_Hal", "NEV", "Amur", "SULY"), QStringLiteral("21,5"));
  EXPECT_EQ(w.DBGrid1->cellText(0, 1), QStringLiteral("21,5"));
}

// Counts the row counts (of a whole table or of the rows before a record) run on one table.
struct CountWatch {
  // The table name is wrapped in double quotes, so only statements naming that quoted identifier
  // are counted; for `SQLITE_TRACE_STMT` the fourth callback argument is the statement's SQL text.
  CountWatch(sqlite3 *db, const char *table) : db_(db), table_(QByteArray("\"") + table + "\"") {
    sqlite3_trace_v2(
        db_, SQLITE_TRACE_STMT,
        [](unsigned, void *self, void *, void *sql) {
          auto *w = static_cast<CountWatch *>(self);
          const QByteArray text(static_cast<const char *>(sql));
          if (text.contains("COUNT(") && text.contains(w->table_)) ++w->counts;
          return 0;
        },
        this);
  }
  // Removes the trace callback, so the watch must be destroyed before the connection is closed; in
  // the test that uses it, it is declared after the database and so is destroyed first.
  ~CountWatch() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
  sqlite3 *db_;
  QByteArray table_;
  int counts = 0;
};

// Each case names the clicked cell, the text typed there, whether Post or Cancel is pressed, and
// the expected names, weights and current row afterwards. Example: Csuka (row 1) renamed to Zsiga
// sorts last, so row 3 shows Zsiga with Csuka's 8,25, and the cursor follows it to record 4.
TEST(Grid, APostedEditShowsWhereTheRecordNowSorts) {
  struct Case {
    const char *name;
    int row;
    int column;
    const char *typed;
    bool post;
    QStringList names;
    QStringList weights;
    int currentRow;
  };
  const Case cases[] = {
      {"a weight", 1, 1, "9,5", true, {"Amur", "Csuka", "Őn", "Ponty"}, {"20", "9,5", "1,5", "12,5"}, 1},
      {"a name that sorts last",
       1,
       0,
       "Zsiga",
       true,
       {"Amur", "Őn", "Ponty", "Zsiga"},
       {"20", "1,5", "12,5", "8,25"},
       3},
      {"a name that sorts earlier",
       3,
       0,
       "Balin",
       true,
       {"Amur", "Balin", "Csuka", "Őn"},
       {"20", "12,5", "8,25", "1,5"},
       1},
      {"a cancelled weight",
       2,
       1,
       "7",
       false,
       {"Amur", "Csuka", "Őn", "Ponty"},
       {"20", "8,25", "1,5", "12,5"},
       2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh window and database for each case keep one case's posted edit out of the next.
    GridWindow w;
    TinyDb db;
    db.registerSources();
    db.openAll();
    w.show();
    w.clickRow(w.DBGrid1, c.row, c.column);
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, w.DBGrid1);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QString::fromUtf8(c.typed));
    QTest::mouseClick(w.DBNavigator1->button(c.post ? NavButton::Post : NavButton::Cancel), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(db.tbl_T_Hal.state(), DataSetState::Browse);
    EXPECT_EQ(w.column(w.DBGrid1, 0), c.names);
    EXPECT_EQ(w.column(w.DBGrid1, 1), c.weights);
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), c.currentRow);
    // The cursor must be on the same record the grid marks as current.
    EXPECT_EQ(db.tbl_T_Hal.recNo(), c.currentRow + 1);
  }
}

TEST(Grid, AnEditThatMovesNoRecordIsShownWithoutCountingTheRowsAgain) {
  GridWindow w;
  TinyDb db;
  db.registerSources();
  db.openAll();
  w.show();
  // Row 2, column 1 is Őn's weight, 1,5.
  w.clickRow(w.DBGrid1, 2, 1);
  ASSERT_EQ(w.column(w.DBGrid1, 0).size(), 4);
  // The watch starts only after the grid is loaded, so only statements caused by the edit and post
  // below are counted.
  CountWatch watch(db.db.handle(), "T_Hal");  // its details follow the master anew
  db.tbl_T_Hal.edit();
  // 2.75 set as a float is shown as "2,75", like the other weights.
  db.tbl_T_Hal.fieldByName(QStringLiteral("SULY")).setAsFloat(2.75);
  db.tbl_T_Hal.post();
  QApplication::processEvents();
  EXPECT_EQ(w.column(w.DBGrid1, 1), (QStringList{QStringLiteral("20"), QStringLiteral("8,25"),
                                                 QStringLiteral("2,75"), QStringLiteral("12,5")}));
  EXPECT_EQ(w.DBGrid1->currentIndex().row(), 2);
  EXPECT_EQ(watch.counts, 0) << "the grid and its reader already knew how many rows there are and where";
}

TEST(Grid, ShowsAQueryResultAndMovesItsCursor) {
  GridWindow w;
  TinyDb db;
  // No data sources are registered here; the query is registered below under its own name.
  db.openAll();
  storage::Query q(&db.db);
  q.setSql({QStringLiteral("SELECT NEV, SULY FROM T_Hal WHERE SULY > :m ORDER BY SULY")});
  // Parameter 0 is `:m`, so rows heavier than 5 are listed by weight: Csuka 8,25, Ponty 12,5, Amur
  // 20; Őn at 1,5 drops out.
  q.setParamFloat(0, 5);
  q.open();
  registerDataSource(QStringLiteral("dsr_Stat"), &q);
  DbGrid grid;
  grid.setDataSource(QStringLiteral("dsr_Stat"));
  grid.setReadOnly(true);
  grid.show();
  int scrolls = 0;
  // Connected after the grid is shown, so only scrolls caused by reading the rows below would
  // count.
  QObject::connect(&q, &storage::DataSet::scrolled, [&] { ++scrolls; });
  QStringList names;
  for (int r = 0; r < grid.rowCount(); ++r) names << grid.cellText(r, 0);
  EXPECT_EQ(names, (QStringList{QStringLiteral("Csuka"), QStringLiteral("Ponty"), QStringLiteral("Amur")}));
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(q.recNo(), 1);
  // Grid row 2 corresponds to query record 3, Amur.
  grid.setCurrentIndex(grid.model()->index(2, 0));
  EXPECT_EQ(q.recNo(), 3);
  EXPECT_EQ(q.fieldByName(QStringLiteral("NEV")).asString(), QStringLiteral("Amur"));
}

TEST(Grid, InsertedRowShowsUntilPosted) {
  GridWindow w;
  TinyDb db;
  db.registerSources();
  db.openAll();
  w.show();
  QTest::mouseClick(w.DBNavigator1->button(NavButton::Insert), Qt::LeftButton);
  // Before posting, the new record appears as a fifth row at the end and is the current row.
  EXPECT_EQ(w.DBGrid1->rowCount(), 5);
  EXPECT_EQ(w.DBGrid1->currentIndex().row(), 4);
  db.tbl_T_Hal.fieldByName(QStringLiteral("NEV")).setAsString(QStringLiteral("Balin"));
  EXPECT_EQ(w.DBGrid1->cellText(4, 0), QStringLiteral("Balin"));
  QTest::mouseClick(w.DBNavigator1->button(NavButton::Post), Qt::LeftButton);
  // After posting, Balin takes its place in name order, second.
  EXPECT_EQ(w.column(w.DBGrid1, 0),
            (QStringList{QStringLiteral("Amur"), QStringLiteral("Balin"), QStringLiteral("Csuka"),
                         QStringLiteral("Őn"), QStringLiteral("Ponty")}));
  EXPECT_EQ(w.DBGrid1->currentIndex().row(), db.tbl_T_Hal.recNo() - 1);
}

TEST(Grid, AColumnsBackgroundColoursOnlyItsOwnCells) {
  GridWindow w;
  TinyDb db;
  db.registerSources();
  db.openAll();
  // The column is built from field, title and width, and its background colour is then set on its
  // own.
  GridColumn weight{QStringLiteral("SULY"), QStringLiteral("Súly"), 60};
  weight.color = QColor(Qt::yellow);
  w.DBGrid1->setColumns({{QStringLiteral("NEV"), QStringLiteral("Név"), 120}, weight});
  w.show();
  QAbstractItemModel *m = w.DBGrid1->model();
  EXPECT_FALSE(m->data(m->index(0, 0), Qt::BackgroundRole).isValid());
  EXPECT_EQ(m->data(m->index(2, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  // Painted so, away from the current cell's highlight.
  const QImage shot = w.DBGrid1->viewport()->grab().toImage();
  // The grabbed image is in device pixels, so the logical cell positions are scaled by the device
  // pixel ratio.
  const qreal dpr = shot.devicePixelRatio();
  auto pixel = [&](int row, int col) {
    // A point three pixels inside the cell's top-left corner, away from its edges.
    const QPoint p = w.DBGrid1->visualRect(m->index(row, col)).topLeft() + QPoint(3, 3);
    return shot.pixelColor(int(p.x() * dpr), int(p.y() * dpr));
  };
  EXPECT_EQ(pixel(2, 1), QColor(Qt::yellow));
  // The name cell in the same row keeps the grid's own background.
  EXPECT_NE(pixel(2, 0), QColor(Qt::yellow));
}
