// The general catch filter's rows: the captions its field boxes offer, the field of the catch
// log each stands for as the filter text writes it, and the integer fields whose values go
// in bare.
#pragma once

#include "platform/dbctrls/filter_preview.h"

#include <array>

namespace queries {

struct GeneralCatchField {
  const char *caption;
  const char *field;  // as written into the filter text: the date inside double quotes
  bool bare;          // an integer field: its value is written without quotes
};
extern const std::array<GeneralCatchField, 21> kGeneralCatchFields;

// The captions and their fields, in the order the field boxes offer them.
dbctrls::FilterFields generalCatchFilterFields();

// The row step of the window: the standard parts, except that the value of an integer field
// is the trimmed text of the value box without quotes, also when it is empty.
dbctrls::FilterRowParts generalCatchFilterRow(const dbctrls::FilterRowTexts &row,
                                              const dbctrls::FilterFields &fields);

}  // namespace queries
