/*
 * Keeps one process-wide list, guarded by a mutex, of the flags of live RunCancellation objects;
 * cancel_every_run sets each listed flag.
 */
#include "commands/search/cancellation.hpp"

#include <mutex>
#include <vector>

namespace inkpress::search {
namespace {

struct Runs {
  std::mutex mutex;
  std::vector<std::atomic<bool>*> flags;  // of the runs in flight
};

Runs& runs() {
  // A function-local static is built on first use, before any run registers.
  static Runs all;
  return all;
}

}  // namespace

RunCancellation::RunCancellation() {
  Runs& all = runs();
  std::lock_guard lock(all.mutex);
  all.flags.push_back(&flag_);
}

RunCancellation::~RunCancellation() {
  Runs& all = runs();
  std::lock_guard lock(all.mutex);
  std::erase(all.flags, &flag_);
}

void cancel_every_run() {
  Runs& all = runs();
  std::lock_guard lock(all.mutex);
  for (std::atomic<bool>* flag : all.flags) flag->store(true, std::memory_order_relaxed);
}

}  // namespace inkpress::search
