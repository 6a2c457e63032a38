// The distribution windows: a count panel ("Adatgyűjtés", the count and "Befejezés"), a panel
// below it, and the result grid. DistributionWindow is the family's base and owns those
// controls, the walk into Stat_tmp and its progress display; the habitat window (TForm85) is
// built on it alone. The catch distributions add the chart button, the date range of the trips
// and what the bar chart and the pies read; the distributions by a trip field and by a trip's
// detail list are their instances.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

#include "platform/forms/form_base.h"
#include "statistics/distribution_chart_form.h"
#include "statistics/scratch_walk.h"
#include "statistics/statistics_rules.h"
#include "statistics/statistics_window.h"

class QFrame;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace dbctrls {
class DbGrid;
}
namespace forms {
class MaskEdit;
}

namespace statistics {

class DistributionWindow : public forms::TFormBase {
  Q_OBJECT

 public:
  void BitBtn2Click();  // "Adatgyűjtés"
  void BitBtn1Click();  // "Befejezés"

  forms::Lazy<QFrame> Panel1{this};        // the count panel
  forms::Lazy<QFrame> Panel2{this};        // the result grid's
  forms::Lazy<QFrame> Panel3{this};        // the progress or the date range, between the two
  forms::Lazy<QPushButton> BitBtn2{this};  // "Adatgyűjtés"
  forms::Lazy<QPushButton> BitBtn1{this};  // "Befejezés"
  forms::Lazy<QLabel> Label3{this};        // count caption
  forms::Lazy<QLabel> Label4{this};        // number of rows shown
  // "Elkészült:" over a walk's progress; in a form that does not walk, a date caption.
  forms::Lazy<QLabel> Label1{this};
  forms::Lazy<QLabel> Label2{this};  // percentage of the records walked
  forms::Lazy<QProgressBar> ProgressBar1{this};
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};

 protected:
  DistributionWindow(const char *name, const QString &caption, int width, int height, QWidget *parent);

  // The window's column of panels with the count panel at its top: collecting BitBtn2, the
  // chart button when the window has one, the count caption Label3 over the bold count Label4
  // ("0"), and closing BitBtn1.
  QVBoxLayout *buildCountPanel(const QString &countCaption, forms::Lazy<QPushButton> *chart = nullptr);
  // Panel3, added to the column.
  QFrame *buildMiddlePanel(QVBoxLayout *column);
  // Label1 "Elkészült:" with the percentage Label2 (right-aligned, blue, "0%") over the smooth
  // ProgressBar1, in Panel3.
  QVBoxLayout *buildProgress();
  // The result grid below; where its columns do not fit the window's own width, the window
  // grows just enough to show them all.
  void buildResultGrid(QVBoxLayout *column, ResultGrid grid);

  // A walk's showing: nothing counted, the progress at 0 of the records to walk, collecting
  // possible.
  void resetWalk(int records);
  // A walk's "Adatgyűjtés": collecting barred for the showing, the walk counted into Stat_tmp
  // under the hourglass with the progress held still, then the number of rows; returns the
  // kept total of the column (previous when nothing was counted).
  std::int64_t collectWalk(const QString &totalColumn, std::int64_t previous,
                           const std::function<void()> &walk);
  // The progress display of a walk over total records.
  WalkProgress walkProgress(int total) const;
  // A walk's close: Stat_tmp emptied.
  void emptyScratchOnClose();

  virtual void collect() = 0;
  // What the form lets go of before it closes.
  virtual void releaseResult() {}

 private:
  int width_;
  int height_;
};

// The catch distributions: the count panel with the summary chart BitBtn3, the date range of
// the trips in Panel3, and the result grid the bar chart and the pies read. Each instance lays
// out its own date panel and collects in its own way.
class CatchDistributionForm : public DistributionWindow, public DistributionSource {
  Q_OBJECT

 public:
  void BitBtn3Click();  // "Összes."

  // What the bar chart reads of the form.
  bool isSourceShowing() const override;
  QString fromDateText() const override;
  QString toDateText() const override;
  dbctrls::DbGrid *resultGrid() const override;

  forms::Lazy<QPushButton> BitBtn3{this};  // "Összes."
  forms::Lazy<forms::MaskEdit> MaskEdit1{this};
  forms::Lazy<forms::MaskEdit> MaskEdit2{this};

 protected:
  CatchDistributionForm(const char *name, const QString &caption, int width, int height, QWidget *parent);

  // The window's column of panels with the count panel, chart button included, at its top.
  QVBoxLayout *buildCountPanel(const QString &countCaption);
  // Panel3 for the date range, the two "9999.99.99" date fields made as wide as a date, added to
  // the column.
  QFrame *buildDatePanel(QVBoxLayout *column);

  // The captions of the two dates and the dash between them.
  struct DateLabels {
    QLabel *from;
    QLabel *dash;
    QLabel *to;
  };
  // The from-date under its caption, the dash, the to-date under its caption.
  QGridLayout *dateGrid(const DateLabels &labels);

  // The ending of the title of the form's own "Összes." chart.
  virtual QString summaryEnding() const = 0;

  // A collection over the range has given the rows the charts read.
  void rememberCollectedRange(const DateRange &range) { collected_ = range; }

 private:
  // The range of the last collection, as its fields read then; the chart titles name it, not
  // the fields as retyped since.
  DateRange collected_;
};

}  // namespace statistics
