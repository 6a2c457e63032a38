// TForm8: the fish modify window. Edits the current species through data-aware controls and
// adds or removes its habitat links directly; "N" renames it, "R" changes its taxonomy.
#pragma once

#include "masterdata/fish_forms.h"

class TForm8 : public masterdata::FishForm<masterdata::MasterModifyForm>, public masterdata::BoundFishFields {
  Q_OBJECT

 public:
  explicit TForm8(QWidget *parent = nullptr);

  void BitBtn4Click() override;  // "Hozzáad": links a habitat
  void rls2Click() override;     // the grid's "Törlés"
  void SpeedButton2Click();      // "R": the taxonomy dialog
  void SpeedButton3Click() { openMasterMenu(); }

  forms::Lazy<QToolButton> SpeedButton2{this};  // "R"
  forms::Lazy<QToolButton> SpeedButton3{this};  // the master-data menu

 protected:
  masterdata::FishFieldControls makeSpeciesFields(QWidget *panel) override;
  void addTopButtons(QHBoxLayout *top) override;
  void setEditable(bool on) override;
  void showRecord() override;
};

extern TForm8 *Form8;
