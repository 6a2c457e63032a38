// Record navigator: the buttons a window chooses, in the fixed order first, prior, next,
// last, insert, delete, edit, post, cancel, refresh, each with its hint. A move or an insert
// writes a pending change first (an unchanged new record is dropped); delete asks nothing
// itself (the table's before-delete event may).
#pragma once

#include <QToolButton>
#include <QWidget>

#include <array>
#include <functional>
#include <initializer_list>

#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_controls.h"

namespace dbctrls {

enum class NavButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
constexpr int kNavButtonCount = 10;

class DbNavigator : public QWidget, public DataBinding {
  Q_OBJECT
 public:
  explicit DbNavigator(QWidget *parent = nullptr);

  // Which buttons show; all ten by default.
  void setVisibleButtons(std::initializer_list<NavButton> buttons);
  bool isButtonVisible(NavButton b) const;
  // The hint of a button ("short|long"); every button starts with the standard hint.
  void setHint(NavButton b, const QString &hint);
  QToolButton *button(NavButton b) const { return buttons_[std::size_t(b)]; }

  // Runs before a button acts (the window's BeforeAction handler).
  std::function<void(NavButton)> beforeAction;

  // What a click does; errors go to the application's error handler with the navigator
  // as sender.
  void btnClick(NavButton b);

 private:
  void act(NavButton b);
  void updateButtons();
  std::array<QToolButton *, kNavButtonCount> buttons_{};
};

}  // namespace dbctrls
