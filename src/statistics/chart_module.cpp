// The chart module: the only code that links the chart library (see chart_module.h).
#include "statistics/chart_module.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QLegend>
#include <QLinearGradient>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

void styleChart(QChartView *view, int titlePointSize) {
  QChart *chart = view->chart();
  QLinearGradient green(0, 0, 0, 1);
  green.setCoordinateMode(QGradient::ObjectBoundingMode);
  green.setColorAt(0, QColor(0x00, 0xE0, 0x00));
  green.setColorAt(1, QColor(0xDC, 0xFA, 0xDC));
  chart->setBackgroundBrush(green);
  chart->setBackgroundRoundness(0);
  chart->setPlotAreaBackgroundVisible(false);
  chart->legend()->hide();
  chart->setAnimationOptions(QChart::NoAnimation);
  // Axis numbers with the user's decimal comma.
  chart->setLocalizeNumbers(true);
  QFont title = chart->titleFont();
  title.setBold(true);
  title.setUnderline(true);
  if (titlePointSize > 0) title.setPointSize(titlePointSize);
  chart->setTitleFont(title);
  view->setRenderHint(QPainter::Antialiasing);
  // Zooming and panning stay off: the view takes no rubber band.
  view->setRubberBand(QChartView::NoRubberBand);
}

template <class Interface>
class ChartView : public QChartView, public Interface {
 public:
  ChartView(QWidget *parent, int titlePointSize) : QChartView(parent) { styleChart(this, titlePointSize); }
  QWidget *widget() override { return this; }
  QString title() const override { return chart()->title(); }
  void setTitle(const QString &title) override { chart()->setTitle(title); }
};

class BarChartView final : public ChartView<statistics::BarChart> {
 public:
  BarChartView(QWidget *parent, int titlePointSize) : ChartView(parent, titlePointSize) {
    QChart *c = chart();
    series_ = new QStackedBarSeries(c);
    series_->setBarWidth(0.7);
    series_->setLabelsVisible(false);
    c->addSeries(series_);
    axisX_ = new QBarCategoryAxis(c);
    axisY_ = new QValueAxis(c);
    c->addAxis(axisX_, Qt::AlignBottom);
    c->addAxis(axisY_, Qt::AlignLeft);
    series_->attachAxis(axisX_);
    series_->attachAxis(axisY_);
  }

  void setSets(const std::vector<statistics::BarSet> &sets) override {
    series_->clear();
    QList<QBarSet *> made;
    for (const statistics::BarSet &s : sets) {
      auto *set = new QBarSet(QString());
      set->append(s.values);
      set->setColor(s.color);
      set->setBorderColor(s.color.darker(130));
      made << set;
    }
    series_->append(made);
  }

  std::vector<statistics::BarSet> sets() const override {
    std::vector<statistics::BarSet> out;
    for (QBarSet *set : series_->barSets()) {
      statistics::BarSet s{{}, set->color()};
      for (qsizetype i = 0; i < set->count(); ++i) s.values << set->at(i);
      out.push_back(std::move(s));
    }
    return out;
  }

  void setValueAxis(double top, int ticks, int decimals) override {
    axisY_->setRange(0, top);
    axisY_->setTickCount(ticks);
    axisY_->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
  }

  void setCategories(const QStringList &labels) override {
    // Measured as the user sees them: the zero-width spaces that keep equal labels apart take
    // no room.
    const QFontMetrics fm(axisX_->labelsFont());
    int widest = 0;
    for (const QString &l : labels)
      widest = std::max(widest, fm.horizontalAdvance(QString(l).remove(QChar(0x200B))));
    const qreal place = chart()->plotArea().width() / std::max<qsizetype>(labels.size(), 1);
    const bool aslant = widest + 6 > place;
    axisX_->setLabelsAngle(aslant ? -90 : 0);
    axisX_->setTruncateLabels(!aslant);
    // All the places at once: the axis lays its labels out once.
    axisX_->setCategories(labels);
  }

  QStringList categories() const override { return axisX_->categories(); }

 private:
  QStackedBarSeries *series_;
  QBarCategoryAxis *axisX_;
  QValueAxis *axisY_;
};

class PieChartView final : public ChartView<statistics::PieChart> {
 public:
  explicit PieChartView(QWidget *parent) : ChartView(parent, 0) {
    series_ = new QPieSeries(chart());
    series_->setPieSize(0.75);
    chart()->addSeries(series_);
  }

  void setSlices(const std::vector<statistics::PieSlice> &slices) override {
    series_->clear();
    for (const statistics::PieSlice &s : slices) {
      QPieSlice *slice = series_->append(s.label, s.value);
      slice->setColor(s.color);
      slice->setBorderColor(Qt::black);
      slice->setLabelVisible(true);
      slice->setLabelArmLengthFactor(0.2);
    }
  }

  std::vector<statistics::PieSlice> slices() const override {
    std::vector<statistics::PieSlice> out;
    for (QPieSlice *s : series_->slices()) out.push_back({s->label(), s->value(), s->color()});
    return out;
  }

 private:
  QPieSeries *series_;
};

}  // namespace

extern "C" Q_DECL_EXPORT statistics::BarChart *tarkolinCreateBarChart(QWidget *parent, int titlePointSize) {
  return new BarChartView(parent, titlePointSize);
}

extern "C" Q_DECL_EXPORT statistics::PieChart *tarkolinCreatePieChart(QWidget *parent) {
  return new PieChartView(parent);
}

// Both ends must agree on the shapes of the two functions.
static_assert(std::is_same_v<decltype(&tarkolinCreateBarChart), statistics::CreateBarChartFn>);
static_assert(std::is_same_v<decltype(&tarkolinCreatePieChart), statistics::CreatePieChartFn>);
