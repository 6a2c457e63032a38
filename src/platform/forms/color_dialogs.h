// The colour dialog seam: every colour choice goes through here, so that tests can script
// the colour chosen (or a cancel) and read back the colour the dialog was preset with.
#pragma once

#include <QColor>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace forms {

class ColorDialogs {
 public:
  virtual ~ColorDialogs() = default;
  // The colour chosen, or empty when the user cancels.
  virtual std::optional<QColor> run(QWidget *parent, const QColor &initial) = 0;
};

ColorDialogs &colorDialogs();
void setColorDialogs(ColorDialogs *d);  // nullptr restores the real one

// Runs the colour dialog preset with initial; empty when cancelled.
std::optional<QColor> chooseColor(QWidget *parent, const QColor &initial);

// ---- test double ----------------------------------------------------------------------

// Answers from a script. A dialog without a scripted answer calls onUnscripted (by default
// aborts) and counts as cancelled.
class ScriptedColorDialogs : public ColorDialogs {
 public:
  ScriptedColorDialogs();
  std::optional<QColor> run(QWidget *parent, const QColor &initial) override;

  void choose(const QColor &c) { answers_.push_back(c); }
  void cancel() { answers_.push_back(std::nullopt); }
  std::size_t unusedAnswers() const { return answers_.size(); }

  std::vector<QColor> presets;  // the colour each dialog was preset with
  std::function<void(const QColor &)> onUnscripted;

 private:
  std::deque<std::optional<QColor>> answers_;
};

class ScopedColorDialogs {
 public:
  explicit ScopedColorDialogs(ColorDialogs &d) { setColorDialogs(&d); }
  ~ScopedColorDialogs() { setColorDialogs(nullptr); }
  ScopedColorDialogs(const ScopedColorDialogs &) = delete;
  ScopedColorDialogs &operator=(const ScopedColorDialogs &) = delete;
};

}  // namespace forms
