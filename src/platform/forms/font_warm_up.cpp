#include "font_warm_up.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

#include <fontconfig/fontconfig.h>

namespace forms {

FontWarmUp::FontWarmUp() : thread_([this] { run(); }) {}

FontWarmUp::~FontWarmUp() {
  {
    std::lock_guard lock(mutex_);
    if (next_ == Next::Wait) next_ = Next::Stop;
  }
  changed_.notify_one();
  thread_.join();
}

void FontWarmUp::applicationReady() {
  {
    std::lock_guard lock(mutex_);
    if (next_ == Next::Wait) next_ = Next::Qt;
  }
  changed_.notify_one();
}

void FontWarmUp::run() {
  FcInit();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return next_ != Next::Wait; });
  if (next_ != Next::Qt || !QCoreApplication::instance()) return;
  lock.unlock();
  // Both are guarded by Qt for use from any thread. The database keeps the family list
  // and the fallbacks found for the application font; a font engine itself belongs to
  // the thread that loads it.
  QFontDatabase::families();
  QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Horgásznapló"));
}

}  // namespace forms
