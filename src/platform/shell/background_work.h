// Work that runs on a thread of its own and that no window waits for: listing the scanners,
// a scan, a host name look-up. Such a thread may be inside a library (a scanner backend, the
// resolver) when the program ends; were the process's static data and the libraries' own
// destroyed under it, it would crash the program on its way out. So every such thread is
// started here, and the program's end waits for it: when the application object goes and
// again when the process exits, each time at most a bounded while. A thread still inside a
// library after that ends with the process at once, before anything is destroyed (see
// background_work.cpp).
//
// Each binary that links this (the program, a module) keeps its own list and its own wait.
#pragma once

#include <chrono>
#include <functional>

namespace shell {

// How long the program's end waits, at most, for work still running.
inline constexpr std::chrono::milliseconds kBackgroundWorkWait{3000};

// Runs work on a thread of its own. False when it was not started: the program is ending,
// or no thread could be made.
bool startBackgroundWork(std::function<void()> work);

// Whether the program is ending: work that goes in steps (a scan's reads) stops at its next.
bool backgroundWorkEnding();

// The number of background threads not yet out of their work.
int backgroundWorkRunning();

// Marks the program as ending and waits until no work runs, at most until the wait of
// setBackgroundWorkWait has passed since the first call; true when none is left. Called at
// the program's end; tests call it to end as the program does.
bool endBackgroundWork();

// The bound of the wait at the end (kBackgroundWorkWait unless set).
void setBackgroundWorkWait(std::chrono::milliseconds wait);

}  // namespace shell
