// Reading a streamed body into events, however the network cuts it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/ai/event_stream.hpp"

namespace inkpress::ai {
namespace {

std::vector<std::string> as_text(const std::vector<StreamEvent>& events) {
  std::vector<std::string> texts;
  for (const auto& event : events) texts.push_back(event.type + "|" + event.data);
  return texts;
}

std::vector<StreamEvent> feed_in_pieces(std::string_view body, std::size_t piece_size) {
  EventStreamParser parser;
  std::vector<StreamEvent> events;
  for (std::size_t at = 0; at < body.size(); at += piece_size)
    for (auto& event : parser.feed(body.substr(at, piece_size))) events.push_back(std::move(event));
  return events;
}

TEST(EventStream, ReadsEventsWhereverTheBodyIsCut) {
  struct Case {
    std::string what;
    std::string body;
    std::vector<std::string> events;  // "type|data"
  };
  const Case cases[] = {
      {"data lines", "data: {\"a\":1}\n\ndata: [DONE]\n\n", {"|{\"a\":1}", "|[DONE]"}},
      {"named events", "event: ping\ndata: {}\n\nevent: message_stop\ndata: x\n\n", {"ping|{}", "message_stop|x"}},
      {"CRLF and lone CR", "data: one\r\n\r\ndata: two\r\rdata: three\r\n\n", {"|one", "|two", "|three"}},
      {"data lines joined", "data: first\ndata:second\ndata:  indented\n\n", {"|first\nsecond\n indented"}},
      {"comments and other fields passed over", ": keep-alive\nid: 7\nretry: 100\ndata: x\n\n", {"|x"}},
      {"an event without data is dropped", "event: ping\n\ndata: x\n\n", {"|x"}},
      {"empty data is an event", "data:\n\n", {"|"}},
      {"a field without a colon", "data\n\n", {"|"}},
      {"the event type does not carry over", "event: a\ndata: 1\n\ndata: 2\n\n", {"a|1", "|2"}},
      {"byte-order mark at the start", "\xEF\xBB\xBF" "data: x\n\n", {"|x"}},
      {"an unfinished event is held back", "data: done\n\ndata: not yet", {"|done"}},
      {"multi-byte text", "data: {\"t\":\"第一行 🙂\"}\n\n", {"|{\"t\":\"第一行 🙂\"}"}},
  };
  for (const auto& c : cases) {
    for (std::size_t piece_size : {c.body.size(), std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
      SCOPED_TRACE(c.what + ", pieces of " + std::to_string(piece_size));
      EXPECT_EQ(as_text(feed_in_pieces(c.body, piece_size)), c.events);
    }
  }
}

}  // namespace
}  // namespace inkpress::ai
