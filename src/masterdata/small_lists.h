// The four small master lists (fishing methods, equipment, groundbait, bait) on the
// master-data form pattern: one table row per list with its table, captions, texts and type
// list, and the four windows every list is maintained with.
#pragma once

#include "masterdata/master_forms.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TDataModule2;

namespace dbctrls {
class DbEdit;
class DbMemo;
}  // namespace dbctrls

namespace masterdata {

enum class SmallList { Methods, Equipment, Groundbait, Bait };

// What differs between the lists.
struct SmallListSpec {
  storage::Table *TDataModule2::*table;
  const char *dataSource;
  const char *emptyMessage;  // "Üres a csali adattábla !!!"
  // Window captions.
  const char *addCaption;
  const char *modifyCaption;
  const char *renameCaption;
  const char *deleteCaption;
  // The add window's messages.
  const char *addEmptyName;
  const char *addSearchCaption;
  const char *addNameExists;
  // The rename dialog's messages.
  const char *renameEmptyName;
  const char *renameSearchCaption;
  const char *renameNameExists;
  const char *renameHint;  // of the modify window's "N"
  // The delete window's question and the hint of its "Törlés".
  const char *deleteQuestion;
  const char *deleteHint;
  // The add window's type list; empty for a list without a type and attributes.
  QStringList types;

  bool hasType() const { return !types.isEmpty(); }
};

const SmallListSpec &smallList(SmallList list);
MasterTable smallListTable(SmallList list);

// The type separator, an ordinary item of the type lists.
inline const QString kTypeSeparator = QStringLiteral("---------------");
// Typing into the type box stops here; the list's longer items go in whole.
inline constexpr int kTypeTypingLength = 15;
inline constexpr int kSmallNameLength = 25;

// The add window: Edit1 (name), ComboBox1 (type), Edit2 to Edit4 ("Egyéb - A" to "- C") and
// Memo1; a list without a type has only the name and the memo.
class SmallListAddForm : public MasterAddForm {
  Q_OBJECT

 public:
  SmallList list() const { return list_; }

  forms::Lazy<QLineEdit> Edit1{this};
  forms::Lazy<QComboBox> ComboBox1{this};  // nullptr without a type
  forms::Lazy<QLineEdit> Edit2{this};
  forms::Lazy<QLineEdit> Edit3{this};
  forms::Lazy<QLineEdit> Edit4{this};
  forms::Lazy<QPlainTextEdit> Memo1{this};

 protected:
  SmallListAddForm(const char *objectName, SmallList list, QWidget *parent);

  void buildTopPanel(QHBoxLayout *top) override;
  void buildFields(QWidget *panel) override;
  QString typedName() const override;
  void clearInputs(bool fullReset) override;
  void writeRecord(storage::Table &t) override;

 private:
  SmallList list_;
};

// The modify window: DBEdit1 (name, read-only), DBEdit2 (type), DBEdit3 to DBEdit5 and
// DBMemo1, written by the navigator's post.
class SmallListModifyForm : public MasterModifyForm {
  Q_OBJECT

 public:
  forms::Lazy<dbctrls::DbEdit> DBEdit1{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit2{this};  // nullptr without a type, as the next three
  forms::Lazy<dbctrls::DbEdit> DBEdit3{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit4{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit5{this};
  forms::Lazy<dbctrls::DbMemo> DBMemo1{this};

 protected:
  SmallListModifyForm(const char *objectName, SmallList list, std::function<forms::TFormBase *()> rename,
                      QWidget *parent);

  void buildFields(QWidget *panel) override;
  void setEditable(bool on) override;

 private:
  SmallList list_;
};

class SmallListRenameDialog : public RenameDialog {
  Q_OBJECT

 protected:
  SmallListRenameDialog(const char *objectName, SmallList list, QWidget *parent);
};

// The delete window: the record read-only, a navigator that only moves, "Törlés" with the
// list's question. On an empty table Yes gets the storage's own refusal.
class SmallListDeleteForm : public MasterDeleteForm {
  Q_OBJECT

 public:
  forms::Lazy<dbctrls::DbEdit> DBEdit1{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit2{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit3{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit4{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit5{this};
  forms::Lazy<dbctrls::DbMemo> DBMemo1{this};

 protected:
  SmallListDeleteForm(const char *objectName, SmallList list, QWidget *parent);

  void buildFields(QWidget *panel) override;
  void deleteFromEmptyTable(storage::Table &t) override;

 private:
  SmallList list_;
};

}  // namespace masterdata
