#include "platform/forms/form_helpers.h"

#include "platform/forms/form_base.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace forms {

QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent) {
  auto *l = new QLabel(text, parent);
  if (buddy) l->setBuddy(buddy);
  return l;
}

QVBoxLayout *RecordCountLabels(QWidget *form, Lazy<QLabel> &label1, Lazy<QLabel> &label2, bool centred) {
  QVBoxLayout *count = CountLabels(form, QStringLiteral("Tárolt rekordok száma"), label1, label2, false);
  if (centred) label2->setAlignment(Qt::AlignCenter);
  return count;
}

QVBoxLayout *CountLabels(QWidget *form, const QString &captionText, Lazy<QLabel> &label1,
                         Lazy<QLabel> &label2, bool centred) {
  auto *count = new QVBoxLayout;
  label1 = named(new QLabel(captionText, form), "Label1");
  label2 = named(new QLabel(QStringLiteral("0"), form), "Label2");
  if (centred) {
    label1->setAlignment(Qt::AlignCenter);
    label2->setAlignment(Qt::AlignCenter);
  }
  label1->setBuddy(label2);
  count->addWidget(label1);
  count->addWidget(label2);
  return count;
}

TFormBase *createdForm(const QString &globalName) {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->objectName() == globalName)
      if (auto *f = qobject_cast<TFormBase *>(w)) return f;
  return nullptr;
}

}  // namespace forms
