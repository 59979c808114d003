#pragma once

// Reads a "text/event-stream" body, the form in which providers stream their
// replies, as it arrives in pieces of any size.

#include <string>
#include <string_view>
#include <vector>

namespace inkpress::ai {

struct StreamEvent {
  std::string type;  // the "event:" field, "" when the event has none
  std::string data;  // its "data:" lines, joined by line feeds
};

// Lines may end in CRLF, LF or CR, and a piece may end anywhere, even inside
// a line break or a character. Comments, "id:" and "retry:" are passed over.
class EventStreamParser {
 public:
  // Reads `bytes` and returns the events they complete, in order.
  std::vector<StreamEvent> feed(std::string_view bytes);

 private:
  void end_line(std::vector<StreamEvent>& events);

  std::string line_;         // the line read so far
  bool after_cr_ = false;    // a CR ended the last line: an LF right after it belongs to it
  bool first_line_ = true;   // a byte-order mark may open the stream
  StreamEvent event_;        // the event read so far
};

}  // namespace inkpress::ai
