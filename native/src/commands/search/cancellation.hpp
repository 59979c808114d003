#pragma once

// Cancellation of searches and replaces. Each run owns its own flag, made
// when it starts and tested before each file; `cancel_search` raises the flag
// of every run in flight. A run that starts afterwards has a fresh flag, so a
// stop followed at once by a new search stops the old run and never the new
// one, and a cancel that comes while nothing runs has no effect on the next.

#include <atomic>

namespace inkpress::search {

class RunCancellation {
 public:
  RunCancellation();   // registers the run
  ~RunCancellation();  // and forgets it
  RunCancellation(const RunCancellation&) = delete;
  RunCancellation& operator=(const RunCancellation&) = delete;

  bool requested() const { return flag_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> flag_{false};
};

// Stops every run in flight before its next file.
void cancel_every_run();

}  // namespace inkpress::search
