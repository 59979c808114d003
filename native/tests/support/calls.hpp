#pragma once

// Calls a command the way the window does: by name, with JSON arguments,
// through a router, and waits for its one answer.

#include <future>
#include <memory>
#include <string>

#include "lib/router.hpp"

namespace inkpress::testing {

// Starts a call and hands back its future answer.
inline std::future<Result<Json>> start_call(const Router& router, const std::string& name, Json args) {
  auto reply = std::make_shared<std::promise<Result<Json>>>();
  auto answer = reply->get_future();
  router.call(name, std::move(args), [reply](Result<Json> result) { reply->set_value(std::move(result)); });
  return answer;
}

inline Result<Json> call_and_wait(const Router& router, const std::string& name, Json args) {
  return start_call(router, name, std::move(args)).get();
}

}  // namespace inkpress::testing
