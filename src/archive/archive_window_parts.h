// The parts the backup and the restore windows share: the group of the chosen archive (the
// file-dialog button, "Név:" and "Típus:" with their texts) and the row of the three buttons.
#pragma once

#include "platform/forms/lazy.h"

#include <QString>
#include <QStyle>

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

}  // namespace archive
