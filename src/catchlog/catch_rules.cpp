#include "catchlog/catch_rules.h"

#include "platform/forms/typed_time.h"

namespace catchlog {

namespace {

bool onlyDigitsAndColons(const QString &s) {
  for (const QChar c : s)
    if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char(':')) return false;
  return true;
}

bool onlyDigitsAndCommas(const QString &s) {
  for (const QChar c : s)
    if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char(',')) return false;
  return true;
}

bool timeFormatOk(const QString &trimmed) {
  return !trimmed.endsWith(QLatin1Char(':')) && onlyDigitsAndColons(trimmed);
}

}  // namespace

QString TripKey(const QDate &date, const QString &startTime, const QString &endTime) {
  return DateText(date) + QStringLiteral(" - ") + startTime.trimmed() + QStringLiteral(" - ") + endTime;
}

QString MoonPhaseText(int phase, bool waxing) {
  const QString number = QString::number(phase);
  if (phase == 0 || phase == 100) return number + QLatin1Char('%');
  return number + (waxing ? QStringLiteral("% - Növekvő") : QStringLiteral("% - Csökkenő"));
}

bool isEmptyTripTime(const QString &text) {
  return text.trimmed() == QLatin1String(":");
}

bool isValidTripTime(const QString &text) {
  return forms::isEntryTime(text);
}

bool CheckTripTimes(const QString &startTime, const QString &endTime) {
  return !isEmptyTripTime(startTime) && !isEmptyTripTime(endTime) && isValidTripTime(startTime) &&
         isValidTripTime(endTime);
}

TripTimeProblem checkStoreTimes(const QString &startTime, const QString &endTime) {
  const QString s = startTime.trimmed();
  const QString e = endTime.trimmed();
  if (isEmptyTripTime(s) || isEmptyTripTime(e)) return TripTimeProblem::Empty;
  if (s.size() < 5 || e.size() < 5) return TripTimeProblem::Length;
  if (!timeFormatOk(s)) return TripTimeProblem::StartFormat;
  if (!timeFormatOk(e)) return TripTimeProblem::EndFormat;
  return TripTimeProblem::None;
}

QString tripTimeMessage(TripTimeProblem problem) {
  switch (problem) {
    case TripTimeProblem::None:
      return {};
    case TripTimeProblem::Empty:
      return QStringLiteral("A horgászat dátumát, kezdő és záró időpontját kötelező megadni !!!");
    case TripTimeProblem::Length:
      return QStringLiteral("A horgászat kezdő és záró időpontjának 5 karakter hosszúnak kell lennie !!!");
    case TripTimeProblem::StartFormat:
      return QStringLiteral("Hibás a horgászat kezdő dátumának formátuma !!!");
    case TripTimeProblem::EndFormat:
      return QStringLiteral("Hibás a horgászat záró dátumának formátuma !!!");
  }
  return {};
}

bool isEmptyDecimalEntry(const QString &text) {
  const QString t = text.trimmed();
  return t.isEmpty() || t == QLatin1String(",");
}

bool isDecimalEntry(const QString &text) {
  const QString t = text.trimmed();
  return !t.isEmpty() && !t.endsWith(QLatin1Char(',')) && onlyDigitsAndCommas(t) &&
         t.count(QLatin1Char(',')) <= 1;
}

std::optional<double> decimalEntryValue(const QString &text) {
  if (!isDecimalEntry(text)) return std::nullopt;
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  if (t.startsWith(QLatin1Char('.'))) t.prepend(QLatin1Char('0'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok ? std::optional<double>(v) : std::nullopt;
}

bool isDigitsOnly(const QString &text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  for (const QChar c : t)
    if (!(c.isDigit() && c.unicode() < 128)) return false;
  return true;
}

std::optional<std::int64_t> wholeNumberEntry(const QString &text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  if (!isDigitsOnly(t)) return std::nullopt;
  bool ok = false;
  const qlonglong v = t.toLongLong(&ok);
  return ok ? std::optional<std::int64_t>(v) : std::nullopt;
}

void FishTotals::add(std::int32_t darab, double suly, bool nemes) {
  HSZ += darab;
  HS += suly;
  if (nemes) {
    NHSZ += darab;
    NHS += suly;
  } else {
    EHSZ += darab;
    EHS += suly;
  }
}

}  // namespace catchlog
