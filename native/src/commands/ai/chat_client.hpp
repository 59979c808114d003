#pragma once

// One chat round trip: build the request in the chosen format, post it on a
// fresh client, read the provider's answer.

#include <chrono>
#include <string>
#include <string_view>

#include "commands/ai/ai_records.hpp"
#include "commands/ai/wire_format.hpp"
#include "lib/result.hpp"

namespace inkpress::ai {

// Long enough for a slow, long reply: replies are not streamed.
inline constexpr std::chrono::milliseconds kChatTimeout = std::chrono::seconds(120);

// A provider's answer, success or error status, is a ChatResponse. A client
// that cannot be built, a request that cannot be sent or times out, and a
// reply that is not JSON fail with an error text instead.
Result<ChatResponse> send_chat(const ChatRequest& request, WireFormat format,
                               std::chrono::milliseconds timeout = kChatTimeout);

// Reads a reply body received whole, whatever its status; one that is not
// JSON fails with "解析响应失败: …".
Result<ChatResponse> read_whole_reply(WireFormat format, long status, const std::string& body);

// Writes "<tag> POST <url> model=<model>", with " (Anthropic)" for that
// format, to standard error before a request goes out.
void log_chat_request(std::string_view tag, const WireRequest& wire, const AiConfig& config, WireFormat format);

}  // namespace inkpress::ai
