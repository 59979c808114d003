#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "lib/event_sink.hpp"

namespace inkpress::shell {

// Carries the core's events to the page. The page subscribes late (the
// command-line path is sent during start-up, the interface listens only after
// its splash screen), so events of a name nobody has listened to yet are held
// and handed over, in order, when the page first subscribes to that name.
// After that, events of the name go straight through.
class EventRelay final : public EventSink {
 public:
  using Deliver = std::function<void(const std::string& name, const Json& payload)>;

  // `deliver` is called under the relay's lock, which keeps deliveries in the
  // order the events were sent; it must only hand the event on (post it to the
  // window's thread), never call back into the relay.
  explicit EventRelay(Deliver deliver, std::size_t held_per_name = 64);

  void emit(std::string_view name, const Json& payload) noexcept override;

  // The page listens to `name` from now on; held events of that name are
  // delivered first.
  void subscribe(const std::string& name);

  // Whether the page listens to `name`.
  bool listens(std::string_view name);

  // A new page was loaded: nobody listens to anything any more, and what was
  // held while the previous page was shown is dropped (it was that page's).
  // Events sent before the first page are kept for whichever page listens.
  void page_started();

 private:
  struct Held {
    Json payload;
    std::size_t page;  // shown when it was sent; 0 before the first page
  };

  Deliver deliver_;
  const std::size_t held_per_name_;
  std::mutex mutex_;
  std::size_t page_ = 0;
  std::set<std::string, std::less<>> subscribed_;
  std::map<std::string, std::deque<Held>, std::less<>> held_;
};

}  // namespace inkpress::shell
