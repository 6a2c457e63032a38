// What the address book's windows share: the table, the fields of an address with their
// captions and entry lengths, the layout of an address card, and the e-mail and web links.
#pragma once

#include "masterdata/master_forms.h"

#include <QString>
#include <QUrl>

#include <array>

class QWidget;
class TDataModule2;

namespace books {

extern const QString kAddressSource;  // "dsr_Cimtar"
extern const QString kTypeSource;     // "dsr_T_Ctip"
extern const QString kTypeField;      // "CIMTTIP"

// Cimtar through the data module, with its data source and its empty message.
masterdata::MasterTable addressTable();

// One field of an address as the windows show it.
struct AddressField {
  const char *field;
  const char *label;
  int length;             // entry length; 0 for the type and the memo
  const char *boundName;  // its control on the view, delete and modify windows
  const char *editName;   // its input on the add window
};
// The fourteen fields in screen order.
enum AddressFieldIndex {
  kNev,
  kTip,
  kIrsz,
  kTelep,
  kUtca,
  kHazsz,
  kTel,
  kFax,
  kEmail,
  kWww,
  kEa,
  kEb,
  kEc,
  kLeiras,
  kAddressFieldCount
};
extern const std::array<AddressField, kAddressFieldCount> kAddressFields;

using AddressCard = std::array<QWidget *, kAddressFieldCount>;

// How the type shows on a card of bound controls.
enum class TypeControl { Edit, Lookup };

// The bound controls of an address on dsr_Cimtar, named as the windows name them; read-only
// ones let Tab and Enter through, and every one but the memo moves on with Enter.
AddressCard boundAddressCard(QWidget *panel, TypeControl type, bool readOnly);

// The unbound inputs of the add window: edits with the entry lengths, the type list of T_Ctip
// (no type chosen) and the memo; every one but the memo moves on with Enter.
AddressCard plainAddressCard(QWidget *panel);

// Lays a card out on the panel under the captions, a line of the address a row; the view
// and the delete window caption EC "Egyéb -C".
void layOutAddressCard(QWidget *panel, const AddressCard &card, bool shortOtherC);

// What a double click on a link field does with its text.
struct Link {
  enum class Action { Nothing, Open, Refuse } action = Action::Nothing;
  QUrl url;
};
// An e-mail address: local@domain without blanks, control characters or the characters that
// would add headers or more addresses to the mail ("?", "&", ",", ";", "%"); handed over as
// a percent-encoded mailto: link. Blanks around it do not count; an empty field does nothing.
Link mailLink(const QString &fieldText);
// A web address: http or https with a host; "http://" goes in front of a text without a
// scheme. Anything else (a file, a path, another scheme) is refused.
Link webLink(const QString &fieldText);
// Opens the link through the desktop, or shows the refusal (caption "Figyelem:").
void followLink(const Link &link, const QString &refusal);

// The data module's after-delete handler of the addresses writes the count into the delete
// window's Label2 (once the window has built its controls; its showing sets it).
void connectAddressCount(TDataModule2 &dm);

}  // namespace books
