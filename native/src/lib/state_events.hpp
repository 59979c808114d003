#pragma once

#include <string>
#include <string_view>

#include "lib/json.hpp"

namespace inkpress {

// Names what an event reports the whole state of, or "" for an event that
// adds something of its own. A folder search sends one progress event per
// file, each with the counters of every file before it: within one phase, a
// newer one says everything an older one did, so the older one need not be
// delivered at all (the page applies the last report of each frame only).
std::string state_reported(std::string_view event, const Json& payload);

}  // namespace inkpress
