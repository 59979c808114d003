#include "cli/event_lines.hpp"

#include "lib/state_events.hpp"

namespace inkpress::cli {
namespace {

// Copies `from` into `to`, reusing what `to` holds: a report is a handful of
// numbers and texts under the same keys each time, so replacing a waiting one
// then allocates nothing.
void assign_in_place(Json& to, const Json& from) {
  if (!to.is_object() || !from.is_object() || to.size() != from.size()) {
    to = from;
    return;
  }
  for (auto item = from.begin(); item != from.end(); ++item) {
    const auto target = to.find(item.key());
    if (target == to.end()) {
      to = from;
      return;
    }
    if (target->is_string() && item->is_string()) {
      target->get_ref<std::string&>().assign(item->get_ref<const std::string&>());
    } else {
      *target = *item;
    }
  }
}

}  // namespace

EventLines::EventLines(std::FILE* out, bool hold_back_states, std::chrono::milliseconds interval, Clock clock)
    : out_(out), hold_back_states_(hold_back_states), interval_(interval), clock_(std::move(clock)) {}

EventLines::~EventLines() { write_waiting(); }

void EventLines::write_waiting() noexcept {
  std::lock_guard lock(mutex_);
  try {
    if (waiting_) write(waiting_->name, waiting_->payload);
  } catch (...) {
    // events are fire-and-forget
  }
  waiting_.reset();
}

void EventLines::emit(std::string_view name, const Json& payload) noexcept {
  try {
    std::lock_guard lock(mutex_);
    std::string state = hold_back_states_ ? state_reported(name, payload) : std::string();
    // What waits was sent before this event, so it is written before it.
    if (waiting_ && waiting_->state != state) {
      write(waiting_->name, waiting_->payload);
      waiting_.reset();
    }
    if (state.empty()) {
      write(name, payload);
      return;
    }
    const auto now = clock_();
    if (!state_written_ || now - *state_written_ >= interval_) {
      waiting_.reset();
      write(name, payload);
      std::fflush(out_);  // a reader of the pipe sees the progress as it goes
      state_written_ = now;
      return;
    }
    if (waiting_) {
      assign_in_place(waiting_->payload, payload);
    } else {
      waiting_ = Waiting{std::move(state), std::string(name), payload};
    }
  } catch (...) {
    // events are fire-and-forget
  }
}

void EventLines::write(std::string_view name, const Json& payload) {
  const std::string line = R"({"event":)" + Json(name).dump() + R"(,"payload":)" + payload.dump() + "}\n";
  std::fwrite(line.data(), 1, line.size(), out_);
}

}  // namespace inkpress::cli
