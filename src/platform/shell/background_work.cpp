#include "platform/shell/background_work.h"

#include <QCoreApplication>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace shell {

namespace {

struct Worker {
  std::thread thread;
  bool done = false;  // out of its work (under the registry's lock)
};

// Made once and never destroyed: threads still running at the end use it while the
// process's static data go.
struct Registry {
  std::mutex mutex;
  std::condition_variable changed;
  std::list<std::shared_ptr<Worker>> workers;
  bool ending = false;
  bool hookedToApplication = false;
  std::chrono::milliseconds wait = kBackgroundWorkWait;
  std::optional<std::chrono::steady_clock::time_point> deadline;
};

Registry &registry() {
  static Registry *r = new Registry;
  return *r;
}

std::atomic<bool> g_ending{false};

// Joins the threads that are out of their work: joined, a thread has also run its own
// thread-local clean-up, which touches the libraries it used.
void reapLocked(Registry &r) {
  for (auto it = r.workers.begin(); it != r.workers.end();) {
    if ((*it)->done) {
      (*it)->thread.join();
      it = r.workers.erase(it);
    } else {
      ++it;
    }
  }
}

// The application object's end: the windows are gone and nothing is destroyed yet, the
// place to wait for the work.
void endAtApplicationEnd() {
  {
    std::lock_guard lock(registry().mutex);
    registry().hookedToApplication = false;
  }
  endBackgroundWork();
}

// The process's exit, before the static data of the program and of the libraries are
// destroyed. A thread still inside a library once the wait has passed (a scanner backend
// probing a network that does not answer, say) would run on in code and data being taken
// apart, and cannot be stopped from outside: the process then ends here, with the status it
// was ending with, without running the destructors. The program holds nothing that only a
// destructor writes: its files are written whole when they are saved.
void endAtExit(int status, void *) {
  if (endBackgroundWork()) return;
  std::fflush(nullptr);
  _exit(status);
}

// Called at every start, so that the exit's wait comes before whatever was made up to then
// (exit handlers run in the reverse order of their registration).
void hookProgramEndLocked(Registry &r) {
#ifdef __GLIBC__
  on_exit(endAtExit, nullptr);
#else
  std::atexit([] { endAtExit(EXIT_SUCCESS, nullptr); });
#endif
  if (!r.hookedToApplication) {
    qAddPostRoutine(endAtApplicationEnd);
    r.hookedToApplication = true;
  }
}

}  // namespace

bool startBackgroundWork(std::function<void()> work) {
  Registry &r = registry();
  std::lock_guard lock(r.mutex);
  if (r.ending) return false;
  reapLocked(r);
  auto worker = std::make_shared<Worker>();
  try {
    worker->thread = std::thread([w = worker.get(), work = std::move(work)]() mutable {
      work();
      work = nullptr;  // what it holds goes with the work
      Registry &reg = registry();
      std::lock_guard done(reg.mutex);
      w->done = true;
      reg.changed.notify_all();
    });
  } catch (const std::system_error &) {
    return false;
  }
  r.workers.push_back(std::move(worker));
  hookProgramEndLocked(r);
  return true;
}

bool backgroundWorkEnding() {
  return g_ending.load();
}

int backgroundWorkRunning() {
  Registry &r = registry();
  std::lock_guard lock(r.mutex);
  int running = 0;
  for (const auto &w : r.workers) running += w->done ? 0 : 1;
  return running;
}

bool endBackgroundWork() {
  Registry &r = registry();
  std::unique_lock lock(r.mutex);
  r.ending = true;
  g_ending = true;
  if (!r.deadline) r.deadline = std::chrono::steady_clock::now() + r.wait;
  r.changed.wait_until(lock, *r.deadline, [&] {
    for (const auto &w : r.workers)
      if (!w->done) return false;
    return true;
  });
  reapLocked(r);
  return r.workers.empty();
}

void setBackgroundWorkWait(std::chrono::milliseconds wait) {
  std::lock_guard lock(registry().mutex);
  registry().wait = wait;
}

}  // namespace shell
