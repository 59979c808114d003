// What the chat commands put on the wire: request line, headers and body for
// both formats, and the requests that must never leave the machine.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ai/command_caller.hpp"
#include "ai/recording_server.hpp"
#include "commands/ai/chat_client.hpp"

namespace inkpress::testing {
namespace {

using namespace std::string_literals;

const std::vector<std::string> kOpenAiHeaders = {"accept", "authorization", "content-length", "content-type", "host"};
const std::vector<std::string> kAnthropicHeaders = {"accept", "anthropic-version", "content-length", "content-type",
                                                    "host",   "x-api-key"};

class ChatRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.answer({200, R"({"choices":[{"message":{"content":"ok"}}],"content":[{"text":"ok"}]})"});
  }

  Json chat(const std::string& provider, const std::string& endpoint, Json system_prompt = nullptr,
            Json messages = user_says("Hi")) {
    Json request{{"config", ai_config(provider, endpoint)}, {"messages", std::move(messages)}};
    if (!system_prompt.is_discarded()) request["systemPrompt"] = std::move(system_prompt);
    return Json{{"request", std::move(request)}};
  }

  RecordingServer server;
  CommandCaller core;
};

TEST_F(ChatRequest, PostsEachFormatWithItsPathHeadersAndBody) {
  const Json absent = Json(Json::value_t::discarded);
  const Json conversation = Json::array({{{"role", "system"}, {"content", "Be formal"}},
                                         {{"role", "user"}, {"content", "Hi"}},
                                         {{"role", "assistant"}, {"content", "Hello"}},
                                         {{"role", "user"}, {"content", "再见"}}});
  const std::string messages_hi = R"("messages":[{"role":"user","content":"Hi"}])";
  const std::string openai_tail = R"("temperature":0.5,"max_tokens":256,"stream":false})";
  const std::string anthropic_head = R"({"model":"m","max_tokens":256,"temperature":0.5,)";

  struct Case {
    std::string what;
    std::string command;
    Json args;
    std::string request_line;
    std::vector<std::string> header_names;
    std::string body;
  };
  const Case cases[] = {
      {"OpenAI-compatible, no system prompt", "llm_chat", chat("openai", server.url("/v1"), absent),
       "POST /v1/chat/completions HTTP/1.1", kOpenAiHeaders, R"({"model":"m",)" + messages_hi + "," + openai_tail},
      {"OpenAI-compatible, null system prompt", "llm_chat", chat("custom", server.url("/v1"), nullptr),
       "POST /v1/chat/completions HTTP/1.1", kOpenAiHeaders, R"({"model":"m",)" + messages_hi + "," + openai_tail},
      {"OpenAI-compatible, empty system prompt", "llm_chat", chat("openai", server.url("/v1"), ""),
       "POST /v1/chat/completions HTTP/1.1", kOpenAiHeaders, R"({"model":"m",)" + messages_hi + "," + openai_tail},
      {"OpenAI-compatible, system prompt goes first", "llm_chat", chat("qwen", server.url("/v1"), "Be brief"),
       "POST /v1/chat/completions HTTP/1.1", kOpenAiHeaders,
       R"({"model":"m","messages":[{"role":"system","content":"Be brief"},{"role":"user","content":"Hi"}],)" +
           openai_tail},
      {"OpenAI-compatible, conversation forwarded as is", "llm_chat",
       chat("openai", server.url("/v1"), absent, conversation), "POST /v1/chat/completions HTTP/1.1", kOpenAiHeaders,
       R"({"model":"m","messages":)" + conversation.dump() + "," + openai_tail},
      {"provider id not in the catalogue", "llm_chat", chat("my-server", server.url("/v1"), absent),
       "POST /v1/chat/completions HTTP/1.1", kOpenAiHeaders, R"({"model":"m",)" + messages_hi + "," + openai_tail},
      {"\"Anthropic\" with a capital is not Anthropic", "llm_chat", chat("Anthropic", server.url("/v1"), absent),
       "POST /v1/chat/completions HTTP/1.1", kOpenAiHeaders, R"({"model":"m",)" + messages_hi + "," + openai_tail},
      {"trailing slashes removed", "llm_chat", chat("openai", server.url("/v1///"), absent),
       "POST /v1/chat/completions HTTP/1.1", kOpenAiHeaders, R"({"model":"m",)" + messages_hi + "," + openai_tail},
      {"endpoint without a path", "llm_chat", chat("deepseek", server.url(), absent), "POST /chat/completions HTTP/1.1",
       kOpenAiHeaders, R"({"model":"m",)" + messages_hi + "," + openai_tail},
      {"Anthropic, no system prompt", "llm_chat", chat("anthropic", server.url("/v1/"), absent),
       "POST /v1/messages HTTP/1.1", kAnthropicHeaders, anthropic_head + messages_hi + "}"},
      {"Anthropic, empty system prompt", "llm_chat", chat("anthropic", server.url("/v1"), ""),
       "POST /v1/messages HTTP/1.1", kAnthropicHeaders, anthropic_head + messages_hi + "}"},
      {"Anthropic, system prompt in its own key", "llm_chat", chat("anthropic", server.url("/v1"), "Be brief"),
       "POST /v1/messages HTTP/1.1", kAnthropicHeaders, anthropic_head + messages_hi + R"(,"system":"Be brief"})"},
      {"Anthropic, conversation forwarded as is", "llm_chat",
       chat("anthropic", server.url("/v1"), absent, conversation), "POST /v1/messages HTTP/1.1", kAnthropicHeaders,
       anthropic_head + R"("messages":)" + conversation.dump() + "}"},
      {"connection test speaks OpenAI-compatible even to Anthropic", "llm_test_connection",
       Json{{"config", ai_config("anthropic", server.url("/v1"))}}, "POST /v1/chat/completions HTTP/1.1",
       kOpenAiHeaders,
       R"({"model":"m","messages":[{"role":"user","content":"你好，请回复'连接成功'。"}],)" + openai_tail},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = server.requests().size();
    const auto result = core.call(c.command, c.args);
    ASSERT_TRUE(result.ok()) << result.error();
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), before + 1);
    const RecordedRequest& sent = requests.back();
    EXPECT_EQ(sent.request_line, c.request_line);
    EXPECT_EQ(sent.header_names(), c.header_names);
    EXPECT_EQ(sent.header("content-type"), "application/json");
    if (c.header_names == kAnthropicHeaders) {
      EXPECT_EQ(sent.header("x-api-key"), "sk-test");
      EXPECT_EQ(sent.header("anthropic-version"), "2023-06-01");
    } else {
      EXPECT_EQ(sent.header("authorization"), "Bearer sk-test");
    }
    // Compared as received, so the key order counts.
    EXPECT_EQ(Json::parse(sent.body).dump(), c.body);
  }
}

// Only the core's own callers can hand over such a number; JSON has none.
TEST_F(ChatRequest, TemperatureThatIsNotFiniteIsWrittenAsNull) {
  ai::ChatRequest request;
  request.config = {"openai", "sk-test", server.url("/v1"), "m", 0.0, 256};
  request.messages = {{"user", "Hi"}};
  for (double temperature : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    request.config.temperature = temperature;
    for (auto format : {ai::WireFormat::OpenAiCompatible, ai::WireFormat::Anthropic}) {
      ASSERT_TRUE(ai::send_chat(request, format).ok());
      EXPECT_TRUE(Json::parse(server.requests().back().body).at("temperature").is_null());
    }
  }
}

TEST_F(ChatRequest, LargeBodiesGoOutWithoutWaitingForAContinue) {
  const auto result =
      core.call("llm_chat", chat("openai", server.url("/v1"), "", user_says(std::string(2 << 20, 'x'))));
  ASSERT_TRUE(result.ok()) << result.error();
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].header_names(), kOpenAiHeaders);
}

TEST_F(ChatRequest, KeysWithTabsOrNoCharacterAtAllAreSentAsTheyAre) {
  struct Case {
    std::string provider;
    std::string key;
    std::string header;
    std::string value;
  };
  const Case cases[] = {
      {"openai", "sk-a\tb", "authorization", "Bearer sk-a\tb"},
      {"anthropic", "sk-a\tb", "x-api-key", "sk-a\tb"},
      {"openai", "", "authorization", "Bearer"},  // the test server trims the trailing space
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.provider + " " + Json(c.key).dump());
    Json args = chat(c.provider, server.url("/v1"));
    args["request"]["config"]["api_key"] = c.key;
    const auto result = core.call("llm_chat", args);
    ASSERT_TRUE(result.ok()) << result.error();
    const RecordedRequest sent = server.requests().back();
    EXPECT_EQ(sent.headers.count(c.header), 1u);
    EXPECT_EQ(sent.header(c.header), c.value);
  }
}

// A line break in the key would end the header and let the rest of the key
// write headers of its own; no such request may leave, and the key must not
// show up in the error either.
TEST_F(ChatRequest, KeyThatIsNotAHeaderValueFailsAndSendsNothing) {
  const std::string keys[] = {"sk-secret\r\nX-Injected: 1"s, "sk-secret\n"s, "sk-sec\0ret"s, "sk-secret\x7f"s,
                              "\x01sk"s};
  for (const std::string provider : {"openai", "anthropic"}) {
    for (const auto& key : keys) {
      SCOPED_TRACE(provider + " " + Json(key).dump());
      for (const char* command : {"llm_chat", "llm_test_connection"}) {
        Json config = ai_config(provider, server.url("/v1"), key);
        const Json args = std::string(command) == "llm_chat"
                              ? Json{{"request", {{"config", config}, {"messages", user_says("Hi")}}}}
                              : Json{{"config", config}};
        const auto result = core.call(command, args);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().rfind("请求失败: ", 0), 0u) << result.error();
        EXPECT_EQ(result.error().find("sk"), std::string::npos) << result.error();
      }
    }
  }
  EXPECT_TRUE(server.requests().empty());
}

// Only an absolute http or https URL is sent to; a scheme is never guessed,
// so a key meant for https never goes out over plain http.
TEST_F(ChatRequest, EndpointThatIsNotAnAbsoluteHttpUrlFailsAndSendsNothing) {
  const std::string host_and_port = server.url().substr(std::string("http://").size());
  struct Case {
    std::string endpoint;
    std::string error;
  };
  const Case cases[] = {
      {"", "请求失败: invalid URL \"/chat/completions\": "},
      {host_and_port + "/v1", "请求失败: invalid URL \"" + host_and_port + "/v1/chat/completions\": "},
      {"ftp://127.0.0.1/v1", "请求失败: "},
      {"http://exa mple.com/v1", "请求失败: "},
      {"http://me:pa55word@exa mple.com/v1", "请求失败: invalid URL \"http://***@exa mple.com/v1/chat/completions\": "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.endpoint);
    const auto result = core.call("llm_chat", chat("openai", c.endpoint));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().rfind(c.error, 0), 0u) << result.error();
    EXPECT_EQ(result.error().find("pa55word"), std::string::npos) << result.error();
  }
  EXPECT_TRUE(server.requests().empty());
}

// Credentials written into the endpoint ("user:password@") are the user's
// secrets like the key: the line shows that they are there, never what they are.
TEST_F(ChatRequest, DiagnosticLineNamesUrlAndModelButNeverTheKey) {
  const std::string host_and_port = server.url().substr(std::string("http://").size());
  struct Case {
    std::string command;
    std::string provider;
    std::string endpoint;
    std::string line;
  };
  const Case cases[] = {
      {"llm_chat", "openai", server.url("/v1"), "[llm_chat] POST " + server.url("/v1/chat/completions") + " model=m\n"},
      {"llm_chat", "anthropic", server.url("/v1"),
       "[llm_chat] POST " + server.url("/v1/messages") + " model=m (Anthropic)\n"},
      {"llm_chat", "openai", "http://me:pa55word@" + host_and_port + "/v1",
       "[llm_chat] POST http://***@" + host_and_port + "/v1/chat/completions model=m\n"},
      {"llm_chat", "anthropic", "http://sk-in-user-name@" + host_and_port + "/v1?q=a@b",
       "[llm_chat] POST http://***@" + host_and_port + "/v1?q=a@b/messages model=m (Anthropic)\n"},
      {"llm_chat_stream", "openai", "http://me:pa55word@" + host_and_port + "/v1",
       "[llm_chat_stream] POST http://***@" + host_and_port + "/v1/chat/completions model=m\n"},
      {"llm_chat_stream", "anthropic", server.url("/v1"),
       "[llm_chat_stream] POST " + server.url("/v1/messages") + " model=m (Anthropic)\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " " + c.provider + " " + c.endpoint);
    Json args = chat(c.provider, c.endpoint);
    args["request"]["config"]["api_key"] = "sk-very-secret";
    if (c.command == "llm_chat_stream") args["streamId"] = "diagnostic-" + std::to_string(++n);
    ::testing::internal::CaptureStderr();
    const auto result = core.call(c.command, args);
    const std::string written = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(written, c.line);
  }
}

}  // namespace
}  // namespace inkpress::testing
