/*
 * Sends each emitted event straight to deliver_ when its name is subscribed. Otherwise the event
 * goes into a queue for its name, bounded by held_per_name_ and tagged with the page counter.
 * subscribe flushes that queue in order. page_started clears the subscriptions, drops held events
 * tagged with a page, and then advances the counter. One mutex guards all of this state.
 */
#include "shell/common/event_relay.hpp"

#include <iterator>

namespace inkpress::shell {

EventRelay::EventRelay(Deliver deliver, std::size_t held_per_name)
    : deliver_(std::move(deliver)), held_per_name_(held_per_name == 0 ? 1 : held_per_name) {}

void EventRelay::emit(std::string_view name, const Json& payload) noexcept {
  try {
    std::lock_guard lock(mutex_);
    if (subscribed_.contains(name)) {
      deliver_(std::string(name), payload);
      return;
    }
    auto held = held_.find(name);
    if (held == held_.end()) held = held_.emplace(std::string(name), std::deque<Held>{}).first;
    // A page that never listens must not make the program grow without end.
    if (held->second.size() == held_per_name_) held->second.pop_front();
    held->second.push_back({payload, page_});
  } catch (...) {
    // events are fire-and-forget
  }
}

void EventRelay::subscribe(const std::string& name) {
  std::lock_guard lock(mutex_);
  // A repeated subscription returns here, so held events are never delivered twice.
  if (!subscribed_.insert(name).second) return;
  auto held = held_.find(name);
  if (held == held_.end()) return;
  for (const Held& event : held->second) deliver_(name, event.payload);
  held_.erase(held);
}

bool EventRelay::listens(std::string_view name) {
  std::lock_guard lock(mutex_);
  return subscribed_.contains(name);
}

void EventRelay::page_started() {
  std::lock_guard lock(mutex_);
  subscribed_.clear();
  for (auto held = held_.begin(); held != held_.end();) {
    // Only events tagged 0, sent before any page, survive. page_ is raised afterwards, so events
    // from now on carry the new page's number.
    std::erase_if(held->second, [](const Held& event) { return event.page != 0; });
    held = held->second.empty() ? held_.erase(held) : std::next(held);
  }
  ++page_;
}

}  // namespace inkpress::shell
