/*
 * Looks up postal codes and settlements in the shared Irsz table and builds phone prefixes from
 * area codes. PostalCodeLookup first finds the half that was left, by its own index. It then tries
 * the exact pair only when the other half holds text. Only a successful pair search clears fill.
 */
#include "books/postal_code_lookup.h"

#include "datastore/data_module.h"
#include "masterdata/master_forms.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/messages.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"

#include <QRegularExpression>

namespace books {

namespace {

const QString kCaption = QStringLiteral("Irányítószám keresés:");

PostalRow currentRow(storage::Table &irsz) {
  return {irsz.fieldByName(QStringLiteral("IRSZ")).asString(),
          irsz.fieldByName(QStringLiteral("TELEP")).asString(),
          irsz.fieldByName(QStringLiteral("TELK")).asString()};
}

}  // namespace

PostalLookup PostalCodeLookup(PostalKey left, const QString &code, const QString &settlement) {
  storage::Table *irsz = DataModule2 ? DataModule2->tbl_T_Irsz : nullptr;
  if (!irsz || !irsz->isActive()) return {};
  const bool byCode = left == PostalKey::Code;
  if (!dbctrls::findKeyReported(*irsz, byCode ? QStringLiteral("IRSZ") : QStringLiteral("TELEP"),
                                {byCode ? code : settlement}, kCaption))
    return {};
  PostalLookup result{true, true, currentRow(*irsz)};
  const QString &other = byCode ? settlement : code;
  // With the other half blank, fill stays true and the first row found for the left half supplies
  // that other half.
  if (other.trimmed().isEmpty()) return result;
  try {
    // The typed pair exists, so nothing is filled and row becomes that pair's row, whose TELK is
    // the right area code. A missing pair keeps the first match and fill true.
    if (irsz->locate({QStringLiteral("IRSZ"), QStringLiteral("TELEP")}, {code, settlement})) {
      result.fill = false;
      result.row = currentRow(*irsz);
    }
  } catch (const storage::StorageError &) {
    forms::showMessage(masterdata::kErrorText, kCaption);
    return {};
  }
  return result;
}

QString phoneWithAreaCode(const QString &field, const QString &areaCode, const QString &lookupWrote) {
  static const QRegularExpression prefixOnly(QStringLiteral("^\\s*\\(\\s*\\d*\\s*\\)\\s*-?\\s*$"));
  // Without an area code, a field is emptied only when lookupWrote is non-empty and the field
  // still equals it exactly; an empty lookupWrote never empties anything.
  if (areaCode.trimmed().isEmpty()) return !lookupWrote.isEmpty() && field == lookupWrote ? QString() : field;
  // Example: areaCode "1" with field "( 1 ) -" matches prefixOnly and becomes "(1) - ", while "(1)
  // - 123" is kept as typed.
  if (!field.trimmed().isEmpty() && !prefixOnly.match(field).hasMatch()) return field;
  return QLatin1Char('(') + areaCode.trimmed() + QStringLiteral(") - ");
}

}  // namespace books
