#include "shell/common/bridge.hpp"

#include <exception>

namespace inkpress::shell {

Bridge::Bridge(const Router& core, const Router& shell, TaskPool& workers)
    : core_(core), shell_(shell), workers_(workers) {}

namespace {

Failure unanswerable(const std::exception& error) {
  return fail(std::string("The call could not be answered: ") + error.what());
}

}  // namespace

void Bridge::handle(std::string request, Reply reply) const {
  try {
    intake_.submit([this, request = std::move(request), reply]() {
      try {
        run(request, reply);
      } catch (const std::exception& error) {
        reply(unanswerable(error));
      }
    });
  } catch (const std::exception& error) {
    // No thread to read it on (the system refused one): the caller still gets its answer.
    reply(unanswerable(error));
  }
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
  router.start(
      name, std::move(args),
      [reply = std::move(reply)](Result<Json> outcome) {
        if (!outcome) {
          reply(outcome.failure());
          return;
        }
        // File names may hold bytes that are not UTF-8; they must not stop the answer.
        reply(outcome->dump(-1, ' ', false, Json::error_handler_t::replace));
      },
      workers_);
}

}  // namespace inkpress::shell
