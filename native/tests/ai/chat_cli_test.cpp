// The whole road from JSON arguments to the printed reply, through the real
// command-line program.

#include <gtest/gtest.h>

#include <string>

#include "ai/child_process.hpp"
#include "ai/command_caller.hpp"
#include "ai/recording_server.hpp"

namespace inkpress::testing {
namespace {

// Runs the built command-line program as a child process, with the arguments passed as one JSON
// string. The reply is printed to standard output as one JSON line, and a log line naming the
// POSTed URL goes to standard error.
TEST(ChatCli, ChatCallPrintsTheProviderReply) {
  RecordingServer server;
  server.answer({200, R"({"choices":[{"message":{"content":"来自服务器"}}]})"});
  // The endpoint ends in a slash, and the expected URL below has no doubled slash before
  // chat/completions.
  const Json args{{"request",
                   {{"config", ai_config("moonshot", server.url("/v1/"), "sk-cli-secret")},
                    {"messages", user_says("写一句话")},
                    {"systemPrompt", "简短"}}}};

  const ChildRun run = run_program(INKPRESS_CLI, {"call", "llm_chat", args.dump()});

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "{\"success\":true,\"content\":\"来自服务器\",\"error\":null}\n");
  // The log line is matched whole, so it carries the URL and model=m, the model in the config, and
  // nothing else, no API key.
  EXPECT_EQ(run.err, "[llm_chat] POST " + server.url("/v1/chat/completions") + " model=m\n");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("authorization"), "Bearer sk-cli-secret");
  // The system prompt is sent first, as a system message ahead of the user's message.
  EXPECT_EQ(Json::parse(requests[0].body)["messages"].dump(),
            R"([{"role":"system","content":"简短"},{"role":"user","content":"写一句话"}])");
}

}  // namespace
}  // namespace inkpress::testing
