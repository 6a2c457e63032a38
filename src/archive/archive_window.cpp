/*
 * Implements the shared body of the backup and restore windows. buildControls lays out the archive
 * group, the procedure part supplied through buildProcedure and the button row, then wires the
 * buttons. Each showing takes the base folder afresh and resets the labels. Choosing a file goes
 * through the subclass's chosenArchive, and only a name it accepts enables "Indul", whose click
 * runs the subclass's run inside RunWindow's guard.
 */
#include "archive/archive_window.h"

#include "platform/forms/file_dialogs.h"
#include "platform/forms/form_helpers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace archive {

ArchiveWindow::ArchiveWindow(ArchiveWindowParams params, QWidget *parent)
    : RunWindow(params.objectName, params.windowTitle, QSize(520, params.height), parent),
      params_(std::move(params)) {}

void ArchiveWindow::buildControls() {
  auto *layout = new QVBoxLayout(this);

  GroupBox1 = forms::named(new QGroupBox(params_.groupTitle, this), "GroupBox1");
  auto *grid = new QGridLayout(GroupBox1);
  SpeedButton1 = forms::speedButton(GroupBox1, "SpeedButton1", QString(), QString());
  SpeedButton1->setIcon(style()->standardIcon(params_.icon));
  SpeedButton1->setIconSize(QSize(24, 24));
  SpeedButton1->setAccessibleName(archiveDialog().title);
  Label1 = forms::named(new QLabel(QStringLiteral("Név:"), GroupBox1), "Label1");
  Label2 = forms::named(new QLabel(kNotGiven, GroupBox1), "Label2");
  Label3 = forms::named(new QLabel(QStringLiteral("Típus:"), GroupBox1), "Label3");
  Label4 = forms::named(new QLabel(kNotGiven, GroupBox1), "Label4");
  // A long path is cut at the label's end rather than widening the fixed window.
  Label2->setMinimumWidth(1);
  Label2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // The file-dialog button spans both rows, the labels sit in two rows beside it, and the third
  // column takes the spare width.
  grid->addWidget(SpeedButton1, 0, 0, 2, 1, Qt::AlignVCenter);
  grid->addWidget(Label1, 0, 1);
  grid->addWidget(Label2, 0, 2);
  grid->addWidget(Label3, 1, 1);
  grid->addWidget(Label4, 1, 2);
  grid->setColumnStretch(2, 1);
  layout->addWidget(GroupBox1);

  // The subclass must set ProgressBar1 here, since resetLabels uses it at every showing.
  buildProcedure(layout);
  layout->addStretch();

  auto *buttons = new QHBoxLayout;
  BitBtn2 = windowButton(this, "BitBtn2", QStringLiteral("Indul"));
  BitBtn3 = windowButton(this, "BitBtn3", QStringLiteral("Alaphelyzet"));
  closingButton();
  for (QPushButton *b : {BitBtn2.get(), BitBtn3.get(), BitBtn1.get()}) buttons->addWidget(b);
  // The stretch goes before the third button, keeping "Indul" and "Alaphelyzet" at the left and
  // "Befejezés" at the right end.
  buttons->insertStretch(2);
  layout->addLayout(buttons);

  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

QProgressBar *ArchiveWindow::captionedProgressBar(QLabel *caption, QWidget *parent) {
  auto *bar = forms::named(new QProgressBar(parent), "ProgressBar1");
  bar->setTextVisible(false);
  bar->setAccessibleName(caption->text());
  // As buddy, the caption hands keyboard focus to the bar through its mnemonic.
  caption->setBuddy(bar);
  return bar;
}

void ArchiveWindow::resetLabels() {
  Label2->setText(kNotGiven);
  Label4->setText(kNotGiven);
  resetProcedure();
  ProgressBar1->setValue(0);
  // "Indul" stays off until a file is chosen again.
  BitBtn2->setEnabled(false);
}

void ArchiveWindow::FormShow() {
  // Taken at every showing, so the base follows the database's current location.
  v_prdir = archiveBaseFolder();
  resetLabels();
  forgetClose();
}

void ArchiveWindow::BitBtn3Click() {
  if (isRunning()) return;
  resetLabels();
}

void ArchiveWindow::SpeedButton1Click() {
  if (isRunning()) return;
  forms::FileDialog &dialog = archiveDialog();
  // Cleared first, so a cancelled dialog leaves an empty name, nameArchive returns nothing, and
  // the labels keep their former texts.
  dialog.fileName.clear();
  dialog.execute(this);
  const std::optional<ArchiveName> name = chosenArchive(dialog.fileName);
  if (!name) return;
  Label2->setText(name->path);
  Label4->setText(name->typeText);
  // A chosen path whose text equals the "not given" placeholder would leave "Indul" off.
  if (Label2->text() != kNotGiven) BitBtn2->setEnabled(true);
}

void ArchiveWindow::BitBtn2Click() {
  // The run lets events through: it is never entered twice.
  if (!BitBtn2->isEnabled()) return;
  // runGuarded turns these three controls off for the run, so the enabled check above also stops a
  // click that arrives while the run lets events through.
  runGuarded({BitBtn2, BitBtn3, SpeedButton1}, [this] { run(); });
}

}  // namespace archive
