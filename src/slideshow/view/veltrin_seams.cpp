/*
 * Provides veltrin's own seams: a 32-bit tick count taken from the platform clock, a terminator
 * that tests can replace, and the text and report for an escaped exception. The default terminator
 * queues QCoreApplication::quit, so the program ends only once the event loop reaches it.
 */
#include "slideshow/view/veltrin_seams.h"

#include <QCoreApplication>

#include <atomic>
#include <stdexcept>

#include "platform/forms/messages.h"
#include "platform/shell/seams.h"

namespace veltrin {
namespace {

Terminator realTerminator;
std::atomic<Terminator *> currentTerminator{nullptr};

}  // namespace

std::uint32_t tickCount() {
  return static_cast<std::uint32_t>(shell::clock().msecsSinceStart());
}

void Terminator::terminate() {
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

// An installed terminator wins, and a null one falls back to the real one; the pointer is atomic,
// so the transition thread may read it.
Terminator &terminator() {
  Terminator *t = currentTerminator.load();
  return t ? *t : realTerminator;
}

void setTerminator(Terminator *t) {
  currentTerminator = t;
}

// A null pointer, or an exception not derived from std::exception, ends in the fixed fallback
// text.
QString exceptionText(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("Ismeretlen hiba.");
}

void handleException(std::exception_ptr error) {
  forms::showPlain(exceptionText(error));
}

}  // namespace veltrin
