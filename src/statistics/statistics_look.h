// The look the statistics windows share: the charts' green background and title, and the
// colours of the distribution grids.
#pragma once

#include <QColor>

#include <functional>

class QChart;
class QChartView;

namespace dbctrls {
class DbGrid;
}

namespace statistics {

inline const QColor kLightYellow{0xFF, 0xFF, 0xC0};  // the grouped column
inline const QColor kLightGreen{0xC0, 0xFF, 0xC0};   // the count column

// Bold navy titles and blue cells.
void StyleStatisticsGrid(dbctrls::DbGrid *grid);

// Runs the action on every double click in the grid, on a row or on its empty part (the empty
// grid's guard has its say too); the row clicked is current by then.
void OnGridDoubleClick(dbctrls::DbGrid *grid, std::function<void()> action);

// A chart on a vertical gradient from bright green to pale green, with a bold underlined title
// of the given size (points; 0 keeps the default size), no legend and no animation.
void StyleStatisticsChart(QChartView *view, int titlePointSize = 0);

}  // namespace statistics
