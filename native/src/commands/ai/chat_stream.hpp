#pragma once

// A chat round trip whose reply is streamed: its text is handed over piece by
// piece as the provider writes it, and a stop ends the request at once.

#include <chrono>
#include <functional>
#include <string_view>

#include "commands/ai/ai_records.hpp"
#include "commands/ai/chat_client.hpp"
#include "commands/ai/http_post.hpp"
#include "commands/ai/wire_format.hpp"
#include "lib/result.hpp"

namespace inkpress::ai {

using TextSink = std::function<void(std::string_view text)>;

// Sends the conversation as `send_chat` does but asks for a streamed reply,
// and hands each new piece of its text to `on_text`; the pieces add up to the
// result's `content`. Until the provider starts streaming, failures are those
// of `send_chat`. From then on the result keeps what arrived and says what
// failed: a provider's error event, an unreadable event, the connection lost
// or the stream ending before the provider marked the reply complete. A
// provider that answers whole instead (an error status, a server that does
// not stream) is read as `send_chat` reads it and its text handed over in one
// piece. A stop, even before anything was sent, ends the request with
// `stopped` set and what arrived so far. There is no limit on the whole
// request, only on `idle` time without data.
Result<ChatStreamResult> stream_chat(const ChatRequest& request, WireFormat format, const TextSink& on_text,
                                     StopSignal& stop, std::chrono::milliseconds idle = kChatTimeout);

}  // namespace inkpress::ai
