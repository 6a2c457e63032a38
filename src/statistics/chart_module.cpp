// The chart module: the only code that links the chart library (see chart_module.h).
#include "statistics/chart_module.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QLegend>
#include <QLinearGradient>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <utility>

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

// Greedy word wrap of a text into lines no wider than width; a word wider than the width
// stands on a line of its own.
QStringList wrapWords(const QString &text, const QFontMetricsF &fm, qreal width) {
  QStringList lines;
  QString line;
  for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    if (!line.isEmpty() && fm.horizontalAdvance(longer) > width) {
      lines << line;
      line = word;
    } else {
      line = longer;
    }
  }
  if (!line.isEmpty() || lines.isEmpty()) lines << line;
  return lines;
}

// Lines as the chart shows them: its texts are rich text, so each line is escaped; lines of a
// wrapped text are centred under one another. The tail (zero-width spaces) ends the last line.
QString htmlLines(const QStringList &lines, const QString &tail = QString()) {
  QStringList escaped;
  for (const QString &l : lines) escaped << l.toHtmlEscaped();
  const QString text = escaped.join(QStringLiteral("<br>")) + tail;
  return lines.size() > 1 ? QStringLiteral("<center>") + text + QStringLiteral("</center>") : text;
}

// A category label's text and its trailing zero-width spaces: the spaces stay after the
// lines, so that equal labels stay apart.
std::pair<QString, QString> splitLabel(const QString &label) {
  qsizetype end = label.size();
  while (end > 0 && label[end - 1] == QChar(0x200B)) --end;
  return {label.left(end), label.mid(end)};
}

template <class Interface>
class ChartView : public QChartView, public Interface {
 public:
  ChartView(QWidget *parent, int titlePointSize) : QChartView(parent) {
    styleChart(this, titlePointSize);
    titleFont_ = chart()->titleFont();
  }
  QWidget *widget() override { return this; }
  QString title() const override { return title_; }
  void setTitle(const QString &title) override {
    title_ = title;
    fitTitle();
  }

 protected:
  void resizeEvent(QResizeEvent *event) override {
    QChartView::resizeEvent(event);
    fitTitle();
  }

 private:
  // The title stays whole: it wraps between words to the chart's width, and only a word wider
  // than the chart makes the font smaller.
  void fitTitle() {
    QChart *c = chart();
    const qreal width = c->size().width() - c->margins().left() - c->margins().right() - 24;
    QFont font = titleFont_;
    QStringList lines{title_};
    if (width > 0) {
      for (;;) {
        const QFontMetricsF fm(font);
        lines = wrapWords(title_, fm, width);
        const bool fits = std::all_of(lines.begin(), lines.end(),
                                      [&](const QString &l) { return fm.horizontalAdvance(l) <= width; });
        if (fits || font.pointSizeF() <= 6) break;
        font.setPointSizeF(font.pointSizeF() - 0.5);
      }
    }
    if (c->titleFont() != font) c->setTitleFont(font);
    const QString html = htmlLines(lines);
    if (c->title() != html) c->setTitle(html);
  }

  QString title_;
  QFont titleFont_;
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
    // The labels' room is known only once the chart is laid out, and again at every change.
    connect(c, &QChart::plotAreaChanged, this, [this] { layOutCategories(); });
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
    labels_ = labels;
    shownLabels_.clear();
    layOutCategories();
  }
  QStringList categories() const override { return labels_; }

 private:
  // Each label in the room of its place: on one line when it fits, else wrapped between
  // words; only a word wider than its place turns all labels upright.
  void layOutCategories() {
    const QRectF plot = chart()->plotArea();
    if (labels_.isEmpty() || plot.width() <= 0) {
      showCategories(labels_, 0);
      return;
    }
    const QFontMetricsF fm(axisX_->labelsFont());
    // The axis gives each label the width of a place (it counts one more than there are
    // labels), less its padding on both sides.
    const qreal room = plot.width() / qreal(labels_.size() + 1) - 12;
    QStringList shown;
    bool upright = false;
    for (const QString &label : labels_) {
      const auto [text, tail] = splitLabel(label);
      const QStringList lines = wrapWords(text, fm, room);
      for (const QString &l : lines) upright = upright || fm.horizontalAdvance(l) > room;
      shown << htmlLines(lines, tail);
    }
    if (upright) {
      // Turned, a label runs down the chart; the axis is given about a third of its height
      // (more is squeezed and cut), so a longer label takes lines side by side.
      const qreal down = chart()->size().height() * 0.3;
      shown.clear();
      for (const QString &label : labels_) {
        const auto [text, tail] = splitLabel(label);
        shown << htmlLines(wrapWords(text, fm, down), tail);
      }
    }
    showCategories(shown, upright ? -90 : 0);
  }

  void showCategories(const QStringList &shown, int angle) {
    if (axisX_->labelsAngle() != angle) axisX_->setLabelsAngle(angle);
    axisX_->setTruncateLabels(false);
    if (shownLabels_ == shown && axisX_->categories() == shown) return;
    shownLabels_ = shown;
    // All the places at once: the axis lays its labels out once.
    axisX_->setCategories(shown);
  }

  QStackedBarSeries *series_;
  QBarCategoryAxis *axisX_;
  QValueAxis *axisY_;
  QStringList labels_;
  QStringList shownLabels_;
};

class PieChartView final : public ChartView<statistics::PieChart> {
 public:
  explicit PieChartView(QWidget *parent) : ChartView(parent, 0) {
    series_ = new QPieSeries(chart());
    series_->setPieSize(kLargestPie);
    chart()->addSeries(series_);
    connect(chart(), &QChart::plotAreaChanged, this, [this] { fitPie(); });
  }

  void setSlices(const std::vector<statistics::PieSlice> &slices) override {
    series_->clear();
    for (const statistics::PieSlice &s : slices) {
      QPieSlice *slice = series_->append(s.label, s.value);
      slice->setColor(s.color);
      slice->setBorderColor(Qt::black);
      slice->setLabelVisible(true);
      slice->setLabelArmLengthFactor(kArm);
    }
    fitPie();
  }

  std::vector<statistics::PieSlice> slices() const override {
    std::vector<statistics::PieSlice> out;
    for (QPieSlice *s : series_->slices()) out.push_back({s->label(), s->value(), s->color()});
    return out;
  }

 private:
  static constexpr qreal kLargestPie = 0.75;
  static constexpr qreal kArm = 0.2;

  // The pie as large as it may be while every label, at the end of its arm, stays inside the
  // plot area: clear of the title above and of the frame all round.
  void fitPie() {
    const QRectF plot = chart()->plotArea();
    if (plot.isEmpty()) return;
    qreal widest = 0, high = 0;
    for (QPieSlice *s : series_->slices()) {
      const QFontMetricsF fm(s->labelFont());
      widest = std::max(widest, fm.horizontalAdvance(s->label()));
      high = std::max(high, fm.height());
    }
    const qreal pad = 6;
    // Qt draws the pie with a radius of size × half the shorter side, the label beyond the
    // arm's end.
    const qreal half = std::min(plot.width(), plot.height()) / 2;
    const qreal byHeight = (plot.height() / 2 - high - pad) / (1 + kArm);
    const qreal byWidth = (plot.width() / 2 - widest - pad) / (1 + kArm);
    const qreal size = std::clamp(std::min(byHeight, byWidth) / half, 0.2, kLargestPie);
    if (!qFuzzyCompare(series_->pieSize(), size)) series_->setPieSize(size);
  }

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
