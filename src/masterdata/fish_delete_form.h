// TForm11: the fish delete window. Shows the current species read-only with its habitats;
// "Törlés" deletes it together with its habitat links.
#pragma once

#include "masterdata/master_forms.h"

class QMenu;

namespace dbctrls {
class DbCheckBox;
class DbEdit;
class DbGrid;
class DbImage;
class DbMemo;
}  // namespace dbctrls

class TForm11 : public masterdata::MasterDeleteForm {
  Q_OBJECT

 public:
  explicit TForm11(QWidget *parent = nullptr);

  forms::LazyArray<dbctrls::DbEdit, 12> DBEdit{this};  // DBEdit1 (NEV) ... DBEdit12
  forms::Lazy<dbctrls::DbCheckBox> DBCheckBox1{this};  // VEDETT
  forms::Lazy<dbctrls::DbCheckBox> DBCheckBox2{this};  // NEMES
  forms::Lazy<dbctrls::DbMemo> DBMemo1{this};          // MEGJEL
  forms::Lazy<dbctrls::DbMemo> DBMemo2{this};          // ELETM
  forms::Lazy<dbctrls::DbMemo> DBMemo3{this};          // LEIR
  forms::Lazy<dbctrls::DbImage> DBImage1{this};        // FOTOA
  forms::Lazy<dbctrls::DbImage> DBImage2{this};        // FOTOB
  forms::Lazy<QMenu> PopupMenu1{this};
  forms::Lazy<QMenu> PopupMenu2{this};
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};  // the fish's links

 protected:
  void buildFields(QWidget *panel) override;
  void showRecord() override;
  void deleteCurrent(storage::Table &t) override;
};

extern TForm11 *Form11;
