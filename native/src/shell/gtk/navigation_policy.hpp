#pragma once

#include <webkit2/webkit2.h>

namespace inkpress::shell::gtk {

// The view shows only the program's own pages: every other navigation is
// refused. A click on a link that opens a new window hands an http, https,
// mailto or tel address to the desktop's default handler; nothing else is
// opened, and no second window is ever created.
void connect_navigation_policy(WebKitWebView* view);

}  // namespace inkpress::shell::gtk
