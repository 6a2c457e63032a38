// The doubles of veltrin's tests: a clock whose ticks move only when told, the random numbers
// veltrin's tests script, and an end of the program that is only counted.
#pragma once

#include "scripted_random.h"
#include "slideshow/view/veltrin_seams.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>

namespace veltrin {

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

}  // namespace veltrin
