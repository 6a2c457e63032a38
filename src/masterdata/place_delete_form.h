// TForm16: the fishing-place delete window. Shows the current place read-only, on the map
// on request, and deletes it with "Törlés" after a question.
#pragma once

#include "masterdata/master_forms.h"

class QAction;
class QMenu;

namespace dbctrls {
class DbEdit;
class DbImage;
class DbMemo;
}  // namespace dbctrls
namespace masterdata {
class MapArea;
}

class TForm16 : public masterdata::MasterDeleteForm {
  Q_OBJECT

 public:
  explicit TForm16(QWidget *parent = nullptr);

  void Label5Click();  // the map link

  forms::Lazy<dbctrls::DbEdit> DBEdit1{this};  // NEV
  forms::Lazy<dbctrls::DbEdit> DBEdit2{this};  // VIZT
  forms::Lazy<dbctrls::DbEdit> DBEdit3{this};  // TELEP
  forms::Lazy<dbctrls::DbEdit> DBEdit4{this};  // GPSSZ
  forms::Lazy<dbctrls::DbEdit> DBEdit5{this};  // GPSH
  forms::Lazy<dbctrls::DbMemo> DBMemo1{this};  // LEIR
  forms::Lazy<dbctrls::DbImage> DBImage1{this};
  forms::Lazy<dbctrls::DbImage> DBImage2{this};
  forms::Lazy<QMenu> PopupMenu1{this};
  forms::Lazy<QAction> Igaztskzpre1{this};  // "Igazítás középre"
  forms::Lazy<QAction> Kitlts1{this};       // "Kitöltés"
  forms::Lazy<QMenu> PopupMenu2{this};
  forms::Lazy<QAction> MenuItem1{this};  // "Igazítás középre"
  forms::Lazy<QAction> MenuItem2{this};  // "Kitöltés"
  forms::Lazy<masterdata::MapArea> MapArea1{this};

 protected:
  void buildFields(QWidget *panel) override;
  void showRecord() override;
  void deleteCurrent(storage::Table &t) override;
  void FormClose() override;
};

extern TForm16 *Form16;
