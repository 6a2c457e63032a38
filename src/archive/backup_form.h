// TForm122: the backup window. Writes the catch photos and the database into one ZIP
// archive, lists the archived photos in Archfoto (which travels inside the database) and
// logs the backup in M_naplo.
#pragma once

#include "archive/archive_window_parts.h"
#include "platform/forms/file_dialogs.h"
#include "platform/forms/form_base.h"

class QCloseEvent;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace archive {
inline const QString kCannotCreateArchive = QStringLiteral("Tömörítvény nem hozható létre !!!");
inline const QString kCannotOpenArchive = QStringLiteral("Tömörítvény nem nyitható meg !!!");
inline const QString kCannotAddFiles = QStringLiteral("A tömörítvényhez nem adhatók az állományok !!!");
inline const QString kBackupDone = QStringLiteral("Adatmentés véget ért, az archív állomány elkészült !!!");

// True when a file can be made at `path` without touching one that is there: its folder
// takes a new file, and what stands at the path is a writable file or nothing.
bool CanCreateArchiveFile(const QString &path);
}  // namespace archive

class TForm122 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm122(QWidget *parent = nullptr);

  void FormShow() override;
  void SpeedButton1Click();  // names the archive
  void BitBtn2Click();       // "Indul": the run
  void BitBtn3Click();       // "Alaphelyzet"
  void BitBtn1Click();       // "Befejezés"
  void FormClose() override;

  bool isRunning() const { return run_.running(); }

  QString v_prdir;  // the base folder, with a trailing "/"

  forms::Lazy<QGroupBox> GroupBox1{this};
  forms::Lazy<QToolButton> SpeedButton1{this};
  forms::Lazy<QLabel> Label1{this};  // "Név:"
  forms::Lazy<QLabel> Label2{this};  // the archive path
  forms::Lazy<QLabel> Label3{this};  // "Típus:"
  forms::Lazy<QLabel> Label4{this};  // the archive type
  forms::Lazy<QGroupBox> GroupBox3{this};
  forms::Lazy<QLabel> Label7{this};  // "Akt. állomány:"
  forms::Lazy<QLabel> Label8{this};  // the file being added
  forms::Lazy<QLabel> Label9{this};  // "Teljes eljárás:"
  forms::Lazy<QProgressBar> ProgressBar1{this};
  forms::Lazy<QListWidget> ListBox1{this};  // the photo names of one run; never shown
  forms::Lazy<QPushButton> BitBtn2{this};   // "Indul"
  forms::Lazy<QPushButton> BitBtn3{this};   // "Alaphelyzet"
  forms::Lazy<QPushButton> BitBtn1{this};   // "Befejezés"

  forms::FileDialog SaveDialog1{forms::FileDialogKind::Save, QStringLiteral("ZIP állomány|*.zip"),
                                QStringLiteral("Létrehozandó archív állomány:")};

 protected:
  void buildControls() override;
  // While a run is under way the window stays; it closes once the run has ended.
  void closeEvent(QCloseEvent *e) override;

 private:
  void resetLabels();
  void run();

  archive::WindowRun run_;
};

extern TForm122 *Form122;
