#include "statistics/statistics_look.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QLegend>
#include <QLinearGradient>

#include "platform/dbctrls/db_grid.h"

namespace statistics {

void StyleStatisticsGrid(dbctrls::DbGrid *grid) {
  grid->setTitleColor(QColor(0x00, 0x00, 0x80));
  grid->setTitleBold(true);
  grid->setCellColor(QColor(0x00, 0x00, 0xFF));
}

void OnGridDoubleClick(dbctrls::DbGrid *grid, std::function<void()> action) {
  struct Filter : QObject {
    Filter(QObject *parent, std::function<void()> a) : QObject(parent), action(std::move(a)) {}
    bool eventFilter(QObject *, QEvent *e) override {
      if (e->type() == QEvent::MouseButtonDblClick) action();
      return false;
    }
    std::function<void()> action;
  };
  grid->viewport()->installEventFilter(new Filter(grid, std::move(action)));
}

void StyleStatisticsChart(QChartView *view, int titlePointSize) {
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

}  // namespace statistics
