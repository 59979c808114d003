// How the chat commands read what comes back: reply texts, provider errors,
// and the failures that are not an answer from the provider.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "ai/command_caller.hpp"
#include "ai/recording_server.hpp"
#include "commands/ai/chat_client.hpp"

namespace inkpress::testing {
namespace {

// The smallest valid llm_chat arguments; the provider id picks the wire format the reply is read
// in.
Json chat_args(const std::string& provider, const std::string& endpoint) {
  return Json{{"request", {{"config", ai_config(provider, endpoint)}, {"messages", user_says("Hi")}}}};
}

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Every case here is a successful command call; a provider error comes back inside the result as
// success false, not as a failed call.
TEST(ChatReply, ProviderAnswersBecomeChatResponses) {
  struct Case {
    std::string provider;
    int status;
    std::string body;
    std::string response;
  };
  // The cases show these rules. Only the first choice or first content block is read. A reply that
  // is missing, null or in the other format's shape gives empty content rather than a failure. A
  // 2xx status such as 201 succeeds, while 302 does not. An error whose message is not a string
  // gets the generic unknown-error text.
  const Case cases[] = {
      {"openai", 200, R"({"choices":[{"message":{"role":"assistant","content":"你好"}},{"message":{"content":"no"}}]})",
       R"({"success":true,"content":"你好","error":null})"},
      {"openai", 201, R"({"choices":[{"message":{"content":"made"}}]})",
       R"({"success":true,"content":"made","error":null})"},
      {"openai", 200, R"({"choices":[{"message":{"content":null}}]})", R"({"success":true,"content":"","error":null})"},
      {"openai", 200, R"({"choices":[]})", R"({"success":true,"content":"","error":null})"},
      {"openai", 200, R"({"choices":{"message":{"content":"not an array"}}})",
       R"({"success":true,"content":"","error":null})"},
      {"openai", 200, R"({"content":[{"text":"Anthropic's shape"}]})", R"({"success":true,"content":"","error":null})"},
      {"openai", 200, "null", R"({"success":true,"content":"","error":null})"},
      {"anthropic", 200, R"({"content":[{"type":"text","text":"Bonjour"},{"type":"text","text":"no"}]})",
       R"({"success":true,"content":"Bonjour","error":null})"},
      {"anthropic", 200, R"({"content":[{"type":"tool_use","id":"t1"}]})",
       R"({"success":true,"content":"","error":null})"},
      {"anthropic", 200, R"({"content":[]})", R"({"success":true,"content":"","error":null})"},
      {"anthropic", 200, R"({"choices":[{"message":{"content":"OpenAI's shape"}}]})",
       R"({"success":true,"content":"","error":null})"},
      {"openai", 401, R"({"error":{"message":"Incorrect API key provided","type":"invalid_request_error"}})",
       R"({"success":false,"content":null,"error":"API 错误 (401): Incorrect API key provided"})"},
      {"custom", 429, R"({"error":{"message":"慢一点"}})",
       R"({"success":false,"content":null,"error":"API 错误 (429): 慢一点"})"},
      {"anthropic", 401, R"({"type":"error","error":{"type":"authentication_error","message":"invalid x-api-key"}})",
       R"({"success":false,"content":null,"error":"Anthropic API 错误 (401): invalid x-api-key"})"},
      {"openai", 500, R"({"error":"overloaded"})",
       R"({"success":false,"content":null,"error":"API 错误 (500): 未知错误"})"},
      {"openai", 400, R"({"error":{"message":42}})",
       R"({"success":false,"content":null,"error":"API 错误 (400): 未知错误"})"},
      {"anthropic", 404, "[]", R"({"success":false,"content":null,"error":"Anthropic API 错误 (404): 未知错误"})"},
      {"openai", 302, R"({"choices":[{"message":{"content":"not a success"}}]})",
       R"({"success":false,"content":null,"error":"API 错误 (302): 未知错误"})"},
  };

  // One server and one caller serve every case; the server's reply is scripted afresh before each
  // call.
  RecordingServer server;
  CommandCaller core;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.provider + " " + std::to_string(c.status) + " " + c.body);
    server.answer({c.status, c.body});
    const auto result = core.call("llm_chat", chat_args(c.provider, server.url("/v1")));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->dump(), c.response);
  }
}

// The connection test returns whatever text the provider sends and does not compare it with any
// expected phrase.
TEST(ChatReply, ConnectionTestReturnsTheReplyUnchecked) {
  RecordingServer server;
  CommandCaller core;
  server.answer({200, R"({"choices":[{"message":{"content":"我不会说那句话"}}]})"});
  const auto result = core.call("llm_test_connection", {{"config", ai_config("zhipu", server.url("/api/paas/v4"))}});
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->dump(), R"({"success":true,"content":"我不会说那句话","error":null})");
}

// Bodies that are not JSON fail the call itself, for both formats and whatever the status. This
// holds even for 200, and even for 401, where a JSON error body would instead give a result.
TEST(ChatReply, RepliesThatAreNotJsonFailWhateverTheStatus) {
  struct Case {
    int status;
    std::string body;
    std::string content_type;
  };
  // Covers plain text, HTML, an empty body, JSON cut off midway, and bytes that are not valid
  // UTF-8.
  const Case cases[] = {
      {401, "Unauthorized", "text/plain"},
      {200, "<html><body>Bad gateway</body></html>", "text/html"},
      {200, "", "application/json"},
      {200, R"({"choices":[{"message":)", "application/json"},
      {500, "\xff\xfe not text", "application/octet-stream"},
  };
  RecordingServer server;
  CommandCaller core;
  for (const std::string provider : {"openai", "anthropic"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(provider + " " + std::to_string(c.status) + " " + c.body);
      server.answer({c.status, c.body, c.content_type});
      const auto result = core.call("llm_chat", chat_args(provider, server.url("/v1")));
      ASSERT_FALSE(result.ok());
      EXPECT_TRUE(starts_with(result.error(), "解析响应失败: ")) << result.error();
      // The text travels to the window as JSON, so it must be valid text.
      EXPECT_NO_THROW((void)Json(result.error()).dump());
    }
  }
}

// A reply is held in memory whole, so a server that sends without end must not
// fill it: past 16 MB the call fails, whether the length was announced or not.
TEST(ChatReply, RepliesLargerThanSixteenMegabytesFail) {
  // 16 << 20 is 16,777,216 bytes.
  constexpr std::size_t kLimit = std::size_t{16} << 20;
  const std::string head = R"({"choices":[{"message":{"content":")";
  const std::string tail = R"("}}]})";
  // Pads the content so that the whole body, head and tail included, is exactly size bytes; the
  // limit applies to the body, not to the text inside it.
  auto body_of_size = [&](std::size_t size) { return head + std::string(size - head.size() - tail.size(), 'x') + tail; };
  auto in_pieces = [](const std::string& body) {
    ScriptedReply reply{200, ""};
    // Splits the body into 1 MiB pieces, so no total length is known in advance and the limit has
    // to hold while reading.
    for (std::size_t at = 0; at < body.size(); at += 1 << 20) reply.pieces.push_back(body.substr(at, 1 << 20));
    return reply;
  };

  struct Case {
    std::string what;
    ScriptedReply reply;
    bool fits;
  };
  // Exactly 16 MiB passes and one byte more fails, whether the length is announced or the body is
  // chunked. The 500 case shows the cap also applies to error bodies, which are otherwise read for
  // their message.
  const Case cases[] = {
      {"16 MB exactly, length announced", {200, body_of_size(kLimit)}, true},
      {"16 MB exactly, chunked", in_pieces(body_of_size(kLimit)), true},
      {"one byte more, length announced", {200, body_of_size(kLimit + 1)}, false},
      {"one byte more, chunked", in_pieces(body_of_size(kLimit + 1)), false},
      {"far more with an error status", {500, body_of_size(3 * kLimit)}, false},
  };
  RecordingServer server;
  CommandCaller core;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.answer(c.reply);
    const auto result = core.call("llm_chat", chat_args("openai", server.url("/v1")));
    if (c.fits) {
      ASSERT_TRUE(result.ok()) << result.error();
      // A body that fits keeps all its padding: 16,777,216 bytes minus the lengths of head and
      // tail.
      EXPECT_EQ((*result)["content"].get<std::string>().size(), kLimit - head.size() - tail.size());
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), "请求失败: 回复超过 16 MB，已停止接收");
    }
  }
}

// A port where nothing answers. Both commands must fail with the HTTP client's error, mention the
// connection, and not echo the API key from the config.
TEST(ChatReply, RefusedConnectionFailsWithTheClientError) {
  RefusingPort nobody;
  CommandCaller core;
  for (const char* command : {"llm_chat", "llm_test_connection"}) {
    SCOPED_TRACE(command);
    Json config = ai_config("openai", nobody.url() + "/v1", "sk-very-secret");
    const auto result = core.call(command, std::string(command) == "llm_chat"
                                               ? Json{{"request", {{"config", config}, {"messages", user_says("Hi")}}}}
                                               : Json{{"config", config}});
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(starts_with(result.error(), "请求失败: ")) << result.error();
    // "onnect" matches both "Connect" and "connect", whichever the client writes.
    EXPECT_NE(result.error().find("onnect"), std::string::npos) << result.error();
    EXPECT_EQ(result.error().find("sk-very-secret"), std::string::npos);
  }
}

// The commands wait 120 s; the same exchange with a short limit shows the
// limit ends a request the server never answers.
TEST(ChatReply, ServerSlowerThanTheTimeoutFailsTheRequest) {
  // The server holds its reply for 30 s, and the 300 ms limit given to send_chat ends the wait
  // well before that.
  RecordingServer server;
  server.answer(
      {200, R"({"choices":[{"message":{"content":"too late"}}]})", "application/json", std::chrono::seconds(30)});
  ai::ChatRequest request;
  request.config = {"openai", "sk-test", server.url("/v1"), "m", 0.5, 256};
  request.messages = {{"user", "Hi"}};

  // send_chat is called directly rather than through a command, so that a short timeout can be
  // passed in.
  const auto result = ai::send_chat(request, ai::WireFormat::OpenAiCompatible, std::chrono::milliseconds(300));
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(starts_with(result.error(), "请求失败: ")) << result.error();
  EXPECT_NE(result.error().find("timed out"), std::string::npos) << result.error();
  // The request did reach the server, so the failure comes from waiting for the answer, not from
  // the connection.
  EXPECT_EQ(server.requests().size(), 1u);
}

// Each call runs as its own background task: the server answers neither
// request until both have arrived, which only happens if they are in flight
// together.
TEST(ChatReply, CallsInFlightTogetherDoNotWaitForEachOther) {
  // A barrier shared by the server's handlers. Each handler adds one to arrived and waits up to 10
  // s for the count to reach 2, and the reply text records whether that happened.
  std::mutex mutex;
  std::condition_variable arrived_signal;
  int arrived = 0;
  RecordingServer server;
  server.answer_with([&](const RecordedRequest&) {
    std::unique_lock lock(mutex);
    ++arrived;
    arrived_signal.notify_all();
    const bool together = arrived_signal.wait_for(lock, std::chrono::seconds(10), [&] { return arrived >= 2; });
    const std::string text = together ? "together" : "alone";
    return ScriptedReply{200, R"({"choices":[{"message":{"content":")" + text + R"("}}]})"};
  });

  CommandCaller core;
  // start returns a future without waiting. If the two calls ran one after the other, the first
  // handler would wait out its 10 s alone and answer "alone" before the second request ever
  // arrived.
  auto first = core.start("llm_chat", chat_args("openai", server.url("/v1")));
  auto second = core.start("llm_test_connection", {{"config", ai_config("openai", server.url("/v1"))}});
  for (auto* answer : {&first, &second}) {
    const auto result = answer->get();
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ((*result)["content"], "together");
  }
}

}  // namespace
}  // namespace inkpress::testing
