/*
 * Keys search progress events by name and phase; any other event, or one without a string phase,
 * gets "".
 */
#include "lib/state_events.hpp"

namespace inkpress {

std::string state_reported(std::string_view event, const Json& payload) {
  if (event != "search:progress" || !payload.is_object()) return {};
  const auto phase = payload.find("phase");
  if (phase == payload.end() || !phase->is_string()) return {};
  return std::string(event) + " " + phase->get<std::string>();
}

}  // namespace inkpress
