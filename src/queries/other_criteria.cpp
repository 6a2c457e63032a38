/*
 * Turns the window's five typed rows into preview lines, a refusal reason or a run that marks
 * trips. A run first collects, for each used row, the set of trip keys whose detail rows pass that
 * row's filter. It then walks every trip of Fogas inside one transaction, combining those sets
 * with And or Or. The matches get their mark in one write before the catch log's filter is pointed
 * at the marks. Clearing and the mark count work on the same SZTMP field the run writes.
 */
#include "queries/other_criteria.h"

#include "datastore/data_module.h"
#include "platform/storage/filter.h"
#include "platform/storage/query.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"
#include "platform/storage/transaction.h"
#include "queries/export_rules.h"

#include <vector>

namespace queries {

// Several criteria share a detail table, e.g. Fogas_halak is tested on four fields; kind decides
// whether the value must read as a number and whether its blanks are trimmed.
const std::array<OtherCriterion, 14> kOtherCriteria = {{
    {"Horgász módszer", "Fogas_hmodsz", "HMODSZER", ValueKind::Text},
    {"Felszerelés", "Fogas_felsz", "FELSZ", ValueKind::Text},
    {"Etetőanyag", "Fogas_eanyag", "EANYAG", ValueKind::Text},
    {"Csali", "Fogas_csali", "CSALI", ValueKind::Text},
    {"Fogott hal neve", "Fogas_halak", "HAL", ValueKind::Text},
    {"Fogott hal súlya", "Fogas_halak", "SULY", ValueKind::Weight},
    {"Fogott hal hossza", "Fogas_halak", "HOSSZ", ValueKind::Count},
    {"Fogott hal mennyisége", "Fogas_halak", "DARAB", ValueKind::Count},
    {"Halak száma összesen", "Fogas_halak_ossz", "HSZ", ValueKind::Count},
    {"Halak súlya összesen", "Fogas_halak_ossz", "HS", ValueKind::Weight},
    {"Nemes halak száma összesen", "Fogas_halak_ossz", "NHSZ", ValueKind::Count},
    {"Nemes halak súlya összesen", "Fogas_halak_ossz", "NHS", ValueKind::Weight},
    {"Egyéb halak száma összesen", "Fogas_halak_ossz", "EHSZ", ValueKind::Count},
    {"Egyéb halak súlya összesen", "Fogas_halak_ossz", "EHS", ValueKind::Weight},
}};

namespace {

// The key that ties a detail row to its trip: read from the detail table in matchingTrips and used
// as the walk's index on Fogas.
const QString kKey = QStringLiteral("DATTOLIG");
const QString kMark = QStringLiteral("SZTMP");

// A row as the check and the preview read it: the recognised criterion and operator (else
// empty) and the value as typed.
struct ReadRow {
  const OtherCriterion *criterion = nullptr;
  QString op;
  QString value;
};

// Caption and operator are trimmed before lookup, the value is kept as typed; an operator outside
// the list becomes empty, which the check reports.
ReadRow readRow(const CriteriaRowText &row) {
  ReadRow r;
  r.criterion = findOtherCriterion(row.criterion.trimmed());
  const QString op = row.op.trimmed();
  if (otherCriterionOperators().contains(op)) r.op = op;
  r.value = row.value;
  return r;
}

// A number is read as every filter reads one: "2,5", "2.5", " 3 ".
bool valueFits(ValueKind kind, const QString &value) {
  double number = 0;
  // Text is never checked; for the other kinds only whether parseFloat succeeds counts, and the
  // number itself is dropped.
  return kind == ValueKind::Text || storage::parseFloat(value, &number);
}

// "(2. sor)": where the refused row stands.
QString rowPlace(std::size_t index) {
  // The index is 0-based, so index 1 gives " (2. sor)".
  return QStringLiteral(" (%1. sor)").arg(index + 1);
}

}  // namespace

QStringList otherCriterionCaptions() {
  QStringList captions;
  for (const OtherCriterion &c : kOtherCriteria) captions << QString::fromUtf8(c.caption);
  return captions;
}

QStringList otherCriterionOperators() {
  return {QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("="),
          QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
}

const OtherCriterion *findOtherCriterion(const QString &caption) {
  // Exact, case-sensitive match against each decoded caption in table order.
  for (const OtherCriterion &c : kOtherCriteria)
    if (caption == QString::fromUtf8(c.caption)) return &c;
  return nullptr;
}

QStringList BuildCriteriaPreview(const CriteriaRows &rows) {
  QStringList lines;
  for (const CriteriaRowText &row : rows) {
    const ReadRow r = readRow(row);
    // A row with any part missing or unknown is left out, so the preview can have fewer lines than
    // filled rows.
    if (r.criterion && !r.op.isEmpty() && !r.value.isEmpty())
      lines << QString::fromUtf8(r.criterion->caption) + u' ' + r.op + u' ' + r.value;
  }
  return lines;
}

QString criteriaRefusal(const CriteriaRows &rows) {
  bool anyFilled = false;
  QString unknownAlone;  // the first caption outside the list standing alone in its row
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ReadRow r = readRow(rows[i]);
    const QString typed = rows[i].criterion.trimmed();
    // A row with no known criterion, no known operator and no value counts as not started.
    if (!r.criterion && r.op.isEmpty() && r.value.isEmpty()) {
      // Such a row is passed over by the check (the run uses it and no trip meets it).
      if (!typed.isEmpty() && unknownAlone.isEmpty())
        unknownAlone = QStringLiteral("ismeretlen feltétel: %1").arg(typed) + rowPlace(i);
      continue;
    }
    anyFilled = true;
    if (!r.criterion) {
      // An operator or value typed without a criterion, e.g. a third row holding only ">", gives
      // "hiányzó feltétel (3. sor)".
      if (typed.isEmpty()) return QStringLiteral("hiányzó feltétel") + rowPlace(i);
      return QStringLiteral("ismeretlen feltétel: %1").arg(typed) + rowPlace(i);
    }
    const QString caption = QString::fromUtf8(r.criterion->caption);
    if (r.op.isEmpty())
      return QStringLiteral("hiányzó vagy hibás összehasonlító jel a(z) %1 feltétel után").arg(caption) +
             rowPlace(i);
    if (r.value.isEmpty())
      return QStringLiteral("hiányzó érték a(z) %1 feltétel után").arg(caption) + rowPlace(i);
    if (!valueFits(r.criterion->kind, r.value))
      return QStringLiteral("a(z) %1 feltétel számmal hasonlítható össze (pl. 2,5 vagy 2.5), nem ezzel: '%2'")
                 .arg(caption, r.value) +
             rowPlace(i);
  }
  // Every started row passed: accepted when one was filled, else the lone unknown caption or the
  // message that nothing is given.
  if (anyFilled) return {};
  return unknownAlone.isEmpty() ? QStringLiteral("nincs megadott feltétel") : unknownAlone;
}

bool ValidateOtherCriteria(const CriteriaRows &rows) {
  return !criteriaRefusal(rows).isEmpty();
}

QString detailFilterText(const OtherCriterion &criterion, const QString &op, const QString &value) {
  // Text keeps its blanks, being compared as typed; numbers lose theirs, so " 2,5 " goes in as
  // "2,5".
  const QString v = criterion.kind == ValueKind::Text ? value : value.trimmed();
  return QString::fromLatin1(criterion.field) + u' ' + op + u' ' + storage::filterLiteral(v);
}

QString markedTripsFilter() {
  return QStringLiteral("SZTMP = 'X'");
}

QString walkedPercent(int walked, int total) {
  return QString::number(progressPercent(walked, total)) + u'%';
}

QSet<QString> matchingTrips(TDataModule2 &dm, const OtherCriterion &criterion, const QString &filterText) {
  storage::Table rows(dm.TdbDatabase1, QString::fromLatin1(criterion.table));
  rows.setFilter(filterText);
  rows.setFiltered(true);
  rows.setActive(true);
  QSet<QString> trips;
  // A trip with several passing rows is inserted once, the set keeping each key once.
  for (rows.first(); !rows.eof(); rows.next()) trips.insert(rows.fieldByName(kKey).asString());
  return trips;
}

int runOtherCriteria(TDataModule2 &dm, const CriteriaRows &rows, CriteriaLogic logic,
                     const std::function<void(int walked, int total)> &progress) {
  storage::Table &catchLog = *dm.tbl_F;
  // Both are kept so a failed run can put the catch log back as it was.
  const QString oldFilter = catchLog.filter();
  const bool wasFiltered = catchLog.filtered();

  // Each used row's matching trips, learnt once for the whole log. A row whose criterion
  // is not one of the list is used and met by no trip.
  std::vector<QSet<QString>> used;
  for (const CriteriaRowText &row : rows) {
    // A row with a blank criterion takes no part, whatever its operator and value.
    if (row.criterion.trimmed().isEmpty()) continue;
    const OtherCriterion *c = findOtherCriterion(row.criterion.trimmed());
    if (!c) {
      // Under And an unknown caption adds an empty set, so no trip matches; under Or it adds
      // nothing and cannot help any trip.
      if (logic == CriteriaLogic::And) used.emplace_back();
      continue;
    }
    // Each set is read before the transaction opens, one filtered pass over the detail table per
    // used row.
    used.push_back(matchingTrips(dm, *c, detailFilterText(*c, row.op, row.value)));
  }
  // With no used row nothing matches. Or stops at the first set holding the trip, And at the first
  // lacking it; falling through means And met every set or Or met none. E.g. sets {A,B} and {B}:
  // And gives B, Or gives A and B.
  const auto matches = [&](const QString &trip) {
    if (used.empty()) return false;
    for (const QSet<QString> &trips : used) {
      const bool met = trips.contains(trip);
      if (logic == CriteriaLogic::Or && met) return true;
      if (logic == CriteriaLogic::And && !met) return false;
    }
    return logic == CriteriaLogic::And;
  };

  try {
    storage::Transaction tx(*dm.TdbDatabase1);
    // Switched off before SZTMP is rewritten; the new filter is switched on only after every mark
    // is in.
    catchLog.setFiltered(false);
    storage::Table trips(dm.TdbDatabase1, QStringLiteral("Fogas"));
    // The walk goes in key order over every trip, so total is the full trip count.
    trips.setIndexName(kKey);
    trips.setActive(true);
    // Marks left by earlier runs (or a restored backup) go first: only the matches keep one.
    trips.assignField(kMark, storage::Value(QString()), QStringLiteral("SZTMP <> ''"));
    const int total = trips.recordCount();
    int walked = 0;
    std::vector<storage::Value> marked;
    for (trips.first(); !trips.eof(); trips.next()) {
      const QString key = trips.fieldByName(kKey).asString();
      if (matches(key)) marked.emplace_back(key);
      if (progress) progress(++walked, total);
    }
    // The marks go in as one write, within the same transaction as the walk.
    trips.assignField(kMark, storage::Value(QStringLiteral("X")), kKey, marked);
    // The filter and its switch change inside the transaction, before the commit.
    catchLog.setFilter(markedTripsFilter());
    catchLog.setFiltered(true);
    tx.commit();
  } catch (...) {
    // Rolled back by now: the catch log gets its old filter and reads again.
    try {
      // Off first, then the old text, then the old switch state, then a reread; a storage error
      // here is swallowed so the original error is the one that passes on.
      catchLog.setFiltered(false);
      catchLog.setFilter(oldFilter);
      catchLog.setFiltered(wasFiltered);
      catchLog.refresh();
    } catch (const storage::StorageError &) {
    }
    throw;
  }
  // Counted through the catch log's new filter, not from the marked keys.
  return catchLog.recordCount();
}

void ClearOtherCriteriaMarks(storage::Table &catchLog, bool &v_efilt) {
  storage::Database &db = *catchLog.database();
  {
    storage::Transaction tx(db);
    catchLog.setFiltered(false);
    // Only rows that hold a mark are written; the catch log is left switched off with an empty
    // filter.
    catchLog.assignField(kMark, storage::Value(QString()), QStringLiteral("SZTMP <> ''"));
    catchLog.setFilter(QString());
    tx.commit();
  }
  // Set only after the transaction block finishes, so an error before that leaves v_efilt as it
  // was.
  v_efilt = false;
}

bool hasOtherCriteriaMarks(storage::Table &catchLog) {
  storage::Query q(catchLog.database());
  q.setSql({QStringLiteral("SELECT COUNT(*) AS N FROM Fogas WHERE SZTMP <> ''")});
  q.open();
  // Any marked trip at all gives true; the catch log's filter plays no part in the count.
  return q.fieldByName(QStringLiteral("N")).asInteger() > 0;
}

}  // namespace queries
