/*
 * Builds the shared pieces of the address windows from one table, kAddressFields, which gives each
 * field's column, caption, entry length and control names in screen order. boundAddressCard and
 * plainAddressCard turn that table into controls indexed by AddressFieldIndex, bound to dsr_Cimtar
 * or unbound for the add window. layOutAddressCard places either kind of card on a grid. mailLink
 * and webLink check a field's text and produce a Link, which followLink opens or refuses.
 * connectAddressCount points the data module's count hook at the delete window.
 */
#include "books/address_book.h"

#include "books/address_delete_form.h"
#include "datastore/data_module.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/shell/seams.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace books {

const QString kAddressSource = QStringLiteral("dsr_Cimtar");
const QString kTypeSource = QStringLiteral("dsr_T_Ctip");
const QString kTypeField = QStringLiteral("CIMTTIP");

// Row order must match AddressFieldIndex, since every card, layout and record loop indexes this
// array by that enum.
const std::array<AddressField, kAddressFieldCount> kAddressFields{{
    {"NEV", "Név", 40, "DBEdit1", "Edit1"},
    {"TIP", "Típus", 0, "DBEdit13", "DBLookupComboBox1"},
    {"IRSZ", "Ir. szám", 4, "DBEdit3", "Edit2"},
    {"TELEP", "Település", 40, "DBEdit4", "Edit3"},
    {"UTCA", "Utca", 25, "DBEdit5", "Edit4"},
    {"HAZSZ", "Ház szám", 10, "DBEdit6", "Edit5"},
    {"TEL", "Telefon", 15, "DBEdit7", "Edit6"},
    {"FAX", "Fax", 15, "DBEdit8", "Edit7"},
    {"EMAIL", "E-mail", 30, "DBEdit9", "Edit8"},
    {"WWW", "Internet", 40, "DBEdit10", "Edit9"},
    {"EA", "Egyéb - A", 20, "DBEdit2", "Edit10"},
    {"EB", "Egyéb - B", 20, "DBEdit11", "Edit11"},
    {"EC", "Egyéb - C", 20, "DBEdit12", "Edit12"},
    {"LEIRAS", "Leírás", 0, "DBMemo1", "Memo1"},
}};

// The getter is a lambda, so the table is fetched on each use and is nullptr while DataModule2
// does not exist.
masterdata::MasterTable addressTable() {
  return {[]() -> storage::Table * { return DataModule2 ? DataModule2->tbl_Cimtar : nullptr; },
          kAddressSource, QStringLiteral("Üres a címtár adattábla !!!")};
}

// Every slot is filled: a memo at kLeiras, a lookup combo at kTip only for TypeControl::Lookup,
// and a DbEdit everywhere else, TIP included for TypeControl::Edit.
AddressCard boundAddressCard(QWidget *panel, TypeControl type, bool readOnly) {
  using forms::named;
  AddressCard card{};
  for (int i = 0; i < kAddressFieldCount; ++i) {
    const AddressField &f = kAddressFields[std::size_t(i)];
    const QString field = QString::fromLatin1(f.field);
    if (i == kLeiras) {
      auto *memo = named(new dbctrls::DbMemo(panel), f.boundName);
      memo->setDataSource(kAddressSource);
      memo->setDataField(field);
      memo->setReadOnly(readOnly);
      memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      card[std::size_t(i)] = memo;
      continue;
    }
    if (i == kTip && type == TypeControl::Lookup) {
      // A fixed name is used because boundName for TIP names an edit (DBEdit13); the combo lists
      // CIMTTIP from dsr_T_Ctip and stores the choice in TIP.
      auto *combo = named(new dbctrls::DbLookupComboBox(panel), "DBLookupComboBox1");
      combo->setListSource(kTypeSource);
      combo->setListField(kTypeField);
      combo->setDataSource(kAddressSource);
      combo->setDataField(field);
      if (readOnly) forms::makeReadOnly(combo);
      forms::FocusNextOnEnter(combo);
      card[std::size_t(i)] = combo;
      continue;
    }
    auto *edit = named(new dbctrls::DbEdit(panel), f.boundName);
    edit->setDataSource(kAddressSource);
    edit->setDataField(field);
    // A length of 0 (TIP) sets no limit.
    if (f.length > 0) edit->setMaxLength(f.length);  // as the add form takes them
    edit->setReadOnly(readOnly);
    forms::FocusNextOnEnter(edit);
    card[std::size_t(i)] = edit;
  }
  return card;
}

// The combo here has a list but no data source, so no type is chosen until the user picks one.
AddressCard plainAddressCard(QWidget *panel) {
  AddressCard card{};
  for (int i = 0; i < kAddressFieldCount; ++i) {
    const AddressField &f = kAddressFields[std::size_t(i)];
    if (i == kLeiras) {
      auto *memo = forms::named(new QPlainTextEdit(panel), f.editName);
      memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      card[std::size_t(i)] = memo;
      continue;
    }
    if (i == kTip) {
      auto *combo = forms::named(new dbctrls::DbLookupComboBox(panel), f.editName);
      combo->setListSource(kTypeSource);
      combo->setListField(kTypeField);
      forms::FocusNextOnEnter(combo);
      card[std::size_t(i)] = combo;
      continue;
    }
    QLineEdit *edit = forms::lineEdit(panel, f.editName, f.length);
    forms::FocusNextOnEnter(edit);
    card[std::size_t(i)] = edit;
  }
  return card;
}

// The grid is installed on panel; a widget takes only one layout, so each panel is laid out once.
void layOutAddressCard(QWidget *panel, const AddressCard &card, bool shortOtherC) {
  auto *g = new QGridLayout(panel);
  const auto captionOf = [&](int i) {
    QString text = QString::fromUtf8(kAddressFields[std::size_t(i)].label);
    if (i == kEc && shortOtherC) text = QStringLiteral("Egyéb -C");
    return forms::caption(text, card[std::size_t(i)], panel);
  };
  // Short fields get the room of what they hold; the others share the rest of the line.
  const int digit = panel->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // IRSZ holds 4 characters and gets room for 6 digits plus 16 pixels; the house number gets 12
  // digits' worth.
  card[kIrsz]->setMaximumWidth(digit * 6 + 16);
  card[kHazsz]->setMaximumWidth(digit * 12 + 16);
  // Lines holding two fields: postal code and settlement, street and house number, phone and fax.
  const std::pair<int, int> pairs[] = {{kIrsz, kTelep}, {kUtca, kHazsz}, {kTel, kFax}};
  int row = 0;
  // row advances once per pass, but a pair also skips its partner with ++i, so 14 fields use 11
  // rows. For example, i=2 puts IRSZ and TELEP on row 2, and the next pass takes i=4 on row 3.
  // This relies on each pair's second index directly following its first.
  for (int i = 0; i < kAddressFieldCount; ++i, ++row) {
    const auto pair = std::find_if(std::begin(pairs), std::end(pairs), [i](auto p) { return p.first == i; });
    if (pair != std::end(pairs)) {
      g->addWidget(captionOf(i), row, 0);
      g->addWidget(card[std::size_t(i)], row, 1);
      g->addWidget(captionOf(pair->second), row, 2, Qt::AlignRight);
      g->addWidget(card[std::size_t(pair->second)], row, 3);
      ++i;
      continue;
    }
    if (i == kLeiras) {
      g->addWidget(captionOf(i), row, 0, Qt::AlignTop);
      g->addWidget(card[std::size_t(i)], row, 1, 1, 3);
      // Only the memo row grows when the window is made taller.
      g->setRowStretch(row, 1);
      continue;
    }
    g->addWidget(captionOf(i), row, 0);
    g->addWidget(card[std::size_t(i)], row, 1, 1, 3);
  }
  // Of the extra width, the left field column gets one share and the right one two.
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 2);
}

namespace {

const QString kWarning = QStringLiteral("Figyelem:");

bool hasControlCharacter(const QString &s) {
  return std::any_of(s.begin(), s.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

}  // namespace

// Example: "a@b" opens mailto:a@b; "@b", "a@", "a@b@c" and "a b@c" are refused for the position or
// count of '@' or the blank.
Link mailLink(const QString &fieldText) {
  const QString address = fieldText.trimmed();
  if (address.isEmpty()) return {};
  static const QRegularExpression forbidden(QStringLiteral("[\\s?&,;%]"));
  const qsizetype at = address.indexOf(QLatin1Char('@'));
  const bool wellFormed = at > 0 && at == address.lastIndexOf(QLatin1Char('@')) && at < address.size() - 1 &&
                          !address.contains(forbidden) && !hasControlCharacter(address);
  if (!wellFormed) return {Link::Action::Refuse, {}};
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(address);
  return {Link::Action::Open, url};
}

Link webLink(const QString &fieldText) {
  QString address = fieldText.trimmed();
  if (address.isEmpty()) return {};
  // A scheme is letters up to a colon; "host:8080" is a port, not a scheme.
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
  if (!scheme.match(address).hasMatch()) address.prepend(QStringLiteral("http://"));
  const QUrl url(address, QUrl::TolerantMode);
  const QString s = url.scheme().toLower();
  // The control-character test runs on the prefixed text, so it covers the whole address handed to
  // QUrl.
  if (!url.isValid() || (s != QLatin1String("http") && s != QLatin1String("https")) || url.host().isEmpty() ||
      hasControlCharacter(address))
    return {Link::Action::Refuse, {}};
  return {Link::Action::Open, url};
}

// Nothing leaves the screen untouched; a refusal shows the caller's text under the "Figyelem:"
// caption.
void followLink(const Link &link, const QString &refusal) {
  switch (link.action) {
    case Link::Action::Nothing:
      break;
    case Link::Action::Open:
      // Whether a program took it is not reported.
      shell::launcher().openUrl(link.url);
      break;
    case Link::Action::Refuse:
      forms::showMessage(refusal, kWarning);
      break;
  }
}

void connectAddressCount(TDataModule2 &dm) {
  dm.addressCountHook = [](const QString &count) {
    // Form127 is read at each call, so the hook does nothing before the delete window exists or
    // has built its controls.
    if (Form127 && Form127->isBuilt()) Form127->Label2->setText(count);
  };
}

}  // namespace books
