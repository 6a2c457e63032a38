// TForm85: the fish species per habitat. The fish table is walked in its order and under its
// filter, and every habitat link of each fish counts one for its habitat in Stat_tmp.
#pragma once

#include <cstdint>

#include "statistics/distribution_form.h"

class TForm85 : public statistics::DistributionWindow {
  Q_OBJECT

 public:
  explicit TForm85(QWidget *parent = nullptr);

  void FormShow() override;
  void FormClose() override;
  void DBGrid1DblClick();

  // The habitat links counted by the last collection that found any; 0 before.
  std::int64_t linkTotal() const { return linkTotal_; }

 protected:
  void buildControls() override;
  void collect() override;

 private:
  void walkFish();

  std::int64_t linkTotal_ = 0;
};

extern TForm85 *Form85;
