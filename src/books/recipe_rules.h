// The checks and conversions of the recipe windows' inputs, apart from the widgets.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace books {

// The difficulty list ("1" to "5") and the units of an ingredient's amount, in list order.
extern const QStringList kDifficulties;
extern const QStringList kUnits;

// A whole number input (preparation time, energy): after trimming, empty or digits only
// ("0" to "9"; a blank between digits is refused).
bool isWholeNumberText(const QString &text);
// Its value; nullopt when the trimmed text is empty. The text must have passed the check.
std::optional<int> wholeNumberValue(const QString &text);

// The difficulty: empty, or exactly one of "1" to "5".
bool isDifficultyText(const QString &text);

// An ingredient's amount as typed into its mask "999,99": trimmed, only digits and at most
// one decimal comma; "," alone (or nothing) is no amount. The comma is the decimal
// separator whatever the locale.
struct Amount {
  bool valid = false;
  std::optional<double> value;  // none: no amount entered
};
Amount readAmount(const QString &text);

}  // namespace books
