// The child-process runner, with small shell scripts of the test's own as children.

#include "platform/child_process.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/file_descriptor.hpp"
#include "support/temp_folder.hpp"

namespace inkpress::platform {
namespace {
using namespace std::chrono_literals;

// Generous: only a fault of the runner lets a script here run this long.
constexpr auto kSafetyLimit = 60s;

FinishedChild run_script(const std::string& script, std::optional<std::chrono::milliseconds> limit = kSafetyLimit) {
  auto run = run_child({"/bin/sh", {"-c", script}, limit});
  if (!run) ADD_FAILURE() << run.error();
  return run ? *run : FinishedChild{};
}

// True once the process has exited (gone, or a zombie nobody reaped yet).
bool has_ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const auto state_at = line.rfind(')') + 2;
  return state_at < line.size() && line[state_at] == 'Z';
}

bool ends_soon(pid_t pid) {
  for (int i = 0; i < 200 && !has_ended(pid); ++i) std::this_thread::sleep_for(50ms);
  return has_ended(pid);
}

std::vector<pid_t> pids_in(const std::string& text) {
  std::vector<pid_t> pids;
  std::istringstream lines(text);
  for (pid_t pid; lines >> pid;) pids.push_back(pid);
  return pids;
}

TEST(ChildProcess, EachArgumentArrivesWholeWithNoShellInBetween) {
  const std::vector<std::string> arguments = {"[%s]\n", "two words", "$HOME", "'single' \"double\"", "", "; echo injected",
                                              "*", "--print-to-pdf=/tmp/a b.pdf"};
  auto run = run_child({"/usr/bin/printf", arguments, std::nullopt});
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(run->standard_output,
            "[two words]\n[$HOME]\n['single' \"double\"]\n[]\n[; echo injected]\n[*]\n[--print-to-pdf=/tmp/a b.pdf]\n");
  EXPECT_EQ(run->standard_error, "");
  EXPECT_EQ(run->exit_code, 0);
  EXPECT_FALSE(run->ended_at_time_limit);
}

TEST(ChildProcess, ExitStatusAndErrorOutputAreReported) {
  struct Case {
    std::string script;
    std::optional<std::int32_t> exit_code;
    std::string standard_error;
  };
  const Case cases[] = {
      {"exit 0", 0, ""},
      {"echo oops >&2; exit 1", 1, "oops\n"},
      {"printf '\\n  message\\n' >&2; exit 255", 255, "\n  message\n"},
      {"printf '\\377\\376' >&2; exit 7", 7, "\xFF\xFE"},
      {"kill -KILL $$", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const auto run = run_script(c.script);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.standard_error, c.standard_error);
    EXPECT_FALSE(run.ended_at_time_limit);
  }
}

TEST(ChildProcess, BothStreamsAreReadTogetherInFull) {
  // Far more than a pipe holds goes to standard error first: reading one
  // stream to its end before the other would leave both programs waiting.
  const auto run = run_script(
      "head -c 1000000 /dev/zero | tr '\\0' e >&2; head -c 1500000 /dev/zero | tr '\\0' o; printf end");
  EXPECT_EQ(run.standard_error, std::string(1000000, 'e'));
  EXPECT_EQ(run.standard_output, std::string(1500000, 'o') + "end");
  EXPECT_EQ(run.exit_code, 0);
}

TEST(ChildProcess, StandardInputIsEmptyWhateverOursIs) {
  // Our own standard input becomes a pipe that never ends; a child that
  // inherited it would wait on it until the time limit.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  FileDescriptor keep_open(ends[1]), pipe_read(ends[0]);
  FileDescriptor saved(::dup(0));
  ASSERT_EQ(::dup2(ends[0], 0), 0);
  const auto run = run_script("cat; echo read-all");
  ::dup2(saved.get(), 0);

  EXPECT_FALSE(run.ended_at_time_limit);
  EXPECT_EQ(run.standard_output, "read-all\n");
  EXPECT_EQ(run.exit_code, 0);
}

TEST(ChildProcess, StartFailuresCarryTheSystemText) {
  testing::TempFolder dir;
  const auto not_executable = dir.write("browser", "#!/bin/sh\nexit 0\n");
  ::chmod(not_executable.c_str(), 0644);
  struct Case {
    std::string program;
    std::string error;
  };
  const Case cases[] = {
      {dir / "missing", "No such file or directory (os error 2)"},
      {not_executable, "Permission denied (os error 13)"},
      {dir.str(), "Permission denied (os error 13)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const auto run = run_child({c.program, {"--version"}, std::nullopt});
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.error(), c.error);
  }
}

TEST(ChildProcess, AProgramPastItsTimeLimitIsEndedWithWhatItStarted) {
  // The script starts a helper that shares its streams, says both process
  // ids, and then waits far longer than the limit.
  const auto run = run_script("echo $$; sleep 600 & echo $!; wait", 300ms);
  EXPECT_TRUE(run.ended_at_time_limit);
  EXPECT_EQ(run.exit_code, std::nullopt);
  const auto pids = pids_in(run.standard_output);
  ASSERT_EQ(pids.size(), 2u) << run.standard_output;
  for (pid_t pid : pids) EXPECT_TRUE(ends_soon(pid)) << "process " << pid << " still runs";
}

TEST(ChildProcess, AProgramWithinItsTimeLimitFinishesNormally) {
  const auto run = run_script("echo quick", 30s);
  EXPECT_FALSE(run.ended_at_time_limit);
  EXPECT_EQ(run.standard_output, "quick\n");
  EXPECT_EQ(run.exit_code, 0);
}

TEST(ChildProcess, ProcessesLeftBehindDoNotHoldUpTheAnswer) {
  // The script exits at once, leaving a helper that holds both streams open.
  const auto run = run_script("sleep 600 & echo $!; echo done >&2");
  EXPECT_FALSE(run.ended_at_time_limit);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.standard_error, "done\n");
  const auto pids = pids_in(run.standard_output);
  ASSERT_EQ(pids.size(), 1u) << run.standard_output;
  ::kill(pids[0], SIGKILL);
}

}  // namespace
}  // namespace inkpress::platform
