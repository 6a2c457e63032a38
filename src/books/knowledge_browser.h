// The record browser of the knowledge store's read-only books: a navigator, a search field
// per name index that moves the table while a name is typed, the record's fields in
// read-only data-aware controls, and pictures whose fitting the user picks from a popup. One
// window class serves every book; a book is a table of its parameters.
#pragma once

#include "platform/forms/form_base.h"

#include <QSize>
#include <QString>

#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TDataModule2;

namespace dbctrls {
class DbImage;
class DbNavigator;
}  // namespace dbctrls
namespace storage {
class Table;
}

namespace books {

// How a field shows: a read-only edit under its caption, a read-only check box whose
// caption is the label, the description memo, or a plain text line (the flag's country).
enum class FieldKind { Edit, Check, Memo, Line };

struct BrowserField {
  const char *field;
  const char *label;
  FieldKind kind = FieldKind::Edit;
};

// The defaults are what the photo books (plants, birds, snails) share; a book states only
// what is its own.
struct BrowserBook {
  const char *objectName;  // "Form141"
  const char *caption;
  storage::Table *TDataModule2::*table;
  const char *dataSource;
  const char *searchLabel = "Keresés (magyar / latin név):";
  // One search field per index, Edit1 first.
  std::vector<const char *> searchIndexes = {"NEV", "LNEV"};
  int searchLength = 0;       // at most this many characters; 0: no limit
  const char *searchCaption;  // of the search error message
  // The count caption beside Label14; empty: Label14 stays an empty place; nullptr: no
  // count at all.
  const char *countCaption = "";
  std::vector<BrowserField> fields;
  // The picture fields, each with its own popup menu.
  std::vector<const char *> pictures = {"FOTO"};
  const char *picturesLabel = "Fotó";  // over the pictures; may be empty
  const char *pictureName = "Fotó";    // for screen readers; numbered when there are two
  QSize pictureSize = QSize(320, 240);
  const char *centerHint = "Fotó igazítása a mező közepére !";
  const char *stretchHint = "Fotó kitöltése az egész mezőre !";
  int editColumns = 1;           // the edits' columns (0: the fields stand over the picture)
  int columnRows = 0;            // the edits and check boxes of a column; 0: shared out evenly
  bool closeButton = true;       // "Befejezés"
  bool focusNextOnEnter = true;  // in the search fields and the edits
  bool emptySearchOnShow = false;
};

class KnowledgeBrowser : public forms::TFormBase {
  Q_OBJECT

 public:
  const BrowserBook &book() const { return book_; }
  // The shared table component, nullptr while there is none.
  storage::Table *table() const;

  void Edit1Change();
  void Edit2Change();
  void BitBtn1Click();

  // The control that shows a field (nullptr when the book has no such field).
  QWidget *fieldControl(const QString &field);

  forms::Lazy<QLineEdit> Edit1{this};
  forms::Lazy<QLineEdit> Edit2{this};  // the Latin name; nullptr in a book without one
  forms::Lazy<QLabel> Label14{this};   // the count; nullptr in a book without one
  forms::Lazy<dbctrls::DbNavigator> DBNavigator1{this};
  forms::Lazy<QPushButton> BitBtn1{this};  // "Befejezés"; nullptr in the flags window
  forms::Lazy<dbctrls::DbImage> DBImage1{this};
  forms::Lazy<dbctrls::DbImage> DBImage2{this};  // nullptr but in the plants window
  forms::Lazy<QMenu> PopupMenu1{this};
  forms::Lazy<QMenu> PopupMenu2{this};
  forms::Lazy<QAction> Igaztskzpre1{this};  // "Igazítás középre" of the first picture
  forms::Lazy<QAction> Kitlts1{this};       // "Kitöltés" of the first picture
  forms::Lazy<QAction> Igaztskzpre2{this};
  forms::Lazy<QAction> Kitlts2{this};

 protected:
  KnowledgeBrowser(BrowserBook book, QWidget *parent);

  void buildControls() override;
  void FormShow() override;

 private:
  QWidget *buildFields();
  QWidget *buildPictures();
  void search(QLineEdit *edit, const char *index);

  BrowserBook book_;
};

}  // namespace books
