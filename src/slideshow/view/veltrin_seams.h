// veltrin's own seams to the world outside the process: message boxes, the clock and the
// program's one random generator. Each has a real implementation and a test double; tests
// install a double with the matching Scoped* guard, the platform's ScopedSeam. Their
// interfaces are veltrin's own: the clock must be readable from the transition thread and the
// effects draw from the generator behind the window's draws.
#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <vector>

#include "platform/shell/seams.h"
#include "slideshow/fx/transition_fx.h"

namespace veltrin {

// Message boxes with a single OK button.
class Messages {
 public:
  virtual ~Messages() = default;
  // A plain message box without an icon.
  virtual void showMessage(const QString &caption, const QString &text) = 0;
  // The application's error report for an error that no code caught.
  virtual void showError(const QString &caption, const QString &text) = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds of a steady clock; wraps around like a 32-bit tick count.
  virtual std::uint32_t tickCount() const = 0;
  // A value that differs from run to run, to seed the random generator.
  virtual std::uint32_t seedValue() const = 0;
};

// The program's one pseudo-random generator. The window draws the next picture and style from
// it and the effects draw their frame-by-frame patterns from the same generator (generator()).
class Random {
 public:
  virtual ~Random() = default;
  // 0 <= result < n; 0 when n <= 0.
  virtual int random(int n) { return gen_.random(n); }
  // Seeds the generator from the clock.
  virtual void randomize();
  fx::FxRandom &generator() { return gen_; }
  void setSeed(std::uint32_t s) { gen_.setSeed(s); }

 protected:
  fx::FxRandom gen_;
};

// Ends the program: the request is posted to the message loop, which ends when it runs.
class Terminator {
 public:
  virtual ~Terminator() = default;
  virtual void terminate();
};

Messages &messages();
Clock &clock();
Random &random();
Terminator &terminator();

void setMessages(Messages *m);  // nullptr restores the real one
void setClock(Clock *c);
void setRandom(Random *r);
void setTerminator(Terminator *t);

// The application's default error report: shows the error's own text with the application's
// title as caption. Used wherever an error would otherwise escape the event loop.
void HandleException(std::exception_ptr error);
QString ExceptionText(std::exception_ptr error);

// ---- test doubles ----------------------------------------------------------------------

class RecordingMessages : public Messages {
 public:
  struct Shown {
    bool error = false;
    QString caption;
    QString text;
  };
  void showMessage(const QString &caption, const QString &text) override {
    shown.push_back({false, caption, text});
  }
  void showError(const QString &caption, const QString &text) override {
    shown.push_back({true, caption, text});
  }
  std::vector<Shown> shown;
};

// A clock that moves only when told, or by autoStep milliseconds at every reading.
class ManualClock : public Clock {
 public:
  std::uint32_t tickCount() const override {
    std::uint32_t t = ticks_;
    ticks_ += autoStep;
    return t;
  }
  std::uint32_t seedValue() const override { return 12345; }
  void set(std::uint32_t t) { ticks_ = t; }
  void advance(std::uint32_t ms) { ticks_ += ms; }
  std::uint32_t autoStep = 0;

 private:
  mutable std::uint32_t ticks_ = 1000;
};

// Returns the scripted values first (each taken modulo n), then the generator's own, which
// starts from seed 1.
using ScriptedRandom = shell::ScriptedRandomOf<Random, 1>;

class RecordingTerminator : public Terminator {
 public:
  void terminate() override { ++requests; }
  int requests = 0;
};

using shell::ScopedSeam;
using ScopedMessages = ScopedSeam<Messages, setMessages>;
using ScopedClock = ScopedSeam<Clock, setClock>;
using ScopedRandom = ScopedSeam<Random, setRandom>;
using ScopedTerminator = ScopedSeam<Terminator, setTerminator>;

}  // namespace veltrin
