/*
 * Pins the provider catalogue in two ways. The first test reads it directly, field by field, for
 * each of the seven entries in order. The second goes through the llm_get_providers command, whose
 * JSON must be the same on every call and keep its keys in declaration order. The expected table
 * is the only place the values are written, so any provider or model that is added, removed or
 * reordered makes the first test fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/command_caller.hpp"
#include "commands/ai/provider_catalogue.hpp"

namespace inkpress::ai {
namespace {

// One row of the expected table. Temperature and max tokens are left out because the loop checks
// one shared preset for every provider.
struct ExpectedProvider {
  std::string id;
  std::string name;
  std::string api_format;
  std::string endpoint;
  std::string default_model;
  std::vector<std::string> models;  // "id → name"
};

// Flattens models to "id → name" strings, so that a whole list compares in one EXPECT_EQ and a
// mismatch prints readably. For example, id gpt-4o with name GPT-4o gives "gpt-4o → GPT-4o".
std::vector<std::string> models_of(const ProviderInfo& provider) {
  std::vector<std::string> models;
  for (const auto& model : provider.models) models.push_back(model.id + " → " + model.name);
  return models;
}

TEST(ProviderCatalogue, HoldsTheSevenProvidersInChooserOrder) {
  const std::vector<ExpectedProvider> expected = {
      {"openai",
       "OpenAI",
       "openai",
       "https://api.openai.com/v1",
       "gpt-4o",
       {"gpt-4o → GPT-4o", "gpt-4o-mini → GPT-4o Mini", "gpt-4-turbo → GPT-4 Turbo", "gpt-3.5-turbo → GPT-3.5 Turbo"}},
      {"anthropic",
       "Anthropic Claude",
       "anthropic",
       "https://api.anthropic.com/v1",
       "claude-sonnet-4-20250514",
       {"claude-sonnet-4-20250514 → Claude Sonnet 4", "claude-3-5-sonnet-20241022 → Claude 3.5 Sonnet",
        "claude-3-opus-20240229 → Claude 3 Opus", "claude-3-haiku-20240307 → Claude 3 Haiku"}},
      {"deepseek",
       "DeepSeek",
       "openai",
       "https://api.deepseek.com",
       "deepseek-v4-flash",
       {"deepseek-v4-flash → DeepSeek V4 Flash", "deepseek-v4-pro → DeepSeek V4 Pro",
        "deepseek-chat → DeepSeek-V3 (旧版)", "deepseek-reasoner → DeepSeek-R1 (旧版)"}},
      {"zhipu",
       "智谱 GLM",
       "openai",
       "https://open.bigmodel.cn/api/paas/v4",
       "glm-4-flash",
       {"glm-4-plus → GLM-4 Plus", "glm-4-flash → GLM-4 Flash", "glm-4-air → GLM-4 Air"}},
      {"qwen",
       "通义千问",
       "openai",
       "https://dashscope.aliyuncs.com/compatible-mode/v1",
       "qwen-plus",
       {"qwen-max → Qwen Max", "qwen-plus → Qwen Plus", "qwen-turbo → Qwen Turbo"}},
      {"moonshot",
       "Moonshot (Kimi)",
       "openai",
       "https://api.moonshot.cn/v1",
       "moonshot-v1-8k",
       {"moonshot-v1-8k → Moonshot v1 8K", "moonshot-v1-32k → Moonshot v1 32K", "moonshot-v1-128k → Moonshot v1 128K"}},
      {"custom", "自定义 (OpenAI 兼容)", "openai", "http://localhost:11434/v1", "llama3", {"llama3 → 自定义模型"}},
  };

  const auto catalogue = provider_catalogue();
  // ASSERT stops the test on a size mismatch, so the index loop below never reads past the end of
  // the catalogue.
  ASSERT_EQ(catalogue.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Tags each failure with the provider id, since a failure inside the loop would otherwise not
    // say which entry it came from.
    SCOPED_TRACE(expected[i].id);
    const ProviderInfo& provider = catalogue[i];
    EXPECT_EQ(provider.id, expected[i].id);
    EXPECT_EQ(provider.name, expected[i].name);
    EXPECT_EQ(provider.api_format, expected[i].api_format);
    EXPECT_EQ(provider.default_endpoint, expected[i].endpoint);
    EXPECT_EQ(provider.default_model, expected[i].default_model);
    // Exact equality on a double holds only if the catalogue stores the literal 0.7; a computed
    // value could differ in its last bit.
    EXPECT_EQ(provider.default_temperature, 0.7);
    EXPECT_EQ(provider.default_max_tokens, 4096u);
    EXPECT_EQ(models_of(provider), expected[i].models);
  }
}

// The two answers are compared as dumped text, so key order and number formatting must match, not
// just the content.
TEST(ProviderCatalogue, CommandAnswersTheSameArrayOnEveryCall) {
  testing::CommandCaller core;
  const auto first = core.call("llm_get_providers", Json::object());
  const auto second = core.call("llm_get_providers", Json::object());
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(first->dump(), second->dump());
  // Only the first and last entries are checked in JSON form; the entries between them rest on the
  // first test.
  ASSERT_EQ(first->size(), 7u);
  EXPECT_EQ(first->front()["id"], "openai");
  // Keys in declaration order; the preset numbers as JSON numbers.
  EXPECT_EQ(first->back().dump(), R"json({"id":"custom","name":"自定义 (OpenAI 兼容)","api_format":"openai",)json"
                                  R"json("default_endpoint":"http://localhost:11434/v1","default_model":"llama3",)json"
                                  R"json("default_temperature":0.7,"default_max_tokens":4096,)json"
                                  R"json("models":[{"id":"llama3","name":"自定义模型"}]})json");
}

}  // namespace
}  // namespace inkpress::ai
