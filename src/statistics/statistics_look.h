// The look the statistics windows share: the colours of the distribution grids (the charts'
// look is the chart module's, see chart_module.h).
#pragma once

#include <QColor>

#include <functional>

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

}  // namespace statistics
