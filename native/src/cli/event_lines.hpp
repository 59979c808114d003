#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "lib/event_sink.hpp"

namespace inkpress::cli {

// Writes every event as one JSON line. To a terminal each line goes as it
// comes. Otherwise (a pipe, a file) a report of a whole state, such as a
// folder search's progress, which comes once per file, waits: a newer report
// of the same state takes its place, and it is written when something else is
// written, when the writer ends, or when the last report of that kind written
// is `interval` old. So the last report of each state is always there, and the
// lines of a search of 50,000 files are not most of its cost.
class EventLines final : public EventSink {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  EventLines(std::FILE* out, bool hold_back_states, std::chrono::milliseconds interval = std::chrono::milliseconds(100),
             Clock clock = std::chrono::steady_clock::now);
  ~EventLines() override;

  void emit(std::string_view name, const Json& payload) noexcept override;

  // Writes the report held back, if any: before anything else is written to
  // the same stream, which would otherwise come before it.
  void write_waiting() noexcept;

 private:
  struct Waiting {
    std::string state;
    std::string name;
    Json payload;
  };

  void write(std::string_view name, const Json& payload);

  std::FILE* out_;
  bool hold_back_states_;
  std::chrono::milliseconds interval_;
  Clock clock_;
  std::mutex mutex_;
  std::optional<Waiting> waiting_;
  std::optional<std::chrono::steady_clock::time_point> state_written_;
};

}  // namespace inkpress::cli
