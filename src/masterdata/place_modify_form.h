// TForm13: the fishing-place modify window. Edits the current place through data-aware
// controls and shows it on the map on request; "N" renames it, "G" changes its coordinates.
#pragma once

#include "masterdata/place_forms.h"

class QToolButton;

namespace dbctrls {
class DbMemo;
}

class TForm13 : public masterdata::PlaceForm<masterdata::MasterModifyForm> {
  Q_OBJECT

 public:
  explicit TForm13(QWidget *parent = nullptr);

  void SpeedButton2Click();  // "G": the coordinates dialog

  forms::Lazy<QToolButton> SpeedButton2{this};  // "G"
  forms::Lazy<dbctrls::DbEdit> DBEdit1{this};   // NEV, read-only
  forms::Lazy<dbctrls::DbEdit> DBEdit2{this};   // VIZT
  forms::Lazy<dbctrls::DbEdit> DBEdit3{this};   // TELEP
  forms::Lazy<dbctrls::DbEdit> DBEdit4{this};   // GPSSZ, read-only
  forms::Lazy<dbctrls::DbEdit> DBEdit5{this};   // GPSH, read-only
  forms::Lazy<dbctrls::DbMemo> DBMemo1{this};   // LEIR

 protected:
  void addTopButtons(QHBoxLayout *top) override;
  PlaceInputs makePlaceFields(QWidget *panel) override;
  void setEditable(bool on) override;
  void showRecord() override;
};

extern TForm13 *Form13;
