// The look the statistics windows share: the colours of the distribution grids (the charts'
// look is the chart module's, see chart_module.h).
#pragma once

#include <QColor>
#include <QStringList>

#include <functional>

class QFont;
class QFrame;
class QLabel;

namespace dbctrls {
class DbGrid;
}

namespace statistics {

inline const QColor kLightYellow{0xFF, 0xFF, 0xC0};  // the grouped column
inline const QColor kLightGreen{0xC0, 0xFF, 0xC0};   // the count column

// Bold navy titles and blue cells.
void styleStatisticsGrid(dbctrls::DbGrid *grid);

// The lines a word-wrapped label makes of the text at that width (where Unicode allows a
// break: after a blank, and after a hyphen too).
QStringList wrappedLines(const QString &text, const QFont &font, int width);
// The narrowest width at which the text takes at most two lines, both broken after a blank
// (never inside a word such as "half.-ok"); the one-line width when there is no such break.
int twoLineCaptionWidth(const QString &text, const QFont &font);
// A long caption on two lines, broken between words: its label takes that width.
void wrapBetweenWords(QLabel *caption);

// The window's width, grown where the grid (filling its panel across the window) would hide
// columns: every column shows without scrolling sideways, room kept for the vertical scroll bar.
int widthShowingAllColumns(const dbctrls::DbGrid *grid, const QFrame *panel, int width);

// Runs the action on every double click in the grid, on a row or on its empty part (the empty
// grid's guard has its say too); the row clicked is current by then.
void onGridDoubleClick(dbctrls::DbGrid *grid, std::function<void()> action);

}  // namespace statistics
