// The chart module: the only code that links the chart library (see chart_module.h).
#include "statistics/chart_module.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLinearGradient>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QTextDocument>
#include <QTextOption>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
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

// The pieces a text may be broken into: its words, and with afterHyphens also the parts of a
// word after each hyphen ("Ráckevei-" "Duna"). A piece that starts a word but the first
// carries the blank before it.
QStringList breakPieces(const QString &text, bool afterHyphens) {
  QStringList pieces;
  const auto add = [&](const QString &part, bool startsWord) {
    pieces << (startsWord && !pieces.isEmpty() ? QLatin1Char(' ') + part : part);
  };
  for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    qsizetype start = 0;
    for (qsizetype i = 1; afterHyphens && i + 1 < word.size(); ++i)
      if (word[i] == QLatin1Char('-')) {
        add(word.mid(start, i + 1 - start), start == 0);
        start = i + 1;
      }
    add(word.mid(start), start == 0);
  }
  return pieces;
}

// Greedy wrap of a text into lines no wider than width, broken between words (and after a
// hyphen with afterHyphens); a piece wider than the width stands on a line of its own.
QStringList wrapText(const QString &text, const QFontMetricsF &fm, qreal width, bool afterHyphens = false) {
  QStringList lines;
  QString line;
  for (const QString &piece : breakPieces(text, afterHyphens)) {
    const QString longer = line + piece;
    if (!line.isEmpty() && fm.horizontalAdvance(longer) > width) {
      lines << line;
      line = piece.trimmed();
    } else {
      line = longer;
    }
  }
  if (!line.isEmpty() || lines.isEmpty()) lines << line;
  return lines;
}

// Lines as the chart shows them: its texts are rich text, so each line is escaped; lines of a
// wrapped text are centred under one another.
QString htmlLines(const QStringList &lines) {
  QStringList escaped;
  for (const QString &l : lines) escaped << l.toHtmlEscaped();
  const QString text = escaped.join(QStringLiteral("<br>"));
  return lines.size() > 1 ? QStringLiteral("<center>") + text + QStringLiteral("</center>") : text;
}

// A category label's text and its trailing zero-width spaces, which keep equal labels apart
// on the axis.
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
        lines = wrapText(title_, fm, width);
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
    axisX_->setLabelsVisible(false);
    baseBottom_ = c->margins().bottom();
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
    layOutCategories();
  }
  QStringList categories() const override { return labels_; }

 private:
  // The labels are the chart's own texts under the axis, so that each one lies as it needs:
  // on one line when it fits its place, else broken between words or after a hyphen; only a
  // label with a piece wider than its place turns upright, the others read across.
  void layOutCategories() {
    // The axis keeps the places (its own labels stay hidden); trailing zero-width spaces keep
    // equal labels apart there.
    if (axisX_->categories() != labels_) axisX_->setCategories(labels_);
    while (labelItems_.size() > std::size_t(labels_.size())) {
      delete labelItems_.back();
      labelItems_.pop_back();
    }
    while (labelItems_.size() < std::size_t(labels_.size())) {
      auto *item = new QGraphicsTextItem(chart());
      item->document()->setDocumentMargin(0);
      item->setFont(axisX_->labelsFont());
      item->setDefaultTextColor(axisX_->labelsBrush().color());
      labelItems_.push_back(item);
    }
    const QRectF plot = chart()->plotArea();
    if (labels_.isEmpty() || plot.width() <= 0) return;
    const QFontMetricsF fm(axisX_->labelsFont());
    const qreal place = plot.width() / qreal(labels_.size());
    // The room of a label across, less a little air on both sides.
    const qreal room = place - 6;
    // Turned, a label runs down the chart; it is given about a third of the chart's height,
    // and a longer label takes lines side by side.
    const qreal down = chart()->size().height() * 0.3;
    qreal needed = 0;
    for (qsizetype i = 0; i < labels_.size(); ++i) {
      const QString text = splitLabel(labels_[i]).first;
      const QStringList pieces = breakPieces(text, true);
      const bool upright = std::any_of(pieces.begin(), pieces.end(), [&](const QString &p) {
        return fm.horizontalAdvance(p.trimmed()) > room;
      });
      const QStringList lines = wrapText(text, fm, upright ? down : room, true);
      QGraphicsTextItem *item = labelItems_[std::size_t(i)];
      item->setRotation(upright ? -90 : 0);
      item->setPlainText(lines.join(QLatin1Char('\n')));
      // Lines centred under one another.
      QTextOption centred = item->document()->defaultTextOption();
      centred.setAlignment(Qt::AlignHCenter);
      item->document()->setDefaultTextOption(centred);
      item->setTextWidth(-1);
      item->setTextWidth(std::ceil(item->boundingRect().width()) + 1);
      const QSizeF size = item->boundingRect().size();
      const qreal middle = plot.left() + (qreal(i) + 0.5) * place;
      const qreal top = plot.bottom() + kAxisGap;
      // Turned about its top left corner, the text runs up from there: its top line ends at
      // the axis.
      if (upright)
        item->setPos(middle - size.height() / 2, top + size.width());
      else
        item->setPos(middle - size.width() / 2, top);
      needed = std::max(needed, upright ? size.width() : size.height());
    }
    // Room under the axis for the tallest label; the plot gives up only that.
    QMargins margins = chart()->margins();
    const int bottom = baseBottom_ + int(std::ceil(needed)) + kAxisGap;
    if (margins.bottom() != bottom) {
      margins.setBottom(bottom);
      chart()->setMargins(margins);
    }
  }

  // Between the axis line (with its ticks) and the labels.
  static constexpr int kAxisGap = 6;

  QStackedBarSeries *series_;
  QBarCategoryAxis *axisX_;
  QValueAxis *axisY_;
  QStringList labels_;
  std::vector<QGraphicsTextItem *> labelItems_;  // owned by the chart
  int baseBottom_ = 0;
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
