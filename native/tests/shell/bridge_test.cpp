/*
 * Tests that Bridge takes a JSON request text, passes commands whose names start with "shell:" to
 * the shell Router and all others to the core Router, and answers through a callback with the
 * command's result as JSON text or an error. Each test builds two routers over one core pool and a
 * Bridge with its own worker pool; send wraps the callback in a promise so a test can wait on the
 * answer. A global promise lets the hold command block inside its call, so tests can check that a
 * blocked call stalls neither the caller nor other requests. The last test uses the real command
 * table to check that writes to one file land in the order they were sent.
 */
#include "shell/common/bridge.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "commands/command_table.hpp"
#include "support/temp_folder.hpp"

namespace inkpress::shell {
namespace {

using namespace std::chrono_literals;

// A command that runs in the call and waits until the test lets it go.
std::promise<void> release;
// A shared_future lets any number of held calls wait on the one promise; the fixture constructor
// replaces both for each test, because a promise whose value was set cannot be set again.
std::shared_future<void> released;

// Blocks whichever thread runs it until the test sets release, then echoes its text argument.
Result<std::string> hold(const std::string& text) {
  released.wait();
  return text;
}

Result<std::string> where() { return std::string("core"); }
Result<std::string> shell_where() { return std::string("shell"); }
// Returns a lone 0xE9 byte at the end of the text, which is not valid UTF-8, to check how the
// reply is encoded.
Result<std::string> bad_text() { return std::string("caf\xE9"); }

class BridgeTest : public ::testing::Test {
 protected:
  // The globals outlive a single test, so each fixture starts with a fresh promise and a fresh
  // shared future.
  BridgeTest() {
    release = {};
    released = release.get_future().share();
  }
  // A held command must end, or the pools could not be joined.
  ~BridgeTest() override {
    // The destructor body runs before any member is destroyed, so held calls are freed before
    // bridge and the pools go away; a second set_value throws std::future_error, which is
    // swallowed.
    try {
      release.set_value();
    } catch (const std::future_error&) {
      // already released by the test
    }
  }

  // The promise is held by shared_ptr because the callback outlives this call and may run on
  // another thread; the counter fails the test if the callback runs twice, which would also make
  // set_value throw.
  std::future<Result<std::string>> send(std::string request) {
    auto reply = std::make_shared<std::promise<Result<std::string>>>();
    auto answer = reply->get_future();
    bridge.handle(std::move(request), [reply, count = std::make_shared<int>(0)](Result<std::string> outcome) {
      EXPECT_EQ(++*count, 1) << "answered more than once";
      reply->set_value(std::move(outcome));
    });
    return answer;
  }

  NullEventSink sink;
  TaskPool core_pool;
  TaskPool workers;
  // Three core commands, all run in the call; hold takes one argument named text, the others take
  // none.
  Router core{{command("hold", RunMode::InCall, hold, {"text"}), command("where", RunMode::InCall, where, {}),
               command("bad_text", RunMode::InCall, bad_text, {})},
              sink, core_pool};
  // Only shell-prefixed commands are registered here, and both routers share core_pool.
  Router shell{{command("shell:where", RunMode::InCall, shell_where, {})}, sink, core_pool};
  // The Bridge gets its own workers pool, separate from the core_pool the routers use.
  Bridge bridge{core, shell, workers};
};

TEST_F(BridgeTest, RoutesByPrefixAndAnswersWithJsonText) {
  // The id is optional and args may be left out, as the second request shows; a string result
  // comes back as quoted JSON text.
  EXPECT_EQ(*send(R"({"id": 7, "command": "where", "args": {}})").get(), "\"core\"");
  EXPECT_EQ(*send(R"({"command": "shell:where"})").get(), "\"shell\"");
  // An unknown shell: name still gets an answer: an error naming the full command.
  auto unknown = send(R"({"command": "shell:nothing", "args": {}})").get();
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), "Command shell:nothing not found");
}

TEST_F(BridgeTest, MalformedRequestsAreAnswered) {
  // Empty text, non-JSON, a non-object, a missing command and a non-string command all get the
  // same error answer rather than no answer.
  for (const char* request : {"", "not json", "[]", R"({"args": {}})", R"({"command": 5})"}) {
    auto outcome = send(request).get();
    ASSERT_FALSE(outcome.ok()) << request;
    EXPECT_EQ(outcome.error(), "Invalid call from the page: expected {\"command\": name, \"args\": {...}}");
  }
}

TEST_F(BridgeTest, TextThatIsNotUtf8StillGetsAnAnswer) {
  // The invalid byte is replaced by U+FFFD, whose UTF-8 bytes are EF BF BD, so the reply stays
  // valid JSON text.
  EXPECT_EQ(*send(R"({"command": "bad_text"})").get(), "\"caf\xEF\xBF\xBD\"");
}

TEST_F(BridgeTest, ACallThatRunsInTheCallHoldsUpNeitherTheCallerNorOtherCalls) {
  // send runs on another thread; if handle ran hold on the caller's thread, this future would not
  // be ready until release and the 5 s wait would fail.
  auto handing = std::async(std::launch::async, [this] { return send(R"({"command": "hold", "args": {"text": "finally"}})"); });
  ASSERT_EQ(handing.wait_for(5s), std::future_status::ready) << "the caller waited for the command";
  auto slow = handing.get();
  auto quick = send(R"({"command": "where", "args": {}})");
  ASSERT_EQ(quick.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(*quick.get(), "\"core\"");
  // The 50 ms wait only checks that hold has not returned before release.
  EXPECT_EQ(slow.wait_for(50ms), std::future_status::timeout);
  release.set_value();
  EXPECT_EQ(*slow.get(), "\"finally\"");
}

TEST(BridgeWrites, WritesOfOneFileApplyInTheOrderThePageSentThem) {
  // A large save followed by a small one (auto-save racing a manual save):
  // the large one takes longer to read and write, and must still not land last.
  inkpress::testing::TempFolder folder;
  // file is the path of doc.md; other_name reaches the same file through sub/.. and a relative
  // symlink, so the two writes spell one file differently.
  const std::string file = folder.write("doc.md", "original");
  std::filesystem::create_directory(folder.path() / "sub");
  std::filesystem::create_symlink("doc.md", folder.path() / "link.md");
  const std::string other_name = folder / "sub/../link.md";
  NullEventSink sink;
  TaskPool core_pool;
  TaskPool workers;
  Router core(command_table(), sink, core_pool);
  Router shell({}, sink, core_pool);
  Bridge bridge(core, shell, workers);

  // Builds each write_file request from Json, so content of any size is encoded by the library
  // rather than pasted into text.
  auto send = [&bridge](const std::string& path, const std::string& content) {
    auto reply = std::make_shared<std::promise<Result<std::string>>>();
    auto answer = reply->get_future();
    const Json request{{"command", "write_file"}, {"args", {{"path", path}, {"content", content}}}};
    bridge.handle(request.dump(), [reply](Result<std::string> outcome) { reply->set_value(std::move(outcome)); });
    return answer;
  };
  for (char round : {'a', 'b', 'c'}) {
    // 8 << 20 is 8,388,608 bytes of the round's letter, sent first through the plain path.
    auto large = send(file, std::string(8 << 20, round));
    auto small = send(other_name, std::string("small ") + round);
    EXPECT_TRUE(large.get().ok());
    EXPECT_TRUE(small.get().ok());
    // After both answers, the file must hold the later small write; the changing letter makes a
    // leftover from an earlier round visible.
    EXPECT_EQ(inkpress::testing::read_bytes(file), std::string("small ") + round);
  }
}

}  // namespace
}  // namespace inkpress::shell
