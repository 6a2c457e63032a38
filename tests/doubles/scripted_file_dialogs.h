// The file dialog double: answers from a script and keeps every request.
#pragma once

#include "platform/forms/file_dialogs.h"

#include <QtGlobal>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace forms {

// Answers from a script: a name (with its filter index) or a cancel. A dialog without a
// scripted answer calls onUnscripted (by default aborts) and counts as cancelled.
class ScriptedFileDialogs : public FileDialogs {
 public:
  ScriptedFileDialogs() {
    onUnscripted = [](const FileDialogRequest &r) {
      qFatal("Unscripted file dialog \"%s\"", qUtf8Printable(r.title));
    };
  }
  std::optional<FileDialogResult> run(QWidget *, const FileDialogRequest &request) override {
    requests.push_back(request);
    if (answers_.empty()) {
      if (onUnscripted) onUnscripted(request);
      return std::nullopt;
    }
    auto a = answers_.front();
    answers_.pop_front();
    return a;
  }

  void choose(const QString &fileName, int filterIndex = 1) {
    answers_.push_back(FileDialogResult{fileName, filterIndex});
  }
  void cancel() { answers_.push_back(std::nullopt); }
  std::size_t unusedAnswers() const { return answers_.size(); }

  std::vector<FileDialogRequest> requests;
  std::function<void(const FileDialogRequest &)> onUnscripted;

 private:
  std::deque<std::optional<FileDialogResult>> answers_;
};

}  // namespace forms
