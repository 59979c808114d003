/*
 * Keeps a process-wide registry that maps stream ids to stop signals, guarded by one mutex. open
 * claims an id and hands back a Ticket whose destructor frees it. stop signals the matching
 * request in flight, or it remembers the id so that a later open with that id starts already
 * stopped.
 */
#include "commands/ai/chat_streams.hpp"

#include <algorithm>
#include <utility>

namespace inkpress::ai {
namespace {

// Stops for requests that never start are forgotten after this many others.
constexpr std::size_t kEarlyStopsKept = 64;

}  // namespace

ChatStreams::Ticket::Ticket(ChatStreams& streams, std::string id, std::shared_ptr<StopSignal> signal)
    : streams_(&streams), id_(std::move(id)), signal_(std::move(signal)) {}

ChatStreams::Ticket::Ticket(Ticket&& other) noexcept
    : streams_(std::exchange(other.streams_, nullptr)), id_(std::move(other.id_)), signal_(std::move(other.signal_)) {}

ChatStreams::Ticket::~Ticket() {
  if (streams_) streams_->close(id_);
}

Result<ChatStreams::Ticket> ChatStreams::open(const std::string& id) {
  std::lock_guard lock(mutex_);
  if (in_flight_.count(id) != 0) return fail("streamId \"" + id + "\" 的请求仍在进行中");
  auto signal = std::make_shared<StopSignal>();
  if (auto early = std::find(stopped_before_start_.begin(), stopped_before_start_.end(), id);
      early != stopped_before_start_.end()) {
    // An early stop is used once: erasing it lets a later request that reuses the id start
    // normally.
    stopped_before_start_.erase(early);
    signal->stop();
  }
  in_flight_.emplace(id, signal);
  return Ticket(*this, id, std::move(signal));
}

void ChatStreams::stop(const std::string& id) {
  std::shared_ptr<StopSignal> signal;
  {
    std::lock_guard lock(mutex_);
    if (auto found = in_flight_.find(id); found != in_flight_.end()) {
      signal = found->second;
    } else {
      stopped_before_start_.push_back(id);
      // The oldest ids are dropped first, which keeps at most 64.
      if (stopped_before_start_.size() > kEarlyStopsKept) stopped_before_start_.pop_front();
    }
  }
  if (signal) signal->stop();  // outside the lock: waking a transfer may take a moment
}

void ChatStreams::close(const std::string& id) {
  std::lock_guard lock(mutex_);
  in_flight_.erase(id);
}

ChatStreams& chat_streams() {
  static ChatStreams streams;
  return streams;
}

}  // namespace inkpress::ai
