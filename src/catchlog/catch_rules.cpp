#include "catchlog/catch_rules.h"

#include "platform/forms/date_picker.h"
#include "platform/forms/typed_time.h"

#include <QStringList>

#include <optional>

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

// Skips what stands between the parts of a trip key: blanks, at most one "-", blanks.
qsizetype afterSeparator(const QString &typed, qsizetype at) {
  while (at < typed.size() && typed.at(at) == QLatin1Char(' ')) ++at;
  if (at < typed.size() && typed.at(at) == QLatin1Char('-')) ++at;
  while (at < typed.size() && typed.at(at) == QLatin1Char(' ')) ++at;
  return at;
}

// Whether a time typed so far can still become one the time rule takes: zeros for the keys
// still to come make it one.
bool timeMayGrow(const QString &time) {
  for (const char *rest : {"", "0", "00", "000", "0000", ":00"})
    if (forms::storedTimeText(time + QLatin1String(rest))) return true;
  return false;
}

// A time typed so far (one that may still grow) in the form it has in the key: a whole one as
// the time rule stores it; a colon after one digit gives the hour its zero, a third digit
// without a colon starts the minutes, and a first digit that no hour of two digits starts
// with is the whole hour.
QString timeSearchKey(const QString &time) {
  if (const std::optional<QString> stored = forms::storedTimeText(time)) return *stored;
  if (time.size() >= 2 && time.at(1) == QLatin1Char(':')) return QLatin1Char('0') + time;
  if (time.size() == 3 && !time.contains(QLatin1Char(':')))
    return time.left(2) + QLatin1Char(':') + time.mid(2);
  if (time.size() == 1 && time.at(0) > QLatin1Char('2')) return QLatin1Char('0') + time;
  return time;
}

// A catch search text cut into its date and the (at most two) times typed after it.
struct TripSearchText {
  QString date;
  QStringList times;
  // The text from the time on that can give no time, when there is one.
  std::optional<QString> wrongTime;
};

TripSearchText cutTripSearch(const QString &typed) {
  TripSearchText out;
  const qsizetype dateEnd = forms::leadingDateLength(typed);
  out.date = typed.left(dateEnd);
  qsizetype at = dateEnd;
  qsizetype lastStart = dateEnd;
  while (!typed.mid(at).trimmed().isEmpty()) {
    const qsizetype start = afterSeparator(typed, at);
    if (out.times.size() == 2) {
      // Nothing follows the end time.
      out.wrongTime = typed.mid(lastStart).trimmed();
      break;
    }
    qsizetype stop = start;
    while (stop < typed.size() && typed.at(stop) != QLatin1Char(' ') && typed.at(stop) != QLatin1Char('-'))
      ++stop;
    const QString time = typed.mid(start, stop - start);
    // The last time may still grow; one that more follows is whole.
    const bool last = typed.mid(stop).trimmed().isEmpty();
    if (last ? !timeMayGrow(time) : !forms::storedTimeText(time)) {
      out.wrongTime = typed.mid(start).trimmed();
      break;
    }
    out.times << time;
    lastStart = start;
    at = stop;
  }
  return out;
}

}  // namespace

QString tripSearchKey(const QString &typed) {
  const TripSearchText text = cutTripSearch(typed);
  if (text.times.isEmpty()) return forms::leadingDateSearchKey(typed);
  QString key = forms::dateSearchKey(text.date, true);
  for (const QString &time : text.times) key += QStringLiteral(" - ") + timeSearchKey(time);
  return key;
}

QString tripSearchRefusal(const QString &typed) {
  const QString dateRefusal = forms::leadingDateSearchRefusal(typed);
  if (!dateRefusal.isEmpty()) return dateRefusal;
  const TripSearchText text = cutTripSearch(typed);
  return text.wrongTime ? forms::typedTimeRefusal(*text.wrongTime) : QString();
}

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
