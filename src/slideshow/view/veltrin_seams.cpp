#include "slideshow/view/veltrin_seams.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <atomic>
#include <stdexcept>

namespace veltrin {
namespace {

class BoxMessages : public Messages {
 public:
  void showMessage(const QString &caption, const QString &text) override {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    box.exec();
  }
  void showError(const QString &caption, const QString &text) override {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
  }
};

// The ticks and the seed read the platform's clock: the steady one wrapped to 32 bits, and the
// moment in milliseconds.
class PlatformClock : public Clock {
 public:
  std::uint32_t tickCount() const override {
    return static_cast<std::uint32_t>(shell::clock().msecsSinceStart());
  }
  std::uint32_t seedValue() const override {
    return static_cast<std::uint32_t>(shell::clock().now().toMSecsSinceEpoch());
  }
};

BoxMessages realMessages;
PlatformClock realClock;
Random realRandom;
Terminator realTerminator;

// The timer thread reads the clock, so the pointers are atomic.
std::atomic<Messages *> currentMessages{nullptr};
std::atomic<Clock *> currentClock{nullptr};
std::atomic<Random *> currentRandom{nullptr};
std::atomic<Terminator *> currentTerminator{nullptr};

}  // namespace

void Terminator::terminate() {
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void Random::randomize() {
  gen_.setSeed(clock().seedValue());
}

Messages &messages() {
  Messages *m = currentMessages.load();
  return m ? *m : realMessages;
}
Clock &clock() {
  Clock *c = currentClock.load();
  return c ? *c : realClock;
}
Random &random() {
  Random *r = currentRandom.load();
  return r ? *r : realRandom;
}

Terminator &terminator() {
  Terminator *t = currentTerminator.load();
  return t ? *t : realTerminator;
}

void setMessages(Messages *m) {
  currentMessages = m;
}
void setClock(Clock *c) {
  currentClock = c;
}
void setRandom(Random *r) {
  currentRandom = r;
}
void setTerminator(Terminator *t) {
  currentTerminator = t;
}

QString ExceptionText(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("Ismeretlen hiba.");
}

void HandleException(std::exception_ptr error) {
  messages().showError(QCoreApplication::applicationName(), ExceptionText(error));
}

}  // namespace veltrin
