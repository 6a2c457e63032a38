// TForm7: the fish add window. Collects a new species in unbound inputs, stages its habitat
// links in T_Hal_Eloh_Tmp, and stores the species with its links with "Tárol".
#pragma once

#include "masterdata/fish_forms.h"
#include "masterdata/master_forms.h"
#include "platform/forms/file_dialogs.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace dbctrls {
class DbGrid;
class DbImage;
class DbLookupComboBox;
}  // namespace dbctrls
namespace forms {
class ImageView;
class MaskEdit;
}  // namespace forms
namespace masterdata {
class PictureSlot;
}

class TForm7 : public masterdata::MasterAddForm {
  Q_OBJECT

 public:
  explicit TForm7(QWidget *parent = nullptr);

  void BitBtn4Click();       // "Hozzáad": stages a habitat link
  void rls2Click();          // the grid's "Törlés"
  void SpeedButton1Click();  // the master-data menu
  // The picture slots' menus.
  void Betltsfjlbl1Click();
  void Beolvassszkennerrl1Click();
  void rls1Click();
  void MenuItem1Click();
  void MenuItem2Click();
  void MenuItem4Click();

  // The values of the inputs as "Tárol" checks them.
  masterdata::NewFishInput input() const;

  forms::Lazy<QToolButton> SpeedButton1{this};
  forms::Lazy<QLineEdit> Edit1{this};            // NEV
  forms::Lazy<QLineEdit> Edit2{this};            // LNEV
  forms::Lazy<QComboBox> ComboBox1{this};        // RENDSZT
  forms::Lazy<forms::MaskEdit> MaskEdit1{this};  // SULY
  forms::Lazy<forms::MaskEdit> MaskEdit2{this};  // HOSSZ
  forms::Lazy<forms::MaskEdit> MaskEdit3{this};  // MKORL
  forms::Lazy<forms::MaskEdit> MaskEdit4{this};  // SKORL
  forms::Lazy<QComboBox> ComboBox2{this};        // IVARE
  forms::Lazy<QLineEdit> Edit3{this};            // IVIDK
  forms::Lazy<QLineEdit> Edit4{this};            // IKRASZ
  forms::Lazy<QDateEdit> DateTimePicker1{this};  // TIDOSZK
  forms::Lazy<QDateEdit> DateTimePicker2{this};  // TIDOSZV
  forms::Lazy<QCheckBox> CheckBox1{this};        // VEDETT
  forms::Lazy<QCheckBox> CheckBox2{this};        // NEMES
  forms::Lazy<QPlainTextEdit> Memo1{this};       // MEGJEL
  forms::Lazy<QPlainTextEdit> Memo2{this};       // ELETM
  forms::Lazy<QPlainTextEdit> Memo3{this};       // LEIR
  forms::Lazy<dbctrls::DbImage> DBImage1{this};  // FOTOA
  forms::Lazy<dbctrls::DbImage> DBImage2{this};  // FOTOB
  forms::Lazy<forms::ImageView> Image1{this};    // hidden work image
  forms::Lazy<masterdata::PictureSlot> PictureSlot1{this};
  forms::Lazy<masterdata::PictureSlot> PictureSlot2{this};
  forms::Lazy<dbctrls::DbLookupComboBox> DBLookupComboBox1{this};  // the habitat to stage
  forms::Lazy<QPushButton> BitBtn4{this};                          // "Hozzáad"
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};                      // the staged links
  forms::Lazy<QAction> rls2{this};
  forms::Lazy<QLabel> Label3{this};  // the number of staged links
  forms::FileDialog OpenPictureDialog1;

 protected:
  void buildTopPanel(QHBoxLayout *top) override;
  void buildFields(QWidget *panel) override;
  QString typedName() const override;
  void clearInputs(bool fullReset) override;
  void writeRecord(storage::Table &t) override;
  bool checkNewRecord(const QString &name) override;
  bool storeNewRecord(storage::Table &t, const QString &name) override;
  void discardStaged() override;
  // Staged links are thrown away only when the user says so; then they go however the
  // window closes.
  bool FormCloseQuery() override;
  void FormClose() override;

 private:
  void showLinkCount();
  masterdata::NewFishValues values_;
};

extern TForm7 *Form7;
