#include "statistics/statistics_look.h"

#include <QEvent>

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

}  // namespace statistics
