// TForm122: the backup window. Writes the catch photos and the database into one ZIP
// archive, lists the archived photos in Archfoto (which travels inside the database) and
// logs the backup in M_naplo.
#pragma once

#include "archive/archive_window.h"
#include "platform/forms/file_dialogs.h"
#include "platform/forms/form_base.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QVBoxLayout;

namespace archive {
inline const QString kCannotCreateArchive = QStringLiteral("Tömörítvény nem hozható létre !!!");
inline const QString kCannotOpenArchive = QStringLiteral("Tömörítvény nem nyitható meg !!!");
inline const QString kCannotAddFiles = QStringLiteral("A tömörítvényhez nem adhatók az állományok !!!");
inline const QString kBackupDone = QStringLiteral("Adatmentés véget ért, az archív állomány elkészült !!!");

// True when a file can be made at `path` without touching one that is there: its folder
// takes a new file, and what stands at the path is a writable file or nothing.
bool canCreateArchiveFile(const QString &path);
}  // namespace archive

class TForm122 : public archive::ArchiveWindow {
  Q_OBJECT

 public:
  explicit TForm122(QWidget *parent = nullptr);

  void FormShow() override;
  void FormClose() override;

  forms::Lazy<QGroupBox> GroupBox3{this};
  forms::Lazy<QLabel> Label7{this};         // "Akt. állomány:"
  forms::Lazy<QLabel> Label8{this};         // the file being added
  forms::Lazy<QLabel> Label9{this};         // "Teljes eljárás:"
  forms::Lazy<QListWidget> ListBox1{this};  // the photo names of one run; never shown

  forms::FileDialog SaveDialog1{forms::FileDialogKind::Save, QStringLiteral("ZIP állomány|*.zip"),
                                QStringLiteral("Létrehozandó archív állomány:")};

 protected:
  forms::FileDialog &archiveDialog() override { return SaveDialog1; }
  void buildProcedure(QVBoxLayout *layout) override;
  void resetProcedure() override;
  std::optional<archive::ArchiveName> chosenArchive(const QString &fileName) override;
  void run() override;
};

extern TForm122 *Form122;
