/*
 * Splits hints at the first bar and spreads the parts over tool tip, status tip and accessible
 * name. It also keeps one process-wide sink, through which TFormBase::event passes status texts
 * on.
 */
#include "platform/forms/hints.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace forms {

namespace {
// A function-local static, so the sink exists on first use whatever the order of static
// initialisation.
std::function<void(const QString &)> &sinkSlot() {
  static std::function<void(const QString &)> s;
  return s;
}
}  // namespace

HintParts splitHint(const QString &hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  // Only the first bar splits: "a|b|c" gives "a" and "b|c".
  if (bar < 0) return {hint, hint};
  return {hint.left(bar), hint.mid(bar + 1)};
}

void setHint(QWidget *w, const QString &hint, ToolTip tip) {
  const HintParts p = splitHint(hint);
  w->setToolTip(tip == ToolTip::Show ? p.shortHint : QString());
  w->setStatusTip(p.longHint);
  const auto *button = qobject_cast<QAbstractButton *>(w);
  // A button with text is already named by it. The short hint becomes the accessible name only for
  // other controls that have none.
  const bool captioned = button && !button->text().isEmpty();
  if (w->accessibleName().isEmpty() && !captioned) w->setAccessibleName(p.shortHint);
}

void setHint(QAction *a, const QString &hint) {
  const HintParts p = splitHint(hint);
  a->setToolTip(p.shortHint);
  a->setStatusTip(p.longHint);
}

void setStatusTextSink(std::function<void(const QString &)> sink) {
  sinkSlot() = std::move(sink);
}

bool deliverStatusText(const QString &text) {
  if (!sinkSlot()) return false;
  sinkSlot()(text);
  return true;
}

}  // namespace forms
