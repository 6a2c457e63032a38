/*
 * Drives the distribution chart window Form110 from the statistics fixture and checks its bars,
 * colours, titles and buttons. Each test follows the same order. It adds grouped or detail rows,
 * builds a source form with its texts and sets the item count in its Label4. It then opens the
 * chart with the source's BitBtn3 while the source is shown, and its buttons act only in that
 * state, as one test proves. Other tests cover the catch summary's locked buttons, an empty
 * distribution that is refused, and the colours actually painted in the bar and pie charts.
 */
#include <QTest>

#include "statistics_fixture.h"
#include "user_input.h"

namespace {

const QString kTitlePrefix = QStringLiteral("Fogás eredmény adatok megoszlása /Horgászhely szerint/ - ");

// Types a date into a date field place by place, as the user does.
void typeDate(forms::MaskEdit *e, const QString &digits) {
  // Focus and select-all come before the backspace so the whole masked text is cleared at once;
  // the cursor then returns to position 0 so the digits fill the mask from its first place.
  e->setFocus();
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Backspace);
  e->setCursorPosition(0);
  typeText(e, digits);
}

}  // namespace

// The source form is shown, "Összes." opens the chart over it, and the action runs inside.
class DistributionChart : public StatisticsWindows {
 protected:
  // Takes the labels of the current bars in bar order, so a whole chart can be compared with one
  // vector.
  static std::vector<QString> seriesLabels() {
    std::vector<QString> out;
    for (const auto &b : seriesBars()) out.push_back(b.label);
    return out;
  }
  // Shows the source form, opens Form110 by clicking the source's BitBtn3 and runs the action
  // while the chart is open, with the source still shown underneath for the whole action.
  void overSource(TestSource &source, const std::function<void()> &action) {
    whileShowing(&source, [&] {
      inWindowOpenedBy(
          Form110, [&] { click(source.BitBtn3); }, action);
    });
  }
};

// Fourteen place rows counted 1 to 14 give fourteen bars in row order. Bar i takes palette entry i
// % 12, so bar 12 reuses entry 0 and bar 13 reuses entry 1. The window caption ends in "Diagram:"
// and carries none of the source's own ending.
TEST_F(DistributionChart, FourteenRowsGiveFourteenBarsWhosePaletteStartsAgainAfterTwelve) {
  for (int i = 1; i <= 14; ++i)
    addGrouped(QStringLiteral("Hely %1").arg(i, 2, 10, QLatin1Char('0')), i, 0, 0);
  TestSource source(QStringLiteral("Form109"), placeTexts(), QStringLiteral("dsr_Grouped"));
  source.ensureBuilt();
  // Label4 holds the item count the chart is opened with; a zero there is refused, as a later test
  // shows.
  source.Label4->setText(QStringLiteral("14"));
  source.ownEnding = QStringLiteral(" - Horgászhely előfordulása");
  overSource(source, [&] {
    EXPECT_EQ(Form110->windowTitle(),
              QStringLiteral("Fogás eredmény adatok megoszlása /Horgászhely szerint/ - Diagram:"));
    const auto bars = seriesBars();
    ASSERT_EQ(bars.size(), 14u);
    for (std::size_t i = 0; i < bars.size(); ++i) {
      EXPECT_EQ(bars[i].value, double(i + 1));
      EXPECT_EQ(bars[i].label, QStringLiteral("Hely %1").arg(i + 1, 2, 10, QLatin1Char('0')));
      EXPECT_EQ(bars[i].color, QColor::fromRgb(statistics::kBarPalette[i % 12])) << i;
    }
    // Bars 12 and 13 are also compared with fixed colours, not only with the palette table the
    // loop reads.
    EXPECT_EQ(bars[12].color, QColor(0x44, 0x66, 0xA3));
    EXPECT_EQ(bars[13].color, QColor(0xF3, 0x9C, 0x35));
    EXPECT_EQ(Form110->Series1->categories().size(), 14);
    // Opened from a distribution source, every chart button is enabled.
    for (QPushButton *b : Form110->ChartButtons) EXPECT_TRUE(b->isEnabled());
  });
  EXPECT_EQ(grouped.recNo(), 14) << "the result is left on its last row";
}

// Two detail rows with the same label "Bot" stay two bars with their own counts 2 and 3, instead
// of one merged bar of 5.
TEST_F(DistributionChart, EqualLabelsStayApartAsBarsOfTheirOwn) {
  addDetail(QStringLiteral("Bot"), 2, 1, 1.5);
  addDetail(QStringLiteral("Bot"), 3, 2, 1.0);
  addDetail(QStringLiteral("Orsó"), 1, 0, 0);
  TestSource source(QStringLiteral("Form119"),
                    {QStringLiteral("Felszerelés"), QStringLiteral("Felszerelés"), QStringLiteral("SZOV"),
                     QStringLiteral(" - Felszerelés előfordulása"), statistics::SourceKind::DetailList},
                    QStringLiteral("dsr_Stat_tmp"));
  source.ensureBuilt();
  source.Label4->setText(QStringLiteral("3"));
  overSource(source, [&] {
    EXPECT_EQ(seriesLabels(), (std::vector<QString>{"Bot", "Bot", "Orsó"}));
    EXPECT_EQ(seriesValues(), (std::vector<double>{2, 3, 1}));
    QStringList places = Form110->Series1->categories();
    ASSERT_EQ(places.size(), 3);
    // The category texts for equal labels may differ by U+200B characters; with those removed,
    // each must read the plain label.
    EXPECT_EQ(places[0].remove(QChar(0x200B)), QStringLiteral("Bot"));
    EXPECT_EQ(places[1].remove(QChar(0x200B)), QStringLiteral("Bot"));
  });
}

// On the grouped place source, weights show as whole kilograms with halves going to the even
// number, so 2.5 gives 2 and 3.5 gives 4. On the method detail list the same weights stay 2.5 and
// 3.5.
TEST_F(DistributionChart, WeightBarsAreWholeKilogramsOnGroupedSourcesAndExactOnDetailLists) {
  addGrouped(QStringLiteral("Alsó-rév"), 1, 2, 2.5);
  addGrouped(QStringLiteral("Bivalytó"), 2, 3, 3.5);
  addDetail(QStringLiteral("Fenekezés"), 1, 2, 2.5);
  addDetail(QStringLiteral("Úszózás"), 2, 3, 3.5);
  TestSource place(QStringLiteral("Form109"), placeTexts(), QStringLiteral("dsr_Grouped"));
  TestSource method(QStringLiteral("Form118"), methodTexts(), QStringLiteral("dsr_Stat_tmp"));
  for (TestSource *s : {&place, &method}) {
    s->ensureBuilt();
    s->Label4->setText(QStringLiteral("2"));
  }
  overSource(place, [&] {
    EXPECT_EQ(seriesValues(), (std::vector<double>{1, 2}));
    click(Form110->ChartButtons[2]);  // "HS"
    EXPECT_EQ(seriesValues(), (std::vector<double>{2, 4}));
    // The title's ending follows the chosen button while the rest of the title stays.
    EXPECT_TRUE(Form110->chartTitle().endsWith(QStringLiteral(" - Halak súlya összesen")));
    click(Form110->ChartButtons[1]);  // "HSZ"
    // HSZ shows the fish counts 2 and 3 that were given when the rows were added.
    EXPECT_EQ(seriesValues(), (std::vector<double>{2, 3}));
  });
  overSource(method, [&] {
    click(Form110->ChartButtons[2]);
    EXPECT_EQ(seriesValues(), (std::vector<double>{2.5, 3.5}));
    EXPECT_EQ(Form110->windowTitle(),
              QStringLiteral("Fogás eredmény adatok megoszlása /Horgász módszer szerint/ - Diagram:"));
    click(Form110->ChartButtons[1]);
    EXPECT_EQ(seriesValues(), (std::vector<double>{2, 3}));
    EXPECT_TRUE(Form110->chartTitle().endsWith(QStringLiteral(" - Halak száma összesen")));
    click(Form110->ChartButtons[0]);  // "Előf." back to the occurrences
    EXPECT_EQ(seriesValues(), (std::vector<double>{1, 2}));
    // Going back to Előf. takes the occurrence ending from the method texts.
    EXPECT_TRUE(Form110->chartTitle().endsWith(QStringLiteral(" - Horgász módszer előfordulása")));
    EXPECT_EQ(seriesLabels(), (std::vector<QString>{QStringLiteral("Fenekezés"), QStringLiteral("Úszózás")}));
  });
}

// The title repeats both date fields exactly as shown, blank places included. The chart opens with
// the source's ownEnding, and button 0 later brings the different ending from the source texts.
TEST_F(DistributionChart, TitlesCarryTheDateFieldsAsTypedBlanksKept) {
  addGrouped(QStringLiteral("Alsó-rév"), 1, 2, 2.5);
  TestSource source(
      QStringLiteral("Form117"),
      {QStringLiteral("Horgászat helye"), QStringLiteral("Horgászat helye"), QStringLiteral("HHELY"),
       QStringLiteral(" - Horgászat helyének előfordulása"), statistics::SourceKind::GroupedQuery},
      QStringLiteral("dsr_Grouped"));
  source.ensureBuilt();
  source.Label4->setText(QStringLiteral("1"));
  source.ownEnding = QStringLiteral(" - Horgász hely előfordulása");
  whileShowing(&source, [&] {
    typeDate(source.MaskEdit1, QStringLiteral("20240501"));
    typeDate(source.MaskEdit2, QStringLiteral("202406"));
    // Six digits fill only the year and month; the day places stay blank.
    ASSERT_EQ(source.MaskEdit2->text(), QStringLiteral("2024.06.  "));
    inWindowOpenedBy(
        Form110, [&] { click(source.BitBtn3); },
        [&] {
          const QString prefix = QStringLiteral(
              "Fogás eredmény adatok megoszlása /Horgászat helye szerint/ - 2024.05.01 - 2024.06.  ");
          EXPECT_EQ(Form110->chartTitle(), prefix + QStringLiteral(" - Horgász hely előfordulása"));
          // EHSZ changes only the ending; the date prefix stays the same.
          click(Form110->ChartButtons[5]);  // "EHSZ"
          EXPECT_EQ(Form110->chartTitle(), prefix + QStringLiteral(" - Egyéb halak száma"));
          click(Form110->ChartButtons[0]);
          EXPECT_EQ(Form110->chartTitle(), prefix + QStringLiteral(" - Horgászat helyének előfordulása"));
        });
  });
}

// The catch summary opens the chart through showBarChart with lockChartButtons set. All its
// buttons are then disabled, and clicks change neither the values nor the title, even with a
// distribution form shown below. Once it closes the buttons are enabled again, and a chart opened
// from the place form reacts to them.
TEST_F(DistributionChart, OverTheCatchSummaryTheButtonsAreOffUntilItCloses) {
  addDetail(QStringLiteral("Ponty"), 0, 3, 2.5);
  addDetail(QStringLiteral("Csuka"), 0, 1, 3.5);
  // The label passed to showBarChart reads "2", matching the two detail rows.
  QLabel count(QStringLiteral("2"));
  statistics::BarChartFill fill;
  fill.caption = QStringLiteral("Fogás eredmények összesítve - Diagram:");
  fill.title = QStringLiteral("Fogás eredmények összesítve - Halak súlya - 2024.01.01 - 2024.12.31");
  fill.rows = &detail;
  fill.valueColumn = QStringLiteral("TIZEDA");
  // Whole turns the TIZEDA weights 2.5 and 3.5 into 2 and 4, as the values checked below show.
  fill.valueKind = statistics::BarValue::Whole;
  fill.labelColumn = QStringLiteral("SZOV");
  fill.lockChartButtons = true;
  // A distribution form stays shown underneath; the buttons must not reach it.
  addGrouped(QStringLiteral("Alsó-rév"), 1, 2, 2.5);
  TestSource place(QStringLiteral("Form109"), placeTexts(), QStringLiteral("dsr_Grouped"));
  place.ensureBuilt();
  place.Label4->setText(QStringLiteral("1"));
  whileShowing(&place, [&] {
    inWindowOpenedBy(
        Form110, [&] { statistics::showBarChart(&count, fill); },
        [&] {
          EXPECT_EQ(Form110->windowTitle(), fill.caption);
          EXPECT_EQ(Form110->chartTitle(), fill.title);
          EXPECT_EQ(seriesValues(), (std::vector<double>{2, 4}));
          for (QPushButton *b : Form110->ChartButtons) {
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
            // Clicking a disabled button must do nothing; the unchanged values and title checked
            // below prove it.
            click(b);
          }
          EXPECT_EQ(seriesValues(), (std::vector<double>{2, 4}));
          EXPECT_EQ(Form110->chartTitle(), fill.title);
        });
    for (QPushButton *b : Form110->ChartButtons) EXPECT_TRUE(b->isEnabled());
    // Opened afterwards from a distribution form, all seven work again.
    inWindowOpenedBy(
        Form110, [&] { click(place.BitBtn3); },
        [&] {
          click(Form110->ChartButtons[2]);
          // HS on the place source turns the single row's weight of 2.5 into the whole value 2.
          EXPECT_EQ(seriesValues(), (std::vector<double>{2}));
        });
  });
  // The detail rows are left on their last record, row 2.
  EXPECT_EQ(detail.recNo(), 2);
}

// Once the source form has closed, Form110 shown on its own ignores every button: caption, title
// and values stay, and no message appears.
TEST_F(DistributionChart, WithNoSourceShowingAClickChangesNothing) {
  addGrouped(QStringLiteral("Alsó-rév"), 1, 2, 2.5);
  TestSource source(QStringLiteral("Form109"), placeTexts(), QStringLiteral("dsr_Grouped"));
  source.ensureBuilt();
  source.Label4->setText(QStringLiteral("1"));
  // Opening and closing the chart once leaves it holding a place chart to compare against.
  overSource(source, [] {});
  const QString caption = Form110->windowTitle(), title = Form110->chartTitle();
  const auto values = seriesValues();
  whileShowing(Form110, [&] {
    for (QPushButton *b : Form110->ChartButtons) click(b);
  });
  EXPECT_EQ(Form110->windowTitle(), caption);
  EXPECT_EQ(Form110->chartTitle(), title);
  EXPECT_EQ(seriesValues(), values);
  EXPECT_TRUE(messages.shown.empty());
}

// With Label4 set to 0, the source's BitBtn3 must not show the chart. Instead one warning appears,
// and the chart keeps the single bar from the earlier opening.
TEST_F(DistributionChart, AnEmptyDistributionIsRefusedAndTheChartKeepsWhatItHad) {
  addGrouped(QStringLiteral("Alsó-rév"), 1, 2, 2.5);
  TestSource source(QStringLiteral("Form109"), placeTexts(), QStringLiteral("dsr_Grouped"));
  source.ensureBuilt();
  source.Label4->setText(QStringLiteral("1"));
  overSource(source, [] {});
  const QString title = Form110->chartTitle();
  source.Label4->setText(QStringLiteral("0"));
  bool showed = false;
  // Runs on a later turn of the event loop; if the chart did open, it records that and closes the
  // window so the test can go on.
  QTimer::singleShot(0, Form110, [&] {
    showed = Form110->isVisible();
    Form110->close();
  });
  whileShowing(&source, [&] { click(source.BitBtn3); });
  // Lets the queued timer run even if no window's loop ran it.
  QApplication::processEvents();
  EXPECT_FALSE(showed);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.last().text, QStringLiteral("Az eljárás nem hajtható végre !!!"));
  EXPECT_EQ(messages.last().caption, QStringLiteral("Figyelem:"));
  EXPECT_EQ(Form110->chartTitle(), title);
  EXPECT_EQ(seriesValues(), (std::vector<double>{1}));
}

// What the user sees: every bar in its palette colour, and the pie's part in blue and the rest
// in red in proportion to the percentage.
TEST_F(DistributionChart, ChartsArePaintedInTheirColours) {
  // Six places with counts falling from 6 to 1; each must paint its own palette colour.
  const char *places[] = {"Alsó-rév", "Bivalytó", "Őszi-tó", "Zátony", "Holt-Tisza", "Kis-Duna"};
  for (int i = 0; i < 6; ++i) addGrouped(QString::fromUtf8(places[i]), 6 - i, 10 - i, 12.5 - i);
  TestSource source(QStringLiteral("Form109"), placeTexts(), QStringLiteral("dsr_Grouped"));
  source.ensureBuilt();
  source.Label4->setText(QStringLiteral("6"));
  source.ownEnding = QStringLiteral(" - Horgászhely előfordulása");
  overSource(source, [&] {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form110));
    const QImage shot = Form110->grab().toImage();
    QSet<QRgb> seen;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) seen.insert(shot.pixel(x, y) & 0xFFFFFF);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(seen.contains(statistics::kBarPalette[i])) << "bar " << i;
  });

  // A share of 3 out of 8 occurrences should paint about 37.5 % of the pie in blue.
  statistics::ShareRequest r;
  r.mode = statistics::ShareMode::Occurrence;
  r.caption = QStringLiteral("Horgászhely:");
  r.itemText = QStringLiteral("Őszi-tó");
  r.countText = QStringLiteral("3");
  r.value = std::int64_t{3};
  r.total = std::int64_t{8};
  r.totalCaption = QStringLiteral("Össz. horgászhely (egész):");
  r.title = QStringLiteral("Horgászhely szerinti megoszlás");
  r.sliceLabel = QStringLiteral("Horgászhely");
  inWindowOpenedBy(
      Form83, [&] { statistics::ShowShareOfWhole(r); },
      [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form83));
        const QImage shot = Form83->Chart1->grab().toImage();
        int blue = 0, red = 0;
        for (int y = 0; y < shot.height(); ++y)
          for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y) & 0xFFFFFF;
            blue += p == 0x0000FF;
            red += p == 0xFF0000;
          }
        // Needs enough coloured pixels for the ratio to mean something.
        ASSERT_GT(blue + red, 1000);
        // 3 / 8 = 0.375, so 0.38 ± 0.04 allows for edge pixels that are neither colour.
        EXPECT_NEAR(double(blue) / (blue + red), 0.38, 0.04);
      });
}
