/*
 * Defines the difficulty and unit lists and the text checks behind the recipe windows' inputs.
 * Digits are tested one by one against ASCII '0' to '9', so digits of other scripts are refused.
 * An amount is rebuilt as "whole.fraction" before it is converted.
 */
#include "books/recipe_rules.h"

namespace books {

const QStringList kDifficulties = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                   QStringLiteral("4"), QStringLiteral("5")};

const QStringList kUnits = {
    QStringLiteral("gr"),          QStringLiteral("dkg"),         QStringLiteral("l"),
    QStringLiteral("dl"),          QStringLiteral("cl"),          QStringLiteral("darab"),
    QStringLiteral("doboz"),       QStringLiteral("csomag"),      QStringLiteral("csokor"),
    QStringLiteral("üveg"),        QStringLiteral("gerezd"),      QStringLiteral("szelet"),
    QStringLiteral("kiskanál"),    QStringLiteral("evőkanál"),    QStringLiteral("kávéskanál"),
    QStringLiteral("izlés szer."), QStringLiteral("szüks. szer.")};

namespace {
bool isAsciiDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
// An empty view counts as all digits, which is why an empty input passes isWholeNumberText and an
// amount may have an empty part on either side of the comma.
bool allDigits(QStringView s) {
  for (QChar c : s)
    if (!isAsciiDigit(c)) return false;
  return true;
}
}  // namespace

// Only the ends are trimmed: "12" passes, while "1 2" keeps its inner blank and fails.
bool isWholeNumberText(const QString &text) {
  return allDigits(text.trimmed());
}

std::optional<int> wholeNumberValue(const QString &text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t.toInt();
}

bool isDifficultyText(const QString &text) {
  // The text is not trimmed, so " 3" is refused; only the exact list entries and the empty text
  // pass.
  return text.isEmpty() || kDifficulties.contains(text);
}

Amount readAmount(const QString &text) {
  const QString t = text.trimmed();
  const qsizetype comma = t.indexOf(QLatin1Char(','));
  // With no comma the whole trimmed text is the whole part and the fraction is empty.
  const QStringView whole = QStringView(t).left(comma < 0 ? t.size() : comma);
  const QStringView fraction = comma < 0 ? QStringView() : QStringView(t).mid(comma + 1);
  // "1,2,3" splits into "1" and "2,3", and the comma left in the fraction fails the digit check.
  if (!allDigits(whole) || !allDigits(fraction)) return {};  // also a second comma
  // Both "" and "," are valid but carry no amount.
  if (whole.isEmpty() && fraction.isEmpty()) return {true, std::nullopt};
  // Built from the digits themselves, so no locale decides what the comma means.
  const QString number = (whole.isEmpty() ? QStringLiteral("0") : whole.toString()) + QLatin1Char('.') +
                         (fraction.isEmpty() ? QStringLiteral("0") : fraction.toString());
  // Worked through: " 12,5 " gives "12.5" and 12.5; ",5" gives "0.5"; "3," gives "3.0".
  return {true, number.toDouble()};
}

}  // namespace books
