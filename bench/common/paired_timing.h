// Timing shared by the benchmarks that time ours and a raw baseline back to back in each
// iteration and report the ratio of the two.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Per-iteration means of both sides in milliseconds, their ratio and the goal of the ratio
// (none when the goal is not a ratio).
inline void report(benchmark::State &state, double ours, double raw, double goal) {
  const double n = double(state.iterations());
  state.counters["ours_ms"] = ours / n * 1e3;
  state.counters["raw_ms"] = raw / n * 1e3;
  state.counters["ratio"] = raw > 0 ? ours / raw : 0;
  if (goal > 0) state.counters["goal"] = goal;
}

// Goals given in milliseconds of ours per iteration (or per unit of work) rather than as a
// ratio; printed beside the ratio.
inline void reportGoalMs(benchmark::State &state, const char *name, double ms, double goalMs) {
  state.counters[name] = ms;
  state.counters[std::string(name) + "_goal"] = goalMs;
}

}  // namespace bench
