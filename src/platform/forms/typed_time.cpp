/*
 * Turns typed times of day into the stored "HH:mm" form: storedTimeText rewrites the accepted
 * shapes, then checks the result through isEntryTime, and typedTimeRefusal gives the message for
 * text it refuses.
 */
#include "platform/forms/typed_time.h"

namespace forms {

namespace {

bool asciiDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

bool isEntryTime(const QString &text) {
  const QString t = text.trimmed();
  if (t.size() != 5 || t.endsWith(QLatin1Char(':'))) return false;
  for (const QChar c : t)
    if (!asciiDigit(c) && c != QLatin1Char(':')) return false;
  return true;
}

std::optional<QString> storedTimeText(const QString &typed) {
  const QString t = typed.trimmed();
  QString time;
  // "0600" becomes "06:00", and "6:00" (colon second) gets a leading zero, giving "06:00".
  if (t.size() == 4 && !t.contains(QLatin1Char(':')))
    time = t.left(2) + QLatin1Char(':') + t.mid(2);
  else if (t.size() == 4 && t.at(1) == QLatin1Char(':'))
    time = QLatin1Char('0') + t;
  else if (t.size() == 5 && t.at(2) == QLatin1Char(':'))
    time = t;
  // The colon count catches "12:3:" (two colons), and an empty result covers shapes no branch
  // took, such as "6:0".
  if (time.isEmpty() || time.count(QLatin1Char(':')) != 1 || !isEntryTime(time)) return std::nullopt;
  return time;
}

QString typedTimeRefusal(const QString &typed) {
  return QStringLiteral("Hibás időpont: %1 (helyes formátum: óó:pp) !!!").arg(typed.trimmed());
}

}  // namespace forms
