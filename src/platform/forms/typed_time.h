// The time of day as the catch entry takes it: typed into its "99:99" field and stored as
// "HH:mm". One rule for the entry and for every place a time is typed to be compared with a
// stored one (the filters).
#pragma once

#include <QString>

#include <optional>

namespace forms {

// Whether the text, trimmed, is a time as the entry's field holds it: five characters,
// digits and colons, not ending with a colon. No range test.
bool isEntryTime(const QString &text);

// The stored form "HH:mm" of a typed time: "06:00", "6:00" (a colon after one digit fills the
// hour with its zero, as the entry's field does) and "0600" (four digits fill the field's
// places); nothing for any other text ("6", "600", "6.00", "6:0").
std::optional<QString> storedTimeText(const QString &typed);

// The message of a typed time that gives none.
QString typedTimeRefusal(const QString &typed);

}  // namespace forms
