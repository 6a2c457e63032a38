// The main of a benchmark program whose benchmarks make windows.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

namespace bench {

// Runs the program's benchmarks under a QApplication, offscreen unless a platform is given;
// `prepare` runs first, once the application exists.
inline int runWindowBenchmarks(int argc, char **argv, const std::function<void()> &prepare = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (prepare) prepare();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
