/*
 * Thin command entry points for the AI assistant, each forwarding to the chat client, the
 * streaming client, the stream registry, the keyring or the provider catalogue. A streamed chat
 * first claims its id in the shared registry. It relays each text piece as a delta event tagged
 * with that id, and frees the id when the call returns.
 */
#include "commands/ai/ai_commands.hpp"

#include "commands/ai/chat_client.hpp"
#include "commands/ai/chat_stream.hpp"
#include "commands/ai/chat_streams.hpp"
#include "commands/ai/keyring.hpp"
#include "commands/ai/provider_catalogue.hpp"

namespace inkpress::ai {

Result<std::vector<ProviderInfo>> llm_get_providers() { return provider_catalogue(); }

Result<ChatResponse> llm_chat(const ChatRequest& request) {
  return send_chat(request, format_for_provider(request.config.provider));
}

Result<ChatResponse> llm_test_connection(const AiConfig& config) {
  ChatRequest greeting;
  greeting.config = config;
  greeting.messages = {{"user", "你好，请回复'连接成功'。"}};
  return send_chat(greeting, WireFormat::OpenAiCompatible);
}

Result<ChatStreamResult> llm_chat_stream(EventSink& events, const ChatRequest& request, const std::string& stream_id) {
  // A failed open means another request still holds this id, and nothing is sent. The ticket lives
  // until the return, so the id stays taken and stoppable for the whole transfer.
  auto ticket = chat_streams().open(stream_id);
  if (!ticket) return ticket.failure();
  // The reference captures stay valid because stream_chat returns before this function does.
  const TextSink send_delta = [&events, &stream_id](std::string_view text) {
    events.emit(kChatDeltaEvent, Json{{"stream_id", stream_id}, {"delta", text}});
  };
  return stream_chat(request, format_for_provider(request.config.provider), send_delta, ticket->stop_signal());
}

Status llm_chat_stop(const std::string& stream_id) {
  chat_streams().stop(stream_id);
  return success();
}

Result<KeyringAnswer> llm_key_store(const std::string& provider, const std::string& api_key) {
  return keyring_store(provider, api_key);
}

Result<KeyringAnswer> llm_key_read(const std::string& provider) { return keyring_read(provider); }

Result<KeyringAnswer> llm_key_delete(const std::string& provider) { return keyring_delete(provider); }

}  // namespace inkpress::ai
