#include "font_warm_up.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

#include <QThreadPool>

#include <fontconfig/fontconfig.h>

#include <chrono>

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
  startPaintingThreads();
}

// Qt's painter splits a large fill over the global thread pool's threads, and the first
// such fill (a toolbar's shaded edge) would otherwise start them on the window thread.
// Each task here holds its thread until all have one (or a moment has passed), so that the
// pool starts as many threads as it may; they then wait idle for the painter.
void FontWarmUp::startPaintingThreads() {
  QThreadPool *pool = QThreadPool::globalInstance();
  const int wanted = pool->maxThreadCount();
  std::mutex m;
  std::condition_variable all;
  int started = 0;
  for (int i = 0; i < wanted; ++i)
    pool->start([&] {
      std::unique_lock lock(m);
      ++started;
      all.notify_all();
      all.wait_for(lock, std::chrono::milliseconds(10), [&] { return started == wanted; });
    });
  pool->waitForDone();
}

}  // namespace forms
