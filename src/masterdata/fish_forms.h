// What the five fish windows share: the table they work on, its texts, the taxonomy list,
// the checks of a new species, the cascades on its habitat links, the layout of the
// species' fields, and the template of the add and modify windows.
#pragma once

#include "masterdata/master_forms.h"
#include "masterdata/picture_slot.h"

#include <QDate>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QPushButton;
class QToolButton;
class QWidget;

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
MasterTable fishTable();

// T_Hal_Eloh, the habitat links of the current fish (its master is dsr_T_Hal).
storage::Table *fishLinkTable();
// T_Hal_Eloh_Tmp, where the add window stages the links of the fish being added.
storage::Table *stagedLinkTable();

extern const QString kFishEmptyMessage;  // "Üres a hal adattábla !!!"
extern const QString kNoLinkToDelete;    // "A halhoz nincs társítva élőhely !!!"
extern const QString kNoHabitatChosen;   // "Nincs kiválasztva élőhely !!!"

// The taxonomy lines, from the vertebrates down, hyphens marking the level.
const QStringList &fishTaxonomy();
inline constexpr int kTaxonomyLength = 33;

// The entry length of a species' text field (NEV, LNEV, IVIDK, ...), one table for the add
// and the modify window; 0 for a field without one.
int fishEntryLength(const char *field);

// The four measures in the order they are checked and shown.
struct FishMeasure {
  const char *field;
  const char *mask;
  const char *message;  // the format message, caption "Hiba történt:"
};
inline constexpr std::array<FishMeasure, 4> kFishMeasures = {{
    {.field = "SULY",
     .mask = "99,99",
     .message = "Hibás formátumú a legnagyobb súly adat (helyes formátum: 99,99) !!!"},
    {.field = "HOSSZ",
     .mask = "999,99",
     .message = "Hibás formátumú a legnagyobb hossz adat (helyes formátum: 999,99) !!!"},
    {.field = "MKORL",
     .mask = "999,99",
     .message = "Hibás formátumú a méret korlát adat (helyes formátum: 999,99) !!!"},
    {.field = "SKORL",
     .mask = "99,99",
     .message = "Hibás formátumú a súly korlát adat (helyes formátum: 99,99) !!!"},
}};

// A measure typed into the modify window's plain edit, held to what the add window's mask
// takes: no sign, at most the mask's digits before and after the decimal comma (a point typed
// for the comma, as on the keypad). Its text in the stored form with the comma, or nothing.
std::optional<QString> typedFishMeasure(const QString &typed, const FishMeasure &measure);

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
NewFishCheck checkNewFish(const NewFishInput &in,
                          const std::function<std::optional<bool>(const QString &name)> &nameTaken);

// The links whose HALN is oldName get newName, walked through a cursor of their own (a
// rewritten link leaves the range of the old name). The caller holds the transaction.
void renameFishLinks(storage::Database &db, const QString &oldName, const QString &newName);
// Deletes the links whose HALN is the name. The caller holds the transaction.
void deleteFishLinks(storage::Database &db, const QString &name);

// The client area of the add, modify and delete windows.
inline constexpr QSize kFishClientSize{1040, 640};

// The controls of a species' fields, in the order of their captions; the layout puts them
// in three columns: the fields with the habitats, the three memos, the two photos.
struct FishFieldControls {
  std::array<QWidget *, 12> fields{};          // NEV ... TIDOSZV
  QWidget *protectedFlag = nullptr;            // VEDETT
  QWidget *gameFlag = nullptr;                 // NEMES
  std::array<QWidget *, 3> memos{};            // MEGJEL, ELETM, LEIR
  std::array<dbctrls::DbImage *, 2> photos{};  // FOTOA, FOTOB
  QWidget *habitatChoice = nullptr;            // with addHabitat; none in the delete window
  QWidget *addHabitat = nullptr;
  QWidget *habitats = nullptr;   // the grid of links
  QWidget *linkCount = nullptr;  // the add window's count of staged links
};
void layOutFishFields(QWidget *panel, const FishFieldControls &c);

// DBGrid1, the links in the source, read-only (the delete window's).
dbctrls::DbGrid *makeLinkGrid(QWidget *panel, const QString &source);

// The bound controls of a species' fields on dsr_T_Hal under their names, for the modify
// and delete windows: DBEdit1 (NEV, read-only) ... DBEdit12, DBCheckBox1 and 2, DBMemo1 to 3.
class BoundFishFields {
 public:
  explicit BoundFishFields(forms::TFormBase *form);

  forms::LazyArray<dbctrls::DbEdit, 12> DBEdit;  // DBEdit[0] is DBEdit1 (NEV) ... DBEdit12
  forms::Lazy<dbctrls::DbCheckBox> DBCheckBox1;  // VEDETT
  forms::Lazy<dbctrls::DbCheckBox> DBCheckBox2;  // NEMES
  forms::Lazy<dbctrls::DbMemo> DBMemo1;          // MEGJEL
  forms::Lazy<dbctrls::DbMemo> DBMemo2;          // ELETM
  forms::Lazy<dbctrls::DbMemo> DBMemo3;          // LEIR

 protected:
  // Makes them on the panel, and the two pictures DBImage1 and DBImage2 (FOTOA, FOTOB) after
  // them; with readOnly nothing takes input. Returns them for the layout.
  FishFieldControls makeBoundFishFields(QWidget *panel, bool readOnly);
  // Every bound control but the name takes input, or none does.
  void setBoundFishFieldsEditable(bool on);

 private:
  std::array<dbctrls::DbImage *, 2> images_{};
};

// The fish add and modify windows: the species' fields in three columns, the habitat choice
// DBLookupComboBox1 with BitBtn4 "Hozzáad", the grid of links DBGrid1 with its popup menu's
// "Törlés" rls2, and the two picture slots; "T" opens the master-data menu. Each window
// makes its own fields (unbound inputs or bound controls), names the source of its links
// and handles adding and removing them.
template <class Role>
class FishForm : public Role, public FirstPictureSlot, public SecondPictureSlot {
 public:
  virtual void BitBtn4Click() = 0;  // "Hozzáad": links the chosen habitat
  virtual void rls2Click() = 0;     // the grid's "Törlés"

  forms::Lazy<dbctrls::DbLookupComboBox> DBLookupComboBox1{this};  // the habitat to link
  forms::Lazy<QPushButton> BitBtn4{this};                          // "Hozzáad"
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};                      // the links
  forms::Lazy<QAction> rls2{this};

 protected:
  // linkSource: the data source of the grid; the role's own arguments follow.
  template <class... RoleArgs>
  FishForm(const char *objectName, const QString &caption, QString linkSource, RoleArgs &&...args)
      : Role(objectName, caption, fishTable(), std::forward<RoleArgs>(args)...),
        FirstPictureSlot(this),
        SecondPictureSlot(this),
        linkSource_(std::move(linkSource)) {
    this->setClientSize(kFishClientSize);
  }

  // The window's own controls: the fields, the flags, the memos and the two pictures (and
  // the count of links where it shows one).
  virtual FishFieldControls makeSpeciesFields(QWidget *panel) = 0;
  // The window's own fields, then the habitat choice, the links, the layout and the slots.
  void buildFields(QWidget *panel) final;

  // "T", under the window's name for it, with the window's handler.
  QToolButton *makeMenuButton(const char *name, std::function<void()> click);
  // "T" works once the master-data menu exists; until then it waits for it.
  void enableMenuButton();
  // What "T" does: the master-data menu.
  void openMasterMenu();

 private:
  QString linkSource_;
  QToolButton *menuButton_ = nullptr;
};

extern template class FishForm<MasterAddForm>;
extern template class FishForm<MasterModifyForm>;

}  // namespace masterdata
