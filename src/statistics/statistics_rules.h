// The rules the statistics windows share: the date range check, the share of a row in the
// whole, the texts of totals, the guard of the chart actions and the bar chart's palette.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

class QLabel;
class QLineEdit;

namespace statistics {

// A count (whole number) or a weight (real).
using Amount = std::variant<std::int64_t, double>;

inline const QString kBadDateRange = QStringLiteral("Hibás formátumú a horgászat dátuma !!!");
// The line under kBadDateRange that names the form a date is typed in.
inline const QString kDateRangeFormat = QStringLiteral("(helyes formátum: éééé.hh.nn)");
inline const QString kBadDateRangeCaption = QStringLiteral("Hiba történt:");
inline const QString kNotPossible = QStringLiteral("Az eljárás nem hajtható végre !!!");
inline const QString kPieCaption = QStringLiteral("Egészhez viszonyítás:");
inline const QString kBarCaption = QStringLiteral("Figyelem:");

// A date field's text as typed into the "9999.99.99" mask is complete when, trimmed, it has at
// least 10 characters and only digits and points. Calendar validity and order are not asked.
bool isCompleteDateText(const QString &text);
// The day a date field gives, as the trips store their dates ("yyyy.MM.dd"): a complete text
// as it stands (compared as text, whatever its calendar says), otherwise the date the typed-date
// rule reads in what the field shows, its unfilled places left out ("2022.5 .1 " and
// "2022.05.1 " give "2022.05.01"), when that day exists; nothing else.
std::optional<QString> rangeDateText(const QString &text);
struct DateRange {
  QString from;
  QString to;
};
std::optional<DateRange> dateRangeTexts(const QString &from, const QString &to);
// The shared check of the two date fields: the range, or nothing after showing the refusal
// (kBadDateRange and kDateRangeFormat below it).
std::optional<DateRange> CheckDateRange(const QString &from, const QString &to);
// The range of two date fields by CheckDateRange; the fields then show the days as they were
// read, so that the chart titles name them so.
std::optional<DateRange> TakeDateRange(QLineEdit &from, QLineEdit &to);

// value × 100 / total rounded half to even; none when the total is 0 (there is no share). Whole
// numbers form value × 100 exactly before the division.
std::optional<int> sharePercent(const Amount &value, const Amount &total);

// A whole number as its digits; a real in the general form (up to 15 significant digits,
// decimal comma, no trailing zeros).
QString amountText(const Amount &a);

// The number of rows a statistics form shows in its count label; 0 for a text that is no number.
int rowCountOf(const QLabel *rowCount);
// The guard of every chart action: with no rows it shows "Az eljárás nem hajtható végre !!!"
// under the caption (kPieCaption or kBarCaption) and returns false.
bool chartGuard(const QLabel *rowCount, const QString &caption);

// The bar chart's palette; the automatic colour of bar i is the entry i modulo 12.
inline constexpr std::array<QRgb, 12> kBarPalette = {0x4466A3, 0xF39C35, 0xF14C14, 0x4E97A8,
                                                     0x2B406B, 0x1D7B63, 0xB3080E, 0xF2C05D,
                                                     0x5DB79E, 0x707070, 0xF3EA8D, 0xB4B4B4};
QColor automaticBarColor(int index);

// Category labels of the bar chart's axis: equal labels are kept apart by trailing zero-width
// spaces, so that each bar keeps its own place (the axis would merge equal ones).
QStringList distinctCategoryLabels(const QStringList &labels);

// The value axis of the bar chart: from 0 to top in ticks of 1, 2 or 5 times a power of ten,
// about five of them; decimals are those the step needs. An axis of whole numbers (counts)
// steps by at least 1.
struct AxisScale {
  double top = 1;
  int ticks = 2;
  int decimals = 0;
};
AxisScale niceAxisScale(double highest, bool wholeNumbers = false);

// Texts of the bar-chart window over a catch distribution.
QString barChartCaption(const QString &captionWords);
QString barChartTitle(const QString &titleWords, const QString &fromDate, const QString &toDate,
                      const QString &ending);

}  // namespace statistics
