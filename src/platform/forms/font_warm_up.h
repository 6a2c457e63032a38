// The fonts are set up on a thread of their own while the program starts. Reading the
// font configuration takes several milliseconds and needs nothing from Qt, so it begins
// before the application object exists; once that object is there, Qt's font database is
// filled and the application font resolved. The first window's first text then finds the
// shared part of the work done. Anything that needs fonts earlier simply waits for it (or,
// before the database is filled, does the same work itself); nothing is drawn differently.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace forms {

class FontWarmUp {
 public:
  FontWarmUp();  // starts at once
  FontWarmUp(const FontWarmUp &) = delete;
  FontWarmUp &operator=(const FontWarmUp &) = delete;
  // Waits for the thread; destroy it before the application object. Without a call to
  // applicationReady() the thread ends after the font configuration.
  ~FontWarmUp();

  // The application object exists: the thread may go on with Qt's font database.
  void applicationReady();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  enum class Next { Wait, Qt, Stop } next_ = Next::Wait;
  std::thread thread_;
};

}  // namespace forms
