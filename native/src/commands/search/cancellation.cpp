#include "commands/search/cancellation.hpp"

#include <atomic>

namespace inkpress::search {
namespace {

std::atomic<bool> cancelled{false};

}  // namespace

void request_cancel() { cancelled.store(true); }
void clear_cancel() { cancelled.store(false); }
bool cancel_requested() { return cancelled.load(); }

}  // namespace inkpress::search
