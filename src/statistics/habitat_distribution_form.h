// TForm85: the fish species per habitat. The fish table is walked in its order and under its
// filter, and every habitat link of each fish counts one for its habitat in Stat_tmp.
#pragma once

#include <cstdint>

#include "platform/forms/form_base.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace dbctrls {
class DbGrid;
}

class TForm85 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm85(QWidget *parent = nullptr);

  void FormShow() override;
  void FormClose() override;
  void BitBtn2Click();  // "Adatgyűjtés"
  void BitBtn1Click();  // "Befejezés"
  void DBGrid1DblClick();

  // The habitat links counted by the last collection that found any; 0 before.
  std::int64_t linkTotal() const { return linkTotal_; }

  forms::Lazy<QFrame> Panel1{this};
  forms::Lazy<QFrame> Panel2{this};
  forms::Lazy<QFrame> Panel3{this};
  forms::Lazy<QPushButton> BitBtn2{this};  // "Adatgyűjtés"
  forms::Lazy<QPushButton> BitBtn1{this};  // "Befejezés"
  forms::Lazy<QLabel> Label3{this};        // "Hal adatokban tárolt élőhelyek száma"
  forms::Lazy<QLabel> Label4{this};        // number of habitats found
  forms::Lazy<QLabel> Label1{this};        // "Elkészült:"
  forms::Lazy<QLabel> Label2{this};        // percentage of the fish walked
  forms::Lazy<QProgressBar> ProgressBar1{this};
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};

 protected:
  void buildControls() override;

 private:
  void collect();
  void walkFish();

  std::int64_t linkTotal_ = 0;
};

extern TForm85 *Form85;
