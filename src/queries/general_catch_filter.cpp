/*
 * Defines the table of the general catch filter's captions, the field text each writes into the
 * filter and whether its value goes in bare. Both functions derive from that table: one gives the
 * field list of the boxes in table order, the other the row writer. The row writer starts from the
 * standard row parts and, for a caption marked bare, replaces only the value part with the trimmed
 * typed value.
 */
#include "queries/general_catch_filter.h"

namespace queries {

// Three entries are marked bare (VIZHOM, LEGNY, SZELERO); the rest take the standard quoted value.
const std::array<GeneralCatchField, 21> kGeneralCatchFields = {{
    {"Dátum", "\"DAT\"", false},
    {"Időpont - tól", "TOL", false},
    {"Időpont - ig", "IG", false},
    {"Horgászhely", "HHELY", false},
    {"Időjárás", "IDOJAR", false},
    {"Időjárási front", "METFRONT", false},
    {"Vízállás", "VIZALL", false},
    {"Vízhőmérséklet", "VIZHOM", true},
    {"Holdfázis", "HOLDF", false},
    {"Légnyomás", "LEGNY", true},
    {"Szélirány", "SZELIR", false},
    {"Szélerősség", "SZELERO", true},
    {"Horgászat történt", "HTORTENT", false},
    {"Egyéb", "EGYEB", false},
    {"Ellenőrzés / Halőr volt", "ELL", false},
    {"Egyéb - A (horgász m. és felsz)", "EAHM", false},
    {"Egyéb - B (horgász m. és felsz)", "EBHM", false},
    {"Egyéb - A (Etetőanyag és csali)", "EAEANYAG", false},
    {"Egyéb - B (Etetőanyag és csali)", "EBEANYAG", false},
    {"Egyéb - A (Fogás eredmények)", "EAFOGAS", false},
    {"Egyéb - B (Fogás eredmények)", "EBFOGAS", false},
}};

dbctrls::FilterFields generalCatchFilterFields() {
  dbctrls::FilterFields fields;
  for (const GeneralCatchField &f : kGeneralCatchFields)
    fields.push_back({QString::fromUtf8(f.caption), QString::fromUtf8(f.field)});
  return fields;
}

dbctrls::FilterRowParts generalCatchFilterRow(const dbctrls::FilterRowTexts &row,
                                              const dbctrls::FilterFields &fields) {
  dbctrls::FilterRowParts parts = dbctrls::standardFilterRow(row, fields);
  const QString caption = row.field.trimmed();
  // The typed caption is trimmed before comparing; an unmatched caption, or one that is not bare,
  // keeps the standard parts unchanged.
  for (const GeneralCatchField &f : kGeneralCatchFields)
    if (f.bare && caption == QString::fromUtf8(f.caption)) parts.value = row.value.trimmed();
  return parts;
}

}  // namespace queries
