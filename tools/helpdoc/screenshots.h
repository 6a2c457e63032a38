// The pictures of the user guide, taken from the program itself: a small made-up diary in a
// fresh program folder, the whole program started on it, and each principal window opened
// by its own command and grabbed as it shows.
#pragma once

#include <QImage>
#include <QMap>
#include <QString>

#include <span>

class QWidget;

namespace helpdoc {

struct Shot {
  const char *name;     // the name under which the guide shows it: ![caption](name)
  const char *command;  // a menu entry or a toolbar button; nullptr: the main window itself
  void (*prepare)(QWidget *window) = nullptr;  // fills the window in before it is grabbed
};

std::span<const Shot> shots();

// Two conditions on the caught fish in the other-criteria window (a TForm93), chosen as a
// user would, not yet applied; the look check shows the same.
void chooseConditions(QWidget *window);

// Lays out the program folder in `folder` (which must be empty), starts the program there
// and returns every picture of shots() by name. Throws std::runtime_error when the program
// cannot start or a window does not open.
QMap<QString, QImage> takeScreenshots(const QString &folder);

}  // namespace helpdoc
