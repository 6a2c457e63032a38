// TForm3: the habitat add window. Collects a new habitat in unbound inputs and stores it with
// "Tárol".
#pragma once

#include "masterdata/master_forms.h"
#include "platform/forms/file_dialogs.h"

class QLineEdit;
class QPlainTextEdit;

namespace dbctrls {
class DbImage;
}
namespace forms {
class ImageView;
}
namespace masterdata {
class PictureSlot;
}

class TForm3 : public masterdata::MasterAddForm {
  Q_OBJECT

 public:
  explicit TForm3(QWidget *parent = nullptr);

  // The picture slot's menu.
  void Betltsfjlbl1Click();
  void Beolvassszkennerrl1Click();
  void rls1Click();

  forms::Lazy<QLineEdit> Edit1{this};       // "Név"
  forms::Lazy<QPlainTextEdit> Memo1{this};  // "Leírás"
  forms::Lazy<dbctrls::DbImage> DBImage1{this};
  forms::Lazy<forms::ImageView> Image1{this};  // hidden work image
  forms::Lazy<masterdata::PictureSlot> PictureSlot1{this};
  forms::FileDialog OpenPictureDialog1;

 protected:
  void buildFields(QWidget *panel) override;
  QString typedName() const override;
  void clearInputs(bool fullReset) override;
  void writeRecord(storage::Table &t) override;
};

extern TForm3 *Form3;
