/*
 * Builds one tool button per NavButton and sends each click through btnClick, which runs the
 * window's beforeAction hook and then act, and reports any std::exception to the application's
 * error handler. act moves through the linked data set for the four moves and refresh, and works
 * on the source's table for insert, delete and cancel. updateButtons sets every button's enabled
 * state again after each click and whenever the link reports a changed record.
 */
#include "platform/dbctrls/db_navigator.h"

#include <QHBoxLayout>
#include <QStyle>

#include "platform/forms/app_errors.h"
#include "platform/forms/hints.h"
#include "platform/storage/storage_error.h"

namespace dbctrls {

using storage::DataSetState;

namespace {

// One button's object name suffix, glyph text and "short|long" hint; the constructor reads kLooks
// by the enum's value, so its entries must keep NavButton's order.
struct ButtonLook {
  const char *name;
  const char *glyph;
  const char *hint;
};

// Glyph texts stand in for the platform's navigator pictures.
constexpr std::array<ButtonLook, kNavButtonCount> kLooks = {{
    {"First", "|◀", "Első rekord|Első rekord !"},
    {"Prior", "◀", "Előző rekord|Előző rekord !"},
    {"Next", "▶", "Következő rekord|Következő rekord !"},
    {"Last", "▶|", "Utolsó rekord|Utolsó rekord !"},
    {"Insert", "+", "Új rekord|Új rekord !"},
    {"Delete", "−", "Rekord törlése|Rekord törlése !"},
    {"Edit", "▲", "Rekord szerkesztése|Rekord szerkesztése !"},
    {"Post", "✔", "Tárolás|Tárolás !"},
    {"Cancel", "✘", "Elvetés|Elvetés !"},
    {"Refresh", "↻", "Frissítés|Frissítés !"},
}};

}  // namespace

DbNavigator::DbNavigator(QWidget *parent) : QWidget(parent), DataBinding(this) {
  auto *lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  for (int i = 0; i < kNavButtonCount; ++i) {
    auto *b = new QToolButton(this);
    // Names come out as "nbFirst", "nbPrior" and so on, so a window can find a button by name.
    b->setObjectName(QStringLiteral("nb%1").arg(QLatin1String(kLooks[std::size_t(i)].name)));
    b->setText(QString::fromUtf8(kLooks[std::size_t(i)].glyph));
    b->setFocusPolicy(Qt::NoFocus);
    forms::setHint(b, QString::fromUtf8(kLooks[std::size_t(i)].hint));
    lay->addWidget(b);
    buttons_[std::size_t(i)] = b;
    // i is captured by value, so each button keeps its own NavButton after the loop ends.
    connect(b, &QToolButton::clicked, this, [this, i] { btnClick(NavButton(i)); });
  }
  connect(link_, &DataLink::recordChanged, this, &DbNavigator::updateButtons);
  updateButtons();
}

// All buttons are hidden first, so any button missing from the list stays hidden; a button named
// twice just shows.
void DbNavigator::setVisibleButtons(std::initializer_list<NavButton> visible) {
  for (auto *b : buttons_) b->setVisible(false);
  for (NavButton v : visible) buttons_[std::size_t(v)]->setVisible(true);
}

bool DbNavigator::isButtonVisible(NavButton b) const {
  // isHidden reports the button's own setting, so the answer holds even while the navigator itself
  // is not shown.
  return !buttons_[std::size_t(b)]->isHidden();
}

void DbNavigator::setHint(NavButton b, const QString &hint) {
  forms::setHint(buttons_[std::size_t(b)], hint);
  buttons_[std::size_t(b)]->setAccessibleName(forms::splitHint(hint).shortHint);
}

void DbNavigator::btnClick(NavButton b) {
  // btnClick is public and can be called from code, so a disabled button is ignored here as well
  // as by the widget.
  if (!buttons_[std::size_t(b)]->isEnabled()) return;
  try {
    if (beforeAction) beforeAction(b);
    act(b);
  } catch (const std::exception &e) {
    forms::handleApplicationError(this, e);
  }
  // Runs after a caught error too, so the buttons match whatever state the failed action left.
  updateButtons();
}

void DbNavigator::act(NavButton b) {
  DataSource *src = link_->dataSource();
  storage::DataSet *ds = link_->dataSet();
  if (!src || !ds || !ds->isActive()) return;
  storage::Table *t = src->table();
  // The step runs only when checkBrowseMode returns true; otherwise the move or insert is skipped.
  auto move = [&](auto &&step) {
    if (src->checkBrowseMode()) step();
  };
  switch (b) {
    case NavButton::First:
      move([&] { ds->first(); });
      break;
    case NavButton::Prior:
      move([&] { ds->prior(); });
      break;
    case NavButton::Next:
      move([&] { ds->next(); });
      break;
    case NavButton::Last:
      move([&] { ds->last(); });
      break;
    case NavButton::Insert:
      if (t) move([&] { t->insert(); });
      break;
    case NavButton::Delete:
      if (!t) break;
      // Delete on an unposted new record cancels it; on a record being edited it cancels the edit,
      // then deletes; on an empty table in browse mode it does nothing.
      if (t->state() == DataSetState::Insert)
        t->cancel();
      else if (!t->isEmpty()) {
        if (t->state() == DataSetState::Edit) t->cancel();
        t->deleteRecord();
      }
      break;
    case NavButton::Edit:
      src->edit();
      break;
    case NavButton::Post:
      src->post();
      break;
    case NavButton::Cancel:
      if (t && src->isEditing()) t->cancel();
      break;
    case NavButton::Refresh:
      move([&] { ds->refresh(); });
      break;
  }
}

void DbNavigator::updateButtons() {
  storage::DataSet *ds = link_->dataSet();
  const bool active = ds && ds->isActive();
  const bool editing = active && (ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert);
  const bool table = active && link_->dataSource() && link_->dataSource()->table();
  const bool empty = !active || ds->recordCount() == 0;
  // While editing, atStart and atEnd are false, so the moves stay enabled. Example with 5 records
  // in browse mode: recNo 1 turns First and Prior off; recNo 5 turns Next and Last off.
  const bool atStart = !active || (!editing && (empty || ds->recNo() <= 1));
  const bool atEnd = !active || (!editing && (empty || ds->recNo() >= ds->recordCount()));
  auto set = [&](NavButton b, bool on) { buttons_[std::size_t(b)]->setEnabled(on); };
  set(NavButton::First, active && !atStart);
  set(NavButton::Prior, active && !atStart);
  set(NavButton::Next, active && !atEnd);
  set(NavButton::Last, active && !atEnd);
  set(NavButton::Insert, table);
  set(NavButton::Delete, table && (!empty || editing));
  set(NavButton::Edit, table && !editing && !empty);
  set(NavButton::Post, table && editing);
  set(NavButton::Cancel, table && editing);
  set(NavButton::Refresh, active);
}

}  // namespace dbctrls
