// The other-criteria catch filter: up to five conditions on the detail rows of a trip (its
// methods, tackle, groundbait, bait, fish and fish totals), joined by "És" or "Vagy". A run
// marks the matching trips with "X" in Fogas.SZTMP and narrows the catch log to the marks.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class TDataModule2;

namespace storage {
class Table;
}

namespace queries {

// One criterion of the combo boxes: its caption, the detail table of Fogas whose rows are
// tested, the field, and how its value is written into the detail filter.
enum class ValueKind { Text, Count, Weight };
struct OtherCriterion {
  const char *caption;
  const char *table;
  const char *field;
  ValueKind kind;
};
extern const std::array<OtherCriterion, 14> kOtherCriteria;

QStringList otherCriterionCaptions();
QStringList otherCriterionOperators();  // "<", ">", "=", "<=", ">=", "<>"
// The criterion of that caption (already trimmed), or nullptr.
const OtherCriterion *findOtherCriterion(const QString &caption);

// One row of the window as the controls hold it, untrimmed.
struct CriteriaRowText {
  QString criterion;
  QString op;
  QString value;
};
using CriteriaRows = std::array<CriteriaRowText, 5>;

// The preview lines: "criterion op value" for every row whose recognised criterion,
// recognised operator and value are all given.
QStringList BuildCriteriaPreview(const CriteriaRows &rows);

// Why the rows cannot be run, empty when they can: no row is filled, or the first started
// row that lacks a known criterion, a known operator or a value, or whose number is not one
// as the filters read numbers ("2,5" and "2.5" alike, blanks around it; storage::parseFloat).
QString criteriaRefusal(const CriteriaRows &rows);
// True when the rows cannot be run (criteriaRefusal gives a reason).
bool ValidateOtherCriteria(const CriteriaRows &rows);

// The filter text of a row on its detail table: "HAL = 'Ponty'", "SULY > '2.5'". The operator
// goes in as typed, the value as a quoted literal (a quote inside doubled), which the filter
// reads as a number for a number field; a number's blanks around it are dropped.
QString detailFilterText(const OtherCriterion &criterion, const QString &op, const QString &value);

enum class CriteriaLogic { And, Or };

// Runs the filter over the whole catch log in one transaction: clears every earlier mark,
// marks the trips that match, then sets the catch log's filter to the marks and switches it
// on. progress(walked, total) is called after every trip. Returns the number of marked trips.
// On an error nothing is changed (the catch log keeps its filter) and the error passes on.
int runOtherCriteria(TDataModule2 &dm, const CriteriaRows &rows, CriteriaLogic logic,
                     const std::function<void(int walked, int total)> &progress);

// The keys of the trips with at least one row of the criterion's detail table that passes
// the row's filter.
QSet<QString> matchingTrips(TDataModule2 &dm, const OtherCriterion &criterion, const QString &filterText);

// The catch log's filter that shows the marked trips.
QString markedTripsFilter();

// Removes every mark of Fogas in one transaction, empties the catch log's filter and
// switches it off; v_efilt goes off.
void ClearOtherCriteriaMarks(storage::Table &catchLog, bool &v_efilt);
// True when some trip of Fogas holds a mark.
bool hasOtherCriteriaMarks(storage::Table &catchLog);

// The percentage of a walk, rounded half to even: "37%".
QString walkedPercent(int walked, int total);

}  // namespace queries
