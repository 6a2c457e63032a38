#include "catchlog/form_helpers.h"

#include "platform/dbctrls/db_navigator.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace catchlog {

QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent) {
  auto *l = new QLabel(text, parent);
  if (buddy) l->setBuddy(buddy);
  return l;
}

QGroupBox *framed(const QString &title, QWidget *inner, QWidget *parent) {
  auto *box = new QGroupBox(title, parent);
  auto *l = new QVBoxLayout(box);
  l->addWidget(inner);
  inner->setAccessibleName(title);
  return box;
}

QVBoxLayout *RecordCountLabels(QWidget *form, forms::Lazy<QLabel> &label1, forms::Lazy<QLabel> &label2,
                               bool centred) {
  auto *count = new QVBoxLayout;
  label1 = named(new QLabel(QStringLiteral("Tárolt rekordok száma"), form), "Label1");
  label2 = named(new QLabel(QStringLiteral("0"), form), "Label2");
  if (centred) label2->setAlignment(Qt::AlignCenter);
  label1->setBuddy(label2);
  count->addWidget(label1);
  count->addWidget(label2);
  return count;
}

dbctrls::DbNavigator *TripNavigator(QWidget *form, std::initializer_list<dbctrls::NavButton> buttons) {
  using dbctrls::NavButton;
  auto *nav = named(new dbctrls::DbNavigator(form), "DBNavigator1");
  nav->setDataSource(QStringLiteral("dsr_F"));
  nav->setVisibleButtons(buttons);
  const std::pair<NavButton, const char *> hints[] = {
      {NavButton::First, "Első rekord|Első rekord !"},
      {NavButton::Prior, "Előző rekord|Előző rekord !"},
      {NavButton::Next, "Következő rekord|Következő rekord !"},
      {NavButton::Last, "Utolsó rekord|Utolsó rekord !"},
      {NavButton::Post, "Tárolás|Tárolás !"},
      {NavButton::Cancel, "Elvetés|Elvetés !"}};
  for (NavButton b : buttons)
    for (const auto &[button, hint] : hints)
      if (button == b) nav->setHint(b, QString::fromUtf8(hint));
  return nav;
}

}  // namespace catchlog
