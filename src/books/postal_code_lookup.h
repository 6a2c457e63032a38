// The postal-code lookup of the address windows: leaving the postal code or the settlement
// looks it up in Irsz and fills in the other half of the pair when that one is empty or the
// pair as it stands is not in Irsz. A pair that Irsz holds is never changed: many codes
// belong to several settlements and Budapest has many codes, so a blind fill would put a
// wrong half over a right one.
#pragma once

#include <QString>

namespace books {

enum class PostalKey { Code, Settlement };

struct PostalRow {
  QString code;        // IRSZ
  QString settlement;  // TELEP
  QString areaCode;    // TELK, empty for most settlements
};

struct PostalLookup {
  bool found = false;  // the half that was left is in Irsz
  bool fill = false;   // the other half is to be filled from row
  PostalRow row;       // the row that goes with the pair afterwards
};

// Looks the half that was left up in Irsz on the index "IRSZ" or "TELEP" (which stays set on
// the shared component). A storage error is shown as "Hiba történt !!!" (caption
// "Irányítószám keresés:") and counts as not found.
PostalLookup PostalCodeLookup(PostalKey left, const QString &code, const QString &settlement);

// A phone or fax field after a lookup: "(" + area code + ") - " when the field is empty or
// holds nothing but such a prefix and there is an area code. Without an area code a field
// that still holds just what an earlier lookup wrote there (lookupWrote) is emptied, since
// that prefix belongs to the earlier place; otherwise the field stays as it is.
QString phoneWithAreaCode(const QString &field, const QString &areaCode, const QString &lookupWrote = {});

}  // namespace books
