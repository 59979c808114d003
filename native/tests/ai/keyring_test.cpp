// The keyring commands against a real Secret Service — a gnome-keyring in a
// private D-Bus session that the test starts — through the real command-line
// program, and the answer when no keyring can be reached.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ai/child_process.hpp"
#include "ai/private_keyring.hpp"
#include "lib/json.hpp"
#include "support/temp_folder.hpp"

namespace inkpress::testing {
namespace {

using namespace std::string_literals;

Json answer(bool available, Json api_key = nullptr) {
  return Json{{"available", available}, {"api_key", std::move(api_key)}, {"message", nullptr}};
}

Json provider(const std::string& id) { return Json{{"provider", id}}; }

Json store(const std::string& id, const std::string& key) { return Json{{"provider", id}, {"apiKey", key}}; }

ChildRun call_cli(const Environment& environment, const std::string& command, const Json& args) {
  return run_program(INKPRESS_CLI, {"call", command, args.dump()}, environment);
}

// Whether any file under `folder` holds `text` as it is.
bool any_file_holds(const std::filesystem::path& folder, const std::string& text) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && read_bytes(entry.path()).find(text) != std::string::npos) return true;
  return false;
}

TEST(Keyring, StoresReadsAndDeletesEachProvidersKey) {
  TempFolder folder;
  PrivateKeyring keyring(folder / "keyring");
  ASSERT_TRUE(keyring.ready());
  const Environment environment = keyring.environment();

  const std::string openai_key = "sk-proj-Ab12\"quoted\\ ünïcödé";
  const std::string anthropic_key = "sk-ant-api03-xyz";
  const std::string custom_key = "before\0after"s;  // kept whole, not cut at the NUL
  struct Step {
    std::string command;
    Json args;
    Json answer;
  };
  const Step steps[] = {
      {"llm_key_read", provider("openai"), answer(true)},
      {"llm_key_store", store("openai", "sk-old"), answer(true)},
      {"llm_key_store", store("openai", openai_key), answer(true)},
      {"llm_key_store", store("anthropic", anthropic_key), answer(true)},
      {"llm_key_store", store("custom", custom_key), answer(true)},
      {"llm_key_read", provider("openai"), answer(true, openai_key)},
      {"llm_key_read", provider("anthropic"), answer(true, anthropic_key)},
      {"llm_key_read", provider("custom"), answer(true, custom_key)},
      {"llm_key_delete", provider("openai"), answer(true)},
      {"llm_key_read", provider("openai"), answer(true)},
      {"llm_key_read", provider("anthropic"), answer(true, anthropic_key)},
      {"llm_key_delete", provider("openai"), answer(true)},  // nothing left to delete
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.command + " " + step.args.dump());
    const ChildRun run = call_cli(environment, step.command, step.args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, step.answer.dump() + "\n") << run.err;
    for (const auto& key : {openai_key, anthropic_key, custom_key}) EXPECT_EQ(run.err.find(key), std::string::npos);
  }

  // The key is where other programs find the system's secrets, and the
  // keyring's own files do not hold it in the clear.
  const ChildRun lookup = run_program("secret-tool", {"lookup", "provider", "anthropic"}, environment);
  EXPECT_EQ(lookup.exit_code, 0) << lookup.err;
  EXPECT_EQ(lookup.out, anthropic_key);
  EXPECT_FALSE(any_file_holds(folder / "keyring", anthropic_key));
}

// Closing the program and the desktop session does not lose the keys.
TEST(Keyring, KeysOutliveARestartOfTheKeyring) {
  TempFolder folder;
  {
    PrivateKeyring keyring(folder / "keyring");
    ASSERT_TRUE(keyring.ready());
    const ChildRun run = call_cli(keyring.environment(), "llm_key_store", store("moonshot", "sk-moon"));
    EXPECT_EQ(run.out, answer(true).dump() + "\n") << run.err;
  }
  PrivateKeyring restarted(folder / "keyring");
  ASSERT_TRUE(restarted.ready());
  const ChildRun run = call_cli(restarted.environment(), "llm_key_read", provider("moonshot"));
  EXPECT_EQ(run.out, answer(true, "sk-moon").dump() + "\n") << run.err;
}

// Without a keyring the interface is told so (and keeps the key for the
// session only): an answer, not a failed call.
TEST(Keyring, NoKeyringReachableIsAnAnswer) {
  TempFolder folder;
  // A session bus on which no Secret Service runs or can be started.
  const std::string bus_config = folder.write("bus.conf", R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
  struct Case {
    std::string what;
    std::string program;
    std::vector<std::string> words;  // before "call"
    Environment environment;
  };
  const Case cases[] = {
      {"no session bus", INKPRESS_CLI, {},
       environment_with({{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder / "no-bus")}}, {"DISPLAY"})},
      {"a bus without a Secret Service", "dbus-run-session", {"--config-file=" + bus_config, "--", INKPRESS_CLI},
       environment_with({}, {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})},
  };
  const std::string key = "sk-nowhere-to-go";
  const std::pair<std::string, Json> calls[] = {
      {"llm_key_store", store("openai", key)},
      {"llm_key_read", provider("openai")},
      {"llm_key_delete", provider("openai")},
  };
  for (const auto& c : cases) {
    for (const auto& [command, args] : calls) {
      SCOPED_TRACE(c.what + ": " + command);
      std::vector<std::string> words = c.words;
      words.insert(words.end(), {"call", command, args.dump()});
      const ChildRun run = run_program(c.program, words, c.environment);
      EXPECT_EQ(run.exit_code, 0) << run.err;
      const Json reply = Json::parse(run.out, nullptr, false);
      ASSERT_TRUE(reply.is_object()) << run.out << run.err;
      EXPECT_EQ(reply["available"], false);
      EXPECT_TRUE(reply["api_key"].is_null());
      EXPECT_EQ(reply["message"].get<std::string>().rfind("系统密钥环不可用: ", 0), 0u) << reply.dump();
      EXPECT_EQ(run.out.find(key), std::string::npos);
      EXPECT_EQ(run.err.find(key), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace inkpress::testing
