#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

#include "shell/common/bridge.hpp"
#include "shell/gtk/page_events.hpp"

namespace inkpress::shell::gtk {

// The program's own script world, where the bridge script runs.
inline constexpr const char* kBridgeWorld = "inkpress-bridge";

// Registers the "inkpress" message handler in the bridge's world and injects
// the bridge script (resources/bridge.js) into the top frame only. Each
// message goes to `bridge` and is answered on the window's thread, after the
// events sent before the answer. `bridge` and `events` must outlive the
// content manager.
void connect_page_calls(WebKitUserContentManager* content, const Bridge& bridge, PageEvents& events,
                        std::string_view bridge_script);

}  // namespace inkpress::shell::gtk
