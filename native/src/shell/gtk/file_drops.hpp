#pragma once

#include <webkit2/webkit2.h>

#include "shell/common/event_relay.hpp"

namespace inkpress::shell::gtk {

// The page's own drop event carries no paths, so the window reports files
// dropped onto it as the event "file-drop" with
// {"paths": [full paths], "position": {"x", "y"}} (page coordinates). The
// page still gets its drag and drop events as usual.
inline constexpr const char* kFileDropEvent = "file-drop";

void connect_file_drops(WebKitWebView* view, EventRelay& events);

}  // namespace inkpress::shell::gtk
