// TForm12: the fishing-place add window. Collects a new place in unbound inputs, shows it
// on the map on request and stores it with "Tárol".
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
class MapArea;
class PictureSlot;
}  // namespace masterdata

class TForm12 : public masterdata::MasterAddForm {
  Q_OBJECT

 public:
  explicit TForm12(QWidget *parent = nullptr);

  // The two picture slots' menus.
  void Betltsfjlbl1Click();
  void Beolvassszkennerrl1Click();
  void rls1Click();
  void MenuItem1Click();
  void MenuItem2Click();
  void MenuItem4Click();
  // Leaving the latitude or the longitude entry checks its characters.
  void Edit4Exit();
  void Edit5Exit();
  // The map link.
  void Label5Click();

  forms::Lazy<QLineEdit> Edit1{this};       // "Név"
  forms::Lazy<QLineEdit> Edit2{this};       // "Vízterület"
  forms::Lazy<QLineEdit> Edit3{this};       // "Legközelebbi település"
  forms::Lazy<QLineEdit> Edit4{this};       // "GPS szélesség"
  forms::Lazy<QLineEdit> Edit5{this};       // "GPS hosszúság"
  forms::Lazy<QPlainTextEdit> Memo1{this};  // "Leírás"
  forms::Lazy<dbctrls::DbImage> DBImage1{this};
  forms::Lazy<dbctrls::DbImage> DBImage2{this};
  forms::Lazy<forms::ImageView> Image1{this};  // hidden work image
  forms::Lazy<masterdata::PictureSlot> PictureSlot1{this};
  forms::Lazy<masterdata::PictureSlot> PictureSlot2{this};
  forms::Lazy<masterdata::MapArea> MapArea1{this};
  forms::FileDialog OpenPictureDialog1;

 protected:
  void buildFields(QWidget *panel) override;
  QString typedName() const override;
  void clearInputs(bool fullReset) override;
  bool checkNewRecord(const QString &name) override;
  bool storeNewRecord(storage::Table &t, const QString &name) override;
  void writeRecord(storage::Table &t) override;
  void FormClose() override;
  bool eventFilter(QObject *watched, QEvent *e) override;
};

extern TForm12 *Form12;
