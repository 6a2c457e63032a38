// TForm8: the fish modify window. Edits the current species through data-aware controls and
// adds or removes its habitat links directly; "N" renames it, "R" changes its taxonomy.
#pragma once

#include "masterdata/fish_forms.h"
#include "masterdata/master_forms.h"
#include "platform/forms/file_dialogs.h"

class QAction;
class QPushButton;
class QToolButton;

namespace dbctrls {
class DbCheckBox;
class DbEdit;
class DbGrid;
class DbImage;
class DbLookupComboBox;
class DbMemo;
}  // namespace dbctrls
namespace forms {
class ImageView;
}
namespace masterdata {
class PictureSlot;
}

class TForm8 : public masterdata::MasterModifyForm {
  Q_OBJECT

 public:
  explicit TForm8(QWidget *parent = nullptr);

  void BitBtn4Click();       // "Hozzáad": links a habitat
  void rls2Click();          // the grid's "Törlés"
  void SpeedButton2Click();  // "R": the taxonomy dialog
  void SpeedButton3Click();  // the master-data menu
  // The picture slots' menus.
  void Betltsfjlbl1Click();
  void Beolvassszkennerrl1Click();
  void rls1Click();
  void MenuItem1Click();
  void MenuItem2Click();
  void MenuItem4Click();

  forms::LazyArray<dbctrls::DbEdit, 12> DBEdit{this};  // DBEdit[0] is DBEdit1 (NEV) ... DBEdit12
  forms::Lazy<dbctrls::DbCheckBox> DBCheckBox1{this};  // VEDETT
  forms::Lazy<dbctrls::DbCheckBox> DBCheckBox2{this};  // NEMES
  forms::Lazy<dbctrls::DbMemo> DBMemo1{this};          // MEGJEL
  forms::Lazy<dbctrls::DbMemo> DBMemo2{this};          // ELETM
  forms::Lazy<dbctrls::DbMemo> DBMemo3{this};          // LEIR
  forms::Lazy<dbctrls::DbImage> DBImage1{this};        // FOTOA
  forms::Lazy<dbctrls::DbImage> DBImage2{this};        // FOTOB
  forms::Lazy<forms::ImageView> Image1{this};          // hidden work image
  forms::Lazy<masterdata::PictureSlot> PictureSlot1{this};
  forms::Lazy<masterdata::PictureSlot> PictureSlot2{this};
  forms::Lazy<dbctrls::DbLookupComboBox> DBLookupComboBox1{this};  // the habitat to link
  forms::Lazy<QPushButton> BitBtn4{this};                          // "Hozzáad"
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};                      // the fish's links
  forms::Lazy<QAction> rls2{this};
  forms::Lazy<QToolButton> SpeedButton2{this};  // "R"
  forms::Lazy<QToolButton> SpeedButton3{this};  // the master-data menu
  forms::FileDialog OpenPictureDialog1;

 protected:
  void buildFields(QWidget *panel) override;
  void addTopButtons(QHBoxLayout *top) override;
  void setEditable(bool on) override;
  void showRecord() override;

 private:
  masterdata::FishBoundFields bound_;
};

extern TForm8 *Form8;
