// TForm110: the bar chart of the catch distributions, one bar per row of a distribution. A
// caller fills it in and shows it; its seven buttons then redraw it from another column of
// the distribution form it was opened over (the occurrences, the number and weight of all
// fish, of the noble fish and of the other fish).
#pragma once

#include <QColor>
#include <QString>

#include <vector>

#include "statistics/chart_window.h"

class QFrame;
class QLabel;
class QPushButton;

namespace dbctrls {
class DbGrid;
}
namespace storage {
class DataSet;
}

namespace statistics {

enum class SourceKind {
  GroupedQuery,  // one SQL statement groups the trips: F, C + F, SHSZ ... SEHS; weights read whole
  DetailList,    // rows of the scratch table: SZOV, TIZED, EGESZA ... TIZEDC; weights exact
};

// What a distribution form tells the bar chart about itself; fixed per form.
struct DistributionTexts {
  QString captionWords;      // of the window caption: "/" + words + " szerint/ - Diagram:"
  QString titleWords;        // of the chart title: "/" + words + " szerint/ - "
  QString labelColumn;       // each bar's label, read as text (F, or SZOV)
  QString occurrenceEnding;  // title ending of the "Előf." chart
  SourceKind kind = SourceKind::GroupedQuery;
};

// A catch distribution form as the bar chart reads it while it shows over the form. The catch
// distribution template (distribution_form.h) implements all but the texts, which each of its
// instances gives; the chart finds the forms by the global instance names of the family tables.
class DistributionSource {
 public:
  virtual ~DistributionSource() = default;
  // Whether the form is showing now.
  virtual bool isSourceShowing() const = 0;
  // The range of the collection the rows come from, as MaskEdit1 and MaskEdit2 read when it
  // ran, blanks and all.
  virtual QString fromDateText() const = 0;
  virtual QString toDateText() const = 0;
  // DBGrid1: its data set is walked from the first row and left on the last.
  virtual dbctrls::DbGrid *resultGrid() const = 0;
  virtual DistributionTexts distributionTexts() const = 0;
};

// The created window of that global instance name, when it is a distribution source.
DistributionSource *findDistributionSource(const QString &globalName);

// One bar as added: its value and its label (before the axis keeps equal labels apart).
struct Bar {
  double value = 0;
  QString label;
};

}  // namespace statistics

class TForm110 : public statistics::ChartWindow {
  Q_OBJECT

 public:
  explicit TForm110(QWidget *parent = nullptr);

  void BitBtn2Click();  // "Előf."
  void BitBtn3Click();  // "HSZ"
  void BitBtn4Click();  // "HS"
  void BitBtn5Click();  // "NHSZ"
  void BitBtn6Click();  // "NHS"
  void BitBtn7Click();  // "EHSZ"
  void BitBtn8Click();  // "EHS"

  // The bars as the fill-ins and the buttons use them. Bars are collected and drawn by
  // redraw(); each bar takes the automatic colour of its index.
  void clearBars();
  void addBar(double value, const QString &label);
  void redraw();
  const std::vector<statistics::Bar> &bars() const { return bars_; }
  // The seven chart buttons (BitBtn2 ... BitBtn8).
  void setChartButtonsEnabled(bool on);

  forms::Lazy<QFrame> Panel2{this};
  forms::LazyArray<QPushButton, 7> ChartButtons{this};  // BitBtn2 ... BitBtn8
  forms::Lazy<statistics::BarChart> Series1{this};      // the chart's bars, axes and title

 protected:
  void buildControls() override;
  statistics::Chart &anyChart() override { return chart(); }

 private:
  // Redraws from the showing distribution forms with the column of chart button i (0: "Előf.").
  void chartButtonClick(int button);
  void redrawFrom(const statistics::DistributionSource &source, int button);
  statistics::BarChart &chart();

  std::vector<statistics::Bar> bars_;
};

extern TForm110 *Form110;

namespace statistics {

enum class BarValue {
  Whole,  // read as a whole number; a real is rounded half to even
  Real,
};

// What a caller draws in the bar chart: one bar per row of rows, walked from the first to the
// last (and left there).
struct BarChartFill {
  QString caption;
  QString title;
  storage::DataSet *rows = nullptr;
  QString valueColumn;
  BarValue valueKind = BarValue::Whole;
  QString labelColumn;
  // The catch summary: the seven chart buttons are disabled while the window shows over it.
  bool lockChartButtons = false;
};

// The callers' fill-in: the guard on the caller's row-count label (caption "Figyelem:"), then
// caption, title and bars, and the window shown modally; returns when it is closed. A storage
// error while the rows are read reaches the caller, whose handler reports it. The catch
// summary's "H. s.", for example:
//   statistics::showBarChart(Label4, {caption, title, Query1, "SSULY", BarValue::Whole, "HAL", true});
void showBarChart(const QLabel *rowCount, const BarChartFill &fill);

// "Összes." of a distribution form: the occurrence chart of its result, titled with the form's
// date fields as they read and the given ending (the form's own, which may differ from the
// one the "Előf." button uses).
void showOccurrenceChart(const QLabel *rowCount, const DistributionSource &source,
                         const QString &titleEnding);

}  // namespace statistics
