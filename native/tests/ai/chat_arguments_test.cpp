/*
 * Feeds the chat commands arguments that break their expected shape: missing keys, missing fields,
 * wrong types and integers out of range. Each case must produce its exact error text. Afterwards
 * the recording server must have seen no request at all. The two lambdas build one-key variants of
 * a valid config, so each case differs from a good call in a single place.
 */
#include <gtest/gtest.h>

#include <string>

#include "ai/command_caller.hpp"
#include "ai/recording_server.hpp"

namespace inkpress::testing {
namespace {

// Arguments that do not match their records fail before anything is sent.
TEST(ChatArguments, BadArgumentsFailWithTheRouterTextsAndSendNothing) {
  RecordingServer server;
  CommandCaller core;
  // A valid config that points at the recording server; any case that passed validation would send
  // its request there and fail the final check.
  const Json config = ai_config("openai", server.url("/v1"));
  // Works on a copy, so config stays valid and unchanged for the cases that follow.
  auto config_with = [&](const char* key, Json value) {
    Json changed = config;
    changed[key] = std::move(value);
    return changed;
  };
  auto config_without = [&](const char* key) {
    Json changed = config;
    changed.erase(key);
    return changed;
  };

  struct Case {
    std::string command;
    Json args;
    std::string error;
  };
  // Two error forms appear. A missing top-level key names the command and the key. A bad value
  // inside a record names the argument and then the field or the type expected; for example,
  // max_tokens of -1 and of 1.5 are both refused as not u32.
  const Case cases[] = {
      {"llm_chat", Json::object(), "command llm_chat missing required key request"},
      {"llm_chat",
       {{"request", {{"messages", user_says("Hi")}}}},
       "invalid args `request` for command `llm_chat`: missing field `config`"},
      {"llm_chat",
       {{"request", {{"config", config}}}},
       "invalid args `request` for command `llm_chat`: missing field `messages`"},
      {"llm_chat",
       {{"request", {{"config", config_with("max_tokens", -1)}, {"messages", user_says("Hi")}}}},
       "invalid args `request` for command `llm_chat`: invalid value: integer `-1`, expected u32"},
      {"llm_chat",
       {{"request", {{"config", config_with("max_tokens", 1.5)}, {"messages", user_says("Hi")}}}},
       "invalid args `request` for command `llm_chat`: invalid type: floating point `1.5`, expected u32"},
      {"llm_chat",
       {{"request", {{"config", config}, {"messages", user_says("Hi")}, {"systemPrompt", 5}}}},
       "invalid args `request` for command `llm_chat`: invalid type: integer `5`, expected a string"},
      {"llm_chat",
       {{"request", {{"config", config}, {"messages", Json::array({{{"role", "user"}}})}}}},
       "invalid args `request` for command `llm_chat`: missing field `content`"},
      {"llm_chat_stream",
       {{"request", {{"config", config}, {"messages", user_says("Hi")}}}},
       "command llm_chat_stream missing required key streamId"},
      {"llm_chat_stream", {{"streamId", "s1"}}, "command llm_chat_stream missing required key request"},
      {"llm_chat_stream",
       {{"request", {{"config", config}, {"messages", user_says("Hi")}}}, {"streamId", 7}},
       "invalid args `streamId` for command `llm_chat_stream`: invalid type: integer `7`, expected a string"},
      {"llm_chat_stop", Json::object(), "command llm_chat_stop missing required key streamId"},
      {"llm_test_connection", Json::object(), "command llm_test_connection missing required key config"},
      {"llm_test_connection",
       {{"config", config_without("api_key")}},
       "invalid args `config` for command `llm_test_connection`: missing field `api_key`"},
      {"llm_test_connection",
       {{"config", config_with("max_tokens", -5)}},
       "invalid args `config` for command `llm_test_connection`: invalid value: integer `-5`, expected u32"},
      {"llm_test_connection",
       {{"config", config_with("temperature", "warm")}},
       "invalid args `config` for command `llm_test_connection`: invalid type: string \"warm\", expected f64"},
  };
  // All cases share one caller and one server, so a request sent by any of them shows up in the
  // single check after the loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    const auto result = core.call(c.command, c.args);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.error);
  }
  // An empty log shows that validation runs before any network call.
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace inkpress::testing
