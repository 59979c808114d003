#include "commands/ai/ai_commands.hpp"

#include "commands/ai/chat_client.hpp"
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

}  // namespace inkpress::ai
