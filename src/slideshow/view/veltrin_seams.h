// What veltrin adds to the platform's seams. Message boxes, the clock and the random numbers
// are the platform's (forms::messageBoxes, shell::clock, shell::random), installed in tests
// with the platform's guards; here are only veltrin's own: the 32-bit tick count the
// transition thread times its frames by, the end of the program and its error report.
#pragma once

#include <QString>

#include <cstdint>
#include <exception>

#include "platform/shell/scoped_seam.h"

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
void handleException(std::exception_ptr error);
QString exceptionText(std::exception_ptr error);

using ScopedTerminator = shell::ScopedSeam<Terminator, setTerminator>;

}  // namespace veltrin
