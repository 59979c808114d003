/*
 * Checks the Router with small commands declared here. Each command is registered through
 * command() with a run mode and its argument names. The router decodes arguments by those names,
 * calls the function, and answers with a Json value or an error text. The tests cover that
 * wording, events sent to the sink, InCall answers arriving before call returns, Background
 * commands running together on the TaskPool, and order keys serializing calls across routers.
 */
#include "lib/router.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/calls.hpp"

namespace inkpress {
namespace {

Result<std::string> echo(const std::string& text, std::uint32_t times) {
  std::string out;
  for (std::uint32_t i = 0; i < times; ++i) out += text;
  return out;
}

Result<std::string> greet(const std::optional<std::string>& name) { return "hello " + name.value_or("nobody"); }

Status refuse(const std::string& why) { return fail(why); }

Result<std::string> explode(const std::string&) { throw std::runtime_error("boom"); }

Status announce(EventSink& events, const std::string& text) {
  events.emit("said", Json{{"text", text}});
  return success();
}

class RecordingSink final : public EventSink {
 public:
  // Every event is kept in order, so a test can check its name and payload afterwards.
  void emit(std::string_view name, const Json& payload) noexcept override {
    events.emplace_back(std::string(name), payload);
  }
  std::vector<std::pair<std::string, Json>> events;
};

class RouterTest : public ::testing::Test {
 protected:
  Result<Json> call(const std::string& name, const char* args) {
    return testing::call_and_wait(router, name, Json::parse(args));
  }

  RecordingSink sink;
  TaskPool pool;
  // announce lists only text; its EventSink parameter is not among the argument names.
  Router router{{command("echo", RunMode::InCall, echo, {"text", "times"}),
                 command("greet", RunMode::Background, greet, {"name"}),
                 command("refuse", RunMode::InCall, refuse, {"why"}),
                 command("explode", RunMode::InCall, explode, {"text"}),
                 command("announce", RunMode::InCall, announce, {"text"})},
                sink, pool};
};

TEST_F(RouterTest, AnswersWithTheValueOrTheErrorText) {
  struct Case {
    std::string name;
    const char* args;
    std::optional<Json> value;
    std::string error;
  };
  // A missing optional key and an explicit null both give nullopt. Names match case-sensitively.
  // An array has no keys, so text reads as missing. A thrown exception becomes the command name, "
  // failed: ", and its message.
  const Case cases[] = {
      {"echo", R"({"text": "ab", "times": 2})", Json("abab"), ""},
      {"greet", R"({"name": "ann"})", Json("hello ann"), ""},
      {"greet", R"({})", Json("hello nobody"), ""},
      {"greet", R"({"name": null})", Json("hello nobody"), ""},
      {"refuse", R"({"why": "no way"})", std::nullopt, "no way"},
      {"read_files", R"({})", std::nullopt, "Command read_files not found"},
      {"Echo", R"({"text": "a", "times": 1})", std::nullopt, "Command Echo not found"},
      {"echo", R"({"times": 1})", std::nullopt, "command echo missing required key text"},
      {"echo", R"([])", std::nullopt, "command echo missing required key text"},
      {"echo", R"({"text": "a"})", std::nullopt, "command echo missing required key times"},
      {"echo", R"({"text": 1, "times": 1})", std::nullopt,
       "invalid args `text` for command `echo`: invalid type: integer `1`, expected a string"},
      {"echo", R"({"text": "a", "times": -2})", std::nullopt,
       "invalid args `times` for command `echo`: invalid value: integer `-2`, expected u32"},
      {"greet", R"({"name": 7})", std::nullopt,
       "invalid args `name` for command `greet`: invalid type: integer `7`, expected a string"},
      {"explode", R"({"text": ""})", std::nullopt, "explode failed: boom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + c.args);
    auto result = call(c.name, c.args);
    if (c.value) {
      ASSERT_TRUE(result.ok()) << result.error();
      EXPECT_EQ(*result, *c.value);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), c.error);
    }
  }
}

TEST_F(RouterTest, NullIsTheValueOfCommandsWithoutOne) {
  auto result = call("announce", R"({"text": "hi"})");
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(result->is_null());
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].first, "said");
  EXPECT_EQ(sink.events[0].second, Json({{"text", "hi"}}));
}

TEST_F(RouterTest, InCallCommandsAnswerBeforeCallReturns) {
  bool answered = false;
  // answered is checked right after call returns, with no waiting, so an InCall command must have
  // answered within the call itself.
  router.call("echo", Json{{"text", "x"}, {"times", 1}}, [&](Result<Json>) { answered = true; });
  EXPECT_TRUE(answered);
}

TEST(RouterBackground, SeveralBackgroundCommandsAreInFlightTogether) {
  // Each task waits until all three have started: this only finishes if they
  // run side by side.
  static std::mutex mutex;
  static std::condition_variable all_started;
  static int started = 0;
  // The + turns the captureless lambda into a plain function pointer, and such a lambda can reach
  // statics but not locals, hence the static state.
  auto rendezvous = +[](const std::string& tag) -> Result<std::string> {
    std::unique_lock lock(mutex);
    ++started;
    all_started.notify_all();
    // The ten-second bound turns a pool that runs tasks one at a time into a "ran alone" failure
    // instead of a hang.
    if (!all_started.wait_for(lock, std::chrono::seconds(10), [] { return started >= 3; }))
      return fail("ran alone");
    return tag;
  };
  NullEventSink sink;
  TaskPool pool;
  Router router({command("meet", RunMode::Background, rendezvous, {"tag"})}, sink, pool);

  std::vector<std::future<Result<Json>>> answers;
  // All three calls are started before any answer is awaited.
  for (const char* tag : {"a", "b", "c"}) answers.push_back(testing::start_call(router, "meet", Json{{"tag", tag}}));
  for (auto& answer : answers) {
    auto result = answer.get();
    EXPECT_TRUE(result.ok()) << result.error();
  }
}

TEST(RouterOrder, CallsWithOneKeyRunInTheOrderMadeOthersRunAlongside) {
  // "slow" holds its worker until released; the call made after it on the same
  // key must wait for it, a call on another key must not.
  static std::mutex mutex;
  static std::vector<std::string> finished;
  static std::promise<void> release;
  static std::shared_future<void> released = release.get_future().share();
  auto record = +[](const std::string& file, const std::string& tag) -> Status {
    if (tag == "slow") released.wait();
    std::lock_guard lock(mutex);
    finished.push_back(file + ":" + tag);
    return success();
  };
  Command ordered = command("record", RunMode::InCall, record, {"file", "tag"});
  // order maps each call to a key, here its file argument. Calls with equal keys queue behind one
  // another.
  ordered.order = [](const Json& args) -> std::optional<std::string> { return args.at("file").get<std::string>(); };
  NullEventSink sink;
  TaskPool pool;
  Router first({ordered}, sink, pool);
  // The two routers share one pool, and next on the second router must wait for slow on the first,
  // so the queue for a key is not per router.
  Router second({ordered}, sink, pool);

  auto slow = testing::start_call(first, "record", Json{{"file", "a"}, {"tag", "slow"}});
  auto next = testing::start_call(second, "record", Json{{"file", "a"}, {"tag", "next"}});
  auto other = testing::start_call(first, "record", Json{{"file", "b"}, {"tag", "other"}});
  // other, on key b, must finish while slow still blocks, so different keys do not wait on each
  // other.
  ASSERT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "held behind another file";
  // 100 ms is only a sample: next must still be pending while slow is held.
  EXPECT_EQ(next.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout) << "overtook the slow call";
  release.set_value();
  EXPECT_TRUE(slow.get().ok());
  EXPECT_TRUE(next.get().ok());
  // b:other finished first while a:slow waited, and a:next only after a:slow.
  EXPECT_EQ(finished, (std::vector<std::string>{"b:other", "a:slow", "a:next"}));
}

}  // namespace
}  // namespace inkpress
