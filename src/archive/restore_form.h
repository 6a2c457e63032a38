// TForm123: the restore window. Brings the database and the catch photos back from a
// backup archive: the archive is checked and unpacked into a staging folder first, and the
// live files are replaced only once everything in it has proved good.
#pragma once

#include "archive/archive_window_parts.h"
#include "platform/forms/file_dialogs.h"
#include "platform/forms/form_base.h"

#include <QString>
#include <QStringList>

#include <functional>

class QCloseEvent;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace archive {

inline const QString kArchiveNotFound = QStringLiteral("A megadott állomány nem található !!!");
inline const QString kInvalidArchive = QStringLiteral("Nem elérhető, vagy hibás a megadott fájl !!!");
inline const QString kExtractionFailed = QStringLiteral("Hiba az állományok kicsomagolásakor !!!");
inline const QString kRestoreDone = QStringLiteral("Adatvisszaállítás véget ért !!!");
inline const QString kRestoreError = QStringLiteral("Hiba történt adatvisszaállítás közben !!!");

// A name an archive entry may have: not empty, no folder part, not "." or "..", no control
// character.
bool IsBareEntryName(const QString &name);

enum class StageResult { Staged, Invalid, ExtractionFailed };

// Checks the archive and unpacks it into `staging` (emptied first): the database file at
// its top, the photos into its Fotok and the copies into its Fotopcsh. Nothing outside
// `staging` is written. `progress` gets the share of the photos unpacked (0 to 1) now and
// then while they are, so that a window can show it and repaint.
StageResult StageArchive(const QString &archivePath, const QString &staging,
                         const std::function<void(double)> &progress = {});

}  // namespace archive

class TForm123 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm123(QWidget *parent = nullptr);

  void FormShow() override;
  void SpeedButton1Click();  // chooses the archive
  void BitBtn2Click();       // "Indul": the run
  void BitBtn3Click();       // "Alaphelyzet"
  void BitBtn1Click();       // "Befejezés"

  bool isRunning() const { return run_.running(); }

  QString v_prdir;  // the base folder, with a trailing "/"

  forms::Lazy<QGroupBox> GroupBox1{this};
  forms::Lazy<QToolButton> SpeedButton1{this};
  forms::Lazy<QLabel> Label1{this};              // "Név:"
  forms::Lazy<QLabel> Label2{this};              // the archive path
  forms::Lazy<QLabel> Label3{this};              // "Típus:"
  forms::Lazy<QLabel> Label4{this};              // the archive type
  forms::Lazy<QLabel> Label5{this};              // "Kicsomagolás:"
  forms::Lazy<QProgressBar> ProgressBar1{this};  // the share of the archive unpacked
  forms::Lazy<QPushButton> BitBtn2{this};        // "Indul"
  forms::Lazy<QPushButton> BitBtn3{this};        // "Alaphelyzet"
  forms::Lazy<QPushButton> BitBtn1{this};        // "Befejezés"

  forms::FileDialog OpenDialog1{forms::FileDialogKind::Open, QStringLiteral("ZIP állomány|*.zip"),
                                QStringLiteral("Tömörítvény kiválasztása:")};

 protected:
  void buildControls() override;
  // While a run is under way the window stays; it closes once the run has ended.
  void closeEvent(QCloseEvent *e) override;

 private:
  void resetLabels();
  void run();

  archive::WindowRun run_;
};

extern TForm123 *Form123;
