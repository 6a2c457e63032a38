// TForm11: the fish delete window. Shows the current species read-only with its habitats;
// "Törlés" deletes it together with its habitat links.
#pragma once

#include "masterdata/fish_forms.h"

class QMenu;

class TForm11 : public masterdata::MasterDeleteForm, public masterdata::BoundFishFields {
  Q_OBJECT

 public:
  explicit TForm11(QWidget *parent = nullptr);

  forms::Lazy<dbctrls::DbImage> DBImage1{this};  // FOTOA
  forms::Lazy<dbctrls::DbImage> DBImage2{this};  // FOTOB
  forms::Lazy<QMenu> PopupMenu1{this};
  forms::Lazy<QMenu> PopupMenu2{this};
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};  // the fish's links

 protected:
  void buildFields(QWidget *panel) override;
  void showRecord() override;
  void deleteCurrent(storage::Table &t) override;
};

extern TForm11 *Form11;
