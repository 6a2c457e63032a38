// The master-data form pattern: the four roles the windows of every master table take.
//
//   add      MasterAddForm     unbound inputs; "Tárol" stores a new record, "Elvet" and every
//                              showing empty the inputs; the count of stored records.
//   modify   MasterModifyForm  data-aware controls on the current record, a navigator that
//                              moves, posts and cancels, "N" for the rename dialog.
//   rename   RenameDialog      the template of every rename dialog: keeps the name the record
//                              had when it was shown, refuses an empty or stored name.
//   delete   MasterDeleteForm  the record read-only; deletes through the navigator (the data
//                              module's handlers confirm) or through its own "Törlés".
//
// A table's window derives from its role, builds its own fields on the lower panel and gives
// its texts. The add and modify windows of a table with pictures derive through their
// family's template (FishForm, PlaceForm, HabitatForm), which builds the common part of the
// panel once and owns the picture slots (picture_slot.h). The roles know no particular table
// (the address book uses the rename dialog too): the table comes as a function that returns
// the shared component, the key is always the field NEV on the index NEV. Names are checked
// against every stored record through a private cursor, so the shared cursor, its filter and
// its index stay as they are, and a storage error during the check stops the store. An empty
// table never gets a nameless record: the modify window's bound controls take no input then,
// and an action that needs a record shows the table's own empty message.
#pragma once

#include "platform/forms/form_base.h"

#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace dbctrls {
class DbNavigator;
}
namespace storage {
class Table;
}

namespace masterdata {

extern const QString kErrorCaption;    // "Hiba történt:"
extern const QString kWarningCaption;  // "Figyelem:"
extern const QString kErrorText;       // "Hiba történt !!!"
extern const QString kKeyField;        // "NEV", also the name of its index

// The table a master-data window works on.
struct MasterTable {
  // The shared table component; nullptr while there is none (no data module).
  std::function<storage::Table *()> table;
  QString dataSource;    // its data source's name, "dsr_T_Elohely"
  QString emptyMessage;  // the table's message when it holds no record, "Üres az élőhely adattábla !!!"
};

// Whether a stored record has this name, filtered out or not, looked up without moving the
// shared cursor (the storage's collation decides what is the same name). A storage error is
// shown as "Hiba történt !!!" with the caption, and the answer is empty: the caller stops.
std::optional<bool> storedNameTaken(storage::Table &table, const QString &name, const QString &errorCaption);

// A memo's text as the add windows store it: each line ended by CR LF; empty stays empty.
QString memoLinesText(const QString &plainText);

// Base of the add, modify and delete windows: a fixed client area (473 x 456 pixels unless
// the window needs more) centred on the screen, a top panel with the buttons and the record count over a
// lower panel with the fields.
class MasterForm : public forms::TFormBase {
  Q_OBJECT

 public:
  const MasterTable &masterTable() const { return table_; }
  // The shared table component when it is open, else nullptr.
  storage::Table *table() const;
  // Label2 := the record count as the table stands.
  void showCount();

  forms::Lazy<QLabel> Label1{this};        // "Tárolt rekordok száma"
  forms::Lazy<QLabel> Label2{this};        // the record count
  forms::Lazy<QPushButton> BitBtn1{this};  // "Befejezés"

  void BitBtn1Click();

 protected:
  MasterForm(const char *objectName, const QString &caption, MasterTable table, QWidget *parent);
  // For a window whose fields need more room than the pattern's 473 x 456.
  void setClientSize(QSize size);
  // The window keeps its client size at first, but may be resized down to what the
  // controls need.
  void setResizable() { resizable_ = true; }
  // The title over the count, "Tárolt rekordok száma" unless the window has its own.
  void setCountTitle(QString title) { countTitle_ = std::move(title); }

  // Builds the two panels; the role fills the top one through buildTopPanel, the window
  // the lower one through buildFields.
  void buildControls() override;
  virtual void buildTopPanel(QHBoxLayout *top) = 0;
  virtual void buildFields(QWidget *panel) = 0;

  // The count labels and "Befejezés" for the role's top panel.
  void addCount(QHBoxLayout *top);
  void addCloseButton(QHBoxLayout *top);

 private:
  MasterTable table_;
  QSize clientSize_;
  bool resizable_ = false;
  QString countTitle_ = QStringLiteral("Tárolt rekordok száma");
};

// The add role.
class MasterAddForm : public MasterForm {
  Q_OBJECT

 public:
  struct Texts {
    QString emptyName;            // "Az élőhely nevének megadása kötelező !!!"
    QString searchCaption;        // caption of a storage error in the name check
    QString nameExists;           // "Már szerepel ilyen nevű élőhely az adatbázisban !!!"
    QString refusalCaption = {};  // of both refusals; empty: "Hiba történt:"
  };

  void BitBtn2Click();  // "Tárol"
  void BitBtn3Click();  // "Elvet"

  forms::Lazy<QPushButton> BitBtn2{this};  // "Tárol"
  forms::Lazy<QPushButton> BitBtn3{this};  // "Elvet"

 protected:
  MasterAddForm(const char *objectName, const QString &caption, MasterTable table, Texts texts,
                QWidget *parent);

  void buildTopPanel(QHBoxLayout *top) override;
  // The same reset as "Elvet": staged rows left by a program that ended with the window
  // open belong to no record being entered now.
  void FormShow() override;

  // The checks of "Tárol" before anything is written, each failure after its message. By
  // default: a name that is not blank and not stored yet.
  virtual bool checkNewRecord(const QString &name);
  // Whether the name is stored (nullopt after a storage error, reported).
  std::optional<bool> nameTaken(const QString &name);
  // Writes the new record: by default inserts it with NEV and writeRecord, and posts it.
  // False when it failed and said so; the inputs then stay.
  virtual bool storeNewRecord(storage::Table &t, const QString &name);
  // "Elvet" also throws away what the window keeps beside its inputs (staged rows).
  virtual void discardStaged() {}

  // The name as typed.
  virtual QString typedName() const = 0;
  // Empties the inputs and the picture slots; a full reset (showing, "Elvet") also shows
  // the slots centred and not stretched again.
  virtual void clearInputs(bool fullReset) = 0;
  // Writes the window's other inputs into the new record (NEV is written already).
  virtual void writeRecord(storage::Table &t) = 0;

 private:
  void reset();

  Texts texts_;
};

// The modify role: DBNavigator1 (first, prior, next, last, post, cancel), the count and "N".
class MasterModifyForm : public MasterForm {
  Q_OBJECT

 public:
  void SpeedButton1Click();  // "N": the rename dialog
  // Writes and posts a pending change; false (after its message) when it cannot be stored.
  bool postPending();

  forms::Lazy<dbctrls::DbNavigator> DBNavigator1{this};
  forms::Lazy<QToolButton> SpeedButton1{this};  // "N"

 protected:
  // renameHint: SpeedButton1's hint; renameDialog: the dialog "N" shows.
  MasterModifyForm(const char *objectName, const QString &caption, MasterTable table, QString renameHint,
                   std::function<forms::TFormBase *()> renameDialog, QWidget *parent);

  void buildTopPanel(QHBoxLayout *top) override;
  // Count, input allowed only while the table holds a record, then showRecord.
  void FormShow() override;
  // A pending change is posted first; when it cannot be, the window stays.
  void done(int r) override;

  // The bound controls take input (or not: an edit of an empty table would insert).
  virtual void setEditable(bool on) = 0;
  // The window's own part of the showing (its picture slots centred).
  virtual void showRecord() {}
  // Buttons of the window's own beside "N".
  virtual void addTopButtons(QHBoxLayout *) {}

 private:
  QString renameHint_;
  std::function<forms::TFormBase *()> renameDialog_;
};

// Whether the role shows the stored record (its controls bound) rather than collecting a new one.
template <class Role>
inline constexpr bool kBoundRole = std::is_base_of_v<MasterModifyForm, Role>;

// The data source the window's pictures are bound to: none where it collects a new record.
template <class Role>
QString pictureSource(const Role &form) {
  if constexpr (kBoundRole<Role>)
    return form.masterTable().dataSource;
  else
    return {};
}

// The delete role: DBNavigator1 (first, prior, next, last, and delete when the navigator
// deletes), the count, and "Törlés" when the window deletes by its own button.
class MasterDeleteForm : public MasterForm {
  Q_OBJECT

 public:
  enum class DeleteBy {
    // The navigator's delete button; the table's before-delete handler asks, its
    // after-delete handler writes the count.
    Navigator,
    // BitBtn2 "Törlés" asks its own question, then deletes (deleteCurrent) and writes the
    // count; on an empty table the answer Yes gets the table's empty message.
    Button,
  };

  void BitBtn2Click();  // "Törlés" (DeleteBy::Button)

  forms::Lazy<dbctrls::DbNavigator> DBNavigator1{this};
  forms::Lazy<QPushButton> BitBtn2{this};  // "Törlés"; nullptr with DeleteBy::Navigator

 protected:
  struct Question {
    QString text;
    QString caption;
  };
  // question and buttonHint serve DeleteBy::Button only.
  MasterDeleteForm(const char *objectName, const QString &caption, MasterTable table, DeleteBy by,
                   Question question, QString buttonHint, QWidget *parent);

  void buildTopPanel(QHBoxLayout *top) override;
  // Count, then showRecord.
  void FormShow() override;
  virtual void showRecord() {}
  // Deletes the current record (and what goes with it) for "Törlés".
  virtual void deleteCurrent(storage::Table &t);
  // "Törlés" answered Yes on an empty table: by default the table's empty message.
  virtual void deleteFromEmptyTable(storage::Table &t);

 private:
  DeleteBy by_;
  Question question_;
  QString buttonHint_;
};

// The rename dialog template: Edit1 with the new name, "Beállít" renames the current record,
// "Elvet" puts back the kept name (the record's name when the dialog was shown; it stays
// so after a rename, so "Elvet" and "Beállít" rename back, unless the kept name follows the
// rename), "Befejezés" closes.
class RenameDialog : public forms::TFormBase {
  Q_OBJECT

 public:
  struct Spec {
    std::function<storage::Table *()> table = {};
    QString emptyName = {};      // caption "Figyelem:"
    QString searchCaption = {};  // caption of a storage error in the name check
    QString nameExists = {};     // caption "Hiba történt:"
    QString emptyTable = {};     // the table's message when it holds no record (caption "Figyelem:")
    int nameLength = 25;         // the entry length of NEV
    QString label = QStringLiteral("&Név");                                         // Edit1's caption
    QString applyHint = QStringLiteral("Kiadói név módosításának végrehajtása !");  // "Beállít"
    bool hourglass = false;
    // Runs right before the record is renamed, in the same transaction (rows that refer to
    // the old name, say); an error undoes the whole rename.
    std::function<void(const QString &oldName, const QString &newName)> extraStep = {};
    // When set, a failed rename shows this text (%1: what failed, caption "Hiba történt:")
    // instead of going to the application's error handler.
    QString failed = {};
    // Runs when the new name is taken, before the message (a display that showed the
    // record, say, goes blank).
    std::function<void()> nameTaken = {};
    // Caption of both refusals (empty or stored name); empty: "Figyelem:" and "Hiba történt:".
    QString refusalCaption = {};
    QString resetText = QStringLiteral("Elvet");                                 // BitBtn3
    QString resetHint = QStringLiteral("Módosított kiadói névadat elvetése !");  // BitBtn3's hint
    // The kept name becomes the new one after a rename, so the reset shows what is stored.
    bool keepRenamedName = false;
  };

  RenameDialog(const char *objectName, const QString &caption, Spec spec, QWidget *parent = nullptr);

  void BitBtn1Click();  // "Befejezés"
  void BitBtn2Click();  // "Beállít"
  void BitBtn3Click();  // "Elvet" (or the reset text given)
  const QString &keptName() const { return keptName_; }

  forms::Lazy<QLineEdit> Edit1{this};
  forms::Lazy<QPushButton> BitBtn1{this};
  forms::Lazy<QPushButton> BitBtn2{this};
  forms::Lazy<QPushButton> BitBtn3{this};

 protected:
  void buildControls() override;
  void FormShow() override;

 private:
  // True when the record carries the new name.
  bool rename(storage::Table &t, const QString &name);
  QString refusalCaption(const QString &fallback) const;

  Spec spec_;
  QString keptName_;
};

}  // namespace masterdata
