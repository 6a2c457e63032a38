// The backup and restore window template: the group of the chosen archive (the file-dialog
// button, "Név:" and "Típus:" with their texts), the window's own procedure part below it,
// and the row of "Indul", "Alaphelyzet" and "Befejezés". Choosing the archive, the reset and
// starting the run are written here once, the run's guard and held-back close in RunWindow;
// each window states its frame, its dialog, its procedure part, its check of a chosen file
// and its run.
#pragma once

#include "archive/archive_rules.h"
#include "archive/archive_window_parts.h"

#include <QString>
#include <QStyle>

#include <optional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace forms {
class FileDialog;
}

namespace archive {

// What a backup or restore window is made of besides its own parts.
struct ArchiveWindowParams {
  const char *objectName;  // the global instance's name, e.g. "Form122"
  QString windowTitle;
  int height;                   // the windows are 520 wide
  QString groupTitle;           // the chosen archive's group
  QStyle::StandardPixmap icon;  // on the button that opens the file dialog
};

class ArchiveWindow : public RunWindow {
  Q_OBJECT

 public:
  void FormShow() override;
  void SpeedButton1Click();  // chooses the archive
  void BitBtn2Click();       // "Indul": the run
  void BitBtn3Click();       // "Alaphelyzet"

  QString v_prdir;  // the base folder, with a trailing "/"

  forms::Lazy<QGroupBox> GroupBox1{this};
  forms::Lazy<QToolButton> SpeedButton1{this};
  forms::Lazy<QLabel> Label1{this};              // "Név:"
  forms::Lazy<QLabel> Label2{this};              // the archive path
  forms::Lazy<QLabel> Label3{this};              // "Típus:"
  forms::Lazy<QLabel> Label4{this};              // the archive type
  forms::Lazy<QProgressBar> ProgressBar1{this};  // built by the window's procedure part
  forms::Lazy<QPushButton> BitBtn2{this};        // "Indul"
  forms::Lazy<QPushButton> BitBtn3{this};        // "Alaphelyzet"

 protected:
  ArchiveWindow(ArchiveWindowParams params, QWidget *parent);
  void buildControls() override;

  // The window's file dialog, which names the archive.
  virtual forms::FileDialog &archiveDialog() = 0;
  // Builds the procedure part (ProgressBar1 among it) between the group and the buttons.
  virtual void buildProcedure(QVBoxLayout *layout) = 0;
  // Sets the procedure part's own texts back, beside the progress bar.
  virtual void resetProcedure() {}
  // The archive a chosen file name gives, or nothing when the window refuses it (after its
  // message) or the name is empty.
  virtual std::optional<ArchiveName> chosenArchive(const QString &fileName) = 0;
  // The work of "Indul", the window's controls off meanwhile.
  virtual void run() = 0;

  // A caption's progress bar: no text of its own, named for the screen reader by its caption.
  static QProgressBar *captionedProgressBar(QLabel *caption, QWidget *parent);

 private:
  void resetLabels();

  ArchiveWindowParams params_;
};

}  // namespace archive
