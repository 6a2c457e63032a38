// The colour dialog double: answers from a script and keeps the colour each dialog was preset
// with.
#pragma once

#include "answer_script.h"
#include "platform/forms/color_dialogs.h"

#include <QtGlobal>

#include <optional>
#include <vector>

namespace forms {

// Answers from a script. A dialog without a scripted answer calls onUnscripted (by default
// aborts) and counts as cancelled.
class ScriptedColorDialogs : public ColorDialogs, public AnswerScript<QColor, QColor> {
 public:
  ScriptedColorDialogs() {
    onUnscripted = [](const QColor &c) {
      qFatal("Unscripted colour dialog (preset %s)", qPrintable(c.name()));
    };
  }
  std::optional<QColor> run(QWidget *, const QColor &initial) override {
    presets.push_back(initial);
    return next(initial);
  }

  void choose(const QColor &c) { add(c); }

  std::vector<QColor> presets;  // the colour each dialog was preset with
};

}  // namespace forms
