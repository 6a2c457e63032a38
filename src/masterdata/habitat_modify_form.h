// TForm4: the habitat modify window. Edits the current habitat through data-aware controls;
// "N" opens the rename dialog.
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
class PictureSlot;
}

class TForm4 : public masterdata::MasterModifyForm {
  Q_OBJECT

 public:
  explicit TForm4(QWidget *parent = nullptr);

  // The picture slot's menu.
  void Betltsfjlbl1Click();
  void Beolvassszkennerrl1Click();
  void rls1Click();

  forms::Lazy<dbctrls::DbEdit> DBEdit1{this};  // NEV, read-only
  forms::Lazy<dbctrls::DbMemo> DBMemo1{this};  // LEIR
  forms::Lazy<dbctrls::DbImage> DBImage1{this};
  forms::Lazy<forms::ImageView> Image1{this};  // hidden work image
  forms::Lazy<masterdata::PictureSlot> PictureSlot1{this};
  forms::FileDialog OpenPictureDialog1;

 protected:
  void buildFields(QWidget *panel) override;
  void setEditable(bool on) override;
  void showRecord() override;
};

extern TForm4 *Form4;
