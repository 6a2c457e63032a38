// The file dialog seam: open and save file names and folder choice go through here, so that
// tests can script the names chosen and read back what was asked.
#pragma once

#include <QString>

#include <optional>

#include "platform/shell/scoped_seam.h"

class QWidget;

namespace forms {

enum class FileDialogKind { Open, Save, Folder };

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::Open;
  QString title;                 // empty: the platform's own title
  QString filter;                // "Name|*.ext|Name|*.a; *.b" pairs, as the windows write them
  int filterIndex = 1;           // 1-based entry of the filter
  QString fileName;              // proposed name; for a folder, the start folder
  QString folder;                // start folder; empty: the folder last used
  bool confirmOverwrite = true;  // save: the dialog asks before an existing file is chosen
};

struct FileDialogResult {
  QString fileName;  // a file name, or the folder chosen
  int filterIndex = 1;
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Empty when the user cancels.
  virtual std::optional<FileDialogResult> run(QWidget *parent, const FileDialogRequest &request) = 0;
};

FileDialogs &fileDialogs();
void setFileDialogs(FileDialogs *d);  // nullptr restores the real one

// "JPEG állományok|*.jpg|Minden állomány|*.*" -> "JPEG állományok (*.jpg);;Minden állomány (*.*)"
QString qtFilterFromPairs(const QString &pairs);

// A dialog component that a window keeps: its file name, filter index and folder stay
// between runs, as the windows expect.
class FileDialog {
 public:
  FileDialog(FileDialogKind kind, QString filter = {}, QString title = {});

  // Runs the dialog through the seam; false when cancelled (fileName then stays as it was).
  bool execute(QWidget *parent = nullptr);

  FileDialogKind kind;
  QString filter;
  QString title;
  QString fileName;
  int filterIndex = 1;
  QString folder;
  // Off where the window asks its own overwrite question.
  bool confirmOverwrite = true;
};

// Chooses a folder; empty when cancelled.
QString chooseFolder(QWidget *parent, const QString &title, const QString &startFolder);

using ScopedFileDialogs = shell::ScopedSeam<FileDialogs, setFileDialogs>;

// The printer dialog and the report preview get their seam with the report layer.

}  // namespace forms
