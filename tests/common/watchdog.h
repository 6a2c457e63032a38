// Fails the test run when the guarded work has not ended in time, rather than hanging it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

// The constructor starts a thread that waits up to the given seconds for the destructor's signal;
// if none comes, it prints the label and aborts the whole process, so a hung test ends the run
// instead of stalling it.
class Watchdog {
 public:
  Watchdog(int seconds, std::string what)
      : thread_([this, seconds, what = std::move(what)] {
          std::unique_lock lock(mutex_);
          if (!ended_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
            std::fprintf(stderr, "%s did not end within %d seconds\n", what.c_str(), seconds);
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      // done_ is set under the mutex before the notify, so the waiting thread cannot miss it
      // between checking the predicate and going to sleep.
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    ended_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog &) = delete;
  Watchdog &operator=(const Watchdog &) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  // Declared last, so it starts only after the mutex, condition variable and flag it uses are
  // built.
  std::thread thread_;
};
