// TForm13: the fishing-place modify window. Edits the current place through data-aware
// controls and shows it on the map on request; "N" renames it, "G" changes its coordinates.
#pragma once

#include "masterdata/master_forms.h"
#include "platform/forms/file_dialogs.h"

namespace dbctrls {
class DbEdit;
class DbImage;
class DbMemo;
}  // namespace dbctrls
namespace forms {
class ImageView;
}
namespace masterdata {
class MapArea;
class PictureSlot;
}  // namespace masterdata

class TForm13 : public masterdata::MasterModifyForm {
  Q_OBJECT

 public:
  explicit TForm13(QWidget *parent = nullptr);

  // The two picture slots' menus.
  void Betltsfjlbl1Click();
  void Beolvassszkennerrl1Click();
  void rls1Click();
  void MenuItem1Click();
  void MenuItem2Click();
  void MenuItem4Click();
  void SpeedButton2Click();  // "G": the coordinates dialog
  void Label5Click();        // the map link

  forms::Lazy<QToolButton> SpeedButton2{this};  // "G"
  forms::Lazy<dbctrls::DbEdit> DBEdit1{this};   // NEV, read-only
  forms::Lazy<dbctrls::DbEdit> DBEdit2{this};   // VIZT
  forms::Lazy<dbctrls::DbEdit> DBEdit3{this};   // TELEP
  forms::Lazy<dbctrls::DbEdit> DBEdit4{this};   // GPSSZ, read-only
  forms::Lazy<dbctrls::DbEdit> DBEdit5{this};   // GPSH, read-only
  forms::Lazy<dbctrls::DbMemo> DBMemo1{this};   // LEIR
  forms::Lazy<dbctrls::DbImage> DBImage1{this};
  forms::Lazy<dbctrls::DbImage> DBImage2{this};
  forms::Lazy<forms::ImageView> Image1{this};  // hidden work image
  forms::Lazy<masterdata::PictureSlot> PictureSlot1{this};
  forms::Lazy<masterdata::PictureSlot> PictureSlot2{this};
  forms::Lazy<masterdata::MapArea> MapArea1{this};
  forms::FileDialog OpenPictureDialog1;

 protected:
  void addTopButtons(QHBoxLayout *top) override;
  void buildFields(QWidget *panel) override;
  void setEditable(bool on) override;
  void showRecord() override;
  void FormClose() override;
};

extern TForm13 *Form13;
