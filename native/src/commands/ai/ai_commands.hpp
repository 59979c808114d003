#pragma once

// The AI assistant's commands.

#include <vector>

#include "commands/ai/ai_records.hpp"
#include "lib/result.hpp"

namespace inkpress::ai {

Result<std::vector<ProviderInfo>> llm_get_providers();

// Sends the conversation in the format of the config's provider.
Result<ChatResponse> llm_chat(const ChatRequest& request);

// Asks for a short greeting in the OpenAI-compatible format, whatever the
// provider; any 2xx answer counts as a working connection.
Result<ChatResponse> llm_test_connection(const AiConfig& config);

}  // namespace inkpress::ai
