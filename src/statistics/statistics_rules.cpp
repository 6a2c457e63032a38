/*
 * Implements the checks and texts the statistics windows share. Date field texts become stored day
 * texts, checked as a pair; a part's share of a whole becomes a rounded percent; a row-count label
 * guards the chart actions. The bar chart gets its palette colours, distinct axis labels and a
 * rounded value scale. Only CheckDateRange, TakeDateRange and chartGuard show messages or change
 * fields; the rest only compute.
 */
#include "statistics/statistics_rules.h"

#include <QLabel>
#include <QLineEdit>
#include <QSet>

#include <algorithm>
#include <cmath>

#include "platform/forms/date_picker.h"
#include "platform/forms/messages.h"
#include "platform/storage/field.h"

namespace statistics {

namespace {

double asReal(const Amount &a) {
  return std::visit([](auto v) { return static_cast<double>(v); }, a);
}

// True for a whole 0 and for a real 0.0 or -0.0.
bool isZero(const Amount &a) {
  return std::visit([](auto v) { return v == 0; }, a);
}

}  // namespace

bool isCompleteDateText(const QString &text) {
  const QString t = text.trimmed();
  if (t.size() < 10) return false;
  for (const QChar c : t)
    if (!(c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))) return false;
  return true;
}

std::optional<QString> rangeDateText(const QString &text) {
  if (isCompleteDateText(text)) return text.trimmed();
  // The mask's unfilled places are blanks, so "2022.5 .1 " reaches storedDateText as "2022.5.1".
  QString shown = text;
  shown.remove(QLatin1Char(' '));
  return forms::storedDateText(shown);
}

std::optional<DateRange> dateRangeTexts(const QString &from, const QString &to) {
  const std::optional<QString> f = rangeDateText(from);
  const std::optional<QString> t = rangeDateText(to);
  // Either field failing fails the pair; whether from comes before to is not checked.
  if (!f || !t) return std::nullopt;
  return DateRange{*f, *t};
}

std::optional<DateRange> CheckDateRange(const QString &from, const QString &to) {
  std::optional<DateRange> range = dateRangeTexts(from, to);
  if (!range) forms::showMessage(kBadDateRange + u'\n' + kDateRangeFormat, kBadDateRangeCaption);
  return range;
}

std::optional<int> sharePercent(const Amount &value, const Amount &total) {
  if (isZero(total)) return std::nullopt;
  double share = 0;
  // Both whole: value × 100 is formed in 64 bits, so 1 of 8 gives exactly 12.5 and rounds to 12,
  // while 27 of 200 gives 13.5 and rounds to 14.
  if (std::holds_alternative<std::int64_t>(value) && std::holds_alternative<std::int64_t>(total))
    share = static_cast<double>(std::get<std::int64_t>(value) * 100) /
            static_cast<double>(std::get<std::int64_t>(total));
  else
    share = asReal(value) * 100.0 / asReal(total);
  // The default rounding mode takes a half to the even neighbour.
  return static_cast<int>(std::nearbyint(share));
}

QString amountText(const Amount &a) {
  if (const auto *i = std::get_if<std::int64_t>(&a)) return QString::number(*i);
  return storage::formatFloat(std::get<double>(a));
}

int rowCountOf(const QLabel *rowCount) {
  // A null label or a text that is no number, such as an empty one, counts as 0 rows.
  if (!rowCount) return 0;
  bool ok = false;
  const int n = rowCount->text().trimmed().toInt(&ok);
  return ok ? n : 0;
}

bool chartGuard(const QLabel *rowCount, const QString &caption) {
  if (rowCountOf(rowCount) > 0) return true;
  forms::showMessage(kNotPossible, caption);
  return false;
}

QColor automaticBarColor(int index) {
  return QColor::fromRgb(kBarPalette[static_cast<std::size_t>(index) % kBarPalette.size()]);
}

QStringList distinctCategoryLabels(const QStringList &labels) {
  QStringList out;
  out.reserve(labels.size());
  QSet<QString> taken;
  for (const QString &label : labels) {
    // The axis drops a null label: an empty one becomes a zero-width space.
    QString l = label.isEmpty() ? QString(QChar(0x200B)) : label;
    while (taken.contains(l)) l += QChar(0x200B);
    taken.insert(l);
    out << l;
  }
  return out;
}

AxisScale niceAxisScale(double highest, bool wholeNumbers) {
  // Zero, a negative or NaN highest gives the default scale: top 1, two ticks.
  if (!(highest > 0)) return {};
  const double rough = highest / 5;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = 10 * power;
  // For highest 37: rough 7.4, power 1, no multiple reaches 7.4, so the step is 10. Then steps =
  // 4, top 40, 5 ticks, 0 decimals. For 0.37 the step is 0.1, top 0.4, with 1 decimal.
  for (const double m : {1.0, 2.0, 5.0})
    if (m * power >= rough) {
      step = m * power;
      break;
    }
  // A count of one trip is not drawn in fifths.
  if (wholeNumbers) step = std::max(step, 1.0);
  // The small margin keeps a quotient that floating error lifts just above a whole number from
  // adding one more step.
  const double steps = std::ceil(highest / step - 1e-9);
  AxisScale s;
  s.top = steps * step;
  s.ticks = static_cast<int>(steps) + 1;
  s.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
  return s;
}

QString barChartCaption(const QString &captionWords) {
  return QStringLiteral("Fogás eredmény adatok megoszlása /") + captionWords +
         QStringLiteral(" szerint/ - Diagram:");
}

QString barChartTitle(const QString &titleWords, const QString &fromDate, const QString &toDate,
                      const QString &ending) {
  return QStringLiteral("Fogás eredmény adatok megoszlása /") + titleWords + QStringLiteral(" szerint/ - ") +
         fromDate + QStringLiteral(" - ") + toDate + ending;
}

// The fields are rewritten only on success, so "2022.5 .1 " then shows "2022.05.01"; after a
// refusal they keep what was typed.
std::optional<DateRange> TakeDateRange(QLineEdit &from, QLineEdit &to) {
  std::optional<DateRange> range = CheckDateRange(from.text(), to.text());
  if (range) {
    from.setText(range->from);
    to.setText(range->to);
  }
  return range;
}

}  // namespace statistics
