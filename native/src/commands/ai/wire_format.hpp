#pragma once

// The two chat wire formats: what is posted where, and how the reply is read.

#include <string>
#include <string_view>
#include <vector>

#include "commands/ai/ai_records.hpp"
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

WireRequest build_request(const ChatRequest& request, WireFormat format);

// The provider's answer as a ChatResponse: the reply text for a 2xx status
// (empty when it is not where the format puts it), the error message otherwise.
ChatResponse read_reply(WireFormat format, long status, const Json& body);

}  // namespace inkpress::ai
