// The rules of the catch log that deserve a test of their own: date and trip key texts,
// the moon-phase text, the trip time rule, the number entries and the fish totals.
#pragma once

#include "datastore/date_texts.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

namespace catchlog {

// The stored date texts, which the master data uses too.
using datastore::DateText;
using datastore::MonthDayText;
// DateText, " - ", the start time trimmed, " - ", the end time as given: 26 characters once
// both times pass the time rule.
QString TripKey(const QDate &date, const QString &startTime, const QString &endTime);
// PHASE followed by "%" at 0 and 100, else by "% - Növekvő" (waxing) or "% - Csökkenő".
QString MoonPhaseText(int phase, bool waxing);

// A time field counts as empty when its trimmed text is the colon alone.
bool isEmptyTripTime(const QString &text);
// Trimmed: 5 characters, not ending with a colon, digits and colons only. No range test.
bool isValidTripTime(const QString &text);
// Both times valid and not empty: the check of the row-adding buttons.
bool CheckTripTimes(const QString &startTime, const QString &endTime);

// The checks of "Tárol", in their order; the first failing one wins.
enum class TripTimeProblem { None, Empty, Length, StartFormat, EndFormat };
TripTimeProblem checkStoreTimes(const QString &startTime, const QString &endTime);
// The message of a problem (empty for None).
QString tripTimeMessage(TripTimeProblem problem);

// What a catch search text searches for among the trip keys: the date it starts with as the
// typed-date rule gives it, and the times after it (a blank or " - " before each) as the
// entry's time rule stores them ("9:30", "0930" and "09:30" give "09:30"); a part typed so far
// in the form it will have in the key.
QString tripSearchKey(const QString &typed);
// The message of a catch search text that can give no trip key any more: the date's, or the
// time rule's for a time that no further key can make a time (a time followed by more must be
// whole); empty while the text gives a key or still may. Caption "Dátum:".
QString tripSearchRefusal(const QString &typed);

// Decimal entries of the "999,9" masks, trimmed: empty is the comma alone (or nothing).
bool isEmptyDecimalEntry(const QString &text);
// Digits and commas only, not ending with a comma; ",5" reads 0,5.
bool isDecimalEntry(const QString &text);
std::optional<double> decimalEntryValue(const QString &text);
// Whole-number entries ("999", "9999"), trimmed: empty reads 0; nullopt when anything but
// digits stands in it (a blank between digits, for example).
std::optional<std::int64_t> wholeNumberEntry(const QString &text);
// Trimmed text of digits only (at least one).
bool isDigitsOnly(const QString &text);

// The fish totals of one trip: all fish, game fish (NEMES) and the others.
struct FishTotals {
  std::int32_t HSZ = 0;
  double HS = 0;
  std::int32_t NHSZ = 0;
  double NHS = 0;
  std::int32_t EHSZ = 0;
  double EHS = 0;

  // One fish row: DARAB fish weighing SULY kg together.
  void add(std::int32_t darab, double suly, bool nemes);
};

}  // namespace catchlog
