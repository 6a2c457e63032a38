/*
 * Describes the four small master lists (fishing methods, equipment, groundbait, bait) in one
 * table of specs: the data table, the data source, the captions and messages, and the type
 * choices. The add, modify, rename and delete windows of every list are built from that table.
 * smallList picks a spec by the list value. smallListTable turns a spec into the MasterTable the
 * base windows work on. Add windows collect input in unbound edits, a type combo and a memo.
 * Modify and delete windows share makeBoundFields. The delete window makes every field read-only;
 * the modify window keeps only the name read-only. The type field and the EA, EB and EC fields
 * exist only for a list whose spec hasType.
 */
#include "masterdata/small_lists.h"

#include "datastore/data_module.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/storage/table.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <array>

namespace masterdata {

namespace {

QString text(const char *s) {
  // The captions and messages contain accented letters, so they are read as UTF-8.
  return QString::fromUtf8(s);
}

// Groups of a type list, a separator line after each group but the last.
QStringList typeList(std::initializer_list<std::initializer_list<const char *>> groups) {
  // A separator goes in front of each group except the first non-empty one. For example,
  // {{"a","b"},{"c"}} gives a, b, kTypeSeparator, c.
  QStringList items;
  for (const auto &group : groups) {
    if (!items.isEmpty()) items << kTypeSeparator;
    for (const char *item : group) items << text(item);
  }
  return items;
}

const std::array<SmallListSpec, 4> &specs() {
  // Built once, on the first call. The entries must stand in the order of the SmallList values,
  // because smallList indexes this array by the enum's numeric value. The methods list gets no
  // types.
  static const std::array<SmallListSpec, 4> lists = {{
      {.table = &TDataModule2::tbl_T_Hmodszer,
       .dataSource = "dsr_T_Hmodszer",
       .emptyMessage = "Üres a horgászmódszer adattábla !!!",
       .addCaption = "Alkalmazható horgászmódszerek felvétele:",
       .modifyCaption = "Alkalmazható horgászmódszerek módosítása:",
       .renameCaption = "Horgászmódszer nevének módosítása:",
       .deleteCaption = "Alkalmazható horgászmódszerek törlése:",
       .addEmptyName = "A horgászmódszer nevének megadása kötelező !!!",
       .addSearchCaption = "Horgászmódszer adatok keresése:",
       .addNameExists = "Már szerepel ilyen nevű horgászmódszer az adatbázisban !!!",
       .renameEmptyName = "Horgászmódszer nevének megadása kötelező !!!",
       .renameSearchCaption = "Horgászmódszer adat módosítás:",
       .renameNameExists = "Már szerepel ilyen nevű horgászmódszer az adatállományban !!!",
       .renameHint = "Név módosítása|Horgászmódszer nevének módosítása !",
       .deleteQuestion = "Biztosan törli a horgászmódszer adatait ?",
       .deleteHint = "Horgászmódszer adatainak törlése !",
       .types = {}},
      {.table = &TDataModule2::tbl_T_Felsz,
       .dataSource = "dsr_T_Felsz",
       .emptyMessage = "Üres a felszerelés adattábla !!!",
       .addCaption = "Alkalmazható felszerelések felvétele:",
       .modifyCaption = "Alkalmazható felszerelések módosítása:",
       .renameCaption = "Felszerelés nevének módosítása:",
       .deleteCaption = "Alkalmazható felszerelések törlése:",
       .addEmptyName = "A felszerelés nevének megadása kötelező !!!",
       .addSearchCaption = "Felszerelés adatok keresése:",
       .addNameExists = "Már szerepel ilyen nevű felszerelés az adatbázisban !!!",
       .renameEmptyName = "Felszerelés nevének megadása kötelező !!!",
       .renameSearchCaption = "Felszerelés adat módosítás:",
       .renameNameExists = "Már szerepel ilyen nevű felszerelés az adatállományban !!!",
       .renameHint = "Név módosítása|Felszerelés nevének módosítása !",
       .deleteQuestion = "Biztosan törli a felszerelést ?",
       .deleteHint = "Felszerelés adatainak törlése !",
       .types = typeList(
           {{"Bot - bojlis", "Bot - bolognai", "Bot - feeder", "Bot - hagyományos", "Bot - harcsázó",
             "Bot - lékhorgász", "Bot - match", "Bot - pergető", "Bot - picker", "Bot - rakós", "Bot - spicc",
             "Bot - surf"},
            {"Bottartó", "Rod pod", "Speciális bottartó"},
            {"Ruházat", "Csizma", "Cipő", "Hálózsák", "Ernyő", "Sátor"},
            {"Merítő", "Drótzsák", "Haltartó szák"},
            {"Horog", "Kétágú horog", "Háromágú horog"},
            {"Elektromos kapásjelző", "Hagyományos műa.", "Kúszómajom", "Swinger"},
            {"Ólom - bojlis", "Ólom - csúszó", "Ólom - fenekes", "Ólom - etetőkosaras"},
            {"Orsó - harcifékes", "Orsó - harcsázó", "Orsó - match - feder", "Orsó - multiplikátor",
             "Orsó - nyeletőfékes", "Orsó - pergető", "Orsó - távdobó", "Orsó - univerzális"},
            {"Úszó - folyóvízi", "Úszó - keszegező", "Úszó - pontyozó", "Úszó - ragadozó",
             "Úszó - testes waggler", "Úszó - testnélküli waggler", "Úszó - világító", "Világító cső"},
            {"Zsinór - fonott", "Zsinór - monofil"},
            {"Láda", "Dézsa", "Vödör", "Szék", "Fotel", "Ágy"},
            {"Egyéb"}})},
      {.table = &TDataModule2::tbl_T_Eanyag,
       .dataSource = "dsr_T_Eanyag",
       .emptyMessage = "Üres az etetőanyag adattábla !!!",
       .addCaption = "Alkalmazható etetőanyagok felvétele:",
       .modifyCaption = "Alkalmazható etetőanyagok módosítása:",
       .renameCaption = "Etetőanyag nevének módosítása:",
       .deleteCaption = "Alkalmazható etetőanyag törlése:",
       .addEmptyName = "Az etetőanyag nevének megadása kötelező !!!",
       .addSearchCaption = "Etetőanyag adatok keresése:",
       .addNameExists = "Már szerepel ilyen nevű etetőanyag az adatbázisban !!!",
       .renameEmptyName = "Etetőanyag nevének megadása kötelező !!!",
       .renameSearchCaption = "Etetőanyag adat módosítás:",
       .renameNameExists = "Már szerepel ilyen nevű etetőanyag az adatállományban !!!",
       .renameHint = "Név módosítása|Etetőanyag nevének módosítása !",
       .deleteQuestion = "Biztosan törli az etetőanyagot ?",
       .deleteHint = "Etetőanyag adatainak törlése !",
       .types = typeList({{"Kenyér", "Élő", "Takarmány - Szemes", "Takarmány - Örlemény", "Egyéb - Örlemény",
                           "Bojli", "Pellet", "Tészta", "Egyéb"}})},
      {.table = &TDataModule2::tbl_T_Csali,
       .dataSource = "dsr_T_Csali",
       .emptyMessage = "Üres a csali adattábla !!!",
       .addCaption = "Alkalmazható csalik felvétele:",
       .modifyCaption = "Alkalmazható csalik módosítása:",
       .renameCaption = "Csali nevének módosítása:",
       .deleteCaption = "Alkalmazható csali törlése:",
       .addEmptyName = "A csali nevének megadása kötelező !!!",
       .addSearchCaption = "Csali adatok keresése:",
       .addNameExists = "Már szerepel ilyen nevű csali az adatbázisban !!!",
       .renameEmptyName = "Csali nevének megadása kötelező !!!",
       .renameSearchCaption = "Csali adat módosítás:",
       .renameNameExists = "Már szerepel ilyen nevű csali az adatállományban !!!",
       .renameHint = "Név módosítása|Csali nevének módosítása !",
       .deleteQuestion = "Biztosan törli a csalit ?",
       .deleteHint = "Csali adatainak törlése !",
       .types = typeList({{"Általános", "Növényi", "Élő", "Húsos", "Különleges", "Egyéb"},
                          {"Lebegő", "Műanyag", "Paszta", "Konzerv"}})},
  }};
  return lists;
}

// The field at each index pairs with the label at the same index, both here and in layOutFields
// and makeBoundFields.
const char *const kAttributeFields[] = {"EA", "EB", "EC"};
const char *const kAttributeLabels[] = {"Egyéb - &A", "Egyéb - &B", "Egyéb - &C"};

// The name field stands out on the tool tip colour.
void highlight(QLineEdit *e) {
  // Copies the widget's palette and sets only its Base role, the text background, to the
  // application's tool tip background colour.
  QPalette p = e->palette();
  p.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
  e->setPalette(p);
}

// "Név", "Típus", the three "Egyéb" and "Leírás" under each other; the type and the
// attributes only where the list has them (attributes may be nullptr).
void layOutFields(QWidget *panel, QWidget *name, QWidget *type, const std::array<QWidget *, 3> &attributes,
                  QWidget *memo) {
  // Controls go in column 1 and their captions in column 0. The row counter advances for each
  // control that is added, so missing controls leave no gaps.
  auto *g = new QGridLayout(panel);
  int row = 0;
  const auto add = [&](const QString &label, QWidget *control) {
    g->addWidget(forms::caption(label, control, panel), row, 0);
    g->addWidget(control, row++, 1);
  };
  add(QStringLiteral("&Név"), name);
  if (type) add(QStringLiteral("&Típus"), type);
  for (std::size_t i = 0; i < attributes.size(); ++i)
    if (attributes[i]) add(text(kAttributeLabels[i]), attributes[i]);
  // The memo always takes the row after the last field. For example, with a type and all three
  // attributes it sits in row 5; with name only it sits in row 1.
  g->addWidget(forms::caption(QStringLiteral("&Leírás"), memo, panel), row, 0, Qt::AlignTop);
  g->addWidget(memo, row, 1);
  // The stretch gives any spare height to the memo row and any spare width to the control column.
  g->setRowStretch(row, 1);
  g->setColumnStretch(1, 1);
}

// The bound fields of the modify and delete windows.
struct BoundFields {
  // Slot 0 is always filled. Slots 1 to 4 are set only when the spec hasType.
  std::array<dbctrls::DbEdit *, 5> edits{};  // NEV, TIP, EA, EB, EC; nullptr where the list has none
  dbctrls::DbMemo *memo = nullptr;
};

BoundFields makeBoundFields(QWidget *panel, const SmallListSpec &spec) {
  // Every bound control of one window reads from the same data source, the spec's.
  const QString source = QString::fromLatin1(spec.dataSource);
  const auto edit = [&](int i, const char *field) {
    auto *e = new dbctrls::DbEdit(panel);
    // The object name counts from 1: edit(2, "EA") becomes DBEdit3.
    e->setObjectName(QStringLiteral("DBEdit%1").arg(i + 1));
    e->setDataSource(source);
    e->setDataField(QString::fromLatin1(field));
    forms::FocusNextOnEnter(e);
    return e;
  };
  BoundFields f;
  f.edits[0] = edit(0, "NEV");
  // The name changes only through the rename dialog.
  f.edits[0]->setReadOnly(true);
  highlight(f.edits[0]);
  // Lists without a type get neither the type field nor the EA, EB and EC fields, so those slots
  // stay nullptr.
  if (spec.hasType()) {
    f.edits[1] = edit(1, "TIP");
    // The type entry is limited through kTypeTypingLength, while the attribute entries use
    // kSmallNameLength as their maximum length.
    forms::limitTyping(f.edits[1], kTypeTypingLength);
    for (int i = 0; i < 3; ++i) {
      f.edits[2 + i] = edit(2 + i, kAttributeFields[i]);
      f.edits[2 + i]->setMaxLength(kSmallNameLength);
    }
  }
  f.memo = new dbctrls::DbMemo(panel);
  f.memo->setObjectName(QStringLiteral("DBMemo1"));
  f.memo->setDataSource(source);
  f.memo->setDataField(QStringLiteral("LEIR"));
  f.memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Null entries are passed on to layOutFields, which then leaves those rows out.
  layOutFields(panel, f.edits[0], f.edits[1], {f.edits[2], f.edits[3], f.edits[4]}, f.memo);
  return f;
}

template <class Form>
void takeBoundFields(Form *form, const BoundFields &f) {
  // Null pointers are copied as well, so the form's DBEdit2 to DBEdit5 are empty for a list
  // without a type. Code that uses them must check first.
  form->DBEdit1 = f.edits[0];
  form->DBEdit2 = f.edits[1];
  form->DBEdit3 = f.edits[2];
  form->DBEdit4 = f.edits[3];
  form->DBEdit5 = f.edits[4];
  form->DBMemo1 = f.memo;
}

}  // namespace

const SmallListSpec &smallList(SmallList list) {
  // at() throws std::out_of_range for a value past the fourth entry.
  return specs().at(static_cast<std::size_t>(list));
}

MasterTable smallListTable(SmallList list) {
  const SmallListSpec &s = smallList(list);
  const auto member = s.table;
  // Only the member pointer is captured. DataModule2 is therefore read at every call, and the call
  // gives nullptr while there is no data module.
  return {.table = [member]() -> storage::Table * { return DataModule2 ? DataModule2->*member : nullptr; },
          .dataSource = QString::fromLatin1(s.dataSource),
          .emptyMessage = text(s.emptyMessage)};
}

// ---- add ----------------------------------------------------------------------------------

SmallListAddForm::SmallListAddForm(const char *objectName, SmallList list, QWidget *parent)
    : MasterAddForm(objectName, text(smallList(list).addCaption), smallListTable(list),
                    {.emptyName = text(smallList(list).addEmptyName),
                     .searchCaption = text(smallList(list).addSearchCaption),
                     .nameExists = text(smallList(list).addNameExists)},
                    parent),
      list_(list) {
  setCountTitle(QStringLiteral("Tárolva"));
}

void SmallListAddForm::buildTopPanel(QHBoxLayout *top) {
  MasterAddForm::buildTopPanel(top);
  // The hints are set after the base panel has been built, on its BitBtn2 and BitBtn3.
  forms::setHint(BitBtn2, QStringLiteral("Megadott adatok tárolása !"));
  forms::setHint(BitBtn3, QStringLiteral("Megadott adatok elvetése !"));
}

void SmallListAddForm::buildFields(QWidget *panel) {
  const SmallListSpec &spec = smallList(list_);
  Edit1 = forms::lineEdit(panel, "Edit1", kSmallNameLength);
  highlight(Edit1);
  forms::FocusNextOnEnter(Edit1);
  std::array<QWidget *, 3> attributes{};
  if (spec.hasType()) {
    // Editable, so a type outside the list can be typed in. NoInsert keeps that typed text out of
    // the item list.
    auto *type = forms::named(new QComboBox(panel), "ComboBox1");
    type->setEditable(true);
    type->setInsertPolicy(QComboBox::NoInsert);
    type->addItems(spec.types);
    type->setMaxVisibleItems(20);
    forms::limitTyping(type->lineEdit(), kTypeTypingLength);
    forms::FocusNextOnEnter(type);
    ComboBox1 = type;
    const char *names[] = {"Edit2", "Edit3", "Edit4"};
    forms::Lazy<QLineEdit> *edits[] = {&Edit2, &Edit3, &Edit4};
    // The attribute edits exist only next to the combo, so the attributes array stays all nullptr
    // for a list without a type.
    for (int i = 0; i < 3; ++i) {
      QLineEdit *e = forms::lineEdit(panel, names[i], kSmallNameLength);
      forms::FocusNextOnEnter(e);
      *edits[i] = e;
      attributes[std::size_t(i)] = e;
    }
  }
  Memo1 = forms::named(new QPlainTextEdit(panel), "Memo1");
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // ComboBox1 is never set for a list without a type, hence the explicit nullptr.
  layOutFields(panel, Edit1, spec.hasType() ? ComboBox1.get() : nullptr, attributes, Memo1);
}

QString SmallListAddForm::typedName() const {
  return Edit1->text();
}

// The flag is ignored. The combo and the attribute edits are checked because a list without a type
// never creates them.
void SmallListAddForm::clearInputs(bool) {
  Edit1->clear();
  if (ComboBox1) forms::resetCombo(ComboBox1);
  for (QLineEdit *e : {Edit2.get(), Edit3.get(), Edit4.get()})
    if (e) e->clear();
  Memo1->clear();
}

void SmallListAddForm::writeRecord(storage::Table &t) {
  // Whether the combo exists tells whether the list has a type. Only then are TIP and EA, EB, EC
  // written, with EA taken from Edit2 up to EC taken from Edit4.
  if (ComboBox1) {
    // currentText is used, so a typed type that is not in the list is stored exactly as typed.
    t.fieldByName(QStringLiteral("TIP")).setAsString(ComboBox1->currentText());
    const QLineEdit *edits[] = {Edit2, Edit3, Edit4};
    for (int i = 0; i < 3; ++i)
      t.fieldByName(QString::fromLatin1(kAttributeFields[i])).setAsString(edits[i]->text());
  }
  // The memo text goes through memoLinesText before it is written to LEIR.
  t.fieldByName(QStringLiteral("LEIR")).setAsString(memoLinesText(Memo1->toPlainText()));
}

// ---- modify -------------------------------------------------------------------------------

SmallListModifyForm::SmallListModifyForm(const char *objectName, SmallList list,
                                         std::function<forms::TFormBase *()> rename, QWidget *parent)
    : MasterModifyForm(objectName, text(smallList(list).modifyCaption), smallListTable(list),
                       text(smallList(list).renameHint), std::move(rename), parent),
      list_(list) {
  setCountTitle(QStringLiteral("Tárolva"));
}

void SmallListModifyForm::buildFields(QWidget *panel) {
  takeBoundFields(this, makeBoundFields(panel, smallList(list_)));
}

void SmallListModifyForm::setEditable(bool on) {
  // DBEdit1, the name, is left out and so stays read-only in both states. The null checks cover
  // lists without a type.
  for (dbctrls::DbEdit *e : {DBEdit2.get(), DBEdit3.get(), DBEdit4.get(), DBEdit5.get()})
    if (e) e->setReadOnly(!on);
  DBMemo1->setReadOnly(!on);
}

// ---- rename -------------------------------------------------------------------------------

SmallListRenameDialog::SmallListRenameDialog(const char *objectName, SmallList list, QWidget *parent)
    : RenameDialog(objectName, text(smallList(list).renameCaption),
                   {.table = smallListTable(list).table,
                    .emptyName = text(smallList(list).renameEmptyName),
                    .searchCaption = text(smallList(list).renameSearchCaption),
                    .nameExists = text(smallList(list).renameNameExists),
                    .emptyTable = text(smallList(list).emptyMessage),
                    .nameLength = kSmallNameLength,
                    .applyHint = QStringLiteral("Módosítás végrehajtása !"),
                    .hourglass = true,
                    .extraStep = {},
                    .failed = {},
                    .nameTaken = {},
                    .refusalCaption = {},
                    .resetText = QStringLiteral("Elvet"),
                    .resetHint = QStringLiteral("Módosított név elvetése !")},
                   parent) {}

// ---- delete -------------------------------------------------------------------------------

SmallListDeleteForm::SmallListDeleteForm(const char *objectName, SmallList list, QWidget *parent)
    : MasterDeleteForm(objectName, text(smallList(list).deleteCaption), smallListTable(list),
                       DeleteBy::Button,
                       {.text = text(smallList(list).deleteQuestion), .caption = kWarningCaption},
                       text(smallList(list).deleteHint), parent),
      list_(list) {
  setCountTitle(QStringLiteral("Tárolva"));
}

void SmallListDeleteForm::buildFields(QWidget *panel) {
  const BoundFields f = makeBoundFields(panel, smallList(list_));
  // Every field of the delete window is read-only, the name as well, and the null slots of lists
  // without a type are skipped.
  for (dbctrls::DbEdit *e : f.edits)
    if (e) e->setReadOnly(true);
  f.memo->setReadOnly(true);
  takeBoundFields(this, f);
}

void SmallListDeleteForm::deleteFromEmptyTable(storage::Table &t) {
  // Nothing to delete: the storage says so in its own words.
  t.deleteRecord();
}

}  // namespace masterdata
