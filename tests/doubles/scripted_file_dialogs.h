// The file dialog double: answers from a script and keeps every request.
#pragma once

#include "answer_script.h"
#include "platform/forms/file_dialogs.h"

#include <QtGlobal>

#include <optional>
#include <vector>

namespace forms {

// Answers from a script: a name (with its filter index) or a cancel. A dialog without a
// scripted answer calls onUnscripted (by default aborts) and counts as cancelled.
class ScriptedFileDialogs : public FileDialogs, public AnswerScript<FileDialogRequest, FileDialogResult> {
 public:
  ScriptedFileDialogs() {
    onUnscripted = [](const FileDialogRequest &r) {
      qFatal("Unscripted file dialog \"%s\"", qUtf8Printable(r.title));
    };
  }
  std::optional<FileDialogResult> run(QWidget *, const FileDialogRequest &request) override {
    requests.push_back(request);
    return next(request);
  }

  void choose(const QString &fileName, int filterIndex = 1) { add(FileDialogResult{fileName, filterIndex}); }

  std::vector<FileDialogRequest> requests;
};

}  // namespace forms
