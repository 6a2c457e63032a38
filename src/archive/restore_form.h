// TForm123: the restore window. Brings the database and the catch photos back from a
// backup archive: the archive is checked and unpacked into a staging folder first, and the
// live files are replaced only once everything in it has proved good.
#pragma once

#include "archive/archive_window.h"
#include "platform/forms/file_dialogs.h"
#include "platform/forms/form_base.h"

#include <QString>

class QLabel;
class QVBoxLayout;

namespace archive {

// The refusal of a chosen file that is not there.
inline const QString kArchiveNotFound = QStringLiteral("A megadott állomány nem található !!!");

// The closing messages of a run that reached its end, without errors and with them.
inline const QString kRestoreDone = QStringLiteral("Adatvisszaállítás véget ért !!!");
inline const QString kRestoreError = QStringLiteral("Hiba történt adatvisszaállítás közben !!!");

}  // namespace archive

class TForm123 : public archive::ArchiveWindow {
  Q_OBJECT

 public:
  explicit TForm123(QWidget *parent = nullptr);

  forms::Lazy<QLabel> Label5{this};  // "Kicsomagolás:"

  forms::FileDialog OpenDialog1{forms::FileDialogKind::Open, QStringLiteral("ZIP állomány|*.zip"),
                                QStringLiteral("Tömörítvény kiválasztása:")};

 protected:
  forms::FileDialog &archiveDialog() override { return OpenDialog1; }
  void buildProcedure(QVBoxLayout *layout) override;
  std::optional<archive::ArchiveName> chosenArchive(const QString &fileName) override;
  void run() override;
};

extern TForm123 *Form123;
