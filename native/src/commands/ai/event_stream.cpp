/*
 * Parses a server-sent event stream as it arrives. feed splits the incoming bytes into lines and
 * carries a partial line and a pending CR across calls. end_line applies each complete line to the
 * event being built and emits that event on a blank line.
 */
#include "commands/ai/event_stream.hpp"

namespace inkpress::ai {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::vector<StreamEvent> EventStreamParser::feed(std::string_view bytes) {
  std::vector<StreamEvent> events;
  while (!bytes.empty()) {
    // A CR ended the last line of the previous piece. An LF opening this piece is therefore the
    // rest of that CRLF, not an empty line that would end the event.
    if (after_cr_) {
      after_cr_ = false;
      if (bytes.front() == '\n') {
        bytes.remove_prefix(1);
        continue;
      }
    }
    const std::size_t end = bytes.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      line_.append(bytes);
      break;
    }
    line_.append(bytes.substr(0, end));
    after_cr_ = bytes[end] == '\r';
    bytes.remove_prefix(end + 1);
    end_line(events);
  }
  return events;
}

void EventStreamParser::end_line(std::vector<StreamEvent>& events) {
  std::string_view line = line_;
  if (first_line_ && line.substr(0, kByteOrderMark.size()) == kByteOrderMark) line.remove_prefix(kByteOrderMark.size());
  first_line_ = false;

  if (line.empty()) {
    // A blank line ends the event; one without data is dropped.
    if (!event_.data.empty()) {
      // Example: the lines "data: a" and "data: b" build "a\nb\n", and dropping the final line
      // feed yields "a\nb".
      event_.data.pop_back();  // the line feed after the last data line
      events.push_back(std::move(event_));
    }
    event_ = StreamEvent{};
  } else if (line.front() != ':') {
    const std::size_t colon = line.find(':');
    const std::string_view field = line.substr(0, colon);
    std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    if (field == "data") {
      event_.data.append(value);
      event_.data.push_back('\n');
    } else if (field == "event") {
      event_.type = value;
    }
  }
  line_.clear();
}

}  // namespace inkpress::ai
