/*
 * Holds what the fish add, modify and delete windows share: field tables, checks of typed values,
 * link upkeep, bound-field construction and the common layout. The add window's unbound inputs go
 * through checkNewFish. Bound edits get converters built from the same measure masks, so both
 * paths refuse the same entries. FishForm<Role> builds the add and modify panels from the role's
 * makeSpeciesFields plus a habitat lookup, an add button and a link grid. layOutFishFields places
 * any FishFieldControls into three columns. Link rows are tied to species through HALN, and
 * renames and deletes walk them on a private cursor.
 */
#include "masterdata/fish_forms.h"

#include "datastore/data_module.h"
#include "masterdata/master_fields.h"
#include "masterdata/picture_slot.h"
#include "platform/dbctrls/control_factories.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/dbctrls/field_text.h"
#include "platform/forms/date_picker.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>
#include <vector>

namespace masterdata {

const QString kFishEmptyMessage = QStringLiteral("Üres a hal adattábla !!!");
const QString kNoLinkToDelete = QStringLiteral("A halhoz nincs társítva élőhely !!!");
const QString kNoHabitatChosen = QStringLiteral("Nincs kiválasztva élőhely !!!");

namespace {

// The stored link table that linkCursor opens.
const QString kLinkTable = QStringLiteral("T_Hal_Eloh");
// The link grids show a single column, the habitat.
const std::vector<dbctrls::GridColumn> kLinkColumns = {
    {.field = QStringLiteral("ELOHELY"), .title = QStringLiteral("Élőhely")}};
// The master-data menu's window.
const QString kMasterMenu = QStringLiteral("Form48");
// The link table field that holds the fish name; renameFishLinks rewrites it.
const QString kLinkFishField = QStringLiteral("HALN");

// The captions of FishFieldControls::fields, in their order.
constexpr const char *kFieldCaptions[] = {
    "&Név",
    "&Latin név",
    "&Rendszertani besorolás",
    "Legnagyobb &súly",
    "Legnagyobb &hossz",
    "&Méret korlát",
    "Súly &korlát",
    "&Ivarérettség k.",
    "Ívási időszak k&ezdete",
    "Lerakott ikrák sz&áma",
    "&Tilalmi időszak kezdete",
    "Tilalmi időszak &vége",
};
// Indexed like FishFieldControls::memos and kMemoFields.
constexpr const char *kMemoCaptions[] = {"Megjelenés", "Életmód", "Egyebek"};

// The bound edits in the order of their captions, with their entry lengths: the measures
// take the length of their masks and, as in the add window, a decimal point or comma; the
// closed-season days are typed as month and day and stored as the add window stores them.
struct EditField {
  const char *field;
  int length;
  // Set for the measures; makeBoundFishFields then looks up the mask by field name in
  // kFishMeasures.
  bool decimal = false;
  // Set for the two closed-season fields. Their edits then accept 7 characters rather than length.
  bool monthDay = false;
};
// Also the source of fishEntryLength for the add window, so both windows cap each field at the
// same length. makeBoundFishFields takes entry i for DBEdit i, so the order has to follow
// kFieldCaptions.
constexpr EditField kEditFields[] = {
    {.field = "NEV", .length = 25},
    {.field = "LNEV", .length = 25},
    {.field = "RENDSZT", .length = kTaxonomyLength},
    {.field = "SULY", .length = 5, .decimal = true},
    {.field = "HOSSZ", .length = 6, .decimal = true},
    {.field = "MKORL", .length = 6, .decimal = true},
    {.field = "SKORL", .length = 5, .decimal = true},
    {.field = "IVARE", .length = 1},
    {.field = "IVIDK", .length = 20},
    {.field = "IKRASZ", .length = 20},
    {.field = "TIDOSZK", .length = 5, .monthDay = true},
    {.field = "TIDOSZV", .length = 5, .monthDay = true},
};
// kMemoFields, kPictureFields and kPictureNames are read by position, parallel to the memo and
// photo slots.
constexpr const char *kMemoFields[] = {"MEGJEL", "ELETM", "LEIR"};
constexpr const char *kPictureFields[] = {"FOTOA", "FOTOB"};
constexpr const char *kPictureNames[] = {"DBImage1", "DBImage2"};

// A linear search by field name. It throws std::logic_error when the name is not in kFishMeasures,
// which would mean a decimal row of kEditFields has no matching measure.
const FishMeasure &fishMeasure(const char *field) {
  for (const FishMeasure &m : kFishMeasures)
    if (qstrcmp(m.field, field) == 0) return m;
  throw std::logic_error("not a fish measure");
}

// Accepts only ASCII 0-9 and commas, since isDigit alone would also pass digits of other scripts.
// An empty string passes.
bool digitsAndCommas(const QString &s) {
  for (const QChar c : s)
    if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char(',')) return false;
  return true;
}

// A private cursor on the links, on the index over HALN.
std::unique_ptr<storage::Table> linkCursor(storage::Database &db) {
  // The loops here use their own Table object, so they do not move the shared link table that the
  // grids follow. The index is opened by the name in kKeyField.
  auto t = std::make_unique<storage::Table>(&db, kLinkTable);
  t->setIndexName(kKeyField);
  t->setActive(true);
  return t;
}

}  // namespace

// Returns 0 for a field that is not in kEditFields.
int fishEntryLength(const char *field) {
  for (const EditField &f : kEditFields)
    if (qstrcmp(f.field, field) == 0) return f.length;
  return 0;
}

// The comma's position in the mask gives the most digits allowed before it and after it. Example:
// with the comma at index 3 and two characters after it, up to 3 and 2 digits pass. Typed " 12.5 "
// becomes "12,5", splits into "12" and "5", and "12,5" is returned. "1.000,5" becomes "1,000,5";
// the part after the first comma holds a comma, so it is refused, as a sign is. Empty input passes
// as empty.
std::optional<QString> typedFishMeasure(const QString &typed, const FishMeasure &measure) {
  const QString mask = QString::fromLatin1(measure.mask);
  const qsizetype comma = mask.indexOf(QLatin1Char(','));
  const qsizetype whole = comma, decimals = mask.size() - comma - 1;
  QString t = typed.trimmed();
  t.replace(QLatin1Char('.'), QLatin1Char(','));
  const qsizetype at = t.indexOf(QLatin1Char(','));
  const QString before = at < 0 ? t : t.left(at);
  const QString after = at < 0 ? QString() : t.mid(at + 1);
  const auto digits = [](const QString &s, qsizetype most) {
    if (s.size() > most) return false;
    for (const QChar c : s)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
  };
  if (!digits(before, whole) || !digits(after, decimals)) return std::nullopt;
  return t;
}

// table is a callable, so DataModule2 is read at each use and null is returned while it is absent.
MasterTable fishTable() {
  return {.table = []() -> storage::Table * { return DataModule2 ? DataModule2->tbl_T_Hal : nullptr; },
          .dataSource = QStringLiteral("dsr_T_Hal"),
          .emptyMessage = kFishEmptyMessage};
}

// Null while DataModule2 is absent; every caller here tests for that.
storage::Table *fishLinkTable() {
  return DataModule2 ? DataModule2->tbl_Hal_Eloh : nullptr;
}

// Null while DataModule2 is absent, and callers also check isActive before use.
storage::Table *stagedLinkTable() {
  return DataModule2 ? DataModule2->tbl_T_Hal_eloh_Tmp : nullptr;
}

// Built once on the first call and shared afterwards. The add window offers these lines as
// free-text choices, exactly as written, hyphens included.
const QStringList &fishTaxonomy() {
  static const QStringList lines = {
      QStringLiteral("Gerincesek"),
      QStringLiteral("- Állkapocsnélküliek"),
      QStringLiteral("-- Nyálkahalak"),
      QStringLiteral("---- Nyálkahal-alakúak"),
      QStringLiteral("-- Ingolák"),
      QStringLiteral("---- Ingolaalakúak"),
      QStringLiteral("----- Ingolafélék"),
      QStringLiteral("- Állkapcsosak"),
      QStringLiteral("-- Porcoshalak"),
      QStringLiteral("---Tömörfejűek"),
      QStringLiteral("----Tengerimacska alakúak"),
      QStringLiteral("--- Őshalak"),
      QStringLiteral("---- Bikacápa-alakúak"),
      QStringLiteral("---- Dajkacápa-alakúak"),
      QStringLiteral("---- Gyászcápa-alakúak"),
      QStringLiteral("---- Heringcápa-alakúak"),
      QStringLiteral("---- Szürkecápa-alakúak"),
      QStringLiteral("---- Tüskéscápa-alakúak"),
      QStringLiteral("---- Angyalcápa-alakúak"),
      QStringLiteral("---- Fűrészcápa-alakúak"),
      QStringLiteral("----Rájaalakúak"),
      QStringLiteral("-- Izmosúszójúak"),
      QStringLiteral("--- Maradványhalak"),
      QStringLiteral("---- Maradványhal-alakúak"),
      QStringLiteral("--- Tüdőshalak"),
      QStringLiteral("---- Tüdőshal-alakúak"),
      QStringLiteral("---- Gőtehal-alakúak"),
      QStringLiteral("-- Sugarasúszójú halak"),
      QStringLiteral("--- Porcos-vérteshalak"),
      QStringLiteral("---- Sokúszóscsuka alakúak"),
      QStringLiteral("---- Tokalakúak"),
      QStringLiteral("----- Tokfélék"),
      QStringLiteral("--- Újúszósok"),
      QStringLiteral("---- Kajmánhal alakúak"),
      QStringLiteral("---- Iszaphal-alakúak"),
      QStringLiteral("-- Csontoshalak"),
      QStringLiteral("---- Csontosnyelvűhal alakúak"),
      QStringLiteral("---- Gyíkfejűhal-alakúak"),
      QStringLiteral("---- Csonthal-alakúak"),
      QStringLiteral("---- Angolnaalakúak"),
      QStringLiteral("----- Angolnafélék"),
      QStringLiteral("---- Pelikánhal alakúak"),
      QStringLiteral("---- Heringalakúak"),
      QStringLiteral("----- Heringfélék"),
      QStringLiteral("---- Indiaihering alakúak"),
      QStringLiteral("---- Pontyalakúak"),
      QStringLiteral("----- Pontyfélék"),
      QStringLiteral("----- Csíkfélék"),
      QStringLiteral("----- Kövicsíkfélék"),
      QStringLiteral("----- Bivalyhalfélék"),
      QStringLiteral("---- Pontylazac alakúak"),
      QStringLiteral("---- Harcsaalakúak"),
      QStringLiteral("----- Harcsafélék"),
      QStringLiteral("----- Törpeharcsafélék"),
      QStringLiteral("----- Zacskósharcsafélék"),
      QStringLiteral("---- Elektromoskéshal alakúak"),
      QStringLiteral("---- Csukaalakúak"),
      QStringLiteral("----- Csukafélék"),
      QStringLiteral("----- Pócfélék"),
      QStringLiteral("---- Eperlánlazac alakúak"),
      QStringLiteral("---- Lazacalakúak"),
      QStringLiteral("----- Pisztrángfélék"),
      QStringLiteral("---- Békahal-alakúak"),
      QStringLiteral("---- Horgászhal-alakúak"),
      QStringLiteral("---- Tengeripér-alakúak"),
      QStringLiteral("---- Kaszáshal-alakúak"),
      QStringLiteral("---- Makracsuka alakúak"),
      QStringLiteral("---- Fogasponty alakúak"),
      QStringLiteral("----- Elevenszülőfogasponty félék"),
      QStringLiteral("---- Tüskéshal-alakúak"),
      QStringLiteral("---- Nyálkásfejűhal alakúak"),
      QStringLiteral("---- Kakashal-alakúak"),
      QStringLiteral("---- Pikóalakúak"),
      QStringLiteral("----- Pikófélék"),
      QStringLiteral("---- Mocsáriangolna alakúak"),
      QStringLiteral("---- Sárkányfejűhal alakúak"),
      QStringLiteral("----- Kölöntefélék"),
      QStringLiteral("---- Sügéralakúak"),
      QStringLiteral("----- Naphalfélék"),
      QStringLiteral("----- Sügérfélék"),
      QStringLiteral("----- Alvógébfélék"),
      QStringLiteral("----- Gébfélék"),
      QStringLiteral("---- Lepényhal alakúak"),
      QStringLiteral("---- Gömbhal-alakúak"),
  };
  return lines;
}

// The checks run in order: name, measures, age, closed season, then name in use, and the first
// failure ends the run. fail returns a copy of r, so values parsed so far come back too; TForm7
// ignores them when failed is set.
NewFishCheck checkNewFish(const NewFishInput &in,
                          const std::function<std::optional<bool>(const QString &name)> &nameTaken) {
  NewFishCheck r;
  const auto fail = [&r](const QString &message) {
    r.failed = true;
    r.message = message;
    return r;
  };
  if (in.name.trimmed().isEmpty()) return fail(QStringLiteral("A hal nevének megadása kötelező !!!"));

  for (std::size_t i = 0; i < kFishMeasures.size(); ++i) {
    const QString t = in.measures[i].trimmed();
    // The comma alone: the entry was left empty.
    if (t.isEmpty() || t == QLatin1String(",")) continue;
    // For example, "12,5" passes both checks and stores 12.5, while "12a" fails here with the
    // measure's own message. "1,2,3" passes the character check and is left to decimalCommaValue.
    if (!digitsAndCommas(t)) return fail(QString::fromUtf8(kFishMeasures[i].message));
    const std::optional<double> v = dbctrls::decimalCommaValue(t);
    if (!v) return fail(QStringLiteral("'%1' nem érvényes szám !!!").arg(t));
    r.values.measures[i] = *v;
  }

  // The age must be a single digit 0-9: "7" stores 7, and "10" or "a" fail. An empty entry leaves
  // the age in values unset.
  const QString age = in.age.trimmed();
  if (!age.isEmpty()) {
    if (age.size() != 1 || age[0] < QLatin1Char('0') || age[0] > QLatin1Char('9'))
      return fail(QStringLiteral("Hibás formátumú az ivarérettség kezdete adat (egy szám - éves kor) !!!"));
    r.values.age = age[0].unicode() - '0';
  }

  // Whole dates are compared, so an equal start and end pass.
  if (in.seasonEnd < in.seasonStart)
    return fail(
        QStringLiteral("A tilalmi időszak kezdete nem lehet nagyobb, mint a tilalmi időszak vége !!!"));

  // nameTaken is asked last, so input already refused causes no lookup. With no answer, the check
  // fails with an empty message and the caller shows nothing.
  const std::optional<bool> taken = nameTaken(in.name);
  if (!taken) {
    r.failed = true;
    return r;
  }
  if (*taken) return fail(QStringLiteral("Már szerepel ilyen nevű hal az adatbázisban !!!"));
  return r;
}

void renameFishLinks(storage::Database &db, const QString &oldName, const QString &newName) {
  const auto links = linkCursor(db);
  // The names differ under the collation (the rename dialog refuses the others), so a
  // rewritten link is not found again.
  while (links->findKey(oldName)) {
    // Each matching link is edited in place and posted before the next search.
    links->edit();
    links->fieldByName(kLinkFishField).setAsString(newName);
    links->post();
  }
}

// Deletes every link whose indexed name matches, searching again after each delete. An absent name
// deletes nothing.
void deleteFishLinks(storage::Database &db, const QString &name) {
  const auto links = linkCursor(db);
  while (links->findKey(name)) links->deleteRecord();
}

// The lazy members are bound to the form passed in, not to this object.
BoundFishFields::BoundFishFields(forms::TFormBase *form)
    : DBEdit(form), DBCheckBox1(form), DBCheckBox2(form), DBMemo1(form), DBMemo2(form), DBMemo3(form) {}

// Every control is bound to fishTable's data source. The loop fills DBEdit from kEditFields by
// index, so DBEdit may not have more entries than kEditFields.
FishFieldControls BoundFishFields::makeBoundFishFields(QWidget *panel, bool readOnly) {
  const QString source = fishTable().dataSource;
  // Generic over the control type, so edits, check boxes and memos share the naming and binding.
  const auto bind = [&source](auto *control, const QString &name, const char *field) {
    control->setObjectName(name);
    control->setDataSource(source);
    control->setDataField(QString::fromLatin1(field));
    return control;
  };
  FishFieldControls c;
  for (std::size_t i = 0; i < DBEdit.size(); ++i) {
    const EditField &f = kEditFields[i];
    auto *e = bind(new dbctrls::DbEdit(panel), QStringLiteral("DBEdit%1").arg(i + 1), f.field);
    e->setMaxLength(f.length);
    if (f.decimal) {
      // Refused as the add window's mask refuses it: a sign, or a number the field cuts short
      // ("1.000,5" held as "1.000").
      const FishMeasure &measure = fishMeasure(f.field);
      // The converter returns the normalised text, with a comma as separator, or throws
      // FieldConversionError carrying the measure's message and field name.
      e->setStoredForm([&measure](const QString &typed) {
        if (const std::optional<QString> stored = typedFishMeasure(typed, measure)) return *stored;
        throw storage::FieldConversionError(QString::fromUtf8(measure.message),
                                            QString::fromLatin1(measure.field));
      });
    }
    if (f.monthDay) {
      // Room for "02. 01.", the Hungarian standard writing.
      e->setMaxLength(7);
      // Empty input is stored as empty; any other input has to read as a month and day.
      e->setStoredForm([field = QString::fromLatin1(f.field)](const QString &typed) {
        if (typed.trimmed().isEmpty()) return QString();
        if (const std::optional<QString> stored = forms::storedMonthDayText(typed)) return *stored;
        throw storage::FieldConversionError(forms::typedMonthDayRefusal(typed), field);
      });
    }
    // Fields of 6 characters or fewer are capped at 80 pixels wide.
    if (f.length <= 6) e->setMaximumWidth(80);
    forms::FocusNextOnEnter(e);
    DBEdit[i] = e;
    c.fields[i] = e;
  }
  DBCheckBox1 = bind(new dbctrls::DbCheckBox(QStringLiteral("Védett hal"), panel),
                     QStringLiteral("DBCheckBox1"), "VEDETT");
  DBCheckBox2 = bind(new dbctrls::DbCheckBox(QStringLiteral("Nemes hal"), panel),
                     QStringLiteral("DBCheckBox2"), "NEMES");
  c.protectedFlag = DBCheckBox1;
  c.gameFlag = DBCheckBox2;
  forms::Lazy<dbctrls::DbMemo> *memos[] = {&DBMemo1, &DBMemo2, &DBMemo3};
  for (std::size_t i = 0; i < c.memos.size(); ++i) {
    auto *m = bind(new dbctrls::DbMemo(panel), QStringLiteral("DBMemo%1").arg(i + 1), kMemoFields[i]);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    *memos[i] = m;
    c.memos[i] = m;
  }
  // The pictures are bound to FOTOA and FOTOB under the names DBImage1 and DBImage2.
  for (std::size_t i = 0; i < images_.size(); ++i)
    images_[i] = makePicture(panel, kPictureNames[i], source, kPictureFields[i]);
  c.photos = images_;
  // The name changes only through the rename dialog.
  DBEdit[0]->setReadOnly(true);
  // readOnly can only lock the fields. With false they stay as created: editable, except the name.
  if (readOnly) setBoundFishFieldsEditable(false);
  return c;
}

// The loop starts at 1, so the name edit stays read-only in both states.
void BoundFishFields::setBoundFishFieldsEditable(bool on) {
  for (std::size_t i = 1; i < DBEdit.size(); ++i) DBEdit[i]->setReadOnly(!on);
  for (dbctrls::DbCheckBox *c : {DBCheckBox1.get(), DBCheckBox2.get()}) {
    // Read-only, not greyed out: clicks and keys do not reach it.
    c->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
    c->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
  }
  for (dbctrls::DbMemo *m : {DBMemo1.get(), DBMemo2.get(), DBMemo3.get()}) m->setReadOnly(!on);
  for (dbctrls::DbImage *i : images_) i->setReadOnly(!on);
}

// The grid is always named DBGrid1, read-only, with the single habitat column, and its last column
// stretches to fill the width.
dbctrls::DbGrid *makeLinkGrid(QWidget *panel, const QString &source) {
  auto *g = forms::named(new dbctrls::DbGrid(panel), "DBGrid1");
  g->setDataSource(source);
  g->setColumns(kLinkColumns);
  g->setReadOnly(true);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

// The virtual makeSpeciesFields supplies the role's own inputs. This adds the habitat lookup over
// dsr_T_Elohely, the "Hozzáad" button and a grid over linkSource_ whose context action rls2
// deletes a row. It then lays everything out and wires both buttons to the virtual handlers.
template <class Role>
void FishForm<Role>::buildFields(QWidget *panel) {
  FishFieldControls c = makeSpeciesFields(panel);
  DBImage1 = c.photos[0];
  DBImage2 = c.photos[1];
  DBLookupComboBox1 = dbctrls::lookup(panel, "DBLookupComboBox1", "dsr_T_Elohely");
  BitBtn4 = forms::named(new QPushButton(QStringLiteral("Hozzáad"), panel), "BitBtn4");
  forms::setHint(BitBtn4, QStringLiteral("Élőhely rögzítése !"));
  DBGrid1 =
      dbctrls::grid(panel, "DBGrid1", linkSource_, kLinkColumns,
                    QStringLiteral("Élőhely törléséhez használja a jobb egérgombot !"), &rls2, "rls2", true);
  forms::setHint(rls2, QStringLiteral("Aktuális élőhely törlése !"));
  c.habitatChoice = DBLookupComboBox1;
  c.addHabitat = BitBtn4;
  c.habitats = DBGrid1;
  layOutFishFields(panel, c);
  makeFirstSlot(1, this->masterTable().emptyMessage);
  makeSecondSlot(sharedBySlots(), this->masterTable().emptyMessage);
  QObject::connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  QObject::connect(rls2, &QAction::triggered, this, [this] { rls2Click(); });
}

template <class Role>
QToolButton *FishForm<Role>::makeMenuButton(const char *name, std::function<void()> click) {
  menuButton_ = forms::speedButton(this, name, QStringLiteral("T"),
                                   QStringLiteral("Törzsadatok karbantartása|Törzsadatok karbantartása !"));
  QObject::connect(menuButton_, &QToolButton::clicked, this, std::move(click));
  return menuButton_;
}

template <class Role>
void FishForm<Role>::enableMenuButton() {
  // Enabled only while the master menu window has been created.
  menuButton_->setEnabled(forms::createdForm(kMasterMenu) != nullptr);
}

template <class Role>
void FishForm<Role>::openMasterMenu() {
  // Does nothing when the master menu window does not exist.
  forms::runGuarded(this, [] {
    if (auto *menu = forms::createdForm(kMasterMenu)) menu->showModal();
  });
}

// The template's members are defined only in this file, so only these two roles can be used.
template class FishForm<MasterAddForm>;
template class FishForm<MasterModifyForm>;

// Lays out three columns stretched 5:3:0: the fields over the habitat area, the memos, then the
// photos. Each caption is the buddy of its control, so its & mnemonic moves focus there. The
// habitat choice with its add button, and the link count, are added only when set.
void layOutFishFields(QWidget *panel, const FishFieldControls &c) {
  auto *columns = new QHBoxLayout(panel);

  // The fields, then the habitats under them.
  auto *left = new QVBoxLayout;
  auto *g = new QGridLayout;
  for (std::size_t i = 0; i < c.fields.size(); ++i) {
    g->addWidget(forms::caption(QString::fromUtf8(kFieldCaptions[i]), c.fields[i], panel), int(i), 0);
    g->addWidget(c.fields[i], int(i), 1);
  }
  auto *flags = new QHBoxLayout;
  flags->addWidget(c.protectedFlag);
  flags->addWidget(c.gameFlag);
  flags->addStretch(1);
  // The flags row sits just below the last field row, in the input column.
  g->addLayout(flags, int(c.fields.size()), 1);
  g->setColumnStretch(1, 1);
  left->addLayout(g);
  if (c.habitatChoice) {
    auto *choice = new QHBoxLayout;
    choice->addWidget(forms::caption(QStringLiteral("&Élőhely"), c.habitatChoice, panel));
    choice->addWidget(c.habitatChoice, 1);
    choice->addWidget(c.addHabitat);
    left->addLayout(choice);
  }
  auto *linksTitle = new QHBoxLayout;
  linksTitle->addWidget(forms::caption(QStringLiteral("Él&őhelyek"), c.habitats, panel));
  linksTitle->addStretch(1);
  if (c.linkCount) linksTitle->addWidget(c.linkCount);
  left->addLayout(linksTitle);
  left->addWidget(c.habitats, 1);
  columns->addLayout(left, 5);

  auto *middle = new QVBoxLayout;
  for (std::size_t i = 0; i < c.memos.size(); ++i) {
    middle->addWidget(forms::caption(QString::fromUtf8(kMemoCaptions[i]), c.memos[i], panel));
    middle->addWidget(c.memos[i], 1);
  }
  columns->addLayout(middle, 3);

  // Pictures have no caption to be the buddy of: "Fotók" names them instead.
  auto *right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("Fotók"), panel));
  // Each photo gets a frame titled "Fotó 1" or "Fotó 2" and is aligned to the left.
  for (std::size_t i = 0; i < c.photos.size(); ++i)
    right->addWidget(photoFrame(panel, c.photos[i], QStringLiteral("Fotó %1").arg(i + 1)), 0, Qt::AlignLeft);
  right->addStretch(1);
  columns->addLayout(right, 0);
}

}  // namespace masterdata
