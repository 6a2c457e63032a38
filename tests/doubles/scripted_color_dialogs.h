// The colour dialog double: answers from a script and keeps the colour each dialog was preset
// with.
#pragma once

#include "platform/forms/color_dialogs.h"

#include <QtGlobal>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace forms {

// Answers from a script. A dialog without a scripted answer calls onUnscripted (by default
// aborts) and counts as cancelled.
class ScriptedColorDialogs : public ColorDialogs {
 public:
  ScriptedColorDialogs() {
    onUnscripted = [](const QColor &c) {
      qFatal("Unscripted colour dialog (preset %s)", qPrintable(c.name()));
    };
  }
  std::optional<QColor> run(QWidget *, const QColor &initial) override {
    presets.push_back(initial);
    if (answers_.empty()) {
      if (onUnscripted) onUnscripted(initial);
      return std::nullopt;
    }
    auto a = answers_.front();
    answers_.pop_front();
    return a;
  }

  void choose(const QColor &c) { answers_.push_back(c); }
  void cancel() { answers_.push_back(std::nullopt); }
  std::size_t unusedAnswers() const { return answers_.size(); }

  std::vector<QColor> presets;  // the colour each dialog was preset with
  std::function<void(const QColor &)> onUnscripted;

 private:
  std::deque<std::optional<QColor>> answers_;
};

}  // namespace forms
