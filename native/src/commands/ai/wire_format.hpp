#pragma once

// The two chat wire formats: what is posted where, and how the reply is read.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/ai/ai_records.hpp"
#include "commands/ai/event_stream.hpp"
#include "commands/ai/http_post.hpp"

namespace inkpress::ai {

enum class WireFormat {
  OpenAiCompatible,  // POST {endpoint}/chat/completions
  Anthropic,         // POST {endpoint}/messages
};

// Anthropic's format for the provider id "anthropic" exactly; every other id,
// known or not, speaks the OpenAI-compatible one.
WireFormat format_for_provider(std::string_view provider);

// The endpoint without its trailing "/"s, followed by the format's chat path.
std::string chat_url(std::string_view endpoint, WireFormat format);

struct WireRequest {
  std::string url;
  std::vector<HttpHeader> headers;
  Json body;
};

// Whether the provider is asked to send its reply whole or as a stream of events.
enum class ReplyMode { Whole, Streamed };

WireRequest build_request(const ChatRequest& request, WireFormat format, ReplyMode mode = ReplyMode::Whole);

// The provider's answer as a ChatResponse: the reply text for a 2xx status
// (empty when it is not where the format puts it), the error message otherwise.
ChatResponse read_reply(WireFormat format, long status, const Json& body);

// What one event of a streamed reply says.
struct StreamStep {
  std::string text;                  // reply text it adds
  bool complete = false;             // the provider marked the reply as complete
  std::optional<std::string> error;  // the provider reported a failure, or the event was unreadable
};

// Reads one event of a streamed reply. Only the text the whole reply would
// carry is taken: the first choice (OpenAI-compatible) or the first content
// block (Anthropic), so the pieces add up to what `read_reply` gives.
StreamStep read_stream_event(WireFormat format, const StreamEvent& event);

}  // namespace inkpress::ai
