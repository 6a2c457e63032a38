// What veltrin adds to the platform's seams. Message boxes, the clock and the random numbers
// are the platform's (forms::messageBoxes, shell::clock, shell::random), installed in tests
// with the platform's guards; here are only veltrin's own: the 32-bit tick count the
// transition thread times its frames by, the end of the program and its error report.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <exception>

#include "platform/shell/seams.h"

namespace veltrin {

// Milliseconds of the platform's steady clock, wrapped around like a 32-bit tick count. The
// transition thread reads it too.
std::uint32_t tickCount();

// Ends the program: the request is posted to the message loop, which ends when it runs.
class Terminator {
 public:
  virtual ~Terminator() = default;
  virtual void terminate();
};

Terminator &terminator();
void setTerminator(Terminator *t);  // nullptr restores the real one

// The application's default error report: the error's own text in the platform's plain box,
// whose caption is the application's title. Used wherever an error would otherwise escape
// the event loop.
void HandleException(std::exception_ptr error);
QString ExceptionText(std::exception_ptr error);

// ---- test doubles ----------------------------------------------------------------------

// A platform clock whose ticks move only when told, or by autoStep milliseconds at every
// reading.
class ManualClock : public shell::Clock {
 public:
  QDateTime now() const override { return QDateTime(QDate(2000, 1, 1), QTime(0, 0)); }
  std::int64_t msecsSinceStart() const override {
    const std::uint32_t t = ticks_;
    ticks_ += autoStep;
    return t;
  }
  void set(std::uint32_t t) { ticks_ = t; }
  void advance(std::uint32_t ms) { ticks_ += ms; }
  std::uint32_t autoStep = 0;

 private:
  mutable std::uint32_t ticks_ = 1000;
};

// Returns the scripted values first (each taken modulo n), then the generator's own, which
// starts from seed 1.
using ScriptedRandom = shell::ScriptedRandomOf<1>;

class RecordingTerminator : public Terminator {
 public:
  void terminate() override { ++requests; }
  int requests = 0;
};

using ScopedTerminator = shell::ScopedSeam<Terminator, setTerminator>;

}  // namespace veltrin
