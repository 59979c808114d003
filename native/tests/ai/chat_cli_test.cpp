// The whole road from JSON arguments to the printed reply, through the real
// command-line program.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "ai/command_caller.hpp"
#include "ai/recording_server.hpp"
#include "support/temp_folder.hpp"

extern char** environ;

namespace inkpress::testing {
namespace {

struct CliRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs the program with `args` (no shell involved), its output going to files.
CliRun run_cli(const std::vector<std::string>& args) {
  TempFolder folder;
  const std::string out_path = folder / "stdout";
  const std::string err_path = folder / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  std::vector<std::string> words = {INKPRESS_CLI};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  CliRun run;
  pid_t child = 0;
  const int spawned = posix_spawn(&child, INKPRESS_CLI, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  waitpid(child, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = read_bytes(out_path);
  run.err = read_bytes(err_path);
  return run;
}

TEST(ChatCli, ChatCallPrintsTheProviderReply) {
  RecordingServer server;
  server.answer({200, R"({"choices":[{"message":{"content":"来自服务器"}}]})"});
  const Json args{{"request",
                   {{"config", ai_config("moonshot", server.url("/v1/"), "sk-cli-secret")},
                    {"messages", user_says("写一句话")},
                    {"systemPrompt", "简短"}}}};

  const CliRun run = run_cli({"call", "llm_chat", args.dump()});

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "{\"success\":true,\"content\":\"来自服务器\",\"error\":null}\n");
  EXPECT_EQ(run.err, "[llm_chat] POST " + server.url("/v1/chat/completions") + " model=m\n");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("authorization"), "Bearer sk-cli-secret");
  EXPECT_EQ(Json::parse(requests[0].body)["messages"].dump(),
            R"([{"role":"system","content":"简短"},{"role":"user","content":"写一句话"}])");
}

}  // namespace
}  // namespace inkpress::testing
