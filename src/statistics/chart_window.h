// The chart windows' frame: a top panel of a fixed height ending in a separator and
// "Befejezés", and the chart below it, made by the chart module when first needed (again when
// it could not be loaded the last time: its message reached the user then). The bar chart and
// the share-of-the-whole pie are its instances.
#pragma once

#include <QString>

#include "platform/forms/form_base.h"
#include "statistics/chart_module.h"

class QBoxLayout;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace statistics {

class ChartWindow : public forms::TFormBase {
  Q_OBJECT

 public:
  void BitBtn1Click();  // "Befejezés"

  // The chart's one title line.
  QString chartTitle() const;
  void setChartTitle(const QString &title);

  forms::Lazy<QFrame> Panel1{this};
  forms::Lazy<QFrame> Panel3{this};  // the separator before "Befejezés"
  forms::Lazy<QPushButton> BitBtn1{this};
  forms::Lazy<QWidget> Chart1{this};  // the chart's view

 protected:
  ChartWindow(const char *name, const QString &caption, int width, int height, QWidget *parent);

  // The window's column of panels with Panel1 at its top; the panel's row is returned.
  QHBoxLayout *buildTopPanel(int panelHeight, int marginX, int marginY, QVBoxLayout *&column);
  // The separator and "Befejezés" at the end of the top row.
  void endTopPanel(QHBoxLayout *row);
  // The chart the module made, shown in the layout.
  void showChart(Chart *made, QBoxLayout *layout, int stretch);
  virtual Chart &anyChart() = 0;

 private:
  int width_;
  int height_;
};

}  // namespace statistics
