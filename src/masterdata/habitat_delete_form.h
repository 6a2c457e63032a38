// TForm6: the habitat delete window. Shows the current habitat read-only; the navigator's
// delete button deletes it once the data module's handler has asked.
#pragma once

#include "masterdata/master_forms.h"

class QAction;
class QMenu;

namespace dbctrls {
class DbEdit;
class DbImage;
class DbMemo;
}  // namespace dbctrls

class TForm6 : public masterdata::MasterDeleteForm {
  Q_OBJECT

 public:
  explicit TForm6(QWidget *parent = nullptr);

  forms::Lazy<dbctrls::DbEdit> DBEdit1{this};  // NEV
  forms::Lazy<dbctrls::DbMemo> DBMemo1{this};  // LEIR
  forms::Lazy<dbctrls::DbImage> DBImage1{this};
  forms::Lazy<QMenu> PopupMenu1{this};
  forms::Lazy<QAction> Igaztskzpre1{this};  // "Igazítás középre"
  forms::Lazy<QAction> Kitlts1{this};       // "Kitöltés"

 protected:
  void buildFields(QWidget *panel) override;
  void showRecord() override;
};

extern TForm6 *Form6;
