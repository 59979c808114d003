#pragma once

// Calls the core's commands the way the window does: by name, with JSON
// arguments, through the router and its task pool.

#include <future>
#include <string>

#include "lib/command_table.hpp"
#include "support/calls.hpp"

namespace inkpress::testing {

class CommandCaller {
 public:
  Result<Json> call(const std::string& name, Json args) { return call_and_wait(router_, name, std::move(args)); }
  std::future<Result<Json>> start(const std::string& name, Json args) {
    return start_call(router_, name, std::move(args));
  }

 private:
  NullEventSink events_;
  TaskPool pool_;
  Router router_{command_table(), events_, pool_};
};

// An AiConfig as the interface sends it.
inline Json ai_config(const std::string& provider, const std::string& endpoint,
                      const std::string& api_key = "sk-test") {
  return Json{{"provider", provider}, {"api_key", api_key}, {"endpoint", endpoint},
              {"model", "m"},         {"temperature", 0.5}, {"max_tokens", 256u}};
}

inline Json user_says(const std::string& text) { return Json::array({{{"role", "user"}, {"content", text}}}); }

}  // namespace inkpress::testing
