// The catch distribution template: a count panel ("Adatgyűjtés", "Összes.", the count and
// "Befejezés"), the date range of the trips, and the result grid the bar chart and the pies
// read. The distributions by a trip field and by a trip's detail list are its instances; each
// builds its own date panel and collects in its own way.
#pragma once

#include <QString>

#include "platform/forms/form_base.h"
#include "statistics/distribution_chart_form.h"
#include "statistics/statistics_window.h"

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dbctrls {
class DbGrid;
}
namespace forms {
class MaskEdit;
}

namespace statistics {

class CatchDistributionForm : public forms::TFormBase, public DistributionSource {
  Q_OBJECT

 public:
  void BitBtn2Click();  // "Adatgyűjtés"
  void BitBtn3Click();  // "Összes."
  void BitBtn1Click();  // "Befejezés"

  // What the bar chart reads of the form.
  bool isSourceShowing() const override;
  QString fromDateText() const override;
  QString toDateText() const override;
  dbctrls::DbGrid *resultGrid() const override;

  forms::Lazy<QFrame> Panel1{this};
  forms::Lazy<QFrame> Panel2{this};
  forms::Lazy<QFrame> Panel3{this};
  forms::Lazy<QPushButton> BitBtn2{this};  // "Adatgyűjtés"
  forms::Lazy<QPushButton> BitBtn3{this};  // "Összes."
  forms::Lazy<QPushButton> BitBtn1{this};  // "Befejezés"
  forms::Lazy<QLabel> Label3{this};        // count caption
  forms::Lazy<QLabel> Label4{this};        // number of rows shown
  forms::Lazy<forms::MaskEdit> MaskEdit1{this};
  forms::Lazy<forms::MaskEdit> MaskEdit2{this};
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};

 protected:
  CatchDistributionForm(const char *name, const QString &caption, int width, int height, QWidget *parent);

  // The window's column of panels with the count panel at its top.
  QVBoxLayout *buildCountPanel(const QString &countCaption);
  // Panel3 for the date range (the two date fields made), added to the column.
  QFrame *buildDatePanel(QVBoxLayout *column);
  // The result grid below; the eight columns do not fit the window's own width, so it grows just
  // enough to show them all.
  void buildResultGrid(QVBoxLayout *column, ResultGrid grid);

  virtual void collect() = 0;
  // The ending of the title of the form's own "Összes." chart.
  virtual QString summaryEnding() const = 0;
  // What the form lets go of before it closes.
  virtual void releaseResult() {}

 private:
  int width_;
  int height_;
};

}  // namespace statistics
