#pragma once

#include <webkit2/webkit2.h>

namespace inkpress::shell::gtk {

// Lets WebDriver (WebKitWebDriver) drive the program: call before the view
// exists. The session is introduced as "inkpress".
void allow_automation(WebKitWebContext* context);

// Hands the program's own view to the sessions that WebDriver starts.
void serve_automation_sessions(WebKitWebContext* context, WebKitWebView* view);

}  // namespace inkpress::shell::gtk
