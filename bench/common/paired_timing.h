// Timing shared by the benchmarks that time ours and a raw baseline back to back in each
// iteration and report the ratio of the two.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Per-iteration means of both sides in milliseconds, their ratio and the goal.
inline void report(benchmark::State &state, double ours, double raw, double goal) {
  const double n = double(state.iterations());
  state.counters["ours_ms"] = ours / n * 1e3;
  state.counters["raw_ms"] = raw / n * 1e3;
  state.counters["ratio"] = raw > 0 ? ours / raw : 0;
  state.counters["goal"] = goal;
}

}  // namespace bench
