#include "shell/common/bridge.hpp"

#include <exception>

namespace inkpress::shell {

Bridge::Bridge(const Router& core, const Router& shell, TaskPool& workers)
    : core_(core), shell_(shell), workers_(workers) {}

void Bridge::handle(std::string request, Reply reply) const {
  workers_.submit([this, request = std::move(request), reply = std::move(reply)]() mutable {
    try {
      run(request, reply);
    } catch (const std::exception& error) {
      reply(fail(std::string("The call could not be answered: ") + error.what()));
    }
  });
}

void Bridge::run(const std::string& request, Reply reply) const {
  const Json parsed = Json::parse(request, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("command") || !parsed["command"].is_string()) {
    reply(fail("Invalid call from the page: expected {\"command\": name, \"args\": {...}}"));
    return;
  }
  const std::string name = parsed["command"].get<std::string>();
  Json args = parsed.contains("args") ? parsed["args"] : Json::object();
  const Router& router = name.starts_with("shell:") ? shell_ : core_;
  router.call(name, std::move(args), [reply = std::move(reply)](Result<Json> outcome) {
    if (!outcome) {
      reply(outcome.failure());
      return;
    }
    // File names may hold bytes that are not UTF-8; they must not stop the answer.
    reply(outcome->dump(-1, ' ', false, Json::error_handler_t::replace));
  });
}

}  // namespace inkpress::shell
