/*
 * Builds two controls the catch windows share: a titled group box that frames one widget and gives
 * it the title as its accessible name, and the trip navigator on dsr_F, whose shown buttons take
 * their hints from a fixed table.
 */
#include "catchlog/form_helpers.h"

#include "platform/dbctrls/db_navigator.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace catchlog {

QGroupBox *framed(const QString &title, QWidget *inner, QWidget *parent) {
  auto *box = new QGroupBox(title, parent);
  auto *l = new QVBoxLayout(box);
  l->addWidget(inner);
  inner->setAccessibleName(title);
  return box;
}

dbctrls::DbNavigator *tripNavigator(QWidget *form, std::initializer_list<dbctrls::NavButton> buttons) {
  using dbctrls::NavButton;
  auto *nav = forms::named(new dbctrls::DbNavigator(form), "DBNavigator1");
  nav->setDataSource(QStringLiteral("dsr_F"));
  nav->setVisibleButtons(buttons);
  const std::pair<NavButton, const char *> hints[] = {
      {NavButton::First, "Első rekord|Első rekord !"},
      {NavButton::Prior, "Előző rekord|Előző rekord !"},
      {NavButton::Next, "Következő rekord|Következő rekord !"},
      {NavButton::Last, "Utolsó rekord|Utolsó rekord !"},
      {NavButton::Post, "Tárolás|Tárolás !"},
      {NavButton::Cancel, "Elvetés|Elvetés !"}};
  // Only a button that is both shown and in the table gets a hint; a shown button missing from the
  // table keeps none.
  for (NavButton b : buttons)
    for (const auto &[button, hint] : hints)
      if (button == b) nav->setHint(b, QString::fromUtf8(hint));
  return nav;
}

}  // namespace catchlog
