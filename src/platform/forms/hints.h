// Control hints "short|long": the short part is the tool tip, the long part the status text
// that the main window's status bar shows. A hint without "|" is both.
#pragma once

#include <QString>

#include <functional>

class QWidget;
class QAction;

namespace forms {

struct HintParts {
  QString shortHint;
  QString longHint;
};
HintParts splitHint(const QString &hint);

enum class ToolTip { Show, Hide };

// Sets the tool tip (unless hidden: a window shows tool tips only where it switches them on)
// and the status tip; a control without an accessible name gets the short hint as one.
void setHint(QWidget *w, const QString &hint, ToolTip tip = ToolTip::Show);
void setHint(QAction *a, const QString &hint);

// Where status texts of windows go (the main window's status bar); empty: nowhere.
void setStatusTextSink(std::function<void(const QString &)> sink);
// Returns false when no sink is installed.
bool deliverStatusText(const QString &text);

}  // namespace forms
