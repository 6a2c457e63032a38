// The parts the backup and the restore windows share: the group of the chosen archive (the
// file-dialog button, "Név:" and "Típus:" with their texts) and the row of the three buttons.
#pragma once

#include "platform/forms/lazy.h"

#include <QString>
#include <QStyle>

#include <functional>
#include <initializer_list>

class QCloseEvent;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace archive {

struct ArchiveFileControls {
  forms::Lazy<QGroupBox> &GroupBox1;
  forms::Lazy<QToolButton> &SpeedButton1;
  forms::Lazy<QLabel> &Label1;
  forms::Lazy<QLabel> &Label2;
  forms::Lazy<QLabel> &Label3;
  forms::Lazy<QLabel> &Label4;
};

// Builds the group titled as given; the button shows the icon and is named after the dialog.
QGroupBox *ArchiveFileGroup(QWidget *form, const QString &title, QStyle::StandardPixmap icon,
                            const QString &dialogTitle, const ArchiveFileControls &c);

// "Indul", "Alaphelyzet" and, at the right, "Befejezés".
QHBoxLayout *RunButtons(QWidget *form, forms::Lazy<QPushButton> &BitBtn2, forms::Lazy<QPushButton> &BitBtn3,
                        forms::Lazy<QPushButton> &BitBtn1);

// A run of an archive or maintenance window that lets events through while it works: never
// entered twice, the given controls off meanwhile, and a close asked for during it carried out
// once it has ended.
class WindowRun {
 public:
  bool running() const { return running_; }
  // A new showing forgets a close asked for before.
  void forgetClose() { closeAfterRun_ = false; }
  // Runs body with the controls off; an error it does not handle goes to the application's
  // handler. Does nothing while a run is under way.
  void run(QWidget *form, std::initializer_list<QWidget *> off, const std::function<void()> &body);
  // During a run the close is held back until the run ends; true when it was.
  bool holdClose(QCloseEvent *e);

 private:
  bool running_ = false;
  bool closeAfterRun_ = false;
};

}  // namespace archive
