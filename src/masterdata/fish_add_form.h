// TForm7: the fish add window. Collects a new species in unbound inputs, stages its habitat
// links in T_Hal_Eloh_Tmp, and stores the species with its links with "Tárol".
#pragma once

#include "masterdata/fish_forms.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPlainTextEdit;

namespace forms {
class MaskEdit;
}

class TForm7 : public masterdata::FishForm<masterdata::MasterAddForm> {
  Q_OBJECT

 public:
  explicit TForm7(QWidget *parent = nullptr);

  void BitBtn4Click() override;  // "Hozzáad": stages a habitat link
  void rls2Click() override;     // the grid's "Törlés"
  void SpeedButton1Click() { openMasterMenu(); }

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
  forms::Lazy<QLabel> Label3{this};              // the number of staged links

 protected:
  void buildTopPanel(QHBoxLayout *top) override;
  masterdata::FishFieldControls makeSpeciesFields(QWidget *panel) override;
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
