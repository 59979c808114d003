/*
 * Builds the fixed list of built-in providers that provider_catalogue answers, each with a display
 * name, the name of the wire format it speaks, a default endpoint, a default model and the models
 * offered. Every entry goes through the local helper, which moves its arguments into a
 * ProviderInfo. Only the "anthropic" entry names the "anthropic" format. The wire format is chosen
 * elsewhere from the provider id, and for these seven entries the id and the format name agree.
 */
#include "commands/ai/provider_catalogue.hpp"

#include <string>
#include <utility>

namespace inkpress::ai {
namespace {

// Takes each field by value and moves it into the record, in the same order as the fields of a
// catalogue line.
ProviderInfo provider(std::string id, std::string name, std::string api_format, std::string endpoint,
                      std::string default_model, std::vector<ModelInfo> models) {
  ProviderInfo info;
  info.id = std::move(id);
  info.name = std::move(name);
  info.api_format = std::move(api_format);
  info.default_endpoint = std::move(endpoint);
  info.default_model = std::move(default_model);
  info.models = std::move(models);
  return info;
}

}  // namespace

// Each default_model is one of the ids in its own entry's model list, for all seven entries; keep
// it so when editing.
std::vector<ProviderInfo> provider_catalogue() {
  return {
      provider("openai", "OpenAI", "openai", "https://api.openai.com/v1", "gpt-4o",
               {{"gpt-4o", "GPT-4o"},
                {"gpt-4o-mini", "GPT-4o Mini"},
                {"gpt-4-turbo", "GPT-4 Turbo"},
                {"gpt-3.5-turbo", "GPT-3.5 Turbo"}}),
      provider("anthropic", "Anthropic Claude", "anthropic", "https://api.anthropic.com/v1", "claude-sonnet-4-20250514",
               {{"claude-sonnet-4-20250514", "Claude Sonnet 4"},
                {"claude-3-5-sonnet-20241022", "Claude 3.5 Sonnet"},
                {"claude-3-opus-20240229", "Claude 3 Opus"},
                {"claude-3-haiku-20240307", "Claude 3 Haiku"}}),
      provider("deepseek", "DeepSeek", "openai", "https://api.deepseek.com", "deepseek-v4-flash",
               {{"deepseek-v4-flash", "DeepSeek V4 Flash"},
                {"deepseek-v4-pro", "DeepSeek V4 Pro"},
                {"deepseek-chat", "DeepSeek-V3 (旧版)"},
                {"deepseek-reasoner", "DeepSeek-R1 (旧版)"}}),
      provider("zhipu", "智谱 GLM", "openai", "https://open.bigmodel.cn/api/paas/v4", "glm-4-flash",
               {{"glm-4-plus", "GLM-4 Plus"}, {"glm-4-flash", "GLM-4 Flash"}, {"glm-4-air", "GLM-4 Air"}}),
      provider("qwen", "通义千问", "openai", "https://dashscope.aliyuncs.com/compatible-mode/v1", "qwen-plus",
               {{"qwen-max", "Qwen Max"}, {"qwen-plus", "Qwen Plus"}, {"qwen-turbo", "Qwen Turbo"}}),
      provider("moonshot", "Moonshot (Kimi)", "openai", "https://api.moonshot.cn/v1", "moonshot-v1-8k",
               {{"moonshot-v1-8k", "Moonshot v1 8K"},
                {"moonshot-v1-32k", "Moonshot v1 32K"},
                {"moonshot-v1-128k", "Moonshot v1 128K"}}),
      // A model server on the user's own machine.
      provider("custom", "自定义 (OpenAI 兼容)", "openai", "http://localhost:11434/v1", "llama3",
               {{"llama3", "自定义模型"}}),
  };
}

}  // namespace inkpress::ai
