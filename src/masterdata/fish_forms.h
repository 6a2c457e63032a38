// What the five fish windows share: the table they work on, its texts, the taxonomy list,
// the checks of a new species, the cascades on its habitat links and the layout of the
// species' fields.
#pragma once

#include "masterdata/master_forms.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QWidget;

class QAction;
class QPushButton;

namespace dbctrls {
class DbCheckBox;
class DbEdit;
class DbGrid;
class DbImage;
class DbLookupComboBox;
class DbMemo;
}  // namespace dbctrls
namespace storage {
class Database;
}

namespace masterdata {

// T_Hal through the data module, with its data source and its empty message.
MasterTable FishTable();

// T_Hal_Eloh, the habitat links of the current fish (its master is dsr_T_Hal).
storage::Table *FishLinkTable();
// T_Hal_Eloh_Tmp, where the add window stages the links of the fish being added.
storage::Table *StagedLinkTable();

extern const QString kFishEmptyMessage;  // "Üres a hal adattábla !!!"
extern const QString kNoLinkToDelete;    // "A halhoz nincs társítva élőhely !!!"
extern const QString kNoHabitatChosen;   // "Nincs kiválasztva élőhely !!!"

// The taxonomy lines, from the vertebrates down, hyphens marking the level.
const QStringList &FishTaxonomy();
inline constexpr int kTaxonomyLength = 33;

// The entry length of a species' text field (NEV, LNEV, IVIDK, ...), one table for the add
// and the modify window; 0 for a field without one.
int FishEntryLength(const char *field);

// The four measures in the order they are checked and shown.
struct FishMeasure {
  const char *field;
  const char *mask;
  const char *message;  // the format message, caption "Hiba történt:"
};
inline constexpr std::array<FishMeasure, 4> kFishMeasures = {{
    {"SULY", "99,99", "Hibás formátumú a legnagyobb súly adat (helyes formátum: 99,99) !!!"},
    {"HOSSZ", "999,99", "Hibás formátumú a legnagyobb hossz adat (helyes formátum: 999,99) !!!"},
    {"MKORL", "999,99", "Hibás formátumú a méret korlát adat (helyes formátum: 999,99) !!!"},
    {"SKORL", "99,99", "Hibás formátumú a súly korlát adat (helyes formátum: 99,99) !!!"},
}};

// What the add window's "Tárol" checks.
struct NewFishInput {
  QString name;                     // as typed
  std::array<QString, 4> measures;  // the mask texts, in kFishMeasures' order
  QString age;                      // IVARE as typed
  QDate seasonStart;
  QDate seasonEnd;
};

// The values a passed check yields for the store.
struct NewFishValues {
  std::array<double, 4> measures{};  // 0 for an entry left empty
  int age = 0;
};

struct NewFishCheck {
  // Empty when every check passed; else the first failure's message (caption "Hiba
  // történt:"). A storage error of the name lookup has been reported by the lookup itself:
  // then failed is set and message stays empty.
  QString message;
  bool failed = false;
  NewFishValues values;
};

// The checks of a new species in their order: the name, the four measures, the age of
// maturity, the closed season, and last the name lookup (nullopt: a storage error, already
// reported), asked only when everything before it passed.
NewFishCheck CheckNewFish(const NewFishInput &in,
                          const std::function<std::optional<bool>(const QString &name)> &nameTaken);

// The links whose HALN is oldName get newName, walked through a cursor of their own (a
// rewritten link leaves the range of the old name). The caller holds the transaction.
void RenameFishLinks(storage::Database &db, const QString &oldName, const QString &newName);
// Deletes the links whose HALN is the name. The caller holds the transaction.
void DeleteFishLinks(storage::Database &db, const QString &name);

// The controls of a species' fields, in the order of their captions; the layout puts them
// in three columns: the fields with the habitats, the three memos, the two photos.
struct FishFieldControls {
  std::array<QWidget *, 12> fields{};  // NEV ... TIDOSZV
  QWidget *protectedFlag = nullptr;    // VEDETT
  QWidget *gameFlag = nullptr;         // NEMES
  std::array<QWidget *, 3> memos{};    // MEGJEL, ELETM, LEIR
  std::array<QWidget *, 2> photos{};   // FOTOA, FOTOB
  QWidget *habitatChoice = nullptr;    // with addHabitat; none in the delete window
  QWidget *addHabitat = nullptr;
  QWidget *habitats = nullptr;   // the grid of links
  QWidget *linkCount = nullptr;  // the add window's count of staged links
};
void layOutFishFields(QWidget *panel, const FishFieldControls &c);

// The bound controls of a species' fields on dsr_T_Hal, for the modify and delete windows:
// DBEdit1 (NEV, read-only) ... DBEdit12, DBCheckBox1 and 2, DBMemo1 to 3, DBImage1 and 2.
// With readOnly nothing takes input.
struct FishBoundFields {
  std::array<dbctrls::DbEdit *, 12> edits{};
  dbctrls::DbCheckBox *protectedFlag = nullptr;
  dbctrls::DbCheckBox *gameFlag = nullptr;
  std::array<dbctrls::DbMemo *, 3> memos{};
  std::array<dbctrls::DbImage *, 2> images{};
};
FishBoundFields makeBoundFishFields(QWidget *panel, bool readOnly);
// Every bound control but the name takes input, or none does.
void setBoundFishFieldsEditable(const FishBoundFields &f, bool on);

// The habitat choice DBLookupComboBox1 (the habitats' names) and its button BitBtn4
// "Hozzáad".
dbctrls::DbLookupComboBox *makeHabitatChoice(QWidget *panel);
QPushButton *makeAddHabitatButton(QWidget *panel);
// DBGrid1, the links in the source; with deleteItem, its popup menu's "Törlés" rls2.
dbctrls::DbGrid *makeLinkGrid(QWidget *panel, const QString &source, forms::Lazy<QAction> *deleteItem);

// The client area of the add, modify and delete windows.
inline constexpr int kFishFormWidth = 1040;
inline constexpr int kFishFormHeight = 640;

}  // namespace masterdata
