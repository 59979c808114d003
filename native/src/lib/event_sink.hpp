#pragma once

#include <string_view>

#include "lib/json.hpp"

namespace inkpress {

// Where commands send their events ("search:progress", ...). Sending is
// fire-and-forget: an implementation must not throw, and a failed delivery
// never fails the command that sent it.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(std::string_view name, const Json& payload) noexcept = 0;
};

// For callers that do not listen to events.
class NullEventSink final : public EventSink {
 public:
  void emit(std::string_view, const Json&) noexcept override {}
};

}  // namespace inkpress
