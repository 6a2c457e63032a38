// The moment a window is on the screen and painted, on the monotonic clock that the
// benchmark shares with the programs it starts.
#pragma once

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace startup {

inline long long monotonicNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Waits until the window is exposed, paints it, and prints the moment on stdout.
inline void reportShown(QWidget &w) {
  while (!w.windowHandle() || !w.windowHandle()->isExposed())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  w.repaint();
  QCoreApplication::processEvents();
  std::printf("%lld\n", monotonicNanoseconds());
  std::fflush(stdout);
}

}  // namespace startup
