#pragma once

// The AI assistant's commands.
//
// Streaming. `llm_chat_stream` (arguments `request`: ChatRequest, `streamId`:
// a string the caller picks, fresh for each request) sends the conversation
// like `llm_chat` but asks for a streamed reply. While it runs, each new piece
// of reply text arrives as the event "llm:chat-delta" with the payload
// {"stream_id": <streamId>, "delta": <text>}; the pieces, in order, add up to
// the reply (the window holds only the last few events of a name nobody
// listens to yet: listen before the first stream). The call answers a ChatStreamResult {success, content, error,
// stopped} when the request ends:
//   - the whole reply arrived: success true, content the reply (the same text
//     `llm_chat` would give), error null;
//   - `llm_chat_stop` ended it: stopped true, content what arrived before;
//   - it failed after the reply began: success false, content what arrived,
//     error what failed;
//   - the provider answered with an error status: success false, content
//     null, error as in `llm_chat`.
// Failures before the provider answers (no connection, bad endpoint, a reply
// that is not JSON) fail the call with the same texts as `llm_chat`.
// `llm_chat_stop` (argument `streamId`) ends that request at once, also when
// the stop overtakes the start of the request; it answers null.
//
// API keys in the system keyring, one per provider id, each answering a
// KeyringAnswer {available, api_key, message}:
//   `llm_key_store` (`provider`, `apiKey`) stores or replaces the key,
//   `llm_key_read` (`provider`) gives it in `api_key` (null when none is stored),
//   `llm_key_delete` (`provider`) removes it (none stored is fine).
// When no keyring can be used, `available` is false and `message` says why
// ("系统密钥环不可用: …"): the interface then says so and keeps the key for
// the running session only. Keys are never logged.

#include <string>
#include <vector>

#include "commands/ai/ai_records.hpp"
#include "lib/event_sink.hpp"
#include "lib/result.hpp"

namespace inkpress::ai {

inline constexpr const char* kChatDeltaEvent = "llm:chat-delta";

Result<std::vector<ProviderInfo>> llm_get_providers();

// Sends the conversation in the format of the config's provider.
Result<ChatResponse> llm_chat(const ChatRequest& request);

// Asks for a short greeting in the OpenAI-compatible format, whatever the
// provider; any 2xx answer counts as a working connection.
Result<ChatResponse> llm_test_connection(const AiConfig& config);

Result<ChatStreamResult> llm_chat_stream(EventSink& events, const ChatRequest& request, const std::string& stream_id);

Status llm_chat_stop(const std::string& stream_id);

Result<KeyringAnswer> llm_key_store(const std::string& provider, const std::string& api_key);
Result<KeyringAnswer> llm_key_read(const std::string& provider);
Result<KeyringAnswer> llm_key_delete(const std::string& provider);

}  // namespace inkpress::ai
