// The streamed chat: text handed over as the provider writes it, in both wire
// formats, stopped at will, and kept when the stream fails half way.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ai/command_caller.hpp"
#include "ai/recording_server.hpp"
#include "commands/ai/chat_stream.hpp"

namespace inkpress::testing {
namespace {

using namespace std::chrono_literals;

// Line breaks, quotes and characters of several bytes, so that the cuts of
// the body fall inside them.
const std::vector<std::string> kPieces = {"第一行", "\n\"quoted\" ", "✓ é", "moji 🙂", " end"};
// The two pieces a stream sends before it stalls or fails in the tests below.
const std::vector<std::string> kFirstTwo = {kPieces[0], kPieces[1]};

// Concatenating the pieces gives the text that the deltas must add up to.
std::string joined(const std::vector<std::string>& pieces) {
  std::string text;
  for (const auto& piece : pieces) text += piece;
  return text;
}

// Server-sent event framing: one data line followed by a blank line.
std::string openai_event(const Json& chunk) { return "data: " + chunk.dump() + "\n\n"; }

// A chunk whose first choice carries the delta; finish_reason stays null except on the closing
// chunk.
Json openai_chunk(Json delta, Json finish_reason = nullptr) {
  return {{"id", "c1"},
          {"object", "chat.completion.chunk"},
          {"choices", {{{"index", 0}, {"delta", std::move(delta)}, {"finish_reason", std::move(finish_reason)}}}}};
}

// None leaves the stream without an end. FinishReasonOnly sends the closing chunk but no [DONE]
// line. Done sends both.
enum class Ending { None, FinishReasonOnly, Done };

// What an OpenAI-compatible server streams; a second choice, which the whole
// reply would not show either, rides along.
std::string openai_stream(const std::vector<std::string>& pieces, Ending ending = Ending::Done) {
  // Opens with a role chunk whose content is empty, which must add no text.
  std::string body = openai_event(openai_chunk({{"role", "assistant"}, {"content", ""}}));
  for (const auto& piece : pieces) {
    body += openai_event(openai_chunk({{"content", piece}}));
    // After each piece comes a chunk for choice index 1, whose text must never reach the result.
    body += openai_event({{"choices", {{{"index", 1}, {"delta", {{"content", "other choice"}}}}}}});
  }
  if (ending != Ending::None) body += openai_event(openai_chunk(Json::object(), "stop"));
  if (ending == Ending::Done) body += "data: [DONE]\n\n";
  return body;
}

// The type is written both on the event line and inside the data.
std::string anthropic_event(const std::string& type, Json data) {
  data["type"] = type;
  return "event: " + type + "\ndata: " + data.dump() + "\n\n";
}

// What Anthropic streams; a second content block rides along.
std::string anthropic_stream(const std::vector<std::string>& pieces, bool finished = true) {
  std::string body = anthropic_event("message_start", {{"message", {{"id", "msg_1"}, {"content", Json::array()}}}});
  body += anthropic_event("content_block_start", {{"index", 0}, {"content_block", {{"type", "text"}, {"text", ""}}}});
  // A ping between events carries no text and must be skipped.
  body += anthropic_event("ping", Json::object());
  for (const auto& piece : pieces) {
    body += anthropic_event("content_block_delta", {{"index", 0}, {"delta", {{"type", "text_delta"}, {"text", piece}}}});
    // Deltas for block 1 alternate with those for block 0; only block 0's text counts.
    body += anthropic_event("content_block_delta",
                            {{"index", 1}, {"delta", {{"type", "text_delta"}, {"text", "other block"}}}});
  }
  // Without these closing events the stream reads as cut off, which the failure tests rely on.
  if (finished) {
    body += anthropic_event("content_block_stop", {{"index", 0}});
    body += anthropic_event("message_delta", {{"delta", {{"stop_reason", "end_turn"}}}});
    body += anthropic_event("message_stop", Json::object());
  }
  return body;
}

std::string stream_of(const std::string& provider, const std::vector<std::string>& pieces) {
  return provider == "anthropic" ? anthropic_stream(pieces) : openai_stream(pieces);
}

// The same reply sent whole, second choice or block included.
std::string whole_reply(const std::string& provider, const std::string& text) {
  // The text sits in the first choice or block, beside a second one that the whole-reply reading
  // also ignores.
  if (provider == "anthropic")
    return Json{{"content", {{{"type", "text"}, {"text", text}}, {{"type", "text"}, {"text", "other block"}}}}}.dump();
  return Json{{"choices", {{{"message", {{"content", text}}}}, {{"message", {{"content", "other choice"}}}}}}}.dump();
}

// The body written `piece_size` bytes at a time.
ScriptedReply streamed(const std::string& body, std::size_t piece_size = 64,
                       ScriptedReply::After after = ScriptedReply::After::Finish) {
  // The body is left empty and the pieces carry it, so the reply goes out piece by piece. after
  // decides what the server does once the pieces are sent: finish, hold the connection open, or
  // drop it.
  ScriptedReply reply(200, "", "text/event-stream");
  // For example, a 150-byte body with piece_size 64 goes out as 64, 64 and 22 bytes.
  for (std::size_t at = 0; at < body.size(); at += piece_size) reply.pieces.push_back(body.substr(at, piece_size));
  reply.after = after;
  return reply;
}

Json chat_args(const std::string& provider, const std::string& endpoint) {
  return Json{{"request", {{"config", ai_config(provider, endpoint)}, {"messages", user_says("Hi")}}}};
}

// The streamed command takes streamId next to request.
Json stream_args(const std::string& provider, const std::string& endpoint, const std::string& stream_id) {
  Json args = chat_args(provider, endpoint);
  args["streamId"] = stream_id;
  return args;
}

// The streamed result adds a stopped flag to the chat result's three keys.
Json stream_result(bool success, Json content, Json error, bool stopped) {
  return Json{{"success", success}, {"content", std::move(content)}, {"error", std::move(error)}, {"stopped", stopped}};
}

// The text of the deltas sent for `stream_id`, in order.
std::string deltas_of(const EventLog& log, const std::string& stream_id, std::size_t* count = nullptr) {
  std::string text;
  std::size_t events = 0;
  for (const auto& event : log.events()) {
    if (event.name != "llm:chat-delta" || event.payload["stream_id"] != stream_id) continue;
    text += event.payload["delta"].get<std::string>();
    ++events;
  }
  if (count) *count = events;
  return text;
}

// Waits until the deltas of `stream_id` add up to `text`; false after 10 s.
bool wait_for_text(const EventLog& log, const std::string& stream_id, const std::string& text) {
  // 1000 polls of 10 ms give the 10 s limit. The test is for equality, so extra text also keeps it
  // waiting until time runs out.
  for (int i = 0; i < 1000; ++i) {
    if (deltas_of(log, stream_id) == text) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// For each format and write size, the server answers both calls and reads the request's stream
// flag to choose between a streamed and a whole reply.
TEST(ChatStream, PiecesAddUpToTheTextOfTheWholeReply) {
  const std::string text = joined(kPieces);
  RecordingServer server;
  CommandCaller core;
  for (const std::string provider : {"openai", "anthropic"}) {
    // 100000 sends the body in one write, 1 splits it at every byte, and 7 cuts multi-byte
    // characters and event lines at uneven places.
    for (std::size_t piece_size : {std::size_t{100000}, std::size_t{1}, std::size_t{7}}) {
      SCOPED_TRACE(provider + ", body written in pieces of " + std::to_string(piece_size));
      server.answer_with([&](const RecordedRequest& request) {
        const bool stream = Json::parse(request.body).value("stream", false);
        return stream ? streamed(stream_of(provider, kPieces), piece_size)
                      : ScriptedReply(200, whole_reply(provider, text));
      });
      // A distinct id per round keeps the deltas of earlier rounds out of deltas_of.
      const std::string id = provider + std::to_string(piece_size);

      const auto whole = core.call("llm_chat", chat_args(provider, server.url("/v1")));
      const auto in_pieces = core.call("llm_chat_stream", stream_args(provider, server.url("/v1"), id));

      ASSERT_TRUE(whole.ok()) << whole.error();
      ASSERT_TRUE(in_pieces.ok()) << in_pieces.error();
      EXPECT_EQ((*whole)["content"], text);
      EXPECT_EQ(*in_pieces, stream_result(true, text, nullptr, false));
      std::size_t events = 0;
      EXPECT_EQ(deltas_of(core.events(), id, &events), text);
      // Only the byte-at-a-time case is required to give more than one delta event; the other
      // sizes are not checked for a count.
      if (piece_size == 1) {
        EXPECT_GT(events, 1u);
      }

      // The streamed request is the whole one with "stream" set.
      const auto requests = server.requests();
      // The whole call's request and the streamed call's request are the last two the server
      // recorded.
      ASSERT_GE(requests.size(), 2u);
      Json asked_whole = Json::parse(requests[requests.size() - 2].body);
      Json asked_streamed = Json::parse(requests.back().body);
      EXPECT_EQ(requests.back().request_line, requests[requests.size() - 2].request_line);
      EXPECT_EQ(asked_streamed["stream"], true);
      // With stream removed from both bodies they must be equal, and the request lines must match
      // too, so streaming changes nothing else in the request.
      asked_whole.erase("stream");
      asked_streamed.erase("stream");
      EXPECT_EQ(asked_streamed, asked_whole);
    }
  }
}

// The server goes first when a test ends, so that a failing test does not
// leave a request waiting for a reply that never ends.
TEST(ChatStream, StopEndsARequestInFlightAndKeepsWhatArrived) {
  CommandCaller core;
  // Locals are destroyed in reverse order of declaration, so server, declared after core, is torn
  // down first.
  RecordingServer server;
  for (const std::string provider : {"openai", "anthropic"}) {
    SCOPED_TRACE(provider);
    const std::string body =
        provider == "anthropic" ? anthropic_stream(kFirstTwo, false) : openai_stream(kFirstTwo, Ending::None);
    // The server goes quiet after the first pieces and never ends the reply.
    server.answer(streamed(body, 64, ScriptedReply::After::Hold));
    const std::string id = "stop-" + provider;

    // Started in the background, since with Hold the call would never return by itself.
    auto answer = core.start("llm_chat_stream", stream_args(provider, server.url("/v1"), id));
    // Waiting until both pieces have arrived fixes what the stopped result must contain.
    ASSERT_TRUE(wait_for_text(core.events(), id, joined(kFirstTwo)));
    ASSERT_EQ(answer.wait_for(100ms), std::future_status::timeout);  // still in flight

    // The stop call returns null at once, and the stream's own call then ends with success false,
    // stopped true and the text received so far.
    const auto stop = core.call("llm_chat_stop", {{"streamId", id}});
    ASSERT_TRUE(stop.ok()) << stop.error();
    EXPECT_TRUE(stop->is_null());
    ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
    const auto result = answer.get();
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(*result, stream_result(false, joined(kFirstTwo), nullptr, true));
  }
}

// A stop may reach the core before the request it ends has started.
TEST(ChatStream, StopThatOvertakesTheStartSendsNothing) {
  RecordingServer server;
  server.answer(streamed(openai_stream(kPieces)));
  CommandCaller core;

  // A stop for an id that has no request yet is accepted and kept.
  ASSERT_TRUE(core.call("llm_chat_stop", {{"streamId", "early"}}).ok());
  // The stream call finds the waiting stop and ends before connecting, with empty content and no
  // request sent.
  const auto stopped = core.call("llm_chat_stream", stream_args("openai", server.url("/v1"), "early"));
  ASSERT_TRUE(stopped.ok()) << stopped.error();
  EXPECT_EQ(*stopped, stream_result(false, "", nullptr, true));
  EXPECT_TRUE(server.requests().empty());

  // The stop was used up: the next request with that id runs.
  const auto next = core.call("llm_chat_stream", stream_args("openai", server.url("/v1"), "early"));
  ASSERT_TRUE(next.ok()) << next.error();
  EXPECT_EQ(*next, stream_result(true, joined(kPieces), nullptr, false));
}

// While one request holds an id, a second call with that id fails outright and sends nothing. The
// first request is then stopped, which ends it.
TEST(ChatStream, AStreamIdBelongsToOneRequestAtATime) {
  CommandCaller core;
  RecordingServer server;
  server.answer(streamed(openai_stream(kFirstTwo, Ending::None), 64, ScriptedReply::After::Hold));

  auto first = core.start("llm_chat_stream", stream_args("openai", server.url("/v1"), "same"));
  ASSERT_TRUE(wait_for_text(core.events(), "same", joined(kFirstTwo)));
  const auto second = core.call("llm_chat_stream", stream_args("openai", server.url("/v1"), "same"));
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(), "streamId \"same\" 的请求仍在进行中");
  EXPECT_EQ(server.requests().size(), 1u);

  ASSERT_TRUE(core.call("llm_chat_stop", {{"streamId", "same"}}).ok());
  const auto ended = first.get();
  ASSERT_TRUE(ended.ok()) << ended.error();
  EXPECT_TRUE((*ended)["stopped"].get<bool>());
}

TEST(ChatStream, FailureAfterTheReplyBeganKeepsWhatArrivedAndSaysWhatFailed) {
  using After = ScriptedReply::After;
  // Each failing case begins as a good stream, so both first pieces have been delivered before the
  // failure.
  const std::string openai_begun = openai_stream(kFirstTwo, Ending::None);
  const std::string anthropic_begun = anthropic_stream(kFirstTwo, false);
  // Text sent after an error or an unreadable event; content must still equal the first two
  // pieces, so this text must not be added.
  const std::string later_text = openai_event(openai_chunk({{"content", "after the failure"}}));
  struct Case {
    std::string what;
    std::string provider;
    std::string body;
    After after;
    std::string error;  // the start of the error text
  };
  // The start of the error text tells the failures apart. A dropped connection gives the
  // request-failed text. An error event gives the provider's message, or the unknown-error text
  // when it has none. Bad JSON in an event gives the parse failure. A clean close without the end
  // marker gives the incomplete-reply text.
  const Case cases[] = {
      {"connection dropped", "openai", openai_begun, After::Drop, "请求失败: "},
      {"connection dropped", "anthropic", anthropic_begun, After::Drop, "请求失败: "},
      {"provider error event", "openai", openai_begun + openai_event({{"error", {{"message", "overloaded"}}}}) + later_text,
       After::Finish, "API 错误: overloaded"},
      {"provider error event", "anthropic",
       anthropic_begun + anthropic_event("error", {{"error", {{"type", "overloaded_error"}, {"message", "Overloaded"}}}}),
       After::Finish, "Anthropic API 错误: Overloaded"},
      {"provider error without a message", "openai", openai_begun + openai_event({{"error", "boom"}}), After::Finish,
       "API 错误: 未知错误"},
      {"unreadable event", "openai", openai_begun + "data: {\"choices\":[\n\n" + later_text, After::Finish,
       "解析响应失败: "},
      {"unreadable event", "anthropic", anthropic_begun + "event: content_block_delta\ndata: {\"index\":0,\n\n",
       After::Finish, "解析响应失败: "},
      {"ended without its end marker", "openai", openai_begun, After::Finish, "回复不完整: 连接在回复结束前关闭"},
      {"ended without its end marker", "anthropic", anthropic_begun, After::Finish,
       "回复不完整: 连接在回复结束前关闭"},
  };
  RecordingServer server;
  CommandCaller core;
  // Counts the cases, giving each one a stream id of its own.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.provider + ": " + c.what);
    server.answer(streamed(c.body, 64, c.after));
    const std::string id = "failing-" + std::to_string(++n);
    const auto result = core.call("llm_chat_stream", stream_args(c.provider, server.url("/v1"), id));
    // These failures still make a successful call. The stream had begun, so the result carries the
    // partial text with success false and stopped false.
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_FALSE((*result)["success"].get<bool>());
    EXPECT_FALSE((*result)["stopped"].get<bool>());
    EXPECT_EQ((*result)["content"], joined(kFirstTwo));
    const std::string error = (*result)["error"].get<std::string>();
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_EQ(deltas_of(core.events(), id), joined(kFirstTwo));
  }
}

// A server may end the stream with the last choice's finish reason alone.
TEST(ChatStream, FinishReasonWithoutDoneCompletesTheReply) {
  RecordingServer server;
  // The stream closes after the chunk with finish_reason stop but sends no [DONE] line.
  server.answer(streamed(openai_stream(kPieces, Ending::FinishReasonOnly)));
  CommandCaller core;
  const auto result = core.call("llm_chat_stream", stream_args("openai", server.url("/v1"), "finish"));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(*result, stream_result(true, joined(kPieces), nullptr, false));
}

// The commands wait 120 s for the next data; the same exchange with a short
// limit shows a provider gone quiet ends the request with what arrived.
TEST(ChatStream, ProviderThatGoesQuietEndsTheRequestWithWhatArrived) {
  RecordingServer server;
  // Two pieces arrive, then the connection stays open with no more data.
  server.answer(streamed(openai_stream(kFirstTwo, Ending::None), 64, ScriptedReply::After::Hold));
  ai::ChatRequest request;
  request.config = {"openai", "sk-test", server.url("/v1"), "m", 0.5, 256};
  request.messages = {{"user", "Hi"}};
  std::string received;
  // A stop signal that is never raised; stream_chat takes one.
  ai::StopSignal stop;

  // Calls stream_chat directly so that a 300 ms idle limit can be passed; each piece of text goes
  // to the lambda as it arrives.
  const auto result = ai::stream_chat(
      request, ai::WireFormat::OpenAiCompatible, [&](std::string_view text) { received += text; }, stop, 300ms);
  // A provider that goes quiet gives a result, not a failed call.
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_FALSE(result->success);
  EXPECT_EQ(result->content, joined(kFirstTwo));
  // The error text states the idle limit in milliseconds, here 300.
  EXPECT_EQ(result->error, "请求失败: 已有 300 毫秒没有收到数据");
  EXPECT_EQ(received, joined(kFirstTwo));
}

// A provider that answers whole — an error status, or a server that does not
// stream — is read as the chat command reads it.
TEST(ChatStream, WholeAnswersAreReadAsTheChatCommandReadsThem) {
  struct Case {
    std::string provider;
    ScriptedReply reply;
    Json result;  // null when the call fails
    std::string failure;
  };
  // The 529 reply is marked as an event stream, yet its error status still makes it read as a
  // whole error reply. The HTML 502 page fails the call, as the chat command does.
  const Case cases[] = {
      {"openai",
       {401, R"({"error":{"message":"Incorrect API key"}})"},
       stream_result(false, nullptr, "API 错误 (401): Incorrect API key", false),
       ""},
      {"anthropic",
       {529, R"({"type":"error","error":{"message":"Overloaded"}})", "text/event-stream"},
       stream_result(false, nullptr, "Anthropic API 错误 (529): Overloaded", false),
       ""},
      {"openai", {200, whole_reply("openai", "整段回复")}, stream_result(true, "整段回复", nullptr, false), ""},
      {"anthropic", {200, whole_reply("anthropic", "整段回复")}, stream_result(true, "整段回复", nullptr, false), ""},
      {"openai", {200, R"({"choices":[]})"}, stream_result(true, "", nullptr, false), ""},
      {"openai", {502, "<html>Bad gateway</html>", "text/html"}, nullptr, "解析响应失败: "},
  };
  RecordingServer server;
  CommandCaller core;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.provider + " " + std::to_string(c.reply.status) + " " + c.reply.body);
    server.answer(c.reply);
    const std::string id = "whole-" + std::to_string(++n);
    const auto result = core.call("llm_chat_stream", stream_args(c.provider, server.url("/v1"), id));
    if (c.result.is_null()) {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error().rfind(c.failure, 0), 0u) << result.error();
      continue;
    }
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(*result, c.result);
    // A reply's text goes out in one piece; an error sends nothing.
    std::size_t events = 0;
    const std::string deltas = deltas_of(core.events(), id, &events);
    // Error cases have null content, so they must have sent no delta text.
    EXPECT_EQ(deltas, c.result["content"].is_string() ? c.result["content"].get<std::string>() : "");
    // A whole reply is handed over as at most one delta event.
    EXPECT_LE(events, 1u);
  }
}

TEST(ChatStream, RefusedConnectionFailsTheCallAsTheChatCommandDoes) {
  RefusingPort nobody;
  CommandCaller core;
  // A refused connection fails the call outright, unlike failures after the stream began, which
  // return a result.
  const auto result = core.call("llm_chat_stream", stream_args("openai", nobody.url() + "/v1", "refused"));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().rfind("请求失败: ", 0), 0u) << result.error();
}

}  // namespace
}  // namespace inkpress::testing
