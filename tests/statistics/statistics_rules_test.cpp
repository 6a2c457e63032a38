/*
 * Table-driven checks of the statistics rules, which need no window or database: date-range
 * reading, percentage shares, amount texts, the chart guard, the bar palette, label
 * de-duplication, chart texts and axis scaling. Tests that can refuse install a ScriptedMessages
 * through ScopedMessages, so each refusal is counted and its text and caption are read back
 * instead of being shown. Every case list pairs an input with the exact result expected, so a new
 * rule case is added as one more row.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "platform/forms/messages.h"
#include "qstring_print.h"
#include "statistics/statistics_rules.h"

using namespace statistics;

// A date field is read as it is shown: complete, it stands as typed; otherwise the typed-date
// rule reads it with the mask's unfilled places left out, and the day it gives is the key.
TEST(CheckDateRange, TakesCompleteFieldsAndTheTypedDateRulesForms) {
  // A null fromKey marks a refused pair; toKey is then null too and is never read.
  const struct {
    const char *from;
    const char *to;
    const char *fromKey;  // nullptr: refused
    const char *toKey;
  } cases[] = {
      {"2024.05.01", "2024.05.31", "2024.05.01", "2024.05.31"},
      {"2024.05.01", "2024.13.45", "2024.05.01", "2024.13.45"},  // a complete field is compared as text:
                                                                 // neither calendar nor order is asked
      {"2024.06.01", "2024.05.01", "2024.06.01", "2024.05.01"},
      {" 2024.05.01 ", "2024.05.01", "2024.05.01", "2024.05.01"},  // blanks around the text are dropped
      {"2024.5 .1 ", "2024.5 .31", "2024.05.01", "2024.05.31"},    // "2024.5.1" typed into the mask
      {"2024.05. 1", "2024.05.1 ", "2024.05.01", "2024.05.01"},
      {"2024.5.1.", "2024. 05. 31.", "2024.05.01", "2024.05.31"},  // as the filters take them
      {"20240501", "2024.05.31", "2024.05.01", "2024.05.31"},
      {"2024.05.0 ", "2024.05.31", nullptr, nullptr},  // day 0
      {"2024.2 .30", "2024.05.31", nullptr, nullptr},  // a day that does not exist
      {"2024.05.  ", "2024.05.31", nullptr, nullptr},  // no day
      {"    .  .  ", "2024.05.31", nullptr, nullptr},  // the bare mask
      {"2024.05.01", "    .  .  ", nullptr, nullptr},
      {"2024-05-01", "2024.05.31", nullptr, nullptr},
      {"", "", nullptr, nullptr},
  };
  // A fresh ScriptedMessages per case keeps the count at zero at the start of every pair, so one
  // refusal reads as exactly one message.
  for (const auto &c : cases) {
    forms::ScriptedMessages messages;
    forms::ScopedMessages scoped(messages);
    const QString from = QString::fromUtf8(c.from), to = QString::fromUtf8(c.to);
    const std::optional<DateRange> range = CheckDateRange(from, to);
    // ASSERT ends the whole test at the first wrong accept or refuse, so the key comparisons below
    // never run on a missing range.
    ASSERT_EQ(range.has_value(), c.fromKey != nullptr) << c.from << " / " << c.to;
    if (range) {
      EXPECT_EQ(range->from, QString::fromLatin1(c.fromKey)) << c.from;
      EXPECT_EQ(range->to, QString::fromLatin1(c.toKey)) << c.to;
      EXPECT_EQ(messages.count(), 0u);
    } else {
      // The same single message appears whichever field is at fault, e.g. a good from with the
      // bare mask as to.
      ASSERT_EQ(messages.count(), 1u) << c.from << " / " << c.to;
      EXPECT_EQ(messages.last().text,
                QStringLiteral("Hibás formátumú a horgászat dátuma !!!\n(helyes formátum: éééé.hh.nn)"));
      EXPECT_EQ(messages.last().caption, QStringLiteral("Hiba történt:"));
    }
  }
}

TEST(SharePercent, RoundsHalfToEvenAndRefusesAWholeOfZero) {
  const struct {
    Amount value;
    Amount total;
    std::optional<int> percent;
  } cases[] = {
      {std::int64_t{1}, std::int64_t{8}, 12},  // 12,5
      {std::int64_t{3}, std::int64_t{8}, 38},  // 37,5
      {std::int64_t{1}, std::int64_t{40}, 2},  // 2,5
      {std::int64_t{5}, std::int64_t{8}, 62},  // 62,5
      {std::int64_t{7}, std::int64_t{8}, 88},  // 87,5
      {2.5, 4.0, 62},                          // a weight
      {1.25, 12.75, 10},
      {std::int64_t{3}, std::int64_t{3}, 100},
      {std::int64_t{0}, std::int64_t{3}, 0},
      {std::int64_t{1}, std::int64_t{0}, std::nullopt},
      {0.0, 0.0, std::nullopt},
  };
  for (const auto &c : cases)
    EXPECT_EQ(sharePercent(c.value, c.total), c.percent) << amountText(c.value).toStdString();
}

// Integers print as plain digits without grouping. Doubles use a decimal comma and drop a zero
// fraction, so 4.0 prints as "4", the same as an integer.
TEST(AmountText, WholeNumbersAsDigitsRealsInTheGeneralFormWithDecimalComma) {
  EXPECT_EQ(amountText(std::int64_t{1234567}), QStringLiteral("1234567"));
  EXPECT_EQ(amountText(12.75), QStringLiteral("12,75"));
  EXPECT_EQ(amountText(4.0), QStringLiteral("4"));
  EXPECT_EQ(amountText(1234567.891), QStringLiteral("1234567,891"));
}

// Only "0" and an empty label text refuse, each with one message; clear() resets the count for
// each case.
TEST(ChartGuard, RefusesWhileTheRowCountReadsZero) {
  forms::ScriptedMessages messages;
  forms::ScopedMessages scoped(messages);
  QLabel count;
  const struct {
    const char *text;
    bool passes;
  } cases[] = {{"0", false}, {"", false}, {"3", true}, {"1", true}};
  for (const auto &c : cases) {
    messages.clear();
    count.setText(QString::fromLatin1(c.text));
    EXPECT_EQ(chartGuard(&count, kBarCaption), c.passes) << c.text;
    EXPECT_EQ(messages.count(), c.passes ? 0u : 1u);
  }
  // A null label is refused as well. Its message carries the caption passed in, here the pie
  // caption.
  EXPECT_FALSE(chartGuard(nullptr, kPieCaption));
  EXPECT_EQ(messages.last().text, QStringLiteral("Az eljárás nem hajtható végre !!!"));
  EXPECT_EQ(messages.last().caption, QStringLiteral("Egészhez viszonyítás:"));
}

// The automatic colours repeat every twelve bars: index 12 maps to 0, and 25 (25 mod 12 = 1) maps
// to 1.
TEST(BarPalette, TheThirteenthBarTakesTheFirstColourAgain) {
  EXPECT_EQ(automaticBarColor(0), QColor(0x44, 0x66, 0xA3));
  EXPECT_EQ(automaticBarColor(1), QColor(0xF3, 0x9C, 0x35));
  EXPECT_EQ(automaticBarColor(11), QColor(0xB4, 0xB4, 0xB4));
  EXPECT_EQ(automaticBarColor(12), automaticBarColor(0));
  EXPECT_EQ(automaticBarColor(25), automaticBarColor(1));
}

// Equal labels, empty ones included, are made unique and non-empty by adding zero-width spaces
// (U+200B), so they stay separate categories but look alike once those are stripped.
TEST(DistinctCategoryLabels, KeepsEqualLabelsApartAndLooksTheSame) {
  const QStringList out =
      distinctCategoryLabels({QStringLiteral("Tó"), QStringLiteral("Duna"), QStringLiteral("Tó"), QString(),
                              QString(), QStringLiteral("Tó")});
  ASSERT_EQ(out.size(), 6);
  EXPECT_EQ(QSet<QString>(out.begin(), out.end()).size(), 6);
  for (qsizetype i = 0; i < out.size(); ++i) EXPECT_FALSE(out[i].isEmpty());
  auto shown = [](QString s) { return s.remove(QChar(0x200B)); };
  EXPECT_EQ(shown(out[0]), QStringLiteral("Tó"));
  EXPECT_EQ(shown(out[2]), QStringLiteral("Tó"));
  EXPECT_EQ(shown(out[3]), QString());
  EXPECT_EQ(shown(out[5]), QStringLiteral("Tó"));
}

// The dates go into the title exactly as shown, so a partly filled field such as "2024.06.  "
// keeps its blanks, and the ending is appended unchanged.
TEST(BarChartTexts, CaptionAndTitleCompositions) {
  EXPECT_EQ(barChartCaption(QStringLiteral("Szélerősség")),
            QStringLiteral("Fogás eredmény adatok megoszlása /Szélerősség szerint/ - Diagram:"));
  EXPECT_EQ(
      barChartTitle(QStringLiteral("Szélerő"), QStringLiteral("2024.05.01"), QStringLiteral("2024.06.  "),
                    QStringLiteral(" - Halak száma összesen")),
      QStringLiteral("Fogás eredmény adatok megoszlása /Szélerő szerint/ - 2024.05.01 - 2024.06.   - Halak "
                     "száma összesen"));
}

// The top is the first round value at or above the highest bar, and ticks counts the marks from
// zero. For example, 6 gives 0,2,4,6 (4 ticks), 14 gives 0,5,10,15, 3.75 gives steps of 1 up to 4
// (5 ticks) and 1 gives steps of 0.2, which needs one decimal. A highest of zero or below still
// gets a top of 1.
TEST(NiceAxisScale, RoundStepsFromZeroPastTheHighestBar) {
  const struct {
    double highest;
    double top;
    int ticks;
    int decimals;
    bool whole = false;
  } cases[] = {
      {6, 6, 4, 0},
      {14, 15, 4, 0},
      {3.75, 4, 5, 0},
      {1, 1, 6, 1},
      {0.3, 0.3, 4, 1},
      {10, 10, 6, 0},
      {230, 250, 6, 0},
      {0, 1, 2, 0},
      {-2, 1, 2, 0},
      // Whole numbers step by 1 at least: one trip is not counted in fifths.
      {1, 1, 2, 0, true},
      {2, 2, 3, 0, true},
      {4, 4, 5, 0, true},
      {14, 15, 4, 0, true},
  };
  // The highest value and the whole flag are printed on failure, because several rows share a
  // highest.
  for (const auto &c : cases) {
    const AxisScale s = niceAxisScale(c.highest, c.whole);
    EXPECT_DOUBLE_EQ(s.top, c.top) << c.highest << (c.whole ? " whole" : "");
    EXPECT_EQ(s.ticks, c.ticks) << c.highest << (c.whole ? " whole" : "");
    EXPECT_EQ(s.decimals, c.decimals) << c.highest << (c.whole ? " whole" : "");
  }
}
