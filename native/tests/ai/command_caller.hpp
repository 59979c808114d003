#pragma once

// Calls the core's commands the way the window does: by name, with JSON
// arguments, through the router and its task pool.

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "commands/command_table.hpp"
#include "support/calls.hpp"

namespace inkpress::testing {

struct SentEvent {
  std::string name;
  Json payload;
};

// Keeps every event the commands send, in order.
class EventLog final : public EventSink {
 public:
  void emit(std::string_view name, const Json& payload) noexcept override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(name), payload});
    arrived_.notify_all();
  }

  std::vector<SentEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

  // Waits until `count` events have arrived; false when they did not within 10 s.
  bool wait_for(std::size_t count) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return events_.size() >= count; });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::vector<SentEvent> events_;
};

class CommandCaller {
 public:
  Result<Json> call(const std::string& name, Json args) { return call_and_wait(router_, name, std::move(args)); }
  std::future<Result<Json>> start(const std::string& name, Json args) {
    return start_call(router_, name, std::move(args));
  }
  const EventLog& events() const { return events_; }

 private:
  EventLog events_;
  TaskPool pool_;
  Router router_{command_table(), events_, pool_};
};

// An AiConfig as the interface sends it.
inline Json ai_config(const std::string& provider, const std::string& endpoint,
                      const std::string& api_key = "sk-test") {
  return Json{{"provider", provider}, {"api_key", api_key}, {"endpoint", endpoint},
              {"model", "m"},         {"temperature", 0.5}, {"max_tokens", 256u}};
}

inline Json user_says(const std::string& text) { return Json::array({{{"role", "user"}, {"content", text}}}); }

}  // namespace inkpress::testing
