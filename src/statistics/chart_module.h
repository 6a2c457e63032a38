// The boundary between the statistics windows and the module that links the chart library (see
// platform/shell/modules.h): charts are drawn only when a statistics window shows one, so the
// program does not load that library, and the OpenGL libraries it pulls in, at every start.
// The module hands each chart over as the interface below; this side never sees its classes.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace statistics {

inline const QString kChartModule = QStringLiteral("tarkolin_charts");

// A chart on the statistics look: a vertical gradient from bright green to pale green, a bold
// underlined title, no legend, no animation, no zooming, axis numbers with the user's decimal
// comma. Its texts are never cut short: a title wider than the chart wraps between words.
class Chart {
 public:
  virtual ~Chart() = default;
  // The view: a child of the parent it was made for, which deletes it (and the chart with it).
  virtual QWidget *widget() = 0;
  virtual QString title() const = 0;
  virtual void setTitle(const QString &title) = 0;
};

// One set of stacked bars: its value at every place of the category axis, in one colour (the
// border a shade darker).
struct BarSet {
  QList<double> values;
  QColor color;
  bool operator==(const BarSet &) const = default;
};

// The bar chart: sets stacked at the places of a category axis, over a value axis from 0.
class BarChart : public Chart {
 public:
  // Replaces every set.
  virtual void setSets(const std::vector<BarSet> &sets) = 0;
  virtual std::vector<BarSet> sets() const = 0;
  // From 0 to top, in ticks lines, its numbers with the given decimals.
  virtual void setValueAxis(double top, int ticks, int decimals) = 0;
  // One label per place. They are laid out in the room the chart gives them once it is laid
  // out (and again when that changes): broken between words or after a hyphen where wider than
  // their place; only a label with a piece wider than its place turns upright; never cut short.
  virtual void setCategories(const QStringList &labels) = 0;
  virtual QStringList categories() const = 0;
};

// One slice of a pie, its label shown beside it on a short arm.
struct PieSlice {
  QString label;
  double value = 0;
  QColor color;
  bool operator==(const PieSlice &) const = default;
};

// The pie chart: its slices, black bordered, clockwise from the top; the pie is made small
// enough for every label to stay clear of the title and inside the frame.
class PieChart : public Chart {
 public:
  // Replaces every slice.
  virtual void setSlices(const std::vector<PieSlice> &slices) = 0;
  virtual std::vector<PieSlice> slices() const = 0;
};

// The two charts, made as children of the parent. The bar chart's title has the given size in
// points (0 keeps the default size).
using CreateBarChartFn = BarChart *(*)(QWidget *parent, int titlePointSize);
inline constexpr char kCreateBarChart[] = "tarkolinCreateBarChart";
using CreatePieChartFn = PieChart *(*)(QWidget *parent);
inline constexpr char kCreatePieChart[] = "tarkolinCreatePieChart";

}  // namespace statistics
