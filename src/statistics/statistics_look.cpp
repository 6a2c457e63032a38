#include "statistics/statistics_look.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QTextOption>

#include <algorithm>

#include "platform/dbctrls/db_grid.h"
#include "platform/forms/form_helpers.h"

namespace statistics {

void styleStatisticsGrid(dbctrls::DbGrid *grid) {
  grid->setTitleColor(QColor(0x00, 0x00, 0x80));
  grid->setTitleBold(true);
  grid->setCellColor(QColor(0x00, 0x00, 0xFF));
}

QStringList wrappedLines(const QString &text, const QFont &font, int width) {
  return forms::laidOutLines(text, font, width, QTextOption::WordWrap);
}

int twoLineCaptionWidth(const QString &text, const QFont &font) {
  const int oneLine = QFontMetrics(font).horizontalAdvance(text) + 1;
  // A blank at the break hangs past its line, so a line may take a little less than half.
  for (int width = oneLine / 3; width < oneLine; ++width) {
    const QStringList lines = wrappedLines(text, font, width);
    if (lines.size() == 2 && lines.first().endsWith(QLatin1Char(' '))) return width;
  }
  return oneLine;
}

void wrapBetweenWords(QLabel *caption) {
  caption->setWordWrap(true);
  const int width = twoLineCaptionWidth(caption->text(), caption->font());
  caption->setFixedWidth(width);
  // The panel's height follows the label's size hint, which does not know the fixed width;
  // capital accents need room above the first line and below the last.
  const QFontMetrics fm(caption->font());
  const int rise = std::max(0, -fm.tightBoundingRect(QStringLiteral("ÁÉŐŰ")).top() - fm.ascent());
  caption->setMinimumHeight(caption->heightForWidth(width) + 2 * rise);
}

int widthShowingAllColumns(const dbctrls::DbGrid *grid, const QFrame *panel, int width) {
  int need = grid->horizontalHeader()->length() + 2 * grid->frameWidth() +
             grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
  if (!grid->verticalHeader()->isHidden()) need += grid->verticalHeader()->sizeHint().width();
  const QMargins m = panel->layout() ? panel->layout()->contentsMargins() : QMargins();
  need += m.left() + m.right() + 2 * panel->frameWidth();
  return std::max(width, need);
}

void onGridDoubleClick(dbctrls::DbGrid *grid, std::function<void()> action) {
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

}  // namespace statistics
