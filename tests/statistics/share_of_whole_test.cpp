/*
 * Drives the share-of-whole pie dialog Form83 through statistics::ShowShareOfWhole and the
 * showOccurrenceShare and showColumnShare fill-ins, using the StatisticsWindows fixture. Because
 * the dialog is modal, each check is queued first on a zero-delay timer parented to Form83. The
 * call that opens the dialog comes after that; the timer then records the labels and slices and
 * closes the dialog. The cases cover percentages rounded half to even, the count row hidden in
 * column mode and shown again afterwards, the refusal of a whole of 0, and reading the grid's
 * current row.
 */
#include <QPushButton>
#include <QTest>

#include "statistics_fixture.h"
#include "user_input.h"

using statistics::ShareMode;
using statistics::ShareRequest;

namespace {

// Occurrence request for one place: countText and value both carry the count, and the percentage
// is value against total, e.g. 3 of 8.
ShareRequest occurrence(std::int64_t count, std::int64_t total) {
  ShareRequest r;
  r.mode = ShareMode::Occurrence;
  r.caption = QStringLiteral("Horgászhely:");
  r.itemText = QStringLiteral("Őszi-tó");
  r.countText = QString::number(count);
  r.value = count;
  r.total = total;
  r.totalCaption = QStringLiteral("Össz. horgászhely (egész):");
  r.title = QStringLiteral("Horgászhely szerinti megoszlás");
  r.sliceLabel = QStringLiteral("Horgászhely");
  return r;
}

// Column request for a weight: itemText is the value formatted by storage::formatFloat, which
// gives "2,5" for 2.5, and no countText is set.
ShareRequest weightColumn(double value, double total) {
  ShareRequest r;
  r.mode = ShareMode::Column;
  r.caption = QStringLiteral("Halak súlya:");
  r.itemText = storage::formatFloat(value);
  r.value = value;
  r.total = total;
  r.totalCaption = QStringLiteral("Halak súlya összesen:");
  r.title = QStringLiteral("Időjárás szerinti megoszlás - Halak súlya");
  r.sliceLabel = QStringLiteral("Halak súlya");
  return r;
}

// Plain copy of a pie slice so that whole slice lists compare with EXPECT_EQ; PrintTo lets gtest
// print the label and value when they differ.
struct Slice {
  QString label;
  double value;
  QColor color;
  bool operator==(const Slice &) const = default;
  friend void PrintTo(const Slice &s, std::ostream *os) { *os << s.label.toStdString() << " " << s.value; }
};
std::vector<Slice> slices() {
  std::vector<Slice> out;
  for (const statistics::PieSlice &s : Form83->Series1->slices()) out.push_back({s.label, s.value, s.color});
  return out;
}

// Fills the dialog in and records what it showed.
struct Shown {
  bool showed = false;
  QString label6, label11;
  bool countRowVisible = false;
  std::vector<Slice> slices;
};
// The lambda captures s by reference and fills it while the dialog is open, then clicks BitBtn1;
// s.showed stays false if the dialog was not visible when the timer fired.
Shown show(const ShareRequest &r) {
  Shown s;
  QTimer::singleShot(0, Form83, [&] {
    s.showed = Form83->isVisible();
    s.label6 = Form83->Label6->text();
    s.label11 = Form83->Label11->text();
    s.countRowVisible = Form83->Label2->isVisible() && Form83->Label5->isVisible();
    s.slices = slices();
    click(Form83->BitBtn1);
  });
  statistics::ShowShareOfWhole(r);
  return s;
}

}  // namespace

// Traced: 1/8 is 12.5 and shows 12; 3/8 is 37.5 and shows 38; 1/40 is 2.5 and shows 2; 2.5/4 is
// 62.5 and shows 62; 1.25/12.75 is about 9.8 and shows 10, with its total printed with a decimal
// comma. The item slice is blue at p and "Egyéb" is red at 100 - p.
TEST_F(StatisticsWindows, PiePercentagesRoundHalfToEven) {
  const struct {
    ShareRequest request;
    const char *percent;
    const char *total;
  } cases[] = {
      {occurrence(1, 8), "12", "8"},
      {occurrence(3, 8), "38", "8"},
      {occurrence(1, 40), "2", "40"},
      {weightColumn(2.5, 4), "62", "4"},
      {weightColumn(1.25, 12.75), "10", "12,75"},
  };
  for (const auto &c : cases) {
    const Shown s = show(c.request);
    ASSERT_TRUE(s.showed);
    EXPECT_EQ(s.label6, QString::fromLatin1(c.percent));
    EXPECT_EQ(s.label11, QString::fromLatin1(c.total));
    const double p = s.label6.toDouble();
    EXPECT_EQ(s.slices, (std::vector<Slice>{{c.request.sliceLabel, p, QColor(0, 0, 255)},
                                            {QStringLiteral("Egyéb"), 100 - p, QColor(255, 0, 0)}}));
  }
}

// 5 of 5 gives 100, yet the pie still has two slices, the second at 0.
TEST_F(StatisticsWindows, ASingleRowIsTheWholePie) {
  const Shown s = show(occurrence(5, 5));
  EXPECT_EQ(s.label6, QStringLiteral("100"));
  ASSERT_EQ(s.slices.size(), 2u);
  EXPECT_EQ(s.slices[0].value, 100);
  EXPECT_EQ(s.slices[1].value, 0);
}

// Column mode hides the count row (Label2, Label5) only while the dialog is open; once closed they
// are no longer hidden, and the next occurrence request fills them with "Előfordulás:" and the
// count.
TEST_F(StatisticsWindows, ColumnPieHidesTheCountRowUntilClosedThenOccurrenceShowsItAgain) {
  const Shown column = show(weightColumn(2.5, 4));
  EXPECT_FALSE(column.countRowVisible);
  EXPECT_EQ(Form83->Label1->text(), QStringLiteral("Halak súlya:"));
  EXPECT_EQ(Form83->Label4->text(), QStringLiteral("2,5"));
  EXPECT_EQ(Form83->Label14->text(), QStringLiteral("Halak súlya összesen:"));
  EXPECT_EQ(Form83->chartTitle(), QStringLiteral("Időjárás szerinti megoszlás - Halak súlya"));
  EXPECT_FALSE(Form83->Label2->isHidden()) << "the count row comes back once the dialog is closed";
  EXPECT_FALSE(Form83->Label5->isHidden());

  const Shown occ = show(occurrence(3, 8));
  EXPECT_TRUE(occ.countRowVisible);
  EXPECT_EQ(Form83->Label2->text(), QStringLiteral("Előfordulás:"));
  EXPECT_EQ(Form83->Label5->text(), QStringLiteral("3"));
  EXPECT_EQ(Form83->Label1->text(), QStringLiteral("Horgászhely:"));
  EXPECT_EQ(Form83->Label4->text(), QStringLiteral("Őszi-tó"));
  EXPECT_EQ(Form83->chartTitle(), QStringLiteral("Horgászhely szerinti megoszlás"));
}

// The timer closes the dialog if it did open, so a wrong result cannot block the test;
// processEvents lets the timer fire when ShowShareOfWhole returned without running an event loop,
// so showed reports what happened.
TEST_F(StatisticsWindows, AWholeOfZeroLeavesTheDialogAsItWasAndDoesNotShowIt) {
  show(occurrence(3, 8));
  const auto before = slices();
  const QStringList labels = {Form83->Label1->text(), Form83->Label4->text(),  Form83->Label5->text(),
                              Form83->Label6->text(), Form83->Label11->text(), Form83->Label14->text(),
                              Form83->chartTitle()};
  bool showed = false;
  QTimer::singleShot(0, Form83, [&] {
    showed = Form83->isVisible();
    Form83->close();
  });
  // Both value and total are 0: the refusal message appears, and none of the labels, the title or
  // the slices left by the earlier request change.
  ShareRequest none = weightColumn(0, 0);
  none.caption = QStringLiteral("Nemes halak súlya:");
  statistics::ShowShareOfWhole(none);
  QApplication::processEvents();
  EXPECT_FALSE(showed);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.last().text, QStringLiteral("Az eljárás nem hajtható végre !!!"));
  EXPECT_EQ(messages.last().caption, QStringLiteral("Egészhez viszonyítás:"));
  EXPECT_EQ((QStringList{Form83->Label1->text(), Form83->Label4->text(), Form83->Label5->text(),
                         Form83->Label6->text(), Form83->Label11->text(), Form83->Label14->text(),
                         Form83->chartTitle()}),
            labels);
  EXPECT_EQ(slices(), before);
  EXPECT_FALSE(Form83->Label2->isHidden());
  EXPECT_FALSE(Form83->Label5->isHidden());
}

// The distribution forms' fill-ins read the row their grid stands on.
TEST_F(StatisticsWindows, FillInsRelateTheGridsCurrentRowToTheWhole) {
  // Three grouped rows: CHHELY sums to 8, the whole passed below, and SHS sums to 4.25.
  addGrouped(QStringLiteral("Alsó-rév"), 1, 2, 1.5);
  addGrouped(QStringLiteral("Bivalytó"), 2, 5, 2.5, 1, 2.0);
  addGrouped(QStringLiteral("Zátony"), 5, 1, 0.25, 0, 0, 1, 0.25);
  TestSource source(QStringLiteral("Form109"), placeTexts(), QStringLiteral("dsr_Grouped"));
  source.ensureBuilt();
  source.Label4->setText(QStringLiteral("3"));
  const statistics::ShareTexts place{
      QStringLiteral("Horgászhely:"), QStringLiteral("Össz. horgászhely (egész):"),
      QStringLiteral("Horgászhely szerinti megoszlás"), QStringLiteral("Horgászhely")};
  const statistics::ShareTexts weight{QStringLiteral("Halak súlya:"), QStringLiteral("Halak súlya összesen:"),
                                      QStringLiteral("Horgászhely szerinti megoszlás - Halak súlya"),
                                      QStringLiteral("Halak súlya")};
  whileShowing(&source, [&] {
    // Clicking the second visual row moves the dataset to record 2, Bivalytó, which the fill-ins
    // then read.
    const QRect r = source.DBGrid1->visualRect(source.DBGrid1->model()->index(1, 0));
    QTest::mouseClick(source.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(grouped.recNo(), 2);

    // Bivalytó's CHHELY is 2 of 8, so the pie shows 25.
    inWindowOpenedBy(
        Form83, [&] { statistics::showOccurrenceShare(source.Label4, grouped, "HHELY", "CHHELY", 8, place); },
        [&] {
          EXPECT_EQ(Form83->Label4->text(), QStringLiteral("Bivalytó"));
          EXPECT_EQ(Form83->Label5->text(), QStringLiteral("2"));
          EXPECT_EQ(Form83->Label6->text(), QStringLiteral("25"));
          EXPECT_EQ(Form83->Label11->text(), QStringLiteral("8"));
        });
    // SHS 2.5 of 4.25 is about 58.8, shown as 59, and the column request hides the count row.
    inWindowOpenedBy(
        Form83, [&] { statistics::showColumnShare(source.Label4, grouped, "SHS", 4.25, weight); },
        [&] {
          EXPECT_EQ(Form83->Label4->text(), QStringLiteral("2,5"));
          EXPECT_EQ(Form83->Label6->text(), QStringLiteral("59"));
          EXPECT_EQ(Form83->Label11->text(), QStringLiteral("4,25"));
          EXPECT_TRUE(Form83->Label5->isHidden());
        });
    // The noble-fish column's whole is 0 where no noble fish was caught: no pie.
    grouped.last();
    statistics::showColumnShare(source.Label4, grouped, "SNHS", 0.0, weight);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Egészhez viszonyítás:"));

    // A detail list counts in a real column: the count is read as a whole number.
    addDetail(QStringLiteral("Fenekezés"), 2.5, 1, 1.5);
    // TIZED 2.5 is read as 2, so 2 of 8 again gives 25.
    inWindowOpenedBy(
        Form83, [&] { statistics::showOccurrenceShare(source.Label4, detail, "SZOV", "TIZED", 8, place); },
        [&] {
          EXPECT_EQ(Form83->Label4->text(), QStringLiteral("Fenekezés"));
          EXPECT_EQ(Form83->Label5->text(), QStringLiteral("2"));
          EXPECT_EQ(Form83->Label6->text(), QStringLiteral("25"));
        });

    // Before a collection the row count reads 0: the guard refuses before any row is read.
    source.Label4->setText(QStringLiteral("0"));
    grouped.close();
    // Label4 reads 0 and the table is closed; the refusal message comes, and Form83 keeps the item
    // of the previous share.
    statistics::showOccurrenceShare(source.Label4, grouped, "HHELY", "CHHELY", 8, place);
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().text, QStringLiteral("Az eljárás nem hajtható végre !!!"));
    EXPECT_EQ(messages.last().caption, QStringLiteral("Egészhez viszonyítás:"));
    EXPECT_EQ(Form83->Label4->text(), QStringLiteral("Fenekezés"));
  });
}
